// distribution_derivatives.cpp - derivatives of the error densities, the incomplete gamma and beta
// integrals and the beta function.
//
// The density derivatives are closed forms written so that a density that
// underflows to 0 gives derivatives of 0 rather than 0/0. The derivatives
// of P(a, x) follow Moore's AS 187: in x they are closed forms; in a the
// series (x < 1 or x < a) or the continued fraction (otherwise) of the
// integral is differentiated term by term, carrying first and second
// derivatives of every term. The beta function's derivatives come from
// digamma and trigamma; those of I_x(a, b) in x are closed forms and in a
// and b the continued fraction of the integral differentiated term by term
// (incompleteBetaShapeDerivatives).
#include "numeric/distribution_derivatives.h"

#include "core/error_codes.h"
#include "core/math_errors.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/beta_functions.h"
#include "numeric/distributions.h"
#include "numeric/gamma_functions.h"

#include <algorithm>
#include <cmath>

namespace {

double badType() {
    if (!errorPending()) raiseErrorTexts(err::InvalidParameter, "", "derivative type");
    return NA;
}

double lossOfPrecision() {
    raiseErrorIfNone(err::LossOfPrecision);
    return NA;
}

} // namespace

// ---- error densities ----

double normalDensityDeriv(double x) {
    double f = normalDensity(x);
    if (isNA(f)) return NA;
    return -x * f;
}

double normalDensityDeriv2(double x) {
    double f = normalDensity(x);
    if (isNA(f)) return NA;
    return -(x * (-x * f) + f);
}

namespace {

// 1 - 2F(x) = F(-x) - F(x), without cancellation in the tails.
double logisticOneMinusTwoF(double x) {
    return logisticCdf(-x) - logisticCdf(x);
}

} // namespace

double logisticDensityDeriv(double x) {
    double f = logisticDensity(x);
    if (isNA(f)) return NA;
    return f * logisticOneMinusTwoF(x);
}

double logisticDensityDeriv2(double x) {
    // f'' = f' (1 - 2F) - 2 f², the same as -2f((e + 1) f' + f e) + f'²/f
    // with e = e^x, but finite where f underflows.
    double f = logisticDensity(x);
    if (isNA(f)) return NA;
    double m = logisticOneMinusTwoF(x);
    return f * m * m - 2.0 * f * f;
}

double extremeValueDensityDeriv(double x) {
    double g = extremeValueDensity(x);
    if (isNA(g)) return NA;
    if (g == 0.0) return 0.0; // e^x may be infinite there
    return (1.0 - std::exp(x)) * g;
}

double extremeValueDensityDeriv2(double x) {
    double g = extremeValueDensity(x);
    if (isNA(g)) return NA;
    if (g == 0.0) return 0.0;
    double e = std::exp(x);
    double g1 = (1.0 - e) * g;
    return -e * g + (1.0 - e) * g1;
}

// ---- incomplete gamma integral ----

namespace {

constexpr double GammaTolerance = 1e-12;
constexpr int GammaMaxTerms = 250;
constexpr double GammaRescale = 1e30;
constexpr double GammaSmall = 1e-30;

// Types 2, 5 and 6 for x < 1 or x < a: P = f · Σ c_n with c_0 = 1,
// c_n = c_{n-1} x/(a + n) and f = x^a e^-x/Γ(a + 1); c' and c'' are the
// derivatives of the terms in a.
double gammaSeries(double a, double x, double lx, double lga, int type) {
    double f = std::exp(a * lx - lga - std::log(a) - x);
    double l = lx - digamma(a + 1.0);
    double f1 = f * l;
    double f2 = f1 * l - f * trigamma(a + 1.0);
    if (errorPending()) return NA;
    double c = 1.0, c1 = 0.0, c2 = 0.0, s = 1.0, s1 = 0.0, s2 = 0.0, n = a;
    do {
        n += 1.0;
        double r = c1 / c; // d ln c/da of the previous term
        c1 = r - 1.0 / n;
        c2 = c2 / c - r * r + 1.0 / (n * n);
        c = c * x / n;
        c1 = c1 * c;
        c2 = c2 * c + c1 * c1 / c;
        s += c;
        s1 += c1;
        s2 += c2;
        if (isNA(n) || n > a + GammaMaxTerms) return lossOfPrecision();
    } while (c > GammaTolerance * s);
    if (type == 2) return s * f1 + f * s1;
    if (type == 5) return s * f2 + 2.0 * f1 * s1 + f * s2;
    return s * f;
}

// Types 2, 5 and 6 for x >= 1 and x >= a: Q = f · rn, rn the limit of the
// continued fraction of AS 239 (numerators p[0], p[2], p[4] ..., denominators
// p[1], p[3], p[5] ...) and f = x^a e^-x/Γ(a); dp and dpp carry the
// derivatives of the convergents in a.
double gammaFraction(double a, double x, double lx, double lga, int type) {
    double f = std::exp(a * lx - lga - x);
    if (f <= 0.0) return type == 6 ? 1.0 : 0.0;
    double l = lx - digamma(a);
    double f1 = f * l;
    double f2 = f1 * l - f * trigamma(a);
    if (errorPending()) return NA;
    double p[6] = {1.0, x, x + 1.0, x * (x + 2.0 - a), 0.0, 0.0};
    double dp[6] = {0.0, 0.0, 0.0, -x, 0.0, 0.0};
    double dpp[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double an = 0.0, A = 1.0 - a, B = A + x + 1.0, term = 0.0;
    double s = p[2] / p[3];
    // The derivatives of the convergents settle more slowly than the
    // convergents themselves (at a = 1 the fraction is exact from the first
    // term on), so the fraction has converged when what is returned has.
    double prevS1 = NA, prevS2 = NA;
    for (int pass = 0; pass < GammaMaxTerms; ++pass) {
        A += 1.0;
        B += 2.0;
        term += 1.0;
        an = A * term; // A and B fall by 1 as a grows: dA/da = dB/da = -1
        for (int i = 0; i < 2; ++i) {
            p[i + 4] = B * p[i + 2] - an * p[i];
            dp[i + 4] = B * dp[i + 2] - p[i + 2] - an * dp[i] + term * p[i];
            dpp[i + 4] = B * dpp[i + 2] - 2.0 * dp[i + 2] - an * dpp[i] + 2.0 * term * dp[i];
        }
        if (!isNA(p[5]) && std::fabs(p[5]) >= GammaSmall) {
            double rn = p[4] / p[5];
            double dif = std::fabs(rn - s);
            double s1 = (dp[4] - rn * dp[5]) / p[5];
            double s2 = (dpp[4] - rn * dpp[5] - 2.0 * s1 * dp[5]) / p[5];
            bool converged = !isNA(dif + a) && dif * a < GammaTolerance && !isNA(dif + rn) &&
                             dif <= GammaTolerance * rn;
            if (type != 6)
                converged = converged && !isNA(prevS1) &&
                            std::fabs(s1 - prevS1) <= GammaTolerance * std::fabs(s1);
            if (type == 5)
                converged = converged && !isNA(prevS2) &&
                            std::fabs(s2 - prevS2) <= GammaTolerance * std::fabs(s2);
            prevS1 = s1;
            prevS2 = s2;
            if (converged) {
                if (type == 2) return -(s1 * f + rn * f1);
                if (type == 5) return -(f * s2 + 2.0 * s1 * f1 + rn * f2);
                return 1.0 - rn * f;
            }
            s = rn;
        }
        for (int i = 0; i < 4; ++i) {
            p[i] = p[i + 2];
            dp[i] = dp[i + 2];
            dpp[i] = dpp[i + 2];
        }
        if (std::fabs(p[4]) >= GammaRescale) {
            for (int i = 0; i < 4; ++i) {
                p[i] /= GammaRescale;
                dp[i] /= GammaRescale;
                dpp[i] /= GammaRescale;
            }
        }
    }
    return lossOfPrecision();
}

} // namespace

double incompleteGammaWithDerivs(double a, double x, int type) {
    if (isNA(a + x)) return NA;
    // A non-positive a or x is refused by logGamma or by the logarithm.
    double lx = checkedLog(x);
    double lga = logGamma(a);
    if (errorPending() || isNA(lx) || isNA(lga)) return NA;
    double result;
    switch (type) {
    case 1:
    case 3:
    case 4: {
        double d = std::exp((a - 1.0) * lx - lga - x); // the gamma density
        if (type == 1) return d;
        if (type == 3) return d * ((a - 1.0) / x - 1.0);
        result = d * (lx - digamma(a));
        break;
    }
    case 2:
    case 5:
    case 6:
        result = x < 1.0 || x < a ? gammaSeries(a, x, lx, lga, type)
                                  : gammaFraction(a, x, lx, lga, type);
        break;
    default:
        return badType();
    }
    return errorPending() ? NA : result;
}

// ---- beta function ----

double logBetaDerivative(double a, double b, int type) {
    if (errorPending()) return NA;
    // The beta function's shapes are positive, as logBeta takes them.
    if (checkPositiveArg(a) || checkPositiveArg(b)) return NA;
    double result;
    switch (type) {
    // The differences are formed without cancelling where one shape is
    // small beside the other.
    case 1:
        result = -digammaIncrease(a, b);
        break;
    case 2:
        result = -digammaIncrease(b, a);
        break;
    case 3:
        result = trigammaDrop(a, b);
        break;
    case 4:
        result = -trigamma(a + b);
        break;
    case 5:
        result = trigammaDrop(b, a);
        break;
    default:
        return badType();
    }
    return errorPending() ? NA : result;
}

double betaFunctionDerivative(double a, double b, int type) {
    if (errorPending()) return NA;
    if (type < 1 || type > 5) return badType();
    double beta = betaFunction(a, b);
    double l1 = logBetaDerivative(a, b, 1);
    double l2 = logBetaDerivative(a, b, 2);
    if (errorPending() || isNA(beta)) return NA;
    double result;
    switch (type) {
    case 1:
        result = beta * l1;
        break;
    case 2:
        result = beta * l2;
        break;
    case 3:
        result = beta * (logBetaDerivative(a, b, 3) + l1 * l1);
        break;
    case 4:
        result = beta * (logBetaDerivative(a, b, 4) + l1 * l2);
        break;
    default:
        result = beta * (logBetaDerivative(a, b, 5) + l2 * l2);
        break;
    }
    return errorPending() ? NA : result;
}

// ---- incomplete beta integral ----

double incompleteBetaDerivative(double x, double a, double b, int type) {
    if (checkPositiveArg(a) || checkPositiveArg(b) || checkProbabilityArg(x)) return NA;
    if (type < 1 || type > 9) return badType();
    if (x == 0.0 || x == 1.0) return 0.0;
    double result;
    if (type == 1 || (type >= 4 && type <= 6)) {
        double d = betaDensity(x, a, b);
        if (isNA(d)) return NA;
        if (type == 1)
            result = d;
        else if (type == 4)
            result = d * ((a - 1.0) / x - (b - 1.0) / (1.0 - x));
        else if (type == 5)
            result = d * (std::log(x) - logBetaDerivative(a, b, 1));
        else
            result = d * (log1pSafe(-x) - logBetaDerivative(a, b, 2));
    } else {
        // 2 ∂/∂a, 3 ∂/∂b, 7 ∂²/∂a², 8 ∂²/∂a∂b, 9 ∂²/∂b².
        double shapes[5];
        if (!incompleteBetaShapeDerivatives(x, a, b, shapes)) return NA;
        result = shapes[type == 2 ? 0 : type == 3 ? 1 : type - 5];
    }
    return errorPending() ? NA : result;
}
