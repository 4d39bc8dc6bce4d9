// ascii_file.cpp - the text tokenizer, number items, the delimiter scan and the text writer.
//
// The tokenizer's states, for one item: in a comment (to the end of the
// line; a comment line counts as no line), a carriage return pending (the
// next byte, unless it is a line feed, is stepped back over and a line feed
// is taken instead, so CR LF, CR and LF each end one line), in quotes (with
// a quote pending: a doubled quote is a literal one), and skipping
// delimiters after the item's end (without MULT the first non-delimiter is
// stepped back over; with MULT a run of delimiters counts as one). A line
// feed ends any quoting, so a quote that never closes ends at the line's
// end. The end of the file ends the item where it stands.
#include "foreign/ascii_file.h"

#include "core/dates.h"
#include "core/io_specification.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/object.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "foreign/decimal_value.h"
#include "platform/worker_pool.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <immintrin.h>
#include <limits>
#include <memory>
#include <thread>

namespace {

char upperChar(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperChar(a[i]) != upperChar(b[i])) return false;
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The powers of ten that doubles hold exactly.
constexpr double PowersOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of a number text (the form `parseDecimal` accepts). A value beyond the
// range of a double is missing rather than infinite.
double plainNumberValue(std::string_view t) {
    const char* b = t.data();
    const char* e = b + t.size();
    if (b < e && *b == '+') ++b;
    double value = 0;
    const auto result = std::from_chars(b, e, value, std::chars_format::general);
    if (result.ec == std::errc()) return value;
    if (result.ec == std::errc::result_out_of_range) {
        const std::string copy(b, e);
        const double v = readDouble(copy.c_str());
        return std::isinf(v) ? NA : v;
    }
    return NA;
}

// Reads an optionally signed decimal number with an optional exponent
// (the whole text) into the value. Most numbers in files have at
// most 19 significant digits and a small power of ten: their value is the
// integer of their digits times or divided by an exact power of ten, one
// correctly rounded operation, or else `shortDecimalValue`. Other texts go
// to std::from_chars. False for a text of another form.
// Inlined into the item loops, where it is the larger part of the work.
[[gnu::always_inline]] inline bool parseDecimal(std::string_view t, double& value) {
    const double* const Powers = PowersOfTen;

    const char* p = t.data();
    const char* const e = p + t.size();
    bool negative = false;
    if (p < e && (*p == '+' || *p == '-')) negative = *p++ == '-';
    // One pass over the digits and the point; the mantissa is exact while
    // there are at most 19 digits (leading zeros included).
    const char* const start = p;
    const char* point = nullptr;
    std::uint64_t mantissa = 0;
    for (; p < e; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
        if (digit < 10) {
            mantissa = mantissa * 10 + digit;
        } else if (*p == '.' && point == nullptr) {
            point = p;
        } else {
            break;
        }
    }
    const long digits = static_cast<long>(p - start) - (point != nullptr ? 1 : 0);
    if (digits <= 0) return false;
    long exponent = point != nullptr ? -static_cast<long>(p - point - 1) : 0;
    if (p < e) {
        if (*p != 'E' && *p != 'e') return false;
        ++p;
        bool negativeExponent = false;
        if (p < e && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
        if (p == e || !isDigit(*p)) return false;
        long power = 0;
        for (; p < e && isDigit(*p); ++p)
            if (power < 100000) power = power * 10 + (*p - '0');
        if (p != e) return false;
        exponent += negativeExponent ? -power : power;
    }
    if (digits <= 19 && mantissa <= (std::uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
        double v = static_cast<double>(mantissa);
        v = exponent < 0 ? v / Powers[-exponent] : v * Powers[exponent];
        value = negative ? -v : v;
        return true;
    }
    double v = 0;
    if (digits <= 19 && shortDecimalValue(mantissa, exponent, v)) {
        value = negative ? -v : v;
        return true;
    }
    value = plainNumberValue(t);
    return true;
}

// The value of an item text (trimmed) under the options: true for a number
// or a missing value (the NA text or "NA"), with the value set (NA for a
// missing one); false for any other text. plainNumbers: none of the
// currency, comma and parenthesis rules apply.
bool numberItemValue(std::string_view text, const AsciiOptions& a, bool plainNumbers,
                     std::string& scratch, double& itemValue) {
    itemValue = NA;
    if (equalsIgnoringCase(text, a.naText) || equalsIgnoringCase(text, "NA")) return true;
    if (text.empty()) return false;
    if (plainNumbers) {
        if (parseDecimal(text, itemValue)) return true;
        itemValue = NA;
        // Exponents may be written with D.
        if (text.find_first_of("Dd") == std::string_view::npos) return false;
    }
    scratch.assign(text.data(), text.size());
    for (char& c : scratch)
        c = upperChar(c);
    std::string_view t = scratch;
    if (!a.currencyChars.empty()) {
        while (!t.empty() && a.currencyChars.find(t.front()) != std::string::npos)
            t.remove_prefix(1);
        while (!t.empty() && a.currencyChars.find(t.back()) != std::string::npos)
            t.remove_suffix(1);
    }
    std::string work(t);
    if (a.allowCommas) work.erase(std::remove(work.begin(), work.end(), ','), work.end());
    for (char& c : work)
        if (c == 'D') c = 'E';
    bool negative = false;
    if (a.parensNegative && work.size() > 2 && work.front() == '(' && work.back() == ')') {
        work = work.substr(1, work.size() - 2);
        negative = true;
    }
    const std::string_view number = trimmedView(work);
    double value = NA;
    if (!parseDecimal(number, value)) return false;
    itemValue = negative && !std::isnan(value) ? -value : value;
    return true;
}

} // namespace

AsciiFile::AsciiFile(IOSpecification& stream, TransferTarget* target, FileInfo& info)
    : ForeignFile(stream, target, info) {
    for (char& c : info_.ascii.naText)
        c = upperChar(c);
    if (target_ != nullptr) rowsPerSeries_ = target_->rowsPerSeries();
    const AsciiOptions& a = info_.ascii;
    plainNumbers_ = a.currencyChars.empty() && !a.allowCommas && !a.parensNegative;
    separator_ = a.tabDelimiter ? "\t" : a.commaDelimiter ? "," : " ";
    plainItems_ = target_ != nullptr && a.rectangle && !a.dropStrings && !info_.debug;
    headerColumns_ = readHeaderColumns(info_);
    skipRows_ = a.skipRows + (info_.byObservation ? 0 : headerColumns_);
    skipColumns_ = a.skipColumns + (info_.byObservation ? headerColumns_ : 0);
    buildClasses();
}

void AsciiFile::buildClasses() {
    const AsciiOptions& a = info_.ascii;
    std::memset(classes_, 0, sizeof classes_);
    quote_ = a.singleQuote ? '\'' : '"';
    if (a.alphaDelimiter)
        for (int c = 0; c < 26; ++c) {
            classes_['A' + c] |= Delimiter;
            classes_['a' + c] |= Delimiter;
        }
    if (a.spaceDelimiter) classes_[static_cast<unsigned char>(' ')] |= Delimiter;
    if (a.commaDelimiter) classes_[static_cast<unsigned char>(',')] |= Delimiter;
    if (a.tabDelimiter) classes_[static_cast<unsigned char>('\t')] |= Delimiter;
    if (a.customDelimiter)
        for (char c : a.customChars)
            classes_[static_cast<unsigned char>(c)] |= Delimiter;
    for (char c : a.commentChars)
        classes_[static_cast<unsigned char>(c)] |= CommentChar;
    classes_[static_cast<unsigned char>('\n')] |= Delimiter | LineEnd;
    classes_[static_cast<unsigned char>('\r')] |= Delimiter | LineEnd;
    if (a.rectangle) {
        classes_[static_cast<unsigned char>('\n')] |= RowBreak;
        classes_[static_cast<unsigned char>('\r')] |= RowBreak;
    }
    classes_[quote_] |= QuoteChar;
}

[[gnu::always_inline]] inline bool AsciiFile::scanPlainItem(bool& endOfLine, double* simple) {
    const AsciiOptions& a = info_.ascii;
    const unsigned char* const start = buffer_.data() + readPos_;
    const unsigned char* const end = buffer_.data() + readEnd_;
    const unsigned char* p = start;
    // A simple number (sign, digits, point, digits) is read while the run
    // is scanned; anything else in the run leaves it to parseNumberItem.
    bool isSimple = false;
    if (simple != nullptr) {
        bool negative = false;
        if (p < end && (*p == '-' || *p == '+') && classes_[*p] == 0) negative = *p++ == '-';
        std::uint64_t mantissa = 0;
        int digits = 0;
        int decimals = -1;
        for (; p < end && classes_[*p] == 0; ++p) {
            const unsigned digit = static_cast<unsigned>(*p) - static_cast<unsigned>('0');
            if (digit < 10) {
                mantissa = mantissa * 10 + digit;
                ++digits;
                if (decimals >= 0) ++decimals;
            } else if (*p == '.' && decimals < 0) {
                decimals = 0;
            } else {
                break;
            }
        }
        if (digits > 0 && digits <= 19 && decimals <= 22 && mantissa <= (std::uint64_t{1} << 53) &&
            (p == end || classes_[*p] != 0)) {
            double v = static_cast<double>(mantissa);
            if (decimals > 0) v /= PowersOfTen[decimals];
            *simple = negative ? -v : v;
            isSimple = true;
        }
    }
    while (p < end && classes_[*p] == 0)
        ++p;
    if (p == start || end - p < 2) return false;
    const unsigned char* next = nullptr; // the first byte after the item's end
    const unsigned char kind = classes_[*p];
    if (kind & RowBreak) {
        next = p + 1;
        if (*p == '\r' && *next == '\n') ++next;
        endOfLine = true;
    } else if ((kind & (Delimiter | LineEnd | QuoteChar)) == Delimiter) {
        const unsigned char* q = p + 1;
        if (a.multipleAsOne)
            while (q < end && (classes_[*q] & (Delimiter | LineEnd)) == Delimiter)
                ++q;
        if (end - q < 2) return false;
        if (classes_[*q] & LineEnd) {
            // A line end after the delimiters ends the line with the item.
            if (!a.rectangle) return false;
            next = q + 1;
            if (*q == '\r' && *next == '\n') ++next;
            endOfLine = true;
        } else {
            next = q;
        }
    } else {
        return false;
    }
    if (isSimple)
        itemText_ = std::string_view(reinterpret_cast<const char*>(start),
                                     static_cast<std::size_t>(p - start));
    else
        itemText_ = trimmedView(std::string_view(reinterpret_cast<const char*>(start),
                                                 static_cast<std::size_t>(p - start)));
    readPos_ = static_cast<std::size_t>(next - buffer_.data());
    simpleFound_ = isSimple;
    return true;
}

ItemResult AsciiFile::readItem() {
    bool endOfLine = false;
    if (readPos_ < readEnd_ && scanPlainItem(endOfLine, nullptr))
        return finishItem(true, false, endOfLine);
    ItemResult result;
    const AsciiOptions& a = info_.ascii;
    item_.clear();
    bool hasText = false;
    bool inComment = false;
    bool crPending = false;
    bool inQuotes = false;
    bool quotePending = false;
    bool skipping = false;
    bool atEnd = false;

    for (;;) {
        // Runs of ordinary characters, outside quotes or inside them, are
        // copied at once.
        if (!skipping && !inComment && !crPending && !quotePending && readPos_ < readEnd_) {
            const unsigned char* start = buffer_.data() + readPos_;
            const unsigned char* end = buffer_.data() + readEnd_;
            const unsigned char* p = start;
            if (inQuotes) {
                while (p < end && *p != quote_ && !(classes_[*p] & LineEnd))
                    ++p;
            } else {
                while (p < end && classes_[*p] == 0)
                    ++p;
            }
            if (p > start) {
                item_.append(reinterpret_cast<const char*>(start),
                             static_cast<std::size_t>(p - start));
                hasText = true;
                readPos_ += static_cast<std::size_t>(p - start);
                if (p == end) continue;
            }
        }
        int c = readByte();
        if (c < 0) {
            atEnd = true;
            break;
        }
        // A CR is held back until the next byte: alone or before an LF it
        // is one line end, inside a comment as elsewhere.
        if (crPending) {
            crPending = false;
            if (c != '\n') {
                unreadByte();
                c = '\n';
            }
        } else if (c == '\r') {
            crPending = true;
            continue;
        } else if (!inComment && (classes_[c] & CommentChar) && !skipping && !inQuotes &&
                   !hasText && itemIndex_ == 0) {
            inComment = true;
            continue;
        }
        if (inComment) {
            if (c == '\n') inComment = false;
            continue;
        }
        if (c == '\n') {
            endOfLine = true;
            inQuotes = false;
            quotePending = false;
        }
        const unsigned char kind = classes_[c];
        if (skipping) {
            if (!a.multipleAsOne) {
                if (c != '\n') unreadByte();
                break;
            }
            if (kind & RowBreak) break;
            if (kind & Delimiter) continue;
            unreadByte();
            break;
        }
        if (inQuotes) {
            if (quotePending) {
                quotePending = false;
                if (c == quote_) {
                    item_.push_back(static_cast<char>(c));
                    hasText = true;
                    continue;
                }
                unreadByte();
                inQuotes = false;
                continue;
            }
            if (c == quote_) {
                quotePending = true;
                continue;
            }
            item_.push_back(static_cast<char>(c));
            hasText = true;
            continue;
        }
        if (c == quote_) {
            inQuotes = true;
            continue;
        }
        if (kind & Delimiter) {
            if (kind & RowBreak) break;
            if (a.multipleAsOne && a.rectangle && itemIndex_ == 0 && !hasText) continue;
            skipping = true;
            continue;
        }
        item_.push_back(static_cast<char>(c));
        hasText = true;
    }
    if (pendingErrorCode() == 49) clearError();
    itemText_ = trimmedView(item_);
    return finishItem(hasText, atEnd, endOfLine);
}

ItemResult AsciiFile::finishItem(bool hasText, bool atEnd, bool endOfLine) {
    ItemResult result;
    const AsciiOptions& a = info_.ascii;
    const bool isNumber = parseNumberItem();
    if (a.dropStrings && !isNumber) {
        // An empty item (the end of the file) is no string to report.
        if (logging_ && hasText)
            logLine("Unrecognized string dropped at line " + std::to_string(lineIndex_ + 1) +
                    ", item " + std::to_string(itemIndex_ + 1));
        result.atEnd = atEnd;
        return result;
    }
    result.isNumber = isNumber;
    result.atEnd = atEnd;
    result.hasText = hasText;
    position_ = a.rectangle ? rectanglePosition() : readCellPosition();
    countItem(endOfLine);
    return result;
}

TransferPosition AsciiFile::rectanglePosition() const {
    TransferPosition p;
    p.row = lineIndex_ - skipRows_;
    p.column = itemIndex_ - skipColumns_;
    if (!info_.byObservation) std::swap(p.row, p.column);
    p.row -= info_.nameLines;
    return p;
}

void AsciiFile::countItem(bool endOfLine) {
    if (endOfLine) {
        itemIndex_ = 0;
        if (lineIndex_ < 2000000000) ++lineIndex_;
    } else if (itemIndex_ < 2000000000) {
        ++itemIndex_;
    }
}

TransferPosition AsciiFile::readCellPosition() {
    TransferPosition p;
    const std::int64_t k = itemCount_++;
    const std::int64_t names = info_.nameLines;
    // The header columns lead each line (each leads the series, in rows).
    if (info_.byObservation) {
        const std::int64_t columns = std::max(columnCount_ + headerColumns_, 1);
        p.row = static_cast<int>(std::min<std::int64_t>(k / columns - names, 2000000000));
        p.column = static_cast<int>(k % columns - headerColumns_);
    } else {
        const std::int64_t height = std::max<std::int64_t>(rowsPerSeries_ + names, 1);
        p.column =
            static_cast<int>(std::min<std::int64_t>(k / height - headerColumns_, 2000000000));
        p.row = static_cast<int>(k % height - names);
    }
    return p;
}

bool AsciiFile::parseNumberItem() {
    return numberItemValue(itemText_, info_.ascii, plainNumbers_, scratch_, itemValue_);
}

void AsciiFile::readPlainItems() {
    const AsciiOptions& a = info_.ascii;
    const std::string_view na = a.naText;
    StagedColumns* const columns = target_->directColumns();
    const int rows = rowsPerSeries_;
    const int width = columnCount_;
    for (int n = 0; n < PlainItemsPerRecord; ++n) {
        bool endOfLine = false;
        double simple = 0;
        if (readPos_ >= readEnd_ || !scanPlainItem(endOfLine, plainNumbers_ ? &simple : nullptr))
            return;
        const std::string_view text = itemText_;
        bool isNumber = false;
        if ((text.size() == na.size() && equalsIgnoringCase(text, na)) ||
            (text.size() == 2 && equalsIgnoringCase(text, "NA"))) {
            itemValue_ = NA;
            isNumber = true;
        } else if (simpleFound_) {
            itemValue_ = simple;
            isNumber = true;
        } else if (plainNumbers_ && parseDecimal(text, itemValue_)) {
            isNumber = true;
        } else {
            isNumber = parseNumberItem();
        }
        const TransferPosition p = rectanglePosition();
        position_ = p;
        countItem(endOfLine);
        if (isNumber && columns != nullptr) {
            if (p.row >= 0 && p.row < rows && p.column >= 0 && p.column < width) {
                columns->store(p.column, p.row, itemValue_);
                columnTouched_[static_cast<std::size_t>(p.column)] = 1;
                storedAny_ = true;
            }
        } else if (isNumber)
            storeNumber(itemValue_, p);
        else
            storeLabel(std::string(text), p);
        if (errorPending()) return;
    }
}

bool AsciiFile::readRecord() {
    // Items of the common kind are read many at a time; the item after
    // them (or any other) goes through the whole tokenizer.
    if (plainItems_) {
        readPlainItems();
        if (errorPending()) return true;
    }
    const ItemResult item = readItem();
    if (info_.debug && logging_) {
        std::string line = "Item at row " + std::to_string(position_.row + 1) + ", col " +
                           std::to_string(position_.column + 1) + ", ";
        if (!item.hasText)
            line = "invalid cell read or end of file";
        else if (item.isNumber)
            line += std::string("num: ") + numberToString(itemValue_).text();
        else
            line += "str: \"" + std::string(itemText_) + "\"";
        logLine(std::move(line));
    }
    if (item.hasText && target_ != nullptr) {
        if (item.isNumber)
            storeNumber(itemValue_, position_);
        else
            storeLabel(std::string(itemText_), position_);
    }
    return item.atEnd || errorPending();
}

// ---- numbers as WRITE puts them ----
//
// A written number is %.12g of the "C" locale: the value correctly rounded
// to 12 significant digits, trailing zeros dropped, in exponent form below
// 1e-4 and from 1e12 on. In the fixed range the twelve digits are rounded
// directly from the exact product of the value and a power of ten
// (fixedRangeText). Elsewhere the shortest text that reads back as the
// value (std::to_chars without a precision) gives the same digits whenever it
// has at most 12 of them: the value lies within half a unit of its last
// binary place of that text, far closer than any 12-digit rounding point.
// With more digits the text is rounded at the 12th; that is the value's own
// rounding unless a rounding point (the halfway point between two 12-digit
// numbers) lies within a unit of the last binary place of the text, where
// std::to_chars with the precision decides (it rounds the exact value).

namespace {

// %g's text of the digits d0.d1d2... times ten to the exponent, the
// digits without trailing zeros: exponent form below -4 and from 12 on.
std::size_t writeDigits(char* out, bool negative, const char* digits, int count, int exponent) {
    char* const start = out;
    if (negative) *out++ = '-';
    if (exponent < -4 || exponent >= 12) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            for (int i = 1; i < count; ++i)
                *out++ = digits[i];
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int e = std::abs(exponent);
        if (e >= 100) *out++ = static_cast<char>('0' + e / 100);
        *out++ = static_cast<char>('0' + e / 10 % 10);
        *out++ = static_cast<char>('0' + e % 10);
    } else if (exponent >= 0) {
        for (int i = 0; i <= exponent; ++i)
            *out++ = i < count ? digits[i] : '0';
        if (count > exponent + 1) {
            *out++ = '.';
            for (int i = exponent + 1; i < count; ++i)
                *out++ = digits[i];
        }
    } else {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > exponent; --i)
            *out++ = '0';
        for (int i = 0; i < count; ++i)
            *out++ = digits[i];
    }
    return static_cast<std::size_t>(out - start);
}

// Two digits of each number below 100.
constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void twoDigits(char* out, std::uint32_t v) {
    std::memcpy(out, DigitPairs + 2 * v, 2);
}

// The twelve digits of m < 10^12, leading zeros included.
void twelveDigits(char* out, std::uint64_t m) {
    const auto high = static_cast<std::uint32_t>(m / 100000000); // below 10^4
    const auto low = static_cast<std::uint32_t>(m % 100000000);
    const std::uint32_t middle = low / 10000;
    const std::uint32_t last = low % 10000;
    twoDigits(out, high / 100);
    twoDigits(out + 2, high % 100);
    twoDigits(out + 4, middle / 100);
    twoDigits(out + 6, middle % 100);
    twoDigits(out + 8, last / 100);
    twoDigits(out + 10, last % 100);
}

// The common case of a written number: %.12g of a value of the fixed range
// (1e-4 <= magnitude < 1e12), or 0 for any other value (NaN included) and
// for a value that rounds to 1e12. The value is rounded to twelve
// significant digits exactly as %.12g rounds it (the exact binary value,
// halfway cases to even). With p the power of ten that brings the
// magnitude to twelve digits (p <= 16, so 10^p is an exact double), the
// nearest integer of the rounded product magnitude * 10^p is the nearest
// integer of the exact product, except when the rounded product lies at a
// halfway point: the exact product is the rounded one plus the fused
// multiply-add's remainder, whose sign then decides (a zero remainder is a
// true halfway case, which the rounding to even already settled). The
// first p comes from the binary exponent and is one too large at most; a
// rounded product of thirteen digits takes the next smaller power. out has
// room for 32 bytes.
std::size_t fixedRangeText(double value, char* out) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-4 && magnitude < 1e12)) return 0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int binaryExponent = static_cast<int>(bits >> 52) - 1023; // the range is normal
    // floor(binaryExponent * log10(2)): the decade of 2^binaryExponent, the
    // magnitude's own decade or the one below it.
    const int decade = (binaryExponent * 78913) >> 18;
    int power = 11 - decade;
    double m = 0;
    for (;;) {
        const double scale = PowersOfTen[power];
        const double product = magnitude * scale;
        // The nearest integer, ties to even: the product is below 2^52.
        constexpr double Shift = 4503599627370496.0; // 2^52
        m = (product + Shift) - Shift;
        const double fraction = product - m; // exact
        if (fraction == 0.5 || fraction == -0.5) {
            const double remainder = std::fma(magnitude, scale, -product);
            if (fraction == 0.5 && remainder > 0) m += 1;
            if (fraction == -0.5 && remainder < 0) m -= 1;
        }
        if (m < 1e12) break;
        if (power == 0) return 0;
        --power;
    }
    char digits[32];
    twelveDigits(digits, static_cast<std::uint64_t>(m));
    int count = 12;
    while (count > 1 && digits[count - 1] == '0')
        --count;
    const int exponent = 11 - power;
    char* o = out;
    if (value < 0) *o++ = '-';
    if (exponent >= 0) {
        // The integer digits, then the point and the rest when there is a rest.
        const int whole = exponent + 1;
        std::memcpy(o, digits, 12);
        if (count <= whole) return static_cast<std::size_t>(o + whole - out);
        std::memcpy(o + whole + 1, digits + whole, 12);
        o[whole] = '.';
        return static_cast<std::size_t>(o + count + 1 - out);
    }
    // 0.000ddd: the point and -exponent - 1 zeros before the digits.
    std::memcpy(o, "0.000", 5);
    o += 1 - exponent;
    std::memcpy(o, digits, 12);
    return static_cast<std::size_t>(o + count - out);
}

} // namespace

std::size_t formatWrittenNumber(double value, char* out) {
    if (const std::size_t n = fixedRangeText(value, out)) return n;
    char* const start = out;
    if (value == 0) {
        if (std::signbit(value)) *out++ = '-';
        *out++ = '0';
        return static_cast<std::size_t>(out - start);
    }
    const auto exact = [&] {
        return static_cast<std::size_t>(
            std::to_chars(start, start + 32, value, std::chars_format::general, 12).ptr - start);
    };
    // Subnormal numbers have too few bits for the shortcut.
    if (!std::isfinite(value) || std::fabs(value) < DBL_MIN) return exact();
    char digits[24];
    int count = 0;
    int exponent = 0;
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    char shortest[40];
    const char* const end =
        std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific)
            .ptr;
    // [-]d[.ddd]e(+|-)dd[d]
    const char* p = shortest;
    if (negative) ++p;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.' && count < 20) digits[count++] = *p;
    if (p < end) {
        ++p;
        const bool negativeExponent = *p == '-';
        ++p;
        for (; p < end; ++p)
            exponent = exponent * 10 + (*p - '0');
        if (negativeExponent) exponent = -exponent;
    }
    if (count > 12) {
        // The digits after the 12th against the halfway point 5000...
        int tail = 0;
        int half = 5;
        for (int i = 12; i < count; ++i) {
            tail = tail * 10 + (digits[i] - '0');
            if (i > 12) half *= 10;
        }
        const double unit = std::pow(10.0, exponent - count + 1); // of the last digit
        const double ulp = std::nextafter(magnitude, HUGE_VAL) - magnitude;
        if (!(std::abs(tail - half) * unit > ulp)) return exact();
        count = 12;
        if (tail > half) {
            int i = 11;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits[0] = '1';
                count = 1;
                ++exponent;
            }
        }
    }
    while (count > 1 && digits[count - 1] == '0')
        --count;
    return writeDigits(start, negative, digits, count, exponent);
}

// ---- writing ----

void AsciiFile::writeNumber(double value, TransferPosition position) {
    if (std::isnan(value)) {
        emit(info_.ascii.naText);
    } else {
        char text[64];
        emit(text, formatWrittenNumber(value, text));
    }
    afterCell(position);
}

void AsciiFile::writeLabel(const std::string& text, TransferPosition position) {
    emit(text);
    afterCell(position);
}

void AsciiFile::afterCell(TransferPosition position) {
    if (info_.byObservation) {
        if (position.column < columnCount_ - 1)
            writeSeparator();
        else
            endLine();
        return;
    }
    const bool breakRows = info_.objectType == TypeGroup && info_.ascii.breakRowOnWrite;
    if (position.row < rowsPerSeries_ - 1 && !breakRows)
        writeSeparator();
    else
        endLine();
}

void AsciiFile::endLine() {
    emit("\r\n", 2);
}

void AsciiFile::writeSeparator() {
    emit(separator_);
}

// ---- before a read ----

void DelimiterScan::note(std::int64_t offset, const unsigned char* bytes, std::size_t count) {
    const std::int64_t end = offset + static_cast<std::int64_t>(count);
    if (!open || end <= checkedTo) return;
    if (offset < checkedTo) {
        bytes += checkedTo - offset;
        count = static_cast<std::size_t>(end - checkedTo);
    }
    // A comma decides at once; tabs and blanks only matter without one.
    comma = comma || std::memchr(bytes, ',', count) != nullptr;
    if (!comma && !tab) tab = std::memchr(bytes, '\t', count) != nullptr;
    if (!comma && !tab && !blank) blank = std::memchr(bytes, ' ', count) != nullptr;
    // Bytes past a gap are seen but not counted as checked.
    if (offset <= checkedTo) checkedTo = end;
    if (comma) open = false;
}

namespace {

// Reads the file from the offset to its end (or its first comma) into the
// scan, in large pieces; a read that fails ends it where it stands.
void scanRest(DelimiterScan& scan, IOSpecification& stream, std::int64_t offset) {
    GlobalErrorHolder hold;
    stream.seekRead(offset, SeekFromStart);
    std::vector<unsigned char> piece(std::size_t{1} << 20);
    while (scan.open && !errorPending()) {
        const std::size_t got = stream.read(piece.data(), piece.size());
        if (errorPending() || got == 0) break;
        scan.note(offset, piece.data(), got);
        offset += static_cast<std::int64_t>(got);
    }
    clearError();
    scan.open = false;
}

// The first piece of a file that the scan reads before the reader takes over.
constexpr std::size_t ScanPrefixBytes = std::size_t{1} << 20;

} // namespace

void scanDelimiters(FileInfo& info, const std::string& path) {
    if (!info.ascii.scanFile) return;
    GlobalErrorHolder hold;
    DelimiterScan& scan = info.ascii.scan;
    scan = DelimiterScan{};
    FileSpecification file;
    file.openNamedRead(vstring(path.c_str()), true);
    if (errorPending() || !file.isOpen()) {
        clearError();
        return;
    }
    const std::int64_t size = file.seekEnd();
    file.seekRead(0, SeekFromStart);
    std::vector<unsigned char> piece(ScanPrefixBytes);
    const std::size_t got = size > 0 && !errorPending() ? file.read(piece.data(), piece.size()) : 0;
    if (errorPending()) {
        clearError();
    } else {
        const std::size_t keep = std::min<std::size_t>(got, 16383);
        info.ascii.preview.assign(reinterpret_cast<const char*>(piece.data()), keep);
        info.ascii.previewLength = static_cast<int>(keep);
        scan.open = true;
        scan.note(0, piece.data(), got);
        // The rest of a larger file is seen by its reader, unless the whole
        // file is to be scanned now.
        scan.open = scan.open && scan.checkedTo < size;
        if (scan.open && info.ascii.wholeScan) scanRest(scan, file, scan.checkedTo);
    }
    file.close();
    clearError();
    scan.applied = scan.decision();
    if (scan.applied == 3) {
        info.ascii.commaDelimiter = 1;
    } else if (scan.applied == 2) {
        info.ascii.tabDelimiter = 1;
    } else if (scan.applied == 1) {
        info.ascii.spaceDelimiter = 1;
        info.ascii.multipleAsOne = 1;
    }
}

bool finishDelimiterScan(FileInfo& info, IOSpecification& stream) {
    DelimiterScan& scan = info.ascii.scan;
    if (scan.open && !scan.changed()) scanRest(scan, stream, scan.checkedTo);
    return !scan.changed();
}

int sniffNameLine(IOSpecification& stream, FileInfo& info) {
    if (errorPending()) return 0;
    const int type = info.objectType;
    // A pool takes no names from a file, but a names line at its top is
    // still a header to step over, not a line of data.
    if (type == TypeMatrix || type == TypeSym || type == TypeVector || type == TypeCoef)
        return 0;
    FileInfo probe = info;
    probe.nameLines = 0;
    const int headers = readHeaderColumns(probe);
    AsciiFile file(stream, nullptr, probe);
    file.openRead(0);
    int answer = 0;
    ItemResult item = file.readItem();
    // Lines skipped at the top stand before row 0; the first data line is row 0.
    while (!errorPending()) {
        if (file.position().row > 0) break;
        if (file.position().row < 0) {
            if (item.atEnd) break;
            item = file.readItem();
            continue;
        }
        // The identifier and date columns of a pool file hold text on
        // every line; only the data columns of a rectangle by observation
        // tell a names line (a file that is no rectangle has no columns
        // before it is read; with series in rows the first item decides).
        const bool headerCell = headers > 0 && info.ascii.rectangle && info.byObservation &&
                                file.position().column < 0;
        if (item.hasText && !item.isNumber && !headerCell) {
            answer = 1;
            break;
        }
        if (item.atEnd) break;
        item = file.readItem();
    }
    return answer;
}

// ---- the bulk paths ----
//
// READ: when the layout allows it (a rectangle read into a group, one comma
// or tab delimiter, no comment characters, no dropped strings), the lines
// before the data go through the tokenizer above and the data lines are
// read in blocks of many lines, in rounds of a few blocks a worker thread.
// Each worker reads its own block from the file (at its offset, into a
// buffer the rounds reuse) and parses it at once, into its own rows of the
// staged columns: it counts the lines of the block first (a fast vector
// count), and hands the row after them to the next block, so each block
// knows its first row, and a block writes every cell of its rows once. A
// block holds the lines that begin in it, read on to the end of the last.
// An item is the bytes between two delimiters; its value is the
// tokenizer's (numberItemValue, or the same arithmetic eight bytes at a
// time for short decimals), so the values are the same on every number of
// threads and every block size. A quote or a carriage return without a
// line feed after it, or a failed read, sends the whole data part back to
// the tokenizer: what the blocks stored is forgotten and the item loop
// reads the file from the first data line, so the result (or the error)
// is the tokenizer's. Lines past the last row of the sample are not read.
// Progress and the message pump run between rounds.
//
// WRITE: the data rows of a group written observation by observation are
// formatted in chunks of rows by the worker threads, column values gathered
// once per chunk, and handed to the stream in chunk order; the names line
// goes through the cell loop.

namespace {

bool bulkTransferEnabled = true;

enum BulkClass : unsigned char {
    BulkOrdinary = 0,
    BulkDelimiter = 1,
    BulkCarriageReturn = 2,
    BulkLineFeed = 3,
    BulkOther = 4, // the tokenizer decides (quotes)
};

// Blocks of a bulk read: at most this many bytes, so that a block is still
// in a core's own cache when its lines are parsed, and up to this many a
// thread in a round, so that a thread held up by the system holds up
// little of a round.
constexpr std::int64_t BulkBlockBytes = std::int64_t{1} << 18;
constexpr std::size_t BlocksPerThread = 8;
// Rows formatted by one chunk of a bulk write, and chunks per batch.
constexpr int WriteChunkRows = 1024;
constexpr int WriteChunksPerBatch = 32;

struct BulkLayout {
    unsigned char classes[256] = {};
    const AsciiOptions* options = nullptr;
    bool plainNumbers = true;
    std::string_view na;
    // The NA text is a sign, digits and at most one point, a form that the
    // number readers take, so an item of that form is compared with it.
    bool naHasSimpleForm = false;
    int skipColumns = 0;
    int width = 0;
    std::int64_t rows = 0;
    double* const* columns = nullptr;
};

struct BulkChunk {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::int64_t lines = 0; // line feeds in [begin, end)
    std::int64_t row = 0;   // data row of the first line
    bool watchedSeen = false; // a byte that could change the delimiters
    bool fallback = false;
    bool stored = false;
    std::vector<int> touched; // int, not char: its stores alias no pointer
};

// The sign, the digits and the first point of an item at p, up to the
// first other byte before e: the integer of the digits (exact while there
// are at most 19), their count and the count after the point (-1 without
// one).
struct DigitRun {
    bool negative = false;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int decimals = -1;
    const unsigned char* end = nullptr;
};

DigitRun scanDigitRun(const unsigned char* p, const unsigned char* e) {
    DigitRun run;
    if (p < e && (*p == '-' || *p == '+')) run.negative = *p++ == '-';
    for (; p < e; ++p) {
        const unsigned digit = static_cast<unsigned>(*p) - static_cast<unsigned>('0');
        if (digit < 10) {
            run.mantissa = run.mantissa * 10 + digit;
            ++run.digits;
            if (run.decimals >= 0) ++run.decimals;
        } else if (*p == '.' && run.decimals < 0) {
            run.decimals = 0;
        } else {
            break;
        }
    }
    run.end = p;
    return run;
}

// The value of a run of the simple form (at most 19 digits, at most 22
// decimals, the integer at most 2^53): the integer divided by an exact
// power of ten, one correctly rounded operation. False for any other run.
bool simpleRunValue(const DigitRun& run, double& value) {
    if (run.digits == 0 || run.digits > 19 || run.decimals > 22 ||
        run.mantissa > (std::uint64_t{1} << 53))
        return false;
    double v = static_cast<double>(run.mantissa);
    if (run.decimals > 0) v /= PowersOfTen[run.decimals];
    value = run.negative ? -v : v;
    return true;
}

// The line feeds in n bytes, and whether any of the bytes is one of the
// Watched bytes given (none: 0), in one pass of 16-byte compares: each
// compare's matches count one down in a byte of the counter (a match is
// -1), and the bytes are added up before any could wrap.
template <int Watched>
std::int64_t countLineFeedsWatching(const unsigned char* p, std::size_t n, const unsigned char* watched,
                                    bool& seen) {
    const __m128i lineFeed = _mm_set1_epi8('\n');
    __m128i w[3] = {};
    for (int k = 0; k < Watched; ++k)
        w[k] = _mm_set1_epi8(static_cast<char>(watched[k]));
    const __m128i zero = _mm_setzero_si128();
    std::int64_t total = 0;
    __m128i hits = zero;
    while (n >= 16) {
        const std::size_t steps = std::min<std::size_t>(n / 16, 255);
        __m128i counts = zero;
        for (std::size_t i = 0; i < steps; ++i, p += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(x, lineFeed));
            for (int k = 0; k < Watched; ++k)
                hits = _mm_or_si128(hits, _mm_cmpeq_epi8(x, w[k]));
        }
        n -= steps * 16;
        const __m128i sums = _mm_sad_epu8(counts, zero);
        total += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    }
    bool any = _mm_movemask_epi8(hits) != 0;
    for (; n > 0; ++p, --n) {
        total += *p == '\n' ? 1 : 0;
        for (int k = 0; k < Watched; ++k)
            any = any || *p == watched[k];
    }
    seen = any;
    return total;
}

std::int64_t countLineFeeds(const unsigned char* p, std::size_t n) {
    bool seen = false;
    return countLineFeedsWatching<0>(p, n, nullptr, seen);
}

// ---- numbers eight bytes at a time ----
//
// The common item of a numeric file is a short decimal: a sign, a few
// digits, a point, a few more. `simpleItem` reads one without a branch per
// byte: two 8-byte words from the item's first digit give, through
// per-byte masks, where the digits end and where the point is, and the
// digits on either side of the point become two integers of at most eight
// digits each. Its value is the one the byte loop gives: the integer of all
// the digits divided by the exact power of ten of the decimals.

using Word = std::uint64_t;
using DoubleWord = unsigned __int128;
constexpr Word EveryByte = 0x0101010101010101ULL;
constexpr Word HighBits = 0x8080808080808080ULL;
constexpr bool WordsAreLittleEndian = std::endian::native == std::endian::little;

// Bytes after a block's data that a word may be loaded from: an item's
// first digit is at most one byte past its start; `simpleItem` reads two
// words from there, `wideItem` two more from at most 16 bytes on.
constexpr std::size_t BulkSlack = 64;

Word loadWord(const unsigned char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The high bit of every byte of w that is not a digit. Exact for each byte:
// nothing carries from one byte into the next.
Word nonDigitBytes(Word w) {
    const Word t = w ^ (EveryByte * '0'); // digits become 0 to 9
    return (((t & ~HighBits) + EveryByte * 0x76) | t) & HighBits;
}

// The high bit of every byte of w that equals c, exact for each byte.
Word bytesEqualTo(Word w, unsigned char c) {
    const Word t = w ^ (EveryByte * c);
    return ~(((t & ~HighBits) + ~HighBits) | t) & HighBits;
}

// The integer of eight digits held one a byte (0 to 9), the first digit in
// the lowest byte.
Word eightDigitsValue(Word d) {
    d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FFULL;
    d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFFULL;
    return (d * 10000 + (d >> 32)) & 0xFFFFFFFFULL;
}

constexpr Word IntegerPowersOfTen[17] = {1,
                                         10,
                                         100,
                                         1000,
                                         10000,
                                         100000,
                                         1000000,
                                         10000000,
                                         100000000,
                                         1000000000,
                                         10000000000,
                                         100000000000,
                                         1000000000000,
                                         10000000000000,
                                         100000000000000,
                                         1000000000000000,
                                         10000000000000000};

// An item of the simple form at p, ending at a delimiter or a line end
// before e: an optional sign, at most eight digits, an optional point and
// at most eight more digits, one digit at least, the integer of all its
// digits at most 2^53. Its value and the item's end; false for any other
// item (which the byte loop reads). The bytes from p up to p + 17 must be
// readable.
[[gnu::always_inline]] inline bool simpleItem(const unsigned char* p, const unsigned char* e,
                                              const unsigned char* classes, double& value,
                                              const unsigned char*& itemEnd) {
    if constexpr (!WordsAreLittleEndian) return false;
    const bool negative = *p == '-';
    const unsigned char* const q = p + (negative || *p == '+' ? 1 : 0);
    const Word low = loadWord(q);
    const Word high = loadWord(q + 8);
    const Word lowPoints = bytesEqualTo(low, '.');
    const Word highPoints = bytesEqualTo(high, '.');
    const Word lowStops = nonDigitBytes(low) & ~lowPoints;
    const Word highStops = nonDigitBytes(high) & ~highPoints;
    unsigned length = 0; // digits and point
    Word pointsBelow = 0;
    Word pointsAbove = 0;
    if (lowStops != 0) {
        length = static_cast<unsigned>(std::countr_zero(lowStops)) / 8;
        pointsBelow = lowPoints & (lowStops - 1);
    } else if (highStops != 0) {
        length = 8 + static_cast<unsigned>(std::countr_zero(highStops)) / 8;
        pointsBelow = lowPoints;
        pointsAbove = highPoints & (highStops - 1);
    } else {
        return false;
    }
    if (q + length >= e) return false; // the item may run on past the chunk
    const unsigned char kind = classes[q[length]];
    if (kind == BulkOrdinary || kind == BulkOther) return false;
    unsigned whole = length;
    unsigned decimals = 0;
    if ((pointsBelow | pointsAbove) != 0) {
        if ((pointsBelow & (pointsBelow - 1)) != 0 || (pointsAbove & (pointsAbove - 1)) != 0 ||
            (pointsBelow != 0 && pointsAbove != 0))
            return false; // two points
        whole = pointsBelow != 0 ? static_cast<unsigned>(std::countr_zero(pointsBelow)) / 8
                                 : 8 + static_cast<unsigned>(std::countr_zero(pointsAbove)) / 8;
        decimals = length - whole - 1;
    }
    if (whole > 8 || decimals > 8 || whole + decimals == 0) return false;
    const DoubleWord digits =
        ((static_cast<DoubleWord>(high) << 64) | low) ^ ((static_cast<DoubleWord>(EveryByte * '0') << 64) | (EveryByte * '0'));
    // Each side of the point moved to the top of a word: the bytes below
    // it become leading zeros, the bytes after it leave the word.
    const Word wholeDigits =
        static_cast<Word>(static_cast<DoubleWord>(static_cast<Word>(digits)) << (8 * (8 - whole)));
    const Word fraction = static_cast<Word>(digits >> (8 * (whole + 1)));
    const Word fractionDigits =
        static_cast<Word>(static_cast<DoubleWord>(fraction) << (8 * (8 - decimals)));
    const Word mantissa = eightDigitsValue(wholeDigits) * IntegerPowersOfTen[decimals] +
                          eightDigitsValue(fractionDigits);
    if (mantissa > (Word{1} << 53)) return false;
    // Division by 10^0 = 1 is exact, and the sign goes in as a bit: the
    // signs and the lengths of the items of a file follow no pattern that
    // a branch could learn.
    const double magnitude = static_cast<double>(mantissa) / PowersOfTen[decimals];
    value = std::bit_cast<double>(std::bit_cast<Word>(magnitude) | (Word{negative} << 63));
    itemEnd = q + length;
    return true;
}

// ---- long numbers sixteen bytes at a time ----
//
// Files of numbers written with every digit that tells them apart hold
// items of 16 to 20 bytes, too long for `simpleItem`. `wideItem` reads one
// with the vector and bit instructions of the x86-64-v3 level, where the
// processor has them (checked at run time: the program's baseline does not
// assume them): the 16 bytes from each side of the point give by compares
// where that side ends, one shuffle moves its digits to the top of a
// register, and two multiply-adds of pairs and one of quadruples make each
// side's integer. No branch depends on a length.

// Shuffles that move the first n bytes of 16 to the top, zeros below.
struct TopShuffles {
    alignas(16) unsigned char masks[17][16];
    constexpr TopShuffles() : masks{} {
        for (int n = 0; n <= 16; ++n)
            for (int j = 0; j < 16; ++j) {
                const int from = j - (16 - n);
                masks[n][j] = from < 0 ? 0x80 : static_cast<unsigned char>(from);
            }
    }
};
constexpr TopShuffles TopShuffle{};

// The bytes of the 16 at p that are not digits, one bit each.
[[gnu::target("arch=x86-64-v3"), gnu::always_inline]] inline unsigned
nonDigitMask(const unsigned char* p) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i d = _mm_sub_epi8(x, _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
    return static_cast<unsigned>(_mm_movemask_epi8(digit)) ^ 0xFFFFu;
}

// The digit values of the 16 bytes at p placed by one of the shuffles
// here: a 16-digit number with leading zeros.
[[gnu::target("arch=x86-64-v3"), gnu::always_inline]] inline __m128i
shuffledDigits(const unsigned char* p, const unsigned char (&mask)[16]) {
    const __m128i x =
        _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
    return _mm_shuffle_epi8(x, _mm_load_si128(reinterpret_cast<const __m128i*>(mask)));
}

// The first n (0 to 16) digits at p as digit values at the top of 16
// bytes, zeros below.
[[gnu::target("arch=x86-64-v3"), gnu::always_inline]] inline __m128i
topDigits(const unsigned char* p, unsigned n) {
    return shuffledDigits(p, TopShuffle.masks[n]);
}

// The integers of two 16-digit numbers of digit values.
[[gnu::target("arch=x86-64-v3"), gnu::always_inline]] inline void
sixteenDigitValues(__m128i a, __m128i b, Word& first, Word& second) {
    const __m128i tens = _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1);
    const __m128i hundreds = _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1);
    const __m128i tenThousands = _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1);
    // Pairs of digits, then four-digit groups (at most 9999: they pack
    // into 16 bits), then eight-digit halves.
    const __m128i a4 = _mm_madd_epi16(_mm_maddubs_epi16(a, tens), hundreds);
    const __m128i b4 = _mm_madd_epi16(_mm_maddubs_epi16(b, tens), hundreds);
    const __m128i halves = _mm_madd_epi16(_mm_packus_epi32(a4, b4), tenThousands);
    const Word low = static_cast<Word>(_mm_cvtsi128_si64(halves));
    const Word high = static_cast<Word>(_mm_extract_epi64(halves, 1));
    first = (low & 0xFFFFFFFFu) * 100000000 + (low >> 32);
    second = (high & 0xFFFFFFFFu) * 100000000 + (high >> 32);
}

// An item of the wide form at p, ending at a delimiter or a line end
// before e: an optional sign, at most 15 digits, an optional point and at
// most 16 more digits, one digit at least and 19 at most. The integer of
// its digits is exact; its value is that integer divided by the exact
// power of ten of the decimals, correctly rounded (by one division up to
// 15 digits, by `shortDecimalValue` above).
// False for any other item (which `decimalItem` reads). The bytes from p
// up to p + 34 must be readable. (Not forced inline: its one call is in
// the line loop, whose vector copy `parseLongLines` takes it in.)
[[gnu::target("arch=x86-64-v3")]] inline bool wideItem(const unsigned char* p,
                                                       const unsigned char* e,
                                                       const unsigned char* classes, double& value,
                                                       const unsigned char*& itemEnd) {
    if constexpr (!WordsAreLittleEndian) return false;
    const bool negative = *p == '-';
    const unsigned char* const q = p + (negative || *p == '+' ? 1 : 0);
    const unsigned wholeStops = nonDigitMask(q);
    if (wholeStops == 0) return false;
    const unsigned whole = static_cast<unsigned>(std::countr_zero(wholeStops));
    unsigned decimals = 0;
    const unsigned char* end = q + whole;
    if (*end == '.') {
        const unsigned fractionStops = nonDigitMask(end + 1);
        if (fractionStops != 0)
            decimals = static_cast<unsigned>(std::countr_zero(fractionStops));
        else if (!isDigit(static_cast<char>(end[17])))
            decimals = 16;
        else
            return false;
        end += 1 + decimals;
    }
    if (end >= e || whole + decimals == 0 || whole + decimals > 19) return false;
    const unsigned char kind = classes[*end];
    if (kind == BulkOrdinary || kind == BulkOther) return false;
    Word wholeValue = 0;
    Word fractionValue = 0;
    sixteenDigitValues(topDigits(q, whole), topDigits(q + whole + 1, decimals), wholeValue,
                       fractionValue);
    const Word mantissa = wholeValue * IntegerPowersOfTen[decimals] + fractionValue;
    // Up to 15 digits the integer is exact as a double (below 2^53) and one
    // division by an exact power of ten rounds it correctly; longer ones
    // take one road whatever their size: in a file of 16 and 17 digits
    // about a third of the integers are above 2^53, and a branch on that
    // would be missed as often, while the count of digits changes little
    // from item to item.
    double magnitude = 0;
    if (whole + decimals <= 15)
        magnitude = static_cast<double>(mantissa) / PowersOfTen[decimals];
    else if (!shortDecimalValue(mantissa, -static_cast<long>(decimals), magnitude))
        return false;
    value = std::bit_cast<double>(std::bit_cast<Word>(magnitude) | (Word{negative} << 63));
    itemEnd = end;
    return true;
}

// Shuffles that move the digits of a short item, `whole` of them before
// its point and `decimals` after, to the top of 16 bytes with zeros below,
// leaving the point out; without a point (no decimals) the first `whole`
// bytes.
struct ShortShuffles {
    alignas(16) unsigned char masks[9][9][16];
    constexpr ShortShuffles() : masks{} {
        for (int whole = 0; whole <= 8; ++whole)
            for (int decimals = 0; decimals <= 8; ++decimals)
                for (int j = 0; j < 16; ++j) {
                    const int digit = j - (16 - whole - decimals);
                    masks[whole][decimals][j] =
                        digit < 0 ? 0x80
                                  : static_cast<unsigned char>(digit < whole ? digit : digit + 1);
                }
    }
};
constexpr ShortShuffles ShortShuffle{};

// The item `simpleItem` reads, read with the vector instructions of the
// x86-64-v3 level: one 16-byte load and two compares give where its digits
// and its point are, and one shuffle, two multiply-adds of pairs and one
// of quadruples its integer. Every length takes the same instructions.
// The same value as `simpleItem` for every item that either takes (the
// integer of the digits divided by the exact power of ten of the
// decimals), false for the others. The bytes from p up to p + 17 must be
// readable. (Not forced inline, as `wideItem`: the short lines' vector
// loop takes it in.)
[[gnu::target("arch=x86-64-v3")]] inline bool shortItem(const unsigned char* p,
                                                        const unsigned char* e,
                                                        const unsigned char* classes, double& value,
                                                        const unsigned char*& itemEnd) {
    if constexpr (!WordsAreLittleEndian) return false;
    const bool negative = *p == '-';
    const unsigned char* const q = p + (negative || *p == '+' ? 1 : 0);
    const auto pointBits = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), _mm_set1_epi8('.'))));
    // Bytes neither digit nor point end the item; 16 when none of the 16 does.
    const auto length =
        static_cast<unsigned>(std::countr_zero((nonDigitMask(q) & ~pointBits) | 0x10000u));
    const unsigned points = pointBits & ((1u << length) - 1);
    const auto whole = static_cast<unsigned>(std::countr_zero(points | (1u << length)));
    const unsigned decimals = length - whole - (points != 0 ? 1 : 0);
    if (length >= 16 || (points & (points - 1)) != 0 || whole > 8 || decimals > 8 ||
        whole + decimals == 0 || q + length >= e)
        return false;
    const unsigned char kind = classes[q[length]];
    if (kind == BulkOrdinary || kind == BulkOther) return false;
    // One number, given twice: the compiler keeps one of each step.
    const __m128i digits = shuffledDigits(q, ShortShuffle.masks[whole][decimals]);
    Word mantissa = 0;
    Word same = 0;
    sixteenDigitValues(digits, digits, mantissa, same);
    if (mantissa > (Word{1} << 53)) return false;
    const double magnitude = static_cast<double>(mantissa) / PowersOfTen[decimals];
    value = std::bit_cast<double>(std::bit_cast<Word>(magnitude) | (Word{negative} << 63));
    itemEnd = q + length;
    return true;
}

bool vectorReadersEnabled = true;

// Whether `wideItem` and `shortItem` may run on this processor (and are
// not turned off).
bool hasVectorReaders() {
    static const bool has = __builtin_cpu_supports("x86-64-v3");
    return has && vectorReadersEnabled;
}

// Appends the digits at p (up to e) to the mantissa: eight at a time while
// eight bytes are digits, then one at a time. The mantissa is exact while
// the count stays at most 19. The end of the digits.
[[gnu::always_inline]] inline const unsigned char* appendDigits(const unsigned char* p,
                                                                const unsigned char* e,
                                                                std::uint64_t& mantissa,
                                                                int& count) {
    if constexpr (WordsAreLittleEndian) {
        while (e - p >= 8) {
            const Word w = loadWord(p);
            if (nonDigitBytes(w) != 0) break;
            mantissa = mantissa * 100000000 + eightDigitsValue(w ^ (EveryByte * '0'));
            count += 8;
            p += 8;
        }
    }
    for (; p < e; ++p) {
        const unsigned digit = static_cast<unsigned>(*p) - static_cast<unsigned>('0');
        if (digit >= 10) break;
        mantissa = mantissa * 10 + digit;
        ++count;
    }
    return p;
}

// An item at p of the form sign, digits with at most one point, and an
// exponent (E or e, a sign, digits), ending at a delimiter or a line end
// before e: its value and its end. The value is the correctly rounded one,
// which every other road gives such a text (the division by an exact power
// of ten and the item rules both round correctly), so the result is the
// same bits: for at most 19 digits from their integer and the power of
// ten (exactly, or by `shortDecimalValue`), else by std::from_chars.
// False for any other item, for a value that std::from_chars cannot give
// (out of range: the item rules decide) and for the NA text, which the
// byte loop reads.
[[gnu::always_inline]] inline bool decimalItem(const BulkLayout& layout, const unsigned char* p,
                                               const unsigned char* e, double& value,
                                               const unsigned char*& itemEnd) {
    const unsigned char* const classes = layout.classes;
    const unsigned char* const start = p;
    const bool negative = *p == '-';
    if (negative || *p == '+') ++p;
    const unsigned char* const body = p;
    std::uint64_t mantissa = 0;
    int digits = 0;
    p = appendDigits(p, e, mantissa, digits);
    long exponent = 0;
    if (p < e && *p == '.') {
        const int whole = digits;
        p = appendDigits(p + 1, e, mantissa, digits);
        exponent = -static_cast<long>(digits - whole);
    }
    if (digits == 0) return false;
    if (p < e && (*p == 'E' || *p == 'e')) {
        ++p;
        bool negativeExponent = false;
        if (p < e && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
        const unsigned char* const first = p;
        long power = 0;
        for (; p < e && static_cast<unsigned>(*p) - static_cast<unsigned>('0') < 10; ++p)
            if (power < 100000) power = power * 10 + (*p - '0');
        if (p == first) return false;
        exponent += negativeExponent ? -power : power;
    }
    if (p == e) return false; // the item may run on past the chunk
    const unsigned char kind = classes[*p];
    if (kind == BulkOrdinary || kind == BulkOther) return false;
    if (static_cast<std::size_t>(p - start) == layout.na.size() &&
        equalsIgnoringCase(std::string_view(reinterpret_cast<const char*>(start),
                                            static_cast<std::size_t>(p - start)),
                           layout.na))
        return false;
    double magnitude = 0;
    if (digits <= 19 && mantissa <= (std::uint64_t{1} << 53) && exponent >= -22 &&
        exponent <= 22) {
        magnitude = static_cast<double>(mantissa);
        magnitude = exponent < 0 ? magnitude / PowersOfTen[-exponent]
                                 : magnitude * PowersOfTen[exponent];
    } else if (!(digits <= 19 && shortDecimalValue(mantissa, exponent, magnitude))) {
        const auto result = std::from_chars(reinterpret_cast<const char*>(body),
                                            reinterpret_cast<const char*>(p), magnitude,
                                            std::chars_format::general);
        if (result.ec != std::errc() || result.ptr != reinterpret_cast<const char*>(p))
            return false;
    }
    value = negative ? -magnitude : magnitude;
    itemEnd = p;
    return true;
}

// The item at p read byte by byte, as the simple form or by the item rules
// (numberItemValue); its end. False when the item holds a byte the
// tokenizer must judge (a quote).
bool itemByBytes(const BulkLayout& layout, const unsigned char* p, const unsigned char* e,
                 std::string& scratch, double& value, bool& isNumber,
                 const unsigned char*& itemEnd) {
    const unsigned char* const classes = layout.classes;
    const unsigned char* const start = p;
    const DigitRun run = scanDigitRun(p, e);
    p = run.end;
    while (p < e && classes[*p] == BulkOrdinary)
        ++p;
    itemEnd = p;
    if (p < e && classes[*p] == BulkOther) return false;
    value = NA;
    isNumber = false;
    if (p == start) return true;
    const std::string_view text(reinterpret_cast<const char*>(start),
                                static_cast<std::size_t>(p - start));
    if (run.end == p && !(layout.naHasSimpleForm && equalsIgnoringCase(text, layout.na)) &&
        simpleRunValue(run, value)) {
        isNumber = true;
    } else {
        isNumber = numberItemValue(trimmedView(text), *layout.options, layout.plainNumbers,
                                   scratch, value);
    }
    return true;
}

// Whether most items of the line at p are longer than `simpleItem` takes
// (16 bytes or more): numbers written with every digit that tells them
// apart, which `wideItem` reads at once.
bool lineHasLongItems(const unsigned char* classes, const unsigned char* p,
                      const unsigned char* e) {
    int items = 0;
    int longItems = 0;
    const unsigned char* start = p;
    for (; p < e; ++p) {
        const unsigned char kind = classes[*p];
        if (kind == BulkOrdinary || kind == BulkOther) continue;
        ++items;
        if (p - start >= 16) ++longItems;
        if (kind != BulkDelimiter) break;
        start = p + 1;
    }
    return 2 * longItems > items;
}

// Parses the chunk's lines into its rows of the columns. Every cell of its
// rows is written once: an item's value, or NA for an item that is no
// number and for the columns a line does not reach. Pure work on the
// chunk's own rows. The readers of numbers are tried from the fastest for
// the chunk's usual item, as its first line shows: short items first by
// `shortItem` (`simpleItem` on processors without the x86-64-v3 level),
// long ones by `wideItem`, which also reads short ones. Each order is a
// loop of its own, so that none pays for another's reader.
enum class ItemReader { Simple, Short, Wide };

template <ItemReader Reader>
[[gnu::always_inline]] inline bool fastItem(const unsigned char* p, const unsigned char* e,
                                            const unsigned char* classes, double& value,
                                            const unsigned char*& itemEnd) {
    if constexpr (Reader == ItemReader::Wide)
        return wideItem(p, e, classes, value, itemEnd);
    else if constexpr (Reader == ItemReader::Short)
        return shortItem(p, e, classes, value, itemEnd);
    else
        return simpleItem(p, e, classes, value, itemEnd);
}

template <ItemReader Reader>
[[gnu::always_inline]] inline void parseBulkLines(const BulkLayout& layout,
                                                  const unsigned char* data, BulkChunk& chunk) {
    const unsigned char* const classes = layout.classes;
    double* const* const columns = layout.columns;
    const int width = layout.width;
    const std::int64_t rows = layout.rows;
    const unsigned char* p = data + chunk.begin;
    const unsigned char* const e = data + chunk.end;
    std::int64_t row = chunk.row;
    chunk.touched.assign(static_cast<std::size_t>(width), 0);
    int* const touchedColumns = chunk.touched.data();
    bool stored = false;
    std::string scratch;
    while (p < e && row < rows) {
        int column = -layout.skipColumns; // of the next item
        for (;;) {
            double value = NA;
            bool isNumber = false;
            const unsigned char* end = p;
            if (fastItem<Reader>(p, e, classes, value, end)) {
                isNumber = true;
                if (layout.naHasSimpleForm &&
                    equalsIgnoringCase(std::string_view(reinterpret_cast<const char*>(p),
                                                        static_cast<std::size_t>(end - p)),
                                       layout.na))
                    value = NA;
            } else if (decimalItem(layout, p, e, value, end)) {
                isNumber = true;
            } else if (!itemByBytes(layout, p, e, scratch, value, isNumber, end)) {
                chunk.fallback = true;
                return;
            }
            if (column >= 0 && column < width) {
                columns[column][row] = value;
                if (isNumber) {
                    touchedColumns[column] = 1;
                    stored = true;
                }
            }
            if (column < width) ++column;
            p = end;
            if (p == e) break; // the file's last line, without its end
            const unsigned char kind = classes[*p];
            ++p;
            if (kind == BulkDelimiter) continue;
            if (kind == BulkCarriageReturn) {
                if (p == e || *p != '\n') {
                    chunk.fallback = true;
                    return;
                }
                ++p;
            }
            break;
        }
        for (int c = std::max(column, 0); c < width; ++c)
            columns[c][row] = NA;
        ++row;
    }
    chunk.stored = stored;
}

[[gnu::target("arch=x86-64-v3")]] void parseLongLines(const BulkLayout& layout,
                                                      const unsigned char* data, BulkChunk& chunk) {
    parseBulkLines<ItemReader::Wide>(layout, data, chunk);
}

void parseShortLines(const BulkLayout& layout, const unsigned char* data, BulkChunk& chunk) {
    parseBulkLines<ItemReader::Simple>(layout, data, chunk);
}

[[gnu::target("arch=x86-64-v3")]] void
parseShortLinesV3(const BulkLayout& layout, const unsigned char* data, BulkChunk& chunk) {
    parseBulkLines<ItemReader::Short>(layout, data, chunk);
}

void parseBulkChunk(const BulkLayout& layout, const unsigned char* data, BulkChunk& chunk) {
    if (!hasVectorReaders())
        parseShortLines(layout, data, chunk);
    else if (lineHasLongItems(layout.classes, data + chunk.begin, data + chunk.end))
        parseLongLines(layout, data, chunk);
    else
        parseShortLinesV3(layout, data, chunk);
}

} // namespace

void setBulkTextTransfer(bool enabled) {
    bulkTransferEnabled = enabled;
}

void setBulkVectorReaders(bool enabled) {
    vectorReadersEnabled = enabled;
}

bool AsciiFile::readInBulk() {
    const AsciiOptions& a = info_.ascii;
    if (!bulkTransferEnabled || !plainItems_ || !info_.byObservation || !a.commentChars.empty() ||
        a.naText.empty() || a.multipleAsOne || a.alphaDelimiter || a.customDelimiter ||
        a.spaceDelimiter || (a.commaDelimiter != 0) == (a.tabDelimiter != 0) || skipRows_ < 0 ||
        skipColumns_ < 0)
        return false;
    if (target_->directColumns() == nullptr) return false;

    // The lines before the data: skipped lines and the names line.
    const int dataLine = skipRows_ + info_.nameLines;
    while (lineIndex_ < dataLine) {
        const ItemResult item = readItem();
        if (item.hasText) {
            if (item.isNumber)
                storeNumber(itemValue_, position_);
            else
                storeLabel(std::string(itemText_), position_);
        }
        if (item.atEnd || errorPending()) return true;
    }
    target_->stageInPlace();
    StagedColumns* const staged = target_->directColumns();
    if (staged == nullptr) return false;

    BulkLayout layout;
    layout.classes[static_cast<unsigned char>(a.commaDelimiter ? ',' : '\t')] = BulkDelimiter;
    layout.classes[static_cast<unsigned char>('\r')] = BulkCarriageReturn;
    layout.classes[static_cast<unsigned char>('\n')] = BulkLineFeed;
    layout.classes[quote_] = BulkOther;
    layout.options = &a;
    layout.plainNumbers = plainNumbers_;
    layout.na = a.naText;
    {
        const auto* naBegin = reinterpret_cast<const unsigned char*>(a.naText.data());
        const auto* naEnd = naBegin + a.naText.size();
        const DigitRun run = scanDigitRun(naBegin, naEnd);
        layout.naHasSimpleForm = run.end == naEnd && run.digits > 0;
    }
    layout.skipColumns = skipColumns_;
    layout.width = static_cast<int>(staged->columns.size());
    layout.rows = staged->rows;
    layout.columns = staged->columns.data();

    const bool storedBefore = storedAny_;
    const std::vector<char> touchedBefore = columnTouched_;
    const std::int64_t dataOffset = consumedBefore_ + static_cast<std::int64_t>(readPos_);
    const std::int64_t dataEnd = consumedBefore_ + static_cast<std::int64_t>(readEnd_) + remaining_;
    const std::int64_t total = std::max<std::int64_t>(dataEnd - dataOffset, 1);
    readPos_ = readEnd_ = 0;
    // The tokenizer reads the data lines instead, from the first.
    const auto readByItems = [&] {
        storedAny_ = storedBefore;
        columnTouched_ = touchedBefore;
        std::fill(staged->filled.begin(), staged->filled.end(), 0);
        lineIndex_ = dataLine;
        itemIndex_ = 0;
        openRead(dataOffset);
        return false;
    };

    // The data is read in rounds of blocks, several a thread: each block is
    // read and parsed by one worker into a buffer of its own that the
    // rounds reuse, small enough that its bytes are still in the cache when
    // they are parsed. A block parses the lines that begin in it (it reads
    // the byte before it to know whether a line begins at its first byte)
    // and reads on past its end to the end of its last line; so the blocks
    // of a round cover the data from the end of the last round's lines
    // without a gap or an overlap, whatever the block size. While the
    // workers parse the blocks of one round they read and count the lines
    // of the next, whose blocks then know their first rows; the blocks of
    // a job depend on no other, so a worker held up by the system holds up
    // only its own block.
    // A round is about a twelfth of the file, so that progress and the
    // message pump, which run between rounds, come as often on every number
    // of threads.
    const std::size_t threads = platform::workerCount();
    const std::int64_t roundBytes = std::max<std::int64_t>(total / 12, 1);
    const std::size_t blockBytes = static_cast<std::size_t>(
        std::clamp<std::int64_t>(roundBytes / static_cast<std::int64_t>(BlocksPerThread * threads),
                                 std::int64_t{1} << 14, BulkBlockBytes));
    const std::size_t slots = static_cast<std::size_t>(
        std::clamp<std::int64_t>(roundBytes / static_cast<std::int64_t>(blockBytes), 1,
                                 static_cast<std::int64_t>(BlocksPerThread * threads)));
    const bool concurrent = stream_.readsConcurrently();
    struct ReadSlot {
        std::vector<unsigned char> bytes;
        std::int64_t origin = 0; // the file offset of bytes[0]
        std::size_t have = 0;    // bytes read into it
        bool ends = false;       // the data ends in its lines
        bool failed = false;     // a read failed
        BulkChunk chunk;         // its lines
    };
    // Reads the block at the offset (at most blockBytes, the byte before
    // it and the rest of its last line) and finds its lines.
    const auto fillSlot = [&](ReadSlot& s, std::int64_t start) {
        BulkChunk& chunk = s.chunk;
        chunk.begin = chunk.end = 0;
        chunk.lines = 0;
        chunk.watchedSeen = chunk.fallback = chunk.stored = false;
        chunk.touched.clear();
        s.ends = s.failed = false;
        s.have = 0;
        const std::size_t lead = start > dataOffset ? 1 : 0;
        s.origin = start - static_cast<std::int64_t>(lead);
        const auto room = [&s](std::size_t n) {
            if (s.bytes.size() < n + BulkSlack) s.bytes.resize(n + BulkSlack);
        };
        // The index after a line feed found in the buffer.
        const auto after = [&s](const void* lineFeed) {
            return static_cast<std::size_t>(static_cast<const unsigned char*>(lineFeed) -
                                            s.bytes.data()) +
                   1;
        };
        const std::size_t want = lead + static_cast<std::size_t>(std::min<std::int64_t>(
                                            static_cast<std::int64_t>(blockBytes),
                                            std::max<std::int64_t>(dataEnd - start, 0)));
        room(want);
        const std::int64_t got = stream_.readAt(s.origin, s.bytes.data(), want);
        if (got < 0) {
            s.failed = true;
            return;
        }
        s.have = static_cast<std::size_t>(got);
        // A file cut short since it was opened ends where its bytes end.
        s.ends = s.have < want || start + static_cast<std::int64_t>(blockBytes) >= dataEnd;
        if (s.have <= lead) return;
        std::size_t begin = 0;
        if (lead != 0) {
            const void* lineEnd = std::memchr(s.bytes.data(), '\n', s.have - 1);
            if (lineEnd == nullptr) return; // no line begins in the block
            begin = after(lineEnd);
        }
        std::size_t end = s.have;
        for (std::size_t piece = std::size_t{1} << 12; !s.ends && s.bytes[end - 1] != '\n';
             piece *= 2) {
            // The last line runs on past the block: its rest is read too.
            const std::int64_t at = s.origin + static_cast<std::int64_t>(s.have);
            const std::size_t more = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(piece), dataEnd - at));
            room(s.have + more);
            const std::int64_t extra =
                more == 0 ? 0 : stream_.readAt(at, s.bytes.data() + s.have, more);
            if (extra < 0) {
                s.failed = true;
                return;
            }
            const void* lineEnd =
                std::memchr(s.bytes.data() + s.have, '\n', static_cast<std::size_t>(extra));
            s.have += static_cast<std::size_t>(extra);
            end = s.have;
            if (lineEnd != nullptr) {
                end = after(lineEnd);
                break;
            }
            if (static_cast<std::size_t>(extra) < more || more == 0 || at + extra >= dataEnd)
                s.ends = true;
        }
        chunk.begin = begin;
        chunk.end = end;
    };
    // While the delimiters are those of the file's first piece, the count
    // also looks for the bytes that would change them.
    DelimiterScan& scan = info_.ascii.scan;
    unsigned char watched[3] = {};
    int watching = 0;
    if (scan.open)
        for (const unsigned char c : {',', '\t', ' '})
            if (scan.watches(c)) watched[watching++] = c;
    const auto countChunk = [&](const unsigned char* data, BulkChunk& chunk) {
        const unsigned char* p = data + chunk.begin;
        const std::size_t n = chunk.end - chunk.begin;
        bool& seen = chunk.watchedSeen;
        chunk.lines = watching == 0   ? countLineFeeds(p, n)
                      : watching == 1 ? countLineFeedsWatching<1>(p, n, watched, seen)
                      : watching == 2 ? countLineFeedsWatching<2>(p, n, watched, seen)
                                      : countLineFeedsWatching<3>(p, n, watched, seen);
    };
    // A round: its blocks, their first rows (negative after the end of the
    // data or a failed read) and the offset after its last block.
    struct Round {
        std::vector<ReadSlot> slots;
        std::vector<std::int64_t> firstRow;
        std::size_t blocks = 0;
        std::int64_t end = 0;
        bool failed = false; // a read of its data failed
    };
    Round rounds[2];
    for (Round& r : rounds) {
        r.slots.resize(slots);
        r.firstRow.resize(slots);
    }
    // The blocks of the round from the offset, to be read.
    const auto planRound = [&](Round& r, std::int64_t start) {
        r.blocks = std::clamp<std::size_t>(
            static_cast<std::size_t>((dataEnd - start + static_cast<std::int64_t>(blockBytes) - 1) /
                                     static_cast<std::int64_t>(blockBytes)),
            1, slots);
        r.end = start + static_cast<std::int64_t>(r.blocks * blockBytes);
    };
    const auto readBlock = [&](Round& r, std::size_t k) {
        ReadSlot& s = r.slots[k];
        fillSlot(s, r.end - static_cast<std::int64_t>((r.blocks - k) * blockBytes));
        if (!s.failed) countChunk(s.bytes.data(), s.chunk);
    };
    // A stream that reads at one place at a time is read on this thread.
    const auto readHere = [&](Round& r) {
        if (!concurrent)
            for (std::size_t k = 0; k < r.blocks && !errorPending(); ++k)
                readBlock(r, k);
        return !errorPending();
    };
    std::int64_t row = 0; // the data row after the counted lines
    // Gives each block of a counted round its first row.
    const auto placeRows = [&](Round& r) {
        bool over = false;
        r.failed = false;
        for (std::size_t k = 0; k < r.blocks; ++k) {
            const ReadSlot& s = r.slots[k];
            r.failed = r.failed || (!over && s.failed);
            r.firstRow[k] = over || s.failed ? -1 : row;
            if (over || s.failed) {
                over = true;
                continue;
            }
            row += s.chunk.lines;
            over = s.ends;
        }
    };
    // True when the round's blocks reach the end of the data.
    const auto lastRound = [&](const Round& r) {
        if (r.end >= dataEnd) return true;
        for (std::size_t k = 0; k < r.blocks; ++k)
            if (r.firstRow[k] < 0 || r.slots[k].ends) return true;
        return false;
    };

    Round* current = &rounds[0];
    Round* coming = &rounds[1];
    planRound(*current, dataOffset);
    if (!readHere(*current)) return true;
    if (concurrent)
        platform::parallelChunks(current->blocks, [&](std::size_t k) { readBlock(*current, k); });
    placeRows(*current);
    std::int64_t reached = dataOffset; // the end of the lines parsed
    std::int64_t covered = 0;          // rows the blocks wrote
    for (;;) {
        // A byte that changes the delimiters ends the read: it is done again.
        if (scan.open) {
            std::int64_t seenTo = reached;
            for (std::size_t k = 0; k < current->blocks && current->firstRow[k] >= 0; ++k) {
                const ReadSlot& s = current->slots[k];
                const BulkChunk& chunk = s.chunk;
                if (chunk.watchedSeen)
                    scan.note(s.origin + static_cast<std::int64_t>(chunk.begin),
                              s.bytes.data() + chunk.begin, chunk.end - chunk.begin);
                if (chunk.begin < chunk.end)
                    seenTo = s.origin + static_cast<std::int64_t>(chunk.end);
            }
            if (scan.changed()) return true;
            scan.markChecked(reached, seenTo);
        }
        // Lines past the last row store nothing.
        const bool more = !lastRound(*current) && row < layout.rows;
        if (more) {
            planRound(*coming, current->end);
            if (!readHere(*coming)) return true;
        }
        // The workers parse this round's blocks and read and count those of
        // the next.
        const std::size_t parsing = current->blocks;
        const std::size_t reading = more && concurrent ? coming->blocks : 0;
        platform::parallelChunks(parsing + reading, [&](std::size_t k) {
            if (k >= parsing) {
                readBlock(*coming, k - parsing);
                return;
            }
            ReadSlot& s = current->slots[k];
            const std::int64_t first = current->firstRow[k];
            s.chunk.row = first;
            if (first >= 0 && first < layout.rows && s.chunk.begin < s.chunk.end)
                parseBulkChunk(layout, s.bytes.data(), s.chunk);
        });
        bool fallback = false;
        bool partialLine = false;
        for (std::size_t k = 0; k < current->blocks; ++k) {
            const ReadSlot& s = current->slots[k];
            if (current->firstRow[k] < 0) break;
            const BulkChunk& chunk = s.chunk;
            fallback = fallback || chunk.fallback;
            storedAny_ = storedAny_ || chunk.stored;
            for (std::size_t c = 0; c < chunk.touched.size() && c < columnTouched_.size(); ++c)
                if (chunk.touched[c]) columnTouched_[c] = 1;
            if (chunk.begin < chunk.end) {
                reached = s.origin + static_cast<std::int64_t>(chunk.end);
                partialLine = s.bytes[chunk.end - 1] != '\n';
            }
        }
        // A read that failed is repeated by the tokenizer, which reports it.
        if (fallback || current->failed) return readByItems();
        covered = std::min(row + (partialLine && !more ? 1 : 0), layout.rows);
        if (!more) break;
        placeRows(*coming);
        std::swap(current, coming);
        if (total > static_cast<std::int64_t>(BufferSize) &&
            showProgressAndPump("Reading file: ", dataEnd - current->end, total))
            return true;
    }
    for (int& filled : staged->filled)
        filled = std::max(filled, static_cast<int>(covered));
    consumedBefore_ = reached;
    remaining_ = std::max<std::int64_t>(dataEnd - reached, 0);
    return true;
}

std::int64_t AsciiFile::firstBulkCell(std::int64_t count) {
    if (!bulkTransferEnabled || target_ == nullptr || !target_->gathersColumns() ||
        !info_.byObservation || columnCount_ <= 0 || rowsPerSeries_ <= 0)
        return count;
    const int names = info_.nameLines != 0 && info_.isWrite ? 1 : 0;
    const std::int64_t width = columnCount_ + target_->rowHeaderColumns(info_);
    if (count != width * (rowsPerSeries_ + names)) return count;
    return names * width;
}

void AsciiFile::writeCellsInBulk(std::int64_t first, std::int64_t count) {
    const int headers = target_->rowHeaderColumns(info_);
    const int columns = columnCount_;
    const std::int64_t width = columns + headers;
    const int rows = static_cast<int>((count - first) / width);
    const std::string na = info_.ascii.naText;
    const std::string separator = separator_;
    const bool showsProgress = count > 100000;
    flushOutput();
    // Two sets of texts: while the worker threads format one batch, this
    // thread writes the batch before it, so the disk and the processors
    // work at the same time. Only this thread touches the stream (its
    // failures go to the pending error); the formatting thread reads the
    // columns and writes its own texts.
    struct Batch {
        int begin = 0;
        int end = 0;
        std::size_t chunks = 0;
        std::vector<std::string> texts = std::vector<std::string>(WriteChunksPerBatch);
        // The header cells of the rows: the observation of a date, formatted
        // by the chunk that writes its row, or -1 and the text itself.
        std::vector<int> dateObservations;
        std::vector<std::string> dateTexts;
    };
    workfile* wf = currentWorkfile();
    const basedate* dates = wf != nullptr ? wf->dateBase() : nullptr;
    const int dayFirst = dayFirstSetting();
    Batch batches[2];
    auto format = [&](Batch& b) {
        platform::parallelChunks(b.chunks, [&](std::size_t k) {
            const int begin = b.begin + static_cast<int>(k) * WriteChunkRows;
            const int end = std::min(b.end, begin + WriteChunkRows);
            const int n = end - begin;
            std::vector<double> values(static_cast<std::size_t>(n) * columns);
            for (int c = 0; c < columns; ++c)
                target_->gatherColumn(c, begin, end, values.data() + std::size_t(c) * n);
            // The chunk's text goes straight into its buffer, sized for the
            // longest cells, and is cut to its length at the end.
            std::size_t longest = static_cast<std::size_t>(n) * 2;
            for (std::size_t d = std::size_t(begin - b.begin) * headers;
                 d < std::size_t(end - b.begin) * headers; ++d) {
                if (b.dateObservations[d] >= 0)
                    b.dateTexts[d] =
                        ForeignFile::dateTextOf(dates, b.dateObservations[d], dayFirst);
                longest += b.dateTexts[d].size() + separator.size();
            }
            longest += static_cast<std::size_t>(n) * static_cast<std::size_t>(columns) *
                       (std::max<std::size_t>(na.size(), 32) + separator.size());
            std::string& out = b.texts[k];
            out.resize(longest);
            char* p = out.data();
            const char* const sep = separator.data();
            const std::size_t sepSize = separator.size();
            for (int r = 0; r < n; ++r) {
                for (int h = 0; h < headers; ++h) {
                    const std::string& date =
                        b.dateTexts[static_cast<std::size_t>(begin - b.begin + r) * headers + h];
                    std::memcpy(p, date.data(), date.size());
                    p += date.size();
                    if (columns > 0 || h + 1 < headers) {
                        std::memcpy(p, sep, sepSize);
                        p += sepSize;
                    } else {
                        *p++ = '\r';
                        *p++ = '\n';
                    }
                }
                for (int c = 0; c < columns; ++c) {
                    const double value = values[std::size_t(c) * n + r];
                    if (const std::size_t length = fixedRangeText(value, p)) {
                        p += length;
                    } else if (std::isnan(value)) {
                        std::memcpy(p, na.data(), na.size());
                        p += na.size();
                    } else {
                        p += formatWrittenNumber(value, p);
                    }
                    if (c + 1 < columns) {
                        if (sepSize == 1) {
                            *p++ = *sep;
                        } else {
                            std::memcpy(p, sep, sepSize);
                            p += sepSize;
                        }
                    } else {
                        *p++ = '\r';
                        *p++ = '\n';
                    }
                }
            }
            out.resize(static_cast<std::size_t>(p - out.data()));
        });
    };
    auto writeOut = [&](const Batch& b) {
        for (std::size_t k = 0; k < b.chunks && !errorPending(); ++k) {
            stream_.write(b.texts[k].data(), b.texts[k].size());
            written_ += static_cast<std::int64_t>(b.texts[k].size());
        }
    };
    Batch* ready = nullptr; // formatted, not yet written
    int slot = 0;
    for (int batch = 0; batch < rows && !errorPending();) {
        Batch& next = batches[slot];
        next.begin = batch;
        next.end = static_cast<int>(std::min<std::int64_t>(
            rows, std::int64_t{batch} + std::int64_t{WriteChunkRows} * WriteChunksPerBatch));
        next.chunks = static_cast<std::size_t>((next.end - next.begin + WriteChunkRows - 1) / WriteChunkRows);
        if (headers > 0) {
            const std::size_t cells = static_cast<std::size_t>(next.end - next.begin) * headers;
            next.dateObservations.resize(cells);
            next.dateTexts.resize(cells);
            std::size_t d = 0;
            for (int r = next.begin; r < next.end; ++r)
                for (int h = 0; h < headers; ++h, ++d) {
                    const int observation = target_->rowHeaderDateObservation(r, h, info_);
                    next.dateObservations[d] = observation;
                    if (observation < 0) next.dateTexts[d] = target_->rowHeaderText(r, h, info_);
                }
        }
        if (ready == nullptr) {
            format(next);
        } else {
            std::exception_ptr failure;
            std::thread formatter([&] {
                try {
                    format(next);
                } catch (...) {
                    failure = std::current_exception();
                }
            });
            writeOut(*ready);
            formatter.join();
            if (failure) std::rethrow_exception(failure);
        }
        ready = &next;
        slot = 1 - slot;
        batch = next.end;
        if (showsProgress && batch < rows &&
            showProgressAndPump("Writing file: ", (rows - batch) * width, count)) {
            // A break ends the file after the batch whose progress was shown.
            writeOut(*ready);
            return;
        }
    }
    if (ready != nullptr) writeOut(*ready);
}
