#!/usr/bin/python3
# explicit_arma_reference.py - independent reference values for explicit
# equations with AR error terms, y(t) = f(x(t), b) + u(t) with
# u(t) = sum phi(k) u(t - lag k) + e(t), fit by conditional least squares:
# the coefficients minimise sum e(t)^2 over the sample, where
# e(t) = u(t) - sum phi(k) u(t - lag k) and u = y - f(x, b); the
# observations before the sample supply the lagged residuals, and the
# sample loses its first observations only where those do not exist.
#
# The data of arma_reference.py: 100 innovations e of numpy's default
# generator, seed 37; x(t) = cos(0.7 t) + 0.05 t; y = 1 + 2 x + u with the
# ARMA(1,1) error of that script. And y2 = 1 + 0.5 exp(0.4 x) + v with
# v(t) = 0.5 v(t-1) + 0.2 v(t-4) + e(t) (v = e for t < 4).
#
# The linear case is fit twice: by scipy's least_squares on the innovations,
# and profiled (statsmodels' OLS of the quasi-differenced data for each
# phi, phi by scipy's bounded scalar minimiser); both agree to 2e-9. The
# nonlinear case by least_squares, polished by Gauss-Newton steps.
# Standard errors: s^2 (J'J)^-1 with J the derivatives of the innovations
# and s^2 = SSR / (n - k).
#
# The last two cases (tests/programs/explicit_arma_methods.prg): the same
# AR-filtered innovations as the residuals of a GARCH(1,1) likelihood, and
# as the moments of nonlinear TSLS and GMM; each is described where it is
# fit.
# Run offline: /usr/bin/python3 tests/estimation/explicit_arma_reference.py
# (without statsmodels the profiled checks are left out).
import numpy as np
from scipy.optimize import least_squares, minimize, minimize_scalar

try:
    import statsmodels.api as sm
except ImportError:  # the cases that profile with statsmodels are skipped
    sm = None

rng = np.random.default_rng(37)
e = rng.standard_normal(100)
t = np.arange(100, dtype=float)
x = np.cos(0.7 * t) + 0.05 * t
u = e.copy()
for i in range(1, 100):
    u[i] = 0.6 * u[i - 1] + e[i] + 0.4 * e[i - 1]
y = 1 + 2 * x + u
v = e.copy()
for i in range(4, 100):
    v[i] = 0.5 * v[i - 1] + 0.2 * v[i - 4] + e[i]
y2 = 1 + 0.5 * np.exp(0.4 * x) + v


def cls(dep, f, nb, lags, first, last, start):
    """CLS over observations first..last (0-based, inclusive)."""
    rows = np.arange(first, last + 1)

    def resid(p):
        b, phi = p[:nb], p[nb:]
        uu = dep - f(b)
        out = uu[rows].copy()
        for k, lag in enumerate(lags):
            out -= phi[k] * uu[rows - lag]
        return out

    def jac(p):
        J = np.empty((len(rows), len(p)))
        for i in range(len(p)):
            h = 1e-6 * max(1.0, abs(p[i]))
            a = p.copy(); a[i] += h
            c = p.copy(); c[i] -= h
            J[:, i] = (resid(a) - resid(c)) / (2 * h)
        return J

    p = least_squares(resid, start, xtol=1e-15, ftol=1e-15, gtol=1e-15).x
    for _ in range(50):
        step = np.linalg.lstsq(jac(p), -resid(p), rcond=None)[0]
        p = p + step
        if np.max(np.abs(step)) < 1e-14:
            break
    r = resid(p)
    J = jac(p)
    s2 = (r @ r) / (len(rows) - len(p))
    se = np.sqrt(np.diag(s2 * np.linalg.inv(J.T @ J)))
    return p, se, r @ r


def show(title, p, se, ssr):
    print(title)
    print("  coefficients: " + ", ".join("%.12f" % c for c in p))
    print("  standard errors: " + ", ".join("%.10f" % c for c in se))
    print("  SSR %.10f" % ssr)


linear = lambda b: b[0] + b[1] * x
for first, label in [(1, "all (adjusted 1990:2)"), (8, "1992:1 to 2014:4")]:
    p, se, ssr = cls(y, linear, 2, [1], first, 99, [1.0, 2.0, 0.0025])
    show("Y = C(1) + C(2)*X + [AR(1)=C(3)], sample " + label, p, se, ssr)
    # The same minimum profiled: for each phi, statsmodels' OLS of the
    # quasi-differenced y on the quasi-differenced constant and x; phi
    # minimises the OLS sum of squares.
    def profile(phi):
        yq = y[first:] - phi * y[first - 1:99]
        Xq = np.column_stack([np.full(100 - first, 1 - phi), x[first:] - phi * x[first - 1:99]])
        return sm.OLS(yq, Xq).fit()

    if sm is None:
        continue
    phi = minimize_scalar(lambda r: profile(r).ssr, bounds=(-0.99, 0.99), method="bounded",
                          options={"xatol": 1e-13}).x
    b = profile(phi).params
    print("  profiled with statsmodels OLS: %.12f, %.12f, %.12f" % (b[0], b[1], phi))

nonlinear = lambda b: b[0] + b[1] * np.exp(b[2] * x)
p, se, ssr = cls(y2, nonlinear, 3, [1, 4], 4, 99, [1.0, 1.0, 0.1, 0.0025, 0.0025])
show("Y2 = C(1) + C(2)*EXP(C(3)*X) + [AR(1)=C(4),AR(4)=C(5)], adjusted 1991:1", p, se, ssr)

# A fixed AR coefficient: [AR(1)=0.6] leaves the structural coefficients,
# statsmodels' OLS of the quasi-differenced data over 1990:2 to 2014:4.
yq = y[1:] - 0.6 * y[:-1]
Xq = np.column_stack([np.full(99, 0.4), x[1:] - 0.6 * x[:-1]])
if sm is not None:
    res = sm.OLS(yq, Xq).fit()
    print("Y = C(1) + C(2)*X + [AR(1)=0.6]: %.12f, %.12f; standard errors %.10f, %.10f; SSR %.10f"
          % (res.params[0], res.params[1], res.bse[0], res.bse[1], res.ssr))


# ARCH: y3 = 1 + 2 x + u3, u3(t) = 0.5 u3(t-1) + eps(t), eps(t) = sqrt(g(t)) e(t)
# with g(t) = 0.2 + g(t-1) (0.3 e(t-1)^2 + 0.6), g(0) = 1 (u3(0) = eps(0) = e(0)).
# The mean equation Y3 = C(1) + C(2)*X + [AR(1)=C(3)], GARCH(1,1) with the
# option Z: the presample variance and squared residual are both s2, the
# mean squared residual of the least-squares fit of y3 on a constant and x
# over the sample (the start values), fixed during the estimation. Over
# 1990:2 to 2014:4 (t = 1..99):
#   e(t) = u(t) - phi u(t-1), u = y3 - c1 - c2 x,
#   h(t) = omega + alpha e(t-1)^2 + beta h(t-1) (e(0)^2 and h(0) are s2),
#   L = sum -0.5 (log h + e^2 / h) - 0.5 log(2 pi).
# scipy's Nelder-Mead maximises L; Newton steps on analytic derivatives
# polish it. Standard errors: the inverse of the outer product of the
# analytic scores, and the Bollerslev-Wooldridge A^-1 B A^-1.
g = np.empty(100)
eps = np.empty(100)
g[0] = 1.0
eps[0] = e[0]
for i in range(1, 100):
    g[i] = 0.2 + g[i - 1] * (0.3 * e[i - 1] ** 2 + 0.6)
    eps[i] = np.sqrt(g[i]) * e[i]
u3 = eps.copy()
for i in range(1, 100):
    u3[i] = 0.5 * u3[i - 1] + eps[i]
y3 = 1 + 2 * x + u3
rows = np.arange(1, 100)
X1 = np.column_stack([np.ones(99), x[rows]])
b0 = np.linalg.lstsq(X1, y3[rows], rcond=None)[0]
s2 = np.sum((y3[rows] - X1 @ b0) ** 2) / 99


def garch_parts(p):
    """e, h and their derivatives by (c1, c2, phi, omega, alpha, beta)."""
    c1, c2, phi, omega, alpha, beta = p
    u = y3 - c1 - c2 * x
    ee = u[rows] - phi * u[rows - 1]
    de = np.column_stack([-(1 - phi) * np.ones(99), -(x[rows] - phi * x[rows - 1]),
                          -u[rows - 1], np.zeros((99, 3))])
    hh = np.empty(99)
    dh = np.zeros((99, 6))
    ep, hp, dep, dhp = s2, s2, np.zeros(6), np.zeros(6)
    for i in range(99):
        hh[i] = omega + alpha * ep + beta * hp
        d = np.zeros(6)
        if i > 0:
            d += 2 * alpha * ee[i - 1] * dep
        d[3] += 1.0
        d[4] += ep
        d[5] += hp
        d += beta * dhp
        dh[i] = d
        ep, hp, dep, dhp = ee[i] ** 2, hh[i], de[i], d
    return ee, hh, de, dh


def garch_loglik(p):
    ee, hh, _, _ = garch_parts(p)
    if np.any(hh <= 1e-10 * s2):
        return -1e100
    return np.sum(-0.5 * (np.log(hh) + ee ** 2 / hh)) - 99 * 0.5 * np.log(2 * np.pi)


def garch_scores(p):
    ee, hh, de, dh = garch_parts(p)
    return -de * (ee / hh)[:, None] + 0.5 * dh * ((ee ** 2 - hh) / hh ** 2)[:, None]


s = 0.4 / 8
start = np.array([b0[0], b0[1], 0.005, (1 - 7 * s) * s2, 3 * s, 12 * s])
p = minimize(lambda q: -garch_loglik(q), start, method="Nelder-Mead",
             options={"xatol": 1e-12, "fatol": 1e-12, "maxiter": 40000, "maxfev": 80000}).x
for _ in range(20):
    # Newton on the analytic gradient, the Hessian by its central differences.
    grad = garch_scores(p).sum(axis=0)
    H = np.empty((6, 6))
    for i in range(6):
        d = 1e-6 * max(1.0, abs(p[i]))
        a = p.copy(); a[i] += d
        c = p.copy(); c[i] -= d
        H[:, i] = (garch_scores(a).sum(axis=0) - garch_scores(c).sum(axis=0)) / (2 * d)
    step = np.linalg.solve(H, -grad)
    p = p + step
    if np.max(np.abs(step)) < 1e-14:
        break
ee, hh, de, dh = garch_parts(p)
S = garch_scores(p)
B = S.T @ S
a1 = -de / np.sqrt(hh)[:, None]
a2 = dh / (np.sqrt(2) * hh)[:, None]
Ai = np.linalg.inv(a1.T @ a1 + a2.T @ a2)
print("Y3 = C(1) + C(2)*X + [AR(1)=C(3)], ARCH(Z) GARCH(1,1), adjusted 1990:2")
print("  s2 %.12f" % s2)
print("  coefficients: " + ", ".join("%.12f" % c for c in p))
print("  gradient: " + ", ".join("%.1e" % c for c in S.sum(axis=0)))
print("  log likelihood %.10f, SSR %.10f" % (garch_loglik(p), ee @ ee))
print("  standard errors (outer product): " +
      ", ".join("%.10f" % c for c in np.sqrt(np.diag(np.linalg.inv(B)))))
print("  standard errors (Bollerslev-Wooldridge): " +
      ", ".join("%.10f" % c for c in np.sqrt(np.diag(Ai @ B @ Ai))))
print("  h(2014:4) %.12f, e(2014:4) %.12f" % (hh[-1], ee[-1]))


# Nonlinear TSLS and GMM: yn = 1 + 0.5 xn^1.5 + vn, vn(t) = 0.5 vn(t-1) +
# 0.3 e(t) (vn(0) = 0.3 e(0)), with the regressor xn = zn + 0.2 e correlated
# with the error, and zn = 1 + 0.05 t + 0.5 cos(0.7 t). The equation
# YN = C(1) + C(2)*XN^C(3) + [AR(1)=C(4)] with the instruments
# C ZN ZN(-1) XN(-1) YN(-1), over the observations whose instruments and AR
# lag exist (1990:3 on, t = 2..99). The innovations of the filtered
# equation are e(t) = u(t) - phi u(t-1), u = yn - c1 - c2 xn^c3.
# TSLS minimises e'Z (Z'Z)^-1 Z'e (scipy's least_squares on
# (Z'Z)^-1/2 Z'e, polished by Gauss-Newton steps); standard errors
# s^2 (D'P D)^-1 with D = de/dtheta, P the projection on the instruments
# and s^2 = e'e / (n - 4); with H White's covariance of the projected
# derivatives.
# GMM (option W, White weighting): TSLS is its first step; the second
# minimises e'Z S^-1 Z'e with S = sum e1(t)^2 z(t) z(t)' of the first
# step's innovations; J = that criterion over n; standard errors from
# (G'S^-1 G)^-1 with G = Z'D.
zn = 1 + 0.05 * t + 0.5 * np.cos(0.7 * t)
xn = zn + 0.2 * e
vn = 0.3 * e
for i in range(1, 100):
    vn[i] = 0.5 * vn[i - 1] + 0.3 * e[i]
yn = 1 + 0.5 * xn ** 1.5 + vn


def nonlinear_iv(first, weights=None):
    rows = np.arange(first, 100)
    n = len(rows)
    w = np.ones(n) if weights is None else weights[rows]
    Z = np.column_stack([np.ones(n), zn[rows], zn[rows - 1], xn[rows - 1], yn[rows - 1]])
    Z = Z * w[:, None]
    f = lambda b, r: b[0] + b[1] * xn[r] ** b[2]

    def innovations(p):
        return w * (yn[rows] - f(p, rows) - p[3] * (yn[rows - 1] - f(p, rows - 1)))

    def jac(fun, p):
        J = np.empty((len(fun(p)), 4))
        for i in range(4):
            h = 1e-6 * max(1.0, abs(p[i]))
            a = p.copy(); a[i] += h
            c = p.copy(); c[i] -= h
            J[:, i] = (fun(a) - fun(c)) / (2 * h)
        return J

    def fit(weights, start):
        L = np.linalg.cholesky(weights)
        fun = lambda q: L.T @ (Z.T @ innovations(q))
        p = least_squares(fun, start, xtol=1e-15, ftol=1e-15, gtol=1e-15).x
        for _ in range(50):
            step = np.linalg.lstsq(jac(fun, p), -fun(p), rcond=None)[0]
            p = p + step
            if np.max(np.abs(step)) < 1e-14:
                break
        return p

    zz = np.linalg.inv(Z.T @ Z)
    p = fit(zz, np.array([1.0, 1.0, 1.0, 0.0025]))
    r = innovations(p)
    D = jac(innovations, p)
    se = np.sqrt(np.diag((r @ r) / (n - 4) * np.linalg.inv(D.T @ Z @ zz @ Z.T @ D)))
    m = Z.T @ r
    print("YN = C(1) + C(2)*XN^C(3) + [AR(1)=C(4)], TSLS with C ZN ZN(-1) XN(-1) YN(-1), %d observations%s"
          % (n, "" if weights is None else ", weighted"))
    print("  coefficients: " + ", ".join("%.12f" % c for c in p))
    print("  standard errors: " + ", ".join("%.10f" % c for c in se))
    print("  SSR %.10f, criterion %.10f" % (r @ r, m @ zz @ m))
    if weights is not None:
        return
    # H: White's covariance A S A n / (n - 4) with the projected derivatives
    # Dh = P D, A = (Dh'Dh)^-1 and S = sum e(t)^2 dh(t) dh(t)'.
    Dh = Z @ zz @ Z.T @ D
    A = np.linalg.inv(Dh.T @ Dh)
    S = (Dh * r[:, None]).T @ (Dh * r[:, None])
    print("  White standard errors: " + ", ".join("%.10f" % c for c in np.sqrt(np.diag(A @ S @ A * n / (n - 4)))))
    S = (Z * r[:, None]).T @ (Z * r[:, None])
    W = np.linalg.inv(S)
    g = fit(W, p)
    r = innovations(g)
    m = Z.T @ r
    G = Z.T @ jac(innovations, g)
    se = np.sqrt(np.diag(np.linalg.inv(G.T @ W @ G)))
    print("  GMM (White weighting): " + ", ".join("%.12f" % c for c in g))
    print("  standard errors: " + ", ".join("%.10f" % c for c in se))
    print("  J-statistic %.12f, SSR %.10f" % (m @ W @ m / n, r @ r))


nonlinear_iv(2)
# Weighted TSLS (option W=V, v = 1 + 0.5 cos(0.3 t)): the innovations, their
# derivatives and the instruments all multiplied by v; neither the
# coefficients nor the standard errors change when v is scaled.
nonlinear_iv(2, 1 + 0.5 * np.cos(0.3 * t))
