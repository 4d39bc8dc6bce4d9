// cholesky_test.cpp - Cholesky factor, border-mode solve, inverse, symmetric inversion,
// determinants and collinear columns of the packed symmetric matrix, on hand-computed cases.
#include "numeric/matrix.h"
#include "numeric/removable_columns.h"

#include "core/na.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include "matrix_builders.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

namespace {

class Cholesky : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

double at(const BaseMatrix& m, int row, int column) {
    return *m.cellAddress(column, row);
}

void expectSymmetricNear(const TriangularMatrix& s, Rows rows, double tolerance) {
    ASSERT_EQ(s.rowCount(), int(rows.size()));
    int r = 0;
    for (const auto& row : rows) {
        int c = 0;
        for (double v : row) {
            EXPECT_NEAR(at(s, r, c), v, tolerance) << "(" << r << "," << c << ")";
            ++c;
        }
        ++r;
    }
}

const double Inf = std::numeric_limits<double>::infinity();

TEST_F(Cholesky, FactorAcceptsPositiveDefiniteAndRefusesTheRest) {
    auto s = sym({{4, 2}, {2, 3}});
    EXPECT_EQ(s->choleskyFactor(0, 1e-11), -1);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(at(*s, 0, 0), 2.0);
    EXPECT_EQ(at(*s, 1, 0), 1.0);
    EXPECT_NEAR(at(*s, 1, 1), std::sqrt(2.0), 1e-15);

    struct Case {
        const char* name;
        std::unique_ptr<TriangularMatrix> s;
        int border;
        int failing;
    };
    Case cases[] = {
        {"singular", sym({{1, 1}, {1, 1}}), 0, 1},
        {"negative first pivot", sym({{-1, 0}, {0, 1}}), 0, 0},
        {"zero pivot", sym({{0}}), 0, 0},
        {"indefinite", sym({{1, 2, 2}, {2, 1, 2}, {2, 2, 1}}), 0, 1},
        {"NA on the diagonal", sym({{1, 0}, {0, NA}}), 0, 1},
        {"NA off the diagonal", sym({{1, NA}, {NA, 4}}), 0, 1},
        {"infinite cell", sym({{1, Inf}, {Inf, 4}}), 0, 1},
        {"within the tolerance", sym({{1, 1}, {1, 1 + 1e-12}}), 0, 1},
        // The border is not factored: its own cells may be anything.
        {"border counted in the index", sym({{-5, 1, 1}, {1, 1, 1}, {1, 1, 1}}), 1, 2},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearError();
        EXPECT_EQ(c.s->choleskyFactor(c.border, 1e-11), c.failing);
        EXPECT_EQ(pendingErrorCode(), err::NearSingularMatrix);
    }
    // A near-singular pivot passes a looser tolerance.
    clearError();
    auto loose = sym({{1, 1}, {1, 1 + 1e-12}});
    EXPECT_EQ(loose->choleskyFactor(0, 1e-13), -1);
    EXPECT_FALSE(errorPending());
}

// y = (2, 3, 5, 6) on a constant and x = (1, 2, 3, 4): X'X = [[4, 10], [10, 30]],
// X'y = (16, 47), y'y = 74; the coefficients are (0.5, 1.4), the residual sum of
// squares 0.2.
TEST_F(Cholesky, BorderModeSolveGivesLeastSquaresCoefficients) {
    auto s = sym({{74, 16, 47}, {16, 4, 10}, {47, 10, 30}});
    ASSERT_EQ(s->choleskyFactor(1, 1e-11), -1);
    EXPECT_EQ(at(*s, 0, 0), 74.0); // the border stays
    Vector b(2);
    s->choleskySolve(b, nullptr);
    ASSERT_FALSE(errorPending());
    EXPECT_NEAR(b.elements()[0], 0.5, 1e-14);
    EXPECT_NEAR(b.elements()[1], 1.4, 1e-14);
    // Column 0 holds L^-1 X'y with L = [[2, 0], [5, sqrt 5]]: (8, 7 / sqrt 5), and
    // y'y minus its squared length is the residual sum of squares.
    const double z0 = at(*s, 1, 0), z1 = at(*s, 2, 0);
    EXPECT_NEAR(z0, 8.0, 1e-14);
    EXPECT_NEAR(z1, 7 / std::sqrt(5.0), 1e-14);
    EXPECT_NEAR(74 - z0 * z0 - z1 * z1, 0.2, 1e-12);
}

TEST_F(Cholesky, SolveWritesRowOrColumnAndChecksTheResultSize) {
    // [[4, 2], [2, 3]] x = (8, 8) has x = (1, 2); the right-hand side becomes L^-1 b =
    // (4, 2 sqrt 2).
    struct Case {
        const char* name;
        std::unique_ptr<Matrix> result;
        bool row;
    };
    Case cases[] = {
        {"column vector", std::make_unique<Vector>(2), false},
        {"row vector", std::make_unique<Vector>(2, 0, 0), true},
        {"3 x 1 matrix", std::make_unique<Matrix>(1, 3), false},
        {"1 x 2 matrix", std::make_unique<Matrix>(2, 1), true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = sym({{4, 2}, {2, 3}});
        ASSERT_EQ(s->choleskyFactor(0, 1e-11), -1);
        Vector v(2);
        v.elements()[0] = 8;
        v.elements()[1] = 8;
        s->choleskySolve(*c.result, &v);
        ASSERT_FALSE(errorPending());
        EXPECT_NEAR(at(*c.result, c.row ? 0 : 0, 0), 1.0, 1e-15);
        EXPECT_NEAR(c.row ? at(*c.result, 0, 1) : at(*c.result, 1, 0), 2.0, 1e-15);
        EXPECT_NEAR(v.elements()[0], 4.0, 1e-15);
        EXPECT_NEAR(v.elements()[1], 2 * std::sqrt(2.0), 1e-15);
    }
    auto s = sym({{4, 2}, {2, 3}});
    s->choleskyFactor(0, 1e-11);
    Matrix small(1, 1);
    Vector v(2);
    s->choleskySolve(small, &v);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeErrorOnAppend);
    clearError();
    Vector shortRight(1);
    Vector x(2);
    s->choleskySolve(x, &shortRight);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeErrorOnAppend);
}

TEST_F(Cholesky, InverseFromTheFactorWithAndWithoutBorder) {
    // [[4, 2], [2, 3]]^-1 = [[3, -2], [-2, 4]] / 8.
    auto s = sym({{4, 2}, {2, 3}});
    s->choleskyFactor(0, 1e-11);
    TriangularMatrix out(1); // grown by nothing: too small
    s->choleskyInverse(out, 0);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeMismatch);
    EXPECT_EQ(out.rowCount(), 1);
    clearError();
    TriangularMatrix room(2);
    s->choleskyInverse(room, 0);
    expectSymmetricNear(room, {{0.375, -0.25}, {-0.25, 0.5}}, 1e-15);

    // Bordered regression matrix: the inverse of X'X = [[4, 10], [10, 30]] is
    // [[30, -10], [-10, 4]] / 20; the output takes order 2 from a larger block.
    auto b = sym({{74, 16, 47}, {16, 4, 10}, {47, 10, 30}});
    b->choleskyFactor(1, 1e-11);
    TriangularMatrix cov(3);
    b->choleskyInverse(cov, 1);
    expectSymmetricNear(cov, {{1.5, -0.5}, {-0.5, 0.2}}, 1e-14);
}

TEST_F(Cholesky, InvertSymmetricCases) {
    struct Case {
        const char* name;
        std::unique_ptr<TriangularMatrix> s;
        std::vector<std::vector<double>> inverse; // empty: error 15
        double tolerance;
    };
    Case cases[] = {
        {"1 x 1", sym({{4}}), {{0.25}}, 0},
        {"1 x 1 zero", sym({{0}}), {}, 0},
        {"1 x 1 NA", sym({{NA}}), {}, 0},
        {"2 x 2", sym({{2, 1}, {1, 2}}), {{2. / 3, -1. / 3}, {-1. / 3, 2. / 3}}, 1e-15},
        {"2 x 2 singular", sym({{1, 2}, {2, 4}}), {}, 0},
        {"2 x 2 NA", sym({{1, NA}, {NA, 4}}), {}, 0},
        // Positive definite: through the factor. The inverse of
        // [[2, -1, 0], [-1, 2, -1], [0, -1, 2]] is [[3, 2, 1], [2, 4, 2], [1, 2, 3]] / 4.
        {"3 x 3 positive definite",
         sym({{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}}),
         {{0.75, 0.5, 0.25}, {0.5, 1, 0.5}, {0.25, 0.5, 0.75}},
         1e-15},
        // Indefinite: the factor fails, LU inverts it. 2J - I has inverse (2/5) J - I.
        {"3 x 3 indefinite, through LU",
         sym({{1, 2, 2}, {2, 1, 2}, {2, 2, 1}}),
         {{-0.6, 0.4, 0.4}, {0.4, -0.6, 0.4}, {0.4, 0.4, -0.6}},
         1e-15},
        {"3 x 3 singular", sym({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), {}, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearError();
        const std::vector<double> before(c.s->cells(), c.s->cells() + c.s->cellCount());
        c.s->invertSymmetric();
        if (c.inverse.empty()) {
            EXPECT_EQ(pendingErrorCode(), err::NearSingularMatrix);
            // Left as it was.
            for (int i = 0; i < c.s->cellCount(); ++i)
                EXPECT_TRUE(c.s->cells()[i] == before[std::size_t(i)] ||
                            (isNA(c.s->cells()[i]) && isNA(before[std::size_t(i)])));
            continue;
        }
        EXPECT_FALSE(errorPending());
        for (std::size_t r = 0; r < c.inverse.size(); ++r)
            for (std::size_t col = 0; col < c.inverse.size(); ++col)
                EXPECT_NEAR(at(*c.s, int(r), int(col)), c.inverse[r][col], c.tolerance);
    }
}

TEST_F(Cholesky, NearSingularWithinTheToleranceIsInvertedThroughLU) {
    // [[1, 1, 0], [1, 1 + e, 0], [0, 0, 1]]: the second pivot leaves e / (1 + e) < 1e-11,
    // the LU condition is about e / 4, well above 2^-53. The inverse of the leading
    // block is [[1 + e, -1], [-1, 1]] / e.
    const double e = (1 + 1e-12) - 1; // the e the stored cell carries
    auto s = sym({{1, 1, 0}, {1, 1 + e, 0}, {0, 0, 1}});
    s->invertSymmetric();
    ASSERT_FALSE(errorPending());
    EXPECT_NEAR(at(*s, 0, 0) * e, 1 + e, 1e-3);
    EXPECT_NEAR(at(*s, 1, 0) * e, -1, 1e-3);
    EXPECT_NEAR(at(*s, 1, 1) * e, 1, 1e-3);
    EXPECT_NEAR(at(*s, 2, 2), 1, 1e-12);
    EXPECT_NEAR(at(*s, 2, 0), 0, 1e-12);

    // Without the fallback the same matrix is refused and kept.
    auto t = sym({{1, 1, 0}, {1, 1 + e, 0}, {0, 0, 1}});
    TriangularMatrix work(3);
    t->invertCholesky(work);
    EXPECT_EQ(pendingErrorCode(), err::NearSingularMatrix);
    EXPECT_EQ(at(*t, 1, 1), 1 + e);
    clearError();
    auto p = sym({{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}});
    p->invertCholesky(work);
    ASSERT_FALSE(errorPending());
    expectSymmetricNear(*p, {{0.75, 0.5, 0.25}, {0.5, 1, 0.5}, {0.25, 0.5, 0.75}}, 1e-15);
}

TEST_F(Cholesky, InvertingAMatrixWithNAIsAnError) {
    for (double bad : {NA, Inf}) {
        clearError();
        auto s = sym({{2, -1, 0}, {-1, 2, bad}, {0, bad, 2}});
        s->invertSymmetric();
        EXPECT_TRUE(errorPending());
        clearError();
        auto t = sym({{1, 0, 0}, {0, 1, 0}, {0, 0, bad}});
        std::unique_ptr<nvMatrix> inverse(t->inverse());
        EXPECT_FALSE(inverse);
        EXPECT_TRUE(errorPending());
    }
}

TEST_F(Cholesky, DeterminantsIncludingIndefiniteMatrices) {
    struct Case {
        const char* name;
        std::unique_ptr<TriangularMatrix> s;
        double det;
    };
    Case cases[] = {
        {"1 x 1", sym({{5}}), 5},
        {"2 x 2 closed form, indefinite", sym({{0, 1}, {1, 0}}), -1},
        {"2 x 2", sym({{4, 2}, {2, 3}}), 8},
        {"diagonal", sym({{2, 0, 0}, {0, 3, 0}, {0, 0, 4}}), 24},
        {"positive definite", sym({{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}}), 4},
        // The factor fails; LU gives the true value (eigenvalues 5, -1, -1).
        {"indefinite", sym({{1, 2, 2}, {2, 1, 2}, {2, 2, 1}}), 5},
        {"negative definite", sym({{-1, 0, 0}, {0, -2, 0}, {0, 0, -3}}), -6},
        {"singular", sym({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearError();
        EXPECT_NEAR(c.s->determinant(), c.det, 1e-13);
        EXPECT_FALSE(errorPending());
        TriangularMatrix work(c.s->rowCount());
        EXPECT_NEAR(c.s->determinantViaCholesky(work), c.det, 1e-13);
        EXPECT_FALSE(errorPending());
    }
    // A missing cell gives NA, not a number.
    auto withNA = sym({{1, 0, 0}, {0, 1, NA}, {0, NA, 1}});
    EXPECT_TRUE(isNA(withNA->determinant()));
    clearError();
    EXPECT_TRUE(isNA(sym({{1, NA}, {NA, 1}})->determinant()));
}

TEST_F(Cholesky, SymmetricSolveAndSingularityThroughTheFullMatrix) {
    auto s = sym({{2, 1}, {1, 2}});
    Vector b(2), x(2);
    b.elements()[0] = 3;
    b.elements()[1] = 3;
    s->solveSystem(b, x);
    ASSERT_FALSE(errorPending());
    EXPECT_NEAR(x.elements()[0], 1, 1e-15);
    EXPECT_NEAR(x.elements()[1], 1, 1e-15);
    EXPECT_EQ(s->isSingular(), 0);
    EXPECT_EQ(sym({{1, 1}, {1, 1}})->isSingular(), 1);
    EXPECT_FALSE(errorPending());
}

TEST_F(Cholesky, CholeskyMatrixIsTheFactorInFullStorage) {
    auto s = sym({{4, 2}, {2, 3}});
    std::unique_ptr<Matrix> l(s->choleskyMatrix(nullptr));
    ASSERT_TRUE(l);
    EXPECT_EQ(at(*l, 0, 0), 2);
    EXPECT_EQ(at(*l, 0, 1), 0);
    EXPECT_EQ(at(*l, 1, 0), 1);
    EXPECT_NEAR(at(*l, 1, 1), std::sqrt(2.0), 1e-15);
    EXPECT_EQ(at(*s, 0, 0), 4); // the matrix itself is not factored

    Matrix given(3, 1);
    EXPECT_EQ(s->choleskyMatrix(&given), &given);
    EXPECT_EQ(given.columnCount(), 2);
    EXPECT_EQ(given.rowCount(), 2);
    EXPECT_EQ(at(given, 1, 0), 1);

    EXPECT_EQ(sym({{1, 1}, {1, 1}})->choleskyMatrix(nullptr), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NearSingularMatrix);
}

// Columns 0 (constant), 1 (t), 3 (t^2) over t = 1..6, with column 2 a copy of
// column 0 and column 4 a copy of column 1.
std::unique_ptr<TriangularMatrix> collinearMoments() {
    const double c0 = 6, c01 = 21, c11 = 91, c03 = 91, c13 = 441, c33 = 2275;
    return sym({{c0, c01, c0, c03, c01},
                {c01, c11, c01, c13, c11},
                {c0, c01, c0, c03, c01},
                {c03, c13, c03, c33, c13},
                {c01, c11, c01, c13, c11}});
}

// The list the dropped columns are taken out of.
class RecordingList : public RemovableColumns {
  public:
    void removeAt(int index) override { removed.push_back(index); }
    std::vector<int> removed;
};

TEST_F(Cholesky, CollinearColumnsAreFoundAndDropped) {
    auto s = collinearMoments();
    int marks[5] = {};
    EXPECT_EQ(s->findCollinearColumns(0, marks, 1e-11), 2);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(std::vector<int>(marks, marks + 5), (std::vector<int>{0, 0, 1, 0, 1}));
    // S holds the factor of the moments of columns 0, 1 and 3: L L' gives them back.
    ASSERT_EQ(s->rowCount(), 3);
    const double expected[3][3] = {{6, 21, 91}, {21, 91, 441}, {91, 441, 2275}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j <= i; ++j) {
            double v = 0;
            for (int k = 0; k <= j; ++k)
                v += at(*s, i, k) * at(*s, j, k);
            EXPECT_NEAR(v, expected[i][j], 1e-9 * expected[i][j]) << i << "," << j;
        }

    auto t = collinearMoments();
    RecordingList list;
    EXPECT_EQ(t->choleskyDropCollinear(0, &list, 1e-11), 2);
    EXPECT_EQ(list.removed, (std::vector<int>{4, 2})); // highest first
    EXPECT_EQ(t->rowCount(), 3);

    // Without a list the matrix is only factored, up to the first failure.
    auto u = collinearMoments();
    EXPECT_EQ(u->choleskyDropCollinear(0, nullptr, 1e-11), 0);
    EXPECT_EQ(pendingErrorCode(), err::NearSingularMatrix);
}

TEST_F(Cholesky, ALastColumnIsNeverDropped) {
    auto s = sym({{0}});
    int marks[1] = {};
    EXPECT_EQ(s->findCollinearColumns(0, marks, 1e-11), 0);
    EXPECT_EQ(pendingErrorCode(), err::NearSingularMatrix);
    EXPECT_EQ(marks[0], 0);
}

} // namespace
