// output_filters.h - spools and the text, CSV and rich-text renderings of tables.
//
// A table leaves the system as bytes in one of three renderings (output
// filters): plain text with tab-separated cells, comma-separated values and
// rich text. The bytes go into a spool: a memory buffer that grows by
// doubling (for the clipboard) or a file. A filter is made for one
// document: beginDocument, any number of writeTable / writeGraph /
// writeLine, endDocument, all on one spool. Rows are counted in the rows a
// table shows in display mode 0 (the window's rows), so that a copy takes
// what the user selected.
//
// Tables pasted in come through `pasteTableText`: tab-separated cells,
// lines ended by CR, LF, CR LF or LF CR, each cell cut at 2048 characters.
#pragma once

#include "core/vstring.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Table;
struct TableFont;

class Spool {
  public:
    virtual ~Spool() = default;
    virtual void putByte(unsigned char byte) = 0;
    virtual void write(const char* bytes, std::size_t count) = 0;
    void writeText(const char* text);
    void writeString(std::string_view text) { write(text.data(), text.size()); }
    // The file's bytes as upper-case hexadecimal digits; false when it
    // cannot be read.
    virtual bool writeFileAsHex(const std::string& path) = 0;
};

class RamSpool : public Spool {
  public:
    // 100 bytes when the capacity is 0 or less.
    explicit RamSpool(long capacity);
    void putByte(unsigned char byte) override;
    void write(const char* bytes, std::size_t count) override;
    bool writeFileAsHex(const std::string& path) override;
    std::size_t length() const { return length_; }
    std::size_t capacity() const { return capacity_; }
    std::string_view bytes() const { return std::string_view(buffer_.get(), length_); }

  private:
    void reserveFor(std::size_t extra);
    // Not cleared when made: only the bytes written are ever read.
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t length_ = 0;
};

class DiskSpool : public Spool {
  public:
    // Opens (emptying) the file; ok() tells whether it could.
    explicit DiskSpool(const std::string& path);
    ~DiskSpool() override;
    DiskSpool(const DiskSpool&) = delete;
    DiskSpool& operator=(const DiskSpool&) = delete;
    bool ok() const { return file_ != nullptr; }
    void putByte(unsigned char byte) override;
    void write(const char* bytes, std::size_t count) override;
    // CR LF after the digits of every full block of 256 bytes.
    bool writeFileAsHex(const std::string& path) override;

  private:
    std::FILE* file_ = nullptr;
};

// Filter kinds of makeOutputFilter.
inline constexpr int OutputKindText = 1;
inline constexpr int OutputKindRtf = 2;
inline constexpr int OutputKindCsv = 3;

class nobject;

// The cell texts of one selection, kept by one rendering for the next so
// that each cell's text is worked out once: entry i * columns + j is the
// cell in column j of the i-th row written.
struct CellTextMemo {
    std::string bytes;
    std::vector<std::size_t> ends; // end of each entry's text in bytes
    std::vector<char> has;         // whether the entry has a text at all
    int columns = 0;
    bool replaying = false;
};

class TextFilter {
  public:
    virtual ~TextFilter() = default;
    virtual const char* fileExtension() const { return "txt"; }
    virtual const char* clipboardFormat() const { return "text/plain"; }
    virtual void beginDocument(Spool& spool, const TableFont* font);
    virtual void endDocument(Spool& spool);
    // Rows count shown rows in display mode 0 from first; raw asks numbers
    // at full precision.
    virtual void writeTable(Spool& spool, Table& table, int first, int rows, int firstColumn,
                            int columns, bool raw);
    // A graph as a picture; false when the rendering has none.
    virtual bool writeGraph(Spool& spool, nobject& graph);
    virtual void writeLine(Spool& spool, std::string_view line);
    // Shares cell texts through the memo: the text filter fills an empty
    // one, the rich-text filter reads a filled one (null stops sharing).
    void shareCellTexts(CellTextMemo* memo) { memo_ = memo; }

  protected:
    // The cell's text as the row walk gives it.
    static bool cellText(Table& table, int column, int row, bool raw, std::string& out);
    virtual void writeRow(Spool& spool, Table& table, int row, int firstColumn, int columns);
    bool raw_ = false;
    CellTextMemo* memo_ = nullptr;
    int rowIndex_ = 0; // the row being written, counted from the first
    std::string line_; // one row's bytes
    std::string cell_; // one cell's text
};

class CSVFilter : public TextFilter {
  public:
    const char* fileExtension() const override { return "csv"; }
    const char* clipboardFormat() const override { return "Csv"; }

  protected:
    void writeRow(Spool& spool, Table& table, int row, int firstColumn, int columns) override;
};

class RTFFilter : public TextFilter {
  public:
    const char* fileExtension() const override { return "rtf"; }
    const char* clipboardFormat() const override { return "Rich Text Format"; }
    void beginDocument(Spool& spool, const TableFont* font) override;
    void endDocument(Spool& spool) override;
    void writeTable(Spool& spool, Table& table, int first, int rows, int firstColumn, int columns,
                    bool raw) override;
    // The graph's picture as a PNG (through the graph picture service),
    // written to a private temporary file that is removed afterwards; false
    // when no picture writer is installed or it fails.
    bool writeGraph(Spool& spool, nobject& graph) override;
    void writeLine(Spool& spool, std::string_view line) override;

  private:
    int fontHeight_ = 10;
    int digitWidth_ = 7;
    int alignment_ = 0;
    int underline_ = 0;
    int merge_ = 0;
};

// A new filter of the kind; null for any other kind.
std::unique_ptr<TextFilter> makeOutputFilter(int kind);
// Rich-text escaping: a backslash before every "\", "{" and "}".
std::string escapeRtf(std::string_view text);

// One whole document of the selection in the kind, into out (the text and
// CSV renderings end with their zero byte).
void renderTableSelection(Table& table, int kind, int first, int rows, int firstColumn, int columns,
                          bool raw, std::string& out);
// The two clipboard renderings of the selection, rich text and plain text
// (with its zero byte), the same bytes as two renderTableSelection calls
// but with each cell's text worked out once.
void renderTableSelectionRtfAndText(Table& table, int first, int rows, int firstColumn, int columns, bool raw,
                                    std::string& rtf, std::string& text);

// ---- paste ----

// Longest cell text a paste writes.
inline constexpr int PasteCellLimit = 2048;

// The shape of a paste text: rows = 1 plus the line ends followed by more
// text (a CR LF or LF CR pair counts once); columns = the most
// tab-separated fields of the lines that hold a tab (0 when none does).
void measurePasteText(std::string_view text, int& rows, int& columns);

struct PasteReport {
    int cells = 0;    // cells written
    int cutCells = 0; // cells cut at PasteCellLimit characters
};
// Writes the text into the table from the column and the shown row (display
// mode 0) on; reading stops at a NUL. The text is engine text (Windows-1252).
PasteReport pasteTableText(Table& table, int column, int firstShownRow, std::string_view text);
