// matrix_operations_test.cpp - extraction and placement of rows, columns, blocks and diagonals;
// vec, vech, trace, diagonal matrices, appended columns and running block sums.
//
// Matrices are written row by row ({1, 4, 2, 5, 3, 6} for 3 x 2 is the rows
// (1 4), (2 5) and (3 6)). Expected values are worked out by hand.
#include "numeric/matrix.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include "matrix_builders.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class MatrixOperations : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

// The cells of a full-storage object row by row.
Cells rowsOf(const nvMatrix* m) {
    const auto* b = dynamic_cast<const BaseMatrix*>(m);
    Cells out;
    for (int r = 0; r < b->rowCount(); ++r)
        for (int c = 0; c < b->columnCount(); ++c)
            out.push_back(b->cells()[std::size_t(c) * b->rowCount() + r]);
    return out;
}

struct Shape {
    int type, rows, columns;
};

void expectShape(const nvMatrix* m, Shape want) {
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->typeCode(), want.type);
    EXPECT_EQ(m->rowCount(), want.rows);
    EXPECT_EQ(m->columnCount(), want.columns);
    if (want.type == TypeVector) {
        const auto* v = static_cast<const Vector*>(m);
        EXPECT_EQ(v->isColumnVector(), want.columns == 1 ? 1 : 0);
    }
}

// The 3 x 2 matrix with columns (1, 2, 3) and (4, 5, 6).
std::unique_ptr<Matrix> threeByTwo() {
    return matrix(3, 2, {1, 4, 2, 5, 3, 6});
}

TEST_F(MatrixOperations, ExtractionAndStackingOfAFullMatrix) {
    auto m = threeByTwo();
    struct Case {
        const char* what;
        std::function<nvMatrix*()> run;
        Shape shape;
        Cells rows;
    };
    const std::vector<Case> cases = {
        {"row 1", [&] { return m->extractRow(1); }, {TypeVector, 1, 2}, {2, 5}},
        {"column 1", [&] { return m->extractColumn(1); }, {TypeVector, 3, 1}, {4, 5, 6}},
        {"vec", [&] { return m->vec(); }, {TypeVector, 6, 1}, {1, 2, 3, 4, 5, 6}},
        {"vech", [&] { return m->vech(); }, {TypeVector, 5, 1}, {1, 2, 3, 5, 6}},
        {"diagonal", [&] { return m->mainDiagonal(); }, {TypeVector, 2, 1}, {1, 5}},
        {"block from row 1",
         [&] { return m->extractSubmatrix(0, 1, -1, -1); },
         {TypeMatrix, 2, 2},
         {2, 5, 3, 6}},
        {"one column",
         [&] { return m->extractSubmatrix(1, 0, 1, -1); },
         {TypeVector, 3, 1},
         {4, 5, 6}},
        {"one row", [&] { return m->extractSubmatrix(0, 2, -1, 2); }, {TypeVector, 1, 2}, {3, 6}},
        {"one cell", [&] { return m->extractSubmatrix(1, 1, 1, 1); }, {TypeVector, 1, 1}, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<nvMatrix> got(c.run());
        EXPECT_FALSE(errorPending());
        expectShape(got.get(), c.shape);
        EXPECT_EQ(rowsOf(got.get()), c.rows);
    }
    EXPECT_EQ(m->trace(), 6);
    // One row extracted is a row vector; one column (or one cell) a column vector.
    std::unique_ptr<Vector> row(m->extractRow(0));
    EXPECT_EQ(row->isColumnVector(), 0);
    std::unique_ptr<nvMatrix> cell(m->extractSubmatrix(0, 0, 0, 0));
    EXPECT_EQ(static_cast<Vector*>(cell.get())->isColumnVector(), 1);
}

TEST_F(MatrixOperations, IndexesOutsideTheMatrixAreError119) {
    auto m = threeByTwo();
    auto s = symmetric(3, {1, 2, 3, 2, 4, 5, 3, 5, 6});
    const std::vector<std::pair<const char*, std::function<nvMatrix*()>>> cases = {
        {"column 2", [&] { return m->extractColumn(2); }},
        {"column -1", [&] { return m->extractColumn(-1); }},
        {"row 3", [&] { return m->extractRow(3); }},
        {"block past the last column", [&] { return m->extractSubmatrix(0, 0, 2, 0); }},
        {"block ending before it starts", [&] { return m->extractSubmatrix(1, 0, 0, 0); }},
        {"block with a negative start", [&] { return m->extractSubmatrix(0, -1, -1, -1); }},
        {"symmetric row 5", [&] { return s->extractRow(5); }},
        {"symmetric column 3", [&] { return s->extractColumn(3); }},
        {"symmetric block", [&] { return s->extractSubmatrix(0, 0, 3, 3); }},
    };
    for (const auto& [what, run] : cases) {
        SCOPED_TRACE(what);
        clearError();
        std::unique_ptr<nvMatrix> got(run());
        EXPECT_EQ(got, nullptr);
        EXPECT_EQ(pendingErrorCode(), err::MatrixIndexOutOfRange);
    }
}

TEST_F(MatrixOperations, SymmetricMatrixAnswersForItsFullMatrix) {
    // [[1, 2, 3], [2, 4, 5], [3, 5, 6]], packed (1, 2, 3, 4, 5, 6).
    auto s = symmetric(3, {1, 2, 3, 2, 4, 5, 3, 5, 6});
    struct Case {
        const char* what;
        std::function<nvMatrix*()> run;
        Shape shape;
        Cells rows;
    };
    const std::vector<Case> cases = {
        {"row 0 (upper triangle through the mirror)",
         [&] { return s->extractRow(0); },
         {TypeVector, 1, 3},
         {1, 2, 3}},
        {"column 2", [&] { return s->extractColumn(2); }, {TypeVector, 3, 1}, {3, 5, 6}},
        {"vec", [&] { return s->vec(); }, {TypeVector, 9, 1}, {1, 2, 3, 2, 4, 5, 3, 5, 6}},
        {"vech", [&] { return s->vech(); }, {TypeVector, 6, 1}, {1, 2, 3, 4, 5, 6}},
        {"diagonal", [&] { return s->mainDiagonal(); }, {TypeVector, 3, 1}, {1, 4, 6}},
        {"block above the diagonal is a full matrix",
         [&] { return s->extractSubmatrix(1, 0, 2, 1); },
         {TypeMatrix, 2, 2},
         {2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<nvMatrix> got(c.run());
        expectShape(got.get(), c.shape);
        EXPECT_EQ(rowsOf(got.get()), c.rows);
    }
    EXPECT_EQ(s->trace(), 11);
}

TEST_F(MatrixOperations, VechLengthOfWideAndTallMatrices) {
    // r rows, c columns: r(r+1)/2 when c >= r, else r(r+1)/2 - (r-c+1)(r-c)/2.
    struct Case {
        int rows, columns, length;
    };
    for (const Case& c : std::vector<Case>{{2, 4, 3}, {4, 2, 7}, {3, 3, 6}, {1, 5, 1}, {5, 1, 5}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        Matrix m(c.columns, c.rows);
        std::unique_ptr<Vector> v(m.vech());
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->length(), c.length);
    }
    // The wide case keeps the lower triangle only: [[1, 2, 3], [4, 5, 6]] gives 1, 4, 5.
    auto wide = matrix(2, 3, {1, 2, 3, 4, 5, 6});
    std::unique_ptr<Vector> v(wide->vech());
    EXPECT_EQ(rowsOf(v.get()), (Cells{1, 4, 5}));
}

TEST_F(MatrixOperations, TraceRules) {
    EXPECT_EQ(vector({4, 5, 6})->trace(), 4) << "a vector's trace is its first element";
    EXPECT_EQ(vector({4, 5, 6}, 0)->trace(), 4) << "also for a row vector";
    EXPECT_TRUE(isNA(matrix(2, 2, {1, 0, 0, NA})->trace()));
    EXPECT_EQ(matrix(2, 2, {1, NA, NA, 2})->trace(), 3) << "only the diagonal counts";
    Vector empty;
    EXPECT_EQ(empty.trace(), 0.0);
    EXPECT_EQ(pendingErrorCode(), err::InvalidMatrix);
}

TEST_F(MatrixOperations, MainDiagonalIntoAGivenVector) {
    auto m = threeByTwo();
    auto out = vector({9, 9, 9, 9}, 0);
    EXPECT_EQ(m->mainDiagonal(out.get()), out.get());
    EXPECT_EQ(out->rowCount(), 2);
    EXPECT_EQ(out->columnCount(), 1);
    EXPECT_EQ(rowsOf(out.get()), (Cells{1, 5}));
    // A vector's diagonal written over itself: its first element.
    auto v = vector({7, 8, 9});
    EXPECT_EQ(v->mainDiagonal(v.get()), v.get());
    EXPECT_EQ(rowsOf(v.get()), (Cells{7}));
}

TEST_F(MatrixOperations, DiagonalMatrixFromAVector) {
    auto v = vector({7, 8});
    struct Case {
        int k;
        Cells rows;
    };
    const std::vector<Case> cases = {
        {0, {7, 0, 0, 8}},
        {1, {0, 7, 0, 0, 0, 8, 0, 0, 0}},
        {-1, {0, 0, 0, 7, 0, 0, 0, 8, 0}},
        {-2, {0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 8, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("k = " + std::to_string(c.k));
        std::unique_ptr<Matrix> d(v->makeDiagonalMatrix(c.k));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->typeCode(), TypeMatrix);
        EXPECT_EQ(rowsOf(d.get()), c.rows);
    }
}

TEST_F(MatrixOperations, SetColumnAndRow) {
    auto m = threeByTwo();
    m->setColumn(*vector({7, 8, 9}), 0);
    EXPECT_EQ(rowsOf(m.get()), (Cells{7, 4, 8, 5, 9, 6}));
    // A matrix source gives its first column, or its first row.
    m->setColumn(*matrix(3, 2, {1, 0, 2, 0, 3, 0}), 1);
    EXPECT_EQ(rowsOf(m.get()), (Cells{7, 1, 8, 2, 9, 3}));
    m->setRow(*vector({-1, -2}, 0), 2);
    EXPECT_EQ(rowsOf(m.get()), (Cells{7, 1, 8, 2, -1, -2}));
    m->setRow(*matrix(2, 2, {5, 6, 0, 0}), 0);
    EXPECT_EQ(rowsOf(m.get()), (Cells{5, 6, 8, 2, -1, -2}));
    EXPECT_FALSE(errorPending());
}

TEST_F(MatrixOperations, PlacingChecksEverythingBeforeWriting) {
    const Cells before = {1, 4, 2, 5, 3, 6};
    auto sym = symmetric(2, {1, 2, 2, 3});
    struct Case {
        const char* what;
        std::function<void(Matrix&)> run;
        int error;
    };
    const std::vector<Case> cases = {
        {"column of a symmetric source", [&](Matrix& m) { m.setColumn(*sym, 0); },
         err::SubmatrixFromNonMatrix},
        {"column 2",
         [](Matrix& m) {
             m.setColumn(*vector({1, 2, 3}), 2);
         },
         err::MatrixIndexOutOfRange},
        {"column of 2 rows",
         [](Matrix& m) {
             m.setColumn(*vector({1, 2}), 0);
         },
         err::MatrixSizeMismatch},
        {"row -1",
         [](Matrix& m) {
             m.setRow(*vector({1, 2}, 0), -1);
         },
         err::MatrixIndexOutOfRange},
        {"row of 3 columns",
         [](Matrix& m) {
             m.setRow(*vector({1, 2, 3}, 0), 0);
         },
         err::MatrixSizeMismatch},
        {"block of a symmetric matrix", [&](Matrix& m) { m.placeSubmatrix(*sym, 0, 0); },
         err::SubmatrixFromNonMatrix},
        {"block at row 3", [](Matrix& m) { m.placeSubmatrix(*vector({1}), 0, 3); },
         err::MatrixIndexOutOfRange},
        {"block at column 2", [](Matrix& m) { m.placeSubmatrix(*vector({1}), 2, 0); },
         err::MatrixIndexOutOfRange},
        {"block past the last row",
         [](Matrix& m) {
             m.placeSubmatrix(*matrix(2, 2, {9, 9, 9, 9}), 0, 2);
         },
         err::MatrixSizeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearError();
        auto m = threeByTwo();
        c.run(*m);
        EXPECT_EQ(pendingErrorCode(), c.error);
        EXPECT_EQ(rowsOf(m.get()), before);
    }
    // A 2 x 2 block at (column 1, row 1) of a 2 x 2 target does not fit.
    clearError();
    auto target = matrix(2, 2, {1, 2, 3, 4});
    target->placeSubmatrix(*matrix(2, 2, {9, 9, 9, 9}), 1, 1);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeMismatch);
    EXPECT_EQ(rowsOf(target.get()), (Cells{1, 2, 3, 4}));
}

TEST_F(MatrixOperations, PlaceSubmatrixWritesTheBlockAtItsCorner) {
    auto m = matrix(3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Column argument 1, row argument 0: the block's top-left cell at row 0, column 1.
    m->placeSubmatrix(*matrix(2, 2, {1, 2, 3, 4}), 1, 0);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(rowsOf(m.get()), (Cells{0, 1, 2, 0, 3, 4, 0, 0, 0}));
}

TEST_F(MatrixOperations, AppendColumns) {
    auto m = matrix(2, 1, {1, 2});
    m->appendColumns(matrix(2, 2, {3, 5, 4, 6}).get(), 0, 0.0);
    EXPECT_EQ(m->columnCount(), 3);
    EXPECT_EQ(rowsOf(m.get()), (Cells{1, 3, 5, 2, 4, 6}));

    // More rows allowed: the old columns and the short new ones get the fill value.
    auto tall = matrix(3, 1, {7, 8, 9});
    m->appendColumns(tall.get(), 1, -1.0);
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(rowsOf(m.get()), (Cells{1, 3, 5, 7, 2, 4, 6, 8, -1, -1, -1, 9}));

    m->appendColumns(nullptr, 0, 0.0);
    EXPECT_EQ(m->columnCount(), 4);

    auto before = rowsOf(m.get());
    m->appendColumns(matrix(2, 1, {1, 2}).get(), 0, 0.0);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeMismatch);
    EXPECT_EQ(rowsOf(m.get()), before);

    clearError();
    auto self = matrix(2, 1, {1, 2});
    self->appendColumns(self.get(), 0, 0.0);
    EXPECT_EQ(rowsOf(self.get()), (Cells{1, 1, 2, 2}));
}

TEST_F(MatrixOperations, AccumulateRowBlocks) {
    auto column = matrix(6, 1, {1, 2, 3, 4, 5, 6});
    column->accumulateRowBlocks(2);
    EXPECT_EQ(rowsOf(column.get()), (Cells{1, 2, 4, 6, 9, 12}));

    auto twoColumns = matrix(3, 2, {1, 10, 2, 20, 3, 30});
    twoColumns->accumulateRowBlocks(1);
    EXPECT_EQ(rowsOf(twoColumns.get()), (Cells{1, 10, 3, 30, 6, 60}));

    for (int k : {2, 0}) {
        SCOPED_TRACE("block " + std::to_string(k));
        clearError();
        auto five = matrix(5, 1, {1, 2, 3, 4, 5});
        five->accumulateRowBlocks(k);
        EXPECT_EQ(pendingErrorCode(), err::MatrixSizeError);
        EXPECT_EQ(std::string(pendingError.argument2.c_str()),
                  "Number of rows must be an integer multiple of block argument");
        EXPECT_EQ(rowsOf(five.get()), (Cells{1, 2, 3, 4, 5}));
    }
}

TEST_F(MatrixOperations, LowerTriangleIntoAFullMatrix) {
    auto s = symmetric(2, {4, 2, 2, 3});
    auto out = matrix(3, 3, {9, 9, 9, 9, 9, 9, 9, 9, 9});
    EXPECT_EQ(TriangularMatrix::lowerToMatrix(*s, *out), 2);
    EXPECT_EQ(rowsOf(out.get()), (Cells{4, 0, 0, 2, 3, 0, 0, 0, 0}));

    auto small = matrix(1, 1, {9});
    EXPECT_EQ(TriangularMatrix::lowerToMatrix(*s, *small), 0);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeMismatch);
    EXPECT_EQ(rowsOf(small.get()), (Cells{9}));
}

TEST_F(MatrixOperations, NothingRunsWhileAnErrorIsPending) {
    auto m = threeByTwo();
    raiseError(err::DivisionByZero);
    EXPECT_EQ(m->extractColumn(0), nullptr);
    EXPECT_EQ(m->vec(), nullptr);
    EXPECT_TRUE(isNA(m->trace()));
    m->setColumn(*vector({0, 0, 0}), 0);
    EXPECT_EQ(pendingErrorCode(), err::DivisionByZero);
    clearError();
    EXPECT_EQ(rowsOf(m.get()), (Cells{1, 4, 2, 5, 3, 6}));
}

} // namespace
