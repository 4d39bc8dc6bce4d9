// gamma_functions.cpp - the gamma function family, the error function and the incomplete gamma
// integral.
//
// The incomplete gamma integral takes its factor x^a e^-x / Γ(a + 1) from
// Stirling's formula in deviance form for a >= 10, so that no two log gamma
// values of size a ln a cancel; then Pearson's series yields P below
// x = a + 1 and a continued fraction yields Q = 1 - P above it, each side
// returned from the branch that computes it, so neither tail is formed by
// cancellation when the other is close to 1. From a = 1000 on, within 30% of
// the mode, Temme's uniform expansion replaces both, whose cost grows like
// the square root of a there. The gamma function of a negative non-integer
// and the digamma and trigamma functions there come from the reflection
// formulas.
#include "numeric/gamma_functions.h"

#include "core/error_codes.h"
#include "core/math_errors.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/beta_functions.h"
#include "numeric/distributions.h"

#include <cmath>

namespace {

constexpr double SmallestNormal = 2.2250738585072014e-308;
constexpr double LogGammaLimit = 2.5599833278516383e305;
constexpr double LnSqrtTwoPi = 0.9189385332046727;

// The Lanczos coefficients for g = 7, divided by 1000 so that the sum stays
// near 1; c[8] is the constant term.
constexpr double Lanczos[9] = {
    1.6594701874084617e-10, 9.934937113930748e-09, -0.0001385710331296526,
    0.01250734324009056,    -0.1766150291498386,   0.7713234287757674,
    -1.259139216722289,     0.6765203681218835,    0.0009999999999995182};

// ln Γ(2 + z) = z · Σ c_k z^(k-1) with c_1 = 1 - γ and c_k = (-1)^k (ζ(k) - 1)/k
// for k >= 2: the Taylor series about 2, which converges for |z| < 2. For
// |z| <= 1/2 the terms fall like 4^-k, and 28 reach a double's rounding.
constexpr double OneMinusEuler = 0.42278433509846713;
constexpr double EulerGamma = 0.57721566490153287;
constexpr double LogGammaTwo[27] = {
    0.3224670334241132,      -0.067352301053198102,   0.020580808427784546,
    -0.0073855510286739857,  0.0028905103307415234,   -0.001192753911703261,
    0.00050966952474304245,  -0.00022315475845357939, 9.9457512781808531e-05,
    -4.4926236738133142e-05, 2.0507212775670691e-05,  -9.4394882752683967e-06,
    4.3748667899074882e-06,  -2.0392157538013662e-06, 9.5514121304074194e-07,
    -4.4924691987645662e-07, 2.1207184805554665e-07,  -1.0043224823968099e-07,
    4.7698101693639804e-08,  -2.2711094608943164e-08, 1.0838659214896955e-08,
    -5.1834750419700466e-09, 2.4836745438024785e-09,  -1.1921401405860912e-09,
    5.7313672416788623e-10,  -2.7595228851242334e-10, 1.3304764374244489e-10};

// Σ_{k>=2} c_k z^(k-1) of the series above, without its first term.
double logGammaTwoTail(double z) {
    double s = 0.0;
    for (int i = 26; i >= 0; --i)
        s = s * z + LogGammaTwo[i];
    return s * z;
}

// The positive zero of ψ, split into a double and the rest, and the Taylor
// coefficients ψ^(k)(x0)/k!, k = 1 ... 21, of ψ about it. Within 0.2 of the
// root the series keeps ψ's relative accuracy as it passes through 0, which
// the recurrence, summing terms near 2 to a value near 0, cannot.
constexpr double DigammaRootHigh = 1.4616321449683622;
constexpr double DigammaRootLow = 9.5499954299656974e-17;
constexpr double DigammaRoot[21] = {
    0.9676722454476212,    -0.44276316898359208,    0.25849976095565103,    -0.16394270544240652,
    0.10782405069126237,   -0.072199561256454714,   0.04880428816414311,    -0.033161126474847362,
    0.022597648232218104,  -0.01542476590494896,    0.010538791616612175,   -0.0072045343863568687,
    0.0049267813957298533, -0.0033698016554393282,  0.002305126326734928,   -0.0015769367714301972,
    0.0010788252019162967, -0.00073807093899600515, 0.00050495326583460199, -0.00034546802510630769,
    0.00023635601564027053};

// Below this the recurrences ψ(x) = ψ(x + 1) - 1/x and ψ'(x) = ψ'(x + 1) +
// 1/x² carry the argument up to where the asymptotic series reach a double's
// rounding within their first terms.
constexpr double AsymptoticFrom = 10.0;

// Temme's expansion Q(a, x) = erfc(η √(a/2))/2 + e^(-aη²/2)/√(2πa) Σ C_k(η)/a^k
// with λ = x/a and η²/2 = λ - 1 - ln λ (η of the sign of λ - 1): the Taylor
// coefficients of C_0 ... C_3 in η, from C_0 = 1/(λ - 1) - 1/η and
// C_k = C_(k-1)'/η + (-1)^k g_k/(λ - 1), g_k those of Stirling's series of
// Γ(a)/(√(2π/a)(a/e)^a) = 1 + 1/(12a) + 1/(288a²) - 139/(51840a³) + ... .
// For a >= 1000 and |η| <= 0.4 the omitted terms stay below 1e-17 of the sum.
constexpr double TemmeFrom = 1000.0;
constexpr double TemmeWidth = 0.3; // |x/a - 1| up to which the expansion is taken
constexpr double Temme0[17] = {
    -0.33333333333333331,    0.083333333333333329,    -0.014814814814814815,
    0.0011574074074074073,   0.00035273368606701942,  -0.0001787551440329218,
    3.9192631785224377e-05,  -2.185448510679992e-06,  -1.85406221071516e-06,
    8.2967113409530865e-07,  -1.7665952736826078e-07, 6.7078535434014984e-09,
    1.0261809784240309e-08,  -4.3820360184533529e-09, 9.1476995822367902e-10,
    -2.5514193994946248e-11, -5.8307721325504256e-11};
constexpr double Temme1[13] = {
    -0.0018518518518518519,  -0.003472222222222222,  0.0026455026455026454,
    -0.00099022633744855963, 0.00020576131687242798, -4.018775720164609e-07,
    -1.8098550334489977e-05, 7.6491609160811098e-06, -1.6120900894563446e-06,
    4.647127802807434e-09,   1.3786334469157209e-07, -5.7525456035177047e-08,
    1.1951628599778148e-08};
constexpr double Temme2[9] = {
    0.0041335978835978834,   -0.0026813271604938273, 0.0007716049382716049,
    2.0093878600823047e-06,  -0.0001073665322636516, 5.2923448829120125e-05,
    -1.2760635188618728e-05, 3.4235787340961378e-08, 1.3721957309062934e-06};
constexpr double Temme3[6] = {0.00064943415637860077,  0.00022947209362139917,
                              -0.0004691894943952557,  0.00026772063206283885,
                              -7.5618016718839766e-05, -2.3965051138672968e-07};

template <int N> double polynomial(const double (&c)[N], double x) {
    double s = c[N - 1];
    for (int i = N - 2; i >= 0; --i)
        s = s * x + c[i];
    return s;
}

// The passes after which a series or continued fraction that has not met
// a double's rounding is given up (63); far more than the arguments the
// branches below receive need.
constexpr int MaxPasses = 100000;
constexpr double Tiny = 1e-300; // the modified Lentz method's guard against 0

// ln Γ(x) - ((x - 1/2) ln x - x + ln √(2π)) for x >= 10: Stirling's series,
// whose eighth term is below 3e-17 there.
double stirlingSeries(double x) {
    const double r = 1.0 / x, r2 = r * r;
    return r *
           (1.0 / 12 -
            r2 * (1.0 / 360 - r2 * (1.0 / 1260 -
                                    r2 * (1.0 / 1680 -
                                          r2 * (1.0 / 1188 -
                                                r2 * (691.0 / 360360 -
                                                      r2 * (1.0 / 156 - r2 * 3617.0 / 122400)))))));
}

// sin(πx) and cos(πx) with the argument reduced exactly, so that they are 0
// at the whole and half-whole numbers and keep their relative accuracy
// near them.
double sinPi(double x) {
    double r = std::fmod(x, 2.0); // exact, in (-2, 2)
    if (r <= -1.0)
        r += 2.0;
    else if (r > 1.0)
        r -= 2.0;
    // r in (-1, 1]; sin(πr) is odd, and sin(π(1 - r)) = sin(πr).
    const double sign = r < 0.0 ? -1.0 : 1.0;
    double a = std::fabs(r);
    if (a > 0.5) a = 1.0 - a;
    if (a == 0.0) return 0.0;
    return sign * (a <= 0.25 ? std::sin(Pi * a) : std::cos(Pi * (0.5 - a)));
}

double cosPi(double x) {
    double r = std::fmod(std::fabs(x), 2.0);
    if (r > 1.0) r = 2.0 - r; // cos(π(2 - r)) = cos(πr)
    const double sign = r > 0.5 ? -1.0 : 1.0;
    const double a = r > 0.5 ? 1.0 - r : r; // cos(π(1 - a)) = -cos(πa)
    if (a == 0.5) return 0.0;
    return sign * (a <= 0.25 ? std::cos(Pi * a) : std::sin(Pi * (0.5 - a)));
}

// Γ(x) for x >= 10, and 1/Γ(x) when reciprocal: √(2π) x^(x-1/2) e^-x e^S with
// S Stirling's series, the power formed as a square of x^((x-1/2)/2) e^(-x/2),
// so that neither factor overflows while the value does not, and no
// logarithm of size x ln x is exponentiated.
double gammaStirling(double x, bool reciprocal) {
    const double half = 0.5 * (x - 0.5);
    const double root = reciprocal ? std::pow(x, -half) * std::exp(0.5 * x)
                                   : std::pow(x, half) * std::exp(-0.5 * x);
    constexpr double SqrtTwoPi = 2.5066282746310002;
    const double e = std::exp(reciprocal ? -stirlingSeries(x) : stirlingSeries(x));
    return reciprocal ? root * (root * e / SqrtTwoPi) : root * (root * e * SqrtTwoPi);
}

// Γ(x) for 0 < x < 10: Γ(x + 1)/x below 1, and above it the product of the
// exact values x - 1, x - 2, ... down to z in [1, 2), times Γ(z) from the
// Taylor series of ln Γ, which is small there.
double gammaBelowTen(double x) {
    if (x < 1.0) return gammaBelowTen(x + 1.0) / x;
    double product = 1.0;
    double z = x;
    while (z >= 2.0) {
        z -= 1.0;
        product *= z;
    }
    return product * std::exp(logGamma(z));
}

// Temme's expansion for a >= TemmeFrom, |x/a - 1| <= TemmeWidth: P or Q as
// upper selects. aη²/2 is the deviance a ln(a/x) + x - a, and
// erfc(√(aη²/2)) = Q(1/2, aη²/2).
double incompleteGammaTemme(double a, double x, bool upper) {
    const double d = devianceFromDifference(a, x, a - x); // a - x is exact here
    const double eta = std::copysign(std::sqrt(2.0 * d / a), x - a);
    const double r = 1.0 / a;
    const double sum =
        polynomial(Temme0, eta) +
        r * (polynomial(Temme1, eta) + r * (polynomial(Temme2, eta) + r * polynomial(Temme3, eta)));
    const double rest = std::exp(-d) / std::sqrt(2.0 * Pi * a) * sum;
    const double halfErfc = 0.5 * incompleteGammaQ(0.5, d);
    if (x >= a) {
        const double q = halfErfc + rest;
        return upper ? q : 1.0 - q;
    }
    const double p = halfErfc - rest;
    return upper ? 1.0 - p : p;
}

// P(a, x) and Q(a, x) after the arguments have been checked; upper selects Q.
double incompleteGammaSide(double a, double x, bool upper) {
    if (x == 0.0) return upper ? 1.0 : 0.0;
    if (a >= TemmeFrom && std::fabs(x - a) <= TemmeWidth * a)
        return incompleteGammaTemme(a, x, upper);
    const double factor = gammaPowerTerm(a, x);
    if (isNA(factor)) return NA;
    if (x < a + 1.0) {
        // P = x^a e^-x/Γ(a + 1) · Σ x^n/((a + 1) ... (a + n)); the terms
        // fall at least like x/(a + n) < 1.
        double term = 1.0, sum = 1.0, n = a;
        for (int pass = 0; pass < MaxPasses; ++pass) {
            n += 1.0;
            term *= x / n;
            sum += term;
            if (term <= 1e-17 * sum) {
                const double p = factor * sum;
                return upper ? 1.0 - p : p;
            }
        }
    } else {
        // Q = x^a e^-x/Γ(a) · 1/(x + 1 - a - 1(1 - a)/(x + 3 - a - 2(2 - a)/(x + 5 - a - ...)))
        // by the modified Lentz method.
        if (factor == 0.0) return upper ? 0.0 : 1.0;
        double b = x + 1.0 - a, c = 1.0 / Tiny, d = 1.0 / b, h = d;
        for (int i = 1; i <= MaxPasses; ++i) {
            const double an = -i * (i - a);
            b += 2.0;
            d = an * d + b;
            if (std::fabs(d) < Tiny) d = Tiny;
            c = b + an / c;
            if (std::fabs(c) < Tiny) c = Tiny;
            d = 1.0 / d;
            const double step = d * c;
            h *= step;
            if (std::fabs(step - 1.0) <= 3e-16) {
                const double q = factor * a * h;
                return upper ? q : 1.0 - q;
            }
        }
    }
    raiseErrorIfNone(err::LossOfPrecision);
    return NA;
}

double incompleteGammaChecked(double a, double x, bool upper) {
    if (checkPositiveArg(a)) return NA;
    if (checkNonNegativeArg(x, false)) return NA;
    return incompleteGammaSide(a, x, upper);
}

} // namespace

double log1pSafe(double x) {
    if (isNA(x)) return x;
    if (std::fabs(x) > 0.375) return std::log(1.0 + x);
    constexpr double P1 = -0.129418923021993e+01, P2 = 0.405303492862024e+00,
                     P3 = -0.178874546012214e-01;
    constexpr double Q1 = -0.162752256355323e+01, Q2 = 0.747811014037616e+00,
                     Q3 = -0.845104217945565e-01;
    double t = x / (x + 2.0);
    double t2 = t * t;
    double w = (((P3 * t2 + P2) * t2 + P1) * t2 + 1.0) / (((Q3 * t2 + Q2) * t2 + Q1) * t2 + 1.0);
    return 2.0 * t * w;
}

// From here on the error terms of Stirling's formula are their asymptotic
// series (stirlingError), small and accurate enough to be subtracted.
constexpr double LogGammaIncreaseStirlingFrom = 15.0;

double stirlingError(double k) {
    if (k <= 15.0) {
        if (k == 0.0) return 0.0;
        return logGamma(k + 1.0) - (k + 0.5) * std::log(k) + k - 0.5 * std::log(2.0 * Pi);
    }
    const double kk = k * k;
    constexpr double S0 = 1.0 / 12.0, S1 = 1.0 / 360.0, S2 = 1.0 / 1260.0, S3 = 1.0 / 1680.0,
                     S4 = 1.0 / 1188.0;
    if (k > 500.0) return (S0 - S1 / kk) / k;
    if (k > 80.0) return (S0 - (S1 - S2 / kk) / kk) / k;
    if (k > 35.0) return (S0 - (S1 - (S2 - S3 / kk) / kk) / kk) / k;
    return (S0 - (S1 - (S2 - (S3 - S4 / kk) / kk) / kk) / kk) / k;
}

namespace {

// x ln(x/m) + m - x for |x - m| < 0.1 (x + m), from sum = x + m and the
// difference x - m: the series 2x Σ v^(2j+1)/(2j+1) - (x - m) v,
// v = (x - m)/(x + m), whose terms all have the sign of the result.
double devianceSeries(double x, double sum, double difference) {
    const double v = difference / sum;
    double total = difference * v, term = 2.0 * x * v;
    for (int j = 1; j < 1000; ++j) {
        term *= v * v;
        const double next = total + term / (2 * j + 1);
        if (next == total) return next;
        total = next;
    }
    return total;
}

} // namespace

double deviancePart(double x, double m) {
    if (x == 0.0) return m;
    if (std::fabs(x - m) < 0.1 * (x + m)) return devianceSeries(x, x + m, x - m);
    return x * std::log(x / m) + m - x;
}

double devianceFromDifference(double x, double m, double d) {
    // Up to |v| = 1/4 the series takes at most 14 terms and keeps the digits
    // that x ln(x/m) - d, a difference of larger numbers, would lose.
    if (std::fabs(d) < 0.25 * (x + m)) return devianceSeries(x, x + m, d);
    return x * std::log(x / m) - d;
}

double gammaPowerTerm(double a, double x) {
    if (x == 0.0) return 0.0;
    if (a < 10.0) {
        const double lg = logGamma(a + 1.0);
        if (isNA(lg)) return NA;
        return std::exp(a * std::log(x) - x - lg);
    }
    // ln of it is -(a ln(a/x) + x - a) - (ln Γ(a + 1) - Stirling's formula) - ln √(2πa).
    // a - x is exact wherever the series takes it (x within a factor 2 of a).
    return std::exp(-devianceFromDifference(a, x, a - x) - stirlingSeries(a)) /
           std::sqrt(2.0 * Pi * a);
}

double logGamma(double x) {
    if (checkPositiveArg(x)) return NA;
    if (x < SmallestNormal) return -std::log(x);
    if (x >= LogGammaLimit) return NA;
    if (x == 1.0 || x == 2.0) return 0.0;
    // Near the zeros at 1 and 2 the value is small and the Lanczos sum, near
    // 1, would leave only an absolute accuracy: the Taylor series about 2
    // keeps the relative one. ln Γ(1 + z) = ln Γ(2 + z) - ln(1 + z) is formed
    // as z·(c_1 - 1 + tail) - (ln(1 + z) - z), whose parts are each of the
    // size of the result.
    if (x >= 1.5 && x <= 2.5) {
        double z = x - 2.0;
        return z * (OneMinusEuler + logGammaTwoTail(z));
    }
    if (x >= 0.5 && x < 1.5) {
        double z = x - 1.0;
        return z * (-EulerGamma + logGammaTwoTail(z)) - (std::log1p(z) - z);
    }
    double s = 0.0;
    // x + (7 - i), not (x + 7) - i: the last denominator must be x itself,
    // exactly, or a tiny x loses its digits.
    for (int i = 0; i < 8; ++i)
        s += Lanczos[i] / (x + static_cast<double>(7 - i));
    s += Lanczos[8];
    return (x - 0.5) * std::log(x + 6.5) +
           (std::log(s) + std::log(1000.0) + LnSqrtTwoPi - (x + 6.5));
}

namespace {

// x <= 0 is a pole of the gamma family when whole (603); otherwise the
// reflection formulas serve it.
bool isPole(double x) {
    if (x <= 0.0 && std::floor(x) == x) {
        raiseErrorIfNone(err::NonNegativeArgumentExpected);
        return true;
    }
    return false;
}

double digammaPositive(double x) {
    if (std::fabs(x - DigammaRootHigh) <= 0.2) {
        double d = (x - DigammaRootHigh) - DigammaRootLow;
        double s = 0.0;
        for (int i = 20; i >= 0; --i)
            s = s * d + DigammaRoot[i];
        return s * d;
    }
    // The reciprocals are summed first and subtracted once: below the root
    // the sum dominates, above it the asymptotic value does.
    double shift = 0.0;
    while (x < AsymptoticFrom) {
        shift += 1.0 / x;
        x += 1.0;
    }
    // ln x - 1/(2x) - Σ B_2k/(2k x^2k), k = 1 ... 8.
    double r = 1.0 / x, r2 = r * r;
    double series =
        r2 * (1.0 / 12 -
              r2 * (1.0 / 120 -
                    r2 * (1.0 / 252 -
                          r2 * (1.0 / 240 -
                                r2 * (1.0 / 132 - r2 * (691.0 / 32760 -
                                                        r2 * (1.0 / 12 - r2 * 3617.0 / 8160)))))));
    return (std::log(x) - 0.5 * r - series) - shift;
}

double trigammaPositive(double x) {
    // All terms are positive: neither the recurrence nor the series cancels.
    double shift = 0.0;
    while (x < AsymptoticFrom) {
        double r = 1.0 / x;
        shift += r * r;
        x += 1.0;
    }
    // 1/x + 1/(2x²) + Σ B_2k/x^(2k+1), k = 1 ... 9.
    double r = 1.0 / x, r2 = r * r;
    double series =
        r2 *
        (1.0 / 6 -
         r2 * (1.0 / 30 -
               r2 * (1.0 / 42 -
                     r2 * (1.0 / 30 -
                           r2 * (5.0 / 66 - r2 * (691.0 / 2730 -
                                                  r2 * (7.0 / 6 - r2 * (3617.0 / 510 -
                                                                        r2 * 43867.0 / 798))))))));
    return shift + r * (1.0 + 0.5 * r + series);
}

} // namespace

double gammaFunction(double x) {
    if (errorPending() || isNA(x)) return NA;
    if (isPole(x)) return NA;
    constexpr double OverflowFrom = 171.62437695630271; // Γ is beyond the largest double here
    double value;
    if (x > 0.0) {
        if (x >= OverflowFrom) {
            raiseErrorIfNone(err::Overflow);
            return NA;
        }
        value = x < 10.0 ? gammaBelowTen(x) : gammaStirling(x, false);
    } else {
        // Γ(x) = π/(sin(πx) Γ(1 - x)); 1/Γ(1 - x) is formed directly where
        // Γ(1 - x) itself would overflow.
        const double y = 1.0 - x;
        const double s = sinPi(x);
        value = y < 10.0 ? Pi / (s * gammaBelowTen(y)) : Pi / s * gammaStirling(y, true);
    }
    if (errorPending()) return NA;
    if (std::isinf(value)) {
        raiseErrorIfNone(err::Overflow); // 1/x for a subnormal x
        return NA;
    }
    return std::fabs(value) < SmallestNormal ? 0.0 : value;
}

double digamma(double x) {
    if (isNA(x) || isPole(x)) return NA;
    if (x > 0.0) return digammaPositive(x);
    // ψ(x) = ψ(1 - x) - π cot(πx).
    return digammaPositive(1.0 - x) - Pi * cosPi(x) / sinPi(x);
}

double trigamma(double x) {
    if (isNA(x) || isPole(x)) return NA;
    if (x > 0.0) return trigammaPositive(x);
    // ψ'(x) = π²/sin²(πx) - ψ'(1 - x).
    const double s = Pi / sinPi(x);
    return s * s - trigammaPositive(1.0 - x);
}

double digammaIncrease(double x, double h) {
    if (isNA(x) || isNA(h)) return NA;
    if (!(x > 0.0 && h > 0.0 && h < 0.25 * x)) {
        const double upper = digamma(x + h), lower = digamma(x);
        return isNA(upper) || isNA(lower) ? NA : upper - lower;
    }
    // ψ(x + h) - ψ(x) = ψ(x + 1 + h) - ψ(x + 1) + h/(x(x + h)), then the
    // asymptotic series term by term, each difference formed from h/x.
    double shift = 0.0;
    while (x < AsymptoticFrom) {
        shift += h / (x * (x + h));
        x += 1.0;
    }
    constexpr double C[8] = {1.0 / 12,  -1.0 / 120,     1.0 / 252, -1.0 / 240,
                             1.0 / 132, -691.0 / 32760, 1.0 / 12,  -3617.0 / 8160};
    const double t = std::log1p(h / x), r2 = 1.0 / (x * x);
    double power = 1.0, series = 0.0;
    for (int k = 1; k <= 8; ++k) {
        power *= r2;
        series += C[k - 1] * power * std::expm1(-2.0 * k * t);
    }
    return (t + h / (2.0 * x * (x + h)) - series) + shift;
}

double trigammaDrop(double x, double h) {
    if (isNA(x) || isNA(h)) return NA;
    if (!(x > 0.0 && h > 0.0 && h < 0.25 * x)) {
        const double lower = trigamma(x), upper = trigamma(x + h);
        return isNA(upper) || isNA(lower) ? NA : lower - upper;
    }
    // ψ'(x) - ψ'(x + h) = ψ'(x + 1) - ψ'(x + 1 + h) + 1/x² - 1/(x + h)², then
    // the asymptotic series term by term.
    double shift = 0.0;
    while (x < AsymptoticFrom) {
        shift += h * (2.0 * x + h) / (x * x * (x + h) * (x + h));
        x += 1.0;
    }
    constexpr double B[9] = {1.0 / 6,       -1.0 / 30, 1.0 / 42,      -1.0 / 30,    5.0 / 66,
                             -691.0 / 2730, 7.0 / 6,   -3617.0 / 510, 43867.0 / 798};
    const double t = std::log1p(h / x), r = 1.0 / x, r2 = r * r;
    const double y = x + h;
    double power = r, series = 0.0;
    for (int k = 1; k <= 9; ++k) {
        power *= r2;
        series -= B[k - 1] * power * std::expm1(-(2.0 * k + 1.0) * t);
    }
    return (h / (x * y) + 0.5 * h * (2.0 * x + h) / (x * x * y * y) + series) + shift;
}

double logGammaIncrease(double x, double h) {
    if (isNA(x) || isNA(h)) return NA;
    return logGammaIncrease(x, h, x < LogGammaIncreaseStirlingFrom ? logGamma(x) : 0.0);
}

double logGammaIncrease(double x, double h, double logGammaX) {
    if (isNA(x) || isNA(h)) return NA;
    if (checkPositiveArg(x) || checkNonNegativeArg(h, false)) return NA;
    if (h == 0.0) return 0.0;
    if (x < LogGammaIncreaseStirlingFrom) {
        const double upper = logGamma(x + h);
        return isNA(upper) || isNA(logGammaX) ? NA : upper - logGammaX - h * std::log(x);
    }
    // With ln Γ(z) = (z - 1/2) ln z - z + ln √(2π) + stirlingError(z) at
    // z = x + h and z = x, and ln(x + h) = ln x + ln(1 + h/x):
    // (h - 1/2) ln(1 + h/x) - (h - x ln(1 + h/x)) + the errors' difference;
    // the middle term is deviancePart(x, x + h), formed from h itself.
    const double y = x + h;
    return (h - 0.5) * std::log1p(h / x) - devianceFromDifference(x, y, -h) +
           (stirlingError(y) - stirlingError(x));
}

double gammaDerivative(double x) {
    if (errorPending()) return NA;
    double g = gammaFunction(x);
    if (isNA(g)) return NA;
    double d = digamma(x);
    if (isNA(d)) return NA;
    return g * d;
}

double logFactorial(double n) {
    if (checkNonNegativeArg(n, true)) return NA;
    if (n <= 1.0) return 0.0;
    return logGamma(n + 1.0);
}

double factorial(double n) {
    if (checkNonNegativeArg(n, true)) return NA;
    if (n <= 1.0) return 1.0;
    if (n > 30.0) {
        double e = gammaFunction(n + 1.0);
        return isNA(e) ? NA : std::floor(e);
    }
    double product = 1.0;
    for (double m = n; m > 1.0; m -= 1.0)
        product *= m;
    return product;
}

double logBinomialCoef(double n, double k) {
    if (checkNonNegativeArg(n, true)) return NA;
    if (checkNonNegativeArg(k, true)) return NA;
    if (k > n) {
        raiseErrorIfNone(err::IllegalFunctionArgument);
        return NA;
    }
    if (k == 0.0 || k == n) return 0.0;
    if (k == 1.0 || k == n - 1.0) return std::log(n);
    // C(n, k) = 1/((n + 1) B(n - k + 1, k + 1)): the beta function's
    // logarithm keeps its digits where ln n! - ln k! - ln (n - k)! cancels.
    const double lb = logBeta(n - k + 1.0, k + 1.0);
    return isNA(lb) ? NA : -std::log1p(n) - lb;
}

double binomialCoef(double n, double k) {
    double l = logBinomialCoef(n, k);
    if (isNA(l)) return NA;
    double e = checkedExp(l);
    return isNA(e) ? NA : std::floor(e + 0.5);
}

double errorFunction(double x) {
    if (isNA(x)) return NA;
    double p = incompleteGammaP(0.5, x * x);
    if (isNA(p)) return NA;
    return x < 0.0 ? -p : p;
}

double complementaryErrorFunction(double x) {
    if (isNA(x)) return NA;
    if (x < 0.0) {
        double p = incompleteGammaP(0.5, x * x);
        return isNA(p) ? NA : 1.0 + p;
    }
    return incompleteGammaQ(0.5, x * x);
}

double incompleteGammaP(double a, double x) {
    return incompleteGammaChecked(a, x, false);
}

double incompleteGammaQ(double a, double x) {
    return incompleteGammaChecked(a, x, true);
}
