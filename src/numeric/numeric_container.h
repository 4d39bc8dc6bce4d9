// numeric_container.h - the element-access interface of every numeric container.
//
// Kernels, statistics, views and file readers walk matrices, vectors,
// series, lagged groups and plain double buffers column by column through
// `vmatrix`, without knowing the class. A caller takes a column table once,
// `T = m.columnTable(r0)`, and then reads T[c][k], the value of column c in
// row r0 + k: one pointer per column, no virtual call and no multiplication
// per cell. A table lives inside the container's own block (a matrix writes
// it into the room behind its cells, a `dblArray` into its head), so taking
// it allocates nothing; it stays valid until the block is reallocated, and
// taking a second table of the same object overwrites the first.
//
// `nvMatrix` is the named numeric object: a `nobject` with the `vmatrix`
// face and one virtual operation for each matrix function of the command
// language, plus the operations through which the foreign-file READ and
// WRITE procedures move cells. Its defaults answer a class that does not
// support an operation (error 156 or 117, stored without touching the
// error's argument texts). The shape of every numeric object is kept in the
// class words of its object header (`NumericShape` below); the classes
// themselves are in matrix.h.
#pragma once

#include "core/na.h"
#include "core/nobject.h"
#include "core/vstring.h"

#include <cstdint>

class Vector;
class TriangularMatrix;
class sample;
class nvMatrix;
class ReadWriteRequest;


// ---------------------------------------------------------------------------
// The storage header: five fields in the class words of the object header.

namespace NumericShape {
constexpr int RowsWord = 0;
constexpr int ColumnsWord = 1;
constexpr int RowBaseWord = 2;   // row number carried by the first stored row
constexpr int CellCountWord = 3; // doubles stored: rows x columns, n(n+1)/2 when symmetric
constexpr int FlagsWord = 4;     // the low 16 bits; bit 0 marks a row vector
constexpr std::uint16_t RowVectorFlag = 1;
} // namespace NumericShape

// ---------------------------------------------------------------------------

class vmatrix {
  public:
    virtual ~vmatrix() = default;
    // Column table for first row r0: entry c points at column c's cell of row r0.
    virtual double** columnTable(int firstRow) const;        // default: error 200, null
    virtual double** columnTableVirtual(int firstRow) const; // default: error 200, null
    virtual int columnCount() const;                         // default: error 200, 0
    virtual int rowCount() const;                            // default: error 200, 0
    // 1 when 0 <= col < columns and 0 <= row < rows; with report set an
    // invalid cell raises error 119.
    virtual int isValidCell(int column, int row, int report) const;
    virtual int rowBase() const { return 0; }
    // Row offsets (lags) of columns: groups of lagged series shift rows.
    virtual int minRowOffset() const { return 0; }
    virtual int maxRowOffset() const { return 0; }
    virtual int columnRowOffset(int /*column*/) const { return 0; }
    // "C" and column + 1, as a temporary.
    virtual vstring& columnLabel(int column) const;
    // Entry col of the row-0 table, plus row.
    virtual double* cellAddress(int column, int row) const;
};

// A position of a cell in a READ/WRITE transfer.
struct CellPosition {
    int row = 0;
    int column = 0;
};

// The file side of one READ or WRITE as the object sees it: the writer
// that takes the value of a cell (the foreign-file procedures implement it).
class ReadWriteRequest {
  public:
    virtual ~ReadWriteRequest() = default;
    virtual void writeNumber(double value, CellPosition position) = 0;
};

class nvMatrix : public nobject, public vmatrix {
  public:
    // View 0 is the spreadsheet of the data (the table layer's), view 80
    // the label; other views fall back to the spreadsheet.
    nobject* makeView(int n, int report) override;
    // nobject's element-reference check, also the vmatrix cell check.
    int checkIndex(int column, int row, int report) const override; // error 156
    int isValidCell(int column, int row, int report) const override {
        return checkIndex(column, row, report);
    }

    // The matrix functions of the command language (the "@..." word served).
    int columnCount() const override;                                // 1  "@COLUMNS"
    int rowCount() const override;                                   // 2  "@ROWS"
    virtual double maxValue(int option) const;                       // 3  "@MAX"
    virtual int isSingular() const;                                  // 4  "@ISSINGULAR"
    virtual double minValue(int option) const;                       // 5  "@MIN"
    virtual double mean(int option) const;                           // 6  "@MEAN"
    virtual double median(int option) const;                         // 7  "@MEDIAN"
    virtual double countNonNA(int option) const;                     // 8  "@OBS"
    virtual double stdev(int option) const;                          // 9  "@STDEV": NA by default
    virtual double sum(int option) const;                            // 10 "@SUM"
    virtual double sumOfSquares(int option) const;                   // 11 "@SUMSQ"
    virtual double variance(int option) const;                       // 12 "@VAR"
    virtual double quantile(double p, int option, int method) const; // 13 "@QUANTILE"
    virtual void fill(double value);                                 // 14
    virtual void fillNA();                                           // 15: fill(NA)
    // 16: 1 on success; callers test the pending error.
    virtual int resize(int columns, int rows, double fillValue, int keep);
    virtual Vector* extractColumn(int index) const;                         // 17 "@COLUMNEXTRACT"
    // 18: source is a vector, or a matrix whose first column is taken.
    virtual void setColumn(const nvMatrix& source, int index);
    virtual double conditionNumber(int normType) const;                     // 19 "@COND"
    virtual double determinant() const;                                     // 20 "@DET"
    virtual Vector* vec() const;                                            // 21 "@VEC"
    virtual Vector* vech() const;                                           // 22 "@VECH"
    virtual Vector* mainDiagonal() const;                                   // 23 "@GETMAINDIAGONAL"
    virtual TriangularMatrix* crossProduct(TriangularMatrix* result) const; // 24
    virtual nvMatrix* inverse() const;                                      // 25 "@INVERSE"
    virtual nvMatrix* kronecker(const nvMatrix& other, nvMatrix* result) const; // 26
    virtual Vector* toVector() const;                                           // 27
    virtual double norm(int type) const;                                        // 28 "@NORM": NA
    virtual int rank(double tolerance) const;                                   // 29 "@RANK"
    virtual Vector* extractRow(int index) const;                                // 30 "@ROWEXTRACT"
    // 31: source is a row vector, or a matrix whose first row is taken.
    virtual void setRow(const nvMatrix& source, int index);
    virtual void solveSystem(const nvMatrix& rightHandSide, nvMatrix& result) const; // 32
    virtual void placeSubmatrix(const nvMatrix& matrix, int column, int row);        // 33
    // 34 "@SUBEXTRACT": -1 for c2 or r2 means the last column or row.
    virtual nvMatrix* extractSubmatrix(int c1, int r1, int c2, int r2) const;
    virtual double trace() const;                                 // 35 "@TRACE"
    virtual Vector* makeUnitVector(Vector* result, int n, int i); // 36 "@UNITVECTOR"
    virtual vstring& displayName() const;                         // 37: the name
    // 38: the columns' covariance matrix with listwise deletion of rows
    // holding an NA (population moments); groups take their observations
    // from the sample, matrices ignore it. Default: error 156, null.
    virtual TriangularMatrix* covarianceMatrix(const sample* smpl) const;
    // The correlation matrix of the virtual covariance matrix; null on error.
    TriangularMatrix* correlationMatrix(const sample* smpl) const;
    // correlationMatrix when the flag is set, else covarianceMatrix.
    TriangularMatrix* covarianceOrCorrelation(int correlation, const sample* smpl) const;

    // The READ and WRITE procedures of foreign files.
    virtual int prepareRead(ReadWriteRequest& request);                 // 39: nothing
    virtual void nameReadMembers(ReadWriteRequest& request);            // 40: nothing
    virtual void dropIfAllNA(ReadWriteRequest& request);                // 41: nothing
    virtual int hasNACode(const ReadWriteRequest& request) const;       // 42
    virtual vstring& naCodeText(const ReadWriteRequest& request) const; // 43: "NA"
    // 44: the READ (direction 0) or WRITE (1) procedure of the object,
    // through foreignFileServices; error 400 while none is installed. An
    // empty argument text from a menu asks for the file in its dialogs.
    virtual void readWriteFile(int direction, const vstring& typedArguments, const vstring* options,
                               int optionCount);
    virtual void fillBeforeRead(double value);                          // 45: fill(value)
    virtual std::int64_t cellCountForFile() const;                      // 46: columns x rows
    virtual void mapReadPosition(ReadWriteRequest& request, CellPosition& position); // 47: nothing
    // 48: the k-th cell in column order, or in row order when byRow is set.
    virtual CellPosition positionOfIndex(std::int64_t k, int byRow) const;
    virtual int isValidPosition(CellPosition position) const;                 // 49
    virtual int isHeaderPosition(CellPosition position) const;                // 50: 0
    virtual int isReadablePosition(CellPosition position) const;              // 51: 0
    virtual void storeCell(CellPosition position, double value);              // 52
    virtual void bindMemberName(CellPosition position, const vstring& name);  // 53: nothing
    // 54: WRITE passes the value of the cell at the position (NA for none)
    // to the request's writer.
    virtual void writeCell(ReadWriteRequest& request, CellPosition position);

    // Column flag 1 makes a column vector (flags word 0), 0 a row vector.
    void setOrientation(int columnFlag);
    // The double at cellAddress, NA while an error is pending or without one.
    double cellValueOrNA(int column, int row) const;

  protected:
    nvMatrix() = default;
};

// ---------------------------------------------------------------------------

// A plain buffer of doubles with the vmatrix face: one column of count()
// rows. Its block is an 8-byte head, which holds the one-entry column
// table, followed by the doubles.
class dblArray : public bufferObject, public vmatrix {
  public:
    static constexpr std::int64_t HeadBytes = 8;

    dblArray() = default;
    explicit dblArray(std::int64_t n) { allocate(n); }

    std::int64_t count() const;
    // A new block of n doubles (contents undefined); error 4 when refused.
    void allocate(std::int64_t n);
    // Whether the memory layer can hold an array of n cells now; asked before
    // anything is made or announced for a request of that size.
    static bool memoryCanHold(std::int64_t n);
    void fill(double value);
    // A new buffer holding the same elements; null when an error is pending.
    dblArray* duplicate() const;
    double* elements() const;
    int save(workIOFile& file) override;

    double** columnTable(int firstRow) const override;
    double** columnTableVirtual(int firstRow) const override { return columnTable(firstRow); }
    int columnCount() const override { return 1; }
    int rowCount() const override;
    double* cellAddress(int column, int row) const override;

    void naToLegacyNA();
    void legacyNAToNA();
};

// Stored-data NA code over n doubles: NA becomes 1e-37, and back.
void naToLegacyNA(double* cells, std::int64_t n);
void legacyNAToNA(double* cells, std::int64_t n);

// ---- the double-array record (class 16) ----

class diskBuffer;
class workIOFile;
struct DiskLink;

int saveDoubleArrayRecord(const dblArray& item, workIOFile& file, DiskLink& out);
int saveDoubleArrayRecord(const dblArray& item, workIOFile& file);
dblArray* readDoubleArrayRecord(diskBuffer& record, workIOFile& file);
