// pairwise_covariance_test.cpp - covariances and correlations of a group's members, pair by pair.
//
// A workfile of five annual observations with members chosen so that pairs
// use different observations: X = 1 2 3 4 NA, Y = 2 4 5 NA 10, Z = 0 at every
// observation (no spread), W = NA NA NA NA 7 (nothing in common with X).
// Every value was worked out by hand; the divisor is the pair's count.
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/matrix.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

class PairwiseCovarianceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqAnnual, vstring("1990"), vstring("1994")), 1)
            << pendingErrorCode();
        x_ = makeSeries("X", {1, 2, 3, 4, NA});
        y_ = makeSeries("Y", {2, 4, 5, NA, 10});
        z_ = makeSeries("Z", {0, 0, 0, 0, 0});
        w_ = makeSeries("W", {NA, NA, NA, NA, 7});
    }
    void TearDown() override {
        clearError();
        WorkfileList::forget(wf_);
        delete wf_;
        setCurrentWorkfile(nullptr);
        clearError();
    }
    series* makeSeries(const char* name, const std::vector<double>& values) {
        auto* s = new series(vstring(name), 1, 1);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        for (std::size_t i = 0; i < values.size(); ++i)
            s->values()[i] = values[i];
        return s;
    }
    void add(series_list& g, series* s, int lag = 0) {
        ASSERT_GE(g.addMember(s, lag, 0, AtListEnd, 1, nullptr), 0) << pendingErrorCode();
        clearError();
    }
    static double cell(const TriangularMatrix& m, int i, int j) { return *m.cellAddress(i, j); }

    workfile* wf_ = nullptr;
    series *x_ = nullptr, *y_ = nullptr, *z_ = nullptr, *w_ = nullptr;
};

TEST_F(PairwiseCovarianceTest, EachPairUsesTheObservationsWhereBothHaveValues) {
    series_list g;
    add(g, x_);
    add(g, y_);
    add(g, z_);
    add(g, w_);
    TriangularMatrix counts(1);
    std::unique_ptr<TriangularMatrix> cov(
        g.pairwiseCovariance(false, &counts, *wf_->currentSample()));
    ASSERT_NE(cov, nullptr) << pendingErrorCode();
    ASSERT_EQ(cov->rowCount(), 4);
    // X over 1990-1993: 1 2 3 4, variance 1.25.
    EXPECT_DOUBLE_EQ(cell(*cov, 0, 0), 1.25);
    // X and Y over 1990-1992: (1, 2), (2, 4), (3, 5): covariance 1.
    EXPECT_DOUBLE_EQ(cell(*cov, 0, 1), 1.0);
    EXPECT_DOUBLE_EQ(cell(*cov, 1, 0), 1.0);
    // Y over 1990, 1991, 1992, 1994: 2 4 5 10, mean 5.25, variance 8.6875.
    EXPECT_DOUBLE_EQ(cell(*cov, 1, 1), 8.6875);
    EXPECT_EQ(cell(*cov, 0, 2), 0.0);
    // X and W have no observation in common.
    EXPECT_TRUE(isNA(cell(*cov, 0, 3)));
    EXPECT_EQ(cell(*cov, 3, 3), 0.0);

    ASSERT_EQ(counts.rowCount(), 4);
    const double expectedCounts[4][4] = {{4, 3, 4, 0}, {3, 4, 4, 1}, {4, 4, 5, 1}, {0, 1, 1, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(cell(counts, i, j), expectedCounts[i][j]) << i << "," << j;
}

TEST_F(PairwiseCovarianceTest, CorrelationsAreNAForAMemberWithoutSpread) {
    series_list g;
    add(g, x_);
    add(g, y_);
    add(g, z_);
    std::unique_ptr<TriangularMatrix> cor(
        g.pairwiseCovariance(true, nullptr, *wf_->currentSample()));
    ASSERT_NE(cor, nullptr) << pendingErrorCode();
    EXPECT_DOUBLE_EQ(cell(*cor, 0, 0), 1.0);
    // X and Y: variances 2/3 and 14/9 over their three common observations.
    EXPECT_NEAR(cell(*cor, 0, 1), std::sqrt(27.0 / 28.0), 1e-15);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(isNA(cell(*cor, i, 2))) << i;
}

TEST_F(PairwiseCovarianceTest, LagsShiftTheirMembersAndTheSampleLimitsTheObservations) {
    series_list g;
    add(g, x_, -1);
    add(g, x_);
    std::unique_ptr<TriangularMatrix> cov(
        g.pairwiseCovariance(false, nullptr, *wf_->currentSample()));
    ASSERT_NE(cov, nullptr) << pendingErrorCode();
    // X(-1) against X at 1991-1993: (1, 2), (2, 3), (3, 4): covariance 2/3.
    EXPECT_NEAR(cell(*cov, 0, 1), 2.0 / 3.0, 1e-15);

    series_list h;
    add(h, x_);
    add(h, y_);
    sample s(*wf_->currentSample());
    s.setFromText(vstring("1991 1992"), 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    ASSERT_EQ(s.includedCount, 2);
    TriangularMatrix counts(1);
    cov.reset(h.pairwiseCovariance(false, &counts, s));
    ASSERT_NE(cov, nullptr) << pendingErrorCode();
    // X = 2 3 and Y = 4 5: covariance 0.25 over two observations.
    EXPECT_DOUBLE_EQ(cell(*cov, 0, 1), 0.25);
    EXPECT_EQ(cell(counts, 0, 1), 2.0);
}

TEST_F(PairwiseCovarianceTest, LargeValuesWithASmallSpreadKeepTheirDigits) {
    series* big = makeSeries("BIG", {1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4, NA});
    series_list g;
    add(g, big);
    add(g, x_);
    std::unique_ptr<TriangularMatrix> cov(
        g.pairwiseCovariance(false, nullptr, *wf_->currentSample()));
    ASSERT_NE(cov, nullptr) << pendingErrorCode();
    EXPECT_DOUBLE_EQ(cell(*cov, 0, 0), 1.25);
    EXPECT_DOUBLE_EQ(cell(*cov, 0, 1), 1.25);
}

TEST_F(PairwiseCovarianceTest, APendingErrorGivesNothing) {
    series_list g;
    add(g, x_);
    raiseError(err::NotDefined);
    EXPECT_EQ(g.pairwiseCovariance(false, nullptr, *wf_->currentSample()), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotDefined);
    clearError();
}

} // namespace
