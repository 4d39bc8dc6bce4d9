# Reference values of var_residual_tests.prg (run with /usr/bin/python3): the
# VAR(2) with a constant of A1 and A2 over 1960q3 .. 2009q4 (the data of
# var_residual_steps.prg, @trend = 0 at 1960q1), statsmodels' portmanteau
# statistics (test_whiteness, plain and adjusted) and its normality test
# (test_normality: the Cholesky orthogonalisation of the residual covariance
# divided by T). The table orthogonalises by the covariance divided by
# T - k (k = 5 coefficients per equation); the transcription below gives
# both: with a = 0 statsmodels' 23.929141, with a = 5 the table's joint
# Cholesky Jarque-Bera 27.306741 and its components.
import numpy as np
from statsmodels.tsa.api import VAR

t = np.arange(200.0)
w1 = np.sin(7.13 * t * t + 3.1 * t)
w2 = np.cos(5.71 * t * t + 1.7 * t)
a1 = w1[2:] + 0.8 * w1[1:-1] + 0.3 * w2[1:-1]
a2 = w2[2:] + 0.5 * w1[1:-1] + 0.4 * w2[:-2]
res = VAR(np.column_stack([a1, a2])).fit(2, trend="c")
print("T =", res.nobs)
for h in range(3, 7):
    print("h", h, "Q", res.test_whiteness(h).test_statistic,
          "adjusted", res.test_whiteness(h, adjusted=True).test_statistic)
print("normality joint", res.test_normality().test_statistic)

u = res.resid - res.resid.mean(axis=0)
T = len(u)
for a in (0, 5):
    S = u.T @ u / T * T / (T - a)
    W = u @ np.linalg.inv(np.linalg.cholesky(S)).T
    s = (W ** 3).mean(0)
    k = (W ** 4).mean(0)
    print("a", a, "skewness", s, "kurtosis", k,
          "joint", T * (s ** 2).sum() / 6 + T * ((k - 3) ** 2).sum() / 24)
