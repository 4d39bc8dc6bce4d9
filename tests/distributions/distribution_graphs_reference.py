#!/usr/bin/python3
# distribution_graphs_reference.py - makes distribution_graphs_reference.inc, the reference values
# of distribution_graphs_test.cpp: scipy quantiles at plotting positions and the beta bounds of
# the empirical distribution function.
#
# Run: /usr/bin/python3 tests/distributions/distribution_graphs_reference.py > tests/distributions/distribution_graphs_reference.inc
import numpy as np
from scipy import stats

DATA = [2.5, -1.0, 0.3, 4.2, 1.1, -2.2, 0.7]
n = len(DATA)
# (c, a) of Cleveland and Tukey.
METHODS = {"Cleveland": (0.5, 0.0), "Tukey": (1 / 3, 1 / 3)}
FAMILIES = {
    "Normal": stats.norm.ppf,
    "Uniform": lambda p: p,
    "Exponential": stats.expon.ppf,
    "ExtremeValue": stats.gumbel_l.ppf,
    "Logistic": stats.logistic.ppf,
}

def emit(name, values):
    print("constexpr double %s[] = {%s};" % (name, ", ".join("%.17g" % v for v in values)))

print("// Made by distribution_graphs_reference.py; do not edit.")
emit("QQData", DATA)
for mname, (c, a) in METHODS.items():
    p = (np.arange(1, n + 1) - c) / (n + a)
    for fname, ppf in FAMILIES.items():
        emit("QQ%s%s" % (fname, mname), ppf(p))
# CDF bounds at the Cleveland positions: K = ceil(n p).
p = (np.arange(1, n + 1) - 0.5) / n
K = np.ceil(n * p)
lo = [0.0 if k == 0 else stats.beta.ppf(0.025, k, n - k + 1) for k in K]
hi = [1.0 if k == n else stats.beta.ppf(0.975, k + 1, n - k) for k in K]
emit("CdfLower", lo)
emit("CdfUpper", hi)
