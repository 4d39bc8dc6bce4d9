' Pairwise Granger causality tests of a group: the pairs (A,B), (A,C),
' (B,C) with the row "B does not Granger Cause A" first; C, missing at its
' first three observations, shortens only its own pairs; the F statistics
' and probabilities equal statsmodels grangercausalitytests (ssr F test,
' tests/stats/granger_reference.py). A member A(-1) is tested as A under
' its own caption. CAUSE(4) uses 4 lags and keeps them across save and
' load; a group of one member is error 93 and ends the run.
' exit status 1
create u 40
series a
a.fill -1.15, -1.24, 0.16, 2.5, -0.65, -2.2, -1.6, 3.55, -0.7, -2.37, -0.6, 0.6, 0.57, 3.73, -0.38, -3.09, 3.02, 0.57, 0.6, -1.36, -2.07, 3.16, -3.04, -1.24, -2.29, 2.89, 0.64, -1.42, 1.43, 3.89, -1.93, -1.79, 0.8, 0.49, -2.27, -1.28, -0.04, 1.73, -2.97, 1.34
series b
b.fill 0.51, 1.62, -2.33, -1.41, 0.4, 1.35, -1.82, -2.42, 1.19, 0.8, -0.51, -1.92, 1.4, 0.34, 2.87, 2.2, -1.11, 1.82, -0.29, 0.1, -1.32, -3.48, -0.55, -3.17, -1.35, -2.91, -1.34, -0.52, -1.48, 2.81, 5.61, 1.82, -0.99, 2.38, 1.77, -2.29, -1.5, -2.59, 1.04, -0.84
series e
e.fill na, na, na, 1.11, -0.36, 0.8, 1.77, -1.02, -1.38, -0.2, 0.53, -1.1, -1, 0.68, 0.21, 0.2, -0.56, -0.99, 1.2, 1.32, 1.24, -0.73, -0.37, 0.23, 0.65, -1.28, 0.4, 0.01, -0.32, 2.24, 2.84, 0, 0.69, 0.51, 1.93, -0.78, -0.2, -0.2, -1.62, 1.18
group g a b e
g.cause(2)

' The lagged member: the same numbers as the pair (A,B), captioned A(-1).
group h a(-1) b
h.cause

' Four lags, kept by the workfile: shown again after save and load
' without a count.
g.cause(4)
save keptcause
close keptcause
load keptcause
g.cause

group one a
one.cause
