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

#include "core/io_specification.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/object.h"
#include "core/pending_error.h"
#include "core/vstring.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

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
// correctly rounded operation. Other texts go to std::from_chars. False
// for a text of another form.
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
    value = plainNumberValue(t);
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
        if (inComment) {
            if (crPending) {
                crPending = false;
                if (c != '\n') {
                    unreadByte();
                    c = '\n';
                }
            } else if (c == '\r') {
                crPending = true;
                continue;
            }
            if (c == '\n') inComment = false;
            continue;
        }
        if (crPending) {
            crPending = false;
            if (c != '\n') {
                unreadByte();
                c = '\n';
            }
        } else if (c == '\r') {
            crPending = true;
            continue;
        } else if ((classes_[c] & CommentChar) && !skipping && !inQuotes && !hasText &&
                   itemIndex_ == 0) {
            inComment = true;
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
        if (logging_)
            logLine("Unrecognized string dropped at line " + std::to_string(lineIndex_ + 1) +
                    ", item " + std::to_string(itemIndex_ + 1));
        result.atEnd = atEnd;
        return result;
    }
    result.isNumber = isNumber;
    result.atEnd = atEnd;
    result.hasText = hasText;
    if (a.rectangle) {
        TransferPosition p;
        p.row = lineIndex_ - a.skipRows;
        p.column = itemIndex_ - a.skipColumns;
        if (!info_.byObservation) std::swap(p.row, p.column);
        p.row -= info_.nameLines;
        position_ = p;
    } else {
        position_ = readCellPosition();
    }
    if (endOfLine) {
        itemIndex_ = 0;
        if (lineIndex_ < 2000000000) ++lineIndex_;
    } else if (itemIndex_ < 2000000000) {
        ++itemIndex_;
    }
    return result;
}

TransferPosition AsciiFile::readCellPosition() {
    TransferPosition p;
    const std::int64_t k = itemCount_++;
    const std::int64_t names = info_.nameLines;
    if (info_.byObservation) {
        const std::int64_t columns = std::max(columnCount_, 1);
        p.row = static_cast<int>(std::min<std::int64_t>(k / columns - names, 2000000000));
        p.column = static_cast<int>(k % columns);
    } else {
        const std::int64_t height = std::max<std::int64_t>(rowsPerSeries_ + names, 1);
        p.column = static_cast<int>(std::min<std::int64_t>(k / height, 2000000000));
        p.row = static_cast<int>(k % height - names);
    }
    return p;
}

bool AsciiFile::parseNumberItem() {
    itemValue_ = NA;
    const std::string_view text = itemText_;
    if (equalsIgnoringCase(text, info_.ascii.naText) || equalsIgnoringCase(text, "NA")) return true;
    if (text.empty()) return false;
    if (plainNumbers_) {
        if (parseDecimal(text, itemValue_)) return true;
        itemValue_ = NA;
        // Exponents may be written with D.
        if (text.find_first_of("Dd") == std::string_view::npos) return false;
    }
    const AsciiOptions& a = info_.ascii;
    scratch_.assign(text.data(), text.size());
    for (char& c : scratch_)
        c = upperChar(c);
    std::string_view t = scratch_;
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
    itemValue_ = negative && !std::isnan(value) ? -value : value;
    return true;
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
        TransferPosition p;
        p.row = lineIndex_ - a.skipRows;
        p.column = itemIndex_ - a.skipColumns;
        if (!info_.byObservation) std::swap(p.row, p.column);
        p.row -= info_.nameLines;
        position_ = p;
        if (endOfLine) {
            itemIndex_ = 0;
            if (lineIndex_ < 2000000000) ++lineIndex_;
        } else if (itemIndex_ < 2000000000) {
            ++itemIndex_;
        }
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

// ---- writing ----

void AsciiFile::writeNumber(double value, TransferPosition position) {
    if (std::isnan(value)) {
        emit(info_.ascii.naText);
    } else {
        char text[64];
        const auto result =
            std::to_chars(text, text + sizeof text, value, std::chars_format::general, 12);
        emit(text, static_cast<std::size_t>(result.ptr - text));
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

void scanDelimiters(FileInfo& info, const std::string& path) {
    if (!info.ascii.scanFile) return;
    GlobalErrorHolder hold;
    FileSpecification file;
    file.openNamedRead(vstring(path.c_str()), true);
    if (errorPending() || !file.isOpen()) {
        clearError();
        return;
    }
    const std::int64_t size = file.seekEnd();
    file.seekRead(0, SeekFromStart);
    bool comma = false;
    bool tab = false;
    bool blank = false;
    std::vector<char> piece(16384);
    bool first = true;
    std::int64_t left = size;
    while (left > 0 && !comma && !errorPending()) {
        const std::size_t got = file.read(piece.data(), piece.size());
        if (got == 0) break;
        left -= static_cast<std::int64_t>(got);
        if (first) {
            const std::size_t keep = std::min<std::size_t>(got, 16383);
            info.ascii.preview.assign(piece.data(), keep);
            info.ascii.previewLength = static_cast<int>(keep);
            first = false;
        }
        // A comma decides at once; tabs and blanks only matter without one.
        comma = std::memchr(piece.data(), ',', got) != nullptr;
        if (!tab) tab = std::memchr(piece.data(), '\t', got) != nullptr;
        if (!blank) blank = std::memchr(piece.data(), ' ', got) != nullptr;
    }
    clearError();
    file.close();
    clearError();
    if (comma) {
        info.ascii.commaDelimiter = 1;
    } else if (tab) {
        info.ascii.tabDelimiter = 1;
    } else if (blank) {
        info.ascii.spaceDelimiter = 1;
        info.ascii.multipleAsOne = 1;
    }
}

int sniffNameLine(IOSpecification& stream, FileInfo& info) {
    if (errorPending()) return 0;
    const int type = info.objectType;
    if (type == TypeMatrix || type == TypeSym || type == TypeVector || type == TypeCoef ||
        type == TypePool)
        return 0;
    FileInfo probe = info;
    probe.nameLines = 0;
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
        if (item.hasText && !item.isNumber) {
            answer = 1;
            break;
        }
        if (item.atEnd) break;
        item = file.readItem();
    }
    return answer;
}
