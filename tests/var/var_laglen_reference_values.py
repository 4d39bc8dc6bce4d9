# Reference values of var_laglen_test.cpp: lag-order criteria by plain
# numpy least squares on the common sample of the largest order, for
# W1 = sin(7.13 t^2 + 3.1 t), W2 = cos(5.71 t^2 + 1.7 t), t = 0 .. 49, a
# constant and orders 0 to 2. Columns: LogL, LR, FPE, AIC, SC, HQ.
import numpy as np

t = np.arange(50.0)
Y = np.column_stack([np.sin(7.13 * t * t + 3.1 * t), np.cos(5.71 * t * t + 1.7 * t)])
p, n = 2, 2
T = 50 - p
dets = []
c = n * (1 + np.log(2 * np.pi))
for L in range(0, p + 1):
    cols = [np.ones(T)] + [Y[p - l:p - l + T, i] for l in range(1, L + 1) for i in range(n)]
    X = np.column_stack(cols)
    y = Y[p:]
    e = y - X @ np.linalg.lstsq(X, y, rcond=None)[0]
    k = X.shape[1]
    D = np.linalg.det(e.T @ e / T)
    lr = (T - dets[-1][1] - n) * (np.log(dets[-1][0]) - np.log(D)) if dets else float("nan")
    dets.append((D, k))
    row = [-T / 2 * (np.log(D) + c), lr, ((T + k) / (T - k)) ** n * D,
           np.log(D) + c + 2 * n * k / T, np.log(D) + c + n * k * np.log(T) / T,
           np.log(D) + c + 2 * n * k * np.log(np.log(T)) / T]
    print("{" + ", ".join("%.17g" % v for v in row) + "},")
