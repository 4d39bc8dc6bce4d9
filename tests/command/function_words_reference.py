#!/usr/bin/env python3
# function_words_reference.py - the reference table of the function-word tests, in 50-digit decimals.
#
# Prints the C++ rows of builtin_words_test.cpp: each function word with its
# arguments and its value computed here in decimal arithmetic (the integrals
# and ln Γ of tests/numeric/reference_values.py; closed forms where the
# family has them; quantiles without a closed form by bisection), rounded to
# the nearest double. Run it from anywhere:
#   tests/command/function_words_reference.py > rows.txt
import os
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'numeric'))
from decimal import Decimal as D, getcontext
import reference_values as R

getcontext().prec = 50
PI = R.PI
ONE = D(1)


def d(x):
    return D(float(x))  # the double the test passes, exactly


def digamma(x):
    x = D(x); shift = D(0)
    while x < 40:
        shift += 1 / x; x += 1
    s = x.ln() - 1 / (2 * x)
    for k in range(1, 25):
        b = R.BERN[2 * k]
        s -= D(b.numerator) / D(b.denominator) / (2 * k * x ** (2 * k))
    return s - shift


def trigamma(x):
    x = D(x); shift = D(0)
    while x < 40:
        shift += 1 / (x * x); x += 1
    s = 1 / x + 1 / (2 * x * x)
    for k in range(1, 25):
        b = R.BERN[2 * k]
        s += D(b.numerator) / D(b.denominator) / x ** (2 * k + 1)
    return s + shift


def normalDensity(x): return (-x * x / 2).exp() / (2 * PI).sqrt()
def logisticCdf(x): return ONE / (1 + (-x).exp())
def extremeCdf(x): return 1 - (-(x.exp())).exp()
def laplaceCdf(x): return 1 - (-x).exp() / 2 if x > 0 else x.exp() / 2
def tDensity(t, n):
    return (R.lgamma((n + 1) / 2) - R.lgamma(n / 2)).exp() / (n * PI).sqrt() * \
        (1 + t * t / n) ** (-(n + 1) / 2)
def chisqDensity(x, k): return (x.ln() * (k / 2 - 1) - x / 2 - (k / 2) * D(2).ln() - R.lgamma(k / 2)).exp()
def gedLambda(r): return (R.lgamma(1 / r) - R.lgamma(3 / r)).exp().sqrt()
def gedDensity(x, r):
    lam = gedLambda(r)
    return r / (2 * lam * R.gamma(1 / r)) * (-(abs(x) / lam) ** r).exp()
def gedCdf(x, r):
    if x == 0: return D('0.5')
    u = (1 - R.lowerP(1 / r, (abs(x) / gedLambda(r)) ** r)) / 2
    return 1 - u if x > 0 else u
def fCdf(x, m, n): return R.ibeta(m * x / (m * x + n), m / 2, n / 2)
def fDensity(x, m, n):
    return ((m / 2) * (m / n).ln() + (m / 2 - 1) * x.ln() - ((m + n) / 2) * (1 + m * x / n).ln()
            - R.lbeta(m / 2, n / 2)).exp()
def betaDensity(x, a, b): return ((a - 1) * x.ln() + (b - 1) * (1 - x).ln() - R.lbeta(a, b)).exp()
def gammaDensity(x, b, r): return ((r - 1) * x.ln() - x / b - r * b.ln() - R.lgamma(r)).exp()
def lognormalDensity(x, mu, s):
    z = (x.ln() - mu) / s
    return normalDensity(z) / (x * s)


# word, arguments, value
rows = []
def row(word, args, value):
    rows.append((word, args, value))

for x in ['-2.5', '-0.3', '0', '1.96', '6']:
    X = d(x)
    row('@CNORM', [x], R.Phi(X)); row('@DNORM', [x], normalDensity(X))
    row('@CLOGISTIC', [x], logisticCdf(X)); row('@LOGIT', [x], logisticCdf(X))
    F = logisticCdf(X); row('@DLOGISTIC', [x], F - F * F)
    row('@CEXTREME', [x], extremeCdf(X)); row('@DEXTREME', [x], (X - X.exp()).exp())
    row('@CLAPLACE', [x], laplaceCdf(X)); row('@DLAPLACE', [x], (-abs(X)).exp() / 2)
for p in ['0.001', '0.25', '0.5', '0.975']:
    P = d(p)
    row('@QNORM', [p], D(0) if P == D('0.5') else R.normalQuantile(P))
    row('@QLOGISTIC', [p], (P / (1 - P)).ln())
    row('@QEXTREME', [p], (-(1 - P).ln()).ln()); row('@CLOGLOG', [p], (-(1 - P).ln()).ln())
    row('@QLAPLACE', [p], -(2 * (1 - P)).ln() if P >= D('0.5') else (2 * P).ln())
for t, n in [('-1.5', '3'), ('0.7', '1'), ('2.5', '12.5')]:
    T, N = d(t), d(n)
    row('@CTDIST', [t, n], R.tCdf(T, N)); row('@DTDIST', [t, n], tDensity(T, N))
    row('@TDIST', [t, n], 2 * (1 - R.tCdf(abs(T), N)))
for p, n in [('0.05', '3'), ('0.9', '12.5')]:
    row('@QTDIST', [p, n], R.tQuantile(d(p), d(n)))
for x, k in [('0.5', '1'), ('3', '4'), ('20', '7.5')]:
    X, K = d(x), d(k)
    row('@CCHISQ', [x, k], R.lowerP(K / 2, X / 2)); row('@DCHISQ', [x, k], chisqDensity(X, K))
    row('@CHISQ', [x, k], R.upperQ(K / 2, X / 2))
for p, k in [('0.05', '2'), ('0.95', '3')]:
    row('@QCHISQ', [p, k], R.chisqQuantile(d(p), d(k)))
for x, m in [('0.5', '2'), ('4', '1.5')]:
    X, M = d(x), d(m)
    row('@CEXP', [x, m], 1 - (-X / M).exp()); row('@DEXP', [x, m], (-X / M).exp() / M)
for p, m in [('0.3', '2'), ('0.99', '0.5')]:
    row('@QEXP', [p, m], -d(m) * (1 - d(p)).ln())
for x, r in [('-1.2', '1.5'), ('0.4', '2'), ('2', '1')]:
    X, Rr = d(x), d(r)
    row('@CGED', [x, r], gedCdf(X, Rr)); row('@DGED', [x, r], gedDensity(X, Rr))
    row('@DLOGGED', [x, r], gedDensity(X, Rr).ln())
for p, r in [('0.1', '1.5'), ('0.8', '2')]:
    P, Rr = d(p), d(r)
    row('@QGED', [p, r], R.solve(lambda x: gedCdf(x, Rr), P, -50, 50, 400))
for x, m, n in [('0.5', '3', '7'), ('2.5', '4', '20')]:
    X, M, N = d(x), d(m), d(n)
    row('@CFDIST', [x, m, n], fCdf(X, M, N)); row('@DFDIST', [x, m, n], fDensity(X, M, N))
    row('@FDIST', [x, m, n], 1 - fCdf(X, M, N))
for p, m, n in [('0.05', '3', '7'), ('0.95', '4', '20')]:
    P, M, N = d(p), d(m), d(n)
    row('@QFDIST', [p, m, n], R.solve(lambda x: fCdf(x, M, N), P, 0, 1000, 400))
for x, a, b in [('0.2', '2', '3'), ('0.7', '0.5', '1.5')]:
    X, A, B = d(x), d(a), d(b)
    row('@CBETA', [x, a, b], R.ibeta(X, A, B)); row('@DBETA', [x, a, b], betaDensity(X, A, B))
    row('@BETAINC', [x, a, b], R.ibeta(X, A, B))
for p, a, b in [('0.3', '2', '3'), ('0.9', '0.5', '1.5')]:
    row('@QBETA', [p, a, b], R.inverseIbeta(d(p), d(a), d(b)))
    row('@BETAINCINV', [p, a, b], R.inverseIbeta(d(p), d(a), d(b)))
for x, b, r in [('1.5', '2', '3'), ('0.3', '0.5', '0.8')]:
    X, B, Rr = d(x), d(b), d(r)
    row('@CGAMMA', [x, b, r], R.lowerP(Rr, X / B)); row('@DGAMMA', [x, b, r], gammaDensity(X, B, Rr))
for p, b, r in [('0.4', '2', '3'), ('0.95', '0.5', '0.8')]:
    row('@QGAMMA', [p, b, r], d(b) * R.inverseP(d(r), d(p)))
for x, mu, s in [('1', '0', '1'), ('2.5', '0.3', '0.7')]:
    X, MU, S = d(x), d(mu), d(s)
    row('@CLOGNORM', [x, mu, s], R.Phi((X.ln() - MU) / S))
    row('@DLOGNORM', [x, mu, s], lognormalDensity(X, MU, S))
for p, mu, s in [('0.2', '0.3', '0.7')]:
    row('@QLOGNORM', [p, mu, s], (d(mu) + d(s) * R.normalQuantile(d(p))).exp())
for x, b, c in [('1.5', '2', '3'), ('0.2', '0.5', '0.8')]:
    X, B, C = d(x), d(b), d(c)
    row('@CWEIB', [x, b, c], 1 - (-(X / B) ** C).exp())
    row('@DWEIB', [x, b, c], C / B * (X / B) ** (C - 1) * (-(X / B) ** C).exp())
for p, b, c in [('0.6', '2', '3')]:
    row('@QWEIB', [p, b, c], d(b) * (-(1 - d(p)).ln()) ** (1 / d(c)))
for x, k, a in [('3', '2', '1.5'), ('10', '1', '3')]:
    X, K, A = d(x), d(k), d(a)
    row('@CPARETO', [x, k, a], 1 - (K / X) ** A); row('@DPARETO', [x, k, a], A * K ** A / X ** (A + 1))
for p, k, a in [('0.75', '2', '1.5')]:
    row('@QPARETO', [p, k, a], (1 - d(p)) ** (-1 / d(a)) * d(k))
for x, a, b in [('0.3', '-1', '2')]:
    X, A, B = d(x), d(a), d(b)
    row('@CUNIF', [x, a, b], (X - A) / (B - A)); row('@DUNIF', [x, a, b], 1 / (B - A))
row('@QUNIF', ['0.25', '-1', '2'], d('-1') + 3 * d('0.25'))
# The special functions.
for x in ['0.5', '3.7']:
    X = d(x)
    row('@GAMMA', [x], R.gamma(X)); row('@GAMMALOG', [x], R.lgamma(X))
    row('@DIGAMMA', [x], digamma(X)); row('@PSI', [x], digamma(X))
    row('@TRIGAMMA', [x], trigamma(X)); row('@GAMMADER', [x], R.gamma(X) * digamma(X))
for x in ['-1', '0.3', '2.5']:
    row('@ERF', [x], R.erf(d(x))); row('@ERFC', [x], R.erfc(d(x)))
row('@FACT', ['5'], D(120)); row('@FACTLOG', ['10'], D(3628800).ln())
row('@BETA', ['2.5', '1.5'], R.lbeta(d('2.5'), d('1.5')).exp())
row('@BETALOG', ['2.5', '1.5'], R.lbeta(d('2.5'), d('1.5')))
row('@BINOM', ['10', '3'], D(120)); row('@BINOMLOG', ['10', '3'], D(120).ln())
for x, a in [('2', '1'), ('0.5', '2.5')]:
    row('@GAMMAINC', [x, a], R.lowerP(d(a), d(x)))
for p, a in [('0.5', '1'), ('0.9', '2.5')]:
    row('@GAMMAINCINV', [p, a], R.inverseP(d(a), d(p)))

# The discrete families: probability, distribution function and quantile.
for x, n, p in [('3', '10', '0.3'), ('0', '5', '0.5'), ('7', '12', '0.45')]:
    X, N, P = d(x), d(n), d(p)
    row('@DBINOM', [x, n, p], R.binomialPmf(X, N, P)); row('@CBINOM', [x, n, p], R.binomialCdf(X, N, P))
for q, n, p in [('0.5', '10', '0.3'), ('0.95', '12', '0.45')]:
    row('@QBINOM', [q, n, p], R.binomialQuantile(d(q), d(n), d(p)))
for x, m in [('0', '2.5'), ('4', '2.5'), ('12', '7')]:
    row('@DPOISSON', [x, m], R.poissonPmf(d(x), d(m))); row('@CPOISSON', [x, m], R.poissonCdf(d(x), d(m)))
for q, m in [('0.5', '2.5'), ('0.99', '7')]:
    row('@QPOISSON', [q, m], R.poissonQuantile(d(q), d(m)))
for x, n, p in [('2', '3', '0.4'), ('5', '2.5', '0.6')]:
    X, N, P = d(x), d(n), d(p)
    row('@DNEGBIN', [x, n, p], R.negBinomialPmf(X, N, P)); row('@CNEGBIN', [x, n, p], R.negBinomialCdf(X, N, P))
for q, n, p in [('0.5', '3', '0.4')]:
    row('@QNEGBIN', [q, n, p], R.negBinomialQuantile(d(q), d(n), d(p)))
# The Bessel function, plain and scaled (any flag but 0 scales).
for nu, x in [('0.5', '1'), ('2', '3.5')]:
    row('@BESSELK', [nu, x, '0'], R.besselK(d(nu), d(x)))
    row('@BESSELK', [nu, x, '0.4'], R.besselKScaled(d(nu), d(x)))
# The typed derivatives: the type is truncated toward zero.
A, B = d('2'), d('3')
L1 = digamma(A) - digamma(A + B)
row('@BETALOGDER', ['2', '3', '1'], L1)
row('@BETALOGDER', ['2', '3', '2.9'], digamma(B) - digamma(A + B))
row('@BETADER', ['2', '3', '1.9'], R.lbeta(A, B).exp() * L1)
row('@BETADER', ['2', '3', '3'], R.lbeta(A, B).exp() * (trigamma(A) - trigamma(A + B) + L1 * L1))
row('@GAMMAINCDER', ['1.5', '2', '6'], R.lowerP(A, d('1.5')))
row('@GAMMAINCDER', ['1.5', '2', '1'], (A.__sub__(1) * d('1.5').ln() - d('1.5') - R.lgamma(A)).exp())
row('@BETAINCDER', ['0.3', '2', '3', '1'], betaDensity(d('0.3'), A, B))
row('@BETAINCDER', ['0.3', '2', '3', '2'], R.dIbetada(d('0.3'), A, B))

# The digamma (AS 103) and trigamma (AS 121) algorithms are accurate to about
# 1e-10 and 1e-9 only; the other words are held to 1e-12.
# The derivatives of the beta function rest on them too, and the derivative
# of the incomplete beta integral in a parameter is a central difference.
TOLERANCE = {'@DIGAMMA': '2e-10', '@PSI': '2e-10', '@GAMMADER': '2e-10', '@TRIGAMMA': '2e-9',
             '@BETALOGDER': '2e-9', '@BETADER': '2e-9'}
ROW_TOLERANCE = {('@BETAINCDER', '2'): '1e-7'}
for word, args, value in rows:
    tolerance = ROW_TOLERANCE.get((word, args[-1]), TOLERANCE.get(word))
    extra = ', %s' % tolerance if tolerance else ''
    print('        {"%s", {%s}, %s%s},' % (word, ', '.join(args), R.fmt(value), extra))
