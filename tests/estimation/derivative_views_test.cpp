// derivative_views_test.cpp - gradient and derivative views of equations and the series of
// MAKEGRADS and MAKEDERIVS: values against sums formed here from the data and against the
// numeric derivatives of the ordered, censored and probit likelihoods, gradients that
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
    double* c() const {
        return static_cast<coefficient*>(wf_->findObject("C", 0, false))->elements();
    }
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

// Per-observation scores at fixed coefficients against the numeric
// derivatives of each observation's log likelihood at 40 digits (250 for
// the probit; tests/estimation/limited_scores_reference.py): ordered and
// censored models of the three distributions, a truncated model, and a
// probit whose indices reach 9 and 30, where the fitted probability rounds
// to 1 and the scores are 1e-18 and 1e-196 or the normal hazard. The
// series of MAKEGRADS hold them; the table's sums are theirs.
TEST_F(DerivativeViews, LimitedScoresMatchTheLikelihoodsDerivatives) {
    makeUndated(12);
    makeSeries("X", X);
    makeSeries("Y3", {1, 2, 1, 3, 2, 3, 1, 2, 2, 1, 3, 2});
    makeSeries("YC", {0, 1.3, 0, 0.9, 0.2, 2.4, 0, 0.4, 0, 0, 1.8, 0.7});
    makeSeries("X9", {9, 9, -9, -9, 30, 30, 0.5, -2, 1, -0.7, 2.5, 0});
    makeSeries("B9", {1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 0});
    const std::vector<int> everything = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // The truncated model leaves the observations at the limit out.
    const std::vector<int> positive = {1, 3, 4, 5, 7, 10, 11};
    struct Case {
        const char* name;
        int method;
        const char* spec;
        std::vector<const char*> options;
        std::vector<double> coefficients;
        std::vector<int> rows;
        std::vector<std::vector<double>> scores; // by coefficient, then row
        std::vector<double> sums;
        // The scores' absolute tolerance beside 1e-12 relative: a limit
        // point's score is a difference of two densities over P.
        double absolute = 1e-15;
    };
    const Case cases[] = {
        {"ordered normal",
         MethodCode::OrderedProbit,
         "Y3 X",
         {},
         {0.8, -0.2, 0.9},
         everything,
         {{{-0.32924490385127869, -0.66161130533902576, 0.2892371476025616, 0.77635113236419768,
            0.024389250198970831, 0.8238495008385813, 0.46325671001604921, 0.03432308823650285,
            -0.022579460605271367, 0.23177862132449014, 0.92583128041910167, -0.30083910206030192},
           {1.0974830128375957, -0.5766022365129186, 0.72309286900640396, 0.0, -0.9491606100778914,
            0.0, 0.42114246365095379, -0.90992102860162538, -0.79869880208634198,
            0.77259540441496715, 0.0, -0.66546473578070063},
           {0.0, 1.1279449909621067, 0.0, -0.97043891545524704, 0.7052681080881831,
            -0.41192475041929065, 0.0, 0.73830558741911114, 0.84385772329688471, 0.0,
            -0.61722085361273444, 0.99973040473659164}}},
         {2.2547419591445775, -0.8855336631495574, 2.4155222950156052}},
        {"ordered logistic",
         MethodCode::OrderedLogit,
         "Y3 X",
         {},
         {0.8, -0.2, 0.9},
         everything,
         {{{-0.18247770922395432, -0.33159385975478456, 0.18801437929417131, 0.45170903344242335,
            0.01246901161688015, 0.66362445566366779, 0.36988743285521207, 0.01759108443597158,
            -0.011598487511970444, 0.14700039993601036, 0.63833622478251152, -0.15314689199466873},
           {0.60825903074651441, -0.7376279441302844, 0.47003594823542824, 0.0, -0.9294144350339658,
            0.0, 0.33626130259564731, -0.90992022491452971, -0.85330435274739936,
            0.49000133312003454, 0.0, -0.78391855327220507},
           {0.0, 1.0139561605926049, 0.0, -0.56463629180302916, 0.8047243188651643,
            -0.33181222783183389, 0.0, 0.82196480273467182, 0.87650132777134025, 0.0,
            -0.42555748318834101, 0.95408176659961476}}},
         {1.8098150735414701, -2.3096278954007598, 3.1492223737401919}},
        {"ordered extreme",
         MethodCode::OrderedExtreme,
         "Y3 X",
         {},
         {0.8, -0.2, 0.9},
         everything,
         {{{-0.21369312495370946, -0.48606566586477166, 0.21600412049642048, 1.0375440693326175,
            0.032887823935522719, 0.99317060758281903, 0.35028680217614216, 0.04779039237729727,
            -3.7172768047937763e-5, 0.17048387684326125, 1.1112273310225768, -0.22926147278618038},
           {0.7123104165123649, -0.67200982306155621, 0.54001030124105118, 0.0, -0.9687927921030727,
            0.0, 0.31844254743285648, -0.92656173711161129, -0.82268414718934116,
            0.56827958947753752, 0.0, -0.72446709281358431},
           {0.0, 1.0770645446155326, 0.0, -1.2969300866657718, 0.63991455274784553,
            -0.49658530379140951, 0.0, 0.68760977522512495, 0.82275849272543704, 0.0,
            -0.74081822068171787, 0.97920206257600695}}},
         {3.0303375873939477, -1.9754727376153556, 1.6722158167510479}},
        {"censored normal",
         MethodCode::CensoredNormal,
         "YC C X",
         {},
         {0.1, 0.9, 0.7},
         everything,
         {{{-1.6600632855126297, 0.24489795918367364, -0.82490140665922843, 0.16326530612244894,
            0.020408163265306135, 1.0204081632653059, -0.28275354893127772, 0.24489795918367349,
            -1.9376173484937348, -0.92854039166186081, 0.71428571428571438, -0.4285714285714287},
           {-0.49801898565378888, 0.29387755102040836, 0.32996056266369139, 0.13061224489795916,
            0.0020408163265306136, 2.0408163265306119, 0.31102890382440552, 0.048979591836734702,
            -0.96880867424686739, 0.27856211749855823, 1.0714285714285716, -0.38571428571428584},
           {0.87746202234238995, -1.3865889212827988, -0.3063919510448563, -1.4099125364431487,
            -1.4282798833819242, -0.69970845481049589, -0.35950094078405314, -1.3865889212827988,
            1.522413630959363, -0.2255026665464519, -1.0714285714285713, -1.2999999999999999}}},
         {-3.6542841445240376, 2.6547647404125293, -7.174027193703346}},
        {"censored logistic",
         MethodCode::CensoredLogistic,
         "YC C X",
         {},
         {0.1, 0.9, 0.7},
         everything,
         {{{-0.89878551253566069, 0.12214998319234059, -0.58313696214238497, 0.081543917092186264,
            0.010203908097391326, 0.48956415280779985, -0.31287543185433128, 0.12214998319234051,
            -0.98130052094330364, -0.62797481910637542, 0.34988380343387023, -0.2126929051761686},
           {-0.2696356537606982, 0.1465799798308087, 0.233254784856954, 0.065235133673749015,
            0.0010203908097391327, 0.97912830561559971, 0.34416297503976444, 0.024429996638468104,
            -0.49065026047165182, 0.18839244573191262, 0.52482570515080534, -0.19142361465855174},
           {0.47507234234027778, -1.4076314314527416, -0.216593728795743, -1.419252123760893,
            -1.4284256584557516, -1.0788827479944287, -0.39779876335764981, -1.4076314314527416,
            0.77102183788402429, -0.15250817035440545, -1.2536295268544934, -1.364763557018578}}},
         {-2.4412704039422958, 1.5553201884568993, -8.8810229592731241}},
        {"censored extreme",
         MethodCode::CensoredExtreme,
         "YC C X",
         {},
         {0.1, 0.9, 0.7},
         everything,
         {{{-1.0486634523945594, 0.26714193433715845, -0.63487770068784929, 0.17296055075188387,
            0.020554632501497304, 1.4896101003802026, -0.14820452934208007, 0.26714193433715828,
            -1.12765098750172, -0.70638397416262857, 0.92674467242875464, -0.37025968474040315},
           {-0.31459903571836781, 0.32057032120459013, 0.25395108027513973, 0.13836844060150711,
            0.0020554632501497305, 2.9792202007604053, 0.16302498227628809, 0.053428386867431658,
            -0.56382549375085998, 0.21191519224878856, 1.390117008643132, -0.33323371626636284},
           {0.55429353912283853, -1.3827756683993442, -0.23581171739834404, -1.408804508485499,
            -1.4282777909642643, -0.36456421401414117, -0.18843147302064467, -1.3827756683993443,
            0.88601149017992282, -0.17155039372520979, -0.96519909235705119, -1.3174935231493076}}},
         {-0.89188650409258527, 4.3009928303918416, -7.4053790206103889}},
        {"truncated normal",
         MethodCode::CensoredNormal,
         "YC C X",
         {"T"},
         {0.1, 0.9, 0.7},
         positive,
         {{{0.10062763374004962, -0.1630987460037284, -0.88458921370703275, 1.006038134675515,
            -0.55779161766913059, 0.64629107775324472, -0.69962147917037102},
           {0.12075316048805954, -0.13047899680298273, -0.08845892137070328, 2.0120762693510299,
            -0.11155832353382613, 0.96943661662986707, -0.62965933125333393},
           {-1.1433903726778326, -1.0276003610953409, -1.1826377382037179, -0.66070409149534893,
            -1.0655130905416772, -0.93058253861131276, -0.9476349342213749}}},
         {-0.55214421038145348, 2.1421104735081105, -6.9580631268466052}},
        {"probit at C = 0, 1",
         MethodCode::Probit,
         "B9 C X9",
         {},
         {0, 1},
         everything,
         {{{1.0279773571668915e-18, -9.1085231050028688, 9.1085231050028688,
            -1.0279773571668915e-18, 1.4736461348785475e-196, -30.033259667433677,
            0.50916043383703349, -0.055247862678989959, -1.5251352761609812, 1.2904993394581665,
            0.017637825486916735, -0.79788456080286536},
           {9.2517962145020233e-18, -81.976707945025819, -81.976707945025819,
            9.2517962145020233e-18, 4.4209384046356426e-195, -900.99779002301031,
            0.25458021691851674, 0.11049572535797992, -1.5251352761609812, -0.9033495376207165,
            0.044094563717291837, 0.0}}},
         {-30.594229768294397, -1066.9705202208499},
         0.0},
    };
    const char* const names[] = {"S1", "S2", "S3"};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Equation eq;
        specify(eq, test.method, test.spec, test.options);
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
        for (std::size_t i = 0; i < test.coefficients.size(); ++i)
            c()[i] = test.coefficients[i];
        makeDerivativeGroup(eq, true, vstring("S1 S2 S3"), nullptr);
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
        for (std::size_t j = 0; j < test.scores.size(); ++j) {
            const double* s = values(names[j]);
            ASSERT_NE(s, nullptr);
            std::vector<bool> inSample(12, false);
            for (std::size_t r = 0; r < test.rows.size(); ++r) {
                const int t = test.rows[r];
                inSample[std::size_t(t)] = true;
                const double expected = test.scores[j][r];
                EXPECT_NEAR(s[t], expected, 1e-12 * std::fabs(expected) + test.absolute)
                    << names[j] << " at " << t;
            }
            for (int t = 0; t < 12; ++t) {
                if (!inSample[std::size_t(t)]) {
                    EXPECT_TRUE(isNA(s[t])) << names[j] << " at " << t;
                }
            }
        }
        std::unique_ptr<nobject> view(derivativeTableView(eq, true));
        auto* table = dynamic_cast<Table*>(view.get());
        ASSERT_NE(table, nullptr) << errorMessageText().text();
        EXPECT_TRUE(hasLine(*table, "Computed using analytic derivatives"));
        for (std::size_t j = 0; j < test.sums.size(); ++j) {
            const std::string coefficient = "C(" + std::to_string(j + 1) + ")";
            const std::vector<double> row = gradientRow(*table, coefficient.c_str());
            ASSERT_EQ(row.size(), 3u) << coefficient;
            EXPECT_NEAR(row[0], test.sums[j], 1e-5 * std::fabs(test.sums[j])) << coefficient;
        }
        for (const char* name : names)
            wf_->deleteObject(name, 0, false);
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
        const std::vector<double> row = gradientRow(*table, j == 0   ? "C(1)"
                                                            : j == 1 ? "C(2)"
                                                                     : "C(3)");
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
