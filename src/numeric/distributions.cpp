// distributions.cpp - densities, distribution functions and quantiles of the continuous families.
//
// The normal distribution function is Hart's algorithm 5666 above -3 and
// Laplace's continued fraction for the Mills ratio below, its inverse
// Wichura's AS 241; the chi-square quantile is Best and Roberts' AS 91
// polished by Halley steps; the t, F and beta families go through the
// incomplete beta integral and its inverse (the t family from 1000 degrees
// of freedom on through an expansion about the normal), the chi-square and
// gamma families through the incomplete gamma integral and its inverse.
// Where a tail can be computed without forming 1 - (something close to 1),
// it is, so small tail areas keep their relative accuracy: a p-value of
// 1e-20 is reported as such, not as 0.
#include "numeric/distributions.h"

#include "core/error_codes.h"
#include "core/math_errors.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/beta_functions.h"
#include "numeric/gamma_functions.h"
#include "numeric/inverse_incomplete_gamma.h"

#include <cmath>
#include <limits>

namespace {

constexpr double Ln2 = 0.6931471806; // as AS 91 gives it
constexpr double LnDblMax = 709.782712893384;

// Hart 5666: the tail c = e^(-y²/2) · P(y)/Q(y) for 0 <= y < 10/√2.
constexpr double HartP[8] = {
    220.2068679123761, 221.2135961699311,  112.0792914978709,   33.91286607838300,
    6.373962203531650, 0.7003830644436881, 0.03526249659989109, 0.0};
constexpr double HartQ[8] = {440.4137358247522, 793.8265125199484,  637.3336333788311,
                             296.5642487796737, 86.78073220294608,  16.06417757920695,
                             1.755667163182642, 0.08838834764831845};

// AS 241 (PPND16): the central region |q| <= 0.425, then the tails r <= 5
// and r > 5.
constexpr double CentralP[8] = {3.3871328727963666080e0,  1.3314166789178437745e+2,
                                1.9715909503065514427e+3, 1.3731693765509461125e+4,
                                4.5921953931549871457e+4, 6.7265770927008700853e+4,
                                3.3430575583588128105e+4, 2.5090809287301226727e+3};
constexpr double CentralQ[8] = {1.0,
                                4.2313330701600911252e+1,
                                6.8718700749205790830e+2,
                                5.3941960214247511077e+3,
                                2.1213794301586595867e+4,
                                3.9307895800092710610e+4,
                                2.8729085735721942674e+4,
                                5.2264952788528545610e+3};
constexpr double NearP[8] = {1.42343711074968357734e0,  4.63033784615654529590e0,
                             5.76949722146069140550e0,  3.64784832476320460504e0,
                             1.27045825245236838258e0,  2.41780725177450611770e-1,
                             2.27238449892691845833e-2, 7.74545014278341407640e-4};
constexpr double NearQ[8] = {1.0,
                             2.05319162663775882187e0,
                             1.67638483018380384940e0,
                             6.89767334985100004550e-1,
                             1.48103976427480074590e-1,
                             1.51986665636164571966e-2,
                             5.47593808499534494600e-4,
                             1.05075007164441684324e-9};
constexpr double FarP[8] = {6.65790464350110377720e0,  5.46378491116411436990e0,
                            1.78482653991729133580e0,  2.96560571828504891230e-1,
                            2.65321895265761230930e-2, 1.24266094738807843860e-3,
                            2.71155556874348757815e-5, 2.01033439929228813265e-7};
constexpr double FarQ[8] = {1.0,
                            5.99832206555887937690e-1,
                            1.36929880922735805310e-1,
                            1.48753612908506148525e-2,
                            7.86869131145613259100e-4,
                            1.84631831751005468180e-5,
                            1.42151175831644588870e-7,
                            2.04426310338993978564e-15};

double raiseAndNA(int code) {
    raiseErrorIfNone(code);
    return NA;
}

// The t family refuses df <= 0 with 29; NA when df is NA.
bool badDegreesOfFreedom(double df) {
    if (isNA(df)) return true;
    if (df <= 0.0) {
        raiseErrorIfNone(err::InsufficientObservations);
        return true;
    }
    return false;
}

bool badUniformRange(double a, double b) {
    if (b <= a) {
        raiseErrorIfNone(err::UpperLimitBelowLower);
        return true;
    }
    return false;
}

} // namespace

int checkPositiveArg(double v) {
    if (isNA(v)) return 1;
    if (v <= 0.0) {
        raiseErrorIfNone(err::NonNegativeArgumentExpected);
        return 1;
    }
    return 0;
}

int checkNonNegativeArg(double v, bool integerRequired) {
    if (isNA(v)) return 1;
    if (v < 0.0) {
        raiseErrorIfNone(err::NonNegativeArgumentExpected);
        return 1;
    }
    if (integerRequired && std::floor(v) != v) {
        raiseErrorIfNone(err::IntegerArgumentExpected);
        return 1;
    }
    return 0;
}

int checkProbabilityArg(double p) {
    if (isNA(p)) return 1;
    if (p < 0.0 || p > 1.0) {
        raiseErrorIfNone(err::ProbabilityOutOfRange);
        return 1;
    }
    return 0;
}

double normalCdfRational(const double* coefficients, double factor, double y) {
    const double* p = coefficients;
    const double* q = coefficients + 8;
    double top = p[7], bottom = q[7];
    for (int i = 6; i >= 0; --i) {
        top = top * y + p[i];
        bottom = bottom * y + q[i];
    }
    return factor * top / bottom;
}

namespace {

// normalCdfRational takes one table of sixteen: P's eight, then Q's eight.
struct RationalTable {
    double c[16];
};
constexpr RationalTable join(const double (&p)[8], const double (&q)[8]) {
    RationalTable t{};
    for (int i = 0; i < 8; ++i) {
        t.c[i] = p[i];
        t.c[8 + i] = q[i];
    }
    return t;
}
constexpr RationalTable Hart = join(HartP, HartQ);
constexpr RationalTable Central = join(CentralP, CentralQ);
constexpr RationalTable Near = join(NearP, NearQ);
constexpr RationalTable Far = join(FarP, FarQ);

} // namespace

// ---- normal ----

double normalDensity(double x) {
    if (isNA(x)) return NA;
    double e = -x * x / 2.0;
    if (e > -80.0) return std::exp(e) * InvSqrtTwoPi;
    // In the far tails the rounding of x² would cost digits (its error is
    // multiplied by x²/2 in the result), so x² is taken as its rounded
    // value p plus the exact rounding error (Veltkamp's split of x). The
    // density is given down to the smallest normal double, 0 below it.
    const double a = std::fabs(x);
    if (a > 38.0) return 0.0;
    const double c = 134217729.0 * a;
    const double hi = c - (c - a);
    const double lo = a - hi;
    const double p = a * a;
    const double rounding = ((hi * hi - p) + 2.0 * hi * lo) + lo * lo;
    const double d = std::exp(-0.5 * p) * (1.0 - 0.5 * rounding) * InvSqrtTwoPi;
    return d < std::numeric_limits<double>::min() ? 0.0 : d;
}

namespace {

// Φ(-y)/φ(y), the Mills ratio, for y >= 3: Laplace's continued fraction
// 1/(y + 1/(y + 2/(y + 3/(y + ...)))), evaluated from a fixed depth
// backwards, one division a term and no convergence test. A depth of
// 8 + 400/y² terms (53 at 3, 9 from 20 on) keeps the relative error below
// 3e-16 over [3, 38.5], against 40-digit values.
// The fraction's denominator, φ(y)/Φ(-y) itself.
double millsDenominator(double y) {
    const int depth = static_cast<int>(std::ceil(8.0 + 400.0 / (y * y)));
    double t = y;
    for (int k = depth; k >= 1; --k)
        t = y + k / t;
    return t;
}

double millsRatio(double y) {
    return 1.0 / millsDenominator(y);
}

// e^(-y²/2) for y >= 0 without the rounding of y², which would cost
// y²/2 · 2^-53 of relative accuracy (8e-14 at 37): y = s + d with s a
// multiple of 1/16, whose square is exact, and y² = s² + (y - s)(y + s).
double expMinusHalfSquare(double y) {
    double s = std::trunc(16.0 * y) / 16.0;
    double rest = (y - s) * (y + s);
    return std::exp(-0.5 * s * s) * std::exp(-0.5 * rest);
}

// Φ(-y) for y >= 0 given h = y²/2, when the caller knows h more accurately
// than y itself gives it.
double normalLowerTail(double y, double h) {
    if (y < 3.0) return normalCdf(-y);
    return std::exp(-h) * InvSqrtTwoPi * millsRatio(y);
}

} // namespace

double normalCdf(double x) {
    if (isNA(x)) return NA;
    // Φ(-38.5) is below half the smallest subnormal double.
    if (x < -38.5) return 0.0;
    if (x > 37.0) return 1.0;
    double y = std::fabs(x);
    double c;
    if (y < 3.0) {
        c = normalCdfRational(Hart.c, std::exp(-y * y / 2.0), y);
    } else {
        // Hart's approximation was fitted for absolute error: its relative
        // error grows from 1e-14 at 3 to 3e-9 near 7. The tail is
        // φ(y) · Φ(-y)/φ(y), relatively accurate down to the smallest normal
        // double at -37.52 and losing digits only with the subnormals below.
        c = expMinusHalfSquare(y) * InvSqrtTwoPi * millsRatio(y);
    }
    return x <= 0.0 ? c : 1.0 - c;
}

double normalUpperTail(double x) {
    return normalCdf(-x);
}

double normalHazard(double x) {
    if (isNA(x)) return NA;
    // Below 3 both parts have every digit; from 3 on the continued fraction
    // gives the ratio where the tail itself underflows.
    if (x < 3.0) return normalDensity(x) / normalUpperTail(x);
    return millsDenominator(x);
}

double normalQuantile(double p) {
    if (checkProbabilityArg(p)) return NA;
    if (p == 0.0 || p == 1.0) return NA;
    double q = p - 0.5;
    if (std::fabs(q) <= 0.425) return normalCdfRational(Central.c, q, 0.180625 - q * q);
    double r = std::sqrt(-std::log(std::fmin(p, 1.0 - p)));
    double z =
        r <= 5.0 ? normalCdfRational(Near.c, 1.0, r - 1.6) : normalCdfRational(Far.c, 1.0, r - 5.0);
    return q < 0.0 ? -z : z;
}

// ---- Student's t ----

namespace {

// From this many degrees of freedom on, the t family is computed from its
// expansion about the normal, below it from the incomplete beta integral,
// whose prefactor x^(ν/2) and ln B(ν/2, 1/2) lose ν · 2^-53 of relative
// accuracy (2e-10 at a million) and whose series then takes ν terms.
constexpr double TLargeDf = 1000.0;

// g_n of (sinh(v/2)/(v/2))^(-1/2) = Σ g_n v^(2n), n = 0 ... 15 (g_1 = -1/48,
// g_2 = 1/2560, g_3 = -61/7741440, g_4 = 1261/7431782400, ...); they fall
// like (2π)^(-2n).
constexpr int TExpansionTerms = 16;
constexpr double TExpansion[TExpansionTerms] = {1.0,
                                                -0.020833333333333332,
                                                0.00039062500000000002,
                                                -7.8796709656084658e-06,
                                                1.6967665791721782e-07,
                                                -3.8050641917219063e-09,
                                                8.7483775963154067e-11,
                                                -2.0445233594119738e-12,
                                                4.8333517979677042e-14,
                                                -1.152434101767386e-15,
                                                2.7660520435993701e-17,
                                                -6.6742819508916596e-19,
                                                1.61745507718158e-20,
                                                -3.9339779200913799e-22,
                                                9.5976340625860469e-24,
                                                -2.3476902911626322e-25};

// ln(1 + q)/q, 1 at q = 0.
double log1pRatio(double q) {
    return q == 0.0 ? 1.0 : std::log1p(q) / q;
}

// ln(Γ(ν/2 + 1/2)/(Γ(ν/2) √T)) with T = ν/2 - 1/4, an even series in 1/T.
double tRatioLog(double T) {
    double z2 = 1.0 / (T * T);
    return z2 * (1.0 / 64.0 - z2 * (5.0 / 2048.0 - z2 * (61.0 / 49152.0)));
}

// P(|T| > |t|) for ν >= TLargeDf. With s = e^-v the integral I_x(ν/2, 1/2)
// becomes ∫ e^(-Tv) v^(-1/2) g(v) dv over v > u/T, T = ν/2 - 1/4 and
// u = T ln(1 + t²/ν), g as in TExpansion. Term by term:
//   P = R · Σ g_n Γ(1/2 + 2n, u)/(√π T^(2n)),  R = Γ(ν/2 + 1/2)/(Γ(ν/2) √T),
// whose first term is erfc(√u); the upper gamma integrals follow from
// Γ(s + 1, u) = s Γ(s, u) + u^s e^-u, all terms positive. The terms fall
// like (u/(2πT))^(2n): from T = 500 on sixteen keep a double's accuracy
// down to tails of 1e-300, where u/T reaches 1.4. u is formed as t²(1/2 - 1/(4ν)) ·
// ln(1 + q)/q, q = t²/ν, so that it neither underflows for a huge ν nor
// loses digits to the rounding of T.
double tTwoSidedTailLargeDf(double t, double df) {
    double t2 = t * t;
    double q = t2 / df;
    double u = t2 * (0.5 - 0.25 / df) * log1pRatio(q);
    if (!(u < 800.0)) return 0.0; // below e^-800, and for an infinite t²
    double T = 0.5 * df - 0.25;
    double root = std::sqrt(u);
    double gs = 2.0 * normalLowerTail(std::sqrt(2.0 * u), u); // Γ(1/2, u)/√π
    double power = root * std::exp(-u) / std::sqrt(Pi);       // u^s e^-u/√π, s = 1/2
    double sum = gs, s = 0.5, scale = 1.0, z2 = 1.0 / (T * T);
    for (int n = 1; n < TExpansionTerms; ++n) {
        for (int step = 0; step < 2; ++step) {
            gs = s * gs + power;
            power *= u;
            s += 1.0;
        }
        scale *= z2;
        sum += TExpansion[n] * gs * scale;
    }
    return std::exp(tRatioLog(T)) * sum;
}

} // namespace

double tTwoSidedTail(double t, double df) {
    if (isNA(t + df)) return NA;
    if (badDegreesOfFreedom(df)) return NA;
    if (df >= TLargeDf) return tTwoSidedTailLargeDf(t, df);
    const double t2 = t * t;
    return incompleteBetaSide(df / (df + t2), t2 / (df + t2), df / 2.0, 0.5, false);
}

double tCdf(double t, double df) {
    double h = tTwoSidedTail(t, df);
    if (isNA(h)) return NA;
    h /= 2.0;
    return t >= 0.0 ? 1.0 - h : h;
}

double tDensity(double t, double df) {
    if (isNA(t + df)) return NA;
    if (badDegreesOfFreedom(df)) return NA;
    if (df >= TLargeDf) {
        // Γ(ν/2 + 1/2)/(Γ(ν/2) √(νπ)) = R √(T/(νπ)) with R and T as for the
        // tail: the two log gamma values would cancel to ν · 2^-53.
        double t2 = t * t;
        if (std::isinf(t2)) return 0.0;
        double e = tRatioLog(0.5 * df - 0.25) + 0.5 * std::log1p(-0.5 / df) -
                   0.5 * t2 * (1.0 + 1.0 / df) * log1pRatio(t2 / df);
        return std::exp(e) * InvSqrtTwoPi;
    }
    // 1/(√ν B(ν/2, 1/2)) (1 + t²/ν)^(-(ν+1)/2): the beta function's logarithm
    // keeps the digits two log gamma values of size ν would cancel.
    const double lb = logBeta(df / 2.0, 0.5);
    if (isNA(lb)) return NA;
    double u = -lb - 0.5 * std::log(df) - ((df + 1.0) / 2.0) * std::log1p(t * t / df);
    if (isNA(u)) return NA;
    if (u < -1e300) return 0.0;
    if (u > 1e300) return raiseAndNA(err::Overflow);
    return std::exp(u);
}

namespace {

// The m > 0 with P(T > m) = f, 0 < f < 1/2, for df >= TLargeDf. The first
// term of the expansion, erfc(√u)/2 = Φ(-√(2u)), inverts in closed form:
// u = z²/2 for the normal quantile z, and m = √(ν (e^(u/T) - 1)). Newton
// steps on ln P(T > m) then take it to the expansion's own root.
double tUpperQuantileLargeDf(double f, double df) {
    double z = normalQuantile(f);
    if (isNA(z)) return NA;
    double T = 0.5 * df - 0.25;
    double m = std::sqrt(df * std::expm1(0.5 * z * z / T));
    for (int pass = 0; pass < 6; ++pass) {
        double tail = 0.5 * tTwoSidedTailLargeDf(m, df);
        double density = tDensity(m, df);
        if (!(tail > 0.0) || !(density > 0.0)) break;
        double step = (std::log(tail) - std::log(f)) * tail / density;
        m += step;
        if (std::fabs(step) <= 1e-15 * m) break;
    }
    return m;
}

} // namespace

double tQuantile(double p, double df) {
    if (checkProbabilityArg(p)) return NA;
    if (badDegreesOfFreedom(df)) return NA;
    if (p == 0.5) return 0.0;
    double f = p < 0.5 ? p : 1.0 - p;
    if (df >= TLargeDf) {
        if (f == 0.0) return raiseAndNA(err::DivisionByZero);
        double m = tUpperQuantileLargeDf(f, df);
        return p < 0.5 ? -m : m;
    }
    // With h = df/(df + t²) the t quantile solves I_h(df/2, 1/2) = 2f. For
    // 2f > 0.5 solve for 1 - h, which is small there, instead of forming it
    // by cancellation.
    double m;
    if (2.0 * f <= 0.5) {
        double h = inverseIncompleteBeta(2.0 * f, df / 2.0, 0.5);
        if (isNA(h)) return NA;
        if (h == 0.0) return raiseAndNA(err::DivisionByZero);
        m = std::sqrt((df - df * h) / h);
    } else {
        double w = inverseIncompleteBeta(1.0 - 2.0 * f, 0.5, df / 2.0);
        if (isNA(w)) return NA;
        m = std::sqrt(df * w / (1.0 - w));
    }
    return p < 0.5 ? -m : m;
}

// ---- chi-square ----

double chisqCdf(double x, double df) {
    if (checkPositiveArg(df) || checkNonNegativeArg(x, false)) return NA;
    return incompleteGammaP(df / 2.0, x / 2.0);
}

double chisqUpperTail(double x, double df) {
    if (checkPositiveArg(df) || checkNonNegativeArg(x, false)) return NA;
    return incompleteGammaQ(df / 2.0, x / 2.0);
}

double chisqDensity(double x, double df) {
    if (isNA(x)) return NA;
    if (checkPositiveArg(df)) return NA;
    if (x <= 0.0) return 0.0;
    return gammaDensity(x, 2.0, df / 2.0);
}

namespace {

// Halley steps on the integral itself, from the AS 91 value ch: that
// method stops once its step falls below 5e-7 of ch, and its power start
// for small p is only the series' first term. The difference is taken
// from P below the median and from Q = 1 - P above it, so that a small
// tail keeps its relative accuracy; xx = df/2 and g = ln Γ(xx).
double chisqQuantilePolish(double p, double xx, double g, double ch) {
    for (int pass = 0; pass < 6; ++pass) {
        if (!(ch > 0.0) || std::isinf(ch)) return ch;
        double h = 0.5 * ch;
        double diff = p <= 0.5 ? incompleteGammaP(xx, h) - p : (1.0 - p) - incompleteGammaQ(xx, h);
        if (isNA(diff) || errorPending()) return NA;
        double density = 0.5 * std::exp((xx - 1.0) * std::log(h) - h - g);
        if (!(density > 0.0) || std::isinf(density)) return ch;
        double step = diff / density;
        // f'/f of the chi-square density is (xx - 1)/x - 1/2.
        double next = ch - step / (1.0 - 0.5 * step * ((xx - 1.0) / ch - 0.5));
        if (!(next > 0.0)) next = 0.5 * ch;
        // A step within 1e-14 of ch only follows the rounding of the
        // integral: ch is left as it is.
        if (std::fabs(next - ch) <= 1e-14 * ch) break;
        ch = next;
    }
    return ch;
}

} // namespace

double chisqQuantile(double p, double df) {
    if (checkProbabilityArg(p) || checkPositiveArg(df)) return NA;
    if (p == 1.0) return raiseAndNA(err::Overflow);
    if (p == 0.0) return 0.0;
    double xx = df / 2.0, c = xx - 1.0;
    double g = logGamma(xx);
    if (isNA(g)) return NA;
    double ch;
    if (df < -1.24 * std::log(p)) {
        ch = std::pow(p * xx * std::exp(g + xx * Ln2), 1.0 / xx);
        if (isNA(ch)) return NA;
        // The first term of the series of P: the Taylor steps below are
        // not needed, and the polishing steps finish it.
        if (ch < 5e-7) return chisqQuantilePolish(p, xx, g, ch);
    } else if (df <= 0.32) {
        ch = 0.4;
        double a = log1pSafe(-p);
        double q;
        do {
            q = ch;
            double p1 = 1.0 + ch * (4.67 + ch);
            double p2 = ch * (6.73 + ch * (6.66 + ch));
            double t = -0.5 + (4.67 + 2.0 * ch) / p1 - (6.73 + ch * (13.32 + 3.0 * ch)) / p2;
            ch -= (1.0 - std::exp(a + g + 0.5 * ch + c * Ln2) * p2 / p1) / t;
        } while (std::fabs(q / ch - 1.0) > 0.01);
    } else {
        double z = normalQuantile(p);
        double p1 = 0.222222 / df;
        ch = df * std::pow(z * std::sqrt(p1) + 1.0 - p1, 3.0);
        if (isNA(ch)) return NA;
        if (ch > 2.2 * df + 6.0) ch = -2.0 * (log1pSafe(-p) - c * std::log(0.5 * ch) + g);
    }
    // Seven-term Taylor refinement of AS 91. Its series coefficients are
    // those of the inverse of P: in s5 the constants are 175 and 264.
    for (int pass = 0; pass < 50; ++pass) {
        double q = ch;
        double p1 = 0.5 * ch;
        double pIntegral = incompleteGammaP(xx, p1);
        if (isNA(pIntegral) || errorPending()) return NA;
        double p2 = p - pIntegral;
        double t = p2 * std::exp(xx * Ln2 + g + p1 - c * std::log(ch));
        double b = t / ch;
        double a = 0.5 * t - b * c;
        double s1 =
            (210.0 + a * (140.0 + a * (105.0 + a * (84.0 + a * (70.0 + 60.0 * a))))) / 420.0;
        double s2 = (420.0 + a * (735.0 + a * (966.0 + a * (1141.0 + 1278.0 * a)))) / 2520.0;
        double s3 = (210.0 + a * (462.0 + a * (707.0 + 932.0 * a))) / 2520.0;
        double s4 =
            (252.0 + a * (672.0 + 1182.0 * a) + c * (294.0 + a * (889.0 + 1740.0 * a))) / 5040.0;
        double s5 = (84.0 + 264.0 * a + c * (175.0 + 606.0 * a)) / 2520.0;
        double s6 = (120.0 + c * (346.0 + 127.0 * c)) / 5040.0;
        ch += t * (1.0 + 0.5 * t * s1 -
                   b * c * (s1 - b * (s2 - b * (s3 - b * (s4 - b * (s5 - b * s6))))));
        if (std::fabs(q / ch - 1.0) <= 5e-7) break;
    }
    return chisqQuantilePolish(p, xx, g, ch);
}

// ---- F ----

namespace {

// The upper tail I_z(df2/2, df1/2), z = df2/(df2 + x df1), or the
// distribution function, its complement, each computed from z and 1 - z
// formed apart.
double fDistSide(double x, double df1, double df2, bool lower) {
    if (isNA(x)) return NA;
    if (checkPositiveArg(df1) || checkPositiveArg(df2)) return NA;
    if (x <= 0.0) return lower ? 0.0 : 1.0;
    const double s = df2 + x * df1;
    return incompleteBetaSide(df2 / s, x * df1 / s, df2 / 2.0, df1 / 2.0, lower);
}

} // namespace

double fDistUpperTail(double x, double df1, double df2) {
    const double r = fDistSide(x, df1, df2, false);
    if (isNA(r)) return NA;
    return r < 1e-16 ? 0.0 : r;
}

double fDistCdf(double x, double df1, double df2) {
    return fDistSide(x, df1, df2, true);
}

double fDensity(double x, double df1, double df2) {
    if (isNA(x)) return NA;
    if (checkPositiveArg(df1) || checkPositiveArg(df2)) return NA;
    if (x <= 0.0) return 0.0;
    // The beta density of w = df1 x/(df2 + df1 x) times dw/dx = w(1 - w)/x.
    const double s = df2 + x * df1;
    const double w = x * df1 / s, v = df2 / s;
    const double term = betaPowerTerm(w, v, df1 / 2.0, df2 / 2.0);
    if (isNA(term) || errorPending()) return NA;
    const double d = term / x;
    if (std::isinf(d)) return raiseAndNA(err::Overflow);
    return d;
}

double fQuantile(double p, double df1, double df2) {
    if (checkProbabilityArg(p) || checkPositiveArg(df1) || checkPositiveArg(df2)) return NA;
    if (p == 1.0) return raiseAndNA(err::Overflow);
    if (p == 0.0) return 0.0;
    // x = (df2/df1)·w/(1 - w) with w = I⁻¹_p(df1/2, df2/2): the same value as
    // df2/I⁻¹_(1-p)(df2/2, df1/2) - df2, without the cancellation for small p.
    double w = inverseIncompleteBeta(p, df1 / 2.0, df2 / 2.0);
    if (isNA(w)) return NA;
    return df2 * w / (df1 * (1.0 - w));
}

// ---- gamma ----

double gammaDensity(double x, double b, double r) {
    if (isNA(x)) return NA;
    if (checkPositiveArg(b) || checkPositiveArg(r)) return NA;
    if (x <= 0.0) return 0.0;
    if (r < 10.0) {
        double lg = logGamma(r);
        if (isNA(lg)) return NA;
        return checkedExp((r - 1.0) * std::log(x) - x / b - r * std::log(b) - lg);
    }
    // (z^r e^-z/Γ(r + 1)) · r/z / b with z = x/b, in deviance form: the
    // logarithms of a large shape would cancel.
    const double z = x / b;
    const double term = gammaPowerTerm(r, z);
    if (isNA(term) || errorPending()) return NA;
    const double d = term * (r / z) / b;
    if (std::isinf(d)) return raiseAndNA(err::Overflow);
    return d;
}

double gammaCdf(double x, double b, double r) {
    if (isNA(x)) return NA;
    if (checkPositiveArg(b) || checkPositiveArg(r)) return NA;
    if (x <= 0.0) return 0.0;
    return incompleteGammaP(r, x / b);
}

double gammaQuantile(double p, double b, double r) {
    if (checkPositiveArg(b) || checkPositiveArg(r)) return NA;
    double x = inverseIncompleteGamma(r, p);
    return isNA(x) ? NA : b * x;
}

// ---- beta ----

double betaDensity(double x, double a, double b) {
    if (isNA(x)) return NA;
    if (x <= 0.0 || x >= 1.0) return 0.0;
    if (checkPositiveArg(a) || checkPositiveArg(b)) return NA;
    const double y = 1.0 - x;
    const double term = betaPowerTerm(x, y, a, b);
    if (isNA(term) || errorPending()) return NA;
    const double d = term / (x * y);
    if (std::isinf(d)) return raiseAndNA(err::Overflow);
    return d;
}

double betaCdf(double x, double a, double b) {
    return incompleteBeta(x, a, b);
}

double betaQuantile(double p, double a, double b) {
    return inverseIncompleteBeta(p, a, b);
}

// ---- lognormal ----

double lognormalDensity(double x, double mu, double sigma) {
    if (isNA(x)) return NA;
    if (checkPositiveArg(sigma)) return NA;
    if (x <= 0.0) return 0.0;
    double z = (std::log(x) - mu) / sigma;
    return std::exp(-z * z / 2.0) * InvSqrtTwoPi / (x * sigma);
}

double lognormalCdf(double x, double mu, double sigma) {
    if (isNA(x)) return NA;
    if (checkPositiveArg(sigma)) return NA;
    if (x <= 0.0) return 0.0;
    return normalCdf((std::log(x) - mu) / sigma);
}

double lognormalQuantile(double p, double mu, double sigma) {
    if (checkPositiveArg(sigma)) return NA;
    double z = normalQuantile(p);
    if (isNA(z) || isNA(mu)) return NA;
    return std::exp(z * sigma + mu);
}

// ---- exponential ----

double exponentialDensity(double x, double m) {
    if (isNA(x)) return NA;
    if (checkPositiveArg(m)) return NA;
    return x >= 0.0 ? std::exp(-std::log(m) - x / m) : 0.0;
}

double exponentialSurvival(double x, double m) {
    if (isNA(x)) return NA;
    if (checkPositiveArg(m)) return NA;
    if (x <= 0.0) return 1.0;
    double z = x / m;
    return z > ExpLimit ? 0.0 : std::exp(-z);
}

double exponentialCdf(double x, double m) {
    if (isNA(x)) return NA;
    if (checkPositiveArg(m)) return NA;
    if (x <= 0.0) return 0.0;
    return -std::expm1(-x / m);
}

double exponentialQuantile(double p, double m) {
    if (checkProbabilityArg(p) || checkPositiveArg(m)) return NA;
    if (p == 1.0) return raiseAndNA(err::Overflow);
    if (p == 0.0) return 0.0;
    return -log1pSafe(-p) * m;
}

// ---- logistic ----

double logisticCdf(double x) {
    if (isNA(x)) return NA;
    if (x > ExpLimit) return 1.0;
    double e = std::exp(x);
    return e / (e + 1.0);
}

double logisticUpperTail(double x) {
    return logisticCdf(-x);
}

double logisticDensity(double x) {
    // F(x)·(1 - F(x)) with 1 - F(x) = F(-x): no cancellation in either tail.
    if (isNA(x)) return NA;
    return logisticCdf(x) * logisticCdf(-x);
}

double logisticQuantile(double p) {
    if (checkProbabilityArg(p)) return NA;
    if (p == 1.0) return raiseAndNA(err::DivisionByZero);
    return checkedLog(p / (1.0 - p));
}

// ---- smallest extreme value ----

double expNegExp(double x) {
    if (isNA(x)) return NA;
    if (x > ExpLimit) return 0.0;
    return std::exp(-std::exp(x));
}

double extremeValueCdf(double x) {
    // 1 - exp(-e^x), formed by expm1 so the lower tail does not cancel to 0.
    if (isNA(x)) return NA;
    if (x > ExpLimit) return 1.0;
    return -std::expm1(-std::exp(x));
}

double extremeValueDensity(double x) {
    if (isNA(x)) return NA;
    if (std::fabs(x) > ExpLimit) return 0.0;
    return std::exp(x - std::exp(x));
}

double extremeValueQuantile(double p) {
    if (checkProbabilityArg(p)) return NA;
    if (p == 0.0 || p == 1.0) return raiseAndNA(err::Overflow);
    return std::log(-log1pSafe(-p));
}

// ---- Weibull ----

double weibullDensity(double x, double b, double c) {
    if (checkPositiveArg(c) || checkPositiveArg(b)) return NA;
    if (isNA(x)) return NA;
    if (x <= 0.0) return 0.0;
    return checkedExp((c - 1.0) * std::log(x) + std::log(c) - c * std::log(b) - std::pow(x / b, c));
}

double weibullCdf(double x, double b, double c) {
    if (checkPositiveArg(c) || checkPositiveArg(b)) return NA;
    if (isNA(x)) return NA;
    if (x <= 0.0) return 0.0;
    return -std::expm1(-std::pow(x / b, c));
}

double weibullQuantile(double p, double b, double c) {
    if (checkPositiveArg(c) || checkPositiveArg(b) || checkProbabilityArg(p)) return NA;
    if (p == 1.0) return raiseAndNA(err::Overflow);
    if (p == 0.0) return 0.0;
    return std::exp((c * std::log(b) + std::log(-log1pSafe(-p))) / c);
}

// ---- Pareto ----

double paretoDensity(double x, double k, double a) {
    if (checkPositiveArg(k) || checkPositiveArg(a)) return NA;
    if (isNA(x)) return NA;
    if (x < k) return 0.0;
    return a / x * std::pow(k / x, a);
}

double paretoCdf(double x, double k, double a) {
    if (checkPositiveArg(k) || checkPositiveArg(a)) return NA;
    if (isNA(x)) return NA;
    if (x < k) return 0.0;
    // ln(k/x) = -ln(1 + (x - k)/k), x - k exact up to 2k: the rounding of k/x
    // would cost a tail near k its digits.
    const double l = x <= 2.0 * k ? -std::log1p((x - k) / k) : std::log(k / x);
    return -std::expm1(a * l);
}

double paretoQuantile(double p, double k, double a) {
    if (checkProbabilityArg(p) || checkPositiveArg(k) || checkPositiveArg(a)) return NA;
    double v = checkedPow(1.0 - p, -1.0 / a);
    return isNA(v) ? NA : v * k;
}

// ---- Laplace ----

double laplaceDensity(double x) {
    if (isNA(x)) return NA;
    return std::exp(-std::fabs(x)) / 2.0;
}

double laplaceCdf(double x) {
    if (isNA(x)) return NA;
    return x > 0.0 ? 1.0 - std::exp(-x) / 2.0 : std::exp(x) / 2.0;
}

double laplaceQuantile(double p) {
    if (checkProbabilityArg(p)) return NA;
    if (p >= 0.5) {
        double l = checkedLog(2.0 * (1.0 - p));
        return isNA(l) ? NA : -l;
    }
    return checkedLog(2.0 * p);
}

// ---- Cauchy ----

double cauchyQuantile(double p, double l, double s) {
    if (checkProbabilityArg(p) || checkPositiveArg(s)) return NA;
    if (isNA(l)) return NA;
    return l + s * std::tan(Pi * (p - 0.5));
}

// ---- uniform ----

double uniformDensity(double x, double a, double b) {
    if (isNA(x) || isNA(a) || isNA(b)) return NA;
    if (badUniformRange(a, b)) return NA;
    if (x < a || x > b) return 0.0;
    return 1.0 / (b - a);
}

double uniformCdf(double x, double a, double b) {
    if (isNA(x) || isNA(a) || isNA(b)) return NA;
    if (badUniformRange(a, b)) return NA;
    if (x <= a) return 0.0;
    if (x >= b) return 1.0;
    return (x - a) / (b - a);
}

double uniformQuantile(double p, double a, double b) {
    if (checkProbabilityArg(p)) return NA;
    if (isNA(a) || isNA(b)) return NA;
    if (badUniformRange(a, b)) return NA;
    return a + (b - a) * p;
}

// ---- generalized error distribution ----

namespace {

// ln Γ(3/r) and ln Γ(1/r), the constants of the unit-variance GED.
struct GedShape {
    double d, e;
};

bool gedShape(double r, GedShape& s) {
    s.d = logGamma(3.0 / r);
    s.e = logGamma(1.0 / r);
    return !isNA(s.d) && !isNA(s.e) && !errorPending();
}

// The power term |x/λ|^r of the density, cut off at L when its logarithm
// exceeds L.
double gedPowerTerm(double x, double r, const GedShape& s) {
    if (x == 0.0) return 0.0;
    double t = r * (std::log(std::fabs(x)) + (s.d - s.e) / 2.0);
    return t <= LnDblMax ? std::exp(t) : LnDblMax;
}

double gedDensityWith(double x, double r, const GedShape& s) {
    double f = gedPowerTerm(x, r, s);
    return std::exp(std::log(r) + s.d / 2.0 - 1.5 * s.e - f) / 2.0;
}

// The upper tail P(X > y) for y >= 0.
double gedUpperTail(double y, double r, const GedShape& s) {
    double v = 0.0;
    if (y != 0.0) v = std::exp(std::fmin(r * ((s.d - s.e) / 2.0 + std::log(y)), LnDblMax / 2.0));
    if (v == 0.0) return 0.5 - y * gedDensityWith(y, r, s);
    double q = incompleteGammaQ(1.0 / r, v);
    return isNA(q) ? NA : q / 2.0;
}

} // namespace

double gedDensity(double x, double r) {
    if (isNA(x)) return NA;
    if (checkPositiveArg(r)) return NA;
    GedShape s;
    if (!gedShape(r, s)) return NA;
    return gedDensityWith(x, r, s);
}

double gedLogDensity(double x, double r) {
    if (isNA(x)) return NA;
    if (checkPositiveArg(r)) return NA;
    GedShape s;
    if (!gedShape(r, s)) return NA;
    return std::log(r) + std::log(0.5) + s.d / 2.0 - 1.5 * s.e - gedPowerTerm(x, r, s);
}

double gedCdf(double x, double r) {
    if (isNA(x)) return NA;
    if (checkPositiveArg(r)) return NA;
    GedShape s;
    if (!gedShape(r, s)) return NA;
    if (x < 0.0) return gedUpperTail(-x, r, s);
    double u = gedUpperTail(x, r, s);
    return isNA(u) ? NA : 1.0 - u;
}

double gedQuantile(double p, double r) {
    if (checkProbabilityArg(p) || checkPositiveArg(r)) return NA;
    if (p == 0.5) return 0.0;
    constexpr double Epsilon = 2.220446049250313e-16;
    double x = 0.0;
    for (int k = 1;; ++k) {
        double F = gedCdf(x, r);
        if (errorPending() || isNA(F)) return NA;
        double f = gedDensity(x, r);
        double delta = F - p;
        double step = delta / f;
        x -= step;
        double m = k <= 30 ? 1.0 : (k - 25) * 0.2;
        double bound = m * Epsilon;
        if (std::fabs(delta) <= bound || std::fabs(step / x) <= bound || k >= 200) return x;
    }
}

// ---- test p-values ----

namespace {

// The statistic estimate/se into `statistic`; false when there is none,
// with the p-value to give in p: NA for an unusable estimate or standard
// error, 1 or 0 for a zero standard error.
bool testStatistic(double estimate, double se, double& statistic, double& p) {
    statistic = NA;
    if (isNA(estimate) || checkNonNegativeArg(se, false)) {
        p = NA;
        return false;
    }
    if (se == 0.0) {
        p = estimate == 0.0 ? 1.0 : 0.0;
        return false;
    }
    statistic = estimate / se;
    return true;
}

} // namespace

double zTestPValue(double estimate, double se, double& statistic, int tail) {
    double p = NA;
    if (!testStatistic(estimate, se, statistic, p)) return p;
    const double z = statistic;
    switch (tail) {
    case 0:
        return 2.0 * normalCdf(-std::fabs(z));
    case 1:
        return normalUpperTail(z);
    case 2:
        return normalCdf(z);
    default:
        return raiseAndNA(err::InternalError);
    }
}

double tTestPValue(double estimate, double se, double df, double& statistic, int tail) {
    if (df > 50000.0) return zTestPValue(estimate, se, statistic, tail);
    double p = NA;
    if (!testStatistic(estimate, se, statistic, p)) return p;
    const double t = statistic;
    switch (tail) {
    case 0:
        return tTwoSidedTail(t, df);
    case 1:
        return tCdf(-t, df); // 1 - F(t) by symmetry, without cancellation
    case 2:
        return tCdf(t, df);
    default:
        return NA;
    }
}
