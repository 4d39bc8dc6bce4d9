#!/usr/bin/python3
# arma_reference.py - independent reference values for the ARMA estimation tests.
#
# Conditional least squares of y = b0 + b1 x + u with ARMA(1,1) errors,
# u(t) = phi u(t-1) + e(t) + theta e(t-1), written from the model alone
# (numpy and scipy): the AR filter w(t) = u(t) - phi u(t-1) from the second
# observation, then the innovations e(t) = w(t) - theta e(t-1) with the
# presample innovation backcast: the MA recursion run backwards over the
# sample from zeros after its end, the backcast w before the sample, and
# the presample innovations from it (zeros instead when an inverted MA root
# has squared modulus above 0.995). scipy's least_squares minimises the sum
# of squared innovations, Gauss-Newton steps polish its solution.
#
# The data: 100 standard normal innovations from numpy's default generator
# with seed 37 (printed as the FILL line of tests/programs/arma_estimation.prg),
# x(t) = cos(0.7 t) + 0.05 t and u built with phi = 0.6, theta = 0.4.
# Run offline: /usr/bin/python3 tests/estimation/arma_reference.py
import numpy as np
from scipy.optimize import least_squares


def innovations(w, th, malags, backcast):
    n = len(w)
    q = max(malags)
    E = np.zeros(n + 2 * q)
    off = q
    if backcast:
        inv = np.roots(np.r_[1.0, [th[malags.index(l)] if l in malags else 0.0
                                   for l in range(1, q + 1)]])
        backcast = bool(np.all(np.abs(inv) ** 2 <= 0.995))
    if backcast:
        for j in range(n - 1, -1, -1):
            E[off + j] = w[j] - sum(th[k] * E[off + j + l] for k, l in enumerate(malags))
        for kk in range(-1, -q - 1, -1):
            E[off + kk] = sum(th[k] * E[off + kk + l] for k, l in enumerate(malags) if kk + l >= 0)
        for kk in range(-q, 0):
            E[off + kk] -= sum(th[k] * E[off + kk - l] for k, l in enumerate(malags) if kk - l >= -q)
        E[off:off + n] = 0
    out = np.empty(n)
    for j in range(n):
        v = w[j] - sum(th[k] * E[off + j - l] for k, l in enumerate(malags))
        E[off + j] = v
        out[j] = v
    return out, E[:off].copy()


def data():
    rng = np.random.default_rng(37)
    e = rng.standard_normal(100)
    t = np.arange(100, dtype=float)
    x = np.cos(0.7 * t) + 0.05 * t
    u = e.copy()
    for i in range(1, 100):
        u[i] = 0.6 * u[i - 1] + e[i] + 0.4 * e[i - 1]
    return e, x, 1 + 2 * x + u


def residuals(p, y, x):
    u = y - p[0] - p[1] * x
    w = u[1:] - p[2] * u[:-1]
    return innovations(w, [p[3]], [1], True)[0]


e, x, y = data()
print("e.fill " + ", ".join("%.17g" % v for v in e))
fit = least_squares(residuals, [1, 2, 0.0025, 0.0025], args=(y, x), xtol=1e-15, ftol=1e-15, gtol=1e-15)
# Polished by Gauss-Newton steps with a central-difference Jacobian until
# the step is below 1e-14: the point where the gradient J'e is zero.
p = fit.x.copy()
for _ in range(50):
    r = residuals(p, y, x)
    J = np.empty((len(r), len(p)))
    for i in range(len(p)):
        h = 1e-6
        a = p.copy(); a[i] += h
        b = p.copy(); b[i] -= h
        J[:, i] = (residuals(a, y, x) - residuals(b, y, x)) / (2 * h)
    step = np.linalg.lstsq(J, -r, rcond=None)[0]
    p = p + step
    if np.max(np.abs(step)) < 1e-14:
        break
print("ARMA(1,1) CLS with backcast:", ", ".join("%.12f" % v for v in p))
print("SSR %.10f" % (residuals(p, y, x) ** 2).sum())

# The presample rule with MA lags 1 and 2 (q* = 2) on a short series:
# E(-1) = w^(-1) - theta1 E(-2), E(-2) = w^(-2).
w = np.array([0.5, -1.0, 2.0, 0.25, -0.75, 1.5])
out, pre = innovations(w, [0.3, -0.2], [1, 2], True)
print("MA(2) presample E(-2), E(-1):", ", ".join("%.15g" % v for v in pre))
print("MA(2) innovations:", ", ".join("%.15g" % v for v in out))
