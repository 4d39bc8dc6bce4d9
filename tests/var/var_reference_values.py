# var_reference_values.py - reference values of the VAR tests, from statsmodels (run offline).
#
# The fixture: t = 0 .. 49 (an annual workfile 1951 to 2000),
#   y1 = sin(1.3 t) + 0.05 t,  y2 = cos(0.7 t) + 0.5 sin(0.37 t^2),
# a VAR(2) with a constant fitted by statsmodels' VAR(...).fit(2). Its
# parameters are ordered const, L1.y1, L1.y2, L2.y1, L2.y2; the VAR of the
# tests orders them Y1(-1), Y1(-2), Y2(-1), Y2(-2), C, and this script prints
# them in that order, one row per regressor and one column per equation.
# Also printed: numpy's eigenvalues of the companion matrix.
import math
import numpy as np
from statsmodels.tsa.api import VAR

t = np.arange(50)
y1 = np.array([math.sin(1.3 * i) + 0.05 * i for i in t])
y2 = np.array([math.cos(0.7 * i) + 0.5 * math.sin(0.37 * i * i) for i in t])
res = VAR(np.column_stack([y1, y2])).fit(2)
order = [1, 3, 2, 4, 0]
np.set_printoptions(precision=17)
print("params", repr(res.params[order, :].tolist()))
print("stderr", repr(res.stderr[order, :].tolist()))
print("sigma_u", repr(np.asarray(res.sigma_u).tolist()))
print("nobs", res.nobs)
print("llf", repr(res.llf), "aic", repr(res.aic), "bic", repr(res.bic), "hqic", repr(res.hqic))
A = res.coefs  # (p, n, n)
comp = np.zeros((4, 4))
comp[:2, :2] = A[0]
comp[:2, 2:] = A[1]
comp[2:, :2] = np.eye(2)
ev = np.linalg.eigvals(comp)
print("roots", repr(sorted([(float(z.real), float(z.imag)) for z in ev], key=lambda z: -abs(complex(*z)))))
