// forecast_test.cpp - FORECAST and FIT of equations whose estimates are filled by hand, the
// evaluation table, the dialog's record and the ARMA error forecast.
//
// The expected numbers are hand computations (and the table's, numpy in
// forecast_reference_values.py): for Y C X with coefficients 1.5 and 2,
// covariance [[0.25, -0.1], [-0.1, 1]] and s = 1.25 the static standard
// error is sqrt(1.5625 + 0.25 - 0.2x + x^2); for Y = 1 + 0.8 Y(-1) with
// s = 1 the dynamic one is sqrt(1 + 0.64 + ... + 0.64^h).
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/views.h"
#include "estimation/arma_forecast.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "estimation/forecast_dialog.h"
#include "estimation/forecast_evaluation_table.h"
#include "estimation/method_codes.h"
#include "graph/graph_kinds.h"
#include "graph/graph_series.h"
#include "graph/graph_views.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class ForecastTest : public ::testing::Test {
  protected:
    void TearDown() override {
        clearError();
        delete eq_;
        eq_ = nullptr;
        if (wf_ != nullptr) {
            WorkfileList::forget(wf_);
            delete wf_;
        }
        clearError();
    }
    void makeWorkfile(int n) {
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
    series* find(const char* name) {
        return dynamic_cast<series*>(wf_->findObject(name, 0, false));
    }
    // An estimated equation of two coefficients (C(1), C(2)) with the
    // covariance [[v00, v01], [v01, v11]] and the standard error s.
    void makeEquation(const char* spec, const char* representation, double c1, double c2,
                      double v00, double v01, double v11, double s) {
        eq_ = new Equation;
        ASSERT_TRUE(eq_->rename(vstring("EQ1"), 1, 1));
        eq_->specText = spec;
        eq_->sampleText = "@ALL";
        eq_->methodCode = eq_->familyCode = MethodCode::LeastSquares;
        eq_->dependentText = std::make_unique<vstring>("Y");
        eq_->coefficientNames = std::make_unique<vstring>("C(1) C(2)");
        if (std::string(spec) == representation) {
            eq_->setEstimationSpecToSpecText();
        } else {
            eq_->setEstimationSpec(vstring(representation));
        }
        eq_->setRepresentationSpecToEstimationSpec();
        auto* e = new EqEstimates(eq_, 2, 2);
        e->elements()[0] = c1;
        e->elements()[1] = c2;
        *e->covariance->cellAddress(0, 0) = v00;
        *e->covariance->cellAddress(1, 1) = v11;
        *e->covariance->cellAddress(0, 1) = v01;
        e->statistics->setValue(Stat::StdError, s);
        eq_->estimates = e;
        eq_->hasEstimates = 1;
    }
    // An estimated equation of the coefficients C(1) .. C(k) with the
    // covariance (k x k, symmetric) and the standard error s.
    void makeEquationOf(const char* spec, const char* representation,
                        const std::vector<double>& coefs,
                        const std::vector<std::vector<double>>& covariance, double s) {
        const int k = static_cast<int>(coefs.size());
        eq_ = new Equation;
        ASSERT_TRUE(eq_->rename(vstring("EQ1"), 1, 1));
        eq_->specText = spec;
        eq_->sampleText = "@ALL";
        eq_->methodCode = eq_->familyCode = MethodCode::LeastSquares;
        eq_->dependentText = std::make_unique<vstring>("Y");
        std::string names;
        for (int i = 0; i < k; ++i)
            names += (i > 0 ? " C(" : "C(") + std::to_string(i + 1) + ")";
        eq_->coefficientNames = std::make_unique<vstring>(names.c_str());
        eq_->setEstimationSpec(vstring(representation));
        eq_->setRepresentationSpecToEstimationSpec();
        auto* e = new EqEstimates(eq_, k, k);
        for (int i = 0; i < k; ++i) {
            e->elements()[i] = coefs[static_cast<std::size_t>(i)];
            for (int j = 0; j <= i; ++j)
                *e->covariance->cellAddress(j, i) =
                    covariance[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        }
        e->statistics->setValue(Stat::StdError, s);
        eq_->estimates = e;
        eq_->hasEstimates = 1;
    }
    // Runs FORECAST (150) or FIT (151) over the sample text.
    nobject* run(int code, const char* sampleText, const char* arguments,
                 std::vector<const char*> options = {}) {
        wf_->currentSample()->setFromText(vstring(sampleText), 0);
        vstring words[CommandOptionCount];
        for (std::size_t i = 0; i < options.size(); ++i)
            words[i] = options[i];
        return eq_->forecast(code, words, vstring(arguments));
    }

    workfile* wf_ = nullptr;
    Equation* eq_ = nullptr;
};

TEST_F(ForecastTest, StaticStandardErrorsAddTheCoefficientTerm) {
    makeWorkfile(6);
    makeSeries("X", {0, 1, 2, 3, 4, 5});
    makeSeries("Y", {1, 2, 4, 5, 7, 8});
    makeEquation("Y C X", "Y = C(1) + C(2)*X", 1.5, 2.0, 0.25, -0.1, 1.0, 1.25);
    EXPECT_EQ(run(151, "@ALL", "YF SE"), nullptr);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    series* f = find("YF");
    series* se = find("SE");
    series* resid = find("RESID");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(se, nullptr);
    for (int t = 0; t < 6; ++t) {
        const double x = t;
        EXPECT_DOUBLE_EQ(f->values()[t], 1.5 + 2 * x) << t;
        EXPECT_NEAR(se->values()[t], std::sqrt(1.5625 + 0.25 - 0.2 * x + x * x), 1e-12) << t;
        EXPECT_DOUBLE_EQ(resid->values()[t], find("Y")->values()[t] - (1.5 + 2 * x)) << t;
    }
    // The forecast leaves the coefficients as they were.
    auto* c = dynamic_cast<coefficient*>(wf_->findObject("C", 0, false));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->elements()[0], 0.0);
}

TEST_F(ForecastTest, DynamicForecastFeedsOnItselfWithGrowingStandardErrors) {
    makeWorkfile(6);
    makeSeries("Y", {1, 2, 4, 5, 7, 8});
    struct Case {
        int code;
        std::vector<double> forecast;
        std::vector<double> variance;
    };
    // Written explicitly: no coefficient term. Dynamic: 1 + 0.8 times the
    // forecast before; static: times the actual value before.
    const Case cases[] = {
        {150, {2.6, 3.08, 3.464, 3.7712}, {1, 1.64, 2.0496, 2.311744}},
        {151, {2.6, 4.2, 5.0, 6.6}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        makeEquation("Y = C(1) + C(2)*Y(-1)", "Y = C(1) + C(2)*Y(-1)", 1.0, 0.8, 0.25, -0.1, 1.0,
                     1.0);
        run(c.code, "3 6", "YF SE");
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        for (int h = 0; h < 4; ++h) {
            EXPECT_NEAR(find("YF")->values()[2 + h], c.forecast[h], 1e-12) << c.code << " " << h;
            EXPECT_NEAR(find("SE")->values()[2 + h], std::sqrt(c.variance[h]), 1e-9)
                << c.code << " " << h;
        }
        // Outside the forecast sample the actual values (F=A).
        EXPECT_EQ(find("YF")->values()[1], 2.0);
        EXPECT_TRUE(isNA(find("SE")->values()[1]));
        delete eq_;
        eq_ = nullptr;
    }
}

TEST_F(ForecastTest, ArmaErrorsAddTheirForecast) {
    makeWorkfile(6);
    makeSeries("Y", {1, 2, 4, 5, 7, 8});
    struct Case {
        const char* representation;
        int code;
        std::vector<double> forecast;
        std::vector<double> variance;
    };
    // C(1) = 1, the ARMA coefficient 0.5, s = 1; u = Y - 1 = 0 1 3 4 6 7.
    // AR(1) dynamic: 1 + 0.5^h u(2); static: 1 + 0.5 u(t-1); variances
    // 1 + 0.25 + ... . MA(1) from zero presample innovations (e = 0 1 ..):
    // the first step adds 0.5 e(2), later steps nothing, variance 1.25.
    const Case cases[] = {
        {"Y = C(1) + [AR(1)=C(2)]", 150, {1.5, 1.25, 1.125, 1.0625}, {1, 1.25, 1.3125, 1.328125}},
        {"Y = C(1) + [AR(1)=C(2)]", 151, {1.5, 2.5, 3.0, 4.0}, {1, 1, 1, 1}},
        {"Y = C(1) + [MA(1)=C(2)]", 150, {1.5, 1.0, 1.0, 1.0}, {1, 1.25, 1.25, 1.25}},
    };
    // Written explicitly: the standard errors leave the coefficient term out.
    for (const Case& c : cases) {
        makeEquation(c.representation, c.representation, 1.0, 0.5, 0.25, 0.0, 0.01, 1.0);
        run(c.code, "3 6", "YF SE");
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        for (int h = 0; h < 4; ++h) {
            EXPECT_NEAR(find("YF")->values()[2 + h], c.forecast[h], 1e-12)
                << c.representation << " " << c.code << " " << h;
            EXPECT_NEAR(find("SE")->values()[2 + h], std::sqrt(c.variance[h]), 1e-12)
                << c.representation << " " << c.code << " " << h;
        }
        delete eq_;
        eq_ = nullptr;
    }
}

// Standard errors of list specifications with ARMA terms, with the
// coefficient term: the numbers of arma_forecast_reference.py (the
// derivatives of the one-step forecast by differences, the weights from the
// psi weights of the combined AR and MA polynomials).
TEST_F(ForecastTest, ArmaStandardErrorsCarryTheCoefficientTerm) {
    makeWorkfile(10);
    makeSeries("Y", {1, 2, 4, 5, 7, 8, 7, 9, 10, 12});
    makeSeries("X", {0, 1, 1.5, 3, 2, 5, 4, 6, 7, 6.5});
    const std::vector<std::vector<double>> v3 = {
        {0.25, 0.02, -0.01}, {0.02, 0.04, 0.005}, {-0.01, 0.005, 0.01}};
    const std::vector<std::vector<double>> v2 = {{0.25, 0.02}, {0.02, 0.01}};
    const std::vector<std::vector<double>> v4 = {{0.25, 0.02, -0.01, 0.0},
                                                 {0.02, 0.04, 0.005, 0.001},
                                                 {-0.01, 0.005, 0.01, 0.002},
                                                 {0.0, 0.001, 0.002, 0.02}};
    struct Case {
        const char* spec;
        const char* representation;
        std::vector<double> coefs;
        const std::vector<std::vector<double>>* covariance;
        int code;
        std::vector<double> forecast;
        std::vector<double> se;
    };
    const Case cases[] = {
        {"Y C X AR(1)", "Y = C(1) + C(2)*X + [AR(1)=C(3)]", {1.0, 1.2, 0.5}, &v3, 150,
         {3.6, 7.1, 5.85, 8.225, 9.4125, 8.80625},
         {1.13670576667844, 1.52378640235434, 1.40484207297475,
          1.57715576672058, 1.61713058474725, 1.53183856673322}},
        {"Y C X AR(1)", "Y = C(1) + C(2)*X + [AR(1)=C(3)]", {1.0, 1.2, 0.5}, &v3, 151,
         {3.6, 8.8, 6.3, 8.8, 9.8, 9.1},
         {1.13670576667844, 1.49335193440796, 1.18638105177046,
          1.42930052823049, 1.42228689089085, 1.30694299799189}},
        {"Y C MA(1)", "Y = C(1) + [MA(1)=C(2)]", {1.5, 0.4}, &v2, 150,
         {2.5448, 1.5, 1.5, 1.5, 1.5, 1.5},
         {1.27777362627345, 1.28592379245428, 1.28592379245428,
          1.28592379245428, 1.28592379245428, 1.28592379245428}},
        {"Y C MA(1)", "Y = C(1) + [MA(1)=C(2)]", {1.5, 0.4}, &v2, 151,
         {2.5448, 3.28208, 3.387168, 2.9451328, 3.92194688, 3.931221248},
         {1.27777362627345, 1.35524760483094, 1.36795631920906,
          1.31720872704452, 1.43833544630463, 1.43963516978969}},
        // A lagged dependent variable beside the AR term: the response
        // weights of (1 - 0.7 L)(1 - 0.3 L).
        {"Y C Y(-1) AR(1)", "Y = C(1) + C(2)*Y(-1) + [AR(1)=C(3)]", {0.5, 0.7, 0.3}, &v3, 150,
         {4.51, 3.81, 3.2129, 2.7628, 2.438091, 2.207903},
         {1.44436837406528, 1.96880572936997, 2.17637650235432,
          2.2418119091931, 2.24963105939041, 2.2376138960922}},
        {"Y C Y(-1) AR(1)", "Y = C(1) + C(2)*Y(-1) + [AR(1)=C(3)]", {0.5, 0.7, 0.3}, &v3, 151,
         {4.51, 6.3, 6.88, 5.67, 7.88, 8.46},
         {1.44436837406528, 1.705725652032, 1.7534822496963,
          1.5312086729117, 1.93847878502707, 1.98989949494943}},
        // The seasonal products: lag 3 with -0.12 and +0.12.
        {"Y C AR(1) SAR(2)", "Y = C(1) + [AR(1)=C(2),SAR(2)=C(3)]", {1.0, 0.4, 0.3}, &v3, 150,
         {3.38, 2.792, 1.9508, 1.63232, 1.323128, 1.2048512},
         {1.41626974831774, 1.33560143755538, 1.39309341826024,
          1.35827950478538, 1.35327509943662, 1.34627037620539}},
        {"Y C AR(1) SAR(2)", "Y = C(1) + [AR(1)=C(2),SAR(2)=C(3)]", {1.0, 0.4, 0.3}, &v3, 151,
         {3.38, 4.24, 5.12, 4.78, 5.16, 6.28},
         {1.41626974831774, 1.60557154932443, 1.76322999067053,
          1.54803746724685, 1.73491786549105, 2.02938907063185}},
        {"Y C MA(1) SMA(2)", "Y = C(1) + [MA(1)=C(2),SMA(2)=C(3)]", {1.0, 0.4, 0.3}, &v3, 150,
         {2.964, 2.11, 1.3192, 1, 1, 1},
         {1.43096610721568, 1.34197466444043, 1.34848946603227,
          1.33413792390442, 1.33413792390442, 1.33413792390442}},
        {"Y C MA(1) SMA(2)", "Y = C(1) + [MA(1)=C(2),SMA(2)=C(3)]", {1.0, 0.4, 0.3}, &v3, 151,
         {2.964, 3.7244, 4.24024, 3.870904, 4.3926384, 5.11284464},
         {1.43096610721568, 1.67972802560414, 1.76336447690204,
          1.64694360940015, 1.93853586146016, 2.00969753052611}},
        {"Y C X AR(1) MA(1)", "Y = C(1) + C(2)*X + [AR(1)=C(3),MA(1)=C(4)]",
         {1.0, 1.2, 0.5, 0.3}, &v4, 150,
         {3.4176, 7.0088, 5.8044, 8.2022, 9.4011, 8.80055},
         {1.13925961922646, 1.67015245340059, 1.60056148860329,
          1.76209575883379, 1.80019760421599, 1.7247028340141}},
        {"Y C X AR(1) MA(1)", "Y = C(1) + C(2)*X + [AR(1)=C(3),MA(1)=C(4)]",
         {1.0, 1.2, 0.5, 0.3}, &v4, 151,
         {3.4176, 9.87472, 5.737584, 9.1787248, 9.74638256, 9.176085232},
         {1.13925961922646, 1.60219148518522, 1.21023487867769,
          1.44600581186283, 1.42180769913609, 1.30824952612775}},
    };
    for (const Case& c : cases) {
        makeEquationOf(c.spec, c.representation, c.coefs, *c.covariance, 1.1);
        run(c.code, "5 10", "YF SE");
        ASSERT_FALSE(errorPending()) << c.spec << " " << pendingErrorCode();
        for (int h = 0; h < 6; ++h) {
            EXPECT_NEAR(find("YF")->values()[4 + h], c.forecast[h], 1e-12)
                << c.spec << " " << c.code << " " << h;
            EXPECT_NEAR(find("SE")->values()[4 + h], c.se[h], 1e-12)
                << c.spec << " " << c.code << " " << h;
        }
        delete eq_;
        eq_ = nullptr;
    }
}

// With S the ARMA terms leave the forecast and the coefficient term: the
// regressors enter as they are, the ARMA entries are 0.
TEST_F(ForecastTest, StructuralArmaForecastLeavesTheArmaEntriesOut) {
    makeWorkfile(10);
    makeSeries("Y", {1, 2, 4, 5, 7, 8, 7, 9, 10, 12});
    makeSeries("X", {0, 1, 1.5, 3, 2, 5, 4, 6, 7, 6.5});
    const std::vector<std::vector<double>> v3 = {
        {0.25, 0.02, -0.01}, {0.02, 0.04, 0.005}, {-0.01, 0.005, 0.01}};
    makeEquationOf("Y C X AR(1)", "Y = C(1) + C(2)*X + [AR(1)=C(3)]", {1.0, 1.2, 0.5}, v3, 1.1);
    run(150, "5 10", "YF SE", {"S"});
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    const double x[] = {2, 5, 4, 6, 7, 6.5};
    for (int h = 0; h < 6; ++h) {
        EXPECT_NEAR(find("YF")->values()[4 + h], 1 + 1.2 * x[h], 1e-12) << h;
        const double c = 0.25 + 0.04 * x[h] * x[h] + 2 * 0.02 * x[h];
        EXPECT_NEAR(find("SE")->values()[4 + h], std::sqrt(1.21 + c), 1e-12) << h;
    }
}

// A dynamic ARMA forecast whose first lagged residual is missing starts one
// observation later (the plain forecast's rule), rather than coming out NA.
TEST_F(ForecastTest, ArmaForecastSkipsAMissingLaggedResidual) {
    makeWorkfile(10);
    makeSeries("Y", {1, 2, 4, 5, NA, 8, 7, 9, 10, 12});
    makeSeries("X", {0, 1, 1.5, 3, 2, 5, 4, 6, 7, 6.5});
    const std::vector<std::vector<double>> v3 = {
        {0.25, 0.02, -0.01}, {0.02, 0.04, 0.005}, {-0.01, 0.005, 0.01}};
    makeEquationOf("Y C X AR(1)", "Y = C(1) + C(2)*X + [AR(1)=C(3)]", {1.0, 1.2, 0.5}, v3, 1.1);
    // Requested 6..10: u(5) is missing, so the forecast runs over 7..10 from
    // u(6) = 8 - 1 - 1.2*5 = 1: 1 + 1.2 x + 0.5^h.
    run(150, "6 10", "YF SE", {"F=N"});
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_TRUE(isNA(find("YF")->values()[5]));
    EXPECT_TRUE(isNA(find("SE")->values()[5]));
    const double x[] = {4, 6, 7, 6.5};
    for (int h = 0; h < 4; ++h)
        EXPECT_NEAR(find("YF")->values()[6 + h], 1 + 1.2 * x[h] + std::pow(0.5, h + 1), 1e-12) << h;
    // Step 0 again: s^2 + x'Vx with x = (0.5, x(6) - 0.5 x(5), u(5)) =
    // (0.5, 1.5, 1).
    const double c0 = 0.25 * 0.25 + 0.04 * 2.25 + 0.01 + 2 * (0.02 * 0.5 * 1.5 - 0.01 * 0.5 + 0.005 * 1.5);
    EXPECT_NEAR(find("SE")->values()[6], std::sqrt(1.21 + c0), 1e-12);
    // Static: only the observation whose lag is missing goes; the one whose
    // own value is missing is forecast from u(4) = 5 - 1 - 1.2*3 = 0.4.
    run(151, "5 10", "YF SE", {"F=N"});
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_NEAR(find("YF")->values()[4], 1 + 1.2 * 2 + 0.5 * 0.4, 1e-12);
    EXPECT_TRUE(isNA(find("YF")->values()[5]));
    EXPECT_TRUE(isNA(find("SE")->values()[5]));
    EXPECT_NEAR(find("YF")->values()[6], 1 + 1.2 * 4 + 0.5 * 1.0, 1e-12);
    // Nothing left: error 52.
    run(150, "6 6", "YF");
    EXPECT_EQ(pendingErrorCode(), err::MissingDataPreventsComputing);
    clearError();
}

// A dynamic ARMA(1,1) forecast from the first observation of the
// estimation sample reads the presample innovation (0 without backcast)
// rather than a missing value. Explicit, so without the coefficient term:
// u(1) = 0.5, forecast 0.5 + 0.5^h 0.25; weights 1, 0.8, 0.4, 0.2.
TEST_F(ForecastTest, DynamicArmaForecastReadsThePresampleInnovation) {
    makeWorkfile(6);
    makeSeries("Y", {1, 2, 4, 5, 7, 8});
    const char* spec = "Y = C(1) + [AR(1)=C(2),MA(1)=C(3)]";
    makeEquationOf(spec, spec, {0.5, 0.5, 0.3}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 1.0);
    run(150, "1 6", "YF SE", {"F=N"});
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_TRUE(isNA(find("YF")->values()[0]));
    const double variance[] = {1, 1.64, 1.8, 1.84};
    for (int h = 0; h < 4; ++h) {
        EXPECT_NEAR(find("YF")->values()[1 + h], 0.5 + 0.25 * std::pow(0.5, h), 1e-12) << h;
        EXPECT_NEAR(find("SE")->values()[1 + h], std::sqrt(variance[h]), 1e-12) << h;
    }
}

TEST_F(ForecastTest, DynamicListForecastCarriesTheCoefficientTermThroughTheLags) {
    makeWorkfile(6);
    makeSeries("Y", {1, 2, 4, 5, 7, 8});
    makeEquation("Y C Y(-1)", "Y = C(1) + C(2)*Y(-1)", 1.0, 0.8, 0.25, -0.1, 1.0, 1.0);
    run(150, "3 5", "YF SE");
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    // c(t) = 0.25 - 0.2 y + y^2 at the lag the forecast reads (2, then the
    // forecasts 2.6 and 3.08); var(h) = sum 0.64^j (1 + c(t - j)).
    const double expected[] = {4.85, 10.594, 16.90056};
    for (int h = 0; h < 3; ++h)
        EXPECT_NEAR(find("SE")->values()[2 + h], std::sqrt(expected[h]), 1e-9) << h;
}

// A long dynamic forecast: the weights 0.8^j of the coefficient term
// become negligible and the sum stops, without changing the variances,
// which follow var(h) = 0.64 var(h - 1) + 1 + c(t) (c from the forecasts).
TEST_F(ForecastTest, LongDynamicForecastKeepsEveryCoefficientTerm) {
    const int n = 400;
    makeWorkfile(n);
    std::vector<double> y(n);
    for (int t = 0; t < n; ++t)
        y[static_cast<std::size_t>(t)] = 1 + t % 5;
    makeSeries("Y", y);
    makeEquation("Y C Y(-1)", "Y = C(1) + C(2)*Y(-1)", 1.0, 0.8, 0.25, -0.1, 1.0, 1.0);
    run(150, "2 400", "YF SE");
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    double previous = y[0];
    double variance = 0.0;
    for (int t = 1; t < n; ++t) {
        const double c = 0.25 - 0.2 * previous + previous * previous;
        variance = 0.64 * variance + 1 + c;
        const double forecast = 1 + 0.8 * previous;
        EXPECT_NEAR(find("YF")->values()[t], forecast, 1e-12) << t;
        // The response weight comes from a numeric difference of the
        // forecasting equation: exact for a linear one up to rounding.
        EXPECT_NEAR(find("SE")->values()[t], std::sqrt(variance), 1e-12 * variance) << t;
        previous = forecast;
    }
}

TEST_F(ForecastTest, ALogarithmForecastsTheSeriesWithAsymmetricBands) {
    makeWorkfile(6);
    makeSeries("X", {0, 1, 2, 3, 4, 5});
    makeSeries("Z", {1, 2, 3, 4, 5, 6});
    // LOG(Z) = 0 + 0.5 X exactly, s = 0.1, no coefficient uncertainty.
    makeEquation("LOG(Z) C X", "LOG(Z) = C(1) + C(2)*X", 0.0, 0.5, 0.0, 0.0, 0.0, 0.1);
    eq_->dependentText = std::make_unique<vstring>("LOG(Z)");
    installGraphViewBuilders();
    std::unique_ptr<nobject> view(run(151, "@ALL", "ZF ZSE", {"G"}));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    for (int t = 0; t < 6; ++t) {
        const double f = std::exp(0.5 * t);
        EXPECT_NEAR(find("ZF")->values()[t], f, 1e-12 * f) << t;
        // The log's standard error times the forecast.
        EXPECT_NEAR(find("ZSE")->values()[t], 0.1 * f, 1e-8 * f) << t;
    }
    // The band: exp(log forecast +- 2 se), wider above than below.
    auto* graph = dynamic_cast<ForecastGraph*>(view.get());
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->seriesCount, 3);
    const double top = std::exp(2.5);
    EXPECT_NEAR(graph->series(1)->minimum, std::exp(0.2), 1e-12);
    EXPECT_NEAR(graph->series(1)->maximum, top * std::exp(0.2), 1e-12);
    EXPECT_NEAR(graph->series(2)->minimum, std::exp(-0.2), 1e-12);
    EXPECT_NEAR(graph->series(2)->maximum, top * std::exp(-0.2), 1e-12);
    // With D the expression is forecast and its standard error kept.
    run(151, "@ALL", "LF LSE", {"D"});
    ASSERT_FALSE(errorPending());
    for (int t = 0; t < 6; ++t) {
        EXPECT_NEAR(find("LF")->values()[t], 0.5 * t, 1e-12) << t;
        EXPECT_NEAR(find("LSE")->values()[t], 0.1, 1e-12) << t;
    }
}

TEST_F(ForecastTest, OptionsAndErrors) {
    makeWorkfile(6);
    makeSeries("X", {0, 1, 2, 3, 4, 5});
    makeSeries("Y", {1, 2, 4, 5, 7, 8});
    makeEquation("Y C X", "Y = C(1) + C(2)*X", 1.5, 2.0, 0.25, -0.1, 1.0, 1.25);
    struct Case {
        const char* arguments;
        std::vector<const char*> options;
        int error;
    };
    const Case cases[] = {
        {"Y", {}, err::ForecastNameSameAsDependent},
        {"", {}, err::IncompleteCommandInBatch},
        {"YF", {"Q"}, err::UnrecognizedOption},
        {"YF", {"F=X"}, err::UnrecognizedOption},
    };
    for (const Case& c : cases) {
        run(150, "@ALL", c.arguments, c.options);
        EXPECT_EQ(pendingErrorCode(), c.error) << c.arguments;
        clearError();
    }
    // An ordered equation, and an equation without estimates.
    eq_->familyCode = MethodCode::OrderedFamily;
    run(150, "@ALL", "YF");
    EXPECT_EQ(pendingErrorCode(), err::OrderedForecastNotSupported);
    clearError();
    eq_->familyCode = MethodCode::LeastSquares;
    eq_->hasEstimates = 0;
    run(150, "@ALL", "YF");
    EXPECT_EQ(pendingErrorCode(), err::EquationEstimatesNotValid);
    clearError();
    eq_->hasEstimates = 1;
    // F=N: NA outside the sample.
    run(151, "2 3", "YN", {"F=N"});
    ASSERT_FALSE(errorPending());
    EXPECT_TRUE(isNA(find("YN")->values()[0]));
    EXPECT_EQ(find("YN")->values()[1], 3.5);
    EXPECT_TRUE(isNA(find("YN")->values()[4]));
}

TEST_F(ForecastTest, ForecastsTheLimitOfTheWorkfile) {
    const int n = 4000000;
    makeWorkfile(n);
    auto* x = new series(vstring("X"), 1, 1);
    auto* y = new series(vstring("Y"), 1, 1);
    for (int t = 0; t < n; ++t) {
        x->values()[t] = (t % 1000) * 0.001;
        y->values()[t] = 1.0 + t % 7;
    }
    makeEquation("Y C X", "Y = C(1) + C(2)*X", 1.5, 2.0, 0.25, -0.1, 1.0, 1.25);
    run(150, "@ALL", "YF SE");
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    for (int t : {0, 1, 999, 123456, n - 1}) {
        const double v = (t % 1000) * 0.001;
        EXPECT_DOUBLE_EQ(find("YF")->values()[t], 1.5 + 2 * v) << t;
        EXPECT_NEAR(find("SE")->values()[t], std::sqrt(1.8125 - 0.2 * v + v * v), 1e-12) << t;
        EXPECT_DOUBLE_EQ(find("RESID")->values()[t], 1.0 + t % 7 - (1.5 + 2 * v)) << t;
    }
}

TEST_F(ForecastTest, ArmaForecastsTheLimitOfTheWorkfile) {
    const int n = 4000000;
    makeWorkfile(n);
    auto* y = new series(vstring("Y"), 1, 1);
    for (int t = 0; t < n; ++t)
        y->values()[t] = 1.0 + t % 7;
    // AR(1) static over every observation: 1 + 0.5 (Y(-1) - 1), NA at the
    // first; the coefficient term of x = (1 - 0.5, u(t - 1)).
    makeEquation("Y C AR(1)", "Y = C(1) + [AR(1)=C(2)]", 1.0, 0.5, 0.25, 0.0, 0.01, 1.0);
    run(151, "@ALL", "YF SE");
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_TRUE(isNA(find("YF")->values()[0]));
    for (int t : {1, 2, 999, 123456, n - 1}) {
        const double u = (t - 1) % 7;
        EXPECT_DOUBLE_EQ(find("YF")->values()[t], 1.0 + 0.5 * u) << t;
        EXPECT_NEAR(find("SE")->values()[t], std::sqrt(1 + 0.0625 + 0.01 * u * u), 1e-12) << t;
    }
    delete eq_;
    eq_ = nullptr;
    // MA(1) dynamic over the last two observations, the innovations of
    // every observation before them from zero presample innovations.
    makeEquation("Y C MA(1)", "Y = C(1) + [MA(1)=C(2)]", 1.0, 0.5, 0.0, 0.0, 0.0, 1.0);
    double e = 0.0;
    for (int t = 0; t <= n - 3; ++t)
        e = (t % 7) - 0.5 * e;
    run(150, "3999999 4000000", "YF SE");
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_NEAR(find("YF")->values()[n - 2], 1.0 + 0.5 * e, 1e-12);
    EXPECT_DOUBLE_EQ(find("YF")->values()[n - 1], 1.0);
    EXPECT_DOUBLE_EQ(find("SE")->values()[n - 1], std::sqrt(1.25));
}

TEST_F(ForecastTest, ExpressionArmaForecastsTheLimitOfTheWorkfile) {
    const int n = 4000000;
    makeWorkfile(n);
    auto* y = new series(vstring("Y"), 1, 1);
    for (int t = 0; t < n; ++t)
        y->values()[t] = 1.0 + t % 7;
    y->values()[n - 2] = NA;
    // Y appears twice on the left: the expression is forecast, statically,
    // f(t) = 1 + 0.5 u(t - 1) with u = Y + Y^2 - 1. The forecast at n - 1
    // would read u(n - 2), which is missing: it leaves the sample.
    makeEquation("Y+Y^2 = C(1) + [AR(1)=C(2)]", "Y+Y^2 = C(1) + [AR(1)=C(2)]", 1.0, 0.5, 0.25, 0.0,
                 0.01, 1.25);
    run(150, "@ALL", "YF SE");
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    const double* f = find("YF")->values();
    EXPECT_TRUE(isNA(f[0]));
    EXPECT_TRUE(isNA(f[n - 1]));
    for (int t : {1, 2, 999, 123456, n - 2}) {
        const double lagged = 1.0 + (t - 1) % 7;
        EXPECT_DOUBLE_EQ(f[t], 1.0 + 0.5 * (lagged + lagged * lagged - 1.0)) << t;
        EXPECT_DOUBLE_EQ(find("SE")->values()[t], 1.25) << t;
    }
    // RESID compares with the expression.
    const double y5 = 1.0 + 5 % 7, y4 = 1.0 + 4 % 7;
    EXPECT_DOUBLE_EQ(find("RESID")->values()[5], y5 + y5 * y5 - (1.0 + 0.5 * (y4 + y4 * y4 - 1.0)));
    EXPECT_TRUE(isNA(find("RESID")->values()[n - 2]));
}

// ---------------------------------------------------------------------------
// The evaluation table

class EvaluationTable : public ForecastTest {
  protected:
    void SetUp() override { makeWorkfile(5); }
    std::unique_ptr<DenseTable> table(const std::vector<double>& a, const std::vector<double>& f,
                                      const char* forecastText, const char* adjustedText) {
        sample over(wf_->observationCount(), nullptr);
        over.setFromText(vstring(forecastText), 0);
        sample adjusted(wf_->observationCount(), nullptr);
        adjusted.setFromText(vstring(adjustedText), 0);
        return std::unique_ptr<DenseTable>(makeForecastEvaluationTable(
            over, adjusted, vstring("Y"), a.data(), vstring("YF"), f.data(),
            static_cast<int>(a.size())));
    }
    static std::string text(DenseTable& t, int column, int row) {
        vstring out;
        t.getCellText(column, row, 0, out);
        return out.text();
    }
};

TEST_F(EvaluationTable, ZeroActualCountsInNOnly) {
    // Four comparable pairs (the fifth actual is NA); the zero actual adds
    // nothing to the percentage sum (numpy: forecast_reference_values.py).
    auto t = table({2, 0, 4, 5, NA}, {1, 1, 4.5, 5, 3}, "1 5", "1 5");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(t->title().text()), "Forecast Evaluation");
    const char* labels[] = {"Forecast: YF",
                            "Actual: Y",
                            "Forecast sample: 1 5",
                            "Included observations: 4",
                            "",
                            "Root Mean Squared Error",
                            "Mean Absolute Error     ",
                            "Mean Absolute Percentage Error",
                            "Theil Inequality Coefficient",
                            "      Bias Proportion       ",
                            "      Variance Proportion",
                            "      Covariance Proportion"};
    for (int r = 0; r < 12; ++r)
        EXPECT_EQ(text(*t, 0, r), labels[r]) << r;
    const double values[] = {0.75, 0.625, 15.625, 0.110440, 0.027778, 0.002430, 0.969792};
    for (int r = 5; r < 12; ++r)
        EXPECT_NEAR(std::stod(text(*t, 1, r)), values[r - 5], 5e-6) << r;
    EXPECT_EQ(t->rowFlags(4) & rowflag::rowRule, rowflag::rowRule);
    EXPECT_EQ(t->rowFlags(12) & rowflag::rowRule, rowflag::rowRule);
    // The graph's text box: twelve lines, the long label shortened.
    const std::vector<std::string> box = forecastEvaluationLines(*t);
    ASSERT_EQ(box.size(), 12u);
    EXPECT_EQ(box[7], "Mean Abs. Percent Error \t15.62500");
    EXPECT_EQ(box[0], "Forecast: YF");
}

TEST_F(EvaluationTable, EdgeCases) {
    // A perfect forecast and no comparable observation give no table.
    EXPECT_EQ(table({1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, "1 5", "1 5"), nullptr);
    EXPECT_EQ(table({NA, NA, 3, 4, 5}, {1, 2, NA, NA, NA}, "1 5", "1 5"), nullptr);
    EXPECT_FALSE(errorPending());
    // One observation: no Theil block, the rule after the percentage error.
    auto one = table({2, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, "1 5", "1 1");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(text(*one, 0, 3), "Adjusted sample: 1 1");
    EXPECT_EQ(text(*one, 0, 4), "Included observations: 1");
    EXPECT_EQ(text(*one, 0, 8), "Mean Absolute Percentage Error");
    EXPECT_EQ(one->rowFlags(9) & rowflag::rowRule, rowflag::rowRule);
    EXPECT_EQ(one->rowCount, 10);
    // The adjusted sample's row makes the box thirteen lines.
    auto adjusted = table({2, 0, 4, 5, 6}, {1, 1, 4.5, 5, 3}, "1 5", "1 4");
    ASSERT_NE(adjusted, nullptr);
    EXPECT_EQ(forecastEvaluationLines(*adjusted).size(), 13u);
}

// ---------------------------------------------------------------------------
// The dialog's record

TEST(ForecastDialogRecordTest, ProposedNamesAndClicks) {
    EXPECT_EQ(std::string(proposedForecastName(vstring("LONGSERIES12")).text()), "LONGSERIESF");
    EXPECT_EQ(std::string(proposedForecastName(vstring("DB::GDP")).text()), "GDPF");
    EXPECT_EQ(std::string(proposedForecastName(vstring()).text()), "FORECAST");
    ForecastDialogRecord& r = forecastDialogRecord;
    r = ForecastDialogRecord{};
    ForecastDialog dialog("Forecast");
    dialog.controlNotified(ForecastControl::Static);
    EXPECT_EQ(r.adjust, 0);
    EXPECT_TRUE(r.adjustOff);
    dialog.controlNotified(ForecastControl::Dynamic);
    EXPECT_EQ(r.adjust, 1);
    EXPECT_FALSE(r.adjustOff);
    // Structural without lagged dependent variables forces Static.
    r.structural = 1;
    r.hasDynamics = false;
    dialog.controlNotified(ForecastControl::Structural);
    EXPECT_EQ(r.dynamic, 0);
    EXPECT_EQ(r.isStatic, 1);
    EXPECT_TRUE(r.dynamicOff);
    EXPECT_EQ(r.adjust, 0);
    // Off again: Dynamic may be chosen.
    r.structural = 0;
    dialog.controlNotified(ForecastControl::Structural);
    EXPECT_FALSE(r.dynamicOff);
}

// ---------------------------------------------------------------------------
// The ARMA error forecast

TEST(ArmaForecastTest, DynamicAndStaticErrorForecasts) {
    ExpandedArma arma;
    arma.arLags = {1};
    arma.arCoefficients = {0.5};
    arma.maLags = {1};
    arma.maCoefficients = {0.4};
    const std::vector<std::int16_t> all(9, 1);
    struct Case {
        bool dynamic;
        int first, last;
        std::vector<double> expected; // u over first..last
    };
    const Case cases[] = {
        // Dynamic: the MA term acts at the first step only, then u decays by rho.
        {true, 5, 8, {1.74, 0.87, 0.435, 0.2175}},
        // Static: every step reads the actual residual and innovation.
        {false, 2, 4, {1.08, -0.62, 0.41}},
        // Before the largest AR lag: NA (static, so that observation 1 still
        // reads the actual residual of observation 0).
        {false, 0, 1, {NA, 0.54}},
    };
    for (const Case& c : cases) {
        std::vector<double> u = {1, 2, -1, 0.5, 3, NA, NA, NA, NA};
        std::vector<double> e = {0.1, 0.2, -0.3, 0.4, 0.6, 0, 0, 0, 0};
        forecastArmaErrors(arma, u.data(), e.data(), 9, all.data(), c.first, c.last, c.dynamic);
        for (int t = c.first; t <= c.last; ++t) {
            const double want = c.expected[static_cast<std::size_t>(t - c.first)];
            if (isNA(want))
                EXPECT_TRUE(isNA(u[t])) << t;
            else
                EXPECT_NEAR(u[t], want, 1e-12) << c.dynamic << " " << t;
        }
    }
    // An excluded observation gets NA.
    std::vector<double> u = {1, 2, -1, 0.5, 3, NA};
    std::vector<double> e(6, 0.0);
    const std::vector<std::int16_t> gap = {1, 1, 1, 1, 1, 0};
    forecastArmaErrors(arma, u.data(), e.data(), 6, gap.data(), 5, 5, true);
    EXPECT_TRUE(isNA(u[5]));
}

TEST(ArmaForecastTest, WeightsAndVariances) {
    ExpandedArma ma1;
    ma1.maLags = {1};
    ma1.maCoefficients = {0.4};
    // MA(1): s^2 at step 0, s^2 (1 + theta^2) from step 1 on.
    const std::vector<double> v = forecastErrorVariance(forecastErrorWeights({0.0}, ma1, 4), 2.0);
    const double expected[] = {2.0, 2.32, 2.32, 2.32};
    for (int h = 0; h < 4; ++h)
        EXPECT_NEAR(v[static_cast<std::size_t>(h)], expected[h], 1e-12) << h;
    // ARMA(1,1): A(h) = rho^(h-1) (rho + theta).
    const std::vector<double> a = forecastErrorWeights({0.0, 0.5}, ma1, 4);
    const double weights[] = {1.0, 0.9, 0.45, 0.225};
    for (int h = 0; h < 4; ++h)
        EXPECT_NEAR(a[static_cast<std::size_t>(h)], weights[h], 1e-12) << h;
    // The seasonal product lags of AR(1)+SAR(4): 1, 4, 5.
    ExpandedArma seasonal;
    seasonal.arLags = {1, 4, 5};
    EXPECT_EQ(seasonal.maxArLag(), 5);
    EXPECT_EQ(seasonal.maxMaLag(), 0);
}

} // namespace
