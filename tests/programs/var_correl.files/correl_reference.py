# Reference values of var_correl.out: the residuals of the VAR(1) of A1 and
# A2 with a constant by numpy least squares, demeaned, and their lagged
# cross-correlations R_h(i, j) = corr(u_i(t), u_j(t - h)) with the divisor T.
# Run: python3 correl_reference.py
import numpy as np

t = np.arange(200.0)
w1 = np.sin(7.13 * t * t + 3.1 * t)
w2 = np.cos(5.71 * t * t + 1.7 * t)
a1 = w1[1:] + 0.8 * w1[:-1] + 0.3 * w2[:-1]          # from t = 1
a2 = w2[2:] + 0.5 * w1[1:-1] + 0.4 * w2[:-2]         # from t = 2
Y = np.column_stack([a1[1:], a2])                    # t = 2 .. 199
X = np.column_stack([Y[:-1], np.ones(len(Y) - 1)])
y = Y[1:]
u = y - X @ np.linalg.lstsq(X, y, rcond=None)[0]
u = u - u.mean(axis=0)
T = len(u)
c0 = u.T @ u / T
d = np.sqrt(np.diag(c0))
for h in range(4):
    c = u[h:].T @ u[:T - h] / T
    print("lag", h)
    print(c / np.outer(d, d))
print("1/sqrt(T) =", 1 / np.sqrt(T))
