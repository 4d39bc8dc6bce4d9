// matrix_test.cpp - shapes, sizes, resizing, filling, bounds messages and copies of the matrix
// classes.
#include "numeric/matrix.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/vstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class MatrixClasses : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

// The cells in storage order.
std::vector<double> storedCells(const BaseMatrix& m) {
    return std::vector<double>(m.cells(), m.cells() + m.cellCount());
}

// Sets the cells in storage order.
void setCells(BaseMatrix& m, const std::vector<double>& values) {
    ASSERT_EQ(static_cast<int>(values.size()), m.cellCount());
    for (std::size_t i = 0; i < values.size(); ++i)
        m.cells()[i] = values[i];
}

void expectShape(const BaseMatrix& m, int columns, int rows, int count) {
    EXPECT_EQ(m.columnCount(), columns);
    EXPECT_EQ(m.rowCount(), rows);
    EXPECT_EQ(m.cellCount(), count);
}

std::string message() {
    return errorMessageText().text();
}

TEST_F(MatrixClasses, ConstructedShapesAndCodes) {
    struct Case {
        const char* name;
        std::unique_ptr<BaseMatrix> m;
        int columns, rows, count, flags, type, recordClass;
    };
    Case cases[] = {
        {"matrix", std::make_unique<Matrix>(2, 3), 2, 3, 6, 0, 41, 13},
        {"empty matrix", std::make_unique<Matrix>(), 0, 0, 0, 0, 41, 13},
        {"column vector", std::make_unique<Vector>(4), 1, 4, 4, 0, 42, 14},
        {"row vector", std::make_unique<Vector>(4, 0, 0), 4, 1, 4, 1, 42, 14},
        {"empty column vector", std::make_unique<Vector>(0, 0, 1), 1, 0, 0, 0, 42, 14},
        {"coefficients", std::make_unique<coefficient>(3), 1, 3, 3, 0, 43, 12},
        {"symmetric", std::make_unique<TriangularMatrix>(3), 3, 3, 6, 0, 40, 15},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectShape(*c.m, c.columns, c.rows, c.count);
        EXPECT_EQ(c.m->flags(), c.flags);
        EXPECT_EQ(c.m->typeCode(), c.type);
        EXPECT_EQ(c.m->dataRecordClass(), c.recordClass);
        EXPECT_EQ(c.m->dataCellCount(), c.count);
        for (double x : storedCells(*c.m))
            EXPECT_EQ(x, 0.0);
        EXPECT_EQ(c.m->viewMenuIndex(), 23);
        EXPECT_EQ(c.m->procMenuIndex(), 49);
        EXPECT_EQ(c.m->optionsMenuIndex(), 19);
        EXPECT_FALSE(errorPending());
    }
}

TEST_F(MatrixClasses, SizesThatCannotBeMadeLeaveAnEmptyObject) {
    struct Case {
        const char* name;
        std::function<BaseMatrix*()> make;
    };
    const Case cases[] = {
        {"negative columns", [] { return new Matrix(-1, 2); }},
        {"negative rows", [] { return new Matrix(2, -1); }},
        {"no columns, negative rows", [] { return new Matrix(0, -1); }},
        {"both negative", [] { return new Matrix(-2, -3); }},
        {"cells beyond the 32-bit count", [] { return new Matrix(50000, 50000); }},
        {"negative vector", [] { return new Vector(-3); }},
        {"negative row vector", [] { return new Vector(-3, 0, 0); }},
        {"negative symmetric", [] { return new TriangularMatrix(-1); }},
        {"symmetric beyond the count", [] { return new TriangularMatrix(70000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearError();
        std::unique_ptr<BaseMatrix> m(c.make());
        EXPECT_EQ(pendingErrorCode(), err::MatrixSizeError);
        EXPECT_EQ(message(), "Matrix size error");
        expectShape(*m, 0, 0, 0);
        EXPECT_LE(m->dataCellCount(), 0);
    }
}

TEST_F(MatrixClasses, ConstructorUnderAPendingErrorMakesNothing) {
    raiseError(err::OutOfMemory);
    Matrix m(3, 3);
    expectShape(m, 0, 0, 0);
    EXPECT_EQ(pendingErrorCode(), err::OutOfMemory);
    EXPECT_NE(m.header(), nullptr);
}

TEST_F(MatrixClasses, NamedConstructorWhoseRenameFails) {
    // No workfile is open, so the rename refuses: the matrix is made
    // unnamed, with the rename's error pending.
    Matrix m("M", 2, 2, 1, 1);
    EXPECT_TRUE(errorPending());
    expectShape(m, 2, 2, 4);
    EXPECT_FALSE(m.isNamed());
    clearError();
    Vector v("V", 3, 1, 1, 0, 0);
    EXPECT_TRUE(errorPending());
    expectShape(v, 3, 1, 3);
}

TEST_F(MatrixClasses, CellAddressing) {
    Matrix m(3, 2);
    EXPECT_EQ(m.cellIndex(2, 1), 5);
    EXPECT_EQ(m.cellAddress(1, 0), m.cells() + 2);

    // Symmetric 4 x 4: (col, row) with col <= row at col*4 + row - col(col+1)/2.
    TriangularMatrix s(4);
    struct Case {
        int column, row;
        std::int64_t index;
    };
    const Case cases[] = {{0, 0, 0}, {0, 3, 3}, {1, 1, 4}, {1, 3, 6}, {2, 2, 7},
                          {3, 3, 9}, {3, 1, 6}, {2, 0, 2}, {3, 2, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        EXPECT_EQ(s.cellIndex(c.column, c.row), c.index);
        EXPECT_EQ(s.cellAddress(c.column, c.row), s.cells() + c.index);
    }

    // A vector is addressed by whichever index is non-zero.
    Vector column(5);
    Vector row(5, 0, 0);
    EXPECT_EQ(column.cellAddress(0, 3), column.cells() + 3);
    EXPECT_EQ(row.cellAddress(3, 0), row.cells() + 3);
    EXPECT_EQ(row.cellIndex(3, 0), 3);
}

TEST_F(MatrixClasses, MatrixBoundsMessage) {
    Matrix m(3, 3);
    m.setNameText("M", 0);
    EXPECT_EQ(m.checkIndex(2, 2, 1), 1);
    EXPECT_EQ(m.checkIndex(2, 5, 0), 0);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(m.checkIndex(2, 5, 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::NotValidIndex);
    EXPECT_STREQ(pendingError.argument1.text(), "(6,3)");
    EXPECT_STREQ(pendingError.argument2.text(), "matrix M");
    EXPECT_EQ(message(), "(6,3) is not a valid index for matrix M");
    clearError();
    EXPECT_EQ(m.checkIndex(-1, 0, 1), 0);
    EXPECT_EQ(message(), "(1,0) is not a valid index for matrix M");
    clearError();
    EXPECT_EQ(m.checkIndex(INT_MAX, INT_MIN, 1), 0);
    EXPECT_EQ(message(), "(-2147483647,2147483648) is not a valid index for matrix M");
}

TEST_F(MatrixClasses, VectorBoundsCheckEachIndexOnItsOwn) {
    // A column vector of 4 (4 rows, 1 column) and a row vector of 4 (1 row,
    // 4 columns). A single index arrives as the row with column 0.
    Vector column(4);
    Vector row(4, 0, 0);
    struct Case {
        const Vector& v;
        int column, row, valid;
    };
    const Case cases[] = {
        {column, 0, 0, 1},
        {column, 0, 3, 1},
        {column, 0, 4, 0},
        {column, 3, 0, 0},
        {column, 2, 1, 0},
        {column, -1, 0, 0},
        {column, 0, -1, 0},
        // The sum of the two is an element, but neither index is.
        {column, -1, 1, 0},
        {column, 3, -3, 0},
        {column, INT_MIN, INT_MAX, 0},
        {row, 3, 0, 1},
        {row, 0, 3, 1},
        {row, 0, 4, 0},
        {row, 4, 0, 0},
        {row, 1, 1, 0},
        {row, 4, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (&c.v == &column ? "column " : "row ") << c.column << "," << c.row);
        EXPECT_EQ(c.v.checkIndex(c.column, c.row, 0), c.valid);
    }
    EXPECT_FALSE(errorPending());

    column.setNameText("V", 0);
    EXPECT_EQ(column.checkIndex(0, 6, 1), 0);
    EXPECT_EQ(message(), "7 is not a valid index for vector-series-coefficient V");
    clearError();
    EXPECT_EQ(column.checkIndex(2, 3, 1), 0);
    EXPECT_EQ(message(), "(4,3) is not a valid index for vector-series-coefficient V");
    clearError();
    // The largest indexes still print as the numbers they stand for.
    EXPECT_EQ(column.checkIndex(INT_MAX, INT_MAX, 1), 0);
    EXPECT_EQ(message(),
              "(2147483648,2147483648) is not a valid index for vector-series-coefficient V");

    clearError();
    Vector empty(0);
    EXPECT_EQ(empty.checkIndex(0, 0, 0), 0);
}

TEST_F(MatrixClasses, ResizeKeepsTheOverlap) {
    Matrix m(2, 3); // 2 columns, 3 rows
    setCells(m, {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(m.resize(3, 2, 7.5, 1), 1);
    expectShape(m, 3, 2, 6);
    // Column 0 keeps rows 0 and 1 of old column 0, column 1 those of old
    // column 1; the new column is filled.
    EXPECT_EQ(storedCells(m), (std::vector<double>{1, 2, 4, 5, 7.5, 7.5}));
    EXPECT_EQ(m.dataCellCount(), 6);
    EXPECT_EQ(m.columnTable(0)[2][1], 7.5);

    ASSERT_EQ(m.resize(4, 3, -1, 1), 1);
    EXPECT_EQ(storedCells(m), (std::vector<double>{1, 2, -1, 4, 5, -1, 7.5, 7.5, -1, -1, -1, -1}));
}

TEST_F(MatrixClasses, ResizeToTheSameShape) {
    Matrix m(2, 2);
    setCells(m, {1, 2, 3, 4});
    EXPECT_EQ(m.resize(2, 2, 9, 1), 1);
    EXPECT_EQ(storedCells(m), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(m.resize(2, 2, 9, 0), 1);
    EXPECT_EQ(storedCells(m), (std::vector<double>{9, 9, 9, 9}));
}

TEST_F(MatrixClasses, ResizeErrors) {
    Matrix m(2, 2);
    setCells(m, {1, 2, 3, 4});
    struct Case {
        int columns, rows, code;
    };
    const Case cases[] = {{0, 2, err::NonPositiveMatrixDimension},
                          {2, 0, err::NonPositiveMatrixDimension},
                          {-1, 3, err::NonPositiveMatrixDimension},
                          {50000, 50000, err::MatrixSizeError}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
        clearError();
        EXPECT_EQ(m.resize(c.columns, c.rows, 0, 1), 0);
        EXPECT_EQ(pendingErrorCode(), c.code);
        expectShape(m, 2, 2, 4);
        EXPECT_EQ(storedCells(m), (std::vector<double>{1, 2, 3, 4}));
    }
    clearError();
    raiseError(err::OutOfMemory);
    EXPECT_EQ(m.resize(3, 3, 0, 0), 0);
    expectShape(m, 2, 2, 4);
}

TEST_F(MatrixClasses, AMatrixShownInAWindowKeepsItsShape) {
    Matrix m(2, 2);
    m.setNameText("SHOWN", 0);
    setCells(m, {1, 2, 3, 4});
    alignas(8) char window[8];
    m.header()->window = reinterpret_cast<TBaseWindow*>(window);
    EXPECT_EQ(m.resize(3, 3, 0, 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::CannotRenameOrDelete);
    EXPECT_EQ(message(), "SHOWN cannot be renamed or deleted");
    expectShape(m, 2, 2, 4);
    EXPECT_EQ(storedCells(m), (std::vector<double>{1, 2, 3, 4}));
    clearError();
    // The same shape refills it in place.
    EXPECT_EQ(m.resize(2, 2, 5, 0), 1);
    EXPECT_EQ(storedCells(m), (std::vector<double>{5, 5, 5, 5}));
    m.header()->window = nullptr;
}

TEST_F(MatrixClasses, VectorResizeStaysOneDimensional) {
    Vector v(3);
    EXPECT_EQ(v.resize(2, 2, 0, 0), 0);
    EXPECT_EQ(pendingErrorCode(), err::NotOneDimensional);
    EXPECT_EQ(message(), "Vectors, series and coefficients must be one dimensional");
    clearError();

    struct Case {
        const char* name;
        int startOrientation, columns, rows, columnVector;
    };
    const Case cases[] = {
        {"column to row", 1, 4, 1, 0},
        {"row to column", 0, 1, 4, 1},
        {"column stays 1 x 1 column", 1, 1, 1, 1},
        {"row stays 1 x 1 row", 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector w(3, 0, c.startOrientation);
        EXPECT_EQ(w.resize(c.columns, c.rows, 2.0, 0), 1);
        expectShape(w, c.columns, c.rows, c.columns * c.rows);
        EXPECT_EQ(w.isColumnVector(), c.columnVector);
        EXPECT_EQ(w.elements()[w.length() - 1], 2.0);
    }

    Vector kept(3);
    setCells(kept, {1, 2, 3});
    ASSERT_EQ(kept.resize(1, 5, 0, 1), 1);
    EXPECT_EQ(storedCells(kept), (std::vector<double>{1, 2, 3, 0, 0}));
}

TEST_F(MatrixClasses, SymmetricResize) {
    TriangularMatrix s(3);
    // Lower triangle by columns: (0,0)=1 (0,1)=2 (0,2)=3 (1,1)=4 (1,2)=5 (2,2)=6.
    setCells(s, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(s.resize(2, 3, 0, 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::TriangularOrAsymmetric);
    clearError();
    EXPECT_EQ(s.resize(0, 0, 0, 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::NonPositiveMatrixDimension);
    clearError();

    ASSERT_EQ(s.resize(4, 4, 9, 1), 1);
    EXPECT_FALSE(errorPending());
    expectShape(s, 4, 4, 10);
    EXPECT_EQ(storedCells(s), (std::vector<double>{1, 2, 3, 9, 4, 5, 9, 6, 9, 9}));

    // Shrinking keeps the block and the leading triangle.
    ASSERT_EQ(s.resize(2, 2, 0, 1), 1);
    expectShape(s, 2, 2, 3);
    EXPECT_EQ(storedCells(s), (std::vector<double>{1, 2, 4}));
    EXPECT_EQ(s.dataCellCount(), 10);

    // Same size with keep: untouched; without keep: refilled.
    EXPECT_EQ(s.resizePacked(2, 7, 1), 1);
    EXPECT_EQ(storedCells(s), (std::vector<double>{1, 2, 4}));
    EXPECT_EQ(s.resizePacked(2, 7, 0), 0);
    EXPECT_EQ(storedCells(s), (std::vector<double>{7, 7, 7}));
    EXPECT_EQ(s.resizePacked(70000, 0, 0), 19);
}

TEST_F(MatrixClasses, FillReplaceAndNACheck) {
    Matrix m(2, 2);
    m.fill(3.0);
    EXPECT_EQ(storedCells(m), (std::vector<double>{3, 3, 3, 3}));
    EXPECT_EQ(m.checkNoNA(), 0);
    m.cells()[2] = NA;
    m.replaceValue(3.0, 1.0);
    EXPECT_EQ(m.cells()[0], 1.0);
    EXPECT_TRUE(isNA(m.cells()[2]));
    EXPECT_EQ(m.checkNoNA(), 1);
    EXPECT_EQ(pendingErrorCode(), err::NAFoundInMatrix);
    EXPECT_EQ(message(), "NA found in matrix");
    clearError();
    m.replaceValue(NA, 0.0);
    EXPECT_EQ(storedCells(m), (std::vector<double>{1, 1, 0, 1}));
    m.fillNA();
    for (double x : storedCells(m))
        EXPECT_TRUE(isNA(x));
}

TEST_F(MatrixClasses, Identities) {
    Matrix m(2, 5);
    m.setIdentity(3);
    expectShape(m, 3, 3, 9);
    EXPECT_EQ(storedCells(m), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));

    TriangularMatrix s(1);
    s.setIdentity(3);
    expectShape(s, 3, 3, 6);
    EXPECT_EQ(storedCells(s), (std::vector<double>{1, 0, 0, 1, 0, 1}));
    s.setIdentity(4);
    EXPECT_EQ(storedCells(s), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 1, 0, 1}));
}

TEST_F(MatrixClasses, UnitVectors) {
    Vector v(2);
    v.fill(5);
    EXPECT_EQ(v.makeUnitVector(nullptr, 4, 2), &v);
    expectShape(v, 1, 4, 4);
    EXPECT_EQ(storedCells(v), (std::vector<double>{0, 1, 0, 0}));

    Vector target(4);
    EXPECT_EQ(v.makeUnitVector(&target, 4, 4), &target);
    EXPECT_EQ(storedCells(target), (std::vector<double>{0, 0, 0, 1}));

    for (int i : {0, 5, -1}) {
        SCOPED_TRACE(i);
        clearError();
        target.fill(5);
        target.makeUnitVector(nullptr, 4, i);
        EXPECT_EQ(pendingErrorCode(), err::InvalidCoefficientOrMatrixIndex);
        EXPECT_EQ(storedCells(target), (std::vector<double>{5, 5, 5, 5}));
    }
    clearError();
    target.makeUnitVector(nullptr, 0, 1);
    EXPECT_EQ(pendingErrorCode(), err::NonPositiveMatrixDimension);
}

TEST_F(MatrixClasses, TransposeInPlace) {
    Matrix m(3, 2); // 3 columns, 2 rows: rows (1 2 3) and (4 5 6)
    setCells(m, {1, 4, 2, 5, 3, 6});
    m.setNameText("T", 0);
    m.transposeInPlace();
    expectShape(m, 2, 3, 6);
    EXPECT_EQ(storedCells(m), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_STREQ(m.nameText(), "T");
    EXPECT_EQ(m.columnTable(0)[1][2], 6.0);

    Vector v(3);
    setCells(v, {7, 8, 9});
    v.transposeInPlace();
    expectShape(v, 3, 1, 3);
    EXPECT_EQ(v.isColumnVector(), 0);
    v.transposeInPlace();
    EXPECT_EQ(v.isColumnVector(), 1);
    EXPECT_EQ(storedCells(v), (std::vector<double>{7, 8, 9}));
}

TEST_F(MatrixClasses, CopiesAreIndependentAndOfTheSameKind) {
    Matrix m(2, 2, 3);
    setCells(m, {1, 2, 3, 4});
    Vector row(3, 0, 0);
    setCells(row, {5, 6, 7});
    coefficient c(2);
    setCells(c, {8, 9});
    TriangularMatrix s(2);
    setCells(s, {1, 2, 3});

    BaseMatrix* sources[] = {&m, &row, &c, &s};
    for (BaseMatrix* source : sources) {
        SCOPED_TRACE(source->typeCode());
        std::unique_ptr<nobject> made(source->copy(vstring()));
        ASSERT_NE(made, nullptr);
        auto* copy = dynamic_cast<BaseMatrix*>(made.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->typeCode(), source->typeCode());
        expectShape(*copy, source->columnCount(), source->rowCount(), source->cellCount());
        EXPECT_EQ(copy->flags(), source->flags());
        EXPECT_EQ(copy->rowBase(), source->rowBase());
        const std::vector<double> before = storedCells(*source);
        EXPECT_EQ(storedCells(*copy), before);
        source->fill(0);
        EXPECT_EQ(storedCells(*copy), before);
    }
}

TEST_F(MatrixClasses, CopyWhoseRenameFailsIsDropped) {
    Matrix m(1, 1);
    EXPECT_EQ(m.copy("COPY"), nullptr); // no workfile to name it in
    EXPECT_TRUE(errorPending());
}

TEST_F(MatrixClasses, SymmetricAndFullMatricesCopyIntoEachOther) {
    Matrix full(3, 3); // columns (1 2 3) (4 5 6) (7 8 9), not symmetric
    setCells(full, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    TriangularMatrix lower(full);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(storedCells(lower), (std::vector<double>{1, 2, 3, 5, 6, 9}));

    Matrix expanded(lower);
    EXPECT_EQ(storedCells(expanded), (std::vector<double>{1, 2, 3, 2, 5, 6, 3, 6, 9}));

    Matrix wide(3, 2);
    TriangularMatrix refused(wide);
    EXPECT_EQ(pendingErrorCode(), err::MatrixResizeNotAllowed);
}

TEST_F(MatrixClasses, VectorCopyOfATwoDimensionalSourceIsRefused) {
    Matrix square(2, 2);
    Vector v(square);
    EXPECT_EQ(pendingErrorCode(), err::NotOneDimensional);
    expectShape(v, 0, 0, 0);
}

TEST_F(MatrixClasses, StoredNACodeRoundTrip) {
    Vector v(3);
    setCells(v, {NA, 1e-37, 2});
    v.naToLegacyNA();
    EXPECT_EQ(storedCells(v)[0], 1e-37);
    // The restoring pass runs even when the write between the two failed.
    raiseError(err::NotFoundOnDisk);
    v.legacyNAToNA();
    EXPECT_TRUE(isNA(v.cells()[0]));
    EXPECT_TRUE(isNA(v.cells()[1]));
    EXPECT_EQ(v.cells()[2], 2.0);
}

TEST_F(MatrixClasses, FillByColumnsAndNoUnitVectorOfAMatrix) {
    Matrix m(2, 2);
    m.setIdentity(2);
    // FILL is served by the fill routines through the class: by columns.
    EXPECT_EQ(m.fillFromText("5, 6, 7", ""), 1);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(m.cells()[0], 5);
    EXPECT_EQ(m.cells()[1], 6);
    EXPECT_EQ(m.cells()[2], 7);
    EXPECT_EQ(m.cells()[3], 1);  // the identity's last diagonal cell stays
    // The unit vector is a vector's own: a matrix does not support it.
    EXPECT_EQ(m.makeUnitVector(nullptr, 2, 1), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::BadFunctionArgument);
}

TEST_F(MatrixClasses, BareRecordClass) {
    class Bare : public BaseMatrix {
      public:
        Bare() : BaseMatrix(2, 0, 0, 0) {}
    } bare;
    EXPECT_EQ(bare.dataRecordClass(), 9);
    EXPECT_EQ(pendingErrorCode(), err::BareRecordClass);
    clearError();
    EXPECT_EQ(bare.fillFromText("1", ""), 0);
    EXPECT_EQ(pendingErrorCode(), err::BadFunctionArgument);
}

TEST_F(MatrixClasses, SameStorageKind) {
    struct Case {
        int source, target, same;
    };
    const Case cases[] = {{41, 42, 1}, {43, 41, 1}, {42, 43, 1}, {40, 40, 1}, {44, 44, 1},
                          {40, 41, 0}, {44, 42, 0}, {42, 44, 0}, {38, 38, 0}, {35, 35, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << "->" << c.target);
        EXPECT_EQ(BaseMatrix::sameStorageKind(c.source, c.target), c.same);
    }
}

} // namespace
