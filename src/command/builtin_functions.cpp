// builtin_functions.cpp - one-argument built-in functions of numbers and their cell-by-cell form.
//
// The number evaluator is one switch on the code. The handler reads a
// scalar argument's value at once, before it takes a temporary for the
// result, so an argument that is itself a ring entry is never overwritten
// before it is read. Matrix operands are copied into an object of their own
// kind and transformed in place over their stored cells (a symmetric matrix
// stores its lower triangle only, which is all a function of each cell
// needs).
#include "command/builtin_functions.h"

#include "command/evaluator.h"

#include "core/math_errors.h"
#include "core/na.h"
#include "core/nobject.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "workfile/series.h"

#include <cmath>
#include <cstdint>

namespace {

// One-argument codes of the special functions, distributions and random
// draws: known words whose computation this build does not have yet.
bool isPendingOneArgCode(int code) {
    switch (code) {
    case 602:  // RCHISQ
    case 605:  // REXP
    case 610:  // RGED
    case 618:  // RPOISSON
    case 619:  // RNDINT
    case 626:  // RTDIST
    case 721:  // @CEXTREME
    case 725:  // @CLAPLACE
    case 726:  // @CLOGISTIC, @LOGIT
    case 729:  // @CNORM
    case 739:  // @DEXTREME
    case 744:  // @DIGAMMA, @PSI
    case 745:  // @DLAPLACE
    case 746:  // @DLOGISTIC
    case 749:  // @DNORM
    case 755:  // @ERF
    case 756:  // @ERFC
    case 759:  // @FACT
    case 760:  // @FACTLOG
    case 762:  // @GAMMA
    case 763:  // @GAMMALOG
    case 764:  // @GAMMADER
    case 776:  // @QEXTREME, @CLOGLOG
    case 780:  // @QLAPLACE
    case 781:  // @QLOGISTIC
    case 784:  // @QNORM
    case 796:  // @TRIGAMMA
    case 1303: // @RCHISQ
    case 1304: // @REXP
    case 1308: // @RGED
    case 1315: // @RPOISSON
    case 1316: // @RNDINT
    case 1317: // @RTDIST
        return true;
    default:
        return false;
    }
}

double failWith(int code) {
    raiseError(code);
    return NA;
}

double logarithm(double x, double (*f)(double)) {
    if (isNA(x)) return NA;
    if (!(x > 0.0)) return failWith(64);
    return f(x);
}

void releaseAll(EvalValue* arguments, int count) {
    for (int i = 0; i < count; ++i)
        releaseEvalResult(arguments[i]);
}

} // namespace

double evalBuiltinOneArg(double x, int code) {
    if (errorPending()) return NA;
    switch (code) {
    case BuiltinCode::Abs:
        return isNA(x) ? NA : std::fabs(x);
    case BuiltinCode::Acos:
    case BuiltinCode::Asin:
        if (!(naGreaterEqual(x, -1.0) && naLessEqual(x, 1.0))) return failWith(110);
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
        if (!naGreaterEqual(x, 0.0)) return failWith(111);
        return checkedSqrt(x);
    case BuiltinCode::Tan:
        return checkedTan(x);
    case BuiltinCode::UnaryMinus:
        return isNA(x) ? NA : -x;
    default:
        break;
    }
    if (isPendingOneArgCode(code)) return failWith(NotAvailableError);
    vstring detail("distribution(");
    detail.append(intToString(code));
    detail.appendChar(')');
    raiseErrorArgs(err::BadDistribution, vstring(), detail);
    return NA;
}

EvalValue evalBuiltin1(int code, EvalValue* arguments, int count) {
    if (errorPending() || count != 1 || arguments[0].value == nullptr) {
        raiseErrorIfNone(count > 1 ? err::TooManyArguments : err::MoreArgumentsRequired);
        releaseAll(arguments, count);
        return {};
    }
    object& operand = *arguments[0].value;
    if (operand.typeCode() == TypeScalar) {
        if (auto* s = dynamic_cast<Scalar*>(&operand)) {
            const double x = s->value;
            releaseEvalResult(arguments[0]);
            const double y = evalBuiltinOneArg(x, code);
            if (errorPending()) return {};
            return {nextTempScalar(y), false};
        }
    }
    EvalResult copy = copyMatrixOperand(nullptr, &operand);
    releaseEvalResult(arguments[0]);
    if (copy.value == nullptr) return {};
    auto* result = dynamic_cast<BaseMatrix*>(copy.value);
    if (result == nullptr) {
        releaseEvalResult(copy);
        return {};
    }
    double* cells = result->cells();
    const std::int64_t n = result->cellCount();
    for (std::int64_t i = 0; i < n && !errorPending(); ++i)
        cells[i] = evalBuiltinOneArg(cells[i], code);
    result->markModified();
    if (errorPending()) {
        result->discard();
        return {};
    }
    return {result, true};
}
