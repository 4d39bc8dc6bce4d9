// distribution_draws_test.cpp - random draws of the continuous families.
//
// A draw is the quantile of one uniform number of the current generator:
// reseeding and drawing the uniform number by hand gives the same value. On
// a fixed seed, the share of draws below a published quantile is that
// quantile's probability to within four standard errors.
#include "numeric/distributions.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

class DistributionDrawsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        selectRandomGenerator(RandomGenerator::Knuth);
    }
    void TearDown() override {
        clearError();
        selectRandomGenerator(RandomGenerator::Knuth);
    }
};

TEST_F(DistributionDrawsTest, ADrawIsTheQuantileOfOneUniformNumber) {
    struct Case {
        const char* what;
        std::function<double()> draw;
        std::function<double(double)> quantile;
    };
    const Case cases[] = {
        {"t", [] { return tDraw(5.0); }, [](double u) { return tQuantile(u, 5.0); }},
        {"chi-square", [] { return chisqDraw(3.0); },
         [](double u) { return chisqQuantile(u, 3.0); }},
        {"F", [] { return fDraw(3.0, 20.0); }, [](double u) { return fQuantile(u, 3.0, 20.0); }},
        {"gamma", [] { return gammaDraw(1.5, 2.5); },
         [](double u) { return gammaQuantile(u, 1.5, 2.5); }},
        {"beta", [] { return betaDraw(2.0, 5.0); },
         [](double u) { return betaQuantile(u, 2.0, 5.0); }},
        {"exponential", [] { return exponentialDraw(2.0); },
         [](double u) { return exponentialQuantile(u, 2.0); }},
        {"logistic", [] { return logisticDraw(); }, [](double u) { return logisticQuantile(u); }},
        {"extreme value", [] { return extremeValueDraw(); },
         [](double u) { return extremeValueQuantile(u); }},
        {"Weibull", [] { return weibullDraw(2.5, 1.7); },
         [](double u) { return weibullQuantile(u, 2.5, 1.7); }},
        {"Pareto", [] { return paretoDraw(2.0, 3.0); },
         [](double u) { return paretoQuantile(u, 2.0, 3.0); }},
        {"Laplace", [] { return laplaceDraw(); }, [](double u) { return laplaceQuantile(u); }},
        {"Cauchy", [] { return cauchyDraw(1.0, 2.0); },
         [](double u) { return cauchyQuantile(u, 1.0, 2.0); }},
        {"uniform", [] { return uniformRangeDraw(1.0, 5.0); },
         [](double u) { return uniformQuantile(u, 1.0, 5.0); }},
        {"GED", [] { return gedDraw(1.5); }, [](double u) { return gedQuantile(u, 1.5); }},
    };
    for (const auto& c : cases) {
        seedRandom(12345);
        uniformDraw(); // the first value of the stream; the second is used
        double u = uniformDraw();
        seedRandom(12345);
        uniformDraw();
        double d = c.draw();
        EXPECT_EQ(d, c.quantile(u)) << c.what;
        EXPECT_FALSE(errorPending()) << c.what;
    }
}

TEST_F(DistributionDrawsTest, DrawsFollowTheirDistributions) {
    struct Case {
        const char* what;
        std::function<double()> draw;
        double quantile, probability;
    };
    // Quantiles and probabilities from the 50-digit reference computations.
    const Case cases[] = {
        {"t", [] { return tDraw(10.0); }, 2.2281388519862744, 0.975},
        {"chi-square", [] { return chisqDraw(1.0); }, 3.8414588206941245, 0.95},
        {"F", [] { return fDraw(3.0, 20.0); }, 3.0983912121407791, 0.95},
        {"gamma", [] { return gammaDraw(1.5, 2.5); }, 2.0, 0.24878828963387864},
        {"beta", [] { return betaDraw(2.0, 5.0); }, 0.3, 0.57982499999999992},
        {"lognormal", [] { return lognormalDraw(0.5, 1.3); }, 2.0, 0.55905540247840946},
        {"exponential", [] { return exponentialDraw(2.0); }, 0.71334988787746478, 0.3},
        {"GED", [] { return gedDraw(1.5); }, 1.2380202584527256, 0.9},
    };
    constexpr int N = 4000;
    seedRandom(20240);
    for (const auto& c : cases) {
        int below = 0;
        for (int i = 0; i < N; ++i)
            if (c.draw() <= c.quantile) ++below;
        double share = static_cast<double>(below) / N;
        double se = std::sqrt(c.probability * (1.0 - c.probability) / N);
        EXPECT_NEAR(share, c.probability, 4.0 * se) << c.what;
    }
    EXPECT_FALSE(errorPending());
}

TEST_F(DistributionDrawsTest, DrawsRefuseWhatTheirQuantilesRefuse) {
    seedRandom(7);
    EXPECT_TRUE(isNA(tDraw(0.0)));
    EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations);
    clearError();
    EXPECT_TRUE(isNA(uniformRangeDraw(2.0, 1.0)));
    EXPECT_EQ(pendingErrorCode(), err::UpperLimitBelowLower);
    clearError();
    EXPECT_TRUE(isNA(exponentialDraw(-1.0)));
    EXPECT_EQ(pendingErrorCode(), err::NonNegativeArgumentExpected);
    clearError();
    EXPECT_TRUE(isNA(chisqDraw(NA)));
    EXPECT_FALSE(errorPending());
}

} // namespace
