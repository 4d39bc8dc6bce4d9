create q 1990q1 2014q4
series e = 0
e.fill 0.89990310012635266, -0.45837528141820172, -1.3140853562711352, 0.65869767626839659, 0.95542585890472986, 0.52463103701225378, -2.5582694047689714, -1.5353412369219648, 0.61363069928444813, 1.4943659536833518, -1.4945822826806263, 0.97032549025708092, 1.119085194938211, 0.017410577559073888, -1.3391334258272456, -0.64031355028719739, -0.36200038995477235, 0.69090231079936149, 0.89933561424456943, -0.98684875449801646, -0.10213500978610211, -0.03492662101325654, -0.17486476452924471, 0.94593317206979632, -0.27164235262753811, -0.070013122097099284, -1.4837713985510979, 0.14615554701095629, -0.93875498540769842, 1.8856044290505742, 0.14862462571017082, 0.18387348762022965, 0.098673022185358158, -1.1710098365424229, -0.43538775201406021, 0.11089904774551591, 0.91170339206126749, 0.21966463374212455, -1.322074441212135, -0.21426067432006896, -0.13816185046791829, -1.6847881525169563, 0.53955256478475322, 0.76376837327326452, -0.91242937519460043, 2.1853321886520645, 0.32483732089168488, -0.58847916862647787, 1.9458446627391843, -0.58865278156689815, 0.14952750319362904, -1.8125045765170995, -1.097822920126895, 1.7502511127769047, -1.0016317993026647, -0.84186539387089232, -0.26036925958850549, -0.82473554444535779, -1.2520311039164058, -1.0220784454115051, -0.17003100952164193, 1.51313095370942, 0.76967355004120563, 2.2639701559172947, -0.86981008316465069, 0.17317887776859939, 0.25686518788175855, 0.50767658429542117, 0.72181868571546459, -1.7291629284996182, 1.4759763885971131, -0.013240644926565882, -0.49720665084179799, 0.25351644850206978, -0.58717970118329621, -1.2591904024776606, -0.37412478772866653, -1.9415563597848238, -1.1277701703186074, 0.72364837176937846, 0.47564477846306924, -1.1510973312881585, -2.245474992652233, 0.1750205685566896, 0.36982714169670611, -0.059807985614772359, -1.0016217541207051, 0.058842389026931077, -0.36620162464668338, 0.18242126882969942, 0.56608984401354256, -0.046660454122719186, -0.21238614983429491, 0.53103943072390425, 0.2601905067957917, -0.87760589089982755, -0.1026525948220941, 0.66197104011650643, 0.56667666595591504, -0.32494738850052157
series t = @trend
series x = cos(0.7*t) + 0.05*t
series g = 1
smpl 1990q2 2014q4
g = 0.2 + g(-1)*(0.3*e(-1)^2 + 0.6)
smpl @all
series u3 = sqr(g)*e
smpl 1990q2 2014q4
u3 = 0.5*u3(-1) + sqr(g)*e
smpl @all
series y3 = 1 + 2*x + u3
series zn = 1 + 0.05*t + 0.5*cos(0.7*t)
series xn = zn + 0.2*e
series vn = 0.3*e
smpl 1990q2 2014q4
vn = 0.5*vn(-1) + 0.3*e
smpl @all
series yn = 1 + 0.5*xn^1.5 + vn

' GARCH(1,1) without the variance backcast: the AR coefficient is a mean
' coefficient, between the regression and the variance coefficients; the
' output ends with the inverted AR root. Reference: 0.622852364981,
' 2.080426383325, 0.367378158863, 0.102073221941, 0.386258652748,
' 0.589697526952; log likelihood -155.2456167796; standard errors from
' the outer product of the scores 0.2634590077, 0.1062207193,
' 0.1145589674, 0.1239637159, 0.2321090482, 0.2194448996. On 99
' observations the outer-product steps converge slowly: at C=1e-7 the run
' converges within 3e-8 of the reference (its SSR within 3e-7), where
' tighter criteria end when the log likelihood no longer resolves the
' steps, at a point that depends on its last bits.
equation ea.arch(z,c=1e-7) y3 = c(1) + c(2)*x + [ar(1)=c(3)]
show ea
vector(6) ref
ref.fill 0.622852364981, 2.080426383325, 0.367378158863, 0.102073221941, 0.386258652748, 0.589697526952
vector(6) refse
refse.fill 0.2634590077, 0.1062207193, 0.1145589674, 0.1239637159, 0.2321090482, 0.2194448996
scalar coefok = @max(@abs(ea.@coefs - ref)) < 1e-7
scalar loglok = @abs(ea.@logl + 155.2456167796) < 1e-7
scalar seok = @max(@abs(ea.@stderrs - refse)) < 1e-6
show coefok
show loglok
show seok

' MAKERESID gives the innovations of the estimation: their sum of squares
' is @ssr (the reference's 158.1342832073); with the conditional variance
' of MAKEGARCH they give @logl again.
ea.makeresid ra
ea.makegarch ha
' The views leave the coefficient vector at the estimates.
scalar keptok = @abs(c(1) - ref(1)) < 1e-7 and @abs(c(6) - ref(6)) < 1e-7
show keptok
scalar ssrok = @abs(@sumsq(ra) - ea.@ssr) < 1e-9 and @abs(ea.@ssr - 158.1342832073) < 1e-6
smpl 1990q2 2014q4
series la = -0.5*(log(ha) + ra^2/ha)
scalar l = @sum(la) - 99*0.5*log(2*3.14159265358979323846)
scalar logok = @abs(l - ea.@logl) < 1e-9
' The innovation is the AR-filtered mean residual.
series dr = ra - (y3 - c(1) - c(2)*x - c(3)*(y3(-1) - c(1) - c(2)*x(-1)))
scalar innovok = @max(@abs(dr)) < 1e-12
' The variance follows the recursion from the presample variance.
series dh = ha - (c(4) + c(5)*ra(-1)^2 + c(6)*ha(-1))
smpl 1990q3 2014q4
scalar recok = @max(@abs(dh)) < 1e-12
smpl @all
show ssrok
show logok
show innovok
show recok
' MAKEDERIVS: the derivatives of the mean equation's residual by its
' regression coefficients, -1 and -x.
ea.makederivs d1 d2
series dd = @abs(d1 + 1) + @abs(d2 + x)
scalar derivok = @max(dd) < 1e-12
show derivok

' The dynamic forecast of ea over the last eight quarters of its sample:
' the mean carries the residual of the quarter before by c(3); the
' variance starts from the actual squared innovation and variance of that
' quarter and goes on with omega + (alpha + beta) h(-1); the squared
' standard error sums the variances through the AR term,
' se(t)^2 = v(t) + c(3)^2 se(t-1)^2.
smpl 2013q1 2014q4
ea.forecast yf se v
series dm = yf - (c(1) + c(2)*x)
smpl 2013q1 2013q1
dm = dm - c(3)*(y3(-1) - c(1) - c(2)*x(-1))
scalar vfirst = @abs(@elem(v, "2013q1") - (c(4) + c(5)*@elem(ra, "2012q4")^2 + c(6)*@elem(ha, "2012q4"))) < 1e-12
smpl 2013q2 2014q4
dm = dm - c(3)*(yf(-1) - c(1) - c(2)*x(-1))
series dv = v - (c(4) + (c(5) + c(6))*v(-1))
scalar vlater = @max(@abs(dv)) < 1e-12
series ds = se^2 - (v + c(3)^2*se(-1)^2)
scalar selater = @max(@abs(ds)) < 1e-12
smpl 2013q1 2014q4
scalar meanok = @max(@abs(dm)) < 1e-12
show meanok
show vfirst
show vlater
show selater
scalar sefirst = @abs(@elem(se, "2013q1")^2 - @elem(v, "2013q1")) < 1e-12
show sefirst
smpl @all

' H: the Bollerslev-Wooldridge covariance (reference 0.3004831919,
' 0.0736971416, 0.0927261076, 0.0709638433, 0.1159437168, 0.0922390846).
equation eh.arch(z,h,c=1e-7) y3 = c(1) + c(2)*x + [ar(1)=c(3)]
vector(6) refbw
refbw.fill 0.3004831919, 0.0736971416, 0.0927261076, 0.0709638433, 0.1159437168, 0.0922390846
scalar bwok = @max(@abs(eh.@stderrs - refbw)) < 1e-6
show bwok

' Nonlinear TSLS with an AR term: the moments of the filtered equation's
' innovations on the instruments, the derivatives projected at every step.
' Reference (98 observations from 1990:3): 0.230439738908, 0.911667526963,
' 1.202623278861, 0.525994137590; standard errors 0.9555263077,
' 0.6068475933, 0.3184870608, 0.1556876295; SSR 9.0277503381.
param c(1) 1 c(2) 1 c(3) 1
equation et.tsls(c=1e-12) yn = c(1) + c(2)*xn^c(3) + [ar(1)=c(4)] @ c zn zn(-1) xn(-1) yn(-1)
show et
vector(4) reft
reft.fill 0.230439738908, 0.911667526963, 1.202623278861, 0.525994137590
vector(4) refte
refte.fill 0.9555263077, 0.6068475933, 0.3184870608, 0.1556876295
scalar tcoefok = @max(@abs(et.@coefs - reft)) < 1e-7
scalar tseok = @max(@abs(et.@stderrs - refte)) < 1e-6
et.makeresid rt
scalar tssrok = @abs(@sumsq(rt) - 9.0277503381) < 1e-7 and @abs(et.@ssr - @sumsq(rt)) < 1e-9
show tcoefok
show tseok
show tssrok

' H: White's covariance of the derivatives projected on the instruments
' (reference 0.9448457134, 0.5984808513, 0.3139331736, 0.1484401255).
param c(1) 1 c(2) 1 c(3) 1
equation eth.tsls(h,c=1e-12) yn = c(1) + c(2)*xn^c(3) + [ar(1)=c(4)] @ c zn zn(-1) xn(-1) yn(-1)
vector(4) refth
refth.fill 0.9448457134, 0.5984808513, 0.3139331736, 0.1484401255
scalar hseok = @max(@abs(eth.@stderrs - refth)) < 1e-6
show hseok

' Weighted by v = 1 + 0.5 cos(0.3 t): the innovations, their derivatives
' and the instruments all take the weight (reference 0.119710143559,
' 1.005699658463, 1.153999389743, 0.530431937364; standard errors
' 0.9213010130, 0.6249404570, 0.2984732487, 0.1204120328).
series v = 1 + 0.5*cos(0.3*t)
param c(1) 1 c(2) 1 c(3) 1
equation ew.tsls(w=v,c=1e-12) yn = c(1) + c(2)*xn^c(3) + [ar(1)=c(4)] @ c zn zn(-1) xn(-1) yn(-1)
vector(4) refw
refw.fill 0.119710143559, 1.005699658463, 1.153999389743, 0.530431937364
vector(4) refwe
refwe.fill 0.9213010130, 0.6249404570, 0.2984732487, 0.1204120328
scalar wcoefok = @max(@abs(ew.@coefs - refw)) < 1e-7
scalar wseok = @max(@abs(ew.@stderrs - refwe)) < 1e-6
show wcoefok
show wseok

' GMM with White weighting (reference 0.231648216738, 0.910926817252,
' 1.202948124584, 0.525582177378; standard errors 0.9224357850,
' 0.5841887144, 0.3067779977, 0.1448239125; J-statistic 0.000015965762).
param c(1) 1 c(2) 1 c(3) 1
equation eg.gmm(w,c=1e-12) yn = c(1) + c(2)*xn^c(3) + [ar(1)=c(4)] @ c zn zn(-1) xn(-1) yn(-1)
show eg
vector(4) refg
refg.fill 0.231648216738, 0.910926817252, 1.202948124584, 0.525582177378
scalar gcoefok = @max(@abs(eg.@coefs - refg)) < 1e-7
scalar jok = @abs(eg.@jstat - 0.000015965762) < 1e-9
vector(4) refge
refge.fill 0.9224357850, 0.5841887144, 0.3067779977, 0.1448239125
scalar gseok = @max(@abs(eg.@stderrs - refge)) < 1e-6
show gcoefok
show gseok
show jok

' Too few instruments for the four coefficients (error 76).
equation eo.tsls yn = c(1) + c(2)*xn^c(3) + [ar(1)=c(4)] @ c zn
