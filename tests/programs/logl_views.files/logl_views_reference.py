# Reference values for tests/programs/logl_views.prg: the normal regression
# likelihood of logl.prg (y = 1 + 0.5x + sin(1.7x), x = 1..20) by hand in
# closed form. At the estimates: z statistics and two-sided normal p-values
# of the outer-product standard errors, the average log likelihood and the
# information criteria of the output table. At c = (0, 0, 1): the sums of
# the analytic gradients (derivative check) and the Newton direction
# (sum g g')^-1 sum g of the gradient summary.
# Run: /usr/bin/python3 logl_views_reference.py
import numpy as np
from scipy.stats import norm

n = 20
x = np.arange(n, dtype=float) + 1.0
y = 1.0 + 0.5 * x + np.sin(1.7 * x)
X = np.column_stack([np.ones(n), x])
b = np.linalg.solve(X.T @ X, X.T @ y)
e = y - X @ b
s2 = e @ e / n
ll = -0.5 * n * (np.log(2 * np.pi * s2) + 1.0)
g = np.column_stack([e / s2, e * x / s2, -0.5 / s2 + 0.5 * e**2 / s2**2])
se = np.sqrt(np.diag(np.linalg.inv(g.T @ g)))
coef = np.array([b[0], b[1], s2])
z = coef / se
p = 2 * norm.sf(np.abs(z))
k = 3
print("estimates", coef)
print("se", se)
print("z", z)
print("p", p)
print("avg logl %.9f" % (ll / n))
print("aic %.9f sc %.9f hq %.9f" % ((-2 * ll + 2 * k) / n, (k * np.log(n) - 2 * ll) / n,
                                     (2 * k * np.log(np.log(n)) - 2 * ll) / n))

# At the starting values c(1) = 0, c(2) = 0, c(3) = 1.
e0 = y
g0 = np.column_stack([e0, e0 * x, -0.5 + 0.5 * e0**2])
s = g0.sum(axis=0)
print("start sums", s)
print("start means", s / n)
print("start newton", np.linalg.solve(g0.T @ g0, s))
print("start gradient of obs 1951, 1952:", g0[0], g0[1])
print("gradient at the estimates, obs 1951: %.12f %.12f %.12f" % tuple(g[0]))
