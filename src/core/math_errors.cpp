// math_errors.cpp - math-library failures and floating-point traps as errors.
//
// The checked functions compute with the standard library and look at the
// result only when it is not a normal number, so the common path costs one
// classification. A NaN from numeric arguments is a domain error, an
// infinity is a singularity for the logarithms and for 0 to a negative
// power and an overflow otherwise, and a zero or subnormal result is
// returned as 0 (underflow is not an error).
#include "core/math_errors.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "platform/fpe.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace {

// The command language's names of the functions whose library names differ.
const char* languageName(const char* upperName) {
    static const struct {
        const char* library;
        const char* language;
    } names[] = {
        {"POW", "^"}, {"SQRT", "SQR"}, {"ASIN", "ARCSIN"}, {"ACOS", "ARCCOS"}, {"ATAN", "ARCTAN"}};
    for (const auto& n : names)
        if (std::strcmp(upperName, n.library) == 0) return n.language;
    return upperName;
}

bool eitherNA(double x, double y) {
    return isNA(x) || isNA(y);
}

double checkedResult(double r, const char* name, double x, double y, bool poleAtZero) {
    if (std::isnormal(r)) return r;
    if (r == 0.0) return r;
    if (std::fpclassify(r) == FP_SUBNORMAL) {
        double result = r;
        mathErrorHandler(MathErrorKind::Underflow, name, x, y, result);
        return result;
    }
    MathErrorKind kind = MathErrorKind::Domain;
    if (std::isinf(r)) kind = poleAtZero ? MathErrorKind::Singularity : MathErrorKind::Overflow;
    double result = r;
    mathErrorHandler(kind, name, x, y, result);
    return result;
}

double checked1(double (*f)(double), const char* name, double x, bool poleAtZero = false) {
    if (isNA(x)) return NA;
    return checkedResult(f(x), name, x, 0.0, poleAtZero && x == 0.0);
}

} // namespace

bool mathErrorHandler(MathErrorKind kind, const char* name, double x, double y, double& result) {
    result = NA;
    if (eitherNA(x, y)) return true;
    if (kind == MathErrorKind::Underflow) {
        result = 0.0;
        return true;
    }
    if (!errorPending()) mathErrorCode(kind, name, x, y);
    return true;
}

bool mathErrorHandlerLong(MathErrorKind kind, const char* name, long double x, long double y,
                          long double& result) {
    double narrow = NA;
    bool handled =
        mathErrorHandler(kind, name, static_cast<double>(x), static_cast<double>(y), narrow);
    result = kind == MathErrorKind::Underflow &&
                     !eitherNA(static_cast<double>(x), static_cast<double>(y))
                 ? 0.0L
                 : static_cast<long double>(narrow);
    return handled;
}

void mathErrorCode(MathErrorKind kind, const char* name, double x, double y) {
    switch (kind) {
    case MathErrorKind::Overflow:
        raiseError(err::Overflow);
        return;
    case MathErrorKind::StackFault:
        raiseError(err::StackError);
        return;
    case MathErrorKind::Domain:
    case MathErrorKind::Singularity:
        break;
    default:
        raiseError(err::LossOfPrecision);
        return;
    }
    const char* fn = name ? name : "";
    int code = err::IllegalFunctionArgument;
    if (!(x > 0.0)) {
        if (std::strcmp(fn, "log") == 0)
            code = err::LogOfNonPositive;
        else if (std::strcmp(fn, "sqrt") == 0)
            code = err::SquareRootOfNegative;
        else if (std::strcmp(fn, "pow") == 0 && y != std::floor(y))
            code = err::NegativeToNonIntegerPower;
    }
    if (code != err::IllegalFunctionArgument) {
        raiseError(code);
        return;
    }
    char upper[32];
    std::size_t n = 0;
    for (; fn[n] && n + 1 < sizeof upper; ++n)
        upper[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(fn[n])));
    upper[n] = '\0';
    if (n == 0) {
        raiseError(err::IllegalFunctionArgument);
        return;
    }
    raiseErrorTexts(err::FunctionGivenOutOfRangeArgument, languageName(upper), nullptr);
}

// Runs inside a signal handler: it only stores the code. The arguments of
// the pending error are already empty when no error is pending.
void fpeSignalHandler(int signalNumber, int subcode) {
    if (pendingError.code == 0) {
        int code = err::LossOfPrecision;
        if (signalNumber != platform::floatingPointSignal()) {
            code = err::UserBreak;
        } else {
            switch (subcode) {
            case platform::FpeIntDivideByZero:
            case platform::FpeFloatDivideByZero:
                code = err::DivisionByZero;
                break;
            case platform::FpeFloatInvalid:
                code = err::FloatingPointException;
                break;
            case platform::FpeFloatOverflow:
                code = err::Overflow;
                break;
            case platform::FpeFloatUnderflow:
                code = 0;
                break;
            case platform::FpeStackFault:
                code = err::StackError;
                break;
            default:
                code = err::LossOfPrecision;
                break;
            }
        }
        pendingError.code = code;
    }
    installFpeHandler();
}

void installFpeHandler() {
    platform::installFpeHandler(&fpeSignalHandler);
}

double checkedLog(double x) {
    return checked1(std::log, "log", x, true);
}
double checkedLog10(double x) {
    return checked1(std::log10, "log10", x, true);
}
double checkedExp(double x) {
    return checked1(std::exp, "exp", x);
}
double checkedSqrt(double x) {
    return checked1(std::sqrt, "sqrt", x);
}
double checkedSin(double x) {
    return checked1(std::sin, "sin", x);
}
double checkedCos(double x) {
    return checked1(std::cos, "cos", x);
}
double checkedTan(double x) {
    return checked1(std::tan, "tan", x);
}
double checkedAsin(double x) {
    return checked1(std::asin, "asin", x);
}
double checkedAcos(double x) {
    return checked1(std::acos, "acos", x);
}
double checkedAtan(double x) {
    return checked1(std::atan, "atan", x);
}
double checkedSinh(double x) {
    return checked1(std::sinh, "sinh", x);
}
double checkedCosh(double x) {
    return checked1(std::cosh, "cosh", x);
}
double checkedTanh(double x) {
    return checked1(std::tanh, "tanh", x);
}

double checkedPow(double x, double y) {
    if (eitherNA(x, y)) return NA;
    return checkedResult(std::pow(x, y), "pow", x, y, x == 0.0 && y < 0.0);
}
