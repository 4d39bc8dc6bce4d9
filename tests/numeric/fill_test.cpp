// fill_test.cpp - FILL of matrices and symmetric matrices, and the literal values its items take.
//
// Every expected matrix is written out by hand in storage order (column by
// column); 9 marks a cell that the fill must leave as it was.
#include "numeric/fill.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "expr/scalar_expression.h"
#include "numeric/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double Keep = 9;

class Fill : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

std::vector<double> storedCells(const BaseMatrix& m) {
    return std::vector<double>(m.cells(), m.cells() + m.cellCount());
}

TEST_F(Fill, FullMatrixOrdersStartsAndLoops) {
    struct Case {
        const char* what;
        int columns, rows;
        const char* items;
        const char* options;
        int error;
        std::vector<double> cells;
    };
    const Case cases[] = {
        {"fewer items than cells, by columns", 2, 2, "1, 2, 3", "", 0, {1, 2, 3, Keep}},
        {"order C is by columns", 2, 2, "1,2,3,4", "B=C", 0, {1, 2, 3, 4}},
        {"B without a value is by columns", 2, 2, "1,2,3,4", "B", 0, {1, 2, 3, 4}},
        // Row 1 left to right, then the first two cells of row 2.
        {"by rows", 3, 2, "1,2,3,4,5", "B=R", 0, {1, 4, 2, 5, 3, Keep}},
        {"by rows, any word beginning with R",
         3,
         2,
         "1,2,3,4,5,6",
         "b=rows",
         0,
         {1, 4, 2, 5, 3, 6}},
        {"one item too many", 2, 1, "1,2,3", "", err::FillItemCount, {1, 2}},
        {"too many items, looped", 2, 1, "1,2,3", "L", 0, {1, 2}},
        {"short list looped", 2, 2, "1,2,3", "L", 0, {1, 2, 3, 1}},
        {"start at the third cell", 2, 2, "7,8", "O=3", 0, {Keep, Keep, 7, 8}},
        {"options in either case with blanks", 2, 2, "7,8", " l , o = 3 ", 0, {Keep, Keep, 7, 8}},
        // Column 2 of row 1, column 3 of row 1, then row 2 from column 1.
        {"by rows from column 2", 3, 2, "1,2,3,4", "B=R, O=2", 0, {Keep, 3, 1, 4, 2, Keep}},
        {"by rows from beyond the last column",
         3,
         2,
         "1",
         "B=R,O=4",
         err::FillItemCount,
         {Keep, Keep, Keep, Keep, Keep, Keep}},
        {"by rows from beyond the last column, looped",
         3,
         2,
         "1",
         "L,B=R,O=4",
         0,
         {Keep, Keep, Keep, Keep, Keep, Keep}},
        {"an empty item ends the list", 2, 2, "1,,3", "", 0, {1, Keep, Keep, Keep}},
        {"a trailing comma is the end of the list", 2, 1, "1,2,", "", 0, {1, 2}},
        {"NA is an item", 2, 1, "NA, -2.5e1", "", 0, {NA, -25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearError();
        Matrix m(c.columns, c.rows);
        m.fill(Keep);
        const int result = fillFromText(m, vstring(c.items), vstring(c.options));
        EXPECT_EQ(pendingErrorCode(), c.error);
        EXPECT_EQ(result, c.error == 0 ? 1 : 0);
        const std::vector<double> got = storedCells(m);
        ASSERT_EQ(got.size(), c.cells.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (isNA(c.cells[i]))
                EXPECT_TRUE(isNA(got[i])) << "cell " << i;
            else
                EXPECT_EQ(got[i], c.cells[i]) << "cell " << i;
        }
    }
}

TEST_F(Fill, RefusedOptionsAndTexts) {
    struct Case {
        const char* what;
        const char* items;
        const char* options;
        int error;
    };
    const Case cases[] = {
        {"start 0", "1", "O=0", err::InvalidCoefficientOrMatrixIndex},
        {"start at the cell count + 1", "1", "O=5", err::InvalidCoefficientOrMatrixIndex},
        {"negative start", "1", "O=-1", err::InvalidCoefficientOrMatrixIndex},
        {"huge start", "1", "O=99999999999999999999", err::InvalidCoefficientOrMatrixIndex},
        {"start without a value", "1", "O", err::InvalidStartingObservation},
        {"start not an integer", "1", "O=2.5", err::InvalidStartingObservation},
        {"start a word", "1", "O=X", err::InvalidStartingObservation},
        {"unknown order", "1", "B=X", err::FillOptionNotAvailable},
        {"a sample", "1", "S", err::FillOptionNotAvailable},
        {"a named sample", "1", "S=S1", err::FillOptionNotAvailable},
        {"no items", "", "", err::FillItemCount},
        {"blank items", "   ", "", err::FillItemCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearError();
        Matrix m(2, 2);
        m.fill(Keep);
        EXPECT_EQ(fillFromText(m, vstring(c.items), vstring(c.options)), 0);
        EXPECT_EQ(pendingErrorCode(), c.error);
        EXPECT_EQ(storedCells(m), std::vector<double>(4, Keep));
    }
}

TEST_F(Fill, AnItemThatCannotBeEvaluatedStopsTheFillWithEarlierCellsWritten) {
    Matrix m(2, 2);
    m.fill(Keep);
    EXPECT_EQ(fillFromText(m, vstring("1, X+1, 3"), vstring("")), 0);
    EXPECT_EQ(pendingErrorCode(), err::NoWorkfile) << "a name needs a workfile";
    EXPECT_EQ(storedCells(m), (std::vector<double>{1, Keep, Keep, Keep}));
}

TEST_F(Fill, AnErrorAlreadyPendingWritesNothing) {
    Matrix m(1, 1);
    raiseError(err::MatrixSizeError);
    EXPECT_EQ(fillFromText(m, vstring("5"), vstring("")), 0);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeError);
    clearError();
    EXPECT_EQ(m.cells()[0], 0);
}

TEST_F(Fill, VectorsFillTheirElementsInOrder) {
    Vector row(3, 0, 0);
    EXPECT_EQ(fillFromText(row, vstring("4,5,6"), vstring("B=R")), 1);
    EXPECT_EQ(storedCells(row), (std::vector<double>{4, 5, 6}));
    coefficient beta(3);
    EXPECT_EQ(fillFromText(beta, vstring("1,2"), vstring("O=2")), 1);
    EXPECT_EQ(storedCells(beta), (std::vector<double>{0, 1, 2}));
}

TEST_F(Fill, SymmetricMatrixFillsThePackedLowerTriangle) {
    TriangularMatrix s(3);
    EXPECT_EQ(fillFromText(s, vstring("1,2,3,4,5,6"), vstring("")), 1);
    EXPECT_EQ(storedCells(s), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    // Column 1 holds 1, 2, 3 down the rows; row 1 reads the same by mirror.
    EXPECT_EQ(*s.cellAddress(0, 2), 3);
    EXPECT_EQ(*s.cellAddress(2, 0), 3);
    EXPECT_EQ(*s.cellAddress(1, 2), 5);

    TriangularMatrix started(2);
    EXPECT_EQ(fillFromText(started, vstring("8,9"), vstring("O=2")), 1);
    EXPECT_EQ(storedCells(started), (std::vector<double>{0, 8, 9}));

    struct Case {
        const char* options;
        int error;
    };
    for (const Case& c : {Case{"B=C", err::FillOptionNotAvailable}, Case{"B=R", err::FillOptionNotAvailable},
                          Case{"O=4", err::InvalidCoefficientOrMatrixIndex}}) {
        SCOPED_TRACE(c.options);
        clearError();
        TriangularMatrix t(2);
        EXPECT_EQ(fillFromText(t, vstring("1"), vstring(c.options)), 0);
        EXPECT_EQ(pendingErrorCode(), c.error);
    }
}

// Until the expression compiler exists a FILL item is a number literal.
TEST(ScalarExpressionText, NumberLiteralsAndNA) {
    struct Case {
        const char* text;
        double value; // NA for a missing value
        int error;
    };
    const Case cases[] = {
        {"1.5", 1.5, 0},
        {"  -2e3 ", -2000, 0},
        {"+3", 3, 0},
        {".25", 0.25, 0},
        {"5.", 5, 0},
        {"1E+2", 100, 0},
        {"NA", NA, 0},
        {"na", NA, 0},
        {"1e400", NA, err::Overflow},  // beyond the doubles: an overflow
        {"-1e400", NA, err::Overflow}, // either sign
        {"1e-400", 0, 0},  // below the smallest double
        // Other texts are compiled: a name needs a workfile (20), a
        // malformed number or an empty text is a syntax error (14).
        {"X", NA, err::NoWorkfile},
        {"1+1", 2, 0},
        {"1e", NA, err::SyntaxError},
        {"--1", 1, 0},
        {".", NA, err::SyntaxError},
        {"", NA, err::SyntaxError},
        {"1/0", NA, err::DivisionByZero},
        {"-2^2", -4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clearError();
        const double v = evalScalarExpression(c.text);
        EXPECT_EQ(pendingErrorCode(), c.error);
        if (isNA(c.value))
            EXPECT_TRUE(isNA(v)) << v;
        else
            EXPECT_EQ(v, c.value);
    }
    clearError();
    raiseError(err::MatrixSizeError);
    EXPECT_TRUE(isNA(evalScalarExpression("1")));
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeError);
    clearError();
}

} // namespace
