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
# Run offline: /usr/bin/python3 tests/estimation/explicit_arma_reference.py
import numpy as np
from scipy.optimize import least_squares, minimize_scalar
import statsmodels.api as sm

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
res = sm.OLS(yq, Xq).fit()
print("Y = C(1) + C(2)*X + [AR(1)=0.6]: %.12f, %.12f; standard errors %.10f, %.10f; SSR %.10f"
      % (res.params[0], res.params[1], res.bse[0], res.bse[1], res.ssr))
