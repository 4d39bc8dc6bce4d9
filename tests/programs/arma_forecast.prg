' FORECAST and FIT of equations with ARMA errors: the error forecast added
' to the structural forecast, dynamic and static, and the standard errors
' of the dynamic forecast from the innovation weights of the ARMA
' polynomials, plus the coefficient term x'Vx of the list specification
' (x the derivatives of the one-step forecast: the regressors
' quasi-differenced, the lagged residual and innovation the forecast read),
' carried by the AR weights. Each forecast is checked against the recursion
' written out by hand from the estimates and the last residuals (1 when
' every difference is below 1e-10).
create q 1990q1 2014q4
series e = 0
e.fill 0.89990310012635266, -0.45837528141820172, -1.3140853562711352, 0.65869767626839659, 0.95542585890472986, 0.52463103701225378, -2.5582694047689714, -1.5353412369219648, 0.61363069928444813, 1.4943659536833518, -1.4945822826806263, 0.97032549025708092, 1.119085194938211, 0.017410577559073888, -1.3391334258272456, -0.64031355028719739, -0.36200038995477235, 0.69090231079936149, 0.89933561424456943, -0.98684875449801646, -0.10213500978610211, -0.03492662101325654, -0.17486476452924471, 0.94593317206979632, -0.27164235262753811, -0.070013122097099284, -1.4837713985510979, 0.14615554701095629, -0.93875498540769842, 1.8856044290505742, 0.14862462571017082, 0.18387348762022965, 0.098673022185358158, -1.1710098365424229, -0.43538775201406021, 0.11089904774551591, 0.91170339206126749, 0.21966463374212455, -1.322074441212135, -0.21426067432006896, -0.13816185046791829, -1.6847881525169563, 0.53955256478475322, 0.76376837327326452, -0.91242937519460043, 2.1853321886520645, 0.32483732089168488, -0.58847916862647787, 1.9458446627391843, -0.58865278156689815, 0.14952750319362904, -1.8125045765170995, -1.097822920126895, 1.7502511127769047, -1.0016317993026647, -0.84186539387089232, -0.26036925958850549, -0.82473554444535779, -1.2520311039164058, -1.0220784454115051, -0.17003100952164193, 1.51313095370942, 0.76967355004120563, 2.2639701559172947, -0.86981008316465069, 0.17317887776859939, 0.25686518788175855, 0.50767658429542117, 0.72181868571546459, -1.7291629284996182, 1.4759763885971131, -0.013240644926565882, -0.49720665084179799, 0.25351644850206978, -0.58717970118329621, -1.2591904024776606, -0.37412478772866653, -1.9415563597848238, -1.1277701703186074, 0.72364837176937846, 0.47564477846306924, -1.1510973312881585, -2.245474992652233, 0.1750205685566896, 0.36982714169670611, -0.059807985614772359, -1.0016217541207051, 0.058842389026931077, -0.36620162464668338, 0.18242126882969942, 0.56608984401354256, -0.046660454122719186, -0.21238614983429491, 0.53103943072390425, 0.2601905067957917, -0.87760589089982755, -0.1026525948220941, 0.66197104011650643, 0.56667666595591504, -0.32494738850052157
series t = @trend
series x = cos(0.7*t) + 0.05*t
series u = e
smpl 1990q2 2014q4
u = 0.6*u(-1) + e
smpl @all
series y = 1 + 2*x + u
series v = 0
smpl 1990q2 2014q4
v = e + 0.5*e(-1)
smpl @all
series z = 1 + 2*x + v

' AR(1): dynamic y(T+h) = x'b + rho^h u(T); static reads the actual lagged
' residual. Static variances s^2 + c(t), x(t) = (1 - rho, x(t) - rho x(t-1),
' u(t-1)); dynamic v(h) = rho^2 v(h-1) + s^2 + c(t), u(t-1) the forecast.
smpl 1990q1 2011q4
equation ea.ls y c x ar(1)
smpl 2012q1 2014q4
ea.forecast yd sd
ea.fit ys ss
smpl @all
vector ar_b = ea.@coefs
scalar ar_s = ea.@se
show ar_b
show ar_s
smpl 2011q3 2014q4
show y yd sd ys ss
' The recursions by hand: h steps after 2011Q4 (t = 87).
scalar ar_u = @elem(y, "2011q4") - ar_b(1) - ar_b(2)*@elem(x, "2011q4")
smpl 2012q1 2014q4
series ar_h = t - 87
series d_yd = yd - (ar_b(1) + ar_b(2)*x + ar_b(3)^ar_h*ar_u)
series d_ys = ys - (ar_b(1) + ar_b(2)*x + ar_b(3)*(y(-1) - ar_b(1) - ar_b(2)*x(-1)))
matrix ar_v = ea.@cov
series ar_q1 = 1 - ar_b(3)
series ar_q2 = x - ar_b(3)*x(-1)
series ar_q3 = y(-1) - ar_b(1) - ar_b(2)*x(-1)
series ar_c = ar_v(1,1)*ar_q1^2 + ar_v(2,2)*ar_q2^2 + ar_v(3,3)*ar_q3^2 + 2*(ar_v(1,2)*ar_q1*ar_q2 + ar_v(1,3)*ar_q1*ar_q3 + ar_v(2,3)*ar_q2*ar_q3)
series d_ss = ss - @sqrt(ar_s^2 + ar_c)
ar_q3 = ar_b(3)^(ar_h - 1)*ar_u
series ar_cd = ar_v(1,1)*ar_q1^2 + ar_v(2,2)*ar_q2^2 + ar_v(3,3)*ar_q3^2 + 2*(ar_v(1,2)*ar_q1*ar_q2 + ar_v(1,3)*ar_q1*ar_q3 + ar_v(2,3)*ar_q2*ar_q3)
smpl 2012q1 2012q1
series ar_vd = ar_s^2 + ar_cd
smpl 2012q2 2014q4
ar_vd = ar_b(3)^2*ar_vd(-1) + ar_s^2 + ar_cd
smpl 2012q1 2014q4
series d_sd = sd - @sqrt(ar_vd)
scalar ar_ok = @max(@abs(d_yd)) < 1e-10 and @max(@abs(d_ys)) < 1e-10 and @max(@abs(d_sd)) < 1e-10 and @max(@abs(d_ss)) < 1e-10
show ar_ok

' MA(1): the first step adds theta times the last innovation, later steps
' nothing; the variances are s^2, then s^2 (1 + theta^2), plus c(t) with
' x(t) = (1, x(t), e(T)) at the first step and (1, x(t), 0) after it.
smpl 1990q1 2011q4
equation em.ls z c x ma(1)
series em_e = resid
smpl 2012q1 2014q4
em.forecast zd zsd
smpl @all
vector ma_b = em.@coefs
scalar ma_s = em.@se
show ma_b
show ma_s
smpl 2011q3 2014q4
show z em_e zd zsd
scalar ma_last = @elem(em_e, "2011q4")
smpl 2012q1 2014q4
series d_zd = zd - (ma_b(1) + ma_b(2)*x + (t = 88)*ma_b(3)*ma_last)
matrix ma_v = em.@cov
series ma_q3 = (t = 88)*ma_last
series ma_c = ma_v(1,1) + ma_v(2,2)*x^2 + ma_v(3,3)*ma_q3^2 + 2*(ma_v(1,2)*x + ma_v(1,3)*ma_q3 + ma_v(2,3)*x*ma_q3)
series d_zsd = zsd - @sqrt(ma_s^2*(1 + (t > 88)*ma_b(3)^2) + ma_c)
scalar ma_ok = @max(@abs(d_zd)) < 1e-10 and @max(@abs(d_zsd)) < 1e-10
show ma_ok
' FIT inside the sample reads the actual innovation of the step before.
smpl 2010q1 2011q4
em.fit zs
series d_zs = zs - (ma_b(1) + ma_b(2)*x + ma_b(3)*em_e(-1))
scalar ma_static_ok = @max(@abs(d_zs)) < 1e-10
show ma_static_ok

' ARMA(1,1) without regressors.
smpl 1990q1 2011q4
equation eb.ls y c ar(1) ma(1)
series eb_e = resid
smpl 2012q1 2014q4
eb.forecast bd bsd
' S leaves the ARMA terms out: the structural forecast c(1).
eb.forecast(s) bs
smpl 2011q3 2014q4
vector eb_b = eb.@coefs
scalar eb_s = eb.@se
show eb_b
show eb_s
show y eb_e bd bsd bs
' u(T+1) = rho u(T) + theta e(T), then rho times the step before; the
' weights A(0) = 1, A(h) = (rho + theta) rho^(h-1), and the coefficient
' term carried by rho^h: x(t) = (1 - rho, u(t-1), e(T) at the first step).
scalar eb_f1 = eb_b(2)*(@elem(y, "2011q4") - eb_b(1)) + eb_b(3)*@elem(eb_e, "2011q4")
scalar eb_ut = @elem(y, "2011q4") - eb_b(1)
scalar eb_et = @elem(eb_e, "2011q4")
smpl 2012q1 2014q4
series eb_h = t - 88
series d_bd = bd - (eb_b(1) + eb_b(2)^eb_h*eb_f1)
series eb_a = (eb_b(2) + eb_b(3))^2*(1 - eb_b(2)^(2*eb_h))/(1 - eb_b(2)^2)
matrix eb_v = eb.@cov
series eb_q2 = (t = 88)*eb_ut + (t > 88)*eb_b(2)^(eb_h - 1)*eb_f1
series eb_q3 = (t = 88)*eb_et
series eb_q1 = 1 - eb_b(2)
series eb_c = eb_v(1,1)*eb_q1^2 + eb_v(2,2)*eb_q2^2 + eb_v(3,3)*eb_q3^2 + 2*(eb_v(1,2)*eb_q1*eb_q2 + eb_v(1,3)*eb_q1*eb_q3 + eb_v(2,3)*eb_q2*eb_q3)
smpl 2012q1 2012q1
series eb_cs = eb_c
smpl 2012q2 2014q4
eb_cs = eb_b(2)^2*eb_cs(-1) + eb_c
smpl 2012q1 2014q4
series d_bsd = bsd - @sqrt(eb_s^2*(1 + eb_a) + eb_cs)
series d_bs = bs - eb_b(1)
scalar eb_ok = @max(@abs(d_bd)) < 1e-10 and @max(@abs(d_bsd)) < 1e-10 and @max(@abs(d_bs)) < 1e-10
show eb_ok

' A lagged dependent variable beside ARMA terms: the forecast responds to
' its own lags through (1 - c(3) L)(1 - c(4) L); at the first step the
' dynamic standard error equals the static one.
smpl 1990q1 2011q4
equation ed.ls y c x y(-1) ar(1)
smpl 2012q1 2014q4
ed.forecast ydd
vector ed_b = ed.@coefs
scalar ed_u = @elem(y, "2011q4") - ed_b(1) - ed_b(2)*@elem(x, "2011q4") - ed_b(3)*@elem(y, "2011q3")
series d_ydd = ydd - (ed_b(1) + ed_b(2)*x + ed_b(3)*ydd(-1) + ed_b(4)^ar_h*ed_u)
scalar ed_ok = @max(@abs(d_ydd)) < 1e-10
show ed_ok
ed.forecast ydd sdd
ed.fit yds sds
smpl 2012q1 2012q1
scalar ed_se_ok = @abs(@elem(sdd, "2012q1") - @elem(sds, "2012q1")) < 1e-10 and @elem(sdd, "2012q2") > @elem(sds, "2012q2")
show ed_se_ok
smpl 2011q4 2014q4
show ydd sdd sds
