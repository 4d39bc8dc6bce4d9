// excel_file.h - Excel worksheets and workbooks: the BIFF readers and the BIFF2 writer.
//
// `ExcelFile` writes every Excel file as a BIFF2 worksheet: BOF, the
// dimensions, the 1900 date system, four fonts, 26 number formats and five
// cell formats, then one record per cell and EOF. Dates written with
// DATES=FIRST or LAST are the spreadsheet's day serials (1 is 1 January
// 1900; the serial 60 stands for a 29 February 1900 that never was, so
// later days count one more) in cell format 4, "mm/dd/yy".
//
// READ of a plain BIFF stream (the worksheets of versions 2 to 4) takes
// the stored numbers, integers, RK and MULRK cells, labels and the cached
// results of formulas. A formula whose result is a text, a truth value or
// an error, and a BOOLERR cell, read as missing.
//
// `Excel5File` reads workbooks of BIFF5 and BIFF8, which live in a stream
// named "Workbook" (or "Book") of a compound document (platform/
// compound_file.h). The workbook's global records come first: the sheet
// directory (BOUNDSHEET, each with the stream offset of its sheet), the
// shared string table (SST, continued in CONTINUE records) and EOF. The
// chosen sheet's records (from its offset to its EOF) then go through the
// same record reader as a plain stream, with the BIFF5 layouts of NUMBER
// and FORMULA and the shared strings of LABELSST. Workbooks are never
// written.
#pragma once

#include "foreign/spreadsheet_file.h"

#include <cstdint>
#include <string>
#include <vector>

class ExcelFile : public SpreadSheetFile {
  public:
    using SpreadSheetFile::SpreadSheetFile;

    SPREADSHEET_FILE_RECORDS
    void writeDate(int observation, TransferPosition position) override;

  protected:
    // A NUMBER or FORMULA record of `length` bytes in `body_`.
    virtual void readNumberRecord(std::size_t length);
    // A LABELSST record: a shared string exists only in a workbook.
    virtual void readSharedStringCell(std::size_t length);
    // The text of a LABEL record, upper-cased.
    virtual std::string labelText(std::size_t length) const;
};

class Excel5File : public ExcelFile {
  public:
    using ExcelFile::ExcelFile;

    // Opens the compound document, reads the workbook's globals and moves
    // to the chosen sheet (S=, the first sheet without it).
    void openRead(std::int64_t offset) override;
    // Workbooks are never written: error 148.
    void openWrite(std::int64_t offset) override;
    void writeNumber(double, TransferPosition) override {}
    void writeLabel(const std::string&, TransferPosition) override {}
    void writeDate(int, TransferPosition) override {}
    void writeHeader() override {}
    void writeTrailer() override {}

    const std::vector<std::string>& sharedStrings() const { return sharedStrings_; }

  protected:
    void readNumberRecord(std::size_t length) override;
    void readSharedStringCell(std::size_t length) override;
    std::string labelText(std::size_t length) const override;
    std::size_t readPiece(unsigned char* into, std::size_t count) override;

  private:
    // Reads the global records up to EOF; the sheet's offset, or false with
    // an error pending.
    bool scanGlobals(std::size_t& sheetOffset);
    // Reads the SST record whose body starts at `at`, `length` bytes, and
    // the CONTINUE records after it; the offset after what was read.
    std::size_t readSharedStrings(std::size_t at, std::size_t length);
    // Whether a BOUNDSHEET body names the wanted sheet.
    bool matchSheet(const unsigned char* body, std::size_t length, std::uint32_t& offset) const;

    std::vector<unsigned char> workbook_;
    std::size_t workbookPos_ = 0;
    std::vector<std::string> sharedStrings_;
    bool biff8_ = false;
};

// The value of a 32-bit RK number: an integer (bit 1) or the upper half of
// a double, divided by 100 when bit 0 is set.
double rkValue(std::uint32_t rk);

// The spreadsheet's day serial of a day counted from 1 January 1900 (day 0).
double spreadsheetDaySerial(int dayFromStart);
