#!/usr/bin/python3
# Reference values of unit_root_test.cpp: statsmodels' adfuller and kpss on
# the test's series y(t) = y(t-1) + e(t), e(t) = sin(1.7 t) + cos(0.3 t^2),
# t = 1 .. 100 (y(1) = e(1)), run offline with /usr/bin/python3.
import numpy as np
from statsmodels.tsa.stattools import adfuller, kpss
from statsmodels.tsa.adfvalues import mackinnonp, mackinnoncrit
t = np.arange(1, 101, dtype=float)
e = np.sin(1.7 * t) + np.cos(0.3 * t * t)
y = np.cumsum(e)
for reg in ('c', 'ct', 'n'):
    r = adfuller(y, maxlag=4, regression=reg, autolag=None)
    print('adf fixed 4', reg, repr(r[0]), repr(r[1]), r[2], r[3])
    r = adfuller(y, maxlag=12, regression=reg, autolag='BIC')
    print('adf sic 12', reg, repr(r[0]), repr(r[1]), r[2], r[3])
    r = adfuller(y, maxlag=12, regression=reg, autolag='AIC')
    print('adf aic 12', reg, repr(r[0]), repr(r[1]), r[2], r[3])
for reg in ('c', 'ct'):
    for b in (0, 4, 7):
        r = kpss(y, regression=reg, nlags=b)
        print('kpss', reg, b, repr(r[0]))
print('p tau -2.5 c 1', repr(mackinnonp(-2.5, 'c', 1)))
print('p tau -3.5 ct 2', repr(mackinnonp(-3.5, 'ct', 2)))
print('crit c 1 T=100', [repr(v) for v in mackinnoncrit(1, 'c', 100)])
