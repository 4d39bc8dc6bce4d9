#!/usr/bin/python3
# wald_reference.py - the values behind the Wald test's expected outputs:
# tests/programs/wald_test.out (an equation Y C X Z W over twelve quarters)
# and tests/estimation/wald_test_test.cpp (coefficients 1.5 and 2 with
# covariance [[0.25, -0.1], [-0.1, 1]]). The statistic is
# W = r' (R V R')^-1 r with R the Jacobian of the restrictions at the
# estimates, written out by hand for each restriction; F = W / q.
# Run: /usr/bin/python3 tests/estimation/wald_reference.py
import numpy as np
from scipy import special, stats


def wald(r, R, V, n=0, k=0):
    R = np.atleast_2d(np.asarray(R, dtype=float))
    r = np.atleast_1d(np.asarray(r, dtype=float))
    vr = R @ V @ R.T
    w = float(r @ np.linalg.solve(vr, r))
    q = len(r)
    out = {"W": w, "P(chi2)": stats.chi2.sf(w, q), "r": r, "se": np.sqrt(np.diag(vr))}
    if n > k:
        out["F"] = w / q
        out["P(F)"] = stats.f.sf(w / q, q, n - k)
    return out


def show(title, values):
    print(title)
    for key, value in values.items():
        print("   ", key, np.array2string(np.atleast_1d(value), precision=10))


# The program test: x = 1..12, z = log x, w = x^2 / 10 and
# y = 1 + 0.5 x + 2 z - 0.03 w + 0.3 sin(3 t), t = 0..11; eq1 is LS of Y C X Z W.
t = np.arange(12.0)
x = t + 1
z = np.log(x)
w = x**2 / 10
y = 1 + 0.5 * x + 2 * z - 0.03 * w + 0.3 * np.sin(3 * t)
X = np.column_stack([np.ones(12), x, z, w])
n, k = X.shape
b = np.linalg.solve(X.T @ X, X.T @ y)
e = y - X @ b
V = (e @ e) / (n - k) * np.linalg.inv(X.T @ X)
print("eq1 coefficients", b)
show("C(1)=0, C(3)=2*C(4)", wald([b[0], b[2] - 2 * b[3]], [[1, 0, 0, 0], [0, 0, 1, -2]], V, n, k))
show("C(2)=C(3)=0", wald([b[1], b[2]], [[0, 1, 0, 0], [0, 0, 1, 0]], V, n, k))
show("C(2)=0 (and @COEF(2)=0)", wald([b[1]], [0, 1, 0, 0], V, n, k))
show("C(2)*C(3)=1", wald([b[1] * b[2] - 1], [0, b[2], b[1], 0], V, n, k))
g = special.gamma(b[1] + 2)
show("@GAMMA(C(2)+2)=C(3)", wald([g - b[2]], [0, g * special.digamma(b[1] + 2), -1, 0], V, n, k))
# smpl 1990q3 1992q4: the first observation of the sample has x = 3.
show("C(2)*X=1 at 1990Q3", wald([b[1] * 3 - 1], [0, 3, 0, 0], V, n, k))
print("C(2)=0, C(2)=0: value", b[1], "std. err.", np.sqrt(V[1, 1]))

# The unit tests: the caller's covariance, no observation count.
c = np.array([1.5, 2.0])
V2 = np.array([[0.25, -0.1], [-0.1, 1.0]])
show("C(1)=0", wald([c[0]], [1, 0], V2, 4, 2))
show("C(1)*C(2)=1", wald([c[0] * c[1] - 1], [c[1], c[0]], V2))
g = special.gamma(c[0])
show("@GAMMA(C(1))=C(2)", wald([g - c[1]], [g * special.digamma(c[0]), -1], V2))
kk = np.arange(1, 1001)
p = np.prod(1 + c[0] / kk)
show("prod (1+C(1)/k), k = 1..1000, = 1", wald([p - 1], [p * np.sum(1 / (kk + c[0])), 0], V2))
show("C(1)*X=1 at X = 1", wald([c[0] - 1], [1, 0], V2))
show("C(1)*X=1 at X = 4", wald([c[0] * 4 - 1], [4, 0], V2))
