# Reference values of VarImpulseSETest.EquationCoefCovarianceEqualsTheReference
# (run offline with numpy): s_j^2 (X'X)^-1 of a VAR(2) with a constant on
#   W1 = sin(7.13 t^2 + 3.1 t), W2 = cos(5.71 t^2 + 1.7 t),
#   W3 = sin(3.37 t^2 + 0.9 t) + 0.3 cos(1.3 t), t = 0 .. 59,
# regressors W1(-1) W1(-2) W2(-1) W2(-2) W3(-1) W3(-2) C over t = 2 .. 59,
# s_j^2 = SSR_j / (T - k).
import numpy as np

t = np.arange(60.0)
Y = np.column_stack([np.sin(7.13 * t * t + 3.1 * t), np.cos(5.71 * t * t + 1.7 * t),
                     np.sin(3.37 * t * t + 0.9 * t) + 0.3 * np.cos(1.3 * t)])
X = np.column_stack([Y[1:-1, 0], Y[:-2, 0], Y[1:-1, 1], Y[:-2, 1], Y[1:-1, 2], Y[:-2, 2],
                     np.ones(58)])
Z = Y[2:]
T, k = X.shape
inv = np.linalg.inv(X.T @ X)
b = inv @ X.T @ Z
for j in (0, 2):
    e = Z[:, j] - X @ b[:, j]
    v = (e @ e) / (T - k) * inv
    print("// equation %d, rows 0 .. 6 of the lower triangle" % j)
    for r in range(k):
        print("{" + ", ".join("%.17g" % v[r, c] for c in range(r + 1)) + "},")
