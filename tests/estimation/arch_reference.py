#!/usr/bin/python3
# arch_reference.py - independent reference values for the GARCH(1,1) estimation test.
#
# The normal log likelihood of y(t) = mu + e(t) with the conditional
# variance h(t) = omega + alpha e(t-1)^2 + beta h(t-1), written from the
# model alone (numpy and scipy). Without the variance backcast (option Z)
# the presample e^2 and h are both s2, the mean squared residual of the
# least-squares fit of y on a constant (the start values), which stays
# fixed during the estimation:
#   L = sum over t of -0.5 (log h(t) + e(t)^2 / h(t)) - 0.5 log(2 pi).
# scipy's Nelder-Mead maximises L from the same start values; Newton steps
# on a central-difference Hessian polish the solution until the gradient
# vanishes.
#
# The data: 2,000 observations simulated from mu = 0.5, omega = 0.1,
# alpha = 0.12, beta = 0.8 with standard normal draws of numpy's default
# generator, seed 20261229; written as the FILL lines of
# tests/programs/arch_estimation.files/garch_data.prg.
# Run offline: /usr/bin/python3 tests/estimation/arch_reference.py
import os

import numpy as np
from scipy.optimize import minimize

from garch_simulation import N, simulate

y = simulate()

here = os.path.dirname(os.path.abspath(__file__))
data = os.path.join(here, '..', 'programs', 'arch_estimation.files', 'garch_data.prg')
with open(data, 'w') as out:
    out.write("' 2,000 observations of a GARCH(1,1) series made by "
              "tests/estimation/arch_reference.py\n")
    out.write("' run quietly: the steps follow in verbose mode\n")
    out.write('create u 1 %d\n' % N)
    out.write('series y = na\n')
    for start in range(0, N, 100):
        values = ', '.join(repr(float(v)) for v in y[start:start + 100])
        out.write('y.fill(o=%d) %s\n' % (start + 1, values))
    out.write('run(v,20) arch_estimation_steps\n')

s2 = np.mean((y - y.mean()) ** 2)


def loglik(theta):
    mu, omega, alpha, beta = theta
    e = y - mu
    h = np.empty(N)
    hp, ep2 = s2, s2
    for t in range(N):
        h[t] = omega + alpha * ep2 + beta * hp
        if h[t] <= 0:
            return -1e100
        hp, ep2 = h[t], e[t] ** 2
    return np.sum(-0.5 * (np.log(h) + e ** 2 / h)) - 0.5 * np.log(2 * np.pi)  * N


start = np.array([y.mean(), 0.65 * s2, 0.15, 0.6])
res = minimize(lambda th: -loglik(th), start, method='Nelder-Mead',
               options={'xatol': 1e-10, 'fatol': 1e-10, 'maxiter': 20000, 'maxfev': 40000})
theta = res.x


def grad_hess(th, d=1e-5):
    k = len(th)
    g = np.zeros(k)
    H = np.zeros((k, k))
    f0 = loglik(th)
    for i in range(k):
        ei = np.zeros(k); ei[i] = d
        g[i] = (loglik(th + ei) - loglik(th - ei)) / (2 * d)
        for j in range(k):
            ej = np.zeros(k); ej[j] = d
            H[i, j] = (loglik(th + ei + ej) - loglik(th + ei - ej) - loglik(th - ei + ej)
                       + loglik(th - ei - ej)) / (4 * d * d)
    return f0, g, H


for _ in range(5):
    f0, g, H = grad_hess(theta)
    theta = theta - np.linalg.solve(H, g)
f0, g, H = grad_hess(theta)
print('s2 %.15g' % s2)
print('gradient', ' '.join('%.3e' % v for v in g))
for name, v in zip(['mu', 'omega', 'alpha', 'beta'], theta):
    print('%s %.12f' % (name, v))
print('logL %.9f' % loglik(theta))


# Standard errors at the estimates, from analytic derivatives of e(t) and
# h(t): the scores s(t) = De e/h + 0.5 Dh (e^2 - h)/h^2 with De = -de/dtheta;
# the optimiser's covariance is the inverse of the outer product of the
# scores, the Bollerslev-Wooldridge one A^-1 B A^-1 with the expected
# information A = sum (De/sqrt h)(De/sqrt h)' + (Dh/(sqrt 2 h))(Dh/(sqrt 2 h))'
# and B the outer product.
def derivatives(th):
    mu, omega, alpha, beta = th
    e = y - mu
    h = np.empty(N)
    dh = np.zeros((N, 4))
    hp, ep2, dprev = s2, s2, np.zeros(4)
    for t in range(N):
        h[t] = omega + alpha * ep2 + beta * hp
        d = np.zeros(4)
        if t > 0:
            d[0] = -2 * alpha * e[t - 1]
        d[1] = 1.0
        d[2] = ep2
        d[3] = hp
        d = d + beta * dprev
        dh[t] = d
        hp, ep2, dprev = h[t], e[t] ** 2, d
    de = np.zeros((N, 4))
    de[:, 0] = 1.0
    return e, h, de, dh


e, h, de, dh = derivatives(theta)
scores = de * (e / h)[:, None] + 0.5 * dh * ((e ** 2 - h) / h ** 2)[:, None]
B = scores.T @ scores
a1 = de / np.sqrt(h)[:, None]
a2 = dh / (np.sqrt(2) * h)[:, None]
A = a1.T @ a1 + a2.T @ a2
Ai = np.linalg.inv(A)
V = Ai @ B @ Ai
print('se (outer product)', ' '.join('%.9f' % v for v in np.sqrt(np.diag(np.linalg.inv(B)))))
print('se (Bollerslev-Wooldridge)', ' '.join('%.9f' % v for v in np.sqrt(np.diag(V))))
