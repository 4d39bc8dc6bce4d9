// gamma_functions.cpp - the gamma function family, the error function and the incomplete gamma
// integral.
//
// The incomplete gamma integral follows Shea's AS 239: Pearson's series
// below the mode (x <= 1 or x < a), a continued fraction above it, the
// Wilson-Hilferty normal approximation for shapes beyond 1000. The series
// yields P and the continued fraction yields Q = 1 - P directly; each side
// is returned from the branch that computes it, so neither tail is formed
// by cancellation when the other is close to 1.
#include "numeric/gamma_functions.h"

#include "core/error_codes.h"
#include "core/math_errors.h"
#include "core/na.h"
#include "core/pending_error.h"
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

// P(a, x) and Q(a, x) after the arguments have been checked; upper selects Q.
double incompleteGammaSide(double a, double x, bool upper) {
    if (x == 0.0) return upper ? 1.0 : 0.0;
    if (a > 1000.0) {
        double z = 3.0 * std::sqrt(a) * (std::cbrt(x / a) + 1.0 / (9.0 * a) - 1.0);
        return upper ? normalCdf(-z) : normalCdf(z);
    }
    if (x > 1e8) return upper ? 0.0 : 1.0;
    if (x <= 1.0 || x < a) {
        double lg = logGamma(a + 1.0);
        if (isNA(lg)) return NA;
        double arg = a * std::log(x) - x - lg;
        double c = 1.0, sum = 1.0, n = a;
        do {
            n += 1.0;
            c *= x / n;
            sum += c;
        } while (c >= 1e-14);
        arg += std::log(sum);
        double p = arg >= -708.0 ? std::exp(arg) : 0.0;
        return upper ? 1.0 - p : p;
    }
    double lg = logGamma(a);
    if (isNA(lg)) return NA;
    double arg = a * std::log(x) - x - lg;
    double A = 1.0 - a, B = A + x + 1.0, C = 0.0;
    double p1 = 1.0, p2 = x, p3 = x + 1.0, p4 = x * B;
    double g = p3 / p4;
    for (int pass = 0; pass < 100000; ++pass) {
        A += 1.0;
        B += 2.0;
        C += 1.0;
        double an = A * C;
        double p5 = B * p3 - an * p1;
        double p6 = B * p4 - an * p2;
        if (p6 != 0.0) {
            double rn = p5 / p6;
            if (std::fabs(g - rn) <= std::fmin(1e-14, 1e-14 * rn)) {
                // exp underflows quietly to 0 for a negligible upper tail.
                double q = std::exp(arg + std::log(rn));
                return upper ? q : 1.0 - q;
            }
            g = rn;
        }
        p1 = p3;
        p2 = p4;
        p3 = p5;
        p4 = p6;
        if (std::fabs(p5) >= 1e150) {
            p1 /= 1e150;
            p2 /= 1e150;
            p3 /= 1e150;
            p4 /= 1e150;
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

double gammaFunction(double x) {
    if (errorPending()) return NA;
    double lg = logGamma(x);
    if (isNA(lg)) return NA;
    return checkedExp(lg);
}

double digamma(double x) {
    if (checkPositiveArg(x)) return NA;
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

double trigamma(double x) {
    if (checkPositiveArg(x)) return NA;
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
        double e = checkedExp(logGamma(n + 1.0));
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
    return logFactorial(n) - logFactorial(k) - logFactorial(n - k);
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
