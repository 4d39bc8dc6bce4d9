// table.h - the table: a grid of cells with column widths, row flags, a title, a font and options.
//
// Every view that shows numbers or text in rows and columns is a `Table`.
// The base stores no cells: `Table::cellAt` hands out a cell for a column
// and a row, and every reader (text output, freezing, the window) works only
// through that call and the cell's own operations. Dense tables
// (dense_table.h) keep their cells in slots; computed tables build a cell on
// demand into one of the three scratch cells every table carries.
//
// Column widths are in tenths of a character (100 = ten characters). The
// width array has six spare entries beyond the columns, which hold the width
// that columns added later receive. Row flags hide rows in display mode 0
// (the window), mode 1 (text output, printing, freezing) or always, and mark
// rule and label rows.
//
// Any pending error stops construction after the fields are set, leaving a
// table without a grid; callers check the pending error before use.
#pragma once

#include "core/nobject.h"
#include "core/settings.h"
#include "core/vstring.h"
#include "table/table_cells.h"
#include "ui/ui.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TextObject;
class sample;

// Row flags (a 32-bit word per row).
namespace rowflag {
constexpr std::int32_t rowRule = 0x04;     // a double rule across the table
constexpr std::int32_t rowHidden = 0x10;   // never shown
constexpr std::int32_t rowLabel = 0x20;    // column 1's text runs across the rest of the row
constexpr std::int32_t rowNoScreen = 0x40; // hidden in display mode 0
constexpr std::int32_t rowNoPrint = 0x80;  // hidden in display mode 1
} // namespace rowflag

// Table kinds (`tableKind`).
enum TableKind : int {
    TableKindDense = 1,
    TableKindGroupSheet = 2,
    TableKindSeriesSheet = 3,
    TableKindMatrixSheet = 4,
    TableKindFittedResidual = 6,
    TableKindLabel = 7,
    TableKindPoolSheet = 8,
    TableKindGroupReport = 10,
    TableKindPlain = 11,
};

// Display modes of the shown-row rules.
constexpr int DisplayModeScreen = 0;
constexpr int DisplayModeText = 1;

// The width of a new column: ten characters.
constexpr int DefaultColumnWidth = 100;
// Widest text output, in characters.
constexpr int MaxTextOutputWidth = 1024;
// A text line of a table's text output holds the table's width and this
// many characters more, for a text that runs past the last column.
constexpr int TextOverhang = 10;
// Text output lays out the columns that begin within this many characters:
// the widest line and the ten characters after it, and room for a
// right-justified text wider than its column to reach back into the line.
constexpr int LaidOutTextWidth = MaxTextOutputWidth + TextOverhang + 256;

// A table's font, kept as the system's font description with its height in
// points. The stored form (table records) is 50 bytes: five 16-bit numbers,
// the eight one-byte members and the 32-byte face name.
struct TableFont {
    std::int32_t height = 0; // points; 0 = no font
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
    std::uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    char faceName[32] = {};
};
static_assert(sizeof(TableFont) == 60, "the font description is 60 bytes");
constexpr int StoredFontSize = 50;
// The settings' and the stored font descriptions have one layout.
TableFont tableFontOf(const LogFont& font);
LogFont logFontOf(const TableFont& font);
// What the window layer is asked to draw a table in: its own font, or the
// default table font of the settings (9 points when that has no height).
ui::FontRequest tableFontRequest(const TableFont* own);
void encodeStoredFont(const TableFont& font, unsigned char* out);
TableFont decodeStoredFont(const unsigned char* in);

class Table : public viewObject {
  public:
    Table(int columns, int rows, int width);
    ~Table() override = default;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    int typeCode() const override { return TypeTable; }
    int viewMenuIndex() const override { return 22; }
    int procMenuIndex() const override { return 25; }
    int optionsMenuIndex() const override { return 15; }
    // The element check of the object protocol: 0 <= column < columnCount,
    // 0 <= row < rowCount; otherwise error 132 naming the 1-based row and
    // column and the table, when report is set.
    int checkIndex(int column, int row, int report) const override;
    // View 0 is the table itself; view 80 its label.
    nobject* makeView(int n, int report) override;
    // A new user table copied from what this one shows.
    viewObject* freezeCopy() override;
    // On the window layer's printer in strips of columns (table/printer.h);
    // where the layer has no printer, as text like every view.
    void print(const vstring& title, int ask, TBaseWindow* window) override;
    using viewObject::print;

    // ---- virtual operations of tables ----
    virtual void setTitle(const vstring& text) { title_.assign(text); }
    virtual vstring title() const { return title_; }
    // The cell, or null. The base raises the internal error 200.
    virtual cell* cellAt(int column, int row);
    virtual int setCellFlags(int column, int row, int flags);
    virtual int setCellFormat(int column, int row, int code);
    virtual int setCellText(int column, int row, const vstring& text);
    virtual int setCellTextC(int column, int row, const char* text);
    virtual int setCellNumber(int column, int row, double value, double digits);
    virtual int setCellTextAligned(int column, int row, const vstring& text, int flags);
    virtual int setCellTextAlignedC(int column, int row, const char* text, int flags);
    virtual int setCellNumberAligned(int column, int row, double value, double digits, int flags);
    // The index check of the setters: the plain check for most tables; a
    // dense table first grows to take a non-negative index past its edge.
    virtual int checkIndexForWrite(int column, int row, int report) {
        return checkIndex(column, row, report);
    }
    // Sets the row's flags to exactly rowRule.
    virtual void setRowLine(int row);
    virtual bool dependsOnSample() const { return false; }
    // Keeps a copy of the font (null leaves it unchanged).
    virtual void setFont(const TableFont* font);
    virtual bool updateFromWindow() { return false; }
    // A plain table has no transposed form, no row listing and no
    // observations to insert or delete; a paste goes ahead unasked.
    virtual void toggleTranspose() {}
    virtual void listRows() {}
    virtual bool confirmPaste(int column, int row, const char* text) {
        (void)column;
        (void)row;
        (void)text;
        return true;
    }
    virtual void insertDeleteObs() {}

    // ---- the grid ----
    void resizeGrid(int columns, int rows, int width);
    void setColumnWidth(int column, int width);
    int columnWidth(int column) const;
    // The sum of the first n column widths; n negative or not below
    // layoutColumnCount sums over layoutColumnCount columns.
    int totalWidth(int n) const;
    int rowFlags(int row) const;
    void setRowFlags(int row, int flags);
    void hideRowsFrom(int row);
    bool isRowShown(int flags, int mode) const;
    int shownRowCount(int mode) const;
    int shownRowIndex(int n, int mode) const;
    void seekShownRow(int n, int mode);
    void nextShownRow(int mode);
    int cellFlags(int column, int row);
    void addCellFlags(int row, int first, int last, int bits);
    void setRowCellFlags(int row, int flags);
    void setColumnCellFlags(int column, int flags);
    void setLineCells(int row, int first, int last);
    bool isCellBlank(int column, int row, bool strict);
    // The cell's text; false when it is blank (strictly) or has none.
    bool getCellText(int column, int row, int raw, vstring& out);
    int setCellTextCopy(int column, int row, const vstring& text, int flags);
    int setCellTextCopy(int column, int row, const vstring& text);
    const TableFont* tableFont() const { return font_.get(); }

    // ---- output tables ----
    // Writes a long text down column 0 from the row on, each segment as wide
    // as the table (broken at a blank or at "+", "-", "*" or "/" at most 15
    // characters back, the following segments indented by 8 blanks). The row
    // ends on the last row written. Text is measured with the fixed metric
    // of headless runs, every character one digit wide.
    void writeWrappedText(int& row, const vstring& text);
    // The standard first rows of statistical output from the row on: the
    // date and time, the sample, the included observations and, asked for,
    // a rule row; the row ends on the row after them.
    void writeSampleHeader(const sample& range, int& row, bool withRule);
    // The row "Date: mm/dd/yy   Time: hh:mm" of the engine's clock in
    // column 0; the row ends on the next row.
    void writeDateTimeRow(int& row);

    // ---- output ----
    // The table as fixed-width text, one line per element (no line ends).
    std::vector<std::string> textLines();
    // Where each column starts in the text lines of the given shown rows:
    // the columns' widths plus the gutters that keep texts from touching.
    // Only the columns that begin within LaidOutTextWidth, so that a table
    // of many columns costs what its lines can show.
    std::vector<int> textColumnStarts(const std::vector<int>& shownRows);
    // The same lines, each ended by CR LF.
    vstring renderText();
    // A new text object holding the text (the caller owns it).
    TextObject* toTextObject();
    // Widens every column to its longest text, never beyond maximum.
    void autoFitColumns(int maximum);

    int tableKind = TableKindPlain;
    int columnCount = 0;
    int rowCount = 0;
    int layoutColumnCount = 0;
    int headerColumns = 0;
    int headerRows = 0;
    std::vector<std::int32_t> columnWidths; // columnCount + 6 entries
    std::vector<std::int32_t> rowFlagWords; // rowCount entries
    int spreadsheetStyle = 0;
    int gridLines = 0;
    int sampleRowsOnly = 0;
    int labelsShown = 0;
    int editMode = 0;
    int sheetMode = 0;
    int firstRow = 0;
    int headerRuleRow = -1;
    int repeatFirstColumn = 0;
    int rowCursor = 0;
    int changeState = 0;

  protected:
    // Whether the row is shown in the mode, by its flags and sheet mode.
    bool rowShownAt(int row, int mode) const;

    vstring title_;
    std::unique_ptr<TableFont> font_;
    strRefCell textCell;
    valCell numberCell;
    graphCell barCell;
};

// Flags row as a rule and moves row past it. With grow, the table is first
// made to hold the row, and row stays where it is when it cannot be.
void lineRow(Table& table, int& row, bool grow = false);

// The 1-based "(row,column)" text of an index pair, as error 132 shows it.
vstring tableIndexText(int row, int column);

// The header rows of an output table whose sample was narrowed to the
// observations with data, as estimation output writes them: the date and
// time, then the sample's description lines (`sample::makeOutputHeader` of
// a copy: "Sample:" or "Sample(adjusted):" with the range trimmed to its
// included ends, "Included observations: n", "Excluded observations: m"
// when some inside the range are left out, " after adjusting endpoints"
// after the last line when the ends moved), each wrapped over as many rows
// as the table's width needs, and, asked for, a rule row. The row ends on
// the row after them; nothing is written while an error is pending.
void writeDateSampleHeader(Table& table, const sample& range, int& row, bool withRule);
