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
        {"matrix m = @inverse(5)", err::InverseNeedsMatrix},
        {"matrix m = @transpose(s)", err::TransposeNeedsMatrix},
        {"matrix m = @cholesky(a)", err::SentToFunctionOperatingOn},
        {"vector m = @eigenvalues(a)", err::EigenNeedsSym},
        {"matrix m = @nan(c, 0)", err::SentToFunctionOperatingOn},
        {"matrix m = @solvesystem(5, u)", err::SolveNeedsMatrix},
        {"vector m = @solvesystem(a, 5)", err::SolveNeedsMatrix},
        {"vector m = @solvesystem(a)", err::Missing},
        {"scalar m = @inner(u, c)", err::SentToFunctionExpecting},
        {"scalar m = @inner(\"x\")", err::InnerProductNeedsVector},
        {"matrix m = @outer(a, u)", err::SentToFunctionExpecting},
        {"matrix m = @filledmatrix(0, 2, 1)", err::NonPositiveMatrixDimension},
        {"matrix m = @identity(1, 2, 3, 4)", err::TooManyArguments},
        {"vector m = @unitvector(3, 4)", err::InvalidCoefficientOrMatrixIndex},
        {"matrix m = @kronecker(a, \"x\")", err::MultipliedBy},
        {"matrix m = a / a", err::DividedBy},
        {"matrix m = a ^ a", err::RaisedTo},
        {"matrix m = a * u * u", err::MatrixFunctionSizeMismatch},
        {"matrix m = @explode(a)", err::SentToFunctionOperatingOn},
        {"sym m = @implode(s)", err::SentToFunctionOperatingOn},
        {"vector m = @convert(a)", err::NotValidConvertArgument},
        {"matrix m = @columnextract(5)", err::SentToFunctionOperatingOn},
        {"scalar m = @elem(u, \"1993\")", err::SentToFunctionExpecting},
        {"matrix m = @svd(@filledmatrix(2, 3, 1))", err::MatrixSizeMismatch},
        {"scalar m = @cov(u)", err::MoreArgumentsRequired},
        {"scalar m = @cov(u, a)", err::SentToFunctionExpecting},
        {"scalar m = @cor(u, u, u)", err::TooManyArguments},
        {"matrix m = @makediagonal(a)", err::NeedsVectorArgument},
        {"matrix m = @svd(a, a)", err::SentToFunctionExpecting},
        {"matrix m = @svd(s, u, u)", err::SentToFunctionExpecting},
        {"scalar m = @elem(resid, 1993)", err::SentToFunctionExpecting},
        {"scalar m = @elem(resid, \"2005\")", err::MatrixIndexOutOfRange},
        {"scalar m = @elem(resid, \"1993\", 3)", err::TooManyArguments},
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
    EXPECT_EQ(run("=@cov(tb)"), err::InvalidObjectTypeForFunction);
    EXPECT_EQ(argument1(), "Table TB");
}

TEST_F(MatrixFunctionsTest, ANAIsRefusedBeforeAnyWork) {
    makeOperands();
    ASSERT_EQ(run("a(2,2) = na"), 0);
    for (const char* line : {"matrix m = @inverse(a)", "vector m = @solvesystem(a, u)"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run(line), err::NAFoundInMatrix);
    }
    ASSERT_EQ(run("s(2,2) = na"), 0);
    for (const char* line : {"matrix m = @cholesky(s)", "vector m = @eigenvalues(s)",
                             "matrix m = @eigenvectors(s)", "matrix m = @svd(s)"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run(line), err::NAFoundInMatrix);
    }
}

TEST_F(MatrixFunctionsTest, FilledObjectsNeedAWorkfile) {
    EXPECT_EQ(run("=@identity(3)"), err::NoWorkfile);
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
    EXPECT_EQ(run("matrix m = 1 - a"), err::SubtractedFrom);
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
