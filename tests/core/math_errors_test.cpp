// math_errors_test.cpp - math failures and floating-point traps as error codes.
#include "core/math_errors.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "platform/fpe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <string>

namespace {

class MathErrorsTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

using Unary = double (*)(double);

} // namespace

TEST_F(MathErrorsTest, FailuresGiveNAAndTheirCode) {
    struct Case {
        const char* label;
        double (*call)();
        int code;
        const char* argument1;
    };
    const Case cases[] = {
        {"log(-1)", [] { return checkedLog(-1.0); }, err::LogOfNonPositive, ""},
        {"log(0)", [] { return checkedLog(0.0); }, err::LogOfNonPositive, ""},
        {"sqrt(-4)", [] { return checkedSqrt(-4.0); }, err::SquareRootOfNegative, ""},
        {"(-8)^0.5", [] { return checkedPow(-8.0, 0.5); }, err::NegativeToNonIntegerPower, ""},
        {"0^-1", [] { return checkedPow(0.0, -1.0); }, err::FunctionGivenOutOfRangeArgument, "^"},
        {"asin(2)", [] { return checkedAsin(2.0); }, err::FunctionGivenOutOfRangeArgument,
         "ARCSIN"},
        {"acos(-2)", [] { return checkedAcos(-2.0); }, err::FunctionGivenOutOfRangeArgument,
         "ARCCOS"},
        {"log10(-1)", [] { return checkedLog10(-1.0); }, err::FunctionGivenOutOfRangeArgument,
         "LOG10"},
        {"exp(1000)", [] { return checkedExp(1000.0); }, err::Overflow, ""},
        {"10^400", [] { return checkedPow(10.0, 400.0); }, err::Overflow, ""},
        {"cosh(1000)", [] { return checkedCosh(1000.0); }, err::Overflow, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        clearError();
        EXPECT_TRUE(isNA(c.call()));
        EXPECT_EQ(pendingErrorCode(), c.code);
        EXPECT_STREQ(pendingError.argument1.text(), c.argument1);
    }
}

TEST_F(MathErrorsTest, ValidArgumentsGiveNoError) {
    EXPECT_EQ(checkedPow(-8.0, 2.0), 64.0);
    EXPECT_EQ(checkedPow(-8.0, 1.0 / 3.0 * 3.0), -8.0);
    EXPECT_EQ(checkedSqrt(0.0), 0.0);
    EXPECT_EQ(checkedLog(1.0), 0.0);
    EXPECT_EQ(checkedAsin(1.0), std::asin(1.0));
    EXPECT_FALSE(errorPending());
}

TEST_F(MathErrorsTest, NAArgumentGivesNAWithoutError) {
    const Unary unary[] = {checkedLog,  checkedLog10, checkedExp,  checkedSqrt, checkedSin,
                           checkedCos,  checkedTan,   checkedAsin, checkedAcos, checkedAtan,
                           checkedSinh, checkedCosh,  checkedTanh};
    for (Unary f : unary)
        EXPECT_TRUE(isNA(f(NA)));
    EXPECT_TRUE(isNA(checkedPow(NA, 2.0)));
    EXPECT_TRUE(isNA(checkedPow(-8.0, NA)));
    EXPECT_FALSE(errorPending());

    double result = 1.0;
    EXPECT_TRUE(mathErrorHandler(MathErrorKind::Domain, "log", NA, 0.0, result));
    EXPECT_TRUE(isNA(result));
    EXPECT_FALSE(errorPending());
}

TEST_F(MathErrorsTest, UnderflowGivesZeroWithoutError) {
    EXPECT_EQ(checkedExp(-1000.0), 0.0);
    EXPECT_EQ(checkedExp(-740.0), 0.0); // a subnormal result
    EXPECT_EQ(checkedPow(10.0, -320.0), 0.0);
    double result = 1.0;
    mathErrorHandler(MathErrorKind::Underflow, "exp", -800.0, 0.0, result);
    EXPECT_EQ(result, 0.0);
    long double wide = 1.0L;
    mathErrorHandlerLong(MathErrorKind::Underflow, "expl", -20000.0L, 0.0L, wide);
    EXPECT_EQ(wide, 0.0L);
    EXPECT_FALSE(errorPending());
}

TEST_F(MathErrorsTest, PendingErrorIsNotOverwritten) {
    raiseErrorTexts(err::RangeErrorInSmpl, "first", nullptr);
    EXPECT_TRUE(isNA(checkedLog(-1.0)));
    fpeSignalHandler(platform::floatingPointSignal(), platform::FpeIntDivideByZero);
    EXPECT_EQ(pendingErrorCode(), err::RangeErrorInSmpl);
    EXPECT_STREQ(pendingError.argument1.text(), "first");
}

TEST_F(MathErrorsTest, ErrorCodeByKind) {
    struct Case {
        MathErrorKind kind;
        const char* name;
        double x, y;
        int code;
    };
    const Case cases[] = {
        {MathErrorKind::Overflow, "exp", 1000, 0, err::Overflow},
        {MathErrorKind::StackFault, "sin", 1, 0, err::StackError},
        {MathErrorKind::TotalLoss, "sin", 1e300, 0, err::LossOfPrecision},
        {MathErrorKind::PartialLoss, "cos", 1e20, 0, err::LossOfPrecision},
        {MathErrorKind::Domain, "", 2, 0, err::IllegalFunctionArgument},
        {MathErrorKind::Singularity, "log", 0, 0, err::LogOfNonPositive},
        {MathErrorKind::Domain, "pow", -8, 3,
         err::FunctionGivenOutOfRangeArgument}, // integer power: the general code
        {MathErrorKind::Domain, "log", 2, 0,
         err::FunctionGivenOutOfRangeArgument}, // positive argument: the general code
        {MathErrorKind::Domain, "atan", 2, 0, err::FunctionGivenOutOfRangeArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.code));
        clearError();
        mathErrorCode(c.kind, c.name, c.x, c.y);
        EXPECT_EQ(pendingErrorCode(), c.code);
    }
    clearError();
    mathErrorCode(MathErrorKind::Domain, "atan", 2, 0);
    EXPECT_STREQ(pendingError.argument1.text(), "ARCTAN");
    clearError();
    mathErrorCode(MathErrorKind::Domain, "sqrt", 2, 0);
    EXPECT_STREQ(pendingError.argument1.text(), "SQR");
}

TEST_F(MathErrorsTest, TrapSubcodeGivesCode) {
    const int fpe = platform::floatingPointSignal();
    struct Case {
        int signal;
        int subcode;
        int code;
    };
    const Case cases[] = {
        {fpe, platform::FpeIntDivideByZero, err::DivisionByZero},
        {fpe, platform::FpeFloatDivideByZero, err::DivisionByZero},
        {fpe, platform::FpeFloatInvalid, err::FloatingPointException},
        {fpe, platform::FpeFloatOverflow, err::Overflow},
        {fpe, platform::FpeFloatUnderflow, 0},
        {fpe, platform::FpeStackFault, err::StackError},
        {fpe, platform::FpeDenormal, err::LossOfPrecision},
        {fpe, platform::FpeFloatInexact, err::LossOfPrecision},
        {fpe, platform::FpeExplicit, err::LossOfPrecision},
        {fpe, platform::FpeIntOverflow, err::LossOfPrecision},
        {fpe, platform::FpeFloatSubscript, err::LossOfPrecision},
        {fpe, 12345, err::LossOfPrecision},
        {SIGSEGV, platform::FpeFloatOverflow, err::UserBreak},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subcode);
        clearError();
        fpeSignalHandler(c.signal, c.subcode);
        EXPECT_EQ(pendingErrorCode(), c.code);
    }
}

TEST_F(MathErrorsTest, SignalHandlerStaysInstalled) {
    installFpeHandler();
    for (int i = 0; i < 2; ++i) {
        clearError();
        std::raise(SIGFPE);
        EXPECT_EQ(pendingErrorCode(), err::LossOfPrecision); // sent explicitly
    }
}

namespace {
__attribute__((no_sanitize("undefined"))) void divideByZero(void* context) {
    volatile int numerator = 7;
    volatile int zero = 0;
    *static_cast<volatile int*>(context) = numerator / zero;
}
} // namespace

TEST_F(MathErrorsTest, GuardRecoversFromIntegerDivisionByZero) {
    installFpeHandler();
    volatile int result = -1;
    EXPECT_FALSE(platform::runFpeGuarded(divideByZero, const_cast<int*>(&result)));
    EXPECT_EQ(pendingErrorCode(), err::DivisionByZero);
    EXPECT_EQ(result, -1);
    clearError();
    EXPECT_TRUE(platform::runFpeGuarded([](void*) {}, nullptr));
    EXPECT_FALSE(errorPending());
}
