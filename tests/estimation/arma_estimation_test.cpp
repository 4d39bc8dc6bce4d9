// arma_estimation_test.cpp - least squares and TSLS of lists with ARMA errors: the fit against
// an independent conditional least-squares computation (arma_reference.py beside this file),
// the start values, the Marquardt factor, the derivative columns and the errors; weighted
// least squares with ARMA errors against arma_weighted_reference.py, TSLS against
// arma_tsls_reference.py.
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "numeric/matrix.h"
#include "platform/lane_dot.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// 100 standard normal draws of numpy's default generator, seed 37.
const double Innovations[100] = {
    0.89990310012635266, -0.45837528141820172, -1.3140853562711352, 0.65869767626839659,
    0.95542585890472986, 0.52463103701225378, -2.5582694047689714, -1.5353412369219648,
    0.61363069928444813, 1.4943659536833518, -1.4945822826806263, 0.97032549025708092,
    1.119085194938211, 0.017410577559073888, -1.3391334258272456, -0.64031355028719739,
    -0.36200038995477235, 0.69090231079936149, 0.89933561424456943, -0.98684875449801646,
    -0.10213500978610211, -0.03492662101325654, -0.17486476452924471, 0.94593317206979632,
    -0.27164235262753811, -0.070013122097099284, -1.4837713985510979, 0.14615554701095629,
    -0.93875498540769842, 1.8856044290505742, 0.14862462571017082, 0.18387348762022965,
    0.098673022185358158, -1.1710098365424229, -0.43538775201406021, 0.11089904774551591,
    0.91170339206126749, 0.21966463374212455, -1.322074441212135, -0.21426067432006896,
    -0.13816185046791829, -1.6847881525169563, 0.53955256478475322, 0.76376837327326452,
    -0.91242937519460043, 2.1853321886520645, 0.32483732089168488, -0.58847916862647787,
    1.9458446627391843, -0.58865278156689815, 0.14952750319362904, -1.8125045765170995,
    -1.097822920126895, 1.7502511127769047, -1.0016317993026647, -0.84186539387089232,
    -0.26036925958850549, -0.82473554444535779, -1.2520311039164058, -1.0220784454115051,
    -0.17003100952164193, 1.51313095370942, 0.76967355004120563, 2.2639701559172947,
    -0.86981008316465069, 0.17317887776859939, 0.25686518788175855, 0.50767658429542117,
    0.72181868571546459, -1.7291629284996182, 1.4759763885971131, -0.013240644926565882,
    -0.49720665084179799, 0.25351644850206978, -0.58717970118329621, -1.2591904024776606,
    -0.37412478772866653, -1.9415563597848238, -1.1277701703186074, 0.72364837176937846,
    0.47564477846306924, -1.1510973312881585, -2.245474992652233, 0.1750205685566896,
    0.36982714169670611, -0.059807985614772359, -1.0016217541207051, 0.058842389026931077,
    -0.36620162464668338, 0.18242126882969942, 0.56608984401354256, -0.046660454122719186,
    -0.21238614983429491, 0.53103943072390425, 0.2601905067957917, -0.87760589089982755,
    -0.1026525948220941, 0.66197104011650643, 0.56667666595591504, -0.32494738850052157,
};

class ArmaEstimation : public ::testing::Test {
  protected:
    void TearDown() override {
        clearError();
        if (wf_ != nullptr) {
            WorkfileList::forget(wf_);
            delete wf_;
        }
        clearError();
    }
    // An undated workfile of n observations, current.
    void makeUndated(int n) {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqUndated, vstring("1"), vstring(std::to_string(n).c_str())), 1);
    }
    // Quarterly from 1990:1, n observations: E, X = cos(0.7 t) + 0.05 t,
    // U = 0.6 U(-1) + E + 0.4 E(-1), Y = 1 + 2 X + U, and Z = X(-1) + sin(t).
    void makeData(int n) {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        const int year = 1990 + (n - 1) / 4;
        const std::string end = std::to_string(year) + ":" + std::to_string((n - 1) % 4 + 1);
        ASSERT_EQ(wf_->create(FreqQuarterly, vstring("1990:1"), vstring(end.c_str())), 1);
        auto* e = new series(vstring("E"), 1, 1);
        auto* x = new series(vstring("X"), 1, 1);
        auto* u = new series(vstring("U"), 1, 1);
        auto* y = new series(vstring("Y"), 1, 1);
        auto* z = new series(vstring("Z"), 1, 1);
        for (int t = 0; t < n; ++t) {
            e->values()[t] = Innovations[t % 100];
            x->values()[t] = std::cos(0.7 * t) + 0.05 * t;
            u->values()[t] =
                t == 0 ? e->values()[0] : 0.6 * u->values()[t - 1] + e->values()[t] + 0.4 * e->values()[t - 1];
            y->values()[t] = 1 + 2 * x->values()[t] + u->values()[t];
            z->values()[t] = (t > 0 ? x->values()[t - 1] : 0.0) + std::sin(1.0 * t);
        }
    }
    void setUp(Equation& eq, int method, const char* spec, std::vector<const char*> options = {},
               const char* instruments = nullptr, const char* sampleText = "@ALL") {
        eq.familyCode = method == MethodCode::TwoStage ? MethodCode::TwoStage : MethodCode::LeastSquares;
        eq.methodCode = method;
        eq.specText = vstring(spec);
        eq.sampleText = vstring(sampleText);
        for (std::size_t i = 0; i < options.size(); ++i)
            eq.options[i] = vstring(options[i]);
        if (instruments != nullptr) eq.instrumentText = std::make_unique<vstring>(instruments);
    }
    void estimate(Equation& eq, int method, const char* spec, std::vector<const char*> options = {},
                  const char* instruments = nullptr, const char* sampleText = nullptr) {
        vstring words[EquationOptionCount];
        for (std::size_t i = 0; i < options.size(); ++i)
            words[i] = options[i];
        const vstring extra(instruments != nullptr ? instruments : "");
        const vstring smpl(sampleText != nullptr ? sampleText : "");
        eq.setSpecificationAndEstimate(method, vstring(spec), words,
                                       instruments != nullptr ? &extra : nullptr,
                                       sampleText != nullptr ? &smpl : nullptr, nullptr);
    }
    double c(int i) const {
        return static_cast<coefficient*>(wf_->findObject("C", 0, false))->elements()[i];
    }
    static bool hasMessage(const Equation& eq, const std::string& text) {
        for (int i = 0; i < eq.estimates->messageCount; ++i)
            if (text == eq.estimates->messages[i].text()) return true;
        return false;
    }
    workfile* wf_ = nullptr;
};

TEST_F(ArmaEstimation, WeightedFitAgreesWithAnIndependentComputation) {
    makeData(100);
    auto* v = new series(vstring("V"), 1, 1);
    for (int t = 0; t < 100; ++t)
        v->values()[t] = 1 + 0.5 * std::cos(0.3 * t);
    Equation eq;
    estimate(eq, MethodCode::LeastSquares, "Y C X AR(1) MA(1)", {"W=V", "C=1e-12"});
    ASSERT_FALSE(errorPending());
    // arma_weighted_reference.py: the weighted innovations as nonlinear least
    // squares in scipy, polished by Gauss-Newton steps.
    const double reference[4] = {0.502348745085, 2.082727147439, 0.428177938286,
                                 0.617874078691};
    const double se[4] = {0.4814290557, 0.1623497901, 0.1160017410, 0.1025357465};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c(i), reference[i], 1e-8) << i;
        EXPECT_NEAR(std::sqrt(*eq.estimates->covariance->cellAddress(i, i)), se[i], 1e-7) << i;
    }
    EXPECT_NEAR(eq.estimates->statistics->value(Stat::Ssr), 103.3035497763, 1e-7);
    EXPECT_EQ(eq.estimates->statistics->value(Stat::Observations), 99);
    // The residual series holds the unweighted innovations.
    ASSERT_NE(eq.estimates->unweightedStatistics, nullptr);
    const series* resid = static_cast<series*>(wf_->findObject("RESID", 0, false));
    ASSERT_NE(resid, nullptr);
    double ssr = 0.0, weighted = 0.0, mean = 0.0;
    for (int t = 1; t < 100; ++t)
        mean += (1 + 0.5 * std::cos(0.3 * t)) / 99;
    for (int t = 1; t < 100; ++t) {
        const double e = resid->values()[t];
        const double w = (1 + 0.5 * std::cos(0.3 * t)) / mean;
        ssr += e * e;
        weighted += w * w * e * e;
    }
    EXPECT_NEAR(weighted, 103.3035497763, 1e-7);
    EXPECT_NEAR(eq.estimates->unweightedStatistics->value(Stat::Ssr), ssr, 1e-9);
}

// TSLS with ARMA terms minimises the sum of squares of the instrumented
// innovations (fitted regressors at t, actual ones at the lags): both its
// steps and its acceptance test; arma_tsls_reference.py minimises that sum
// in scipy. The instruments are C Z X(-1), to which a list adds the lags
// its ARMA terms reach: Y(-1), and with MA(1) X(-2) and Y(-2) as well.
TEST_F(ArmaEstimation, TslsMinimisesTheInstrumentedInnovations) {
    struct Case {
        const char* spec;
        bool weighted;
        int observations;
        std::vector<double> coefficients;
    };
    const Case cases[] = {
        {"Y C X AR(1)", true, 98, {-5.207463197025, 4.435997105660, 0.947898730035}},
        // Written out, its AR term in a bracket: no instrument added.
        {"Y = C(1) + C(2)*X + [AR(1)=C(3)]", true, 98,
         {0.110040208164, 2.242440253325, 0.572799163317}},
        {"Y C X AR(1) MA(1)", false, 97,
         {0.478604490019, 2.060145119339, 0.355507699391, 0.698889904518}},
        {"Y C X AR(1) MA(1)", true, 97,
         {0.345305675672, 2.167359393559, 0.473777271318, 0.644553253108}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.spec) + (k.weighted ? " weighted" : ""));
        makeData(100);
        auto* v = new series(vstring("V"), 1, 1);
        for (int t = 0; t < 100; ++t)
            v->values()[t] = 1 + 0.5 * std::cos(0.3 * t);
        std::vector<const char*> options = {"C=1e-12"};
        if (k.weighted) options.push_back("W=V");
        {
            Equation eq;
            estimate(eq, MethodCode::TwoStage, k.spec, options, "C Z X(-1)");
            ASSERT_FALSE(errorPending()) << pendingErrorCode();
            EXPECT_EQ(eq.estimates->statistics->value(Stat::Observations), k.observations);
            // The optimiser stops where the sum of squares no longer tells
            // the points apart, about 1e-8 (relative) from the minimum.
            for (std::size_t i = 0; i < k.coefficients.size(); ++i)
                EXPECT_NEAR(c(static_cast<int>(i)), k.coefficients[i],
                            2e-8 * std::max(1.0, std::fabs(k.coefficients[i])))
                    << i;
            // The written-out equation has no second-stage sum of squares.
            const double second = eq.estimates->statistics->value(Stat::FTestSsr);
            EXPECT_EQ(isNA(second), std::string(k.spec).find('=') != std::string::npos);
        }
        TearDown();
        wf_ = nullptr;
    }
}

TEST_F(ArmaEstimation, AgreesWithAnIndependentConditionalLeastSquaresFit) {
    makeData(100);
    Equation eq;
    estimate(eq, MethodCode::LeastSquares, "Y C X AR(1) MA(1)", {"C=1e-12"});
    ASSERT_FALSE(errorPending());
    // arma_reference.py: scipy, polished by Gauss-Newton steps.
    const double reference[4] = {0.577903432953, 2.017464835755, 0.380005916173,
                                 0.595329865098};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(c(i), reference[i], 1e-8) << i;
    EXPECT_NEAR(eq.estimates->statistics->value(Stat::Ssr), 91.1669851622, 1e-8);
    EXPECT_EQ(eq.estimates->statistics->value(Stat::Observations), 99);
    EXPECT_TRUE(hasMessage(eq, "MA backcast: 1990:1"));
    EXPECT_EQ(std::string(eq.representationSpec()->text()),
              "Y = C(1) + C(2)*X + [AR(1)=C(3),MA(1)=C(4),BACKCAST=1990:2]");
    // The roots: one AR root at phi, one MA root at -theta.
    const Matrix* roots = eq.estimates->auxiliaryMatrix;
    ASSERT_NE(roots, nullptr);
    EXPECT_NEAR(*roots->cellAddress(0, 0), c(2), 1e-12);
    EXPECT_NEAR(*roots->cellAddress(2, 0), -c(3), 1e-12);

    // An inverted MA root of modulus 1 drops the backcast of the last
    // filtering, and the message says why.
    {
        Equation unit;
        setUp(unit, MethodCode::LeastSquares, "Y C X MA(1)");
        EqHandler h(unit, 1, 0, 0);
        h.estimate(nullptr);
        ASSERT_FALSE(errorPending());
        EXPECT_TRUE(hasMessage(unit, "MA backcast: 1989:4"));
        static_cast<coefficient*>(wf_->findObject("C", 0, false))->elements()[2] = 1.0;
        h.armaWork.u.assign(100, NA);
        h.armaWork.w.assign(100, NA);
        h.armaWork.e.assign(100, NA);
        h.armaResiduals(h.armaWork.e.data(), h.armaWork.u.data(), h.armaWork.w.data());
        h.addBackcastMessages();
        ASSERT_FALSE(errorPending());
        EXPECT_TRUE(hasMessage(unit, "MA backcast: OFF (Roots of MA process too large)"));
    }

    // Without backcast (Z) the presample innovation is 0 and the
    // representation says INITMA.
    Equation zero;
    estimate(zero, MethodCode::LeastSquares, "Y C X AR(1) MA(1)", {"Z"});
    ASSERT_FALSE(errorPending());
    EXPECT_TRUE(hasMessage(zero, "MA backcast: OFF"));
    EXPECT_EQ(std::string(zero.representationSpec()->text()),
              "Y = C(1) + C(2)*X + [AR(1)=C(3),MA(1)=C(4),INITMA=1990:2]");
}

TEST_F(ArmaEstimation, MarquardtFactorAndStartValues) {
    makeData(100);
    struct Case {
        const char* spec;
        std::vector<const char*> options;
        double lambda;
    } cases[] = {
        {"Y C X AR(1)", {}, 0.00001},
        {"Y C X AR(1) MA(1)", {}, 0.01001},
        {"Y C X AR(1)", {"S"}, 0.05},
        {"Y C X MA(1)", {"S=0.5"}, 0.05},
    };
    for (const Case& k : cases) {
        Equation eq;
        setUp(eq, MethodCode::LeastSquares, k.spec, k.options);
        EqHandler h(eq, 1, 0, 0);
        h.estimate(nullptr);
        ASSERT_FALSE(errorPending()) << k.spec;
        EXPECT_EQ(h.initialMarquardt, k.lambda) << k.spec;
    }
    // SHOWOPTS reports the settings and the start values.
    {
        double* cells = static_cast<coefficient*>(wf_->findObject("C", 0, false))->elements();
        cells[0] = 1.0;
        cells[1] = 2.0;
        cells[2] = 0.5;
        Equation shown;
        estimate(shown, MethodCode::LeastSquares, "Y C X MA(1)", {"SHOWOPTS", "S"});
        ASSERT_FALSE(errorPending());
        EXPECT_TRUE(hasMessage(shown, "Estimation settings: tol=0.00010, derivs=accurate mixed"));
        EXPECT_TRUE(hasMessage(shown, "Initial Values: C(1)=1.00000, C(2)=2.00000, C(3)=0.50000"));
    }
    // AR and MA start at 0.0025, SAR and SMA at 0.01, the regression
    // coefficients at least squares (y = 1 + 2x + u fits near 1 and 2).
    Equation eq;
    setUp(eq, MethodCode::LeastSquares, "Y C X AR(1) SAR(4) MA(1) SMA(4)");
    EqHandler h(eq, 1, 0, 0);
    h.prepareEstimation();
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(h.armaStartingValues(), 1.0);
    EXPECT_NEAR(c(0), 1.0, 0.5);
    EXPECT_NEAR(c(1), 2.0, 0.2);
    EXPECT_EQ(c(2), 0.0025);
    EXPECT_EQ(c(3), 0.01);
    EXPECT_EQ(c(4), 0.0025);
    EXPECT_EQ(c(5), 0.01);
}

TEST_F(ArmaEstimation, DerivativeColumnsAndFilterPasses) {
    makeData(100);
    // Each MA coefficient costs two filterings (fast) or four (accurate),
    // each regression and AR column one.
    for (int fast : {1, 0}) {
        Equation eq;
        setUp(eq, MethodCode::LeastSquares, "Y C X AR(1) MA(1) MA(2)");
        EqHandler h(eq, 1, 0, 0);
        h.prepareEstimation();
        h.fastDerivatives = fast;
        h.armaStartingValues();
        ASSERT_FALSE(errorPending());
        const std::size_t n = 100;
        h.armaWork.u.assign(n, NA);
        h.armaWork.w.assign(n, NA);
        h.armaWork.e.assign(n, NA);
        h.armaResiduals(h.armaWork.e.data(), h.armaWork.u.data(), h.armaWork.w.data());
        const long before = h.arma->maFilterPasses;
        h.armaDerivatives(h.armaWork.u.data(), h.armaWork.w.data(), h.armaWork.e.data());
        ASSERT_FALSE(errorPending());
        EXPECT_EQ(h.arma->maFilterPasses - before, (fast ? 2 : 4) * 2 + 3) << fast;
    }

    // TSLS: the regressor's column is the first-stage fitted value at t
    // less phi times the actual regressor at t - 1.
    Equation eq;
    setUp(eq, MethodCode::TwoStage, "Y C X AR(1)", {}, "C Z X(-1)");
    EqHandler h(eq, 1, 0, 0);
    h.prepareEstimation();
    h.buildInstruments(h.variables);
    h.armaStartingValues();
    ASSERT_FALSE(errorPending());
    const double phi = c(2);
    h.armaWork.u.assign(100, NA);
    h.armaWork.w.assign(100, NA);
    h.armaWork.e.assign(100, NA);
    h.armaResiduals(h.armaWork.e.data(), h.armaWork.u.data(), h.armaWork.w.data());
    h.armaDerivatives(h.armaWork.u.data(), h.armaWork.w.data(), h.armaWork.e.data());
    ASSERT_FALSE(errorPending());
    const sample& over = *h.estimationSample;
    const int rows = h.armaWork.rows;
    const series* x = static_cast<series*>(wf_->findObject("X", 0, false));
    for (int r = 0; r < rows; r += 17) {
        const int t = over.first + r;
        const double fitted = h.instrumentFit[2].at(t);
        EXPECT_NE(fitted, x->values()[t]);
        EXPECT_NEAR(h.armaWork.derivatives[2 * static_cast<std::size_t>(rows) + r],
                    fitted - phi * x->values()[t - 1], 1e-12)
            << r;
    }
    // And the estimation runs to its end.
    Equation full;
    estimate(full, MethodCode::TwoStage, "Y C X AR(1) MA(1)", {}, "C Z X(-1)");
    EXPECT_FALSE(errorPending());
    EXPECT_NEAR(c(1), 2.0, 0.3);
}

TEST_F(ArmaEstimation, GapsAndRootsThatCannotBeComputed) {
    makeData(200);
    Equation ma;
    estimate(ma, MethodCode::LeastSquares, "Y C X MA(1)", {}, nullptr,
             "1990:1 1995:4 1997:1 2039:4");
    EXPECT_EQ(pendingErrorCode(), err::MaNeedsContinuousSample);
    clearError();
    // AR terms alone estimate over the gap (the lag of 1997:1 reads the
    // data of 1996:4, outside the sample but not missing); only 1990:1,
    // whose lag lies before the workfile, is dropped.
    Equation ar;
    estimate(ar, MethodCode::LeastSquares, "Y C X AR(1)", {}, nullptr,
             "1990:1 1995:4 1997:1 2039:4");
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(ar.estimates->statistics->value(Stat::Observations), 23 + 172);
    // A lag of 100 estimates without roots.
    Equation far;
    estimate(far, MethodCode::LeastSquares, "Y C X AR(100)");
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(far.estimates->auxiliaryMatrix, nullptr);
    EXPECT_EQ(std::string(statusLineText()), "Unable to compute ARMA roots");
    // GMM with an AR term needs an instrument for each coefficient, the
    // AR coefficient included (an explicit equation adds no lags to them).
    Equation gmm;
    estimate(gmm, MethodCode::Gmm, "Y = C(1) + C(2)*X + [AR(1)=C(3)]", {}, "C Z");
    EXPECT_EQ(pendingErrorCode(), err::OrderConditionViolated);
    clearError();
}

// An explicit equation with AR terms in a bracket is fit by conditional
// least squares: the residuals before the sample supply the lags, and only
// observations whose lags lie before the data are dropped.
// explicit_arma_reference.py fits the same sums in scipy (the linear case
// also profiled over phi with statsmodels' OLS).
TEST_F(ArmaEstimation, ExplicitEquationsWithArTermsAgreeWithAnIndependentFit) {
    struct Case {
        const char* spec;
        const char* sampleText;
        std::vector<double> start;
        int observations;
        std::vector<double> coefficients;
        std::vector<double> errors;
        double ssr;
    };
    const Case cases[] = {
        {"Y = C(1) + C(2)*X + [AR(1)=C(3)]", nullptr, {}, 99,
         {0.409355787075, 2.079664208893, 0.668497369903},
         {0.5305267251, 0.1619158630, 0.0783910794}, 106.9919182040},
        // Lower case, and a sample whose first lag lies before it.
        {"y = c(1) + c(2)*x + [ar(1)=c(3)]", "1992:1 2014:4", {}, 92,
         {0.458997354469, 2.097359877586, 0.684608834509},
         {0.5886431052, 0.1741050601, 0.0771511078}, 91.0600890621},
        // Nonlinear in its coefficients, from the current values.
        {"Y2 = C(1) + C(2)*EXP(C(3)*X) + [AR(1)=C(4),AR(4)=C(5)]", nullptr, {1, 1, 0.1}, 96,
         {0.408071578595, 0.530928540326, 0.417272875849, 0.416214015737, 0.219180590157},
         {0.8945852668, 0.5024071768, 0.1469797794, 0.0947265160, 0.0925985730}, 90.0002767259},
        // A number fixes the AR coefficient: least squares of the
        // quasi-differenced data.
        {"Y = C(1) + C(2)*X + [AR(1)=0.6]", nullptr, {}, 99, {0.473406249202, 2.056451553633},
         {0.4456733541, 0.1390442242}, 107.8820444455},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.spec);
        makeData(100);
        // Y2 = 1 + 0.5 exp(0.4 X) + V, V = 0.5 V(-1) + 0.2 V(-4) + E.
        auto* y2 = new series(vstring("Y2"), 1, 1);
        std::vector<double> v(100);
        for (int t = 0; t < 100; ++t) {
            v[static_cast<std::size_t>(t)] =
                t < 4 ? Innovations[t] : 0.5 * v[static_cast<std::size_t>(t - 1)] +
                                             0.2 * v[static_cast<std::size_t>(t - 4)] + Innovations[t];
            y2->values()[t] = 1 + 0.5 * std::exp(0.4 * (std::cos(0.7 * t) + 0.05 * t)) +
                              v[static_cast<std::size_t>(t)];
        }
        double* cells = static_cast<coefficient*>(wf_->findObject("C", 0, false))->elements();
        for (std::size_t i = 0; i < k.start.size(); ++i)
            cells[i] = k.start[i];
        Equation eq;
        estimate(eq, MethodCode::LeastSquares, k.spec, {"C=1e-12"}, nullptr, k.sampleText);
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        EXPECT_EQ(eq.estimates->statistics->value(Stat::Observations), k.observations);
        for (std::size_t i = 0; i < k.coefficients.size(); ++i) {
            EXPECT_NEAR(c(static_cast<int>(i)), k.coefficients[i], 1e-8) << i;
            EXPECT_NEAR(std::sqrt(*eq.estimates->covariance->cellAddress(static_cast<int>(i),
                                                                         static_cast<int>(i))),
                        k.errors[i], 1e-7)
                << i;
        }
        EXPECT_NEAR(eq.estimates->statistics->value(Stat::Ssr), k.ssr, 1e-8);
        // The residual series holds the innovations.
        const series* resid = static_cast<series*>(wf_->findObject("RESID", 0, false));
        ASSERT_NE(resid, nullptr);
        double ssr = 0.0;
        for (int t = 0; t < 100; ++t)
            if (!isNA(resid->values()[t])) ssr += resid->values()[t] * resid->values()[t];
        EXPECT_NEAR(ssr, k.ssr, 1e-8);
        // The inverted AR root of AR(1) is its coefficient, estimated or fixed.
        ASSERT_NE(eq.estimates->auxiliaryMatrix, nullptr);
        if (std::string(k.spec).find("[AR(1)=0.6]") != std::string::npos) {
            EXPECT_NEAR(*eq.estimates->auxiliaryMatrix->cellAddress(0, 0), 0.6, 1e-12);
        } else if (k.coefficients.size() == 3) {
            EXPECT_NEAR(*eq.estimates->auxiliaryMatrix->cellAddress(0, 0), c(2), 1e-12);
        }
        TearDown();
        wf_ = nullptr;
    }
}

// The bracket of an explicit equation takes AR terms only, written at the
// end of the right side and naming coefficients of their own.
TEST_F(ArmaEstimation, ExplicitBracketTermsThatAreRefused) {
    struct Case {
        int method;
        const char* spec;
        const char* instruments;
        int error;
    };
    const Case cases[] = {
        {MethodCode::LeastSquares, "Y = C(1) + C(2)*X + [MA(1)=C(3)]", nullptr,
         err::MaTermsNeedListSpecification},
        {MethodCode::LeastSquares, "Y = C(1) + C(2)*X + [AR(1)=C(3),SAR(4)=C(4)]", nullptr,
         err::MaTermsNeedListSpecification},
        {MethodCode::LeastSquares, "Y = C(1) + C(2)*X + [AR(1)=C(3),SMA(4)=C(4)]", nullptr,
         err::MaTermsNeedListSpecification},
        {MethodCode::LeastSquares, "Y = C(1) + [AR(1)=C(3)] + C(2)*X", nullptr,
         err::IllegalBracketSyntax},
        {MethodCode::LeastSquares, "Y = C(1) + C(2)*X + [AR(1)=C(3)", nullptr,
         err::UnmatchedBrackets},
        {MethodCode::LeastSquares, "Y = C(1) + C(2)*X + [AR(1)=C(2)]", nullptr, err::SyntaxError},
        {MethodCode::LeastSquares, "Y = C(1) + C(2)*X + [AR(1)C(3)]", nullptr, err::SyntaxError},
        // Instruments for a nonlinear equation: one for each coefficient,
        // the AR coefficient included.
        {MethodCode::TwoStage, "Y = C(1) + EXP(C(2)*X) + [AR(1)=C(3)]", "C Z",
         err::OrderConditionViolated},
    };
    makeData(100);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.spec);
        Equation eq;
        estimate(eq, k.method, k.spec, {}, k.instruments);
        EXPECT_EQ(pendingErrorCode(), k.error);
        EXPECT_FALSE(eq.hasEstimates);
        clearError();
    }
}

// A list term computed from an expression reaches back over the AR lags
// like a series does: LOG(EXP(X)) is X.
TEST_F(ArmaEstimation, ExpressionTermsReachOverTheArLags) {
    makeData(100);
    Equation eq;
    estimate(eq, MethodCode::LeastSquares, "Y C LOG(EXP(X)) AR(1)", {"C=1e-12"}, nullptr,
             "1992:1 2014:4");
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(eq.estimates->statistics->value(Stat::Observations), 92);
    // explicit_arma_reference.py: the same fit of Y on C and X.
    const double reference[3] = {0.458997354469, 2.097359877586, 0.684608834509};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(c(i), reference[i], 1e-8) << i;
}

// The residuals and derivative columns of a nonlinear explicit equation
// with an AR term at the workfile's limit of 4,000,000 observations: with
// the coefficients at the values the data were made with, u(t) is the
// error v(t) = 0.1 (t mod 7) and e(t) = v(t) - phi v(t-1); the column of
// C(2) is g(t) - phi g(t-1) with g = exp(C(3) X), that of the AR
// coefficient u(t-1).
TEST_F(ArmaEstimation, ExplicitResidualsAndDerivativesAtTheObservationLimit) {
    constexpr int n = 4000000;
    ASSERT_NO_FATAL_FAILURE(makeUndated(n));
    auto* x = new series(vstring("X"), 1, 1);
    auto* y = new series(vstring("Y"), 1, 1);
    auto v = [](int t) { return 0.1 * (t % 7); };
    for (int t = 0; t < n; ++t) {
        x->values()[t] = std::sin(0.001 * t);
        y->values()[t] = 1 + 0.5 * std::exp(0.4 * x->values()[t]) + v(t);
    }
    Equation eq;
    setUp(eq, MethodCode::LeastSquares, "Y = C(1) + C(2)*EXP(C(3)*X) + [AR(1)=C(4)]");
    EqHandler h(eq, 1, 0, 0);
    h.prepareEstimation();
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    ASSERT_EQ(h.coefCount, 4);
    ASSERT_EQ(h.estimationSample->includedCount, n - 1);
    double* cells = static_cast<coefficient*>(wf_->findObject("C", 0, false))->elements();
    const double phi = 0.5;
    cells[0] = 1;
    cells[1] = 0.5;
    cells[2] = 0.4;
    cells[3] = phi;
    h.armaWork.u.assign(n, NA);
    h.armaWork.w.assign(n, NA);
    h.armaWork.e.assign(n, NA);
    h.armaResiduals(h.armaWork.e.data(), h.armaWork.u.data(), h.armaWork.w.data());
    h.armaDerivatives(h.armaWork.u.data(), h.armaWork.w.data(), h.armaWork.e.data());
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    const int rows = h.armaWork.rows;
    ASSERT_EQ(rows, n - 1);
    const double* d = h.armaWork.derivatives.data();
    for (int t : {1, 2, 1234567, n - 1}) {
        SCOPED_TRACE(t);
        const std::size_t r = static_cast<std::size_t>(t - 1);
        const double g = std::exp(0.4 * x->values()[t]), g1 = std::exp(0.4 * x->values()[t - 1]);
        EXPECT_NEAR(h.armaWork.e[static_cast<std::size_t>(t)], v(t) - phi * v(t - 1), 1e-12);
        EXPECT_NEAR(d[r], v(t) - phi * v(t - 1), 1e-12);
        EXPECT_NEAR(d[static_cast<std::size_t>(rows) + r], 1 - phi, 1e-12);
        EXPECT_NEAR(d[2 * static_cast<std::size_t>(rows) + r], g - phi * g1, 1e-9);
        EXPECT_NEAR(d[4 * static_cast<std::size_t>(rows) + r], v(t - 1), 1e-12);
    }
}

// TSLS of a nonlinear explicit equation with an AR term at the workfile's
// limit of 4,000,000 observations, one step of the optimiser from the
// values the data were made with: the moments of the innovations, the
// projection of the derivatives on the instruments and the statistics run
// over every observation from the first whose AR lag has its instruments
// (X(-2) at t - 1: t = 3). The residual series holds the innovations of the
// coefficients reached, e(t) = u(t) - phi u(t-1), u = y - c1 - c2 x^c3, and
// the SSR is their sum of squares, both formed here by hand.
TEST_F(ArmaEstimation, NonlinearTslsWithAnArTermAtTheObservationLimit) {
    constexpr int n = 4000000;
    ASSERT_NO_FATAL_FAILURE(makeUndated(n));
    auto* x = new series(vstring("X"), 1, 1);
    auto* y = new series(vstring("Y"), 1, 1);
    double v = 0.0;
    for (int t = 0; t < n; ++t) {
        x->values()[t] = 1.5 + std::sin(0.001 * t) + 0.1 * ((t * 7) % 11) / 11.0;
        v = 0.5 * v + 0.1 * ((t % 7) - 3);
        y->values()[t] = 1 + 0.5 * std::pow(x->values()[t], 1.5) + v;
    }
    double* cells = static_cast<coefficient*>(wf_->findObject("C", 0, false))->elements();
    cells[0] = 1;
    cells[1] = 0.5;
    cells[2] = 1.5;
    Equation eq;
    estimate(eq, MethodCode::TwoStage, "Y = C(1) + C(2)*X^C(3) + [AR(1)=C(4)]", {"M=1"},
             "C X(-1) X(-2) Y(-1)");
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(static_cast<int>(eq.estimates->statistics->value(Stat::Observations)), n - 3);
    const series* resid = static_cast<series*>(wf_->findObject("RESID", 0, false));
    ASSERT_NE(resid, nullptr);
    const double* xv = x->values();
    const double* yv = y->values();
    auto u = [&](int t) { return yv[t] - (c(0) + c(1) * std::pow(xv[t], c(2))); };
    long double ssr = 0.0L;
    for (int t = 3; t < n; ++t) {
        const double e = u(t) - c(3) * u(t - 1);
        ssr += static_cast<long double>(e) * e;
        if (t == 3 || t == 1234567 || t == n - 1) {
            EXPECT_NEAR(resid->values()[t], e, 1e-11) << t;
        }
    }
    EXPECT_NEAR(eq.estimates->statistics->value(Stat::Ssr) / static_cast<double>(ssr), 1.0, 1e-10);
    EXPECT_TRUE(isNA(resid->values()[2]));
}

} // namespace

// The one-pass cross products of the least squares steps against those of
// the stored derivative columns: the same bits (laneDot of the columns),
// the same count of MA filterings and the same backcast outcome, and
// innovations with the bits of the AR and MA filters run one after the
// other. The sizes give rows past several blocks and every remainder
// modulo four.
TEST_F(ArmaEstimation, OnePassCrossProductsHaveTheBitsOfTheStoredColumns) {
    struct Case {
        const char* spec;
        const char* option;
        int observations;
        bool fast;
        double ma; // the MA coefficient set before the comparison (0: the start value)
    };
    const Case cases[] = {
        {"Y C X AR(1) MA(1)", "Z", 100, false, 0.3},
        {"Y C X AR(1) MA(1)", "", 600, false, 0.3},
        {"Y C X AR(1) MA(1)", "", 258, true, 0.3},
        {"Y C AR(1) AR(2) MA(1)", "Z", 300, true, -0.5},
        {"Y C X AR(1) SAR(4) MA(1)", "", 523, false, 0.4},
        {"Y X MA(1)", "Z", 257, false, 0.6},
        {"Y X MA(1)", "", 514, false, 0.0},
        // A root on the unit circle: the backcast is dropped.
        {"Y C X AR(1) MA(1)", "", 301, false, 1.0},
    };
    auto check = [this](const Case& k) {
        const std::string label =
            std::string(k.spec) + " " + k.option + " " + std::to_string(k.observations);
        Equation eq;
        setUp(eq, MethodCode::LeastSquares, k.spec, {k.option});
        EqHandler h(eq, 1, 0, 0);
        h.prepareEstimation();
        h.fastDerivatives = k.fast ? 1 : 0;
        h.armaStartingValues();
        ASSERT_FALSE(errorPending()) << label;
        const int ma = h.coefCount - 1;
        if (k.ma != 0.0) *h.coefficients[static_cast<std::size_t>(ma)].cell() = k.ma;
        if (h.coefCount > h.structuralCoefCount + 1)
            *h.coefficients[static_cast<std::size_t>(h.structuralCoefCount)].cell() = 0.55;
        EqHandler::ArmaWork& work = h.armaWork;
        const std::size_t length = static_cast<std::size_t>(k.observations);
        work.u.assign(length, NA);
        work.w.assign(length, NA);
        work.e.assign(length, NA);
        const double ssr = h.armaResiduals(work.e.data(), work.u.data(), work.w.data());
        ASSERT_FALSE(errorPending()) << label;

        // The innovations of the two filters run one after the other.
        const sample& over = *h.estimationSample;
        std::vector<double> w(work.u), e(work.u.size(), NA);
        h.arma->applyARFilter(w.data(), over);
        h.arma->applyMAFilter(w.data(), over, e.data(), nullptr);
        double sum = 0.0;
        for (int t = over.first; t <= over.last; ++t) {
            EXPECT_EQ(std::memcmp(&e[t], &work.e[t], sizeof(double)), 0) << label << " at " << t;
            sum += e[t] * e[t];
        }
        EXPECT_EQ(sum, ssr) << label;

        const double theta = *h.coefficients[static_cast<std::size_t>(ma)].cell();
        TriangularMatrix fused;
        const long before = h.arma->maFilterPasses;
        ASSERT_TRUE(h.armaCrossProductsInOnePass(fused)) << label;
        const long fusedPasses = h.arma->maFilterPasses - before;
        const int fusedBackcast = h.arma->backcastUsed;
        EXPECT_EQ(*h.coefficients[static_cast<std::size_t>(ma)].cell(), theta) << label;

        h.armaDerivatives(work.u.data(), work.w.data(), work.e.data());
        ASSERT_FALSE(errorPending()) << label;
        EXPECT_EQ(fusedPasses, h.arma->maFilterPasses - before - fusedPasses) << label;
        EXPECT_EQ(fusedBackcast, h.arma->backcastUsed) << label;
        EXPECT_EQ(fusedBackcast, k.option[0] != 'Z' && k.ma != 1.0 ? 1 : 0) << label;
        const int p = h.coefCount + 1;
        const int rows = work.rows;
        ASSERT_EQ(rows, over.last - over.first + 1) << label;
        ASSERT_EQ(fused.columnCount(), p) << label;
        const double* d = work.derivatives.data();
        for (int c = 0; c < p; ++c)
            for (int r = c; r < p; ++r) {
                const double stored = laneDot(d + static_cast<std::size_t>(c) * rows,
                                              d + static_cast<std::size_t>(r) * rows, rows);
                EXPECT_EQ(std::memcmp(fused.cellAddress(c, r), &stored, sizeof(double)), 0)
                    << label << " cell " << c << "," << r << ": " << *fused.cellAddress(c, r) << " "
                    << stored;
            }
    };
    for (const Case& k : cases) {
        makeData(k.observations);
        check(k);
        TearDown();
        wf_ = nullptr;
    }
}

// Equations the one pass does not serve are left to the stored columns.
TEST_F(ArmaEstimation, OnePassCrossProductsRefuseOtherEquations) {
    makeData(100);
    auto* v = new series(vstring("V"), 1, 1);
    for (int t = 0; t < 100; ++t)
        v->values()[t] = 1 + 0.5 * std::cos(0.3 * t);
    struct Case {
        const char* spec;
        std::vector<const char*> options;
    };
    const Case cases[] = {
        {"Y C X AR(1) MA(1) MA(2)", {}},
        {"Y C X AR(1) MA(2)", {}},
        {"Y C X AR(1)", {}},
        {"Y C X AR(1) MA(1) SMA(4)", {}},
        {"Y C X AR(1) MA(1)", {"W=V"}},
    };
    for (const Case& k : cases) {
        Equation eq;
        setUp(eq, MethodCode::LeastSquares, k.spec, k.options);
        EqHandler h(eq, 1, 0, 0);
        h.prepareEstimation();
        h.armaStartingValues();
        ASSERT_FALSE(errorPending()) << k.spec;
        h.armaWork.u.assign(100, NA);
        h.armaWork.w.assign(100, NA);
        h.armaWork.e.assign(100, NA);
        h.armaResiduals(h.armaWork.e.data(), h.armaWork.u.data(), h.armaWork.w.data());
        TriangularMatrix m;
        EXPECT_FALSE(h.armaCrossProductsInOnePass(m)) << k.spec;
        EXPECT_EQ(m.columnCount(), 0) << k.spec;
    }
}
