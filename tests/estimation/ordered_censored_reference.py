# ordered_censored_reference.py - reference values of the ordered and censored program test.
#
# Simulates 200 observations (seeded) and writes
# tests/programs/ordered_censored_models.prg: the data as FILL lists, each
# estimation, and one check per value that counts a failure when the
# estimate is not within 1e-7 (relative, absolute below 1) of the reference.
# Ordered probit and logit come from statsmodels' OrderedModel (the
# extreme value model from the same class with the minimum Gumbel
# distribution); censored and truncated models maximise their likelihood
# with scipy.optimize to a gradient below 1e-10. Standard errors are the
# inverse of minus the Hessian (Richardson-extrapolated differences of the
# log likelihood), for B the inverse of the outer product of the
# per-observation scores (central differences), for H the sandwich of the
# two. Run offline with /usr/bin/python3 (numpy,
# scipy, statsmodels); the tests never run it.
import os
import numpy as np
from scipy import optimize, stats
from statsmodels.miscmodels.ordinal_model import OrderedModel

here = os.path.dirname(os.path.abspath(__file__))
rng = np.random.default_rng(20261230)
n = 200
x1 = np.round(rng.normal(size=n), 6)
x2 = np.round(rng.uniform(0, 2, size=n), 6)
ystar = 0.5 + 1.0 * x1 - 0.7 * x2 + rng.normal(size=n)
# Ordered: values 1, 2, 3 (probit, extreme value) and 0..3 (logit).
y3 = 1 + (ystar > -0.6).astype(int) + (ystar > 0.7).astype(int)
y4 = (ystar > -1.0).astype(int) + (ystar > 0.0).astype(int) + (ystar > 1.2).astype(int)
# Censored at 0 from the left, and between 0 and a right limit series.
yc = np.round(np.maximum(ystar, 0.0), 6)
upper = np.round(1.0 + 0.5 * x2, 6)
ylr = np.round(np.minimum(np.maximum(ystar, 0.0), upper), 6)
# Truncated at 0: only the positive observations (the rest are at 0 and
# leave the sample).
X = np.column_stack([np.ones(n), x1, x2])
Xo = np.column_stack([x1, x2])

checks = []  # (equation, member, index or None, value)


def record(eq, params, se, llf):
    for i, v in enumerate(params):
        checks.append((eq, "@coefs", i + 1, v))
    for i, v in enumerate(se):
        checks.append((eq, "@stderrs", i + 1, v))
    checks.append((eq, "@logl", None, llf))


def hessian(f, x):
    k = len(x)
    H = np.zeros((k, k))

    def second(i, j, h):
        def at(a, b):
            z = x.copy()
            z[i] += a * h[i]
            z[j] += b * h[j]
            return f(z)
        return (at(1, 1) - at(1, -1) - at(-1, 1) + at(-1, -1)) / (4 * h[i] * h[j])

    base = 1e-3 * np.maximum(1.0, np.abs(x))
    for i in range(k):
        for j in range(i, k):
            d1 = second(i, j, base)
            d2 = second(i, j, base / 2)
            H[i, j] = H[j, i] = (4 * d2 - d1) / 3
    return H


def scores(fobs, x):
    k = len(x)
    S = np.zeros((n_of(fobs, x), k))
    for i in range(k):
        h = 1e-5 * max(1.0, abs(x[i]))
        a = x.copy(); a[i] += h
        b = x.copy(); b[i] -= h
        a2 = x.copy(); a2[i] += 2 * h
        b2 = x.copy(); b2[i] -= 2 * h
        S[:, i] = (8 * (fobs(a) - fobs(b)) - (fobs(a2) - fobs(b2))) / (12 * h)
    return S


def n_of(fobs, x):
    return len(fobs(x))


def polish(f, x0):
    r = optimize.minimize(lambda p: -f(p), x0, method="BFGS", options={"gtol": 1e-10, "maxiter": 10000})
    x = r.x
    # Newton steps on the numeric Hessian finish the climb.
    for _ in range(5):
        g = np.array([(f(x + e) - f(x - e)) / (2 * e[i]) for i, e in
                      enumerate(np.diag(1e-6 * np.maximum(1, np.abs(x))))])
        H = hessian(f, x)
        x = x - np.linalg.solve(H, g)
    return x


# ---- ordered ----
cdfs = {"n": stats.norm.cdf, "l": stats.logistic.cdf, "x": stats.gumbel_l.cdf}


def ordered_obs(y, cdf):
    values = np.unique(y)
    J = len(values)
    cat = np.searchsorted(values, y)

    def f(p):
        b, mu = p[:2], p[2:]
        xb = Xo @ b
        full = np.r_[-np.inf, mu, np.inf]
        return np.log(cdf(full[cat + 1] - xb) - cdf(full[cat] - xb))
    return f, J


def ordered_fit(eq, y, distr, code, opg=False, qml=False):
    fobs, J = ordered_obs(y, cdfs[code])
    m = OrderedModel(y, Xo, distr=distr)
    r = m.fit(method="bfgs", maxiter=5000, gtol=1e-12, disp=0)
    th = r.params[2:]
    mu = np.cumsum(np.r_[th[0], np.exp(th[1:])])
    p = polish(lambda q: fobs(q).sum(), np.r_[r.params[:2], mu])
    assert np.allclose(p, np.r_[r.params[:2], mu], rtol=1e-5, atol=1e-5), (eq, p, r.params)
    H = hessian(lambda q: fobs(q).sum(), p)
    se = np.sqrt(np.diag(np.linalg.inv(-H)))
    record(eq, p, se, fobs(p).sum())
    if opg:
        S = scores(fobs, p)
        record(eq + "b", p, np.sqrt(np.diag(np.linalg.inv(S.T @ S))), fobs(p).sum())
    if qml:
        S = scores(fobs, p)
        A = np.linalg.inv(-H)
        record(eq + "h", p, np.sqrt(np.diag(A @ (S.T @ S) @ A)), fobs(p).sum())


ordered_fit("eqoprobit", y3, "probit", "n", qml=True)
ordered_fit("eqologit", y4, "logit", "l")
ordered_fit("eqoextreme", y3, stats.gumbel_l, "x")


# ---- censored and truncated ----
def censored_obs(y, dist, left, right, truncated=False):
    F, S, logf = dist.cdf, dist.sf, dist.logpdf

    def f(p):
        b, s = p[:-1], p[-1]
        xb = X @ b
        out = np.empty(len(y))
        lo = (y <= left) if left is not None else np.zeros(len(y), bool)
        hi = (y >= right) if right is not None else np.zeros(len(y), bool)
        mid = ~(lo | hi)
        if truncated:
            mid[:] = True
            lo[:] = hi[:] = False
        if left is not None and lo.any():
            out[lo] = np.log(F(((left - xb) / s)[lo]))
        if right is not None and hi.any():
            out[hi] = np.log(S(((right - xb) / s)[hi]))
        out[mid] = logf(((y - xb) / s)[mid]) - np.log(s)
        if truncated:
            pr = (F((right - xb) / s) if right is not None else 1.0) - \
                 (F((left - xb) / s) if left is not None else 0.0)
            out -= np.log(pr)
        return out
    return f


def censored_fit(eq, y, dist, left, right, truncated=False, opg=False, rows=None):
    global X
    Xall = X
    if rows is not None:
        X = X[rows]
        y = y[rows]
        left = left[rows] if isinstance(left, np.ndarray) else left
        right = right[rows] if isinstance(right, np.ndarray) else right
    fobs = censored_obs(y, dist, left, right, truncated)
    b0 = np.linalg.lstsq(X, y, rcond=None)[0]
    s0 = np.std(y - X @ b0)
    p = polish(lambda q: fobs(q).sum(), np.r_[b0, s0])
    H = hessian(lambda q: fobs(q).sum(), p)
    se = np.sqrt(np.diag(np.linalg.inv(-H)))
    record(eq, p, se, fobs(p).sum())
    if opg:
        S = scores(fobs, p)
        record(eq + "b", p, np.sqrt(np.diag(np.linalg.inv(S.T @ S))), fobs(p).sum())
    X = Xall


censored_fit("eqtobit", yc, stats.norm, 0.0, None, opg=True)
censored_fit("eqclogit", yc, stats.logistic, 0.0, None)
censored_fit("eqcextreme", yc, stats.gumbel_l, 0.0, None)
censored_fit("eqtwo", ylr, stats.norm, 0.0, upper)
censored_fit("eqtrunc", yc, stats.norm, 0.0, None, truncated=True, rows=yc > 0)

commands = [
    ("eqoprobit", "ordered(c=1e-13) y3 c x1 x2"),
    ("eqoprobith", "ordered(h,c=1e-13) y3 x1 x2"),
    ("eqologit", "ordered(d=l,c=1e-13) y4 x1 x2"),
    ("eqoextreme", "ordered(d=x,c=1e-13) y3 x1 x2"),
    ("eqtobit", "censored(c=1e-13) yc c x1 x2"),
    ("eqtobitb", "tobit(b,c=1e-13,m=1000) yc c x1 x2"),
    ("eqclogit", "censored(d=l,c=1e-13) yc c x1 x2"),
    ("eqcextreme", "censored(d=x,c=1e-13) yc c x1 x2"),
    ("eqtwo", "censored(l=0,r=upper,c=1e-13) ylr c x1 x2"),
    ("eqtrunc", "censored(t,c=1e-13) yc c x1 x2"),
]


def fill(name, values, fmt):
    return "series %s = 0\n%s.fill %s\n" % (name, name, ", ".join(fmt % v for v in values))


lines = [
    "' Ordered and censored models against statsmodels and scipy (tests/",
    "' estimation/ordered_censored_reference.py writes this program): a failure",
    "' is counted when an estimate, standard error or log likelihood is not",
    "' within 1e-7 of the reference (relative when above 1). B: the inverse",
    "' outer product of the scores; H: the QML sandwich.",
    "create u 1 200",
]
body = (fill("x1", x1, "%.6f") + fill("x2", x2, "%.6f") + fill("y3", y3, "%d") +
        fill("y4", y4, "%d") + fill("yc", yc, "%.6f") + fill("upper", upper, "%.6f") +
        fill("ylr", ylr, "%.6f"))
lines.append(body.rstrip("\n"))
for eq, cmd in commands:
    lines.append("equation %s.%s" % (eq, cmd))
lines.append("show eqoprobit")
lines.append("show eqtobit")
lines.append("show eqtrunc")
lines.append("scalar failures = 0")
for eq, member, index, value in checks:
    ref = "%.15g" % value
    arg = "(%d)" % index if index is not None else ""
    tol = "1e-7" if abs(value) <= 1 else "%.3g" % (1e-7 * abs(value))
    lines.append("if @abs(%s.%s%s - (%s)) > %s then" % (eq, member, arg, ref, tol))
    lines.append("  failures = failures + 1")
    lines.append("  scalar off = %s.%s%s" % (eq, member, arg))
    lines.append("  show off")
    lines.append("endif")
lines.append("show failures")
open(os.path.join(here, "..", "programs", "ordered_censored_models.prg"), "w").write(
    "\n".join(lines) + "\n")
