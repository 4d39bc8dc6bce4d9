// matrix_arithmetic_test.cpp - the matrix operators, scalar operations, cross, outer and
// Kronecker products, quadratic forms and the correlation of a covariance matrix.
//
// Matrices are written row by row ({1, 2, 3, 4} for 2 x 2 is rows (1 2) and
// (3 4)). Every expected value is worked out by hand from small integers,
// so results compare exactly, also where BLAS sums in its own order.
#include "numeric/matrix.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/vstring.h"

#include <gtest/gtest.h>

#include "matrix_builders.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

class MatrixArithmetic : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

// The cells of any numeric object row by row, read through cellAddress.
Cells rowsOf(const nobject* object) {
    const auto* m = dynamic_cast<const BaseMatrix*>(object);
    Cells out;
    if (m == nullptr) return out;
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            out.push_back(*m->cellAddress(c, r));
    return out;
}

std::unique_ptr<nobject> owned(nobject* made) {
    return std::unique_ptr<nobject>(made);
}

// ---- operators -------------------------------------------------------------------

// The kind and shape of a result follow the operands.
TEST_F(MatrixArithmetic, OperatorResultKinds) {
    auto s = symmetric(2, {2, 1, 1, 3});
    auto t = symmetric(2, {1, 0, 0, 1});
    auto a = matrix(2, 2, {1, 2, 3, 4});
    auto column = matrix(3, 1, {1, 2, 3});
    auto row = matrix(1, 4, {1, 2, 3, 4});
    auto row3 = matrix(1, 3, {1, 2, 3});
    struct Case {
        const char* what;
        nobject* left;
        nobject* right;
        int op;
        int type;
        int rows;
        int columns;
        Cells cells;
    } cases[] = {
        {"sym + sym stays packed", s.get(), t.get(), '+', TypeSym, 2, 2, {3, 1, 1, 4}},
        {"sym - sym stays packed", s.get(), t.get(), '-', TypeSym, 2, 2, {1, 1, 1, 2}},
        {"sym * sym is full", s.get(), t.get(), '*', TypeMatrix, 2, 2, {2, 1, 1, 3}},
        {"sym + full is full", s.get(), a.get(), '+', TypeMatrix, 2, 2, {3, 3, 4, 7}},
        {"full * sym", a.get(), s.get(), '*', TypeMatrix, 2, 2, {4, 7, 10, 15}},
        {"column times row",
         column.get(),
         row.get(),
         '*',
         TypeMatrix,
         3,
         4,
         {1, 2, 3, 4, 2, 4, 6, 8, 3, 6, 9, 12}},
        {"row times column", row3.get(), column.get(), '*', TypeVector, 1, 1, {14}},
    };
    for (const Case& c : cases) {
        clearError();
        auto result = owned(BaseMatrix::matrixOp(c.left, c.right, nullptr, c.op));
        ASSERT_FALSE(errorPending()) << c.what;
        ASSERT_NE(result, nullptr) << c.what;
        EXPECT_EQ(result->typeCode(), c.type) << c.what;
        const auto* m = dynamic_cast<const BaseMatrix*>(result.get());
        EXPECT_EQ(m->rowCount(), c.rows) << c.what;
        EXPECT_EQ(m->columnCount(), c.columns) << c.what;
        EXPECT_EQ(rowsOf(result.get()), c.cells) << c.what;
    }
    // The row-times-column result is a column vector of one element.
    auto one = owned(BaseMatrix::matrixOp(row3.get(), column.get(), nullptr, '*'));
    EXPECT_TRUE(dynamic_cast<BaseMatrix*>(one.get())->isColumnVector());
}

TEST_F(MatrixArithmetic, SizesThatDoNotFit) {
    auto a = matrix(2, 3, {1, 2, 3, 4, 5, 6});
    auto b = matrix(2, 3, {1, 2, 3, 4, 5, 6});
    auto c = matrix(3, 2, {1, 2, 3, 4, 5, 6});
    for (int op : {'*', '+'}) {
        clearError();
        nobject* right = op == '*' ? b.get() : c.get();
        EXPECT_EQ(BaseMatrix::matrixOp(a.get(), right, nullptr, op), nullptr);
        EXPECT_EQ(pendingErrorCode(), err::MatrixFunctionSizeMismatch);
    }
}

TEST_F(MatrixArithmetic, CellQuotientGivesNAForZeroAndNADivisors) {
    auto a = matrix(1, 3, {6, 6, 6});
    auto b = matrix(1, 3, {3, 0, NA});
    auto q = owned(BaseMatrix::matrixOp(a.get(), b.get(), nullptr, '#'));
    EXPECT_FALSE(errorPending());
    const Cells cells = rowsOf(q.get());
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0], 2);
    EXPECT_TRUE(isNA(cells[1]));
    EXPECT_TRUE(isNA(cells[2]));
}

// A product whose result is one of its operands is made apart and copied
// in; the operand must already have the product's shape.
TEST_F(MatrixArithmetic, ProductIntoAnOperand) {
    auto a = matrix(2, 2, {1, 2, 3, 4});
    auto b = matrix(2, 2, {0, 1, 1, 0});
    EXPECT_EQ(BaseMatrix::matrixOp(a.get(), b.get(), a.get(), '*'), a.get());
    EXPECT_EQ(rowsOf(a.get()), (Cells{2, 1, 4, 3}));

    auto wide = matrix(2, 3, {1, 0, 0, 0, 1, 0});
    auto square = matrix(2, 2, {1, 2, 3, 4});
    EXPECT_EQ(BaseMatrix::matrixOp(square.get(), wide.get(), square.get(), '*'), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::MatrixResizeNotAllowed);
    EXPECT_EQ(rowsOf(square.get()), (Cells{1, 2, 3, 4}));
}

TEST_F(MatrixArithmetic, ScalarOperations) {
    auto a = matrix(1, 3, {1, NA, 4});
    struct Case {
        int op;
        Cells cells;
    } cases[] = {{'*', {2, NA, 8}}, {'+', {3, NA, 6}}, {'-', {-1, NA, 2}}, {'/', {0.5, NA, 2}}};
    for (const Case& c : cases) {
        auto result = owned(BaseMatrix::scalarOp(a.get(), 2, nullptr, c.op));
        ASSERT_NE(result.get(), a.get());
        const Cells cells = rowsOf(result.get());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (isNA(c.cells[i]))
                EXPECT_TRUE(isNA(cells[i])) << char(c.op);
            else
                EXPECT_EQ(cells[i], c.cells[i]) << char(c.op);
        }
    }
    // A as its own result changes in place.
    EXPECT_EQ(BaseMatrix::scalarOp(a.get(), 10, a.get(), '+'), a.get());
    EXPECT_EQ(a->cells()[2], 14);
}

// ---- products ----------------------------------------------------------------------

TEST_F(MatrixArithmetic, KroneckerProducts) {
    auto a = matrix(2, 2, {1, 2, 3, 4});
    auto three = matrix(1, 1, {3});
    auto byThree = owned(a->kronecker(*three, nullptr));
    EXPECT_EQ(rowsOf(byThree.get()), (Cells{3, 6, 9, 12}));

    // A (x) [0 1]: each cell of A becomes the pair (0, a).
    auto pair = matrix(1, 2, {0, 1});
    auto wide = owned(a->kronecker(*pair, nullptr));
    EXPECT_EQ(rowsOf(wide.get()), (Cells{0, 1, 0, 2, 0, 3, 0, 4}));

    // A symmetric operand on either side is taken as the full matrix.
    auto s = symmetric(2, {2, 1, 1, 3});
    auto one = matrix(1, 1, {1});
    auto fromSym = owned(s->kronecker(*one, nullptr));
    EXPECT_EQ(fromSym->typeCode(), TypeMatrix);
    EXPECT_EQ(rowsOf(fromSym.get()), (Cells{2, 1, 1, 3}));
    auto bySym = owned(one->kronecker(*s, nullptr));
    EXPECT_EQ(rowsOf(bySym.get()), (Cells{2, 1, 1, 3}));
}

TEST_F(MatrixArithmetic, CrossProducts) {
    auto m = matrix(3, 2, {1, 2, 3, 4, 5, 6});
    auto mm = owned(m->crossProduct(nullptr));
    EXPECT_EQ(mm->typeCode(), TypeSym);
    EXPECT_EQ(rowsOf(mm.get()), (Cells{35, 44, 44, 56}));
    auto s = symmetric(2, {2, 1, 1, 3});
    auto ss = owned(s->crossProduct(nullptr));
    EXPECT_EQ(rowsOf(ss.get()), (Cells{5, 5, 5, 10}));
    TriangularMatrix wrong(3);
    EXPECT_EQ(m->crossProduct(&wrong), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeErrorOnAppend);
}

TEST_F(MatrixArithmetic, OuterAndDotProducts) {
    auto u = vector({1, 2});
    auto v = vector({3, 4});
    auto uv = std::unique_ptr<Matrix>(Matrix::newOuterProduct(*u, *v));
    EXPECT_EQ(rowsOf(uv.get()), (Cells{3, 4, 6, 8}));
    EXPECT_EQ(Vector::dot(*u, *v), 11);

    auto w = vector({1, 2, 3});
    EXPECT_EQ(Vector::dot(*u, *w), 0);
    EXPECT_EQ(pendingErrorCode(), err::MatrixFunctionSizeMismatch);
    clearError();
    auto bad = std::unique_ptr<Matrix>(Matrix::newOuterProduct(*u, *w));
    EXPECT_EQ(pendingErrorCode(), err::MatrixFunctionSizeMismatch);
}

// ---- quadratic forms -----------------------------------------------------------------

TEST_F(MatrixArithmetic, QuadraticFormsOfAVector) {
    auto s = symmetric(2, {2, 1, 1, 3});
    auto full = matrix(2, 2, {2, 1, 1, 3});
    auto x = vector({1, 2});
    EXPECT_EQ(TriangularMatrix::quadForm(*s, *x), 18);
    EXPECT_EQ(Matrix::quadForm(*full, *x), 18);

    auto notSquare = matrix(3, 2, {1, 2, 3, 4, 5, 6});
    EXPECT_TRUE(isNA(Matrix::quadForm(*notSquare, *x)));
    EXPECT_EQ(pendingErrorCode(), err::QuadraticFormNeedsSquare);
    clearError();
    auto y = vector({1, 2, 3});
    EXPECT_TRUE(isNA(TriangularMatrix::quadForm(*s, *y)));
    EXPECT_EQ(pendingErrorCode(), err::MatrixFunctionSizeMismatch);
}

// With S = [2 1; 1 3] and M = [1 0; 1 1]: M'SM = [7 4; 4 3], MSM' = [2 3; 3 7].
TEST_F(MatrixArithmetic, QuadraticFormsOfAMatrix) {
    auto sFull = matrix(2, 2, {2, 1, 1, 3});
    auto s = symmetric(2, {2, 1, 1, 3});
    auto m = matrix(2, 2, {1, 0, 1, 1});
    for (int transposed : {0, 1}) {
        const Cells expected = transposed ? Cells{2, 3, 3, 7} : Cells{7, 4, 4, 3};
        Matrix out(2, 2);
        Matrix::setQuadraticForm(*sFull, *m, out, transposed, nullptr);
        EXPECT_EQ(rowsOf(&out), expected) << transposed;
        TriangularMatrix packed(2);
        Vector work(2);
        BaseMatrix::setQuadraticFormSym(*s, *m, packed, transposed, &work);
        EXPECT_EQ(rowsOf(&packed), expected) << transposed;
    }
    // N S N for a symmetric N = [1 1; 1 2].
    auto n = symmetric(2, {1, 1, 1, 2});
    TriangularMatrix nsn(2);
    TriangularMatrix::setQuadraticForm(*s, *n, nsn, nullptr);
    EXPECT_EQ(rowsOf(&nsn), (Cells{7, 11, 11, 18}));

    Matrix wrongOut(3, 3);
    Matrix::setQuadraticForm(*sFull, *m, wrongOut, 0, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::MatrixFunctionSizeMismatch);
    clearError();
    Vector shortWork(1);
    TriangularMatrix packed(2);
    BaseMatrix::setQuadraticFormSym(*s, *m, packed, 0, &shortWork);
    EXPECT_EQ(pendingErrorCode(), err::MatrixFunctionSizeMismatch);
}

TEST_F(MatrixArithmetic, CorrelationOfACovarianceMatrix) {
    auto s = symmetric(3, {4, 2, 0, 2, 9, 0, 0, 0, 0});
    auto r = std::unique_ptr<TriangularMatrix>(TriangularMatrix::covToCorrelation(*s));
    EXPECT_EQ(*r->cellAddress(0, 0), 1);
    EXPECT_DOUBLE_EQ(*r->cellAddress(0, 1), 1.0 / 3.0);
    EXPECT_EQ(*r->cellAddress(1, 1), 1);
    // A zero variance makes its row and column NA.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(isNA(*r->cellAddress(i, 2))) << i;
}

} // namespace
