// simulation_coef_test.cpp - the Cholesky factor kept for stochastic simulation, the draws
// base + L z from the seeded generator, the restore, and the covariances that set nothing.
#include "numeric/simulation_coef.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/random.h"

#include <gtest/gtest.h>

#include "matrix_builders.h"

#include <cmath>
#include <memory>

namespace {

class SimulationCoefTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

double lower(const TriangularMatrix& l, int row, int column) {
    return *l.cellAddress(column, row);
}

TEST_F(SimulationCoefTest, FactorOfAPositiveDefiniteCovariance) {
    // [[4,2],[2,3]] = L L' with L = [[2,0],[1,sqrt 2]] (by hand: 2 = sqrt 4,
    // 1 = 2/2, sqrt(3 - 1)).
    const double estimates[2] = {0.5, -1.5};
    SimulationCoef c(estimates, 2);
    ASSERT_TRUE(c.setCovariance(*sym({{4, 2}, {2, 3}})));
    ASSERT_EQ(pendingErrorCode(), 0);
    ASSERT_NE(c.factor(), nullptr);
    EXPECT_NEAR(lower(*c.factor(), 0, 0), 2.0, 1e-15);
    EXPECT_NEAR(lower(*c.factor(), 1, 0), 1.0, 1e-15);
    EXPECT_NEAR(lower(*c.factor(), 1, 1), std::sqrt(2.0), 1e-15);
    EXPECT_EQ(c.typeCode(), TypeCoef);
    EXPECT_EQ(c.elements()[0], 0.5);
    EXPECT_EQ(c.elements()[1], -1.5);
}

TEST_F(SimulationCoefTest, ADrawIsTheBasePlusTheFactorTimesStandardNormals) {
    const double estimates[3] = {1.0, 2.0, -3.0};
    SimulationCoef c(estimates, 3);
    // L = [[2,0,0],[1,3,0],[-1,0.5,0.25]], so S = L L' by hand.
    ASSERT_TRUE(c.setCovariance(*sym({{4, 2, -2}, {2, 10, 0.5}, {-2, 0.5, 1.3125}})));
    seedRandom(12345);
    double z[6];
    for (double& x : z)
        x = drawStandardNormal();
    seedRandom(12345);
    for (int draw = 0; draw < 2; ++draw) {
        ASSERT_EQ(c.drawSimulatedValues(draw), 0);
        const double* d = z + 3 * draw;
        EXPECT_NEAR(c.elements()[0], 1.0 + 2 * d[0], 1e-14);
        EXPECT_NEAR(c.elements()[1], 2.0 + d[0] + 3 * d[1], 1e-14);
        EXPECT_NEAR(c.elements()[2], -3.0 - d[0] + 0.5 * d[1] + 0.25 * d[2], 1e-14);
    }
    c.restoreBaseValues();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(c.elements()[i], estimates[i]) << i;
}

TEST_F(SimulationCoefTest, CovariancesWithoutAFactorSetNothing) {
    const struct {
        const char* what;
        std::unique_ptr<TriangularMatrix> covariance;
    } cases[] = {
        {"singular", sym({{1, 1}, {1, 1}})},
        // The second pivot, 1e-12 of its diagonal, is below the tolerance.
        {"near singular", sym({{1, 1}, {1, 1 + 1e-12}})},
        {"indefinite", sym({{1, 2}, {2, 1}})},
        {"missing value", sym({{1, NA}, {NA, 1}})},
        {"another order", sym({{1}})},
    };
    for (const auto& k : cases) {
        const double estimates[2] = {3.0, 4.0};
        SimulationCoef c(estimates, 2);
        // A factor set before goes too.
        ASSERT_TRUE(c.setCovariance(*sym({{1, 0}, {0, 1}})));
        EXPECT_FALSE(c.setCovariance(*k.covariance)) << k.what;
        EXPECT_EQ(pendingErrorCode(), 0) << k.what;
        EXPECT_EQ(c.factor(), nullptr) << k.what;
        EXPECT_EQ(c.drawSimulatedValues(0), -1) << k.what;
        EXPECT_EQ(c.elements()[0], 3.0) << k.what;
        EXPECT_EQ(c.elements()[1], 4.0) << k.what;
    }
}

TEST_F(SimulationCoefTest, ThePlainCoefficientDrawsNothing) {
    coefficient plain(2);
    EXPECT_EQ(plain.drawSimulatedValues(0), -1);
    const double estimates[1] = {1.0};
    SimulationCoef c(estimates, 1);
    EXPECT_EQ(c.drawSimulatedValues(0), -1);
}

} // namespace
