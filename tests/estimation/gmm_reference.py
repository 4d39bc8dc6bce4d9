#!/usr/bin/python3
# gmm_reference.py - independent reference values for the GMM weighting options.
#
# Linear GMM of y on C and X with the instruments C, Z1, Z2 over 80
# observations t = 0..79 (an undated workfile):
#   x = sin(0.9 t) + 0.02 t,  z1 = cos(0.4 t),  z2 = sin(0.9 t + 0.3),
#   u = 0.5 sin(1.7 t) + cos(2.9 t) + 0.3 sin(0.9 t),  y = 1 + 2 x + u.
# Step one is two-stage least squares; its residuals e give the moments
# v(t) = z(t) e(t) and the weighting matrix S (sums over t, not divided by
# n); step two solves (X'Z S^-1 Z'X) b = X'Z S^-1 Z'y. The HAC forms follow
# their published definitions: the Bartlett kernel 1 - |x| and the
# quadratic-spectral kernel of Andrews (1991) at j / bandwidth; Andrews'
# AR(1) plug-in bandwidth with unit weights; the Newey-West (1994) variable
# bandwidth of the summed moments; VAR(1) prewhitening with recolouring
# (I - A)^-1 S (I - A)^-T. A fixed lag L is the Bartlett bandwidth L + 1.
# Run offline: /usr/bin/python3 tests/estimation/gmm_reference.py
import numpy as np

n = 80
t = np.arange(n, dtype=float)
x = np.sin(0.9 * t) + 0.02 * t
z1 = np.cos(0.4 * t)
z2 = np.sin(0.9 * t + 0.3)
u = 0.5 * np.sin(1.7 * t) + np.cos(2.9 * t) + 0.3 * np.sin(0.9 * t)
y = 1 + 2 * x + u
X = np.column_stack([np.ones(n), x])
Z = np.column_stack([z1, z2, np.ones(n)])  # the constant is added last


def qs(x):
    if x == 0:
        return 1.0
    a = 6 * np.pi * x / 5
    return 25 / (12 * np.pi ** 2 * x ** 2) * (np.sin(a) / a - np.cos(a))


def bartlett(x):
    return 1 - abs(x) if abs(x) < 1 else 0.0


def weighting(v, white, quadratic, prewhiten, rule, fixed=None):
    m = v.shape[0]
    if white:
        return v.T @ v, None
    recolour = None
    if prewhiten:
        A = (v[1:].T @ v[:-1]) @ np.linalg.inv(v[:-1].T @ v[:-1])
        v = v[1:] - v[:-1] @ A.T
        m = v.shape[0]
        recolour = np.linalg.inv(np.eye(v.shape[1]) - A)
    if rule == "A":
        top = bottom = 0.0
        for i in range(v.shape[1]):
            a, b = v[1:, i], v[:-1, i]
            rho = (a @ b) / (b @ b)
            s2 = ((a - rho * b) ** 2).sum() / (m - 1)
            s4 = s2 * s2
            if quadratic:
                top += 4 * rho ** 2 * s4 / (1 - rho) ** 8
            else:
                top += 4 * rho ** 2 * s4 / ((1 - rho) ** 6 * (1 + rho) ** 2)
            bottom += s4 / (1 - rho) ** 4
        alpha = top / bottom
        bw = 1.3221 * (alpha * m) ** 0.2 if quadratic else 1.1447 * (alpha * m) ** (1 / 3)
    elif rule == "V":
        lag = int(np.floor(4 * (m / 100) ** (2 / 25 if quadratic else 2 / 9)))
        f = v.sum(axis=1)
        sig = [(f[j:] @ f[:m - j]) / m for j in range(lag + 1)]
        s0 = sig[0] + 2 * sum(sig[1:])
        s1 = 2 * sum(j * sig[j] for j in range(1, lag + 1))
        s2 = 2 * sum(j * j * sig[j] for j in range(1, lag + 1))
        if quadratic:
            bw = 1.3221 * ((s2 / s0) ** 2) ** 0.2 * m ** 0.2
        else:
            bw = 1.1447 * ((s1 / s0) ** 2) ** (1 / 3) * m ** (1 / 3)
    else:
        L = fixed if fixed is not None else int(np.floor(4 * (m / 100) ** (2 / 9)))
        bw = L + 1.0
    k = qs if quadratic else bartlett
    S = v.T @ v
    for j in range(1, m):
        w = k(j / bw)
        if w == 0:
            continue
        G = v[j:].T @ v[:m - j]
        S += w * (G + G.T)
    if recolour is not None:
        S = recolour @ S @ recolour.T
    return S, bw


# Step one: TSLS.
P = Z @ np.linalg.solve(Z.T @ Z, Z.T @ X)
b1 = np.linalg.solve(P.T @ X, P.T @ y)
e = y - X @ b1
v = Z * e[:, None]
cases = [
    ("W", dict(white=True, quadratic=False, prewhiten=False, rule=None)),
    ("Q B=A N", dict(white=False, quadratic=True, prewhiten=True, rule="A")),
    ("B=V", dict(white=False, quadratic=False, prewhiten=False, rule="V")),
    ("B=3", dict(white=False, quadratic=False, prewhiten=False, rule=None, fixed=3)),
    ("Q", dict(white=False, quadratic=True, prewhiten=False, rule=None)),
]
for name, options in cases:
    S, bw = weighting(v, **options)
    W = np.linalg.inv(S)
    M = X.T @ Z @ W @ Z.T @ X
    b = np.linalg.solve(M, X.T @ Z @ W @ Z.T @ y)
    r = y - X @ b
    J = (Z.T @ r) @ W @ (Z.T @ r) / n
    print("%-8s b = %.15g, %.15g  J = %.15g  bandwidth = %s" %
          (name, b[0], b[1], J, "%.15g" % bw if bw is not None else "-"))
