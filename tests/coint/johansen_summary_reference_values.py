#!/usr/bin/python3
# johansen_summary_reference_values.py - reference values of the five-model
# summary of the Johansen test fixture.
#
# The fixture and the reduced-rank regression are those of
# johansen_reference_values.py (Y1 Y2 Y3 over 1901-2000, lags 1 to 2 of the
# differences). For every trend model and rank j = 0 .. 3:
#   LL(j)  = -(T/2) (n ln 2pi + ln det S00 + sum_{g<j} ln(1 - lambda_g) + n)
#   AIC(j) = n (1 + ln 2pi) + L(j) + 2 p(j) / T
#   SC(j)  = n (1 + ln 2pi) + L(j) + p(j) ln T / T
# with S_ij the moments divided by T, L(0) = ln det S00 and, for j >= 1,
# L(j) = ln det(S00 - S01 V_j V_j' S10), V_j the first j eigenvectors
# (V' S11 V = I), and p(j) the parameter count of the model. The
# eigenvalues of cases A and C are checked against statsmodels'
# coint_johansen. Run offline; prints C++ initialisers.
import numpy as np
from statsmodels.tsa.vector_ar.vecm import coint_johansen

T0 = 100
t = np.arange(T0, dtype=float)
e1 = np.sin(1.3 * t) + 0.5 * np.cos(0.37 * t * t)
e2 = np.cos(0.7 * t) + 0.5 * np.sin(0.53 * t * t + 1)
e3 = np.sin(2.1 * t + 0.4) * np.cos(0.11 * t * t)
x1 = np.cumsum(e1)
y = np.column_stack([x1, 0.5 * x1 + e2, np.cumsum(e3) + 0.3 * e1])
n = 3
k = 2  # lagged differences
ln2pi = np.log(6.28318530718)


def params(code, j):
    base = n * n * k + 2 * n * j
    return {0: base + n, 1: base + n + j, 2: base + 2 * n, 3: base, 4: base + j}[code]


def case(code):
    dy = np.diff(y, axis=0)
    T = dy.shape[0] - k
    d = dy[k:]
    lev = y[k:-1]
    obs = np.arange(k + 1, T0, dtype=float)
    lagged = [dy[k - L:-L] for L in range(1, k + 1)]
    short = [lagged[L][:, i] for i in range(n) for L in range(k)]
    if code in (0, 1, 2):
        short.append(np.ones(T))
    if code == 2:
        short.append(obs)
    levels = [lev[:, i] for i in range(n)]
    if code == 4:
        levels.append(np.ones(T))
    if code == 1:
        levels.append(obs)
    X = np.column_stack(short)
    L = np.column_stack(levels)
    resid = lambda Y: Y - X @ np.linalg.lstsq(X, Y, rcond=None)[0]
    r0, r1 = resid(d), resid(L)
    s00, s11, s01 = r0.T @ r0 / T, r1.T @ r1 / T, r0.T @ r1 / T
    M = np.linalg.solve(s11, s01.T @ np.linalg.solve(s00, s01))
    lam, V = np.linalg.eig(M)
    order = np.argsort(-lam.real)
    lam, V = lam.real[order], V.real[:, order]
    for j in range(V.shape[1]):
        V[:, j] /= np.sqrt(V[:, j] @ s11 @ V[:, j])
    if code in (3, 0):
        sm = coint_johansen(y, -1 if code == 3 else 0, k)
        assert np.allclose(sm.eig, lam[:n], atol=1e-12, rtol=0)
    logdet = np.linalg.slogdet(s00)[1]
    ll, aic, sc = [], [], []
    for j in range(n + 1):
        h = logdet + np.sum(np.log(1 - lam[:j]))
        ll.append(-0.5 * T * (n * ln2pi + h + n))
        Lj = logdet
        if j >= 1:
            a = s01 @ V[:, :j]
            Lj = np.linalg.slogdet(s00 - a @ a.T)[1]
        aic.append(n * (1 + ln2pi) + Lj + 2.0 * params(code, j) / T)
        sc.append(n * (1 + ln2pi) + Lj + params(code, j) * np.log(T) / T)
    return T, ll, aic, sc


def fmt(v):
    return "{" + ", ".join(repr(float(x)) for x in v) + "}"


for code in range(5):
    T, ll, aic, sc = case(code)
    print("    {%d, %d, %s,\n     %s,\n     %s}," % (code, T, fmt(ll), fmt(aic), fmt(sc)))
