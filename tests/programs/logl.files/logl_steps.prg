create lw a 1951 1970
series x = @trend + 1
series y = 1 + 0.5*x + sin(1.7*x)
logl ll1
ll1.append @logl ll
ll1.append res = y - c(1) - c(2)*x
ll1.append ll = -0.5*(log(6.283185307179586*c(3)) + res^2/c(3))
= ll1.@name
scalar v = ll1.@logl
param c(1) 0 c(2) 0 c(3) 1
ll1.ml(c=1e-12)
' closed-form maximum likelihood of the regression
= @abs(ll1.c(1) - 1.027356272226) < 1e-6
= @abs(ll1.c(2) - 0.502520856468) < 1e-6
= @abs(ll1.c(3) - 0.502431440366) < 1e-6
= @abs(ll1.@logl - (-21.495809809693)) < 1e-6
vector se = ll1.@stderrs
= @abs(se(1) - 0.320268836356) < 1e-4
= @abs(se(2) - 0.027966119497) < 1e-5
= @abs(se(3) - 0.341921499982) < 1e-4
= ll1.@ncoef
= ll1.@regobs
= ll1.c(1+1) - c(2)
scalar bad = ll1.@logl(1)
scalar bad = ll1.c(9)
' BHHH steps reach the same optimum
param c(1) 0 c(2) 0 c(3) 1
ll1.ml(b, c=1e-12)
= @abs(ll1.c(1) - 1.027356272226) < 1e-6
= @abs(ll1.@logl - (-21.495809809693)) < 1e-6
' analytic derivatives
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
ll2.append @deriv c(1) d1 c(2) d2 c(3) d3
param c(1) 0 c(2) 0 c(3) 1
ll2.ml(c=1e-12, showopts)
= @abs(ll2.c(1) - 1.027356272226) < 1e-6
= @abs(ll2.@logl - (-21.495809809693)) < 1e-6
' a probit
series yb = (sin(1.1*x) + 0.4*(sin(2.3*x) + 0.1*x) > 0.2)
series z = sin(2.3*x) + 0.1*x
logl pr
pr.append @logl lp
pr.append p = @cnorm(c(1) + c(2)*z)
pr.append lp = yb*log(p) + (1 - yb)*log(1 - p)
param c(1) 0 c(2) 0
pr.ml(c=1e-12)
= @abs(pr.c(1) - (-0.077194962241)) < 1e-6
= @abs(pr.c(2) - 0.468209377837) < 1e-6
= @abs(pr.@logl - (-11.950045545391)) < 1e-6
vector sp = pr.@stderrs
= @abs(sp(1) - 0.410583349939) < 1e-4
= @abs(sp(2) - 0.389806110758) < 1e-4
' statement errors
logl e1
e1.append @logl
e1.append ll = y - c(1)
e1.ml
logl e2
e2.append @logl ll
e2.append @byobs
e2.append @byeqn
e2.append ll = -(y - c(1))^2
e2.ml
logl e3
e3.append @logl ll
e3.append ll = -(y - c(1))^2
e3.append @derivstep(3) c(1) 1e-4 1e-8
e3.ml
logl e4
e4.append @logl ll
e4.append ll = -(y - c(1))^2
e4.append @derivstep c(9) 1e-4 1e-8
e4.ml
logl e5
e5.append @logl ll
e5.append ll = -(y - c(1))^2
e5.append @deriv c(1) d1 c(1) d2
e5.ml
logl e6
e6.append @logl ll
e6.append ll = -1/(x - 3 + c(1))^2
param c(1) 0
e6.ml
logl e7
e7.append @logl ll
e7.append ll = -(y - 1)^2
e7.ml
' the record
save lw
open lw
= @abs(ll1.@logl - (-21.495809809693)) < 1e-6
= ll1.@ncoef
