#!/usr/bin/env python3
"""mesh_reference.py - reference values of the mesh tests (tests/stats/mesh_test.cpp).

Independence tests by scipy.stats.chi2_contingency (Pearson and likelihood
ratio, no continuity correction), quantiles by numpy's methods that match
the sample quantile types 4, 5, 6, 8 and 9 of Hyndman and Fan. Run offline;
the tests keep the printed numbers.
"""
import numpy as np
from scipy.stats import chi2_contingency

# 2 x 2 counts, dimension 0 fastest: cells (0,0)=10 (1,0)=20 (0,1)=30 (1,1)=40.
table = np.array([[10, 30], [20, 40]])  # rows dimension 0, columns dimension 1
chi, p, df, expected = chi2_contingency(table, correction=False)
print("2x2 pearson %.15g p %.15g df %d" % (chi, p, df))
print("2x2 expected", expected.tolist())
chi_y, p_y, _, _ = chi2_contingency(table, correction=True)
print("2x2 yates %.15g" % chi_y)
g, pg, _, _ = chi2_contingency(table, correction=False, lambda_="log-likelihood")
print("2x2 likelihood ratio %.15g p %.15g" % (g, pg))

# 2 x 3 counts.
table = np.array([[5, 9, 4], [7, 2, 11]])
chi, p, df, expected = chi2_contingency(table, correction=False)
print("2x3 pearson %.15g p %.15g df %d" % (chi, p, df))
g, pg, _, _ = chi2_contingency(table, correction=False, lambda_="log-likelihood")
print("2x3 likelihood ratio %.15g p %.15g" % (g, pg))

# Quantiles of one cell by the five methods (codes 0 .. 4 of quantilePosition).
values = np.array([7.0, 1.0, 4.0, 10.0, 2.0, 8.0, 3.0])
methods = ["hazen", "interpolated_inverted_cdf", "weibull", "normal_unbiased", "median_unbiased"]
for p in (0.1, 0.25, 0.6):
    print("p=%g" % p, ["%.15g" % np.quantile(values, p, method=m) for m in methods])

# Layers of a 2 x 2 x 2 table: layer 1 counts (0,0)=5 (1,0)=7 (0,1)=9 (1,1)=2,
# and the total layer (the sum of layer 0, the first 2 x 2 above, and layer 1).
for name, t in (("layer 1", [[5, 9], [7, 2]]), ("total layer", [[15, 39], [27, 42]])):
    chi, p, df, _ = chi2_contingency(np.array(t), correction=False)
    g, _, _, _ = chi2_contingency(np.array(t), correction=False, lambda_="log-likelihood")
    print("%s pearson %.15g likelihood ratio %.15g df %d" % (name, chi, g, df))
