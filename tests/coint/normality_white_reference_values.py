# Reference values of the normality and White tests in
# multivariate_diagnostics_test.cpp (run with /usr/bin/python3): a plain numpy
# transcription of the statistics on three residual columns over N = 50
# observations,
#   u1 = sin(1.3 t^2 + 0.2 t)^3, u2 = cos(2.1 t^2 + 0.7 t) + 0.5 u1,
#   u3 = sin(0.77 t^2) * |cos(0.3 t)|, t = 0 .. 49,
# demeaned; Sigma = C_0 T / (T - a) with a = 4.
# Cholesky: P = L^-1; covariance: P = V diag(1/sqrt(l)) V' of Sigma;
# correlation: P = R^-1/2 D^-1/2. White: regressors C, x1 = sin(0.37 t) +
# 0.1 t, x2 = cos(0.91 t), demeaned products on demeaned x1, x2, x1^2,
# x2^2 (the constant's columns are zero and dropped).
import numpy as np
from itertools import combinations

N = 50
t = np.arange(N, dtype=float)
u1 = np.sin(1.3 * t * t + 0.2 * t) ** 3
u = np.column_stack([u1, np.cos(2.1 * t * t + 0.7 * t) + 0.5 * u1,
                     np.sin(0.77 * t * t) * np.abs(np.cos(0.3 * t))])
u = u - u.mean(axis=0)
T, K = u.shape
a = 4
C0 = u.T @ u / T
Sigma = C0 * T / (T - a)

def moments(P):
    W = u @ P.T
    return W, (W ** 3).mean(axis=0), (W ** 4).mean(axis=0)

def show(name, rows):
    print("//", name)
    for r in rows:
        print("{" + ", ".join("%.17g" % v for v in r) + "},")

# Cholesky
W, s, k = moments(np.linalg.inv(np.linalg.cholesky(Sigma)))
c1, c3 = T * s ** 2 / 6, T * (k - 3) ** 2 / 24
show("chol: s, stat, k, stat; totals", [*zip(s, c1, k, c3), (np.nan, c1.sum(), np.nan, c3.sum())])

def isqrt(M):
    l, V = np.linalg.eigh(M)
    return V @ np.diag(1 / np.sqrt(l)) @ V.T

# Covariance square root (Urzua)
W, s, k = moments(isqrt(Sigma))
n = T
mu = 3 * (n - 1) / (n + 1)
vs = 6 * (n - 2) / ((n + 1) * (n + 3))
vk = 24 * n * (n - 2) * (n - 3) / ((n + 1) ** 2 * (n + 3) * (n + 5))
c1, c3 = s ** 2 / vs, (k - mu) ** 2 / vk
m3 = lambda *i: np.mean(np.prod(W[:, list(i)], axis=1))
J = (s ** 2).sum() / 6 + ((k - 3) ** 2).sum() / 24
J += sum(m3(i, i, j) ** 2 for i in range(K) for j in range(K) if i != j) / 2
J += sum(m3(i, j, l) ** 2 for i, j, l in combinations(range(K), 3))
J += sum((m3(i, i, j, j) - 1) ** 2 for i, j in combinations(range(K), 2)) / 4
J += sum(m3(i, i, i, j) ** 2 for i in range(K) for j in range(K) if i != j) / 6
J += sum(m3(i, i, j, l) ** 2 for i in range(K) for j, l in combinations(range(K), 2)
         if j != i and l != i) / 2
J += sum(m3(i, j, l, r) ** 2 for i, j, l, r in combinations(range(K), 4))
show("cov: s, stat, k, stat; joint and totals",
     [*zip(s, c1, k, c3), (n * J, c1.sum(), np.nan, c3.sum())])

# Correlation square root (normalised skewness and kurtosis)
d = np.diag(1 / np.sqrt(np.diag(Sigma)))
W, s, k = moments(isqrt(d @ Sigma @ d) @ d)
beta = 3 * (n * n + 27 * n - 70) * (n + 1) * (n + 3) / ((n - 2) * (n + 5) * (n + 7) * (n + 9))
omega2 = np.sqrt(2 * (beta - 1)) - 1
delta = 1 / np.sqrt(np.log(omega2) / 2)
lam = np.sqrt((omega2 - 1) * (n + 1) * (n + 3) / (12 * (n - 2)))
dk = (n - 3) * (n + 1) * (n * n + 15 * n - 4)
A = (n - 2) * (n + 5) * (n + 7) * (n * n + 27 * n - 70) / (6 * dk)
C = (n - 7) * (n + 5) * (n + 7) * (n * n + 2 * n - 5) / (6 * dk)
kap = (n + 5) * (n + 7) * (n ** 3 + 37 * n * n + 11 * n - 313) / (12 * dk)
y = lam * s
z1 = delta * np.log(y + np.sqrt(y * y + 1))
al = A + C * s * s
chi = 2 * kap * (k - 1 - s * s)
z2 = (np.cbrt(chi / (2 * al)) - 1 + 1 / (9 * al)) * 3 * np.sqrt(al)
show("cor: s, stat, k, stat; totals",
     [*zip(s, z1 ** 2, k, z2 ** 2), (np.nan, (z1 ** 2).sum(), np.nan, (z2 ** 2).sum())])

# White without cross terms
x1 = np.sin(0.37 * t) + 0.1 * t
x2 = np.cos(0.91 * t)
X = np.column_stack([x1, x2, x1 ** 2, x2 ** 2])
X = X - X.mean(axis=0)
prods = [u[:, i] * u[:, i] for i in range(K)] + [u[:, i] * u[:, j] for i in range(1, K) for j in range(i)]
V = np.column_stack([p - p.mean() for p in prods])
G = V.shape[1]
Sv = V.T @ V / T
E = np.empty_like(V)
rows = []
for g in range(G):
    b, *_ = np.linalg.lstsq(X, V[:, g], rcond=None)
    E[:, g] = V[:, g] - X @ b
    r2 = 1 - (E[:, g] @ E[:, g]) / (V[:, g] @ V[:, g])
    rows.append((r2, T * r2))
Se = E.T @ E / T
show("white: R2, T R2 per product; joint", rows + [(T * (G - np.trace(Se @ np.linalg.inv(Sv))), 0)])
