#!/usr/bin/python3
# arch_mean_reference.py - independent reference values for GARCH(1,1) with
# a nonlinear mean equation, y(t) = c1 + c2 x(t)^c3 + e(t).
#
# The conditional variance h(t) = omega + alpha e(t-1)^2 + beta h(t-1); the
# normal log likelihood, written from the model alone (numpy and scipy):
#   L = sum over t of -0.5 (log h(t) + e(t)^2 / h(t)) - 0.5 log(2 pi).
# Without the variance backcast (option Z) the presample e^2 and h are both
# s2, the mean squared residual of the least-squares fit of the mean
# equation (the start values), which stays fixed during the estimation.
# scipy's least_squares gives that fit; Nelder-Mead then maximises L, and
# Newton steps on a central-difference Hessian polish the solution until the
# gradient vanishes.
#
# The data: 1,500 observations simulated from c1 = 0.5, c2 = 1.2, c3 = 0.7,
# omega = 0.1, alpha = 0.1, beta = 0.8, x = 0.1 + 5 u with u uniform, and
# standard normal draws of numpy's default generator, seed 20261230; written
# as the FILL lines of tests/programs/arch_mean.files/arch_mean_data.prg.
# Run offline: /usr/bin/python3 tests/estimation/arch_mean_reference.py
import os

import numpy as np
from scipy.optimize import least_squares, minimize

N = 1500
rng = np.random.default_rng(20261230)
x = 0.1 + 5 * rng.uniform(size=N)
z = rng.standard_normal(N)
c0 = (0.5, 1.2, 0.7)
w0, a0, b0 = 0.1, 0.1, 0.8
y = np.empty(N)
e_prev, h_prev = 0.0, w0 / (1 - a0 - b0)
for t in range(N):
    h = w0 + a0 * e_prev ** 2 + b0 * h_prev
    e = np.sqrt(h) * z[t]
    y[t] = c0[0] + c0[1] * x[t] ** c0[2] + e
    e_prev, h_prev = e, h

here = os.path.dirname(os.path.abspath(__file__))
data = os.path.join(here, '..', 'programs', 'arch_mean.files', 'arch_mean_data.prg')
with open(data, 'w') as out:
    out.write("' 1,500 observations made by tests/estimation/arch_mean_reference.py\n")
    out.write("' run quietly: the steps follow in verbose mode\n")
    out.write('create u 1 %d\n' % N)
    out.write('series y = na\n')
    out.write('series x = na\n')
    for name, v in (('y', y), ('x', x)):
        for start in range(0, N, 100):
            values = ', '.join(repr(float(u)) for u in v[start:start + 100])
            out.write('%s.fill(o=%d) %s\n' % (name, start + 1, values))
    out.write('run(v,20) arch_mean_steps\n')


def mean_resid(c):
    return y - (c[0] + c[1] * x ** c[2])


fit = least_squares(mean_resid, np.array([0.0, 1.0, 1.0]), xtol=1e-15, ftol=1e-15, gtol=1e-15)
s2 = np.mean(fit.fun ** 2)


def loglik(theta):
    c1, c2, c3, omega, alpha, beta = theta
    e = y - (c1 + c2 * x ** c3)
    h = np.empty(N)
    hp, ep2 = s2, s2
    for t in range(N):
        h[t] = omega + alpha * ep2 + beta * hp
        if h[t] <= 0:
            return -1e100
        hp, ep2 = h[t], e[t] ** 2
    return np.sum(-0.5 * (np.log(h) + e ** 2 / h)) - 0.5 * np.log(2 * np.pi) * N


start = np.concatenate([fit.x, [0.65 * s2, 0.15, 0.6]])
res = minimize(lambda th: -loglik(th), start, method='Nelder-Mead',
               options={'xatol': 1e-10, 'fatol': 1e-10, 'maxiter': 40000, 'maxfev': 80000})
theta = res.x


def grad_hess(th, d=1e-5):
    k = len(th)
    g = np.zeros(k)
    H = np.zeros((k, k))
    for i in range(k):
        ei = np.zeros(k); ei[i] = d
        g[i] = (loglik(th + ei) - loglik(th - ei)) / (2 * d)
        for j in range(i, k):
            ej = np.zeros(k); ej[j] = d
            H[i, j] = H[j, i] = (loglik(th + ei + ej) - loglik(th + ei - ej)
                                 - loglik(th - ei + ej) + loglik(th - ei - ej)) / (4 * d * d)
    return g, H


for _ in range(6):
    g, H = grad_hess(theta)
    theta = theta - np.linalg.solve(H, g)
g, H = grad_hess(theta)
print('start (least squares)', ' '.join('%.12f' % v for v in fit.x))
print('s2 %.15g' % s2)
print('gradient', ' '.join('%.3e' % v for v in g))
for name, v in zip(['c1', 'c2', 'c3', 'omega', 'alpha', 'beta'], theta):
    print('%s %.12f' % (name, v))
print('logL %.9f' % loglik(theta))
# The maximum: every coefficient moved by 1e-4 either way lowers L.
for i in range(6):
    for d in (1e-4, -1e-4):
        th = theta.copy(); th[i] += d
        assert loglik(th) < loglik(theta)
print('maximum checked')
