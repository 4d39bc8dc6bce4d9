#!/usr/bin/python3
# garch_gradient_reference.py - GARCH(1,1) estimates to twelve digits for the tight-criterion test.
#
# The data of arch_reference.py (2,000 observations, seed 20261229; the
# FILL lines of tests/programs/arch_estimation.files/garch_data.prg) and
# its model without the variance backcast (option Z): y(t) = mu + e(t),
# h(t) = omega + alpha e(t-1)^2 + beta h(t-1), the presample e^2 and h both
# s2, the mean squared deviation of y from its mean. The log likelihood
# L = sum of -0.5 (log h(t) + e(t)^2 / h(t)) - 0.5 log(2 pi) has the
# analytic gradient of the recursions
#   dh(t) = d[omega + alpha e(t-1)^2 + beta h(t-1)] + beta dh(t-1),
#   dL/dtheta = sum of 0.5 (e^2 / h - 1) dh / h + (e / h) de,
# with de/dmu = -1. scipy's BFGS maximises L with that gradient; Newton
# steps on the gradient (its Jacobian by central differences of the
# analytic gradient) then drive it to rounding, so the estimates do not
# depend on comparing values of L near the optimum.
# Run offline: /usr/bin/python3 tests/estimation/garch_gradient_reference.py
import numpy as np
from scipy.optimize import minimize

from garch_simulation import N, simulate

y = simulate()
# The data as the program fills them: the shortest text of each double.
y = np.array([float(repr(float(v))) for v in y])
s2 = np.mean((y - y.mean()) ** 2)


def loglik_and_gradient(theta):
    mu, omega, alpha, beta = theta
    e = y - mu
    hp, ep2, dprev = s2, s2, np.zeros(4)
    total, grad = 0.0, np.zeros(4)
    for t in range(N):
        h = omega + alpha * ep2 + beta * hp
        d = np.array([-2 * alpha * e[t - 1] if t > 0 else 0.0, 1.0, ep2, hp]) + beta * dprev
        total += -0.5 * (np.log(h) + e[t] ** 2 / h)
        grad += 0.5 * (e[t] ** 2 / h - 1) * d / h
        grad[0] += e[t] / h
        hp, ep2, dprev = h, e[t] ** 2, d
    return total - 0.5 * np.log(2 * np.pi) * N, grad


# BFGS's first line searches may try negative variances: their NaN values
# only shorten the step.
np.seterr(invalid='ignore', divide='ignore')
start = np.array([y.mean(), 0.65 * s2, 0.15, 0.6])
res = minimize(lambda th: tuple(-v for v in loglik_and_gradient(th)), start, jac=True,
               method='BFGS', options={'gtol': 1e-9, 'maxiter': 1000})
theta = res.x
for _ in range(4):
    g = loglik_and_gradient(theta)[1]
    J = np.zeros((4, 4))
    for j in range(4):
        step = 1e-6 * max(abs(theta[j]), 1e-3)
        up, down = theta.copy(), theta.copy()
        up[j] += step
        down[j] -= step
        J[:, j] = (loglik_and_gradient(up)[1] - loglik_and_gradient(down)[1]) / (2 * step)
    theta = theta - np.linalg.solve(J, g)
L, g = loglik_and_gradient(theta)
print('gradient', ' '.join('%.3e' % v for v in g))
print('coefficients', ', '.join('%.13g' % v for v in theta))
print('logL %.16g' % L)
