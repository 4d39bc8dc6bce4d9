// matrix_kernels_test.cpp - the in-place matrix kernels: cell arithmetic, sums with transposes
// and symmetric operands, products, outer products, placement, the diagonal and the texts.
//
// Matrices are written row by row in the tests ({1, 2, 3, 4, 5, 6} for 2 x 3
// is rows (1 2 3) and (4 5 6)); expected values are worked out by hand and
// are small integers, so they compare exactly also where BLAS sums in its own
// order. The random identities compare at 1e-12 relative. A ColumnView is a
// container whose columns lie apart from one another (in reverse order with
// gaps), so products on it take the column-table path instead of BLAS.
#include "numeric/matrix.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/vstring.h"

#include <gtest/gtest.h>

#include "matrix_builders.h"

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

class MatrixKernels : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

std::unique_ptr<Matrix> matrix(int rows, int columns, const Cells& byRows = {}) {
    auto m = std::make_unique<Matrix>(columns, rows);
    for (std::size_t i = 0; i < byRows.size(); ++i)
        m->cells()[(i % columns) * rows + i / columns] = byRows[i];
    return m;
}

std::unique_ptr<Vector> vector(const Cells& values) {
    auto v = std::make_unique<Vector>(static_cast<int>(values.size()));
    std::copy(values.begin(), values.end(), v->cells());
    return v;
}

double symmetricCell(const TriangularMatrix& s, int row, int column) {
    return *s.cellAddress(column, row);
}

Cells fullRowsOf(const TriangularMatrix& s) {
    Cells out;
    for (int r = 0; r < s.rowCount(); ++r)
        for (int c = 0; c < s.rowCount(); ++c)
            out.push_back(symmetricCell(s, r, c));
    return out;
}

// The cells row by row through the container's column table.
Cells rowsOf(const vmatrix& m) {
    double** t = m.columnTable(m.rowBase());
    Cells out;
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            out.push_back(t[c][r]);
    return out;
}

Cells cellsOf(const BaseMatrix& m) {
    return Cells(m.cells(), m.cells() + m.cellCount());
}

// Equality where NA equals only NA.
void expectSame(const Cells& got, const Cells& expected, const std::string& what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (isNA(expected[i]))
            EXPECT_TRUE(isNA(got[i])) << what << " cell " << i;
        else
            EXPECT_EQ(got[i], expected[i]) << what << " cell " << i;
    }
}

void expectNear(const Cells& got, const Cells& expected, const std::string& what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-12 * (1.0 + std::fabs(expected[i])))
            << what << " cell " << i;
}

// A rows x columns container whose columns lie in reverse order with gaps
// between them: no BLAS path can take it.
class ColumnView : public vmatrix {
  public:
    ColumnView(int rows, int columns, const Cells& byRows = {})
        : rows_(rows), columns_(columns), store_(std::size_t(columns) * (rows + 3), -99.0),
          table_(std::size_t(columns)) {
        for (std::size_t i = 0; i < byRows.size(); ++i)
            column(int(i % columns))[i / columns] = byRows[i];
    }
    double** columnTable(int firstRow) const override {
        for (int c = 0; c < columns_; ++c)
            table_[std::size_t(c)] = column(c) + firstRow;
        return table_.data();
    }
    double** columnTableVirtual(int firstRow) const override { return columnTable(firstRow); }
    int columnCount() const override { return columns_; }
    int rowCount() const override { return rows_; }

  private:
    double* column(int c) const {
        return const_cast<double*>(store_.data()) + std::size_t(columns_ - 1 - c) * (rows_ + 3) + 1;
    }
    int rows_, columns_;
    Cells store_;
    mutable std::vector<double*> table_;
};

std::unique_ptr<ColumnView> viewOf(const Matrix& m) {
    return std::make_unique<ColumnView>(m.rowCount(), m.columnCount(), rowsOf(m));
}

Cells randomCells(std::mt19937& gen, std::size_t n) {
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    Cells out(n);
    for (double& x : out)
        x = u(gen);
    return out;
}

// The transpose of a rows x columns matrix given row by row.
Cells transposed(const Cells& byRows, int rows, int columns) {
    Cells out;
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            out.push_back(byRows[std::size_t(r) * columns + c]);
    return out;
}

// ---------------------------------------------------------------------------
// Cell-by-cell kernels

TEST_F(MatrixKernels, CellKernelsPairCellsInStorageOrder) {
    // A = (1 2; 3 4), B = (5 6; 7 8), x = 2; results row by row.
    struct Case {
        const char* name;
        std::function<void(Matrix& a, const Matrix& b, Matrix& out)> run;
        bool intoOut; // the result is out, else A itself
        Cells expected;
    };
    const Case cases[] = {
        {"negateInPlace",
         [](Matrix& a, const Matrix&, Matrix&) { BaseMatrix::negateInPlace(a); },
         false,
         {-1, -2, -3, -4}},
        {"negateInto",
         [](Matrix& a, const Matrix&, Matrix& o) { BaseMatrix::negateInto(a, o); },
         true,
         {-1, -2, -3, -4}},
        {"scaleInPlace",
         [](Matrix& a, const Matrix&, Matrix&) { BaseMatrix::scaleInPlace(a, 2); },
         false,
         {2, 4, 6, 8}},
        {"scaleInto",
         [](Matrix& a, const Matrix&, Matrix& o) { BaseMatrix::scaleInto(a, 2, o); },
         true,
         {2, 4, 6, 8}},
        {"addScalarInPlace +",
         [](Matrix& a, const Matrix&, Matrix&) { BaseMatrix::addScalarInPlace(a, 2, 1); },
         false,
         {3, 4, 5, 6}},
        {"addScalarInPlace sign 0 subtracts",
         [](Matrix& a, const Matrix&, Matrix&) { BaseMatrix::addScalarInPlace(a, 2, 0); },
         false,
         {-1, 0, 1, 2}},
        {"addScalarInto sign 2 subtracts",
         [](Matrix& a, const Matrix&, Matrix& o) { BaseMatrix::addScalarInto(a, 2, 2, o); },
         true,
         {-1, 0, 1, 2}},
        {"addOrSubtractCells +",
         [](Matrix& a, const Matrix& b, Matrix&) { BaseMatrix::addOrSubtractCells(a, b, 1); },
         false,
         {6, 8, 10, 12}},
        {"addOrSubtractCells -",
         [](Matrix& a, const Matrix& b, Matrix&) { BaseMatrix::addOrSubtractCells(a, b, -1); },
         false,
         {-4, -4, -4, -4}},
        {"addOrSubtractCellsInto",
         [](Matrix& a, const Matrix& b, Matrix& o) {
             BaseMatrix::addOrSubtractCellsInto(a, b, 1, o);
         },
         true,
         {6, 8, 10, 12}},
        {"sumCellsInto -",
         [](Matrix& a, const Matrix& b, Matrix& o) { BaseMatrix::sumCellsInto(a, b, o, 0); },
         true,
         {-4, -4, -4, -4}},
        {"multiplyOrDivideCells *",
         [](Matrix& a, const Matrix& b, Matrix&) { BaseMatrix::multiplyOrDivideCells(a, b, 1); },
         false,
         {5, 12, 21, 32}},
        {"multiplyOrDivideCells /",
         [](Matrix& a, const Matrix& b, Matrix&) { BaseMatrix::multiplyOrDivideCells(a, b, 2); },
         false,
         {1.0 / 5, 2.0 / 6, 3.0 / 7, 4.0 / 8}},
        {"elementwiseProductOrQuotient *",
         [](Matrix& a, const Matrix& b, Matrix& o) {
             BaseMatrix::elementwiseProductOrQuotient(a, b, 1, o);
         },
         true,
         {5, 12, 21, 32}},
        {"axpyInto",
         [](Matrix& a, const Matrix& b, Matrix& o) { BaseMatrix::axpyInto(a, 2, b, o); },
         true,
         {11, 14, 17, 20}},
        {"addOrSubtract without transpose",
         [](Matrix& a, const Matrix& b, Matrix&) { BaseMatrix::addOrSubtract(a, b, 1, 0); },
         false,
         {6, 8, 10, 12}},
    };
    for (const Case& c : cases) {
        auto a = matrix(2, 2, {1, 2, 3, 4});
        auto b = matrix(2, 2, {5, 6, 7, 8});
        auto out = matrix(2, 2, {NA, NA, NA, NA});
        c.run(*a, *b, *out);
        EXPECT_FALSE(errorPending()) << c.name;
        expectSame(rowsOf(c.intoOut ? *out : *a), c.expected, c.name);
        if (c.intoOut) expectSame(rowsOf(*a), {1, 2, 3, 4}, std::string(c.name) + " leaves A");
        expectSame(rowsOf(*b), {5, 6, 7, 8}, std::string(c.name) + " leaves B");
    }
}

TEST_F(MatrixKernels, QuotientByZeroOrNAGivesNAAndFinishesWithError66) {
    auto a = matrix(1, 4, {1, 2, 3, 4});
    auto b = matrix(1, 4, {1, 0, 2, NA});
    auto out = matrix(1, 4);
    BaseMatrix::elementwiseProductOrQuotient(*a, *b, 2, *out);
    EXPECT_EQ(pendingErrorCode(), err::DivisionByZero);
    expectSame(cellsOf(*out), {1, NA, 1.5, NA}, "quotient");
    clearError();

    BaseMatrix::multiplyOrDivideCells(*a, *b, 0);
    EXPECT_EQ(pendingErrorCode(), err::DivisionByZero);
    expectSame(cellsOf(*a), {1, NA, 1.5, NA}, "in place");
    clearError();

    // A product has no divisor: a 0 cell is no error.
    auto c = matrix(1, 4, {1, 2, 3, 4});
    BaseMatrix::multiplyOrDivideCells(*c, *b, 1);
    EXPECT_FALSE(errorPending());
    expectSame(cellsOf(*c), {1, 0, 6, NA}, "product");
}

TEST_F(MatrixKernels, SizeCheckingKernelsRaise127AndWriteNothing) {
    auto m = matrix(3, 2, {1, 2, 3, 4, 5, 6});
    auto v2 = vector({1, 1});
    auto v3 = vector({1, 1, 1});
    auto v4 = vector({1, 1, 1, 1});
    struct Case {
        const char* name;
        std::function<void(BaseMatrix& out)> run;
        int outLength;
    };
    const Case cases[] = {
        {"axpyInto with B short", [&](BaseMatrix& o) { BaseMatrix::axpyInto(*v3, 1, *v2, o); }, 3},
        {"axpyInto with out short", [&](BaseMatrix& o) { BaseMatrix::axpyInto(*v3, 1, *v3, o); },
         2},
        {"transposeTimesVector with v of the column count",
         [&](BaseMatrix& o) { Matrix::transposeTimesVector(*m, *v2, o); }, 2},
        {"transposeTimesVector with out of the row count",
         [&](BaseMatrix& o) { Matrix::transposeTimesVector(*m, *v3, o); }, 3},
        {"timesVector with v of the row count",
         [&](BaseMatrix& o) { Matrix::timesVector(*m, *v3, o); }, 3},
        {"timesVector with out of the column count",
         [&](BaseMatrix& o) { Matrix::timesVector(*m, *v2, o); }, 2},
        {"timesVector with v too long", [&](BaseMatrix& o) { Matrix::timesVector(*m, *v4, o); }, 3},
    };
    for (const Case& c : cases) {
        auto out = vector(Cells(std::size_t(c.outLength), 7.0));
        c.run(*out);
        EXPECT_EQ(pendingErrorCode(), err::MatrixFunctionSizeMismatch) << c.name;
        EXPECT_STREQ(errorMessageText().text(), "Sizes do not match in matrix function") << c.name;
        expectSame(cellsOf(*out), Cells(std::size_t(c.outLength), 7.0), c.name);
        clearError();
    }

    struct OuterCase {
        const char* name;
        int vLength, rows, columns;
    };
    const OuterCase outer[] = {
        {"v longer than u", 3, 2, 2},
        {"M with more columns", 2, 2, 3},
        {"M with more rows", 2, 3, 2},
    };
    auto u = vector({1, 2});
    for (const OuterCase& c : outer) {
        auto v = vector(Cells(std::size_t(c.vLength), 1.0));
        auto target = matrix(c.rows, c.columns, Cells(std::size_t(c.rows * c.columns), 7.0));
        Matrix::setOuterProduct(*u, *v, *target);
        EXPECT_EQ(pendingErrorCode(), err::MatrixFunctionSizeMismatch) << c.name;
        expectSame(cellsOf(*target), Cells(std::size_t(c.rows * c.columns), 7.0), c.name);
        clearError();
    }
}

TEST_F(MatrixKernels, NothingRunsWhileAnErrorIsPendingButNegation) {
    auto a = matrix(2, 2, {1, 2, 3, 4});
    auto b = matrix(2, 2, {5, 6, 7, 8});
    auto s = symmetric(2, {1, 2, 2, 3});
    auto v = vector({1, 2});
    const std::function<void(Matrix & out)> kernels[] = {
        [&](Matrix& o) { BaseMatrix::negateInto(*a, o); },
        [&](Matrix& o) { BaseMatrix::scaleInPlace(o, 2); },
        [&](Matrix& o) { BaseMatrix::addScalarInPlace(o, 1, 1); },
        [&](Matrix& o) { BaseMatrix::addOrSubtractCells(o, *b, 1); },
        [&](Matrix& o) { BaseMatrix::sumCellsInto(*a, *b, o, 1); },
        [&](Matrix& o) { BaseMatrix::elementwiseProductOrQuotient(*a, *b, 2, o); },
        [&](Matrix& o) { BaseMatrix::axpyInto(*a, 1, *b, o); },
        [&](Matrix& o) { BaseMatrix::addOrSubtract(o, *b, 1, 1); },
        [&](Matrix& o) { BaseMatrix::sumInto(*a, *b, o, 1, 1); },
        [&](Matrix& o) { Matrix::sumOrTransposedSumInto(*a, *b, o, 1, 0); },
        [&](Matrix& o) { Matrix::addOrSubtractSymmetric(o, *s, 1); },
        [&](Matrix& o) { TriangularMatrix::sumWithTransposeInto(*a, *s, o, 1); },
        [&](Matrix& o) { TriangularMatrix::sumIntoFull(*s, *a, o, 1, 0); },
        [&](Matrix& o) { Matrix::productInto(*a, *b, o, 0, 0); },
        [&](Matrix& o) { TriangularMatrix::productInto(*s, *a, o, 0); },
        [&](Matrix& o) { Matrix::productWithSymmetric(*a, *s, o, 0); },
        [&](Matrix& o) { Matrix::addOuterProduct(o, *v, *v, 1); },
        [&](Matrix& o) { Matrix::assignAddOuterProduct(*a, *v, *v, o, 1); },
        [&](Matrix& o) { Matrix::setOuterProduct(*v, *v, o); },
        [&](Matrix& o) { Matrix::putVector(o, *v, 0, 1); },
        [&](Matrix& o) { TriangularMatrix::getBlock(o, *s, 0, 0, 1); },
    };
    int i = 0;
    for (const auto& run : kernels) {
        auto out = matrix(2, 2, {9, 9, 9, 9});
        raiseError(err::MatrixSizeError);
        run(*out);
        EXPECT_EQ(pendingErrorCode(), int(err::MatrixSizeError)) << "kernel " << i;
        expectSame(cellsOf(*out), {9, 9, 9, 9}, "kernel " + std::to_string(i));
        clearError();
        ++i;
    }
    auto sym = symmetric(2, {1, 2, 2, 3});
    raiseError(err::MatrixSizeError);
    TriangularMatrix::addOuterProduct(*sym, *v, 1);
    TriangularMatrix::putVector(*sym, *v, 0);
    EXPECT_STREQ(TriangularMatrix::textByRows(*sym, ",").text(), "");
    EXPECT_STREQ(Vector::text(*v, ",").text(), "");
    expectSame(cellsOf(*sym), {1, 2, 3}, "symmetric kernels");

    BaseMatrix::negateInPlace(*a);
    expectSame(rowsOf(*a), {-1, -2, -3, -4}, "negateInPlace under a pending error");
}

// ---------------------------------------------------------------------------
// Sums with transposes and symmetric operands

TEST_F(MatrixKernels, SumsWithATransposedOperand) {
    const Cells a23 = {1, 2, 3, 4, 5, 6};
    const Cells b32 = {10, 40, 20, 50, 30, 60}; // B' = (10 20 30; 40 50 60)
    {
        auto a = matrix(2, 3, a23);
        auto b = matrix(3, 2, b32);
        BaseMatrix::addOrSubtract(*a, *b, 1, 1);
        expectSame(rowsOf(*a), {11, 22, 33, 44, 55, 66}, "A + B'");
    }
    {
        auto a = matrix(2, 3, a23);
        auto b = matrix(3, 2, b32);
        auto c = matrix(2, 3);
        BaseMatrix::sumInto(*a, *b, *c, -1, 1);
        expectSame(rowsOf(*c), {-9, -18, -27, -36, -45, -54}, "C := A - B'");
        expectSame(rowsOf(*a), a23, "sumInto leaves A");
    }
    const Cells b23 = {10, 20, 30, 40, 50, 60};
    struct Case {
        int sign, flag, rows, columns;
        Cells expected;
    };
    const Case cases[] = {
        {1, 1, 2, 3, {11, 22, 33, 44, 55, 66}},
        {1, 0, 3, 2, {11, 44, 22, 55, 33, 66}},
        {-1, 0, 3, 2, {-9, -36, -18, -45, -27, -54}},
    };
    for (const Case& c : cases) {
        auto a = matrix(2, 3, a23);
        auto b = matrix(2, 3, b23);
        auto out = matrix(c.rows, c.columns);
        Matrix::sumOrTransposedSumInto(*a, *b, *out, c.sign, c.flag);
        expectSame(rowsOf(*out), c.expected,
                   "sign " + std::to_string(c.sign) + " flag " + std::to_string(c.flag));
    }
}

TEST_F(MatrixKernels, SumsWithASymmetricOperand) {
    const Cells full = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Cells sym = {1, 2, 3, 2, 4, 5, 3, 5, 6};
    struct Case {
        const char* name;
        std::function<void(Matrix& a, const TriangularMatrix& s, Matrix& out)> run;
        bool intoOut;
        Cells expected;
    };
    const Case cases[] = {
        {"A + S",
         [](Matrix& a, const TriangularMatrix& s, Matrix&) {
             Matrix::addOrSubtractSymmetric(a, s, 1);
         },
         false,
         {2, 4, 6, 6, 9, 11, 10, 13, 15}},
        {"C := A - S",
         [](Matrix& a, const TriangularMatrix& s, Matrix& o) {
             Matrix::sumSymmetricInto(a, s, o, 0);
         },
         true,
         {0, 0, 0, 2, 1, 1, 4, 3, 3}},
        {"S + A'",
         [](Matrix& a, const TriangularMatrix& s, Matrix& o) {
             TriangularMatrix::sumWithTransposeInto(a, s, o, 1);
         },
         true,
         {2, 6, 10, 4, 9, 13, 6, 11, 15}},
        {"S - A'",
         [](Matrix& a, const TriangularMatrix& s, Matrix& o) {
             TriangularMatrix::sumWithTransposeInto(a, s, o, -1);
         },
         true,
         {0, -2, -4, 0, -1, -3, 0, -1, -3}},
        // The lower triangle of S + A, mirrored.
        {"sumIntoFull S + A",
         [](Matrix& a, const TriangularMatrix& s, Matrix& o) {
             TriangularMatrix::sumIntoFull(s, a, o, 1, 0);
         },
         true,
         {2, 6, 10, 6, 9, 13, 10, 13, 15}},
        // The lower triangle of S + A', mirrored.
        {"sumIntoFull S + A'",
         [](Matrix& a, const TriangularMatrix& s, Matrix& o) {
             TriangularMatrix::sumIntoFull(s, a, o, 1, 1);
         },
         true,
         {2, 4, 6, 4, 9, 11, 6, 11, 15}},
        {"sumIntoFull S - A",
         [](Matrix& a, const TriangularMatrix& s, Matrix& o) {
             TriangularMatrix::sumIntoFull(s, a, o, 0, 0);
         },
         true,
         {0, -2, -4, -2, -1, -3, -4, -3, -3}},
    };
    for (const Case& c : cases) {
        auto a = matrix(3, 3, full);
        auto s = symmetric(3, sym);
        auto out = matrix(3, 3, Cells(9, NA));
        c.run(*a, *s, *out);
        expectSame(rowsOf(c.intoOut ? *out : *a), c.expected, c.name);
        expectSame(fullRowsOf(*s), sym, std::string(c.name) + " leaves S");
    }
}

// ---------------------------------------------------------------------------
// Products

struct ProductCase {
    const char* name;
    int aRows, aColumns;
    Cells a;
    int bRows, bColumns;
    Cells b;
    int transposeA, transposeB;
    int outRows, outColumns;
    Cells expected;
};

const Cells A23 = {1, 2, 3, 4, 5, 6};
const Cells B32 = {7, 8, 9, 10, 11, 12};

const ProductCase ProductCases[] = {
    {"A B", 2, 3, A23, 3, 2, B32, 0, 0, 2, 2, {58, 64, 139, 154}},
    {"A' A", 2, 3, A23, 2, 3, A23, 1, 0, 3, 3, {17, 22, 27, 22, 29, 36, 27, 36, 45}},
    {"A C'", 2, 3, A23, 2, 3, {1, 0, 1, 0, 1, 0}, 0, 1, 2, 2, {4, 2, 10, 5}},
    {"A' B'", 2, 3, A23, 3, 2, B32, 1, 1, 3, 3, {39, 49, 59, 54, 68, 82, 69, 87, 105}},
    {"A times a column", 2, 3, A23, 3, 1, {1, 0, -1}, 0, 0, 2, 1, {-2, -2}},
    {"row times A", 1, 2, {1, -1}, 2, 3, A23, 0, 0, 1, 3, {-3, -3, -3}},
    {"empty inner dimension", 2, 0, {}, 0, 2, {}, 0, 0, 2, 2, {0, 0, 0, 0}},
};

TEST_F(MatrixKernels, ProductsOfMatricesThroughBLAS) {
    for (const ProductCase& c : ProductCases) {
        auto a = matrix(c.aRows, c.aColumns, c.a);
        auto b = matrix(c.bRows, c.bColumns, c.b);
        // NA in the result before: nothing of it may reach the product.
        auto out =
            matrix(c.outRows, c.outColumns, Cells(std::size_t(c.outRows * c.outColumns), NA));
        Matrix::productInto(*a, *b, *out, c.transposeA, c.transposeB);
        EXPECT_FALSE(errorPending()) << c.name;
        expectSame(rowsOf(*out), c.expected, c.name);
    }
}

TEST_F(MatrixKernels, ProductsOfScatteredColumnsThroughTheTables) {
    for (const ProductCase& c : ProductCases) {
        // Every operand in turn, then all of them, scattered.
        for (int scattered = 1; scattered <= 7; ++scattered) {
            auto am = matrix(c.aRows, c.aColumns, c.a);
            auto bm = matrix(c.bRows, c.bColumns, c.b);
            auto om = matrix(c.outRows, c.outColumns);
            auto av = viewOf(*am);
            auto bv = viewOf(*bm);
            auto ov = viewOf(*om);
            const vmatrix& a = (scattered & 1) ? static_cast<const vmatrix&>(*av) : *am;
            const vmatrix& b = (scattered & 2) ? static_cast<const vmatrix&>(*bv) : *bm;
            vmatrix& out = (scattered & 4) ? static_cast<vmatrix&>(*ov) : *om;
            Matrix::productInto(a, b, out, c.transposeA, c.transposeB);
            EXPECT_FALSE(errorPending()) << c.name;
            expectSame(rowsOf(out), c.expected,
                       std::string(c.name) + " scattered " + std::to_string(scattered));
        }
    }
}

TEST_F(MatrixKernels, RandomProductsAgreeAcrossPathsAndTransposes) {
    std::mt19937 gen(20261229);
    const int m = 7, k = 5, n = 4;
    const Cells aCells = randomCells(gen, m * k);
    const Cells bCells = randomCells(gen, k * n);
    auto a = matrix(m, k, aCells);
    auto b = matrix(k, n, bCells);
    auto ab = matrix(m, n);
    Matrix::productInto(*a, *b, *ab, 0, 0);

    // A plain triple loop in the order of the inner index.
    Cells expected(std::size_t(m) * n);
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < n; ++c) {
            double sum = 0.0;
            for (int i = 0; i < k; ++i)
                sum += aCells[std::size_t(r) * k + i] * bCells[std::size_t(i) * n + c];
            expected[std::size_t(r) * n + c] = sum;
        }
    expectNear(rowsOf(*ab), expected, "BLAS against the plain loop");

    // (AB)' = B'A'.
    auto ba = matrix(n, m);
    Matrix::productInto(*b, *a, *ba, 1, 1);
    expectNear(rowsOf(*ba), transposed(expected, m, n), "B'A'");

    // The same through scattered columns.
    auto av = viewOf(*a);
    auto bv = viewOf(*b);
    auto abv = matrix(m, n);
    Matrix::productInto(*av, *bv, *abv, 0, 0);
    expectNear(rowsOf(*abv), rowsOf(*ab), "column tables against BLAS");

    // Matrix times vector through BLAS and through the tables.
    auto x = vector(randomCells(gen, k));
    auto y = vector(Cells(std::size_t(m), NA));
    auto yv = vector(Cells(std::size_t(m), NA));
    Matrix::timesVector(*a, *x, *y);
    Matrix::timesVector(*av, *x, *yv);
    auto xm = matrix(k, 1, cellsOf(*x));
    auto ax = matrix(m, 1);
    Matrix::productInto(*a, *xm, *ax, 0, 0);
    expectNear(cellsOf(*y), cellsOf(*ax), "M v");
    expectNear(cellsOf(*yv), cellsOf(*ax), "M v through tables");

    auto z = vector(randomCells(gen, m));
    auto w = vector(Cells(std::size_t(k), NA));
    auto wv = vector(Cells(std::size_t(k), NA));
    Matrix::transposeTimesVector(*a, *z, *w);
    Matrix::transposeTimesVector(*av, *z, *wv);
    auto zm = matrix(m, 1, cellsOf(*z));
    auto az = matrix(k, 1);
    Matrix::productInto(*a, *zm, *az, 1, 0);
    expectNear(cellsOf(*w), cellsOf(*az), "M' v");
    expectNear(cellsOf(*wv), cellsOf(*az), "M' v through tables");
}

TEST_F(MatrixKernels, MatrixTimesVectorByHand) {
    auto m = matrix(3, 2, {1, 2, 3, 4, 5, 6});
    auto ones = vector({1, 1, 1});
    auto out2 = vector({NA, NA});
    Matrix::transposeTimesVector(*m, *ones, *out2);
    expectSame(cellsOf(*out2), {9, 12}, "M' v");
    auto v = vector({1, -1});
    auto out3 = vector({NA, NA, NA});
    Matrix::timesVector(*m, *v, *out3);
    expectSame(cellsOf(*out3), {-1, -1, -1}, "M v");
}

TEST_F(MatrixKernels, SymmetricProductsByHand) {
    auto s = symmetric(2, {1, 2, 2, 3});
    {
        auto m = matrix(2, 3, {1, 0, 2, 0, 1, 1});
        auto out = matrix(2, 3);
        TriangularMatrix::productInto(*s, *m, *out, 0);
        expectSame(rowsOf(*out), {1, 2, 4, 2, 3, 7}, "S M");
    }
    {
        auto m = matrix(3, 2, {1, 0, 0, 1, 2, 1});
        auto out = matrix(2, 3);
        TriangularMatrix::productInto(*s, *m, *out, 1);
        expectSame(rowsOf(*out), {1, 2, 4, 2, 3, 7}, "S M'");
    }
    {
        auto m = matrix(3, 2, {1, 0, 0, 1, 2, 1});
        auto out = matrix(3, 2);
        Matrix::productWithSymmetric(*m, *s, *out, 0);
        expectSame(rowsOf(*out), {1, 2, 2, 3, 4, 7}, "M S");
    }
    {
        auto m = matrix(2, 3, {1, 0, 2, 0, 1, 1});
        auto out = matrix(3, 2);
        Matrix::productWithSymmetric(*m, *s, *out, 1);
        expectSame(rowsOf(*out), {1, 2, 2, 3, 4, 7}, "M' S");
    }
}

TEST_F(MatrixKernels, RandomSymmetricProductsMatchTheExpandedMatrix) {
    std::mt19937 gen(7);
    const int n = 6, p = 4;
    Cells full = randomCells(gen, std::size_t(n) * n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < r; ++c)
            full[std::size_t(c) * n + r] = full[std::size_t(r) * n + c];
    auto s = symmetric(n, full);
    auto sFull = matrix(n, n, full);
    auto mNP = matrix(n, p, randomCells(gen, std::size_t(n) * p));
    auto mPN = matrix(p, n, randomCells(gen, std::size_t(n) * p));
    struct Case {
        const char* name;
        const Matrix& m;
        int transposeM, outRows, outColumns;
        bool symmetricFirst;
    };
    const Case cases[] = {
        {"S M", *mNP, 0, n, p, true},
        {"S M'", *mPN, 1, n, p, true},
        {"M S", *mPN, 0, p, n, false},
        {"M' S", *mNP, 1, p, n, false},
    };
    for (const Case& c : cases) {
        auto got = matrix(c.outRows, c.outColumns);
        auto want = matrix(c.outRows, c.outColumns);
        auto scattered = std::make_unique<ColumnView>(c.outRows, c.outColumns);
        auto mView = viewOf(c.m);
        if (c.symmetricFirst) {
            TriangularMatrix::productInto(*s, c.m, *got, c.transposeM);
            TriangularMatrix::productInto(*s, *mView, *scattered, c.transposeM);
            Matrix::productInto(*sFull, c.m, *want, 0, c.transposeM);
        } else {
            Matrix::productWithSymmetric(c.m, *s, *got, c.transposeM);
            Matrix::productWithSymmetric(*mView, *s, *scattered, c.transposeM);
            Matrix::productInto(c.m, *sFull, *want, c.transposeM, 0);
        }
        expectNear(rowsOf(*got), rowsOf(*want), c.name);
        expectNear(rowsOf(*scattered), rowsOf(*want), std::string(c.name) + " scattered");
    }
}

// ---------------------------------------------------------------------------
// Outer products

TEST_F(MatrixKernels, OuterProducts) {
    auto x = vector({1, 2, 3});
    auto y = vector({4, 5});
    {
        auto m = matrix(3, 2, {1, 1, 1, 1, 1, 1});
        Matrix::addOuterProduct(*m, *x, *y, 1);
        expectSame(rowsOf(*m), {5, 6, 9, 11, 13, 16}, "M + x y'");
        Matrix::addOuterProduct(*m, *x, *y, -1);
        expectSame(rowsOf(*m), {1, 1, 1, 1, 1, 1}, "back with M - x y'");
    }
    {
        auto a = matrix(3, 2, {1, 0, 0, 1, 0, 0});
        auto m = matrix(3, 2, Cells(6, NA));
        Matrix::assignAddOuterProduct(*a, *x, *y, *m, 0);
        expectSame(rowsOf(*m), {-3, -5, -8, -9, -12, -15}, "M := a - x y'");
        expectSame(rowsOf(*a), {1, 0, 0, 1, 0, 0}, "leaves a");
    }
    {
        auto u = vector({1, 2});
        auto v = vector({3, 4});
        auto m = matrix(2, 2, Cells(4, NA));
        Matrix::setOuterProduct(*u, *v, *m);
        EXPECT_FALSE(errorPending());
        expectSame(rowsOf(*m), {3, 4, 6, 8}, "u v'");
    }
    {
        auto s = symmetric(3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
        TriangularMatrix::addOuterProduct(*s, *x, 1);
        expectSame(cellsOf(*s), {2, 2, 3, 5, 6, 10}, "S + x x' packed");
        TriangularMatrix::addOuterProduct(*s, *x, 2);
        expectSame(cellsOf(*s), {1, 0, 0, 1, 0, 1}, "back with S - x x'");
    }
    {
        auto a = symmetric(3, Cells(9, 1.0));
        auto s = std::make_unique<TriangularMatrix>(3);
        TriangularMatrix::assignAddOuterProduct(*a, *x, *s, 1);
        expectSame(cellsOf(*s), {2, 3, 4, 5, 7, 10}, "S := a + x x'");
    }
}

// ---------------------------------------------------------------------------
// Placement and extraction

// S(r, c) = 10 max(r, c) + min(r, c): every cell tells where it is.
std::unique_ptr<TriangularMatrix> taggedSymmetric(int n) {
    Cells full;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            full.push_back(10.0 * std::max(r, c) + std::min(r, c));
    return symmetric(n, full);
}

TEST_F(MatrixKernels, VectorsGoIntoARowOrAColumn) {
    auto m = matrix(3, 2);
    Matrix::putVector(*m, *vector({1, 2, 3}), 1, 1);
    Matrix::putVector(*m, *vector({7, 8}), 2, 0);
    expectSame(rowsOf(*m), {0, 1, 0, 2, 7, 8}, "column 1, then row 2");

    auto s = std::make_unique<TriangularMatrix>(3);
    TriangularMatrix::putVector(*s, *vector({7, 8, 9}), 1);
    expectSame(fullRowsOf(*s), {0, 7, 0, 7, 8, 9, 0, 9, 0}, "row and column 1");
}

TEST_F(MatrixKernels, BlocksOfASymmetricMatrix) {
    auto s = taggedSymmetric(5);
    auto out = matrix(2, 3);
    TriangularMatrix::getBlock(*out, *s, 1, 2, 1);
    expectSame(rowsOf(*out), {21, 31, 41, 22, 32, 42}, "rows 1..2, columns 2..4");
    TriangularMatrix::getBlock(*out, *s, 1, 2, 0);
    expectSame(rowsOf(*out), {21, 22, 32, 31, 32, 33}, "rows 2..3, columns 1..3");

    auto small = std::make_unique<TriangularMatrix>(2);
    TriangularMatrix::getDiagonalBlock(*small, *s, 2);
    expectSame(cellsOf(*small), {22, 32, 33}, "diagonal block at 2");

    auto target = std::make_unique<TriangularMatrix>(4);
    TriangularMatrix::putDiagonalBlock(*target, *symmetric(2, {1, 2, 2, 3}), 1);
    expectSame(fullRowsOf(*target), {0, 0, 0, 0, 0, 1, 2, 0, 0, 2, 3, 0, 0, 0, 0, 0},
               "diagonal block put at 1");

    auto m = matrix(3, 2, {1, 2, 3, 4, 5, 6});
    auto put = std::make_unique<TriangularMatrix>(5);
    TriangularMatrix::putBlock(*put, *m, 1, 2, 0);
    // S(2 + i, 1 + j) := M(i, j) for rows 2..4 and columns 1..2.
    expectSame(fullRowsOf(*put),
               {0, 0, 0, 0, 0, 0, 0, 1, 3, 5, 0, 1, 2, 4, 6, 0, 3, 4, 0, 0, 0, 5, 6, 0, 0},
               "M below the diagonal");
    auto putT = std::make_unique<TriangularMatrix>(5);
    TriangularMatrix::putBlock(*putT, *m, 0, 3, 1);
    // S(3 + i, j) := M(j, i) over the 2 rows and 3 columns of M'.
    expectSame(fullRowsOf(*putT),
               {0, 0, 0, 1, 2, 0, 0, 0, 3, 4, 0, 0, 0, 5, 6, 1, 3, 5, 0, 0, 2, 4, 6, 0, 0},
               "M' below the diagonal");
}

TEST_F(MatrixKernels, DiagonalWithAndWithoutClampingNegatives) {
    auto s = symmetric(4, {2, 0, 0, 0, 0, -0.5, 0, 0, 0, 0, NA, 0, 0, 0, 0, 0});
    auto v = vector(Cells(4, 9.0));
    TriangularMatrix::diagonalInto(*s, *v, 0);
    expectSame(cellsOf(*v), {2, NA, NA, 0}, "flag 0");
    TriangularMatrix::diagonalInto(*s, *v, 1);
    expectSame(cellsOf(*v), {2, 0, NA, 0}, "flag 1");
    // Only as many diagonal cells as the vector has.
    auto shorter = vector(Cells(2, 9.0));
    TriangularMatrix::diagonalInto(*s, *shorter, 1);
    expectSame(cellsOf(*shorter), {2, 0}, "two cells");
    EXPECT_FALSE(errorPending());
}

// ---------------------------------------------------------------------------
// Texts

TEST_F(MatrixKernels, TextsOfVectorsAndSymmetricMatrices) {
    EXPECT_STREQ(Vector::text(*vector({1, 2.5, NA, 1.0 / 3}), ", ").text(),
                 "1, 2.5, NA, 0.3333333333");
    EXPECT_STREQ(Vector::text(*vector({}), ",").text(), "");

    auto s = symmetric(3, {1, 2, NA, 2, 4, 5, NA, 5, 6});
    struct Case {
        const char* name;
        vstring& (*kernel)(const TriangularMatrix&, const vstring&);
        const char* expected;
    };
    const Case cases[] = {
        {"textByRows", TriangularMatrix::textByRows, "1;2;NA\n2;4;5\nNA;5;6"},
        {"textLowerByRows", TriangularMatrix::textLowerByRows, "1\n2;4\nNA;5;6"},
        {"textFlatByColumns", TriangularMatrix::textFlatByColumns, "1;2;NA;2;4;5;NA;5;6"},
        {"textVechByColumns", TriangularMatrix::textVechByColumns, "1;2;NA;4;5;6"},
        {"textFlatByRows", TriangularMatrix::textFlatByRows, "1;2;NA;2;4;5;NA;5;6"},
        {"textLowerFlatByRows", TriangularMatrix::textLowerFlatByRows, "1;2;4;NA;5;6"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.kernel(*s, ";").text(), c.expected) << c.name;
}

} // namespace
