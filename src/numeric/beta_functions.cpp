// beta_functions.cpp - the beta function, the incomplete beta integral and its inverse.
//
// ln B(a, b) comes from Stirling's formula wherever a parameter reaches 10,
// so that ln Γ(a + b) and ln Γ(b) do not cancel. incompleteBeta is the
// continued fraction of I_x(a, b) (Didonato and Morris's BFRAC) at or below
// the mean, the other side by symmetry, with the factor
// x^a (1 - x)^b / B(a, b) in deviance form when both parameters are large;
// callers that know 1 - x better than 1 - x would give it pass it
// (incompleteBetaSide). inverseIncompleteBeta is Cran, Martin and Thomas's
// AS 109: a normal-deviate or power starting value, then a damped
// Newton-Raphson on I_x whose step is cut by thirds until it shrinks and
// stays inside (0, 1), and a final Newton step on the side of the smaller
// tail.
#include "numeric/beta_functions.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/distributions.h"
#include "numeric/gamma_functions.h"
#include "numeric/numeric_container.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double LnSqrtTwoPi = 0.91893853320467274;
// From this size on a parameter's log gamma comes from Stirling's series.
constexpr double StirlingFrom = 10.0;

// ln B(a, b) for checked a, b > 0.
double logBetaChecked(double a, double b) {
    const double lo = std::min(a, b), hi = std::max(a, b);
    if (hi < StirlingFrom) return logGamma(lo) + logGamma(hi) - logGamma(lo + hi);
    if (lo < StirlingFrom) {
        // ln Γ(hi) - ln Γ(hi + lo) = -(hi - 1/2) ln(1 + lo/hi) - lo ln(hi + lo) + lo
        // + the difference of the two Stirling corrections.
        const double ratio = -(hi - 0.5) * std::log1p(lo / hi) - lo * std::log(hi + lo) + lo +
                             (stirlingError(hi) - stirlingError(hi + lo));
        return logGamma(lo) + ratio;
    }
    // ln √(2π) - ln(a + b)/2 + (lo - 1/2) ln(lo/(lo + hi)) - (hi - 1/2) ln(1 + lo/hi)
    // + the Stirling corrections.
    return LnSqrtTwoPi - 0.5 * std::log(lo + hi) + (lo - 0.5) * std::log(lo / (lo + hi)) -
           (hi - 0.5) * std::log1p(lo / hi) +
           (stirlingError(lo) + stirlingError(hi) - stirlingError(lo + hi));
}

// λ = a - (a + b)x, the offset of x below its mean times a + b, formed from
// the smaller of x and y = 1 - x with one rounding.
double meanOffset(double x, double y, double a, double b) {
    const double s = a + b;
    return y <= x ? std::fma(s, y, -b) : -std::fma(s, x, -a);
}

// The side of the mean the continued fraction serves: x at or below it as
// given, above it I_x(a, b) = 1 - I_y(b, a) with the roles traded; lambda is
// the side's own offset, >= 0.
struct BetaSide {
    double x, y, a, b, lambda;
    bool swapped;
};

BetaSide orient(double x, double y, double a, double b) {
    const double lambda = meanOffset(x, y, a, b);
    if (lambda >= 0.0) return {x, y, a, b, lambda, false};
    return {y, x, b, a, -lambda, true};
}

// A value with its first and second derivatives in two variables (the two
// shapes): the continued fraction below, run on these, yields the
// derivatives of I_x(a, b) in a and b term by term.
struct Jet {
    Jet() = default;
    Jet(double value) : v(value) {}
    double v = 0.0;
    double g[2] = {0.0, 0.0};      // ∂/∂a, ∂/∂b
    double h[3] = {0.0, 0.0, 0.0}; // ∂²/∂a², ∂²/∂a∂b, ∂²/∂b²
};

Jet operator+(Jet u, const Jet& w) {
    u.v += w.v;
    for (int i = 0; i < 2; ++i)
        u.g[i] += w.g[i];
    for (int i = 0; i < 3; ++i)
        u.h[i] += w.h[i];
    return u;
}
Jet operator+(Jet u, double c) {
    u.v += c;
    return u;
}
Jet operator+(double c, Jet u) {
    return u + c;
}
Jet operator*(Jet u, double c) {
    u.v *= c;
    for (double& d : u.g)
        d *= c;
    for (double& d : u.h)
        d *= c;
    return u;
}
Jet operator*(double c, const Jet& u) {
    return u * c;
}
Jet operator-(Jet u, double c) {
    u.v -= c;
    return u;
}
Jet operator*(const Jet& u, const Jet& w) {
    Jet r;
    r.v = u.v * w.v;
    for (int i = 0; i < 2; ++i)
        r.g[i] = u.g[i] * w.v + u.v * w.g[i];
    const int first[3] = {0, 0, 1}, second[3] = {0, 1, 1};
    for (int k = 0; k < 3; ++k) {
        const int i = first[k], j = second[k];
        r.h[k] = u.h[k] * w.v + u.g[i] * w.g[j] + u.g[j] * w.g[i] + u.v * w.h[k];
    }
    return r;
}
Jet reciprocal(const Jet& w) {
    Jet r;
    const double inv = 1.0 / w.v;
    r.v = inv;
    for (int i = 0; i < 2; ++i)
        r.g[i] = -w.g[i] * inv * inv;
    const int first[3] = {0, 0, 1}, second[3] = {0, 1, 1};
    for (int k = 0; k < 3; ++k)
        r.h[k] = (-w.h[k] + 2.0 * w.g[first[k]] * w.g[second[k]] * inv) * inv * inv;
    return r;
}
Jet operator/(const Jet& u, const Jet& w) {
    return u * reciprocal(w);
}
Jet operator/(double c, const Jet& w) {
    return reciprocal(w) * c;
}

// Whether the fraction has settled: its value, and for a jet its
// derivatives too, within a double's rounding of the last pass.
bool settled(double r, double r0) {
    return std::fabs(r - r0) <= 1e-16 * r;
}
bool settled(const Jet& r, const Jet& r0) {
    if (!settled(r.v, r0.v)) return false;
    for (int i = 0; i < 2; ++i)
        if (std::fabs(r.g[i] - r0.g[i]) > 1e-15 * std::fabs(r.g[i])) return false;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(r.h[i] - r0.h[i]) > 1e-15 * std::fabs(r.h[i])) return false;
    return true;
}

// I_x(a, b) · B(a, b) / (x^a y^b) for λ = a - (a + b)x >= 0 by Didonato and
// Morris's continued fraction (BFRAC), whose terms take λ and y as given,
// so that x near 1 costs no digits; NA with 63 if it does not converge. On
// jets of a, b and λ it carries the derivatives in the shapes along.
template <typename T> T betaFraction(double x, double y, const T& a, const T& b, const T& lambda) {
    constexpr int MaxPasses = 1000000;
    const T c = 1.0 + lambda, c0 = b / a, c1 = 1.0 + 1.0 / a;
    const double yp1 = y + 1.0;
    double n = 0.0;
    T p = T(1.0), s = a + 1.0;
    T an = T(0.0), bn = T(1.0), anp1 = T(1.0), bnp1 = c / c1;
    T r = c1 / c;
    for (int pass = 0; pass < MaxPasses; ++pass) {
        n += 1.0;
        T t = n / a;
        const T w = n * (b - n) * x;
        T e = a / s;
        const T alpha = (p * (p + c0) * e * e) * (w * x);
        e = (1.0 + t) / (c1 + t + t);
        const T beta = n + w / s + e * (c + n * yp1);
        p = 1.0 + t;
        s = s + 2.0;
        t = alpha * an + beta * anp1;
        an = anp1;
        anp1 = t;
        t = alpha * bn + beta * bnp1;
        bn = bnp1;
        bnp1 = t;
        const T r0 = r;
        r = anp1 / bnp1;
        if (settled(r, r0)) return r;
        // Rescaled so that the recurrence neither overflows nor underflows.
        an = an / bnp1;
        bn = bn / bnp1;
        anp1 = r;
        bnp1 = T(1.0);
    }
    raiseErrorIfNone(err::LossOfPrecision);
    return T(NA);
}

} // namespace

// x^a y^b / B(a, b) with y = 1 - x. With both parameters from 10 on it is
// √(ab/(2π(a + b))) exp(-D(a, (a + b)x) - D(b, (a + b)y) - corrections), D
// the deviance part. Their linear terms cancel only if x + y = 1 exactly, so
// both are formed from the offset d = (a + b)y - b = a - (a + b)x, taken
// from the smaller of x and y with one rounding.
double betaPowerTerm(double x, double y, double a, double b) {
    if (std::min(a, b) >= StirlingFrom) {
        const double s = a + b;
        const double d = meanOffset(x, y, a, b);
        const double e = -devianceFromDifference(a, s * x, d) -
                         devianceFromDifference(b, s * y, -d) -
                         (stirlingError(a) + stirlingError(b) - stirlingError(s));
        return std::sqrt(a / s * b / (2.0 * Pi)) * std::exp(e);
    }
    const double lb = logBetaChecked(a, b);
    if (isNA(lb)) return NA;
    const double lx = x <= 0.5 ? std::log(x) : std::log1p(-y);
    const double ly = y <= 0.5 ? std::log(y) : std::log1p(-x);
    return std::exp(a * lx + b * ly - lb);
}

double logBeta(double a, double b) {
    if (errorPending()) return NA;
    if (checkPositiveArg(a) || checkPositiveArg(b)) return NA;
    // As ln Γ, NA without an error where the value would overflow.
    constexpr double LogGammaLimit = 2.5599833278516383e305;
    if (a >= LogGammaLimit || b >= LogGammaLimit) return NA;
    return logBetaChecked(a, b);
}

double betaFunction(double a, double b) {
    double l = logBeta(a, b);
    if (isNA(l) || errorPending()) return NA;
    if (l > 300.0) raiseErrorIfNone(err::Overflow);
    // Small values are given down to the smallest normal double, 0 below.
    const double value = std::exp(l);
    return value < std::numeric_limits<double>::min() ? 0.0 : value;
}

double incompleteBetaSide(double x, double y, double a, double b, bool upper) {
    if (checkPositiveArg(a) || checkPositiveArg(b) || checkProbabilityArg(x)) return NA;
    if (isNA(y)) return NA;
    if (x == 0.0 || y == 0.0) return (x == 0.0) == upper ? 1.0 : 0.0;
    const BetaSide o = orient(x, y, a, b);
    const double factor = betaPowerTerm(o.x, o.y, o.a, o.b);
    if (isNA(factor) || errorPending()) return NA;
    double tail = 0.0;
    if (factor > 0.0) {
        const double f = betaFraction(o.x, o.y, o.a, o.b, o.lambda);
        if (isNA(f)) return NA;
        tail = factor * f;
    }
    // tail is I_x(a, b) of the side: the lower integral unswapped, the upper one swapped.
    return o.swapped == upper ? tail : 1.0 - tail;
}

bool incompleteBetaShapeDerivatives(double x, double a, double b, double* out) {
    for (int i = 0; i < 5; ++i)
        out[i] = 0.0;
    if (checkPositiveArg(a) || checkPositiveArg(b) || checkProbabilityArg(x)) return false;
    const double y = 1.0 - x;
    if (x == 0.0 || y == 0.0) return true; // I is 0 or 1 for every shape
    const BetaSide o = orient(x, y, a, b);
    const bool swapped = o.swapped;
    const double xx = o.x, yy = o.y, pp = o.a, qq = o.b;
    const double k = betaPowerTerm(xx, yy, pp, qq);
    if (isNA(k) || errorPending()) return false;
    if (k == 0.0) return true; // the tail and its derivatives are below the doubles
    Jet p(pp), q(qq), offset(o.lambda);
    p.g[0] = 1.0;
    q.g[1] = 1.0;
    offset.g[0] = yy; // λ = p - (p + q) xx
    offset.g[1] = -xx;
    const Jet r = betaFraction(xx, yy, p, q, offset);
    if (isNA(r.v)) return false;
    // ln of the factor is p ln xx + q ln yy - ln B(p, q).
    const double lx = xx <= 0.5 ? std::log(xx) : std::log1p(-yy);
    const double ly = yy <= 0.5 ? std::log(yy) : std::log1p(-xx);
    Jet factor(k);
    const double g0 = lx + digammaIncrease(pp, qq), g1 = ly + digammaIncrease(qq, pp);
    const double h0 = -trigammaDrop(pp, qq), h1 = trigamma(pp + qq), h2 = -trigammaDrop(qq, pp);
    if (errorPending()) return false;
    factor.g[0] = k * g0;
    factor.g[1] = k * g1;
    factor.h[0] = k * (h0 + g0 * g0);
    factor.h[1] = k * (h1 + g0 * g1);
    factor.h[2] = k * (h2 + g1 * g1);
    const Jet tail = factor * r;
    if (!swapped) {
        out[0] = tail.g[0];
        out[1] = tail.g[1];
        out[2] = tail.h[0];
        out[3] = tail.h[1];
        out[4] = tail.h[2];
    } else {
        // I_x(a, b) = 1 - I_y(b, a): the shapes trade places, the signs turn.
        out[0] = -tail.g[1];
        out[1] = -tail.g[0];
        out[2] = -tail.h[2];
        out[3] = -tail.h[1];
        out[4] = -tail.h[0];
    }
    return true;
}

double incompleteBeta(double x, double a, double b) {
    if (isNA(x)) return NA;
    return incompleteBetaSide(x, 1.0 - x, a, b, false);
}

namespace {

// AS 109 for checked arguments and 0 < p < 1.
double inverseIncompleteBetaStart(double p, double a, double b) {
    constexpr double Fpu = 1e-308;
    bool swapped = p > 0.5;
    double alpha = swapped ? 1.0 - p : p;
    double pp = swapped ? b : a;
    double qq = swapped ? a : b;
    double beta = logBeta(a, b);
    if (isNA(beta) || errorPending()) return NA;

    double r = std::sqrt(-2.0 * std::log(alpha));
    double y = r - (2.30753 + 0.27061 * r) / (1.0 + (0.99229 + 0.04481 * r) * r);
    double x;
    if (pp <= 1.0 || qq <= 1.0) {
        r = 2.0 * qq;
        double t = 1.0 / (9.0 * qq);
        t = r * std::pow(1.0 - t + y * std::sqrt(t), 3.0);
        if (isNA(t)) return NA;
        if (t <= 0.0) {
            x = 1.0 - std::exp((std::log((1.0 - alpha) * qq) + beta) / qq);
        } else {
            t = (4.0 * pp + r - 2.0) / t;
            if (isNA(t)) return NA;
            x = t > 1.0 ? 1.0 - 2.0 / (t + 1.0) : std::exp((std::log(alpha * pp) + beta) / pp);
        }
    } else {
        r = (y * y - 3.0) / 6.0;
        double s = 1.0 / (2.0 * pp - 1.0);
        double t = 1.0 / (2.0 * qq - 1.0);
        double h = 2.0 / (s + t);
        double w = y * std::sqrt(h + r) / h - (t - s) * (r + 5.0 / 6.0 - 2.0 / (3.0 * h));
        x = pp / (pp + qq * std::exp(2.0 * w));
    }

    r = 1.0 - pp;
    double t = 1.0 - qq;
    double yprev = 0.0, sq = 1.0, prev = 1.0;
    if (isNA(x)) return NA;
    x = std::clamp(x, 1e-8, 0.99999999);
    double iex = std::max(-5.0 / (pp * pp) - 1.0 / (alpha * alpha) - 13.0, -308.0);
    double acu = std::pow(10.0, std::trunc(iex));

    while (!errorPending()) {
        y = incompleteBeta(x, pp, qq);
        if (errorPending() || isNA(y)) return NA;
        y = (y - alpha) * std::exp(beta + r * std::log(x) + t * log1pSafe(-x));
        if (isNA(y) || isNA(yprev) || errorPending()) return NA;
        if (y * yprev <= 0.0) prev = std::max(sq, Fpu);
        double g = 1.0;
        for (;;) {
            double adj = g * y;
            sq = adj * adj;
            if (sq >= prev) {
                g /= 3.0;
                continue;
            }
            double tx = x - adj;
            if (isNA(tx)) return NA;
            if (tx < 0.0 || tx > 1.0) {
                g /= 3.0;
                continue;
            }
            if (prev <= acu || y * y <= acu || (tx == x && tx != 0.0 && tx != 1.0))
                return swapped ? 1.0 - x : x;
            if (tx == 0.0 || tx == 1.0) {
                g /= 3.0;
                continue;
            }
            x = tx;
            yprev = y;
            break;
        }
    }
    return NA;
}

} // namespace

double inverseIncompleteBeta(double p, double a, double b) {
    if (checkPositiveArg(a) || checkPositiveArg(b) || checkProbabilityArg(p)) return NA;
    if (p == 0.0 || p == 1.0) return p;
    double x = inverseIncompleteBetaStart(p, a, b);
    if (isNA(x)) return NA;
    // AS 109 stops at an accuracy of about 1e-13 of the integral; Newton steps
    // on the smaller tail's side finish the root where x is inside (0, 1).
    const bool lower = p <= 0.5;
    for (int pass = 0; pass < 3 && x > 0.0 && x < 1.0; ++pass) {
        const double y = 1.0 - x;
        const double tail = incompleteBetaSide(x, y, a, b, !lower);
        const double density = betaPowerTerm(x, y, a, b) / (x * y);
        if (isNA(tail) || errorPending()) return NA;
        if (!(density > 0.0) || std::isinf(density)) break;
        const double step = (lower ? tail - p : (1.0 - p) - tail) / density;
        const double next = x - step;
        if (!(next > 0.0 && next < 1.0)) break;
        x = next;
        if (std::fabs(step) <= 1e-15 * x) break;
    }
    return x;
}

// ---- the modified Bessel function of the second kind ----
//
// Cody's RKBESL (SPECFUN): for the fractional order nu in [0, 1) the first
// two orders come from a series (x <= 1) or from continued fractions
// (x > 1, with backward recurrence for the modified Bessel function of the
// first kind between 1 and 4), the rest by upward recurrence, which is
// stable for K. An order above 1/2 is computed from nu - 1 in (-1/2, 0],
// since K_{-v} = K_v, and the first order is then not stored.

namespace {

constexpr double BesselEps = 2.22e-16;
constexpr double BesselSqxmin = 1.49e-154;
constexpr double BesselXinf = 1.79e308;
constexpr double BesselXmin = 2.23e-308;
constexpr double BesselXmax = 705.342;
constexpr double BesselTinyx = 1e-10;
constexpr int BesselMaxOrders = 1000;

// ln Γ(1 + nu)/nu + Euler's constant (A = ln 2 - Euler's constant).
constexpr double BesselA = 0.11593151565841245;
constexpr double BesselD = 0.7978845608028654; // √(2/π)
constexpr double BesselP[8] = {0.805629875690432845, 20.4045500205365151, 157.705605106676174,
                               536.671116469207504,  900.382759291288778, 730.923886650660393,
                               229.299301509425145,  0.822467033424113231};
constexpr double BesselQ[7] = {29.4601986247850434, 277.577868510221208, 1206.70325591027438,
                               2762.91444159791519, 3443.74050506564618, 2210.63190113378647,
                               572.267338359892221};
// (1 - nu π/sin(nu π))/(2 nu).
constexpr double BesselR[5] = {-0.48672575865218401848, 13.079485869097804016,
                               -101.96490580880537526, 347.65409106507813131,
                               3.495898124521934782e-4};
constexpr double BesselS[4] = {-25.579105509976461286, 212.57260432226544008,
                               -610.69018684944109624, 422.69668805777760407};
// sinh(y)/y.
constexpr double BesselT[6] = {1.6125990452916363814e-10, 2.5051878502858255354e-8,
                               2.7557319615147964774e-6,  1.9841269840928373686e-4,
                               0.0083333333333334751799,  0.16666666666666666446};
// The number of terms of the continued fractions and recurrences.
constexpr double BesselEstm[6] = {52.0583, 5.7607, 2.7782, 14.4303, 185.3004, 9.3715};

// K_nu(x) and K_{nu+1}(x) for x <= 1 by the series; false when K_{nu+1}
// would overflow (only for x below 1e-10).
bool besselKSeries(double nu, double x, bool scaled, double& k0, double& k1) {
    double c = nu * nu;
    double d3 = -c;
    double d1 = 0.0, d2 = BesselP[0], t1 = 1.0, t2 = BesselQ[0];
    for (int i = 2; i <= 7; i += 2) {
        d1 = c * d1 + BesselP[i - 1];
        d2 = c * d2 + BesselP[i];
        t1 = c * t1 + BesselQ[i - 1];
        t2 = c * t2 + BesselQ[i];
    }
    d1 *= nu;
    t1 *= nu;
    double f1 = std::log(x);
    double f0 = BesselA + nu * (BesselP[7] - nu * (d1 + d2) / (t1 + t2)) - f1;
    double q0 = std::exp(-nu * (BesselA - nu * (BesselP[7] + nu * (d1 - d2) / (t1 - t2)) - f1));
    f1 = nu * f0;
    double p0 = std::exp(f1);
    d1 = BesselR[4];
    t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        d1 = c * d1 + BesselR[i];
        t1 = c * t1 + BesselS[i];
    }
    if (std::fabs(f1) <= 0.5) {
        f1 *= f1;
        d2 = 0.0;
        for (double t : BesselT)
            d2 = f1 * d2 + t;
        d2 = f0 + f0 * f1 * d2;
    } else {
        d2 = std::sinh(f1) / nu;
    }
    f0 = d2 - nu * d1 / (t1 * p0);

    if (x <= BesselTinyx) {
        // The leading terms: K_nu and x K_{nu+1}/K_nu = p0/f0.
        k0 = f0 + x * f0;
        if (!scaled) k0 -= x * k0;
        double ratio = p0 / f0;
        if (k0 >= x * BesselXinf / ratio) return false;
        k1 = ratio * k0 / x;
        return true;
    }
    c = 1.0;
    double x2by4 = x * x / 4.0;
    p0 *= 0.5;
    q0 *= 0.5;
    d1 = -1.0;
    d2 = 0.0;
    double sum0 = 0.0, sum1 = 0.0;
    f1 = f0;
    double f2 = p0;
    double term0, term1;
    do {
        d1 += 2.0;
        d2 += 1.0;
        d3 = d1 + d3;
        c = x2by4 * c / d2;
        f0 = (d2 * f0 + p0 + q0) / d3;
        p0 /= d2 - nu;
        q0 /= d2 + nu;
        term0 = c * f0;
        term1 = c * (p0 - d2 * f0);
        sum0 += term0;
        sum1 += term1;
    } while (std::fabs(term0 / (f1 + sum0)) > BesselEps ||
             std::fabs(term1 / (f2 + sum1)) > BesselEps);
    k0 = f1 + sum0;
    k1 = 2.0 * (f2 + sum1) / x;
    if (scaled) {
        double e = std::exp(x);
        k0 *= e;
        k1 *= e;
    }
    return true;
}

// K_nu(x) and K_{nu+1}(x) for 1 < x by continued fractions.
void besselKFractions(double nu, double x, bool scaled, double& k0, double& k1) {
    double d3 = -nu * nu;
    double twox = x + x;
    double blpha = 0.0, ratio = 0.0;
    if (x <= 4.0) {
        // K_{nu+1}/K_nu by the continued fraction.
        double d2 = std::trunc(BesselEstm[0] / x + BesselEstm[1]);
        int m = static_cast<int>(d2);
        double d1 = d2 + d2;
        d2 -= 0.5;
        d2 *= d2;
        for (int i = 2; i <= m; ++i) {
            d1 -= 2.0;
            d2 -= d1;
            ratio = (d3 + d2) / (twox + d1 - ratio);
        }
        // I_|nu| and I_|nu|+1 by backward recurrence, K_nu from the Wronskian.
        d2 = std::trunc(BesselEstm[2] * x + BesselEstm[3]);
        m = static_cast<int>(d2);
        double c = std::fabs(nu);
        d3 = c + c;
        d1 = d3 - 1.0;
        double f1 = BesselXmin;
        double f0 = (2.0 * (c + d2) / x + 0.5 * x / (c + d2 + 1.0)) * BesselXmin;
        for (int i = 3; i <= m; ++i) {
            d2 -= 1.0;
            double f2 = (d3 + d2 + d2) * f0;
            blpha = (1.0 + d1 / d2) * (f2 + blpha);
            f2 = f2 / x + f1;
            f1 = f0;
            f0 = f2;
        }
        f1 = (d3 + 2.0) * f0 / x + f1;
        d1 = 0.0;
        double t1 = 1.0;
        for (int i = 0; i < 7; ++i) {
            d1 = c * d1 + BesselP[i];
            t1 = c * t1 + BesselQ[i];
        }
        double p0 = std::exp(c * (BesselA + c * (BesselP[7] - c * d1 / t1) - std::log(x))) / x;
        double f2 = (c + 0.5 - ratio) * f1 / x;
        k0 = p0 + (d3 * f0 - f2 + f0 + blpha) / (f2 + f1 + f0) * p0;
    } else {
        // K_nu and K_{nu+1}/K_nu by backward recurrence.
        double dm = std::trunc(BesselEstm[4] / x + BesselEstm[5]);
        int m = static_cast<int>(dm);
        double d2 = dm - 0.5;
        d2 *= d2;
        double d1 = dm + dm;
        for (int i = 2; i <= m; ++i) {
            dm -= 1.0;
            d1 -= 2.0;
            d2 -= d1;
            ratio = (d3 + d2) / (twox + d1 - ratio);
            blpha = (ratio + ratio * blpha) / dm;
        }
        k0 = 1.0 / ((BesselD + BesselD * blpha) * std::sqrt(x));
        if (!scaled) k0 *= std::exp(-x);
        k1 = k0 + k0 * (nu + 0.5 - ratio) / x;
        return;
    }
    if (!scaled) k0 *= std::exp(-x);
    k1 = k0 + k0 * (nu + 0.5 - ratio) / x;
}

// RKBESL on a plain buffer of n doubles.
int besselKValues(double alpha, double x, bool scaled, double* out, int n) {
    for (int i = 0; i < n; ++i)
        out[i] = NA;
    int invalid = std::min(n, 0) - 2;
    if (!(n >= 1 && n <= BesselMaxOrders && alpha >= 0.0 && alpha < 1.0 && x > 0.0)) return invalid;
    if (!scaled && x > BesselXmax) return invalid;
    if (BesselEps * x > 1.0) {
        // Far out every order has the scaled asymptotic value √(π/(2x)).
        for (int i = 0; i < n; ++i)
            out[i] = 1.0 / (BesselD * std::sqrt(x));
        return n;
    }
    double nu = alpha;
    int shift = 0;
    if (nu < BesselSqxmin) {
        nu = 0.0;
    } else if (nu > 0.5) {
        shift = 1;
        nu -= 1.0;
    }
    double k0, k1; // orders nu and nu + 1
    if (x <= 1.0) {
        if (!besselKSeries(nu, x, scaled, k0, k1)) {
            if (shift == 1) return -1; // even K_alpha = K_{nu+1} overflows
            out[0] = k0;
            return 1;
        }
    } else {
        besselKFractions(nu, x, scaled, k0, k1);
    }
    // Entry j holds the order alpha + j = nu + shift + j.
    int j = -shift;
    if (j >= 0) out[j] = k0;
    ++j;
    if (j < n) out[j] = k1;
    double twonu = nu + nu;
    while (j + 1 < n) {
        twonu += 2.0;
        bool overflows = x < 1.0 ? k1 >= BesselXinf / twonu * x : k1 / x >= BesselXinf / twonu;
        if (overflows) return j + 1;
        double next = twonu / x * k1 + k0;
        k0 = k1;
        k1 = next;
        out[++j] = k1;
    }
    return n;
}

} // namespace

int besselKSequence(double alpha, double x, bool scaled, dblArray& out) {
    std::int64_t n = out.count();
    double* cells = out.elements();
    if (cells == nullptr || n < 1) return -2;
    if (n > BesselMaxOrders) {
        out.fill(NA);
        return -2;
    }
    return besselKValues(alpha, x, scaled, cells, static_cast<int>(n));
}

double besselK(double nu, double x, int scaled) {
    if (errorPending()) return NA;
    if (checkNonNegativeArg(nu, false) || checkPositiveArg(x)) return NA;
    double orders = std::floor(nu) + 1.0;
    if (orders > BesselMaxOrders) return NA; // beyond the routine's domain
    int n = static_cast<int>(orders);
    double alpha = nu - (orders - 1.0);
    dblArray values(n);
    if (errorPending()) return NA;
    int computed = besselKSequence(alpha, x, scaled != 0, values);
    if (errorPending() || computed != n) return NA;
    return values.elements()[n - 1];
}
