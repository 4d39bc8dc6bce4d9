# Reference values of the Hodrick-Prescott trend used by hp_filter_test.cpp:
# statsmodels' hpfilter of a 20-observation quarterly series with lambda
# 1600, and the exact rational solution of (I + lambda K'K) tau = y for a
# 12-observation series with lambda 100, by fractions.
from fractions import Fraction
import numpy as np
from statsmodels.tsa.filters.hp_filter import hpfilter

y20 = [100 + 0.7 * t + 3 * ((t * 7919) % 13 - 6) / 6 for t in range(20)]
cycle, trend = hpfilter(np.array(y20), lamb=1600)
print("y20 =", ", ".join(repr(v) for v in y20))
print("trend20 =", ", ".join(repr(float(v)) for v in trend))

y12 = [3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8]
n, lam = 12, Fraction(100)
A = [[Fraction(0)] * n for _ in range(n)]
for i in range(n):
    A[i][i] = Fraction(1)
for r in range(n - 2):
    w = {r: 1, r + 1: -2, r + 2: 1}
    for i, wi in w.items():
        for j, wj in w.items():
            A[i][j] += lam * wi * wj
b = [Fraction(v) for v in y12]
# Gauss-Jordan with fractions
M = [row[:] + [b[i]] for i, row in enumerate(A)]
for c in range(n):
    p = next(r for r in range(c, n) if M[r][c] != 0)
    M[c], M[p] = M[p], M[c]
    for r in range(n):
        if r != c and M[r][c] != 0:
            f = M[r][c] / M[c][c]
            M[r] = [a - f * bb for a, bb in zip(M[r], M[c])]
tau = [M[i][n] / M[i][i] for i in range(n)]
print("trend12 =", ", ".join(repr(float(v)) for v in tau))
