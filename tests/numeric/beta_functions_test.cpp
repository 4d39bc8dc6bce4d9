// beta_functions_test.cpp - the beta function, the incomplete beta integral and its inverse.
//
// Reference values: 50-digit decimal computations (see numeric_reference.h).
#include "numeric/beta_functions.h"

#include "numeric_reference.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

namespace {

class BetaFunctionsTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

struct Case {
    double x, a, b, expected;
};

TEST_F(BetaFunctionsTest, BetaFunctionAndItsLogarithm) {
    EXPECT_EQ(betaFunction(1.0, 1.0), 1.0);
    EXPECT_TRUE(closeRelative(betaFunction(0.001, 0.001), 1999.9967149352281, 1e-13));
    EXPECT_TRUE(closeRelative(logBeta(2.5, 3.5), -3.3018352699620528, 1e-14));
    EXPECT_FALSE(errorPending());
    // Above e^300 the value is still returned, with the overflow raised.
    EXPECT_TRUE(closeRelative(betaFunction(1e-140, 1e-140), 2.0000000000000001e+140, 1e-13));
    EXPECT_EQ(pendingErrorCode(), err::Overflow);
    clearError();
    EXPECT_TRUE(isNA(logBeta(0.0, 1.0)));
    EXPECT_EQ(pendingErrorCode(), err::NonNegativeArgumentExpected);
    EXPECT_TRUE(isNA(logBeta(1.0, 1.0))); // an error is pending
}

TEST_F(BetaFunctionsTest, IncompleteBetaMatchesHighPrecisionValues) {
    const Case cases[] = {
        {0.5, 2.0, 2.0, 0.5},
        {0.4, 200.0, 300.0, 0.50242861631993163},
        {0.001, 0.5, 0.5, 0.020135041633377492},
        {0.7, 1e-3, 2.0, 0.99994328167360436},
        {0.3, 2.0, 5.0, 0.57982499999999992},
        {0.01, 3.0, 0.7, 5.3671118066383146e-07},
        {0.999, 1.5, 4.0, 0.99999999999754008},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(closeRelative(incompleteBeta(c.x, c.a, c.b), c.expected, 1e-12))
            << c.x << ", " << c.a << ", " << c.b;
    EXPECT_EQ(incompleteBeta(0.0, 2.0, 3.0), 0.0);
    EXPECT_EQ(incompleteBeta(1.0, 2.0, 3.0), 1.0);
    EXPECT_FALSE(errorPending());
}

TEST_F(BetaFunctionsTest, InverseIncompleteBetaMatchesHighPrecisionValues) {
    const Case cases[] = {
        {1e-10, 2.0, 3.0, 4.0824940158083332e-06},
        {0.999999, 0.5, 0.5, 0.99999999999753264},
        {0.5, 100.0, 200.0, 0.33296250664848576},
        {0.05, 0.1, 5.0, 1.3008797579976473e-14},
        {0.025, 1.0, 1.0, 0.025},
        {0.5, 2.0, 2.0, 0.5},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(closeRelative(inverseIncompleteBeta(c.x, c.a, c.b), c.expected, 1e-12))
            << c.x << ", " << c.a << ", " << c.b;
    EXPECT_EQ(inverseIncompleteBeta(0.0, 2.0, 3.0), 0.0);
    EXPECT_EQ(inverseIncompleteBeta(1.0, 2.0, 3.0), 1.0);
    EXPECT_FALSE(errorPending());
}

TEST_F(BetaFunctionsTest, ArgumentErrorsAndNA) {
    struct ErrorCase {
        bool inverse;
        double x, a, b;
        int code;
    };
    const ErrorCase cases[] = {
        {false, 0.5, 0.0, 1.0, err::NonNegativeArgumentExpected},
        {false, 0.5, 1.0, -1.0, err::NonNegativeArgumentExpected},
        {false, 1.2, 1.0, 1.0, err::ProbabilityOutOfRange},
        {true, -0.1, 1.0, 1.0, err::ProbabilityOutOfRange},
        {true, 0.5, 0.0, 1.0, err::NonNegativeArgumentExpected},
        {false, NA, 1.0, 1.0, 0},
        {true, 0.5, NA, 1.0, 0},
    };
    for (const auto& c : cases) {
        clearError();
        double r = c.inverse ? inverseIncompleteBeta(c.x, c.a, c.b) : incompleteBeta(c.x, c.a, c.b);
        EXPECT_TRUE(isNA(r)) << c.x << ", " << c.a << ", " << c.b;
        EXPECT_EQ(pendingErrorCode(), c.code) << c.x << ", " << c.a << ", " << c.b;
    }
}

} // namespace
