#!/usr/bin/python3
# vec_reference_values.py - reference values of the VEC estimation test (vec_test.cpp).
#
# The fixture of johansen_reference_values.py: three annual series over
# 1901-2000 from fixed formulas, lags 1 to 2 of the differences, rank 1.
# Each trend case is fitted by statsmodels VECM with the deterministic
# terms that correspond: A "n", B "ci", C "co", D "coli", E "colo".
# The VEC writes its relations with deterministic rows that make each
# relation orthogonal to the unrestricted terms (minus the least-squares
# coefficients of beta'y(-1) on them), so its constant and trend
# coefficients are statsmodels' with alpha times those rows moved over;
# its trend is the observation number (0 at 1901), statsmodels' an
# offset of it, which moves trend times coefficient into the constant.
# Standard errors use T - k where statsmodels divides by T: they are
# statsmodels' times sqrt(T / (T - k)). Those of the constant and trend
# (a different parametrization) come from numpy least squares of the
# VEC's own regression with sigma = SSR / (T - k). Prints the rows of
# vec_reference_values.inc.
import numpy as np
from statsmodels.tsa.vector_ar.vecm import VECM

T0 = 100
t = np.arange(T0, dtype=float)
e1 = np.sin(1.3 * t) + 0.5 * np.cos(0.37 * t * t)
e2 = np.cos(0.7 * t) + 0.5 * np.sin(0.53 * t * t + 1)
e3 = np.sin(2.1 * t + 0.4) * np.cos(0.11 * t * t)
x1 = np.cumsum(e1)
y = np.column_stack([x1, 0.5 * x1 + e2, np.cumsum(e3) + 0.3 * e1])
n, lags, r = 3, 2, 1
cases = [(3, "n"), (4, "ci"), (0, "co"), (1, "coli"), (2, "colo")]


def fmt(v):
    return "{" + ", ".join(repr(float(x)) for x in v) + "}"


for code, det in cases:
    res = VECM(y, k_ar_diff=lags, coint_rank=r, deterministic=det).fit()
    T = res.nobs
    obs = np.arange(lags + 1, T0, dtype=float)       # our trend over the sample
    ylag = y[lags:-1]
    beta = res.beta[:, 0]
    levels = ylag @ beta
    rows = list(beta)
    if det == "ci":
        rows.append(res.det_coef_coint[0, 0])
        levels = levels + res.det_coef_coint[0, 0]
    if det == "coli":
        # statsmodels' restricted trend: fit its offset from the stored values.
        smtrend = res._y_lag1[n, :]
        offset = smtrend[0] - obs[0]
        bt = res.det_coef_coint[0, 0]
        rows.append(bt)
        levels = levels + bt * obs
    alpha = res.alpha[:, 0]
    # The unrestricted deterministic terms of the relation (D'D)^-1 D'z negated.
    if det in ("co", "coli"):
        D = np.ones((T, 1))
    elif det == "colo":
        D = np.column_stack([obs, np.ones(T)])
    else:
        D = None
    mu = [] if D is None else list(-np.linalg.lstsq(D, levels, rcond=None)[0])
    rows += mu
    # Short-run coefficients in the VEC's order: by variable, then lag.
    gamma = res.gamma  # n x (n*lags), columns lag-major
    coefs = np.zeros((n, 0))
    coefs = np.column_stack([alpha])
    for i in range(n):
        for L in range(lags):
            coefs = np.column_stack([coefs, gamma[:, L * n + i]])
    se_scale = None
    k = 1 + n * lags
    if det in ("co", "coli"):
        k += 1
    if det == "colo":
        k += 2
    scale = np.sqrt(T / (T - k))
    ses = np.column_stack([res.stderr_alpha[:, 0]])
    for i in range(n):
        for L in range(lags):
            ses = np.column_stack([ses, res.stderr_gamma[:, L * n + i]])
    ses = ses * scale
    # Deterministic coefficients outside the relation.
    dy = np.diff(y, axis=0)[lags:]
    if det in ("co", "coli", "colo"):
        c_sm = res.det_coef[:, 0]
        if det == "co":
            c = c_sm - alpha * mu[0]
            extra = [c]
        elif det == "coli":
            c = c_sm + alpha * bt * offset - alpha * mu[0]
            extra = [c]
        else:
            smtrend = np.asarray(res._delta_x)[-1, :]
            offset = smtrend[0] - obs[0]
            d_sm = res.det_coef[:, 1]
            extra = [c_sm + d_sm * offset - alpha * mu[1], d_sm - alpha * mu[0]]
        for col in extra:
            coefs = np.column_stack([coefs, col])
        # Their standard errors from the VEC's own regression.
        X = [levels + (D @ np.array(mu) if D is not None else 0)]
        for i in range(n):
            for L in range(1, lags + 1):
                X.append(np.diff(y, axis=0)[lags - L:-L, i])
        X.append(np.ones(T))
        if det == "colo":
            X.append(obs)
        X = np.column_stack(X)
        b = np.linalg.lstsq(X, dy, rcond=None)[0]
        e = dy - X @ b
        s2 = (e * e).sum(axis=0) / (T - k)
        inv = np.linalg.inv(X.T @ X)
        assert np.allclose(b.T[:, :k - len(extra)], coefs[:, :k - len(extra)], atol=1e-10)
        for j in range(k - len(extra), k):
            ses = np.column_stack([ses, np.sqrt(inv[j, j] * s2)])
        assert np.allclose(b.T, coefs, atol=1e-10)
    beta_se = list(res.stderr_coint[:, 0] * scale) + [0.0] * len(mu)
    if det in ("ci", "coli"):
        beta_se = list(res.stderr_coint[:, 0] * scale) + [0.0] * len(mu)
    print("    {%d, %d, %d, %s, %s, %s, %s, %r}," % (
        code, T, k, fmt(rows), fmt(beta_se), fmt(coefs.ravel(order="C")),
        fmt(ses.ravel(order="C")), float(res.llf)))
