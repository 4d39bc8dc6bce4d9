// work_io_file.h - one open workfile file during a save or a load: header, directory, stream.
//
// Every object that outlives the program is written into one kind of file:
// the native workfile file ("New Tabvexon Workfile"), the single-object file
// ("Quarix File", an object on disk or in a database). The bytes go to and
// come from an `IOSpecification`: a file on disk, a database blob, bytes in
// memory (`MemorySpecification`, which the fuzzers and the readers of
// fetched bytes use) or, to measure an object before it is stored, the
// counting stream `DummySpec`, which keeps no bytes. A `workIOFile` owns
// the 144-byte header, the directory of 70-byte entries (`NobTable`) and
// the stream behind them, and appends records to the stream on behalf of
// `diskBuffer`s.
//
// Layout. The header sits at offset 0; records are appended after it in the
// order they are written; the directory is appended empty when a workfile
// file is created and rewritten in place by `finish`, which writes the
// header last. A file whose save stopped part way therefore starts with four
// zero bytes and fails the magic check. Saves to disk are atomic on top of
// that: the bytes go to a temporary file in the target's folder, which is
// flushed to disk and renamed over the target only when `finish` completes
// without an error; otherwise the old file stays as it was.
//
// Reading. The file is untrusted: every count, length and position is
// checked against the file's size before it is used, so a damaged file gives
// error 51 ("File does not meet .WF1 workfile specification"), never an
// out-of-range read or an allocation the file cannot back. A file with a
// non-zero byte-swap flag came from the big-endian platform; its header,
// directory and links are reversed as they are read and entry times move by
// 2,082,826,800 seconds to this system's epoch.
//
// Saving objects. `object::save` receives only the file; the link it must
// fill is the file's `saveTarget()`, set by `saveObject` for the duration of
// that object's save (sub-object saves nest). Reading goes through
// `readObject`, which dispatches on the record class to the readers that
// the record classes install with `setRecordReader`.
#pragma once

#include "core/containers.h"
#include "core/file_names.h"
#include "core/object.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "core/disk_buffer.h"

#include <cstdint>
#include <memory>

class IOSpecification;
class nobject;

// ---- the file's fixed texts and numbers ----

inline constexpr const char* WorkfileMagic = "New Tabvexon Workfile";
inline constexpr const char* SingleObjectMagic = "Quarix File";
constexpr int FileMajorVersion = 8;
constexpr int FileMinorVersion = 438;
constexpr int FileVersion = FileMajorVersion * 100000 + FileMinorVersion; // 800438
// Single-object files up to this version keep a directory.
constexpr int LastSingleObjectVersionWithDirectory = 800014;
// Attached records are read from files above this version.
constexpr int FirstVersionWithAttachedRecords = 800041;
constexpr std::uint32_t DirectoryEntryConstant = 0x00100260;
constexpr int FileHeaderSize = 144;
constexpr int DirectoryHeadBytes = 30;
constexpr int DirectoryEntryBytes = 70;
constexpr int EntryNameBytes = 30; // a name of at most 29 characters and a NUL
// Entry time stamps of big-endian files count from 1904.
constexpr std::int64_t BigEndianEpochShift = MacEpochShift; // 2,082,826,800

// Header offsets.
namespace headerfield {
constexpr int Magic = 0;
constexpr int SwapFlag = 32;
constexpr int SingleObjectFlag = 33;
constexpr int MajorVersion = 34;
constexpr int MinorVersion = 36;
constexpr int LabelPosition = 38;
constexpr int LabelLength = 42;
constexpr int TypeCode = 46;
constexpr int ObjectLink = 48;       // single-object file
constexpr int ObjectName = 66;       // single-object file
constexpr int ObjectConversion = 96; // single-object file
constexpr int ObjectConstant = 98;   // single-object file
constexpr int ObjectView = 102;      // single-object file
constexpr int ObjectDisplay = 103;   // single-object file
constexpr int DirectoryLink = 70;    // workfile file
constexpr int RootIndex = 114;
constexpr int RootTime = 118;
constexpr int DateRange = 122;
constexpr int Observations = 140;
} // namespace headerfield

// ---- directory entries ----

struct DirectoryEntry {
    DiskLink link; // the main record; its attached field points at the graph attributes
    char name[EntryNameBytes] = {};
    std::int16_t conversionCode = 0;
    std::int32_t labelLink = 0; // position of the 18-byte link of the label text, 0 = none
    std::int32_t time = 0;      // modification time, seconds
    std::int16_t typeCode = 0;
    std::uint32_t constant = 0;
    std::uint8_t listed = 0;
    std::uint8_t view = 0;
    std::uint8_t display[4] = {};

    bool isFree() const { return link.recordClass == 0; }
};

void clearDirectoryEntry(DirectoryEntry& entry);
// Copies a name into the entry; 30 characters or more raise 503 and leave
// the field as it was.
void setEntryName(DirectoryEntry& entry, const vstring& name);
// The entry's name as a temporary.
vstring& entryName(const DirectoryEntry& entry);
// The 70 bytes of an entry as the file holds them, and back. A stored name
// is cut at its 30th byte when it has no NUL.
void encodeDirectoryEntry(const DirectoryEntry& entry, unsigned char* out);
DirectoryEntry decodeDirectoryEntry(const unsigned char* in);

// The object directory: one entry per index from first to last.
class NobTable : public Array<DirectoryEntry> {
  public:
    // Error 4 when the entries cannot be allocated; the table is then empty.
    NobTable(std::int32_t first, std::int32_t last);

    std::int32_t first() const { return first_; }
    std::int32_t last() const { return last_; }
    int count() const { return static_cast<int>(capacity()); }
    // 30 + 70 x count.
    std::int64_t byteSize() const;
    DirectoryEntry& entry(int slot) { return items()[slot]; }
    const DirectoryEntry& entry(int slot) const { return items()[slot]; }

    std::int32_t reserved = 0;
    DiskLink reservedLink;

  private:
    std::int32_t first_;
    std::int32_t last_;
};

// ---- the object factory's readers ----

// Builds an object from the record a buffer was opened on; null on failure.
// parent is the object whose attached records are being read, or null.
using RecordReader = object* (*)(diskBuffer& record, workIOFile& file, object* parent);
// What a reader returns for the object it made from the record: the object,
// or null (the object deleted) when making it left an error pending.
template <class T> object* madeUnlessError(T* made) {
    if (!errorPending()) return made;
    delete made;
    return nullptr;
}
// Installs (or, with null, removes) the reader of a record class.
void setRecordReader(int recordClass, RecordReader reader);
RecordReader recordReaderOf(int recordClass);
// The classes the object records define; those without an installed reader
// cannot be loaded by this build (error 400), any other class raises 456.
bool isDefinedRecordClass(int recordClass);

// Graph attributes read from an object's attached records go to the object
// through `graphAttributeServices().attach` (core/engine_services.h);
// without it they are dropped.

// ---- the open file ----

class workIOFile {
  public:
    // Opens a file for one transfer. backEnd null: a file on disk at path;
    // otherwise the blob of that database. mode 0 reads; mode 1 writes a
    // new file (error 802 when one exists); mode 2 or more may replace an
    // existing file. capacity is the number of directory entries a writer
    // gets. Single-object mode needs both the request and a back end; a
    // writer of a disk object file asks for it with `singleObjectRequest` 2
    // (no back end needed).
    workIOFile(const vstring& path, int mode, int capacity, const vstring* backEnd = nullptr,
               nobject* root = nullptr, int singleObjectRequest = 0);
    // The same transfer over a stream the caller made (memory, the counting
    // stream, a file); path names it. Single-object mode follows the request
    // alone. A null stream opens nothing.
    workIOFile(std::unique_ptr<IOSpecification> stream, const vstring& path, int mode, int capacity,
               nobject* root = nullptr, int singleObjectRequest = 0);
    workIOFile(const workIOFile&) = delete;
    workIOFile& operator=(const workIOFile&) = delete;
    virtual ~workIOFile(); // slot 0

    virtual int byteSwapFlag() const { return header_[headerfield::SwapFlag]; } // slot 1
    virtual int version() const;                                                // slot 2

    void createForWriting(const vstring& path, int capacity);
    void openForReading(const vstring& path);
    void readHeader();
    // The directory stored at position; null (error 51 or 4) when it does
    // not fit in the file.
    std::unique_ptr<NobTable> readDirectory(std::int64_t position);
    void appendDirectory(const NobTable& table, DiskLink& out);
    void writeDirectory(std::int64_t position, const NobTable& table);
    // Completes a written file: label, type and time into the header, the
    // directory, the header, then the stream's finish and close. Returns
    // the stream's close result; the file stays as it was before the save
    // unless no error was pending at the end.
    int finish();
    int close();
    // A disk save keeps the file it replaces under its backup name (see
    // backUpFile), made once the new file is complete, just before the new
    // file takes the name; a save that fails leaves the old file and any
    // older backup as they were.
    void backUpOnCommit();

    // False (error 51, nothing read) when the bytes are not all in the file.
    bool readAt(std::int64_t position, std::int64_t count, void* buffer);
    // The 18 bytes of a link at the end of the stream; where they start.
    std::int64_t appendLink(const DiskLink& link);
    // Writes a record's fixed part and block at the end and fills out.
    std::int32_t writeRecordData(DiskLink& out, int recordClass, const void* fixed,
                                 std::int64_t fixedSize, const void* block, std::int64_t blockSize);

    DirectoryEntry directoryEntry(int index) const;
    int addDirectoryEntry(const DirectoryEntry& entry);
    std::int64_t writeLabelText(const vstring& text);
    // A new string, or null when there is no label text.
    vstring* readLabelText(const DirectoryEntry& entry);
    nobject* loadObjectAt(int index);
    void readAttachedRecords(object& owner, std::int64_t position);
    // The object factory: the object the link's record holds, or null.
    object* readObject(const DiskLink& link, object* parent = nullptr);

    // Saves an object through its save slot with out as the link to fill.
    // The record's total (0 when nothing was written or on error).
    std::int32_t saveObject(object& item, DiskLink& out);
    // The link the object being saved fills.
    DiskLink& saveTarget();

    // ---- header fields ----
    unsigned char* header() { return header_; }
    const unsigned char* header() const { return header_; }
    std::int32_t headerInt(int offset) const;
    std::int16_t headerShort(int offset) const;
    void setHeaderInt(int offset, std::int32_t value);
    void setHeaderShort(int offset, std::int16_t value);
    DiskLink headerLink(int offset) const;
    void setHeaderLink(int offset, const DiskLink& link);
    void setDateRange(const basedate& base);
    // False (error pending) on a bad record.
    bool dateRange(basedate& out) const;
    void setObservationCount(std::int32_t n) { setHeaderInt(headerfield::Observations, n); }
    std::int32_t observationCount() const { return headerInt(headerfield::Observations); }
    void setRootIndex(std::int32_t index) { setHeaderInt(headerfield::RootIndex, index); }
    std::int32_t rootIndex() const { return headerInt(headerfield::RootIndex); }

    bool swapped() const { return byteSwapFlag() != 0; }
    bool singleObject() const { return singleObject_ != 0; }
    bool overwrite() const { return overwrite_ != 0; }
    bool writing() const { return writing_; }
    nobject* root() const { return root_; }
    IOSpecification* stream() const { return stream_.get(); }
    NobTable* directory() const { return directory_.get(); }
    // Bytes in the file being read (0 when writing).
    std::int64_t fileSize() const { return fileSize_; }
    // The recorded label text: position and length (-1 for none).
    std::int32_t labelPosition() const { return labelPosition_; }
    std::int32_t labelLength() const { return labelLength_; }
    void setLabelRecord(std::int32_t position, std::int32_t length);

  private:
    // The position where the next appended bytes go; 0 with an error.
    std::int64_t endPosition();
    void writeAt(std::int64_t position, const void* bytes, std::int64_t count);
    void swapHeader();

    vstring backEnd_;
    unsigned char header_[FileHeaderSize] = {};
    std::unique_ptr<NobTable> directory_;
    std::int32_t labelPosition_ = 0;
    std::int32_t labelLength_ = -1;
    int singleObject_ = 0;
    int overwrite_ = 0;
    bool writing_ = false;
    bool finished_ = false;
    nobject* root_ = nullptr;
    std::unique_ptr<IOSpecification> stream_;
    std::int64_t fileSize_ = 0;
    DiskLink* saveTarget_ = nullptr;
    DiskLink spareTarget_;
    int readDepth_ = 0;
    int nextFreeSlot_ = 0;
};

// The stream a save to disk goes through: the bytes go to a temporary file
// beside the target, which `workIOFile::finish` renames over the target
// when the save completed without an error.
std::unique_ptr<IOSpecification> newAtomicSaveStream();

// ---- entries of named objects ----

// Name, time, type, constant, conversion code, listed flag, view, display
// bytes and label text of an object into its entry (the label is written).
void fillDirectoryEntry(DirectoryEntry& entry, workIOFile& file, nobject& item);
// After the factory built an object: its stored name (a reserved name
// becomes the name and "X", else the next default name), conversion code,
// listed flag, view, display bytes, label and modification time.
void applyDirectoryEntry(const DirectoryEntry& entry, workIOFile& file, nobject& item);
// Writes an object's records, its graph attributes and its entry; the
// entry's directory index, 0 when nothing was written or on error.
int saveRecords(nobject& item, workIOFile& file);
// The bytes the object's records take, measured on the counting stream; -1
// when an error arose.
std::int64_t measureStoredSize(nobject& item, int singleObject);

// ---- stored numeric cells ----

// True when the file's numbers are in the other byte order than the host's.
bool reversedOnHost(const workIOFile& file);
// Reverses the bytes of each of count items of the width.
void reverseEach(unsigned char* bytes, std::int64_t count, int width);
// True when the bytes of a record (from its position, count of them) lie in
// the file being read; error 51 otherwise. Always true while writing.
bool recordBytesInFile(const workIOFile& file, std::int64_t position, std::int64_t count);
// The stored-data NA code (the double 1e-37) of each cell becomes NA.
void storedCodesToNA(double* cells, std::int64_t n);
// Reads n stored doubles from the file at position into cells, in the byte
// order of the host and with NA codes replaced.
bool readStoredDoubles(workIOFile& file, std::int64_t position, std::int64_t n, double* cells);
