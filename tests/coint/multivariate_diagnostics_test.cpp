// The residual-test engine: the sample it keeps, the lagged cross-covariances
// and correlations, the portmanteau statistics of a VAR's residuals against
// statsmodels, the LM statistics against a numpy transcription, their
// refusals, and one pass over 4,000,000 observations.
#include "coint/multivariate_diagnostics.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "var/var.h"
#include "workfile/series.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Columns = std::vector<std::vector<double>>;

double at(Matrix& m, int row, int column) {
    return *m.cellAddress(column, row);
}

// diagnostics_reference_values.py: h, Q, adjusted Q.
const double RefWhiteness[4][3] = {{3, 8.1215255676829035, 8.553671140344953},
                                   {4, 13.628927441241395, 14.469028708241112},
                                   {5, 18.134836363854614, 19.400023378270674},
                                   {6, 26.728098906633214, 28.984816214446809}};
// diagnostics_reference_values.py: LM for lags 1 .. 4.
const double RefLM[4] = {1.7861349592683331, 1.0304912871232332, 3.3799013874965809,
                         4.7370172469462029};

TEST(MultivariateDiagnostics, MissingValueLeavesTheSampleForAllSeries) {
    clearError();
    Columns u = {{1, 2, 3, 4, 5}, {2, NA, 1, 0, 5}};
    multivariateDiagnostics d(u);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(d.observationCount(), 4);
    EXPECT_EQ(d.includedFlags()[1], 0);
    // Series 0 is demeaned over {1, 3, 4, 5}: mean 13/4.
    EXPECT_DOUBLE_EQ(d.residual(0, 0), 1 - 3.25);
    EXPECT_EQ(d.residual(0, 1), 0.0);
    Matrix c(2, 2);
    d.crossCovariance(c, 0, false);
    // Hand: series 0 deviations -2.25, -0.25, 0.75, 1.75 -> squares 8.75 / 4.
    EXPECT_DOUBLE_EQ(at(c, 0, 0), 8.75 / 4);
    // Series 1 (2, 1, 0, 5), mean 2: deviations 0, -1, -2, 3; products with
    // series 0: 0 + 0.25 - 1.5 + 5.25 = 4.
    EXPECT_DOUBLE_EQ(at(c, 0, 1), 1.0);
    // Lag 1 pairs (t, t-1) with both in the sample: (3, 2), (4, 3) only.
    d.crossCovariance(c, 1, false);
    EXPECT_DOUBLE_EQ(at(c, 0, 1), (0.75 * -1 + 1.75 * -2) / 4);
    EXPECT_DOUBLE_EQ(at(c, 1, 0), (-2 * -0.25 + 3 * 0.75) / 4);
}

TEST(MultivariateDiagnostics, NoCompleteObservationIs29) {
    clearError();
    Columns u = {{NA, 1}, {2, NA}};
    multivariateDiagnostics d(u);
    EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations);
    clearError();
}

TEST(MultivariateDiagnostics, CorrelationLayouts) {
    clearError();
    const int N = 30, K = 3, H = 4;
    Columns u(K, std::vector<double>(N));
    for (int t = 0; t < N; ++t)
        for (int i = 0; i < K; ++i)
            u[std::size_t(i)][std::size_t(t)] = std::sin(1.3 * t * t + 0.7 * i * t + i);
    multivariateDiagnostics d(u);
    Matrix byLag(K, K * (H + 1)), byVar(K, K * (H + 1)), spread(K * K, H), r(K, K);
    d.crossCorrelationTable(byLag, H, false, true);
    d.crossCorrelationTable(byVar, H, true, true);
    d.crossCorrelationsByLag(spread, H, true);
    ASSERT_EQ(pendingErrorCode(), 0);
    for (int i = 0; i < K; ++i) {
        EXPECT_NEAR(at(byLag, i, i), 1.0, 1e-15);
        for (int j = 0; j < K; ++j)
            EXPECT_NEAR(at(byLag, j, i), at(byLag, i, j), 1e-15) << "R_0 symmetric";
    }
    d.crossCovariance(r, 2, true);
    EXPECT_GT(std::fabs(at(r, 0, 1) - at(r, 1, 0)), 1e-3) << "R_2 is not symmetric";
    for (int l = 0; l <= H; ++l) {
        d.crossCovariance(r, l, true);
        for (int i = 0; i < K; ++i)
            for (int j = 0; j < K; ++j) {
                EXPECT_EQ(at(byLag, l * K + j, i), at(r, i, j));
                EXPECT_EQ(at(byVar, (H + 1) * j + l, i), at(r, i, j));
                if (l > 0) {
                    EXPECT_EQ(at(spread, l - 1, j * K + i), at(r, i, j));
                }
            }
    }
    // No pair lies a whole sample apart: C_h = 0 beyond the span.
    d.crossCovariance(r, N, false);
    for (int i = 0; i < K; ++i)
        for (int j = 0; j < K; ++j)
            EXPECT_EQ(at(r, i, j), 0.0);
}

class DiagnosticsOfVarTest : public WorkfileFileTest {
  protected:
    DiagnosticsOfVarTest() : WorkfileFileTest("quarix-mvdiag-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installVarServices();
        annualWorkfile("1951", "2010");
        const char* names[3] = {"W1", "W2", "W3"};
        series* s[3];
        for (int i = 0; i < 3; ++i)
            s[i] = new series(vstring(names[i]), 1, 1);
        for (int t = 0; t < 60; ++t) {
            s[0]->values()[t] = std::sin(7.13 * t * t + 3.1 * t);
            s[1]->values()[t] = std::cos(5.71 * t * t + 1.7 * t);
            s[2]->values()[t] = std::sin(3.37 * t * t + 0.9 * t) + 0.3 * std::cos(1.3 * t);
        }
    }
};

TEST_F(DiagnosticsOfVarTest, PortmanteauEqualsTheReference) {
    VAR v;
    v.specifyAndEstimate(0, vstring("1 2 W1 W2 W3 @ C"), nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    Columns u;
    int first = 0, last = -1;
    ASSERT_TRUE(v.residualColumns(u, first, last));
    multivariateDiagnostics d(u);
    ASSERT_EQ(d.observationCount(), 58);
    Matrix q(2, 6);
    d.portmanteauTest(q);
    ASSERT_EQ(pendingErrorCode(), 0);
    for (const auto& ref : RefWhiteness) {
        const int h = int(ref[0]);
        EXPECT_NEAR(at(q, h - 1, 0), ref[1], 1e-10 * ref[1]) << h;
        EXPECT_NEAR(at(q, h - 1, 1), ref[2], 1e-10 * ref[2]) << h;
    }
    for (int h = 1; h <= 6; ++h) {
        EXPECT_GE(at(q, h - 1, 1), at(q, h - 1, 0)) << h;
        if (h > 1) {
            EXPECT_GE(at(q, h - 1, 0), at(q, h - 2, 0)) << "cumulative";
        }
    }
}

TEST(MultivariateDiagnostics, SingularZeroLagCovarianceIs15) {
    clearError();
    Columns u = {{1, 2, 4, 3, 5}, {2, 4, 8, 6, 10}};
    multivariateDiagnostics d(u);
    Matrix q(2, 2);
    d.portmanteauTest(q);
    EXPECT_EQ(pendingErrorCode(), err::NearSingularMatrix);
    clearError();
}

struct LMData {
    Columns u;
    std::vector<double> constant, trend;
    explicit LMData(int N) : u(2, std::vector<double>(std::size_t(N))), constant(std::size_t(N), 1.0),
                             trend(std::size_t(N)) {
        for (int t = 0; t < N; ++t) {
            u[0][std::size_t(t)] = std::sin(1.7 * t * t + 0.4 * t);
            u[1][std::size_t(t)] = std::cos(2.9 * t * t + 1.1 * t);
            trend[std::size_t(t)] = std::sin(0.37 * t) + 0.1 * t;
        }
    }
};

TEST(MultivariateDiagnostics, LMEqualsTheTranscription) {
    clearError();
    LMData data(40);
    data.u[0][5] = NA;
    data.trend[11] = NA;
    multivariateDiagnostics d(data.u);
    Matrix lm(3, 3);
    d.serialCorrelationLMTest({data.constant.data(), data.trend.data()}, 4, lm);
    ASSERT_EQ(pendingErrorCode(), 0);
    ASSERT_EQ(lm.columnCount(), 1);
    ASSERT_EQ(lm.rowCount(), 4);
    for (int l = 1; l <= 4; ++l)
        EXPECT_NEAR(at(lm, l - 1, 0), RefLM[l - 1], 1e-10 * RefLM[l - 1]) << l;
}

TEST(MultivariateDiagnostics, LMRefusals) {
    clearError();
    // T' - m - K - 0.5 < 0: 3 observations, 1 regressor, 2 series.
    LMData small(3);
    multivariateDiagnostics d(small.u);
    Matrix lm(1, 1);
    d.serialCorrelationLMTest({small.constant.data()}, 1, lm);
    EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations);
    clearError();
    // A regressor that repeats another leaves Z'Z singular.
    LMData data(30);
    multivariateDiagnostics e(data.u);
    e.serialCorrelationLMTest({data.constant.data(), data.constant.data()}, 1, lm);
    EXPECT_EQ(pendingErrorCode(), err::NearSingularMatrix);
    clearError();
}

TEST(MultivariateDiagnostics, FourMillionObservations) {
    clearError();
    const int N = 4000000;
    LMData data(N);
    data.u[1][17] = NA;
    multivariateDiagnostics d(data.u);
    ASSERT_EQ(d.observationCount(), N - 1);
    Matrix q(2, 2), lm(1, 1);
    d.portmanteauTest(q);
    d.serialCorrelationLMTest({data.constant.data(), data.trend.data()}, 1, lm);
    ASSERT_EQ(pendingErrorCode(), 0);
    // Nearly independent draws: Q per lag near its chi-square(4) mean.
    EXPECT_GT(at(q, 1, 0), 0.0);
    EXPECT_LT(at(q, 1, 0), 100.0);
    EXPECT_GE(at(q, 1, 1), at(q, 1, 0));
    EXPECT_GT(at(lm, 0, 0), -1.0);
    EXPECT_LT(at(lm, 0, 0), 100.0);
}

} // namespace
