create u 8
series x = @trend
series y = 1 + 2*x

' The views read an equation's estimates, whatever C holds. A linear
' explicit equation and its list form estimated on y = 1 + 2x (estimates 1
' and 2), then y moved to 1 + 2x + x^2/10: at the estimates the residuals
' are x^2/10, summing to 14, and x times them sums to 78.4, so the
' gradient of the sum of squares is -28 and -156.8, the means over the
' eight observations -3.5 and -19.6, and the Newton direction (X'X)^-1 X'e
' the step to the estimates on the new data, -0.7 and 0.7.
equation eq1.ls y = c(1)+c(2)*x
equation eq2.ls y c x
y = 1 + 2*x + x^2/10
c(1) = 5
c(2) = -3
eq1.grads
' The derivatives of the residual: -1 and -x.
eq1.derivs
' The series of both as spreadsheets and graphs.
eq1.grads(t)
eq1.derivs(t)
eq1.grads(g)
eq1.derivs(g)
' The coefficients keep the values they had.
scalar kept = c(1) = 5 and c(2) = -3
show kept

' The list specification gives the same gradient.
eq2.grads

' Two-stage least squares names its instruments.
equation et.tsls y c x @ c x^2
et.derivs

' A function without an analytic derivative: its coefficient's derivative
' is numeric.
equation eq3.ls y = c(1) + @mod(c(2)*x, 100)
eq3.derivs

' MAKEGRADS and MAKEDERIVS name the series by the words given, then with
' GRAD01 ... and DERIV01 ...; N= names the group.
eq1.makegrads(n=gg) g1
eq1.makederivs d1
show gg
show d1 deriv01

' A logit at its estimates: each gradient series sums to zero. Logits
' have no derivative view.
series yb = 0
yb.fill 0, 1, 0, 0, 1, 1, 0, 1
equation el.logit yb c x
el.makegrads lg1 lg2
scalar zero = @abs(@sum(lg1)) < 1e-6 and @abs(@sum(lg2)) < 1e-6
show zero
el.derivs

' G and T together are a syntax error; a GMM equation has no gradients.
eq1.grads(g,t)
equation eg.gmm y c x @ c x
eg.grads
' Equations with ARMA error terms: the gradients are those of the
' innovations (the AR coefficient's included), at the estimates nil beside
' the size of their terms; the derivatives are those of the regression
' part, marked.
series u = @sin(2.1*x)
equation ea.ls u c ar(1)
c(1) = 0.1
c(2) = -0.5
ea.makegrads ga1 ga2
scalar armazero = @abs(@sum(ga1)) < 1e-4*@sum(@abs(ga1)) and @abs(@sum(ga2)) < 1e-4*@sum(@abs(ga2))
show armazero
ea.derivs

' An ordered probit and a censored normal model at their estimates: each
' gradient series sums to zero, the grouped series included; neither
' model has a derivative view.
series yo = 1
yo.fill 1, 2, 1, 3, 2, 3, 2, 3
equation eo.ordered yo x
eo.makegrads(n=og) og1 og2 og3
scalar ozero = @abs(@sum(og1)) < 1e-6 and @abs(@sum(og2)) < 1e-6 and @abs(@sum(og3)) < 1e-6
show ozero
eo.derivs
series yc = 0
yc.fill 0, 0, 0.4, 0, 1.3, 0.9, 2.2, 1.6
equation ec.censored yc c x
ec.makegrads cg1 cg2 cg3
scalar czero = @abs(@sum(cg1)) < 1e-6 and @abs(@sum(cg2)) < 1e-6 and @abs(@sum(cg3)) < 1e-6
show czero
ec.derivs
' A probit whose last observation lies far out, where its fitted
' probability rounds to 1: every gradient is a number.
series xb = x
xb(8) = 110
series yp = 0
yp.fill 0, 1, 0, 0, 1, 1, 0, 1
equation ep.probit yp c xb
ep.makegrads pg1 pg2
scalar pfinite = ep.@coefs(1) + 110*ep.@coefs(2) > 9 and @obs(pg1) = 8 and @obs(pg2) = 8
show pfinite
