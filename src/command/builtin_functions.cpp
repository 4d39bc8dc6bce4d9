// builtin_functions.cpp - the number evaluators of the built-in functions: one switch per arity.
//
// Each evaluator maps a function code to the numerical library's function of
// its arguments, in the order the command language writes them. The codes of
// the @-words and those of the fill statements (RNORM, RUNIF ...) that draw
// from the same family share a case. The evaluators keep no state; a failure
// is left pending for the command that called them. `builtinArity` and
// `randomFillArity` say which evaluator serves a code, so that the
// expression evaluator can route a node by its kind alone.
#include "command/builtin_functions.h"

#include "core/math_errors.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "numeric/beta_functions.h"
#include "numeric/discrete_distributions.h"
#include "numeric/distribution_derivatives.h"
#include "numeric/distributions.h"
#include "numeric/gamma_functions.h"
#include "numeric/inverse_incomplete_gamma.h"
#include "numeric/random.h"

#include <climits>
#include <cmath>

namespace {

double failWith(int code) {
    raiseErrorIfNone(code);
    return NA;
}

// The derivative type of a typed derivative: the argument truncated toward
// zero. NA and numbers beyond the int range become 0, a type no derivative
// has, so that the function refuses them with its own error.
int derivativeType(double t) {
    if (isNA(t) || std::isnan(t)) return 0;
    const double k = std::trunc(t);
    if (k < double(INT_MIN) || k > double(INT_MAX)) return 0;
    return static_cast<int>(k);
}

double badCode(int code, bool parenthesized) {
    vstring detail(parenthesized ? "distribution(" : "distribution ");
    detail.append(intToString(code));
    if (parenthesized) detail.appendChar(')');
    raiseErrorArgs(err::BadDistribution, vstring(), detail);
    return NA;
}

double logarithm(double x, double (*f)(double)) {
    if (isNA(x)) return NA;
    if (!(x > 0.0)) return failWith(err::LogOfNonPositive);
    return f(x);
}

double logarithmToBase(double x, double base) {
    if (isNA(x) && isNA(base)) return NA;
    if (!naGreater(x, 0.0)) return failWith(err::LogOfNonPositive);
    if (!naGreater(base, 1.0)) {
        raiseErrorTexts(err::InvalidArgument, "", "for base of logarithm");
        return NA;
    }
    return checkedLog(x) / checkedLog(base);
}

double floatingRemainder(double x, double y) {
    if (isNA(x) || isNA(y)) return NA;
    if (y == 0.0) {
        double result = NA;
        // Reported under the word's own name: "@MOD function given ...".
        mathErrorHandler(MathErrorKind::Domain, "@mod", x, y, result);
        return result;
    }
    return std::fmod(x, y);
}

// A draw keeps its result only when the draw raised nothing.
double drawn(double value) {
    return errorPending() ? NA : value;
}

} // namespace

int builtinArity(int code) {
    switch (code) {
    case BuiltinCode::FillRExtreme:
    case BuiltinCode::FillRLaplace:
    case BuiltinCode::FillRLogistic:
    case BuiltinCode::FillRNorm:
    case BuiltinCode::FillRnd:
    case BuiltinCode::RExtreme:
    case BuiltinCode::RLaplace:
    case BuiltinCode::RLogistic:
    case BuiltinCode::RNorm:
    case BuiltinCode::Rnd:
    case BuiltinCode::ErrorCount:
        return 0;
    case BuiltinCode::FillRChiSq:
    case BuiltinCode::FillRExp:
    case BuiltinCode::FillRGed:
    case BuiltinCode::FillRPoisson:
    case BuiltinCode::FillRndInt:
    case BuiltinCode::FillRTDist:
    case BuiltinCode::RChiSq:
    case BuiltinCode::RExp:
    case BuiltinCode::RGed:
    case BuiltinCode::RPoisson:
    case BuiltinCode::RndInt:
    case BuiltinCode::RTDist:
    case BuiltinCode::Abs:
    case BuiltinCode::Acos:
    case BuiltinCode::Asin:
    case BuiltinCode::Atan:
    case BuiltinCode::Ceiling:
    case BuiltinCode::Cos:
    case BuiltinCode::CExtreme:
    case BuiltinCode::CLaplace:
    case BuiltinCode::CLogistic:
    case BuiltinCode::CNorm:
    case BuiltinCode::DExtreme:
    case BuiltinCode::Digamma:
    case BuiltinCode::DLaplace:
    case BuiltinCode::DLogistic:
    case BuiltinCode::DNorm:
    case BuiltinCode::Erf:
    case BuiltinCode::Erfc:
    case BuiltinCode::Exp:
    case BuiltinCode::Fact:
    case BuiltinCode::FactLog:
    case BuiltinCode::Floor:
    case BuiltinCode::Gamma:
    case BuiltinCode::GammaLog:
    case BuiltinCode::GammaDer:
    case BuiltinCode::Log:
    case BuiltinCode::Log10:
    case BuiltinCode::QExtreme:
    case BuiltinCode::QLaplace:
    case BuiltinCode::QLogistic:
    case BuiltinCode::QNorm:
    case BuiltinCode::Round:
    case BuiltinCode::Sin:
    case BuiltinCode::Sqrt:
    case BuiltinCode::Tan:
    case BuiltinCode::Trigamma:
    case BuiltinCode::UnaryMinus:
        return 1;
    case BuiltinCode::FillRBeta:
    case BuiltinCode::FillRBinom:
    case BuiltinCode::FillRFDist:
    case BuiltinCode::FillRGamma:
    case BuiltinCode::FillRLogNorm:
    case BuiltinCode::FillRNegBin:
    case BuiltinCode::FillRPareto:
    case BuiltinCode::FillRUnif:
    case BuiltinCode::FillRWeib:
    case BuiltinCode::RBeta:
    case BuiltinCode::RBinom:
    case BuiltinCode::RFDist:
    case BuiltinCode::RGamma:
    case BuiltinCode::RLogNorm:
    case BuiltinCode::RNegBin:
    case BuiltinCode::RPareto:
    case BuiltinCode::RUnif:
    case BuiltinCode::RWeib:
    case BuiltinCode::Beta:
    case BuiltinCode::BetaLog:
    case BuiltinCode::Binom:
    case BuiltinCode::BinomLog:
    case BuiltinCode::ChiSq:
    case BuiltinCode::CChiSq:
    case BuiltinCode::CExp:
    case BuiltinCode::CGed:
    case BuiltinCode::CPoisson:
    case BuiltinCode::CTDist:
    case BuiltinCode::DChiSq:
    case BuiltinCode::DExp:
    case BuiltinCode::DGed:
    case BuiltinCode::DLogGed:
    case BuiltinCode::DPoisson:
    case BuiltinCode::DTDist:
    case BuiltinCode::GammaInc:
    case BuiltinCode::GammaIncInv:
    case BuiltinCode::LogX:
    case BuiltinCode::Mod:
    case BuiltinCode::QChiSq:
    case BuiltinCode::QExp:
    case BuiltinCode::QGed:
    case BuiltinCode::QPoisson:
    case BuiltinCode::QTDist:
    case BuiltinCode::TDist:
        return 2;
    case BuiltinCode::BesselK:
    case BuiltinCode::BetaDer:
    case BuiltinCode::BetaLogDer:
    case BuiltinCode::BetaInc:
    case BuiltinCode::BetaIncInv:
    case BuiltinCode::CBinom:
    case BuiltinCode::CBeta:
    case BuiltinCode::CFDist:
    case BuiltinCode::CGamma:
    case BuiltinCode::CLogNorm:
    case BuiltinCode::CNegBin:
    case BuiltinCode::CPareto:
    case BuiltinCode::CUnif:
    case BuiltinCode::CWeib:
    case BuiltinCode::DBeta:
    case BuiltinCode::DBinom:
    case BuiltinCode::DFDist:
    case BuiltinCode::DGamma:
    case BuiltinCode::DLogNorm:
    case BuiltinCode::DNegBin:
    case BuiltinCode::DPareto:
    case BuiltinCode::DUnif:
    case BuiltinCode::DWeib:
    case BuiltinCode::FDist:
    case BuiltinCode::GammaIncDer:
    case BuiltinCode::QBeta:
    case BuiltinCode::QBinom:
    case BuiltinCode::QFDist:
    case BuiltinCode::QGamma:
    case BuiltinCode::QLogNorm:
    case BuiltinCode::QNegBin:
    case BuiltinCode::QPareto:
    case BuiltinCode::QUnif:
    case BuiltinCode::QWeib:
        return 3;
    case BuiltinCode::BetaIncDer:
        return 4;
    default:
        return -1;
    }
}

int randomFillArity(int code) {
    switch (code) {
    case BuiltinCode::FillRExtreme:
    case BuiltinCode::FillRLaplace:
    case BuiltinCode::FillRLogistic:
    case BuiltinCode::FillRNorm:
    case BuiltinCode::FillRnd:
        return 0;
    case BuiltinCode::FillRChiSq:
    case BuiltinCode::FillRExp:
    case BuiltinCode::FillRGed:
    case BuiltinCode::FillRPoisson:
    case BuiltinCode::FillRndInt:
    case BuiltinCode::FillRTDist:
        return 1;
    case BuiltinCode::FillRBeta:
    case BuiltinCode::FillRBinom:
    case BuiltinCode::FillRFDist:
    case BuiltinCode::FillRGamma:
    case BuiltinCode::FillRLogNorm:
    case BuiltinCode::FillRNegBin:
    case BuiltinCode::FillRPareto:
    case BuiltinCode::FillRUnif:
    case BuiltinCode::FillRWeib:
        return 2;
    default:
        return -1;
    }
}

double evalBuiltinNoArg(int code) {
    if (errorPending()) return NA;
    switch (code) {
    case BuiltinCode::FillRExtreme:
    case BuiltinCode::RExtreme: // REXTREME, @REXTREME
        return drawn(extremeValueDraw());
    case BuiltinCode::FillRLaplace:
    case BuiltinCode::RLaplace: // RLAPLACE, @RLAPLACE
        return drawn(laplaceDraw());
    case BuiltinCode::FillRLogistic:
    case BuiltinCode::RLogistic: // RLOGISTIC, @RLOGISTIC
        return drawn(logisticDraw());
    case BuiltinCode::FillRNorm:
    case BuiltinCode::RNorm: // RNORM, NRND, @RNORM, @NRND
        return drawStandardNormal();
    case BuiltinCode::FillRnd:
    case BuiltinCode::Rnd: // RND, @RND
        return uniformDraw();
    case BuiltinCode::ErrorCount:
        return static_cast<double>(errorLog.count);
    default:
        return badCode(code, true);
    }
}

double evalBuiltinOneArg(double x, int code) {
    if (errorPending()) return NA;
    switch (code) {
    case BuiltinCode::Abs:
        return isNA(x) ? NA : std::fabs(x);
    case BuiltinCode::Acos:
    case BuiltinCode::Asin:
        if (!(naGreaterEqual(x, -1.0) && naLessEqual(x, 1.0)))
            return failWith(err::FunctionArgumentOutOfRange);
        return code == BuiltinCode::Acos ? std::acos(x) : std::asin(x);
    case BuiltinCode::Atan:
        return checkedAtan(x);
    case BuiltinCode::Ceiling:
        return isNA(x) ? NA : std::ceil(x);
    case BuiltinCode::Cos:
        return checkedCos(x);
    case BuiltinCode::Exp:
        return checkedExp(x);
    case BuiltinCode::Floor:
        return isNA(x) ? NA : std::floor(x);
    case BuiltinCode::Log:
        return logarithm(x, checkedLog);
    case BuiltinCode::Log10:
        return logarithm(x, checkedLog10);
    case BuiltinCode::Round:
        // Halves away from zero, exact also where x + 0.5 would round.
        return isNA(x) ? NA : std::round(x);
    case BuiltinCode::Sin:
        return checkedSin(x);
    case BuiltinCode::Sqrt:
        if (!naGreaterEqual(x, 0.0)) return failWith(err::LogOrSqrtOfNegative);
        return checkedSqrt(x);
    case BuiltinCode::Tan:
        return checkedTan(x);
    case BuiltinCode::UnaryMinus:
        return isNA(x) ? NA : -x;
    case BuiltinCode::CExtreme:
        return extremeValueCdf(x);
    case BuiltinCode::CLaplace:
        return laplaceCdf(x);
    case BuiltinCode::CLogistic:
        return logisticCdf(x);
    case BuiltinCode::CNorm:
        return normalCdf(x);
    case BuiltinCode::DExtreme:
        return extremeValueDensity(x);
    case BuiltinCode::Digamma:
        return digamma(x);
    case BuiltinCode::DLaplace:
        return laplaceDensity(x);
    case BuiltinCode::DLogistic:
        return logisticDensity(x);
    case BuiltinCode::DNorm:
        return normalDensity(x);
    // The error function is odd and its complement runs from 2 down to 0,
    // as the series expressions compute them.
    case BuiltinCode::Erf:
        return errorFunction(x);
    case BuiltinCode::Erfc:
        return complementaryErrorFunction(x);
    case BuiltinCode::Fact:
        return factorial(x);
    case BuiltinCode::FactLog:
        return logFactorial(x);
    case BuiltinCode::Gamma:
        return gammaFunction(x);
    case BuiltinCode::GammaLog:
        return logGamma(x);
    case BuiltinCode::GammaDer:
        return gammaDerivative(x);
    case BuiltinCode::QExtreme:
        return extremeValueQuantile(x);
    case BuiltinCode::QLaplace:
        return laplaceQuantile(x);
    case BuiltinCode::QLogistic:
        return logisticQuantile(x);
    case BuiltinCode::QNorm:
        return normalQuantile(x);
    case BuiltinCode::Trigamma:
        return trigamma(x);
    case BuiltinCode::FillRChiSq:
    case BuiltinCode::RChiSq:
        return drawn(chisqDraw(x));
    case BuiltinCode::FillRExp:
    case BuiltinCode::RExp:
        return drawn(exponentialDraw(x));
    case BuiltinCode::FillRGed:
    case BuiltinCode::RGed:
        return drawn(gedDraw(x));
    case BuiltinCode::FillRTDist:
    case BuiltinCode::RTDist:
        return drawn(tDraw(x));
    case BuiltinCode::FillRPoisson:
    case BuiltinCode::RPoisson:
        return drawn(poissonDraw(x));
    case BuiltinCode::FillRndInt:
    case BuiltinCode::RndInt:
        return drawn(randomInteger(x));
    default:
        return badCode(code, true);
    }
}

double evalBuiltinTwoArgs(double x, double y, int code) {
    if (errorPending()) return NA;
    switch (code) {
    case BuiltinCode::FillRBeta:
    case BuiltinCode::RBeta:
        return drawn(betaDraw(x, y));
    case BuiltinCode::FillRFDist:
    case BuiltinCode::RFDist:
        return drawn(fDraw(x, y));
    case BuiltinCode::FillRGamma:
    case BuiltinCode::RGamma:
        return drawn(gammaDraw(x, y));
    case BuiltinCode::FillRLogNorm:
    case BuiltinCode::RLogNorm:
        return drawn(lognormalDraw(x, y));
    case BuiltinCode::FillRPareto:
    case BuiltinCode::RPareto:
        return drawn(paretoDraw(x, y));
    case BuiltinCode::FillRUnif:
    case BuiltinCode::RUnif:
        return drawn(uniformRangeDraw(x, y));
    case BuiltinCode::FillRWeib:
    case BuiltinCode::RWeib:
        return drawn(weibullDraw(x, y));
    case BuiltinCode::Beta:
        return betaFunction(x, y);
    case BuiltinCode::BetaLog:
        return logBeta(x, y);
    case BuiltinCode::Binom:
        return binomialCoef(x, y);
    case BuiltinCode::BinomLog:
        return logBinomialCoef(x, y);
    case BuiltinCode::ChiSq:
        return chisqUpperTail(x, y);
    case BuiltinCode::CChiSq:
        return chisqCdf(x, y);
    case BuiltinCode::CExp:
        return exponentialCdf(x, y);
    case BuiltinCode::CGed:
        return gedCdf(x, y);
    case BuiltinCode::CTDist:
        return tCdf(x, y);
    case BuiltinCode::DChiSq:
        return chisqDensity(x, y);
    case BuiltinCode::DExp:
        return exponentialDensity(x, y);
    case BuiltinCode::DGed:
        return gedDensity(x, y);
    case BuiltinCode::DLogGed:
        return gedLogDensity(x, y);
    case BuiltinCode::DTDist:
        return tDensity(x, y);
    // The integral and its inverse take the point first and the shape second.
    case BuiltinCode::GammaInc:
        return incompleteGammaP(y, x);
    case BuiltinCode::GammaIncInv:
        return inverseIncompleteGamma(y, x);
    case BuiltinCode::LogX:
        return logarithmToBase(x, y);
    case BuiltinCode::Mod:
        return floatingRemainder(x, y);
    case BuiltinCode::QChiSq:
        return chisqQuantile(x, y);
    case BuiltinCode::QExp:
        return exponentialQuantile(x, y);
    case BuiltinCode::QGed:
        return gedQuantile(x, y);
    case BuiltinCode::QTDist:
        return tQuantile(x, y);
    case BuiltinCode::TDist:
        return tTwoSidedTail(x, y);
    case BuiltinCode::FillRBinom:
    case BuiltinCode::RBinom:
        return drawn(binomialDraw(x, y));
    case BuiltinCode::FillRNegBin:
    case BuiltinCode::RNegBin:
        return drawn(negBinomialDraw(x, y));
    case BuiltinCode::CPoisson:
        return poissonCdf(x, y);
    case BuiltinCode::DPoisson:
        return poissonPmf(x, y);
    case BuiltinCode::QPoisson:
        return poissonQuantile(x, y);
    default:
        return badCode(code, true);
    }
}

double evalBuiltinThreeArgs(double x, double y, double z, int code) {
    if (errorPending()) return NA;
    switch (code) {
    case BuiltinCode::BetaInc:
        return incompleteBeta(x, y, z);
    case BuiltinCode::BetaIncInv:
        return inverseIncompleteBeta(x, y, z);
    case BuiltinCode::CBeta:
        return betaCdf(x, y, z);
    case BuiltinCode::CFDist:
        return fDistCdf(x, y, z);
    case BuiltinCode::CGamma:
        return gammaCdf(x, y, z);
    case BuiltinCode::CLogNorm:
        return lognormalCdf(x, y, z);
    case BuiltinCode::CPareto:
        return paretoCdf(x, y, z);
    case BuiltinCode::CUnif:
        return uniformCdf(x, y, z);
    case BuiltinCode::CWeib:
        return weibullCdf(x, y, z);
    case BuiltinCode::DBeta:
        return betaDensity(x, y, z);
    case BuiltinCode::DFDist:
        return fDensity(x, y, z);
    case BuiltinCode::DGamma:
        return gammaDensity(x, y, z);
    case BuiltinCode::DLogNorm:
        return lognormalDensity(x, y, z);
    case BuiltinCode::DPareto:
        return paretoDensity(x, y, z);
    case BuiltinCode::DUnif:
        return uniformDensity(x, y, z);
    case BuiltinCode::DWeib:
        return weibullDensity(x, y, z);
    case BuiltinCode::FDist:
        return fDistUpperTail(x, y, z);
    case BuiltinCode::QBeta:
        return betaQuantile(x, y, z);
    case BuiltinCode::QFDist:
        return fQuantile(x, y, z);
    case BuiltinCode::QGamma:
        return gammaQuantile(x, y, z);
    case BuiltinCode::QLogNorm:
        return lognormalQuantile(x, y, z);
    case BuiltinCode::QPareto:
        return paretoQuantile(x, y, z);
    case BuiltinCode::QUnif:
        return uniformQuantile(x, y, z);
    case BuiltinCode::QWeib:
        return weibullQuantile(x, y, z);
    // The scaling flag of the Bessel function is set by any number but 0.
    case BuiltinCode::BesselK:
        return besselK(x, y, z != 0.0 ? 1 : 0);
    case BuiltinCode::BetaDer:
        return betaFunctionDerivative(x, y, derivativeType(z));
    case BuiltinCode::BetaLogDer:
        return logBetaDerivative(x, y, derivativeType(z));
    case BuiltinCode::CBinom:
        return binomialCdf(x, y, z);
    case BuiltinCode::CNegBin:
        return negBinomialCdf(x, y, z);
    case BuiltinCode::DBinom:
        return binomialPmf(x, y, z);
    case BuiltinCode::DNegBin:
        return negBinomialPmf(x, y, z);
    // The integral's derivatives take the point first and the shape second.
    case BuiltinCode::GammaIncDer:
        return incompleteGammaWithDerivs(y, x, derivativeType(z));
    case BuiltinCode::QBinom:
        return binomialQuantile(x, y, z);
    case BuiltinCode::QNegBin:
        return negBinomialQuantile(x, y, z);
    default:
        return badCode(code, true);
    }
}

double evalBuiltinFourArgs(double x, double y, double z, double w, int code) {
    if (errorPending()) return NA;
    if (code == BuiltinCode::BetaIncDer)
        return incompleteBetaDerivative(x, y, z, derivativeType(w));
    return badCode(code, false);
}
