#!/usr/bin/python3
# johansen_reference_values.py - reference values of the Johansen test fixture.
#
# The fixture: three annual series over 1901-2000 made from fixed formulas
# (the same as in johansen_test.cpp), lags 1 to 2 of the differences.
# Cases A and C come from statsmodels coint_johansen (det_order -1 and 0);
# all five cases from a numpy computation of the reduced-rank regression:
# residuals of D(y) and of the level terms on the short-run regressors,
# S_ij = R_i'R_j / T, eigenvalues of S11^-1 S10 S00^-1 S01, the trace and
# maximum-eigenvalue statistics, and the normalized rank-1 relation with
# its adjustment coefficients and standard errors. Run offline; prints C++.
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


def case(code):
    dy = np.diff(y, axis=0)                   # row s is D(y) at obs s + 1
    T = dy.shape[0] - k
    d = dy[k:]                                # D(y) at obs k + 1 ..
    lev = y[k:-1]                             # y(-1)
    obs = np.arange(k + 1, T0, dtype=float)   # observation numbers (trend)
    lagged = [dy[k - L:-L] for L in range(1, k + 1)]
    short = []
    for i in range(n):
        for L in range(k):
            short.append(lagged[L][:, i])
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
    def resid(Y):
        b = np.linalg.lstsq(X, Y, rcond=None)[0]
        return Y - X @ b
    r0, r1 = resid(d), resid(L)
    s00, s11, s01 = r0.T @ r0 / T, r1.T @ r1 / T, r0.T @ r1 / T
    M = np.linalg.solve(s11, s01.T @ np.linalg.solve(s00, s01))
    lam, V = np.linalg.eig(M)
    order = np.argsort(-lam.real)
    lam, V = lam.real[order], V.real[:, order]
    for j in range(V.shape[1]):
        V[:, j] /= np.sqrt(V[:, j] @ s11 @ V[:, j])
    lmax = -T * np.log(1 - lam[:n])
    trace = np.array([-T * np.sum(np.log(1 - lam[j:n])) for j in range(n)])
    # rank 1 normalized
    r = 1
    p = L.shape[1]
    beta = V[:, :r] @ np.linalg.inv(V[:r, :r])
    bsb = beta.T @ s11 @ beta
    alpha = s01 @ beta @ np.linalg.inv(bsb)
    omega = s00 - alpha @ bsb @ alpha.T
    kk = X.shape[1] + r
    oi = np.linalg.inv(omega)
    aoa = np.linalg.inv(alpha.T @ oi @ alpha)
    s22 = np.linalg.inv(s11[r:, r:])
    bse = np.sqrt(np.diag(np.kron(aoa, s22)) / (T - kk))
    ase = np.sqrt(np.diag(omega) * np.linalg.inv(bsb)[0, 0] / (T - kk))
    logdet = np.linalg.slogdet(s00)[1]
    ll0 = -0.5 * T * (n + n * np.log(2 * np.pi) + logdet)
    return dict(T=T, lam=lam, lmax=lmax, trace=trace, beta=beta[:, 0], alpha=alpha[:, 0],
                bse=bse, ase=ase, ll0=ll0)


def fmt(v):
    return "{" + ", ".join(repr(float(x)) for x in v) + "}"


letters = {3: "A", 4: "B", 0: "C", 1: "D", 2: "E"}
for code in (3, 4, 0, 1, 2):
    c = case(code)
    if code in (3, 0):
        sm = coint_johansen(y, -1 if code == 3 else 0, k)
        assert np.allclose(sm.eig, c["lam"][:n], atol=1e-12, rtol=0)
        assert np.allclose(sm.lr1, c["trace"], atol=1e-9, rtol=0)
        assert np.allclose(sm.lr2, c["lmax"], atol=1e-9, rtol=0)
        c["lam"][:n], c["trace"], c["lmax"] = sm.eig, sm.lr1, sm.lr2
    print("    // case %s (%s)" % (letters[code], "statsmodels" if code in (3, 0) else "numpy"))
    print("    {%d, %d, %s, %s, %s," % (code, c["T"], fmt(c["lam"]), fmt(c["trace"]), fmt(c["lmax"])))
    print("     %s, %s, %s, %s, %r}," % (fmt(c["beta"]), fmt(c["bse"]), fmt(c["alpha"]),
                                        fmt(c["ase"]), float(c["ll0"])))


# Johansen's closed form of the LR test of beta = H phi (rank 1, case C):
# B(1,1) + B(1,2) = 0, H spans the null space of (1, 1, 0).
def restricted_lr():
    dy = np.diff(y, axis=0)
    T = dy.shape[0] - k
    d = dy[k:]
    lev = y[k:-1]
    X = np.column_stack([dy[k - L:-L][:, i] for i in range(n) for L in range(1, k + 1)] +
                        [np.ones(T)])
    def resid(Y):
        return Y - X @ np.linalg.lstsq(X, Y, rcond=None)[0]
    r0, r1 = resid(d), resid(lev)
    s00, s11, s01 = r0.T @ r0 / T, r1.T @ r1 / T, r0.T @ r1 / T
    H = np.array([[1.0, 0.0], [-1.0, 0.0], [0.0, 1.0]])
    def top(s11_, s01_):
        M = np.linalg.solve(s11_, s01_.T @ np.linalg.solve(s00, s01_))
        return np.max(np.linalg.eigvals(M).real)
    lam = top(s11, s01)
    lam_h = top(H.T @ s11 @ H, s01 @ H)
    return T * np.log((1 - lam_h) / (1 - lam))


print("    // LR of B(1,1) + B(1,2) = 0, rank 1, case C: %r" % float(restricted_lr()))
