// builtin_functions.cpp - the number evaluators of the built-in functions: one table per arity.
//
// Each table maps a function code to the numerical library's function of
// its arguments, in the order the command language writes them. The codes of
// the @-words and those of the fill statements (RNORM, RUNIF ...) that draw
// from the same family share a row. The evaluators keep no state; a failure
// is left pending for the command that called them. The tables are folded at
// compile time into one index by code, from which `builtinArity` and
// `randomFillArity` answer, so that the expression evaluator can route a
// node by its kind alone; a code that two rows claim does not compile.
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

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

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

template <auto Draw, class... Args> double keptDraw(Args... parameters) {
    return drawn(Draw(parameters...));
}

double arcFunction(double x, double (*f)(double)) {
    if (!(naGreaterEqual(x, -1.0) && naLessEqual(x, 1.0)))
        return failWith(err::FunctionArgumentOutOfRange);
    return f(x);
}

using NoArgFunction = double (*)();
using OneArgFunction = double (*)(double);
using TwoArgFunction = double (*)(double, double);
using ThreeArgFunction = double (*)(double, double, double);
using FourArgFunction = double (*)(double, double, double, double);

// One row of a table: the code, its function and, for a draw, the code of
// the fill statement that draws from the same family (0 when none).
template <class Function> struct Row {
    int code;
    Function f;
    int fillCode = 0;
};

constexpr Row<NoArgFunction> NoArgRows[] = {
    {BuiltinCode::RExtreme, keptDraw<extremeValueDraw>, BuiltinCode::FillRExtreme},
    {BuiltinCode::RLaplace, keptDraw<laplaceDraw>, BuiltinCode::FillRLaplace},
    {BuiltinCode::RLogistic, keptDraw<logisticDraw>, BuiltinCode::FillRLogistic},
    // RNORM, NRND, @RNORM, @NRND and RND, @RND
    {BuiltinCode::RNorm, drawStandardNormal, BuiltinCode::FillRNorm},
    {BuiltinCode::Rnd, uniformDraw, BuiltinCode::FillRnd},
    {BuiltinCode::ErrorCount, [] { return static_cast<double>(errorLog.count); }},
};

constexpr Row<OneArgFunction> OneArgRows[] = {
    {BuiltinCode::Abs, [](double x) { return isNA(x) ? NA : std::fabs(x); }},
    {BuiltinCode::Acos,
     [](double x) { return arcFunction(x, [](double v) { return std::acos(v); }); }},
    {BuiltinCode::Asin,
     [](double x) { return arcFunction(x, [](double v) { return std::asin(v); }); }},
    {BuiltinCode::Atan, checkedAtan},
    {BuiltinCode::Ceiling, [](double x) { return isNA(x) ? NA : std::ceil(x); }},
    {BuiltinCode::Cos, checkedCos},
    {BuiltinCode::Exp, checkedExp},
    {BuiltinCode::Floor, [](double x) { return isNA(x) ? NA : std::floor(x); }},
    {BuiltinCode::Log, [](double x) { return logarithm(x, checkedLog); }},
    {BuiltinCode::Log10, [](double x) { return logarithm(x, checkedLog10); }},
    // Halves away from zero, exact also where x + 0.5 would round.
    {BuiltinCode::Round, [](double x) { return isNA(x) ? NA : std::round(x); }},
    {BuiltinCode::Sin, checkedSin},
    {BuiltinCode::Sqrt,
     [](double x) {
         if (!naGreaterEqual(x, 0.0)) return failWith(err::LogOrSqrtOfNegative);
         return checkedSqrt(x);
     }},
    {BuiltinCode::Tan, checkedTan},
    {BuiltinCode::UnaryMinus, [](double x) { return isNA(x) ? NA : -x; }},
    {BuiltinCode::CExtreme, extremeValueCdf},
    {BuiltinCode::CLaplace, laplaceCdf},
    {BuiltinCode::CLogistic, logisticCdf},
    {BuiltinCode::CNorm, normalCdf},
    {BuiltinCode::DExtreme, extremeValueDensity},
    {BuiltinCode::Digamma, digamma},
    {BuiltinCode::DLaplace, laplaceDensity},
    {BuiltinCode::DLogistic, logisticDensity},
    {BuiltinCode::DNorm, normalDensity},
    // The error function is odd and its complement runs from 2 down to 0,
    // as the series expressions compute them.
    {BuiltinCode::Erf, errorFunction},
    {BuiltinCode::Erfc, complementaryErrorFunction},
    {BuiltinCode::Fact, factorial},
    {BuiltinCode::FactLog, logFactorial},
    {BuiltinCode::Gamma, gammaFunction},
    {BuiltinCode::GammaLog, logGamma},
    {BuiltinCode::GammaDer, gammaDerivative},
    {BuiltinCode::QExtreme, extremeValueQuantile},
    {BuiltinCode::QLaplace, laplaceQuantile},
    {BuiltinCode::QLogistic, logisticQuantile},
    {BuiltinCode::QNorm, normalQuantile},
    {BuiltinCode::Trigamma, trigamma},
    {BuiltinCode::RChiSq, keptDraw<chisqDraw>, BuiltinCode::FillRChiSq},
    {BuiltinCode::RExp, keptDraw<exponentialDraw>, BuiltinCode::FillRExp},
    {BuiltinCode::RGed, keptDraw<gedDraw>, BuiltinCode::FillRGed},
    {BuiltinCode::RTDist, keptDraw<tDraw>, BuiltinCode::FillRTDist},
    {BuiltinCode::RPoisson, keptDraw<poissonDraw>, BuiltinCode::FillRPoisson},
    {BuiltinCode::RndInt, keptDraw<randomInteger>, BuiltinCode::FillRndInt},
};

constexpr Row<TwoArgFunction> TwoArgRows[] = {
    {BuiltinCode::RBeta, keptDraw<betaDraw>, BuiltinCode::FillRBeta},
    {BuiltinCode::RFDist, keptDraw<fDraw>, BuiltinCode::FillRFDist},
    {BuiltinCode::RGamma, keptDraw<gammaDraw>, BuiltinCode::FillRGamma},
    {BuiltinCode::RLogNorm, keptDraw<lognormalDraw>, BuiltinCode::FillRLogNorm},
    {BuiltinCode::RPareto, keptDraw<paretoDraw>, BuiltinCode::FillRPareto},
    {BuiltinCode::RUnif, keptDraw<uniformRangeDraw>, BuiltinCode::FillRUnif},
    {BuiltinCode::RWeib, keptDraw<weibullDraw>, BuiltinCode::FillRWeib},
    {BuiltinCode::RBinom, keptDraw<binomialDraw>, BuiltinCode::FillRBinom},
    {BuiltinCode::RNegBin, keptDraw<negBinomialDraw>, BuiltinCode::FillRNegBin},
    {BuiltinCode::Beta, betaFunction},
    {BuiltinCode::BetaLog, logBeta},
    {BuiltinCode::Binom, binomialCoef},
    {BuiltinCode::BinomLog, logBinomialCoef},
    {BuiltinCode::ChiSq, chisqUpperTail},
    {BuiltinCode::CChiSq, chisqCdf},
    {BuiltinCode::CExp, exponentialCdf},
    {BuiltinCode::CGed, gedCdf},
    {BuiltinCode::CTDist, tCdf},
    {BuiltinCode::DChiSq, chisqDensity},
    {BuiltinCode::DExp, exponentialDensity},
    {BuiltinCode::DGed, gedDensity},
    {BuiltinCode::DLogGed, gedLogDensity},
    {BuiltinCode::DTDist, tDensity},
    // The integral and its inverse take the point first and the shape second.
    {BuiltinCode::GammaInc, [](double x, double y) { return incompleteGammaP(y, x); }},
    {BuiltinCode::GammaIncInv, [](double x, double y) { return inverseIncompleteGamma(y, x); }},
    {BuiltinCode::LogX, logarithmToBase},
    {BuiltinCode::Mod, floatingRemainder},
    {BuiltinCode::QChiSq, chisqQuantile},
    {BuiltinCode::QExp, exponentialQuantile},
    {BuiltinCode::QGed, gedQuantile},
    {BuiltinCode::QTDist, tQuantile},
    {BuiltinCode::TDist, tTwoSidedTail},
    // The distribution function's third argument, which it ignores, is left at its default.
    {BuiltinCode::CPoisson, [](double x, double y) { return poissonCdf(x, y); }},
    {BuiltinCode::DPoisson, poissonPmf},
    {BuiltinCode::QPoisson, poissonQuantile},
};

constexpr Row<ThreeArgFunction> ThreeArgRows[] = {
    {BuiltinCode::BetaInc, incompleteBeta},
    {BuiltinCode::BetaIncInv, inverseIncompleteBeta},
    {BuiltinCode::CBeta, betaCdf},
    {BuiltinCode::CFDist, fDistCdf},
    {BuiltinCode::CGamma, gammaCdf},
    {BuiltinCode::CLogNorm, lognormalCdf},
    {BuiltinCode::CPareto, paretoCdf},
    {BuiltinCode::CUnif, uniformCdf},
    {BuiltinCode::CWeib, weibullCdf},
    {BuiltinCode::DBeta, betaDensity},
    {BuiltinCode::DFDist, fDensity},
    {BuiltinCode::DGamma, gammaDensity},
    {BuiltinCode::DLogNorm, lognormalDensity},
    {BuiltinCode::DPareto, paretoDensity},
    {BuiltinCode::DUnif, uniformDensity},
    {BuiltinCode::DWeib, weibullDensity},
    {BuiltinCode::FDist, fDistUpperTail},
    {BuiltinCode::QBeta, betaQuantile},
    {BuiltinCode::QFDist, fQuantile},
    {BuiltinCode::QGamma, gammaQuantile},
    {BuiltinCode::QLogNorm, lognormalQuantile},
    {BuiltinCode::QPareto, paretoQuantile},
    {BuiltinCode::QUnif, uniformQuantile},
    {BuiltinCode::QWeib, weibullQuantile},
    // The scaling flag of the Bessel function is set by any number but 0.
    {BuiltinCode::BesselK,
     [](double x, double y, double z) { return besselK(x, y, z != 0.0 ? 1 : 0); }},
    {BuiltinCode::BetaDer,
     [](double x, double y, double z) { return betaFunctionDerivative(x, y, derivativeType(z)); }},
    {BuiltinCode::BetaLogDer,
     [](double x, double y, double z) { return logBetaDerivative(x, y, derivativeType(z)); }},
    {BuiltinCode::CBinom, binomialCdf},
    {BuiltinCode::CNegBin, negBinomialCdf},
    {BuiltinCode::DBinom, binomialPmf},
    {BuiltinCode::DNegBin, negBinomialPmf},
    // The integral's derivatives take the point first and the shape second.
    {BuiltinCode::GammaIncDer,
     [](double x, double y, double z) {
         return incompleteGammaWithDerivs(y, x, derivativeType(z));
     }},
    {BuiltinCode::QBinom, binomialQuantile},
    {BuiltinCode::QNegBin, negBinomialQuantile},
};

constexpr Row<FourArgFunction> FourArgRows[] = {
    {BuiltinCode::BetaIncDer,
     [](double x, double y, double z, double w) {
         return incompleteBetaDerivative(x, y, z, derivativeType(w));
     }},
};

// Where a code's row stands: its arity plus one (0, the value of every
// slot no row fills, for a code no table serves), its position in that
// arity's table, and whether the code is the fill statement of the row.
struct Slot {
    std::uint8_t arityPlusOne;
    bool fill;
    std::uint8_t row;
    int arity() const { return static_cast<int>(arityPlusOne) - 1; }
};

// Calls visit(code, arity, row, fill) for every code of every table.
template <class Visit> constexpr void forEachCode(Visit visit) {
    auto table = [&visit](const auto& rows, int arity) {
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            visit(rows[i].code, arity, i, false);
            if (rows[i].fillCode != 0) visit(rows[i].fillCode, arity, i, true);
        }
    };
    table(NoArgRows, 0);
    table(OneArgRows, 1);
    table(TwoArgRows, 2);
    table(ThreeArgRows, 3);
    table(FourArgRows, 4);
}

constexpr int LowestCode = [] {
    int lowest = INT_MAX;
    forEachCode([&](int code, int, std::size_t, bool) { lowest = std::min(lowest, code); });
    return lowest;
}();
constexpr int HighestCode = [] {
    int highest = INT_MIN;
    forEachCode([&](int code, int, std::size_t, bool) { highest = std::max(highest, code); });
    return highest;
}();

constexpr auto Slots = [] {
    std::array<Slot, HighestCode - LowestCode + 1> slots{};
    for (Slot& slot : slots)
        slot = Slot{0, false, 0};
    forEachCode([&](int code, int arity, std::size_t row, bool fill) {
        Slot& slot = slots[static_cast<std::size_t>(code - LowestCode)];
        // A code in two rows is no constant expression: the build stops here.
        if (slot.arityPlusOne != 0 || row > UINT8_MAX) throw "a function code has two rows";
        slot = {static_cast<std::uint8_t>(arity + 1), fill, static_cast<std::uint8_t>(row)};
    });
    return slots;
}();

const Slot* slotOf(int code) {
    if (code < LowestCode || code > HighestCode) return nullptr;
    return &Slots[static_cast<std::size_t>(code - LowestCode)];
}

// The function of `code` in the table of its arity, or null when the code
// has no row there.
template <class Function, std::size_t N>
Function functionOf(const Row<Function> (&rows)[N], int arity, int code) {
    const Slot* slot = slotOf(code);
    if (slot == nullptr || slot->arity() != arity) return nullptr;
    return rows[slot->row].f;
}

} // namespace

int builtinArity(int code) {
    const Slot* slot = slotOf(code);
    return slot != nullptr ? slot->arity() : -1;
}

int randomFillArity(int code) {
    const Slot* slot = slotOf(code);
    return slot != nullptr && slot->fill ? slot->arity() : -1;
}

double evalBuiltinNoArg(int code) {
    if (errorPending()) return NA;
    const NoArgFunction f = functionOf(NoArgRows, 0, code);
    return f != nullptr ? f() : badCode(code, true);
}

double evalBuiltinOneArg(double x, int code) {
    if (errorPending()) return NA;
    const OneArgFunction f = functionOf(OneArgRows, 1, code);
    return f != nullptr ? f(x) : badCode(code, true);
}

double evalBuiltinTwoArgs(double x, double y, int code) {
    if (errorPending()) return NA;
    const TwoArgFunction f = functionOf(TwoArgRows, 2, code);
    return f != nullptr ? f(x, y) : badCode(code, true);
}

double evalBuiltinThreeArgs(double x, double y, double z, int code) {
    if (errorPending()) return NA;
    const ThreeArgFunction f = functionOf(ThreeArgRows, 3, code);
    return f != nullptr ? f(x, y, z) : badCode(code, true);
}

double evalBuiltinFourArgs(double x, double y, double z, double w, int code) {
    if (errorPending()) return NA;
    const FourArgFunction f = functionOf(FourArgRows, 4, code);
    return f != nullptr ? f(x, y, z, w) : badCode(code, false);
}
