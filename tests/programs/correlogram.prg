' The correlogram of a series and of a group's first member: AC, PAC,
' the Ljung-Box Q and its probability to 12 lags (the values equal
' statsmodels acf, pacf(method="ldb") and acorr_ljungbox on the same 40
' numbers, tests/stats/correlogram_reference.py); the first difference
' asked for with D1 and 24 lags, titled D(X) and one observation shorter;
' a group of X(-1) and X, which shows X(-1); the count and the order
' kept in the workfile across save and load; the default count of a
' shorter sample; and a constant series, which has no variation.
' exit status 1
create u 40
series x
x.fill 2.0, 0.65, 3.49, 3.04, 0.38, 0.37, -3.71, -1.08, -3.07, 2.09, 0.92, 4.99, 1.81, 2.78, -1.34, -1.25, -2.41, -1.14, 1.59, 1.93, 5.41, 1.82, 3.97, -1.98, 0.34, -3.08, 0.3, 1.4, 2.79, 5.76, 2.2, 4.41, -1.42, 0.28, -1.73, -0.42, 3.25, 2.1, 6.88, 2.76
x.correl 12

' D1 and 24 lags: nothing is asked, and the bytes stay for the next time.
x.correl(d1) 24

' The group shows its first member at its lag: 39 observations.
group g x(-1) x
g.correl(4)

' Saving names the workfile: the open windows are refreshed, and each
' builds its view again from the stored bytes (D(X) to 24 lags, X(-1) to
' 4). Loaded again, D1 without a count uses the stored 24 lags.
save keptcorrel
close keptcorrel
load keptcorrel
x.correl(d1)

' CORREL with 0 lags asks for the default: 25 observations give 12.
smpl 1 25
x.correl 0

' A constant series has no variation (the error ends the run).
smpl @all
series k = 3
k.correl 5
