// symmetric_eigen_test.cpp - eigenvalues and eigenvectors of symmetric matrices: hand-computed
// cases, the sign and order conventions, the identities on random matrices, and the errors.
#include "numeric/matrix.h"

#include "core/na.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include "matrix_builders.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

namespace {

class SymmetricEigen : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

double at(const Matrix& m, int row, int column) {
    return m.cells()[column * m.rowCount() + row];
}

struct HandCase {
    const char* what;
    Rows rows;
    std::vector<double> values;
    // Columns of the eigenvector matrix, exactly as the sign rule gives them.
    std::vector<std::vector<double>> vectors;
};

TEST_F(SymmetricEigen, HandComputedCasesWithTheirVectors) {
    const double h = 1 / std::sqrt(2.0);
    const HandCase cases[] = {
        {"1 x 1", {{4}}, {4}, {{1}}},
        {"diag(3, 1, 2)",
         {{3, 0, 0}, {0, 1, 0}, {0, 0, 2}},
         {1, 2, 3},
         {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
        // Ties of magnitude: the first entry is the positive one.
        {"[[2, 1], [1, 2]]", {{2, 1}, {1, 2}}, {1, 3}, {{h, -h}, {h, h}}},
        {"identity",
         {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         {1, 1, 1},
         {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        // Eigenvalues 1 +- sqrt(2) and 1 of [[1, 1, 0], [1, 1, 1], [0, 1, 1]].
        {"tridiagonal",
         {{1, 1, 0}, {1, 1, 1}, {0, 1, 1}},
         {1 - std::sqrt(2.0), 1, 1 + std::sqrt(2.0)},
         {{-0.5, h, -0.5}, {h, 0, -h}, {0.5, h, 0.5}}},
        {"negative definite", {{-2, 0}, {0, -5}}, {-5, -2}, {{0, 1}, {1, 0}}},
    };
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = sym(c.rows);
        std::unique_ptr<Vector> values(TriangularMatrix::symEigenvalues(*s));
        std::unique_ptr<Matrix> vectors(TriangularMatrix::symEigenvectors(*s));
        ASSERT_FALSE(errorPending());
        const int n = int(c.values.size());
        ASSERT_EQ(values->length(), n);
        ASSERT_EQ(vectors->rowCount(), n);
        ASSERT_EQ(vectors->columnCount(), n);
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(values->elements()[k], c.values[std::size_t(k)], 1e-13) << k;
            for (int i = 0; i < n; ++i)
                EXPECT_NEAR(at(*vectors, i, k), c.vectors[std::size_t(k)][std::size_t(i)], 1e-13)
                    << "row " << i << " column " << k;
        }
    }
}

// S Z = Z diag(lambda), Z'Z = I, ascending values, on seeded random matrices of
// several orders.
TEST_F(SymmetricEigen, IdentitiesOnRandomMatrices) {
    std::mt19937 draw(20261229);
    std::uniform_real_distribution<double> cell(-1, 1);
    for (int n : {2, 5, 17, 64}) {
        SCOPED_TRACE(n);
        TriangularMatrix s(n);
        for (int j = 0; j < n; ++j)
            for (int i = j; i < n; ++i)
                *s.cellAddress(j, i) = cell(draw);
        std::unique_ptr<Vector> values(TriangularMatrix::symEigenvalues(s));
        std::unique_ptr<Matrix> z(TriangularMatrix::symEigenvectors(s));
        ASSERT_FALSE(errorPending());
        const double* lambda = values->elements();
        for (int k = 1; k < n; ++k)
            EXPECT_LE(lambda[k - 1], lambda[k]);
        for (int k = 0; k < n; ++k) {
            for (int i = 0; i < n; ++i) {
                double sz = 0;
                for (int j = 0; j < n; ++j)
                    sz += *s.cellAddress(j, i) * at(*z, j, k);
                EXPECT_NEAR(sz, at(*z, i, k) * lambda[k], 1e-12) << i << "," << k;
                double ztz = 0;
                for (int j = 0; j < n; ++j)
                    ztz += at(*z, j, i) * at(*z, j, k);
                EXPECT_NEAR(ztz, i == k ? 1.0 : 0.0, 1e-12) << i << "," << k;
            }
        }
        // The trace is the sum of the eigenvalues.
        double trace = 0, sum = 0;
        for (int k = 0; k < n; ++k) {
            trace += *s.cellAddress(k, k);
            sum += lambda[k];
        }
        EXPECT_NEAR(trace, sum, 1e-12);
    }
}

TEST_F(SymmetricEigen, FullMatrixFormReadsTheLowerTriangleOnly) {
    // [[1, 5], [2, 1]] is taken as [[1, 2], [2, 1]]: eigenvalues -1 and 3.
    auto a = mat({{1, 5}, {2, 1}});
    Vector values(2);
    Matrix vectors(2, 2);
    Matrix::symmetricEigen(*a, values, vectors);
    ASSERT_FALSE(errorPending());
    EXPECT_NEAR(values.elements()[0], -1, 1e-14);
    EXPECT_NEAR(values.elements()[1], 3, 1e-14);
    const double h = 1 / std::sqrt(2.0);
    EXPECT_NEAR(at(vectors, 0, 0), h, 1e-14);
    EXPECT_NEAR(at(vectors, 1, 0), -h, 1e-14);
    EXPECT_NEAR(at(vectors, 0, 1), h, 1e-14);
    EXPECT_NEAR(at(vectors, 1, 1), h, 1e-14);
    // The argument is not changed.
    EXPECT_EQ(at(*a, 0, 1), 5);
}

TEST_F(SymmetricEigen, Errors) {
    // An NA cell is refused before any work.
    auto s = sym({{1, 0}, {NA, 2}});
    std::unique_ptr<Vector> values(TriangularMatrix::symEigenvalues(*s));
    EXPECT_EQ(values, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NAFoundInMatrix);
    clearError();
    std::unique_ptr<Matrix> vectors(TriangularMatrix::symEigenvectors(*s));
    EXPECT_EQ(vectors, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NAFoundInMatrix);
    clearError();

    // An error pending on entry: nothing is made and the error stays.
    auto ok = sym({{1}});
    raiseError(err::Overflow);
    EXPECT_EQ(TriangularMatrix::symEigenvalues(*ok), nullptr);
    EXPECT_EQ(TriangularMatrix::symEigenvectors(*ok), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::Overflow);
    clearError();

    // The full form: non-square, then results of the wrong size.
    Matrix wide(3, 2);
    Vector two(2);
    Matrix square(2, 2);
    Matrix::symmetricEigen(wide, two, square);
    EXPECT_EQ(pendingErrorCode(), err::NonSquareMatrix);
    clearError();
    Matrix a(2, 2);
    Vector three(3);
    Matrix::symmetricEigen(a, three, square);
    EXPECT_EQ(pendingErrorCode(), err::MatrixFunctionSizeMismatch);
    clearError();
    Matrix small(1, 2);
    Matrix::symmetricEigen(a, two, small);
    EXPECT_EQ(pendingErrorCode(), err::MatrixFunctionSizeMismatch);
}

TEST_F(SymmetricEigen, EmptyMatrixGivesEmptyResults) {
    TriangularMatrix s(0);
    std::unique_ptr<Vector> values(TriangularMatrix::symEigenvalues(s));
    std::unique_ptr<Matrix> vectors(TriangularMatrix::symEigenvectors(s));
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(values->length(), 0);
    EXPECT_EQ(vectors->rowCount(), 0);
}

} // namespace
