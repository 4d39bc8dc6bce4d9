#!/usr/bin/env python3
"""Reference values of tests/estimation/equation_tests_test.cpp.

The fixture: a quarterly workfile 1980Q1 to 1999Q4 (80 observations) with
series X, Z and Y made here from a fixed seed and rounded to four decimals,
so the test holds them exactly. The statistics are computed with numpy
least squares, the probabilities with scipy, and the restriction tests are
cross-checked with statsmodels' compare_f_test and compare_lr_test.

Run: python3 tests/estimation/equation_tests_reference.py
"""
import numpy as np
from scipy import stats
import statsmodels.api as sm

rng = np.random.default_rng(20261229)
n = 80
x = np.round(rng.normal(2.0, 1.0, n), 4)
z = np.round(rng.normal(0.0, 1.5, n), 4)
y = np.round(1.0 + 0.5 * x + 0.25 * z + 0.08 * x * x + rng.normal(0, 0.7, n), 4)
# a level shift from 1990Q1 so the Chow statistics are not small
y[40:] = np.round(y[40:] + 0.6, 4)

def fmt(a):
    return ", ".join("%.4f" % v for v in a)

print("x = {" + fmt(x) + "}")
print("z = {" + fmt(z) + "}")
print("y = {" + fmt(y) + "}")

C = 1 + np.log(2 * np.pi)

def ols(yv, cols):
    X = np.column_stack(cols)
    b, *_ = np.linalg.lstsq(X, yv, rcond=None)
    e = yv - X @ b
    ssr = float(e @ e)
    m = len(yv)
    logl = -m / 2 * (C + np.log(ssr / m))
    return b, e, ssr, logl, X.shape[1]

def restriction(u, r, m):
    _, _, ssr_u, ll_u, k_u = u
    _, _, ssr_r, ll_r, k_r = r
    f = (m - k_u) * (ssr_r - ssr_u) / ((k_u - k_r) * ssr_u)
    lr = 2 * (ll_u - ll_r)
    q = k_u - k_r
    return f, stats.f.sf(f, q, m - k_u), lr, stats.chi2.sf(lr, q)

one = np.ones(n)
base = ols(y, [one, x])
print("base coefficients %.17g %.17g" % tuple(base[0]))

# omitted Z (and, the same pair of equations, redundant Z of Y C X Z)
withz = ols(y, [one, x, z])
f, pf, lr, plr = restriction(withz, base, n)
print("omitted Z: F %.17g prob %.17g LR %.17g prob %.17g" % (f, pf, lr, plr))
mu = sm.OLS(y, np.column_stack([one, x, z])).fit()
mr = sm.OLS(y, np.column_stack([one, x])).fit()
print("  statsmodels F", mu.compare_f_test(mr)[:2], "LR", mu.compare_lr_test(mr)[:2])

# RESET with 2 fitted terms
fit = y - base[1]
reset = ols(y, [one, x, fit ** 2, fit ** 3])
f, pf, lr, plr = restriction(reset, base, n)
print("RESET 2: F %.17g prob %.17g LR %.17g prob %.17g" % (f, pf, lr, plr))

reset1 = ols(y, [one, x, fit ** 2])
f, pf, lr, plr = restriction(reset1, base, n)
print("RESET 1: F %.17g prob %.17g LR %.17g prob %.17g" % (f, pf, lr, plr))

# Chow breakpoints 1985Q1 (obs 20) and 1990Q1 (obs 40)
k = 2
parts = [(0, 20), (20, 40), (40, 80)]
ssr_sum = sum(ols(y[a:b], [one[a:b], x[a:b]])[2] for a, b in parts)
m = len(parts) - 1
f = ((n - 3 * k) * (base[2] - ssr_sum)) / ((3 * k - k) * ssr_sum)
lr = 2 * (-(n / 2) * (np.log(ssr_sum / n) + C) - base[3])
print("Chow breakpoint: F %.17g prob %.17g LR %.17g prob %.17g" %
      (f, stats.f.sf(f, m * k, n - (m + 1) * k), lr, stats.chi2.sf(lr, m * k)))

# Chow forecast from 1995Q1 (obs 60)
sub = ols(y[:60], [one[:60], x[:60]])
t2 = n - 60
f = ((60 - k) * (base[2] - sub[2])) / (t2 * sub[2])
lr = 2 * (-(n / 2) * (np.log(sub[2] / n) + C) - base[3])
print("Chow forecast: F %.17g prob %.17g LR %.17g prob %.17g" %
      (f, stats.f.sf(f, t2, 60 - k), lr, stats.chi2.sf(lr, t2)))

# TSLS Y C X with the instruments C Z: the Chow breakpoint F on the
# second-stage sums of squares ("2ssr"), the likelihood-ratio row absent
def tsls(a, b):
    Z = np.column_stack([one[a:b], z[a:b]])
    X = np.column_stack([one[a:b], x[a:b]])
    Xh = Z @ np.linalg.lstsq(Z, X, rcond=None)[0]
    beta = np.linalg.lstsq(Xh, y[a:b], rcond=None)[0]
    e = y[a:b] - X @ beta
    e2 = y[a:b] - Xh @ beta
    return float(e @ e), float(e2 @ e2)

ssr_all, ssr2_all = tsls(0, 80)
ssr_sum = sum(tsls(a, b)[0] for a, b in parts)
ssr2_sum = sum(tsls(a, b)[1] for a, b in parts)
f = ((n - 3 * k) * (ssr2_all - ssr2_sum)) / ((3 * k - k) * ssr_sum)
print("TSLS Chow breakpoint: F %.17g prob %.17g" % (f, stats.f.sf(f, m * k, n - (m + 1) * k)))
