// Ordered and censored models: the partial moments of the three error distributions against
// numeric integrals, the analytic information of each likelihood against differences of the
// likelihood itself, and estimations at the workfile's limit of 4,000,000 observations whose
// score vanishes at the estimates (sums formed here, apart from the estimator).
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "estimation/error_distributions.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class OrderedCensored : public ::testing::Test {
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

struct Draws {
    std::uint64_t seed;
    double next() {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (double(seed >> 11) + 0.5) / double(1ull << 53);
    }
    double normal() {
        const double u = next(), v = next();
        return std::sqrt(-2 * std::log(u)) * std::cos(6.283185307179586 * v);
    }
};

// The integral of g over (a, b) by Simpson's rule on 20000 panels.
double simpson(const std::function<double(double)>& g, double a, double b) {
    const int n = 20000;
    const double h = (b - a) / n;
    double sum = g(a) + g(b);
    for (int i = 1; i < n; ++i)
        sum += (i % 2 == 1 ? 4 : 2) * g(a + i * h);
    return sum * h / 3;
}

// M1(z) and M2(z), the integrals of t f(t) and t^2 f(t) up to z, and their
// values over the whole line.
template <class Dist>
void checkPartialMoments(double lowest, double highest) {
    for (double z : {-3.0, -0.7, 0.0, 0.4, 1.9}) {
        const double m1 = simpson([](double t) { return t * Dist::pdf(t); }, lowest, z);
        const double m2 = simpson([](double t) { return t * t * Dist::pdf(t); }, lowest, z);
        EXPECT_NEAR(Dist::partialMean(z), m1, 1e-8) << z;
        EXPECT_NEAR(Dist::partialSecondMoment(z), m2, 1e-6) << z;
    }
    EXPECT_NEAR(Dist::FullMean, simpson([](double t) { return t * Dist::pdf(t); }, lowest, highest),
                1e-8);
    EXPECT_NEAR(Dist::FullSecondMoment,
                simpson([](double t) { return t * t * Dist::pdf(t); }, lowest, highest), 1e-7);
    // The ratios f'/f and f''/f and the log density of the closed forms,
    // against the density.
    for (double z : {-8.0, -1.5, 0.3, 1.1, 3.0}) {
        EXPECT_NEAR(Dist::logPdf(z), std::log(Dist::pdf(z)), 1e-11 * (1 + std::fabs(z * z))) << z;
    }
    for (double z : {-1.5, 0.3, 1.1}) {
        const double h = 1e-4;
        const double f = Dist::pdf(z);
        EXPECT_NEAR(Dist::slopeRatio(z), (Dist::pdf(z + h) - Dist::pdf(z - h)) / (2 * h) / f,
                    1e-6);
        EXPECT_NEAR(Dist::curvatureRatio(z),
                    (Dist::pdf(z + h) - 2 * f + Dist::pdf(z - h)) / (h * h) / f, 1e-5);
    }
}

TEST(ErrorDistributions, PartialMomentsMatchTheirIntegrals) {
    checkPartialMoments<limited::NormalError>(-12, 12);
    checkPartialMoments<limited::LogisticError>(-40, 40);
    checkPartialMoments<limited::ExtremeError>(-40, 4);
    EXPECT_FALSE(errorPending());
    clearError();
}

// The analytic information of each model (minus the Hessian of the log
// likelihood, and the outer product of the scores' sum as its gradient
// row) against central differences of the log likelihood at a point away
// from the optimum.
TEST_F(OrderedCensored, AnalyticInformationMatchesTheLikelihoodsDifferences) {
    makeUndated(40);
    Draws draw{7};
    std::vector<double> x(40), latent(40), y3(40), yc(40), top(40);
    for (int t = 0; t < 40; ++t) {
        const auto i = static_cast<std::size_t>(t);
        x[i] = 2 * draw.next() - 1;
        latent[i] = 0.3 + 0.9 * x[i] + draw.normal();
        y3[i] = latent[i] < -0.2 ? 1 : latent[i] < 0.8 ? 2 : 4;
        top[i] = 1.5 + 0.2 * x[i];
        yc[i] = std::min(std::max(latent[i], 0.0), top[i]);
    }
    makeSeries("X", x);
    makeSeries("Y3", y3);
    makeSeries("YC", yc);
    makeSeries("TOP", top);
    const struct {
        int method;
        const char* spec;
        std::vector<const char*> options;
    } cases[] = {
        {MethodCode::OrderedProbit, "Y3 X", {}},
        {MethodCode::OrderedLogit, "Y3 X", {}},
        {MethodCode::OrderedExtreme, "Y3 X", {}},
        {MethodCode::CensoredNormal, "YC C X", {"R=TOP"}},
        {MethodCode::CensoredLogistic, "YC C X", {"R=TOP"}},
        {MethodCode::CensoredExtreme, "YC C X", {"R=TOP"}},
        {MethodCode::CensoredNormal, "YC C X", {"R=TOP", "T"}},
        {MethodCode::CensoredLogistic, "YC C X", {"R=TOP", "T"}},
        {MethodCode::CensoredExtreme, "YC C X", {"T"}},
    };
    for (const auto& c : cases) {
        Equation eq;
        estimate(eq, c.method, c.spec, c.options);
        ASSERT_FALSE(errorPending()) << c.method << " " << pendingErrorCode();
        eq.newEstimator(1, 0, 1);
        EqHandler& h = *eq.handler;
        h.prepareEstimation();
        ASSERT_FALSE(errorPending());
        std::unique_ptr<series> work(series::makeUnnamed(40, NA));
        h.residuals = work.get();
        const int k = h.coefCount;
        // Away from the estimates: each coefficient moved by 0.1.
        std::vector<double> at(static_cast<std::size_t>(k));
        for (int j = 0; j < k; ++j)
            at[static_cast<std::size_t>(j)] = coef(eq, j) + 0.1 * (j % 2 == 0 ? 1 : -1);
        auto set = [&](const std::vector<double>& b) {
            for (int j = 0; j < k; ++j)
                *h.coefficients[static_cast<std::size_t>(j)].cell() = b[static_cast<std::size_t>(j)];
        };
        auto ll = [&](std::vector<double> b, int i, double di, int j, double dj) {
            b[static_cast<std::size_t>(i)] += di;
            b[static_cast<std::size_t>(j)] += dj;
            set(b);
            return h.limitedLogLikelihood();
        };
        set(at);
        h.limitedLogLikelihood();
        TriangularMatrix information(k + 1), outer(k + 1);
        h.limitedInformation(information, 1);
        set(at);
        h.limitedLogLikelihood();
        h.limitedInformation(outer, 0);
        ASSERT_FALSE(errorPending()) << c.method;
        EXPECT_EQ(*information.cellAddress(0, 0), h.obsCount);
        const double e = 1e-4;
        for (int i = 0; i < k; ++i) {
            const double g = (ll(at, i, e, i, 0) - ll(at, i, -e, i, 0)) / (2 * e);
            EXPECT_NEAR(*information.cellAddress(0, i + 1), g, 1e-6 * (1 + std::fabs(g)))
                << c.method << " gradient " << i;
            EXPECT_NEAR(*outer.cellAddress(0, i + 1), g, 1e-6 * (1 + std::fabs(g)));
            for (int j = i; j < k; ++j) {
                const double second = (ll(at, i, e, j, e) - ll(at, i, e, j, -e) -
                                       ll(at, i, -e, j, e) + ll(at, i, -e, j, -e)) /
                                      (4 * e * e);
                EXPECT_NEAR(*information.cellAddress(i + 1, j + 1), -second,
                            1e-4 * (1 + std::fabs(second)))
                    << c.method << " " << i << "," << j;
            }
        }
        h.residuals = nullptr;
        eq.releaseHandler();
        clearError();
    }
}

// A censored and an ordered probit over 4,000,000 observations: at the
// estimates the score, summed here over the data, vanishes, and the log
// likelihood equals the sum of the contributions formed here.
TEST_F(OrderedCensored, TobitAndOrderedProbitAtTheWorkfileLimit) {
    constexpr int N = 4000000;
    makeUndated(N);
    Draws draw{52};
    std::vector<double> x(N), yc(N), yo(N);
    for (int t = 0; t < N; ++t) {
        const auto i = static_cast<std::size_t>(t);
        x[i] = 2 * draw.next() - 1;
        const double latent = 0.2 + 0.8 * x[i] + draw.normal();
        yc[i] = latent > 0 ? latent : 0.0;
        yo[i] = latent < -0.3 ? 0 : latent < 0.9 ? 1 : 2;
    }
    x[11] = NA;
    makeSeries("X", x);
    makeSeries("YC", yc);
    makeSeries("YO", yo);

    Equation tobit;
    estimate(tobit, MethodCode::CensoredNormal, "YC C X");
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(stat(tobit, Stat::Observations), N - 1);
    const double b0 = coef(tobit, 0), b1 = coef(tobit, 1), s = coef(tobit, 2);
    EXPECT_NEAR(b0, 0.2, 0.01);
    EXPECT_NEAR(b1, 0.8, 0.01);
    EXPECT_NEAR(s, 1.0, 0.01);
    long double ll = 0, g0 = 0, g1 = 0, gs = 0;
    for (int t = 0; t < N; ++t) {
        const auto i = static_cast<std::size_t>(t);
        if (isNA(x[i])) continue;
        const double xb = b0 + b1 * x[i];
        if (yc[i] <= 0) {
            const double z = -xb / s;
            const double lambda = normalDensity(z) / normalCdf(z);
            ll += std::log(normalCdf(z));
            g0 += -lambda / s;
            g1 += -lambda / s * x[i];
            gs += -lambda * z / s;
        } else {
            const double z = (yc[i] - xb) / s;
            ll += -0.5 * z * z - std::log(s) - 0.918938533204672742;
            g0 += z / s;
            g1 += z / s * x[i];
            gs += (z * z - 1) / s;
        }
    }
    EXPECT_NEAR(stat(tobit, Stat::LogLikelihood), static_cast<double>(ll),
                1e-9 * std::fabs(static_cast<double>(ll)));
    EXPECT_LT(std::fabs(static_cast<double>(g0)), 0.02);
    EXPECT_LT(std::fabs(static_cast<double>(g1)), 0.02);
    EXPECT_LT(std::fabs(static_cast<double>(gs)), 0.02);

    Equation ordered;
    estimate(ordered, MethodCode::OrderedProbit, "YO X");
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(stat(ordered, Stat::Observations), N - 1);
    const double c = coef(ordered, 0), mu1 = coef(ordered, 1), mu2 = coef(ordered, 2);
    // The latent index without its constant: limits -0.3 - 0.2, 0.9 - 0.2.
    EXPECT_NEAR(c, 0.8, 0.01);
    EXPECT_NEAR(mu1, -0.5, 0.01);
    EXPECT_NEAR(mu2, 0.7, 0.01);
    long double ol = 0, h0 = 0, h1 = 0, h2 = 0;
    for (int t = 0; t < N; ++t) {
        const auto i = static_cast<std::size_t>(t);
        if (isNA(x[i])) continue;
        const double xb = c * x[i];
        const int j = static_cast<int>(yo[i]);
        const double up = j == 2 ? 1.0 : normalCdf((j == 0 ? mu1 : mu2) - xb);
        const double lo = j == 0 ? 0.0 : normalCdf((j == 1 ? mu1 : mu2) - xb);
        const double fu = j == 2 ? 0.0 : normalDensity((j == 0 ? mu1 : mu2) - xb);
        const double fl = j == 0 ? 0.0 : normalDensity((j == 1 ? mu1 : mu2) - xb);
        const double p = up - lo;
        ol += std::log(p);
        h0 += -(fu - fl) / p * x[i];
        if (j == 0) h1 += fu / p;
        if (j == 1) {
            h2 += fu / p;
            h1 -= fl / p;
        }
        if (j == 2) h2 -= fl / p;
    }
    EXPECT_NEAR(stat(ordered, Stat::LogLikelihood), static_cast<double>(ol),
                1e-9 * std::fabs(static_cast<double>(ol)));
    EXPECT_LT(std::fabs(static_cast<double>(h0)), 0.02);
    EXPECT_LT(std::fabs(static_cast<double>(h1)), 0.02);
    EXPECT_LT(std::fabs(static_cast<double>(h2)), 0.02);
}

// The equation's views 34 and 35 store the limit points and their covariance
// under generated names and show no view. Without regressors the limit points
// are the normal quantiles of the cumulative shares: 2/10 and 5/10 here.
TEST_F(OrderedCensored, LimitViewsStoreTheLimitPoints) {
    makeUndated(10);
    makeSeries("YO", {0, 0, 1, 1, 1, 2, 2, 2, 2, 2});
    Equation eq;
    estimate(eq, MethodCode::OrderedProbit, "YO");
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(eq.makeView(34, 1), nullptr);
    EXPECT_EQ(eq.makeView(35, 1), nullptr);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    auto* limits = dynamic_cast<BaseMatrix*>(wf_->findObject("LIMITS01", 0, false));
    auto* covariance = dynamic_cast<BaseMatrix*>(wf_->findObject("VLIMITS01", 0, false));
    ASSERT_NE(limits, nullptr);
    ASSERT_NE(covariance, nullptr);
    ASSERT_EQ(limits->rowCount() * limits->columnCount(), 2);
    EXPECT_NEAR(*limits->cellAddress(0, 0), -0.8416212335729143, 1e-6);
    EXPECT_NEAR(limits->rowCount() == 2 ? *limits->cellAddress(0, 1) : *limits->cellAddress(1, 0),
                0.0, 1e-6);
    EXPECT_EQ(covariance->rowCount(), 2);
    EXPECT_EQ(covariance->columnCount(), 2);
    // The information of the two limits: the variance of the first is
    // p1 (1 - p1) / (n f(mu1)^2) with p1 = 0.2.
    const double f = 0.2799619204078084; // normal density at -0.8416...
    EXPECT_NEAR(*covariance->cellAddress(0, 0), 0.2 * 0.8 / (10 * f * f), 1e-5);
}

} // namespace
