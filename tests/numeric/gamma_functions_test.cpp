// gamma_functions_test.cpp - log gamma, digamma, trigamma, factorials, the error function and the
// incomplete gamma integral.
//
// Reference values: 50-digit decimal computations (see numeric_reference.h),
// and closed forms (ψ(1) = -γ, ψ'(1) = π²/6, P(1, x) = 1 - e^-x).
#include "numeric/gamma_functions.h"

#include "numeric_reference.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class GammaFunctionsTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

struct Case1 {
    double x, expected;
};
struct Case2 {
    double a, x, expected;
};

TEST_F(GammaFunctionsTest, LogGammaMatchesHighPrecisionValues) {
    const Case1 cases[] = {
        {1e-10, 23.025850929882736},       {0.1, 2.252712651734206},
        {0.5, 0.57236494292470008},        {1.5, -0.12078223763524522},
        {2.5, 0.28468287047291918},        {3.7, 1.4280723266653881},
        {10.0, 12.801827480081469},        {33.3, 82.603723581654947},
        {100.0, 359.1342053695754},        {171.5, 709.14316303092824},
        {100000.0, 1051287.7089736569},    {10000000000.0, 220258509288.81058},
        {1e+300, 6.8977552789821374e+302},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(closeRelative(logGamma(c.x), c.expected, 1e-13)) << "x = " << c.x;
        EXPECT_FALSE(errorPending());
    }
}

// Near its zeros at 1 and 2 ln Γ is small and the series sums terms near
// 1, so the error is absolute there.
TEST_F(GammaFunctionsTest, LogGammaNearItsZeros) {
    const Case1 cases[] = {
        {0.999, 0.00057803853289138023},
        {1.001, -0.00057639359828330617},
        {1.999, -0.0004224618006921073},
        {2.001, 0.00042310673480011699},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(logGamma(c.x), c.expected, 2e-15) << "x = " << c.x;
    EXPECT_EQ(logGamma(1.0), 0.0);
    EXPECT_EQ(logGamma(2.0), 0.0);
}

// Close to 1 and 2 the value keeps its relative accuracy, as ln Γ(1 + z) ≈
// -γz and ln Γ(2 + z) ≈ (1 - γ)z shrink with z.
TEST_F(GammaFunctionsTest, LogGammaIsRelativelyAccurateNextToItsZeros) {
    const Case1 cases[] = {
        {1.0001, -5.7713342220471268e-05},    {1.000001, -5.7721484238741467e-07},
        {0.9999, 5.7729791561193866e-05},     {0.99999999, 5.7721567602657306e-09},
        {1.01, -0.0056903079460696509},       {0.9, 0.066376239734742951},
        {1.999999, -4.227840125965854e-07},   {2.0001, 4.2281658112919945e-05},
        {2.00000001, 4.2278433575367788e-09}, {1.9, -0.038984275923083359},
        {2.1, 0.045437738544485178},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(closeRelative(logGamma(c.x), c.expected, 1e-13)) << "x = " << c.x;
}

TEST_F(GammaFunctionsTest, LogGammaAtTheEndsOfItsRange) {
    EXPECT_TRUE(closeRelative(logGamma(1e-310), 713.80137882815416, 1e-15));
    EXPECT_TRUE(isNA(logGamma(3e305)));
    EXPECT_FALSE(errorPending());
    EXPECT_TRUE(isNA(logGamma(-1.0)));
    EXPECT_EQ(pendingErrorCode(), err::NonNegativeArgumentExpected);
    clearError();
    EXPECT_TRUE(isNA(logGamma(0.0)));
    EXPECT_EQ(pendingErrorCode(), err::NonNegativeArgumentExpected);
    clearError();
    EXPECT_TRUE(isNA(logGamma(NA)));
    EXPECT_FALSE(errorPending());
}

TEST_F(GammaFunctionsTest, GammaFunctionIsExpOfLogGammaAndNAWhileAnErrorIsPending) {
    EXPECT_TRUE(closeRelative(gammaFunction(5.0), 24.0, 1e-13));
    EXPECT_TRUE(closeRelative(gammaFunction(0.5), std::sqrt(3.141592653589793), 1e-13));
    raiseError(err::Overflow);
    EXPECT_TRUE(isNA(gammaFunction(5.0)));
    EXPECT_TRUE(isNA(gammaDerivative(5.0)));
    EXPECT_EQ(pendingErrorCode(), err::Overflow);
}

// ψ and ψ' to 13 digits, also where the recurrence sums terms of the
// opposite sign to a small ψ: about its zero x0 = 1.46163214496836234...,
// at the double nearest x0, where ψ is -9.2e-17, and at ψ(2) = 1 - γ.
TEST_F(GammaFunctionsTest, DigammaAndTrigammaMatchHighPrecisionValues) {
    const Case1 digammaCases[] = {
        {1.5, 0.03648997397857652},
        {2.0, 0.42278433509846713},
        {1.4616321449683622, -9.2412655217294273e-17},
        {1.46, -0.0015805619870834522},
        {1.47, 0.0080664890113648687},
        {1.2616, -0.21365312801634823},
        {1.7, 0.20854787487349391},
        {1.0, -0.57721566490153286},
        {0.5, -1.9635100260214235},
        {0.1, -10.423754940411076},
        {3.7, 1.1671535393615113},
        {10.0, 2.2517525890667209},
        {25.0, 3.198742512851974},
        {1e-6, -1000000.5772140201},
    };
    for (const auto& c : digammaCases)
        EXPECT_TRUE(closeRelative(digamma(c.x), c.expected, 1e-13)) << "digamma " << c.x;
    const Case1 trigammaCases[] = {
        {2.0, 0.64493406684822641},    {10.0, 0.10516633568168575}, {1.0, 1.6449340668482264},
        {0.5, 4.934802200544679},      {1e-5, 10000000001.644909},  {3.7, 0.31003785767003827},
        {100.0, 0.010050166663333571}, {0.01, 10001.621213528313},
    };
    for (const auto& c : trigammaCases)
        EXPECT_TRUE(closeRelative(trigamma(c.x), c.expected, 1e-13)) << "trigamma " << c.x;
    // Γ'(1) = -γ.
    EXPECT_TRUE(closeRelative(gammaDerivative(1.0), -0.57721566490153286, 1e-13));
    EXPECT_FALSE(errorPending());
}

// ln Γ(x + h) - ln Γ(x) - h ln x, against 60-digit values (mpmath): on
// both sides of the switch to Stirling's formula at 15 and out to x = 1e12,
// where the two log gammas are 2.6e13 and the value 6.6e-11.
TEST_F(GammaFunctionsTest, LogGammaIncreaseKeepsItsDigitsForLargeArguments) {
    const Case2 cases[] = {
        {0.5, 3, 2.7080502011022101},
        {3.0, 0.25, -0.031998321618247374},
        {14.9, 2, 0.064957896274772383},
        {15.0, 2, 0.064538521137571172},
        {100.0, 7, 0.20559154583758127},
        {1e4, 3, 0.00029997500299957507},
        {1e4, 250, 3.0869325417606673},
        {1e8, 5, 9.9999998500000033e-8},
        {1e12, 12, 6.5999999999747e-11},
        {2500.0, 1e4, 10117.169159803371},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(closeRelative(logGammaIncrease(c.a, c.x), c.expected, 1e-13))
            << c.a << " " << c.x;
        if (c.a < 15) {
            EXPECT_TRUE(
                closeRelative(logGammaIncrease(c.a, c.x, logGamma(c.a)), c.expected, 1e-13))
                << c.a << " " << c.x;
        }
    }
    EXPECT_EQ(logGammaIncrease(1e6, 0.0), 0.0);
    EXPECT_FALSE(errorPending());
    EXPECT_TRUE(isNA(logGammaIncrease(0.0, 1.0)));
    EXPECT_TRUE(errorPending());
    clearError();
    EXPECT_TRUE(isNA(logGammaIncrease(2.0, -1.0)));
    EXPECT_TRUE(errorPending());
}

TEST_F(GammaFunctionsTest, DigammaAndTrigammaRefuseNonPositiveArguments) {
    EXPECT_TRUE(isNA(digamma(0.0)));
    EXPECT_EQ(pendingErrorCode(), err::NonNegativeArgumentExpected);
    clearError();
    EXPECT_TRUE(isNA(trigamma(-2.0)));
    EXPECT_EQ(pendingErrorCode(), err::NonNegativeArgumentExpected);
    clearError();
    EXPECT_TRUE(isNA(digamma(NA)));
    EXPECT_FALSE(errorPending());
}

TEST_F(GammaFunctionsTest, Log1pSafeKeepsSmallArgumentsAccurate) {
    const Case1 cases[] = {
        {1e-10, 9.9999999994999994e-11},
        {-0.3, -0.35667494393873239},
        {0.2, 0.18232155679395462},
        {0.375, 0.31845373111853459},
        {0.5, 0.40546510810816438},
        {-0.9, -2.3025850929940459},
        {1e-300, 1e-300},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(closeRelative(log1pSafe(c.x), c.expected, 1e-14)) << c.x;
    EXPECT_TRUE(isNA(log1pSafe(NA)));
}

TEST_F(GammaFunctionsTest, FactorialsAndBinomialCoefficients) {
    EXPECT_EQ(factorial(0.0), 1.0);
    EXPECT_EQ(factorial(1.0), 1.0);
    EXPECT_EQ(factorial(5.0), 120.0);
    EXPECT_EQ(factorial(20.0), 2432902008176640000.0);
    double f31 = factorial(31.0);
    EXPECT_EQ(f31, std::floor(f31));
    EXPECT_TRUE(closeRelative(f31, 8.2228386541779224e+33, 1e-12));
    EXPECT_TRUE(closeRelative(factorial(170.0), 7.257415615307999e+306, 1e-12));
    EXPECT_EQ(logFactorial(1.0), 0.0);
    EXPECT_TRUE(closeRelative(logFactorial(10.0), std::log(3628800.0), 1e-14));
    EXPECT_EQ(binomialCoef(10.0, 3.0), 120.0);
    EXPECT_EQ(binomialCoef(10.0, 1.0), 10.0);
    EXPECT_EQ(binomialCoef(10.0, 10.0), 1.0);
    EXPECT_TRUE(closeRelative(binomialCoef(50.0, 25.0), 126410606437752.0, 1e-12));
    EXPECT_FALSE(errorPending());
}

TEST_F(GammaFunctionsTest, FactorialArgumentErrors) {
    struct ErrorCase {
        double n, k; // k < 0: factorial of n alone
        int code;
    };
    const ErrorCase cases[] = {
        {2.5, -1, err::IntegerArgumentExpected},
        {-1.0, -1, err::NonNegativeArgumentExpected},
        {171.0, -1, err::Overflow},
        {5.0, 7.0, err::IllegalFunctionArgument},
        {5.0, 1.5, err::IntegerArgumentExpected},
        {-5.0, 2.0, err::NonNegativeArgumentExpected},
    };
    for (const auto& c : cases) {
        clearError();
        double r = c.k < 0 ? factorial(c.n) : logBinomialCoef(c.n, c.k);
        EXPECT_TRUE(isNA(r)) << c.n << " " << c.k;
        EXPECT_EQ(pendingErrorCode(), c.code) << c.n << " " << c.k;
    }
}

TEST_F(GammaFunctionsTest, ErrorFunctionIsOdd) {
    const Case1 cases[] = {
        {0.1, 0.1124629160182849},    {0.5, 0.52049987781304652},   {-0.5, -0.52049987781304652},
        {1.0, 0.84270079294971489},   {-1.0, -0.84270079294971489}, {2.0, 0.99532226501895271},
        {-3.5, -0.99999925690162761}, {5.9, 0.99999999999999989},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(closeRelative(errorFunction(c.x), c.expected, 1e-14)) << c.x;
    EXPECT_EQ(errorFunction(0.0), 0.0);
    EXPECT_TRUE(isNA(errorFunction(NA)));
    EXPECT_FALSE(errorPending());
}

TEST_F(GammaFunctionsTest, ComplementaryErrorFunctionKeepsItsUpperTail) {
    const Case1 cases[] = {
        {0.5, 0.47950012218695348},     {1.0, 0.15729920705028513},
        {3.0, 2.2090496998585441e-05},  {5.0, 1.5374597944280349e-12},
        {10.0, 2.0884875837625449e-45}, {26.0, 5.6631924088561432e-296},
        {-1.0, 1.8427007929497148},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(closeRelative(complementaryErrorFunction(c.x), c.expected, 1e-13)) << c.x;
    EXPECT_EQ(complementaryErrorFunction(0.0), 1.0);
    EXPECT_EQ(complementaryErrorFunction(40.0), 0.0);
    EXPECT_EQ(complementaryErrorFunction(-40.0), 2.0);
}

TEST_F(GammaFunctionsTest, IncompleteGammaMatchesHighPrecisionValues) {
    const Case2 lower[] = {
        {0.5, 0.1, 0.345279153981423},       {0.5, 2.0, 0.95449973610364158},
        {1.5, 0.5, 0.1987480430987992},      {3.0, 2.0, 0.32332358381693654},
        {3.0, 10.0, 0.9972306042844884},     {10.0, 5.0, 0.031828057306204811},
        {10.0, 15.0, 0.93014633930059021},   {50.0, 40.0, 0.070335066659394957},
        {100.0, 130.0, 0.99724959163269344}, {0.1, 1e-05, 0.33239840504050328},
        {0.01, 0.5, 0.99437324380603287},    {500.0, 510.0, 0.67693664008887233},
        {2.5, 30.0, 0.99999999998784539},    {0.001, 0.001, 0.99368764670886034},
    };
    for (const auto& c : lower)
        EXPECT_TRUE(closeRelative(incompleteGammaP(c.a, c.x), c.expected, 1e-12))
            << c.a << ", " << c.x;
    const Case2 upper[] = {
        {3.0, 50.0, 2.5093035522010571e-19}, {0.5, 100.0, 2.0884875837625449e-45},
        {10.0, 80.0, 7.508767322115222e-24}, {1.5, 0.5, 0.80125195690120077},
        {7.0, 7.5, 0.37815469432346932},     {200.0, 300.0, 3.3711032555258843e-10},
    };
    for (const auto& c : upper)
        EXPECT_TRUE(closeRelative(incompleteGammaQ(c.a, c.x), c.expected, 1e-12))
            << c.a << ", " << c.x;
    EXPECT_FALSE(errorPending());
}

TEST_F(GammaFunctionsTest, IncompleteGammaSpecialCases) {
    for (double x : {0.1, 1.0, 3.0, 30.0})
        EXPECT_TRUE(closeRelative(incompleteGammaP(1.0, x), -std::expm1(-x), 1e-14)) << x;
    EXPECT_EQ(incompleteGammaP(2.0, 0.0), 0.0);
    EXPECT_EQ(incompleteGammaQ(2.0, 0.0), 1.0);
    EXPECT_EQ(incompleteGammaP(3.0, 2e8), 1.0);
    // Shapes from 1000 on take Temme's uniform expansion near the mode.
    EXPECT_TRUE(closeRelative(incompleteGammaP(1500.0, 1500.0), 0.50343356116034865, 1e-14));
    EXPECT_TRUE(closeRelative(incompleteGammaP(2000.0, 1950.0), 0.1313526369567147, 1e-14));
    EXPECT_FALSE(errorPending());
}

TEST_F(GammaFunctionsTest, IncompleteGammaArgumentErrors) {
    const Case2 cases[] = {{0.0, 1.0, 0}, {-2.0, 1.0, 0}, {1.0, -1.0, 0}};
    for (const auto& c : cases) {
        clearError();
        EXPECT_TRUE(isNA(incompleteGammaP(c.a, c.x)));
        EXPECT_EQ(pendingErrorCode(), err::NonNegativeArgumentExpected) << c.a << ", " << c.x;
    }
    clearError();
    EXPECT_TRUE(isNA(incompleteGammaP(NA, 1.0)));
    EXPECT_TRUE(isNA(incompleteGammaP(1.0, NA)));
    EXPECT_FALSE(errorPending());
}

} // namespace
