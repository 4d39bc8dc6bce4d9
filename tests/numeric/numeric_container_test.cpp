// numeric_container_test.cpp - column tables, the defaults of the container interfaces, double
// buffers.
#include "numeric/numeric_container.h"

#include "core/engine_services.h"
#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "numeric/matrix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class NumericContainer : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

// A container that overrides nothing of vmatrix.
class BareInterface : public vmatrix {};

// A vmatrix that knows only its shape.
class ShapeOnly : public vmatrix {
  public:
    int columnCount() const override { return 2; }
    int rowCount() const override { return 3; }
};

// A named numeric object that supports no matrix function.
class BareNumeric : public nvMatrix {};

// Column c holds 10 c + r in row r, so every cell names itself.
void fillSelfNaming(Matrix& m) {
    for (int c = 0; c < m.columnCount(); ++c)
        for (int r = 0; r < m.rowCount(); ++r)
            *m.cellAddress(c, r) = 10.0 * c + r;
}

TEST_F(NumericContainer, InterfaceDefaultsMarkAMissingOverride) {
    BareInterface bare;
    EXPECT_EQ(bare.columnTable(0), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::InternalFault);
    clearError();
    EXPECT_EQ(bare.columnTableVirtual(0), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::InternalFault);
    clearError();
    EXPECT_EQ(bare.columnCount(), 0);
    EXPECT_EQ(pendingErrorCode(), err::InternalFault);
    clearError();
    EXPECT_EQ(bare.cellAddress(0, 0), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::InternalFault);
    clearError();
    EXPECT_EQ(bare.rowBase(), 0);
    EXPECT_EQ(bare.minRowOffset(), 0);
    EXPECT_EQ(bare.maxRowOffset(), 0);
    EXPECT_EQ(bare.columnRowOffset(4), 0);
    EXPECT_FALSE(errorPending());
}

TEST_F(NumericContainer, ColumnLabelsCountFromOne) {
    BareInterface bare;
    EXPECT_STREQ(bare.columnLabel(0).text(), "C1");
    EXPECT_STREQ(bare.columnLabel(2).text(), "C3");
    EXPECT_STREQ(bare.columnLabel(99).text(), "C100");
}

TEST_F(NumericContainer, DefaultCellCheckAgainstTheShape) {
    ShapeOnly shape;
    struct Case {
        int column, row, valid;
    };
    const Case cases[] = {{0, 0, 1}, {1, 2, 1}, {2, 0, 0}, {0, 3, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        EXPECT_EQ(shape.isValidCell(c.column, c.row, 0), c.valid);
        EXPECT_FALSE(errorPending());
        EXPECT_EQ(shape.isValidCell(c.column, c.row, 1), c.valid);
        EXPECT_EQ(pendingErrorCode(), c.valid ? 0 : 119);
        clearError();
    }
}

TEST_F(NumericContainer, UnsupportedMatrixFunctionsAnswerTheirErrors) {
    BareNumeric bare;
    const Vector v(2);
    struct Case {
        const char* name;
        std::function<bool()> call; // true when the result is the neutral one
        int code;
    };
    const Case cases[] = {
        {"columns", [&] { return bare.columnCount() == 0; }, err::BadFunctionArgument},
        {"rows", [&] { return bare.rowCount() == 0; }, err::BadFunctionArgument},
        {"check", [&] { return bare.checkIndex(0, 0, 1) == 0; }, err::BadFunctionArgument},
        {"cell check", [&] { return bare.isValidCell(0, 0, 1) == 0; }, err::BadFunctionArgument},
        {"max", [&] { return bare.maxValue(0) == 0.0; }, err::BadFunctionArgument},
        {"singular", [&] { return bare.isSingular() == 0; }, err::BadFunctionArgument},
        {"mean", [&] { return bare.mean(0) == 0.0; }, err::BadFunctionArgument},
        {"quantile", [&] { return bare.quantile(0.5, 0, 0) == 0.0; }, err::BadFunctionArgument},
        {"stdev", [&] { return isNA(bare.stdev(0)); }, err::BadFunctionArgument},
        {"norm", [&] { return isNA(bare.norm(1)); }, err::BadFunctionArgument},
        {"resize", [&] { return bare.resize(2, 2, 0.0, 0) == 0; }, err::BadFunctionArgument},
        {"determinant", [&] { return bare.determinant() == 0.0; }, err::BadFunctionArgument},
        {"inverse", [&] { return bare.inverse() == nullptr; }, err::BadFunctionArgument},
        {"unit vector", [&] { return bare.makeUnitVector(nullptr, 3, 1) == nullptr; },
         err::BadFunctionArgument},
        {"fill NA",
         [&] {
             bare.fillNA();
             return true;
         },
         err::BadFunctionArgument},
        {"fill before read",
         [&] {
             bare.fillBeforeRead(1.0);
             return true;
         },
         err::BadFunctionArgument},
        {"column", [&] { return bare.extractColumn(0) == nullptr; }, err::SubmatrixFromNonMatrix},
        {"row", [&] { return bare.extractRow(0) == nullptr; }, err::SubmatrixFromNonMatrix},
        {"vec", [&] { return bare.vec() == nullptr; }, err::SubmatrixFromNonMatrix},
        {"vech", [&] { return bare.vech() == nullptr; }, err::SubmatrixFromNonMatrix},
        {"set column",
         [&] {
             bare.setColumn(v, 0);
             return true;
         },
         err::SubmatrixFromNonMatrix},
        {"set row",
         [&] {
             bare.setRow(v, 0);
             return true;
         },
         err::SubmatrixFromNonMatrix},
        {"submatrix", [&] { return bare.extractSubmatrix(0, 0, -1, -1) == nullptr; },
         err::SubmatrixFromNonMatrix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearError();
        EXPECT_TRUE(c.call());
        EXPECT_EQ(pendingErrorCode(), c.code);
    }
}

TEST_F(NumericContainer, DefaultsStoreOnlyTheCode) {
    BareNumeric bare;
    pendingError.argument1 = "kept";
    EXPECT_EQ(bare.trace(), 0.0);
    EXPECT_EQ(pendingErrorCode(), err::BadFunctionArgument);
    EXPECT_STREQ(pendingError.argument1.text(), "kept");
}

TEST_F(NumericContainer, APendingErrorIsNeverReplaced) {
    BareNumeric bare;
    raiseError(err::OutOfMemory);
    EXPECT_EQ(bare.sum(0), 0.0);
    EXPECT_EQ(bare.extractColumn(0), nullptr);
    bare.fillNA();
    EXPECT_EQ(pendingErrorCode(), err::OutOfMemory);
    BareInterface interface;
    EXPECT_EQ(interface.columnTable(0), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::OutOfMemory);
}

TEST_F(NumericContainer, ReadHooksDoNothingAndDisplayNameIsTheName) {
    BareNumeric bare;
    bare.allocData(0);
    bare.setNameText("ABC", 0);
    EXPECT_STREQ(bare.displayName().text(), "ABC");
    EXPECT_EQ(bare.isHeaderPosition({0, 0}), 0);
    EXPECT_EQ(bare.isReadablePosition({0, 0}), 0);
    EXPECT_FALSE(errorPending());
}

TEST_F(NumericContainer, MatrixColumnTablePointsAtTheRowAskedFor) {
    Matrix m(3, 4); // 3 columns, 4 rows
    fillSelfNaming(m);
    double** t = m.columnTable(1);
    ASSERT_NE(t, nullptr);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(t[c], m.cellAddress(c, 1));
        EXPECT_EQ(t[c][0], 10.0 * c + 1);
        EXPECT_EQ(t[c][2], 10.0 * c + 3);
    }
    // Through the interface, and through the class's own builder.
    const vmatrix& face = m;
    EXPECT_EQ(face.columnTable(0)[2][3], 23.0);
    EXPECT_EQ(face.columnTableVirtual(0)[1][0], 10.0);
    EXPECT_EQ(face.cellAddress(2, 1), m.cellAddress(2, 1));
}

TEST_F(NumericContainer, ColumnTableCountsRowsFromTheFirstRowIndex) {
    Matrix m(2, 3, 5); // the first stored row is row 5
    fillSelfNaming(m);
    double** t = m.columnTable(6);
    EXPECT_EQ(t[0][0], 1.0);
    EXPECT_EQ(t[1][1], 12.0);
    EXPECT_EQ(m.rowBase(), 5);
}

TEST_F(NumericContainer, SymmetricMatricesHaveNoColumnTable) {
    TriangularMatrix s(3);
    const vmatrix& face = s;
    EXPECT_EQ(face.columnTable(0), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::InternalFault);
    clearError();
    EXPECT_EQ(face.columnTableVirtual(0), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::InternalFault);
    clearError();
    // Cells are reached through their address instead.
    *s.cellAddress(0, 2) = 4.0;
    EXPECT_EQ(*face.cellAddress(2, 0), 4.0);
    EXPECT_EQ(face.columnCount(), 3);
}

TEST_F(NumericContainer, MatrixCellCheckIsItsOwnNotTheInterfaceDefault) {
    Matrix m(2, 2);
    const vmatrix& face = m;
    EXPECT_EQ(face.isValidCell(1, 1, 1), 1);
    EXPECT_EQ(face.isValidCell(2, 0, 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::NotValidIndex);
}

TEST_F(NumericContainer, TransferPositionsInColumnAndRowOrder) {
    Matrix m(3, 2); // 3 columns, 2 rows
    EXPECT_EQ(m.cellCountForFile(), 6);
    struct Case {
        int k, byRow, row, column;
    };
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 0, 1}, {5, 0, 1, 2},
                          {0, 1, 0, 0}, {1, 1, 0, 1}, {3, 1, 1, 0}, {5, 1, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "k=" << c.k << " byRow=" << c.byRow);
        const CellPosition p = m.positionOfIndex(c.k, c.byRow);
        EXPECT_EQ(p.row, c.row);
        EXPECT_EQ(p.column, c.column);
    }
    EXPECT_EQ(m.isValidPosition({1, 2}), 1);
    EXPECT_EQ(m.isValidPosition({2, 0}), 0);
    EXPECT_EQ(m.isValidPosition({0, 3}), 0);
    m.storeCell({1, 2}, 8.5);
    m.storeCell({2, 2}, 9.5); // outside: nothing written
    EXPECT_EQ(*m.cellAddress(2, 1), 8.5);
    EXPECT_FALSE(errorPending());
}

// A writer that keeps what the object passes it.
class RecordingRequest : public ReadWriteRequest {
  public:
    void writeNumber(double value, CellPosition position) override {
        written.push_back({value, position.row, position.column});
    }
    struct Cell {
        double value;
        int row, column;
    };
    std::vector<Cell> written;
};

TEST_F(NumericContainer, WriteCellPassesTheCellAtThePosition) {
    Matrix m(3, 2); // 3 columns, 2 rows
    *m.cellAddress(2, 1) = 7.5;
    *m.cellAddress(0, 1) = NA;
    RecordingRequest request;
    m.writeCell(request, {1, 2});
    m.writeCell(request, {1, 0});
    ASSERT_EQ(request.written.size(), 2u);
    EXPECT_EQ(request.written[0].value, 7.5);
    EXPECT_EQ(request.written[0].row, 1);
    EXPECT_EQ(request.written[0].column, 2);
    EXPECT_TRUE(isNA(request.written[1].value));
    EXPECT_STREQ(m.naCodeText(request).text(), "NA");
    EXPECT_EQ(m.hasNACode(request), 0);
}

// The foreign-file procedure the object's READ and WRITE hand over to.
struct ReadWriteCall {
    nvMatrix* object = nullptr;
    int direction = -1;
    std::string arguments;
    int optionCount = -1;
};
ReadWriteCall lastReadWriteCall;

TEST_F(NumericContainer, ReadAndWriteGoToTheForeignFileProcedure) {
    const ForeignFileServices installed = foreignFileServices();
    foreignFileServices().readWrite = nullptr;
    Matrix m(1, 1);
    m.readWriteFile(1, vstring("out.txt"), nullptr, 0);
    EXPECT_EQ(pendingErrorCode(), err::NotYetImplemented);
    clearError();

    foreignFileServices().readWrite = [](nobject& object, int direction,
                                         const vstring& typedArguments, const vstring*,
                                         int optionCount) {
        lastReadWriteCall = {static_cast<nvMatrix*>(&object), direction, typedArguments.text(),
                             optionCount};
    };
    vstring options[2] = {vstring("T=CSV"), vstring()};
    m.readWriteFile(0, vstring("In.csv 2"), options, 2);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(lastReadWriteCall.object, &m);
    EXPECT_EQ(lastReadWriteCall.direction, 0);
    EXPECT_EQ(lastReadWriteCall.arguments, "In.csv 2");
    EXPECT_EQ(lastReadWriteCall.optionCount, 2);
    foreignFileServices() = installed;
}

TEST_F(NumericContainer, CellValueOrNA) {
    Matrix m(2, 2);
    *m.cellAddress(1, 0) = 3.25;
    EXPECT_EQ(m.cellValueOrNA(1, 0), 3.25);
    raiseError(err::OutOfMemory);
    EXPECT_TRUE(isNA(m.cellValueOrNA(1, 0)));
}

TEST_F(NumericContainer, OrientationWritesTheWholeFlagsWord) {
    Vector v(3);
    v.setFlags(0x0F0E);
    v.setOrientation(0);
    EXPECT_EQ(v.flags(), 0x0F0F);
    v.setOrientation(1);
    EXPECT_EQ(v.flags(), 0);
    raiseError(err::OutOfMemory);
    v.setOrientation(0);
    EXPECT_EQ(v.flags(), 0);
}

// ---------------------------------------------------------------------------
// Double buffers

TEST_F(NumericContainer, BufferWithoutBlock) {
    dblArray a;
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.rowCount(), 0);
    a.fill(1.0); // nothing to fill
    a.naToLegacyNA();
    EXPECT_EQ(a.columnTable(0), nullptr);
    EXPECT_FALSE(errorPending());
}

TEST_F(NumericContainer, BufferCountTableAndCells) {
    dblArray a(5);
    ASSERT_EQ(a.count(), 5);
    EXPECT_EQ(a.blockSize(), 5 * 8 + 8);
    EXPECT_EQ(a.columnCount(), 1);
    EXPECT_EQ(a.rowCount(), 5);
    for (int i = 0; i < 5; ++i)
        a.elements()[i] = i + 0.5;
    double** t = a.columnTable(2);
    EXPECT_EQ(reinterpret_cast<char*>(t), a.block); // the table is the head
    EXPECT_EQ(t[0][0], 2.5);
    EXPECT_EQ(a.columnTableVirtual(1)[0][3], 4.5);
    EXPECT_EQ(*a.cellAddress(0, 3), 3.5); // column 0: the row
    EXPECT_EQ(*a.cellAddress(4, 0), 4.5); // a later column: the column
    a.fill(-1.0);
    EXPECT_EQ(a.elements()[4], -1.0);
}

TEST_F(NumericContainer, BufferDuplicateIsIndependent) {
    dblArray a(3);
    a.elements()[0] = 1;
    a.elements()[1] = NA;
    a.elements()[2] = 3;
    dblArray* b = a.duplicate();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->count(), 3);
    EXPECT_EQ(b->elements()[0], 1.0);
    EXPECT_TRUE(isNA(b->elements()[1]));
    a.elements()[2] = 7;
    EXPECT_EQ(b->elements()[2], 3.0);
    delete b;
    raiseError(err::OutOfMemory);
    EXPECT_EQ(a.duplicate(), nullptr);
}

TEST_F(NumericContainer, BufferSizesThatCannotBeServed) {
    for (std::int64_t n : {std::int64_t(-1), std::int64_t(1) << 61}) {
        SCOPED_TRACE(n);
        clearError();
        dblArray a;
        a.allocate(n);
        EXPECT_EQ(pendingErrorCode(), err::OutOfMemory);
        EXPECT_EQ(a.count(), 0);
    }
}

TEST_F(NumericContainer, StoredNACode) {
    std::uint64_t bits;
    std::memcpy(&bits, &LegacyNA, sizeof bits);
    EXPECT_EQ(bits, 0x3841039D428A8B8Full);
    dblArray a(4);
    double* x = a.elements();
    x[0] = NA;
    x[1] = 1e-37;
    x[2] = 2.0;
    x[3] = -1e-37;
    a.naToLegacyNA();
    EXPECT_EQ(x[0], 1e-37);
    EXPECT_EQ(x[1], 1e-37);
    a.legacyNAToNA();
    EXPECT_TRUE(isNA(x[0]));
    EXPECT_TRUE(isNA(x[1])); // an exact 1e-37 reads back as NA
    EXPECT_EQ(x[2], 2.0);
    EXPECT_EQ(x[3], -1e-37);
}

} // namespace
