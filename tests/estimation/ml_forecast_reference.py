# ml_forecast_reference.py - reference values of the forecasts of binary and count equations.
#
# Simulates 80 observations (seeded), fits the first 70 with statsmodels
# (Logit, Probit, a complementary log-log GLM on 1 - y for the extreme
# value link, Poisson, NegativeBinomial nb2) and writes
# tests/programs/ml_forecasts.prg: the data as FILL lists, the reference
# forecasts over all 80 observations as FILL lists, each estimation and
# forecast, and one flag per forecast that is 1 when it is within 1e-7 of
# the reference over observations 71 to 80. The probability and expected
# count come from statsmodels' predict; the index is x'b; the standard
# error of an expected count is the delta-method one with the regression's
# standard error beside it, sqrt(m^2 x'Vx + s^2) (s^2 = SSR / (n - k)), and
# that of the index sqrt(x'Vx). Run offline with /usr/bin/python3 (numpy,
# statsmodels); the tests never run it.
import os
import numpy as np
import statsmodels.api as sm

here = os.path.dirname(os.path.abspath(__file__))
rng = np.random.default_rng(20261230)
n, fitted = 80, 70
x1 = np.round(rng.normal(size=n), 4)
x2 = np.round(rng.uniform(0, 2, size=n), 4)
xb = -0.2 + 0.9 * x1 - 0.5 * x2
yb = (rng.uniform(size=n) < 1 / (1 + np.exp(-xb))).astype(int)
mu = np.exp(0.3 + 0.4 * x1 + 0.2 * x2)
yc = rng.poisson(rng.gamma(1 / 0.4, 0.4 * mu))
X = sm.add_constant(np.column_stack([x1, x2]))
k = X.shape[1]
est = slice(0, fitted)
fit = dict(method="newton", tol=1e-14, maxiter=200, disp=0)

refs = []  # (reference series name, values, forecast command, forecast name)

for eq, cls in (("eqlogit", sm.Logit), ("eqprobit", sm.Probit)):
    r = cls(yb[est], X[est]).fit(**fit)
    refs.append(("r" + eq, r.predict(X), eq + ".fit pf" + eq, "pf" + eq))
    refs.append(("ri" + eq, X @ r.params, eq + ".fit(i) if" + eq, "if" + eq))

g = sm.GLM(1 - yb[est], X[est], family=sm.families.Binomial(link=sm.families.links.cloglog()))
r = g.fit(method="newton", tol=1e-14, maxiter=200)
b = -r.params
refs.append(("reqextreme", np.exp(-np.exp(-(X @ b))), "eqextreme.forecast pfeqextreme", "pfeqextreme"))


def count_refs(eq, r, b, cov):
    m = np.exp(X @ b)
    quad = np.einsum("ij,jk,ik->i", X, cov, X)
    s2 = np.sum((yc[est] - m[est]) ** 2) / (fitted - len(r.params))
    refs.append(("r" + eq, m, eq + ".fit cf%s cs%s" % (eq, eq), "cf" + eq))
    refs.append(("rs" + eq, np.sqrt(m * m * quad + s2), None, "cs" + eq))
    refs.append(("ri" + eq, X @ b, eq + ".fit(i) ci%s cis%s" % (eq, eq), "ci" + eq))
    refs.append(("ris" + eq, np.sqrt(quad), None, "cis" + eq))


r = sm.Poisson(yc[est], X[est]).fit(**fit)
count_refs("eqpoisson", r, r.params, r.cov_params())
r = sm.NegativeBinomial(yc[est], X[est], loglike_method="nb2").fit(**fit)
# The shape's row and column of the covariance play no part in the mean.
count_refs("eqnegbin", r, r.params[:-1], r.cov_params()[:k, :k])

commands = {
    "eqlogit": "logit(c=1e-13) yb", "eqprobit": "probit(c=1e-13) yb",
    "eqextreme": "binary(d=x,c=1e-13) yb", "eqpoisson": "count(c=1e-13) yc",
    "eqnegbin": "count(d=b,c=1e-13) yc",
}


def fill(name, values, fmt):
    return "series %s = 0\n%s.fill %s" % (name, name, ", ".join(fmt % v for v in values))


lines = [
    "' Forecasts of binary and count equations against statsmodels (tests/estimation/",
    "' ml_forecast_reference.py writes this program): estimated over 1 to 70, fitted",
    "' over 71 to 80; each flag shows 1 when the forecast is within 1e-7 of the",
    "' reference at every one of those observations. FIT gives the probability or the",
    "' expected count, FIT(I) the index; a count forecast has standard errors.",
    "create u 1 %d" % n,
    fill("x1", x1, "%.4f"),
    fill("x2", x2, "%.4f"),
    fill("yb", yb, "%d"),
    fill("yc", yc, "%d"),
]
for name, values, _, _ in refs:
    lines.append(fill(name, values, "%.15g"))
lines.append("smpl 1 %d" % fitted)
for eq, cmd in commands.items():
    lines.append("equation %s.%s c x1 x2" % (eq, cmd))
lines.append("smpl %d %d" % (fitted + 1, n))
for _, _, command, _ in refs:
    if command is not None:
        lines.append(command)
for name, _, _, output in refs:
    lines.append("scalar ok%s = @max(@abs(%s - %s)) < 1e-7" % (output, output, name))
    lines.append("show ok%s" % output)
lines += [
    "' A probability has no standard error: the name given for one makes no series.",
    "eqlogit.fit pf2 pse2",
    "scalar nose = @isobject(\"pse2\") = 0",
    "show nose",
]
open(os.path.join(here, "..", "programs", "ml_forecasts.prg"), "w").write("\n".join(lines) + "\n")
