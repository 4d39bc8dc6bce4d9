// arch_estimation_test.cpp - the handler side of ARCH equations: start values of the variance
// models, the presample variance and the conditional variances handed over by releaseVariance,
// and the BHHH driver.
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/views.h"
#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "numeric/matrix.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

class ArchEstimation : public ::testing::Test {
  protected:
    void TearDown() override {
        clearError();
        if (wf_ != nullptr) {
            WorkfileList::forget(wf_);
            delete wf_;
        }
        clearError();
    }
    // Quarterly from 1990:1, n observations: Y = 0.5 + e with GARCH(1,1)
    // errors (0.1, 0.12, 0.8) of fixed-seed normal draws, X = |sin(t/10)|.
    void makeData(int n) {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        const int year = 1990 + (n - 1) / 4;
        const std::string end = std::to_string(year) + ":" + std::to_string((n - 1) % 4 + 1);
        ASSERT_EQ(wf_->create(FreqQuarterly, vstring("1990:1"), vstring(end.c_str())), 1);
        auto* y = new series(vstring("Y"), 1, 1);
        auto* x = new series(vstring("X"), 1, 1);
        std::uint64_t seed = 38;
        auto uniform = [&seed] {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            return (double(seed >> 11) + 0.5) / double(1ull << 53);
        };
        double e = 0.0, h = 1.25;
        for (int t = 0; t < n; ++t) {
            const double z =
                std::sqrt(-2 * std::log(uniform())) * std::cos(6.283185307179586 * uniform());
            h = 0.1 + 0.12 * e * e + 0.8 * h;
            e = std::sqrt(h) * z;
            y->values()[t] = 0.5 + e;
            x->values()[t] = std::fabs(std::sin(t / 10.0));
        }
    }
    void setUp(Equation& eq, const char* spec, std::vector<const char*> options = {},
               const char* variance = nullptr) {
        eq.familyCode = MethodCode::Arch;
        eq.methodCode = MethodCode::Arch;
        eq.specText = vstring(spec);
        eq.sampleText = vstring("@ALL");
        for (std::size_t i = 0; i < options.size(); ++i)
            eq.options[i] = vstring(options[i]);
        if (variance != nullptr) eq.varianceText = std::make_unique<vstring>(variance);
    }
    double* cells() const {
        return static_cast<coefficient*>(wf_->findObject("C", 0, false))->elements();
    }
    // The mean squared deviation of Y: the mean squared residual of the
    // least-squares fit of Y on a constant.
    double meanSquare() const {
        const double* y = static_cast<series*>(wf_->findObject("Y", 0, false))->values();
        const int n = wf_->observationCount();
        double mean = 0.0, squares = 0.0;
        for (int t = 0; t < n; ++t)
            mean += y[t] / n;
        for (int t = 0; t < n; ++t)
            squares += (y[t] - mean) * (y[t] - mean) / n;
        return squares;
    }
    workfile* wf_ = nullptr;
};

TEST_F(ArchEstimation, StartValuesOfTheVarianceModels) {
    makeData(200);
    const double s2 = meanSquare();
    const double c = 0.04; // 0.4 / (2 (1 + 1) + 6) for the component models
    struct Case {
        std::vector<const char*> options;
        const char* variance;
        std::vector<double> expected; // omega first
    } cases[] = {
        {{}, nullptr, {0.65 * s2, 0.15, 0.6}},
        {{"2", "0"}, nullptr, {0.7 * s2, 0.15, 0.05}},
        {{"T"}, nullptr, {0.65 * s2, 0.15, 0.05, 0.6}},
        {{}, "X", {s2, 0.15, 0.6, 0.0}},
        {{"C"}, nullptr, {s2, 0.5, c, c, 0.4 * c}},
        {{"A"}, "X @ X", {s2, 0.5, c, 0.0, c, c, 0.4 * c, 0.0}},
        {{"E"}, nullptr, {std::log(s2), 0.01, 0.01, 0.01}},
    };
    for (const Case& k : cases) {
        Equation eq;
        setUp(eq, "Y C", k.options, k.variance);
        std::unique_ptr<series> scratch(series::makeUnnamed(wf_->observationCount(), NA));
        EqHandler handler(eq, 1, 0, 0);
        handler.residuals = scratch.get();
        handler.prepareEstimation();
        ASSERT_FALSE(errorPending());
        ASSERT_EQ(handler.coefCount, 1 + static_cast<int>(k.expected.size()));
        handler.archStartingValuesList();
        ASSERT_FALSE(errorPending());
        EXPECT_NEAR(handler.backcastValue, s2, 1e-12);
        const double* b = cells();
        const double* y = static_cast<series*>(wf_->findObject("Y", 0, false))->values();
        double mean = 0.0;
        for (int t = 0; t < 200; ++t)
            mean += y[t] / 200;
        EXPECT_NEAR(b[0], mean, 1e-12);
        for (std::size_t i = 0; i < k.expected.size(); ++i)
            EXPECT_NEAR(b[i + 1], k.expected[i], 1e-12) << k.options.size() << " " << i;
    }

    // S: the coefficients stay as they are.
    Equation kept;
    setUp(kept, "Y C", {"S"});
    for (int i = 0; i < 4; ++i)
        cells()[i] = 7.0 + i;
    std::unique_ptr<series> scratch(series::makeUnnamed(wf_->observationCount(), NA));
    EqHandler handler(kept, 1, 0, 0);
    handler.residuals = scratch.get();
    handler.prepareEstimation();
    handler.archStartingValuesList();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cells()[i], 7.0 + i);
    EXPECT_TRUE(isNA(handler.backcastValue));
}

// The variances an estimated equation hands over start from the backcast
// 0.7^97 s2 + 0.3 sum 0.7^j e(j)^2 over the first 97 residuals (s2 with
// option Z) and follow h(t) = omega + alpha e(t-1)^2 + beta h(t-1).
TEST_F(ArchEstimation, ReleasedVariancesFollowTheBackcastAndTheRecursion) {
    makeData(200);
    for (const char* option : {"", "Z"}) {
        Equation eq;
        vstring words[EquationOptionCount];
        words[0] = option;
        eq.setSpecificationAndEstimate(MethodCode::Arch, vstring("Y C"), words, nullptr, nullptr,
                                       nullptr);
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        ASSERT_EQ(eq.hasEstimates, 1);
        const double s2 = eq.estimates->statistics->value(Stat::ArchBackcast);
        EXPECT_NEAR(s2, meanSquare(), 1e-12);
        const double* b = eq.estimates->elements();

        std::unique_ptr<series> resid(series::makeUnnamed(wf_->observationCount(), NA));
        sample* over = nullptr;
        series* variance = nullptr;
        {
            EqHandler handler(eq, 1, 0, 0);
            handler.residuals = resid.get();
            handler.prepareEstimation();
            handler.backcastValue = s2;
            handler.releaseVariance(over, variance);
            ASSERT_FALSE(errorPending());
            EXPECT_EQ(handler.estimationSample, nullptr);
        }
        std::unique_ptr<sample> ownedSample(over);
        std::unique_ptr<series> ownedVariance(variance);
        ASSERT_NE(over, nullptr);
        ASSERT_NE(variance, nullptr);
        const double* e = resid->values();
        const double* h = variance->values();
        double h0 = s2;
        if (option[0] == '\0') {
            double sum = 0.0;
            for (int j = 0; j < 97; ++j)
                sum += std::pow(0.7, j) * e[j] * e[j];
            h0 = std::pow(0.7, 97) * s2 + 0.3 * sum;
        }
        EXPECT_NEAR(h[0], b[1] + (b[2] + b[3]) * h0, 1e-12) << option;
        for (int t = 1; t < 200; ++t)
            ASSERT_NEAR(h[t], b[1] + b[2] * e[t - 1] * e[t - 1] + b[3] * h[t - 1], 1e-12) << t;
    }
}

TEST_F(ArchEstimation, DynamicForecastVarianceRunsTheConditionalVarianceThroughTheArTerm) {
    // With the coefficient covariance set to zero the forecast variance of
    // an AR(1) mean at step h is the sum over j = 0 .. h of phi^2j times the
    // conditional variance forecast j observations before.
    makeData(200);
    auto* eq = new Equation;
    ASSERT_TRUE(eq->rename(vstring("EQ1"), 1, 1));
    vstring words[EquationOptionCount];
    eq->setSpecificationAndEstimate(MethodCode::Arch, vstring("Y C AR(1)"), words, nullptr,
                                    nullptr, nullptr);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    ASSERT_EQ(eq->hasEstimates, 1);
    const double phi = eq->estimates->elements()[1];
    EXPECT_GT(std::fabs(phi), 0.001);
    TriangularMatrix& v = *eq->estimates->covariance;
    for (int c = 0; c < v.columnCount(); ++c)
        for (int r = c; r < v.columnCount(); ++r)
            *v.cellAddress(c, r) = 0.0;
    wf_->currentSample()->setFromText(vstring("2027:3 2039:4"), 0);
    vstring options[CommandOptionCount];
    eq->forecast(150, options, vstring("YF SE V"));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    const double* se = static_cast<series*>(wf_->findObject("SE", 0, false))->values();
    const double* h = static_cast<series*>(wf_->findObject("V", 0, false))->values();
    EXPECT_TRUE(isNA(se[149]));
    for (int t = 150; t < 200; ++t) {
        double expected = 0.0;
        for (int j = 0; j <= t - 150; ++j)
            expected += std::pow(phi, 2 * j) * h[t - j];
        ASSERT_NEAR(se[t] * se[t], expected, 1e-12 * expected) << t;
    }
    // The variance forecast itself is no constant: the sum is not s^2 times
    // the weights.
    EXPECT_NE(h[150], h[199]);
    delete eq;
}

TEST_F(ArchEstimation, BhhhStepsReachTheMarquardtEstimates) {
    makeData(400);
    Equation marquardt, bhhh;
    vstring words[EquationOptionCount];
    words[0] = "C=1e-10";
    marquardt.setSpecificationAndEstimate(MethodCode::Arch, vstring("Y C"), words, nullptr,
                                          nullptr, nullptr);
    words[1] = "B";
    bhhh.setSpecificationAndEstimate(MethodCode::Arch, vstring("Y C"), words, nullptr, nullptr,
                                     nullptr);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(bhhh.estimates->elements()[i], marquardt.estimates->elements()[i], 1e-5) << i;
    EXPECT_NEAR(bhhh.estimates->statistics->value(Stat::LogLikelihood),
                marquardt.estimates->statistics->value(Stat::LogLikelihood), 1e-8);
}

// An explicit mean equation over the workfile's limit of observations: the
// residuals y - (c1 + c2 x^c3) go into the residual series, and the log
// likelihood is that of the GARCH(1,1) recursion on them from h0 = s2 (no
// backcast), summed here by hand.
TEST_F(ArchEstimation, ExplicitMeanResidualsOverFourMillionObservations) {
    clearError();
    constexpr int n = 4000000;
    wf_ = new workfile;
    WorkfileList::add(wf_, nullptr);
    setCurrentWorkfile(wf_);
    ASSERT_EQ(wf_->create(FreqUndated, vstring("1"), vstring(std::to_string(n).c_str())), 1);
    auto* y = new series(vstring("Y"), 1, 1);
    auto* x = new series(vstring("X"), 1, 1);
    for (int t = 0; t < n; ++t) {
        x->values()[t] = 1.0 + (t % 7) * 0.25;
        y->values()[t] = 0.5 + 1.2 * std::pow(x->values()[t], 0.7) + ((t % 5) - 2) * 0.3;
    }
    Equation eq;
    setUp(eq, "Y = C(1) + C(2)*X^C(3)", {"Z"});
    const double b[6] = {0.4, 1.1, 0.8, 0.05, 0.1, 0.8};
    std::unique_ptr<series> resid(series::makeUnnamed(n, NA));
    EqHandler handler(eq, 1, 0, 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    handler.residuals = resid.get();
    handler.prepareEstimation();
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    ASSERT_EQ(handler.coefCount, 6);
    for (int i = 0; i < 6; ++i)
        *handler.coefficients[static_cast<std::size_t>(i)].cell() = b[i];
    const double s2 = 0.2;
    handler.backcastValue = s2;
    double ssr = 0.0;
    const double logL = handler.archLikelihood(1, nullptr, nullptr, &ssr, 0, nullptr);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    const double* e = resid->values();
    const double* yv = y->values();
    const double* xv = x->values();
    long double sum = 0.0L, squares = 0.0L;
    double h = s2, previous = s2;
    for (int t = 0; t < n; ++t) {
        const double expected = yv[t] - (b[0] + b[1] * std::pow(xv[t], b[2]));
        if (std::fabs(e[t] - expected) > 1e-13) {
            ADD_FAILURE() << "residual at " << t << ": " << e[t] << " against " << expected;
            break;
        }
        h = b[3] + b[4] * previous + b[5] * h;
        sum += -0.5 * (std::log(h) + expected * expected / h) - 0.9189385332046727;
        squares += expected * expected;
        previous = expected * expected;
    }
    EXPECT_NEAR(logL / static_cast<double>(sum), 1.0, 1e-11);
    EXPECT_NEAR(ssr / static_cast<double>(squares), 1.0, 1e-11);
}

} // namespace

// The scores of GARCH(1,1) and TARCH(1,1) with a regression mean, analytic
// by default and numeric with DERIV=AN, equal the derivatives of each
// observation's log likelihood worked out here. With
// e(t) = y - b0 - b1 x and the backcast h0 = 0.7^m s2 + 0.3 sum 0.7^j e(j)^2
// (m = 97), h(0) = w + (a + b) h0 (no threshold term at the first
// observation), h(t) = w + (a + g I(e(t-1) < 0)) e(t-1)^2 + b h(t-1); the
// derivative of h follows the same recursion, and
// dl/dtheta = -0.5 (1/h - e^2/h^2) dh - (e/h) de.
TEST_F(ArchEstimation, ScoresEqualTheAnalyticDerivatives) {
    makeData(300);
    const double* y = static_cast<series*>(wf_->findObject("Y", 0, false))->values();
    const double* x = static_cast<series*>(wf_->findObject("X", 0, false))->values();
    const int n = 300;
    for (int run = 0; run < 4; ++run) {
        const bool threshold = run % 2 == 1;
        std::vector<const char*> options;
        if (threshold) options.push_back("T");
        if (run >= 2) options.push_back("DERIV=AN");
        Equation eq;
        setUp(eq, "Y C X", options);
        std::unique_ptr<series> resid(series::makeUnnamed(wf_->observationCount(), NA));
        EqHandler handler(eq, 1, 0, 0);
        handler.residuals = resid.get();
        handler.prepareEstimation();
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        // b0, b1, w, a, (g), b
        const std::vector<double> theta = threshold
                                              ? std::vector<double>{0.45, 0.1, 0.12, 0.1, 0.06, 0.75}
                                              : std::vector<double>{0.45, 0.1, 0.12, 0.1, 0.75};
        const int k = static_cast<int>(theta.size());
        ASSERT_EQ(handler.coefCount, k);
        for (int i = 0; i < k; ++i)
            *handler.coefficients[static_cast<std::size_t>(i)].cell() = theta[static_cast<std::size_t>(i)];
        const double s2 = 1.3;
        handler.backcastValue = s2;
        handler.archScores();
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        ASSERT_EQ(handler.archScoreColumns.size(), static_cast<std::size_t>((k + 1) * n));

        const double b0 = theta[0], b1 = theta[1], w = theta[2], a = theta[3];
        const double g = threshold ? theta[4] : 0.0, b = theta[static_cast<std::size_t>(k - 1)];
        std::vector<double> e(n);
        std::vector<std::vector<double>> de(n, std::vector<double>(k, 0.0));
        for (int t = 0; t < n; ++t) {
            e[t] = y[t] - b0 - b1 * x[t];
            de[t][0] = -1.0;
            de[t][1] = -x[t];
        }
        double h0 = std::pow(0.7, 97) * s2;
        std::vector<double> dh0(k, 0.0);
        for (int j = 0; j < 97; ++j) {
            h0 += 0.3 * std::pow(0.7, j) * e[j] * e[j];
            for (int i = 0; i < 2; ++i)
                dh0[i] += 0.3 * std::pow(0.7, j) * 2 * e[j] * de[j][i];
        }
        double hPrev = h0;
        std::vector<double> dhPrev(k, 0.0);
        const int bAt = k - 1, gAt = 4;
        for (int t = 0; t < n; ++t) {
            double h;
            std::vector<double> dh(k, 0.0);
            if (t == 0) {
                h = w + (a + b) * h0;
                for (int i = 0; i < k; ++i)
                    dh[i] = (a + b) * dh0[i];
                dh[2] += 1.0;
                dh[3] += h0;
                dh[bAt] += h0;
            } else {
                const double square = e[t - 1] * e[t - 1];
                const double weight = a + (threshold && e[t - 1] < 0 ? g : 0.0);
                h = w + weight * square + b * hPrev;
                for (int i = 0; i < k; ++i)
                    dh[i] = weight * 2 * e[t - 1] * de[t - 1][i] + b * dhPrev[i];
                dh[2] += 1.0;
                dh[3] += square;
                if (threshold && e[t - 1] < 0) dh[gAt] += square;
                dh[bAt] += hPrev;
            }
            for (int i = 0; i < k; ++i) {
                const double score =
                    -0.5 * (1 / h - e[t] * e[t] / (h * h)) * dh[i] - e[t] / h * de[t][i];
                const double numeric =
                    handler.archScoreColumns[static_cast<std::size_t>((i + 1) * n + t)];
                ASSERT_NEAR(numeric, score, 1e-7 * (1 + std::fabs(score)))
                    << (threshold ? "TARCH" : "GARCH") << (run >= 2 ? " numeric" : "")
                    << " coefficient " << i << " at " << t;
            }
            hPrev = h;
            dhPrev = dh;
        }
    }
}

// The scores summed over the sample equal the gradient of the log
// likelihood, taken here by central differences of whole evaluations
// (Richardson-extrapolated, steps 1e-4 and 5e-5): for the models with
// analytic scores (with the backcast, whose presample variance moves with
// the mean coefficients, and without it; variance regressors; an explicit
// mean equation; the component models with permanent and transitory
// regressors; AR errors) and for those that keep numeric ones (an in-mean
// term, MA errors, DERIV=AN).
TEST_F(ArchEstimation, ScoresSumToTheGradientOfTheLikelihood) {
    makeData(300);
    struct Case {
        const char* spec;
        std::vector<const char*> options;
        const char* variance;
        std::vector<double> theta; // mean coefficients, then omega first
        bool analytic;
    } cases[] = {
        {"Y C X", {}, nullptr, {0.45, 0.1, 0.12, 0.1, 0.75}, true},
        {"Y C X", {"T"}, nullptr, {0.45, 0.1, 0.12, 0.1, 0.06, 0.75}, true},
        {"Y C X", {"2", "0"}, nullptr, {0.45, 0.1, 0.5, 0.2, 0.15}, true},
        {"Y C X", {"2", "2", "Z"}, "X", {0.45, 0.1, 0.1, 0.08, 0.05, 0.5, 0.2, 0.05}, true},
        {"Y C X", {"E"}, nullptr, {0.45, 0.1, -0.05, 0.2, -0.05, 0.9}, true},
        {"Y C X", {"2", "1", "E"}, nullptr, {0.45, 0.1, -0.05, 0.15, -0.04, 0.08, 0.02, 0.9}, true},
        {"Y = C(1) + C(2)*EXP(C(3)*X)", {}, nullptr, {0.3, 0.1, 0.5, 0.12, 0.1, 0.75}, true},
        // omega, rho, phi, (deltaP), alpha, (gamma), beta, (deltaT)
        {"Y C X", {"C"}, nullptr, {0.45, 0.1, 1.1, 0.95, 0.04, 0.1, 0.6}, true},
        {"Y C X", {"A"}, "X @ X", {0.45, 0.1, 1.1, 0.95, 0.04, 0.05, 0.1, 0.05, 0.6, 0.03}, true},
        {"Y C X", {"DERIV=AN"}, nullptr, {0.45, 0.1, 0.12, 0.1, 0.75}, false},
        {"Y C X", {"M"}, nullptr, {0.1, 0.4, 0.1, 0.12, 0.1, 0.75}, false},
        {"Y C X AR(1) SAR(4)", {}, nullptr, {0.45, 0.1, 0.1, 0.05, 0.12, 0.1, 0.75}, true},
        {"Y = C(1) + C(2)*EXP(C(3)*X) + [AR(1)=C(4)]", {"Z"}, nullptr,
         {0.3, 0.1, 0.5, 0.1, 0.12, 0.1, 0.75}, true},
        {"Y = C(1) + C(2)*X + [AR(1)=C(3)]", {}, nullptr, {0.45, 0.1, 0.1, 0.12, 0.1, 0.75}, true},
        {"Y C MA(1)", {}, nullptr, {0.5, 0.1, 0.12, 0.1, 0.75}, false},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.spec) + " " + std::to_string(c.options.size()) +
                                 (c.options.empty() ? "" : c.options.back());
        Equation eq;
        setUp(eq, c.spec, c.options, c.variance);
        std::unique_ptr<series> resid(series::makeUnnamed(wf_->observationCount(), NA));
        EqHandler handler(eq, 1, 0, 0);
        handler.residuals = resid.get();
        handler.prepareEstimation();
        ASSERT_FALSE(errorPending()) << name << " " << pendingErrorCode();
        const int k = static_cast<int>(c.theta.size());
        ASSERT_EQ(handler.coefCount, k) << name;
        EXPECT_EQ(handler.archScoresAreAnalytic(), c.analytic) << name;
        for (int i = 0; i < k; ++i)
            *handler.coefficients[static_cast<std::size_t>(i)].cell() = c.theta[static_cast<std::size_t>(i)];
        handler.backcastValue = 1.3;
        handler.archScores();
        ASSERT_FALSE(errorPending()) << name << " " << pendingErrorCode();
        const int n = handler.estimationSample->includedCount;
        ASSERT_EQ(handler.archScoreColumns.size(), static_cast<std::size_t>((k + 1) * n)) << name;
        auto logL = [&] {
            int problem = 1;
            const double v = handler.archLikelihood(1, nullptr, nullptr, nullptr, 0, &problem);
            EXPECT_EQ(problem, 0) << name;
            return v;
        };
        for (int i = 0; i < k; ++i) {
            double* cell = handler.coefficients[static_cast<std::size_t>(i)].cell();
            const double b = *cell;
            auto central = [&](double h) {
                *cell = b + h;
                const double up = logL();
                *cell = b - h;
                const double down = logL();
                *cell = b;
                return (up - down) / (2 * h);
            };
            const double gradient = (4 * central(5e-5) - central(1e-4)) / 3;
            double sum = 0.0;
            for (int t = 0; t < n; ++t)
                sum += handler.archScoreColumns[static_cast<std::size_t>((i + 1) * n + t)];
            EXPECT_NEAR(sum, gradient, 1e-6 * (1 + std::fabs(gradient))) << name << " coefficient " << i;
        }
    }
}
