// linear_systems_test.cpp - LU solve, inverse, determinant, singularity, the symmetric forms
// in full storage and the elimination with column pivoting, on hand-computed cases.
#include "numeric/matrix.h"

#include "core/na.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include "matrix_builders.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

class LinearSystems : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

std::unique_ptr<Vector> vec(std::initializer_list<double> values) {
    auto v = std::make_unique<Vector>(int(values.size()));
    int i = 0;
    for (double x : values)
        v->elements()[i++] = x;
    return v;
}

double at(const Matrix& m, int row, int column) {
    return m.cells()[column * m.rowCount() + row];
}

void expectNear(const Matrix& m, Rows rows, double tolerance) {
    ASSERT_EQ(m.rowCount(), int(rows.size()));
    int i = 0;
    for (const auto& row : rows) {
        int j = 0;
        for (double v : row) {
            EXPECT_NEAR(at(m, i, j), v, tolerance) << "(" << i << "," << j << ")";
            ++j;
        }
        ++i;
    }
}

const double Inf = std::numeric_limits<double>::infinity();

TEST_F(LinearSystems, InverseTimesMatrixIsTheIdentity) {
    // Random matrices made well conditioned by a dominant diagonal, seeded.
    std::mt19937 draw(20261229);
    std::uniform_real_distribution<double> cell(-1, 1);
    for (int n : {1, 3, 10, 60}) {
        SCOPED_TRACE(n);
        Matrix a(n, n);
        for (int k = 0; k < n * n; ++k)
            a.cells()[k] = cell(draw);
        for (int k = 0; k < n; ++k)
            a.cells()[k * n + k] += n;
        std::unique_ptr<nvMatrix> made(a.inverse());
        ASSERT_TRUE(made);
        auto* inverse = dynamic_cast<Matrix*>(made.get());
        ASSERT_TRUE(inverse);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double v = 0;
                for (int k = 0; k < n; ++k)
                    v += at(a, i, k) * at(*inverse, k, j);
                EXPECT_NEAR(v, i == j ? 1.0 : 0.0, 1e-12);
            }
    }
}

TEST_F(LinearSystems, InvertInPlace) {
    auto a = mat({{4, 7}, {2, 6}});
    a->invertInPlace();
    ASSERT_FALSE(errorPending());
    expectNear(*a, {{0.6, -0.7}, {-0.2, 0.4}}, 1e-15);

    auto singular = mat({{1, 2}, {2, 4}});
    singular->invertInPlace();
    EXPECT_EQ(pendingErrorCode(), err::NearSingularMatrix);
    clearError();
    EXPECT_EQ(mat({{1, 2}, {2, 4}})->inverse(), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NearSingularMatrix);
    clearError();
    mat({{1, 2, 3}, {4, 5, 6}})->invertInPlace();
    EXPECT_EQ(pendingErrorCode(), err::NonSquareMatrix);
}

TEST_F(LinearSystems, Determinants) {
    struct Case {
        const char* name;
        std::unique_ptr<Matrix> a;
        double det;
        double tolerance;
    };
    Case cases[] = {
        {"2 x 2", mat({{1, 2}, {3, 4}}), -2, 1e-14},
        {"singular", mat({{1, 2}, {2, 4}}), 0, 0},
        {"identity", mat({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), 1, 0},
        {"one interchange", mat({{0, 1}, {1, 0}}), -1, 0},
        {"3 x 3", mat({{2, 0, 1}, {1, 3, 2}, {1, 1, 2}}), 6, 1e-14},
        {"near singular still has one", mat({{1, 0}, {0, 1e-17}}), 1e-17, 1e-30},
        {"large", mat({{1e150, 0}, {0, 1e150}}), 1e300, 1e288},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearError();
        const double det = c.a->determinant();
        EXPECT_NEAR(det, c.det, c.tolerance);
        // A singular matrix gives +0, which prints as 0, not "-0".
        if (c.det == 0) {
            EXPECT_FALSE(std::signbit(det));
        }
        EXPECT_FALSE(errorPending());
    }
    auto wide = mat({{1, 2, 3}, {4, 5, 6}});
    EXPECT_TRUE(isNA(wide->determinant()));
    EXPECT_EQ(pendingErrorCode(), err::NonSquareMatrix);
    clearError();
    // Beyond the double range the determinant is infinite, which reads as NA.
    EXPECT_TRUE(isNA(mat({{1e200, 0}, {0, 1e200}})->determinant()));
}

TEST_F(LinearSystems, Singularity) {
    struct Case {
        const char* name;
        std::unique_ptr<Matrix> a;
        int singular;
    };
    Case cases[] = {
        {"rank one", mat({{1, 2}, {2, 4}}), 1},
        {"identity", mat({{1, 0}, {0, 1}}), 0},
        {"condition 1e-17", mat({{1, 0}, {0, 1e-17}}), 1},
        {"condition 1e-15", mat({{1, 0}, {0, 1e-15}}), 0},
        {"zero", mat({{0, 0}, {0, 0}}), 1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearError();
        EXPECT_EQ(c.a->isSingular(), c.singular);
        EXPECT_FALSE(errorPending());
    }
    EXPECT_EQ(mat({{1, 2, 3}, {4, 5, 6}})->isSingular(), 0);
    EXPECT_EQ(pendingErrorCode(), err::NonSquareMatrix);
    // An error pending on entry answers 1.
    EXPECT_EQ(mat({{1, 0}, {0, 1}})->isSingular(), 1);
}

TEST_F(LinearSystems, SolveSystemAndItsChecksInOrder) {
    auto a = mat({{2, 0}, {0, 4}});
    auto b = vec({2, 8});
    Vector x(2);
    a->solveSystem(*b, x);
    ASSERT_FALSE(errorPending());
    EXPECT_NEAR(x.elements()[0], 1, 1e-15);
    EXPECT_NEAR(x.elements()[1], 2, 1e-15);
    // A and b are unchanged.
    expectNear(*a, {{2, 0}, {0, 4}}, 0);
    EXPECT_EQ(b->elements()[0], 2);

    // A general system: [[4, 7], [2, 6]] x = (1, 2) has x = (-0.8, 0.6).
    mat({{4, 7}, {2, 6}})->solveSystem(*vec({1, 2}), x);
    EXPECT_NEAR(x.elements()[0], -0.8, 1e-15);
    EXPECT_NEAR(x.elements()[1], 0.6, 1e-15);

    struct Case {
        const char* name;
        std::unique_ptr<Matrix> a;
        std::unique_ptr<Matrix> x;
        int error;
    };
    Case cases[] = {
        {"x a matrix", mat({{2, 0}, {0, 4}}), std::make_unique<Matrix>(1, 2),
         err::NeedsVectorArgument},
        {"x a matrix, A not square", mat({{1, 2, 3}, {4, 5, 6}}), std::make_unique<Matrix>(1, 3),
         err::NeedsVectorArgument},
        {"A not square, x too long", mat({{1, 2, 3}, {4, 5, 6}}), std::make_unique<Vector>(3),
         err::NonSquareMatrix},
        {"x too long", mat({{2, 0}, {0, 4}}), std::make_unique<Vector>(3),
         err::MatrixFunctionSizeMismatch},
        {"singular", mat({{1, 2}, {2, 4}}), std::make_unique<Vector>(2), err::NearSingularMatrix},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearError();
        c.a->solveSystem(*b, *c.x);
        EXPECT_EQ(pendingErrorCode(), c.error);
    }
}

TEST_F(LinearSystems, MissingValuesGiveErrorsOrNA) {
    for (double bad : {NA, Inf}) {
        SCOPED_TRACE(bad);
        clearError();
        EXPECT_TRUE(isNA(mat({{1, 2}, {bad, 4}})->determinant()));
        EXPECT_EQ(pendingErrorCode(), err::NAFoundInMatrix);
        clearError();
        mat({{1, 2}, {bad, 4}})->invertInPlace();
        EXPECT_EQ(pendingErrorCode(), err::NAFoundInMatrix);
        clearError();
        Vector x(2);
        mat({{1, 2}, {bad, 4}})->solveSystem(*vec({1, 1}), x);
        EXPECT_EQ(pendingErrorCode(), err::NAFoundInMatrix);
        clearError();
        // A missing right-hand side value makes the unknowns it reaches NA.
        mat({{2, 1}, {1, 4}})->solveSystem(*vec({bad, 8}), x);
        EXPECT_FALSE(errorPending());
        EXPECT_TRUE(isNA(x.elements()[0]));
        EXPECT_TRUE(isNA(x.elements()[1]));
    }
}

TEST_F(LinearSystems, SymmetricInverseAndSolveInFullStorage) {
    // The upper triangle is ignored: the lower triangle is [[2, 1], [1, 2]].
    auto a = mat({{2, 99}, {1, 2}});
    a->invertSymmetricInPlace();
    ASSERT_FALSE(errorPending());
    expectNear(*a, {{2. / 3, -1. / 3}, {-1. / 3, 2. / 3}}, 1e-15);

    // [[4, 2], [2, 3]] x = (8, 8): x = (1, 2); b becomes L^-1 b = (4, 2 sqrt 2).
    auto s = mat({{4, 2}, {2, 3}});
    auto b = vec({8, 8});
    Vector x(2);
    s->choleskySolveSymmetric(*b, x);
    ASSERT_FALSE(errorPending());
    EXPECT_NEAR(x.elements()[0], 1, 1e-15);
    EXPECT_NEAR(x.elements()[1], 2, 1e-15);
    EXPECT_NEAR(b->elements()[1], 2 * std::sqrt(2.0), 1e-15);
    Matrix row(2, 1);
    s->choleskySolveSymmetric(*vec({8, 8}), row);
    EXPECT_NEAR(at(row, 0, 1), 2, 1e-15);
    Matrix tooSmall(1, 1);
    s->choleskySolveSymmetric(*vec({8, 8}), tooSmall);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeErrorOnAppend);
    clearError();
    mat({{1, 1}, {1, 1}})->choleskySolveSymmetric(*vec({1, 1}), x);
    EXPECT_EQ(pendingErrorCode(), err::NearSingularMatrix);
}

TEST_F(LinearSystems, EliminationWithColumnPivoting) {
    // R = [[1, 2, 3], [4, 5, 6]], rhs (1, 1). Row 0 pivots on column 2 (value 3), row 1
    // then on its last column; worked by hand: R = [[1, 0, 0.5], [0, 1, 0.5]], rhs =
    // (0.5, -0.5), the permuted unknowns (b2, b0, b1).
    auto r = mat({{1, 2, 3}, {4, 5, 6}});
    auto rhs = vec({1, 1});
    int permutation[3] = {-1, -1, -1};
    EXPECT_EQ(r->eliminateWithColumnPivoting(*rhs, permutation), 1);
    EXPECT_EQ(std::vector<int>(permutation, permutation + 3), (std::vector<int>{2, 0, 1}));
    expectNear(*r, {{1, 0, 0.5}, {0, 1, 0.5}}, 1e-15);
    EXPECT_NEAR(rhs->elements()[0], 0.5, 1e-15);
    EXPECT_NEAR(rhs->elements()[1], -0.5, 1e-15);

    // Equal magnitudes: the first one found wins, so no interchange.
    auto tie = mat({{2, -2}, {1, 3}});
    auto tieRhs = vec({2, 5});
    int tiePermutation[2];
    EXPECT_EQ(tie->eliminateWithColumnPivoting(*tieRhs, tiePermutation), 1);
    EXPECT_EQ(tiePermutation[0], 0);
    // 2 b0 - 2 b1 = 2, b0 + 3 b1 = 5: b = (2, 1).
    EXPECT_NEAR(tieRhs->elements()[0], 2, 1e-15);
    EXPECT_NEAR(tieRhs->elements()[1], 1, 1e-15);

    struct Case {
        const char* name;
        std::unique_ptr<Matrix> r;
    };
    Case zeros[] = {
        {"zero first row", mat({{0, 0, 0}, {1, 2, 3}})},
        {"row zero after elimination", mat({{1, 2}, {2, 4}})},
    };
    for (Case& c : zeros) {
        SCOPED_TRACE(c.name);
        auto v = vec({1, 1});
        int p[3];
        EXPECT_EQ(c.r->eliminateWithColumnPivoting(*v, p), 0);
        EXPECT_FALSE(errorPending());
    }
}

} // namespace
