#!/usr/bin/python3
# smooth_reference.py - the reference numbers of smooth_kdensity.prg and smooth_fits.prg.
#
# Data: x = i^1.5 / 7 and y = sin(x) + x / 3 for i = 1..20 (x increasing,
# no ties). Printed: the automatic bandwidth of the density view (0.9
# min(s, IQR / 1.34) n^-0.2 times 2.214, quartiles x(5) and x(15)), an exact
# uniform density on 5 grid points by a direct sum, statsmodels lowess
# (frac 0.25: k = 5, it=0, delta=0) and numpy polyfit lines.
import numpy as np
from statsmodels.nonparametric.smoothers_lowess import lowess

i = np.arange(1, 21)
x = i ** 1.5 / 7
y = np.sin(x) + x / 3
n = len(x)
xs = np.sort(x)
s = x.std()
h = 0.9 * min(s, (xs[14] - xs[4]) * 0.7462686567164178) * n ** -0.2
print("automatic Epanechnikov bandwidth %.10g" % (h * 2.214))

# x.kdensity(k=u, b=1, x, 5): grid from min - 1 to max + 1.
lo, hi = x.min() - 1, x.max() + 1
g = lo + np.arange(5) * (hi - lo) / 4
g[-1] = hi
dens = [(np.abs((gi - x) / 1.0) <= 1).sum() * 0.5 / n for gi in g]
print("uniform density", " ".join("%.17g" % d for d in dens))

fit = lowess(y, x, frac=0.25, it=0, delta=0)[:, 1]
print("lowess", ", ".join("%.17g" % v for v in fit))
b1, b0 = np.polyfit(x, y, 1)
print("line %.17g %.17g" % (b0, b1))
c1, c0 = np.polyfit(x, np.log(y), 1)
print("log line %.17g %.17g" % (c0, c1))
