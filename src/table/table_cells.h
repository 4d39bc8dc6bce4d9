// table_cells.h - the cells of tables: kinds, flags, number formats and the 16-byte dense slot.
//
// A cell is what `Table::cellAt` hands out for one column and row. Cells are
// never allocated alone: they are either scratch members of a table, filled
// on demand, or 16-byte `DenseCell` slots of a dense table (dense_table.h),
// which a table copies into one of its scratch cells when asked. A scratch
// cell is valid until the next `cellAt` on the same table.
//
// Kinds: 1 text held in a string, 2 a matrix element (spreadsheets), 3 a
// number with its display format, 4 a text bar of marks, 5 a short text held
// inline (at most 9 characters), 6 the text scratch of computed tables.
// Kinds 2 and 6 never stand in a slot: exporting gives kind 3, or 1 / 5.
//
// A kind-1 slot does not hold its text: bytes 6-9 hold a handle into the
// owning table's `CellStrings`, so slots can be copied and moved as plain
// bytes; the table frees the text when the slot is overwritten or dropped.
#pragma once

#include "core/vstring.h"

#include <cstdint>
#include <string>
#include <vector>

class vmatrix;

// Cell flags (the flags byte).
namespace cellflag {
constexpr std::uint8_t cellProtected = 0x01;    // not editable in place; dropped on export
constexpr std::uint8_t cellRight = 0x02;        // right-justified
constexpr std::uint8_t cellCentre = 0x04;       // centred (neither: left); every new cell has it
constexpr std::uint8_t cellRule = 0x08;         // a double rule across the cell
constexpr std::uint8_t cellBottomLine = 0x10;   // a line along the bottom
constexpr std::uint8_t cellUnderline = 0x20;    // underlined text
constexpr std::uint8_t cellParens = 0x40;       // a number in parentheses
constexpr std::uint8_t cellVerticalLine = 0x80; // a vertical line along the edge
} // namespace cellflag

// The alignments a view gives a cell's text (left is neither flag).
namespace cellalign {
constexpr int Left = 0;
constexpr int Right = cellflag::cellRight;
constexpr int Centred = cellflag::cellCentre;
} // namespace cellalign

// Cell kinds (the kind byte; the same codes mark dense slots).
enum CellKind : std::uint8_t {
    CellKindEmpty = 0,
    CellKindString = 1,
    CellKindMatrix = 2,
    CellKindValue = 3,
    CellKindGraph = 4,
    CellKindInline = 5,
    CellKindStringRef = 6,
};

// Longest text a short-text (inline) cell holds.
constexpr int InlineTextLimit = 9;

// The 16-byte slot of a dense table, also the transfer record of
// `cell::exportTo` and the stored form of a cell in a table record.
struct DenseCell {
    std::uint8_t unused[4]; // carry nothing; written as zeros
    std::uint8_t flags;
    std::uint8_t kind;
    std::uint8_t payload[10]; // by kind (see the accessors below)
};
static_assert(sizeof(DenseCell) == 16, "a dense slot is 16 bytes");

// A fresh slot: kind 0, flags cellCentre, all else zero.
DenseCell emptyDenseCell();
// Kind 1: the handle of the slot's text (bytes 6-9), 0 for none.
std::uint32_t slotStringHandle(const DenseCell& slot);
void setSlotStringHandle(DenseCell& slot, std::uint32_t handle);
// Kind 3: the format (byte 6 width, signed; byte 7 decimals) and the double (bytes 8-15).
double slotNumber(const DenseCell& slot);
void setSlotNumber(DenseCell& slot, double value);

// The texts of a dense table's kind-1 slots, by handle (1-based; 0 = none).
// Freed handles are reused.
class CellStrings {
  public:
    std::uint32_t add(const std::string& text);
    void release(std::uint32_t handle);
    // Null for 0 or a handle not in use.
    const std::string* at(std::uint32_t handle) const;
    void clear();

  private:
    std::vector<std::string> texts_;
    std::vector<char> used_;
    std::vector<std::uint32_t> free_;
};

class cell {
  public:
    explicit cell(std::uint8_t kindCode) : kind(kindCode) {}
    virtual ~cell() = default;

    // The cell's text; false when it has none. raw asks numbers for full
    // precision instead of their display format.
    virtual bool text(vstring& out, int raw) const;
    // The same text into a standard string (numbers write it there
    // directly, which copies of many cells use).
    virtual bool textInto(std::string& out, int raw) const;
    // The text to show in a column of the given width in characters.
    virtual void textForWidth(vstring& out, int width) const;
    virtual void setText(const vstring& text);
    virtual bool isEmpty() const { return true; }
    // Whether an empty cell of this kind may be left out of copies.
    virtual bool skipWhenEmpty() const { return true; }
    // Writes the cell into a slot (flags without cellProtected); a text in a
    // string goes into strings, which own it from then on.
    virtual void exportTo(DenseCell& slot, CellStrings& strings) const;
    // Stores a double under a digits setting (0 keeps the format).
    virtual void setNumber(double value, double digits);
    virtual void setNumberFormat(int code);

    std::uint8_t flags = cellflag::cellCentre;
    std::uint8_t kind;
};

// Kind 1: a text in a string (none when empty).
class strCell : public cell {
  public:
    strCell() : cell(CellKindString) {}
    bool text(vstring& out, int raw) const override;
    void setText(const vstring& text) override;
    bool isEmpty() const override { return !hasText; }
    void exportTo(DenseCell& slot, CellStrings& strings) const override;
    // The number as its text under the digits setting (-10 for 0).
    void setNumber(double value, double digits) override;

    std::string chars;
    bool hasText = false;
};

// Kind 6: the text scratch of computed tables; a string held by value.
class strRefCell : public strCell {
  public:
    strRefCell() { kind = CellKindStringRef; }
};

// The numeric kinds: a display format and a value; by itself empty and NA.
class numCell : public cell {
  public:
    explicit numCell(std::uint8_t kindCode) : cell(kindCode) {}
    bool text(vstring& out, int raw) const override;
    bool textInto(std::string& out, int raw) const override;
    void setNumberFormat(int code) override;
    virtual double value() const;
    // A digits setting written as a float: the whole part is the width and,
    // when it is at least 1, the first decimal digit the decimals.
    void setFormat(double digits);

    std::int8_t width = -10;
    std::uint8_t decimals = 0;
};

// Kind 3: a number; never empty.
class valCell : public numCell {
  public:
    valCell() : numCell(CellKindValue) {}
    bool isEmpty() const override { return false; }
    void setText(const vstring& text) override;
    void exportTo(DenseCell& slot, CellStrings& strings) const override;
    void setNumber(double value, double digits) override;
    double value() const override { return number; }

    double number = 0;
};

// Kind 2: element (column, row) of a matrix, series or group, read and
// written in place through the matrix interface; empty when there is no
// matrix or no such element. Exported as a number (kind 3).
class matCell : public numCell {
  public:
    matCell() : numCell(CellKindMatrix) {}
    bool isEmpty() const override { return element() == nullptr; }
    // Parses the text (commas allowed, NA for no number) into the element.
    void setText(const vstring& text) override;
    void setNumber(double value, double digits) override;
    void exportTo(DenseCell& slot, CellStrings& strings) const override;
    double value() const override;
    // The element's double; null when there is none.
    double* element() const;

    const vmatrix* matrix = nullptr;
    std::int32_t row = 0;
    std::int32_t column = 0;
};

// Kind 4: a text bar. Ten marks on a scale of 0 to 253, 255 for none.
class graphCell : public cell {
  public:
    graphCell();
    bool text(vstring&, int) const override { return false; }
    void textForWidth(vstring& out, int width) const override;
    bool skipWhenEmpty() const override { return false; }
    void exportTo(DenseCell& slot, CellStrings& strings) const override;

    std::uint8_t marks[10];
};

// Kind 5: a short text held inline with its terminator.
class inlineCell : public cell {
  public:
    inlineCell() : cell(CellKindInline) {}
    bool text(vstring& out, int raw) const override;
    void setText(const vstring& text) override;
    bool isEmpty() const override { return chars[0] == '\0'; }
    void exportTo(DenseCell& slot, CellStrings& strings) const override;

    char chars[10] = {};
};

// The display text of a number under a cell's format and flags (the
// numeric kinds' text with raw 0).
vstring numberCellText(double value, std::int8_t width, std::uint8_t decimals, std::uint8_t flags);
