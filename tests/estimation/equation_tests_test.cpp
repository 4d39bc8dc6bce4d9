// equation_tests_test.cpp - the specification tests of equations: the coefficient protocol,
// the statistics block, omitted and redundant variables, RESET and the Chow tests.
//
// The fixture is a quarterly workfile 1980Q1 to 1999Q4 with the series X, Z
// and Y of equation_tests_reference.py, which computes every reference value
// below with numpy, scipy and statsmodels.
#include "core/na.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "estimation/equation.h"
#include "estimation/equation_tests.h"
#include "estimation/estimation_output.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "numeric/matrix.h"
#include "ui/headless_ui.h"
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

const std::vector<double> FixtureX = {
    -1.2016, 1.6245, 1.6617, 2.5631, 1.6827, 3.8553, 2.2454, 2.3979, 1.6129, 2.4268, 0.9132, 1.6971,
    2.5147, 1.1092, 0.3063, 1.8553, 3.4401, 3.5316, 0.7187, 2.3808, 1.8228, 1.7441, 3.4712, 1.9233,
    2.0137, 3.2432, 1.6707, 2.0146, 2.5115, 2.7253, 2.1984, 1.4068, 1.4693, 0.4027, 0.4558, 2.0513,
    2.2892, 1.7559, 2.5490, 1.8121, 2.0282, 2.6218, 2.2514, 2.1989, 3.1828, 2.9101, 1.3571, 1.7840,
    1.0380, 2.8695, 2.7566, 2.0347, 2.2217, 3.3118, 3.4663, 1.0980, 2.4641, 0.7691, 2.6096, 0.7828,
    1.3990, 1.8889, 0.6752, 0.6161, 3.8455, 3.5217, 2.0099, 1.3445, 1.7067, 1.6272, 1.2242, 2.0453,
    0.5489, 1.5222, 3.1696, 2.7140, 1.0950, 0.9871, 2.0534, 1.6953};
const std::vector<double> FixtureZ = {
    -1.0483, -1.4879, -0.7034, -0.7150, -0.0218, -1.7432, -0.1130, 1.0922, 0.4534, -1.8008, 0.5681,
    0.5086, -3.0184, 1.4440, -1.1869, -0.4354, 0.0424, -0.9971, -1.5569, 0.2022, -1.4638, -1.6608,
    1.1181, -0.9696, -1.2565, 0.3237, -1.9485, -0.2054, 1.3497, 0.7669, 0.6395, -1.8210, 3.0784,
    0.2188, 1.2575, -1.1144, -0.2399, -1.7338, -1.7097, 1.5893, 0.0270, 1.8475, 0.6819, -0.8752,
    1.9447, -0.1699, -0.2203, 0.6543, 0.6611, -0.5749, -0.2986, 2.0984, 0.2671, -1.6297, -1.7301,
    0.0684, -0.1088, -1.4233, -1.3427, 0.0036, -3.2744, -2.0689, -0.8345, -1.7639, -0.9543, -0.3383,
    2.7087, -2.7102, 1.2587, 0.1404, -1.0228, 1.9534, 0.7483, -1.2119, -0.3368, -0.8762, -1.2146,
    -0.0840, -2.1701, -1.8367};
const std::vector<double> FixtureY = {
    -0.0016, 2.1598, 4.1523, 2.2230, 2.1736, 5.0241, 2.3607, 3.6877, 1.9779, 3.0171, 1.5458, 3.1482,
    1.6989, 3.9316, 0.5016, 2.0385, 3.7826, 3.2746, 1.7227, 3.4300, 1.6769, 1.9991, 3.7623, 1.3173,
    1.3321, 4.0549, 1.4011, 2.8058, 2.9108, 3.4897, 1.6179, 1.1471, 2.7531, 1.8082, 1.5737, 2.8541,
    2.3803, 1.9582, 3.0137, 1.1792, 2.8308, 4.3809, 2.5483, 3.1439, 3.2388, 3.7551, 2.0237, 2.6588,
    3.4022, 3.1288, 4.4415, 3.1161, 3.7119, 3.9896, 4.5917, 1.9752, 2.9889, 2.7617, 2.9155, 2.5544,
    1.5357, 3.6089, 1.2862, 1.2513, 3.8678, 3.3276, 3.2660, 2.4487, 2.6231, 3.8446, 2.5792, 3.1645,
    1.2544, 2.8456, 3.1499, 2.5489, 2.3958, 2.6219, 3.4854, 1.5157};

struct Expected {
    double f, fProbability, lr, lrProbability;
    int n, k1, k0;
};

class SpecificationTests : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqQuarterly, vstring("1980:1"), vstring("1999:4")), 1);
        makeSeries("X", FixtureX);
        makeSeries("Z", FixtureZ);
        makeSeries("Y", FixtureY);
        ASSERT_FALSE(errorPending());
    }
    void TearDown() override {
        clearError();
        eq_.reset();
        WorkfileList::forget(wf_);
        delete wf_;
        clearError();
    }
    series* makeSeries(const char* name, const std::vector<double>& values) {
        auto* s = new series(vstring(name), 1, 1);
        for (std::size_t i = 0; i < values.size(); ++i)
            s->values()[i] = values[i];
        return s;
    }
    Equation& estimate(const char* spec, int method = MethodCode::LeastSquares,
                       const char* instruments = nullptr, const char* sampleText = nullptr) {
        eq_ = std::make_unique<Equation>();
        const vstring extra(instruments != nullptr ? instruments : "");
        const vstring range(sampleText != nullptr ? sampleText : "");
        eq_->setSpecificationAndEstimate(method, vstring(spec), nullptr,
                                         instruments != nullptr ? &extra : nullptr,
                                         sampleText != nullptr ? &range : nullptr, nullptr);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        return *eq_;
    }
    coefficient* c() { return static_cast<coefficient*>(wf_->findObject("C", 0, false)); }
    std::vector<double> resid() {
        auto* s = static_cast<series*>(wf_->findObject("RESID", 0, false));
        return std::vector<double>(s->values(), s->values() + s->observationCount());
    }
    // C(1) to C(99) set to markers, so a changed element shows.
    void markCoefficients() {
        for (int i = 0; i < 99 && i < c()->length(); ++i)
            c()->elements()[i] = 1000.0 + i;
    }
    // After the test: C(1) to C(99), the estimates and RESID as before.
    void expectUntouched(const std::vector<double>& estimates, const std::vector<double>& residuals) {
        ASSERT_GE(c()->length(), 99);
        for (int i = 0; i < 99; ++i)
            EXPECT_EQ(c()->elements()[i], 1000.0 + i) << "C(" << i + 1 << ")";
        ASSERT_EQ(eq_->estimates->length(), static_cast<int>(estimates.size()));
        for (std::size_t i = 0; i < estimates.size(); ++i)
            EXPECT_EQ(eq_->estimates->elements()[i], estimates[i]);
        const std::vector<double> now = resid();
        ASSERT_EQ(now.size(), residuals.size());
        for (std::size_t t = 0; t < now.size(); ++t) {
            if (isNA(residuals[t]))
                EXPECT_TRUE(isNA(now[t])) << t;
            else
                EXPECT_EQ(now[t], residuals[t]) << t;
        }
    }
    std::vector<double> estimatesNow() {
        return std::vector<double>(eq_->estimates->elements(),
                                   eq_->estimates->elements() + eq_->estimates->length());
    }
    static void expectStatistics(const TestStatistics& got, const Expected& want) {
        EXPECT_NEAR(got.f, want.f, 1e-9 * std::fabs(want.f));
        EXPECT_NEAR(got.fProbability(), want.fProbability, 1e-9);
        EXPECT_NEAR(got.statistic, want.lr, 1e-9 * std::fabs(want.lr));
        EXPECT_NEAR(got.statisticProbability(), want.lrProbability, 1e-9);
        EXPECT_EQ(got.n, want.n);
        EXPECT_EQ(got.k1, want.k1);
        EXPECT_EQ(got.k0, want.k0);
    }
    static std::string tableText(DenseTable* table) {
        std::string out;
        for (const std::string& line : table->textLines())
            out += line + "\n";
        return out;
    }

    workfile* wf_ = nullptr;
    std::unique_ptr<Equation> eq_;
};

using Run = std::function<ExtendedRegTable*(Equation&, TestStatistics*)>;

struct StatisticsCase {
    const char* name;
    const char* spec;
    Run run;
    Expected want;
    const char* title;
    bool showsEquation;
};

TEST_F(SpecificationTests, StatisticsMatchTheReferenceAndLeaveTheWorkfileAlone) {
    const StatisticsCase cases[] = {
        {"omitted", "Y C X",
         [](Equation& e, TestStatistics* s) { return omittedVariablesTest(e, vstring("Z"), s); },
         {5.9209925183840406, 0.017280230397495079, 5.9266268185626814, 0.014913763009306474, 80,
          3, 2},
         "Omitted Variables: Z", true},
        {"redundant", "Y C X Z",
         [](Equation& e, TestStatistics* s) { return redundantVariablesTest(e, vstring("z"), s); },
         {5.9209925183840406, 0.017280230397495079, 5.9266268185626814, 0.014913763009306474, 80,
          3, 2},
         "Redundant Variables: z", true},
        {"reset", "Y C X",
         [](Equation& e, TestStatistics* s) { return resetTest(e, vstring("2"), s); },
         {0.66899347068572668, 0.51521404620839584, 1.3961533493902607, 0.49754131794061462, 80,
          4, 2},
         "Ramsey RESET Test:", true},
        {"breakpoint", "Y C X",
         [](Equation& e, TestStatistics* s) {
             return chowBreakpointTest(e, vstring("1990Q1 1985Q1"), s);
         },
         {3.1586610447747603, 0.018745371287531093, 12.610775249899575, 0.013342837990686302, 80,
          6, 2},
         "Chow Breakpoint Test: 1985:1 1990:1", false},
        {"forecast", "Y C X",
         [](Equation& e, TestStatistics* s) {
             return chowForecastTest(e, vstring("1999Q1 1995Q1"), s);
         },
         {0.69857568532393033, 0.81113977609699228, 17.266190977338624, 0.63562723418870426, 80,
          22, 2},
         "Chow Forecast Test: Forecast from 1995:1 to 1999:4", true},
    };
    for (const StatisticsCase& test : cases) {
        SCOPED_TRACE(test.name);
        Equation& eq = estimate(test.spec);
        ASSERT_TRUE(eq.hasEstimates);
        markCoefficients();
        const std::vector<double> before = estimatesNow();
        const std::vector<double> residuals = resid();
        TestStatistics got;
        std::unique_ptr<ExtendedRegTable> table(test.run(eq, &got));
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        ASSERT_NE(table, nullptr);
        expectStatistics(got, test.want);
        expectUntouched(before, residuals);
        const std::string text = tableText(table.get());
        EXPECT_NE(text.find(test.title), std::string::npos) << text;
        EXPECT_NE(text.find("F-statistic"), std::string::npos);
        EXPECT_NE(text.find("Log likelihood ratio"), std::string::npos);
        EXPECT_NE(text.find("    Probability"), std::string::npos);
        EXPECT_EQ(text.find("Test Equation:") != std::string::npos, test.showsEquation) << text;
    }
}

TEST_F(SpecificationTests, ChowOnTwoStageLeastSquaresUsesTheSecondStageSums) {
    Equation& eq = estimate("Y C X", MethodCode::TwoStage, "C Z");
    ASSERT_TRUE(eq.hasEstimates);
    TestStatistics got;
    std::unique_ptr<ExtendedRegTable> table(
        chowBreakpointTest(eq, vstring("1985Q1 1990Q1"), &got));
    ASSERT_NE(table, nullptr) << pendingErrorCode();
    EXPECT_NEAR(got.f, 0.11793431789293311, 1e-9 * 0.118);
    EXPECT_NEAR(got.fProbability(), 0.97574342676688619, 1e-9);
    // TSLS has no log likelihood, so no likelihood-ratio row.
    EXPECT_TRUE(isNA(got.statistic));
    EXPECT_EQ(tableText(table.get()).find("Log likelihood ratio"), std::string::npos);
}

TEST_F(SpecificationTests, TestEquationsCarryTheChangedSpecification) {
    const struct {
        const char* spec;
        std::function<ExtendedRegTable*(Equation&)> run;
        const char* variables;
    } cases[] = {
        {"Y C X", [](Equation& e) { return omittedVariablesTest(e, vstring("Z"), nullptr); },
         "Z"},
        {"Y C X", [](Equation& e) { return resetTest(e, vstring("2"), nullptr); }, "FITTED^3"},
        {"Y C X Z", [](Equation& e) { return redundantVariablesTest(e, vstring("Z"), nullptr); },
         "X"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.spec);
        Equation& eq = estimate(test.spec);
        std::unique_ptr<ExtendedRegTable> table(test.run(eq));
        ASSERT_NE(table, nullptr) << pendingErrorCode();
        const std::string text = tableText(table.get());
        EXPECT_NE(text.find(test.variables), std::string::npos) << text;
    }
    // RESET leaves no Fitted^ series behind.
    EXPECT_EQ(wf_->findObject("FITTED^2", 0, false), nullptr);
    EXPECT_EQ(wf_->findObject("Fitted^2", 0, false), nullptr);
}

TEST_F(SpecificationTests, FailedTestsRaiseTheirErrorAndRestoreEverything) {
    series* gappy = makeSeries("W", FixtureZ);
    gappy->values()[30] = NA;
    const struct {
        const char* spec;
        int method;
        const char* instruments;
        std::function<ExtendedRegTable*(Equation&)> run;
        int error;
    } cases[] = {
        // an added series with a missing value inside the sample
        {"Y C X", MethodCode::LeastSquares, nullptr,
         [](Equation& e) { return omittedVariablesTest(e, vstring("W"), nullptr); },
         err::AddedSeriesHasNA},
        // a name that is no series
        {"Y C X", MethodCode::LeastSquares, nullptr,
         [](Equation& e) { return omittedVariablesTest(e, vstring("NOSUCH"), nullptr); }, -1},
        {"Y C X Z", MethodCode::LeastSquares, nullptr,
         [](Equation& e) { return redundantVariablesTest(e, vstring("Y"), nullptr); },
         err::NotInEquation},
        {"Y C X Z", MethodCode::LeastSquares, nullptr,
         [](Equation& e) { return redundantVariablesTest(e, vstring("Z Z"), nullptr); },
         err::NotInEquation},
        {"Y C X Z", MethodCode::LeastSquares, nullptr,
         [](Equation& e) { return redundantVariablesTest(e, vstring("AR(1)"), nullptr); },
         err::NotInEquation},
        {"Y C X", MethodCode::Gmm, "C X Z",
         [](Equation& e) { return omittedVariablesTest(e, vstring("Z"), nullptr); },
         err::NotAvailableForMethod},
        {"Y = C(1) + C(2)*X", MethodCode::LeastSquares, nullptr,
         [](Equation& e) { return resetTest(e, vstring("1"), nullptr); },
         err::NeedsListSpecification},
        {"Y C X", MethodCode::LeastSquares, nullptr,
         [](Equation& e) { return chowBreakpointTest(e, vstring("1980Q1"), nullptr); },
         err::OutsideEquationSample},
        {"Y C X", MethodCode::LeastSquares, nullptr,
         [](Equation& e) { return chowBreakpointTest(e, vstring("2000Q1"), nullptr); },
         err::OutsideEquationSample},
        // more fitted terms than observations
        {"Y C X", MethodCode::LeastSquares, nullptr,
         [](Equation& e) { return resetTest(e, vstring("1e12"), nullptr); },
         err::InsufficientObservations},
        {"Y C X", MethodCode::LeastSquares, nullptr,
         [](Equation& e) { return resetTest(e, vstring("79"), nullptr); },
         err::InsufficientObservations},
        // a subsample with fewer observations than coefficients
        {"Y C X", MethodCode::LeastSquares, nullptr,
         [](Equation& e) { return chowForecastTest(e, vstring("1980Q2"), nullptr); },
         err::InsufficientObservations},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.spec);
        Equation& eq = estimate(test.spec, test.method, test.instruments);
        ASSERT_TRUE(eq.hasEstimates);
        markCoefficients();
        const std::vector<double> before = estimatesNow();
        const std::vector<double> residuals = resid();
        std::unique_ptr<ExtendedRegTable> table(test.run(eq));
        EXPECT_EQ(table, nullptr);
        ASSERT_TRUE(errorPending());
        if (test.error >= 0) {
            EXPECT_EQ(pendingErrorCode(), test.error);
        }
        clearError();
        expectUntouched(before, residuals);
    }
}

TEST_F(SpecificationTests, PreflightReportsTheFirstCheckOnly) {
    // GMM with an explicit specification: 77 before 95.
    Equation& gmm = estimate("Y = C(1) + C(2)*X", MethodCode::Gmm, "C X Z");
    EXPECT_TRUE(testVariablesText(gmm, vstring("Z"), nullptr).empty());
    EXPECT_EQ(pendingErrorCode(), err::NotAvailableForMethod);
    clearError();
    // Without estimates: 53 before 95.
    Equation blank;
    blank.specText = "Y = C(1) + C(2)*X";
    EXPECT_TRUE(testVariablesText(blank, vstring("Z"), nullptr).empty());
    EXPECT_EQ(pendingErrorCode(), err::EquationEstimatesNotValid);
    clearError();
    // From a command an empty text is no error and no table; RESET then
    // runs with one term.
    Equation& eq = estimate("Y C X");
    EXPECT_EQ(omittedVariablesTest(eq, vstring(""), nullptr), nullptr);
    EXPECT_EQ(redundantVariablesTest(eq, vstring(" "), nullptr), nullptr);
    EXPECT_FALSE(errorPending());
    for (const char* text : {"", "0", "-3", "1"}) {
        SCOPED_TRACE(text);
        TestStatistics got;
        std::unique_ptr<ExtendedRegTable> table(resetTest(eq, vstring(text), &got));
        ASSERT_NE(table, nullptr) << pendingErrorCode();
        EXPECT_EQ(got.k1 - got.k0, 1);
        EXPECT_NE(tableText(table.get()).find("FITTED^2"), std::string::npos);
        EXPECT_EQ(tableText(table.get()).find("FITTED^3"), std::string::npos);
    }
}

// From a menu an empty text is asked for in the test's one-line dialog;
// Cancel gives no table and no error (RESET then runs with one term).
TEST_F(SpecificationTests, MenuCallsAskForTheText) {
    Equation& eq = estimate("Y C X");
    const int flag = interactiveCallFlag;
    interactiveCallFlag = 1;
    ASSERT_TRUE(isInteractiveMenuCall());
    ui::headless().queueEditAnswer(ui::IdOk, "z");
    TestStatistics got;
    std::unique_ptr<ExtendedRegTable> table(omittedVariablesTest(eq, vstring(), &got));
    EXPECT_NE(table, nullptr) << pendingErrorCode();
    EXPECT_EQ(got.k1, 3);
    ui::headless().queueEditAnswer(ui::IdCancel, "z");
    table.reset(omittedVariablesTest(eq, vstring(), nullptr));
    EXPECT_EQ(table, nullptr);
    EXPECT_FALSE(errorPending());
    ui::headless().queueEditAnswer(ui::IdCancel, "3");
    table.reset(resetTest(eq, vstring(), &got));
    EXPECT_NE(table, nullptr) << pendingErrorCode();
    EXPECT_EQ(got.k1, 3);
    ui::headless().queueEditAnswer(ui::IdOk, "1990q1 1985q1");
    table.reset(chowBreakpointTest(eq, vstring(), &got));
    EXPECT_NE(table, nullptr) << pendingErrorCode();
    EXPECT_EQ(got.k1, 6);
    interactiveCallFlag = flag;
}

TEST_F(SpecificationTests, ChowDatesAreSortedAndChecked) {
    Equation& eq = estimate("Y C X");
    std::vector<int> breaks;
    vstring text("1990Q1 1985Q1 1985q1");
    parseChowDates(eq, text, breaks);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(breaks, (std::vector<int>{20, 20, 40}));
    EXPECT_STREQ(text.text(), "1985:1 1985:1 1990:1 ");
    // The last observation is accepted (a last subsample of one).
    text = "1999Q4";
    parseChowDates(eq, text, breaks);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(breaks, (std::vector<int>{79}));
    // 51 dates: the last one is ignored.
    std::string many;
    for (int i = 0; i < 51; ++i)
        many += i < 50 ? "1985Q1 " : "1999Q4 ";
    text = many.c_str();
    parseChowDates(eq, text, breaks);
    EXPECT_FALSE(errorPending());
    ASSERT_EQ(breaks.size(), 50u);
    EXPECT_EQ(breaks.back(), 20);
    // A sample with gaps is refused.
    Equation& gapped = estimate("Y C X", MethodCode::LeastSquares, nullptr, "1980:1 1984:4 1990:1 1999:4");
    text = "1995Q1";
    parseChowDates(gapped, text, breaks);
    EXPECT_EQ(pendingErrorCode(), err::BreaksInSampleNotAllowed);
    clearError();
    // Only least squares and TSLS.
    Equation& gmm = estimate("Y C X", MethodCode::Gmm, "C X Z");
    text = "1995Q1";
    parseChowDates(gmm, text, breaks);
    EXPECT_EQ(pendingErrorCode(), err::NotAvailableForMethod);
    clearError();
}

TEST_F(SpecificationTests, TheSaveSlotServesOneTestAtATime) {
    Equation& eq = estimate("Y C X");
    markCoefficients();
    {
        SavedCoefficients outer(eq);
        // The tested estimates are in the coefficients during the test.
        EXPECT_EQ(c()->elements()[0], eq.estimates->elements()[0]);
        EXPECT_EQ(c()->elements()[2], 1002.0);
        SavedCoefficients inner(eq);
        EXPECT_EQ(pendingErrorCode(), err::InternalError);
        clearError();
    }
    for (int i = 0; i < 99; ++i)
        EXPECT_EQ(c()->elements()[i], 1000.0 + i);
    SavedCoefficients again(eq);
    EXPECT_FALSE(errorPending());
}

TEST_F(SpecificationTests, TheBlockLeavesOutMissingStatistics) {
    Equation& eq = estimate("Y C X");
    const struct {
        double f, statistic;
        bool fRow, statisticRow;
    } cases[] = {{2.5, 3.5, true, true}, {2.5, NA, true, false}, {NA, 3.5, false, true}};
    for (const auto& test : cases) {
        const vstring title("A title:");
        std::unique_ptr<ExtendedRegTable> table(
            testStatisticsTable(eq, test.f, test.statistic, 80, 3, 2, false, &title, "Obs*R-squared"));
        ASSERT_NE(table, nullptr);
        const std::string text = tableText(table.get());
        EXPECT_EQ(text.find("F-statistic") != std::string::npos, test.fRow) << text;
        EXPECT_EQ(text.find("Obs*R-squared") != std::string::npos, test.statisticRow) << text;
        EXPECT_EQ(text.find("Dependent Variable"), std::string::npos);
    }
}

// RESET and a Chow breakpoint at the workfile's limit of observations: the
// fitted powers and the subsamples cover every observation.
TEST(SpecificationTestsAtTheLimit, FourMillionObservations) {
    clearError();
    constexpr int n = 4000000;
    auto* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    ASSERT_EQ(wf->create(FreqUndated, vstring("1"), vstring(std::to_string(n).c_str())), 1);
    auto* x = new series(vstring("X"), 1, 1);
    auto* y = new series(vstring("Y"), 1, 1);
    std::uint64_t seed = 7;
    for (int t = 0; t < n; ++t) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const double u = double(seed >> 11) / double(1ull << 53) - 0.5;
        x->values()[t] = (t % 1000) / 1000.0;
        y->values()[t] = 1 + 2 * x->values()[t] + u;
    }
    {
        Equation eq;
        eq.setSpecificationAndEstimate(MethodCode::LeastSquares, vstring("Y C X"), nullptr,
                                       nullptr, nullptr, nullptr);
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        TestStatistics got;
        std::unique_ptr<ExtendedRegTable> reset(resetTest(eq, vstring("1"), &got));
        ASSERT_NE(reset, nullptr) << pendingErrorCode();
        EXPECT_EQ(got.n, n);
        EXPECT_EQ(got.k1, 3);
        std::unique_ptr<ExtendedRegTable> chow(chowBreakpointTest(eq, vstring("2000001"), &got));
        ASSERT_NE(chow, nullptr) << pendingErrorCode();
        EXPECT_EQ(got.n, n);
        EXPECT_EQ(got.k1, 4);
        EXPECT_GE(got.f, 0.0);
    }
    WorkfileList::forget(wf);
    delete wf;
    clearError();
}

} // namespace
