# var_svar_reference_values.py - reference values of the structural VAR tests (run offline).
#
# The fixture is the VAR(2) with a constant of var_impulse_reference_values.py
# (t = 0 .. 49; y1 = sin(1.3 t) + 0.05 t, y2 = cos(0.7 t) + 0.5 sin(0.37 t^2),
# y3 = 0.8 sin(0.45 t + 1) + 0.3 cos(0.91 t^2)), fitted by statsmodels'
# VAR(...).fit(2); S is its residual covariance sigma_u (divided by T - k).
#
# For each model A e = B u, with (vec A, vec B) = h + J theta, the script
# maximises logL = T/2 (log det(W)^2 - n log 2 pi - tr(W S W')), W = B^-1 A,
# with scipy from every parameter at 0.1, and computes the covariance of
# theta as the inverse Fisher information of a Gaussian covariance model,
#   (T/2) dvec(Omega)' (Omega^-1 kron Omega^-1) dvec(Omega),  Omega = W^-1 W^-T,
# by central differences of Omega: a route independent of the scoring
# formulas. Printed per model: theta, standard errors, logL, the LR
# statistic T (tr(W'W S) - log det(W'W S) - n) and A, B after the sign
# normalisation (columns of B with a negative diagonal flipped; rows of A
# flipped where inv(A) has a negative diagonal when B'B = I).
#
# Models (parameters numbered as the pattern matrices number them, down the
# columns of A, then of B):
#   rec:  A unit lower triangular, B diagonal (just identified)
#   over: the same with A(3,2) = 0 (one over-identifying restriction)
#   lr:   long-run pattern L lower triangular, A = I, B = M L with
#         M = I - A1 - A2 written to 10 significant digits
import math
import numpy as np
from scipy.optimize import minimize
from statsmodels.tsa.api import VAR

t = np.arange(50)
y1 = np.array([math.sin(1.3 * i) + 0.05 * i for i in t])
y2 = np.array([math.cos(0.7 * i) + 0.5 * math.sin(0.37 * i * i) for i in t])
y3 = np.array([0.8 * math.sin(0.45 * i + 1) + 0.3 * math.cos(0.91 * i * i) for i in t])
res = VAR(np.column_stack([y1, y2, y3])).fit(2)
S = np.asarray(res.sigma_u)
T = res.nobs
n = 3
np.set_printoptions(precision=17)
M = np.eye(3) - res.coefs.sum(axis=0)
M10 = np.array([[float("%.10g" % x) for x in row] for row in M])


def vec(x):
    return x.reshape(-1, order="F")


def unvec(v):
    return v.reshape((n, n), order="F")


def model(a_cells, b_cells, lr=False):
    """a_cells / b_cells: n x n lists of numbers or parameter numbers as strings."""
    m = 0
    for cells in (a_cells, b_cells):
        for c in range(n):
            for r in range(n):
                if isinstance(cells[r][c], str):
                    m = max(m, int(cells[r][c]))

    def build(theta):
        def one(cells):
            x = np.zeros((n, n))
            for r in range(n):
                for c in range(n):
                    v = cells[r][c]
                    x[r, c] = theta[int(v) - 1] if isinstance(v, str) else v
            return x
        A = one(a_cells)
        B = one(b_cells)
        if lr:
            B = M10 @ B
        return A, B
    return m, build


def loglik(A, B):
    W = np.linalg.solve(B, A)
    d = np.linalg.det(W)
    return 0.5 * T * (math.log(d * d) - n * math.log(2 * math.pi) - np.trace(W.T @ W @ S))


def fit(name, m, build):
    def negf(theta):
        A, B = build(theta)
        W = np.linalg.solve(B, A)
        d = np.linalg.det(W)
        return -(math.log(d * d) - np.trace(W @ S @ W.T))
    x = minimize(negf, np.full(m, 0.1), method="BFGS", options={"gtol": 1e-12}).x
    x = minimize(negf, x, method="Nelder-Mead",
                 options={"xatol": 1e-13, "fatol": 1e-15, "maxiter": 200000}).x
    x = minimize(negf, x, method="BFGS", options={"gtol": 1e-13}).x

    def omega(theta):
        A, B = build(theta)
        F = np.linalg.solve(A, B)
        return F @ F.T
    Om = omega(x)
    Oi = np.linalg.inv(Om)
    h = 1e-6
    J = np.zeros((n * n, m))
    for i in range(m):
        e = np.zeros(m)
        e[i] = h
        J[:, i] = (vec(omega(x + e)) - vec(omega(x - e))) / (2 * h)
    info = 0.5 * T * J.T @ np.kron(Oi, Oi) @ J
    cov = np.linalg.inv(info)
    A, B = build(x)
    L = loglik(A, B)
    W = np.linalg.solve(B, A)
    Q = W.T @ W @ S
    lr = T * (np.trace(Q) - math.log(np.linalg.det(Q)) - n)
    # sign normalisation of the stored matrices
    An, Bn = A.copy(), B.copy()
    for j in range(n):
        if Bn[j, j] < 0:
            Bn[:, j] *= -1
    print(name, "theta", repr(x.tolist()))
    print(name, "se", repr(np.sqrt(np.diag(cov)).tolist()))
    print(name, "logl", repr(L))
    print(name, "lr", repr(lr))
    print(name, "a", repr(An.tolist()))
    print(name, "b", repr(Bn.tolist()))
    print(name, "factor", repr(np.linalg.solve(A, B).tolist()))


def p(i):
    return str(i)


print("sigma", repr(S.tolist()))
print("logl_sigma", repr(0.5 * T * (-math.log(np.linalg.det(S)) - n * math.log(2 * math.pi) - n)))
fit("rec", *model([[1, 0, 0], [p(1), 1, 0], [p(2), p(3), 1]],
                  [[p(4), 0, 0], [0, p(5), 0], [0, 0, p(6)]]))
fit("over", *model([[1, 0, 0], [p(1), 1, 0], [p(2), 0, 1]],
                   [[p(3), 0, 0], [0, p(4), 0], [0, 0, p(5)]]))
fit("lr", *model(np.eye(3).tolist(), [[p(1), 0, 0], [p(2), p(4), 0], [p(3), p(5), p(6)]],
                 lr=True))
