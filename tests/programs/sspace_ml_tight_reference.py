#!/usr/bin/python3
# sspace_ml_tight_reference.py - reference estimates of sspace_ml_tight.prg to twelve digits.
#
# Two state space models estimated by maximum likelihood at C=1e-12:
#   ARMA(1,1), exact: y = c1 + sv1 + c3 sv2, sv1 = c2 sv1(-1) + [var =
#     exp(c4)], sv2 = sv1(-1); the initial state is stationary, mean 0 and
#     the variance P = T P T' + Q (P11 = P22 = q / (1 - c2^2), P12 = c2 P11).
#   local level: y = sv1 + [var = exp(c1)], sv1 = sv1(-1) + [var = exp(c2)];
#     the state is diffuse: mean 0 and variance 1e6 s, s = max(1, exp(c1),
#     exp(c2)), the largest of 1 and the model's variances at the
#     coefficients.
# A Kalman filter written here for those models gives the log likelihood,
# the sum over t of -0.5 (log 2 pi + log F(t) + v(t)^2 / F(t)); its gradient
# comes from complex steps (exact to rounding), scipy's BFGS maximises it,
# and Newton steps on the gradient (its Jacobian by central differences of
# the complex-step gradient) drive the gradient to rounding.
# The data: 150 observations of each model from numpy's default generator,
# seed 20261231, rounded to 6 decimals; written as the FILL lines of
# tests/programs/sspace_ml_tight.files/sspace_ml_tight_data.prg.
# Run offline: /usr/bin/python3 tests/programs/sspace_ml_tight_reference.py
import os

import numpy as np
from scipy.optimize import minimize

N = 150
rng = np.random.default_rng(20261231)
u = rng.standard_normal(N + 1)
arma = np.empty(N)
for t in range(N):
    prev = arma[t - 1] - 5.0 if t else 0.0
    arma[t] = 5.0 + 0.6 * prev + u[t + 1] + 0.4 * u[t]
arma = np.round(arma, 6)
level = np.cumsum(np.sqrt(0.5) * rng.standard_normal(N)) + np.sqrt(2.0) * rng.standard_normal(N)
level = np.round(level, 6)


def filter_loglik(y, c, Z, T, Q, H, a0, P0):
    a, P, total = a0, P0, 0.0
    for t in range(len(y)):
        v = y[t] - c - Z @ a
        F = Z @ P @ Z + H
        total += -0.5 * (np.log(2 * np.pi) + np.log(F) + v * v / F)
        K = T @ P @ Z / F
        a = T @ a + K * v
        P = T @ P @ T.T + Q - np.outer(K, K) * F
    return total


def arma_loglik(p):
    mu, phi, theta, q = p[0], p[1], p[2], np.exp(p[3])
    T = np.array([[phi, 0], [1, 0]], dtype=complex)
    p11 = q / (1 - phi * phi)
    P0 = np.array([[p11, phi * p11], [phi * p11, p11]], dtype=complex)
    return filter_loglik(arma, mu, np.array([1, theta]), T, np.diag([q, 0]), 0.0,
                         np.zeros(2, dtype=complex), P0)


def level_loglik(p):
    h, q = np.exp(p[0]), np.exp(p[1])
    s = max([1.0 + 0j, h, q], key=lambda v: v.real)
    return filter_loglik(level, 0.0, np.array([1.0]), np.eye(1), np.array([[q]]), h,
                         np.zeros(1, dtype=complex), np.array([[1e6 * s]]))


def gradient(f, p):
    g = np.zeros(len(p))
    for i in range(len(p)):
        z = np.array(p, dtype=complex)
        z[i] += 1e-30j
        g[i] = f(z).imag / 1e-30
    return g


def estimate(f, start):
    value = lambda p: -f(np.array(p, dtype=complex)).real
    res = minimize(value, start, jac=lambda p: -gradient(f, p), method='BFGS',
                   options={'gtol': 1e-10, 'maxiter': 2000})
    p = res.x
    for _ in range(4):
        g = gradient(f, p)
        J = np.zeros((len(p), len(p)))
        for j in range(len(p)):
            step = 1e-6 * max(abs(p[j]), 1e-2)
            up, down = p.copy(), p.copy()
            up[j] += step
            down[j] -= step
            J[:, j] = (gradient(f, up) - gradient(f, down)) / (2 * step)
        p = p - np.linalg.solve(J, g)
    return p, f(np.array(p, dtype=complex)).real, gradient(f, p)


here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, 'sspace_ml_tight.files', 'sspace_ml_tight_data.prg'), 'w') as out:
    out.write("' the series of sspace_ml_tight.prg, made by "
              "tests/programs/sspace_ml_tight_reference.py\n")
    out.write('create u 1 %d\n' % N)
    for name, values in (('yarma', arma), ('ylevel', level)):
        out.write('series %s = na\n' % name)
        for start in range(0, N, 50):
            out.write('%s.fill(o=%d) %s\n' % (name, start + 1,
                      ', '.join(repr(float(v)) for v in values[start:start + 50])))
    out.write('run(v,20) sspace_ml_tight_steps\n')
for name, f, start in (('arma', arma_loglik, [5.0, 0.5, 0.1, 0.0]),
                       ('level', level_loglik, [0.0, 0.0])):
    p, L, g = estimate(f, np.array(start))
    print(name, 'coefficients', ', '.join('%.15g' % v for v in p))
    print(name, 'logl %.16g' % L, 'gradient', ' '.join('%.2e' % v for v in g))
