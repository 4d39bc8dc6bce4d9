// beta_functions_test.cpp - the beta function, the incomplete beta integral and its inverse.
//
// Reference values: 50-digit decimal computations (see numeric_reference.h);
// for K_nu(x) the integral of exp(-x cosh t) cosh(nu t) over t > 0 by the
// trapezoidal rule (reference_values.py besselK), and published table values.
#include "numeric/beta_functions.h"

#include "numeric_reference.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/numeric_container.h"

#include <gtest/gtest.h>

#include <cmath>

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
    // Far below e^-300 down to the smallest normal double, against
    // 299!399!/699! computed exactly; 0 below it (599!799!/1399! is 8.2e-417).
    // The logarithm of the gamma function limits the digits at such
    // parameters (8.4e-13 here).
    EXPECT_TRUE(closeRelative(betaFunction(300.0, 400.0), 4.7201161088312107180635635626754e-209,
                              1e-11));
    EXPECT_EQ(betaFunction(600.0, 800.0), 0.0);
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

TEST_F(BetaFunctionsTest, BesselKMatchesHighPrecisionValues) {
    const struct {
        double nu, x, value, scaled;
    } cases[] = {
        {0, 1e-12, 27.746952631586961, 27.746952631614707},
        {0.7, 1e-12, 264840382.82457554, 264840382.82484037},
        {0, 0.05, 3.1142340294719899, 3.2739042225345418},
        {0.3, 0.05, 3.8119663367691108, 4.0074100302037587},
        {0.5, 0.5, 1.0750476034999203, 1.7724538509055161},
        {0.8, 0.5, 1.3508481018153975, 2.2271719989479384},
        {1, 1, 0.60190723019723458, 1.6361534862632583},
        {2.5, 1, 3.2274795311352618, 8.773198961208502},
        {0.2, 1.5, 0.21607318789620342, 0.96837284458751793},
        {0.6, 3, 0.036605959414869833, 0.73525034943607737},
        {1, 4, 0.012483498887268431, 0.68157594518567099},
        {0.4, 4.5, 0.0065040703460883193, 0.5854777543316626},
        {0, 6, 0.0012439943280131232, 0.50186313086214007},
        {3.3, 6, 0.0028485564987014976, 1.1491897114670351},
        {10, 2, 162482.40397955914, 1200591.5980940752},
        {10, 30, 1.0842816942222974e-13, 1.158714876451886},
        {50.2, 3, 9.1735999475612276e+53, 1.8425668046529347e+55},
        {0.9, 30, 2.1609895543864531e-14, 0.23093359943890704},
        {1, 200, 1.2287423734729859e-88, 0.088788601585003679},
        {0.25, 700, 4.6699847598133659e-306, 0.047364482385266665},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(closeRelative(besselK(c.nu, c.x, 0), c.value, 1e-13)) << c.nu << ", " << c.x;
        EXPECT_TRUE(closeRelative(besselK(c.nu, c.x, 1), c.scaled, 1e-13)) << c.nu << ", " << c.x;
    }
    // Abramowitz and Stegun, Table 9.8, to their ten digits.
    const struct {
        double nu, x;
        int scaled;
        double value;
    } published[] = {
        {0, 0.1, 0, 2.4270690247}, {1, 0.1, 0, 9.8538447809}, {0, 2, 0, 0.1138938727},
        {0, 5, 0, 0.0036910983},   {1, 5, 0, 0.0040446134},   {0, 10, 1, 0.3916319344},
    };
    for (const auto& c : published)
        EXPECT_NEAR(besselK(c.nu, c.x, c.scaled), c.value, 5e-11) << c.nu << ", " << c.x;
    EXPECT_FALSE(errorPending());
}

TEST_F(BetaFunctionsTest, BesselKOfHalfOrdersHasClosedForms) {
    // K_{1/2}(x) = √(π/(2x)) e^-x, K_{3/2} = K_{1/2}(1 + 1/x),
    // K_{5/2} = K_{1/2}(1 + 3/x + 3/x²).
    for (double x : {1e-5, 0.3, 1.0, 2.0, 3.7, 12.0, 90.0}) {
        double half = std::sqrt(std::acos(-1.0) / (2.0 * x));
        EXPECT_TRUE(closeRelative(besselK(0.5, x, 1), half, 1e-14)) << x;
        EXPECT_TRUE(closeRelative(besselK(0.5, x, 0), half * std::exp(-x), 1e-14)) << x;
        EXPECT_TRUE(closeRelative(besselK(1.5, x, 1), half * (1 + 1 / x), 1e-14)) << x;
        EXPECT_TRUE(closeRelative(besselK(2.5, x, 1), half * (1 + 3 / x + 3 / (x * x)), 1e-14))
            << x;
    }
    EXPECT_TRUE(closeRelative(besselK(0.5, 1.0, 0), std::sqrt(std::acos(-1.0) / 2) * std::exp(-1.0),
                              1e-15));
}

TEST_F(BetaFunctionsTest, BesselKSequenceFillsConsecutiveOrders) {
    dblArray values(4);
    ASSERT_EQ(besselKSequence(0.5, 3.0, false, values), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(values.elements()[k], besselK(0.5 + k, 3.0, 0)) << k;
    // Orders above one half start from nu - 1, whose value is not stored.
    ASSERT_EQ(besselKSequence(0.7, 0.5, true, values), 4);
    EXPECT_TRUE(closeRelative(values.elements()[1], besselK(1.7, 0.5, 1), 1e-15));
    // Outside the domain nothing is computed.
    EXPECT_EQ(besselKSequence(1.0, 3.0, false, values), -2);
    EXPECT_EQ(besselKSequence(0.5, 800.0, false, values), -2);
    EXPECT_TRUE(isNA(values.elements()[0]));
    // Where the recurrence would overflow it stops and says how far it got.
    dblArray many(1000);
    int computed = besselKSequence(0.0, 1e-3, false, many);
    EXPECT_GT(computed, 2);
    EXPECT_LT(computed, 1000);
    EXPECT_FALSE(isNA(many.elements()[computed - 1]));
    EXPECT_TRUE(isNA(many.elements()[computed]));
    EXPECT_FALSE(errorPending());
}

TEST_F(BetaFunctionsTest, BesselKOutsideItsDomain) {
    // NA without an error where the routine computes nothing.
    EXPECT_TRUE(isNA(besselK(1000, 1, 0)));
    EXPECT_TRUE(isNA(besselK(0, 800, 0)));
    EXPECT_TRUE(isNA(besselK(200, 1e-3, 0))); // beyond the largest double
    EXPECT_FALSE(errorPending());
    // Beyond 1/eps every order has the scaled value √(π/(2x)).
    EXPECT_TRUE(closeRelative(besselK(3, 1e17, 1), std::sqrt(std::acos(-1.0) / 2e17), 1e-15));
    // The highest order the routine takes, and the scaled form beyond 705.
    EXPECT_TRUE(closeRelative(besselK(999.5, 1000, 1), 1.646348293002583e+201, 1e-12));
    EXPECT_TRUE(closeRelative(besselK(0, 800, 1), 0.044304427486646016, 1e-13));
    struct {
        double nu, x;
    } refused[] = {{-1, 1}, {1, 0}, {1, -2}};
    for (const auto& c : refused) {
        clearError();
        EXPECT_TRUE(isNA(besselK(c.nu, c.x, 0)));
        EXPECT_EQ(pendingErrorCode(), err::NonNegativeArgumentExpected) << c.nu << ", " << c.x;
    }
    clearError();
    EXPECT_TRUE(isNA(besselK(NA, 1, 0)));
    EXPECT_FALSE(errorPending());
}

} // namespace
