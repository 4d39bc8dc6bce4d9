// singular_values_test.cpp - singular values, rank, the full decomposition, minimum-norm
// least squares and the eigenvalues of general matrices, on hand-computed cases.
#include "numeric/matrix.h"

#include "core/na.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include "matrix_builders.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

namespace {

class SingularValues : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

double at(const Matrix& m, int row, int column) {
    return m.cells()[column * m.rowCount() + row];
}

const double Phi = (1 + std::sqrt(5.0)) / 2;

TEST_F(SingularValues, ValuesOfHandComputedMatrices) {
    struct Case {
        const char* what;
        Rows rows;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"diagonal, out of order", {{3, 0}, {0, 4}}, {4, 3}},
        {"rank one", {{1, 2}, {2, 4}}, {5, 0}},
        // The third value has no row to come from: it stays 0.
        {"wide", {{1, 0, 0}, {0, 1, 0}}, {1, 1, 0}},
        {"column", {{3}, {4}}, {5}},
        // [[1, 1], [0, 1]]: the golden ratio and its inverse.
        {"shear", {{1, 1}, {0, 1}}, {Phi, 1 / Phi}},
        {"tall", {{1, 0}, {0, 1}, {1, 1}}, {std::sqrt(3.0), 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = mat(c.rows);
        Vector s(7); // resized to the column count
        Matrix::singularValues(*a, s);
        ASSERT_FALSE(errorPending());
        ASSERT_EQ(s.length(), int(c.values.size()));
        for (int k = 0; k < s.length(); ++k)
            EXPECT_NEAR(s.elements()[k], c.values[std::size_t(k)], 1e-14) << k;
    }
}

TEST_F(SingularValues, RankWithTolerances) {
    struct Case {
        const char* what;
        Rows rows;
        double tolerance;
        int rank;
    };
    const Case cases[] = {
        {"rank one, default", {{1, 2}, {2, 4}}, -1, 1},
        {"identity, default", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, -1, 3},
        {"identity, tolerance 10", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 10, 0},
        {"wide", {{1, 0, 0}, {0, 1, 0}}, -1, 2},
        // 1e-13 is below 1e-12 times the largest value: counted as zero.
        {"tiny second value", {{1, 0}, {0, 1e-13}}, -1, 1},
        {"small second value", {{1, 0}, {0, 1e-11}}, -1, 2},
        {"zero matrix", {{0, 0}, {0, 0}}, -1, 0},
        {"values at the tolerance do not count", {{2, 0}, {0, 1}}, 1, 1},
        {"NA tolerance", {{1, 0}, {0, 1}}, NA, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = mat(c.rows);
        EXPECT_EQ(a->rank(c.tolerance), c.rank);
        EXPECT_FALSE(errorPending());
    }
}

TEST_F(SingularValues, RankOfSymmetricMatricesAndVectors) {
    TriangularMatrix s(2);
    *s.cellAddress(0, 0) = 1;
    *s.cellAddress(0, 1) = 2;
    *s.cellAddress(1, 1) = 4;
    EXPECT_EQ(s.rank(-1), 1);
    Vector zeros(3, 0, 0); // 1 x 3, all 0
    EXPECT_EQ(zeros.rank(-1), 1);
    EXPECT_FALSE(errorPending());
    Vector empty;
    EXPECT_EQ(empty.rank(-1), 0);
    EXPECT_EQ(pendingErrorCode(), err::InvalidMatrix);
    clearError();
    auto withNA = mat({{1, NA}, {0, 1}});
    EXPECT_EQ(withNA->rank(-1), 0);
    EXPECT_EQ(pendingErrorCode(), err::NAFoundInMatrix);
}

TEST_F(SingularValues, FullDecompositionRebuildsTheMatrix) {
    // diag(3, 2): U and V are the identity up to column signs.
    auto d = mat({{3, 0}, {0, 2}});
    Vector s;
    Matrix v;
    Matrix::svd(*d, s, v);
    ASSERT_FALSE(errorPending());
    EXPECT_NEAR(s.elements()[0], 3, 1e-15);
    EXPECT_NEAR(s.elements()[1], 2, 1e-15);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            EXPECT_NEAR(std::fabs(at(*d, i, j)), i == j ? 1 : 0, 1e-15);
            EXPECT_NEAR(std::fabs(at(v, i, j)), i == j ? 1 : 0, 1e-15);
        }

    // A seeded 7 x 4: X = U diag(s) V', U'U = I, V'V = I, s descending.
    std::mt19937 draw(77);
    std::uniform_real_distribution<double> cell(-1, 1);
    const int n = 7, p = 4;
    Matrix x(p, n);
    for (int k = 0; k < n * p; ++k)
        x.cells()[k] = cell(draw);
    Matrix original(static_cast<const nobject&>(x));
    Matrix::svd(x, s, v);
    ASSERT_FALSE(errorPending());
    ASSERT_EQ(s.length(), p);
    ASSERT_EQ(v.rowCount(), p);
    ASSERT_EQ(x.columnCount(), p);
    for (int k = 1; k < p; ++k)
        EXPECT_GE(s.elements()[k - 1], s.elements()[k]);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < p; ++j) {
            double rebuilt = 0;
            for (int k = 0; k < p; ++k)
                rebuilt += at(x, i, k) * s.elements()[k] * at(v, j, k);
            EXPECT_NEAR(rebuilt, at(original, i, j), 1e-14);
        }
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j) {
            double utu = 0, vtv = 0;
            for (int k = 0; k < n; ++k)
                utu += at(x, k, i) * at(x, k, j);
            for (int k = 0; k < p; ++k)
                vtv += at(v, k, i) * at(v, k, j);
            EXPECT_NEAR(utu, i == j ? 1 : 0, 1e-14);
            EXPECT_NEAR(vtv, i == j ? 1 : 0, 1e-14);
        }
}

TEST_F(SingularValues, FullDecompositionNeedsAsManyRowsAsColumns) {
    auto wide = mat({{1, 0, 0}, {0, 1, 0}});
    Vector s;
    Matrix v;
    Matrix::svd(*wide, s, v);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeMismatch);
    EXPECT_EQ(at(*wide, 0, 0), 1); // untouched
}

TEST_F(SingularValues, MinimumNormLeastSquares) {
    struct Case {
        const char* what;
        Rows x;
        Rows b;
        Rows solution;
    };
    const Case cases[] = {
        // The second singular value is 0, below the cut-off.
        {"singular diagonal", {{1, 0}, {0, 0}}, {{2}, {5}}, {{2}, {0}}},
        // X+ = X / 4: the shortest of all solutions of x1 + x2 = 2.
        {"rank one square", {{1, 1}, {1, 1}}, {{2}, {2}}, {{1}, {1}}},
        // Full rank, overdetermined: the normal equations give (1, 2).
        {"overdetermined", {{1, 0}, {0, 1}, {1, 1}}, {{1}, {2}, {3}}, {{1}, {2}}},
        {"underdetermined", {{1, 1}}, {{2}}, {{1}, {1}}},
        {"two right-hand sides", {{2, 0}, {0, 4}}, {{2, 4}, {4, 8}}, {{1, 2}, {1, 2}}},
        // Nothing to invert: the zero solution.
        {"zero matrix", {{0, 0}, {0, 0}}, {{1}, {1}}, {{0}, {0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto x = mat(c.x);
        auto b = mat(c.b);
        auto expected = mat(c.solution);
        Matrix result(expected->columnCount(), expected->rowCount());
        Matrix::leastSquaresSVD(*x, *b, result);
        ASSERT_FALSE(errorPending());
        for (int i = 0; i < result.rowCount(); ++i)
            for (int j = 0; j < result.columnCount(); ++j)
                EXPECT_NEAR(at(result, i, j), at(*expected, i, j), 1e-14) << i << "," << j;
    }
}

TEST_F(SingularValues, MinimumNormSizesAreChecked) {
    struct Case {
        const char* what;
        int xColumns, xRows, bColumns, bRows, resultColumns, resultRows;
    };
    const Case cases[] = {
        {"b rows", 2, 3, 1, 2, 1, 2},
        {"result rows", 2, 3, 1, 3, 1, 3},
        {"result columns", 2, 3, 2, 3, 1, 2},
        {"empty", 0, 0, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Matrix x(c.xColumns, c.xRows), b(c.bColumns, c.bRows),
            result(c.resultColumns, c.resultRows);
        Matrix::leastSquaresSVD(x, b, result);
        EXPECT_EQ(pendingErrorCode(), err::MatrixSizeMismatch);
        clearError();
    }
}

using Eigenvalues = std::vector<std::complex<double>>;

Eigenvalues eigenvaluesOf(const Matrix& out, int n) {
    Eigenvalues values;
    for (int i = 0; i < n; ++i)
        values.emplace_back(at(out, i, 0), at(out, i, 1));
    return values;
}

bool byParts(std::complex<double> a, std::complex<double> b) {
    return a.real() != b.real() ? a.real() < b.real() : a.imag() < b.imag();
}

TEST_F(SingularValues, GeneralEigenvaluesOfKnownMatrices) {
    struct Case {
        const char* what;
        Rows rows;
        Eigenvalues values;
    };
    const double r33 = std::sqrt(33.0);
    const Case cases[] = {
        {"rotation", {{0, -1}, {1, 0}}, {{0, -1}, {0, 1}}},
        {"diagonal", {{2, 0}, {0, 5}}, {{2, 0}, {5, 0}}},
        {"general 2 x 2", {{1, 2}, {3, 4}}, {{(5 - r33) / 2, 0}, {(5 + r33) / 2, 0}}},
        {"rotation and scaling", {{1, -2}, {2, 1}}, {{1, -2}, {1, 2}}},
        {"upper triangular", {{1, 5, 7}, {0, 2, 9}, {0, 0, 3}}, {{1, 0}, {2, 0}, {3, 0}}},
        {"pair and real",
         {{0, -2, 0}, {1, 0, 0}, {0, 0, 3}},
         {{0, -std::sqrt(2.0)}, {0, std::sqrt(2.0)}, {3, 0}}},
        // The companion matrix of (x - 1)(x - 2)(x - 3)(x - 4).
        {"companion",
         {{10, -35, 50, -24}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
         {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"1 x 1", {{-7}}, {{-7, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = mat(c.rows);
        const int n = a->rowCount();
        Matrix before(static_cast<const nobject&>(*a));
        Matrix out(3, n); // more columns than needed are fine
        Matrix::generalEigenvalues(*a, out, 0);
        ASSERT_FALSE(errorPending());
        Eigenvalues got = eigenvaluesOf(out, n);
        // A complex pair comes together, the positive imaginary part first.
        for (int i = 0; i < n; ++i) {
            if (got[std::size_t(i)].imag() > 0) {
                ASSERT_LT(i + 1, n);
                EXPECT_EQ(got[std::size_t(i + 1)], std::conj(got[std::size_t(i)]));
                ++i;
            }
        }
        std::sort(got.begin(), got.end(), byParts);
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(got[std::size_t(i)].real(), c.values[std::size_t(i)].real(), 1e-12) << i;
            EXPECT_NEAR(got[std::size_t(i)].imag(), c.values[std::size_t(i)].imag(), 1e-12) << i;
        }
        for (int k = 0; k < n * n; ++k)
            EXPECT_EQ(a->cells()[k], before.cells()[k]);
    }
}

TEST_F(SingularValues, GeneralEigenvaluesByModulus) {
    auto diagonal = mat({{2, 0}, {0, 5}});
    Matrix out(2, 2);
    Matrix::generalEigenvalues(*diagonal, out, 1);
    ASSERT_FALSE(errorPending());
    EXPECT_NEAR(at(out, 0, 0), 5, 1e-14);
    EXPECT_EQ(at(out, 0, 1), 0);
    EXPECT_NEAR(at(out, 1, 0), 2, 1e-14);

    auto rotation = mat({{0, -1}, {1, 0}});
    Matrix::generalEigenvalues(*rotation, out, 1);
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(std::hypot(at(out, i, 0), at(out, i, 1)), 1, 1e-14);

    // Moduli 1 and 2 (the pair 2i, -2i), the smaller one given first.
    auto mixed = mat({{1, 0, 0}, {0, 0, -2}, {0, 2, 0}});
    Matrix three(2, 3);
    Matrix::generalEigenvalues(*mixed, three, 1);
    ASSERT_FALSE(errorPending());
    const double moduli[] = {2, 2, 1};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(std::hypot(at(three, i, 0), at(three, i, 1)), moduli[i], 1e-14);
}

TEST_F(SingularValues, GeneralEigenvalueErrors) {
    Matrix wide(3, 2), out(2, 3);
    Matrix::generalEigenvalues(wide, out, 0);
    EXPECT_EQ(pendingErrorCode(), err::NonSquareMatrix);
    clearError();
    Matrix square(3, 3), oneColumn(1, 3), shortRows(2, 2);
    Matrix::generalEigenvalues(square, oneColumn, 0);
    EXPECT_EQ(pendingErrorCode(), err::MatrixFunctionSizeMismatch);
    clearError();
    Matrix::generalEigenvalues(square, shortRows, 0);
    EXPECT_EQ(pendingErrorCode(), err::MatrixFunctionSizeMismatch);
    clearError();
    auto withNA = mat({{1, 2}, {NA, 4}});
    Matrix two(2, 2);
    Matrix::generalEigenvalues(*withNA, two, 0);
    EXPECT_EQ(pendingErrorCode(), err::NAFoundInMatrix);
}

} // namespace
