#!/usr/bin/python3
# vec_danish_reference.py - the maximum of the restricted likelihood of a VEC on the Danish
# money demand data (tests/programs/vec_danish.prg).
#
# VEC with trend case D (a trend in the cointegrating relation, a constant
# outside it), one lagged difference, rank 1, and the restrictions
#   B(1,1) = 1                 (the relation normalized on money)
#   A(2,1) = 0, A(3,1) = 0     (income and the bond rate do not adjust)
# The short-run regressors (the lagged differences and the constant) are
# partialled out of the differences and of the lagged levels with the
# trend; the concentrated log likelihood is then -T/2 ln det Omega(alpha,
# beta) with Omega = S00 - alpha beta' S10 - S01 beta alpha' + alpha beta'
# S11 beta alpha'. Its maximum over the six free parameters (four of beta,
# two of alpha) is found with scipy's BFGS and polished with Newton steps
# whose gradients are complex-step derivatives (exact to rounding). numpy
# and scipy only; prints the values pasted into the program. Run offline:
# /usr/bin/python3 tests/programs/vec_danish_reference.py
import os

import numpy as np
from scipy.optimize import minimize

here = os.path.dirname(os.path.abspath(__file__))
series = {}
with open(os.path.join(here, 'vec_danish.files', 'danish_data.prg')) as source:
    for line in source:
        if '.fill(' in line:
            name = line.split('.', 1)[0].upper()
            series[name] = [float(v) for v in line.split(None, 1)[1].split(',')]
y = np.column_stack([series['LRM'], series['LRY'], series['IBO'], series['IDE']])
T0, n = y.shape
dy = np.diff(y, axis=0)               # dy[i] = y[i+1] - y[i]
d = dy[1:]                            # observations 3 .. T0 (1-based)
T = d.shape[0]
lagged_diff = dy[:-1]
levels = np.column_stack([y[1:-1], np.arange(1, T + 1, dtype=float)])   # y(t-1) and a trend
X = np.column_stack([lagged_diff, np.ones(T)])


def resid(Y):
    return Y - X @ np.linalg.lstsq(X, Y, rcond=None)[0]


r0, r1 = resid(d), resid(levels)
s00, s11, s01 = r0.T @ r0 / T, r1.T @ r1 / T, r0.T @ r1 / T


def unpack(x):
    b2, b3, b4, tr, a1, a4 = x
    beta = np.array([1.0, b2, b3, b4, tr])
    alpha = np.array([a1, 0.0 * a1, 0.0 * a1, a4])
    return alpha, beta


def logdet(x):
    alpha, beta = unpack(x)
    pi = np.outer(alpha, beta)
    om = s00 - pi @ s01.T - s01 @ pi.T + pi @ s11 @ pi.T
    # det, not slogdet: the log of a complex determinant keeps the
    # imaginary part that the complex step reads.
    return np.log(np.linalg.det(om))


def grad(x):
    h = 1e-30
    g = np.empty(len(x))
    for i in range(len(x)):
        xc = np.array(x, dtype=complex)
        xc[i] += 1j * h
        g[i] = np.imag(logdet(xc)) / h
    return g


start = np.array([-0.6, 5.0, -2.7, 0.0, -0.3, 0.0])
res = minimize(lambda v: float(np.real(logdet(v))), start, jac=grad, method='BFGS', options={'gtol': 1e-12, 'maxiter': 10000})
x = res.x
for _ in range(8):
    g = grad(x)
    H = np.empty((6, 6))
    for i in range(6):
        e = np.zeros(6)
        step = 1e-5 * max(1.0, abs(x[i]))
        e[i] = step
        H[:, i] = (grad(x + e) - grad(x - e)) / (2 * step)
    H = (H + H.T) / 2
    x = x - np.linalg.solve(H, g)
alpha, beta = unpack(x)
print('gradient', grad(x))
print('T', T)
print('beta', ', '.join('%.15g' % v for v in beta))
print('alpha', ', '.join('%.15g' % v for v in alpha))
print('logdet', repr(float(np.real(logdet(x)))))
# The LR test against the unrestricted estimate of rank 1: T (ln det Omega
# - ln det Omega_u), ln det Omega_u = ln det S00 + ln(1 - lambda_1).
from scipy.stats import chi2
lam = np.sort(np.linalg.eigvals(np.linalg.solve(s11, s01.T @ np.linalg.solve(s00, s01))).real)[::-1]
lr = T * (float(np.real(logdet(x))) - (np.linalg.slogdet(s00)[1] + np.log(1 - lam[0])))
print('LR', '%.6f' % lr, 'probability', '%.6f' % chi2.sf(lr, 2))
