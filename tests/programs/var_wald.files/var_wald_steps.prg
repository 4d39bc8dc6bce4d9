create q 1960q1 2009q4
series w1 = sin(7.13*@trend*@trend + 3.1*@trend)
series w2 = cos(5.71*@trend*@trend + 1.7*@trend)
series a1 = w1 + 0.8*w1(-1) + 0.3*w2(-1)
series a2 = w2 + 0.5*w1(-1) + 0.4*w2(-2)

' No estimates yet: 635.
var v
show v.testlags

' Lags 1, 2 and 4: three rows, joint df 4.
v.ls 1 2 4 4 a1 a2
show v.testlags(name=tl)
show tl
show v.testexog(save=te)
show te
show v.testexog(save=te)

' A VEC tests its lagged differences only: an integrated series and one
' cointegrated with it.
series x1 = w1
smpl 1960:2 2009:4
x1 = x1(-1) + w1
smpl @all
series x2 = 0.5*x1 + w2
var e.ec(c,1) 1 2 x1 x2
show e.testlags
show e.testexog

' One series: nothing to exclude together.
var s.ls 1 2 a1
show s.testexog
