#!/usr/bin/env python3
"""Reference values of tests/estimation/lm_tests_test.cpp.

The fixture is the one of equation_tests_reference.py (80 quarters of X, Z
and Y, four decimals), with ZP = Z + 4 and DUM = 1 from 1990Q1 on. The
White, ARCH and Breusch-Godfrey statistics come from statsmodels
(het_white, het_arch, acorr_breusch_godfrey) where it computes the same
regression, and from numpy least squares with scipy probabilities
otherwise (White without cross terms, a dummy whose square is dropped);
the numpy and statsmodels values agree where both exist.

Run: python3 tests/estimation/lm_tests_reference.py
"""
import numpy as np
from scipy import stats
import statsmodels.api as sm
from statsmodels.stats.diagnostic import het_white, het_arch, acorr_breusch_godfrey

rng = np.random.default_rng(20261229)
n = 80
x = np.round(rng.normal(2.0, 1.0, n), 4)
z = np.round(rng.normal(0.0, 1.5, n), 4)
y = np.round(1.0 + 0.5 * x + 0.25 * z + 0.08 * x * x + rng.normal(0, 0.7, n), 4)
y[40:] = np.round(y[40:] + 0.6, 4)
zp = z + 4
lz = np.log(zp)
dum = (np.arange(n) >= 40).astype(float)
one = np.ones(n)


def aux(dep, cols):
    """n R^2, its chi-square probability, F and its probability of dep on cols
    (a constant first)."""
    X = np.column_stack(cols)
    b, *_ = np.linalg.lstsq(X, dep, rcond=None)
    u = dep - X @ b
    m, k = X.shape
    tss = float(((dep - dep.mean()) ** 2).sum())
    r2 = 1 - float(u @ u) / tss
    f = (r2 / (k - 1)) / ((1 - r2) / (m - k))
    return m * r2, stats.chi2.sf(m * r2, k - 1), f, stats.f.sf(f, k - 1, m - k), m, k


def show(label, v):
    print("%s: LM %.17g prob %.17g F %.17g prob %.17g n %d k %d" % ((label,) + tuple(v)))


fit = sm.OLS(y, np.column_stack([one, x, lz])).fit()
e = fit.resid
e2 = e * e

# White without cross terms on Y C X LOG(ZP)
show("white", aux(e2, [one, x, x * x, lz, lz * lz]))
# with cross terms
w = aux(e2, [one, x, x * x, x * lz, lz, lz * lz])
show("white cross", w)
print("  statsmodels het_white", het_white(e, fit.model.exog))

# A dummy regressor: DUM^2 repeats DUM and is dropped
fd = sm.OLS(y, np.column_stack([one, x, dum])).fit()
ed = fd.resid
show("white dummy", aux(ed * ed, [one, x, x * x, dum]))

# ARCH 4 on the residuals of Y C X LOG(ZP)
lags = np.column_stack([e2[4 - i:n - i] for i in range(1, 5)])
show("arch 4", aux(e2[4:], [np.ones(n - 4)] + [lags[:, i] for i in range(4)]))
print("  statsmodels het_arch", het_arch(e, nlags=4))

# Breusch-Godfrey with 2 and 3 lags: presample lags are 0, n stays 80
for p in (2, 3):
    L = np.column_stack([np.concatenate([np.zeros(i), e[:n - i]]) for i in range(1, p + 1)])
    X = np.column_stack([one, x, lz, L])
    b, *_ = np.linalg.lstsq(X, e, rcond=None)
    u = e - X @ b
    ssr_test = float(u @ u)
    ssr_tested = float(e @ e)
    k = X.shape[1]
    f = ((n - k) * (ssr_tested - ssr_test)) / (p * ssr_test)
    r2 = 1 - ssr_test / float(((e - e.mean()) ** 2).sum())
    print("bg %d: LM %.17g prob %.17g F %.17g prob %.17g n %d k %d" %
          (p, n * r2, stats.chi2.sf(n * r2, p), f, stats.f.sf(f, p, n - k), n, k))
    print("  statsmodels acorr_breusch_godfrey", acorr_breusch_godfrey(fit, nlags=p))

# Breusch-Godfrey 2 on Y X LOG(ZP) (no constant) over 1980Q1 1999Q4 with
# Y(31) missing: the residual of 1987Q4 is missing, its lags count as 0.
yg = y.copy()
keep = np.ones(n, bool)
keep[30] = False
Xg = np.column_stack([x, lz])
bg, *_ = np.linalg.lstsq(Xg[keep], yg[keep], rcond=None)
eg = np.where(keep, yg - Xg @ bg, np.nan)
p = 2
L = np.column_stack([np.nan_to_num(np.concatenate([np.zeros(i), eg[:n - i]]), nan=0.0)
                     for i in range(1, p + 1)])
X = np.column_stack([Xg, L])[keep]
dep = eg[keep]
b, *_ = np.linalg.lstsq(X, dep, rcond=None)
u = dep - X @ b
m, k = X.shape
ssr_test = float(u @ u)
f = ((m - k) * (float(dep @ dep) - ssr_test)) / (p * ssr_test)
r2 = 1 - ssr_test / float(((dep - dep.mean()) ** 2).sum())
print("bg gap: LM %.17g prob %.17g F %.17g prob %.17g n %d k %d" %
      (m * r2, stats.chi2.sf(m * r2, p), f, stats.f.sf(f, p, m - k), m, k))

# ---------------------------------------------------------------------------
# Breusch-Godfrey on the fit columns of two-stage, explicit and ARMA
# equations: the residuals regressed on the columns of the fit at the
# estimates and their own lags (presample lags 0), n R^2 and F from the two
# sums of squares (F is not shown for TSLS).
from scipy.optimize import least_squares


def bg_fit(label, e, cols, p, show_f=True):
    m = len(e)
    L = np.column_stack([np.concatenate([np.zeros(i), e[:m - i]]) for i in range(1, p + 1)])
    X = np.column_stack(cols + [L])
    b, *_ = np.linalg.lstsq(X, e, rcond=None)
    u = e - X @ b
    k = X.shape[1]
    ssr_test = float(u @ u)
    r2 = 1 - ssr_test / float(((e - e.mean()) ** 2).sum())
    f = ((m - k) * (float(e @ e) - ssr_test)) / (p * ssr_test)
    print("%s: LM %.17g prob %.17g F %.17g prob %.17g n %d k %d" %
          (label, m * r2, stats.chi2.sf(m * r2, p), f if show_f else float("nan"),
           stats.f.sf(f, p, m - k) if show_f else float("nan"), m, k))


# TSLS of Y C X with the instruments C Z: the first-stage fit of X.
Z = np.column_stack([one, z])
Xs = np.column_stack([one, x])
xhat = Z @ np.linalg.lstsq(Z, x, rcond=None)[0]
Xh = np.column_stack([one, xhat])
b2 = np.linalg.solve(Xh.T @ Xs, Xh.T @ y)
e2s = y - Xs @ b2
bg_fit("bg tsls 2", e2s, [one, xhat], 2, show_f=False)

# The explicit linear equation Y = C(1) + C(2)*X + C(3)*LOG(ZP): the same
# numbers as the list form Y C X LOG(ZP) (its derivatives are the regressors).
bg_fit("bg explicit linear 2", e, [one, x, lz], 2)

# The nonlinear Y = C(1)*EXP(C(2)*X) + C(3)*Z: derivatives exp(c2 x),
# c1 x exp(c2 x) and z at the least-squares estimates.
def nl_resid(c):
    return y - (c[0] * np.exp(c[1] * x) + c[2] * z)


nl = least_squares(nl_resid, [1.0, 0.2, 0.1], xtol=1e-15, ftol=1e-15, gtol=1e-15)
c = nl.x
print("  nonlinear estimates %.17g %.17g %.17g" % tuple(c))
enl = nl_resid(c)
bg_fit("bg nonlinear 2", enl, [np.exp(c[1] * x), c[0] * x * np.exp(c[1] * x), z], 2)

# Y C X AR(1): conditional least squares over 1980Q2 on; the innovations
# e(t) = u(t) - phi u(t-1), u = y - a - b x; the derivatives of the fitted
# value are 1 - phi, x(t) - phi x(t-1) and u(t-1).
def ar_resid(c):
    u = y - c[0] - c[1] * x
    return u[1:] - c[2] * u[:-1]


ar = least_squares(ar_resid, [1.0, 0.5, 0.0], xtol=1e-15, ftol=1e-15, gtol=1e-15)
a, bb, phi = ar.x
print("  AR(1) estimates %.17g %.17g %.17g" % (a, bb, phi))
uar = y - a - bb * x
ear = ar_resid(ar.x)
m = n - 1
bg_fit("bg ar1 2", ear, [np.full(m, 1 - phi), x[1:] - phi * x[:-1], uar[:-1]], 2)

# Nonlinear TSLS of Y = C(1)*EXP(C(2)*X) + C(3)*Z with the instruments
# C X X^2 Z: the estimates minimise e'P e (P the projection on the
# instruments); the auxiliary regressors are the derivatives exp(c2 x),
# c1 x exp(c2 x) and z projected on the instruments.
Zi = np.column_stack([one, x, x * x, z])
P = Zi @ np.linalg.solve(Zi.T @ Zi, Zi.T)


def nt_resid(c):
    return y - (c[0] * np.exp(c[1] * x) + c[2] * z)


def nt_proj(c):
    # e'P e as a sum of squares: the projected residuals in the instrument
    # space's orthonormal basis.
    return np.linalg.qr(Zi)[0].T @ nt_resid(c)


nt = least_squares(nt_proj, [1.0, 0.2, 0.1], xtol=1e-15, ftol=1e-15, gtol=1e-15)
c = nt.x
print("  nonlinear TSLS estimates %.17g %.17g %.17g" % tuple(c))
ent = nt_resid(c)
d = [np.exp(c[1] * x), c[0] * x * np.exp(c[1] * x), z]
bg_fit("bg nonlinear tsls 2", ent, [P @ col for col in d], 2, show_f=False)
