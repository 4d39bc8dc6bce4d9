create lw a 1951 1970
series x = @trend + 1
series y = 1 + 0.5*x + sin(1.7*x)
logl ll1
ll1.append @logl ll
ll1.append res = y - c(1) - c(2)*x
ll1.append ll = -0.5*(log(6.283185307179586*c(3)) + res^2/c(3))
' without estimates: the views that need them fall back to the specification
show ll1.results
show ll1.cov
ll1.makegrads g1
ll1.makemodel
' at the current values c = (0, 0, 1), numeric derivatives only: the sums
' are 126.0765, 1657.980, 476.3717 and the Newton direction 0.317580,
' -0.002660, -0.034773
param c(1) 0 c(2) 0 c(3) 1
show ll1.checkderiv
show ll1.grads
show ll1.grads(t)
freeze(gg0) ll1.grads(g)
= @isobject("gg0")
ll1.ml(c=1e-12)
' z = 3.207793, 17.96892, 1.469435; p = 0.0013, 0.0000, 0.1417; average
' -1.074790; Akaike 2.449581, Schwarz 2.598941, Hannan-Quinn 2.478738
show ll1.output
show ll1.cov
' at the estimates the sums and the Newton directions are near 0
show ll1.checkderiv
show ll1.grads
' the views leave the coefficient vectors alone; UPDATECOEF fills them
c(1) = 5
show ll1.output
= c(1)
ll1.updatecoef
= @abs(c(1) - 1.027356272226) < 1e-6
show ll1.wald c(2) = 0.5
' MAKEGRADS: named series, then GRAD names, then a named group
ll1.makegrads g1 g2
= @abs(g1(1) - 1.914266513771) < 1e-5
= @abs(g2(1) - 1.914266513771) < 1e-5
= @abs(grad01(1) - 0.837047490434) < 1e-5
ll1.makegrads(n=gg) h1 h2 h3
= gg.@count
= @abs(h3(1) - 0.837047490434) < 1e-5
' BHHH on the method line
ll1.ml(bhhh, c=1e-12)
show ll1.output
' analytic derivatives: the User column, the star and the note
series d1 = 0
series d2 = 0
series d3 = 0
logl ll2
ll2.append @logl ll
ll2.append res = y - c(1) - c(2)*x
ll2.append ll = -0.5*(log(6.283185307179586*c(3)) + res^2/c(3))
ll2.append d1 = res/c(3)
ll2.append d2 = res*x/c(3)
ll2.append d3 = -0.5/c(3) + 0.5*res^2/c(3)^2
ll2.append @deriv c(1) d1 c(2) d2
ll2.append @derivstep @all 1e-4 1e-9 c(2) 1e-3 1e-8
param c(1) 0 c(2) 0 c(3) 1
show ll2.checkderiv
show ll2.grads
ll2.ml(c=1e-12)
show ll2.checkderiv
ll2.makegrads k1(-1) k2 k3
ll2.makegrads k1 k2 k3
= @abs(k1(1) - 1.914266513771) < 1e-5
= @abs(k3(1) - 0.837047490434) < 1e-5
