// inverse_incomplete_gamma_test.cpp - the inverse of the regularized incomplete gamma integral.
//
// Reference values: 50-digit decimal computations (see numeric_reference.h).
// The cases reach each of the starting regions: a < 1 with the lower and
// the upper target, a > 1 in the centre and both tails, and a >= 500.
#include "numeric/inverse_incomplete_gamma.h"

#include "numeric_reference.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/gamma_functions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class InverseIncompleteGammaTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

TEST_F(InverseIncompleteGammaTest, MatchesHighPrecisionValues) {
    struct Case {
        double a, p, expected;
        double tolerance = 1e-12;
    };
    // At p = 0.9999999 one unit in the last place of p moves x by 6e-11 of
    // itself: no inversion in doubles can do better there.
    const Case cases[] = {
        {0.5, 0.3, 0.074235930916272716},    {0.1, 0.999999, 9.45702706045744},
        {1000.0, 0.5, 999.66668642696516},   {3.0, 0.99, 8.4059469148854635},
        {0.3, 0.01, 1.5022226552360383e-07}, {5.0, 1e-08, 0.066163972292190731},
        {0.05, 0.5, 5.5738784407462477e-07}, {2.0, 0.9999999, 19.119800059254015, 1e-10},
        {0.7, 0.95, 2.3826200186483715},     {20.0, 0.2, 16.172476318029467},
        {1.5, 0.5, 1.1829869421876691},      {600.0, 0.999, 678.55305069309986},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(closeRelative(inverseIncompleteGamma(c.a, c.p), c.expected, c.tolerance))
            << c.a << ", " << c.p;
        EXPECT_FALSE(errorPending()) << c.a << ", " << c.p;
    }
}

TEST_F(InverseIncompleteGammaTest, SolvesTheIntegralEquation) {
    struct Case {
        double a, p;
    };
    const Case cases[] = {{0.5, 0.3}, {0.1, 0.999999}, {4.0, 0.7}, {0.9, 0.05}};
    for (const auto& c : cases) {
        double x = inverseIncompleteGamma(c.a, c.p);
        EXPECT_TRUE(closeRelative(incompleteGammaP(c.a, x), c.p, 1e-12)) << c.a << ", " << c.p;
    }
}

TEST_F(InverseIncompleteGammaTest, SpecialCasesAndErrors) {
    for (double p : {0.1, 0.5, 0.99})
        EXPECT_TRUE(closeRelative(inverseIncompleteGamma(1.0, p), -std::log1p(-p), 1e-14)) << p;
    EXPECT_EQ(inverseIncompleteGamma(2.0, 0.0), 0.0);
    EXPECT_FALSE(errorPending());
    struct ErrorCase {
        double a, p;
        int code;
    };
    const ErrorCase cases[] = {
        {2.0, 1.0, err::Overflow},
        {0.0, 0.5, err::NonNegativeArgumentExpected},
        {2.0, 1.5, err::ProbabilityOutOfRange},
        // A target probability below 1.7e-170 cannot be inverted.
        {0.9, 1e-200, err::LossOfPrecision},
        {NA, 0.5, 0},
        {2.0, NA, 0},
    };
    for (const auto& c : cases) {
        clearError();
        EXPECT_TRUE(isNA(inverseIncompleteGamma(c.a, c.p))) << c.a << ", " << c.p;
        EXPECT_EQ(pendingErrorCode(), c.code) << c.a << ", " << c.p;
    }
}

} // namespace
