# limited_dependent_reference.py - reference values of the binary and count program tests.
#
# Simulates 200 observations (seeded), fits them with statsmodels (Logit,
# Probit, a complementary log-log GLM on 1 - y for the extreme value link,
# Poisson, NegativeBinomial nb2) and writes tests/programs/ml_models.prg:
# the data as FILL lists, each estimation, and one flag per value that is
# 1 when the estimate is within 1e-7 of the reference. Run offline with
# /usr/bin/python3 (numpy, statsmodels); the tests never run it.
import os
import numpy as np
import statsmodels.api as sm

here = os.path.dirname(os.path.abspath(__file__))
rng = np.random.default_rng(20261229)
n = 200
x1 = np.round(rng.normal(size=n), 6)
x2 = np.round(rng.uniform(0, 2, size=n), 6)
xb = -0.3 + 0.8 * x1 - 0.6 * x2
yb = (rng.uniform(size=n) < 1 / (1 + np.exp(-xb))).astype(int)
mu = np.exp(0.4 + 0.3 * x1 + 0.2 * x2)
yc = rng.poisson(rng.gamma(1 / 0.5, 0.5 * mu))
X = sm.add_constant(np.column_stack([x1, x2]))
k = X.shape[1]
fit = dict(method="newton", tol=1e-14, maxiter=200, disp=0)

checks = []  # (equation, member, index or None, value)


def coefs(eq, params, se):
    for i, v in enumerate(params):
        checks.append((eq, "@coefs", i + 1, v))
    for i, v in enumerate(se):
        checks.append((eq, "@stderrs", i + 1, v))


def opg_se(model, params):
    s = model.score_obs(params)
    return np.sqrt(np.diag(np.linalg.inv(s.T @ s)))


for eq, cls in (("eqlogit", sm.Logit), ("eqprobit", sm.Probit)):
    m = cls(yb, X)
    r = m.fit(**fit)
    coefs(eq, r.params, r.bse)
    checks.append((eq, "@logl", None, r.llf))
    checks.append((eq, "@aic", None, r.aic / n))
    checks.append((eq, "@sc", None, r.bic / n))
    rh = cls(yb, X).fit(cov_type="HC0", **fit)
    coefs(eq + "h", rh.params, rh.bse)
    coefs(eq + "b", r.params, opg_se(m, r.params))
    p = m.predict(r.params)
    factor = np.sum((yb - p) ** 2 / (p * (1 - p))) / (n - k)
    coefs(eq + "g", r.params, r.bse * np.sqrt(factor))

# P(y = 1) = exp(-exp(-x'b)): 1 - y follows the complementary log-log link
# with coefficients -b.
g = sm.GLM(1 - yb, X, family=sm.families.Binomial(link=sm.families.links.cloglog()))
r = g.fit(method="newton", tol=1e-14, maxiter=200)
coefs("eqextreme", -r.params, r.bse)
checks.append(("eqextreme", "@logl", None, r.llf))

m = sm.Poisson(yc, X)
r = m.fit(**fit)
coefs("eqpoisson", r.params, r.bse)
checks.append(("eqpoisson", "@logl", None, r.llf))
rh = sm.Poisson(yc, X).fit(cov_type="HC0", **fit)
coefs("eqpoissonh", rh.params, rh.bse)
coefs("eqpoissonb", r.params, opg_se(m, r.params))
mu_hat = m.predict(r.params)
factor = np.sum((yc - mu_hat) ** 2 / mu_hat) / (n - k)
coefs("eqpoissong", r.params, r.bse * np.sqrt(factor))

m = sm.NegativeBinomial(yc, X, loglike_method="nb2")
r = m.fit(**fit)
alpha = r.params[-1]
# The shape coefficient is log alpha; at the optimum its standard error is
# the delta-method one.
coefs("eqnegbin", np.r_[r.params[:-1], np.log(alpha)], np.r_[r.bse[:-1], r.bse[-1] / alpha])
checks.append(("eqnegbin", "@logl", None, r.llf))

commands = {
    "eqlogit": "logit(c=1e-13)", "eqlogith": "logit(h,c=1e-13)",
    "eqlogitb": "logit(b,c=1e-13)", "eqlogitg": "logit(g,c=1e-13)",
    "eqprobit": "probit(c=1e-13)", "eqprobith": "binary(d=n,h,c=1e-13)",
    "eqprobitb": "probit(b,c=1e-13)", "eqprobitg": "probit(g,c=1e-13)",
    "eqextreme": "binary(d=x,c=1e-13)",
}
counts = {
    "eqpoisson": "count(c=1e-13)", "eqpoissonh": "count(h,c=1e-13)",
    "eqpoissonb": "count(b,c=1e-13,m=500)", "eqpoissong": "count(g,c=1e-13)",
    "eqnegbin": "count(d=b,c=1e-13)",
}


def fill(name, values, fmt):
    return "series %s = 0\n%s.fill %s\n" % (name, name, ", ".join(fmt % v for v in values))


lines = [
    "' Binary and count models against statsmodels (tests/estimation/",
    "' limited_dependent_reference.py writes this program): every flag shows 1",
    "' when the estimate, standard error or statistic is within 1e-7 of the",
    "' reference value. H: the QML sandwich, B: BHHH with the inverse outer",
    "' product of the scores, G: the GLM variance factor.",
    "create u 1 200",
]
body = fill("x1", x1, "%.6f") + fill("x2", x2, "%.6f") + fill("yb", yb, "%d") + fill("yc", yc, "%d")
lines.append(body.rstrip("\n"))
for eq, cmd in list(commands.items()) + list(counts.items()):
    dep = "yc" if eq in counts else "yb"
    lines.append("equation %s.%s %s c x1 x2" % (eq, cmd, dep))
lines.append("show eqlogit")
lines.append("show eqnegbin")
lines.append("scalar failures = 0")
for eq, member, index, value in checks:
    ref = "%.15g" % value
    arg = "(%d)" % index if index is not None else ""
    lines.append("if @abs(%s.%s%s - (%s)) > 1e-7 then" % (eq, member, arg, ref))
    lines.append("  failures = failures + 1")
    lines.append("  scalar off = %s.%s%s" % (eq, member, arg))
    lines.append("  show off")
    lines.append("endif")
lines.append("show failures")
open(os.path.join(here, "..", "programs", "ml_models.prg"), "w").write("\n".join(lines) + "\n")
