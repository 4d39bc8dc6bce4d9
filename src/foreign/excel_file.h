// excel_file.h - Excel worksheets: the BIFF2 writer.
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
// results of formulas. Workbooks in compound documents are not read in
// this build.
#pragma once

#include "foreign/spreadsheet_file.h"

#include <cstdint>

class ExcelFile : public SpreadSheetFile {
  public:
    using SpreadSheetFile::SpreadSheetFile;

    bool readRecord() override;
    void writeNumber(double value, TransferPosition position) override;
    void writeLabel(const std::string& text, TransferPosition position) override;
    void writeDate(int observation, TransferPosition position) override;
    void writeHeader() override;
    void writeTrailer() override;
    bool isSpecialValue(const unsigned char* bytes) const override;

  protected:
    int rowLimit() const override { return 8192; }
    int columnLimit() const override { return 255; }
};

// The value of a 32-bit RK number: an integer (bit 1) or the upper half of
// a double, divided by 100 when bit 0 is set.
double rkValue(std::uint32_t rk);

// The spreadsheet's day serial of a day counted from 1 January 1900 (day 0).
double spreadsheetDaySerial(int dayFromStart);
