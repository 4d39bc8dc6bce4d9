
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
' The same run to 9 digits of a reference that drives the analytic gradient
' to rounding (garch_gradient_reference.py), coefficients, and to 12 digits
' its log likelihood.
vector(4) refg
refg.fill 0.4895478451066, 0.1278351570672, 0.1156093170549, 0.7802286053186
scalar tightok = @abs(eq1.@logl/(-2990.755545663019) - 1) < 1e-12
for !i = 1 to 4
  if @abs(eq1.@coefs(!i) - refg(!i)) > 1e-9*@abs(refg(!i)) then
    tightok = 0
  endif
next
show tightok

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

' The variance forecast of eq3 over 501 to 510: h(501) from the last
' residual and variance of the sample, then h(t) = omega + (alpha + beta)
' h(t-1); the squared standard error adds the variance of C(1) to h(t).
smpl 501 510
eq3.forecast yf se v
smpl 498 510
group gf v se yf
show gf
delete gf
vector b = eq3.@coefs
scalar varc = eq3.@coefcov(1,1)
smpl 501 501
series dv = v - (b(2) + b(3)*(y(-1) - b(1))^2 + b(4)*v(-1))
scalar first = @max(@abs(dv)) < 1e-12
smpl 502 510
dv = v - (b(2) + (b(3) + b(4))*v(-1))
scalar later = @max(@abs(dv)) < 1e-12
smpl 501 510
dv = se^2 - v - varc
scalar bands = @max(@abs(dv)) < 1e-12
show first
show later
show bands
' The graph of an ARCH forecast is not available.
eq3.forecast(g) yg
smpl 1 500

' The order options: 12 and 0 give q = 9 and p = 0; the model words
' choose the variance equation.
equation eq4.arch(12,0) y c
scalar k4 = eq4.@ncoef
show k4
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
' The residual views of equations whose residuals come from an evaluation
' of their own: ARCH, and least squares with ARMA terms.
eq9.resids
equation eq9ls.ls y c ar(1)
eq9ls.resids

' The orders stay with the equation as written, through a save and a load.
equation eq10.arch(2,1) y c
eq10.representations
save archkept
close archkept
load archkept
eq10.representations
show eq10

' A singular information matrix (a variance regressor that is 0
' everywhere) leaves the optimiser's covariance.
smpl 1 300
series zero = 0
equation eq14.arch(h) y c @ zero
show eq14

' The standard deviation in the mean: the residuals are y - C(2) - C(1)
' sqrt(h), and h(t) = C(3) + C(4) e(t-1)^2 + C(5) h(t-1) holds for the h
' they give. The variance in the mean labels its term GARCH. Their
' forecast reads the variance forecast (arch_mean.prg checks it).
smpl 1 500
equation eq12.arch(m) y c
show eq12
vector b = eq12.@coefs
series sh = (y - b(2) - resid)/b(1)
series hh = sh^2
smpl 2 500
dv = hh - (b(3) + b(4)*resid(-1)^2 + b(5)*hh(-1))
scalar inmean = @max(@abs(dv)) < 1e-10
show inmean
smpl 1 500
equation eq13.arch(v) y c
show eq13
smpl 501 510
eq12.forecast ym
smpl 1 500

' SHOWOPTS reports the settings and the start values of GARCH(1,1):
' s = 0.05, alpha 0.15, beta 0.6, omega 0.65 times the mean squared
' residual.
equation eq16.arch(showopts) y c
show eq16

' Errors: a sample with a gap, an option word ARCH does not know, an
' in-mean term beside an explicit mean equation (492: it needs a list).
smpl 1 100 201 300
equation eq11.arch y c
smpl 1 500
equation eq17.arch(w=x) y c
equation eq15.arch(m) y = c(1)
