
' A nonlinear mean equation: the coefficients and the log likelihood within
' 1e-7 of the reference. The start values of the mean coefficients come
' from its least-squares fit.
equation e1.arch(z,c=1e-12) y = c(1) + c(2)*x^c(3)
show e1
vector(6) ref
ref.fill 0.537133286756, 1.181290216943, 0.694520760141, 0.104149710825, 0.115750064396, 0.780725617356
scalar coefok = @max(@abs(e1.@coefs - ref)) < 1e-7
scalar loglok = @abs(e1.@logl + 2088.761075870) < 1e-7
show coefok
show loglok
' The residuals are y less the mean equation at the estimates.
vector b = e1.@coefs
series dr = resid - (y - b(1) - b(2)*x^b(3))
scalar residok = @max(@abs(dr)) < 1e-12
show residok

' An explicit mean equation linear in its coefficients starts from the
' least-squares fit as its list form does (SHOWOPTS shows both start
' values: those of e3 below) and gives the same estimates.
equation e2.arch(showopts) y = c(1) + c(2)*x
show e2
equation e3.arch(showopts) y c x
show e3
equation e3ls.ls y c x
show e3ls
scalar sameok = @max(@abs(e2.@coefs - e3.@coefs)) < 1e-6
show sameok

' The forecast of an explicit mean equation: the mean at the coefficients,
' the variance by its recursion from the last residual.
smpl 1 1400
equation e4.arch y = c(1) + c(2)*x^c(3)
vector b = e4.@coefs
smpl 1401 1410
e4.forecast yf se v
series dm = yf - (b(1) + b(2)*x^b(3))
scalar meanok = @max(@abs(dm)) < 1e-12
smpl 1401 1401
series dv = v - (b(4) + b(5)*(y(-1) - b(1) - b(2)*x(-1)^b(3))^2 + b(6)*v(-1))
scalar firstok = @max(@abs(dv)) < 1e-12
smpl 1402 1410
dv = v - (b(4) + (b(5) + b(6))*v(-1))
scalar laterok = @max(@abs(dv)) < 1e-12
show meanok
show firstok
show laterok

' The standard deviation in the mean: over the estimation sample the
' variance series holds the fitted h(t) of the estimates (those that give
' the residuals y - C(2) - C(3) x - C(1) sqrt(h)); after it the forecast
' of h, and the mean forecast reads sqrt(h).
smpl 1 1400
equation e5.arch(m) y c x
vector b = e5.@coefs
series sh = (y - b(2) - b(3)*x - resid)/b(1)
' The forecast sets RESID over its sample: the estimation's are kept.
series r5 = resid
smpl 1401 1410
e5.forecast ym sem vm
smpl 1 1400
dv = vm - sh^2
scalar fittedok = @max(@abs(dv)) < 1e-9
smpl 1401 1401
dv = vm - (b(4) + b(5)*r5(-1)^2 + b(6)*vm(-1))
scalar firstm = @max(@abs(dv)) < 1e-12
smpl 1402 1410
dv = vm - (b(4) + (b(5) + b(6))*vm(-1))
scalar laterm = @max(@abs(dv)) < 1e-12
smpl 1401 1410
dm = ym - (b(2) + b(3)*x + b(1)*@sqrt(vm))
scalar meanm = @max(@abs(dm)) < 1e-12
show fittedok
show firstm
show laterm
show meanm
' The variance in the mean reads h itself.
smpl 1 1400
equation e6.arch(v) y c x
vector b = e6.@coefs
smpl 1401 1410
e6.forecast yv sev vv
dm = yv - (b(2) + b(3)*x + b(1)*vv)
scalar meanv = @max(@abs(dm)) < 1e-12
show meanv

' With an AR(1) error: the dynamic forecast carries the last structural
' residual u = y - m, m the mean with the fitted sqrt(h), by rho^j; the
' static one (fit) takes the actual u(t-1) with the forecast sqrt(h).
smpl 1 1400
equation e7.arch(m) y c x ar(1)
vector b = e7.@coefs
series u = na
smpl 1401 1410
e7.forecast yd sed vd
smpl 1400 1400
u = y - b(2) - b(3)*x - b(1)*@sqrt(vd)
smpl 1401 1410
u = b(4)*u(-1)
dm = yd - (b(2) + b(3)*x + b(1)*@sqrt(vd) + u)
scalar dynamicok = @max(@abs(dm)) < 1e-10
show dynamicok
e7.fit ys
dm = ys - (b(2) + b(3)*x + b(1)*@sqrt(vd) + b(4)*(y(-1) - b(2) - b(3)*x(-1) - b(1)*@sqrt(vd(-1))))
scalar staticok = @max(@abs(dm)) < 1e-10
show staticok

' An in-mean forecast that starts four observations after the estimation
' sample: from 1401 to 1404 the variance follows the recursion on the
' actual residuals r = y - C(2) - C(3) x - C(1) sqrt(h), each with its own
' h; the forecast from 1405 then starts from r(1404) and h(1404).
smpl 1 1400
vector b = e5.@coefs
smpl 1405 1410
e5.forecast yl sel vl
series rl = na
smpl 1400 1400
rl = r5
smpl 1401 1404
rl = y - b(2) - b(3)*x - b(1)*@sqrt(vl)
smpl 1401 1405
dv = vl - (b(4) + b(5)*rl(-1)^2 + b(6)*vl(-1))
scalar actualok = @max(@abs(dv)) < 1e-12
smpl 1406 1410
dv = vl - (b(4) + (b(5) + b(6))*vl(-1))
scalar laterl = @max(@abs(dv)) < 1e-12
smpl 1405 1410
dm = yl - (b(2) + b(3)*x + b(1)*@sqrt(vl))
scalar meanl = @max(@abs(dm)) < 1e-12
show actualok
show laterl
show meanl

' The same with ARMA terms: from 1401 to 1404 the structural residuals
' u = y - C(2) - C(3) x - C(1) sqrt(h) pass through the ARMA filter of
' the error, the innovations continuing those of the equation at its
' estimates (as MAKERESID gives them), and the variance follows the
' recursion on the innovations. AR(1): e = u - C(4) u(-1), u(1400) with
' the fitted h(1400); the mean forecast from 1405 carries u(1404) by
' C(4)^j.
smpl 1 1400
equation e9.arch(m) y c x ar(1)
vector b = e9.@coefs
e9.makeresid r9
' The residuals are the innovations of the structural residuals
' u = y - C(2) - C(3) x - C(1) sqrt(h) at each observation's own variance
' h, and the log likelihood of the estimation is that of these residuals
' and variances (the first observation's lag is presample).
e9.makegarch g9
series u9 = y - b(2) - b(3)*x - b(1)*@sqrt(g9)
smpl 3 1400
series d9 = r9 - (u9 - b(4)*u9(-1))
scalar filter9 = @max(@abs(d9)) < 1e-10
show filter9
smpl 1 1400
series l9 = -0.5*(log(2*3.14159265358979324) + log(g9) + r9^2/g9)
scalar logl9 = @abs(@sum(l9) - e9.@logl) < 1e-8
show logl9
scalar ssr9 = @abs(@sumsq(r9) - e9.@ssr) < 1e-8
show ssr9
smpl 1405 1410
e9.forecast ya sea va
series ua = na
series ea = na
smpl 1400 1400
ea = r9
smpl 1400 1404
ua = y - b(2) - b(3)*x - b(1)*@sqrt(va)
smpl 1401 1404
ea = ua - b(4)*ua(-1)
smpl 1401 1405
dv = va - (b(5) + b(6)*ea(-1)^2 + b(7)*va(-1))
scalar actuala = @max(@abs(dv)) < 1e-12
smpl 1406 1410
dv = va - (b(5) + (b(6) + b(7))*va(-1))
scalar latera = @max(@abs(dv)) < 1e-12
smpl 1405 1410
ua = b(4)*ua(-1)
dm = ya - (b(2) + b(3)*x + b(1)*@sqrt(va) + ua)
scalar meana = @max(@abs(dm)) < 1e-10
show actuala
show latera
show meana
' MA(1): e = u - C(4) e(-1) from the estimation's innovation e(1400).
smpl 1 1400
equation e10.arch(m) y c x ma(1)
vector b = e10.@coefs
e10.makeresid r10
e10.makegarch g10
series u10 = y - b(2) - b(3)*x - b(1)*@sqrt(g10)
smpl 2 1400
series d10 = r10 - (u10 - b(4)*r10(-1))
scalar filter10 = @max(@abs(d10)) < 1e-10
show filter10
smpl 1 1400
series l10 = -0.5*(log(2*3.14159265358979324) + log(g10) + r10^2/g10)
scalar logl10 = @abs(@sum(l10) - e10.@logl) < 1e-8
show logl10
smpl 1405 1410
e10.forecast yq seq vq
series eb = na
smpl 1400 1400
eb = r10
smpl 1401 1404
eb = y - b(2) - b(3)*x - b(1)*@sqrt(vq) - b(4)*eb(-1)
smpl 1401 1405
dv = vq - (b(5) + b(6)*eb(-1)^2 + b(7)*vq(-1))
scalar actualq = @max(@abs(dv)) < 1e-12
show actualq

' An in-mean term needs the mean equation as a list (error 492).
smpl 1 1400
equation e8.arch(m) y = c(1) + c(2)*x
