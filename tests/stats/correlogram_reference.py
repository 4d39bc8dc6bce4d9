#!/usr/bin/python3
# correlogram_reference.py - the reference values of ident_table_test.cpp and the correlogram program test.
#
# statsmodels' acf (no adjustment), pacf with method "ldb" (Levinson-Durbin
# on the biased autocovariances) and acorr_ljungbox with model_df = 2 (the
# probabilities of a residual correlogram with two ARMA terms) over the 40
# values below, printed to 17 digits. Run it offline with /usr/bin/python3;
# the tests hold its output and never run it.
import numpy as np
from statsmodels.tsa.stattools import acf, pacf
from statsmodels.stats.diagnostic import acorr_ljungbox

x = np.array([round(np.sin(0.7 * t) * 3 + np.cos(2.3 * t ** 1.1) * 2 + 0.05 * t, 2)
              for t in range(40)])
print("values", ", ".join(repr(v) for v in x))
lags = 12
a = acf(x, nlags=lags, fft=False, adjusted=False)
p = pacf(x, nlags=lags, method="ldb")
lb = acorr_ljungbox(x, lags=lags, model_df=2, return_df=True)
for j in range(1, lags + 1):
    print("{%d, %.17g, %.17g, %.17g, %.17g}," % (j, a[j], p[j], lb["lb_stat"][j],
                                                 lb["lb_pvalue"][j] if j > 2 else -1))
