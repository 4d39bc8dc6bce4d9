#!/usr/bin/python3
# special_functions_reference.py - makes special_functions_reference.inc, the 50-digit reference
# values of special_functions_test.cpp: every special function and distribution word of the
# command language at ordinary, large and extreme arguments and in both tails.
#
# Run: /usr/bin/python3 tests/distributions/special_functions_reference.py > tests/distributions/special_functions_reference.inc
#
# Each argument is the double the test passes, read back exactly (mpf(float)), so a value is the
# function of that double, rounded once to the nearest double. Each row also carries the bound
# the test allows:
# - relative 1e-13;
# - for a value beyond 1e100 or below 1e-100, relative 4 u |ln f| (u = 2^-53) when that is more:
#   such a value is e to the power of an exponent |ln f| > 230, which a double carries only to
#   its own rounding, so two roundings of the exponent are allowed;
# - absolute, where the value passes through a zero (the positive root of the digamma
#   function), stated in the case itself; a value below the smallest normal double is given as 0
#   with an absolute bound of that size.
import math
import sys

import mpmath as mp

mp.mp.dps = 50

U = mp.mpf(2) ** -53
SMALLEST_NORMAL = 2.2250738585072014e-308


def F(x):
    return mp.mpf(float(x))


# ---- the functions, in the words' argument order ----

def gamma_(x):
    return mp.gamma(x)


def betainc_cf(x, a, b):
    """I_x(a, b) by its continued fraction (modified Lentz) for x <= (a + 1)/(a + b + 2),
    where it converges; x^a (1 - x)^b / (a B(a, b)) at 20 more digits, so that the log gamma
    values of large parameters do not cancel into the 50."""
    with mp.workdps(mp.mp.dps + 20):
        x, a, b = mp.mpf(x), mp.mpf(a), mp.mpf(b)
        tiny = mp.mpf(10) ** -300
        c, d = mp.mpf(1), 1 - (a + b) * x / (a + 1)
        d = 1 / (d if abs(d) > tiny else tiny)
        h = d
        for m in range(1, 10 ** 7):
            m2 = 2 * m
            for num in (m * (b - m) * x / ((a + m2 - 1) * (a + m2)),
                        -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1))):
                d = 1 + num * d
                d = 1 / (d if abs(d) > tiny else tiny)
                c = 1 + num / c
                if abs(c) < tiny:
                    c = tiny
                h *= d * c
            if abs(d * c - 1) < mp.mpf(10) ** -(mp.mp.dps + 5):
                break
        else:
            raise RuntimeError("no convergence")
        lbeta = mp.loggamma(a) + mp.loggamma(b) - mp.loggamma(a + b)
        return mp.exp(a * mp.log(x) + b * mp.log1p(-x) - lbeta) * h / a


def betainc_side(x, a, b, upper):
    x = mp.mpf(x)
    if x == 0 or x == 1:
        return mp.mpf(1 if (x == 1) != upper else 0)
    if x <= (a + 1) / (a + b + 2):
        v = betainc_cf(x, a, b)
        return 1 - v if upper else v
    v = betainc_cf(1 - x, b, a)
    return v if upper else 1 - v


def betainc_(x, a, b):
    return betainc_side(x, a, b, False)


def betainc_upper(x, a, b):
    return betainc_side(x, a, b, True)


def gammainc_side(a, x, upper):
    """P(a, x), or Q(a, x) when upper: Pearson's series for x < a + 1, where P is at most about
    a half, the continued fraction of Q (modified Lentz) above, each at 20 more digits; the
    other side as 1 minus it, which does not cancel there."""
    with mp.workdps(mp.mp.dps + 20):
        a, x = mp.mpf(a), mp.mpf(x)
        if x == 0:
            return mp.mpf(1 if upper else 0)
        eps = mp.mpf(10) ** -(mp.mp.dps + 5)
        if x < a + 1:
            term = total = 1 / a
            n = a
            while True:
                n += 1
                term *= x / n
                total += term
                if term < eps * total:
                    break
            v = mp.exp(a * mp.log(x) - x - mp.loggamma(a)) * total
            return 1 - v if upper else v
        tiny = mp.mpf(10) ** -300
        b = x + 1 - a
        c, d = 1 / tiny, 1 / b
        h = d
        i = 0
        while True:
            i += 1
            an = -i * (i - a)
            b += 2
            d = an * d + b
            d = 1 / (d if abs(d) > tiny else tiny)
            c = b + an / c
            if abs(c) < tiny:
                c = tiny
            h *= d * c
            if abs(d * c - 1) < eps:
                break
        v = mp.exp(a * mp.log(x) - x - mp.loggamma(a)) * h
        return v if upper else 1 - v


def gammainc_lower(a, x):
    return gammainc_side(a, x, False)


def gammainc_upper(a, x):
    return gammainc_side(a, x, True)


def invert(cdf, p, lo, hi, whole=False, log=False):
    """The x in [lo, hi] with cdf(x) = p by bisection (the smallest whole x with cdf(x) >= p
    when whole), in the logarithm of x when log."""
    p = mp.mpf(p)
    if whole:
        lo, hi = int(lo), int(hi)
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if cdf(mp.mpf(mid)) >= p:
                hi = mid
            else:
                lo = mid
        return mp.mpf(hi)
    lo, hi = mp.mpf(lo), mp.mpf(hi)
    for _ in range(400):
        mid = mp.sqrt(lo * hi) if log else (lo + hi) / 2
        if cdf(mid) < p:
            lo = mid
        else:
            hi = mid
        if hi - lo <= mp.mpf(10) ** -45 * abs(hi):
            break
    return (lo + hi) / 2


def cnorm(x):
    return mp.ncdf(x)


def dnorm(x):
    return mp.npdf(x)


def qnorm(p):
    return invert(mp.ncdf, p, -40, 40)


def tdist(t, df):  # P(|T| > |t|)
    return betainc_(df / (df + t * t), df / 2, mp.mpf(1) / 2)


def ctdist(t, df):
    h = tdist(t, df) / 2
    return h if t < 0 else 1 - h


def dtdist(t, df):
    return mp.exp(mp.loggamma((df + 1) / 2) - mp.loggamma(df / 2)) / mp.sqrt(df * mp.pi) * (
        1 + t * t / df) ** (-(df + 1) / 2)


def qtdist(p, df):
    if p < 0.5:
        return -qtdist(1 - p, df)
    # P(T > t) = I_{df/(df+t²)}(df/2, 1/2)/2 falls in t.
    target = (1 - p) * 2
    h = invert(lambda h: betainc_(h, df / 2, mp.mpf(1) / 2), target, 0, 1)
    return mp.sqrt(df * (1 - h) / h)


def fdist(x, d1, d2):  # upper tail
    return betainc_(d2 / (d2 + d1 * x), d2 / 2, d1 / 2)


def cfdist(x, d1, d2):
    return betainc_(d1 * x / (d2 + d1 * x), d1 / 2, d2 / 2)


def dfdist(x, d1, d2):
    m, r = d1 / 2, d2 / 2
    return mp.exp(m * mp.log(d1) + r * mp.log(d2) + (m - 1) * mp.log(x) - (m + r) * mp.log(d2 + d1 * x)
                  - mp.log(mp.beta(m, r)))


def qfdist(p, d1, d2):
    w = invert(lambda w: betainc_(w, d1 / 2, d2 / 2), p, 0, 1)
    return d2 * w / (d1 * (1 - w))


def chisq(x, df):
    return gammainc_upper(df / 2, x / 2)


def cchisq(x, df):
    return gammainc_lower(df / 2, x / 2)


def qchisq(p, df):
    return 2 * qgamma_unit(p, df / 2)


def qgamma_unit(p, a):
    hi = mp.mpf(a) + 60 * mp.sqrt(a) + 200
    return invert(lambda x: gammainc_lower(a, x), p, mp.mpf(10) ** -300, hi, log=True)


def cgamma(x, b, r):
    return gammainc_lower(r, x / b)


def dgamma(x, b, r):
    return mp.exp((r - 1) * mp.log(x) - x / b - r * mp.log(b) - mp.loggamma(r))


def qgamma(p, b, r):
    return b * qgamma_unit(p, r)


def cbeta(x, a, b):
    return betainc_(x, a, b)


def dbeta(x, a, b):
    return mp.exp((a - 1) * mp.log(x) + (b - 1) * mp.log(1 - x) - mp.log(mp.beta(a, b)))


def qbeta(p, a, b):
    return invert(lambda x: betainc_(x, a, b), p, 0, 1)


def clognorm(x, mu, s):
    return mp.ncdf((mp.log(x) - mu) / s)


def dlognorm(x, mu, s):
    return mp.npdf((mp.log(x) - mu) / s) / (x * s)


def qlognorm(p, mu, s):
    return mp.exp(mu + s * qnorm(p))


def cexp(x, m):
    return -mp.expm1(-x / m)


def dexp(x, m):
    return mp.exp(-x / m) / m


def qexp(p, m):
    return -m * mp.log1p(-p)


def clogistic(x):
    return 1 / (1 + mp.exp(-x))


def dlogistic(x):
    return mp.exp(-x) / (1 + mp.exp(-x)) ** 2


def qlogistic(p):
    return mp.log(p / (1 - p))


def cextreme(x):
    return -mp.expm1(-mp.exp(x))


def dextreme(x):
    return mp.exp(x - mp.exp(x))


def qextreme(p):
    return mp.log(-mp.log1p(-p))


def cweib(x, b, c):
    return -mp.expm1(-(x / b) ** c)


def dweib(x, b, c):
    return c / b * (x / b) ** (c - 1) * mp.exp(-(x / b) ** c)


def qweib(p, b, c):
    return b * (-mp.log1p(-p)) ** (1 / c)


def cpareto(x, k, a):
    return 1 - (k / x) ** a


def dpareto(x, k, a):
    return a * k ** a / x ** (a + 1)


def qpareto(p, k, a):
    return k * (1 - p) ** (-1 / a)


def claplace(x):
    return mp.exp(x) / 2 if x <= 0 else 1 - mp.exp(-x) / 2


def dlaplace(x):
    return mp.exp(-abs(x)) / 2


def qlaplace(p):
    return mp.log(2 * p) if p < 0.5 else -mp.log(2 * (1 - p))


def cunif(x, a, b):
    return (x - a) / (b - a)


def dunif(x, a, b):
    return 1 / (b - a)


def qunif(p, a, b):
    return a + (b - a) * p


# The generalized error distribution of unit variance: with λ² = Γ(1/r)/Γ(3/r),
# f(x) = r/(2 λ Γ(1/r)) exp(-|x/λ|^r).
def ged_lambda(r):
    return mp.sqrt(mp.gamma(1 / r) / mp.gamma(3 / r))


def dged(x, r):
    lam = ged_lambda(r)
    return r / (2 * lam * mp.gamma(1 / r)) * mp.exp(-abs(x / lam) ** r)


def dlogged(x, r):
    return mp.log(dged(x, r))


def cged(x, r):
    lam = ged_lambda(r)
    upper = gammainc_upper(1 / r, abs(x / lam) ** r) / 2
    return upper if x < 0 else 1 - upper


def qged(p, r):
    return invert(lambda x: cged(x, r), p, -60, 60)


def cbinom(x, n, p):
    k = mp.floor(x)
    return betainc_upper(p, k + 1, n - k)


def dbinom(x, n, p):
    return mp.exp(mp.loggamma(n + 1) - mp.loggamma(x + 1) - mp.loggamma(n - x + 1)
                  + x * mp.log(p) + (n - x) * mp.log1p(-p))


def qbinom(q, n, p):
    return invert(lambda x: cbinom(x, n, p), q, -1, n, whole=True)


def cpoisson(x, m):
    return gammainc_upper(mp.floor(x) + 1, m)


def dpoisson(x, m):
    return mp.exp(x * mp.log(m) - m - mp.loggamma(x + 1))


def qpoisson(q, m):
    return invert(lambda x: cpoisson(x, m), q, -1, int(m + 60 * math.sqrt(m) + 100), whole=True)


def cnegbin(x, n, p):
    return betainc_(p, n, mp.floor(x) + 1)


def dnegbin(x, n, p):
    return mp.exp(mp.loggamma(x + n) - mp.loggamma(n) - mp.loggamma(x + 1)
                  + n * mp.log(p) + x * mp.log1p(-p))


def qnegbin(q, n, p):
    mean = float(n * (1 - p) / p)
    return invert(lambda x: cnegbin(x, n, p), q, -1, int(mean + 60 * math.sqrt(mean / float(p)) + 100),
                  whole=True)


def betalogder(a, b, t):
    d = {1: lambda: mp.digamma(a) - mp.digamma(a + b), 2: lambda: mp.digamma(b) - mp.digamma(a + b),
         3: lambda: mp.psi(1, a) - mp.psi(1, a + b), 4: lambda: -mp.psi(1, a + b),
         5: lambda: mp.psi(1, b) - mp.psi(1, a + b)}
    return d[int(t)]()


def betader(a, b, t):
    orders = {1: (1, 0), 2: (0, 1), 3: (2, 0), 4: (1, 1), 5: (0, 2)}[int(t)]
    return mp.diff(mp.beta, (a, b), orders)


def gammaincder(x, a, t):
    orders = {1: (1, 0), 2: (0, 1), 3: (2, 0), 4: (1, 1), 5: (0, 2), 6: (0, 0)}[int(t)]
    return mp.diff(lambda xx, aa: gammainc_lower(aa, xx), (x, a), orders)


def betaincder(x, a, b, t):
    orders = {1: (1, 0, 0), 2: (0, 1, 0), 3: (0, 0, 1), 4: (2, 0, 0), 5: (1, 1, 0), 6: (1, 0, 1),
              7: (0, 2, 0), 8: (0, 1, 1), 9: (0, 0, 2)}[int(t)]
    return mp.diff(lambda xx, aa, bb: betainc_(xx, aa, bb), (x, a, b), orders)


def besselk(nu, x, scaled):
    v = mp.besselk(nu, x)
    return v * mp.exp(x) if scaled else v


# Word, code name, function, cases.
# A case is a tuple of arguments, or (arguments, absolute bound).
TABLE = [
    ("@gamma", "Gamma", gamma_, [
        (0.5,), (1e-300,), (1e-8,), (2.5,), (10.3,), (50.5,), (100.25,), (170.5,), (171.6,),
        (-0.5,), (-1.5,), (-2.5,), (-1e-8,), (-2.999999,), (-10.3,), (-100.5,), (-160.5,), (-170.5,), (-180.5,)]),
    ("@gammalog", "GammaLog", mp.loggamma, [
        (1e-300,), (0.5,), (0.999,), (1.001,), (1.5,), (1.9999,), (2.0001,), (3.7,), (10.0,),
        (1000.0,), (1e6,), (1e15,), (1e300,)]),
    ("@digamma", "Digamma", mp.digamma, [
        (1e-9,), (0.5,), (1.0,), ((1.4616321449683623,), 1e-16), (1.5,), (3.3,), (10.0,),
        (50.5,), (1e6,), (1e15,), (-0.5,), (-2.5,), (-1.1,), (-10.3,), (-100.7,), (-1e-6,)]),
    ("@trigamma", "Trigamma", lambda x: mp.polygamma(1, x), [
        (1e-9,), (0.5,), (1.0,), (2.5,), (10.0,), (1000.0,), (1e8,), (-0.5,), (-1.5,),
        (-3.3,), (-1e-5,), (-20.2,)]),
    ("@beta", "Beta", mp.beta, [
        (0.5, 0.5), (1e-5, 3.0), (2.5, 4.5), (300.0, 400.0), (1e5, 0.5), (50.0, 60.0),
        (1000.0, 2e-3), (1e5, 1e5)]),
    ("@betalog", "BetaLog", lambda a, b: mp.log(mp.beta(a, b)), [
        (300.0, 400.0), (1e5, 0.5), (1e5, 1e5), (1e10, 1e10), (0.5, 0.5), (1e-10, 1e-10),
        (1e6, 3.0), (2.0, 3.0), (20.0, 1e4)]),
    ("@betainc", "BetaInc", betainc_, [
        (0.3, 2.0, 3.0), (0.01, 0.5, 0.5), (0.99999999, 5e4, 0.5), (0.9, 100.0, 10.0),
        (0.49, 1000.0, 1000.0), (0.51, 1000.0, 1000.0), (0.495, 1e4, 1e4), (0.497, 1e5, 1e5),
        (1e-10, 2.0, 3.0), (0.9999, 0.5, 30.0), (1e-7, 0.2, 1e6), (0.2, 20.0, 200.0), (0.4, 1000.0, 1000.0),
        (0.5, 1e-3, 1e-3)]),
    ("@betaincinv", "BetaIncInv", lambda p, a, b: qbeta(p, a, b), [
        (0.3, 2.0, 3.0), (1e-10, 2.0, 3.0), (0.999, 5.0, 0.5), (0.025, 1e4, 2e4),
        (0.9, 0.3, 0.7)]),
    ("@gammainc", "GammaInc", lambda x, a: gammainc_lower(a, x), [
        (2.0, 3.0), (0.1, 0.5), (1e-10, 0.1), (30.0, 3.0), (1100.0, 1000.0), (900.0, 1000.0),
        (1001000.0, 1e6), (997000.0, 1e6), (1e9, 1e9), (5.0, 100.0), (1e-3, 1e-3),
        (1e10 - 3e5, 1e10), (1e10 + 1e5, 1e10), (1500.0, 1500.0),
        (1410.0, 2000.0), (1390.0, 2000.0)]),
    ("@gammaincinv", "GammaIncInv", lambda p, a: qgamma_unit(p, a), [
        (0.3, 3.0), (1e-10, 3.0), (0.99, 0.5), (0.5, 1e4), (0.025, 1e6)]),
    ("@erf", "Erf", mp.erf, [(0.1,), (1.0,), (-1.0,), (3.0,), (1e-8,)]),
    ("@erfc", "Erfc", mp.erfc, [(0.5,), (5.0,), (10.0,), (26.0,), (-1.0,)]),
    ("@fact", "Fact", lambda n: mp.factorial(n), [(5.0,), (20.0,), (25.0,), (100.0,), (170.0,)]),
    ("@factlog", "FactLog", lambda n: mp.loggamma(n + 1), [(1000.0,), (1e6,), (3.0,)]),
    ("@binomial", "Binom", mp.binomial, [(10.0, 3.0), (50.0, 25.0), (1000.0, 500.0), (60.0, 30.0)]),
    ("@binomiallog", "BinomLog", lambda n, k: mp.log(mp.binomial(n, k)), [(1e6, 3e5), (1e9, 10.0)]),
    ("@besselk", "BesselK", besselk, [
        (0.0, 1.0, 0.0), (0.5, 2.0, 0.0), (2.3, 0.1, 0.0), (10.0, 5.0, 1.0), (0.3, 700.0, 0.0),
        (1.7, 30.0, 1.0)]),
    ("@betalogder", "BetaLogDer", betalogder, [(2.5, 4.0, t) for t in (1.0, 2.0, 3.0, 4.0, 5.0)]
     + [(1e5, 0.5, 1.0), (300.0, 400.0, 4.0)]),
    ("@betader", "BetaDer", betader, [(2.5, 4.0, t) for t in (1.0, 2.0, 3.0, 4.0, 5.0)]),
    # The closed forms in x and P itself; the derivatives in the shape (types 2 and 5) stop at
    # a tolerance of 1e-12 and are not held to 13 digits here.
    ("@gammaincder", "GammaIncDer", gammaincder, [(1.5, 3.0, t) for t in (1.0, 3.0, 4.0, 6.0)]),
    ("@betaincder", "BetaIncDer", betaincder, [(0.3, 2.0, 3.0, t) for t in range(1, 10)]
     + [(0.9, 30.0, 4.0, t) for t in (2.0, 3.0, 7.0, 8.0, 9.0)] + [(0.2, 0.5, 0.7, 2.0)]),
    ("@cnorm", "CNorm", cnorm, [(-1.0,), (1.96,), (-10.0,), (-37.0,), (5.0,), (8.0,), (0.0,)]),
    ("@dnorm", "DNorm", dnorm, [(0.0,), (1.0,), (12.7,), (37.0,), (38.5,)]),
    ("@qnorm", "QNorm", qnorm, [(0.975,), (1e-10,), (0.9999999999,), (1e-300,), (0.5000000001,)]),
    ("@tdist", "TDist", tdist, [(2.0, 5.0), (10.0, 3.0), (2.0, 1e5), (1000.0, 2.0), (0.5, 0.3),
                                         (3.0, 2000.0), (5.0, 999.0)]),
    ("@ctdist", "CTDist", ctdist, [(-3.0, 10.0), (1.5, 1e4), (-50.0, 4.0), (0.2, 1.0), (-30.0, 500.0)]),
    ("@dtdist", "DTDist", dtdist, [(0.5, 7.0), (10.0, 1e6), (1.0, 0.5), (3.0, 500.0)]),
    ("@qtdist", "QTDist", qtdist, [(0.975, 10.0), (1e-8, 3.0), (0.6, 1e5), (0.999, 1.5)]),
    ("@fdist", "FDist", fdist, [(3.0, 2.0, 10.0), (1e-3, 1.0, 1e5), (50.0, 5.0, 5.0),
                                           (1.01, 1e4, 1e4), (0.5, 1e5, 3.0), (40.0, 3.0, 30.0)]),
    ("@cfdist", "CFDist", cfdist, [(1e-3, 1.0, 1e5), (0.1, 3.0, 20.0), (0.9, 1e4, 1e4),
                                              (1e-6, 4.0, 6.0)]),
    ("@dfdist", "DFDist", dfdist, [(1.0, 3.0, 7.0), (1.01, 1e5, 1e5), (1e-3, 1.0, 1e5)]),
    ("@qfdist", "QFDist", qfdist, [(0.95, 3.0, 20.0), (1e-6, 2.0, 8.0), (0.5, 1e5, 1e5)]),
    ("@chisq", "ChiSq", chisq, [(3.84, 1.0), (100.0, 10.0), (101000.0, 1e5), (2005000.0, 2e6), (2590.0, 2000.0), (2610.0, 2000.0),
                                         (1000.0, 3.0)]),
    ("@cchisq", "CChiSq", cchisq, [(0.01, 1.0), (99000.0, 1e5), (5.0, 2000.0), (3.0, 4.0)]),
    ("@dchisq", "DChiSq", lambda x, df: dgamma(x, 2, df / 2), [(3.0, 4.0), (1e5, 1e5), (1e-3, 1.0)]),
    ("@qchisq", "QChiSq", qchisq, [(0.95, 1.0), (1e-8, 3.0), (0.5, 1e6), (0.999, 0.1)]),
    ("@cgamma", "CGamma", cgamma, [(2.0, 1.5, 3.0), (1000500.0, 1.0, 1e6), (1e-3, 2.0, 0.5),
                                              (40.0, 1.0, 5.0)]),
    ("@dgamma", "DGamma", dgamma, [(3.0, 2.0, 5.0), (1e4, 1.0, 1e4), (0.1, 3.0, 0.5)]),
    ("@qgamma", "QGamma", qgamma, [(0.3, 2.0, 4.0), (0.9, 1.0, 1e5), (1e-9, 1.0, 0.2)]),
    ("@cbeta", "CBeta", cbeta, [(0.4, 300.0, 400.0), (0.2, 2.0, 5.0), (0.999, 0.5, 0.5)]),
    ("@dbeta", "DBeta", dbeta, [(0.3, 2.0, 5.0), (0.43, 300.0, 400.0), (1e-3, 0.5, 3.0)]),
    ("@qbeta", "QBeta", qbeta, [(0.1, 300.0, 400.0), (0.5, 2.0, 3.0), (0.99, 0.5, 0.5)]),
    ("@clognorm", "CLogNorm", clognorm, [(2.0, 0.0, 1.0), (1e-3, 0.5, 0.5)]),
    ("@dlognorm", "DLogNorm", dlognorm, [(2.0, 0.5, 0.3)]),
    ("@qlognorm", "QLogNorm", qlognorm, [(0.9, 1.0, 2.0), (1e-8, 0.0, 1.0)]),
    ("@cexp", "CExp", cexp, [(1e-10, 1.0), (30.0, 2.0)]),
    ("@dexp", "DExp", dexp, [(3.0, 2.0)]),
    ("@qexp", "QExp", qexp, [(1e-12, 1.0), (0.99, 3.0)]),
    ("@clogistic", "CLogistic", clogistic, [(-40.0,), (2.0,)]),
    ("@dlogistic", "DLogistic", dlogistic, [(30.0,), (0.0,)]),
    ("@qlogistic", "QLogistic", qlogistic, [(1e-10,), (0.7,)]),
    ("@cextreme", "CExtreme", cextreme, [(-30.0,), (1.0,)]),
    ("@dextreme", "DExtreme", dextreme, [(2.0,), (-20.0,)]),
    ("@qextreme", "QExtreme", qextreme, [(1e-10,), (0.99,)]),
    ("@cweib", "CWeib", cweib, [(1e-3, 2.0, 3.0), (3.0, 2.0, 1.5)]),
    ("@dweib", "DWeib", dweib, [(1.0, 2.0, 3.0)]),
    ("@qweib", "QWeib", qweib, [(0.5, 2.0, 3.0), (1e-12, 1.0, 2.0)]),
    ("@cpareto", "CPareto", cpareto, [(3.0, 1.0, 2.0), (1.0000001, 1.0, 3.0)]),
    ("@dpareto", "DPareto", dpareto, [(2.0, 1.0, 3.0)]),
    ("@qpareto", "QPareto", qpareto, [(0.9, 2.0, 3.0)]),
    ("@claplace", "CLaplace", claplace, [(-30.0,), (1.0,)]),
    ("@dlaplace", "DLaplace", dlaplace, [(2.0,)]),
    ("@qlaplace", "QLaplace", qlaplace, [(1e-12,), (0.9,)]),
    ("@cunif", "CUnif", cunif, [(0.25, -1.0, 3.0)]),
    ("@dunif", "DUnif", dunif, [(0.25, -1.0, 3.0)]),
    ("@qunif", "QUnif", qunif, [(0.3, -1.0, 3.0)]),
    ("@cged", "CGed", cged, [(1.0, 1.5), (-5.0, 1.0), (3.0, 2.0), (0.5, 0.5), (-8.0, 2.0)]),
    ("@dged", "DGed", dged, [(1.0, 1.5), (4.0, 3.0)]),
    ("@dlogged", "DLogGed", dlogged, [(1.0, 1.5), (4.0, 3.0)]),
    ("@qged", "QGed", qged, [(0.9, 1.5), (0.001, 1.0)]),
    ("@cbinom", "CBinom", cbinom, [(3.0, 10.0, 0.5), (4900.0, 1e4, 0.5), (50.0, 1e6, 1e-4),
                                         (2.0, 1e4, 0.3), (2800.0, 1e4, 0.3), (999990.0, 1e6, 0.99999), (5.0, 20.0, 0.9)]),
    ("@dbinom", "DBinom", dbinom, [(3.0, 10.0, 0.3), (5e5, 1e6, 0.5), (100.0, 1e4, 0.01),
                                         (1e4, 1e9, 1e-5)]),
    ("@qbinom", "QBinom", qbinom, [(0.3, 10.0, 0.4), (0.975, 1e6, 0.3), (1e-8, 1e4, 0.5)]),
    ("@cpoisson", "CPoisson", cpoisson, [(3.0, 2.5), (9900.0, 1e4), (1002000.0, 1e6), (5.0, 50.0),
                                               (1000.0, 1000.0)]),
    ("@dpoisson", "DPoisson", dpoisson, [(1e6, 1e6), (3.0, 2.5), (50.0, 1e-3), (120.0, 100.0)]),
    ("@qpoisson", "QPoisson", qpoisson, [(0.3, 4.0), (0.975, 1e6), (1e-10, 100.0)]),
    ("@cnegbin", "CNegBin", cnegbin, [(3.0, 2.0, 0.4), (1e4, 1e4, 0.5), (0.0, 3.0, 0.2),
                                            (9000.0, 1e4, 0.5)]),
    ("@dnegbin", "DNegBin", dnegbin, [(5.0, 2.5, 0.3), (1e4, 1e4, 0.5)]),
    ("@qnegbin", "QNegBin", qnegbin, [(0.5, 3.0, 0.4), (0.99, 1000.0, 0.1)]),
]


def main():
    out = sys.stdout
    out.write("// Made by special_functions_reference.py; do not edit.\n")
    out.write("// {code, word, arguments, value, relative bound, absolute bound}\n")
    for word, code, fn, cases in TABLE:
        for case in cases:
            absolute = 0.0
            if isinstance(case[0], tuple):
                case, absolute = case
            args = [F(a) for a in case]
            value = fn(*args)
            if abs(value) < SMALLEST_NORMAL:
                value = mp.mpf(0)
                absolute = max(absolute, SMALLEST_NORMAL)
            relative = 1e-13
            if value != 0 and abs(mp.log(abs(value))) > 230:
                relative = max(relative, float(4 * U * abs(mp.log(abs(value)))))
            padded = list(case) + [0.0] * (4 - len(case))
            out.write("{BuiltinCode::%s, \"%s\", {%s}, %s, %.2g, %.3g},\n" % (
                code, word, ", ".join(repr(float(a)) for a in padded), repr(float(value)),
                relative, absolute))
        out.flush()


main()
