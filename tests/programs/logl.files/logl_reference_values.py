# Reference values for tests/programs/logl.prg: the normal regression
# likelihood (closed-form least squares maximum likelihood) and a probit
# likelihood (statsmodels), each with standard errors from the outer
# product of the per-observation gradients at the estimates.
# Run: /usr/bin/python3 logl_reference_values.py
import numpy as np
import statsmodels.api as sm
from scipy.stats import norm

n = 20
t = np.arange(n, dtype=float)          # @trend of an annual 1951 1970 workfile
x = t + 1.0
y = 1.0 + 0.5 * x + np.sin(1.7 * x)
X = np.column_stack([np.ones(n), x])
b = np.linalg.solve(X.T @ X, X.T @ y)
e = y - X @ b
s2 = e @ e / n
ll = -0.5 * n * (np.log(2 * np.pi * s2) + 1.0)
g = np.column_stack([e / s2, e * x / s2, -0.5 / s2 + 0.5 * e**2 / s2**2])
se = np.sqrt(np.diag(np.linalg.inv(g.T @ g)))
print("normal: c1 %.12f c2 %.12f c3 %.12f logl %.12f" % (b[0], b[1], s2, ll))
print("normal OPG se: %.12f %.12f %.12f" % tuple(se))

z = np.sin(2.3 * x) + 0.1 * x
yb = (np.sin(1.1 * x) + 0.4 * z > 0.2).astype(float)
Z = np.column_stack([np.ones(n), z])
res = sm.Probit(yb, Z).fit(disp=0, tol=1e-14, maxiter=200)
scores = res.model.score_obs(res.params)
se_opg = np.sqrt(np.diag(np.linalg.inv(scores.T @ scores)))
print("probit: c1 %.12f c2 %.12f logl %.12f" % (res.params[0], res.params[1], res.llf))
print("probit OPG se: %.12f %.12f" % tuple(se_opg))
print("yb", yb.astype(int).tolist())
