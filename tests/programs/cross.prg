' CROSS of a group: the correlations of the first member with past and
' future values of the second at lags and leads 0 to L, as bars and
' numbers. The values are checked in cross_reference.py beside this file
' (the sums over the observations present, divided by the full-sample
' denominator sqrt(Sxx Syy) of the common observations).
create u 20
series x
series y
x.fill 0.03, 1.36, 1.22, -0.51, -0.3, -0.53, 0.57, -0.06, 0.75, -1.85, 1.57, -0.1, 0.68, -0.14, -0.38, 0.46, 0.82, -0.2, -0.15, 0.69
y.fill -0.96, -1.1, 0.41, 0.15, -1.19, -1.12, -0.65, na, -1.15, 0.0, 1.35, -1.34, 0.2, 0.32, 1.13, -0.38, 0.32, 1.32, 0.29, -0.93
group g x y

' Four lags; the NA of Y leaves the common sample (19 observations) but
' the products at other lags that do not touch it still count.
g.cross(4)

' The default for 19 common observations: 12 + 4 x ((19 - 20) / 10) with
' the quotient truncated toward zero, 12 lags.
g.cross(0)

' A lagged member keeps its lag in the captions: Y(-1-i) and Y(-1+i).
group gl x y(-1)
gl.cross(2)
