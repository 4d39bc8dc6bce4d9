// excel_workbook.cpp - BIFF5 and BIFF8 workbooks: the workbook stream, sheet directory and shared strings.
//
// The whole file is read into memory and handed to the compound-document
// reader, which copies out the workbook stream. The global records are read
// from that copy; the cells of the chosen sheet are then served to the
// record reader of `ExcelFile` piece by piece (`readPiece`), from the
// sheet's offset to the end of the stream, so that the read loop's progress
// and its user break work as for any file.
#include "foreign/excel_file.h"

#include "core/text_utils.h"
#include "core/error_codes.h"
#include "core/io_specification.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "platform/compound_file.h"
#include "platform/files.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int RecordBof = 0x0809;
constexpr int RecordBoundSheet = 0x0085;
constexpr int RecordSst = 0x00FC;
constexpr int RecordContinue = 0x003C;
constexpr int RecordEof = 0x000A;

std::uint16_t get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(get16(p)) | (static_cast<std::uint32_t>(get16(p + 2)) << 16);
}

char codePageChar(unsigned unit) {
    const int b = platform::codePageByteOfUnicode(static_cast<char32_t>(unit));
    return b < 0 ? '_' : static_cast<char>(b);
}

// Reads the bytes of a record and of the CONTINUE records after it as one
// sequence, stopping with an error at anything else.
class ContinuedReader {
  public:
    ContinuedReader(const std::vector<unsigned char>& bytes, std::size_t at, std::size_t length)
        : bytes_(bytes), pos_(at), left_(length) {}

    bool failed() const { return error_ != 0; }
    int error() const { return error_; }
    std::size_t position() const { return pos_ + left_; }
    bool atRecordEnd() const { return left_ == 0; }

    // Moves into the next CONTINUE record.
    bool nextRecord() {
        if (error_ != 0) return false;
        if (pos_ + 4 > bytes_.size()) return fail(err::UnexpectedEndOfFile);
        const int type = get16(bytes_.data() + pos_);
        const std::size_t length = get16(bytes_.data() + pos_ + 2);
        if (type != RecordContinue) return fail(err::InvalidExcelCellType);
        if (pos_ + 4 + length > bytes_.size()) return fail(err::UnexpectedEndOfFile);
        pos_ += 4;
        left_ = length;
        return true;
    }

    // The next byte, -1 after an error.
    int byte() {
        while (left_ == 0)
            if (!nextRecord()) return -1;
        --left_;
        return bytes_[pos_++];
    }

    int word() {
        const int lo = byte();
        const int hi = byte();
        return lo < 0 || hi < 0 ? -1 : lo | (hi << 8);
    }

    void skip(std::uint64_t count) {
        while (count > 0 && error_ == 0) {
            if (left_ == 0 && !nextRecord()) return;
            const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(count, left_));
            pos_ += step;
            left_ -= step;
            count -= step;
        }
    }

  private:
    bool fail(int code) {
        error_ = code;
        return false;
    }

    const std::vector<unsigned char>& bytes_;
    std::size_t pos_;
    std::size_t left_;
    int error_ = 0;
};

// One string of the shared string table: character count, option byte,
// optional run count and extended size, the characters, then the runs and
// the extended data. Where the characters run on into a CONTINUE record,
// that record begins with a fresh option byte whose bit 0 gives the width
// of the characters from there on.
bool readSharedString(ContinuedReader& in, std::string& text) {
    text.clear();
    const int count = in.word();
    const int options = in.byte();
    if (count < 0 || options < 0) return false;
    std::uint64_t runs = 0;
    std::uint64_t extended = 0;
    if ((options & 0x08) != 0) {
        const int r = in.word();
        if (r < 0) return false;
        runs = static_cast<std::uint64_t>(r);
    }
    if ((options & 0x04) != 0) {
        const int lo = in.word();
        const int hi = in.word();
        if (lo < 0 || hi < 0) return false;
        extended = static_cast<std::uint64_t>(lo) | (static_cast<std::uint64_t>(hi) << 16);
    }
    bool wide = (options & 0x01) != 0;
    text.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (in.atRecordEnd()) {
            if (!in.nextRecord()) return false;
            const int width = in.byte();
            if (width < 0) return false;
            wide = (width & 0x01) != 0;
        }
        const int unit = wide ? in.word() : in.byte();
        if (unit < 0) return false;
        text.push_back(codePageChar(static_cast<unsigned>(unit)));
    }
    in.skip(runs * 4 + extended);
    return !in.failed();
}

} // namespace

std::size_t Excel5File::readPiece(unsigned char* into, std::size_t count) {
    const std::size_t left = workbookPos_ < workbook_.size() ? workbook_.size() - workbookPos_ : 0;
    const std::size_t n = std::min(count, left);
    if (n > 0) std::memcpy(into, workbook_.data() + workbookPos_, n);
    workbookPos_ += n;
    return n;
}

void Excel5File::openWrite(std::int64_t) {
    raiseError(err::ExcelWorkbookNotWritable);
}

void Excel5File::openRead(std::int64_t) {
    if (errorPending()) return;
    readPos_ = 0;
    readEnd_ = 0;
    remaining_ = 0;
    consumedBefore_ = 0;
    if (buffer_.empty()) buffer_.resize(BufferSize);
    const vstring path(info_.fileName.c_str());

    std::vector<unsigned char> file;
    try {
        const std::int64_t size = stream_.seekEnd();
        stream_.seekRead(0, SeekFromStart);
        file.resize(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
        const std::size_t got = file.empty() ? 0 : stream_.read(file.data(), file.size());
        if (errorPending()) return;
        file.resize(got);
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
        return;
    }

    platform::CompoundFile storage;
    if (storage.open(file.data(), file.size()) != platform::CompoundError::None) {
        raiseErrorArgs(err::UnableToOpenFile, vstring(), path);
        return;
    }
    bool found = false;
    std::size_t sheetOffset = 0;
    for (const platform::CompoundFile::Element& element : storage.elements()) {
        if (found || errorPending()) break;
        if (element.type != platform::CompoundFile::ElementType::Stream) continue;
        if (element.name != "Workbook" && element.name != "Book") continue;
        if (storage.readStream(element, workbook_) != platform::CompoundError::None) {
            raiseErrorTexts(err::InternalError, "", "(Unable to access Excel5 workbook)");
            return;
        }
        if (workbook_.empty()) continue;
        found = scanGlobals(sheetOffset);
    }
    if (errorPending()) return;
    if (!found) {
        raiseErrorArgs(err::NoSheetNamed, vstring(), vstring(info_.sheetName.c_str()));
        return;
    }
    if (sheetOffset >= workbook_.size()) {
        raiseErrorTexts(err::InternalError, "", "(Unable to access sheet location in Excel 5 file)");
        return;
    }
    workbookPos_ = sheetOffset;
    consumedBefore_ = static_cast<std::int64_t>(sheetOffset);
    remaining_ = static_cast<std::int64_t>(workbook_.size() - sheetOffset);
}

bool Excel5File::scanGlobals(std::size_t& sheetOffset) {
    const std::vector<unsigned char>& w = workbook_;
    bool found = false;
    std::size_t at = 0;
    biff8_ = false;
    sharedStrings_.clear();
    while (at + 4 <= w.size() && !errorPending()) {
        const int type = get16(w.data() + at);
        const std::size_t length = get16(w.data() + at + 2);
        const std::size_t body = at + 4;
        if (body + length > w.size()) {
            raiseErrorArgs(err::UnexpectedEndOfFile, vstring(), vstring(info_.fileName.c_str()));
            return false;
        }
        at = body + length;
        switch (type) {
        case RecordBof:
            if (length >= 2) biff8_ = get16(w.data() + body) == 0x0600;
            break;
        case RecordBoundSheet: {
            std::uint32_t offset = 0;
            if (!found && matchSheet(w.data() + body, length, offset)) {
                found = true;
                sheetOffset = offset;
            }
            break;
        }
        case RecordSst:
            at = readSharedStrings(body, length);
            break;
        case RecordEof:
            return found && !errorPending();
        default:
            break;
        }
    }
    return found && !errorPending();
}

bool Excel5File::matchSheet(const unsigned char* body, std::size_t length,
                            std::uint32_t& offset) const {
    if (length < 7) return false;
    offset = get32(body);
    // The name: a character count, then (BIFF8) an option byte whose bit 0
    // says whether the characters are 16-bit.
    const std::size_t count = body[6];
    std::size_t at = 7;
    bool wide = false;
    if (biff8_) {
        if (length < 8) return false;
        wide = (body[7] & 0x01) != 0;
        at = 8;
    }
    std::string name;
    for (std::size_t i = 0; i < count; ++i) {
        if (wide) {
            if (at + 2 > length) return false;
            name.push_back(codePageChar(get16(body + at)));
            at += 2;
        } else {
            if (at + 1 > length) return false;
            name.push_back(static_cast<char>(body[at]));
            at += 1;
        }
    }
    return info_.sheetName.empty() || lowerCased(name) == lowerCased(info_.sheetName);
}

std::size_t Excel5File::readSharedStrings(std::size_t at, std::size_t length) {
    sharedStrings_.clear();
    if (length < 8) return at + length;
    const std::uint32_t count = get32(workbook_.data() + at + 4);
    ContinuedReader in(workbook_, at + 8, length - 8);
    std::string text;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!readSharedString(in, text)) {
            raiseErrorArgs(in.error() != 0 ? in.error() : err::InvalidExcelCellType, vstring(),
                           vstring(info_.fileName.c_str()));
            break;
        }
        sharedStrings_.push_back(text);
    }
    return in.position();
}

void Excel5File::readNumberRecord(std::size_t length) {
    // BIFF5 and BIFF8: address, cell format, the value (a formula's result).
    if (length >= 14)
        storeNumber(readCellDouble(body_.data() + 6), readCellPosition(get16(body_.data()), get16(body_.data() + 2)));
}

void Excel5File::readSharedStringCell(std::size_t length) {
    if (length < 10) return;
    const std::uint32_t index = get32(body_.data() + 6);
    if (index >= sharedStrings_.size()) return;
    storeLabel(upperCased(sharedStrings_[index]),
               readCellPosition(get16(body_.data()), get16(body_.data() + 2)));
}

std::string Excel5File::labelText(std::size_t length) const {
    if (!biff8_) return ExcelFile::labelText(length);
    // BIFF8: character count, option byte, the characters.
    if (length < 9) return std::string();
    const std::size_t count = get16(body_.data() + 6);
    const bool wide = (body_[8] & 0x01) != 0;
    std::string text;
    std::size_t at = 9;
    for (std::size_t i = 0; i < count; ++i) {
        if (wide) {
            if (at + 2 > length) break;
            text.push_back(codePageChar(get16(body_.data() + at)));
            at += 2;
        } else {
            if (at + 1 > length) break;
            text.push_back(static_cast<char>(body_[at]));
            at += 1;
        }
    }
    return upperCased(text);
}
