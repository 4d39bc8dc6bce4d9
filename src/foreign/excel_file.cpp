// excel_file.cpp - the BIFF2 worksheet writer.
#include "foreign/excel_file.h"

#include "core/text_utils.h"
#include "core/dates.h"
#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The number formats 0 to 25, in the order their indexes are referred to.
constexpr const char* NumberFormats[26] = {
    "General",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    "\"$\"#,##0_);\\(\"$\"#,##0\\)",
    "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)",
    "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)",
    "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)",
    "0%",
    "0.00%",
    "0.00E+00",
    "m/d/yy",
    "d\\-mmm\\-yy",
    "d\\-mmm",
    "mmm\\-yy",
    "h:mm\\ AM/PM",
    "h:mm:ss\\ AM/PM",
    "h:mm",
    "h:mm:ss",
    "m/d/yy\\ h:mm",
    "m/d",
    "mm/dd/yy",
    "##0.0E+0",
    "mm:ss",
    "@",
};

// The cell formats 0 to 4 (format index in the third byte, locked).
constexpr unsigned char CellFormats[5][4] = {
    {0x00, 0x00, 0x40, 0x00}, {0x00, 0x00, 0x4C, 0x00}, {0x00, 0x00, 0x4E, 0x00},
    {0x00, 0x00, 0x55, 0x00}, {0x00, 0x00, 0x56, 0x00},
};

// The day base of written dates: seven days a week from 1 January 1900.
const basedate* excelDayBase() {
    static basedate base;
    static bool ready = false;
    if (!ready) {
        vstring start("1/1/1900");
        if (!base.setFrequency(FreqDaily7, start, 0)) return nullptr;
        ready = true;
    }
    return &base;
}

} // namespace

double spreadsheetDaySerial(int dayFromStart) {
    return static_cast<double>(dayFromStart) + 1 + (dayFromStart >= 59 ? 1 : 0);
}

bool ExcelFile::isSpecialValue(const unsigned char* b) const {
    return b[6] == 0xFF && b[7] == 0xFF;
}

double rkValue(std::uint32_t rk) {
    double value = 0;
    if ((rk & 2) != 0) {
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & ~std::uint32_t{3}) << 32;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) return NA;
    }
    return (rk & 1) != 0 ? value / 100 : value;
}

namespace {

std::uint16_t at16(const std::vector<unsigned char>& b, std::size_t i) {
    return static_cast<std::uint16_t>(b[i] | (b[i + 1] << 8));
}

std::uint32_t at32(const std::vector<unsigned char>& b, std::size_t i) {
    return static_cast<std::uint32_t>(at16(b, i)) | (static_cast<std::uint32_t>(at16(b, i + 2)) << 16);
}

} // namespace

bool ExcelFile::readRecord() {
    int type = 0;
    int length = 0;
    if (!readRecordHeader(type, length)) return true;
    if (type == 0xCFD0) {
        // The first bytes of a compound document: a workbook, not a stream
        // of records.
        raiseErrorArgs(err::Excel5NeedsOle, vstring(), vstring(info_.fileName.c_str()));
        return true;
    }
    if (!readBody(length)) return true;
    const std::vector<unsigned char>& b = body_;
    const auto n = static_cast<std::size_t>(length);
    auto position = [&](std::size_t columnOffset) {
        return readCellPosition(at16(b, 0), at16(b, 2) + static_cast<int>(columnOffset));
    };
    switch (type) {
    case 0x000A: // EOF
        return true;
    case 0x0002: // INTEGER (BIFF2), unsigned
        if (n >= 9) storeNumber(at16(b, 7), position(0));
        break;
    case 0x0003: // NUMBER and FORMULA: the stored result
    case 0x0006:
        readNumberRecord(n);
        break;
    case 0x0203: // NUMBER and FORMULA (BIFF3, BIFF4)
    case 0x0206:
    case 0x0406:
        if (n >= 14) storeNumber(readCellDouble(b.data() + 6), position(0));
        break;
    case 0x0004: // LABEL
    case 0x0204:
        if (n >= 8) storeLabel(labelText(n), position(0));
        break;
    case 0x027E: // RK
        if (n >= 10) storeNumber(rkValue(at32(b, 6)), position(0));
        break;
    case 0x00BD: // MULRK: cells of one row from the first column on
        if (n >= 6) {
            const std::size_t count = (n - 6) / 6;
            for (std::size_t i = 0; i < count && !errorPending(); ++i)
                storeNumber(rkValue(at32(b, 4 + 6 * i + 2)), position(i));
        }
        break;
    case 0x00FD: // LABELSST
        readSharedStringCell(n);
        break;
    default: // BOF and every other record
        break;
    }
    return errorPending();
}

void ExcelFile::readNumberRecord(std::size_t length) {
    // BIFF2: address, three attribute bytes, the value.
    if (length >= 15)
        storeNumber(readCellDouble(body_.data() + 7), readCellPosition(at16(body_, 0), at16(body_, 2)));
}

void ExcelFile::readSharedStringCell(std::size_t) {
    raiseErrorArgs(err::InvalidExcelCellType, vstring(), vstring(info_.fileName.c_str()));
}

std::string ExcelFile::labelText(std::size_t length) const {
    std::string text;
    for (std::size_t i = 8; i < length; ++i)
        text.push_back(static_cast<char>(body_[i]));
    return upperCased(text);
}

void ExcelFile::writeHeader() {
    const int r = rangeRows();
    const int m = columnCount_;
    emit16(0x0009);
    emit16(4);
    emit16(0x0000);
    emit16(0x0010);
    emit16(0x0000);
    emit16(8);
    emit16(row0_);
    emit16(info_.byObservation ? row0_ + r + 1 : row0_ + m + 1);
    emit16(col0_);
    emit16(info_.byObservation ? col0_ + m + 1 : col0_ + r + 1);
    emit16(0x0022);
    emit16(2);
    emit16(0);
    for (int i = 0; i < 4; ++i) {
        emit16(0x0031);
        emit16(10);
        emit16(200);
        emit16(0);
        emit8(5);
        emit("Arial", 5);
    }
    for (const char* format : NumberFormats) {
        const std::string text(format);
        emit16(0x001E);
        emit16(static_cast<int>(text.size()) + 1);
        emit8(static_cast<int>(text.size()));
        emit(text);
    }
    for (const auto& xf : CellFormats) {
        emit16(0x0043);
        emit16(4);
        emit(reinterpret_cast<const char*>(xf), 4);
    }
}

void ExcelFile::writeNumber(double value, TransferPosition position) {
    if (isNA(value)) return;
    int row = 0;
    int column = 0;
    if (!cellOfPosition(position, row, column)) return;
    emit16(0x0003);
    emit16(15);
    emit16(row);
    emit16(column);
    emit("\0\0\0", 3);
    emitDouble(value);
}

void ExcelFile::writeLabel(const std::string& text, TransferPosition position) {
    int row = 0;
    int column = 0;
    if (!cellOfPosition(position, row, column)) return;
    // The length is one byte.
    const std::string cut = text.substr(0, 255);
    emit16(0x0004);
    emit16(static_cast<int>(cut.size()) + 8);
    emit16(row);
    emit16(column);
    emit("\0\0\0", 3);
    emit8(static_cast<int>(cut.size()));
    emit(cut);
}

void ExcelFile::writeDate(int observation, TransferPosition position) {
    workfile* wf = currentWorkfile();
    const basedate* source = wf != nullptr ? wf->dateBase() : nullptr;
    const basedate* days = excelDayBase();
    if (info_.dateMode == 0 || source == nullptr || days == nullptr ||
        source->frequency == FreqUndated) {
        ForeignFile::writeDate(observation, position);
        return;
    }
    int row = 0;
    int column = 0;
    if (!cellOfPosition(position, row, column)) return;
    const int day = days->dayNumberOfObs(*source, observation, info_.dateMode == 1 ? 1 : 0);
    if (errorPending()) return;
    emit16(0x0003);
    emit16(15);
    emit16(row);
    emit16(column);
    emit("\x04\0\0", 3);
    emitDouble(spreadsheetDaySerial(day));
}

void ExcelFile::writeTrailer() {
    emit16(0x000A);
    emit16(0);
}
