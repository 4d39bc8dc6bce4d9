// library_ops.h - the operations of series expressions that the numerical library computes.
//
// Special functions, the distribution functions of every continuous family
// and the random draws. The library raises its failures as the pending
// error (an argument out of range, an overflow); here each failure becomes
// the observation's error code, the pending error is cleared and the value
// is NA, so one observation's failure never stops the others and both
// evaluators treat it as they treat every other operation (element_ops.h).
// Arguments come in the order written; the first is the deepest.
#pragma once

#include "core/na.h"
#include "core/pending_error.h"
#include "expr/element_ops.h"
#include "numeric/beta_functions.h"
#include "numeric/discrete_distributions.h"
#include "numeric/distribution_derivatives.h"
#include "numeric/distributions.h"
#include "numeric/gamma_functions.h"
#include "numeric/inverse_incomplete_gamma.h"

namespace elem {

// The value the library gave, or NA with its error code taken over.
inline double library(double value, int& e) {
    if (!errorPending()) return value;
    if (e == 0) e = pendingErrorCode();
    clearError();
    return na();
}

#define QUARIX_LIBRARY_1(Name, call)                                                               \
    struct Name {                                                                                  \
        static double f(double x, int& e) { return library(call, e); }                           \
    };
#define QUARIX_LIBRARY_2(Name, call)                                                               \
    struct Name {                                                                                  \
        static double f(double a, double b, int& e) { return library(call, e); }                 \
    };
#define QUARIX_LIBRARY_3(Name, call)                                                               \
    struct Name {                                                                                  \
        static double f(double a, double b, double c, int& e) { return library(call, e); }       \
    };

// ---- one argument ----
QUARIX_LIBRARY_1(Logit, logisticCdf(x))
QUARIX_LIBRARY_1(Cnorm, normalCdf(x))
QUARIX_LIBRARY_1(Dnorm, normalDensity(x))
QUARIX_LIBRARY_1(Qnorm, normalQuantile(x))
QUARIX_LIBRARY_1(Dlogistic, logisticDensity(x))
QUARIX_LIBRARY_1(Qlogistic, logisticQuantile(x))
QUARIX_LIBRARY_1(Cextreme, extremeValueCdf(x))
QUARIX_LIBRARY_1(Dextreme, extremeValueDensity(x))
QUARIX_LIBRARY_1(Qextreme, extremeValueQuantile(x)) // @CLOGLOG too, as in the command language
QUARIX_LIBRARY_1(Claplace, laplaceCdf(x))
QUARIX_LIBRARY_1(Dlaplace, laplaceDensity(x))
QUARIX_LIBRARY_1(Qlaplace, laplaceQuantile(x))
QUARIX_LIBRARY_1(Fact, factorial(x))
QUARIX_LIBRARY_1(FactLog, logFactorial(x))
QUARIX_LIBRARY_1(Gamma, gammaFunction(x))
QUARIX_LIBRARY_1(GammaLog, logGamma(x))
QUARIX_LIBRARY_1(GammaDer, gammaDerivative(x))
QUARIX_LIBRARY_1(Digamma, digamma(x))
QUARIX_LIBRARY_1(Trigamma, trigamma(x))
QUARIX_LIBRARY_1(Erf, errorFunction(x))
QUARIX_LIBRARY_1(Erfc, complementaryErrorFunction(x))
QUARIX_LIBRARY_1(Rtdist, tDraw(x))
QUARIX_LIBRARY_1(Rexp, exponentialDraw(x))
QUARIX_LIBRARY_1(Rchisq, chisqDraw(x))
QUARIX_LIBRARY_1(Rged, gedDraw(x))
QUARIX_LIBRARY_1(Rpoisson, poissonDraw(x))

// ---- two arguments ----
QUARIX_LIBRARY_2(Tdist, tTwoSidedTail(a, b))
QUARIX_LIBRARY_2(Dtdist, tDensity(a, b))
QUARIX_LIBRARY_2(Ctdist, tCdf(a, b))
QUARIX_LIBRARY_2(Qtdist, tQuantile(a, b))
QUARIX_LIBRARY_2(Chisq, chisqUpperTail(a, b))
QUARIX_LIBRARY_2(Cchisq, chisqCdf(a, b))
QUARIX_LIBRARY_2(Dchisq, chisqDensity(a, b))
QUARIX_LIBRARY_2(Qchisq, chisqQuantile(a, b))
QUARIX_LIBRARY_2(Binomial, binomialCoef(a, b))
QUARIX_LIBRARY_2(BinomialLog, logBinomialCoef(a, b))
QUARIX_LIBRARY_2(Beta, betaFunction(a, b))
QUARIX_LIBRARY_2(BetaLog, logBeta(a, b))
// @GAMMAINC(x, a) and @GAMMAINCINV(p, a): the shape is written second.
QUARIX_LIBRARY_2(GammaInc, incompleteGammaP(b, a))
QUARIX_LIBRARY_2(GammaIncInv, inverseIncompleteGamma(b, a))
QUARIX_LIBRARY_2(Rfdist, fDraw(a, b))
QUARIX_LIBRARY_2(Rbeta, betaDraw(a, b))
QUARIX_LIBRARY_2(Rgamma, gammaDraw(a, b))
QUARIX_LIBRARY_2(Rweib, weibullDraw(a, b))
QUARIX_LIBRARY_2(Rlognorm, lognormalDraw(a, b))
QUARIX_LIBRARY_2(Rcauchy, cauchyDraw(a, b))
QUARIX_LIBRARY_2(Rpareto, paretoDraw(a, b))
QUARIX_LIBRARY_2(Cexp, exponentialCdf(a, b))
QUARIX_LIBRARY_2(Dexp, exponentialDensity(a, b))
QUARIX_LIBRARY_2(Qexp, exponentialQuantile(a, b))
QUARIX_LIBRARY_2(Runif, uniformRangeDraw(a, b))
QUARIX_LIBRARY_2(Cged, gedCdf(a, b))
QUARIX_LIBRARY_2(Dged, gedDensity(a, b))
QUARIX_LIBRARY_2(Qged, gedQuantile(a, b))
QUARIX_LIBRARY_2(Dlogged, gedLogDensity(a, b))
QUARIX_LIBRARY_2(Cpoisson, poissonCdf(a, b, 0.0))
QUARIX_LIBRARY_2(Dpoisson, poissonPmf(a, b))
QUARIX_LIBRARY_2(Qpoisson, poissonQuantile(a, b))
QUARIX_LIBRARY_2(Rbinom, binomialDraw(a, b))
QUARIX_LIBRARY_2(Rnegbin, negBinomialDraw(a, b))

// ---- three arguments ----
QUARIX_LIBRARY_3(Fdist, fDistUpperTail(a, b, c))
QUARIX_LIBRARY_3(Dfdist, fDensity(a, b, c))
struct Cfdist {
    static double f(double a, double b, double c, int& e) {
        const double upper = library(fDistUpperTail(a, b, c), e);
        return isNA(upper) ? na() : 1.0 - upper;
    }
};
QUARIX_LIBRARY_3(Qfdist, fQuantile(a, b, c))
QUARIX_LIBRARY_3(Cweib, weibullCdf(a, b, c))
QUARIX_LIBRARY_3(Dweib, weibullDensity(a, b, c))
QUARIX_LIBRARY_3(Qweib, weibullQuantile(a, b, c))
QUARIX_LIBRARY_3(Clognorm, lognormalCdf(a, b, c))
QUARIX_LIBRARY_3(Dlognorm, lognormalDensity(a, b, c))
QUARIX_LIBRARY_3(Qlognorm, lognormalQuantile(a, b, c))
QUARIX_LIBRARY_3(BetaInc, incompleteBeta(a, b, c))
QUARIX_LIBRARY_3(BetaIncInv, inverseIncompleteBeta(a, b, c))
QUARIX_LIBRARY_3(Dbeta, betaDensity(a, b, c))
QUARIX_LIBRARY_3(Cbeta, betaCdf(a, b, c))
QUARIX_LIBRARY_3(Qbeta, betaQuantile(a, b, c))
QUARIX_LIBRARY_3(Dgamma, gammaDensity(a, b, c))
QUARIX_LIBRARY_3(Cgamma, gammaCdf(a, b, c))
QUARIX_LIBRARY_3(Qgamma, gammaQuantile(a, b, c))
QUARIX_LIBRARY_3(Dunif, uniformDensity(a, b, c))
QUARIX_LIBRARY_3(Cunif, uniformCdf(a, b, c))
QUARIX_LIBRARY_3(Qunif, uniformQuantile(a, b, c))
QUARIX_LIBRARY_3(Cpareto, paretoCdf(a, b, c))
QUARIX_LIBRARY_3(Dpareto, paretoDensity(a, b, c))
QUARIX_LIBRARY_3(Qpareto, paretoQuantile(a, b, c))
QUARIX_LIBRARY_3(Cbinom, binomialCdf(a, b, c))
QUARIX_LIBRARY_3(Dbinom, binomialPmf(a, b, c))
QUARIX_LIBRARY_3(Qbinom, binomialQuantile(a, b, c))
QUARIX_LIBRARY_3(Cnegbin, negBinomialCdf(a, b, c))
QUARIX_LIBRARY_3(Dnegbin, negBinomialPmf(a, b, c))
QUARIX_LIBRARY_3(Qnegbin, negBinomialQuantile(a, b, c))

// The derivative selectors are truncated to whole numbers; an NA selector
// gives NA.
inline int selector(double v) {
    return static_cast<int>(v);
}
struct BetaDer {
    static double f(double a, double b, double type, int& e) {
        return isNA(type) ? na() : library(betaFunctionDerivative(a, b, selector(type)), e);
    }
};
struct BetaLogDer {
    static double f(double a, double b, double type, int& e) {
        return isNA(type) ? na() : library(logBetaDerivative(a, b, selector(type)), e);
    }
};
// @GAMMAINCDER(x, a, type): the shape is written second.
struct GammaIncDer {
    static double f(double x, double a, double type, int& e) {
        return isNA(type) ? na() : library(incompleteGammaWithDerivs(a, x, selector(type)), e);
    }
};
// The one function of four arguments: @BETAINCDER(x, a, b, type).
struct BetaIncDer {
    static double f(double x, double a, double b, double type, int& e) {
        return isNA(type) ? na() : library(incompleteBetaDerivative(x, a, b, selector(type)), e);
    }
};

struct Recode {
    static double f(double c, double a, double b, int&) { return recode(c, a, b); }
};

#undef QUARIX_LIBRARY_1
#undef QUARIX_LIBRARY_2
#undef QUARIX_LIBRARY_3

} // namespace elem
