// matrix_comparisons_test.cpp - whole-matrix relation tests, symmetry and identity tests, value
// counts, extreme cells and the convergence measures.
//
// Matrices are written row by row: [[a, b], [c, d]] has the rows (a, b) and (c, d).
#include "numeric/matrix.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/conversions.h"

#include <gtest/gtest.h>

#include "matrix_builders.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

class MatrixComparisons : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

TEST_F(MatrixComparisons, EveryCellAgainstANumber) {
    auto m = matrix(2, 2, {1, NA, 3, 4});
    struct Case {
        double value;
        int code, expected;
        const char* why;
    };
    const std::vector<Case> cases = {
        {0, 1, 1, "greater: the NA cell is left out"},
        {1, 1, 0, "1 is not greater than 1"},
        {1, 2, 1, "greater or equal"},
        {5, 3, 1, "less"},
        {4, 3, 0, "4 is not less than 4"},
        {4, 4, 1, "less or equal"},
        {0, 4, 0, "nothing is at most 0"},
        {NA, 0, 0, "equal to NA: only one cell is NA"},
        {1, 0, 0, "equal to 1"},
        {5, 6, 1, "not equal: no cell is 5 and the NA cell differs from 5"},
        {1, 6, 0, "not equal: one cell is 1"},
        {NA, 6, 0, "not equal to NA: the NA cell equals NA"},
        {0, 5, 1, "an unknown code holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(BaseMatrix::allCellsCompare(*m, c.value, c.code), c.expected);
    }
    auto allNA = matrix(1, 2, {NA, NA});
    EXPECT_EQ(BaseMatrix::allCellsCompare(*allNA, NA, 0), 1);
    EXPECT_EQ(BaseMatrix::allCellsCompare(*allNA, 7, 1), 1);
    EXPECT_FALSE(errorPending());
}

TEST_F(MatrixComparisons, CellByCellAgainstAnotherMatrix) {
    auto a = matrix(2, 2, {1, NA, 3, 4});
    struct Case {
        Cells b;
        int code, expected;
        const char* why;
    };
    const std::vector<Case> cases = {
        {{1, NA, 3, 4}, 0, 1, "equal, NA against NA"},
        {{1, 0, 3, 4}, 0, 0, "NA against a number is not equal"},
        {{0, 9, 2, 3}, 1, 1, "greater, the NA pair left out"},
        {{0, 9, 3, 3}, 1, 0, "3 is not greater than 3"},
        {{0, 9, 3, 3}, 2, 1, "greater or equal"},
        {{2, 0, 4, 5}, 3, 1, "less"},
        {{1, 0, 4, 5}, 4, 1, "less or equal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(BaseMatrix::allCellsCompareWith(*a, *matrix(2, 2, c.b), c.code), c.expected);
    }
    EXPECT_FALSE(errorPending());
}

TEST_F(MatrixComparisons, DifferentShapesAreError127) {
    auto a = matrix(2, 2, {1, 2, 3, 4});
    auto b = matrix(2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(BaseMatrix::allCellsCompareWith(*a, *b, 0), 0);
    EXPECT_EQ(pendingErrorCode(), err::MatrixFunctionSizeMismatch);
    EXPECT_EQ(std::string(errorMessageText().c_str()), "Sizes do not match in matrix function");
}

TEST_F(MatrixComparisons, SymmetricAgainstFullComparesEveryCell) {
    TriangularMatrix s(2);
    s.cells()[0] = 1;
    s.cells()[1] = 2;
    s.cells()[2] = 3;
    std::unique_ptr<Matrix> full(expandToMatrix(s, nullptr));
    EXPECT_EQ(BaseMatrix::allCellsCompareWith(s, *full, 0), 1);
    EXPECT_EQ(BaseMatrix::allCellsCompareWith(*full, s, 0), 1);
    // An upper cell that differs from its mirror is seen: the full matrix is
    // not read in packed order.
    full->cells()[2] = 5; // row 0, column 1
    EXPECT_EQ(BaseMatrix::allCellsCompareWith(s, *full, 0), 0);
    EXPECT_EQ(BaseMatrix::allCellsCompareWith(s, *full, 4), 1);
    TriangularMatrix same(2);
    std::copy(s.cells(), s.cells() + 3, same.cells());
    EXPECT_EQ(BaseMatrix::allCellsCompareWith(s, same, 0), 1);
}

TEST_F(MatrixComparisons, SymmetryTest) {
    struct Case {
        int rows, columns;
        Cells byRows;
        int expected;
        const char* why;
    };
    const std::vector<Case> cases = {
        {2, 2, {1, 2, 2 + 1e-11, 1}, 1, "within the tolerance"},
        {2, 2, {1, 2, 2.001, 1}, 0, "outside the tolerance"},
        {2, 2, {1, NA, 5, 1}, 1, "a pair holding an NA passes"},
        {2, 3, {1, 2, 3, 2, 1, 4}, 0, "not square"},
        {3, 3, {1, 2, 3, 2, 1, 4, 3, 4, 1}, 1, "3 x 3 symmetric"},
        {3, 3, {1, 2, 3, 2, 1, 4, 3, 4.1, 1}, 0, "one pair off"},
        {2, 2, {0, 1e6, 1e6 + 1e-5, 0}, 1, "tolerance grows with the lower value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Matrix::isSymmetric(*matrix(c.rows, c.columns, c.byRows)), c.expected);
    }
    EXPECT_FALSE(errorPending());
}

TEST_F(MatrixComparisons, IdentityTest) {
    Matrix identity;
    identity.setIdentity(3);
    EXPECT_EQ(Matrix::isIdentity(identity), 1);
    identity.cells()[3] = 1e-300;
    EXPECT_EQ(Matrix::isIdentity(identity), 0);
    EXPECT_EQ(Matrix::isIdentity(*matrix(2, 2, {1, 0, 0, NA})), 0);
    EXPECT_EQ(Matrix::isIdentity(*matrix(1, 2, {1, 0})), 0);
}

TEST_F(MatrixComparisons, CountCellsEqual) {
    auto m = matrix(2, 3, {1, NA, 1, NA, 2, 1});
    EXPECT_EQ(Matrix::countCellsEqual(*m, 1), 3);
    EXPECT_EQ(Matrix::countCellsEqual(*m, NA), 2);
    EXPECT_EQ(Matrix::countCellsEqual(*m, 7), 0);
}

TEST_F(MatrixComparisons, FindExtreme) {
    struct Case {
        Cells byRows;
        int smallest;
        double value;
        int row, column;
    };
    const double big = std::numeric_limits<double>::max();
    const std::vector<Case> cases = {
        {{5, 1, 1, 0}, 1, 0, 1, 1},         {{5, 1, 1, 0}, 0, 5, 0, 0},
        {{2, 2, 1, 2}, 0, 2, 0, 0},   // ties: the first cell row by row
        {{3, 1, 1, 3}, 1, 1, 0, 1},   // row 0 is scanned before row 1
        {{NA, 4, NA, 4}, 0, 4, 0, 1}, // NA skipped
        {{NA, NA, NA, NA}, 1, big, -1, -1}, {{NA, NA, NA, NA}, 0, -big, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.byRows) + (c.smallest ? " smallest" : " largest"));
        double value = 0;
        int row = 7, column = 7;
        Matrix::findExtreme(*matrix(2, 2, c.byRows), c.smallest, value, row, column);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
    }
    raiseError(err::DivisionByZero);
    double value = 0;
    int row = 7, column = 7;
    Matrix::findExtreme(*matrix(1, 1, {1}), 1, value, row, column);
    EXPECT_EQ(value, big);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(column, -1);
}

TEST_F(MatrixComparisons, ConvergenceMeasures) {
    EXPECT_EQ(Matrix::maxAbs(*matrix(2, 2, {1, -7, 3, 2})), 7);
    EXPECT_EQ(Matrix::maxAbs(Matrix()), -1);
    EXPECT_DOUBLE_EQ(Matrix::maxRelativeDifference(*matrix(1, 1, {100}), *matrix(1, 1, {101})),
                     1.0 / 101);
    EXPECT_DOUBLE_EQ(Matrix::maxRelativeDifference(*matrix(1, 1, {0.5}), *matrix(1, 1, {0.25})),
                     0.25);
    EXPECT_EQ(Matrix::maxRelativeDifference(Matrix(), Matrix()), -1);
    // Over A's shape only: B's extra column is not compared.
    EXPECT_DOUBLE_EQ(
        Matrix::maxRelativeDifference(*matrix(2, 1, {1, 2}), *matrix(2, 2, {1, 99, 3, 99})),
        1.0 / 3);
    EXPECT_FALSE(errorPending());
    // A smaller B is refused rather than read past its cells.
    EXPECT_TRUE(
        isNA(Matrix::maxRelativeDifference(*matrix(2, 2, {1, 2, 3, 4}), *matrix(1, 1, {1}))));
    EXPECT_EQ(pendingErrorCode(), err::MatrixFunctionSizeMismatch);
    clearError();
    raiseError(err::DivisionByZero);
    EXPECT_TRUE(isNA(Matrix::maxAbs(*matrix(1, 1, {1}))));
}

} // namespace
