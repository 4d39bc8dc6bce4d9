#!/usr/bin/python3
# arma_tsls_reference.py - independent reference values for two-stage least
# squares with ARMA error terms.
#
# The data of arma_reference.py (100 innovations of numpy's default
# generator, seed 37; x(t) = cos(0.7 t) + 0.05 t; u with phi = 0.6,
# theta = 0.4; y = 1 + 2 x + u) and the instrument z(t) = x(t-1) + sin(t)
# (z(0) = 0). The first stage regresses x on the instruments over the sample
# (under weights v the rows are multiplied by v). The estimates minimise the
# sum of squares of the instrumented innovations: the AR filter takes the
# first-stage fitted regressor at t and the actual regressor at the lags,
#   w(t) = y(t) - c - b xhat(t) - phi (y(t-1) - c - b x(t-1)),
# and the MA(1) filter with the backcast presample innovation of
# arma_reference.py gives e(t) from w. Under weights the sum is that of
# v(t) e(t), v(t) = 1 + 0.5 cos(0.3 t) scaled to mean 1 over the sample.
# scipy's least_squares minimises it; Gauss-Newton steps polish the result.
# Run offline: /usr/bin/python3 tests/estimation/arma_tsls_reference.py
import numpy as np
from scipy.optimize import least_squares


def innovations(w, theta):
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
z = np.zeros(100)
z[1:] = x[:-1] + np.sin(t[1:])


def fit(first, instruments, weights, ma):
    s = slice(first, 100)
    v = np.ones(100 - first) if weights is None else weights[s] / weights[s].mean()
    Z = np.column_stack(instruments)[s]
    pi = np.linalg.lstsq(v[:, None] * Z, v * x[s], rcond=None)[0]
    xhat = Z @ pi
    ys, xs, yl, xl = y[s], x[s], y[first - 1:99], x[first - 1:99]

    def resid(p):
        w = ys - p[0] - p[1] * xhat - p[2] * (yl - p[0] - p[1] * xl)
        return v * (innovations(w, p[3]) if ma else w)

    def jac(p):
        J = np.empty((len(v), len(p)))
        for i in range(len(p)):
            a = p.copy(); a[i] += 1e-6
            b = p.copy(); b[i] -= 1e-6
            J[:, i] = (resid(a) - resid(b)) / 2e-6
        return J

    start = [1, 2, 0.0025, 0.0025] if ma else [1, 2, 0.0025]
    p = least_squares(resid, start, xtol=1e-15, ftol=1e-15, gtol=1e-15).x
    for _ in range(50):
        step = np.linalg.lstsq(jac(p), -resid(p), rcond=None)[0]
        p = p + step
        if np.max(np.abs(step)) < 1e-14:
            break
    r = resid(p)
    return p, r @ r


weights = 1 + 0.5 * np.cos(0.3 * t)
one = np.ones(100)
lagx = np.concatenate([[0.0], x[:-1]])
p, ssr = fit(2, [one, z, lagx], weights, False)
print("weighted TSLS AR(1), instruments C Z X(-1): " + ", ".join("%.12f" % c for c in p))
print("  instrumented weighted SSR %.10f" % ssr)
p, ssr = fit(2, [one, z, lagx], None, True)
print("TSLS ARMA(1,1), instruments C Z X(-1): " + ", ".join("%.12f" % c for c in p))
print("  instrumented SSR %.10f" % ssr)
p, ssr = fit(2, [one, z, lagx], weights, True)
print("weighted TSLS ARMA(1,1), instruments C Z X(-1): " + ", ".join("%.12f" % c for c in p))
print("  instrumented weighted SSR %.10f" % ssr)

# A list specification adds to its instruments the lags of the regressors
# and the dependent variable that its ARMA terms reach (those not listed):
# with AR(1), Y(-1); with AR(1) MA(1) also X(-2) and Y(-2), whose lags at
# the AR lag take one more observation from the sample.
lagy = np.concatenate([[0.0], y[:-1]])
lag2x = np.concatenate([[0.0, 0.0], x[:-2]])
lag2y = np.concatenate([[0.0, 0.0], y[:-2]])
p, ssr = fit(2, [one, z, lagx, lagy], weights, False)
print("list, weighted TSLS AR(1), instruments C Z X(-1) Y(-1): " + ", ".join("%.12f" % c for c in p))
p, ssr = fit(3, [one, z, lagx, lag2x, lagy, lag2y], None, True)
print("list, TSLS ARMA(1,1), instruments C Z X(-1) X(-2) Y(-1) Y(-2): " + ", ".join("%.12f" % c for c in p))
p, ssr = fit(3, [one, z, lagx, lag2x, lagy, lag2y], weights, True)
print("list, weighted TSLS ARMA(1,1), instruments C Z X(-1) X(-2) Y(-1) Y(-2): " + ", ".join("%.12f" % c for c in p))
