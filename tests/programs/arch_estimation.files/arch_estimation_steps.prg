
' The coefficients within 1e-7 and the log likelihood within 1e-7 of the
' reference; the standard errors within 1e-6.
equation eq1.arch(z,c=1e-12) y c
show eq1
vector(4) ref
ref.fill 0.489547845466, 0.127835169386, 0.115609323392, 0.780228589365
vector(4) refse
refse.fill 0.023130037, 0.033116597, 0.020999298, 0.039877619
scalar coefok = @max(@abs(eq1.@coefs - ref)) < 1e-7
scalar loglok = @abs(eq1.@logl + 2990.755545663) < 1e-7
scalar seok = @max(@abs(eq1.@stderrs - refse)) < 1e-6
show coefok
show loglok
show seok

' H: the Bollerslev-Wooldridge covariance, its message in the output.
equation eq2.arch(z,h,c=1e-12) y c
show eq2
vector(4) refbw
refbw.fill 0.022911994, 0.035700184, 0.020441148, 0.042578296
scalar bwok = @max(@abs(eq2.@stderrs - refbw)) < 1e-6
show bwok

' With the variance backcast (the default) over the first 500 observations.
smpl 1 500
equation eq3.arch y c
show eq3

' The order options: 12 and -3 give q = 9 and p = 0, -3 alone q = 1 (with
' p = 1); the model words choose the variance equation.
equation eq4.arch(12,-3) y c
scalar k4 = eq4.@ncoef
show k4
equation eq5.arch(-3) y c
scalar k5 = eq5.@ncoef
show k5
equation eq6.arch(t) y c
show eq6
equation eq7.arch(e) y c
show eq7
equation eq8.arch(c) y c
show eq8

' ARMA terms in the mean equation and a regressor in the variance equation.
series x = @abs(@sin(@trend/10))
equation eq9.arch y c ar(1) @ x
show eq9

' The orders stay with the equation as written, through a save and a load.
equation eq10.arch(2,1) y c
eq10.representations
save archkept
close archkept
load archkept
eq10.representations
show eq10

' Errors: a sample with a gap, an in-mean term and an explicit mean
' equation (the last two are not available).
smpl 1 100 201 300
equation eq11.arch y c
smpl 1 500
equation eq12.arch(m) y c
equation eq13.arch y = c(1)
