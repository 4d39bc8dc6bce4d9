// group_views_test.cpp - the statistics table and the covariance views of a group, cell by cell.
//
// X = 1 NA 3 4 and Y = 1 4 9 16 over four undated observations; every
// number was worked by hand. The program test stats_views shows the same
// views as text.
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "stats/groupviews.h"
#include "table/table.h"
#include "workfile/group_views.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/series_views.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class GroupViewsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqUndated, vstring("1"), vstring("4")), 1) << pendingErrorCode();
        x_ = makeSeries("X", {1, NA, 3, 4});
        y_ = makeSeries("Y", {1, 4, 9, 16});
        add(group_, x_);
        add(group_, y_);
    }
    void TearDown() override {
        clearError();
        group_.clear();
        WorkfileList::forget(wf_);
        delete wf_;
        setCurrentWorkfile(nullptr);
        clearError();
    }
    series* makeSeries(const char* name, const std::vector<double>& values) {
        auto* s = new series(vstring(name), 1, 1);
        for (std::size_t i = 0; i < values.size(); ++i)
            s->values()[i] = values[i];
        return s;
    }
    static void add(series_list& g, series* s, int lag = 0) {
        ASSERT_GE(g.addMember(s, lag, 0, AtListEnd, 1, nullptr), 0) << pendingErrorCode();
    }
    static std::string text(Table& t, int column, int row) {
        vstring out;
        if (!t.getCellText(column, row, 0, out)) return "";
        std::string s(out.text());
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    // The number a value cell shows; NA for a cell of another kind.
    static double valueAt(Table& t, int column, int row) {
        const auto* c = dynamic_cast<const numCell*>(t.cellAt(column, row));
        return c != nullptr ? c->value() : NA;
    }
    // The row whose column-0 label is the text.
    static int rowOf(Table& t, const char* label) {
        for (int r = 0; r < t.rowCount; ++r)
            if (text(t, 0, r) == label) return r;
        return -1;
    }

    workfile* wf_ = nullptr;
    series *x_ = nullptr, *y_ = nullptr;
    series_list group_;
};

TEST_F(GroupViewsTest, CommonAndIndividualSamplesCountDifferently) {
    for (int common : {1, 0}) {
        std::unique_ptr<Table> t(groupStatsTable(group_, nullptr, common));
        ASSERT_NE(t, nullptr) << pendingErrorCode();
        const int obs = rowOf(*t, "Observations");
        ASSERT_GT(obs, 0);
        EXPECT_EQ(text(*t, 1, obs), "3");
        EXPECT_EQ(text(*t, 2, obs), common ? "3" : "4");
        // The names head the columns on the row above Mean.
        const int mean = rowOf(*t, "Mean");
        EXPECT_EQ(text(*t, 1, mean - 1), "X");
        EXPECT_EQ(text(*t, 2, mean - 1), "Y");
        // Y's mean: 26 / 3 over observations 1, 3, 4; 30 / 4 over all four.
        EXPECT_EQ(text(*t, 2, mean), common ? "8.666667" : "7.500000");
        // Six decimals for the probability: exp(-JB / 2) of X's 0.354136.
        EXPECT_EQ(text(*t, 1, rowOf(*t, "Probability")), "0.837723");
        // Nothing is shown past the Observations row.
        for (int r = obs + 1; r < t->rowCount; ++r)
            EXPECT_FALSE(t->isRowShown(t->rowFlags(r), DisplayModeText)) << r;
        EXPECT_TRUE(t->dependsOnSample());
    }
}

TEST_F(GroupViewsTest, NoMembersOrNoCommonObservation) {
    series_list empty;
    EXPECT_EQ(groupStatsTable(empty, nullptr, 1), nullptr);
    EXPECT_FALSE(errorPending());

    series* none = makeSeries("NONE", {NA, NA, NA, NA});
    add(group_, none);
    EXPECT_EQ(groupStatsTable(group_, nullptr, 1), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations);
    clearError();
    // Individual samples: NONE shows NA and 0 observations.
    std::unique_ptr<Table> t(groupStatsTable(group_, nullptr, 0));
    ASSERT_NE(t, nullptr) << pendingErrorCode();
    EXPECT_EQ(text(*t, 3, rowOf(*t, "Observations")), "0");
    EXPECT_EQ(text(*t, 3, rowOf(*t, "Mean")), "NA");
}

TEST_F(GroupViewsTest, CorrelationSheetHasAnEmptyCornerNamesAndAUnitDiagonal) {
    CovaTable t(&group_, 1, wf_);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(t.columnCount, 3);
    EXPECT_EQ(t.rowCount, 3);
    EXPECT_EQ(t.cellAt(0, 0), nullptr);
    EXPECT_EQ(text(t, 1, 0), "X");
    EXPECT_EQ(text(t, 2, 0), "Y");
    EXPECT_EQ(text(t, 0, 1), "X");
    EXPECT_EQ(text(t, 0, 2), "Y");
    EXPECT_DOUBLE_EQ(valueAt(t, 1, 1), 1);
    EXPECT_DOUBLE_EQ(valueAt(t, 2, 2), 1);
    // Over observations 1, 3, 4: cov 68/9, var X 14/9, var Y 338/9.
    EXPECT_NEAR(valueAt(t, 1, 2), 68 / std::sqrt(14.0 * 338.0), 1e-12);
    EXPECT_EQ(t.title().text(), std::string("Correlation Matrix"));
    EXPECT_TRUE(t.dependsOnSample());
}

TEST_F(GroupViewsTest, PairwiseCovariancesUseEachPairsObservations) {
    std::unique_ptr<Table> t(pairwiseMatrixView(group_, 0));
    ASSERT_NE(t, nullptr) << pendingErrorCode();
    EXPECT_EQ(t->title().text(), std::string("Pairwise Covariance Matrix"));
    // Y over all four observations: 129 / 4; X and Y over three: 68 / 9.
    EXPECT_DOUBLE_EQ(valueAt(*t, 2, 2), 32.25);
    EXPECT_NEAR(valueAt(*t, 1, 2), 68.0 / 9.0, 1e-12);
    EXPECT_NEAR(valueAt(*t, 1, 1), 14.0 / 9.0, 1e-12);
}

TEST_F(GroupViewsTest, ViewNumbersOfGroupsAndSeries) {
    const struct {
        int n;
        const char* title;
    } views[] = {{GroupView::Correlation, "Correlation Matrix"},
                 {GroupView::Covariance, "Covariance Matrix"},
                 {GroupView::PairwiseCorrelation, "Pairwise Correlation Matrix"}};
    for (const auto& v : views) {
        std::unique_ptr<nobject> made(group_.makeView(v.n, 1));
        auto* t = dynamic_cast<Table*>(made.get());
        ASSERT_NE(t, nullptr) << v.n;
        EXPECT_EQ(t->title().text(), std::string(v.title));
        EXPECT_EQ(t->viewNumber, v.n);
    }
    std::unique_ptr<nobject> one(x_->makeView(SeriesView::Stats, 1));
    auto* t = dynamic_cast<Table*>(one.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->columnCount, 2);
    EXPECT_EQ(text(*t, 1, rowOf(*t, "Observations")), "3");
    EXPECT_EQ(t->viewNumber, SeriesView::Stats);
    EXPECT_FALSE(errorPending());
}

} // namespace
