' Forecasts of censored and truncated equations: FIT and FORECAST give the
' expected value of the dependent variable, the option I the index x'b.
' Each forecast is checked against the expected value written out below from
' the estimated coefficients (with other functions than the equation's
' representation uses); the tobit's also against scipy:
' tests/estimation/censored_forecast_reference.py writes the data and fits
' the tobit by Newton's method, coefficients 0.516642537320868,
' 1.11189984902687, scale 0.948463871114293, expected value at observation 43
' 0.889624182319995. Observations 41 to 45 have x but no y.
' exit status 1: the last step is an error
create u 1 45
series x = 0
x.fill 1.6478, 1.6216, -0.5779, 1.4428, 0.7221, -0.9989, -1.0955, 0.7688, 0.3335, 1.6072, 1.866, -1.3931, -0.2889, 0.819, 0.3487, 0.382, -1.1357, 0.4456, 0.4311, 1.6517, 1.555, 1.9876, 1.8054, 1.2217, -1.498, 0.0765, 1.2753, -0.633, 1.4526, -0.2469, -0.238, -0.8939, 0.0175, -0.5028, 0.8279, -0.5851, -0.1642, 0.1143, -0.4173, 0.7106, 0.3745, 0.3948, 0.2369, 1.558, -0.7346
series y = 0
y.fill 2.1962, 2.4997, 0, 2.1246, 2.5715, 0, 0, 0.5028, 2.8689, 2.9856, 1.5679, 0, 0, 0.9333, 1.5376, 0.5252, 0.8503, 0.3579, 2.3878, 2.6171, 2.8017, 0.6437, 3.3418, 1.9502, 0, 0.7872, 1.6289, 0, 1.9287, 0, 0.1811, 0, 1.3002, 0, 2.7634, 1.8528, 0.5191, 0, 0, 1.276, NA, NA, NA, NA, NA
scalar pi = @acos(-1)

' Left censoring at zero (normal errors): E(y) = Phi(xb/s) xb + s phi(xb/s).
' FORECAST equals FIT (no dynamics); RESID is y less the forecast; I gives xb.
smpl 1 40
equation e1.censored(c=1e-13) y c x
vector(3) ref
ref.fill 0.516642537320868, 1.11189984902687, 0.948463871114293
scalar coefok = @max(@abs(e1.@coefs - ref)) < 1e-9
show coefok
smpl 1 45
e1.fit(i) yi
e1.forecast yd
e1.fit yf
vector b = e1.@coefs
series xb = b(1) + b(2)*x
series z = xb/b(3)
series ev = @cnorm(z)*xb + b(3)*@exp(-z^2/2)/@sqrt(2*pi)
scalar meanok = @max(@abs(yf - ev)) < 1e-13
scalar sameok = @max(@abs(yd - yf)) < 1e-15
scalar indexok = @max(@abs(yi - xb)) < 1e-14
scalar scipyok = @abs(yf(43) - 0.889624182319995) < 1e-10
smpl 1 40
scalar residok = @max(@abs(resid - (y - yf))) < 1e-15
smpl 41 45
scalar residna = @obs(resid) = 0
show meanok
show sameok
show indexok
show scipyok
show residok
show residna

' Limits on both sides, L = 0 and R = 2.5: the masses at the limits plus the
' mean within them, E(y) = R (1 - Phi(zR)) + (Phi(zR) - Phi(zL)) xb
' + s (phi(zL) - phi(zR)), zL = -xb/s, zR = (2.5 - xb)/s.
smpl 1 40
series y2 = y - (y > 2.5)*(y - 2.5)
equation e2.censored(l=0, r=2.5, c=1e-13) y2 c x
smpl 1 45
e2.fit y2f
b = e2.@coefs
xb = b(1) + b(2)*x
series zl = -xb/b(3)
series zr = (2.5 - xb)/b(3)
ev = 2.5*(1 - @cnorm(zr)) + (@cnorm(zr) - @cnorm(zl))*xb + b(3)*(@exp(-zl^2/2) - @exp(-zr^2/2))/@sqrt(2*pi)
scalar twook = @max(@abs(y2f - ev)) < 1e-13
show twook

' Truncated at zero: the mean above the limit, E(y) = xb + s phi(zL)/(1 - Phi(zL)).
smpl 1 40
equation e3.censored(t, c=1e-13) y c x
smpl 1 45
e3.fit y3f
b = e3.@coefs
xb = b(1) + b(2)*x
zl = -xb/b(3)
ev = xb + b(3)*@exp(-zl^2/2)/@sqrt(2*pi)/(1 - @cnorm(zl))
scalar truncok = @max(@abs(y3f - ev)) < 1e-12
show truncok

' Logistic errors, left censoring at zero: F(z) = 1/(1 + exp(-z)) and the
' partial mean M1(z) = log F(z) - z (1 - F(z)), whose whole is 0:
' E(y) = (1 - F(zL)) xb - s M1(zL).
smpl 1 40
equation e4.censored(d=l, c=1e-13) y c x
smpl 1 45
e4.fit y4f
b = e4.@coefs
xb = b(1) + b(2)*x
zl = -xb/b(3)
series fl = 1/(1 + @exp(-zl))
ev = (1 - fl)*xb - b(3)*(@log(fl) - zl*(1 - fl))
scalar logisticok = @max(@abs(y4f - ev)) < 1e-13
show logisticok

' Extreme value (minimum) errors, left censoring at zero: F(z) = 1 - exp(-u),
' u = exp(z); the partial mean is the integral of log(v) exp(-v) over (0, u),
' M1 = (1 - exp(-u)) log(u) - Ein(u) with Ein(u) the sum over k of
' (-1)^(k+1) u^k / (k k!), and its whole is -Euler's constant:
' E(y) = (1 - F(zL)) xb + s (-0.5772156649015329 - M1(zL)).
smpl 1 40
equation e5.censored(d=x, c=1e-13) y c x
smpl 1 45
e5.fit y5f
b = e5.@coefs
xb = b(1) + b(2)*x
zl = -xb/b(3)
series u = @exp(zl)
series term = u
series ein = u
for !k = 2 to 30
  term = -term*u/!k
  ein = ein + term/!k
next
series m1 = (1 - @exp(-u))*@log(u) - ein
ev = @exp(-u)*xb + b(3)*(-0.5772156649015329 - m1)
scalar extremeok = @max(@abs(y5f - ev)) < 1e-12
show extremeok

' A censored equation of LOG(W) forecasts the expression, statically: with
' W = exp(y) its expected value is the tobit's of y. Its index is named
' after W.
smpl 1 40
series w = @exp(y)
equation e6.censored(c=1e-13) log(w) c x
e6.representations
smpl 1 45
e6.forecast wf
scalar logok = @max(@abs(wf - yf)) < 1e-9
smpl 1 40
scalar logresid = @max(@abs(resid - (log(w) - wf))) < 1e-15
show logok
show logresid

' A standard error name is dropped with a message: no series is made.
smpl 1 45
e1.fit yse sef
scalar nose = @isobject("sef") = 0
show nose

' Censoring by 0/1 indicators has no expected value to forecast (the index
' has: FIT(I) gives xb).
smpl 1 40
series none = 0
equation e7.censored(i, l=none) y c x
smpl 1 45
e7.fit(i) y7i
b = e7.@coefs
xb = b(1) + b(2)*x
scalar indicatorindex = @max(@abs(y7i - xb)) < 1e-14
show indicatorindex
e7.fit y7f
