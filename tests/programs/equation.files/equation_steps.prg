create eqs a 2001 2008
series x = @trend
series y = 1 + 2*x + x^2/10

' A new equation has no specification. Its default view is the estimation
' output, which needs estimates: the error is reported and the
' representations are shown instead.
equation eq1
show eq1

' Estimation words keep the specification, the method and the options; the
' representations view (SPEC) shows the command form of the method.
smpl 2002 2007
equation eq2.ls(h,m=50) y c x
show eq2.spec
eq2.nls y = c(1) + c(2)*x
show eq2.spec
equation eq3.binary(d=l,m=50) y c x
equation eq4.count(d=b,v=2) y c x
equation eq5.tobit(d=l) y c x
equation eq6.binary y c x
equation eq7.tsls y c x @ c x(-1)
for %e eq3 eq4 eq5 eq6 eq7
  show {%e}.spec
next
smpl @all

' COPY and the COPY procedure make independent copies.
copy eq2 eq8
eq7.copy eq9
show eq8.spec
show eq9.spec

' The workfile keeps every equation with its specification.
save
close eqs
load eqs
for %f eq1 eq2 eq4 eq7 eq8
  show {%f}.spec
next

' A name that another object holds cannot become an equation.
equation x
