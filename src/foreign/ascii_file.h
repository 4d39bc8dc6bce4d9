// ascii_file.h - delimited plain text files: the tokenizer, numbers, the writer.
//
// READ splits the file into items under the settings of `AsciiOptions`:
// delimiters (blank, comma, tab, letters, custom characters; line ends
// always), quotes (" or '), line ends (CR LF, CR and LF each end a line
// once), comment lines, header lines, skipped rows and columns. Each item
// becomes a number, a missing value or a text (a candidate name). An item
// that ends its line ends the row when the file is a rectangle; otherwise
// items are counted and placed in order (`readCellPosition`). WRITE puts
// one value per item with a tab, a comma or a blank between them and CR LF
// at the end of each line.
//
// Before a READ the file's first megabyte is scanned for its delimiter
// (`scanDelimiters`) and its first data line is read once to guess whether
// it holds names (`sniffNameLine`). The reader sees the rest of the file
// for the scan as it loads it, so a large file is read once; a byte there
// that changes the delimiter makes the READ start again from a scan of
// the whole file (`finishDelimiterScan`).
//
// The tokenizer is one pass over the input buffer. Runs of ordinary
// characters are found with a table of character classes and copied at
// once; numbers are converted with std::from_chars. The item text lives in
// one buffer that keeps its capacity, so reading allocates nothing per item.
//
// Large files take the bulk paths at the end of ascii_file.cpp: whole
// blocks of lines parsed by the worker threads on a READ, rows formatted by
// them on a WRITE, with the same values and the same bytes as the item loops.
#pragma once

#include "foreign/foreign_file.h"

#include <string>
#include <string_view>

class IOSpecification;

struct ItemResult {
    bool isNumber = false;
    bool atEnd = false;
    bool hasText = false;
};

class AsciiFile : public ForeignFile {
  public:
    // The target may be null (the name sniff reads without one). The NA
    // text of the options is upper-cased in place.
    AsciiFile(IOSpecification& stream, TransferTarget* target, FileInfo& info);

    // The tokenizer: the next item, its text (trimmed), value and position.
    ItemResult readItem();
    // Turns the item text into the item value; true for a number or a
    // missing value.
    bool parseNumberItem();

    bool readRecord() override;
    bool readInBulk() override;
    std::int64_t firstBulkCell(std::int64_t count) override;
    void writeCellsInBulk(std::int64_t first, std::int64_t count) override;
    void writeNumber(double value, TransferPosition position) override;
    void writeLabel(const std::string& text, TransferPosition position) override;
    void endLine() override;
    void writeSeparator() override;

    std::string_view itemText() const { return itemText_; }
    double itemValue() const { return itemValue_; }
    TransferPosition position() const { return position_; }

  private:
    // Character classes.
    enum : unsigned char {
        Delimiter = 1,
        RowBreak = 2,
        QuoteChar = 4,
        CommentChar = 8,
        LineEnd = 16,
    };
    void buildClasses();
    // The common item, found without the state machine: a run of ordinary
    // characters that ends inside the buffer at a line end, or at
    // delimiters followed by an ordinary byte. False (nothing consumed)
    // for anything else.
    // With simple given, a number of the simple form (sign, at most 19
    // digits, a point) is converted on the way and `simpleFound_` set.
    bool scanPlainItem(bool& endOfLine, double* simple);
    // The number, the dropped-string rule and the position of the item
    // whose text is `itemText_`.
    ItemResult finishItem(bool hasText, bool atEnd, bool endOfLine);
    // Reads and stores items that `scanPlainItem` finds, up to
    // `PlainItemsPerRecord`, exactly as `readItem` and `readRecord` would.
    void readPlainItems();
    static constexpr int PlainItemsPerRecord = 1 << 16;
    TransferPosition readCellPosition();
    // The cell of the current item of a rectangle: its line and item less
    // the skipped ones, turned when series stand in rows, less the name lines.
    TransferPosition rectanglePosition() const;
    // Counts the item just read; after a line end the next item is the
    // first of the next line.
    void countItem(bool endOfLine);
    void afterCell(TransferPosition position);

    unsigned char classes_[256] = {};
    unsigned char quote_ = '"';
    int rowsPerSeries_ = 0;
    std::string item_;
    std::string scratch_;
    std::string_view itemText_;
    double itemValue_ = 0;
    // The lines and items before a rectangle's data: the options' skipped
    // rows and columns and the header columns of a pool file with dates.
    int skipRows_ = 0;
    int skipColumns_ = 0;
    int headerColumns_ = 0;
    int itemIndex_ = 0;
    int lineIndex_ = 0;
    std::int64_t itemCount_ = 0;
    TransferPosition position_;
    std::string separator_ = " ";
    bool plainNumbers_ = true; // no currency, comma or parenthesis rules
    bool plainItems_ = false;
    bool simpleFound_ =
        false; // readPlainItems applies (rectangle, no dropped strings, no debug log)
};

// The text WRITE gives a number that is not missing: %.12g of the "C"
// locale (12 significant digits, trailing zeros dropped). out has room for
// 32 bytes; answers the length.
std::size_t formatWrittenNumber(double value, char* out);

// Turns the bulk paths of READ and WRITE on (the default) or off, so tests
// can compare them with the item loops.
void setBulkTextTransfer(bool enabled);
// Lets the bulk READ use its readers of numbers built on the x86-64-v3
// vector instructions where the processor has them (the default), or only
// the baseline ones, so tests can compare the two on any machine.
void setBulkVectorReaders(bool enabled);

// The delimiter scan: a comma anywhere in the file makes the comma the
// delimiter; else a tab the tab; else a blank the blank, runs counting as
// one. The first piece of the file becomes the preview. Only that piece is
// read here, unless `wholeScan` is set: the reader sees the rest as it
// loads it (`DelimiterScan`, file_info.h). Never raises an error: a file
// that cannot be opened is not scanned.
void scanDelimiters(FileInfo& info, const std::string& path);

// After a READ: reads what its reader did not load (the lines past the
// sample) into the scan. False when a byte seen after the first piece
// changed the delimiters, so the read is to be done again with the whole
// file scanned first. Never raises an error.
bool finishDelimiterScan(FileInfo& info, IOSpecification& stream);

// 1 when the first data line of the file holds a text item that is not a
// number; always 0 for targets that take no names (matrices).
int sniffNameLine(IOSpecification& stream, FileInfo& info);
