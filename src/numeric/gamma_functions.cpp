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
    if (x <= 1e-5) return -0.5772156649 - 1.0 / x;
    double s = 0.0;
    while (x < 8.5) {
        s -= 1.0 / x;
        x += 1.0;
    }
    double r = 1.0 / x, r2 = r * r;
    return std::log(x) + s - 0.5 * r -
           r2 * (0.08333333333 - r2 * (0.0083333333333 - r2 * 0.003968253968));
}

double trigamma(double x) {
    if (checkPositiveArg(x)) return NA;
    if (x <= 1e-4) return 1.0 / (x * x);
    double s = 0.0;
    while (x < 5.0) {
        s += 1.0 / (x * x);
        x += 1.0;
    }
    double y = 1.0 / (x * x);
    return s +
           (1.0 +
            y * (0.1666666667 + y * (-0.03333333333 + y * (0.02380952381 - y * 0.03333333333)))) /
               x +
           y / 2.0;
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
