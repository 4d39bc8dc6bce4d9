// special_functions_test.cpp - every special function and distribution word of the command
// language against 50-digit values, through the function table as a program calls them.
//
// The values and bounds are those of special_functions_reference.py (mpmath at 50 digits,
// tests/distributions/special_functions_reference.inc): ordinary, large and extreme arguments, both tails.
// A value must lie within max(relative bound · |value|, absolute bound) of the reference; the
// relative bound is 1e-13 unless the value's condition number in its double arguments allows
// less, the absolute bound is stated where a value passes through 0 or lies below the smallest
// normal double.
#include "command/builtin_functions.h"
#include "core/error_codes.h"
#include "core/function_codes.h"
#include "core/na.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>

namespace {

struct ReferenceCase {
    int code;
    const char* word;
    double args[4];
    double value;
    double relative;
    double absolute;
};

constexpr ReferenceCase References[] = {
#include "special_functions_reference.inc"
};

double evaluate(int code, const double* a) {
    switch (builtinArity(code)) {
    case 1:
        return evalBuiltinOneArg(a[0], code);
    case 2:
        return evalBuiltinTwoArgs(a[0], a[1], code);
    case 3:
        return evalBuiltinThreeArgs(a[0], a[1], a[2], code);
    default:
        return evalBuiltinFourArgs(a[0], a[1], a[2], a[3], code);
    }
}

std::string call(const ReferenceCase& c) {
    std::ostringstream s;
    s << std::setprecision(17) << c.word << "(";
    const int n = builtinArity(c.code);
    for (int i = 0; i < n; ++i)
        s << (i ? ", " : "") << c.args[i];
    s << ")";
    return s.str();
}

class SpecialFunctionsTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

TEST_F(SpecialFunctionsTest, EveryWordMeetsItsFiftyDigitReference) {
    for (const ReferenceCase& c : References) {
        clearError();
        const double got = evaluate(c.code, c.args);
        if (isNA(got) || errorPending()) {
            ADD_FAILURE() << call(c) << ": NA, error " << pendingErrorCode() << ", expected "
                          << std::setprecision(17) << c.value;
            continue;
        }
        const double error = std::fabs(got - c.value);
        const double bound = std::fmax(c.relative * std::fabs(c.value), c.absolute);
        EXPECT_LE(error, bound) << call(c) << " = " << std::setprecision(17) << got << ", expected "
                                << c.value << ", relative error "
                                << (c.value != 0.0 ? error / std::fabs(c.value) : error);
    }
}

// The poles of the gamma family stay refused with 603, and so does the log of a negative
// gamma value; negative non-integers between the poles are values (the table above).
TEST_F(SpecialFunctionsTest, PolesAndUndefinedLogsAreRefused) {
    struct Refusal {
        int code;
        double x;
    };
    const Refusal refusals[] = {
        {BuiltinCode::Gamma, 0.0},     {BuiltinCode::Gamma, -2.0},    {BuiltinCode::Gamma, -1e20},
        {BuiltinCode::Digamma, 0.0},   {BuiltinCode::Digamma, -3.0},  {BuiltinCode::Trigamma, 0.0},
        {BuiltinCode::Trigamma, -1.0}, {BuiltinCode::GammaDer, -4.0}, {BuiltinCode::GammaLog, -1.5},
        {BuiltinCode::GammaLog, 0.0},
    };
    for (const Refusal& r : refusals) {
        clearError();
        EXPECT_TRUE(isNA(evalBuiltinOneArg(r.x, r.code))) << r.code << " at " << r.x;
        EXPECT_EQ(pendingErrorCode(), err::NonNegativeArgumentExpected) << r.code << " at " << r.x;
    }
}

// Γ'(x) = Γ(x) ψ(x) between the poles: Γ'(-0.5) = -2√π ψ(-0.5), ψ(-0.5) = 2 - γ - 2 ln 2.
TEST_F(SpecialFunctionsTest, GammaDerivativeFollowsTheReflectedValues) {
    const double euler = 0.57721566490153286061, sqrtPi = 1.7724538509055160273;
    const double expected = -2.0 * sqrtPi * (2.0 - euler - 2.0 * std::log(2.0));
    const double got = evalBuiltinOneArg(-0.5, BuiltinCode::GammaDer);
    EXPECT_NEAR(got, expected, 1e-14 * std::fabs(expected));
}

} // namespace
