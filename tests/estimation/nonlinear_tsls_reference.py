#!/usr/bin/python3
# nonlinear_tsls_reference.py - independent reference values for nonlinear TSLS.
#
# y = c1 + c2 x^c3 + u over the 60 observations t = 1..60 of an undated
# workfile:
#   x = 1 + t/10 + 0.3 sin(t), u = 0.2 sin(2.1 t) + 0.1 cos(1.3 t),
#   y = 1 + 0.5 x^1.5 + u,
# instruments C, Z1 = 1 + t/10, Z2 = sin(0.5 t), Z3 = (1 + t/10)^2.
# Nonlinear TSLS minimises e'Z (Z'Z)^-1 Z'e; scipy's least_squares works on
# the projected residuals (Z'Z)^-1/2 Z'e, whose sum of squares is the
# criterion, polished by Gauss-Newton steps on the same moment conditions.
# Run offline: /usr/bin/python3 tests/estimation/nonlinear_tsls_reference.py
import numpy as np
from scipy.optimize import least_squares

t = np.arange(1, 61, dtype=float)
x = 1 + t / 10 + 0.3 * np.sin(t)
u = 0.2 * np.sin(2.1 * t) + 0.1 * np.cos(1.3 * t)
y = 1 + 0.5 * x ** 1.5 + u
Z = np.column_stack([np.ones(60), 1 + t / 10, np.sin(0.5 * t), (1 + t / 10) ** 2])
L = np.linalg.cholesky(np.linalg.inv(Z.T @ Z))


def moments(c):
    e = y - c[0] - c[1] * x ** c[2]
    return L.T @ (Z.T @ e)


fit = least_squares(moments, [1.0, 1.0, 1.0], xtol=1e-15, ftol=1e-15, gtol=1e-15)
c = fit.x
for _ in range(50):
    r = moments(c)
    J = np.column_stack([-np.ones(60), -x ** c[2], -c[1] * x ** c[2] * np.log(x)])
    J = L.T @ (Z.T @ J)
    step = np.linalg.lstsq(J, -r, rcond=None)[0]
    c = c + step
    if np.max(np.abs(step)) < 1e-15:
        break
print("c = %.15g, %.15g, %.15g  criterion %.15g" % (c[0], c[1], c[2], (moments(c) ** 2).sum()))

# Nonlinear GMM: step one is the TSLS fit above; its residuals e give the
# moments v(t) = z(t) e(t) and S (White: sum v v'; the default: Bartlett
# weights 1 - j/(L+1) over lags 1..L, L = floor(4 (n/100)^(2/9))); step two
# minimises (Z'e)' S^-1 (Z'e) from the step-one estimates. J is that
# criterion over n.
e1 = y - c[0] - c[1] * x ** c[2]
v = Z * e1[:, None]
n = len(y)
for name in ("W", "default"):
    if name == "W":
        S = v.T @ v
    else:
        lag = int(np.floor(4 * (n / 100) ** (2 / 9)))
        S = v.T @ v
        for j in range(1, lag + 1):
            G = v[j:].T @ v[:n - j]
            S += (1 - j / (lag + 1)) * (G + G.T)
    Lw = np.linalg.cholesky(np.linalg.inv(S))

    def gmm_moments(b):
        e = y - b[0] - b[1] * x ** b[2]
        return Lw.T @ (Z.T @ e)

    b = least_squares(gmm_moments, c, xtol=1e-15, ftol=1e-15, gtol=1e-15).x
    for _ in range(50):
        r = gmm_moments(b)
        J = np.column_stack([-np.ones(n), -x ** b[2], -b[1] * x ** b[2] * np.log(x)])
        J = Lw.T @ (Z.T @ J)
        step = np.linalg.lstsq(J, -r, rcond=None)[0]
        b = b + step
        if np.max(np.abs(step)) < 1e-15:
            break
    print("GMM %-7s b = %.15g, %.15g, %.15g  J = %.15g" %
          (name, b[0], b[1], b[2], (gmm_moments(b) ** 2).sum() / n))

# Weighted nonlinear TSLS with the weight series wt = 1 + 0.5 sin(0.7 t):
# the residuals, the derivatives and the instruments all multiplied by wt,
# so the criterion is (Z'W^2 e)' (Z'W^2 Z)^-1 (Z'W^2 e). The coefficients
# and the usual standard errors, s^2 (D'P D)^-1 with the weighted residuals'
# s^2 = sum (wt e)^2 / (n - 3) and D, P of the weighted derivatives and
# instruments, do not change when the weights are scaled.
wt = 1 + 0.5 * np.sin(0.7 * t)
Zw = Z * wt[:, None]
Lz = np.linalg.cholesky(np.linalg.inv(Zw.T @ Zw))


def weighted_moments(c):
    e = (y - c[0] - c[1] * x ** c[2]) * wt
    return Lz.T @ (Zw.T @ e)


c = least_squares(weighted_moments, [1.0, 1.0, 1.0], xtol=1e-15, ftol=1e-15, gtol=1e-15).x
for _ in range(50):
    r = weighted_moments(c)
    D = np.column_stack([np.ones(60), x ** c[2], c[1] * x ** c[2] * np.log(x)]) * wt[:, None]
    step = np.linalg.lstsq(Lz.T @ (Zw.T @ D), r, rcond=None)[0]
    c = c + step
    if np.max(np.abs(step)) < 1e-15:
        break
e = (y - c[0] - c[1] * x ** c[2]) * wt
D = np.column_stack([np.ones(60), x ** c[2], c[1] * x ** c[2] * np.log(x)]) * wt[:, None]
P = Zw @ np.linalg.inv(Zw.T @ Zw) @ Zw.T
se = np.sqrt(np.diag((e @ e) / (60 - 3) * np.linalg.inv(D.T @ P @ D)))
print("weighted c = %.15g, %.15g, %.15g  se = %.15g, %.15g, %.15g" % (*c, *se))
