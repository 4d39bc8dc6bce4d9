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

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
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

namespace {

// normality_white_reference_values.py: three residual columns over 50
// observations; the statistics per component and their totals.
Columns normalityResiduals() {
    Columns u(3, std::vector<double>(50));
    for (int t = 0; t < 50; ++t) {
        const double s = t;
        u[0][std::size_t(t)] = std::pow(std::sin(1.3 * s * s + 0.2 * s), 3);
        u[1][std::size_t(t)] = std::cos(2.1 * s * s + 0.7 * s) + 0.5 * u[0][std::size_t(t)];
        u[2][std::size_t(t)] = std::sin(0.77 * s * s) * std::fabs(std::cos(0.3 * s));
    }
    return u;
}

struct NormalityCase {
    const char* name;
    int choice; // 0 Cholesky, 1 covariance root, 2 correlation root
    double rows[4][4];
};

const NormalityCase NormalityCases[] = {
    {"Cholesky",
     0,
     {{-0.018145297945052617, 0.0027437653126227558, 2.0859201247757286, 1.7407125381042075},
      {0.044252831791295917, 0.016319276012906087, 1.3693102516657765, 5.5398938652548608},
      {-0.14073730234971804, 0.16505823560563293, 2.1615515117869522, 1.4645747237223865},
      {NA, 0.18412127693116176, NA, 8.7451811270814552}}},
    {"covariance root",
     1,
     {{0.08866607351314118, 0.073785072975064772, 2.1151312065695045, 1.6485433235457787},
      {0.099034746719825845, 0.092051050345124077, 1.3692905658374894, 6.4116858295382881},
      {-0.12867227326606556, 0.15539015698561251, 2.1507457744793999, 1.499044316397625},
      {12.586776584759319, 0.32122628030580136, NA, 9.5592734694816919}}},
    {"correlation root",
     2,
     {{0.070306300822728429, 0.051126022353286636, 2.1086853522013431, 1.5874042050176469},
      {0.094549519058817671, 0.092340493805399784, 1.3622285221931449, 17.270177867433208},
      {-0.13005693270182461, 0.17425622860103496, 2.1547372356787751, 1.4265841176985619},
      {NA, 0.3177227447597214, NA, 20.284166190149417}}},
};

TEST(MultivariateNormality, EachFactorAgainstATranscription) {
    for (const NormalityCase& c : NormalityCases) {
        clearError();
        multivariateDiagnostics d(normalityResiduals());
        Matrix out(1, 1);
        if (c.choice == 0)
            d.normalityTestByFactor(out, 4, nullptr);
        else
            d.normalityTestBySquareRoot(out, 4, c.choice == 1);
        ASSERT_EQ(pendingErrorCode(), 0) << c.name;
        ASSERT_EQ(out.rowCount(), 4);
        ASSERT_EQ(out.columnCount(), 4);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const double want = c.rows[i][j];
                if (isNA(want))
                    EXPECT_TRUE(isNA(at(out, i, j))) << c.name << " " << i << "," << j;
                else
                    EXPECT_NEAR(at(out, i, j), want, 1e-12 * std::max(1.0, std::fabs(want)))
                        << c.name << " " << i << "," << j;
            }
    }
}

TEST(MultivariateNormality, StructuralFactorAndOneSeries) {
    clearError();
    // The structural factor F = L (the Cholesky factor of the unadjusted
    // covariance) gives the Cholesky statistics without the adjustment.
    multivariateDiagnostics d(normalityResiduals());
    Matrix chol(1, 1), structural(1, 1);
    d.normalityTestByFactor(chol, 0, nullptr);
    Matrix c0(3, 3);
    d.crossCovariance(c0, 0, false);
    std::unique_ptr<Matrix> f(TriangularMatrix(c0).choleskyMatrix(nullptr));
    ASSERT_NE(f, nullptr);
    d.normalityTestByFactor(structural, 4, f.get());
    ASSERT_EQ(pendingErrorCode(), 0);
    for (int i = 0; i < 4; ++i)
        for (int j : {1, 3})
            EXPECT_NEAR(at(structural, i, j), at(chol, i, j), 1e-10) << i << j;

    // One series: the Cholesky, covariance and correlation choices all
    // standardise by the same deviation, so s and k agree; the corrected
    // kurtosis component is measured from 3 (n - 1) / (n + 1).
    multivariateDiagnostics one(Columns{normalityResiduals()[0]});
    Matrix a(1, 1), b(1, 1), c(1, 1);
    one.normalityTestByFactor(a, 2, nullptr);
    one.normalityTestBySquareRoot(b, 2, true);
    one.normalityTestBySquareRoot(c, 2, false);
    ASSERT_EQ(pendingErrorCode(), 0);
    for (Matrix* m : {&b, &c}) {
        EXPECT_NEAR(at(*m, 0, 0), at(a, 0, 0), 1e-14);
        EXPECT_NEAR(at(*m, 0, 2), at(a, 0, 2), 1e-13);
    }
    const double n = 50, k = at(b, 0, 2), mu = 3 * (n - 1) / (n + 1);
    const double vk = 24 * n * (n - 2) * (n - 3) / ((n + 1) * (n + 1) * (n + 3) * (n + 5));
    EXPECT_NEAR(at(b, 0, 3), (k - mu) * (k - mu) / vk, 1e-12);
    // Its joint statistic is the two marginal terms.
    const double s = at(b, 0, 0);
    EXPECT_NEAR(at(b, 1, 0), n * (s * s / 6 + (k - 3) * (k - 3) / 24), 1e-12);
}

TEST(MultivariateNormality, SingularCovarianceIsRefused) {
    clearError();
    Columns u = normalityResiduals();
    u[2] = u[0]; // collinear
    for (int choice = 0; choice < 3; ++choice) {
        clearError();
        multivariateDiagnostics d(u);
        Matrix out(1, 1);
        if (choice == 0)
            d.normalityTestByFactor(out, 0, nullptr);
        else
            d.normalityTestBySquareRoot(out, 0, choice == 1);
        EXPECT_EQ(pendingErrorCode(), err::NearSingularMatrix) << choice;
    }
    clearError();
}

// White's test: R^2 and T R^2 per product and the joint statistic against
// the transcription, with C among the regressors (dropped as a zero
// column after demeaning).
TEST(MultivariateWhite, ProductsOnLevelsAndSquares) {
    clearError();
    multivariateDiagnostics d(normalityResiduals());
    std::vector<double> c(50, 1.0), x1(50), x2(50);
    for (int t = 0; t < 50; ++t) {
        x1[std::size_t(t)] = std::sin(0.37 * t) + 0.1 * t;
        x2[std::size_t(t)] = std::cos(0.91 * t);
    }
    Matrix out(1, 1);
    std::string names;
    d.whiteTest({c.data(), x1.data(), x2.data()}, out, names, false);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(names, "res1*res1 res2*res2 res3*res3 res2*res1 res3*res1 res3*res2");
    ASSERT_EQ(out.rowCount(), 7);
    const double ref[6][2] = {{0.14086116939557758, 7.0430584697788792},
                              {0.086243702453385085, 4.3121851226692538},
                              {0.085055921228997633, 4.2527960614498816},
                              {0.090442553073600052, 4.5221276536800028},
                              {0.022570408758495031, 1.1285204379247515},
                              {0.095287534051493816, 4.7643767025746904}};
    for (int g = 0; g < 6; ++g) {
        EXPECT_NEAR(at(out, g, 0), ref[g][0], 1e-12) << g;
        EXPECT_NEAR(at(out, g, 3), ref[g][1], 1e-11) << g;
        // F = (R2 / d) / ((1 - R2) / l) with d = 4, l = 45.
        EXPECT_NEAR(at(out, g, 1), (ref[g][0] / 4) / ((1 - ref[g][0]) / 45), 1e-11) << g;
    }
    EXPECT_NEAR(at(out, 6, 0), 30.546422141294549, 1e-10);
    EXPECT_EQ(at(out, 6, 1), 24);
    EXPECT_EQ(at(out, 6, 2), 4);
    EXPECT_EQ(at(out, 6, 3), 45);

    // One series: the joint statistic is T R^2 of its one regression.
    multivariateDiagnostics one(Columns{normalityResiduals()[0]});
    one.whiteTest({c.data(), x1.data(), x2.data()}, out, names, true);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(names, "res1*res1");
    ASSERT_EQ(out.rowCount(), 2);
    EXPECT_NEAR(at(out, 1, 0), at(out, 0, 3), 1e-10);
    // With cross terms C*x1 and C*x2 repeat the levels and are dropped:
    // x1, x2, their squares and x2*x1 are left.
    EXPECT_EQ(at(out, 1, 2), 5);

    // No regressor left: F and its probabilities are NA.
    one.whiteTest({c.data()}, out, names, false);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(at(out, 1, 2), 0);
    EXPECT_TRUE(isNA(at(out, 0, 1)));
    EXPECT_TRUE(isNA(at(out, 0, 2)));
}

// At the workfile's limit, under the sanitizers: two series over 4,000,000
// observations, normal-free uniform draws with the Cholesky choice and
// White's test with one regressor.
TEST(MultivariateNormality, FourMillionObservations) {
    clearError();
    const int n = 4000000;
    Columns u(2, std::vector<double>(std::size_t(n)));
    std::vector<double> x(static_cast<std::size_t>(n));
    std::uint64_t seed = 5;
    auto draw = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return double(seed >> 11) / double(1ull << 53) - 0.5;
    };
    for (int t = 0; t < n; ++t) {
        u[0][std::size_t(t)] = draw();
        u[1][std::size_t(t)] = draw() + 0.5 * u[0][std::size_t(t)];
        x[std::size_t(t)] = draw();
    }
    multivariateDiagnostics d(u);
    Matrix out(1, 1);
    d.normalityTestByFactor(out, 0, nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    // A standardised uniform has skewness 0 and kurtosis 9/5.
    EXPECT_NEAR(at(out, 0, 0), 0.0, 5e-3);
    EXPECT_NEAR(at(out, 0, 2), 1.8, 5e-3);
    std::string names;
    d.whiteTest({x.data()}, out, names, false);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(at(out, 3, 2), 2);
}

} // namespace
