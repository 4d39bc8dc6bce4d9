create u 44
series x1 = @trend
series x2 = @trend - 4*@floor(@trend/4)
series e = (@trend*7 - 5*@floor(@trend*7/5) - 2)/4
series y = 1 + 0.5*x1 + 2*x2 + e

' An unnamed regression shows its output table; the lag of X2 drops two
' observations, which the header says.
ls y c x1 x2(-2)

' A named equation shows nothing; its output view shows the table.
equation eq1.ls y c x1 x2
eq1.output

' The data members of the estimates.
vector b = eq1.@coefs
show b
vector se = eq1.@stderrs
show se
matrix cov = eq1.@cov
show cov
scalar s = eq1.@r2
show s
scalar s = eq1.@se
show s
scalar s = eq1.@ssr
show s
scalar s = eq1.@dw
show s
scalar s = eq1.@regobs
show s
scalar s = eq1.@ncoef
show s
scalar s = eq1.@aic
show s
scalar s = eq1.@sc
show s
scalar s = eq1.@f
show s
scalar s = eq1.@logl
show s

' Weighted least squares, the weights scaled to a mean of one: weighted and
' unweighted statistics. An estimation procedure of a named equation shows
' the table.
series w = 1 + x2
eq1.ls(w=w) y c x1 x2

' Two-stage least squares and GMM with instruments (GMM weighs by the
' Newey-West matrix of the TSLS residuals); nonlinear least squares from
' given start values, to a tight tolerance so that the estimates are the
' minimum's to every digit shown (the iteration lines are the optimiser's
' path).
series z2 = (x1 - 20)^2
tsls y c x1 @ c x2 z2
gmm y c x1 @ c x2 z2
series x3 = @trend + 1
param c(1) 2 c(2) 0.5 c(3) 1
ls(c=1e-10) y = c(1) + c(2)*x3^c(3)

' White and Newey-West covariances.
ls(h) y c x1 x2
ls(n) y c x1 x2

' An ARMA term: the estimation runs, the representation carries the term.
equation eq2.ls y c x1 ar(1)
eq2.representations

' Without a constant there is no F test; a regressor that is a multiple of
' C makes the cross products singular, and then there are no estimates.
equation eq3.ls y x1 x2
scalar s = eq3.@f
show s
series c3 = 3
equation eq4.ls y c c3
vector b4 = eq4.@coefs

' Errors of the specification.
equation eq5.ls y c x1 ar(0)
eq5.ls y c x1 ar(1) ar(2) ar(3) ar(4) ar(5) ar(6) ar(7) ar(8) ar(9) ar(10) ar(11) ar(12) ar(13) ar(14) ar(15) ar(16) ar(17) ar(18) ar(19) ar(20) ar(21) ar(22) ar(23) ar(24) ar(25)
eq5.ls y c(1)*x1
tsls y c x1 x2 @ z2
series zw = x2 - 1.5
ls(w=zw) y c x1

' The view and procedure words.
equation eq6.ls y c x1 x2
eq6.coefcov
eq6.representations
eq6.resid

' MAKERESID: the residuals over the estimation sample, into a named series
' or a new RESID series; the sum of their squares is the SSR. A name that
' another type holds is error 72.
eq6.makeresid r6
series sq = r6^2
scalar s = @sum(sq)
show s
equation eq7.ls y c x1 x2(-2)
eq7.makeresid
scalar s = @obs(resid01)
show s
series sq = resid01^2
scalar s = @sum(sq)
show s
eq6.makeresid b
