// discrete_distributions_test.cpp - binomial, Poisson and negative binomial families, the
// quantile search and the uniform random integer.
//
// Probabilities and distribution functions are compared with exact sums of
// probabilities in 50-digit arithmetic (tests/numeric/reference_values.py,
// binomialPmf, poissonCdf, ...); quantiles with the first whole x whose
// exact sum reaches q. Draws are checked on a fixed seed: over 10^6 draws
// the sample mean and variance lie within four standard errors of the
// family's mean and variance.
#include "numeric/discrete_distributions.h"

#include "numeric_reference.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

class DiscreteDistributionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        selectRandomGenerator(RandomGenerator::Knuth);
        seedRandom(20240611);
    }
    void TearDown() override { clearError(); }
};

struct TwoParameterCase {
    double x, n, p, pmf, cdf;
};

TEST_F(DiscreteDistributionsTest, BinomialMatchesExactSums) {
    const TwoParameterCase cases[] = {
        {0, 10, 0.3, 0.028247524900000005, 0.028247524900000005},
        {3, 10, 0.3, 0.26682793199999999, 0.64961071840000006},
        {7, 50, 0.05, 0.0085981045749667084, 0.99681165677770245},
        {0, 50, 0.05, 0.076944975276713318, 0.076944975276713318},
        {45, 50, 0.9, 0.1849246008952152, 0.56880159317093815},
        {30, 50, 0.9, 1.9978618956199583e-08, 2.3685993581841773e-08},
        {500, 1000, 0.5, 0.0252250181783608, 0.51261250908918043},
        {250, 1000, 0.3, 6.1255710295890324e-05, 0.00025980303652893143},
        {320, 1000, 0.3, 0.010552746584612333, 0.92076841681424326},
        {2, 1000, 0.001, 0.18403174412961162, 0.91979065715979891},
        {999, 1000, 0.999, 0.36806348825922325, 0.63230457522903627},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(closeRelative(binomialPmf(c.x, c.n, c.p), c.pmf, 1e-12))
            << c.x << ", " << c.n << ", " << c.p;
        EXPECT_TRUE(closeRelative(binomialCdf(c.x, c.n, c.p), c.cdf, 1e-12))
            << c.x << ", " << c.n << ", " << c.p;
        // A fractional x counts as its floor in the distribution function.
        EXPECT_EQ(binomialCdf(c.x + 0.5, c.n, c.p), binomialCdf(c.x, c.n, c.p));
    }
    EXPECT_FALSE(errorPending());
}

TEST_F(DiscreteDistributionsTest, PoissonMatchesExactSums) {
    const struct {
        double x, m, pmf, cdf;
    } cases[] = {
        {0, 0.5, 0.60653065971263342, 0.60653065971263342},
        {1, 0.5, 0.30326532985631671, 0.90979598956895014},
        {4, 0.5, 0.0015795069263349829, 0.99982788437004411},
        {3, 3.0, 0.22404180765538775, 0.64723188878223126},
        {10, 3.0, 0.0008101511794681432, 0.99970766304935266},
        {0, 20.0, 2.0611536224385579e-09, 2.0611536224385579e-09},
        {12, 20.0, 0.017625171267712535, 0.03901199285499278},
        {35, 20.0, 0.0006853738999347042, 0.99919634003859559},
        {998, 998.0, 0.012627242804821113, 0.50841778701537188},
        {900, 990.0, 0.00019528184507592997, 0.0019653209087881402},
        {1, 0.001, 0.0009990004998333751, 0.99999950033320839},
        {30, 0.001, 3.7662195255527321e-123, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(closeRelative(poissonPmf(c.x, c.m), c.pmf, 1e-12)) << c.x << ", " << c.m;
        EXPECT_TRUE(closeRelative(poissonCdf(c.x, c.m), c.cdf, 1e-12)) << c.x << ", " << c.m;
    }
    // From x + 1 = 1000 on, near the mean, the distribution function is
    // Temme's expansion of the incomplete gamma integral.
    EXPECT_TRUE(closeRelative(poissonCdf(1000, 1000.0), 0.50840936716850604, 1e-13));
    EXPECT_TRUE(closeRelative(poissonPmf(1000, 1000.0), 0.012614611348721499, 1e-13));
    EXPECT_FALSE(errorPending());
}

TEST_F(DiscreteDistributionsTest, NegativeBinomialMatchesExactSums) {
    const TwoParameterCase cases[] = {
        {0, 4, 0.6, 0.12959999999999999, 0.12959999999999999},
        {7, 4, 0.6, 0.025480396800000006, 0.97071851519999997},
        {2, 0.5, 0.3, 0.10064401994157428, 0.84006947257354847},
        {10, 2.5, 0.7, 6.8672389799712794e-05, 0.99996473489391746},
        {100, 10, 0.1, 0.011324243938679006, 0.67101439455590017},
        {40, 10, 0.1, 0.0030366668234524797, 0.024537935704591465},
        {0, 1, 0.999, 0.999, 0.999},
        {5, 1, 0.5, 0.015625, 0.984375},
        {300, 100, 0.25, 0.011506079558600823, 0.51918673245687164},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(closeRelative(negBinomialPmf(c.x, c.n, c.p), c.pmf, 1e-12))
            << c.x << ", " << c.n << ", " << c.p;
        EXPECT_TRUE(closeRelative(negBinomialCdf(c.x, c.n, c.p), c.cdf, 1e-12))
            << c.x << ", " << c.n << ", " << c.p;
    }
    EXPECT_FALSE(errorPending());
}

TEST_F(DiscreteDistributionsTest, OutsideTheSupportAndCertainOutcomes) {
    const struct {
        const char* what;
        double value, expected;
    } cases[] = {
        {"binomial cdf at n", binomialCdf(2, 2, 0.3), 1.0},
        {"binomial cdf below 0", binomialCdf(-1, 2, 0.3), 0.0},
        {"binomial cdf, p = 0", binomialCdf(1, 3, 0), 1.0},
        {"binomial cdf, p = 1, below n", binomialCdf(1, 3, 1), 0.0},
        {"binomial pmf of a fraction", binomialPmf(1.5, 3, 0.5), 0.0},
        {"binomial pmf above n", binomialPmf(4, 3, 0.5), 0.0},
        {"binomial pmf below 0", binomialPmf(-1, 3, 0.5), 0.0},
        // With p = 0 or 1 the outcome is certain; ln 0 must not turn that
        // into an error.
        {"binomial pmf, p = 0, x = 0", binomialPmf(0, 5, 0), 1.0},
        {"binomial pmf, p = 0, x = 2", binomialPmf(2, 5, 0), 0.0},
        {"binomial pmf, p = 1, x = n", binomialPmf(5, 5, 1), 1.0},
        {"binomial pmf, p = 1, x < n", binomialPmf(4, 5, 1), 0.0},
        {"Poisson cdf at 0", poissonCdf(0, 2.5), std::exp(-2.5)},
        {"Poisson cdf below 0", poissonCdf(-0.5, 2.5), 0.0},
        {"Poisson pmf of a fraction", poissonPmf(2.5, 2.5), 0.0},
        {"negative binomial pmf, p = 1, x = 0", negBinomialPmf(0, 2.5, 1), 1.0},
        {"negative binomial pmf, p = 1, x = 3", negBinomialPmf(3, 2.5, 1), 0.0},
        {"negative binomial cdf below 0", negBinomialCdf(-2, 2.5, 0.5), 0.0},
        {"negative binomial pmf of a fraction", negBinomialPmf(0.5, 2.5, 0.5), 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.what;
    EXPECT_EQ(poissonCdf(2.7, 3.0), poissonCdf(2.0, 3.0));
    EXPECT_FALSE(errorPending());
}

TEST_F(DiscreteDistributionsTest, QuantilesAreTheFirstPointReachingQ) {
    const struct {
        const char* family;
        double q, a, b, expected;
    } cases[] = {
        {"binomial", 0.5, 10, 0.3, 3},
        {"binomial", 0.95, 10, 0.3, 5},
        {"binomial", 0.001, 1000, 0.3, 256},
        {"binomial", 0.999, 1000, 0.3, 345},
        {"binomial", 0.5, 1000, 0.5, 500},
        {"binomial", 0.2, 50, 0.9, 43},
        {"binomial", 0.99, 25, 0.02, 3},
        {"binomial", 0.01, 10, 0.3, 0}, // below P(X = 0)
        {"binomial", 0.99999, 10, 0.3, 9},
        {"binomial", 0.5, 10, 0, 0},
        {"binomial", 0.5, 10, 1, 10},
        {"binomial", 0.0, 10, 0.3, 0},
        {"binomial", 1.0, 10, 0.3, 10},
        {"Poisson", 0.5, 0.5, 0, 0},
        {"Poisson", 0.99, 0.5, 0, 3},
        {"Poisson", 0.05, 3.0, 0, 1},
        {"Poisson", 0.5, 20.0, 0, 20},
        {"Poisson", 0.999999, 20.0, 0, 45},
        {"Poisson", 1e-6, 1000.0, 0, 853},
        {"Poisson", 0.3, 0.001, 0, 0},
        {"Poisson", 0.9999, 0.001, 0, 1},
        {"negative binomial", 0.95, 4, 0.6, 7},
        {"negative binomial", 0.05, 4, 0.6, 0},
        {"negative binomial", 0.5, 0.5, 0.3, 0},
        {"negative binomial", 0.99, 10, 0.1, 173},
        {"negative binomial", 0.01, 10, 0.1, 34},
        {"negative binomial", 0.7, 100, 0.25, 317},
        {"negative binomial", 0.5, 3, 1, 0},
    };
    for (const auto& c : cases) {
        std::string family = c.family;
        double got = family == "binomial"  ? binomialQuantile(c.q, c.a, c.b)
                     : family == "Poisson" ? poissonQuantile(c.q, c.a)
                                           : negBinomialQuantile(c.q, c.a, c.b);
        EXPECT_EQ(got, c.expected) << c.family << " " << c.q << ", " << c.a << ", " << c.b
                                   << " (error " << pendingErrorCode() << ")";
    }
    EXPECT_FALSE(errorPending());
}

// An F that never reaches q, or one already above q at 0.
double flatAtFourTenths(double, double, double) {
    return 0.4;
}
double stepAtFive(double x, double, double) {
    return x < 5.0 ? 0.2 : 0.9;
}

TEST_F(DiscreteDistributionsTest, SearchBracketsAndBisects) {
    // From far below and far above, the search finds the step.
    EXPECT_EQ(discreteQuantileSearch(stepAtFive, 0.5, 1, 0, 0, 0), 5);
    EXPECT_EQ(discreteQuantileSearch(stepAtFive, 0.5, 4001, 4000, 0, 0), 5);
    EXPECT_EQ(discreteQuantileSearch(stepAtFive, 0.9, 4001, 4000, 0, 0), 5);
    // F(0) above q and a lower start of 0: the answer is 0.
    EXPECT_EQ(discreteQuantileSearch(flatAtFourTenths, 0.1, 1, 0, 0, 0), 0);
    EXPECT_FALSE(errorPending());
    // A distribution function that never reaches q.
    EXPECT_TRUE(isNA(discreteQuantileSearch(flatAtFourTenths, 0.9, 1, 0, 0, 0)));
    EXPECT_EQ(pendingErrorCode(), err::LossOfPrecision);
    clearError();
    EXPECT_TRUE(isNA(discreteQuantileSearch(stepAtFive, NA, 1, 0, 0, 0)));
    EXPECT_FALSE(errorPending());
}

TEST_F(DiscreteDistributionsTest, ArgumentErrors) {
    const struct {
        const char* what;
        std::function<double()> call;
        int code;
    } cases[] = {
        {"binomial pmf, fractional n", [] { return binomialPmf(2, 2.5, 0.5); },
         err::IntegerArgumentExpected},
        {"binomial cdf, negative n", [] { return binomialCdf(2, -1, 0.5); },
         err::NonNegativeArgumentExpected},
        {"binomial quantile, p above 1", [] { return binomialQuantile(0.5, 10, 1.5); },
         err::ProbabilityOutOfRange},
        {"binomial draw, fractional n", [] { return binomialDraw(2.5, 0.5); },
         err::IntegerArgumentExpected},
        {"Poisson pmf, mean 0", [] { return poissonPmf(1, 0); }, err::NonNegativeArgumentExpected},
        {"Poisson quantile, q = 0", [] { return poissonQuantile(0, 3); }, err::Overflow},
        {"Poisson quantile, q = 1", [] { return poissonQuantile(1, 3); }, err::Overflow},
        {"Poisson draw, negative mean", [] { return poissonDraw(-1); },
         err::NonNegativeArgumentExpected},
        {"negative binomial pmf, p = 0", [] { return negBinomialPmf(0, 2, 0); },
         err::ProbabilityOutOfRange},
        {"negative binomial cdf, p = 0", [] { return negBinomialCdf(0, 2, 0); },
         err::ProbabilityOutOfRange},
        {"negative binomial draw, p = 0", [] { return negBinomialDraw(2, 0); },
         err::ProbabilityOutOfRange},
        {"negative binomial pmf, n = 0", [] { return negBinomialPmf(0, 0, 0.5); },
         err::NonNegativeArgumentExpected},
        {"negative binomial quantile, p = 0", [] { return negBinomialQuantile(0.5, 2, 0); },
         err::Overflow},
        {"negative binomial quantile, q = 1", [] { return negBinomialQuantile(1, 2, 0.5); },
         err::Overflow},
        {"random integer 0", [] { return randomInteger(0); }, err::NonNegativeArgumentExpected},
        {"random integer -3", [] { return randomInteger(-3); }, err::NonNegativeArgumentExpected},
    };
    for (const auto& c : cases) {
        clearError();
        EXPECT_TRUE(isNA(c.call())) << c.what;
        EXPECT_EQ(pendingErrorCode(), c.code) << c.what;
    }
    clearError();
    // NA in, NA out, silently.
    EXPECT_TRUE(isNA(binomialPmf(NA, 3, 0.5)));
    EXPECT_TRUE(isNA(poissonCdf(NA, 3)));
    EXPECT_TRUE(isNA(negBinomialQuantile(0.5, NA, 0.5)));
    EXPECT_TRUE(isNA(randomInteger(NA)));
    EXPECT_FALSE(errorPending());
}

TEST_F(DiscreteDistributionsTest, RandomIntegerCoversZeroToN) {
    int counts[2] = {0, 0};
    for (int i = 0; i < 1000; ++i) {
        double k = randomInteger(1);
        ASSERT_TRUE(k == 0.0 || k == 1.0) << k;
        ++counts[static_cast<int>(k)];
    }
    EXPECT_GT(counts[0], 400);
    EXPECT_GT(counts[1], 400);
    for (int i = 0; i < 1000; ++i) {
        double k = randomInteger(6);
        ASSERT_TRUE(k >= 0.0 && k <= 6.0 && std::floor(k) == k) << k;
    }
}

TEST_F(DiscreteDistributionsTest, DrawsHaveTheFamilysMeanAndVariance) {
    // mean, variance and fourth central moment of each family; the last
    // gives the standard error of the sample variance.
    struct Case {
        const char* what;
        std::function<double()> draw;
        double mean, variance, fourthMoment;
    };
    auto binomial = [](const char* what, double n, double p) {
        double v = n * p * (1 - p);
        return Case{what, [n, p] { return binomialDraw(n, p); }, n * p, v,
                    v * (1 + 3 * (n - 2) * p * (1 - p))};
    };
    auto poisson = [](const char* what, double m) {
        return Case{what, [m] { return poissonDraw(m); }, m, m, m * (1 + 3 * m)};
    };
    auto negBinomial = [](const char* what, double n, double p) {
        double q = 1 - p, v = n * q / (p * p);
        return Case{what, [n, p] { return negBinomialDraw(n, p); }, n * q / p, v,
                    v * v * (3 + 6 / n + p * p / (n * q))};
    };
    const Case cases[] = {
        binomial("binomial, n below 25", 10, 0.3),
        binomial("binomial, n p below 1", 100, 0.005),
        binomial("binomial, rejection", 100, 0.3),
        binomial("binomial, p above one half", 60, 0.8),
        poisson("Poisson, m below 12", 3.5),
        poisson("Poisson, rejection", 40),
        negBinomial("negative binomial, whole n", 3, 0.4),
        negBinomial("negative binomial, fractional n", 2.5, 0.4),
        // Counts where the log-gamma form of the acceptance ratio has lost
        // its precision, and where counting trials would take too long.
        binomial("binomial, n above a billion", 1e14, 0.5),
        binomial("binomial, n above a billion, p near 0", 1e12, 3e-10),
        binomial("binomial, n = 1e300 with mean 10", 1e300, 1e-299),
        poisson("Poisson, mean above a billion", 3e10),
        negBinomial("negative binomial, a million trials", 5e5, 0.5),
        negBinomial("negative binomial, n = 1e12", 1e12, 0.2),
    };
    constexpr int Draws = 1000000;
    for (const auto& c : cases) {
        double sum = 0, sumSquares = 0;
        std::vector<double> values(Draws);
        for (auto& v : values) {
            v = c.draw();
            sum += v;
        }
        double mean = sum / Draws;
        for (double v : values)
            sumSquares += (v - mean) * (v - mean);
        double variance = sumSquares / (Draws - 1);
        double seMean = std::sqrt(c.variance / Draws);
        double seVariance = std::sqrt((c.fourthMoment - c.variance * c.variance) / Draws);
        EXPECT_NEAR(mean, c.mean, 4 * seMean) << c.what;
        EXPECT_NEAR(variance, c.variance, 4 * seVariance) << c.what;
    }
    EXPECT_FALSE(errorPending());
}

// Draws at counts up to 1e300 cost no more than at small ones: a million of
// each end in a few seconds even in a sanitized build (they ran for minutes,
// or for ever, when the binomial's acceptance ratio cancelled to nothing and
// the negative binomial counted its trials). Where the spread is below the
// resolution of the doubles near the mean, every draw is the mean rounded.
// The negative binomial with n = 1e300 and p = 1e-300 has the mean 1e600,
// beyond the doubles: its draws overflow to NA.
TEST_F(DiscreteDistributionsTest, DrawsAtHugeCountsEndAndHaveTheMean) {
    struct Case {
        const char* what;
        std::function<double()> draw;
        double mean;      // NA: every draw is NA
        double tolerance; // relative, on the sample mean
    };
    const Case cases[] = {
        {"binomial 1e300, 0.5", [] { return binomialDraw(1e300, 0.5); }, 5e299, 1e-9},
        {"binomial 1e300, 0.99", [] { return binomialDraw(1e300, 0.99); }, 9.9e299, 1e-9},
        {"binomial 1e300, 1e-299", [] { return binomialDraw(1e300, 1e-299); }, 10, 2e-3},
        {"Poisson 1e300", [] { return poissonDraw(1e300); }, 1e300, 1e-9},
        {"negative binomial 1e300, 0.5", [] { return negBinomialDraw(1e300, 0.5); }, 1e300, 1e-9},
        {"negative binomial 1e300, 1e-300", [] { return negBinomialDraw(1e300, 1e-300); }, NA, 0},
    };
    constexpr int Draws = 1000000;
    for (const auto& c : cases) {
        // A draw that never ends is caught by the test's own time limit.
        double sum = 0;
        int missing = 0;
        for (int i = 0; i < Draws; ++i) {
            const double v = c.draw();
            if (isNA(v))
                ++missing;
            else
                sum += v / Draws;
        }
        if (isNA(c.mean)) {
            EXPECT_EQ(missing, Draws) << c.what;
        } else {
            EXPECT_EQ(missing, 0) << c.what;
            EXPECT_NEAR(sum / c.mean, 1.0, c.tolerance) << c.what;
        }
    }
    EXPECT_FALSE(errorPending());
}

TEST_F(DiscreteDistributionsTest, DrawsRepeatOnTheSameSeed) {
    std::vector<double> first, second;
    for (auto* out : {&first, &second}) {
        seedRandom(77);
        for (int i = 0; i < 50; ++i) {
            out->push_back(binomialDraw(100, 0.3));
            out->push_back(poissonDraw(40));
            out->push_back(negBinomialDraw(2, 0.5));
        }
    }
    EXPECT_EQ(first, second);
}

} // namespace
