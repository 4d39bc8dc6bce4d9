// derivative_views_test.cpp - gradient and derivative views of equations and the series of
// MAKEGRADS and MAKEDERIVS: values against sums formed here from the data, gradients that
// vanish at the estimates of logit, Poisson and least squares (also over 4,000,000
// observations), the Newton direction of a singular curvature, and the errors.
#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "estimation/derivative_views.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "numeric/matrix.h"
#include "table/table.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// As inside a program: the procedures show no window.
class DerivativeViews : public ::testing::Test {
  protected:
    void SetUp() override { setProgramRunning(true); }
    void TearDown() override {
        setProgramRunning(false);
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
    const double* values(const char* name) const {
        auto* s = dynamic_cast<series*>(wf_->findObject(name, 0, false));
        return s != nullptr ? s->values() : nullptr;
    }
    double* c() const { return static_cast<coefficient*>(wf_->findObject("C", 0, false))->elements(); }
    static void estimate(Equation& eq, int method, const char* spec,
                         const std::vector<const char*>& options = {},
                         const char* instruments = nullptr) {
        vstring words[EquationOptionCount];
        for (std::size_t i = 0; i < options.size(); ++i)
            words[i] = options[i];
        std::unique_ptr<vstring> inst;
        if (instruments != nullptr) inst = std::make_unique<vstring>(instruments);
        eq.setSpecificationAndEstimate(method, vstring(spec), words, inst.get(), nullptr, nullptr);
    }
    // The specification without estimates: the views read the current C.
    static void specify(Equation& eq, int method, const char* spec,
                        const std::vector<const char*>& options = {}) {
        vstring words[EquationOptionCount];
        for (std::size_t i = 0; i < options.size(); ++i)
            words[i] = options[i];
        eq.setSpecificationAndCheck(method, vstring(spec), words, nullptr, nullptr);
    }
    // The numbers of a coefficient's row of the gradient table (sum, mean,
    // Newton direction), read back from their text.
    static std::vector<double> gradientRow(Table& table, const char* name) {
        for (const std::string& line : table.textLines()) {
            const auto at = line.find(name);
            if (at == std::string::npos || line.find("Specification") != std::string::npos)
                continue;
            std::vector<double> out;
            const char* p = line.c_str() + at + std::string(name).size();
            for (int i = 0; i < 3; ++i) {
                while (*p == ' ')
                    ++p;
                if (std::string(p, 2) == "NA") {
                    out.push_back(NA);
                    p += 2;
                    continue;
                }
                char* end = nullptr;
                out.push_back(std::strtod(p, &end));
                p = end;
            }
            return out;
        }
        return {};
    }
    static bool hasLine(Table& table, const std::string& text) {
        for (const std::string& line : table.textLines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    workfile* wf_ = nullptr;
};

const std::vector<double> X = {0.3, 1.2, -0.4, 0.8, 0.1, 2.0, -1.1, 0.2, 0.5, -0.3, 1.5, 0.9};
const std::vector<double> B = {0, 1, 0, 0, 1, 1, 0, 1, 0, 0, 1, 0};
const std::vector<double> N = {1, 3, 0, 2, 1, 6, 0, 1, 2, 0, 4, 3};
const std::vector<double> W = {1, 2, 1, 0.5, 1, 3, 1, 1, 2, 1, 0.5, 1};

// Weighted least squares without estimates at C = (1, 2): the series
// are -2 w^2 e x per observation, with e = y - 1 - 2x and w the weight
// scaled to mean 1 as the estimator takes it (the weights sum to 15), and
// the derivatives -1 and -x; the table sums them and divides by the twelve
// observations.
TEST_F(DerivativeViews, WeightedLeastSquaresTermsAreFormedFromTheResiduals) {
    makeUndated(12);
    std::vector<double> y(12);
    for (int t = 0; t < 12; ++t)
        y[std::size_t(t)] = 0.5 + 2.5 * X[std::size_t(t)] + 0.1 * t * t;
    makeSeries("X", X);
    makeSeries("Y", y);
    makeSeries("W", W);
    Equation eq;
    specify(eq, MethodCode::LeastSquares, "Y C X", {"W=W"});
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    c()[0] = 1;
    c()[1] = 2;
    makeDerivativeGroup(eq, true, vstring("G1 G2"), nullptr);
    makeDerivativeGroup(eq, false, vstring("D1"), nullptr);
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    EXPECT_EQ(c()[0], 1);
    EXPECT_EQ(c()[1], 2);
    double sum[2] = {0, 0};
    for (int t = 0; t < 12; ++t) {
        const double x = X[std::size_t(t)], w = W[std::size_t(t)] / (15.0 / 12);
        const double e = y[std::size_t(t)] - 1 - 2 * x;
        EXPECT_NEAR(values("G1")[t], -2 * w * w * e, 1e-12) << t;
        EXPECT_NEAR(values("G2")[t], -2 * w * w * e * x, 1e-12) << t;
        EXPECT_EQ(values("D1")[t], -1.0) << t;
        EXPECT_EQ(values("DERIV01")[t], -x) << t;
        sum[0] += -2 * w * w * e;
        sum[1] += -2 * w * w * e * x;
    }
    std::unique_ptr<nobject> view(derivativeTableView(eq, true));
    auto* table = dynamic_cast<Table*>(view.get());
    ASSERT_NE(table, nullptr) << errorMessageText().text();
    EXPECT_TRUE(hasLine(*table, "Weighting series: W"));
    for (int j = 0; j < 2; ++j) {
        const std::vector<double> row = gradientRow(*table, j == 0 ? "C(1)" : "C(2)");
        ASSERT_EQ(row.size(), 3u);
        EXPECT_NEAR(row[0], sum[j], 1e-5 * std::fabs(sum[j]));
        EXPECT_NEAR(row[1], sum[j] / 12, 1e-5 * std::fabs(sum[j] / 12));
    }
}

// The views of an estimated equation read its estimates: an estimation of
// another equation that rewrites C changes none of their numbers, and the
// views leave C as they found it. At the least-squares estimates the
// gradient sums vanish.
TEST_F(DerivativeViews, ViewsReadTheEstimatesWhateverCHolds) {
    makeUndated(12);
    std::vector<double> y(12);
    for (int t = 0; t < 12; ++t)
        y[std::size_t(t)] = 1 + 0.5 * std::exp(0.8 * X[std::size_t(t)]) + 0.05 * std::sin(3.0 * t);
    makeSeries("X", X);
    makeSeries("Y", y);
    makeSeries("B", B);
    makeSeries("W", W);
    struct Case {
        const char* name;
        int method;
        const char* spec;
        int k;
        bool derivatives;
    } cases[] = {
        {"LS", MethodCode::LeastSquares, "Y C X", 2, true},
        {"NLS", MethodCode::LeastSquares, "Y = C(1) + C(2)*EXP(C(3)*X)", 3, true},
        {"logit", MethodCode::Logit, "B C X", 2, false},
    };
    const char* const gradNames[] = {"G1", "G2", "G3"};
    const char* const derivNames[] = {"D1", "D2", "D3"};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Equation eq;
        estimate(eq, test.method, test.spec);
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
        // The table's sums, means and Newton directions, then the series of
        // MAKEGRADS and MAKEDERIVS.
        auto read = [&] {
            std::vector<double> out;
            std::unique_ptr<nobject> view(derivativeTableView(eq, true));
            auto* table = dynamic_cast<Table*>(view.get());
            if (table == nullptr) {
                ADD_FAILURE() << errorMessageText().text();
                return out;
            }
            EXPECT_TRUE(hasLine(*table, "estimated parameters"));
            EXPECT_FALSE(hasLine(*table, "invalid estimates"));
            for (int i = 1; i <= test.k; ++i) {
                const std::vector<double> row =
                    gradientRow(*table, ("C(" + std::to_string(i) + ")").c_str());
                EXPECT_EQ(row.size(), 3u) << i;
                out.insert(out.end(), row.begin(), row.end());
            }
            makeDerivativeGroup(eq, true, vstring("G1 G2 G3"), nullptr);
            if (test.derivatives) makeDerivativeGroup(eq, false, vstring("D1 D2 D3"), nullptr);
            EXPECT_FALSE(errorPending()) << errorMessageText().text();
            for (int i = 0; i < test.k; ++i) {
                out.insert(out.end(), values(gradNames[i]), values(gradNames[i]) + 12);
                if (test.derivatives)
                    out.insert(out.end(), values(derivNames[i]), values(derivNames[i]) + 12);
            }
            return out;
        };
        const std::vector<double> atEstimates = read();
        for (int i = 0; i < test.k; ++i)
            EXPECT_EQ(c()[i], eq.estimates->elements()[i]) << i;
        // Three other coefficients in C.
        Equation other;
        estimate(other, MethodCode::LeastSquares, "W C X Y");
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
        const std::vector<double> held(c(), c() + 3);
        const std::vector<double> again = read();
        EXPECT_EQ(std::vector<double>(c(), c() + 3), held);
        ASSERT_EQ(again.size(), atEstimates.size());
        for (std::size_t i = 0; i < again.size(); ++i) {
            if (isNA(atEstimates[i])) {
                EXPECT_TRUE(isNA(again[i])) << i;
                continue;
            }
            EXPECT_NEAR(again[i], atEstimates[i], 1e-9 * (1 + std::fabs(atEstimates[i]))) << i;
        }
        if (test.method == MethodCode::LeastSquares && test.k == 2)
            for (int i = 0; i < test.k; ++i) {
                double sum = 0, size = 0;
                for (int t = 0; t < 12; ++t) {
                    sum += values(gradNames[i])[t];
                    size += std::fabs(values(gradNames[i])[t]);
                }
                EXPECT_LT(std::fabs(sum), 1e-12 * size) << i;
                EXPECT_LT(std::fabs(atEstimates[std::size_t(3 * i)]), 1e-12 * size) << i;
            }
        for (const char* name : {"G1", "G2", "G3", "D1", "D2", "D3"})
            wf_->deleteObject(name, 0, false);
        clearError();
    }
}

// At the estimates of a logit and a Poisson model the score sums to zero;
// the table's sums (from the information routine) and the series (from the
// residual factors) agree, and the Newton direction is nil.
TEST_F(DerivativeViews, ScoresVanishAtTheLikelihoodEstimates) {
    makeUndated(12);
    makeSeries("X", X);
    makeSeries("B", B);
    makeSeries("N", N);
    struct Case {
        int method;
        const char* spec;
    } cases[] = {{MethodCode::Logit, "B C X"}, {MethodCode::CountPoisson, "N C X"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.spec);
        Equation eq;
        estimate(eq, k.method, k.spec);
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        makeDerivativeGroup(eq, true, vstring("S1 S2"), nullptr);
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
        for (const char* name : {"S1", "S2"}) {
            double sum = 0;
            for (int t = 0; t < 12; ++t)
                sum += values(name)[t];
            EXPECT_NEAR(sum, 0.0, 1e-6) << name;
        }
        std::unique_ptr<nobject> view(derivativeTableView(eq, true));
        auto* table = dynamic_cast<Table*>(view.get());
        ASSERT_NE(table, nullptr) << errorMessageText().text();
        EXPECT_TRUE(hasLine(*table, "Computed using analytic derivatives"));
        for (const char* name : {"C(1)", "C(2)"}) {
            const std::vector<double> row = gradientRow(*table, name);
            ASSERT_EQ(row.size(), 3u) << name;
            EXPECT_NEAR(row[0], 0.0, 1e-6) << name;
            EXPECT_NEAR(row[2], 0.0, 1e-6) << name;
        }
        // Neither model has a derivative view.
        EXPECT_EQ(derivativeTableView(eq, false), nullptr);
        EXPECT_EQ(pendingErrorCode(), err::NotAvailableForMethod);
        clearError();
    }
}

// ARCH scores, analytic by default and numeric with DERIV=AN: at the
// estimates of a GARCH(1,1) their sums are small beside the size of the
// terms, the views say how they were taken, and the derivative view shows
// the mean equation's derivatives.
TEST_F(DerivativeViews, ArchScoresNearlyVanishAtTheEstimates) {
    constexpr int n = 300;
    makeUndated(n);
    std::vector<double> y(n);
    std::uint64_t seed = 11;
    auto uniform = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (double(seed >> 11) + 0.5) / double(1ull << 53);
    };
    double e = 0.0, h = 1.0;
    for (int t = 0; t < n; ++t) {
        const double z =
            std::sqrt(-2 * std::log(uniform())) * std::cos(6.283185307179586 * uniform());
        h = 0.1 + 0.15 * e * e + 0.75 * h;
        e = std::sqrt(h) * z;
        y[std::size_t(t)] = 0.5 + e;
    }
    makeSeries("Y", y);
    for (const char* setting : {"", "DERIV=AN"}) {
        Equation eq;
        estimate(eq, MethodCode::Arch, "Y C", {"1", "1", setting});
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
        makeDerivativeGroup(eq, true, vstring("S1 S2 S3 S4"), nullptr);
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
        for (const char* name : {"S1", "S2", "S3", "S4"}) {
            double sum = 0, size = 0;
            for (int t = 0; t < n; ++t) {
                sum += values(name)[t];
                size += std::fabs(values(name)[t]);
            }
            EXPECT_LT(std::fabs(sum), 1e-3 * size) << name << " " << setting;
        }
        const std::string line = *setting == '\0' ? "Computed using analytic derivatives"
                                                  : "Computed using accurate numeric derivatives";
        for (bool gradients : {true, false}) {
            std::unique_ptr<nobject> view(derivativeTableView(eq, gradients));
            auto* table = dynamic_cast<Table*>(view.get());
            ASSERT_NE(table, nullptr) << errorMessageText().text();
            EXPECT_TRUE(hasLine(*table, line.c_str())) << setting << " " << gradients;
            if (!gradients) {
                EXPECT_TRUE(hasLine(*table, "RESID = Y - (C(1))"));
            }
        }
    }
}

// Y C X AR(1) without estimates, at C = (1, 2, 0.5): the innovations
// are e(t) = u(t) - 0.5 u(t-1) with u = y - 1 - 2x from the second
// observation on, and the gradient terms -2 e d with d the derivatives of
// the fitted value: 1 - 0.5, x(t) - 0.5 x(t-1) and u(t-1). The derivative
// series stay those of the regression part (-1, -x), marked in the table.
TEST_F(DerivativeViews, ArmaGradientsAreThoseOfTheInnovations) {
    makeUndated(12);
    std::vector<double> y(12);
    for (int t = 0; t < 12; ++t)
        y[std::size_t(t)] = 0.5 + 2.5 * X[std::size_t(t)] + 0.3 * std::sin(t);
    makeSeries("X", X);
    makeSeries("Y", y);
    Equation eq;
    specify(eq, MethodCode::LeastSquares, "Y C X AR(1)");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    c()[0] = 1;
    c()[1] = 2;
    c()[2] = 0.5;
    makeDerivativeGroup(eq, true, vstring("G1 G2 G3"), nullptr);
    makeDerivativeGroup(eq, false, vstring("D1 D2"), nullptr);
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    EXPECT_EQ(c()[2], 0.5);
    EXPECT_TRUE(isNA(values("G1")[0]));
    double sum[3] = {0, 0, 0};
    for (int t = 1; t < 12; ++t) {
        const double x = X[std::size_t(t)], x1 = X[std::size_t(t) - 1];
        const double u = y[std::size_t(t)] - 1 - 2 * x;
        const double u1 = y[std::size_t(t) - 1] - 1 - 2 * x1;
        const double e = u - 0.5 * u1;
        const double want[3] = {-2 * e * 0.5, -2 * e * (x - 0.5 * x1), -2 * e * u1};
        for (int j = 0; j < 3; ++j) {
            const char* name = j == 0 ? "G1" : j == 1 ? "G2" : "G3";
            EXPECT_NEAR(values(name)[t], want[j], 1e-12) << name << " " << t;
            sum[j] += want[j];
        }
        EXPECT_EQ(values("D1")[t], -1.0) << t;
        EXPECT_EQ(values("D2")[t], -x) << t;
    }
    std::unique_ptr<nobject> grads(derivativeTableView(eq, true));
    auto* table = dynamic_cast<Table*>(grads.get());
    ASSERT_NE(table, nullptr) << errorMessageText().text();
    for (int j = 0; j < 3; ++j) {
        const std::vector<double> row =
            gradientRow(*table, j == 0 ? "C(1)" : j == 1 ? "C(2)" : "C(3)");
        ASSERT_EQ(row.size(), 3u) << j;
        EXPECT_NEAR(row[0], sum[j], 1e-5 * std::fabs(sum[j])) << j;
        EXPECT_NEAR(row[1], sum[j] / 11, 1e-5 * std::fabs(sum[j] / 11)) << j;
    }
    std::unique_ptr<nobject> derivs(derivativeTableView(eq, false));
    table = dynamic_cast<Table*>(derivs.get());
    ASSERT_NE(table, nullptr) << errorMessageText().text();
    EXPECT_TRUE(hasLine(*table, " Derivative of Specification*"));
    EXPECT_TRUE(hasLine(*table, "*Note: derivative expressions do not account for AR components"));
}

// At the estimates the gradient of the objective vanishes: ARMA(1,1)
// innovations, nonlinear TSLS (the derivatives projected on the
// instruments), and the negative binomial likelihood with its shape
// coefficient; the Newton direction is nil with them.
TEST_F(DerivativeViews, GradientsVanishAtTheEstimatesOfTheOtherForms) {
    constexpr int n = 80;
    makeUndated(n);
    std::vector<double> x(n), z(n), y(n), count(n);
    std::uint64_t seed = 5;
    auto uniform = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (double(seed >> 11) + 0.5) / double(1ull << 53);
    };
    double previous = 0;
    for (int t = 0; t < n; ++t) {
        z[std::size_t(t)] = uniform() * 2;
        x[std::size_t(t)] = z[std::size_t(t)] + 0.5 * uniform();
        const double shock = uniform() - 0.5;
        y[std::size_t(t)] = 1 + 0.8 * x[std::size_t(t)] + shock + 0.4 * previous;
        previous = shock;
        count[std::size_t(t)] = std::floor(std::exp(0.3 + 0.5 * x[std::size_t(t)]) * 4 * uniform());
    }
    makeSeries("X", x);
    makeSeries("Z", z);
    makeSeries("Y", y);
    makeSeries("N", count);
    struct Case {
        const char* name;
        int method;
        const char* spec;
        const char* instruments;
        int k;
        double tolerance;
    } cases[] = {
        {"ARMA(1,1)", MethodCode::LeastSquares, "Y C X AR(1) MA(1)", nullptr, 4, 1e-4},
        {"nonlinear TSLS", MethodCode::TwoStage, "Y = C(1) + C(2)*X^C(3)", "C Z Z^2", 3, 1e-6},
        {"negative binomial", MethodCode::CountNegBinomial, "N C X", nullptr, 3, 1e-6},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Equation eq;
        estimate(eq, test.method, test.spec, {}, test.instruments);
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
        makeDerivativeGroup(eq, true, vstring(), nullptr);
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
        for (int j = 1; j <= test.k; ++j) {
            const std::string name = "GRAD0" + std::to_string(j);
            ASSERT_NE(values(name.c_str()), nullptr) << name;
            double sum = 0, size = 0;
            for (int t = 0; t < n; ++t) {
                const double v = values(name.c_str())[t];
                if (isNA(v)) continue;
                sum += v;
                size += std::fabs(v);
            }
            EXPECT_GT(size, 0) << name;
            EXPECT_LT(std::fabs(sum), test.tolerance * size) << name;
        }
        EXPECT_EQ(values("GRAD05"), nullptr);
        std::unique_ptr<nobject> view(derivativeTableView(eq, true));
        auto* table = dynamic_cast<Table*>(view.get());
        ASSERT_NE(table, nullptr) << errorMessageText().text();
        for (int j = 1; j <= test.k; ++j) {
            const std::string name = "C(" + std::to_string(j) + ")";
            const std::vector<double> row = gradientRow(*table, name.c_str());
            ASSERT_EQ(row.size(), 3u) << name;
            EXPECT_FALSE(isNA(row[2])) << name;
        }
        for (int j = 1; j <= test.k; ++j)
            wf_->deleteObject(("GRAD0" + std::to_string(j)).c_str(), 0, false);
        clearError();
    }
}

// A regressor that repeats the constant leaves the curvature singular: the
// Newton direction is NA and no error is left; the equation has no
// estimates, so the title says the parameters are the current ones.
TEST_F(DerivativeViews, SingularCurvatureShowsNAWithoutAnError) {
    makeUndated(12);
    makeSeries("X", X);
    makeSeries("Y", B);
    makeSeries("K", std::vector<double>(12, 1.0));
    Equation eq;
    eq.setSpecificationAndCheck(MethodCode::LeastSquares, vstring("Y C K"), nullptr, nullptr,
                                nullptr);
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    c()[0] = 0.25;
    c()[1] = 0.25;
    std::unique_ptr<nobject> view(derivativeTableView(eq, true));
    auto* table = dynamic_cast<Table*>(view.get());
    ASSERT_NE(table, nullptr) << errorMessageText().text();
    EXPECT_FALSE(errorPending());
    EXPECT_TRUE(hasLine(*table, "parameters (invalid estimates)"));
    // Five ones among twelve at a fit of 0.5: the sum is -2 (5 - 6) = 2.
    const std::vector<double> row = gradientRow(*table, "C(1)");
    ASSERT_EQ(row.size(), 3u);
    EXPECT_NEAR(row[0], 2.0, 1e-9);
    EXPECT_TRUE(isNA(row[2]));
}

TEST_F(DerivativeViews, ErrorsOfTheViewsAndProcedures) {
    makeUndated(12);
    makeSeries("X", X);
    std::vector<double> y(12);
    for (int t = 0; t < 12; ++t)
        y[std::size_t(t)] = 1 + X[std::size_t(t)] + 0.05 * t;
    makeSeries("Y", y);
    makeSeries("Z", W);
    Equation gmm;
    estimate(gmm, MethodCode::Gmm, "Y C X", {}, "C Z");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    EXPECT_EQ(derivativeTableView(gmm, true), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotAvailableForMethod);
    EXPECT_STREQ(pendingError.argument2.text(), "(GMM equation)");
    clearError();
    makeDerivativeGroup(gmm, true, vstring(), nullptr);
    EXPECT_STREQ(pendingError.argument2.text(), "(GMM equation)");
    clearError();

    Equation ls;
    estimate(ls, MethodCode::LeastSquares, "Y C X");
    ASSERT_FALSE(errorPending());
    // A lagged output series.
    makeDerivativeGroup(ls, false, vstring("D1 X(-1)"), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotAllowed);
    EXPECT_STREQ(pendingError.argument1.text(), "Leads and lags");
    EXPECT_STREQ(pendingError.argument2.text(), "in output series list");
    clearError();
}

// Over the workfile's limit of observations the least-squares gradient at
// the estimates is nil relative to the size of its terms.
TEST_F(DerivativeViews, GradientSeriesOverFourMillionObservations) {
    constexpr int n = 4000000;
    makeUndated(n);
    auto* x = new series(vstring("X"), 1, 1);
    auto* y = new series(vstring("Y"), 1, 1);
    for (int t = 0; t < n; ++t) {
        x->values()[t] = std::sin(t * 0.001);
        y->values()[t] = 1 + 2 * x->values()[t] + 0.5 * std::cos(t * 0.37);
    }
    Equation eq;
    estimate(eq, MethodCode::LeastSquares, "Y C X");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    makeDerivativeGroup(eq, true, vstring("G1 G2"), nullptr);
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    for (const char* name : {"G1", "G2"}) {
        double sum = 0, size = 0;
        for (int t = 0; t < n; ++t) {
            sum += values(name)[t];
            size += std::fabs(values(name)[t]);
        }
        EXPECT_LT(std::fabs(sum), 1e-9 * size) << name;
    }
    // The ARMA form over the same observations at C = (1, 2, 0.5): the AR
    // coefficient's term at t is -2 e(t) u(t-1).
    Equation arma;
    arma.setSpecificationAndCheck(MethodCode::LeastSquares, vstring("Y C X AR(1)"), nullptr,
                                  nullptr, nullptr);
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    c()[0] = 1;
    c()[1] = 2;
    c()[2] = 0.5;
    makeDerivativeGroup(arma, true, vstring("A1 A2 A3"), nullptr);
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    EXPECT_TRUE(isNA(values("A3")[0]));
    for (int t : {1, 2, n / 2, n - 1}) {
        const double* xv = x->values();
        const double* yv = y->values();
        const double u = yv[t] - 1 - 2 * xv[t], u1 = yv[t - 1] - 1 - 2 * xv[t - 1];
        EXPECT_NEAR(values("A3")[t], -2 * (u - 0.5 * u1) * u1, 1e-12) << t;
    }
}

} // namespace
