#!/usr/bin/env python3
# moving_average_reference.py - reference factors of the moving-average adjustment, by numpy.
#
# Makes the values stored in moving_average_test.cpp. For each series the
# centred 2 x s moving average around every observation whose window fits
# in the range is taken with numpy's convolution (weights 1/2s at both ends,
# 1/s between); a period's factor is the mean over its years of x / average
# (ratio) or x - average (difference); the ratio factors are divided by
# their geometric mean, the difference factors shifted by their mean.
import numpy as np


def factors(x, s, first_period, additive):
    x = np.asarray(x, dtype=float)
    e = s // 2
    w = np.ones(s + 1) / s
    w[0] = w[-1] = 0.5 / s
    average = np.convolve(x, w, mode="valid")  # centres e .. n-1-e
    centres = np.arange(e, len(x) - e)
    periods = (first_period - 1 + centres) % s
    term = x[centres] - average if additive else x[centres] / average
    f = np.array([term[periods == p].mean() for p in range(s)])
    if additive:
        return f - f.mean()
    return f / np.exp(np.log(f).mean())


def quarterly():
    # 22 quarters from 1990Q3.
    t = np.arange(22)
    season = np.array([5.0, -3.0, 8.0, -10.0])
    period = (2 + t) % 4
    return 100 + 2 * t + season[period] + ((t * 7) % 5) / 10


def monthly():
    # 53 months from 1990:05.
    t = np.arange(53)
    period = (4 + t) % 12
    return 50 + 0.5 * t + 4 * np.sin(2 * np.pi * period / 12) + ((t * 3) % 7) / 10


np.set_printoptions(precision=17)
for name, x, s, p in (("quarterly", quarterly(), 4, 3), ("monthly", monthly(), 12, 5)):
    print(name, "values", ", ".join(repr(float(v)) for v in x))
    for additive in (False, True):
        f = factors(x, s, p, additive)
        print(name, "difference" if additive else "ratio", ", ".join(repr(float(v)) for v in f))
# The program test's shorter sample: the quarters from 1992Q1 on.
print("quarterly from 1992Q1 ratio", ", ".join(repr(float(v)) for v in factors(quarterly()[6:], 4, 1, False)))
