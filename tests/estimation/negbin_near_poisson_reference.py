# negbin_near_poisson_reference.py - reference estimates of the negative binomial count model
# on equidispersed data, for tests/programs/negbin_near_poisson.prg.
#
# Three samples of 300 Poisson draws, y ~ Poisson(exp(0.5 + 0.3 x)) with x
# standard normal rounded to three decimals (numpy's default_rng with the
# seeds 107, 15 and 2), are written to negbin_near_poisson.files/draws.csv.
# The log likelihood of the model with mean m = exp(c + b x) and
# dispersion a = exp(s) is taken in the form that is exact as a goes to 0,
#   sum_{j<y} log(1 + j a) + y log m - y log(1 + a m) - log(1 + a m)/a - log y!,
# maximised by scipy.optimize (BFGS) and then polished by Newton steps in
# mpmath at 40 digits. Seeds 107 and 15 have their maximum inside (shapes
# about -7.8 and -4.9); seed 2 is underdispersed, the likelihood rises
# towards the Poisson one as s goes to minus infinity, and its reference
# is the Poisson fit (c, b and the log likelihood) with the slope of the
# likelihood in a at a = 0, which is negative. Run offline with
# /usr/bin/python3 (numpy, scipy, mpmath); the tests never run it.
import os

import mpmath as mp
import numpy as np
from scipy import optimize, special

mp.mp.dps = 40
here = os.path.dirname(os.path.abspath(__file__))
seeds = (107, 15, 2)


def draws(seed):
    rng = np.random.default_rng(seed)
    x = np.round(rng.normal(size=300), 3)
    y = rng.poisson(np.exp(0.5 + 0.3 * x)).astype(int)
    return x, y


def loglik(theta, x, y):
    c, b, s = theta
    a = np.exp(s)
    xb = c + b * x
    m = np.exp(xb)
    l = y * xb - y * np.log1p(a * m) - np.log1p(a * m) / a - special.gammaln(y + 1)
    l += np.array([np.sum(np.log1p(np.arange(k) * a)) for k in y])
    return np.sum(l)


def loglik_mp(theta, x, y):
    c, b, s = theta
    a = mp.exp(s)
    total = mp.mpf(0)
    for xt, yt in zip(x, y):
        xb = c + b * mp.mpf(float(xt))
        m = mp.exp(xb)
        total += yt * xb - yt * mp.log1p(a * m) - mp.log1p(a * m) / a - mp.loggamma(yt + 1)
        total += mp.fsum(mp.log1p(j * a) for j in range(int(yt)))
    return total


def poisson_mp(theta, x, y):
    c, b = theta
    total = mp.mpf(0)
    for xt, yt in zip(x, y):
        xb = c + b * mp.mpf(float(xt))
        total += yt * xb - mp.exp(xb) - mp.loggamma(yt + 1)
    return total


def newton(f, start, steps=8):
    z = [mp.mpf(v) for v in start]
    k = len(z)
    for _ in range(steps):
        g = mp.matrix([mp.diff(f, z, tuple(1 if j == i else 0 for j in range(k)))
                       for i in range(k)])
        H = mp.matrix(k, k)
        for i in range(k):
            for j in range(k):
                order = [0] * k
                order[i] += 1
                order[j] += 1
                H[i, j] = mp.diff(f, z, tuple(order))
        step = mp.lu_solve(H, g)
        z = [z[i] - step[i] for i in range(k)]
    return z, f(*z)


with open(os.path.join(here, "..", "programs", "negbin_near_poisson.files", "draws.csv"),
          "w") as out:
    samples = {s: draws(s) for s in seeds}
    out.write(",".join("x%d,y%d" % (s, s) for s in seeds) + "\n")
    for t in range(300):
        out.write(",".join("%.3f,%d" % (samples[s][0][t], samples[s][1][t]) for s in seeds)
                  + "\n")

for seed in seeds:
    x, y = samples[seed]
    if seed == 2:
        f = lambda *z: poisson_mp(z, x, y)
        z, ll = newton(f, [0.5, 0.3])
        m = [mp.exp(z[0] + z[1] * mp.mpf(float(v))) for v in x]
        slope = mp.fsum(((int(yt) - mt) ** 2 - int(yt)) / 2 for yt, mt in zip(y, m))
        print("seed %d Poisson c b %s %s logl %s slope in a at 0: %s"
              % (seed, mp.nstr(z[0], 15), mp.nstr(z[1], 15), mp.nstr(ll, 15),
                 mp.nstr(slope, 6)))
        continue
    r = optimize.minimize(lambda z: -loglik(z, x, y), [0.5, 0.3, -3.0], method="BFGS",
                          options={"gtol": 1e-10})
    f = lambda *z: loglik_mp(z, x, y)
    z, ll = newton(f, r.x)
    print("seed %d c b s %s %s %s logl %s (scipy %.10f)"
          % (seed, mp.nstr(z[0], 15), mp.nstr(z[1], 15), mp.nstr(z[2], 15), mp.nstr(ll, 15),
             -r.fun))
