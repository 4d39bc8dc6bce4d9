// moment_matrix_test.cpp - X'X, weighted X'X and X'W^2 y over samples with excluded
// observations, against sums worked by hand or by a plain loop over integer data (exact
// in any order of summation).
#include "numeric/matrix.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "ui/headless_ui.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

class MomentMatrix : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

// A matrix of n rows whose column c holds f(c, t) in row t.
std::unique_ptr<Matrix> columns(int k, int n, const std::function<double(int, int)>& f) {
    auto m = std::make_unique<Matrix>(k, n);
    for (int c = 0; c < k; ++c)
        for (int t = 0; t < n; ++t)
            m->cells()[std::size_t(c) * n + t] = f(c, t);
    return m;
}

// All n observations, then the listed ones excluded.
std::unique_ptr<sample> sampleWithout(int n, std::initializer_list<int> excluded) {
    auto s = std::make_unique<sample>(n);
    for (int t : excluded)
        s->flags()[t] = 0;
    s->recount();
    return s;
}

double at(const TriangularMatrix& s, int row, int column) {
    return *s.cellAddress(column, row);
}

TEST_F(MomentMatrix, OverASampleWithExcludedObservations) {
    // Columns 1, t, t^2 for t = 0..9; t = 2, 5 and 6 excluded leaves t in {0, 1, 3, 4, 7,
    // 8, 9}: sum t = 32, t^2 220, t^3 1676, t^4 13396.
    auto x = columns(3, 10, [](int c, int t) { return std::pow(double(t), c); });
    auto smpl = sampleWithout(10, {2, 5, 6});
    TriangularMatrix s(3);
    BaseMatrix::momentMatrix(s, *x, *smpl);
    ASSERT_FALSE(errorPending());
    const double expected[3][3] = {{7, 32, 220}, {32, 220, 1676}, {220, 1676, 13396}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(at(s, i, j), expected[i][j]) << i << "," << j;
}

TEST_F(MomentMatrix, ManyBlocksAndGapsGiveTheSumsOfAPlainLoop) {
    // Integer data: every partial sum is exact, so blocks change nothing.
    const int n = 50000, k = 4;
    auto x = columns(k, n, [](int c, int t) { return double((t * (c + 3)) % 17) - 8; });
    auto smpl = std::make_unique<sample>(n);
    for (int t = 0; t < n; ++t)
        if (t % 7 == 3 || (t / 1000) % 5 == 2) smpl->flags()[t] = 0;
    smpl->recount();
    TriangularMatrix s(k);
    BaseMatrix::momentMatrix(s, *x, *smpl);
    ASSERT_FALSE(errorPending());
    for (int i = 0; i < k; ++i)
        for (int j = 0; j <= i; ++j) {
            double sum = 0;
            for (int t = 0; t < n; ++t)
                if (smpl->flags()[t]) sum += x->cells()[i * n + t] * x->cells()[j * n + t];
            EXPECT_EQ(at(s, i, j), sum) << i << "," << j;
        }
}

TEST_F(MomentMatrix, SizeNAAndRangeRules) {
    auto x = columns(3, 10, [](int c, int t) { return double(c + t); });
    auto all = sampleWithout(10, {});

    // Too little room: error 16, the target untouched.
    TriangularMatrix small(2);
    small.fill(7);
    BaseMatrix::momentMatrix(small, *x, *all);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeMismatch);
    EXPECT_EQ(small.rowCount(), 2);
    EXPECT_EQ(small.cells()[0], 7);
    clearError();

    // More room than needed: the header becomes 3 x 3.
    TriangularMatrix large(5);
    BaseMatrix::momentMatrix(large, *x, *all);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(large.rowCount(), 3);
    EXPECT_EQ(at(large, 0, 0), 285); // sum of t^2, t = 0..9

    // NA at an included observation reaches the cells of its column only; at an
    // excluded one it does nothing.
    x->cells()[10 + 4] = NA; // column 1, t = 4
    TriangularMatrix s(3);
    BaseMatrix::momentMatrix(s, *x, *sampleWithout(10, {}));
    EXPECT_FALSE(errorPending());
    EXPECT_TRUE(isNA(at(s, 1, 0)));
    EXPECT_TRUE(isNA(at(s, 1, 1)));
    EXPECT_TRUE(isNA(at(s, 2, 1)));
    EXPECT_FALSE(isNA(at(s, 0, 0)));
    EXPECT_FALSE(isNA(at(s, 2, 2)));
    BaseMatrix::momentMatrix(s, *x, *sampleWithout(10, {4}));
    EXPECT_FALSE(isNA(at(s, 1, 1)));

    // A sample longer than the data: error 19, nothing read outside the columns.
    BaseMatrix::momentMatrix(s, *x, *sampleWithout(12, {}));
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeError);
    clearError();

    // An empty sample leaves the sums as they were.
    TriangularMatrix kept(3);
    kept.fill(3);
    BaseMatrix::momentMatrix(kept, *x, *sampleWithout(10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(at(kept, 2, 1), 3);
}

TEST_F(MomentMatrix, ABreakBeforeTheFirstBlockLeavesTheTargetAlone) {
    auto x = columns(2, 10, [](int, int t) { return double(t); });
    TriangularMatrix s(2);
    s.fill(5);
    ui::headless().raiseUserBreak();
    BaseMatrix::momentMatrix(s, *x, *sampleWithout(10, {}));
    EXPECT_EQ(pendingErrorCode(), err::UserBreak);
    EXPECT_EQ(s.cells()[0], 5);
}

TEST_F(MomentMatrix, WeightedMomentsFromTheFirstColumn) {
    // Columns 0 (skipped), 1 = (1, 2, 3, 4), 2 = (1, 1, 1, 1); weights (1, 2, 0, 3),
    // observation 3 excluded: sums of w^2 x x' over t = 0, 1, 2 with w^2 = (1, 4, 0).
    auto x = columns(3, 4, [](int c, int t) { return c == 0 ? 99.0 : c == 1 ? t + 1.0 : 1.0; });
    static const double weights[] = {1, 2, 0, 3};
    auto w = columns(1, 4, [](int, int t) { return weights[t]; });
    auto smpl = sampleWithout(4, {3});
    TriangularMatrix s(2);
    BaseMatrix::weightedMomentMatrix(s, x.get(), *smpl, w.get(), 1);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(at(s, 0, 0), 1 * 1 + 4 * 4); // 17
    EXPECT_EQ(at(s, 1, 0), 1 * 1 + 4 * 2); // 9
    EXPECT_EQ(at(s, 1, 1), 1 + 4);         // 5

    // Without weights: the plain moment matrix of every column.
    TriangularMatrix plain(3);
    BaseMatrix::weightedMomentMatrix(plain, x.get(), *smpl, nullptr, 1);
    EXPECT_EQ(plain.rowCount(), 3);
    EXPECT_EQ(at(plain, 0, 0), 3 * 99 * 99);

    // Weights from the list itself: its column 0 (99) weighs column 2.
    TriangularMatrix self(1);
    BaseMatrix::weightedMomentMatrix(self, x.get(), *smpl, x.get(), 2);
    EXPECT_EQ(at(self, 0, 0), 3 * 99 * 99);

    BaseMatrix::weightedMomentMatrix(s, nullptr, *smpl, w.get(), 1);
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();
    TriangularMatrix tooSmall(1);
    BaseMatrix::weightedMomentMatrix(tooSmall, x.get(), *smpl, w.get(), 1);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeMismatch);
}

TEST_F(MomentMatrix, CrossProductWithAColumn) {
    // X = [1, t] for t = 0..4, y = (1, 3, 2, 5, 4), observation 1 excluded.
    auto x = columns(2, 5, [](int c, int t) { return c == 0 ? 1.0 : double(t); });
    static const double values[] = {1, 3, 2, 5, 4};
    auto y = columns(2, 5, [](int c, int t) { return c == 0 ? 0.0 : values[t]; });
    auto smpl = sampleWithout(5, {1});
    Vector out(2);
    BaseMatrix::crossProductWithColumn(out, *y, *x, *smpl, 1, nullptr);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(out.elements()[0], 1 + 2 + 5 + 4);         // 12
    EXPECT_EQ(out.elements()[1], 0 + 2 * 2 + 3 * 5 + 4 * 4); // 35

    // Weights w = (1, 1, 2, 0, 1): X' W^2 y = (1 + 8 + 0 + 4, 0 + 16 + 0 + 16).
    static const double weights[] = {1, 1, 2, 0, 1};
    auto w = columns(1, 5, [](int, int t) { return weights[t]; });
    BaseMatrix::crossProductWithColumn(out, *y, *x, *smpl, 1, w.get());
    EXPECT_EQ(out.elements()[0], 13);
    EXPECT_EQ(out.elements()[1], 32);

    Vector tooShort(1);
    BaseMatrix::crossProductWithColumn(tooShort, *y, *x, *smpl, 1, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeMismatch);
}

// A group of series with a lagged member, in an annual workfile 2001-2010.
class GroupMoments : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqAnnual, vstring("2001"), vstring("2010")), 1);
    }
    void TearDown() override {
        clearError();
        WorkfileList::forget(wf_);
        delete wf_;
        clearError();
    }
    series* makeSeries(const char* name) {
        auto* s = new series(vstring(name), 1, 1);
        EXPECT_FALSE(errorPending());
        for (int t = 0; t < 10; ++t)
            s->values()[t] = t + 1;
        return s;
    }
    workfile* wf_ = nullptr;
};

TEST_F(GroupMoments, LaggedMembersOverTheSample) {
    series* x = makeSeries("X");
    series* y = makeSeries("Y");
    series_list g;
    g.addMember(x, 0, 0, AtListEnd, 1, nullptr);
    g.addMember(y, -1, 0, AtListEnd, 1, nullptr);
    ASSERT_FALSE(errorPending());
    // 2002-2010: X = 2..10, Y(-1) = 1..9: sums 384, 330 (= 285 + 45), 285.
    sample smpl(*wf_->currentSample());
    smpl.setRange(1, 9);
    smpl.recount();
    TriangularMatrix s(2);
    BaseMatrix::momentMatrix(s, g, smpl);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(at(s, 0, 0), 384);
    EXPECT_EQ(at(s, 1, 0), 330);
    EXPECT_EQ(at(s, 1, 1), 285);
    // From 2001 Y(-1) would be read before the series' first value.
    BaseMatrix::momentMatrix(s, g, *wf_->currentSample());
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeError);
}

} // namespace
