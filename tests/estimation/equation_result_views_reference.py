"""Reference values of tests/estimation/equation_result_views_test.cpp.

The least-squares residuals of y on C, x and z (the data of
recursive_ls_reference.py: t = 0 .. 19, x = t^2/10 + sin t,
z = 2 cos 0.7t, y = 1 + 0.5x - 0.8z + sin 3t + 3 (t >= 14)), their
autocorrelations and Ljung-Box Q statistics (statsmodels acf), and those
of the squared residuals.
Run: python3 equation_result_views_reference.py
"""
import math
import numpy as np
from statsmodels.tsa.stattools import acf

n = 20
t = np.arange(n, dtype=float)
x = np.array([v * v / 10 + math.sin(v) for v in t])
z = np.array([2 * math.cos(0.7 * v) for v in t])
y = np.array([1 + 0.5 * a - 0.8 * b + math.sin(3 * v) + (3.0 if v >= 14 else 0.0)
              for a, b, v in zip(x, z, t)])
X = np.column_stack([np.ones(n), x, z])
b, *_ = np.linalg.lstsq(X, y, rcond=None)
e = y - X @ b
for name, series in (("resid", e), ("resid^2", e * e)):
    ac, q, p = acf(series, nlags=3, qstat=True, fft=False)
    print(name, "ac =", ", ".join(repr(v) for v in ac[1:]))
    print(name, "q =", ", ".join(repr(v) for v in q))
print("mean resid =", repr(float(np.mean(e))), " sd =", repr(float(np.std(e, ddof=1))))

# Weighted least squares with the weight series 1 + t/10, which estimation
# scales to a mean of 1 (w = (1 + t/10) / 1.95; observations scaled by w, so
# statsmodels' WLS weights are w^2): the ordinary residuals and the
# standardized ones, which are the weighted residuals w e, with the sample
# standard deviation of the latter (the histogram's).
import statsmodels.api as sm
w = (1 + t / 10) / np.mean(1 + t / 10)
fit = sm.WLS(y, X, weights=w ** 2).fit()
print("weighted resid[0, 7, 19]", repr(fit.resid[[0, 7, 19]]))
print("weighted std resid[0, 7, 19]", repr(fit.wresid[[0, 7, 19]]))
print("std dev of weighted residuals", repr(np.std(fit.wresid, ddof=1)))
