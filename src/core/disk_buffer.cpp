// disk_buffer.cpp - the record buffer: typed puts and gets over one record's fixed part.
//
// Numbers are stored little-endian whatever the host; a file with the
// byte-swap flag set is read big-endian. The buffer's block comes from the
// object allocator and is zeroed, so reserved bytes a writer leaves alone
// are written as zeros.
#include "core/disk_buffer.h"

#include "core/memory_manager.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/record_classes.h"
#include "core/work_io_file.h"

#include <bit>
#include <climits>

using namespace filebytes;

// ---- links ----

void clearDiskLink(DiskLink& link) {
    link = DiskLink{};
}

void encodeDiskLink(const DiskLink& link, unsigned char* out) {
    store16(out, link.recordClass);
    store32(out + 2, static_cast<std::uint32_t>(link.total));
    store32(out + 6, static_cast<std::uint32_t>(link.blockSize));
    store32(out + 10, link.position);
    store32(out + 14, static_cast<std::uint32_t>(link.attached));
}

DiskLink decodeDiskLink(const unsigned char* in, bool swapped) {
    DiskLink link;
    link.recordClass = load16(in, swapped);
    link.total = load32(in + 2, swapped);
    link.blockSize = load32(in + 6, swapped);
    link.position = load32u(in + 10, swapped);
    link.attached = load32(in + 14, swapped);
    return link;
}

// ---- date range records ----

void encodeDateRange(const basedate& base, unsigned char* out) {
    store16(out, static_cast<std::int16_t>(base.frequency));
    store16(out + 2, static_cast<std::int16_t>(base.periodsPerYear));
    store16(out + 4, static_cast<std::int16_t>(base.dateKind));
    store32(out + 6, static_cast<std::uint32_t>(base.start.year));
    store32(out + 10, static_cast<std::uint32_t>(base.start.period));
    store32(out + 14, static_cast<std::uint32_t>(base.start.day));
}

namespace {

// True when a stored date base is one the engine can make: periods and
// kind are the frequency's own, and the start is a date the frequency
// writes (a year from 0, with period and day 1; a period of the year; a
// day of the calendar), as the date text reader gives. Date arithmetic
// relies on that, so a damaged field never reaches it.
bool isStoredDateBase(const basedate& b) {
    if (b.periodsPerYear != frequencyPeriods(b.frequency) ||
        b.dateKind != frequencyDateKind(b.frequency))
        return false;
    if (b.frequency == FreqUnset) return true; // no dates are made from it
    const CalendarDate& d = b.start;
    if (d.year < 0) return false;
    switch (b.dateKind) {
    case DateKindYear:
        return d.period == 1 && d.day == 1;
    case DateKindPeriod:
        return d.period >= 1 && d.period <= b.periodsPerYear && d.day == 1;
    default:
        return d.period >= 1 && d.period <= 12 && d.day >= 1 &&
               d.day <= daysInMonth(d.year, d.period);
    }
}

} // namespace

bool decodeDateRange(const unsigned char* in, bool swapped, basedate& base) {
    base = basedate{};
    if (errorPending()) return false;
    const int frequency = load16(in, swapped);
    if (frequency != FreqUnset && !isFrequencyCode(frequency)) {
        raiseError(err::NotWorkfileFormat);
        return false;
    }
    basedate read;
    read.frequency = frequency;
    read.periodsPerYear = load16(in + 2, swapped);
    read.dateKind = load16(in + 4, swapped);
    read.start.year = load32(in + 6, swapped);
    read.start.period = load32(in + 10, swapped);
    read.start.day = load32(in + 14, swapped);
    read.weekdayOffset = 0;
    if (!isStoredDateBase(read)) {
        raiseError(err::NotWorkfileFormat);
        return false;
    }
    if (frequency == FreqDaily5) {
        read.applyFiveDayStart(nullptr);
        if (errorPending()) return false;
    }
    base = read;
    return true;
}

// ---- the buffer ----

diskBuffer::diskBuffer(workIOFile& file, int recordClass, std::int64_t size) : file_(&file) {
    link_.recordClass = static_cast<std::int16_t>(recordClass);
    if (errorPending()) return;
    allocate(size);
}

bool diskBuffer::allocate(std::int64_t size) {
    if (block != nullptr) objectAllocator().allocateBuffer(0, *this);
    size_ = 0;
    position_ = 0;
    if (size <= 0) return true;
    if (size > INT32_MAX) {
        raiseError(err::RecordOverflow);
        return false;
    }
    objectAllocator().allocateBuffer(size, *this);
    if (block == nullptr) {
        raiseErrorIfNone(err::OutOfMemory);
        return false;
    }
    std::memset(block, 0, static_cast<std::size_t>(size));
    size_ = size;
    return true;
}

bool diskBuffer::swapped() const {
    return file_ != nullptr && file_->swapped();
}

void diskBuffer::openRecord(const DiskLink& link, workIOFile& file, std::int64_t size) {
    if (errorPending()) return;
    file_ = &file;
    link_ = link;
    const std::int64_t fixed = size < 0 ? link.fixedSize() : size;
    if (link.total < 0 || link.blockSize < 0 || fixed < 0 || fixed > link.total) {
        raiseError(err::NotWorkfileFormat);
        allocate(0);
        return;
    }
    // Checked before allocating, so a damaged link cannot ask for memory
    // the file does not back.
    if (!file.writing() && link.position + fixed > file.fileSize()) {
        raiseError(err::NotWorkfileFormat);
        allocate(0);
        return;
    }
    if (!allocate(fixed)) return;
    if (fixed > 0 && !file.readAt(link.position, fixed, block)) allocate(0);
}

std::int32_t diskBuffer::writeRecord(DiskLink& out, const void* blockBytes,
                                     std::int64_t blockSize) {
    if (errorPending() || file_ == nullptr) return 0;
    out.recordClass = link_.recordClass;
    const std::int32_t total =
        file_->writeRecordData(out, link_.recordClass, block, size_, blockBytes, blockSize);
    link_ = out;
    return total;
}

bool diskBuffer::fits(std::int64_t n, int code) const {
    if (n >= 0 && position_ >= 0 && n <= size_ - position_) return true;
    raiseError(code);
    return false;
}

void diskBuffer::putBytes(const void* bytesIn, std::int64_t n) {
    if (errorPending() || !fits(n, err::RecordOverflow)) return;
    if (n > 0) std::memcpy(bytes() + position_, bytesIn, static_cast<std::size_t>(n));
    position_ += n;
}

bool diskBuffer::getBytes(void* out, std::int64_t n) {
    if (errorPending() || !fits(n, err::RecordOverRead)) return false;
    if (n > 0) std::memcpy(out, bytes() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return true;
}

void diskBuffer::putShort(std::int16_t value) {
    unsigned char b[2];
    store16(b, value);
    putBytes(b, 2);
}

void diskBuffer::putInt(std::int32_t value) {
    unsigned char b[4];
    store32(b, static_cast<std::uint32_t>(value));
    putBytes(b, 4);
}

void diskBuffer::putFloat(float value) {
    unsigned char b[4];
    store32(b, std::bit_cast<std::uint32_t>(value));
    putBytes(b, 4);
}

void diskBuffer::putDouble(double value) {
    unsigned char b[8];
    store64(b, std::bit_cast<std::uint64_t>(value));
    putBytes(b, 8);
}

void diskBuffer::putByte(std::uint8_t value) {
    putBytes(&value, 1);
}

std::int16_t diskBuffer::getShort() {
    unsigned char b[2];
    return getBytes(b, 2) ? load16(b, swapped()) : 0;
}

std::int32_t diskBuffer::getInt() {
    unsigned char b[4];
    return getBytes(b, 4) ? load32(b, swapped()) : 0;
}

float diskBuffer::getFloat() {
    unsigned char b[4];
    return getBytes(b, 4) ? std::bit_cast<float>(load32u(b, swapped())) : 0.0f;
}

double diskBuffer::getDouble() {
    unsigned char b[8];
    return getBytes(b, 8) ? std::bit_cast<double>(load64u(b, swapped())) : 0.0;
}

std::uint8_t diskBuffer::getByte() {
    std::uint8_t b = 0;
    return getBytes(&b, 1) ? b : 0;
}

std::int32_t diskBuffer::getTime() {
    const std::int32_t t = getInt();
    if (!swapped() || errorPending()) return t;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(
        static_cast<std::int64_t>(static_cast<std::uint32_t>(t)) - BigEndianEpochShift));
}

void diskBuffer::putLink(const DiskLink& link) {
    unsigned char b[RecordLinkSize];
    encodeDiskLink(link, b);
    putBytes(b, RecordLinkSize);
}

DiskLink diskBuffer::getLink() {
    unsigned char b[RecordLinkSize];
    if (!getBytes(b, RecordLinkSize)) return DiskLink{};
    return decodeDiskLink(b, swapped());
}

void diskBuffer::putFont(const LogFont* font) {
    unsigned char b[FontFieldSize] = {};
    if (font != nullptr) {
        const std::int32_t numbers[5] = {font->height, font->width, font->escapement,
                                         font->orientation, font->weight};
        for (int i = 0; i < 5; ++i)
            store16(b + 2 * i, static_cast<std::int16_t>(numbers[i]));
        const std::uint8_t flags[8] = {font->italic,       font->underline,    font->strikeOut,
                                       font->charSet,      font->outPrecision, font->clipPrecision,
                                       font->quality,      font->pitchAndFamily};
        std::memcpy(b + 10, flags, 8);
        std::memcpy(b + 18, font->faceName, 32);
    }
    putBytes(b, FontFieldSize);
}

bool diskBuffer::getFont(LogFont& out) {
    unsigned char b[FontFieldSize];
    if (!getBytes(b, FontFieldSize)) return false;
    // The field is stored in the writer's order whatever the file's.
    const std::int16_t height = load16(b);
    if (height == 0) return false;
    LogFont font;
    font.height = height;
    font.width = load16(b + 2);
    font.escapement = load16(b + 4);
    font.orientation = load16(b + 6);
    font.weight = load16(b + 8);
    font.italic = b[10];
    font.underline = b[11];
    font.strikeOut = b[12];
    font.charSet = b[13];
    font.outPrecision = b[14];
    font.clipPrecision = b[15];
    font.quality = b[16];
    font.pitchAndFamily = b[17];
    std::memcpy(font.faceName, b + 18, 32);
    // The bytes after the terminator carry no meaning.
    font.faceName[31] = 0;
    bool ended = false;
    for (char& c : font.faceName) {
        if (ended) c = 0;
        if (c == 0) ended = true;
    }
    out = font;
    return true;
}

DiskLink diskBuffer::putObject(object* item) {
    DiskLink link;
    if (errorPending() || file_ == nullptr) return link;
    if (item != nullptr) {
        file_->saveObject(*item, link);
        if (errorPending()) return DiskLink{};
        // A sub-object carries no attached records.
        link.attached = 0;
    }
    putLink(link);
    return link;
}

object* diskBuffer::getObject() {
    if (errorPending() || file_ == nullptr) return nullptr;
    const DiskLink link = getLink();
    if (errorPending() || link.isEmpty()) return nullptr;
    return file_->readObject(link, nullptr);
}

DiskLink diskBuffer::putString(const vstring& text, int recordClass) {
    DiskLink link;
    if (errorPending() || file_ == nullptr) return link;
    writeTextRecord(*file_, text, recordClass, link);
    if (errorPending()) return DiskLink{};
    putLink(link);
    return link;
}

vstring diskBuffer::getString() {
    vstring text;
    if (errorPending() || file_ == nullptr) return text;
    const DiskLink link = getLink();
    if (errorPending() || link.total <= 0) return text;
    // A string link may name a string record or anything its reader turns
    // into text; the text record is read directly, other classes through
    // the factory.
    if (link.recordClass == RecordClassString || link.recordClass == RecordClassCommandString) {
        readTextRecord(*file_, link, text);
        return text;
    }
    object* built = file_->readObject(link, nullptr);
    if (built != nullptr && built->typeCode() == TypeString && !errorPending())
        text.assign(*static_cast<vstring*>(built));
    delete built;
    return text;
}

void diskBuffer::putDateBase(const basedate& base) {
    unsigned char b[DateRangeRecordSize];
    encodeDateRange(base, b);
    putBytes(b, DateRangeRecordSize);
}

basedate diskBuffer::getDateBase() {
    unsigned char b[DateRangeRecordSize];
    basedate base;
    if (!getBytes(b, DateRangeRecordSize)) return base;
    decodeDateRange(b, swapped(), base);
    return base;
}

// The sample record's layout belongs to the object records; the buffer
// only appends or follows its link.
DiskLink diskBuffer::putSample(const sample& item) {
    DiskLink link;
    if (errorPending() || file_ == nullptr) return link;
    saveSampleRecord(item, *file_, link);
    if (errorPending()) return DiskLink{};
    putLink(link);
    return link;
}

sample* diskBuffer::getSample() {
    if (errorPending() || file_ == nullptr) return nullptr;
    const DiskLink link = getLink();
    if (errorPending() || link.isEmpty()) return nullptr;
    if (link.recordClass != RecordClassSample) {
        raiseError(err::NotWorkfileFormat);
        return nullptr;
    }
    diskBuffer record;
    record.openRecord(link, *file_, -1);
    if (errorPending()) return nullptr;
    return readSampleRecord(record, *file_);
}

void diskBuffer::putReportSpec(object* specification, bool wholeGroup) {
    if (errorPending() || file_ == nullptr) return;
    DiskLink link;
    if (specification != nullptr) {
        // The report specifications write their own records; the class tells
        // their reader which of the two it is.
        link.recordClass = static_cast<std::int16_t>(wholeGroup ? RecordClassGroupReportSpec
                                                                : RecordClassReportEntrySpec);
        file_->saveObject(*specification, link);
        if (errorPending()) return;
        link.attached = 0;
    }
    putLink(link);
}

void diskBuffer::peekBytes(void* out, std::int64_t n, std::int64_t offset) const {
    if (errorPending()) return;
    const std::int64_t start = position_ + offset;
    if (n < 0 || start < 0 || n > size_ - start) {
        raiseError(err::RecordOverRead);
        return;
    }
    if (n > 0) std::memcpy(out, bytes() + start, static_cast<std::size_t>(n));
}

std::int64_t diskBuffer::matrixDataSize() {
    if (errorPending()) return 0;
    constexpr int HeadSize = 22;
    unsigned char head[HeadSize];
    position_ = 0;
    const bool read = getBytes(head, HeadSize);
    position_ = 0;
    if (!read) return 0;
    const std::int32_t columns = load32(head + 4, swapped());
    const std::int32_t cells = load32(head + 16, swapped());
    if (columns < 0 || cells < 0) {
        raiseError(err::NotWorkfileFormat);
        return 0;
    }
    constexpr int SymmetricClass = 15;
    std::int64_t bytesNeeded = std::int64_t(cells) * 8;
    if (link_.recordClass != SymmetricClass) bytesNeeded += std::int64_t(columns) * 4;
    return bytesNeeded;
}

// ---- string records ----

std::int32_t writeTextRecord(workIOFile& file, const vstring& text, int recordClass,
                             DiskLink& out) {
    if (errorPending()) return 0;
    const int length = text.length();
    return file.writeRecordData(out, recordClass, nullptr, 0, text.text(),
                                length > 0 ? length + 1 : 0);
}

bool readTextRecord(workIOFile& file, const DiskLink& link, vstring& out) {
    out.clear();
    if (errorPending()) return false;
    if (link.isEmpty() || link.total <= 0) return true;
    if (link.blockSize < 0 || link.blockSize > link.total) {
        raiseError(err::NotWorkfileFormat);
        return false;
    }
    // The whole record is the text and its NUL; its size is checked against
    // the file before the string is allocated.
    const std::int64_t total = link.total;
    if (!file.writing() && std::int64_t(link.position) + total > file.fileSize()) {
        raiseError(err::NotWorkfileFormat);
        return false;
    }
    char* chars = out.allocate(static_cast<int>(total - 1));
    if (errorPending() || (total > 1 && out.length() != total - 1)) {
        out.clear();
        raiseErrorIfNone(err::OutOfMemory);
        return false;
    }
    if (total > 1 && !file.readAt(link.position, total - 1, chars)) {
        out.clear();
        return false;
    }
    if (total > 1) chars[total - 1] = '\0';
    // A text stops at its first NUL, as the file's strings do.
    const int realLength = static_cast<int>(std::strlen(out.text()));
    if (realLength != out.length()) {
        vstring cut(out.text(), realLength);
        out.swap(cut);
    }
    return true;
}
