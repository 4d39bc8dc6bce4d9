// Binary and count models: the start-value lines of the inverse Mills ratios, the fitted
// probability of each link, and estimations at the workfile's limit of 4,000,000 observations
// whose score vanishes at the estimates (checked by sums formed here, apart from the estimator).
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "estimation/limited_dependent.h"
#include "estimation/method_codes.h"
#include "numeric/distributions.h"
#include "platform/worker_pool.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

class LimitedDependent : public ::testing::Test {
  protected:
    void TearDown() override {
        clearError();
        if (wf_ != nullptr) {
            WorkfileList::forget(wf_);
            delete wf_;
        }
        clearError();
    }
    void makeUndated(int n) {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqUndated, vstring("1"), vstring(std::to_string(n).c_str())), 1);
    }
    series* makeSeries(const char* name, const std::vector<double>& values) {
        auto* s = new series(vstring(name), 1, 1);
        for (std::size_t i = 0; i < values.size(); ++i)
            s->values()[i] = values[i];
        return s;
    }
    void estimate(Equation& eq, int method, const char* spec,
                  const std::vector<const char*>& options = {}) {
        vstring words[EquationOptionCount];
        for (std::size_t i = 0; i < options.size(); ++i)
            words[i] = options[i];
        eq.setSpecificationAndEstimate(method, vstring(spec), words, nullptr, nullptr, nullptr);
    }
    static double coef(const Equation& eq, int i) { return eq.estimates->elements()[i]; }
    static double stat(const Equation& eq, int i) { return eq.estimates->statistics->value(i); }

    workfile* wf_ = nullptr;
};

// A generator of uniform draws on (0, 1) that every platform repeats.
struct Draws {
    std::uint64_t seed;
    double next() {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (double(seed >> 11) + 0.5) / double(1ull << 53);
    }
};

TEST(MillsRatioLines, CentreFollowsTheShareOfZeros) {
    double c0 = 0, c1 = 0, a0 = 0, a1 = 0;
    // The normal point with upper tail 0.8 is -0.8416; the two-term rational
    // approximation gives it within its bound of 3e-3.
    EXPECT_NEAR(limited::millsRatioLinearization(0.8, c0, c1, a0, a1), -0.8416212, 3e-3);
    EXPECT_EQ(limited::millsRatioLinearization(0.5, c0, c1, a0, a1), 0.0);
    // At r0 = 0.5 the two ratios mirror each other: lambda0(h) = -lambda1(-h),
    // so the lines share their slope and have opposite intercepts; both
    // ratios fall with h.
    EXPECT_NEAR(c0, c1, 1e-12);
    EXPECT_NEAR(a0, -a1, 1e-12);
    EXPECT_LT(c1, 0.0);
    EXPECT_GT(a1, 0.0);
}

// The fitted probability at a zero index: 1/2 for logit and probit,
// exp(-1) for the extreme value link.
TEST_F(LimitedDependent, FittedProbabilityOfEachLinkAtAZeroIndex) {
    makeUndated(8);
    makeSeries("Y", {0, 1, 0, 1, 1, 0, 0, 1});
    const struct {
        int method;
        double p;
    } cases[] = {{MethodCode::Logit, 0.5},
                 {MethodCode::Probit, 0.5},
                 {MethodCode::ExtremeValue, std::exp(-1.0)}};
    for (const auto& c : cases) {
        Equation eq;
        estimate(eq, c.method, "Y C");
        ASSERT_FALSE(errorPending()) << c.method;
        eq.newEstimator(1, 0, 1);
        EqHandler& h = *eq.handler;
        h.prepareEstimation();
        h.prepareLimited();
        ASSERT_FALSE(errorPending());
        *h.coefficients[0].cell() = 0.0;
        std::unique_ptr<series> work(series::makeUnnamed(8, NA));
        h.residuals = work.get();
        const double ll = h.binaryLogLikelihood();
        EXPECT_NEAR(h.familyValues[0], c.p, 1e-15) << c.method;
        EXPECT_NEAR(ll, 4 * std::log(c.p) + 4 * std::log(1 - c.p), 1e-12) << c.method;
        // Standardized residuals are NA where p is 0 or 1, and so is their sum.
        std::vector<double> out(8, NA);
        EXPECT_NEAR(h.limitedResiduals(out.data(), 1), 4 * (1 - c.p) / c.p + 4 * c.p / (1 - c.p),
                    1e-12);
        h.residuals = nullptr;
        eq.releaseHandler();
        clearError();
    }
}

// Logit and Poisson over 4,000,000 observations: at the estimates the
// gradient, summed here over the data, vanishes (a coefficient off by 1e-7
// would leave a sum near 0.1), and the log likelihood equals the sum of the
// observations' contributions formed here.
TEST_F(LimitedDependent, LogitAndPoissonAtTheWorkfileLimit) {
    constexpr int N = 4000000;
    makeUndated(N);
    Draws draw{38};
    std::vector<double> x(N), yb(N), yc(N);
    for (int t = 0; t < N; ++t) {
        const auto i = static_cast<std::size_t>(t);
        x[i] = 2 * draw.next() - 1;
        const double p = 1 / (1 + std::exp(-(0.3 - 1.2 * x[i])));
        yb[i] = draw.next() < p ? 1 : 0;
        // A Poisson draw of mean exp(0.5 + 0.4 x) by inversion.
        const double mean = std::exp(0.5 + 0.4 * x[i]);
        double u = draw.next(), term = std::exp(-mean), cumulative = term;
        int k = 0;
        while (u > cumulative && k < 100) {
            ++k;
            term *= mean / k;
            cumulative += term;
        }
        yc[i] = k;
    }
    // A few missing values and one observation that is no binary response.
    x[17] = NA;
    yb[1234567] = 0.5;
    makeSeries("X", x);
    makeSeries("YB", yb);
    makeSeries("YC", yc);

    Equation logit;
    estimate(logit, MethodCode::Logit, "YB C X");
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(stat(logit, Stat::Observations), N - 2);
    const double b0 = coef(logit, 0), b1 = coef(logit, 1);
    EXPECT_NEAR(b0, 0.3, 0.01);
    EXPECT_NEAR(b1, -1.2, 0.01);
    long double ll = 0, g0 = 0, g1 = 0;
    for (int t = 0; t < N; ++t) {
        const auto i = static_cast<std::size_t>(t);
        if (isNA(x[i]) || (yb[i] != 0 && yb[i] != 1)) continue;
        const double xb = b0 + b1 * x[i];
        const double p = 1 / (1 + std::exp(-xb));
        ll += yb[i] == 1 ? std::log(p) : std::log1p(-p);
        g0 += yb[i] - p;
        g1 += (yb[i] - p) * x[i];
    }
    EXPECT_NEAR(stat(logit, Stat::LogLikelihood), static_cast<double>(ll),
                1e-9 * std::fabs(static_cast<double>(ll)));
    EXPECT_LT(std::fabs(static_cast<double>(g0)), 0.02);
    EXPECT_LT(std::fabs(static_cast<double>(g1)), 0.02);

    Equation poisson;
    estimate(poisson, MethodCode::CountPoisson, "YC C X");
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(stat(poisson, Stat::Observations), N - 1);
    const double c0 = coef(poisson, 0), c1 = coef(poisson, 1);
    EXPECT_NEAR(c0, 0.5, 0.01);
    EXPECT_NEAR(c1, 0.4, 0.01);
    long double pl = 0, s0 = 0, s1 = 0;
    for (int t = 0; t < N; ++t) {
        const auto i = static_cast<std::size_t>(t);
        if (isNA(x[i])) continue;
        const double xb = c0 + c1 * x[i];
        const double m = std::exp(xb);
        pl += yc[i] * xb - m - std::lgamma(yc[i] + 1);
        s0 += yc[i] - m;
        s1 += (yc[i] - m) * x[i];
    }
    EXPECT_NEAR(stat(poisson, Stat::LogLikelihood), static_cast<double>(pl),
                1e-9 * std::fabs(static_cast<double>(pl)));
    EXPECT_LT(std::fabs(static_cast<double>(s0)), 0.02);
    EXPECT_LT(std::fabs(static_cast<double>(s1)), 0.02);
}

// The passes over observations run in fixed chunks on the worker pool:
// one thread and four give the same estimates, bit for bit, over a
// sample of many chunks with a gap (logit, probit, Poisson, negative
// binomial).
TEST_F(LimitedDependent, EstimatesDoNotDependOnTheThreadCount) {
    constexpr int N = 140000;
    makeUndated(N);
    Draws draw{7};
    std::vector<double> x(N), yb(N), yc(N);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = 2 * draw.next() - 1;
        yb[i] = draw.next() < 1 / (1 + std::exp(-(0.2 + 0.8 * x[i]))) ? 1 : 0;
        // Geometric counts (floor of an exponential): overdispersed.
        yc[i] = std::floor(-std::log(draw.next()) * 2 * std::exp(0.3 * x[i]));
    }
    x[70000] = NA;
    makeSeries("X", x);
    makeSeries("YB", yb);
    makeSeries("YC", yc);
    struct Case {
        int method;
        const char* spec;
        const char* option;
    } cases[] = {
        {MethodCode::Logit, "YB C X", ""},
        {MethodCode::Probit, "YB C X", "B"},
        {MethodCode::CountPoisson, "YC C X", ""},
        {MethodCode::CountNegBinomial, "YC C X", ""},
    };
    for (const Case& c : cases) {
        std::vector<double> first;
        for (std::size_t threads : {1u, 4u}) {
            platform::setWorkerCount(threads);
            Equation eq;
            estimate(eq, c.method, c.spec, {c.option});
            ASSERT_FALSE(errorPending()) << c.method << " " << pendingErrorCode();
            std::vector<double> got;
            const int k = eq.estimates->covariance->columnCount();
            for (int i = 0; i < k; ++i) {
                got.push_back(coef(eq, i));
                got.push_back(*eq.estimates->covariance->cellAddress(i, i));
            }
            got.push_back(stat(eq, Stat::LogLikelihood));
            if (first.empty())
                first = got;
            else
                for (std::size_t i = 0; i < got.size(); ++i)
                    EXPECT_EQ(std::memcmp(&first[i], &got[i], sizeof(double)), 0)
                        << c.method << " value " << i << ": " << first[i] << " " << got[i];
        }
    }
    platform::setWorkerCount(0);
}

} // namespace
