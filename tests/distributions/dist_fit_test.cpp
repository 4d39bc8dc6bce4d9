// dist_fit_test.cpp - the distribution families: texts, fits, failures and EDF statistics.
//
// Fits on tests/data/edf_fit_sample.txt are compared with scipy's maximum
// likelihood (location 0 for the shape families, a tight optimiser) and the
// inverse observed information; the known-parameter statistics with a
// direct computation and scipy's Kolmogorov and Cramer-von Mises
// probabilities (edf_reference_values.py, dist_reference_values.inc).
#include "core/dates.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "distributions/dist_families.h"
#include "distributions/edf_tables.h"
#include "distributions/edf_view.h"
#include "numeric/matrix.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "dist_reference_values.inc"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<double> fixture() {
    std::ifstream in(std::string(QUARIX_TEST_DATA) + "/edf_fit_sample.txt");
    std::vector<double> v;
    double x;
    while (in >> x)
        v.push_back(x);
    return v;
}

class DistTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqUndated, vstring("1"), vstring("20")), 1);
        auto* c = static_cast<coefficient*>(wf_->findObject("C", 0, false));
        ASSERT_NE(c, nullptr);
        for (int i = 0; i < 3; ++i)
            c->elements()[i] = 10 + i;
    }
    void TearDown() override {
        clearError();
        WorkfileList::forget(wf_);
        delete wf_;
        setCurrentWorkfile(nullptr);
        clearError();
    }
    void expectCUntouched() {
        auto* c = static_cast<coefficient*>(wf_->findObject("C", 0, false));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c->elements()[i], 10 + i);
    }
    // Fits and tests the distribution on the values.
    edfTests run(basic_dist& d, const std::vector<double>& values) {
        edfTests results;
        d.runEdfTests(results, values.data(), static_cast<int>(values.size()), nullptr);
        return results;
    }
    workfile* wf_ = nullptr;
};

struct IterativeCase {
    const char* what;
    std::unique_ptr<basic_dist> (*make)();
    const double* estimates;
    const double* errors;
    double logL;
    int first; // index of the first free parameter
};

TEST_F(DistTest, IterativeFitsEqualTheReferenceMaximumLikelihood) {
    const IterativeCase cases[] = {
        {"logistic", [] { return std::unique_ptr<basic_dist>(new logistic_dist(NA, NA)); },
         LogisticEstimates, LogisticStdErrors, LogisticLogLikelihood, 0},
        {"extreme max", [] { return std::unique_ptr<basic_dist>(new extreme_max_dist(NA, NA)); },
         ExtremeMaxEstimates, ExtremeMaxStdErrors, ExtremeMaxLogLikelihood, 0},
        {"extreme min", [] { return std::unique_ptr<basic_dist>(new extreme_min_dist(NA, NA)); },
         ExtremeMinEstimates, ExtremeMinStdErrors, ExtremeMinLogLikelihood, 0},
        {"gamma", [] { return std::unique_ptr<basic_dist>(new gamma_dist(0, NA, NA)); },
         GammaEstimates, GammaStdErrors, GammaLogLikelihood, 1},
        {"weibull", [] { return std::unique_ptr<basic_dist>(new weibull_dist(0, NA, NA)); },
         WeibullEstimates, WeibullStdErrors, WeibullLogLikelihood, 1},
        {"chi-square", [] { return std::unique_ptr<basic_dist>(new chisq_dist(NA)); },
         ChiSquareEstimates, ChiSquareStdErrors, ChiSquareLogLikelihood, 0},
    };
    const std::vector<double> x = fixture();
    ASSERT_EQ(x.size(), 20u);
    for (const IterativeCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = c.make();
        d->options[0] = "C=1e-12";
        run(*d, x);
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        EXPECT_EQ(d->status, 0);
        for (int k = 0; k < d->freeParameterCount(); ++k) {
            const int i = c.first + k;
            EXPECT_NEAR(d->parameter(i), c.estimates[k], 1e-7 * std::fabs(c.estimates[k]));
            EXPECT_NEAR(d->parameterStdError(i), c.errors[k], 1e-5 * c.errors[k]);
        }
        EdfSample data;
        fillEdfSample(data, x.data(), 20, nullptr);
        EXPECT_NEAR(d->logLikelihood(data), c.logL, 1e-9 * std::fabs(c.logL));
        expectCUntouched();
    }
}

TEST_F(DistTest, ClosedFormFitsFollowTheirFormulas) {
    const std::vector<double> x = fixture();
    const double n = 20;
    double mean = 0, minimum = 1e300, maximum = -1e300;
    for (double v : x) {
        mean += v / n;
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
    }
    double ss = 0, ssAbout4 = 0;
    for (double v : x) {
        ss += (v - mean) * (v - mean);
        ssAbout4 += (v - 4) * (v - 4);
    }
    {
        normal_dist both(NA, NA);
        run(both, x);
        EXPECT_NEAR(both.parameter(1), std::sqrt(ss / (n - 1)), 1e-12);
        EXPECT_STREQ(both.messages[0].text(),
                     "Method: Maximum Likelihood - d.f. corrected (Exact Solution)");
        normal_dist sigmaOnly(4, NA);
        run(sigmaOnly, x);
        EXPECT_NEAR(sigmaOnly.parameter(1), std::sqrt(ssAbout4 / n), 1e-12);
        EXPECT_STREQ(sigmaOnly.messages[0].text(), "Method: Maximum Likelihood (Exact Solution)");
    }
    {
        exponential_dist e(NA, NA);
        run(e, x);
        EXPECT_EQ(e.parameter(0), minimum);
        const double mu = mean - minimum;
        EXPECT_NEAR(e.parameter(1), mu, 1e-12);
        EXPECT_NEAR(e.covariance(0, 0), mu * mu / (n * n), 1e-14);
    }
    {
        uniform_dist u(NA, NA);
        run(u, x);
        EXPECT_EQ(u.parameter(0), minimum);
        EXPECT_EQ(u.parameter(1), maximum);
        const double r = maximum - minimum;
        EXPECT_NEAR(u.covariance(0, 1), r * r / ((n + 1) * (n + 1) * (n + 2)), 1e-14);
    }
    ASSERT_FALSE(errorPending());
}

TEST_F(DistTest, ParameterTextsMarkFreeAndFixedParameters) {
    normal_dist d(1.5, NA);
    EXPECT_STREQ(d.parameterListText().text(), "( 1.500000,     NA   *)");
    EXPECT_STREQ(d.parameterName(0, 1).text(), "mu*");
    EXPECT_STREQ(d.parameterName(1, 1).text(), "sigma");
    EXPECT_STREQ(d.parameterName(2, 1).text(), "<bad param>");
    normal_dist good(0, 1);
    EXPECT_STREQ(good.invalidParameterText().text(), "()");
    EXPECT_TRUE(isNA(good.parameterStdError(2)));
    EXPECT_EQ(good.parameterStdError(0), 0);
    normal_dist bad(0, -1);
    EXPECT_EQ(bad.checkParameters(), 0);
    EXPECT_EQ(pendingErrorCode(), err::InvalidParameter);
    EXPECT_NE(std::string(pendingError.argument2.text()).find("Normal Distribution: (sigma = -1)"),
              std::string::npos)
        << pendingError.argument2.text();
    clearError();
    uniform_dist same(2, 2);
    EXPECT_STREQ(same.invalidParameterText().text(), "(a = 2)");
    pareto_dist p(NA, 3);
    EXPECT_STREQ(p.parameterName(0, 0).text(), "a");
    EXPECT_STREQ(p.parameterName(1, 1).text(), "k*");
}

TEST_F(DistTest, FailuresRaiseTheirErrors) {
    {
        normal_dist d(NA, NA);
        run(d, {1, 2});
        EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations);
        clearError();
        normal_dist three(NA, NA);
        run(three, {1, 2, 4});
        EXPECT_FALSE(errorPending());
    }
    {
        normal_dist d(NA, NA);
        run(d, {3, 3, 3, 3});
        EXPECT_EQ(pendingErrorCode(), err::ZeroVariance);
        EXPECT_NE(std::string(pendingError.argument2.text()).find("- unable to compute EDF test statistics."),
                  std::string::npos);
        clearError();
    }
    {
        gamma_dist d(0, NA, NA);
        run(d, {2, 0, 3, 5});
        EXPECT_EQ(pendingErrorCode(), err::NonPositiveLikelihood);
        EXPECT_NE(std::string(pendingError.argument2.text()).find("2: data must be positive for Gamma distribution"),
                  std::string::npos)
            << pendingError.argument2.text();
        clearError();
    }
    {
        pareto_dist d(NA, NA);
        run(d, {2, 2, 2, 2, 2});
        // A constant series stops at the zero-variance check; the Pareto
        // shape of values all at the bound is NA, so the fit fails its check.
        clearError();
        EdfSample data;
        const std::vector<double> v = {2, 2, 2, 2};
        fillEdfSample(data, v.data(), 4, nullptr);
        pareto_dist e(NA, NA);
        e.fitIndex(data);
        EXPECT_TRUE(isNA(e.parameter(0)));
        EXPECT_EQ(pendingErrorCode(), err::InvalidParameter);
        clearError();
    }
    {
        // Decreasing plotting positions against increasing logs: no slope.
        weibull_dist d(0, NA, NA);
        EdfSample data;
        data.sorted = {1, 1, 1, 1};
        double b = 0, c = 0;
        EXPECT_FALSE(d.regressionStartValues(data, b, c));
    }
}

TEST_F(DistTest, KnownParameterStatisticsEqualADirectComputation) {
    const std::vector<double> x = fixture();
    struct Case {
        const char* what;
        std::unique_ptr<basic_dist> d;
        const double* statistics;
        double kolmogorov, cramerVonMises;
    };
    Case cases[] = {{"normal", std::make_unique<normal_dist>(4, 2), KnownNormalStatistics,
                     KnownNormalKolmogorovProb, KnownNormalCramerVonMisesProb},
                    {"exponential", std::make_unique<exponential_dist>(0.5, 3),
                     KnownExponentialStatistics, KnownExponentialKolmogorovProb,
                     KnownExponentialCramerVonMisesProb}};
    const int rows[7] = {EdfRow::DPlus, EdfRow::DMinus, EdfRow::D, EdfRow::V,
                         EdfRow::W2,    EdfRow::U2,     EdfRow::A2};
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const edfTests r = run(*c.d, x);
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        for (int i = 0; i < 7; ++i)
            EXPECT_NEAR(r.value[rows[i]][0], c.statistics[i], 1e-12);
        EXPECT_NEAR(r.value[EdfRow::D][2], c.kolmogorov, 1e-8);
        EXPECT_NEAR(r.value[EdfRow::W2][2], c.cramerVonMises, 1e-8);
        EXPECT_TRUE(isNA(r.value[EdfRow::Lilliefors][2]));
        EXPECT_EQ(r.boundsFlag[EdfRow::Lilliefors], 0);
        EXPECT_EQ(r.value[EdfRow::A2][1], r.value[EdfRow::A2][0]);
    }
}

TEST(EdfDistributionsTest, LimitsOfTheStatisticsDistributions) {
    clearError();
    EXPECT_EQ(kuiperProb(0.39), 1);
    EXPECT_EQ(kuiperProb(5.01), 0);
    EXPECT_EQ(andersonDarlingLimitCdf(8.5), 1);
    // A W2 far out in the tail is certain, without an error, for any n.
    for (double w2 : {8.5, 5000.0, 3e5})
        EXPECT_EQ(cramerVonMisesCdf(w2, 4000000), 1) << w2;
    EXPECT_FALSE(errorPending());
    // The 5% point of the Anderson-Darling limit is 2.492.
    EXPECT_NEAR(1 - andersonDarlingLimitCdf(2.492), 0.05, 5e-4);
    // The 5% point of the Kolmogorov limit is 1.3581.
    EXPECT_NEAR(kolmogorovProb(1.3581), 0.05, 1e-4);
    EXPECT_NEAR(kolmogorovProb(1.0), 0.26999967167735456, 1e-10);
    EXPECT_FALSE(errorPending());
}

TEST(EdfTablesTest, GammaColumnsNeverRiseByMoreThanATableStep) {
    const std::vector<GammaCriticalTable> tables = buildGammaCriticalTables();
    for (std::size_t t = 0; t < tables.size(); ++t)
        for (int j = 0; j < tables[t].levelCount; ++j)
            for (int g = 1; g < GammaGridCount; ++g)
                EXPECT_LE(tables[t].values[g][j], tables[t].values[g - 1][j] + 0.001 + 1e-12)
                    << "table " << t << " column " << j << " row " << g;
}

TEST(EdfTablesTest, GammaCriticalValuesInterpolateInTheShape) {
    const std::vector<GammaCriticalTable> tables = buildGammaCriticalTables();
    double out[6];
    // Pattern 1 A2: halfway between shapes 1 and 2.
    interpolateGammaCritical(tables[2], 1.5, out);
    EXPECT_NEAR(out[0], (1.062 + 0.989) / 2, 1e-12);
    // Shape 40: halfway in 1/shape between 20 (0.905) and infinity (0.893).
    interpolateGammaCritical(tables[2], 40, out);
    EXPECT_NEAR(out[0], (0.905 + 0.893) / 2, 1e-12);
    EXPECT_NEAR(out[2], (1.298 + 1.285) / 2, 1e-12);
}

TEST(EdfOptionsTest, OptionsTravelAsOptionStrings) {
    clearError();
    vstring options[20];
    options[0] = "TYPE=GAMMA";
    options[1] = "P3 = 2.5";
    options[2] = "B";
    options[3] = "S";
    EdfTestOptions record;
    setEdfDefaults(record);
    parseEdfOptions(record, options);
    EXPECT_EQ(record.family, EdfFamily::Gamma);
    EXPECT_EQ(edfFamilyCode(record), EdfCode::Gamma);
    EXPECT_STREQ(record.p3, "2.5");
    EXPECT_EQ(record.bhhh, 1);
    EXPECT_EQ(record.userStart, 1);
    std::unique_ptr<basic_dist> d(makeEdfDistribution(record));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->parameter(0), 0);
    EXPECT_EQ(d->parameter(2), 2.5);
    storeEdfOptions(record, *d);
    EXPECT_TRUE(d->hasOption("B"));
    EXPECT_TRUE(d->hasOption("S"));
    EXPECT_TRUE(d->hasOption("P3=2.5"));
}

// Every kernel over observations at the workfile's limit.
TEST_F(DistTest, NormalAndLogisticTestsRunAtTheObservationLimit) {
    const int n = 4000000;
    std::vector<double> x(n);
    unsigned state = 54;
    for (double& v : x) {
        state = state * 1664525u + 1013904223u;
        v = (state >> 8) / 16777216.0;
    }
    normal_dist normal(NA, NA);
    const edfTests r = run(normal, x);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(r.n, n);
    logistic_dist logistic(NA, NA);
    run(logistic, x);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_NEAR(logistic.parameter(0), 0.5, 1e-2);
}

// Evenly spread values in a scrambled order, with NA among them: after the
// sort the known-parameter uniform puts F(i) = (2i - 1) / 2n, so W2 is
// 1/12n, D+ = D- = 1/2n, V = 1/n and U2 = W2.
TEST_F(DistTest, KnownUniformStatisticsOfScrambledValuesAtTheObservationLimit) {
    const int n = 4000000;
    std::vector<double> x;
    x.reserve(n + 2);
    x.push_back(NA);
    for (long long i = 0; i < n; ++i)
        x.push_back((static_cast<double>(i * 1000003 % n) + 0.5) / n);
    x.push_back(NA);
    uniform_dist d(0, 1);
    const edfTests r = run(d, x);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    ASSERT_EQ(r.n, n);
    const double nn = n;
    EXPECT_NEAR(r.value[EdfRow::DPlus][0], 1 / (2 * nn), 1e-15);
    EXPECT_NEAR(r.value[EdfRow::DMinus][0], 1 / (2 * nn), 1e-15);
    EXPECT_NEAR(r.value[EdfRow::V][0], 1 / nn, 1e-15);
    EXPECT_NEAR(r.value[EdfRow::W2][0], 1 / (12 * nn), 1e-15);
    EXPECT_NEAR(r.value[EdfRow::U2][0], 1 / (12 * nn), 1e-15);
    // A2 of this fit is a difference of terms of size n, so it is checked
    // where it is large: against the uniform on (0, 2), F(i) = (2i - 1) / 4n.
    uniform_dist wide(0, 2);
    const edfTests w = run(wide, x);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    long double sum = 0;
    for (long long i = 1; i <= n; ++i)
        sum += (2.0L * i - 1) * (std::log((2.0L * i - 1) / (4.0L * n)) +
                                  std::log((2.0L * n - 1 + 2.0L * i) / (4.0L * n)));
    const double a2 = static_cast<double>(-nn - sum / nn);
    EXPECT_NEAR(w.value[EdfRow::A2][0], a2, 1e-10 * a2);
}

// The logistic likelihood takes its logarithms by blocks of products; it
// stays the sum of the densities' logarithms (summed here in long double).
TEST_F(DistTest, LogisticLikelihoodEqualsTheSumOfLogDensities) {
    const int n = 100000;
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = -40 + 80.0 * i / n; // tails where exp(-|z|) is far below 1
    logistic_dist d(1.5, 2.5);
    int bad = -1;
    const double sum = d.logDensitySum(x.data(), n, bad);
    EXPECT_EQ(bad, -1);
    long double direct = 0;
    for (double v : x) {
        const long double z = (v - 1.5L) / 2.5L;
        direct += -z - 2 * std::log1p(std::exp(-z)) - std::log(2.5L);
    }
    EXPECT_NEAR(sum, static_cast<double>(direct), 1e-12 * std::fabs(static_cast<double>(direct)));
}

} // namespace
