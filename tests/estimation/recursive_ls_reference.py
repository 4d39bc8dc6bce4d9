"""Reference values of tests/estimation/recursive_ls_test.cpp.

The recursive residuals are computed the direct way, not by the rank-one
update the engine uses: for each t after the first window, b is the
least-squares fit of the observations before t (numpy.linalg.lstsq), and
w(t) = (y(t) - x(t)'b) / sqrt(1 + x(t)' (X'X)^-1 x(t)); s(t) is the root of
the sum of squared residuals of the fit through t over (t - k). The
recursive coefficients are the least-squares fits through t and their
standard errors s(t) sqrt of the diagonal of (X'X)^-1. The forecast test
probabilities follow the one-step and N-step F statistics, by scipy.

Data (t = 0, 1, ... = @trend):
  x = t^2 / 10 + sin(t),  z = 2 cos(0.7 t),
  y = 1 + 0.5 x - 0.8 z + sin(3 t) + 3 (t >= 14)  (a break at t = 14)
Run: python3 recursive_ls_reference.py
"""
import math
import numpy as np
from scipy import stats

n = 20
t = np.arange(n, dtype=float)
x = np.array([v * v / 10 + math.sin(v) for v in t])
z = np.array([2 * math.cos(0.7 * v) for v in t])
y = np.array([1 + 0.5 * a - 0.8 * b + math.sin(3 * v) + (3.0 if v >= 14 else 0.0) for a, b, v in zip(x, z, t)])
X = np.column_stack([np.ones(n), x, z])
k = 3

def fit(m):
    b, *_ = np.linalg.lstsq(X[:m], y[:m], rcond=None)
    e = y[:m] - X[:m] @ b
    return b, float(e @ e), np.linalg.inv(X[:m].T @ X[:m])

w = []
s = []
coef = []
for m in range(k, n):
    b, _, p = fit(m)
    xt = X[m]
    w.append((y[m] - xt @ b) / math.sqrt(1 + xt @ p @ xt))
    b1, ssr1, p1 = fit(m + 1)
    s.append(math.sqrt(ssr1 / (m + 1 - k)))
    coef.append((b1, [s[-1] * math.sqrt(p1[i, i]) for i in range(k)]))

print("w =", ", ".join(repr(v) for v in w))
print("s =", ", ".join(repr(v) for v in s))
for i in range(k):
    print("b%d =" % (i + 1), ", ".join(repr(c[0][i]) for c in coef))
    print("se%d =" % (i + 1), ", ".join(repr(c[1][i]) for c in coef))

# Forecast tests over the recursive part (observations k .. n-1).
ssr_total = fit(n)[1]
h = ssr_total - sum(v * v for v in w)
g = n - len(w)
j = g - k
one, nstep = [], []
for wt in w:
    p1 = stats.f.sf(j * wt * wt / h, 1, j) if (h > 1e-10 and j != 0) else float("nan")
    h += wt * wt
    g += 1
    j += 1
    pn = stats.f.sf(j * (ssr_total - h) / ((n - g) * h), n - g, j) if (g < n and j > 0) else float("nan")
    one.append(p1)
    nstep.append(pn)
print("one-step p =", ", ".join(repr(v) for v in one))
print("n-step p =", ", ".join(repr(v) for v in nstep))
sigma = np.std(w, ddof=1)
print("cusum =", ", ".join(repr(v) for v in np.cumsum(np.array(w) / sigma)))
sq = np.cumsum(np.array(w) ** 2) / sum(v * v for v in w)
print("cusumsq =", ", ".join(repr(v) for v in sq))

# The first window widened by collinear rows: z is 1 (the constant's
# column) at t = 0 .. 3, so the cross products factor first with t = 0 .. 4.
zc = z.copy()
zc[:4] = 1.0
Xc = np.column_stack([np.ones(n), x, zc])
b, *_ = np.linalg.lstsq(Xc[:5], y[:5], rcond=None)
p = np.linalg.inv(Xc[:5].T @ Xc[:5])
e5 = y[:5] - Xc[:5] @ b
w5 = (y[5] - Xc[5] @ b) / math.sqrt(1 + Xc[5] @ p @ Xc[5])
print("collinear: w(5) =", repr(w5), " s(5) =", repr(math.sqrt((e5 @ e5 + w5 * w5) / (6 - k))))

# A longer regression, C and ten regressors over t = 0 .. 699 with
# t = 300 .. 349 left out of the sample, so the recursion crosses several
# blocks of rows and a gap:
#   x_j = sin(0.37 j t) + cos(0.11 j t) (j = 1 .. 10),
#   y = 1 + sum_j (-1)^j x_j / j + sin(5 t) / 2.
tl = np.array([v for v in range(700) if not 300 <= v < 350], dtype=float)
XL = np.column_stack([np.ones(len(tl))] + [np.sin(0.37 * j * tl) + np.cos(0.11 * j * tl) for j in range(1, 11)])
yl = 1 + sum(((-1) ** j) * XL[:, j] / j for j in range(1, 11)) + np.sin(5 * tl) / 2
kl = 11
picks = [11, 12, 266, 267, 299, 350, 351, 699]
for m in range(kl, len(tl)):
    if int(tl[m]) not in picks:
        continue
    b, *_ = np.linalg.lstsq(XL[:m], yl[:m], rcond=None)
    p = np.linalg.inv(XL[:m].T @ XL[:m])
    xt = XL[m]
    wl = (yl[m] - xt @ b) / math.sqrt(1 + xt @ p @ xt)
    b1, *_ = np.linalg.lstsq(XL[:m + 1], yl[:m + 1], rcond=None)
    e1 = yl[:m + 1] - XL[:m + 1] @ b1
    print("long t=%d: w = %r, s = %r" % (int(tl[m]), wl, math.sqrt(float(e1 @ e1) / (m + 1 - kl))))

# An estimation sample with a gap right after the first window: observations
# t = 0, 1, 2 (the window) and 5 .. 19 (smpl 1 3 6 20), by direct refits in
# exact rational arithmetic (the regressors and y as the doubles above).
from fractions import Fraction


def solve_exact(a, b):
    m = len(a)
    rows = [list(r) + [v] for r, v in zip(a, b)]
    for c in range(m):
        p = max(range(c, m), key=lambda r: abs(rows[r][c]))
        rows[c], rows[p] = rows[p], rows[c]
        for r in range(m):
            if r != c:
                f = rows[r][c] / rows[c][c]
                rows[r] = [u - f * v for u, v in zip(rows[r], rows[c])]
    return [rows[i][m] / rows[i][i] for i in range(m)]


def fit_exact(obs):
    a = [[sum(Fraction(X[o][i]) * Fraction(X[o][j]) for o in obs) for j in range(k)] for i in range(k)]
    r = [sum(Fraction(X[o][i]) * Fraction(y[o]) for o in obs) for i in range(k)]
    b = solve_exact(a, r)
    e = [Fraction(y[o]) - sum(Fraction(X[o][i]) * b[i] for i in range(k)) for o in obs]
    return a, b, sum(v * v for v in e)


used = [0, 1, 2] + list(range(5, n))
print("gap after the window: t, w, s")
for idx in range(k, len(used)):
    o = used[idx]
    a, b, _ = fit_exact(used[:idx])
    xt = [Fraction(v) for v in X[o]]
    q = sum(u * v for u, v in zip(xt, solve_exact(a, xt)))
    e = Fraction(y[o]) - sum(u * v for u, v in zip(xt, b))
    ssr = fit_exact(used[:idx + 1])[2]
    print(o, repr(float(e) / math.sqrt(float(1 + q))), repr(math.sqrt(float(ssr) / (idx + 1 - k))))
