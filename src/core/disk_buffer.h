// disk_buffer.h - one record of a workfile file being built or read, and its record link.
//
// Every persistent object is written as records: a fixed part that a
// `diskBuffer` fills field by field (or reads back field by field), followed
// in the file by an optional trailing block of bulk data. A record is
// reached through an 18-byte `DiskLink` (class, total size, trailing-block
// size, position, first attached link). Links sit in the file header, in
// directory entries and inside the fixed parts of other records, which is
// how a record names its sub-objects: a sub-object is written as a record of
// its own while its parent's fixed part is being filled, and the parent's
// fixed part is written last.
//
// The file layer (work_io_file.h) owns the stream; a buffer only keeps the
// file it belongs to. Files are little-endian and packed. The getters of a
// buffer read the big-endian variant (a file whose byte-swap flag is set)
// by reversing each number. A buffer never moves past its fixed part:
// putting past the end raises 501, getting past it 502, and nothing moves.
// Every operation does nothing while an error is pending; getters then
// answer 0.
#pragma once

#include "core/dates.h"
#include "core/object.h"
#include "core/settings.h"
#include "core/vstring.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class sample;
class workIOFile;

// ---- little-endian fields ----
// Loads and stores of the packed numbers of the file formats. The loads
// read the big-endian variant when `swapped` is set.
namespace filebytes {

inline void store16(unsigned char* p, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    p[0] = static_cast<unsigned char>(u);
    p[1] = static_cast<unsigned char>(u >> 8);
}
// The bytes of an unsigned number of 4 or 8 bytes, lowest first.
template <typename U> inline void storeUnsigned(unsigned char* p, U u) {
    for (int i = 0; i < static_cast<int>(sizeof(U)); ++i)
        p[i] = static_cast<unsigned char>(u >> (8 * i));
}
inline void store32(unsigned char* p, std::uint32_t u) {
    storeUnsigned(p, u);
}
inline void store64(unsigned char* p, std::uint64_t u) {
    storeUnsigned(p, u);
}
inline std::uint16_t load16u(const unsigned char* p, bool swapped = false) {
    return swapped ? static_cast<std::uint16_t>(p[0] << 8 | p[1])
                   : static_cast<std::uint16_t>(p[1] << 8 | p[0]);
}
inline std::int16_t load16(const unsigned char* p, bool swapped = false) {
    return static_cast<std::int16_t>(load16u(p, swapped));
}
// The unsigned number of 4 or 8 bytes: lowest byte first, or highest first
// when swapped.
template <typename U> inline U loadUnsigned(const unsigned char* p, bool swapped) {
    constexpr int last = static_cast<int>(sizeof(U)) - 1;
    U u = 0;
    for (int i = 0; i <= last; ++i)
        u |= U(p[swapped ? i : last - i]) << (8 * (last - i));
    return u;
}
inline std::uint32_t load32u(const unsigned char* p, bool swapped = false) {
    return loadUnsigned<std::uint32_t>(p, swapped);
}
inline std::int32_t load32(const unsigned char* p, bool swapped = false) {
    return static_cast<std::int32_t>(load32u(p, swapped));
}
inline std::uint64_t load64u(const unsigned char* p, bool swapped = false) {
    return loadUnsigned<std::uint64_t>(p, swapped);
}

} // namespace filebytes

// ---- record links ----

constexpr int RecordLinkSize = 18;
constexpr int FontFieldSize = 50;

// Record classes this layer itself writes or reads.
constexpr int RecordClassDirectory = 1;
constexpr int RecordClassString = 3;
constexpr int RecordClassCommandString = 8;
constexpr int RecordClassGroupReportSpec = 40;
constexpr int RecordClassReportEntrySpec = 41;
constexpr int RecordClassGraphAttributes = 47;

struct DiskLink {
    std::int16_t recordClass = 0; // 0 = empty link
    std::int32_t total = 0;       // fixed part plus trailing block, in bytes
    std::int32_t blockSize = 0;   // trailing block, in bytes
    std::uint32_t position = 0;   // the record's first byte in the file
    std::int32_t attached = 0;    // position of the first attached link, 0 = none

    std::int64_t fixedSize() const { return std::int64_t(total) - blockSize; }
    bool isEmpty() const { return recordClass == 0; }
};

void clearDiskLink(DiskLink& link);
// The 18 bytes of a link as the file holds them.
void encodeDiskLink(const DiskLink& link, unsigned char* out);
DiskLink decodeDiskLink(const unsigned char* in, bool swapped);

// ---- date range records ----
// The stored form of a date base: frequency, periods per year and kind as
// 16-bit numbers, then the start year, period (or month) and day as 32-bit.

constexpr int DateRangeRecordSize = 18;

void encodeDateRange(const basedate& base, unsigned char* out);
// Sets the base from a stored record. A five-day base is put on a weekday
// (a weekend start moves to the next Monday) and gets its weekday offset.
// False with error 51 for a frequency code the system does not know, for
// periods or a date kind not the frequency's, or for a start date the
// frequency cannot write (a negative year, a period or day out of range);
// the base is then unset.
bool decodeDateRange(const unsigned char* in, bool swapped, basedate& base);

// ---- the record buffer ----

class diskBuffer : public bufferObject {
  public:
    // For reading: no block, an empty link (openRecord fills it).
    diskBuffer() = default;
    // For writing a record of the class: a zeroed fixed part of size bytes.
    diskBuffer(workIOFile& file, int recordClass, std::int64_t size);

    // Opens the record a link names: size bytes of fixed part, or (size
    // negative) the link's total less its trailing block, read from the
    // link's position. The trailing block stays in the file; a reader takes
    // it with workIOFile::readAt at position + fixed size.
    void openRecord(const DiskLink& link, workIOFile& file, std::int64_t size = -1);
    // Stamps the buffer's class into out and writes the whole fixed part
    // followed by the block. The record's total, 0 when nothing was written.
    std::int32_t writeRecord(DiskLink& out, const void* block = nullptr,
                             std::int64_t blockSize = 0);

    void putBytes(const void* bytes, std::int64_t n);
    // False (and out untouched) past the end or while an error is pending.
    bool getBytes(void* out, std::int64_t n);
    void putShort(std::int16_t value);
    void putInt(std::int32_t value);
    void putFloat(float value);
    void putDouble(double value);
    void putByte(std::uint8_t value);
    std::int16_t getShort();
    std::int32_t getInt();
    float getFloat();
    double getDouble();
    std::uint8_t getByte(); // never swapped
    // A stored time stamp; in a big-endian file it counts from 1904 and is
    // shifted to this system's epoch.
    std::int32_t getTime();

    void putLink(const DiskLink& link);
    // An empty link past the end or while an error is pending.
    DiskLink getLink();
    // Writes the object as records of its own (object::save) and appends its
    // link, which it returns. A null object appends an empty link.
    DiskLink putObject(object* item);
    // The object a stored link names, through the file's record reader;
    // null for an empty link. The caller owns it.
    object* getObject();
    // Writes the text as a string record of its own (class 3, or 8 for a
    // command text) and appends its link, which it returns. An empty text
    // writes no record; its link keeps the class with total 0.
    DiskLink putString(const vstring& text, int recordClass = RecordClassString);
    // The text of a string record named by a stored link ("" when the link
    // is empty or the record has no bytes).
    vstring getString();
    // The 50-byte font field: five 16-bit values (height, width,
    // escapement, orientation, weight), the eight one-byte members and the
    // 32-byte face name, never byte-swapped. No font is 50 zero bytes.
    void putFont(const LogFont* font);
    // False (out untouched) for a stored height of 0, past the end or while
    // an error is pending; the 16-bit values are sign-extended.
    bool getFont(LogFont& out);
    void putDateBase(const basedate& base);
    // An unset base (frequency 50) past the end or on a bad record.
    basedate getDateBase();
    // A sample as a record of its own (class 5) and its link: the SMPL text
    // (class 8), the observation count, first and last observation, gaps,
    // included and excluded counts, the date base, then one byte per
    // observation (the low byte of its flag).
    DiskLink putSample(const sample& item);
    // The sample a stored link names (a new object the caller owns); null
    // for an empty link. Error 51 for a link of another class; a damaged
    // record gives the sample reader's error.
    sample* getSample();
    // A report specification as a record of its own (class 40 for a whole
    // group, else 41) and its link; an empty link without one.
    void putReportSpec(object* specification, bool wholeGroup);

    // n bytes from offset bytes past the position, not moving; 502 when
    // they are not all inside the fixed part.
    void peekBytes(void* out, std::int64_t n, std::int64_t offset) const;
    // The data block a numeric object read from this record needs: reads
    // the 22-byte head at the start of the fixed part (the position returns
    // to 0) and answers cells x 8 for a symmetric matrix (class 15) and
    // cells x 8 + columns x 4 for the other numeric classes; 0 with error 51
    // when the head holds a negative count.
    std::int64_t matrixDataSize();

    workIOFile* file() const { return file_; }
    std::int64_t size() const { return size_; }
    std::int64_t position() const { return position_; }
    void setPosition(std::int64_t position) { position_ = position; }
    const DiskLink& link() const { return link_; }
    int recordClass() const { return link_.recordClass; }
    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(block); }
    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(block); }
    // True when the file was written on the big-endian platform.
    bool swapped() const;

  private:
    // True when n bytes fit from the position; raises code otherwise.
    bool fits(std::int64_t n, int code) const;
    bool allocate(std::int64_t size);

    workIOFile* file_ = nullptr;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
    DiskLink link_;
};

// The string records of class 3 (a text) and 8 (a command text): no fixed
// part, the text and its NUL as the trailing block. An empty text writes
// nothing and leaves out with the class, total 0 and position 0. The total.
std::int32_t writeTextRecord(workIOFile& file, const vstring& text, int recordClass, DiskLink& out);
// The text a string link names; "" for an empty link or a total of 0. False
// with error 51 when the record is no proper text of its stated size.
bool readTextRecord(workIOFile& file, const DiskLink& link, vstring& out);
