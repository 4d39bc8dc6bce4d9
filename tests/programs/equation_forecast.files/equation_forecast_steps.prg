create u 12
series x = @trend
series y = 1 + 2*x + (-1)^@trend*0.5
smpl 1 8
equation eq1.ls y c x

' Without lagged dependent variables FIT equals FORECAST; the static
' standard errors are s^2 + x'Vx (0.670623 at the first observation,
' 0.714286 at the ninth), and RESID holds actual minus forecast.
smpl 1 10
eq1.fit yf se1
eq1.forecast yf2 se2
smpl 1 12
show yf yf2 se1 se2 resid

' F=A (the default) keeps the actual values outside the forecast sample;
' F=N leaves NA there.
smpl 5 8
eq1.fit ya
eq1.fit(f=n) yn
smpl @all
show y ya yn

' A regressor whose data end early shortens the sample at its end: the
' dropped observations of the requested sample are NA in the forecast.
series x2 = x
smpl 11 12
x2 = na
smpl 1 8
equation eq5.ls y c x2
smpl 7 12
eq5.fit y5
smpl @all
show y5

' The forecast may not overwrite the dependent variable.
eq1.fit y

' An equation with a lagged dependent variable: the dynamic forecast
' starts from the actual value before the sample and then feeds on its own
' forecasts; the static one reads the actual lags. Written explicitly the
' standard errors leave the coefficients out: s*sqrt(1 + rho^2 + ... +
' rho^(2h)), with rho = c(2).
series e = @sin(@trend*1.7)
series v = 0
smpl 2 12
v = 1 + 0.6*v(-1) + e
smpl 2 9
equation eq2.ls v = c(1) + c(2)*v(-1)
equation eq3.ls v c v(-1)
smpl 10 12
eq2.forecast vd sd
eq2.fit vs ss
eq3.forecast vd3 sd3
smpl 8 12
show v vd sd vs ss vd3 sd3

' LOG(Z) = c(1) + c(2)*W forecasts Z, with the standard errors carried
' over by the derivative of LOG (the log's times the forecast); option D
' forecasts LOG(Z) itself.
smpl @all
series z = exp(1 + 0.1*@trend + 0.05*e)
smpl 1 9
equation eq4.ls log(z) c x
smpl 8 12
eq4.fit zf zse
eq4.fit(d) lzf lzse
show z zf zse lzf lzse

' The evaluation table: RMSE, MAE, MAPE and the Theil block over the
' observations where both series have values; a sample whose count the
' forecast changes shows the adjusted sample.
smpl 1 12
eq1.fit(e) ye
smpl 7 12
eq5.fit(e) ye5

' The graph of the forecast with its band.
smpl 9 12
eq1.fit(g) yg
eq4.fit(g,e) zg

' Options that are not the procedure's are refused; without the forecast
' name a program cannot ask for it.
eq1.fit(q) yq
eq1.forecast
