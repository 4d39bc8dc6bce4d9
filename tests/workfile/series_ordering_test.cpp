// series_ordering_test.cpp - ranks, dense ranks, groups, distinct values and sorts of a series over
// a sample.
//
// A series orders only the observations its sample includes and where it
// is not NA; the other observations of the destination keep what they
// held (99 here). Expected values are worked by hand.
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/ordering.h"
#include "numeric/sort_index.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SeriesOrderingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqUndated, vstring("1"), vstring("5")), 1) << pendingErrorCode();
    }
    void TearDown() override {
        clearError();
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
    // A sample over observations from .. to (1-based).
    std::unique_ptr<sample> over(int from, int to) {
        auto s = std::make_unique<sample>();
        s->setRange(from - 1, to - 1);
        s->setFlagsFromRange();
        s->recount();
        return s;
    }
    static std::vector<double> valuesOf(const series& s) {
        return std::vector<double>(s.values(), s.values() + s.observationCount());
    }
    workfile* wf_ = nullptr;
};

// [5, 3, 5, NA, 9] over observations 1-4: the NA is left out, so 3 gets 1
// and the 5s 2; observations 4 and 5 keep 99.
TEST_F(SeriesOrderingTest, DenseRanksLeaveNAOut) {
    series* x = makeSeries("X", {5, 3, 5, NA, 9});
    series* out = makeSeries("OUT", {99, 99, 99, 99, 99});
    const auto s = over(1, 4);
    EXPECT_EQ(x->distinctRanks(*out, s.get(), 0), 2);
    EXPECT_EQ(valuesOf(*out), (std::vector<double>{2, 1, 2, 99, 99}));
}

TEST_F(SeriesOrderingTest, RanksAndGroupsOverTheSample) {
    series* x = makeSeries("X", {10, 20, 20, 30, 5});
    series* out = makeSeries("OUT", {99, 99, 99, 99, 99});
    const auto s = over(1, 4);
    EXPECT_EQ(x->ranks(*out, s.get(), TieMethod::Average, 0), 3);
    EXPECT_EQ(valuesOf(*out), (std::vector<double>{1, 2.5, 2.5, 4, 99}));
    EXPECT_EQ(x->ranks(*out, s.get(), TieMethod::High, 1), 3);
    EXPECT_EQ(valuesOf(*out), (std::vector<double>{4, 3, 3, 1, 99}));
    // Low ranks 1 2 2 4 in two groups: ceil(2 r / 4) gives 1 1 1 2.
    EXPECT_EQ(x->quantileGroups(*out, 2, s.get(), TieMethod::Low, 0), 2);
    EXPECT_EQ(valuesOf(*out), (std::vector<double>{1, 1, 1, 2, 99}));

    Vector distinct;
    x->distinctValues(distinct, s.get(), 0);
    ASSERT_EQ(distinct.length(), 3);
    EXPECT_EQ(std::vector<double>(distinct.elements(), distinct.elements() + 3),
              (std::vector<double>{10, 20, 30}));
    Vector positions;
    x->plottingPositions(positions, s.get(), QuantileMethod::VanDerWaerden, 0);
    ASSERT_EQ(positions.length(), 3);
    EXPECT_DOUBLE_EQ(positions.elements()[1], 3.0 / 5); // the 20s: highest rank 3 of 4
    Vector grid;
    x->quantileGrid(grid, 4, s.get(), QuantileMethod::Ordinary, 0);
    EXPECT_EQ(std::vector<double>(grid.elements(), grid.elements() + 4),
              (std::vector<double>{10, 20, 20, 30}));
}

// The sorts keep NA observations: over observations 2-4, [2, NA, 1]
// becomes [NA, 1, 2] and observations 1 and 5 stay.
TEST_F(SeriesOrderingTest, SortsInPlaceOverTheSample) {
    series* x = makeSeries("X", {3, 2, NA, 1, 0});
    const auto s = over(2, 4);
    x->sortValues(s.get(), 0);
    const std::vector<double> v = valuesOf(*x);
    EXPECT_EQ(v[0], 3);
    EXPECT_TRUE(isNA(v[1]));
    EXPECT_EQ(std::vector<double>(v.begin() + 2, v.end()), (std::vector<double>{1, 2, 0}));

    series* names = makeSeries("NAMES", {100, 200, 300, 400, 500});
    series* key = makeSeries("KEY", {9, 3, 1, 2, 0});
    names->sortAlong(*key, s.get(), 1); // descending by 3 1 2: obs 2, 4, 3
    EXPECT_EQ(valuesOf(*names), (std::vector<double>{100, 200, 400, 300, 500}));
}

TEST_F(SeriesOrderingTest, Errors) {
    series* x = makeSeries("X", {1, 2, 3, 4, 5});
    series* out = makeSeries("OUT", {});
    const auto s = over(1, 5);
    EXPECT_EQ(x->ranks(*out, nullptr, 0, 0), 0);
    EXPECT_EQ(pendingErrorCode(), err::IllegalSampleSpecification);
    clearError();
    Vector v(5);
    EXPECT_EQ(x->ranks(v, s.get(), 0, 0), 0);
    EXPECT_EQ(pendingErrorCode(), err::TypeMismatch);
    clearError();
    x->distinctValues(*out, s.get(), 0);
    EXPECT_EQ(pendingErrorCode(), err::TypeMismatch);
    clearError();
    x->sortAlong(v, s.get(), 0);
    EXPECT_EQ(pendingErrorCode(), err::TypeMismatch);
}

} // namespace
