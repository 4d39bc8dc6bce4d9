#!/usr/bin/python3
# sspace_nile_reference.py - the maximum likelihood local level of the Nile flow to 30 digits
# (tests/programs/sspace_nile.prg).
#
# The model: nile = sv1 + [var = exp(c1)], sv1 = sv1(-1) + [var = exp(c2)],
# the state diffuse with mean 0 and variance 1e6 s, s = max(1, exp(c1),
# exp(c2)): the prior moves with the variances. The filter runs in 50-digit
# arithmetic (mpmath), so the diffuse start loses nothing to rounding; the
# log likelihood is the sum of -0.5 (log 2 pi + log F(t) + v(t)^2 / F(t))
# over the 100 annual flows 1871-1970 (as published with the data sets of
# the R distribution). Its gradient and Hessian are mpmath's numerical
# derivatives at that precision, and Newton steps from a rough start drive
# the gradient below 1e-30. mpmath only, run offline; prints the values
# pasted into the program.
import os

import mpmath as mp

mp.mp.dps = 50
here = os.path.dirname(os.path.abspath(__file__))
flows = []
with open(os.path.join(here, 'sspace_nile.files', 'nile_data.prg')) as source:
    for line in source:
        if line.startswith('nile.fill'):
            flows = [mp.mpf(v) for v in line.split(None, 1)[1].split(',')]


def loglik(c1, c2):
    h, q = mp.exp(c1), mp.exp(c2)
    s = max(mp.mpf(1), h, q)
    a, p, total = mp.mpf(0), mp.mpf(10) ** 6 * s, mp.mpf(0)
    for y in flows:
        v = y - a
        f = p + h
        total -= (mp.log(2 * mp.pi) + mp.log(f) + v * v / f) / 2
        k = p / f
        a = a + k * v
        p = p - k * p + q
    return total


x = mp.matrix([mp.log(15000), mp.log(1500)])
for _ in range(40):
    g = mp.matrix([mp.diff(lambda u: loglik(u, x[1]), x[0]),
                   mp.diff(lambda u: loglik(x[0], u), x[1])])
    hxx = mp.diff(lambda u: loglik(u, x[1]), x[0], 2)
    hyy = mp.diff(lambda u: loglik(x[0], u), x[1], 2)
    hxy = mp.diff(lambda u, w: loglik(u, w), (x[0], x[1]), (1, 1))
    step = mp.lu_solve(mp.matrix([[hxx, hxy], [hxy, hyy]]), g)
    x = x - step
    if mp.norm(step) < mp.mpf(10) ** -35:
        break
print('gradient', mp.nstr(g[0], 3), mp.nstr(g[1], 3))
print('coefficients', mp.nstr(x[0], 20), mp.nstr(x[1], 20))
print('variances', mp.nstr(mp.exp(x[0]), 20), mp.nstr(mp.exp(x[1]), 20))
print('logl', mp.nstr(loglik(x[0], x[1]), 20))
