#!/usr/bin/python3
# johansen_relations_reference_values.py - reference values of the normalised
# cointegrating relations of every rank after the handler's Johansen analysis.
#
# The fixture is that of johansen_reference_values.py (Y1 Y2 Y3 over
# 1901-2000, lags 1 to 2 of the differences). Moments are means here
# (S_ij / T), so the standard errors follow the textbook form
#   se(i, m)^2 = T^-1 [P S11^-1 P']_ii [(alpha' Sigma^-1 alpha)^-1]_mm,
#   P = I - btilde H',  alpha = S01 V_h V_h' H,  Sigma = S00 - S01 V_h V_h' S10,
# with btilde = V_h (leading h x h block of V_h)^-1; the program works on
# sums and with the remaining eigenvectors in place of S11^-1, which is the
# same. The deterministic terms outside the eigen problem are the negated
# least-squares coefficients of btilde_m' (lagged levels) on them. For the
# constant-outside (C) and constant-inside (B) models the relations are
# checked against statsmodels' VECM (its standard errors use the inverse of
# the free levels' own moments instead, a different finite-sample form, so
# they are not compared). Run offline; prints C++ initialisers.
import numpy as np
from statsmodels.tsa.vector_ar.vecm import VECM

T0 = 100
t = np.arange(T0, dtype=float)
e1 = np.sin(1.3 * t) + 0.5 * np.cos(0.37 * t * t)
e2 = np.cos(0.7 * t) + 0.5 * np.sin(0.53 * t * t + 1)
e3 = np.sin(2.1 * t + 0.4) * np.cos(0.11 * t * t)
x1 = np.cumsum(e1)
y = np.column_stack([x1, 0.5 * x1 + e2, np.cumsum(e3) + 0.3 * e1])
n = 3
k = 2  # lagged differences


def case(code):
    dy = np.diff(y, axis=0)
    T = dy.shape[0] - k
    d = dy[k:]
    lev = y[k:-1]
    obs = np.arange(k + 1, T0, dtype=float)  # @TREND at the sample observations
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
    dets = {0: [np.ones(T)], 1: [np.ones(T)], 2: [obs, np.ones(T)]}.get(code, [])
    X = np.column_stack(short)
    L = np.column_stack(levels)
    r = L.shape[1]
    resid = lambda Y: Y - X @ np.linalg.lstsq(X, Y, rcond=None)[0]
    r0, r1 = resid(d), resid(L)
    s00, s11, s01 = r0.T @ r0 / T, r1.T @ r1 / T, r0.T @ r1 / T
    M = np.linalg.solve(s11, s01.T @ np.linalg.solve(s00, s01))
    lam, V = np.linalg.eig(M)
    order = np.argsort(-lam.real)
    V = V.real[:, order]
    for j in range(r):
        V[:, j] /= np.sqrt(V[:, j] @ s11 @ V[:, j])
    out = []
    for h in range(1, n):
        Vh = V[:, :h]
        bt = Vh @ np.linalg.inv(Vh[:h, :h])
        a = s01 @ Vh
        sigma = s00 - a @ a.T
        alpha = a @ Vh[:h, :].T
        H = np.eye(r)[:, :h]
        P = np.eye(r) - bt @ H.T
        A = P @ np.linalg.inv(s11) @ P.T
        W = np.linalg.inv(alpha.T @ np.linalg.solve(sigma, alpha))
        se = np.sqrt(np.outer(np.diag(A), np.diag(W)) / T)
        se[:h, :] = 0
        if dets:
            D = np.column_stack(dets)
            det = -np.linalg.lstsq(D, L @ bt, rcond=None)[0]
        else:
            det = np.zeros((0, h))
        if code in (0, 4):
            sm = VECM(y, k_ar_diff=k, coint_rank=h,
                      deterministic="co" if code == 0 else "ci").fit()
            assert np.allclose(sm.beta, bt[:n], atol=1e-10, rtol=0)
            if code == 4:
                assert np.allclose(sm.det_coef_coint.ravel(), bt[n], atol=1e-10)
        out.append((h, np.vstack([bt, det]), se, np.linalg.slogdet(sigma)[1]))
    return out


def fmt(v):
    return "{" + ", ".join(repr(float(x)) for x in v) + "}"


for code in range(5):
    print("    // code %d" % code)
    for h, rel, se, logdet in case(code):
        for m in range(h):
            print("    {%d, %d, %d, %s,\n     %s, %r}," %
                  (code, h, m, fmt(rel[:, m]), fmt(se[:, m]), float(logdet)))
