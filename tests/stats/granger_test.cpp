// granger_test.cpp - the pairwise Granger causality table, cell by cell.
//
// A, B and E are 40 numbers, E missing at its first three; the F
// statistics and probabilities are those of the ssr F test of statsmodels
// grangercausalitytests (tests/stats/granger_reference.py). The program
// test granger shows the same table as text.
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "stats/groupviews.h"
#include "table/table.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::vector<double> A = {
    -1.15, -1.24, 0.16,  2.5,  -0.65, -2.2, -1.6,  3.55, -0.7,  -2.37, -0.6,  0.6,  0.57, 3.73,
    -0.38, -3.09, 3.02,  0.57, 0.6,   -1.36, -2.07, 3.16, -3.04, -1.24, -2.29, 2.89, 0.64, -1.42,
    1.43,  3.89,  -1.93, -1.79, 0.8,  0.49, -2.27, -1.28, -0.04, 1.73, -2.97, 1.34};
const std::vector<double> B = {
    0.51,  1.62, -2.33, -1.41, 0.4,   1.35,  -1.82, -2.42, 1.19,  0.8,  -0.51, -1.92, 1.4,   0.34,
    2.87,  2.2,  -1.11, 1.82,  -0.29, 0.1,   -1.32, -3.48, -0.55, -3.17, -1.35, -2.91, -1.34, -0.52,
    -1.48, 2.81, 5.61,  1.82,  -0.99, 2.38,  1.77,  -2.29, -1.5,  -2.59, 1.04,  -0.84};
const std::vector<double> E = {
    NA,    NA,   NA,   1.11, -0.36, 0.8,  1.77,  -1.02, -1.38, -0.2, 0.53, -1.1, -1,    0.68,
    0.21,  0.2,  -0.56, -0.99, 1.2,  1.32, 1.24,  -0.73, -0.37, 0.23, 0.65, -1.28, 0.4, 0.01,
    -0.32, 2.24, 2.84, 0,    0.69, 0.51, 1.93,  -0.78, -0.2,  -0.2, -1.62, 1.18};

struct Expected {
    const char* label;
    int obs; // 0: the cell is empty
    double f, p;
};

// Lags 2 and 4, in the order of the table's rows.
const Expected Lags2[] = {
    {"B does not Granger Cause A", 38, 0.34480374729897389, 0.71088084664763973},
    {"A does not Granger Cause B", 0, 31.400700622971165, 2.3059203152591017e-08},
    {"E does not Granger Cause A", 35, 0.57360730096435186, 0.56954834444506441},
    {"A does not Granger Cause E", 0, 1.0844281596468326, 0.35098172689346374},
    {"E does not Granger Cause B", 35, 0.14957458783875108, 0.86171235687720582},
    {"B does not Granger Cause E", 0, 2.9477287546832169, 0.067799489686898265},
};
const Expected Lags4[] = {
    {"B does not Granger Cause A", 36, 0.35077796106187908, 0.84116299088376012},
    {"A does not Granger Cause B", 0, 15.318544831190847, 1.1761673089359918e-06},
    {"E does not Granger Cause A", 33, 2.6666151441814279, 0.056885657123257334},
    {"A does not Granger Cause E", 0, 1.6090908832934567, 0.20442532350975146},
    {"E does not Granger Cause B", 33, 0.38788310404903703, 0.81515680498799481},
    {"B does not Granger Cause E", 0, 1.2563957845143552, 0.31433474140313694},
};

class GrangerTest : public ::testing::Test {
  protected:
    void open(int n) {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqUndated, vstring("1"), vstring(std::to_string(n).c_str())), 1)
            << pendingErrorCode();
    }
    void SetUp() override { open(40); }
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
    void add(series* s, int lag = 0) {
        ASSERT_GE(group_.addMember(s, lag, 0, AtListEnd, 1, nullptr), 0) << pendingErrorCode();
    }
    static std::string text(Table& t, int column, int row) {
        vstring out;
        if (!t.getCellText(column, row, 0, out)) return "";
        std::string s(out.text());
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    static double valueAt(Table& t, int column, int row) {
        const auto* c = dynamic_cast<const numCell*>(t.cellAt(column, row));
        return c != nullptr ? c->value() : -1e300;
    }
    static int rowOf(Table& t, const std::string& label) {
        for (int r = 0; r < t.rowCount; ++r)
            if (text(t, 0, r) == label) return r;
        return -1;
    }
    static void expectRows(Table& t, const Expected* rows, int count) {
        int previous = -1;
        for (int i = 0; i < count; ++i) {
            const Expected& e = rows[i];
            const int r = rowOf(t, e.label);
            ASSERT_GT(r, previous) << e.label;
            previous = r;
            EXPECT_EQ(text(t, 1, r), e.obs > 0 ? std::to_string(e.obs) : "") << e.label;
            EXPECT_NEAR(valueAt(t, 2, r), e.f, 1e-10 * std::fmax(1.0, e.f)) << e.label;
            EXPECT_NEAR(valueAt(t, 3, r), e.p, 1e-10) << e.label;
        }
    }

    workfile* wf_ = nullptr;
    series_list group_;
};

TEST_F(GrangerTest, PairsInOrderEqualTheReferenceFTests) {
    add(makeSeries("A", A));
    add(makeSeries("B", B));
    add(makeSeries("E", E));
    for (int lags : {0, 2, 4}) {
        group_.setDisplayOption(3, lags);
        std::unique_ptr<Table> t(grangerCausalityTable(group_, nullptr));
        ASSERT_NE(t, nullptr) << pendingErrorCode();
        expectRows(*t, lags == 4 ? Lags4 : Lags2, 6);
        // A count below 1 means 2, and the count used is kept.
        EXPECT_EQ(group_.displayOption(3), lags == 4 ? 4 : 2);
        EXPECT_GE(rowOf(*t, lags == 4 ? "Lags: 4" : "Lags: 2"), 0);
    }
}

TEST_F(GrangerTest, LaggedMemberIsTestedAtLagZeroUnderItsOwnCaption) {
    add(makeSeries("A", A), -1);
    add(makeSeries("B", B));
    std::unique_ptr<Table> t(grangerCausalityTable(group_, nullptr));
    ASSERT_NE(t, nullptr) << pendingErrorCode();
    const Expected rows[] = {
        {"B does not Granger Cause A(-1)", 38, Lags2[0].f, Lags2[0].p},
        {"A(-1) does not Granger Cause B", 0, Lags2[1].f, Lags2[1].p},
    };
    expectRows(*t, rows, 2);
}

TEST_F(GrangerTest, OneMemberIsError93) {
    add(makeSeries("A", A));
    EXPECT_EQ(grangerCausalityTable(group_, nullptr), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::RequiresTwoSeries);
}

TEST_F(GrangerTest, NoResidualDegreeOfFreedomShowsNA) {
    add(makeSeries("A", A));
    add(makeSeries("B", B));
    // Observations 1 to 7 with 3 lags: n = 4, df = 4 - 7 < 0. Observations
    // 1 to 9: n = 6, df = 0 still.
    group_.setDisplayOption(3, 3);
    for (int last : {6, 8}) {
        sample s(*activeSample());
        s.setRange(0, last);
        std::unique_ptr<Table> t(grangerCausalityTable(group_, &s));
        ASSERT_NE(t, nullptr) << pendingErrorCode();
        const int r = rowOf(*t, "B does not Granger Cause A");
        ASSERT_GT(r, 0);
        EXPECT_EQ(text(*t, 1, r), std::to_string(last - 2));
        EXPECT_TRUE(isNA(valueAt(*t, 2, r)));
        EXPECT_TRUE(isNA(valueAt(*t, 3, r)));
    }
}

TEST_F(GrangerTest, PairWithoutCommonObservationWritesNoRows) {
    add(makeSeries("A", A));
    add(makeSeries("B", B));
    add(makeSeries("W", std::vector<double>(40, NA)));
    std::unique_ptr<Table> t(grangerCausalityTable(group_, nullptr));
    ASSERT_NE(t, nullptr) << pendingErrorCode();
    expectRows(*t, Lags2, 2);
    EXPECT_LT(rowOf(*t, "W does not Granger Cause A"), 0);
}

// At the workfile's limit: y(t) = 0.5 x(t-1) + a wave the lags of x do not
// explain; the test sees every observation but the first two.
TEST_F(GrangerTest, FourMillionObservations) {
    TearDown();
    constexpr int N = 4000000;
    open(N);
    std::vector<double> x(N), y(N);
    for (int t = 0; t < N; ++t) {
        x[std::size_t(t)] = std::sin(0.37 * t) + std::cos(1.9 * t * 0.001 * t);
        y[std::size_t(t)] = (t > 0 ? 0.5 * x[std::size_t(t - 1)] : 0) + std::sin(2.3 * t + 0.1);
    }
    add(makeSeries("X", x));
    add(makeSeries("Y", y));
    std::unique_ptr<Table> t(grangerCausalityTable(group_, nullptr));
    ASSERT_NE(t, nullptr) << pendingErrorCode();
    const int r = rowOf(*t, "Y does not Granger Cause X");
    ASSERT_GT(r, 0);
    EXPECT_EQ(text(*t, 1, r), std::to_string(N - 2));
    // X's lags explain much of Y: a huge F with probability 0.
    EXPECT_GT(valueAt(*t, 2, r + 1), 1e4);
    EXPECT_EQ(valueAt(*t, 3, r + 1), 0.0);
}

} // namespace
