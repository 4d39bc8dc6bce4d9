#!/usr/bin/env python3
# reference_values.py - computes the reference values of the special-function and distribution tests.
#
# Standard library only: 50-digit decimal arithmetic. ln Γ, ψ and ψ' by the
# Stirling series after shifting the argument past 40; the incomplete gamma integral
# by its positive-term series (lower) and Legendre's continued fraction
# (upper); the incomplete beta integral by its hypergeometric series on the
# faster tail; quantiles by bisection to 40 digits. The discrete families
# are exact sums of their probabilities, their quantiles the first point
# whose sum reaches q; K_nu(x) is the integral of exp(-x cosh t) cosh(nu t)
# by the trapezoidal rule; partial derivatives in a shape are central
# differences with steps of 1e-20 (first) and 1e-12 (second), whose errors
# lie far below a double's rounding. Run it with a function
# name and arguments, for example
#   tests/numeric/reference_values.py lowerP 0.5 0.1
#   tests/numeric/reference_values.py normalQuantile 1e-300
# and it prints the value rounded to the nearest double (17 digits).
import sys
from decimal import Decimal as D, getcontext
getcontext().prec = 60


def pi():
    getcontext().prec += 5
    # Chudnovsky-free: Machin
    def arctan_inv(n):
        x = D(1)/n; x2 = x*x; s = x; t = x; k = 1
        while True:
            t = -t*x2; k += 2; term = t/k
            if abs(term) < D(10)**(-(getcontext().prec+2)): break
            s += term
        return s
    r = 4*(4*arctan_inv(5) - arctan_inv(239))
    getcontext().prec -= 5
    return +r
PI = pi()

# Bernoulli numbers B2k as fractions
from fractions import Fraction as F
def bernoulli(n):
    A = [F(0)]*(n+1); B=[]
    for m in range(n+1):
        A[m] = F(1, m+1)
        for j in range(m, 0, -1):
            A[j-1] = j*(A[j-1]-A[j])
        B.append(A[0])
    return B
BERN = bernoulli(60)

def lgamma(x):
    x = D(x)
    shift = D(0)
    while x < 40:
        shift += x.ln(); x += 1
    s = (x-D('0.5'))*x.ln() - x + (2*PI).ln()/2
    for k in range(1, 25):
        b = BERN[2*k]
        s += D(b.numerator)/D(b.denominator) / (2*k*(2*k-1)*x**(2*k-1))
    return s - shift

def digamma(x):
    """psi(x): the recurrence past 40, then the asymptotic series."""
    x = D(x); shift = D(0)
    while x < 40:
        shift += 1/x; x += 1
    s = x.ln() - 1/(2*x)
    for k in range(1, 25):
        b = BERN[2*k]
        s -= D(b.numerator)/D(b.denominator) / (2*k*x**(2*k))
    return s - shift

def trigamma(x):
    """psi'(x): the recurrence past 40, then the asymptotic series."""
    x = D(x); shift = D(0)
    while x < 40:
        shift += 1/(x*x); x += 1
    s = 1/x + 1/(2*x*x)
    for k in range(1, 25):
        b = BERN[2*k]
        s += D(b.numerator)/D(b.denominator) / x**(2*k+1)
    return s + shift

def gamma(x): return lgamma(x).exp()

def lowerP(a, x):
    """Regularized lower incomplete gamma by series (all positive terms)."""
    a = D(a); x = D(x)
    if x == 0: return D(0)
    term = D(1)/a; s = term; n = 0
    while True:
        n += 1
        term = term * x/(a+n)
        s += term
        if term < s*D(10)**(-getcontext().prec): break
    return s * (a*x.ln() - x - lgamma(a)).exp()

def upperQ(a, x):
    """Q by Legendre continued fraction (modified Lentz) for x > a+1, else 1-P."""
    a = D(a); x = D(x)
    if x < a + 1:
        return 1 - lowerP(a, x)
    tiny = D(10)**-300
    b = x + 1 - a; c = 1/tiny; d = 1/b; h = d; i = 0
    while True:
        i += 1
        an = -i*(i-a); b += 2
        d = an*d + b
        if d == 0: d = tiny
        c = b + an/c
        if c == 0: c = tiny
        d = 1/d; de = d*c; h *= de
        if abs(de-1) < D(10)**(-getcontext().prec+2): break
    return h * (a*x.ln() - x - lgamma(a)).exp()

def erf(x):
    x = D(x)
    if x == 0: return D(0)
    v = lowerP(D('0.5'), x*x)
    return v if x > 0 else -v
def erfc(x):
    x = D(x)
    if x >= 0: return upperQ(D('0.5'), x*x)
    return 1 + lowerP(D('0.5'), x*x)
def Phi(x):
    x = D(x)
    return erfc(-x/D(2).sqrt())/2

def lbeta(a, b): return lgamma(a)+lgamma(b)-lgamma(D(a)+D(b))

def ibeta(x, a, b):
    """Regularized incomplete beta by the hypergeometric series."""
    x = D(x); a = D(a); b = D(b)
    if x == 0: return D(0)
    if x == 1: return D(1)
    if x > (a+1)/(a+b+2):
        return 1 - ibeta(1-x, b, a)
    # I = x^a (1-x)^b / (a B) * sum (a+b)_n/(a+1)_n x^n
    term = D(1); s = D(1); n = 0
    while True:
        term = term * (a+b+n)/(a+1+n) * x
        n += 1
        s += term
        if term < s*D(10)**(-getcontext().prec): break
    return s * (a*x.ln() + b*(1-x).ln() - lbeta(a, b)).exp() / a

def solve(f, target, lo, hi, iters=400):
    """Bisection in decimal on an increasing f."""
    lo = D(lo); hi = D(hi); target = D(target)
    for _ in range(iters):
        mid = (lo+hi)/2
        if f(mid) < target: lo = mid
        else: hi = mid
        if hi - lo <= abs(mid)*D(10)**-40: break
    return (lo+hi)/2

def fmt(v): return '%.17g' % float(v)

def normalQuantile(p): return solve(Phi, D(p), -40, 40, 600)
def tCdf(t, df):
    t = D(t); df = D(df)
    h = ibeta(df / (df + t * t), df / 2, D('0.5')) / 2
    return 1 - h if t >= 0 else h
def tQuantile(p, df): return solve(lambda t: tCdf(t, df), D(p), -1e5, 1e5, 800)
def chisqQuantile(p, df): return solve(lambda x: lowerP(D(df) / 2, x / 2), D(p), 0, 2000, 800)
def inverseP(a, p): return solve(lambda x: lowerP(D(a), x), D(p), 0, 5000, 900)
def inverseIbeta(p, a, b): return solve(lambda x: ibeta(x, D(a), D(b)), D(p), 0, 1, 400)


# ---- discrete families: sums of exact probabilities ----

def binomialPmf(x, n, p):
    x = int(x); n = int(n); p = D(p)
    c = D(1)
    for i in range(x):
        c = c * (n - i) / (i + 1)
    return c * p**x * (1 - p)**(n - x)
def binomialCdf(x, n, p):
    return sum((binomialPmf(k, n, p) for k in range(int(x) + 1)), D(0))
def poissonPmf(x, m):
    x = int(x); m = D(m)
    t = (-m).exp()
    for k in range(1, x + 1):
        t = t * m / k
    return t
def poissonCdf(x, m):
    x = int(x); m = D(m)
    t = (-m).exp(); s = t
    for k in range(1, x + 1):
        t = t * m / k; s += t
    return s
def negBinomialPmf(x, n, p):
    # C(x + n - 1, x) p^n (1 - p)^x with the coefficient as a product, n need not be whole
    x = int(x); n = D(n); p = D(p)
    c = D(1)
    for i in range(1, x + 1):
        c = c * (n + i - 1) / i
    return c * p**n * (1 - p)**x
def negBinomialCdf(x, n, p):
    return sum((negBinomialPmf(k, n, p) for k in range(int(x) + 1)), D(0))
def firstReaching(cdf, q):
    q = D(q); k = 0
    while cdf(k) < q: k += 1
    return D(k)
def binomialQuantile(q, n, p): return firstReaching(lambda k: binomialCdf(k, n, p), q)
def poissonQuantile(q, m): return firstReaching(lambda k: poissonCdf(k, m), q)
def negBinomialQuantile(q, n, p): return firstReaching(lambda k: negBinomialCdf(k, n, p), q)

# ---- modified Bessel function of the second kind ----

def besselKScaled(nu, x):
    """e^x K_nu(x) = integral over t > 0 of exp(-x (cosh t - 1)) cosh(nu t) dt, by the
    trapezoidal rule, whose error for this integrand falls like exp(-pi^2/h)."""
    nu = D(nu); x = D(x); h = D('0.01')
    s = D(1) / 2; k = 0; peak = D(0)
    while True:
        k += 1
        t = h * k
        et = t.exp()
        v = (-x * ((et + 1/et)/2 - 1) + nu * t).exp() * (1 + (-2*nu*t).exp()) / 2
        s += v
        peak = max(peak, v)
        if v < peak * D(10)**-60 and t > 1: break
    return s * h
def besselK(nu, x): return besselKScaled(nu, x) * (-D(x)).exp()

# ---- partial derivatives by central differences in 50-digit arithmetic ----

def dLowerPda(a, x, h=D('1e-20')): return (lowerP(D(a)+h, x) - lowerP(D(a)-h, x)) / (2*h)
def d2LowerPda2(a, x, h=D('1e-12')):
    return (lowerP(D(a)+h, x) - 2*lowerP(a, x) + lowerP(D(a)-h, x)) / (h*h)
def dIbetada(x, a, b, h=D('1e-20')): return (ibeta(x, D(a)+h, b) - ibeta(x, D(a)-h, b)) / (2*h)
def dIbetadb(x, a, b, h=D('1e-20')): return (ibeta(x, a, D(b)+h) - ibeta(x, a, D(b)-h)) / (2*h)
def d2Ibetada2(x, a, b, h=D('1e-12')):
    return (ibeta(x, D(a)+h, b) - 2*ibeta(x, a, b) + ibeta(x, D(a)-h, b)) / (h*h)
def d2Ibetadb2(x, a, b, h=D('1e-12')):
    return (ibeta(x, a, D(b)+h) - 2*ibeta(x, a, b) + ibeta(x, a, D(b)-h)) / (h*h)
def d2Ibetadadb(x, a, b, h=D('1e-12')):
    a = D(a); b = D(b)
    return (ibeta(x, a+h, b+h) - ibeta(x, a+h, b-h) - ibeta(x, a-h, b+h) + ibeta(x, a-h, b-h)) / (4*h*h)

if __name__ == '__main__':
    getcontext().prec = 50
    fn = globals()[sys.argv[1]]
    args = [D(float(a)) for a in sys.argv[2:]]  # the double the test passes, exactly
    print(fmt(fn(*args)))
