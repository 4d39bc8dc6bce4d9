// distribution_derivatives_test.cpp - derivatives of the error densities, the incomplete gamma
// and beta integrals and the beta function.
//
// Each derivative is compared with central differences of the function it
// differentiates (to 1e-6 relative), with closed forms where they exist
// (digamma and trigamma at whole arguments, I_x(a, 1) = x^a,
// I_x(1, b) = 1 - (1 - x)^b) and with 50-digit central differences of the
// integrals (reference_values.py dLowerPda, dIbetada, ...).
#include "numeric/distribution_derivatives.h"

#include "numeric_reference.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/beta_functions.h"
#include "numeric/distributions.h"
#include "numeric/gamma_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

class DistributionDerivativesTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

using Fn = std::function<double(double)>;

// The five-point central difference (f(v - 2h) - 8f(v - h) + 8f(v + h) -
// f(v + 2h))/(12h) with h = 1e-3: its truncation error is of order h^4,
// and a function good to 1e-10 keeps it within about 1e-7. (The arguments
// here stay below 50, so a fixed step serves.)
double centralDifference(const Fn& f, double v) {
    const double h = 1e-3;
    return (f(v - 2 * h) - 8 * f(v - h) + 8 * f(v + h) - f(v + 2 * h)) / (12.0 * h);
}

// Relative to the larger of |expected| and scale, for derivatives that pass
// through 0 on the grid.
::testing::AssertionResult closeScaled(double actual, double expected, double tolerance,
                                       double scale) {
    if (isNA(actual)) return ::testing::AssertionFailure() << "NA";
    if (std::fabs(actual - expected) <= tolerance * std::max(std::fabs(expected), scale))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected;
}

TEST_F(DistributionDerivativesTest, ErrorDensitiesAtZero) {
    EXPECT_EQ(normalDensityDeriv(0), 0.0);
    EXPECT_TRUE(closeRelative(normalDensityDeriv2(0), -0.3989422804014327, 1e-15));
    EXPECT_EQ(logisticDensityDeriv(0), 0.0);
    EXPECT_TRUE(closeRelative(logisticDensityDeriv2(0), -0.125, 1e-15));
    EXPECT_EQ(extremeValueDensityDeriv(0), 0.0);
    EXPECT_TRUE(closeRelative(extremeValueDensityDeriv2(0), -std::exp(-1.0), 1e-15));
}

TEST_F(DistributionDerivativesTest, ErrorDensityDerivativesMatchNumericDifferences) {
    const struct {
        const char* what;
        Fn density, first, second;
    } families[] = {
        {"normal", normalDensity, normalDensityDeriv, normalDensityDeriv2},
        {"logistic", logisticDensity, logisticDensityDeriv, logisticDensityDeriv2},
        {"extreme value", extremeValueDensity, extremeValueDensityDeriv, extremeValueDensityDeriv2},
    };
    for (const auto& family : families) {
        for (double x : {-6.0, -2.5, -1.0, -0.3, 0.4, 1.0, 1.7, 3.0}) {
            double f = family.density(x);
            EXPECT_TRUE(closeScaled(family.first(x), centralDifference(family.density, x), 1e-6, f))
                << family.what << " at " << x;
            EXPECT_TRUE(closeScaled(family.second(x), centralDifference(family.first, x), 1e-6, f))
                << family.what << " at " << x;
        }
    }
    // Normal closed forms: -x φ(x) and (x² - 1) φ(x).
    EXPECT_TRUE(closeRelative(normalDensityDeriv(1.5), -1.5 * normalDensity(1.5), 1e-15));
    EXPECT_TRUE(closeRelative(normalDensityDeriv2(1.5), 1.25 * normalDensity(1.5), 1e-15));
}

TEST_F(DistributionDerivativesTest, ErrorDensityDerivativesInTheFarTails) {
    // Where the density underflows, so do its derivatives: 0, not 0/0.
    for (double x : {-800.0, 800.0}) {
        EXPECT_EQ(logisticDensityDeriv(x), 0.0) << x;
        EXPECT_EQ(logisticDensityDeriv2(x), 0.0) << x;
        EXPECT_EQ(extremeValueDensityDeriv(x), 0.0) << x;
        EXPECT_EQ(extremeValueDensityDeriv2(x), 0.0) << x;
        EXPECT_EQ(normalDensityDeriv2(x), 0.0) << x;
    }
    // A logistic tail keeps its relative accuracy: f ≈ e^-|x|, f' ≈ ±f, f'' ≈ f.
    EXPECT_TRUE(closeRelative(logisticDensityDeriv(-40), std::exp(-40.0), 1e-12));
    EXPECT_TRUE(closeRelative(logisticDensityDeriv2(-40), std::exp(-40.0), 1e-12));
    EXPECT_TRUE(isNA(normalDensityDeriv(NA)));
    EXPECT_TRUE(isNA(logisticDensityDeriv2(NA)));
    EXPECT_TRUE(isNA(extremeValueDensityDeriv2(NA)));
    EXPECT_FALSE(errorPending());
}

TEST_F(DistributionDerivativesTest, IncompleteGammaDerivativesInTheShape) {
    // Series cases (x < 1 or x < a) and continued-fraction cases.
    const struct {
        double a, x, first, second;
    } cases[] = {
        {0.5, 0.2, -0.82016140648633884, 1.0339378610953087},
        {2, 1, -0.27619604570283479, 0.20511882229077996},
        {10, 5, -0.025551997720828161, 0.017880238015585911},
        {50, 45, -0.045543292140123877, 0.0048080033241701334},
        {2.5, 0.01, -1.7056647497778207e-05, 9.6393275207868088e-05},
        {1, 3, -0.096482941991346355, -0.10741699767681666},
        {3.5, 10, -0.0073096609135121626, -0.007810005031583799},
        {0.1, 30, -6.2031784963056313e-15, -4.054470381274872e-14},
        {5, 5, -0.18141910926729707, 0.0006181964770242311},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(closeRelative(incompleteGammaWithDerivs(c.a, c.x, 2), c.first, 1e-9))
            << c.a << ", " << c.x;
        // The second derivative is a sum of terms of the size of the first,
        // which can cancel (at a = x = 5 to 1/300); it is good to 1e-7 of them.
        double scale = std::fabs(c.first);
        EXPECT_TRUE(closeScaled(incompleteGammaWithDerivs(c.a, c.x, 5), c.second, 1e-7, scale))
            << c.a << ", " << c.x;
        EXPECT_TRUE(closeRelative(incompleteGammaWithDerivs(c.a, c.x, 6),
                                  incompleteGammaP(c.a, c.x), 1e-12))
            << c.a << ", " << c.x;
        Fn p = [&c](double a) { return incompleteGammaP(a, c.x); };
        Fn dp = [&c](double a) { return incompleteGammaWithDerivs(a, c.x, 2); };
        double first = incompleteGammaWithDerivs(c.a, c.x, 2);
        // Differences of P itself resolve ∂P/∂a only where P is not near 1.
        if (incompleteGammaP(c.a, c.x) < 0.999) {
            EXPECT_TRUE(closeRelative(first, centralDifference(p, c.a), 1e-6))
                << c.a << ", " << c.x;
        }
        EXPECT_TRUE(closeScaled(incompleteGammaWithDerivs(c.a, c.x, 5), centralDifference(dp, c.a),
                                1e-6, scale))
            << c.a << ", " << c.x;
    }
    EXPECT_FALSE(errorPending());
}

TEST_F(DistributionDerivativesTest, IncompleteGammaDerivativesInTheArgument) {
    for (double a : {0.5, 1.0, 3.5, 20.0}) {
        for (double x : {0.3, 1.0, 4.0, 25.0}) {
            // ∂P/∂x is the gamma density with scale 1.
            EXPECT_TRUE(
                closeRelative(incompleteGammaWithDerivs(a, x, 1), gammaDensity(x, 1, a), 1e-13))
                << a << ", " << x;
            Fn density = [a](double v) { return incompleteGammaWithDerivs(a, v, 1); };
            Fn densityInA = [x](double v) { return incompleteGammaWithDerivs(v, x, 1); };
            double d = gammaDensity(x, 1, a);
            EXPECT_TRUE(closeScaled(incompleteGammaWithDerivs(a, x, 3),
                                    centralDifference(density, x), 1e-6, d))
                << a << ", " << x;
            EXPECT_TRUE(closeScaled(incompleteGammaWithDerivs(a, x, 4),
                                    centralDifference(densityInA, a), 1e-6, d))
                << a << ", " << x;
        }
    }
    // At a = 1 the density is e^-x: ∂²P/∂x² = -e^-x, ∂²P/∂x∂a = e^-x (ln x + γ).
    EXPECT_TRUE(closeRelative(incompleteGammaWithDerivs(1, 2, 3), -std::exp(-2.0), 1e-13));
    EXPECT_TRUE(closeRelative(incompleteGammaWithDerivs(1, 2, 4),
                              std::exp(-2.0) * (std::log(2.0) + 0.57721566490153286), 1e-9));
    EXPECT_FALSE(errorPending());
}

TEST_F(DistributionDerivativesTest, IncompleteGammaErrors) {
    for (int type : {0, 7}) {
        clearError();
        EXPECT_TRUE(isNA(incompleteGammaWithDerivs(2, 1, type)));
        EXPECT_EQ(pendingErrorCode(), err::InvalidParameter);
        EXPECT_STREQ(pendingError.argument2.c_str(), "derivative type");
    }
    clearError();
    EXPECT_TRUE(isNA(incompleteGammaWithDerivs(0, 1, 6)));
    EXPECT_EQ(pendingErrorCode(), err::NonNegativeArgumentExpected);
    clearError();
    EXPECT_TRUE(isNA(incompleteGammaWithDerivs(2, -1, 6)));
    EXPECT_TRUE(errorPending());
    clearError();
    EXPECT_TRUE(isNA(incompleteGammaWithDerivs(NA, 1, 6)));
    EXPECT_FALSE(errorPending());
}

TEST_F(DistributionDerivativesTest, BetaFunctionDerivativesHaveClosedForms) {
    // ψ(n) = -γ + Σ_{k<n} 1/k and ψ'(n) = π²/6 - Σ_{k<n} 1/k².
    const double pi2over6 = std::pow(std::acos(-1.0), 2) / 6.0;
    auto trigammaWhole = [pi2over6](int n) {
        double s = pi2over6;
        for (int k = 1; k < n; ++k)
            s -= 1.0 / (k * k);
        return s;
    };
    EXPECT_TRUE(closeRelative(logBetaDerivative(1, 1, 1), -1.0, 1e-9));
    const struct {
        int type;
        double expected;
    } cases[] = {
        {1, -13.0 / 12.0},                        // ψ(2) - ψ(5)
        {2, -7.0 / 12.0},                         // ψ(3) - ψ(5)
        {3, trigammaWhole(2) - trigammaWhole(5)}, // 1/4 + 1/9 + 1/16
        {4, -trigammaWhole(5)},
        {5, trigammaWhole(3) - trigammaWhole(5)},
    };
    const double beta = 1.0 / 12.0; // B(2, 3)
    double l[6] = {};
    for (const auto& c : cases) {
        l[c.type] = logBetaDerivative(2, 3, c.type);
        EXPECT_TRUE(closeRelative(l[c.type], c.expected, 1e-8)) << c.type;
    }
    const double expected[6] = {0,
                                beta * l[1],
                                beta * l[2],
                                beta * (l[3] + l[1] * l[1]),
                                beta * (l[4] + l[1] * l[2]),
                                beta * (l[5] + l[2] * l[2])};
    for (int type = 1; type <= 5; ++type)
        EXPECT_TRUE(closeRelative(betaFunctionDerivative(2, 3, type), expected[type], 1e-14))
            << type;
    // Against numeric differences of B itself.
    Fn inA = [](double a) { return betaFunction(a, 3.5); };
    Fn inB = [](double b) { return betaFunction(1.5, b); };
    Fn dInA = [](double a) { return betaFunctionDerivative(a, 3.5, 1); };
    Fn dInB = [](double a) { return betaFunctionDerivative(a, 3.5, 2); };
    EXPECT_TRUE(
        closeRelative(betaFunctionDerivative(1.5, 3.5, 1), centralDifference(inA, 1.5), 1e-6));
    EXPECT_TRUE(
        closeRelative(betaFunctionDerivative(1.5, 3.5, 2), centralDifference(inB, 3.5), 1e-6));
    EXPECT_TRUE(
        closeRelative(betaFunctionDerivative(1.5, 3.5, 3), centralDifference(dInA, 1.5), 1e-6));
    EXPECT_TRUE(
        closeRelative(betaFunctionDerivative(1.5, 3.5, 4), centralDifference(dInB, 1.5), 1e-6));
    EXPECT_FALSE(errorPending());
}

TEST_F(DistributionDerivativesTest, BetaFunctionDerivativeErrors) {
    EXPECT_TRUE(isNA(logBetaDerivative(1, 1, 6)));
    EXPECT_EQ(pendingErrorCode(), err::InvalidParameter);
    clearError();
    EXPECT_TRUE(isNA(betaFunctionDerivative(1, 1, 0)));
    EXPECT_EQ(pendingErrorCode(), err::InvalidParameter);
    clearError();
    EXPECT_TRUE(isNA(logBetaDerivative(-1, 1, 1)));
    EXPECT_EQ(pendingErrorCode(), err::NonNegativeArgumentExpected);
    // An error pending on entry gives NA at once.
    EXPECT_TRUE(isNA(betaFunctionDerivative(2, 3, 1)));
}

TEST_F(DistributionDerivativesTest, IncompleteBetaDerivativesInTheShapes) {
    const struct {
        double x, a, b, da, db, daa, dab, dbb;
    } cases[] = {
        {0.3, 2, 3, -0.2460937277467235, 0.12954506096487189, 0.1318018671727777,
         -0.030286638966075346, -0.0095036256258897861},
        {0.9, 0.5, 0.7, -0.18959082259977117, 0.32331756656956989, 0.11677477367289169,
         0.38437249182384464, -0.95217741985428694},
        {0.05, 4, 20, -0.035841076035064902, 0.0037991839157383227, 0.045599781382574055,
         -0.0042418600104883802, 0.00033609836093815068},
        {0.6, 30, 25, -0.033669988639997886, 0.045193992227630965, -0.0025923222641511868,
         0.0042471145064819507, -0.0066231628848586058},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(closeRelative(incompleteBetaDerivative(c.x, c.a, c.b, 2), c.da, 1e-6)) << c.x;
        EXPECT_TRUE(closeRelative(incompleteBetaDerivative(c.x, c.a, c.b, 3), c.db, 1e-6)) << c.x;
        EXPECT_TRUE(closeRelative(incompleteBetaDerivative(c.x, c.a, c.b, 7), c.daa, 1e-4)) << c.x;
        EXPECT_TRUE(closeRelative(incompleteBetaDerivative(c.x, c.a, c.b, 8), c.dab, 1e-4)) << c.x;
        EXPECT_TRUE(closeRelative(incompleteBetaDerivative(c.x, c.a, c.b, 9), c.dbb, 1e-4)) << c.x;
    }
    // I_x(a, 1) = x^a and I_x(1, b) = 1 - (1 - x)^b.
    const double x = 0.4, lx = std::log(x), l1x = std::log(1 - x);
    EXPECT_TRUE(closeRelative(incompleteBetaDerivative(x, 2.5, 1, 2), std::pow(x, 2.5) * lx, 1e-7));
    EXPECT_TRUE(
        closeRelative(incompleteBetaDerivative(x, 2.5, 1, 7), std::pow(x, 2.5) * lx * lx, 1e-5));
    EXPECT_TRUE(
        closeRelative(incompleteBetaDerivative(x, 1, 3.5, 3), -std::pow(1 - x, 3.5) * l1x, 1e-7));
    EXPECT_TRUE(closeRelative(incompleteBetaDerivative(x, 1, 3.5, 9),
                              -std::pow(1 - x, 3.5) * l1x * l1x, 1e-5));
    EXPECT_FALSE(errorPending());
}

TEST_F(DistributionDerivativesTest, IncompleteBetaDerivativesInX) {
    EXPECT_EQ(incompleteBetaDerivative(0.3, 2, 3, 1), betaDensity(0.3, 2, 3));
    for (double x : {0.05, 0.3, 0.72}) {
        const double a = 2.5, b = 1.7;
        double d = betaDensity(x, a, b);
        Fn densityInX = [](double v) { return betaDensity(v, 2.5, 1.7); };
        Fn densityInA = [x](double v) { return betaDensity(x, v, 1.7); };
        Fn densityInB = [x](double v) { return betaDensity(x, 2.5, v); };
        Fn integral = [](double v) { return incompleteBeta(v, 2.5, 1.7); };
        EXPECT_TRUE(closeRelative(incompleteBetaDerivative(x, a, b, 1),
                                  centralDifference(integral, x), 1e-6));
        EXPECT_TRUE(closeScaled(incompleteBetaDerivative(x, a, b, 4),
                                centralDifference(densityInX, x), 1e-6, d))
            << x;
        EXPECT_TRUE(closeScaled(incompleteBetaDerivative(x, a, b, 5),
                                centralDifference(densityInA, a), 1e-6, d))
            << x;
        EXPECT_TRUE(closeScaled(incompleteBetaDerivative(x, a, b, 6),
                                centralDifference(densityInB, b), 1e-6, d))
            << x;
    }
    EXPECT_FALSE(errorPending());
}

TEST_F(DistributionDerivativesTest, IncompleteBetaDerivativeEndsAndErrors) {
    for (int type = 1; type <= 9; ++type) {
        EXPECT_EQ(incompleteBetaDerivative(1, 2, 3, type), 0.0) << type;
        EXPECT_EQ(incompleteBetaDerivative(0, 2, 3, type), 0.0) << type;
    }
    const struct {
        double x, a, b;
        int type, code;
    } cases[] = {
        {0.3, 2, 3, 10, err::InvalidParameter},
        {0.3, 2, 3, 0, err::InvalidParameter},
        {1, 2, 3, 10, err::InvalidParameter},
        {0.3, 0, 3, 1, err::NonNegativeArgumentExpected},
        {0.3, 2, -3, 2, err::NonNegativeArgumentExpected},
        {1.2, 2, 3, 1, err::ProbabilityOutOfRange},
        {NA, 2, 3, 1, 0},
    };
    for (const auto& c : cases) {
        clearError();
        EXPECT_TRUE(isNA(incompleteBetaDerivative(c.x, c.a, c.b, c.type))) << c.type;
        EXPECT_EQ(pendingErrorCode(), c.code) << c.x << ", " << c.type;
    }
}

} // namespace
