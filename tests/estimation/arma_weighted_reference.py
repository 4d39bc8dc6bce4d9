#!/usr/bin/python3
# arma_weighted_reference.py - independent reference values for weighted least
# squares with ARMA(1,1) errors.
#
# The data and the backcast rule of arma_reference.py (100 innovations of
# numpy's default generator, seed 37; x(t) = cos(0.7 t) + 0.05 t; u with
# phi = 0.6, theta = 0.4; y = 1 + 2 x + u), the weight series
# v(t) = 1 + 0.5 cos(0.3 t) scaled to mean 1 over the sample t = 1..99.
# The estimates minimise the sum of (v(t) e(t))^2 of the innovations e as
# nonlinear least squares (scipy's least_squares, polished by Gauss-Newton
# steps); the covariance is s^2 (J'V^2 J)^-1 with J the derivatives of the
# innovations and s^2 the weighted sum of squares over n - 4.
# Run offline: /usr/bin/python3 tests/estimation/arma_weighted_reference.py
import numpy as np
from scipy.optimize import least_squares


def innovations(w, theta):
    # MA(1) with the backcast presample innovation of arma_reference.py:
    # backwards from zeros after the sample, then E(-1) = theta * E(0)
    # (zero when theta^2 > 0.995).
    n = len(w)
    pre = 0.0
    if theta * theta <= 0.995:
        b = np.zeros(n + 1)
        for j in range(n - 1, -1, -1):
            b[j] = w[j] - theta * b[j + 1]
        pre = theta * b[0]
    out = np.empty(n)
    last = pre
    for j in range(n):
        last = w[j] - theta * last
        out[j] = last
    return out


rng = np.random.default_rng(37)
e = rng.standard_normal(100)
t = np.arange(100, dtype=float)
x = np.cos(0.7 * t) + 0.05 * t
u = e.copy()
for i in range(1, 100):
    u[i] = 0.6 * u[i - 1] + e[i] + 0.4 * e[i - 1]
y = 1 + 2 * x + u
v = 1 + 0.5 * np.cos(0.3 * t[1:])
v = v / v.mean()


def residuals(p):
    r = y - p[0] - p[1] * x
    return innovations(r[1:] - p[2] * r[:-1], p[3])


def jacobian(p):
    J = np.empty((99, 4))
    for i in range(4):
        h = 1e-6
        a = p.copy(); a[i] += h
        b = p.copy(); b[i] -= h
        J[:, i] = (residuals(a) - residuals(b)) / (2 * h)
    return J


fit = least_squares(lambda p: v * residuals(p), [1, 2, 0.0025, 0.0025],
                    xtol=1e-15, ftol=1e-15, gtol=1e-15)
p = fit.x.copy()
for _ in range(50):
    J = v[:, None] * jacobian(p)
    step = np.linalg.lstsq(J, -v * residuals(p), rcond=None)[0]
    p = p + step
    if np.max(np.abs(step)) < 1e-14:
        break
r = v * residuals(p)
J = v[:, None] * jacobian(p)
s2 = (r @ r) / (99 - 4)
se = np.sqrt(np.diag(s2 * np.linalg.inv(J.T @ J)))
print("weighted ARMA(1,1): " + ", ".join("%.12f" % c for c in p))
print("standard errors: " + ", ".join("%.10f" % c for c in se))
print("weighted SSR %.10f" % (r @ r))
