// series_test.cpp - series: construction, range changes, statistics, copies, FILL and term texts.
//
// Each test works in a workfile of its own made active for the test. The
// statistics are checked against values worked by hand on small data.
#include "core/dates.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/views.h"
#include "platform/worker_pool.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// An active workfile over a range, removed again at the end of the test.
class ActiveWorkfileFixture : public ::testing::Test {
  protected:
    void open(int frequency, const char* start, const char* end) {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(frequency, vstring(start), vstring(end)), 1) << pendingErrorCode();
    }
    void TearDown() override {
        clearError();
        if (wf_ != nullptr) {
            WorkfileList::forget(wf_);
            delete wf_;
        }
        clearError();
    }
    // A named series holding the values given (NA past them).
    series* makeSeries(const char* name, const std::vector<double>& values) {
        auto* s = new series(vstring(name), 1, 1);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        for (std::size_t i = 0; i < values.size() && int(i) < s->observationCount(); ++i)
            s->values()[i] = values[i];
        return s;
    }
    sample& current() { return *wf_->currentSample(); }
    void smpl(const char* text) { ASSERT_EQ(current().setFromText(vstring(text), 0), 1); }

    workfile* wf_ = nullptr;
};

std::vector<double> valuesOf(const series& s) {
    return std::vector<double>(s.values(), s.values() + s.observationCount());
}

// Element-wise equality where NA equals only NA.
void expectValues(const series& s, const std::vector<double>& expected) {
    ASSERT_EQ(s.observationCount(), int(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (isNA(expected[i]))
            EXPECT_TRUE(isNA(s.values()[i])) << "observation " << i;
        else
            EXPECT_EQ(s.values()[i], expected[i]) << "observation " << i;
    }
}

const double N_A = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------------------

class SeriesConstruction : public ActiveWorkfileFixture {};

TEST_F(SeriesConstruction, NewSeriesIsNAOverTheWholeRangeAndTheConstantIsOne) {
    open(FreqQuarterly, "1990:1", "2000:4");
    series* y = makeSeries("Y", {});
    EXPECT_EQ(y->observationCount(), 44);
    EXPECT_EQ(y->typeCode(), TypeSeries);
    for (double v : valuesOf(*y))
        EXPECT_TRUE(isNA(v));
    EXPECT_EQ(wf_->findObject("Y", TypeSeries, false), y);

    auto* constant = dynamic_cast<series*>(wf_->findObject(ConstantSeriesName, 0, false));
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->observationCount(), 44);
    for (double v : valuesOf(*constant))
        EXPECT_EQ(v, 1.0);
    EXPECT_STREQ(constant->displayNameWith(0, 0, 0).c_str(), "C");
}

TEST_F(SeriesConstruction, LaggedCopyShiftsAndCopyKeepsEverythingWithItsMethodWord) {
    open(FreqAnnual, "1990", "1994");
    series* x = makeSeries("X", {1, 2, 3, 4, 5});
    x->setConversionMethod(0x0203);

    series lagged(*x, -1);
    expectValues(lagged, {N_A, 1, 2, 3, 4});
    series lead(*x, 2);
    expectValues(lead, {3, 4, 5, N_A, N_A});

    smpl("1991 1992"); // a copy of the object is whole, whatever the sample
    series copy(*x);
    expectValues(copy, {1, 2, 3, 4, 5});
    EXPECT_EQ(copy.conversionMethod(), 0x0203);
    EXPECT_FALSE(copy.isNamed());
}

// A new block may hold what an earlier object left in it: each copy must
// write every observation, NA where the source has none.
TEST_F(SeriesConstruction, ShiftedCopiesWriteEveryObservationOfAReusedBlock) {
    open(FreqAnnual, "1990", "1994");
    series* x = makeSeries("X", {1, 2, 3, 4, 5});
    struct Case {
        int shift;
        std::vector<double> expected;
    };
    const std::vector<Case> cases = {
        {-7, {N_A, N_A, N_A, N_A, N_A}}, {-5, {N_A, N_A, N_A, N_A, N_A}},
        {-4, {N_A, N_A, N_A, N_A, 1}},   {0, {1, 2, 3, 4, 5}},
        {4, {5, N_A, N_A, N_A, N_A}},    {5, {N_A, N_A, N_A, N_A, N_A}},
        {9, {N_A, N_A, N_A, N_A, N_A}},
    };
    for (const Case& c : cases) {
        // The block of a series full of 7s goes back just before the copy.
        delete series::makeUnnamed(5, 7.0);
        series shifted(*x, c.shift);
        expectValues(shifted, c.expected);
    }
}

TEST_F(SeriesConstruction, SingleScratchValueAndUnnamedFactory) {
    open(FreqAnnual, "1990", "1999");
    series scratch(true);
    EXPECT_EQ(scratch.observationCount(), 1);
    std::unique_ptr<series> zeros(series::makeUnnamed(10, 0.0));
    expectValues(*zeros, std::vector<double>(10, 0.0));
}

// ---------------------------------------------------------------------------

class SeriesRangeChange : public ActiveWorkfileFixture {};

TEST_F(SeriesRangeChange, ExpandingMovesValuesToTheirDatesAndContractingDropsTheRest) {
    open(FreqQuarterly, "1990:1", "2000:4");
    std::vector<double> start(44);
    for (int t = 0; t < 44; ++t)
        start[t] = t + 1; // 1990:1 holds 1, 2000:4 holds 44
    series* x = makeSeries("X", start);
    ASSERT_EQ(wf_->changeRange(vstring("1989:1"), vstring("2002:4"), 0), 1) << pendingErrorCode();
    std::vector<double> grown(56, N_A); // 1989:1 .. 2002:4
    for (int t = 0; t < 44; ++t)
        grown[t + 4] = t + 1;
    expectValues(*x, grown);

    ASSERT_EQ(wf_->changeRange(vstring("1995:1"), vstring("1999:4"), 0), 1) << pendingErrorCode();
    std::vector<double> cut(20);
    for (int t = 0; t < 20; ++t)
        cut[t] = 21 + t; // 1995:1 was observation 20 at first
    expectValues(*x, cut);
}

TEST_F(SeriesRangeChange, ARangeWithNoOldDateInItLeavesOnlyNA) {
    open(FreqAnnual, "1990", "1994");
    series* x = makeSeries("X", {1, 2, 3, 4, 5});
    ASSERT_EQ(wf_->changeRange(vstring("2001"), vstring("2003"), 0), 1) << pendingErrorCode();
    expectValues(*x, {N_A, N_A, N_A});
}

// ---------------------------------------------------------------------------
// Statistics. Observations 0..9 form the sample; the values there are
// 2 NA 4 4 4 NA 5 5 7 9 (8 values: sum 40, mean 5, variance 4 with divisor
// 8, sum of squares 232, median 4.5); the two observations after the sample
// hold 1000 so that a statistic that leaks out of the sample shows.

class SeriesStatistics : public ActiveWorkfileFixture {
  protected:
    void SetUp() override {
        open(FreqAnnual, "1990", "2001");
        x_ = makeSeries("X", {2, N_A, 4, 4, 4, N_A, 5, 5, 7, 9, 1000, 1000});
        smpl("1990 1999");
    }
    series* x_ = nullptr;
};

TEST_F(SeriesStatistics, MomentsAndOrderStatisticsSkipNAAndStayInTheSample) {
    struct Case {
        const char* what;
        double got;
        double expected;
    };
    const Case cases[] = {
        {"@OBS", x_->countNonNA(0), 8},
        {"@SUM", x_->sum(0), 40},
        {"@MEAN", x_->mean(0), 5},
        {"@VAR", x_->variance(0), 4},
        {"@SUMSQ", x_->sumOfSquares(0), 232},
        {"@MEDIAN", x_->median(0), 4.5},
        {"@MAX", x_->maxValue(0), 9},
        {"@MIN", x_->minValue(0), 2},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.got, c.expected) << c.what;
    EXPECT_FALSE(errorPending());
}

TEST_F(SeriesStatistics, ALagReadsTheShiftedValuesAndDropsObservationsOutsideTheRange) {
    // Lag +1 reads observations 1..10: NA 4 4 4 NA 5 5 7 9 1000.
    EXPECT_EQ(x_->countNonNA(1), 8);
    EXPECT_DOUBLE_EQ(x_->sum(1), 1038);
    EXPECT_DOUBLE_EQ(x_->mean(1), 129.75);
    // Lag -1: observation 1990 has no previous value; 1991..1999 read 2 NA 4 4 4 NA 5 5 7.
    EXPECT_EQ(x_->countNonNA(-1), 7);
    EXPECT_DOUBLE_EQ(x_->sum(-1), 31);
    EXPECT_DOUBLE_EQ(x_->maxValue(-1), 7);
}

TEST_F(SeriesStatistics, QuantilesByEveryMethod) {
    // Sorted values 2 4 4 4 5 5 7 9 (m = 8); x(k) counts from 0.
    struct Case {
        int method;
        double p;
        double expected;
    };
    const Case cases[] = {
        {0, 0.1, 0.7 * 2 + 0.3 * 4},   // 8(0.1) + 1/2 = 1.3
        {1, 0.25, 4},                  // 8(0.25) = 2: x(1)
        {1, 0.1, N_A},                 // 0.8 is below the first position
        {2, 0.5, 4.5},                 // 9(0.5) = 4.5
        {3, 0.9, 0.2 * 7 + 0.8 * 9},   // 8.25(0.9) + 3/8 = 7.8
        {4, 0.9, (7.0 + 5 * 9.0) / 6}, // (8 + 1/3)(0.9) + 1/3 = 47/6
        {2, 1.0, N_A},                 // 9 is past the last position
        {1, 1.0, 9},
    };
    for (const Case& c : cases) {
        const double q = x_->quantile(c.p, 0, c.method);
        if (isNA(c.expected))
            EXPECT_TRUE(isNA(q)) << c.method << " " << c.p;
        else
            EXPECT_NEAR(q, c.expected, 1e-12) << c.method << " " << c.p;
    }
    EXPECT_FALSE(errorPending());
}

TEST_F(SeriesStatistics, QuantileErrors) {
    EXPECT_TRUE(isNA(x_->quantile(1.5, 0, 1)));
    EXPECT_EQ(pendingErrorCode(), err::ProbabilityOutOfRange);
    clearError();
    EXPECT_TRUE(isNA(x_->quantile(-0.1, 0, 1)));
    EXPECT_EQ(pendingErrorCode(), err::ProbabilityOutOfRange);
    clearError();
    EXPECT_TRUE(isNA(x_->quantile(0.5, 0, 7)));
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();
    // Every statistic gives NA while an error is pending.
    raiseError(err::RangeErrorInSmpl);
    EXPECT_TRUE(isNA(x_->mean(0)));
    EXPECT_TRUE(isNA(x_->countNonNA(0)));
}

TEST_F(SeriesStatistics, ASampleWithoutValuesGivesNAAndNoError) {
    smpl("1991 1991"); // the NA observation alone
    EXPECT_EQ(x_->countNonNA(0), 0);
    EXPECT_TRUE(isNA(x_->mean(0)));
    EXPECT_TRUE(isNA(x_->variance(0)));
    EXPECT_TRUE(isNA(x_->median(0)));
    EXPECT_TRUE(isNA(x_->maxValue(0)));
    EXPECT_FALSE(errorPending());
}

TEST_F(SeriesStatistics, ASampleWithGapsCountsOnlyItsRuns) {
    smpl("1990 1991 1998 2000"); // 2 NA | 7 9 1000
    EXPECT_EQ(x_->countNonNA(0), 4);
    EXPECT_DOUBLE_EQ(x_->sum(0), 1018);
    EXPECT_DOUBLE_EQ(x_->median(0), 8);
}

TEST_F(SeriesStatistics, VarianceKeepsItsDigitsForLargeValuesWithASmallSpread) {
    // 1e9 + (2 4 4 4 5 5 7 9): the variance is still 4.
    series* big = makeSeries("BIG", {});
    const double offsets[] = {2, 4, 4, 4, 5, 5, 7, 9};
    for (int t = 0; t < 8; ++t)
        big->values()[t] = 1e9 + offsets[t];
    smpl("1990 1997");
    EXPECT_DOUBLE_EQ(big->variance(0), 4);
    EXPECT_DOUBLE_EQ(big->mean(0), 1e9 + 5);
}

// A median or quantile keeps the sorted values for the next one; a value
// written straight into the series without marking it changed still shows:
// 8 NA 4 4 4 NA 5 5 7 9 sorts to 4 4 4 5 5 7 8 9, median 5.
TEST_F(SeriesStatistics, OrderStatisticsSeeAValueWrittenWithoutAStamp) {
    EXPECT_DOUBLE_EQ(x_->median(0), 4.5);
    x_->values()[0] = 8;
    EXPECT_DOUBLE_EQ(x_->median(0), 5);
    // Type 1 at 0.75: position 6.5, between 7 and 8.
    EXPECT_DOUBLE_EQ(x_->quantile(0.75, 0, 0), 7.5);
}

class SeriesAtTheLimit : public ActiveWorkfileFixture {};

// 4,000,000 observations hold a permutation of 0 .. n-1 with the values from
// 3,000,000 up made NA, so the usable values are 0 .. m-1 (m = 3,000,000)
// in scattered order and the order statistic at 0-based position d is d.
// The answers are the same with one thread as with seven.
TEST_F(SeriesAtTheLimit, MedianAndQuantilesOfMillionsOfValues) {
    constexpr int n = 4000000;
    constexpr double m = 3000000;
    open(FreqUndated, "1", "4000000");
    series* x = makeSeries("X", {});
    for (std::int64_t t = 0; t < n; ++t) {
        const double k = double(t * 7919 % n);
        x->values()[t] = k < m ? k : N_A;
    }
    struct Case {
        int method;
        double p;
        double expected; // the 0-based position
    };
    const Case cases[] = {
        {0, 0.25, m * 0.25 - 0.5},
        {0, 0.75, m * 0.75 - 0.5},
        {2, 0.1, (m + 1) * 0.1 - 1},
        {4, 0.9, (m + 1.0 / 3) * 0.9 + 1.0 / 3 - 1},
    };
    std::vector<double> answers[2];
    for (int round = 0; round < 2; ++round) {
        platform::setWorkerCount(round == 0 ? 1 : 7);
        x->markModified(); // sorted again
        answers[round].push_back(x->median(0));
        for (const Case& c : cases)
            answers[round].push_back(x->quantile(c.p, 0, c.method));
    }
    platform::setWorkerCount(0);
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(answers[1][0], (m - 1) / 2);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(answers[1][i + 1], cases[i].expected, 1e-6) << i;

    // Over a sample with gaps whose runs cross the chunks the values are
    // read in, at lag 1: the median is the one of the values the standard
    // library sorts, whatever the number of threads.
    smpl("1 1000000 1070001 1070001 2000001 3999999");
    std::vector<double> picked;
    for (int t = 0; t + 1 < n; ++t) {
        const bool in = t < 1000000 || t == 1070000 || t >= 2000000;
        if (in && !isNA(x->values()[t + 1])) picked.push_back(x->values()[t + 1]);
    }
    std::sort(picked.begin(), picked.end());
    const std::size_t half = picked.size() / 2;
    const double expected =
        picked.size() % 2 == 1 ? picked[half] : (picked[half - 1] + picked[half]) / 2;
    for (std::size_t threads : {1, 7}) {
        platform::setWorkerCount(threads);
        x->markModified();
        EXPECT_EQ(x->median(1), expected) << threads;
    }
    platform::setWorkerCount(0);
    EXPECT_FALSE(errorPending());
}

TEST(SeriesWithoutWorkfile, QuantileNeedsASample) {
    clearError();
    ASSERT_EQ(currentWorkfile(), nullptr);
    series lone(false);
    EXPECT_TRUE(isNA(lone.quantile(0.5, 0, 1)));
    EXPECT_EQ(pendingErrorCode(), err::IllegalSampleSpecification);
    clearError();
}

// ---------------------------------------------------------------------------

class SeriesPairs : public ActiveWorkfileFixture {};

TEST_F(SeriesPairs, CovarianceCorrelationAndDotDropObservationsWithAnNA) {
    open(FreqAnnual, "1990", "1994");
    series* x = makeSeries("X", {1, 2, N_A, 3, 100});
    series* y = makeSeries("Y", {2, 4, 5, 6, 7});
    smpl("1990 1993"); // the pairs are (1,2) (2,4) (3,6); 1994 lies outside
    EXPECT_NEAR(x->covarianceWith(*y, 0, 0, nullptr, 0), 4.0 / 3, 1e-15);
    EXPECT_NEAR(x->covarianceWith(*y, 0, 0, nullptr, 1), 1.0, 1e-15);
    EXPECT_NEAR(x->covarianceWith(*x, 0, 0, nullptr, 0), 2.0 / 3, 1e-15);
    EXPECT_DOUBLE_EQ(x->dot(*y), 28);
    // With the other series lagged once: (x_t, y_t-1) over 1991..1993 is (2,2) (3,5).
    EXPECT_NEAR(x->covarianceWith(*y, 0, -1, nullptr, 0), 0.75, 1e-15);
    EXPECT_FALSE(errorPending());
}

TEST_F(SeriesPairs, DotWithAVectorIsRefused) {
    open(FreqAnnual, "1990", "1994");
    series* x = makeSeries("X", {1, 2, 3, 4, 5});
    Vector v(5);
    EXPECT_TRUE(isNA(x->dot(v)));
    EXPECT_EQ(pendingErrorCode(), err::SentToFunctionOperatingOn);
}

TEST_F(SeriesPairs, CovarianceWithoutUsableObservationsIsNA) {
    open(FreqAnnual, "1990", "1992");
    series* x = makeSeries("X", {1, N_A, 3});
    series* y = makeSeries("Y", {N_A, 2, N_A});
    EXPECT_TRUE(isNA(x->covarianceWith(*y, 0, 0, nullptr, 1)));
    EXPECT_FALSE(errorPending());
}

// ---------------------------------------------------------------------------
// Copies over a sample and conversions from vectors

class SeriesCopies : public ActiveWorkfileFixture {};

TEST_F(SeriesCopies, CopyOverASampleLeavesTheObservationsOutsideIt) {
    open(FreqAnnual, "1990", "1997");
    series* x = makeSeries("X", {1, 2, 3, 4, 5, 6, 7, 8});
    series* y = makeSeries("Y", {-1, -1, -1, -1, -1, -1, -1, -1});
    smpl("1990 1991 1994 1996");
    y->copyOver(*x, current(), 0);
    expectValues(*y, {1, 2, -1, -1, 5, 6, 7, -1});
    // X(-1): the first observation has no previous value.
    y->copyOver(*x, current(), -1);
    expectValues(*y, {N_A, 1, -1, -1, 4, 5, 6, -1});
    // X(+2) reaches past the range at 1996.
    y->copyOver(*x, current(), 2);
    expectValues(*y, {3, 4, -1, -1, 7, 8, N_A, -1});
}

TEST_F(SeriesCopies, RunsThatStartAndEndOffTheFlagBlocksAreFoundWhole) {
    open(FreqUndated, "1", "100");
    std::vector<double> trend(100);
    for (int t = 0; t < 100; ++t)
        trend[t] = t;
    series* x = makeSeries("X", trend);
    series* y = makeSeries("Y", std::vector<double>(100, -1));
    smpl("4 21 38 38 41 91"); // observations 3..20, 37, 40..90
    y->copyOver(*x, current(), 0);
    for (int t : {2, 21, 36, 38, 39, 91, 99})
        EXPECT_EQ(y->values()[t], -1) << t;
    for (int t : {3, 20, 37, 40, 90})
        EXPECT_EQ(y->values()[t], t) << t;
    EXPECT_EQ(x->countNonNA(0), 70);
    EXPECT_EQ(x->sum(0), 207 + 37 + 3315);
}

TEST_F(SeriesCopies, AVectorGoesToTheIncludedObservationsInOrder) {
    open(FreqAnnual, "1990", "1999");
    series* y = makeSeries("Y", {});
    smpl("1990 1993 1996 1999"); // 8 observations
    Vector five(5);
    for (int i = 0; i < 5; ++i)
        five.elements()[i] = i + 1;
    y->assignOverSample(five);
    EXPECT_FALSE(errorPending());
    expectValues(*y, {1, 2, 3, 4, N_A, N_A, 5, N_A, N_A, N_A});

    Vector nine(9);
    y->assignOverSample(nine);
    EXPECT_EQ(pendingErrorCode(), err::NotSampleLength);
    clearError();
    coefficient beta(3);
    y->assignOverSample(beta);
    EXPECT_EQ(pendingErrorCode(), err::AssignedTo);
    clearError();
    Matrix square(2, 2);
    y->assignOverSample(square);
    EXPECT_EQ(pendingErrorCode(), err::NotOneDimensional);
}

TEST_F(SeriesCopies, ValuesInSampleWithAndWithoutNA) {
    open(FreqAnnual, "1990", "1995");
    series* x = makeSeries("X", {1, N_A, 3, 4, 5, 6});
    smpl("1990 1993");
    std::unique_ptr<Vector> kept(x->valuesInSample(current(), 1, 0));
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->length(), 4);
    EXPECT_TRUE(isNA(kept->elements()[1]));
    EXPECT_EQ(kept->elements()[3], 4);
    std::unique_ptr<Vector> dropped(x->valuesInSample(current(), 0, 1)); // X(1): NA 3 4 5
    ASSERT_EQ(dropped->length(), 3);
    EXPECT_EQ(dropped->elements()[0], 3);
    EXPECT_EQ(dropped->elements()[2], 5);
}

TEST_F(SeriesCopies, GenrCopyAsksFirstAndCopiesOverTheSample) {
    open(FreqAnnual, "1990", "1994");
    series* x = makeSeries("X", {1, 2, 3, 4, 5});
    smpl("1991 1993");
    ui::headless().queueAnswer(ui::IdNo);
    EXPECT_EQ(x->makeCopyAs(vstring("Z"), vstring(), nullptr), nullptr);
    EXPECT_EQ(wf_->findObject("Z", 0, false), nullptr);

    ui::headless().queueAnswer(ui::IdYes);
    series* z = x->makeCopyAs(vstring("Z"), vstring("Copy of x"), nullptr);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(wf_->findObject("Z", TypeSeries, false), z);
    expectValues(*z, {N_A, 2, 3, 4, N_A});
    EXPECT_STREQ(displayName(*z).c_str(), "Copy of x");
}

// The COPY procedure (X.COPY NAME) on a series.
TEST_F(SeriesCopies, CopyMakesANamedSeriesWithTheValuesAndTheLabel) {
    open(FreqAnnual, "1990", "1994");
    series* x = makeSeries("X", {1, 2, N_A, 4, 5});
    setLabelField(*x, LabelDescription, vstring("Output gap"));
    addHistoryLine(*x, vstring("Modified: 1990 1994 // x=1"));
    smpl("1991 1993"); // a copy takes every observation, not the sample's

    int code = CopyProcCode;
    EXPECT_EQ(runCommonProc(*x, code, nullptr, vstring("Y")), nullptr);
    EXPECT_EQ(pendingErrorCode(), 0);
    auto* y = dynamic_cast<series*>(wf_->findObject("Y", TypeSeries, false));
    ASSERT_NE(y, nullptr);
    EXPECT_NE(y, x);
    expectValues(*y, {1, 2, N_A, 4, 5});
    EXPECT_STREQ(labelField(*y, LabelDescription).text(), "Output gap");
    EXPECT_STREQ(lastHistoryLine(*y).text(), "Modified: 1990 1994 // x=1");
    // The two are separate series.
    x->values()[0] = 7;
    EXPECT_EQ(y->values()[0], 1);
}

// Outside a program a copy onto an existing plain series asks; Yes pours
// the values into that series, which stays the same object, and gives it
// the source's label; No leaves it as it was.
TEST_F(SeriesCopies, CopyOntoAnExistingSeriesAsksAndAssignsIntoIt) {
    open(FreqAnnual, "1990", "1994");
    series* x = makeSeries("X", {1, 2, 3, 4, 5});
    setLabelField(*x, LabelDescription, vstring("From X"));
    series* y = makeSeries("Y", {9, 9, 9, 9, 9});

    ui::headless().queueAnswer(ui::IdNo);
    EXPECT_EQ(x->copy(vstring("Y")), nullptr);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(wf_->findObject("Y", TypeSeries, false), y);
    expectValues(*y, {9, 9, 9, 9, 9});

    ui::headless().queueAnswer(ui::IdYes);
    EXPECT_EQ(x->copy(vstring("Y")), y);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(wf_->findObject("Y", TypeSeries, false), y);
    expectValues(*y, {1, 2, 3, 4, 5});
    EXPECT_STREQ(labelField(*y, LabelDescription).text(), "From X");
}

// ---------------------------------------------------------------------------
// FILL over an annual workfile 1990..1994, which starts with NA everywhere.

struct FillCase {
    const char* options;
    const char* values;
    std::vector<double> expected;
    int error;
};

class SeriesFill : public ActiveWorkfileFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(SeriesFill, FillsAndFails) {
    const FillCase& c = GetParam();
    open(FreqAnnual, "1990", "1994");
    series* x = makeSeries("X", {});
    sample* s1 = new sample();
    ASSERT_EQ(s1->rename(vstring("S1"), 1, 1), 1);
    ASSERT_EQ(s1->setFromText(vstring("1992 1993"), 0), 1);
    smpl("1991 1993");
    x->fillFromText(vstring(c.values), vstring(c.options));
    EXPECT_EQ(pendingErrorCode(), c.error);
    clearError();
    expectValues(*x, c.expected);
}

const double na = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, SeriesFill,
    ::testing::Values(
        FillCase{"L", "1, 2", {1, 2, 1, 2, 1}, 0}, FillCase{"", "1,2,3", {1, 2, 3, na, na}, 0},
        FillCase{"", "1,2,3,4,5,6", {1, 2, 3, 4, 5}, err::FillItemCount},
        FillCase{"O=1993", "1,2,3", {na, na, na, 1, 2}, err::FillItemCount},
        FillCase{"o=1992", "7", {na, na, 7, na, na}, 0},
        FillCase{"S", "1,2", {na, 1, 2, na, na}, 0}, FillCase{"S=s1,L", "5", {na, na, 5, 5, na}, 0},
        FillCase{"", "1.5, NA, -2e1", {1.5, na, -20, na, na}, 0},
        FillCase{"B", "1", {na, na, na, na, na}, err::FillOptionNotAvailable},
        FillCase{"O=", "1", {na, na, na, na, na}, err::InvalidStartingObservation},
        FillCase{"O=1989", "1", {na, na, na, na, na}, err::InvalidCoefficientOrMatrixIndex},
        FillCase{"O=1995", "1", {na, na, na, na, na}, err::InvalidCoefficientOrMatrixIndex},
        FillCase{"", "  ", {na, na, na, na, na}, err::FillItemCount},
        FillCase{"S=NOSUCH", "1", {na, na, na, na, na}, err::NotDefined},
        FillCase{"", "1, NOSUCH+1, 3", {1, na, na, na, na}, err::NotDefined}));

// ---------------------------------------------------------------------------
// Vector operations over a sample

class SeriesVectorOps : public ActiveWorkfileFixture {};

TEST_F(SeriesVectorOps, IntegerAndTwoValuedTestsReportTheFirstOffender) {
    open(FreqAnnual, "1990", "1995");
    series* x = makeSeries("X", {1, 0, N_A, 1, 0.5, 0});
    smpl("1990 1993");
    int bad = -1;
    EXPECT_EQ(allIntegerOver(*x, current(), 0, bad, 1), 1);
    EXPECT_EQ(isTwoValuedOver(*x, current(), 0, bad, 1e-9, 1), 1);
    smpl("1990 1995");
    EXPECT_EQ(allIntegerOver(*x, current(), 0, bad, 1), 0);
    EXPECT_EQ(bad, 4);
    bad = -1;
    EXPECT_EQ(isTwoValuedOver(*x, current(), 0, bad, 1e-9, 1), 0);
    EXPECT_EQ(bad, 4);
    // Shifted by -2, the sample 1992..1995 reads 1990..1993.
    smpl("1992 1995");
    EXPECT_EQ(allIntegerOver(*x, current(), -2, bad, 1), 1);
}

TEST_F(SeriesVectorOps, StandardizeUsesTheSampleMeanAndStandardDeviation) {
    open(FreqAnnual, "1990", "1994");
    series* x = makeSeries("X", {1, 2, 3, N_A, 100});
    series* z = makeSeries("Z", {9, 9, 9, 9, 9});
    smpl("1990 1993"); // 1 2 3: mean 2, standard deviation 1
    standardizeInto(*x, *z, current(), 0, 1, 1, 1);
    expectValues(*z, {-1, 0, 1, N_A, 9});
    standardizeInto(*x, *z, current(), 0, 1, 0, 1);
    expectValues(*z, {-1, 0, 1, N_A, 9});
    series* flat = makeSeries("FLAT", {4, 4, 4, 4, 4});
    standardizeInto(*flat, *z, current(), 0, 1, 1, 1);
    expectValues(*z, {N_A, N_A, N_A, N_A, 9});
}

// ---------------------------------------------------------------------------
// Term texts

TEST(SeriesTerms, DifferenceSpecsComeApart) {
    struct Case {
        const char* term;
        const char* base;
        int lag, difference, seasonal;
    };
    const Case cases[] = {
        {"D(X(-1),2,12)", "X", -1, 2, 12}, {"X(-2)", "X", -2, 0, 0}, {"D(X)", "X", 0, 1, 0},
        {"D(X,0,12)", "X", 0, 0, 12},      {"X", "X", 0, 0, 0},      {"D(X(+3))", "X", 3, 1, 0},
    };
    for (const Case& c : cases) {
        clearError();
        const DifferenceSpec spec = parseDifferenceSpec(vstring(c.term));
        EXPECT_FALSE(errorPending()) << c.term;
        EXPECT_STREQ(spec.base.c_str(), c.base) << c.term;
        EXPECT_EQ(spec.lag, c.lag) << c.term;
        EXPECT_EQ(spec.difference, c.difference) << c.term;
        EXPECT_EQ(spec.seasonal, c.seasonal) << c.term;
    }
    EXPECT_STREQ(differenceBaseTerm(vstring("D(GDP(-4),1,4)")).c_str(), "GDP");
}

TEST(SeriesTerms, OrdersAddUpInTheText) {
    struct Case {
        const char* term;
        int lag, difference, seasonal;
        const char* expected;
    };
    const Case cases[] = {
        {"D(X,2)", -1, 0, 0, "D(X(-1),2)"}, {"X", -1, 1, 0, "D(X(-1))"},
        {"X", 0, 1, 12, "D(X,1,12)"},       {"X(-1)", 1, 0, 0, "X"},
        {"D(X)", 0, 1, 0, "D(X,2)"},        {"X", 2, 0, 0, "X(2)"},
    };
    for (const Case& c : cases) {
        clearError();
        EXPECT_STREQ(lagDiffTermText(vstring(c.term), c.lag, c.difference, c.seasonal).c_str(),
                     c.expected)
            << c.term;
    }
}

TEST(SeriesTerms, OrdersAreIntegerExpressions) {
    clearError();
    const DifferenceSpec spec = parseDifferenceSpec(vstring("D(X(-(1+1)),2*3)"));
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(spec.lag, -2);
    EXPECT_EQ(spec.difference, 6);
    parseDifferenceSpec(vstring("X(-K)")); // a name outside any workfile
    EXPECT_EQ(pendingErrorCode(), err::NoWorkfile);
    clearError();
}

class SeriesFormula : public ActiveWorkfileFixture {};

TEST_F(SeriesFormula, AFormulaSeriesIsNamedByItsFormulaAndHoldsItsValues) {
    open(FreqAnnual, "1990", "1994");
    makeSeries("X", {1, 2, 4, 8, 16});
    series f(3, vstring("LOG(X)"));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(f.isUnnamedDependent(), 1);
    EXPECT_STREQ(f.name().c_str(), "LOG(X)");
    EXPECT_STREQ(f.formulaText().c_str(), "LOG(X)");
    EXPECT_STREQ(f.displayName().c_str(), "LOG(X)");
    EXPECT_STREQ(f.formulaTextWith(0, 1).c_str(), "D(LOG(X))");
    EXPECT_STREQ(f.displayNameWith(0, 2, 0).c_str(), "D(LOG(X),2)");
    // log 4 = 2 log 2 = 1.38629436111989.
    EXPECT_NEAR(f.values()[2], 1.38629436111989, 1e-13);
    EXPECT_STREQ(f.formulaTextWith(-1, 0).c_str(), "LOG(X(-1))");

    series g(3, vstring("D(X,2)"));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_STREQ(g.formulaTextWith(0, 1).c_str(), "D(X,3)");
    // The second difference of 1 2 4 8 16 at 1993: 8 - 2 x 4 + 2 = 2.
    EXPECT_EQ(g.values()[3], 2.0);
}

TEST_F(SeriesFormula, ALaggedFormulaLagsEveryOccurrenceOfItsVariables) {
    open(FreqAnnual, "1990", "1994");
    makeSeries("X", {1, 2, 4, 8, 16});
    makeSeries("Y", {1, 1, 2, 3, 5});
    makeSeries("XY", {0, 0, 0, 0, 0});
    series z(3, vstring("X+Y(-1)"));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    const struct {
        int lag, difference;
        const char* text;
    } cases[] = {
        {0, 0, "X+Y(-1)"}, {-1, 0, "X(-1)+Y(-2)"},    {2, 0, "X(2)+Y(1)"},
        {1, 0, "X(1)+Y"},  {-1, 1, "D(X(-1)+Y(-2))"}, {-1, 2, "D(X(-1)+Y(-2),2)"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(z.formulaTextWith(c.lag, c.difference).c_str(), c.text)
            << c.lag << " " << c.difference;
    // A variable used twice is lagged at each place; X inside the name XY
    // is no occurrence of X; numbers and function names stay as they are.
    series w(3, vstring("X*X(-1)+XY+@ABS(Y)+1.5E2"));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_STREQ(w.formulaTextWith(-1, 0).c_str(), "X(-1)*X(-2)+XY(-1)+@ABS(Y(-1))+1.5E2");
}

class SeriesTrend : public ActiveWorkfileFixture {};

TEST_F(SeriesTrend, TrendNamesItsFirstDateAndCounts) {
    open(FreqQuarterly, "1990:1", "2000:4");
    series* trend = makeTrendSeries();
    ASSERT_NE(trend, nullptr) << pendingErrorCode();
    EXPECT_STREQ(trend->nameText(), "@TREND(90:1)");
    EXPECT_EQ(trend->values()[0], 0);
    EXPECT_EQ(trend->values()[43], 43);
    EXPECT_STREQ(lagDiffTermText(vstring("@TREND(1990:1)"), -1, 0, 0).c_str(), "@TREND(89:4)");

    series* y = makeSeries("Y", {});
    EXPECT_STREQ(y->displayNameWith(-2, 1, 0).c_str(), "D(Y(-2))");
    EXPECT_STREQ(y->displayName().c_str(), "Y");
}

} // namespace
