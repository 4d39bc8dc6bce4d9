// dense_kernels_test.cpp - Cholesky factors and solves, LU inverses and determinants, the
// symmetric eigen system and the inverse square root of small arrays, on hand-computed cases.
#include "numeric/dense_kernels.h"

#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using dense::ColumnMajor;
using dense::RowMajor;

class DenseKernels : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

void expectNear(const std::vector<double>& got, const std::vector<double>& want, double tolerance) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << "element " << i;
}

// A = [4 2 2; 2 5 3; 2 3 6] = L L' with L = [2 0 0; 1 2 0; 1 1 2].
const std::vector<double> Spd = {4, 2, 2, 2, 5, 3, 2, 3, 6};
const std::vector<double> SpdFactorRows = {2, 0, 0, 1, 2, 0, 1, 1, 2};

TEST_F(DenseKernels, CholeskyFactorIsTheSameInEitherLayout) {
    std::vector<double> rows = Spd, columns = Spd;
    ASSERT_TRUE(dense::choleskyLower<RowMajor>(rows.data(), 3, dense::RelativePivot{1e-11}, true));
    ASSERT_TRUE(dense::choleskyLower<ColumnMajor>(columns.data(), 3, dense::RelativePivot{1e-11}, true));
    expectNear(rows, SpdFactorRows, 1e-15);
    // Column-major, the same factor reads transposed.
    const std::vector<double> factorColumns = {2, 1, 1, 0, 2, 1, 0, 0, 2};
    expectNear(columns, factorColumns, 1e-15);
    EXPECT_FALSE(errorPending());
}

TEST_F(DenseKernels, UpperTriangleIsLeftAloneUnlessZeroed) {
    std::vector<double> a = Spd;
    ASSERT_TRUE(dense::choleskyLower<RowMajor>(a.data(), 3, dense::RelativePivot{1e-11}));
    EXPECT_EQ(a[1], 2.0);
    EXPECT_EQ(a[2], 2.0);
    EXPECT_EQ(a[5], 3.0);
}

TEST_F(DenseKernels, PivotRulesDecideWhichMatricesFactor) {
    // [1 1; 1 1 + 1e-13]: the second pivot keeps 1e-13 of its diagonal.
    // [1 2; 2 1]: indefinite, the second pivot is -3. [0 0; 0 1]: no first pivot.
    struct Case {
        std::vector<double> a;
        bool relative, positive;
    } cases[] = {
        {{1, 1, 1, 1 + 1e-13}, false, true},
        {{1, 2, 2, 1}, false, false},
        {{0, 0, 0, 1}, false, false},
        {{4, 2, 2, 3}, true, true},
    };
    for (const Case& c : cases) {
        std::vector<double> a = c.a, b = c.a;
        EXPECT_EQ(dense::choleskyLower<ColumnMajor>(a.data(), 2, dense::RelativePivot{1e-11}), c.relative)
            << c.a[3];
        EXPECT_EQ(dense::choleskyLower<ColumnMajor>(b.data(), 2, dense::PositivePivot{}), c.positive)
            << c.a[3];
    }
    std::vector<double> missing = {4, 2, 2, std::nan("")};
    EXPECT_FALSE(dense::choleskyLower<ColumnMajor>(missing.data(), 2, dense::PositivePivot{}));
    EXPECT_FALSE(errorPending());
}

TEST_F(DenseKernels, CholeskySolveAndInverse) {
    // A x = b with A = Spd and x = (1, -1, 2): b = (6, 3, 11).
    std::vector<double> l = Spd;
    ASSERT_TRUE(dense::choleskyLower<RowMajor>(l.data(), 3, dense::RelativePivot{1e-11}));
    std::vector<double> b = {6, 3, 11};
    dense::choleskySolve<RowMajor>(l.data(), 3, b.data());
    expectNear(b, {1, -1, 2}, 1e-14);
    // [4 2; 2 3]^-1 = [3 -2; -2 4] / 8.
    std::vector<double> inverse;
    ASSERT_TRUE(dense::choleskyInvert({4, 2, 2, 3}, 2, 1e-14, inverse));
    expectNear(inverse, {0.375, -0.25, -0.25, 0.5}, 1e-15);
    std::vector<double> untouched = {7};
    EXPECT_FALSE(dense::choleskyInvert({1, 2, 2, 1}, 2, 1e-14, untouched));
    EXPECT_EQ(untouched, std::vector<double>{7});
}

TEST_F(DenseKernels, LuInversesAndTheirConditionFloor) {
    // Column-major [4 7; 2 6] (rows 4 7 and 2 6): inverse [0.6 -0.7; -0.2 0.4].
    const std::vector<double> a = {4, 2, 7, 6};
    const std::vector<double> inverse = {0.6, -0.2, -0.7, 0.4};
    std::vector<double> inPlace = a;
    ASSERT_TRUE(dense::luInvert(inPlace.data(), 2, dense::conditionAboveRounding));
    expectNear(inPlace, inverse, 1e-15);
    std::vector<double> bySolves;
    ASSERT_TRUE(dense::luInvertBySolves(a, 2, bySolves, dense::conditionAboveRounding));
    expectNear(bySolves, inverse, 1e-15);
    // [1 2; 2 4] is singular; diag(1, 1e-16) has a reciprocal condition of
    // 1e-16, below both floors (2^-53, about 1.1e-16, and 1e-15).
    for (const std::vector<double>& singular :
         {std::vector<double>{1, 2, 2, 4}, std::vector<double>{1, 0, 0, 1e-16}}) {
        std::vector<double> s = singular, t = singular, out;
        EXPECT_FALSE(dense::luInvert(s.data(), 2, dense::conditionAboveRounding));
        EXPECT_FALSE(dense::luInvert(t.data(), 2, dense::conditionAboveEstimatorFloor));
        EXPECT_FALSE(dense::luInvertBySolves(singular, 2, out, dense::conditionAboveRounding));
        EXPECT_TRUE(out.empty());
    }
    // diag(1, 5e-16) passes the rounding floor and not the estimators' one.
    std::vector<double> between = {1, 0, 0, 5e-16};
    std::vector<double> copy = between;
    EXPECT_FALSE(dense::luInvert(copy.data(), 2, dense::conditionAboveEstimatorFloor));
    ASSERT_TRUE(dense::luInvert(between.data(), 2, dense::conditionAboveRounding));
    EXPECT_NEAR(between[3], 2e15, 1);
    EXPECT_FALSE(errorPending());
}

TEST_F(DenseKernels, RefusingKernelsRaiseNearSingular) {
    std::vector<double> singular = {1, 2, 2, 4};
    EXPECT_FALSE(dense::luInvertOrRefuse(singular, 2));
    EXPECT_EQ(pendingErrorCode(), err::NearSingularMatrix);
    clearError();
    std::vector<double> indefinite = {1, 2, 2, 1};
    EXPECT_FALSE(dense::choleskyLowerOrRefuse<RowMajor>(indefinite, 2, 1e-11));
    EXPECT_EQ(pendingErrorCode(), err::NearSingularMatrix);
    clearError();
    std::vector<double> empty;
    EXPECT_TRUE(dense::luInvertOrRefuse(empty, 0));
    EXPECT_FALSE(errorPending());
}

TEST_F(DenseKernels, LuDeterminantExchangesRows) {
    struct Case {
        std::vector<double> rows;
        int n;
        double det;
    } cases[] = {
        {{0, 1, 1, 0}, 2, -1}, // one exchange
        {{2, 1, 4, 3}, 2, 2},  // 2 * 3 - 1 * 4
        {{1, 2, 2, 4}, 2, 0},  // singular
        // 1 (50 - 48) - 2 (40 - 42) + 3 (32 - 35), the pivots 7, then 8/7 ...
        {{1, 2, 3, 4, 5, 6, 7, 8, 10}, 3, -3},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(dense::luDeterminant(c.rows, c.n), c.det, 1e-14) << c.rows[0];
}

TEST_F(DenseKernels, InversesThroughTheMatrixClasses) {
    // Row-major [4 7; 2 6]: inverse rows [0.6 -0.7; -0.2 0.4]; column-major
    // the same numbers transposed.
    std::vector<double> rows = {4, 7, 2, 6};
    ASSERT_TRUE(dense::invertThroughMatrix(rows.data(), 2, RowMajor));
    expectNear(rows, {0.6, -0.7, -0.2, 0.4}, 1e-15);
    std::vector<double> columns = {4, 2, 7, 6};
    ASSERT_TRUE(dense::invertThroughMatrix(columns.data(), 2, ColumnMajor));
    expectNear(columns, {0.6, -0.2, -0.7, 0.4}, 1e-15);
    // The symmetric inverse reads the lower triangle only.
    std::vector<double> symmetric = {4, 2, -99, 3};
    ASSERT_TRUE(dense::invertSymmetricThroughMatrix(symmetric.data(), 2));
    expectNear(symmetric, {0.375, -0.25, -0.25, 0.5}, 1e-15);
    std::vector<double> singular = {1, 2, 2, 4};
    EXPECT_FALSE(dense::invertThroughMatrix(singular.data(), 2, RowMajor));
    EXPECT_EQ(pendingErrorCode(), err::NearSingularMatrix);
}

TEST_F(DenseKernels, SymmetricEigenSystemAndInverseSquareRoot) {
    // [2 1; 1 2]: eigenvalues 1 and 3, vectors (1, -1) and (1, 1) over sqrt 2.
    std::vector<double> a = {2, 1, 1, 2}, values(2), vectors(4);
    ASSERT_EQ(dense::symmetricEigenAscending(a.data(), 2, values.data(), vectors.data()), 0);
    expectNear(values, {1, 3}, 1e-15);
    const double h = std::sqrt(0.5);
    EXPECT_NEAR(std::fabs(vectors[0]), h, 1e-15);
    EXPECT_NEAR(vectors[0] + vectors[1], 0, 1e-15);
    EXPECT_NEAR(std::fabs(vectors[2]), h, 1e-15);
    EXPECT_NEAR(vectors[2] - vectors[3], 0, 1e-15);
    // [4 0; 0 9]^-1/2 = diag(1/2, 1/3); [2 1; 1 2]^-1/2 = (V diag(1, 3^-1/2) V').
    std::vector<double> p;
    ASSERT_TRUE(dense::inverseSquareRoot({4, 0, 0, 9}, 2, 1e-11, p));
    expectNear(p, {0.5, 0, 0, 1.0 / 3}, 1e-15);
    ASSERT_TRUE(dense::inverseSquareRoot({2, 1, 1, 2}, 2, 1e-11, p));
    const double s = 1 / std::sqrt(3.0);
    expectNear(p, {(1 + s) / 2, (s - 1) / 2, (s - 1) / 2, (1 + s) / 2}, 1e-15);
    EXPECT_FALSE(dense::inverseSquareRoot({1, 1, 1, 1}, 2, 1e-11, p));
    EXPECT_EQ(pendingErrorCode(), err::NearSingularMatrix);
}

} // namespace
