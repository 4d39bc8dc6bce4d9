// hp_filter_test.cpp - the Hodrick-Prescott trend: the band matrix, the solve, and HPF.
//
// The trends are checked against an exact rational solve of the normal
// equations (12 observations, lambda 100) and statsmodels' hpfilter (20
// quarterly observations, lambda 1600), both in
// tests/stats/hp_filter_reference.py; the diagonals of the band against
// K'K written out by hand.
#include "stats/hp_filter.h"
#include "stats/procedure_test_fixture.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace {

const std::vector<double> Y20 = {97.0,  98.7,  100.4, 102.1, 103.8, 105.5, 107.2,
                                 102.4, 104.1, 105.8, 107.5, 109.2, 110.9, 106.1,
                                 107.8, 109.5, 111.2, 112.9, 114.6, 116.3};
const std::vector<double> Trend20 = {
    98.905927883537,    99.73818568942593,  100.56925229038765, 101.39728761543904,
    102.22034581091549, 103.03692021839274, 103.84649146331459, 104.65007959598836,
    105.45080060955681, 106.25036419741521, 107.04963580257792, 107.8491993904359,
    108.6499204040035,  109.45350853667605, 110.26307978159646, 111.07965418907216,
    111.90271238454704, 112.73074770959693, 113.56181431055722, 114.39407211644473};
const std::vector<double> Y12 = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8};
const std::vector<double> Trend12 = {
    2.301506684960018, 2.6975879935755063, 3.100654235341395, 3.500714463472328,
    3.896771188829536, 4.262819777639527,  4.583887884240514, 4.892374965194312,
    5.194841598220335, 5.50892461138605,   5.850312416776722, 6.2096041803637565};

// Cell (i, j) of the band as hpFillBandMatrix stores it (the upper
// triangle; the matrix is symmetric).
double bandCell(const std::vector<double>& band, int i, int j) {
    if (i > j) std::swap(i, j);
    return band[static_cast<std::size_t>(2 + i - j) + static_cast<std::size_t>(j) * 3];
}

TEST(HpBandMatrix, DiagonalsAreThoseOfIPlusLambdaKPrimeK) {
    const double l = 10;
    struct Case {
        int n;
        std::vector<double> diagonal, first;
    };
    const Case cases[] = {
        {4, {1 + l, 1 + 5 * l, 1 + 5 * l, 1 + l}, {-2 * l, -4 * l, -2 * l}},
        {6,
         {1 + l, 1 + 5 * l, 1 + 6 * l, 1 + 6 * l, 1 + 5 * l, 1 + l},
         {-2 * l, -4 * l, -4 * l, -4 * l, -2 * l}},
    };
    for (const Case& c : cases) {
        std::vector<double> band;
        hpFillBandMatrix(c.n, l, band);
        for (int j = 0; j < c.n; ++j) {
            EXPECT_EQ(bandCell(band, j, j), c.diagonal[std::size_t(j)]) << c.n << " " << j;
            if (j + 1 < c.n) {
                EXPECT_EQ(bandCell(band, j + 1, j), c.first[std::size_t(j)]) << c.n << " " << j;
                EXPECT_EQ(bandCell(band, j, j + 1), c.first[std::size_t(j)]) << c.n << " " << j;
            }
            if (j + 2 < c.n) {
                EXPECT_EQ(bandCell(band, j + 2, j), l);
                EXPECT_EQ(bandCell(band, j, j + 2), l);
            }
        }
    }
}

TEST(HpTrend, EqualsTheExactAndTheReferenceSolutions) {
    std::vector<double> y = Y12;
    ASSERT_TRUE(hpTrend(y.data(), 12, 100));
    for (int t = 0; t < 12; ++t)
        EXPECT_NEAR(y[std::size_t(t)], Trend12[std::size_t(t)], 1e-13) << t;
    y = Y20;
    ASSERT_TRUE(hpTrend(y.data(), 20, 1600));
    for (int t = 0; t < 20; ++t)
        EXPECT_NEAR(y[std::size_t(t)], Trend20[std::size_t(t)], 1e-10) << t;
    // lambda 0 leaves the series as it is.
    y = Y12;
    ASSERT_TRUE(hpTrend(y.data(), 12, 0));
    EXPECT_EQ(y, Y12);
}

// A straight line has no second differences, so it is its own trend; at
// the workfile's limit this also runs the band solver over 4,000,000
// observations (under AddressSanitizer in the Debug build).
TEST(HpTrend, LineIsItsOwnTrendAtTheWorkfileLimit) {
    const int n = 4000000;
    std::vector<double> y(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t)
        y[std::size_t(t)] = 2.5 + 1e-6 * t;
    ASSERT_TRUE(hpTrend(y.data(), n, 1e9));
    double worst = 0;
    for (int t = 0; t < n; ++t)
        worst = std::fmax(worst, std::fabs(y[std::size_t(t)] - (2.5 + 1e-6 * t)));
    EXPECT_LT(worst, 1e-6);
}

TEST(HpLambda, DefaultsByFrequency) {
    EXPECT_EQ(hpDefaultLambda(FreqAnnual), 100);
    EXPECT_EQ(hpDefaultLambda(FreqQuarterly), 1600);
    EXPECT_EQ(hpDefaultLambda(FreqMonthly), 14400);
    EXPECT_EQ(hpDefaultLambda(FreqWeekly), 14400);
    EXPECT_EQ(hpNegativeLambda(FreqMonthly), 14400);
    EXPECT_EQ(hpNegativeLambda(FreqWeekly), 100);
    EXPECT_EQ(hpNegativeLambda(FreqQuarterly), 1600);
}

// Answers "HPfilterSpec" through a function of the record.
struct HpDialogUi : ui::HeadlessUi {
    using HeadlessUi::HeadlessUi;
    std::function<int(HpFilterRecord&)> answer;
    int calls = 0;
    std::string shownParameter;
    int runDialog(std::string_view resource) override {
        if (resource != "HPfilterSpec") return HeadlessUi::runDialog(resource);
        ++calls;
        auto* dialog = dynamic_cast<HPfilterDialog*>(ResourceDialog::current());
        if (dialog == nullptr) return int(ui::IdCancel);
        shownParameter = dialog->record().parameterText.text();
        return answer ? answer(dialog->record()) : int(ui::IdCancel);
    }
};

class HpfCommandTest : public ProcedureTest<HpDialogUi> {
  protected:
    void SetUp() override {
        ProcedureTest::SetUp();
        reported = {err::InsufficientObservations, err::NeedsContinuousSample,
                    err::DestinationSameAsSource};
    }
    void makeX(const std::vector<double>& values) {
        ASSERT_EQ(run("series x = 0"), 0);
        series* x = find("X");
        ASSERT_NE(x, nullptr);
        for (std::size_t i = 0; i < values.size(); ++i)
            x->values()[i] = values[i];
    }
};

TEST_F(HpfCommandTest, ProgramNamesTrendsAndUsesTheQuarterlyDefault) {
    ASSERT_EQ(run("create q 1990 1994"), 0);
    makeX(Y20);
    ASSERT_EQ(run("x.hpf"), 0);
    ASSERT_EQ(run("x.hpf"), 0);
    EXPECT_EQ(ui_.calls, 0);
    for (const char* name : {"HPTREND01", "HPTREND02"}) {
        series* t = find(name);
        ASSERT_NE(t, nullptr) << name;
        for (int i = 0; i < 20; ++i)
            EXPECT_NEAR(t->values()[i], Trend20[std::size_t(i)], 1e-10) << name << " " << i;
    }
    EXPECT_NE(lastHistory(*find("HPTREND01")).find("x.hpf(1600) hptrend01"), std::string::npos)
        << lastHistory(*find("HPTREND01"));
}

TEST_F(HpfCommandTest, OptionsBoundAndTruncateLambda) {
    ASSERT_EQ(run("create q 1990 1994"), 0);
    makeX(Y20);
    struct Case {
        const char* command;
        const char* history;
    };
    const Case cases[] = {{"x.hpf(1e12) t", "x.hpf(1000000000) t"},
                          {"x.hpf(1600.7) t", "x.hpf(1600) t"},
                          {"x.hpf(-5) t", "x.hpf(0) t"}};
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.command), 0) << c.command;
        EXPECT_NE(lastHistory(*find("T")).find(c.history), std::string::npos) << c.command;
    }
    // lambda 0: the trend is the series.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(find("T")->values()[i], Y20[std::size_t(i)]);
}

TEST_F(HpfCommandTest, SamplesAndFailures) {
    ASSERT_EQ(run("create q 1990 1994"), 0);
    makeX(Y20);
    // A gap keeps the last run: the trend of the last 12 observations.
    find("X")->values()[7] = NA;
    ASSERT_EQ(run("x.hpf(100) t"), 0);
    series* t = find("T");
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(isNA(t->values()[i])) << i;
    std::vector<double> last(Y20.begin() + 8, Y20.end());
    ASSERT_TRUE(hpTrend(last.data(), 12, 100));
    for (int i = 8; i < 20; ++i)
        EXPECT_NEAR(t->values()[i], last[std::size_t(i - 8)], 1e-12) << i;

    // Four observations run; three do not; a cut to three is 1056.
    find("X")->values()[7] = Y20[7];
    ASSERT_EQ(run("smpl 1990q1 1990q4"), 0);
    EXPECT_EQ(run("x.hpf(100) t4"), 0);
    ASSERT_EQ(run("smpl 1990q1 1990q3"), 0);
    EXPECT_EQ(run("x.hpf(100) t3"), err::InsufficientObservations);
    EXPECT_EQ(find("T3"), nullptr);
    ASSERT_EQ(run("smpl 1990q1 1991q4"), 0);
    find("X")->values()[4] = NA;
    EXPECT_EQ(run("x.hpf(100) t5"), err::NeedsContinuousSample);
    EXPECT_EQ(find("T5"), nullptr);

    // A failing run leaves an existing trend as it was.
    const double kept = t->values()[10];
    EXPECT_EQ(run("x.hpf(100) t"), err::NeedsContinuousSample);
    EXPECT_EQ(t->values()[10], kept);

    // The source as its own trend: 451, the source unchanged.
    ASSERT_EQ(run("smpl @all"), 0);
    EXPECT_EQ(run("x.hpf(100) x"), err::DestinationSameAsSource);
    EXPECT_EQ(find("X")->values()[0], Y20[0]);
}

TEST_F(HpfCommandTest, DialogAsksForWhatTheCommandLeftOut) {
    ASSERT_EQ(run("create m 1990 1991"), 0);
    makeX(Y20);
    // -1 on monthly data gives 14400.
    ui_.answer = [](HpFilterRecord& r) {
        r.parameterText = vstring("-1");
        return int(ui::IdOk);
    };
    ASSERT_EQ(run("x.hpf tm", false), 0);
    EXPECT_EQ(ui_.calls, 1);
    EXPECT_EQ(ui_.shownParameter, "14400");
    EXPECT_NE(lastHistory(*find("TM")).find("x.hpf(14400) tm"), std::string::npos);
    // Cancel: nothing made and nothing said.
    ui_.answer = nullptr;
    run("x.hpf(5)", false);
    EXPECT_EQ(ui_.calls, 2);
    EXPECT_EQ(find("HPTREND01"), nullptr);
    EXPECT_EQ(out_.str().find("error"), std::string::npos) << out_.str();

    // Weekly data: the dialog shows 14400, and -1 gives 100.
    ASSERT_EQ(run("create w 1990 1991"), 0);
    makeX(Y20);
    ui_.answer = [](HpFilterRecord& r) {
        r.parameterText = vstring("-1");
        return int(ui::IdOk);
    };
    ASSERT_EQ(run("x.hpf tw", false), 0);
    EXPECT_EQ(ui_.shownParameter, "14400");
    EXPECT_NE(lastHistory(*find("TW")).find("x.hpf(100) tw"), std::string::npos);
}

} // namespace
