// matrix_functions_test.cpp - the matrix words and operators of expression lines: their
// argument rules, the operand kinds they refuse, and the values of the cases a program
// cannot show without stopping.
#include "expression_line_fixture.h"

#include "core/na.h"
#include "numeric/matrix.h"

namespace {

class MatrixFunctionsTest : public ExpressionLineTest {
  protected:
    // A = [1 2; 3 4], S = [4 2; 2 3], U = (1, 2), the coefficient vector C.
    void makeOperands() {
        makeWorkfile();
        for (const char* line : {"matrix(2,2) a", "a(1,1) = 1", "a(1,2) = 2", "a(2,1) = 3",
                                 "a(2,2) = 4", "sym(2) s", "s(1,1) = 4", "s(2,1) = 2", "s(2,2) = 3",
                                 "vector(2) u", "u(1) = 1", "u(2) = 2", "scalar k = 2"})
            ASSERT_EQ(run(line), 0) << line;
    }
    double cell(const char* name, int row, int column) {
        auto* m = dynamic_cast<BaseMatrix*>(currentWorkfile()->findObject(name, 0, false));
        if (m == nullptr) return -99999;
        return *m->cellAddress(column - 1, row - 1);
    }
};

// The errors of the words, each with the code the word raises.
TEST_F(MatrixFunctionsTest, RefusedOperandsAndArguments) {
    makeOperands();
    const struct {
        const char* line;
        int code;
    } cases[] = {
        {"matrix m = @inverse(5)", 206},
        {"matrix m = @transpose(s)", 203},
        {"matrix m = @cholesky(a)", 247},
        {"vector m = @eigenvalues(a)", 204},
        {"matrix m = @nan(c, 0)", 247},
        {"matrix m = @solvesystem(5, u)", 202},
        {"vector m = @solvesystem(a, 5)", 202},
        {"vector m = @solvesystem(a)", 214},
        {"scalar m = @inner(u, c)", 601},
        {"scalar m = @inner(\"x\")", 208},
        {"matrix m = @outer(a, u)", 601},
        {"matrix m = @filledmatrix(0, 2, 1)", 113},
        {"matrix m = @identity(1, 2, 3, 4)", 216},
        {"vector m = @unitvector(3, 4)", 33},
        {"matrix m = @kronecker(a, \"x\")", 172},
        {"matrix m = a / a", 173},
        {"matrix m = a ^ a", 115},
        {"matrix m = a * u * u", 127},
        {"matrix m = @explode(a)", 247},
        {"sym m = @implode(s)", 247},
        {"vector m = @convert(a)", 163},
        {"matrix m = @columnextract(5)", 247},
        {"scalar m = @elem(u, \"1993\")", 601},
        {"matrix m = @svd(@filledmatrix(2, 3, 1))", 16},
        {"scalar m = @cov(u)", 215},
        {"scalar m = @cov(u, a)", 601},
        {"scalar m = @cor(u, u, u)", 216},
        {"matrix m = @makediagonal(a)", 205},
        {"matrix m = @svd(a, a)", 601},
        {"matrix m = @svd(s, u, u)", 601},
        {"scalar m = @elem(resid, 1993)", 601},
        {"scalar m = @elem(resid, \"2005\")", 119},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line), c.code);
    }
}

// An object of no numeric kind is named in the error of @COV.
TEST_F(MatrixFunctionsTest, CovarianceOfATable) {
    makeOperands();
    ASSERT_EQ(run("table tb"), 0);
    EXPECT_EQ(run("=@cov(tb)"), 600);
    EXPECT_EQ(argument1(), "Table TB");
}

TEST_F(MatrixFunctionsTest, ANAIsRefusedBeforeAnyWork) {
    makeOperands();
    ASSERT_EQ(run("a(2,2) = na"), 0);
    for (const char* line : {"matrix m = @inverse(a)", "vector m = @solvesystem(a, u)"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run(line), 265);
    }
    ASSERT_EQ(run("s(2,2) = na"), 0);
    for (const char* line : {"matrix m = @cholesky(s)", "vector m = @eigenvalues(s)",
                             "matrix m = @eigenvectors(s)", "matrix m = @svd(s)"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run(line), 265);
    }
}

TEST_F(MatrixFunctionsTest, FilledObjectsNeedAWorkfile) {
    EXPECT_EQ(run("=@identity(3)"), 20);
}

// The inverse and the solution of a symmetric system go through the
// symmetric routines: S^-1 = [3 -2; -2 4] / 8, and S x = (8, 6) at x = (1.5, 1).
TEST_F(MatrixFunctionsTest, SymmetricInverseAndSolve) {
    makeOperands();
    ASSERT_EQ(run("sym si = @inverse(s)"), 0);
    EXPECT_DOUBLE_EQ(cell("SI", 1, 1), 0.375);
    EXPECT_DOUBLE_EQ(cell("SI", 1, 2), -0.25);
    EXPECT_DOUBLE_EQ(cell("SI", 2, 2), 0.5);
    ASSERT_EQ(run("vector(2) b"), 0);
    ASSERT_EQ(run("b(1) = 8"), 0);
    ASSERT_EQ(run("b(2) = 6"), 0);
    ASSERT_EQ(run("vector x = @solvesystem(s, b)"), 0);
    EXPECT_DOUBLE_EQ(cell("X", 1, 1), 1.5);
    EXPECT_DOUBLE_EQ(cell("X", 2, 1), 1);
}

// The number and the matrix on either side, and the Kronecker product of a
// number, which is the product.
TEST_F(MatrixFunctionsTest, NumbersWithMatrices) {
    makeOperands();
    const struct {
        const char* line;
        double first;
        double last;
    } cases[] = {
        {"matrix m = k * a", 2, 8},
        {"matrix m = a * k", 2, 8},
        {"matrix m = @kronecker(a, 3)", 3, 12},
        {"matrix m = a - 1", 0, 3},
        {"matrix m = a / 4", 0.25, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(run(c.line), 0);
        EXPECT_DOUBLE_EQ(cell("M", 1, 1), c.first);
        EXPECT_DOUBLE_EQ(cell("M", 2, 2), c.last);
    }
    // A number minus a matrix names the matrix first.
    EXPECT_EQ(run("matrix m = 1 - a"), 171);
    EXPECT_EQ(argument1(), "Matrix");
}

// Inner products: u'u, and A'A as a symmetric matrix.
TEST_F(MatrixFunctionsTest, InnerProducts) {
    makeOperands();
    EXPECT_EQ(run("=@inner(u)"), 0);
    EXPECT_EQ(number_, 5);
    EXPECT_EQ(run("=@dot(u, u)"), 0);
    EXPECT_EQ(number_, 5);
    ASSERT_EQ(run("sym q = @inner(a)"), 0);
    EXPECT_EQ(cell("Q", 1, 1), 10);
    EXPECT_EQ(cell("Q", 2, 1), 14);
    EXPECT_EQ(cell("Q", 2, 2), 20);
}

} // namespace
