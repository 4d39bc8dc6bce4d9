"""Reference values of the pairwise Granger causality tests (granger_test.cpp,
tests/programs/granger.prg): the ssr F test of statsmodels
grangercausalitytests on the same 40 numbers, E missing at its first three
observations. Run with /usr/bin/python3."""
import numpy as np
from statsmodels.tsa.stattools import grangercausalitytests

A = [-1.15, -1.24, 0.16, 2.5, -0.65, -2.2, -1.6, 3.55, -0.7, -2.37, -0.6, 0.6, 0.57, 3.73,
     -0.38, -3.09, 3.02, 0.57, 0.6, -1.36, -2.07, 3.16, -3.04, -1.24, -2.29, 2.89, 0.64, -1.42,
     1.43, 3.89, -1.93, -1.79, 0.8, 0.49, -2.27, -1.28, -0.04, 1.73, -2.97, 1.34]
B = [0.51, 1.62, -2.33, -1.41, 0.4, 1.35, -1.82, -2.42, 1.19, 0.8, -0.51, -1.92, 1.4, 0.34,
     2.87, 2.2, -1.11, 1.82, -0.29, 0.1, -1.32, -3.48, -0.55, -3.17, -1.35, -2.91, -1.34, -0.52,
     -1.48, 2.81, 5.61, 1.82, -0.99, 2.38, 1.77, -2.29, -1.5, -2.59, 1.04, -0.84]
E = [np.nan, np.nan, np.nan, 1.11, -0.36, 0.8, 1.77, -1.02, -1.38, -0.2, 0.53, -1.1, -1, 0.68,
     0.21, 0.2, -0.56, -0.99, 1.2, 1.32, 1.24, -0.73, -0.37, 0.23, 0.65, -1.28, 0.4, 0.01,
     -0.32, 2.24, 2.84, 0, 0.69, 0.51, 1.93, -0.78, -0.2, -0.2, -1.62, 1.18]
series = {"A": A, "B": B, "E": E}

for lags in (2, 4):
    for x, y in (("A", "B"), ("A", "E"), ("B", "E")):
        data = np.column_stack([series[x], series[y]])
        data = data[~np.isnan(data).any(axis=1)]
        for effect, cause in ((0, 1), (1, 0)):
            r = grangercausalitytests(data[:, [effect, cause]], maxlag=[lags], verbose=False)
            f, p, _, _ = r[lags][0]["ssr_ftest"]
            n = len(data) - lags
            names = (x, y)
            print(f"L={lags} {names[cause]} -> {names[effect]} n={n} F={f:.17g} p={p:.17g}")
