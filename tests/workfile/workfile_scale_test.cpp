// workfile_scale_test.cpp - a workfile at the observation limit and one past it.
//
// 4,000,000 observations is the largest range a workfile takes; one more
// gives error 34 "Too many observations". The test makes the largest
// workfile with a few series and checks their lengths, a copy over a sample
// with a gap, and statistics whose values are known in closed form. It
// times nothing: the speed is measured by bench/series_bench.cpp.
#include "core/dates.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr int Limit = 4000000;

// Makes an undated workfile of n observations active; null when refused.
workfile* openUndated(int n) {
    auto* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    if (wf->create(FreqUndated, vstring("1"), vstring(std::to_string(n).c_str())) == 1) return wf;
    WorkfileList::forget(wf);
    delete wf;
    return nullptr;
}

void closeWorkfile(workfile* wf) {
    GlobalErrorHolder keep;
    WorkfileList::forget(wf);
    delete wf;
}

TEST(WorkfileScale, OnePastTheLimitIsRefused) {
    clearError();
    EXPECT_EQ(openUndated(Limit + 1), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::TooManyObservations);
    EXPECT_EQ(currentWorkfile(), nullptr);
    clearError();
}

TEST(WorkfileScale, SeriesAtTheLimitHoldEveryObservation) {
    clearError();
    workfile* wf = openUndated(Limit);
    ASSERT_NE(wf, nullptr) << pendingErrorCode();
    ASSERT_EQ(wf->observationCount(), Limit);

    series* trend = makeTrendSeries(); // 0, 1, ..., n - 1
    ASSERT_NE(trend, nullptr) << pendingErrorCode();
    auto* y = new series(vstring("Y"), 1, 1);
    auto* z = new series(vstring("Z"), 1, 1);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(y->observationCount(), Limit);
    EXPECT_TRUE(isNA(y->values()[Limit - 1]));

    // Over the whole range: mean (n - 1) / 2 and variance (n^2 - 1) / 12.
    const double n = Limit;
    EXPECT_EQ(trend->countNonNA(0), n);
    EXPECT_EQ(trend->mean(0), (n - 1) / 2);
    EXPECT_NEAR(trend->variance(0), (n * n - 1) / 12, 1e-9 * n * n / 12);
    EXPECT_EQ(trend->maxValue(0), n - 1);

    // A copy over two runs leaves the gap between them as it was.
    z->fill(-1);
    ASSERT_EQ(wf->currentSample()->setFromText(vstring("1 1000000 2000001 4000000"), 0), 1);
    z->copyOver(*trend, *wf->currentSample(), 0);
    EXPECT_EQ(z->values()[0], 0);
    EXPECT_EQ(z->values()[999999], 999999);
    EXPECT_EQ(z->values()[1000000], -1);
    EXPECT_EQ(z->values()[1999999], -1);
    EXPECT_EQ(z->values()[2000000], 2000000);
    EXPECT_EQ(z->values()[Limit - 1], n - 1);
    EXPECT_EQ(z->countNonNA(0), 3000000);
    // The sum over the sample: 0..999999 and 2000000..3999999.
    EXPECT_EQ(z->sum(0), 999999.0 * 1000000 / 2 + (2000000.0 + 3999999.0) * 2000000 / 2);

    // Growing past the limit is refused and the series keep their length.
    EXPECT_EQ(wf->resize(vstring("1"), Limit + 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::TooManyObservations);
    clearError();
    EXPECT_EQ(y->observationCount(), Limit);
    closeWorkfile(wf);
}

} // namespace
