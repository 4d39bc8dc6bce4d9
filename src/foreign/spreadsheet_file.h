// spreadsheet_file.h - worksheets: the data cell, cell addresses, size limits, Lotus files.
//
// `SpreadSheetFile` is what every worksheet format shares: the upper-left
// data cell (row0, col0, 0-based), the turn of a cell address into a file
// position and back, the size limits checked before a write, and the rules
// for stored doubles (special patterns, huge magnitudes and NaNs are
// missing, tiny magnitudes are 0).
//
// `LotusFile` reads and writes WKS and WK1 worksheets (8-byte doubles),
// `Lotus3File` WK3 worksheets (80-bit numbers, addresses with a sheet byte).
// Both are record streams: a 16-bit type, a 16-bit length and that many
// bytes, little-endian. The end of the file at a record header ends the
// read; inside a record it is error 49. A record never makes the reader
// look past its own length, whatever its type claims.
#pragma once

#include "foreign/foreign_file.h"

#include <cstdint>
#include <string>
#include <vector>

class SpreadSheetFile : public ForeignFile {
  public:
    // Parses the data cell of the description; error 143 when it is not a
    // cell (the file object is then not to be used).
    SpreadSheetFile(IOSpecification& stream, TransferTarget* target, FileInfo& info);

    int row0() const { return row0_; }
    int col0() const { return col0_; }

    void checkLimits() override;

    // The file position of the cell at (sheet row, sheet column).
    TransferPosition readCellPosition(int row, int column) const;
    // The sheet cell of an output position; false when it falls outside
    // the sheet (a negative row or column).
    bool cellOfPosition(TransferPosition position, int& row, int& column) const;

    // The value of 8 stored bytes under the missing-value rules.
    double readCellDouble(const unsigned char* bytes) const;
    virtual bool isSpecialValue(const unsigned char* bytes) const = 0;

    // Parses a data cell text ("B2", "aa10"): false for an invalid text;
    // an empty text gives -1 and -1.
    static bool parseDataCell(const std::string& text, int& row0, int& col0);

  protected:
    // The last sheet row and column (0-based) a write may fill: 8192 rows
    // and 256 columns in every worksheet format read here.
    virtual int rowLimit() const { return 8192; }
    virtual int columnLimit() const { return 255; }
    // The number of observations of the data extent and the end offset of
    // the header's range (own sample's last minus first, or the row count
    // for a matrix).
    int dataRows() const;
    int rangeRows() const;

    // Reads a record header; false at the end of the file (cleanly) or
    // with an error pending.
    bool readRecordHeader(int& type, int& length);
    // Reads the record body of the length into `body_`; false (error 49
    // pending) when the file ends inside it.
    bool readBody(int length);
    // Both: the next record's header and body; false as either is.
    bool readWholeRecord(int& type, int& length);

    void emit16(int value);
    void emit8(int value);
    void emitDouble(double value);

    int row0_ = -1;
    int col0_ = -1;
    std::vector<unsigned char> body_;
};

// What each worksheet format defines: its record reader, its cell and
// header writers and its special stored values.
#define SPREADSHEET_FILE_RECORDS                                                                   \
    bool readRecord() override;                                                                    \
    void writeNumber(double value, TransferPosition position) override;                            \
    void writeLabel(const std::string& text, TransferPosition position) override;                  \
    void writeHeader() override;                                                                   \
    void writeTrailer() override;                                                                  \
    bool isSpecialValue(const unsigned char* bytes) const override;

class LotusFile : public SpreadSheetFile {
  public:
    using SpreadSheetFile::SpreadSheetFile;

    SPREADSHEET_FILE_RECORDS
};

class Lotus3File : public SpreadSheetFile {
  public:
    using SpreadSheetFile::SpreadSheetFile;

    SPREADSHEET_FILE_RECORDS
    // The value of 10 stored bytes (an 80-bit extended number).
    double readCell80(const unsigned char* bytes) const;
};

// The value of a packed 16-bit WK3 integer cell.
double unpackLotusInteger(std::uint16_t packed);
// The 80-bit extended number of 10 bytes, as a double (rounded); NA for
// the infinities and NaNs.
double extendedToDouble(const unsigned char* bytes);
// The 10 bytes of the 80-bit extended number equal to the double.
void doubleToExtended(double value, unsigned char* bytes);
