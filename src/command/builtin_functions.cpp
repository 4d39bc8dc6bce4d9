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
    case 607:
    case 612:
    case 613:
    case 616:
    case 628:
    case 1305:
    case 1309:
    case 1310:
    case 1313:
    case 1319:
    case 1601:
        return 0;
    case 602:
    case 605:
    case 610:
    case 618:
    case 619:
    case 626:
    case 1303:
    case 1304:
    case 1308:
    case 1315:
    case 1316:
    case 1317:
    case 700:
    case 701:
    case 702:
    case 703:
    case 714:
    case 716:
    case 721:
    case 725:
    case 726:
    case 729:
    case 739:
    case 744:
    case 745:
    case 746:
    case 749:
    case 755:
    case 756:
    case 757:
    case 759:
    case 760:
    case 761:
    case 762:
    case 763:
    case 764:
    case 768:
    case 770:
    case 776:
    case 780:
    case 781:
    case 784:
    case 790:
    case 792:
    case 793:
    case 795:
    case 796:
    case 1525:
        return 1;
    case 600:
    case 601:
    case 608:
    case 609:
    case 614:
    case 615:
    case 617:
    case 627:
    case 629:
    case 1301:
    case 1302:
    case 1306:
    case 1307:
    case 1311:
    case 1312:
    case 1314:
    case 1318:
    case 1320:
    case 705:
    case 707:
    case 712:
    case 713:
    case 715:
    case 719:
    case 720:
    case 724:
    case 731:
    case 732:
    case 737:
    case 738:
    case 742:
    case 743:
    case 751:
    case 752:
    case 765:
    case 767:
    case 769:
    case 771:
    case 774:
    case 775:
    case 779:
    case 786:
    case 787:
    case 794:
        return 2;
    case 704:
    case 706:
    case 708:
    case 709:
    case 711:
    case 717:
    case 718:
    case 722:
    case 723:
    case 727:
    case 728:
    case 730:
    case 733:
    case 734:
    case 735:
    case 736:
    case 740:
    case 741:
    case 747:
    case 748:
    case 750:
    case 753:
    case 754:
    case 758:
    case 766:
    case 772:
    case 773:
    case 777:
    case 778:
    case 782:
    case 783:
    case 785:
    case 788:
    case 789:
        return 3;
    case BuiltinCode::BetaIncDer:
        return 4;
    default:
        return -1;
    }
}

int randomFillArity(int code) {
    switch (code) {
    case 607:
    case 612:
    case 613:
    case 616:
    case 628:
        return 0;
    case 602:
    case 605:
    case 610:
    case 618:
    case 619:
    case 626:
        return 1;
    case 600:
    case 601:
    case 608:
    case 609:
    case 614:
    case 615:
    case 617:
    case 627:
    case 629:
        return 2;
    default:
        return -1;
    }
}

double evalBuiltinNoArg(int code) {
    if (errorPending()) return NA;
    switch (code) {
    case 607:
    case 1305: // REXTREME, @REXTREME
        return drawn(extremeValueDraw());
    case 612:
    case 1309: // RLAPLACE, @RLAPLACE
        return drawn(laplaceDraw());
    case 613:
    case 1310: // RLOGISTIC, @RLOGISTIC
        return drawn(logisticDraw());
    case 616:
    case BuiltinCode::RandomNormal: // RNORM, NRND, @RNORM, @NRND
        return drawStandardNormal();
    case 628:
    case BuiltinCode::RandomUniform: // RND, @RND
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
    case 721:
        return extremeValueCdf(x);
    case 725:
        return laplaceCdf(x);
    case 726:
        return logisticCdf(x);
    case 729:
        return normalCdf(x);
    case 739:
        return extremeValueDensity(x);
    case 744:
        return digamma(x);
    case 745:
        return laplaceDensity(x);
    case 746:
        return logisticDensity(x);
    case 749:
        return normalDensity(x);
    // The error function is odd and its complement runs from 2 down to 0,
    // as the series expressions compute them.
    case 755:
        return errorFunction(x);
    case 756:
        return complementaryErrorFunction(x);
    case 759:
        return factorial(x);
    case 760:
        return logFactorial(x);
    case 762:
        return gammaFunction(x);
    case 763:
        return logGamma(x);
    case 764:
        return gammaDerivative(x);
    case 776:
        return extremeValueQuantile(x);
    case 780:
        return laplaceQuantile(x);
    case 781:
        return logisticQuantile(x);
    case 784:
        return normalQuantile(x);
    case 796:
        return trigamma(x);
    case 602:
    case 1303:
        return drawn(chisqDraw(x));
    case 605:
    case 1304:
        return drawn(exponentialDraw(x));
    case 610:
    case 1308:
        return drawn(gedDraw(x));
    case 626:
    case 1317:
        return drawn(tDraw(x));
    case 618:
    case 1315:
        return drawn(poissonDraw(x));
    case 619:
    case 1316:
        return drawn(randomInteger(x));
    default:
        return badCode(code, true);
    }
}

double evalBuiltinTwoArgs(double x, double y, int code) {
    if (errorPending()) return NA;
    switch (code) {
    case 600:
    case 1301:
        return drawn(betaDraw(x, y));
    case 608:
    case 1306:
        return drawn(fDraw(x, y));
    case 609:
    case 1307:
        return drawn(gammaDraw(x, y));
    case 614:
    case 1311:
        return drawn(lognormalDraw(x, y));
    case 617:
    case 1314:
        return drawn(paretoDraw(x, y));
    case 627:
    case 1318:
        return drawn(uniformRangeDraw(x, y));
    case 629:
    case 1320:
        return drawn(weibullDraw(x, y));
    case 705:
        return betaFunction(x, y);
    case 707:
        return logBeta(x, y);
    case 712:
        return binomialCoef(x, y);
    case 713:
        return logBinomialCoef(x, y);
    case 715:
        return chisqUpperTail(x, y);
    case 719:
        return chisqCdf(x, y);
    case 720:
        return exponentialCdf(x, y);
    case 724:
        return gedCdf(x, y);
    case 732:
        return tCdf(x, y);
    case 737:
        return chisqDensity(x, y);
    case 738:
        return exponentialDensity(x, y);
    case 742:
        return gedDensity(x, y);
    case 743:
        return gedLogDensity(x, y);
    case 752:
        return tDensity(x, y);
    // The integral and its inverse take the point first and the shape second.
    case 765:
        return incompleteGammaP(y, x);
    case 767:
        return inverseIncompleteGamma(y, x);
    case BuiltinCode::LogX:
        return logarithmToBase(x, y);
    case 771:
        return floatingRemainder(x, y);
    case 774:
        return chisqQuantile(x, y);
    case 775:
        return exponentialQuantile(x, y);
    case 779:
        return gedQuantile(x, y);
    case 787:
        return tQuantile(x, y);
    case 794:
        return tTwoSidedTail(x, y);
    case 601:
    case 1302:
        return drawn(binomialDraw(x, y));
    case 615:
    case 1312:
        return drawn(negBinomialDraw(x, y));
    case 731:
        return poissonCdf(x, y);
    case 751:
        return poissonPmf(x, y);
    case 786:
        return poissonQuantile(x, y);
    default:
        return badCode(code, true);
    }
}

double evalBuiltinThreeArgs(double x, double y, double z, int code) {
    if (errorPending()) return NA;
    switch (code) {
    case 709:
        return incompleteBeta(x, y, z);
    case 711:
        return inverseIncompleteBeta(x, y, z);
    case 718:
        return betaCdf(x, y, z);
    case 722: {
        const double upper = fDistUpperTail(x, y, z);
        return isNA(upper) ? NA : 1.0 - upper;
    }
    case 723:
        return gammaCdf(x, y, z);
    case 727:
        return lognormalCdf(x, y, z);
    case 730:
        return paretoCdf(x, y, z);
    case 733:
        return uniformCdf(x, y, z);
    case 734:
        return weibullCdf(x, y, z);
    case 735:
        return betaDensity(x, y, z);
    case 740:
        return fDensity(x, y, z);
    case 741:
        return gammaDensity(x, y, z);
    case 747:
        return lognormalDensity(x, y, z);
    case 750:
        return paretoDensity(x, y, z);
    case 753:
        return uniformDensity(x, y, z);
    case 754:
        return weibullDensity(x, y, z);
    case 758:
        return fDistUpperTail(x, y, z);
    case 772:
        return betaQuantile(x, y, z);
    case 777:
        return fQuantile(x, y, z);
    case 778:
        return gammaQuantile(x, y, z);
    case 782:
        return lognormalQuantile(x, y, z);
    case 785:
        return paretoQuantile(x, y, z);
    case 788:
        return uniformQuantile(x, y, z);
    case 789:
        return weibullQuantile(x, y, z);
    // The scaling flag of the Bessel function is set by any number but 0.
    case 704:
        return besselK(x, y, z != 0.0 ? 1 : 0);
    case 706:
        return betaFunctionDerivative(x, y, derivativeType(z));
    case 708:
        return logBetaDerivative(x, y, derivativeType(z));
    case 717:
        return binomialCdf(x, y, z);
    case 728:
        return negBinomialCdf(x, y, z);
    case 736:
        return binomialPmf(x, y, z);
    case 748:
        return negBinomialPmf(x, y, z);
    // The integral's derivatives take the point first and the shape second.
    case 766:
        return incompleteGammaWithDerivs(y, x, derivativeType(z));
    case 773:
        return binomialQuantile(x, y, z);
    case 783:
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
