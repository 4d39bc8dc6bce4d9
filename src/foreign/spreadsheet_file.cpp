// spreadsheet_file.cpp - the worksheet base and the Lotus WKS, WK1 and WK3 readers and writers.
#include "foreign/spreadsheet_file.h"

#include "core/text_utils.h"
#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/vstring.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

std::uint16_t get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

// ---------------------------------------------------------------------------
// The base

bool SpreadSheetFile::parseDataCell(const std::string& text, int& row0, int& col0) {
    row0 = -1;
    col0 = -1;
    if (text.empty()) return true;
    std::size_t i = 0;
    std::int64_t column = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') break;
        column = column * 26 + (c - 'A' + 1);
        if (column > 1000000) return false;
        ++i;
    }
    if (i == 0 || i == text.size()) return false;
    std::int64_t row = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        row = row * 10 + (c - '0');
        if (row > 100000000) return false;
    }
    if (row < 1) return false;
    row0 = static_cast<int>(row - 1);
    col0 = static_cast<int>(column - 1);
    return true;
}

SpreadSheetFile::SpreadSheetFile(IOSpecification& stream, TransferTarget* target, FileInfo& info)
    : ForeignFile(stream, target, info) {
    if (!parseDataCell(info.dataCell, row0_, col0_)) raiseErrorIfNone(err::InvalidUpperLeftCell);
}

int SpreadSheetFile::dataRows() const {
    if (target_ == nullptr) return 0;
    if (target_->rowsAreObservations()) return target_->rowsPerSeries();
    return target_->rowsPerSeries() - 1;
}

int SpreadSheetFile::rangeRows() const {
    if (target_ == nullptr) return 0;
    if (target_->rowsAreObservations()) return target_->rowsPerSeries() - 1;
    return target_->rowsPerSeries();
}

void SpreadSheetFile::checkLimits() {
    if (errorPending()) return;
    const std::int64_t n = dataRows();
    const std::int64_t m = columnCount_ - 1;
    const std::int64_t lastColumn = info_.byObservation ? col0_ + m : col0_ + n;
    const std::int64_t lastRow = info_.byObservation ? row0_ + n : row0_ + m;
    if (lastColumn > columnLimit()) {
        const std::string text = "(" + std::to_string(lastColumn + 1) + " > " +
                                 std::to_string(columnLimit() + 1) + " columns)";
        raiseErrorTexts(err::SpreadsheetTooLarge, "", text.c_str());
    } else if (lastRow > rowLimit()) {
        const std::string text = "(" + std::to_string(lastRow + 1) + " > " +
                                 std::to_string(rowLimit() + 1) + " rows)";
        raiseErrorTexts(err::SpreadsheetTooLarge, "", text.c_str());
    }
}

TransferPosition SpreadSheetFile::readCellPosition(int row, int column) const {
    TransferPosition p;
    if (info_.byObservation) {
        p.row = row - row0_;
        p.column = column - col0_;
    } else {
        p.row = column - col0_;
        p.column = row - row0_;
    }
    return p;
}

bool SpreadSheetFile::cellOfPosition(TransferPosition position, int& row, int& column) const {
    if (info_.byObservation) {
        row = row0_ + position.row;
        column = col0_ + position.column;
    } else {
        row = row0_ + position.column;
        column = col0_ + position.row;
    }
    return row >= 0 && column >= 0 && row <= 65535 && column <= 65535;
}

double SpreadSheetFile::readCellDouble(const unsigned char* bytes) const {
    if (isSpecialValue(bytes)) return NA;
    double value = 0;
    std::memcpy(&value, bytes, sizeof value);
    if (!std::isfinite(value) || isNA(value)) return NA;
    const double magnitude = std::fabs(value);
    if (magnitude > 1e100) return NA;
    if (magnitude < 1e-100) return 0;
    return value;
}

bool SpreadSheetFile::readRecordHeader(int& type, int& length) {
    unsigned char header[4];
    for (int i = 0; i < 4; ++i) {
        const int b = readByte();
        if (b < 0) {
            // The end of the file between records is the normal end; a
            // header cut short is treated the same way.
            return false;
        }
        header[i] = static_cast<unsigned char>(b);
    }
    type = get16(header);
    length = get16(header + 2);
    return !errorPending();
}

bool SpreadSheetFile::readWholeRecord(int& type, int& length) {
    return readRecordHeader(type, length) && readBody(length);
}

bool SpreadSheetFile::readBody(int length) {
    body_.resize(static_cast<std::size_t>(length));
    const std::size_t n = static_cast<std::size_t>(length);
    if (readEnd_ - readPos_ >= n) {
        // The whole body is in the buffer.
        if (n > 0) std::memcpy(body_.data(), buffer_.data() + readPos_, n);
        readPos_ += n;
        return !errorPending();
    }
    for (int i = 0; i < length; ++i) {
        const int b = readByte();
        if (b < 0) {
            raiseErrorIfNone(err::UnexpectedEndOfFile);
            return false;
        }
        body_[static_cast<std::size_t>(i)] = static_cast<unsigned char>(b);
    }
    return !errorPending();
}

void SpreadSheetFile::emit16(int value) {
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
    emit(bytes, 2);
}

void SpreadSheetFile::emit8(int value) {
    const char byte = static_cast<char>(value & 0xFF);
    emit(&byte, 1);
}

void SpreadSheetFile::emitDouble(double value) {
    unsigned char bytes[8];
    std::memcpy(bytes, &value, sizeof bytes);
    emit(reinterpret_cast<const char*>(bytes), 8);
}

// ---------------------------------------------------------------------------
// WKS and WK1

bool LotusFile::isSpecialValue(const unsigned char* b) const {
    return b[1] == 0 && b[2] == 0 && b[3] == 0 && b[4] == 0 && b[5] == 0 && b[6] == 0xF0 &&
           (b[7] == 0xFF || b[7] == 0x7F);
}

namespace {

// The label text of a record body: from the byte after the prefix at
// `start` up to a zero byte or the end, upper-cased.
std::string labelText(const std::vector<unsigned char>& body, std::size_t start) {
    std::size_t end = start + 1;
    while (end < body.size() && body[end] != 0)
        ++end;
    if (end <= start + 1) return std::string();
    return upperCased(std::string_view(reinterpret_cast<const char*>(body.data()) + start + 1, end - start - 1));
}

} // namespace

bool LotusFile::readRecord() {
    int type = 0;
    int length = 0;
    if (!readWholeRecord(type, length) || type == 0x0001) return true;
    const unsigned char* b = body_.data();
    switch (type) {
    case 0x000D: // INTEGER
        if (length >= 7)
            storeNumber(static_cast<std::int16_t>(get16(b + 5)),
                        readCellPosition(get16(b + 3), get16(b + 1)));
        break;
    case 0x000E: // NUMBER
    case 0x0010: // FORMULA: the cached value; the formula is skipped
        if (length >= 13)
            storeNumber(readCellDouble(b + 5), readCellPosition(get16(b + 3), get16(b + 1)));
        break;
    case 0x000F: // LABEL
        if (length >= 6)
            storeLabel(labelText(body_, 5), readCellPosition(get16(b + 3), get16(b + 1)));
        break;
    default: // BLANK and every other record
        break;
    }
    return errorPending();
}

void LotusFile::writeHeader() {
    emit16(0x0000);
    emit16(2);
    emit16(0x0406);
    const int r = rangeRows();
    const int m = columnCount_;
    const int endColumn = info_.byObservation ? col0_ + m : col0_ + r;
    const int endRow = info_.byObservation ? row0_ + r : row0_ + m;
    emit16(0x0006);
    emit16(8);
    emit16(col0_);
    emit16(row0_);
    emit16(endColumn);
    emit16(endRow);
}

void LotusFile::writeNumber(double value, TransferPosition position) {
    if (isNA(value)) return;
    int row = 0;
    int column = 0;
    if (!cellOfPosition(position, row, column)) return;
    emit16(0x000E);
    emit16(13);
    emit8(0xFF);
    emit16(column);
    emit16(row);
    emitDouble(value);
}

void LotusFile::writeLabel(const std::string& text, TransferPosition position) {
    int row = 0;
    int column = 0;
    if (!cellOfPosition(position, row, column)) return;
    // A record holds at most 65535 bytes.
    const std::string cut = text.substr(0, 65535 - 7);
    emit16(0x000F);
    emit16(static_cast<int>(cut.size()) + 7);
    emit8(0xFF);
    emit16(column);
    emit16(row);
    emit("'", 1);
    emit(cut);
    emit8(0);
}

void LotusFile::writeTrailer() {
    emit16(0x0001);
    emit16(0);
}

// ---------------------------------------------------------------------------
// WK3

double unpackLotusInteger(std::uint16_t packed) {
    const auto v = static_cast<std::int16_t>(packed);
    if ((v & 1) == 0) return v / 2.0;
    static constexpr double Multipliers[8] = {5000,    500,     0.05,   0.005,
                                              0.0005,  0.00005, 0.0625, 0.015625};
    const int m = v >> 4; // arithmetic: the upper 12 bits with their sign
    return m * Multipliers[(v >> 1) & 7];
}

double extendedToDouble(const unsigned char* bytes) {
    std::uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | bytes[i];
    const int signExponent = get16(bytes + 8);
    const bool negative = (signExponent & 0x8000) != 0;
    const int exponent = signExponent & 0x7FFF;
    if (exponent == 0x7FFF) return NA;
    if (mantissa == 0) return negative ? -0.0 : 0.0;
    // value = mantissa * 2^(exponent - 16383 - 63); the conversion of the
    // 64-bit mantissa rounds once, ldexp is then exact for normal results.
    const int power = exponent - 16383 - 63;
    double value = std::ldexp(static_cast<double>(mantissa), std::max(power, -2000));
    if (!std::isfinite(value)) return NA;
    return negative ? -value : value;
}

void doubleToExtended(double value, unsigned char* bytes) {
    std::memset(bytes, 0, 10);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    std::uint64_t mantissa = 0;
    int extendedExponent = 0;
    if (exponent == 0x7FF) {
        extendedExponent = 0x7FFF;
        mantissa = (std::uint64_t{1} << 63) | (fraction << 11);
    } else if (exponent == 0 && fraction == 0) {
        extendedExponent = 0;
    } else if (exponent == 0) {
        // A subnormal double: normalise.
        int shift = 0;
        while ((fraction & (std::uint64_t{1} << 52)) == 0) {
            fraction <<= 1;
            ++shift;
        }
        mantissa = fraction << 11;
        extendedExponent = 1 - 1023 - shift + 16383;
    } else {
        mantissa = (std::uint64_t{1} << 63) | (fraction << 11);
        extendedExponent = exponent - 1023 + 16383;
    }
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(mantissa >> (8 * i));
    const int top = extendedExponent | (negative ? 0x8000 : 0);
    bytes[8] = static_cast<unsigned char>(top & 0xFF);
    bytes[9] = static_cast<unsigned char>(top >> 8);
}

bool Lotus3File::isSpecialValue(const unsigned char* b) const {
    if (b[7] == 0xE0 && b[8] == 0xFF && b[9] == 0xFF) return true;
    for (int i = 0; i < 7; ++i)
        if (b[i] != 0) return false;
    return b[8] == 0xFF && (b[9] == 0xFF || b[9] == 0x7F);
}

double Lotus3File::readCell80(const unsigned char* bytes) const {
    if (isSpecialValue(bytes)) return NA;
    const double value = extendedToDouble(bytes);
    if (isNA(value)) return NA;
    const double magnitude = std::fabs(value);
    if (magnitude > 1e100) return NA;
    if (magnitude < 1e-100) return 0;
    return value;
}

bool Lotus3File::readRecord() {
    int type = 0;
    int length = 0;
    if (!readWholeRecord(type, length) || type == 0x0001) return true;
    const unsigned char* b = body_.data();
    // Addresses: row uint16, sheet byte (ignored), column byte.
    switch (type) {
    case 0x0016: // LABEL
        if (length >= 5) storeLabel(labelText(body_, 4), readCellPosition(get16(b), b[3]));
        break;
    case 0x0017: // NUMBER
    case 0x0019: // FORMULA: the cached value; the formula is skipped
        if (length >= 14) storeNumber(readCell80(b + 4), readCellPosition(get16(b), b[3]));
        break;
    case 0x0018: // INTEGER, packed
        if (length >= 6)
            storeNumber(unpackLotusInteger(get16(b + 4)), readCellPosition(get16(b), b[3]));
        break;
    default:
        break;
    }
    return errorPending();
}

void Lotus3File::writeHeader() {
    const int r = rangeRows();
    const int m = columnCount_;
    const int endColumn = info_.byObservation ? col0_ + m : col0_ + r;
    const int endRow = info_.byObservation ? row0_ + r : row0_ + m;
    emit16(0x0000);
    emit16(26);
    emit16(0x1000);
    emit16(0x0004);
    emit16(row0_);
    emit8(0);
    emit8(col0_);
    emit16(endRow);
    emit8(0);
    emit8(endColumn);
    emit16(0x0001);
    emit16(0x0000);
    emit16(0x0201);
    for (int i = 0; i < 4; ++i)
        emit16(0x0000);
    static constexpr int Body[14] = {0x0101, 0x0001, 0x0000, 0x1408, 0x0448, 0x0004, 0xCF56,
                                     0x0008, 0xFBF2, 0x001D, 0xCF56, 0x0002, 0x0A68, 0x00FC};
    emit16(0x0004);
    emit16(28);
    for (int v : Body)
        emit16(v);
}

void Lotus3File::writeNumber(double value, TransferPosition position) {
    if (isNA(value)) return;
    int row = 0;
    int column = 0;
    if (!cellOfPosition(position, row, column) || column > 255) return;
    emit16(0x0017);
    emit16(14);
    emit16(row);
    emit8(0);
    emit8(column);
    unsigned char bytes[10];
    doubleToExtended(value, bytes);
    emit(reinterpret_cast<const char*>(bytes), 10);
}

void Lotus3File::writeLabel(const std::string& text, TransferPosition position) {
    int row = 0;
    int column = 0;
    if (!cellOfPosition(position, row, column) || column > 255) return;
    const std::string cut = text.substr(0, 65535 - 6);
    emit16(0x0016);
    emit16(static_cast<int>(cut.size()) + 6);
    emit16(row);
    emit8(0);
    emit8(column);
    emit("'", 1);
    emit(cut);
    emit8(0);
}

void Lotus3File::writeTrailer() {
    emit16(0x0001);
    emit16(0);
}
