// dense_table.h - tables that store their cells: output tables, user tables, the table record.
//
// A `DenseTable` keeps its cells as 16-byte `DenseCell` slots in the
// object's data block, row after row (column c, row r at r x columnCount +
// c). It grows by itself when a setter writes at a non-negative index past
// its edge, so output code can size a table roughly and fill it row by row;
// reading never grows it. `DenseTable::cellAt` copies a slot into one of the
// scratch cells, valid until the next `cellAt` on the same table.
//
// `DenseSheet` is the user table object (TABLE): a dense table that stands
// in a workfile, is edited cell by cell, frozen from any table, and saved as
// a record of class 29. Its texts of ten characters or more live in the
// table's `CellStrings`, named by a handle in the slot; the stored record
// carries one string link per such slot, in slot order, and writes the
// handle bytes of the slots as zeros, so the same table always saves to the
// same bytes.
//
// Invariants: the data block holds exactly columnCount x rowCount slots;
// every kind-1 slot's handle is either 0 or in use in `strings`, and no two
// slots share a handle.
#pragma once

#include "table/table.h"

#include <cstdint>

class diskBuffer;
class workIOFile;

// Files above these versions hold the table fields named.
constexpr int FirstVersionWithRepeatFirstColumn = 800004;
constexpr int FirstVersionWithTableFont = 800014;

// The fixed part of a table record without its arrays and string links.
constexpr int TableRecordBaseSize = 104;

class DenseTable : public Table {
  public:
    // A columns x rows table of empty slots (kind 0, flags cellCentre). A
    // non-zero style lays it out as a sheet: spreadsheetStyle, one header
    // column and row, grid lines and the heading rule under row 0.
    DenseTable(int columns, int rows, int width, int style);
    ~DenseTable() override = default;

    // Writes the table's record (class 29) into the file's save target.
    int save(workIOFile& file) override;
    int checkIndexForWrite(int column, int row, int report) override;
    cell* cellAt(int column, int row) override;
    int setCellFlags(int column, int row, int flags) override;
    int setCellFormat(int column, int row, int code) override;
    int setCellText(int column, int row, const vstring& text) override;
    int setCellNumber(int column, int row, double value, double digits) override;
    int setCellTextAligned(int column, int row, const vstring& text, int flags) override;
    int setCellNumberAligned(int column, int row, double value, double digits, int flags) override;

    // Copies a slot into the table (with growth); the former slot's text
    // is not freed, so callers use it on empty slots.
    int putCell(int column, int row, const DenseCell& slot);
    // A new grid of the size keeping what fits; error 136 for a dimension
    // of 0 or less.
    void resize(int columns, int rows);
    void insertColumnsRows(int addColumns, int addRows, int atColumn, int atRow);
    void deleteColumnsRows(int deleteColumns, int deleteRows, int atColumn, int atRow);
    // The number of kind-1 slots.
    int stringCellCount() const;
    // Exchanges grid, cells, texts, title, font and settings with the other
    // table; each keeps its own object header (name, label, window).
    void exchangeContents(DenseTable& other);

    DenseCell* slots();
    const DenseCell* slots() const;
    const DenseCell* slotAt(int column, int row) const;
    const CellStrings& cellStrings() const { return strings; }
    // Stores a scratch cell's flags, kind and payload into the slot and
    // marks the table modified.
    void storeCell(int column, int row, const cell& scratch);

  protected:
    // For readers: a table with its grid sized and its slots still to come.
    struct FromRecord {};
    explicit DenseTable(FromRecord);
    // Frees the text of a kind-1 slot and clears its handle.
    void freeSlotString(DenseCell& slot);
    // Grows the table to `rows` rows at the end, in place when the block
    // has room.
    void appendRows(int rows);
    // Rebuilds the grid with the slots of the old one that map to it: old
    // column i goes to columnMap[i] (-1: dropped), rows likewise.
    void rebuildGrid(int columns, int rows, const std::vector<int>& columnMap,
                     const std::vector<int>& rowMap, int newColumnWidth);
    // Sizes the data block for columns x rows slots; false on failure.
    bool allocateSlots(std::int64_t columns, std::int64_t rows);

    strCell stringCell;
    inlineCell shortTextCell;
    CellStrings strings;
};

// A dense table its window rebuilds when the sample changes.
class ActiveDenseTable : public DenseTable {
  public:
    using DenseTable::DenseTable;
    bool dependsOnSample() const override { return true; }
};

class DenseSheet : public DenseTable {
  public:
    DenseSheet(int columns, int rows, int width, int style);
    // A frozen copy of what the source shows in display mode 1.
    explicit DenseSheet(Table& source);
    // The table of a class-29 record; the error is pending on failure.
    DenseSheet(diskBuffer& record, workIOFile& file);

    // Text typed or pasted: a number text (NA included) becomes a number
    // cell keeping its format, anything else a text cell.
    int setCellTextC(int column, int row, const char* text) override;
    // Flags every cell of the row as a rule (adding missing rows first).
    void setRowLine(int row) override;
    bool updateFromWindow() override { return true; }
    // Printing trims the empty columns and rows at the end first.
    void print(const vstring& title, int ask, TBaseWindow* window) override;
    using viewObject::print;
    // Deletes the columns and rows after the last that hold something; at
    // least one of each stays. True when anything was deleted.
    bool trimEmpty();

    std::int32_t selLeft = -1, selRight = -1, cursorCol = -1;
    std::int32_t selTop = -1, selBottom = -1, cursorRow = -1;
    std::int32_t scrollPosX = 0, scrollPosY = 0, selectionShown = 0;

  private:
    void readRecord(diskBuffer& record, workIOFile& file);
};

// The table a view built, or null (the table deleted) when an error is
// pending: no half-built table is shown.
DenseTable* finishedTable(DenseTable* table);

// The size of a TABLE declaration: rows then columns, each at least 1, as
// a DenseSheet of width 100 and style 0.
DenseSheet* makeUserTable(int rows, int columns);
