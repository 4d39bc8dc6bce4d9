#!/usr/bin/python3
# gmm_arma_reference.py - independent reference values for GMM with an AR(1)
# error term.
#
# The data of gmm_reference.py (80 observations, t = 0..79):
#   x = sin(0.9 t) + 0.02 t,  z1 = cos(0.4 t),  z2 = sin(0.9 t + 0.3),
#   u = 0.5 sin(1.7 t) + cos(2.9 t) + 0.3 sin(0.9 t),
# with the AR(1) error w(0) = u(0), w(t) = 0.6 w(t-1) + u(t), y = 1 + 2 x + w,
# and the equation y = c + b x + v, v = phi v(-1) + e with the instruments
# C, Z1, Z2, X(-1), Y(-1) over t = 2..79 (the sample of an instrumented
# AR(1) equation also keeps the instruments defined at the AR lag).
# The innovations are
#   e(t) = (y(t) - c - b x(t)) - phi (y(t-1) - c - b x(t-1)).
# Step one minimises g'(Z'Z)^-1 g with g = Z'e; its innovations give the
# moments z(t) e(t) and the weighting matrix S (sums over t, not divided by
# n: White, or the Bartlett kernel 1 - j/4 of a fixed lag 3); step two
# minimises g' S^-1 g. The covariance is (D'Z S^-1 Z'D)^-1 with D the
# derivatives of -e, and J = g' S^-1 g / n at the solution. The minimisations
# run through scipy.optimize.least_squares on the Cholesky-scaled moments.
# Run offline: /usr/bin/python3 tests/estimation/gmm_arma_reference.py
import numpy as np
from scipy.optimize import least_squares

n = 80
t = np.arange(n, dtype=float)
x = np.sin(0.9 * t) + 0.02 * t
z1 = np.cos(0.4 * t)
z2 = np.sin(0.9 * t + 0.3)
u = 0.5 * np.sin(1.7 * t) + np.cos(2.9 * t) + 0.3 * np.sin(0.9 * t)
w = u.copy()
for i in range(1, n):
    w[i] = 0.6 * w[i - 1] + u[i]
y = 1 + 2 * x + w
s = 2  # the first observation: the AR lag of the instrument Y(-1) lies at t = 0
Z = np.column_stack([np.ones(n - s), z1[s:], z2[s:], x[s - 1:-1], y[s - 1:-1]])
m = n - s


def innovations(p):
    c, b, phi = p
    v = y - c - b * x
    return v[s:] - phi * v[s - 1:-1]


def derivatives(p):
    c, b, phi = p
    v = y - c - b * x
    return np.column_stack([np.full(m, 1 - phi), x[s:] - phi * x[s - 1:-1], v[s - 1:-1]])


def minimise(W, start):
    L = np.linalg.cholesky(W)
    fit = least_squares(lambda p: L.T @ (Z.T @ innovations(p)), start,
                        xtol=1e-15, ftol=1e-15, gtol=1e-15, method="lm")
    return fit.x


def weighting(e, white):
    v = Z * e[:, None]
    S = v.T @ v
    if not white:
        for j in range(1, 4):
            G = v[j:].T @ v[:m - j]
            S += (1 - j / 4.0) * (G + G.T)
    return S


X = np.column_stack([np.ones(n), x])
ols = np.linalg.lstsq(X, y, rcond=None)[0]
first = minimise(np.linalg.inv(Z.T @ Z), np.array([ols[0], ols[1], 0.0]))
for name, white in [("W", True), ("B=3", False)]:
    W = np.linalg.inv(weighting(innovations(first), white))
    p = minimise(W, first)
    g = Z.T @ innovations(p)
    D = derivatives(p)
    V = np.linalg.inv(D.T @ Z @ W @ Z.T @ D)
    print("%-4s c, b, phi = %.15g, %.15g, %.15g" % (name, *p))
    print("     se = %.15g, %.15g, %.15g  J = %.15g" % (*np.sqrt(np.diag(V)), g @ W @ g / m))
