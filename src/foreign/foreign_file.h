// foreign_file.h - the reader and writer of one foreign file for one object.
//
// A `ForeignFile` stands between an open stream and a `TransferTarget`. It
// owns the buffered byte input and the two loops: `read` asks the file type
// for one record after another (`readRecord`) and hands every number and
// every text it finds to `storeNumber` and `storeLabel`, which place them in
// the target; `write` walks the target's cells in file order and asks the
// file type to write each number, label or date. The file types derive from
// it: plain text is `AsciiFile` (ascii_file.h), the worksheets are the
// `SpreadSheetFile`s (spreadsheet_file.h, excel_file.h).
//
// Input is read in pieces of `BufferSize` bytes. The end of the file is the
// normal end of a read, not an error. Output is collected in memory and
// handed to the stream in large pieces.
//
// Plain text has a bulk path for each direction (ascii_file.h): a file type
// may read the whole file itself (`readInBulk`) and write the data cells
// from a cell index on (`firstBulkCell`, `writeCellsInBulk`); the loops
// below then leave those cells to it.
//
// A READ with REPORT or DEBUG writes its report, and with DEBUG a line per
// item, into a text window "READ.LOG" of its own; a headless run prints
// those lines as they come.
//
// Progress: the status line shows the share of the file (or of the cells)
// still to do at most a hundred times per transfer, and window messages are
// pumped at the same points, so a user break stops a long transfer.
#pragma once

#include "foreign/file_info.h"
#include "foreign/transfer_target.h"

#include <cstdint>
#include <string>
#include <vector>

class IOSpecification;
class basedate;

class ForeignFile {
  public:
    static constexpr std::size_t BufferSize = 1 << 16;

    ForeignFile(IOSpecification& stream, TransferTarget* target, FileInfo& info);
    virtual ~ForeignFile();
    ForeignFile(const ForeignFile&) = delete;
    ForeignFile& operator=(const ForeignFile&) = delete;

    // Prepares reading from the byte offset.
    virtual void openRead(std::int64_t offset);
    // Checks the limits and, at offset 0, writes the header.
    virtual void openWrite(std::int64_t offset);
    // Reads one item or record and stores what it holds; true when the file
    // is done or an error is pending.
    virtual bool readRecord() = 0;
    virtual void writeNumber(double value, TransferPosition position) = 0;
    virtual void writeLabel(const std::string& text, TransferPosition position) = 0;
    // The observation's date text, written as a label.
    virtual void writeDate(int observation, TransferPosition position);
    virtual void writeHeader() {}
    virtual void writeTrailer() {}
    virtual void endLine() {}
    virtual void writeSeparator() {}
    virtual void checkLimits() {}
    // Reads the whole file when the file type can do so faster than item by
    // item; false when the item loop is to read it (from the position the
    // reader is left at).
    virtual bool readInBulk() { return false; }
    // The first cell index of `write` that `writeCellsInBulk` writes, up to
    // the cell count; count when it writes none.
    virtual std::int64_t firstBulkCell(std::int64_t count) { return count; }
    virtual void writeCellsInBulk(std::int64_t first, std::int64_t count) {
        (void)first;
        (void)count;
    }

    // The loops; each answers the offset of the first byte not consumed or
    // the size written.
    std::int64_t read();
    std::int64_t write();

    // Called by `readRecord` for each number and each text found.
    void storeNumber(double value, TransferPosition position) {
        if (!target_->storeIfValid(position, value)) return;
        columnTouched_[static_cast<std::size_t>(position.column)] = 1;
        storedAny_ = true;
    }
    void storeLabel(const std::string& text, TransferPosition position);

    bool storedAny() const { return storedAny_; }
    // The text of an observation's date (its number without dates).
    static std::string dateText(int observation);
    // The same text from the date base given (null for an undated
    // workfile: the observation number from 1) and the "DateFormat" day
    // order; reads no global state, so worker threads may call it at once.
    static std::string dateTextOf(const basedate* base, int observation, int dayFirst);

  protected:
    // The next byte, -1 at the end of the file or while an error is pending.
    int readByte() {
        if (readPos_ < readEnd_) return buffer_[readPos_++];
        return reloadAndRead();
    }
    // Steps back over the byte just read.
    void unreadByte() {
        if (readPos_ > 0) --readPos_;
    }
    // Loads the next piece; false at the end of the file.
    bool reload();
    // Reads up to `count` bytes of input (the stream, or a stream the file
    // type holds itself); the number read.
    virtual std::size_t readPiece(unsigned char* into, std::size_t count);
    void emit(const char* bytes, std::size_t count);
    void emit(const std::string& text) { emit(text.data(), text.size()); }
    void flushOutput();
    // A line of the READ report (REPORT, DEBUG) into the "READ.LOG" text
    // window, which the first line opens; each read makes its own.
    void logLine(const std::string& line);
    // The status line's share still to do ("Reading file: ", "Writing
    // file: ") and the message pump; true when an error is pending after it
    // (a user break).
    bool showProgressAndPump(const char* what, std::int64_t left, std::int64_t total);

    IOSpecification& stream_;
    TransferTarget* target_;
    FileInfo& info_;
    std::vector<unsigned char> buffer_;
    std::size_t readPos_ = 0;
    std::size_t readEnd_ = 0;
    std::int64_t remaining_ = 0;
    std::int64_t consumedBefore_ = 0; // bytes of the file before the buffer
    std::vector<char> columnTouched_;
    bool storedAny_ = false;
    int columnCount_ = 0;
    bool logging_ = false;
    int logWindow_ = 0; // the report's text window, 0 before its first line
    std::string output_;
    std::int64_t written_ = 0;

  private:
    int reloadAndRead();
};
