// transfer_target.h - how a READ or WRITE maps file cells to the cells of its object.
//
// The read and write loops of foreign_file.h know nothing of the object
// they fill or empty. A `TransferTarget` answers for it: which members take
// part (`prepareMembers`), whether the description is complete
// (`checkFileSpec`), the defaults of the object's kind (`applyDefaults`),
// which cell of the object a file position stands for, what stands in the
// header row and column of a written file, and how names read from a file
// become series. Three kinds exist: numeric matrices and vectors
// (`MatrixTarget`), the symmetric matrix (`SymmetricTarget`, read through a
// full square and checked), groups of series (`GroupTarget`) and the
// series of a pool list (`PoolTarget`, pool_target.h).
//
// Positions. A file position is (row, column) counted from the first data
// item, negative for header rows and columns. For matrices the object
// position is (row, column) of the matrix; for groups it is (position in
// the transfer's sample, member), so that the staging below is indexed
// directly. Write positions of groups are the same, with row -1 for the
// names row and column -1 for the date column.
//
// Staging. A READ does not write into the object while it runs: values go
// into new storage filled with NA (`fillBeforeRead`), and only a read that
// ends without an error copies them into the object (`commitRead`). A read
// that fails leaves every existing matrix and series as it was, and
// `abandonRead` removes the series that this read made. The exception is a
// series this read made itself (`stageInPlace`): nothing else sees its
// values and a failed read removes it, so its column is staged in the
// series' own storage instead of in a second copy.
#pragma once

#include "core/na.h"
#include "foreign/file_info.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ForeignFile;
class nvMatrix;
class sample;
class series_list;
class TriangularMatrix;
class Matrix;

// Pools use the third integer: a pool's object position is (observation,
// member, cross-section).
struct TransferPosition {
    int row = 0;
    int column = 0;
    int crossSection = 0;
};

// Columns staged for a read. A column is filled with NA only up to where
// values arrive (`filled`), so the new storage is written once, not filled
// first and overwritten; `finish` fills the rest.
struct StagedColumns {
    // Columns of a megabyte or more are blocks of their own (in large pages
    // where the system has them: a first touch of fresh small pages costs
    // about as much as the parse that fills them); smaller ones come from
    // new[]. The deleter knows which.
    struct Release {
        std::size_t blockBytes = 0; // 0: from new[]
        void operator()(double* cells) const;
    };
    std::vector<std::unique_ptr<double[], Release>> storage;
    std::vector<double*> columns;
    std::vector<int> filled; // cells 0 .. filled - 1 of each column are set
    int rows = 0;

    bool allocate(int columnCount, int rowCount);
    void store(int column, int row, double value) {
        double* cells = columns[static_cast<std::size_t>(column)];
        int& done = filled[static_cast<std::size_t>(column)];
        if (row >= done) {
            for (int r = done; r < row; ++r)
                cells[r] = NA;
            done = row + 1;
        }
        cells[row] = value;
    }
    // Fills every column's unset tail with NA.
    void finish();
};

class TransferTarget {
  public:
    virtual ~TransferTarget() = default;

    // The members of a group from the argument text; nothing for matrices.
    virtual void prepareMembers(FileInfo& info) { (void)info; }
    // False when the description is incomplete; the message goes to the
    // status line when asked. Raises nothing.
    virtual bool checkFileSpec(FileInfo& info, bool withMessages);
    virtual void applyDefaults(FileInfo& info);

    // Groups and pools: the transfer's sample from the description (the
    // workfile's current sample when empty); false with the error pending.
    virtual bool setSample(const FileInfo& info) {
        (void)info;
        return true;
    }
    // True when rows are observations of a sample (groups, pools): the
    // worksheets size their range from them.
    virtual bool rowsAreObservations() const { return false; }

    // Columns of the object (members of a group); rows per column
    // (observations of the sample for a group).
    virtual int columnCount() const = 0;
    virtual int rowsPerSeries() const = 0;

    // ---- READ ----
    // New storage for the read, every cell NA.
    virtual void fillBeforeRead() = 0;
    virtual void mapReadPosition(TransferPosition& position) const { (void)position; }
    virtual bool isValidPosition(TransferPosition position) const;
    virtual void storeCell(TransferPosition position, double value) = 0;
    // mapReadPosition, then storeCell when the position is valid; true when
    // the value was stored (one call per number in the read loop).
    virtual bool storeIfValid(TransferPosition& position, double value);
    // The staged columns when a file position (row, column) is directly
    // cell [column][row] of them, valid for 0 <= row < rowsPerSeries and
    // 0 <= column < columnCount; null otherwise. Lets the read loop store
    // without a call per number (`storeDirect`).
    virtual StagedColumns* directColumns() { return nullptr; }
    // Once the members are final (after the names line) and before any
    // value is stored: columns whose member this read made, and which
    // nothing else shares, stage in the member's own storage.
    virtual void stageInPlace() {}
    virtual bool isHeaderPosition(TransferPosition position, const FileInfo& info) const;
    virtual void bindMemberName(const std::string& name, TransferPosition position);
    // The staged values become the object's.
    virtual void commitRead() = 0;
    // The read failed: what it made goes again (the object is unchanged).
    virtual void abandonRead() {}
    virtual void nameReadMembers() {}
    virtual void dropIfAllNA() {}

    // ---- WRITE ----
    virtual std::int64_t cellCountForFile(const FileInfo& info) const;
    virtual TransferPosition positionOfIndex(std::int64_t k, const FileInfo& info) const;
    virtual bool isWriteHeaderPosition(TransferPosition position, const FileInfo& info) const;
    // The position the file writes a header cell at (object positions of
    // pools differ from the file's rows); the position itself elsewhere.
    virtual TransferPosition outputPosition(TransferPosition position,
                                            const FileInfo& info) const {
        (void)info;
        return position;
    }
    // Header columns before the data of a line written by observation (the
    // date column of a group); the bulk writer asks `rowHeaderText` for them.
    virtual int rowHeaderColumns(const FileInfo& info) const {
        return info.writeDates && info.isWrite ? 1 : 0;
    }
    // Header cell h of output row r as text (the date of the row's observation).
    virtual std::string rowHeaderText(int row, int h, const FileInfo& info) const;
    // The observation whose date is header cell h of output row r, or -1
    // when the cell holds another text; the bulk writer formats those dates
    // on its worker threads (ForeignFile::dateTextOf).
    virtual int rowHeaderDateObservation(int row, int h, const FileInfo& info) const;
    // The value of a data cell (NA when missing).
    virtual double cellValue(TransferPosition position) const = 0;
    // Writes the data cell at the position into the file: its value through
    // the file's writeNumber.
    virtual void writeCell(ForeignFile& file, TransferPosition position);
    // True when gatherColumn gives the data cells of every column.
    virtual bool gathersColumns() const { return false; }
    // cellValue of (row, column) for the rows [firstRow, endRow), into out.
    // Reads memory only, so worker threads may call it at once.
    virtual void gatherColumn(int column, int firstRow, int endRow, double* out) const {
        (void)column;
        (void)firstRow;
        (void)endRow;
        (void)out;
    }
    // The label of a header cell ("" when it has none); sets isDate and the
    // observation when the cell is a date.
    virtual std::string headerLabel(TransferPosition position, const FileInfo& info, bool& isDate,
                                    int& observation) const;

  protected:
    int rows_ = 0;
    int columns_ = 0;
};

// Matrices, vectors and coefficient vectors.
class MatrixTarget : public TransferTarget {
  public:
    explicit MatrixTarget(nvMatrix& matrix);
    int columnCount() const override { return columns_; }
    int rowsPerSeries() const override { return rows_; }
    void fillBeforeRead() override;
    void storeCell(TransferPosition position, double value) override;
    void commitRead() override;
    double cellValue(TransferPosition position) const override;
    // The matrix passes the cell itself (nvMatrix::writeCell).
    void writeCell(ForeignFile& file, TransferPosition position) override;

  protected:
    nvMatrix& matrix_;
    std::vector<double> staged_; // row after row
};

// The symmetric matrix: written as the full square; read into a full
// square that must be symmetric (error 124 otherwise, the matrix unchanged).
class SymmetricTarget : public MatrixTarget {
  public:
    explicit SymmetricTarget(nvMatrix& matrix) : MatrixTarget(matrix) {}
    void commitRead() override;
};

// A target whose read values stage in columns that file positions address
// as they stand: (row, column) is cell [column][row] of the staging.
class StagedTarget : public TransferTarget {
  public:
    bool storeIfValid(TransferPosition& position, double value) override;
    StagedColumns* directColumns() override;

  protected:
    StagedColumns staged_;
};

// Groups of series over the transfer's sample; staged per member, per
// sample position.
class GroupTarget : public StagedTarget {
  public:
    GroupTarget(series_list& group, bool isWrite);
    ~GroupTarget() override;

    void prepareMembers(FileInfo& info) override;
    bool checkFileSpec(FileInfo& info, bool withMessages) override;
    int columnCount() const override;
    int rowsPerSeries() const override;

    void fillBeforeRead() override;
    void storeCell(TransferPosition position, double value) override;
    void stageInPlace() override;
    bool isHeaderPosition(TransferPosition position, const FileInfo& info) const override;
    void bindMemberName(const std::string& name, TransferPosition position) override;
    void commitRead() override;
    void abandonRead() override;
    void nameReadMembers() override;
    void dropIfAllNA() override;

    std::int64_t cellCountForFile(const FileInfo& info) const override;
    TransferPosition positionOfIndex(std::int64_t k, const FileInfo& info) const override;
    bool isWriteHeaderPosition(TransferPosition position, const FileInfo& info) const override;
    double cellValue(TransferPosition position) const override;
    bool gathersColumns() const override { return true; }
    void gatherColumn(int column, int firstRow, int endRow, double* out) const override;
    std::string headerLabel(TransferPosition position, const FileInfo& info, bool& isDate,
                            int& observation) const override;

    // Sets the sample from the description's sample text (the workfile's
    // current sample when empty); false with the error pending on failure.
    bool setSample(const FileInfo& info) override;
    bool rowsAreObservations() const override { return true; }
    const sample* transferSample() const { return sample_.get(); }

  private:
    void refreshShape();

    series_list& group_;
    bool isWrite_;
    std::unique_ptr<sample> sample_;
    std::vector<int> observations_;      // the sample's included observations
    std::vector<std::string> madeNames_; // series this read created or named
    bool argumentIsInteger_ = false;
};

// The sample of a group or pool transfer: the description's sample text
// over the workfile's current sample (that sample when empty), and its
// included observations in order. False with the error pending.
bool makeTransferSample(const FileInfo& info, std::unique_ptr<sample>& made,
                        std::vector<int>& observations);

// The target of an object; null for an object that READ and WRITE do not
// serve (error 616 is the caller's).
std::unique_ptr<TransferTarget> makeTransferTarget(nvMatrix& object, bool isWrite);
