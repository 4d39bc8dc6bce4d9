# Reference values of var_wald_test.cpp (run with /usr/bin/python3), on
#   W1 = sin(7.13 t^2 + 3.1 t), W2 = cos(5.71 t^2 + 1.7 t),
#   W3 = sin(3.37 t^2 + 0.9 t) + 0.3 cos(1.3 t), t = 0 .. 59, with a constant.
#
# Granger: statsmodels' VAR(2), test_causality(caused, causing, kind="wald"),
# rows the excluded series v (and "All" last), columns the equations j.
# Lag exclusion for the lag list 1 2 4 (4 observations lost): plain numpy,
# b' V^-1 b with V = sigma_jj (X'X)^-1 per equation and Sigma (x) (X'X)^-1
# jointly, Sigma = E'E / (T - k).
import numpy as np
from statsmodels.tsa.api import VAR

t = np.arange(60.0)
Y = np.column_stack([np.sin(7.13 * t * t + 3.1 * t), np.cos(5.71 * t * t + 1.7 * t),
                     np.sin(3.37 * t * t + 0.9 * t) + 0.3 * np.cos(1.3 * t)])
names = ["y1", "y2", "y3"]
res = VAR(Y).fit(2, trend="c")
res.names = names
print("// Granger W[v][j], v = 0 .. 2, then All")
for v in range(3):
    row = []
    for j in range(3):
        row.append(res.test_causality(j, [v], kind="wald").test_statistic)
    print("{" + ", ".join("%.17g" % x for x in row) + "},")
print("{" + ", ".join("%.17g" % res.test_causality(j, [v for v in range(3) if v != j],
                                                     kind="wald").test_statistic
                      for j in range(3)) + "},")

lags = [1, 2, 4]
p, n, T = 4, 3, 56
X = np.column_stack([Y[p - l:p - l + T, v] for v in range(n) for l in lags] + [np.ones(T)])
y = Y[p:]
k = X.shape[1]
Sinv = np.linalg.inv(X.T @ X)
B = Sinv @ X.T @ y
E = y - X @ B
Sigma = E.T @ E / (T - k)
print("// Lag exclusion W[l][j], lags 1 2 4, columns the equations then Joint")
for li in range(len(lags)):
    at = [v * len(lags) + li for v in range(n)]
    row = []
    for j in range(n):
        b = B[at, j]
        row.append(b @ np.linalg.solve(Sigma[j, j] * Sinv[np.ix_(at, at)], b))
    V = np.kron(Sigma, Sinv[np.ix_(at, at)])
    b = np.concatenate([B[at, e] for e in range(n)])
    row.append(b @ np.linalg.solve(V, b))
    print("{" + ", ".join("%.17g" % x for x in row) + "},")
