' Forecasts of equations whose left side cannot be solved for its series
' (y appears twice in y + 0.1*y^2) with ARMA terms: the expression is forecast,
' statically also under FORECAST, with its error forecast one step ahead from
' the actual residuals u = y + 0.1*y^2 - x'b and innovations e, checked
' against those written out below from the estimated coefficients. y has no
' data after observation 57: the forecast reaches 58 (it reads u(57)) and
' leaves 59 and 60 NA.
create u 1 60
series z = @sin(@trend*0.7) + 0.05*@trend
series x = 0.3 + 0.2*@cos(@trend*1.3)
series e = 0.8*@sin(@trend*2.9 + 0.3*@trend^2)
series v = 0
smpl 2 60
v = 0.6*v(-1) + e
smpl 1 60
series y = (1 + 2*z + v)/(1 + x)
smpl 58 60
y = na
smpl 1 60
series act = y + 0.1*y^2

' An explicit equation with AR(1): f = b1 + b2 z + b3 u(-1). Its standard
' error is the regression's at every observation (no coefficient term).
smpl 1 55
equation e1.ls y + 0.1*y^2 = c(1) + c(2)*z + [ar(1)=c(3)]
smpl 1 60
e1.fit yf se
e1.forecast yd
vector b = e1.@coefs
series u = act - b(1) - b(2)*z
smpl 2 58
series dif = yf - (b(1) + b(2)*z + b(3)*u(-1))
scalar arok = @max(@abs(dif)) < 1e-12
scalar sameok = @max(@abs(yd - yf)) < 1e-15
scalar s1 = e1.@se
scalar seok = @max(@abs(se - s1)) < 1e-14
smpl 2 57
scalar residok = @max(@abs(resid - (act - yf))) < 1e-15
smpl 1 1
scalar firstna = @obs(yf) = 0
smpl 59 60
scalar lastna = @obs(yf) + @obs(yd) + @obs(se) = 0
show arok
show sameok
show seok
show residok
show firstna
show lastna

' A list specification with AR(1) and MA(1): f = b1 + b2 z + b3 u(-1) + b4 e(-1),
' e the estimation's innovations (RESID) and after the estimation sample
' e = u - b3 u(-1) - b4 e(-1). The standard error adds the coefficient term:
' se^2 = s^2 + g'Vg, g = (1 - b3, z - b3 z(-1), u(-1), e(-1)).
smpl 1 55
equation e2.ls y+0.1*y^2 c z ar(1) ma(1)
series inn = resid
smpl 1 60
b = e2.@coefs
u = act - b(1) - b(2)*z
smpl 56 58
inn = u - b(3)*u(-1) - b(4)*inn(-1)
smpl 1 60
e2.fit yf2 se2
smpl 3 58
dif = yf2 - (b(1) + b(2)*z + b(3)*u(-1) + b(4)*inn(-1))
scalar armaok = @max(@abs(dif)) < 1e-12
series g1 = 1 - b(3)
series g2 = z - b(3)*z(-1)
series g3 = u(-1)
series g4 = inn(-1)
scalar s2 = e2.@se^2
series q = s2
for !i = 1 to 4
  for !j = 1 to 4
    scalar vij = e2.@coefcov(!i, !j)
    q = q + vij*g{!i}*g{!j}
  next
next
dif = se2 - @sqrt(q)
scalar armase = @max(@abs(dif)) < 1e-12
show armaok
show armase
