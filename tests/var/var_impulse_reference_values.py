# var_impulse_reference_values.py - reference values of the impulse response tests (run offline).
#
# The fixture: t = 0 .. 49 (an annual workfile 1951 to 2000),
#   y1 = sin(1.3 t) + 0.05 t,  y2 = cos(0.7 t) + 0.5 sin(0.37 t^2),
#   y3 = 0.8 sin(0.45 t + 1) + 0.3 cos(0.91 t^2),
# a VAR(2) with a constant of y1 y2 y3 fitted by statsmodels' VAR(...).fit(2).
# Printed, 10 periods each: statsmodels' orth_irfs (Cholesky of sigma_u,
# the degrees-of-freedom adjusted covariance), the responses of the other
# factorisations from statsmodels' ma_rep times the impact matrix, the
# Cholesky responses under the ordering y3 y1 y2 (positions of the
# ordering), fevd shares in percent with the forecast standard errors,
# and the long-run responses inv(I - A1 - A2) P.
# Layout printed: resp[t][shock][response].
import math
import numpy as np
from statsmodels.tsa.api import VAR

t = np.arange(50)
y1 = np.array([math.sin(1.3 * i) + 0.05 * i for i in t])
y2 = np.array([math.cos(0.7 * i) + 0.5 * math.sin(0.37 * i * i) for i in t])
y3 = np.array([0.8 * math.sin(0.45 * i + 1) + 0.3 * math.cos(0.91 * i * i) for i in t])
res = VAR(np.column_stack([y1, y2, y3])).fit(2)
H = 10
S = np.asarray(res.sigma_u)
T = res.nobs
m = 7
ma = res.ma_rep(H - 1)  # (H, k, k): ma[t][response][shock]
np.set_printoptions(precision=17)


def show(name, resp):
    # resp[t][response][shock] -> printed [t][shock][response]
    print(name, repr(np.transpose(resp, (0, 2, 1)).tolist()))


C = np.linalg.cholesky(S)
show("chol", res.irf(H - 1).orth_irfs)
assert np.allclose(res.irf(H - 1).orth_irfs, ma @ C, atol=1e-14)
show("mlechol", ma @ (C * math.sqrt((T - m) / T)))
show("nonort", ma @ np.diag(np.sqrt(np.diag(S))))
show("gen", ma @ (S / np.sqrt(np.diag(S))[None, :]))
show("unit", ma)
U = np.array([[1.0, 0.5, 0.0], [0.2, 1.0, 0.0], [-0.3, 0.1, 2.0]])
show("user", ma @ U)
show("acc", np.cumsum(res.irf(H - 1).orth_irfs, axis=0))
o = [2, 0, 1]
So = S[np.ix_(o, o)]
Co = np.linalg.cholesky(So)
mao = ma[:, :, o][:, o, :]
show("chol312", mao @ Co)
fe = res.fevd(H).decomp  # (k eq, H, k shocks)
print("fevd", repr((100 * np.transpose(fe, (1, 2, 0))).tolist()))  # [t][shock][eq]
oi = res.irf(H - 1).orth_irfs
fse = np.sqrt(np.cumsum((oi ** 2).sum(axis=2), axis=0))  # [t][eq]
print("fse", repr(fse.tolist()))
L = np.linalg.inv(np.eye(3) - res.coefs.sum(axis=0))
print("lrrsp_chol", repr((L @ C).tolist()))
print("lrrsp_unit", repr(L.tolist()))
print("lrrsp_chol312", repr((L[np.ix_(o, o)] @ Co).tolist()))
print("impfact_gen", repr((S / np.sqrt(np.diag(S))[None, :]).tolist()))
print("T", T)

# With the argument "inc" the values are written as the C++ arrays of
# var_impulse_reference_values.inc instead.
import sys

if len(sys.argv) > 1 and sys.argv[1] == "inc":
    out = ["// Made by var_impulse_reference_values.py inc; do not edit."]

    def arr(name, a):
        a = np.asarray(a, dtype=float)
        dims = "".join("[%d]" % d for d in a.shape)
        text = repr(a.tolist()).replace("[", "{").replace("]", "}")
        out.append("const double %s%s = %s;" % (name, dims, text))

    tr = lambda r: np.transpose(r, (0, 2, 1))
    arr("RefChol", tr(res.irf(H - 1).orth_irfs))
    arr("RefMleChol", tr(ma @ (C * math.sqrt((T - m) / T))))
    arr("RefNonort", tr(ma @ np.diag(np.sqrt(np.diag(S)))))
    arr("RefGen", tr(ma @ (S / np.sqrt(np.diag(S))[None, :])))
    arr("RefUnit", tr(ma))
    arr("RefUser", tr(ma @ U))
    arr("RefUserMatrix", U)
    arr("RefAcc", tr(np.cumsum(res.irf(H - 1).orth_irfs, axis=0)))
    arr("RefChol312", tr(mao @ Co))
    arr("RefFevd", 100 * np.transpose(fe, (1, 2, 0)))
    arr("RefFse", fse)
    arr("RefLrChol", L @ C)
    arr("RefLrUnit", L)
    arr("RefLrChol312", L[np.ix_(o, o)] @ Co)
    arr("RefImpGen", S / np.sqrt(np.diag(S))[None, :])
    print("\n".join(out))
