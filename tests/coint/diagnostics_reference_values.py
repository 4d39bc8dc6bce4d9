# Reference values of multivariate_diagnostics_test.cpp (run with /usr/bin/python3).
#
# Portmanteau: statsmodels' VAR(2) with a constant on
#   W1 = sin(7.13 t^2 + 3.1 t), W2 = cos(5.71 t^2 + 1.7 t),
#   W3 = sin(3.37 t^2 + 0.9 t) + 0.3 cos(1.3 t), t = 0 .. 59,
# test_whiteness(h) and test_whiteness(h, adjusted=True) for h = 3 .. 6.
#
# LM: a plain numpy transcription on two residual columns and two
# regressors over N = 40 observations (the residuals NA at index 5, the
# second regressor NA at index 11): regress each residual on the
# regressors and the residuals lagged l alone, 0 where the lag leaves the
# test's sample; LM = (T' - m - K - 1/2) ln(det S_u / det S_e).
import numpy as np
from statsmodels.tsa.api import VAR

t = np.arange(60.0)
Y = np.column_stack([np.sin(7.13 * t * t + 3.1 * t), np.cos(5.71 * t * t + 1.7 * t),
                     np.sin(3.37 * t * t + 0.9 * t) + 0.3 * np.cos(1.3 * t)])
res = VAR(Y).fit(2, trend="c")
print("// Q, adjusted Q for h = 3 .. 6")
for h in range(3, 7):
    q = res.test_whiteness(h).test_statistic
    a = res.test_whiteness(h, adjusted=True).test_statistic
    print("{%d, %.17g, %.17g}," % (h, q, a))

N = 40
s = np.arange(N, dtype=float)
u = np.column_stack([np.sin(1.7 * s * s + 0.4 * s), np.cos(2.9 * s * s + 1.1 * s)])
u[5, 0] = np.nan
x = np.column_stack([np.ones(N), np.sin(0.37 * s) + 0.1 * s])
x[11, 1] = np.nan
S = ~np.isnan(u).any(axis=1)
u = u - np.nanmean(np.where(S[:, None], u, np.nan), axis=0)
u[~S] = 0.0
Sp = S & ~np.isnan(x).any(axis=1)
rows = np.flatnonzero(Sp)
Tp, m, K = len(rows), 2, 2
c = Tp - m - K - 0.5

def cov(e):
    e = e - e.mean(axis=0)
    return e.T @ e / len(e)

du = np.linalg.det(cov(u[rows]))
print("// LM for l = 1 .. 4")
for l in range(1, 5):
    lagged = np.zeros((N, K))
    for r in rows:
        if r - l >= 0 and Sp[r - l]:
            lagged[r] = u[r - l]
    Z = np.column_stack([x[rows], lagged[rows]])
    y = u[rows]
    e = y - Z @ np.linalg.solve(Z.T @ Z, Z.T @ y)
    print("%.17g," % (c * np.log(du / np.linalg.det(cov(e)))))
