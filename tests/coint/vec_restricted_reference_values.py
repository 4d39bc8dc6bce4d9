#!/usr/bin/python3
# vec_restricted_reference_values.py - reference values of the restricted VEC test (vec_test.cpp).
#
# The fixture of johansen_reference_values.py: three annual series over
# 1901-2000 from fixed formulas, lags 1 to 2 of the differences. Each case
# restricts every cointegrating vector to the span of the same H
# (beta = H phi), which Johansen's reduced-rank regression solves in closed
# form: the eigenvalues lambda~ of the problem with S11 -> H'S11H and
# S01 -> S01 H against the unrestricted lambda give the likelihood ratio
# LR = T sum_{i<r} ln((1 - lambda~_i) / (1 - lambda_i)) with r (p - s)
# degrees of freedom (s = columns of H), its chi-square probability, and
# for rank 1 the restricted relation H v of the largest lambda~.
# numpy and scipy only, run offline; prints the C++ rows of the test.
import numpy as np
from scipy.stats import chi2

T0 = 100
t = np.arange(T0, dtype=float)
e1 = np.sin(1.3 * t) + 0.5 * np.cos(0.37 * t * t)
e2 = np.cos(0.7 * t) + 0.5 * np.sin(0.53 * t * t + 1)
e3 = np.sin(2.1 * t + 0.4) * np.cos(0.11 * t * t)
x1 = np.cumsum(e1)
y = np.column_stack([x1, 0.5 * x1 + e2, np.cumsum(e3) + 0.3 * e1])
n, k = 3, 2


def moments(code):
    dy = np.diff(y, axis=0)
    T = dy.shape[0] - k
    d = dy[k:]
    lev = y[k:-1]
    obs = np.arange(k + 1, T0, dtype=float)
    short = [dy[k - L:-L][:, i] for i in range(n) for L in range(1, k + 1)]
    if code in (0, 1, 2):
        short.append(np.ones(T))
    if code == 2:
        short.append(obs)
    levels = [lev[:, i] for i in range(n)]
    if code == 1:
        levels.append(obs)
    if code == 4:
        levels.append(np.ones(T))
    X = np.column_stack(short)
    L = np.column_stack(levels)

    def resid(Y):
        return Y - X @ np.linalg.lstsq(X, Y, rcond=None)[0]

    r0, r1 = resid(d), resid(L)
    return T, r0.T @ r0 / T, r1.T @ r1 / T, r0.T @ r1 / T


def eigen(s00, s11, s01):
    M = np.linalg.solve(s11, s01.T @ np.linalg.solve(s00, s01))
    lam, V = np.linalg.eig(M)
    order = np.argsort(-lam.real)
    return lam.real[order], V.real[:, order]


cases = [
    # (trend code, rank, restriction text, H)
    (0, 1, "B(1,1)=1, B(1,2)=-2", np.array([[1.0, 0.0], [-2.0, 0.0], [0.0, 1.0]])),
    (0, 2, "B(1,2)+2*B(1,1)=0, B(2,2)+2*B(2,1)=0",
     np.array([[1.0, 0.0], [-2.0, 0.0], [0.0, 1.0]])),
    # Case D: beta has the restricted trend as its fourth row.
    (1, 1, "B(1,3)=0", np.eye(4)[:, [0, 1, 3]]),
]
for code, r, text, H in cases:
    T, s00, s11, s01 = moments(code)
    p, s = H.shape
    lam = eigen(s00, s11, s01)[0]
    lam_h, V = eigen(s00, H.T @ s11 @ H, s01 @ H)
    lr = T * np.sum(np.log((1 - lam_h[:r]) / (1 - lam[:r])))
    df = r * (p - s)
    # Rank 1: the restricted relation H v, scaled to a first entry of 1
    # (rank 2 leaves the rotation within the span to the normalization).
    beta = H @ V[:, 0]
    beta = list(beta / beta[0]) if r == 1 else []
    print('    {%d, %d, "%s", %d, %r, %r, {%s}},' % (
        code, r, text, df, float(lr), float(chi2.sf(lr, df)),
        ", ".join(repr(float(b)) for b in beta)))
