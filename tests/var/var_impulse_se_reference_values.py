# Reference values of var_impulse_se_test.cpp (run with /usr/bin/python3):
# statsmodels' VAR(2) with a constant on
#   W1 = sin(7.13 t^2 + 3.1 t), W2 = cos(5.71 t^2 + 1.7 t),
#   W3 = sin(3.37 t^2 + 0.9 t) + 0.3 cos(1.3 t), t = 0 .. 59,
# irf(5).stderr(orth=False) (unit impulses) and stderr(orth=True)
# (Cholesky in the order W1 W2 W3), periods 0 .. 4; each row lists
# column i*3 + l, the response of l to shock i.
import numpy as np
from statsmodels.tsa.api import VAR

t = np.arange(60.0)
Y = np.column_stack([np.sin(7.13 * t * t + 3.1 * t), np.cos(5.71 * t * t + 1.7 * t),
                     np.sin(3.37 * t * t + 0.9 * t) + 0.3 * np.cos(1.3 * t)])
res = VAR(Y).fit(2, trend="c")
irf = res.irf(5)
for orth in (False, True):
    se = irf.stderr(orth=orth)
    print("// orth=%s" % orth)
    for s in range(5):
        print("{" + ", ".join("%.17g" % se[s][l, i] for i in range(3) for l in range(3)) + "},")

# @LRRSPSE: the long-run responses' standard errors, row the response,
# column the shock. Unit impulses: statsmodels lr_effect_stderr(orth=False).
# Cholesky: statsmodels' lr_effect_cov(orth=True) terms, with the residual
# covariance part divided by T as the impulse responses' own (_orth_cov)
# divide it.
print("// @LRRSPSE unit, rows l, columns i")
se = irf.lr_effect_stderr(orth=False)
for l in range(3):
    print("{" + ", ".join("%.17g" % se[l, i] for i in range(3)) + "},")
lre = irf.lr_effects
Finf = np.kron(np.tile(lre.T, irf.lags), lre)
Ik = np.eye(3)
Binf = np.kron(irf.P.T, Ik) @ Finf
Binfbar = np.kron(Ik, lre) @ irf.H
cov = Binf @ irf.cov_a @ Binf.T + Binfbar @ irf.cov_sig @ Binfbar.T / res.nobs
se = np.sqrt(np.diag(cov)).reshape(3, 3).T
print("// @LRRSPSE Cholesky, rows l, columns i")
for l in range(3):
    print("{" + ", ".join("%.17g" % se[l, i] for i in range(3)) + "},")
