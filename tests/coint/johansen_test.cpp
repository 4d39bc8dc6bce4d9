// johansen_test.cpp - the Johansen test: statistics of every trend case, critical values,
// options, the normalized relation, restriction texts, record 50, the group's view and the
// VAR handler's own analysis of a VEC's groups.
//
// Reference values: tests/coint/johansen_reference_values.py (statsmodels
// coint_johansen for cases A and C; a numpy computation of the same
// reduced-rank regression for all five cases), run offline.
#include "coint/johansen.h"
#include "coint/restriction_parser.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/text_object.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "var/var.h"
#include "var/var_data.h"
#include "var/var_handler.h"
#include "var/var_johansen_spec.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Reference {
    int code;
    int T;
    std::vector<double> eigenvalues, trace, maxEigen, beta, betaSE, alpha, alphaSE;
    double logLikelihoodRank0;
};

const Reference References[] = {
    // case A (statsmodels)
    {3, 97, {0.5524477261297971, 0.048434071508805424, 0.01897545826419458}, {84.65830619811592, 6.673998505873043, 1.8583068589658476}, {77.98430769224288, 4.8156916469071955, 1.8583068589658476},
     {0.9999999999999999, -2.009249287655663, -0.018333553363337838}, {0.05997088354657457, 0.044942068850800994}, {0.04781323107759189, 0.44882171470105714, 0.036739253046052196}, {0.044483963229331895, 0.04691903869227135, 0.045906202295849664}, -243.09046509660487},
    // case B (numpy)
    {4, 97, {0.5549004514991724, 0.07834259941580321, 0.04782970647006515, -1.4344451557646385e-16}, {91.18488929735172, 12.667529515587542, 4.754103901662769}, {78.51735978176417, 7.913425613924774, 4.754103901662769},
     {0.9999999999999999, -2.1018918789362764, -0.01289062873012411, 0.2733840629519145}, {0.11480614447603658, 0.04825162395969175, 0.31015801809835064}, {0.05267617610503339, 0.43118899238280645, 0.03591923762905349}, {0.0422514948297103, 0.04423696078561409, 0.043689151589624504}, -243.09046509660487},
    // case C (statsmodels)
    {0, 97, {0.554299941770494, 0.07381471314459542, 0.002097762124938469}, {86.02833043145014, 7.641750798364553, 0.2036966544599}, {78.38657963308559, 7.438054143904654, 0.2036966544599},
     {0.9999999999999999, -2.100836042133138, -0.012915300640134637}, {0.11537798687932933, 0.04849196235563593}, {0.05035144003519354, 0.4305698114822606, 0.039463793892293646}, {0.04229181900453855, 0.04453421088139613, 0.04337669540366674}, -240.51218566365594},
    // case D (numpy)
    {1, 97, {0.5551790923426446, 0.09096641541182968, 0.07024317629400195, -5.648015692291675e-18}, {94.89403088377946, 16.31592822884497, 7.064724070530427}, {78.5781026549345, 9.251204158314545, 7.064724070530427},
     {0.9999999999999999, -2.209904467566239, 0.04128579290499553, 0.006850660348958782}, {0.161696025016395, 0.10834914583418787, 0.01117347629849909}, {0.04877123929761925, 0.4084910186003373, 0.03292699479676544}, {0.04004873273620181, 0.0421211037483166, 0.041133785557854456}, -240.51218566365594},
    // case E (numpy)
    {2, 97, {0.555171201024439, 0.0813968744297463, 0.000446342653777452}, {86.8550938924278, 8.278712044818395, 0.04330490254807158}, {78.5763818476094, 8.235407142270324, 0.04330490254807158},
     {1.0, -2.2097486726309534, 0.04118730718534981}, {0.16259965753642158, 0.10895465120565852}, {0.0492580333313765, 0.40873767127870647, 0.03342470093521382}, {0.03929588738707865, 0.042179792699563165, 0.04039884709884616}, -236.49271716797975},
};

class JohansenTest : public WorkfileFileTest {
  protected:
    JohansenTest() : WorkfileFileTest("quarix-johansen-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installVarServices();
        installCointServices();
        annualWorkfile("1901", "2000");
        const char* names[] = {"Y1", "Y2", "Y3"};
        series* s[3];
        for (int i = 0; i < 3; ++i)
            s[i] = new series(vstring(names[i]), 1, 1);
        double x1 = 0, x3 = 0;
        for (int t = 0; t < 100; ++t) {
            const double e1 = std::sin(1.3 * t) + 0.5 * std::cos(0.37 * t * t);
            const double e2 = std::cos(0.7 * t) + 0.5 * std::sin(0.53 * t * t + 1);
            const double e3 = std::sin(2.1 * t + 0.4) * std::cos(0.11 * t * t);
            x1 += e1;
            x3 += e3;
            s[0]->values()[t] = x1;
            s[1]->values()[t] = 0.5 * x1 + e2;
            s[2]->values()[t] = x3 + 0.3 * e1;
        }
    }
    std::unique_ptr<VAR> unestimated(const char* endogenous, const char* lags = "1 2") {
        auto v = std::make_unique<VAR>();
        v->setSpecification(vstring(endogenous), vstring(lags), 0, nullptr, 0, 1, nullptr);
        return v;
    }
    // Options as COINT passes them: 20 strings, upper-cased.
    static std::vector<vstring> options(std::initializer_list<const char*> words) {
        std::vector<vstring> out(20);
        int i = 0;
        for (const char* w : words)
            out[std::size_t(i++)] = vstring(w);
        return out;
    }
    // The cell's text without the blanks around it.
    static std::string cell(DenseTable& t, int c, int r) {
        vstring out;
        t.getCellText(c, r, 0, out);
        return trim(out.text());
    }
    static std::string trim(const std::string& s) {
        const std::size_t a = s.find_first_not_of(' ');
        if (a == std::string::npos) return "";
        return s.substr(a, s.find_last_not_of(' ') - a + 1);
    }
    static std::string message() { return trim(errorMessageText().text()); }
    // The row whose column 0 starts with the text; -1 when none.
    static int findRow(DenseTable& t, const std::string& start) {
        for (int r = 0; r < t.rowCount; ++r) {
            vstring out;
            t.getCellText(0, r, 0, out);
            if (std::string(out.text()).rfind(start, 0) == 0) return r;
        }
        return -1;
    }
};

TEST_F(JohansenTest, EveryTrendCaseMatchesTheReference) {
    for (const Reference& ref : References) {
        SCOPED_TRACE(ref.code);
        auto v = unestimated("Y1 Y2 Y3");
        Johansen run(v.get(), 1);
        run.trendCase = ref.code;
        run.prepareData();
        run.solveEigenproblem();
        ASSERT_EQ(pendingErrorCode(), 0);
        EXPECT_EQ(run.observationCount, ref.T);
        const int p = (ref.code == TrendB || ref.code == TrendD) ? 4 : 3;
        ASSERT_EQ(run.levelCount, p);
        ASSERT_EQ(int(run.eigenvalues.size()), p);
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(run.eigenvalues[std::size_t(j)], ref.eigenvalues[std::size_t(j)], 1e-10);
        std::vector<double> z;
        run.computeStatistics(z);
        for (int j = 0; j < 3; ++j) {
            const int i = 2 - j;
            EXPECT_NEAR(z[std::size_t(1) * 4 + i], ref.trace[std::size_t(j)], 1e-9);
            EXPECT_NEAR(z[std::size_t(0) * 4 + i], ref.maxEigen[std::size_t(j)], 1e-9);
        }
        EXPECT_NEAR(z[2 * 4 + 3], ref.logLikelihoodRank0, 1e-9);
        // The log likelihood of rank n - i adds T/2 ln(1 - lambda) per relation.
        EXPECT_NEAR(z[2 * 4 + 2], ref.logLikelihoodRank0 - 0.5 * ref.T * std::log(1 - ref.eigenvalues[0]), 1e-9);

        ASSERT_TRUE(run.estimateNormalized(1));
        EXPECT_EQ(run.beta[0], 1.0);
        EXPECT_EQ(run.betaSE[0], 0.0);
        for (int j = 1; j < p; ++j) {
            EXPECT_NEAR(run.beta[std::size_t(j)], ref.beta[std::size_t(j)], 1e-9);
            EXPECT_NEAR(run.betaSE[std::size_t(j)], ref.betaSE[std::size_t(j - 1)], 1e-9);
        }
        for (int l = 0; l < 3; ++l) {
            EXPECT_NEAR(run.alpha[std::size_t(l)], ref.alpha[std::size_t(l)], 1e-9);
            EXPECT_NEAR(run.alphaSE[std::size_t(l)], ref.alphaSE[std::size_t(l)], 1e-9);
        }
        // The eigenvectors are S11-orthonormal.
        for (int a = 0; a < p; ++a)
            for (int b = 0; b < p; ++b) {
                double v11 = 0;
                for (int i = 0; i < p; ++i)
                    for (int k = 0; k < p; ++k)
                        v11 += run.eigenvectors[std::size_t(a) * p + i] *
                               run.s11[std::size_t(k) * p + i] *
                               run.eigenvectors[std::size_t(b) * p + k];
                EXPECT_NEAR(v11, a == b ? 1.0 : 0.0, 1e-10);
            }
    }
}

// The handler's analysis of a VEC's groups (sums over the sample, not
// means): the same eigenvalues as the references in every trend case,
// eigenvectors orthonormal in the summed S11, and the normalized rank-1
// relation of the first one. A "C" in the exogenous list adds nothing.
TEST_F(JohansenTest, TheHandlersAnalysisOfEveryTrendCase) {
    const vstring constant("C");
    VAR v;
    VarData data;
    for (const Reference& ref : References) {
        SCOPED_TRACE(ref.code);
        v.setSpecification(vstring("Y1 Y2 Y3"), vstring("1 2"), 1, &constant, ref.code, 0, nullptr);
        ASSERT_TRUE(buildVarData(v, data, false));
        VARhandler h(v, data);
        h.runJohansen();
        ASSERT_EQ(pendingErrorCode(), 0);
        const bool restricted = ref.code == TrendB || ref.code == TrendD;
        const int p = restricted ? 4 : 3;
        const int outside = ref.code == TrendE ? 2 : (ref.code == TrendA || ref.code == TrendB) ? 0 : 1;
        EXPECT_EQ(data.estSample->includedCount, ref.T);
        EXPECT_EQ(h.levelTermCount, p);
        EXPECT_EQ(int(data.levels.size()), p + outside);
        EXPECT_EQ(h.regressorCount, 6 + (ref.code <= TrendE ? 1 : 0) + (ref.code == TrendE ? 1 : 0));
        ASSERT_EQ(int(h.eigenvalues.size()), p);
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(h.eigenvalues[std::size_t(j)], ref.eigenvalues[std::size_t(j)], 1e-10);
        // B and D: the extra eigenvalue is zero up to rounding.
        if (restricted) {
            EXPECT_NEAR(h.eigenvalues[3], 0.0, 1e-12);
        }
        const std::vector<double>& V = h.cointVectors;
        for (int i = 1; i < p; ++i)
            EXPECT_NEAR(V[std::size_t(i)] / V[0], ref.beta[std::size_t(i)], 1e-9);
        for (int a = 0; a < p; ++a)
            for (int b = 0; b < p; ++b) {
                double v11 = 0;
                for (int i = 0; i < p; ++i)
                    for (int k = 0; k < p; ++k)
                        v11 += V[std::size_t(a) * p + i] * h.s11Moments[std::size_t(k) * p + i] *
                               V[std::size_t(b) * p + k];
                EXPECT_NEAR(v11, a == b ? 1.0 : 0.0, 1e-10);
            }
        for (int l = 0; l < 3; ++l)
            for (int j = 0; j < p; ++j) {
                double s = 0;
                for (int i = 0; i < p; ++i)
                    s += h.s01Moments[std::size_t(i) * 3 + l] * V[std::size_t(j) * p + i];
                EXPECT_NEAR(h.s01Beta[std::size_t(j) * 3 + l], s, 1e-10);
            }
        // A second run on the same handler rebuilds everything for the new case.
        if (ref.code == TrendA) {
            v.trendCase = TrendD;
            h.runJohansen();
            ASSERT_EQ(pendingErrorCode(), 0);
            EXPECT_EQ(h.levelTermCount, 4);
            EXPECT_NEAR(h.eigenvalues[0], References[3].eigenvalues[0], 1e-10);
        }
    }
}

// Without lags and deterministic terms nothing is partialled out: S00 is
// the plain sum of the squared differences. T = k (lags + 2) + 3 is enough.
TEST_F(JohansenTest, TheHandlersAnalysisWithoutRegressorsAndAtItsObservationLimit) {
    VAR v;
    VarData data;
    v.setSpecification(vstring("Y1 Y2"), vstring("0 0"), 1, nullptr, TrendA, 0, nullptr);
    ASSERT_TRUE(buildVarData(v, data, false));
    VARhandler h(v, data);
    h.runJohansen();
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(h.regressorCount, 0);
    ASSERT_EQ(data.estSample->includedCount, 99);
    double x1 = 0, previous = 0, s00 = 0;
    for (int t = 0; t < 100; ++t) {
        x1 += std::sin(1.3 * t) + 0.5 * std::cos(0.37 * t * t);
        if (t > 0) s00 += (x1 - previous) * (x1 - previous);
        previous = x1;
    }
    EXPECT_NEAR(h.s00Moments[0], s00, 1e-9 * s00);
    // k = 3 series, lags 1 to 2: 15 observations pass, 14 do not.
    const struct {
        const char* sample;
        int code;
    } cases[] = {{"1901 1918", 0}, {"1901 1917", err::InsufficientObservations}};
    for (const auto& c : cases) {
        ASSERT_EQ(currentWorkfile()->currentSample()->setFromText(vstring(c.sample), 0), 1);
        v.setSpecification(vstring("Y1 Y2 Y3"), vstring("1 2"), 1, nullptr, TrendC, 0, nullptr);
        ASSERT_TRUE(buildVarData(v, data, false));
        VARhandler limit(v, data);
        limit.runJohansen();
        EXPECT_EQ(pendingErrorCode(), c.code) << c.sample;
        clearError();
    }
    currentWorkfile()->currentSample()->setFromText(vstring("@all"), 0);
}

TEST_F(JohansenTest, CriticalValuesComeFromTheTables) {
    EXPECT_EQ(johansenCriticalValue(TrendC, 0, 5, 1), 3.76f);
    EXPECT_EQ(johansenCriticalValue(TrendC, 10, 1, 1), 293.44f);
    EXPECT_EQ(johansenCriticalValue(TrendA, 1, 5, 0), 11.44f);
    EXPECT_EQ(johansenCriticalValue(TrendB, 10, 1, 0), 76.63f);
    EXPECT_EQ(johansenCriticalValue(TrendD, 0, 1, 1), 16.26f);
    EXPECT_EQ(johansenCriticalValue(TrendE, 2, 5, 0), 23.78f);
    EXPECT_TRUE(isNA(double(johansenCriticalValue(TrendC, 11, 5, 1))));
    EXPECT_TRUE(isNA(double(johansenCriticalValue(TrendSummary, 0, 5, 1))));
    EXPECT_TRUE(isNA(double(johansenCriticalValue(TrendC, 0, 10, 1))));
}

TEST_F(JohansenTest, StarsNeedAStatisticAboveTheValue) {
    // Trace, case C, i = 0.
    const float c5 = johansenCriticalValue(TrendC, 0, 5, 1);
    const float c1 = johansenCriticalValue(TrendC, 0, 1, 1);
    EXPECT_EQ(rejectionStars(double(c5), c5, c1), 0);
    EXPECT_EQ(rejectionStars(std::nextafter(double(c5), 1e9), c5, c1), 1);
    EXPECT_EQ(rejectionStars(double(c1), c5, c1), 1);
    EXPECT_EQ(rejectionStars(std::nextafter(double(c1), 1e9), c5, c1), 2);
    EXPECT_EQ(rejectionStars(NA, c5, c1), 0);
}

TEST_F(JohansenTest, AStatisticEqualToItsValueRejects) {
    auto v = unestimated("Y1 Y2");
    Johansen run(v.get(), 1);
    run.seriesCount = 2;
    run.trendCase = TrendC;
    // Z rows: i = 1 is "None", i = 0 "At most 1"; columns max-eigen, trace, logL.
    std::vector<double> z(9, 0.0);
    z[1 * 3 + 1] = double(johansenCriticalValue(TrendC, 1, 5, 1)); // trace of None, equal
    z[1 * 3 + 0] = 1.0;
    EXPECT_EQ(run.indicatedRank(z, 5, 1), 1);
    EXPECT_EQ(run.indicatedRank(z, 1, 1), 0);
    EXPECT_EQ(run.indicatedRank(z, 5, 0), 0);
    z[1 * 3 + 1] = std::nextafter(z[1 * 3 + 1], 0.0);
    EXPECT_EQ(run.indicatedRank(z, 5, 1), 0);
}

TEST_F(JohansenTest, OptionsSetTheRun) {
    auto v = unestimated("Y1 Y2 Y3", "1 2");
    const struct {
        std::initializer_list<const char*> words;
        const char* arguments;
        int supplied, trend;
        const char* lags;
        const char* exogenous;
    } cases[] = {
        {{"E", "4"}, "", 1, TrendE, "1 4", ""},
        {{"A", "0"}, "", 1, TrendA, "0 0", ""},
        {{"C", "-3"}, "", 1, TrendC, "1 2", ""},
        {{"B"}, "1 3 @ y1 c", 1, TrendB, "1 3 ", "Y1"},
        {{"D"}, "@ x z", 1, TrendD, "1 2", "X Z"},
        {{"C=1e-5"}, "", 0, TrendC, "1 2", ""},
        {{"S"}, "", 1, TrendSummary, "1 2", ""},
    };
    for (const auto& c : cases) {
        Johansen run(v.get(), 1);
        std::vector<vstring> o = options(c.words);
        EXPECT_EQ(run.parseRestrictOptions(vstring(c.arguments), o.data()), c.supplied)
            << c.arguments;
        EXPECT_EQ(run.trendCase, c.trend);
        EXPECT_STREQ(run.lagText.text(), c.lags);
        if (c.supplied) {
            EXPECT_STREQ(run.exogenousText.text(), c.exogenous);
        }
    }
    Johansen run(v.get(), 0);
    std::vector<vstring> o = options({"C", "C=1e-5", "M=70000", "R", "SAVE=keep"});
    EXPECT_EQ(run.parseRestrictOptions(vstring(), o.data()), 1);
    EXPECT_EQ(run.convergence, 1e-5);
    EXPECT_EQ(run.maxIterations, JohansenMaxIterationsCap);
    EXPECT_EQ(run.restrict, 0); // a group's test ignores RESTRICT
    EXPECT_STREQ(run.saveName.text(), "keep");
    // A SAVE= name lives for one run; no trend in a program is error 998.
    EXPECT_EQ(run.parseOptions(vstring(), options({"2"}).data()), 0);
    EXPECT_EQ(pendingErrorCode(), err::MessageInArgument);
    EXPECT_STREQ(message().c_str(), "COINT command requires trend specification option.");
    clearError();
    EXPECT_TRUE(run.saveName.empty());
}

TEST_F(JohansenTest, TheTableShowsTheTestsAndTheNormalizedRelations) {
    auto v = unestimated("Y1 Y2 Y3");
    ASSERT_EQ(v->rename(vstring("V"), 1, 1), 1);
    std::vector<vstring> o = options({"C", "2", "SAVE=JT"});
    std::unique_ptr<nobject> view(v->johansenTest(vstring(), o.data(), 1));
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* t = dynamic_cast<DenseTable*>(view.get());
    ASSERT_NE(t, nullptr);
    const int none = findRow(*t, "None");
    ASSERT_GT(none, 0);
    EXPECT_EQ(cell(*t, 0, none), "None **");
    EXPECT_EQ(cell(*t, 3, none), "29.68");
    EXPECT_EQ(cell(*t, 4, none), "35.65");
    EXPECT_EQ(cell(*t, 0, none + 1), "At most 1");
    EXPECT_EQ(cell(*t, 3, none + 2), "3.76");
    EXPECT_GT(findRow(*t, " Trace test indicates 1 cointegrating equation(s) at both 5% and 1% levels"), 0);
    EXPECT_GT(findRow(*t, "Trend assumption: Linear deterministic trend"), 0);
    EXPECT_GT(findRow(*t, "Lags interval (in first differences): 1 to 2"), 0);
    EXPECT_GT(findRow(*t, "2 Cointegrating Equation(s): "), 0);
    // SAVE=: eigenvalue, max-eigen, trace and log likelihood by hypothesis.
    auto* saved = dynamic_cast<Matrix*>(currentWorkfile()->findObject("JT", 0, false));
    ASSERT_NE(saved, nullptr);
    const Reference& c = References[2];
    EXPECT_NEAR(*saved->cellAddress(0, 0), c.eigenvalues[0], 1e-10);
    EXPECT_NEAR(*saved->cellAddress(1, 0), c.maxEigen[0], 1e-9);
    EXPECT_NEAR(*saved->cellAddress(2, 0), c.trace[0], 1e-9);
    EXPECT_NEAR(*saved->cellAddress(3, 0), c.logLikelihoodRank0, 1e-9);
    EXPECT_TRUE(isNA(*saved->cellAddress(2, 3)));
    // The settings and the relations are stored.
    ASSERT_NE(v->johansenSpec, nullptr);
    EXPECT_EQ(v->johansenSpec->trendCase, TrendC);
    EXPECT_STREQ(v->johansenSpec->lagText.text(), "1 2");
    ASSERT_NE(v->normalizedRelations, nullptr);
    EXPECT_EQ(v->normalizedRelations->rowCount(), 3);
    // A taken SAVE= name is refused before anything is shown.
    std::unique_ptr<nobject> again(v->johansenTest(vstring(), o.data(), 1));
    EXPECT_EQ(again, nullptr);
    EXPECT_NE(pendingErrorCode(), 0);
    clearError();
}

TEST_F(JohansenTest, AVecKeepsItsSettingsAndRestrictionsNeedAText) {
    auto v = unestimated("Y1 Y2 Y3");
    v->varType = 1;
    v->johansenSpec = std::make_unique<JohansenSpec>(v.get());
    v->johansenSpec->trendCase = TrendE;
    std::unique_ptr<nobject> view(v->johansenTest(vstring(), options({"A", "1"}).data(), 1));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(v->johansenSpec->trendCase, TrendE);
    EXPECT_STREQ(v->johansenSpec->lagText.text(), "1 2");
    std::unique_ptr<nobject> restricted(v->johansenTest(vstring(), options({"A", "R"}).data(), 1));
    EXPECT_EQ(restricted, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NoRestriction);
    clearError();
    // The summary of the five cases leaves the VEC's settings alone too.
    std::unique_ptr<nobject> summary(v->johansenTest(vstring(), options({"S"}).data(), 1));
    ASSERT_NE(summary, nullptr) << errorMessageText().text();
    EXPECT_STREQ(static_cast<DenseTable*>(summary.get())->title().text(),
                 "Johansen Cointegration Test Summary");
    EXPECT_EQ(v->johansenSpec->trendCase, TrendE);
}

TEST_F(JohansenTest, TheSummaryDropsTheRelationsOfAnEarlierTest) {
    auto v = unestimated("Y1 Y2 Y3");
    std::unique_ptr<nobject> view(v->johansenTest(vstring(), options({"D"}).data(), 1));
    ASSERT_NE(view, nullptr) << errorMessageText().text();
    ASSERT_NE(v->normalizedRelations, nullptr);
    ASSERT_EQ(v->normalizedRelations->rowCount(), 4) << "three levels and the restricted trend";
    // Case D's relation is read with the restricted trend: at 1951
    // (observation 50) z = b'(Y1(-1), Y2(-1), Y3(-1), 50).
    {
        series_list group(1);
        sample over;
        ASSERT_TRUE(makeCointSeriesForVAR(*v, group, over, 1, false)) << message();
        const Matrix& b = *v->normalizedRelations;
        double z = 50 * *b.cellAddress(0, 3);
        for (int d = 0; d < 3; ++d) {
            const std::string name = "Y" + std::to_string(d + 1);
            auto* s =
                dynamic_cast<series*>(currentWorkfile()->findObject(name.c_str(), 0, false));
            ASSERT_NE(s, nullptr);
            z += s->values()[49] * *b.cellAddress(0, d);
        }
        auto* made = dynamic_cast<series*>(group.memberAt(0));
        ASSERT_NE(made, nullptr);
        EXPECT_NEAR(made->values()[50], z, 1e-9 * (1 + std::fabs(z)));
    }
    // The summary stores its own case and takes the old relations away, so
    // the graph and MAKECOINT no longer read them with the summary's terms.
    std::unique_ptr<nobject> summary(v->johansenTest(vstring(), options({"S"}).data(), 1));
    ASSERT_NE(summary, nullptr) << message();
    EXPECT_EQ(v->johansenSpec->trendCase, TrendSummary);
    EXPECT_EQ(v->normalizedRelations, nullptr);
    series_list group(1);
    sample over;
    EXPECT_FALSE(makeCointSeriesForVAR(*v, group, over, 1, false));
    EXPECT_EQ(pendingErrorCode(), err::MessageInArgument);
    clearError();
    // Relations saved beside summary settings by an older version are
    // refused the same way.
    v->normalizedRelations = std::make_unique<Matrix>(3, 4);
    EXPECT_FALSE(makeCointSeriesForVAR(*v, group, over, 1, false));
    EXPECT_EQ(pendingErrorCode(), err::MessageInArgument);
    EXPECT_EQ(message(),
              "This view is available only if you tested for cointegration or estimated a VEC.");
    clearError();
}

TEST_F(JohansenTest, TwelveSeriesWarnAndShowNoIndication) {
    std::string names;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "W" + std::to_string(i);
        auto* s = new series(vstring(name.c_str()), 1, 1);
        for (int t = 0; t < 100; ++t)
            s->values()[t] = std::sin(0.1 * (i + 1) * t * t + i) + 0.01 * t * (i % 3);
        names += name + " ";
    }
    auto v = unestimated(names.c_str(), "1 1");
    std::unique_ptr<nobject> view(v->johansenTest(vstring(), options({"C", "0"}).data(), 1));
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* t = dynamic_cast<DenseTable*>(view.get());
    ASSERT_NE(t, nullptr);
    EXPECT_GT(findRow(*t, "Warning: Critical values not available for more than 11 endogenous series"), 0);
    EXPECT_EQ(findRow(*t, " *(**) denotes"), -1);
    const int none = findRow(*t, "None");
    ASSERT_GT(none, 0);
    EXPECT_EQ(cell(*t, 3, none), "NA");
}

TEST_F(JohansenTest, TooFewObservationsAndACollinearRegressor) {
    workfile* wf = currentWorkfile();
    ASSERT_EQ(wf->currentSample()->setFromText(vstring("1901 1908"), 0), 1);
    auto v = unestimated("Y1 Y2 Y3");
    std::unique_ptr<nobject> view(v->johansenTest(vstring(), options({"A", "0"}).data(), 1));
    EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations);
    clearError();
    ASSERT_EQ(wf->currentSample()->setFromText(vstring("@all"), 0), 1);
    auto w = unestimated("Y1 Y2");
    Johansen run(w.get(), 1);
    run.trendCase = TrendC;
    run.exogenousText = "Y1";
    run.lagText = "0 0";
    // Y1 in the short run beside C is fine; a second copy is collinear.
    run.exogenousText = "Y1 Y1";
    run.prepareData();
    run.solveEigenproblem();
    EXPECT_EQ(pendingErrorCode(), err::NearSingularMatrix);
    clearError();
}

TEST_F(JohansenTest, RestrictionTextsAreClearedAndAppended) {
    auto v = unestimated("Y1 Y2");
    v->clearText(vstring("COINT"));
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(v->cointRestrictionText, nullptr);
    v->appendText(vstring("B(1,1)=1"), vstring("COINT"));
    v->appendText(vstring("A(2,1)=0"), vstring("COINT"));
    ASSERT_NE(v->cointRestrictionText, nullptr);
    EXPECT_EQ(std::string(v->cointRestrictionText->text()), "B(1,1)=1\r\nA(2,1)=0\r\n");
    EXPECT_EQ(v->svarRestrictionText, nullptr);
    v->appendText(vstring("@e1 = c(1)*@u1"), vstring("SVAR"));
    ASSERT_NE(v->svarRestrictionText, nullptr);
    v->clearText(vstring("COINT"));
    EXPECT_EQ(v->cointRestrictionText->textLength(), 0u);
    v->appendText(vstring("x"), vstring("OTHER"));
    EXPECT_EQ(pendingErrorCode(), err::MessageInArgument);
    EXPECT_STREQ(message().c_str(), "Text type to append (SVAR or COINT) not specified "
                                            "correctly in required option argument.");
    clearError();
    v->clearText(vstring(""));
    EXPECT_STREQ(message().c_str(), "Text type to clear (SVAR or COINT) not specified "
                                            "correctly in required option argument.");
    clearError();
    EXPECT_EQ(std::string(v->svarRestrictionText->text()), "@e1 = c(1)*@u1\r\n");
}

TEST_F(JohansenTest, TheGuideWrapsTheRelationLine) {
    TextObject text;
    writeVecRestrictionGuide(text, true, vstring("LONGNAME_A LONGNAME_B LONGNAME_C LONGNAME_D"), 4);
    const std::string s(text.text());
    EXPECT_EQ(s.rfind("Restrictions may be placed on the coefficients B(r,k) of the r-th\r\n", 0), 0u);
    EXPECT_NE(s.find("   B(r,1)*LONGNAME_A + B(r,2)*LONGNAME_B + \r\n   B(r,3)*LONGNAME_C + "
                     "B(r,4)*LONGNAME_D\r\n"),
              std::string::npos);
    EXPECT_NE(s.find("   k = 4     D(LONGNAME_D)  equation\r\n"), std::string::npos);
    TextObject off;
    writeVecRestrictionGuide(off, false, vstring("Y"), 1);
    EXPECT_EQ(std::string(off.text()).rfind("Cointegration restrictions are not applied", 0), 0u);
}

TEST_F(JohansenTest, SettingsAndTextsSaveAndLoadByteForByte) {
    workfile* wf = currentWorkfile();
    auto* v = new VAR;
    v->specifyAndEstimate(0, vstring("1 2 Y1 Y2 Y3"), nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    ASSERT_EQ(v->rename(vstring("V"), 1, 1), 1);
    std::unique_ptr<nobject> view(v->johansenTest(vstring(), options({"D", "3", "M=40000"}).data(), 1));
    ASSERT_EQ(pendingErrorCode(), 0);
    v->johansenSpec->vecDegrees = -2;
    v->appendText(vstring("B(1,1)=1"), vstring("COINT"));
    v->appendText(vstring("@e1=@u1"), vstring("SVAR"));
    const std::string first = path("a.wf1"), second = path("b.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(first.c_str())), 1) << pendingErrorCode();
    workfile* back = nullptr;
    ASSERT_EQ(open(first, back), 0);
    auto* read = dynamic_cast<VAR*>(back->findObject("V", 0, false));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->johansenSpec, nullptr);
    EXPECT_EQ(read->johansenSpec->trendCase, TrendD);
    EXPECT_STREQ(read->johansenSpec->lagText.text(), "1 3");
    EXPECT_EQ(read->johansenSpec->maxIterations, JohansenMaxIterationsCap);
    EXPECT_EQ(read->johansenSpec->vecDegrees, -2);
    EXPECT_TRUE(isNA(read->johansenSpec->vecLRStatistic));
    EXPECT_TRUE(read->johansenSpec->exogenousText.empty());
    ASSERT_NE(read->cointRestrictionText, nullptr);
    EXPECT_EQ(std::string(read->cointRestrictionText->text()), "B(1,1)=1\r\n");
    ASSERT_NE(read->svarRestrictionText, nullptr);
    ASSERT_EQ(saveToFile(*back, vstring(second.c_str())), 1) << pendingErrorCode();
    const Bytes a = readBytes(first);
    EXPECT_EQ(readBytes(second), a);

    // Record 36 links the settings at 426 (class, total, block size, position
    // at + 10); record 50 is 58 bytes with the trend case at 42.
    const std::size_t e = entryOf(a, "V");
    ASSERT_NE(e, 0u);
    const std::size_t link = std::size_t(le32(a, e + 10)) + 426;
    ASSERT_EQ(le16(a, link), RecordClassJohansenSpec);
    EXPECT_EQ(le32(a, link + 2) - le32(a, link + 6), JohansenRecordSize);
    const std::size_t at = std::size_t(le32(a, link + 10));
    EXPECT_EQ(le16(a, at + 42), TrendD);
    EXPECT_EQ(le16(a, at + 46), JohansenMaxIterationsCap);
    EXPECT_EQ(le16(a, at + 56), -2);
    // Damaged settings: the VAR is not read.
    // QUARIX_COINT_SEEDS names a folder for the fuzz seeds of the cases with a seed name.
    const struct {
        const char* what;
        std::size_t offset;
        std::int16_t value;
        const char* seed;
    } cases[] = {{"a trend case of 9", at + 42, 9, "var_johansen_trend_9"},
                 {"a restriction flag of 2", at + 44, 2, nullptr},
                 {"a rank of -1", at + 48, -1, nullptr},
                 {"a record shorter than its fields", link + 2, 40, "var_johansen_record_short"}};
    const char* seeds = std::getenv("QUARIX_COINT_SEEDS");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = a;
        put16(bad, c.offset, c.value);
        if (c.offset == link + 2) put16(bad, link + 4, 0);
        const std::string q = path("bad.wf1");
        writeBytes(q, bad);
        if (seeds != nullptr && c.seed != nullptr)
            writeBytes(std::string(seeds) + "/" + c.seed + ".wf1", bad);
        workfile* broken = nullptr;
        EXPECT_NE(open(q, broken), 0);
        clearError();
        EXPECT_EQ(broken->findObject("V", 0, false), nullptr);
    }
}

TEST_F(JohansenTest, AGroupRemembersItsTrendAndLastLag) {
    auto g = std::make_unique<series_list>(4);
    g->addNames(vstring("Y1 Y2"), 0, 1, 1, 0, 0);
    ASSERT_EQ(pendingErrorCode(), 0);
    g->setDisplayOption(2, 14);
    ViewRequest request;
    request.object = g.get();
    std::vector<vstring> o = options({"E", "3", "R"});
    request.options = o.data();
    std::unique_ptr<nobject> view(buildView(ViewKind::Cointegration, request));
    ASSERT_EQ(pendingErrorCode(), 0) << message();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(g->displayOption(2), 14 + TrendE);
    EXPECT_EQ(g->displayOption(3), 4);
    // A last lag above 24 is not remembered.
    o = options({"A", "25"});
    request.options = o.data();
    view.reset(buildView(ViewKind::Cointegration, request));
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(g->displayOption(2) % 7, TrendA);
    EXPECT_EQ(g->displayOption(3), 0);
}

// The moments kernel at the workfile's observation limit.
TEST_F(JohansenTest, FourMillionObservations) {
    workfile* big = activate(new workfile);
    ASSERT_EQ(big->create(FreqUndated, vstring("1"), vstring("4000000")), 1);
    auto* a = new series(vstring("BA"), 1, 1);
    auto* b = new series(vstring("BB"), 1, 1);
    double x = 0;
    for (int t = 0; t < 4000000; ++t) {
        x += std::sin(1.3 * t) + 0.5 * std::cos(0.37 * double(t) * t);
        a->values()[t] = x;
        b->values()[t] = 0.5 * x + std::cos(0.7 * t);
    }
    auto v = unestimated("BA BB", "1 1");
    Johansen run(v.get(), 1);
    run.trendCase = TrendC;
    run.prepareData();
    run.solveEigenproblem();
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(run.observationCount, 4000000 - 2);
    // BB - BA/2 is stationary: one eigenvalue far from 0, one near it.
    EXPECT_GT(run.eigenvalues[0], 0.1);
    EXPECT_LT(run.eigenvalues[1], 1e-3);
}

// ---------------------------------------------------------------------------
// The VEC options of the EC procedure

TEST_F(JohansenTest, VecOptionsSetTheSettings) {
    auto v = unestimated("Y1 Y2 Y3");
    v->appendText(vstring("B(1,1)=1"), vstring("COINT"));
    JohansenSpec spec(v.get());
    int trend = 0, rank = 1;
    v->parseVecOptions(true, trend, rank,
                       options({"E", "2", "RESTRICT", "MAXITER=50", "CVG=1e-6"}).data(), spec);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(trend, TrendE);
    EXPECT_EQ(rank, 2);
    EXPECT_EQ(spec.restrict, 1);
    EXPECT_EQ(spec.maxIterations, 50);
    EXPECT_EQ(spec.convergence, 1e-6);
    // Without a text RESTRICT leaves the flag; M=0 and C=-1 take the settings;
    // a rank above 11 stays (the series decide whether it is valid).
    auto w = unestimated("Y1 Y2");
    JohansenSpec other(w.get());
    trend = 0;
    rank = 1;
    w->parseVecOptions(true, trend, rank, options({"RESTRICT", "M=0", "C=-1", "15"}).data(), other);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(other.restrict, 0);
    EXPECT_EQ(other.maxIterations, 500);
    EXPECT_EQ(other.convergence, 0.0001);
    EXPECT_EQ(rank, 15);
    EXPECT_EQ(trend, TrendC);
    rank = 1;
    w->parseVecOptions(true, trend, rank, options({"0"}).data(), other);
    EXPECT_EQ(pendingErrorCode(), err::InvalidCointegratingCount);
    clearError();
}

TEST_F(JohansenTest, AVecWithTooManyRelationsLeavesTheVarAsItWas) {
    auto v = std::make_unique<VAR>();
    v->specifyAndEstimate(0, vstring("1 2 Y1 Y2"), nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    const double before = *v->coefficients->cellAddress(0, 0);
    EXPECT_EQ(v->specifyAndEstimate(1, vstring("1 1 Y1 Y2"), options({"C", "2"}).data()), 0);
    EXPECT_EQ(pendingErrorCode(), err::InvalidCointegratingCount);
    clearError();
    EXPECT_EQ(v->varType, 0);
    EXPECT_STREQ(v->lagText.text(), "1 2");
    EXPECT_EQ(v->estimated, 1);
    EXPECT_EQ(*v->coefficients->cellAddress(0, 0), before);
    EXPECT_EQ(v->johansenSpec, nullptr);
}

// ---------------------------------------------------------------------------
// Restrictions

TEST(RestrictionParser, MessagesOfBadLines) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"B(1,1) = 1 B(1,2) = 0", "comma expected between restrictions"},
        {"2*B(1,1) + B(1,2)/4 = 3", ""},
        {"B(1,1)*B(1,2) = 1", "expression is not linear"},
        {"B(1,1)/B(1,2) = 1", "expression is not linear"},
        {"B(1,1)/0 = 1", "division by zero"},
        {"B(1,1) = B(1,1)", "restriction is an identity"},
        {"B(1,1) - B(1,1) = 1", "restriction is an inequality"},
        {"1+(2+(3+(4+(5+B(1,1)))))=0", ""},
        {"1+(2+(3+(4+(5+(6+B(1,1))))))=0", "expression too complex (stack depth exceeded)"},
        {"B(1,1)", "missing '='"},
        {"(B(1,1) = 1", "missing ')'"},
        {"B(1,1) =", "expression ends unexpectedly"},
        {"B(1,1) = )", "unexpected token"},
        {"B 1,1) = 1", "missing '('"},
        {"B(x,1) = 1", "missing coefficient index"},
        {"B(1 1) = 1", "missing comma between coefficient indices"},
        {"B(1,1 = 1", "missing ')'"},
        {"B(1,3) = 1", "'B(1, 3)' is not a valid coefficient index"},
        {"B(1,1) = 1 $", "unrecognised character"},
        {"B(1,1) = 1,", ""},
    };
    for (const auto& c : cases) {
        LinearRestrictParser parser(2, 2, 2, 2);
        parser.setText(c.line);
        std::vector<double> form;
        std::string message;
        while (parser.parseRestriction(form)) {
        }
        message = parser.message == "empty expression" ? "" : parser.message;
        EXPECT_EQ(message, c.message) << c.line;
    }
    // Letter case and blanks inside a name do not matter: B(1,2) is entry n n + 1 + p.
    LinearRestrictParser parser(2, 2, 2, 2);
    parser.setText("b (1 , 2)=1");
    std::vector<double> form;
    ASSERT_TRUE(parser.parseRestriction(form));
    EXPECT_EQ(form[0], -1.0);
    EXPECT_EQ(form[4 + 1 + 2], 1.0);
    parser.setText("2*a(2,1) - .5e1*A(1,2) = 0");
    ASSERT_TRUE(parser.parseRestriction(form));
    EXPECT_EQ(form[2], 2.0);
    EXPECT_EQ(form[1 + 2], -5.0);
}

class JohansenRestrictTest : public JohansenTest {
  protected:
    // A run of case C, lags 1 to 2, prepared and solved.
    std::unique_ptr<Johansen> solved(VAR& v, int trend = TrendC) {
        auto run = std::make_unique<Johansen>(&v, 1);
        run->trendCase = trend;
        run->prepareData();
        run->solveEigenproblem();
        EXPECT_EQ(pendingErrorCode(), 0);
        return run;
    }
    static std::unique_ptr<TextObject> text(const char* lines) {
        auto t = std::make_unique<TextObject>();
        t->setText(lines, std::uint32_t(std::strlen(lines)));
        return t;
    }
};

TEST_F(JohansenRestrictTest, FreeFormsOfTheRestrictions) {
    auto v = unestimated("Y1 Y2 Y3");
    auto run = solved(*v);
    FreeForm H, G;
    auto t = text("B(1,1)=1, B(1,2)=-1\r\n\r\n");
    ASSERT_TRUE(run->buildRestrictionMatrices(H, G, *t));
    ASSERT_EQ(H.rows, 3);
    ASSERT_EQ(H.columns, 1);
    EXPECT_EQ(H.m, (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(H.h, (std::vector<double>{1, -1, 0}));
    ASSERT_EQ(G.rows, 3);
    ASSERT_EQ(G.columns, 3);
    EXPECT_EQ(G.m, (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    // Widening by one relation adds p free beta cells and n free alpha cells.
    run->extendRestrictions(H, G, 1);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(H.rows, 6);
    EXPECT_EQ(H.columns, 4);
    EXPECT_EQ(H.m[2], 1.0);
    EXPECT_EQ(H.m[std::size_t(1) * 6 + 3], 1.0);
    EXPECT_EQ(H.h, (std::vector<double>{1, -1, 0, 0, 0, 0}));
    EXPECT_EQ(G.rows, 6);
    EXPECT_EQ(G.columns, 6);
    // Series 0: old relation in row 0, the new one in row 1 (column 3).
    EXPECT_EQ(G.m[std::size_t(0) * 6 + 0], 1.0);
    EXPECT_EQ(G.m[std::size_t(3) * 6 + 1], 1.0);
}

TEST_F(JohansenRestrictTest, RefusedRestrictionTexts) {
    auto v3 = unestimated("Y1 Y2 Y3");
    auto v2 = unestimated("Y1 Y2");
    const struct {
        VAR* var;
        const char* text;
        int code;
        const char* first;
        const char* second;
    } cases[] = {
        {v3.get(), "A(1,1) = 1", err::MessageInArgument,
         "Restrictions on alpha must be homogeneous (normalization free).", ""},
        {v3.get(), "A(2,1) + B(1,2) = 0", err::MessageInArgument,
         "Joint restriction on alpha and beta not allowed.", ""},
        {v2.get(), "B(2,1)=1", err::MessageInArgument,
         "Restrictions contain invalid indices given specified number of cointegrating "
         "equations.",
         ""},
        {v2.get(), "B(1,3)=1", err::MessageInArgument, "Restriction syntax error:",
         "'B(1, 3)' is not a valid coefficient index"},
        {v3.get(), "B(1,1)/0 = 1", err::MessageInArgument, "Restriction syntax error:",
         "division by zero"},
        {v3.get(), "B(1,1)=1, B(1,2)=1, B(1,3)=1, B(1,1)+B(1,2)=0", err::MessageInArgument,
         "Too many restrictions. Restrictions must be linearly independent.", ""},
        {v3.get(), "B(1,1)=1, 2*B(1,1)=2", err::RestrictionsDependent, "", ""},
        {v3.get(), "A(1,1)=0, A(2,1)=0, A(3,1)=0", err::MessageInArgument,
         "Adjustment matrix cannot be restricted to a null matrix (beta not identified).", ""},
        {v3.get(), "", err::MessageInArgument,
         "Restrictions contain invalid indices given specified number of cointegrating "
         "equations.",
         ""},
    };
    for (const auto& c : cases) {
        auto run = solved(*c.var);
        FreeForm H, G;
        auto t = text(c.text);
        EXPECT_FALSE(run->buildRestrictionMatrices(H, G, *t)) << c.text;
        EXPECT_EQ(pendingErrorCode(), c.code) << c.text;
        // Error 998 has no text of its own: its arguments stand on both sides of it.
        std::string expected = c.first;
        if (*c.second != '\0') expected += std::string("  ") + c.second;
        if (c.code == err::MessageInArgument) {
            EXPECT_EQ(message(), expected) << c.text;
        }
        clearError();
    }
    // "b (1 , 2)=1" reads as "B(1,2)=1".
    auto run = solved(*v3);
    FreeForm H1, G1, H2, G2;
    ASSERT_TRUE(run->buildRestrictionMatrices(H1, G1, *text("b (1 , 2)=1")));
    ASSERT_TRUE(run->buildRestrictionMatrices(H2, G2, *text("B(1,2)=1")));
    EXPECT_EQ(H1.m, H2.m);
    EXPECT_EQ(H1.h, H2.h);
}

TEST_F(JohansenRestrictTest, TheLikelihoodRatioOfBetaInASubspace) {
    auto v = unestimated("Y1 Y2 Y3");
    auto run = solved(*v);
    FreeForm H, G;
    ASSERT_TRUE(run->buildRestrictionMatrices(H, G, *text("B(1,1) + B(1,2) = 0")));
    const RestrictedResult r = run->estimateRestricted(1, H, G, 500, 1e-10);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(r.converged, 1);
    EXPECT_EQ(r.degrees, 1);
    EXPECT_EQ(r.identified, 0); // the scale of beta is free
    // Johansen's closed form T ln((1 - lambda~) / (1 - lambda)), from numpy.
    EXPECT_NEAR(r.lrStatistic, 60.06111533449042, 1e-6);
    EXPECT_NEAR(run->beta[0] + run->beta[1], 0.0, 1e-12);
    // One switching step under a limit of one.
    const RestrictedResult once = run->estimateRestricted(1, H, G, 1, 1e-10);
    EXPECT_EQ(once.iterations, 1);
    EXPECT_EQ(once.converged, 0);
}

TEST_F(JohansenRestrictTest, ANormalizationOnlyIsNotBinding) {
    auto v = unestimated("Y1 Y2 Y3");
    auto run = solved(*v);
    FreeForm H, G;
    ASSERT_TRUE(run->buildRestrictionMatrices(H, G, *text("B(1,1) = 1")));
    const RestrictedResult r = run->estimateRestricted(1, H, G, 500, 1e-10);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(r.degrees, 0);
    EXPECT_EQ(r.identified, 1);
    EXPECT_TRUE(isNA(r.lrStatistic));
    // The maximum of the unrestricted rank 1: the normalized relation of the reference.
    const Reference& c = References[2];
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(run->beta[std::size_t(j)], c.beta[std::size_t(j)], 1e-7);
    EXPECT_NEAR(r.logDet, run->logDetUnrestricted, 1e-9);
}

TEST_F(JohansenRestrictTest, TheRestrictedTable) {
    auto v = unestimated("Y1 Y2 Y3");
    v->appendText(vstring("B(1,1) = 1, B(1,2) = -2"), vstring("COINT"));
    std::unique_ptr<nobject> view(v->johansenTest(vstring(), options({"C", "2", "R"}).data(), 1));
    ASSERT_EQ(pendingErrorCode(), 0) << message();
    auto* t = dynamic_cast<DenseTable*>(view.get());
    ASSERT_NE(t, nullptr);
    EXPECT_GT(findRow(*t, "B(1,1) = 1, B(1,2) = -2"), 0);
    EXPECT_GT(findRow(*t, "Tests of cointegration restrictions:"), 0);
    EXPECT_GT(findRow(*t, "1 Cointegrating Equation(s): Convergence achieved after "), 0);
    EXPECT_GT(findRow(*t, "2 Cointegrating Equation(s): "), 0);
    EXPECT_EQ(findRow(*t, " Unrestricted Cointegrating Coefficients"), -1);
    ASSERT_NE(v->normalizedRelations, nullptr);
    EXPECT_EQ(v->normalizedRelations->columnCount(), 2);
}

} // namespace
