# Reference values of the lag-order criteria in var_laglen.out, by plain
# numpy least squares on the common sample of the largest order.
# Run: python3 laglen_reference.py
import numpy as np
from scipy.stats import chi2

t = np.arange(200.0)
y1 = np.sin(1.3 * t) + 0.05 * t
y2 = np.cos(0.7 * t) + 0.5 * np.sin(0.37 * t ** 2)
y3 = np.cos(0.2 * t)
w1 = np.sin(7.13 * t * t + 3.1 * t)
w2 = np.cos(5.71 * t * t + 1.7 * t)
a1 = np.full(200, np.nan)
a2 = np.full(200, np.nan)
a1[1:] = w1[1:] + 0.8 * w1[:-1] + 0.3 * w2[:-1]
a2[2:] = w2[2:] + 0.5 * w1[1:-1] + 0.4 * w2[:-2]


def laglen(ys, p, const, first=0):
    Y = np.column_stack(ys)[first:]
    n = Y.shape[1]
    T = Y.shape[0] - p
    lowest = 0 if const else 1
    dets = {}
    out = []
    for L in range(lowest, p + 1):
        cols = [np.ones(T)] if const else []
        for l in range(1, L + 1):
            cols += [Y[p - l:p - l + T, i] for i in range(n)]
        y = Y[p:]
        if cols:
            X = np.column_stack(cols)
            e = y - X @ np.linalg.lstsq(X, y, rcond=None)[0]
        else:
            e = y
        k = len(cols)
        S = e.T @ e / T
        D = np.linalg.det(S)
        dets[L] = (D, k)
        c = n * (1 + np.log(2 * np.pi))
        ll = -T / 2 * (np.log(D) + c)
        lr = np.nan
        if L > lowest:
            Db, kb = dets[L - 1]
            lr = (T - kb - n) * (np.log(Db) - np.log(D))
        fpe = ((T + k) / (T - k)) ** n * D
        aic = np.log(D) + c + 2 * n * k / T
        sc = np.log(D) + c + n * k * np.log(T) / T
        hq = np.log(D) + c + 2 * n * k * np.log(np.log(T)) / T
        out.append([L, ll, lr, fpe, aic, sc, hq])
    out = np.array(out)
    sel = [0]
    for r in range(len(out) - 1, 0, -1):
        if chi2.sf(out[r, 2], n * n) < 0.05:
            sel = [out[r, 0]]
            break
    for col in range(3, 7):
        best = len(out) - 1
        for r in range(len(out) - 2, -1, -1):
            if out[r, col] < out[best, col]:
                best = r
        sel.append(out[best, 0])
    print("T =", T)
    for row in out:
        print(" ".join("%.10g" % v for v in row))
    print("selected LR FPE AIC SC HQ:", sel)


print("a1 a2, C, max 4");    laglen([a1, a2], 4, True, 2)
print("a1 a2, no C, max 3");    laglen([a1, a2], 3, False, 2)
print("w1 w2, C, max 3");    laglen([w1, w2], 3, True)
print("w1 w2, no C, max 3");    laglen([w1, w2], 3, False)
