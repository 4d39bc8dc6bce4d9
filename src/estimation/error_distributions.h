// error_distributions.h - the three error distributions of the ordered and censored models.
//
// Each is a set of static functions the likelihood passes are templated on
// (no call through a pointer per observation): the distribution function,
// its upper tail, the density, the density's first derivative (also from
// the density at the point), the ratios
// f'/f and f''/f in closed form, the log density (so an uncensored observation far in a tail
// keeps its score), the quantile, and the partial moments
// M1(z) = integral of t f(t) and M2(z) = integral of t^2 f(t) over
// (-infinity, z], with their values over the whole line.
//
// The extreme value distribution is that of the minimum:
// F(z) = 1 - exp(-e^z), f(z) = e^z exp(-e^z).
#pragma once

#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/distribution_derivatives.h"
#include "numeric/distributions.h"
#include "numeric/gamma_functions.h"

#include <cmath>

namespace limited {

struct NormalError {
    static double cdf(double z) { return normalCdf(z); }
    static double sf(double z) { return normalUpperTail(z); }
    static double pdf(double z) { return normalDensity(z); }
    static double logPdf(double z) { return -0.5 * z * z - 0.91893853320467274178; }
    static double slope(double z) { return normalDensityDeriv(z); }
    // The slope at z from the density f = pdf(z) already formed.
    static double slopeGiven(double z, double f) { return isNA(f) ? NA : -z * f; }
    static double slopeRatio(double z) { return -z; }
    static double curvatureRatio(double z) { return z * z - 1; }
    static double quantile(double p) { return normalQuantile(p); }
    static double partialMean(double z) { return -normalDensity(z); }
    static double partialSecondMoment(double z) { return normalCdf(z) - z * normalDensity(z); }
    static constexpr double FullMean = 0.0;
    static constexpr double FullSecondMoment = 1.0;
    static constexpr const char* Text = "@CNORM";
};

struct LogisticError {
    static double cdf(double z) { return logisticCdf(z); }
    static double sf(double z) { return logisticUpperTail(z); }
    static double pdf(double z) { return logisticDensity(z); }
    static double logPdf(double z) {
        const double a = std::fabs(z);
        return -a - 2 * std::log1p(std::exp(-a));
    }
    static double slope(double z) { return logisticDensityDeriv(z); }
    static double slopeGiven(double z, double) { return slope(z); }
    static double slopeRatio(double z) { return 1 - 2 * logisticCdf(z); }
    static double curvatureRatio(double z) {
        const double a = 1 - 2 * logisticCdf(z);
        return a * a - 2 * logisticDensity(z);
    }
    static double quantile(double p) { return logisticQuantile(p); }
    static double partialMean(double z) {
        const double p = logisticCdf(z);
        const double q = logisticCdf(-z);
        if (isNA(p) || p < 0 || p >= 1) return NA;
        return p >= 0.5 ? std::log(p) - z * q : std::log(q) + z * p;
    }
    // Through the incomplete beta integral I_p(1, 1): with D the difference
    // of the derivatives in a and b, D^2 of the integral's numerator is
    // D^2 I + 2 trigamma(1) I.
    static double partialSecondMoment(double z) {
        const double p = logisticCdf(z);
        if (isNA(p)) return NA;
        if (p <= 0) return 0.0;
        if (p >= 1) return FullSecondMoment;
        const double aa = incompleteBetaDerivative(p, 1, 1, 7);
        const double ab = incompleteBetaDerivative(p, 1, 1, 8);
        const double bb = incompleteBetaDerivative(p, 1, 1, 9);
        return 2 * TrigammaOne * p + aa - 2 * ab + bb;
    }
    static constexpr double TrigammaOne = 1.6449340668482264365; // pi^2 / 6
    static constexpr double FullMean = 0.0;
    static constexpr double FullSecondMoment = 2 * TrigammaOne;
    static constexpr const char* Text = "@CLOGISTIC";
};

struct ExtremeError {
    static double cdf(double z) { return extremeValueCdf(z); }
    static double sf(double z) { return expNegExp(z); }
    static double pdf(double z) { return extremeValueDensity(z); }
    static double logPdf(double z) { return z - std::exp(z); }
    static double slope(double z) { return extremeValueDensityDeriv(z); }
    static double slopeGiven(double z, double) { return slope(z); }
    static double slopeRatio(double z) { return 1 - std::exp(z); }
    static double curvatureRatio(double z) {
        const double u = std::exp(z);
        return -u + (1 - u) * (1 - u);
    }
    static double quantile(double p) { return extremeValueQuantile(p); }
    // With u = e^z, P(a, u) the lower incomplete gamma ratio and P_a, P_aa
    // its derivatives in a at a = 1.
    static double partialMean(double z) {
        const double u = std::exp(z);
        if (!(u > 0)) return isNA(z) ? NA : 0.0;
        if (std::isinf(u)) return FullMean;
        return incompleteGammaWithDerivs(1, u, 2) + DigammaOne * incompleteGammaWithDerivs(1, u, 6);
    }
    static double partialSecondMoment(double z) {
        const double u = std::exp(z);
        if (!(u > 0)) return isNA(z) ? NA : 0.0;
        if (std::isinf(u)) return FullSecondMoment;
        return incompleteGammaWithDerivs(1, u, 5) +
               2 * DigammaOne * incompleteGammaWithDerivs(1, u, 2) +
               FullSecondMoment * incompleteGammaWithDerivs(1, u, 6);
    }
    static constexpr double DigammaOne = -0.57721566490153286061; // minus Euler's constant
    static constexpr double FullMean = DigammaOne;
    static constexpr double FullSecondMoment = 1.6449340668482264365 + DigammaOne * DigammaOne;
    static constexpr const char* Text = "@CEXTREME";
};

// body(dist) with the error distribution a method names: `normal`,
// `logistic` and `extreme` are the method codes of the three. Any other
// method raises `otherError` and gives the result default-made.
template <class Body>
auto withErrorDistribution(int method, int normal, int logistic, int extreme, int otherError,
                           Body&& body) {
    if (method == normal) return body(NormalError{});
    if (method == logistic) return body(LogisticError{});
    if (method == extreme) return body(ExtremeError{});
    raiseError(otherError);
    return decltype(body(NormalError{}))();
}

} // namespace limited
