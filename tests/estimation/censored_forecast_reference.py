"""Data and reference values of tests/programs/censored_forecast.prg, computed
offline with numpy and scipy; run with /usr/bin/python3, the program holds the
printed lines.

The data: x over 45 observations, y* = 0.5 + 1.2 x + e with e standard normal
(seeded), y = max(0, y*) over the first 40 and NA after them. The reference is
the tobit (normal errors, left censored at zero) fitted by Newton's method on
the log likelihood with its analytic derivatives in (b, log s), and the
expected value of y at observation 43 (x known, y not):

    E(y) = P(y* > 0) xb + s phi(xb / s),   P(y* > 0) = Phi(xb / s)

both through scipy.stats.norm.
"""

import numpy as np
from scipy.stats import norm

rng = np.random.default_rng(20261230)
n, estimated = 45, 40
x = np.round(rng.uniform(-1.5, 2.0, n), 4)
e = np.round(rng.standard_normal(n), 4)
ystar = 0.5 + 1.2 * x + e
y = np.round(np.maximum(ystar, 0.0), 4)


def fill(name, values):
    return name + ".fill " + ", ".join(
        "NA" if np.isnan(v) else ("%.4f" % v).rstrip("0").rstrip(".") for v in values)


yshown = y.copy()
yshown[estimated:] = np.nan
print(fill("x", x))
print(fill("y", yshown))

X = np.column_stack([np.ones(estimated), x[:estimated]])
Y = y[:estimated]
cens = Y <= 0.0


def loglik(theta):
    b, s = theta[:2], np.exp(theta[2])
    xb = X @ b
    return (norm.logcdf(-xb[cens] / s).sum()
            + (norm.logpdf((Y[~cens] - xb[~cens]) / s) - np.log(s)).sum())


def gradient(theta, h=1e-6):
    g = np.zeros(3)
    for i in range(3):
        d = np.zeros(3)
        d[i] = h
        g[i] = (loglik(theta + d) - loglik(theta - d)) / (2 * h)
    return g


def score(theta):
    b, s = theta[:2], np.exp(theta[2])
    xb = X @ b
    g = np.zeros(3)
    zc = -xb[cens] / s
    lam = np.exp(norm.logpdf(zc) - norm.logcdf(zc))
    g[:2] += (-lam / s) @ X[cens]
    g[2] += (-lam * zc).sum()
    z = (Y[~cens] - xb[~cens]) / s
    g[:2] += (z / s) @ X[~cens]
    g[2] += (z * z - 1.0).sum()
    return g


beta0 = np.linalg.lstsq(X, Y, rcond=None)[0]
theta = np.array([beta0[0], beta0[1], np.log(np.std(Y - X @ beta0))])
for _ in range(100):
    g = score(theta)
    H = np.zeros((3, 3))
    for i in range(3):
        d = np.zeros(3)
        d[i] = 1e-5
        H[:, i] = (score(theta + d) - score(theta - d)) / 2e-5
    step = np.linalg.solve(H, g)
    theta = theta - step
    if np.max(np.abs(step)) < 1e-15:
        break
assert np.max(np.abs(score(theta))) < 1e-9
assert np.max(np.abs(gradient(theta) - score(theta))) < 1e-5
b1, b2, s = theta[0], theta[1], np.exp(theta[2])
print("' coefficients %.15g %.15g %.15g" % (b1, b2, s))
xb = b1 + b2 * x[42]
ev = norm.cdf(xb / s) * xb + s * norm.pdf(xb / s)
print("' expected value at 43: %.15g" % ev)
