create st a 1951 2000
series x = @trend + 1
series y = 1 + 0.5*x + sin(1.7*x)
sspace tv
tv.append @signal y = c(1) + x*sv1 + [var = exp(c(2))]
tv.append @state sv1 = sv1(-1) + [var = exp(c(3))]
' Values of a system that varies over time need a date inside the workfile.
freeze(t1) tv.structure(v) 2010
freeze(t2) tv.structure(v) 1955
' Z at 1955 is x = 5; the constant is C(1) = 0.
show t2
' The variances do not vary: no date in the title.
freeze(t3) tv.structure(c,v)
show t3
freeze(t4) tv.structure
' Results that need estimates.
tv.statefinal
tv.wald c(1)=0
' Without estimates the initial state is the default: 0 and a diffuse variance.
freeze(t5) tv.stateinit(c)
show t5
' The signal group.
tv.makeendog gy
= gy.@count
freeze(t6) tv.endog
freeze(t7) tv.endog(g)
