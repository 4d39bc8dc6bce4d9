// work_io_file.cpp - the workfile file layer: header, directory, record I/O and the factory seam.
//
// Writing appends: the provisional header (all zeros), then, in a workfile
// file, the empty directory, then every record in the order it is written.
// `finish` rewrites the directory in place and the header last. A disk save
// goes through `AtomicSaveStream`, which writes a temporary file beside the
// target and renames it over the target only when the save completed; the
// backup of the old file, when asked for, is a second name made just before.
//
// Reading checks every position and size against the file's size before
// using it, and bounds the recursion of records that link records, so a
// damaged or hostile file ends in error 51 instead of a wild read, a huge
// allocation or a loop.
#include "core/work_io_file.h"

#include "core/engine_services.h"
#include "core/file_names.h"
#include "core/io_specification.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/nobject.h"
#include "core/object_list.h"
#include "core/pending_error.h"
#include "platform/files.h"
#include "core/shell_services.h"

#include <algorithm>
#include <bit>
#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace filebytes;

namespace {

// Records nest (an object's record links sub-objects' records); real files
// nest a few levels. A file that nests deeper links records in a cycle.
constexpr int MaxRecordDepth = 64;
constexpr int StateSpaceClass = 42;
constexpr int StateSpaceClassNew = 49;

// ---- the atomic save stream ----

// A write-only stream over a temporary file in the target's folder. close()
// renames it over the target once commit() was asked for and no error is
// pending; any other close removes the temporary and leaves the target as
// it was.
class AtomicSaveStream : public IOSpecification {
  public:
    ~AtomicSaveStream() override { file_.abort(); }

    void setPath(const vstring& path) override {
        vstring text(path);
        text.unquote();
        path_ = text;
        toBaseName(text);
        objectName_.takeFrom(text);
    }

    int openWrite(bool /*create*/, bool /*binary*/, bool overwriteAllowed) override {
        close();
        if (errorPending()) return 0;
        if (overwriteRefused(path_, overwriteAllowed)) return 0;
        if (!file_.begin(path_.text())) {
            raiseUnableToWrite(path_, file_.error());
            return 0;
        }
        open_ = true;
        commit_ = false;
        return 1;
    }

    void write(const void* bytes, std::size_t count) override {
        if (errorPending() || !open_) return;
        if (!file_.file().write(bytes, count)) fail();
    }

    std::size_t read(void* buffer, std::size_t count) override {
        if (errorPending() || !open_) return 0;
        return file_.file().read(buffer, count);
    }

    void seekWrite(std::int64_t offset, int origin) override { seek(offset, origin); }
    void seekRead(std::int64_t offset, int origin) override { seek(offset, origin); }

    std::int64_t seekEnd() override {
        if (errorPending() || !open_) return 0;
        seek(0, SeekFromEnd);
        return errorPending() ? 0 : file_.file().tell();
    }

    void requestCommit() { commit_ = true; }
    void backUpOnCommit() { backUp_ = true; }

    int close() override {
        if (!open_) return 0;
        open_ = false;
        if (!commit_ || errorPending()) {
            file_.abort();
            return 0;
        }
        commit_ = false;
        // The old file gets its second name while it still has its own, and
        // the rename of the new file replaces it in one step: at no moment
        // is the name empty, even for a process killed between the two.
        const std::string backup = backUp_ ? std::string(backupFileName(path_).text()) : std::string();
        if (file_.commit(backup)) return 0;
        raiseErrorArgs(err::ErrorWritingFile, vstring(), path_);
        return -1;
    }

  private:
    void seek(std::int64_t offset, int origin) {
        if (errorPending() || !open_) return;
        const auto from = origin == SeekFromEnd       ? platform::SeekOrigin::End
                          : origin == SeekFromCurrent ? platform::SeekOrigin::Current
                                                      : platform::SeekOrigin::Start;
        if (!file_.file().seek(offset, from)) fail();
    }

    void fail() {
        raiseErrorArgs(err::ErrorWritingFile, vstring(), path_);
        file_.abort();
        open_ = false;
    }

    platform::AtomicFile file_;
    bool open_ = false;
    bool commit_ = false;
    bool backUp_ = false;
};

// ---- the readers of record classes ----

constexpr int ReaderTableSize = 64;

object* readStringRecord(diskBuffer& record, workIOFile& file, object*) {
    auto* text = new vstring;
    readTextRecord(file, record.link(), *text);
    return text;
}

std::array<RecordReader, ReaderTableSize>& readerTable() {
    static std::array<RecordReader, ReaderTableSize> table = [] {
        std::array<RecordReader, ReaderTableSize> t{};
        t[RecordClassString] = readStringRecord;
        t[RecordClassCommandString] = readStringRecord;
        return t;
    }();
    return table;
}

bool isNulTerminatedText(const unsigned char* field, std::size_t width, const char* text) {
    const std::size_t length = std::strlen(text);
    return length < width && std::memcmp(field, text, length + 1) == 0;
}

void swapAt(unsigned char* p, int size) {
    std::reverse(p, p + size);
}

} // namespace

// ---- record readers ----

void setRecordReader(int recordClass, RecordReader reader) {
    if (recordClass > 0 && recordClass < ReaderTableSize) readerTable()[recordClass] = reader;
}

RecordReader recordReaderOf(int recordClass) {
    if (recordClass <= 0 || recordClass >= ReaderTableSize) return nullptr;
    return readerTable()[recordClass];
}

bool isDefinedRecordClass(int recordClass) {
    static constexpr int Defined[] = {3,  5,  8,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                      22, 24, 29, 30, 31, 32, 33, 35, 36, 37, 38, 40, 41,
                                      42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 56};
    return std::find(std::begin(Defined), std::end(Defined), recordClass) != std::end(Defined);
}

// ---- directory entries ----

void clearDirectoryEntry(DirectoryEntry& entry) {
    entry = DirectoryEntry{};
}

void setEntryName(DirectoryEntry& entry, const vstring& name) {
    if (errorPending()) return;
    if (name.length() >= EntryNameBytes) {
        raiseErrorArgs(err::EntryNameTooLong, name, vstring());
        return;
    }
    std::memset(entry.name, 0, sizeof entry.name);
    std::memcpy(entry.name, name.text(), static_cast<std::size_t>(name.length()));
}

vstring& entryName(const DirectoryEntry& entry) {
    vstring& out = nextTempString();
    out.assign(vstring(entry.name, static_cast<int>(strnlen(entry.name, EntryNameBytes))));
    return out;
}

void encodeDirectoryEntry(const DirectoryEntry& entry, unsigned char* out) {
    std::memset(out, 0, DirectoryEntryBytes);
    encodeDiskLink(entry.link, out);
    std::memcpy(out + 18, entry.name, EntryNameBytes);
    store16(out + 48, entry.conversionCode);
    store32(out + 50, static_cast<std::uint32_t>(entry.labelLink));
    store32(out + 54, static_cast<std::uint32_t>(entry.time));
    store16(out + 58, entry.typeCode);
    store32(out + 60, entry.constant);
    out[64] = entry.listed;
    out[65] = entry.view;
    std::memcpy(out + 66, entry.display, 4);
}

DirectoryEntry decodeDirectoryEntry(const unsigned char* in) {
    DirectoryEntry entry;
    entry.link = decodeDiskLink(in, false);
    std::memcpy(entry.name, in + 18, EntryNameBytes);
    entry.name[EntryNameBytes - 1] = '\0';
    entry.conversionCode = load16(in + 48);
    entry.labelLink = load32(in + 50);
    entry.time = load32(in + 54);
    entry.typeCode = load16(in + 58);
    entry.constant = load32u(in + 60);
    entry.listed = in[64];
    entry.view = in[65];
    std::memcpy(entry.display, in + 66, 4);
    return entry;
}

// ---- NobTable ----

NobTable::NobTable(std::int32_t first, std::int32_t last) : first_(first), last_(last) {
    const std::int64_t count = std::int64_t(last) - first + 1;
    if (count > 0 && !setCapacity(count)) last_ = first_ - 1;
}

std::int64_t NobTable::byteSize() const {
    return DirectoryHeadBytes + std::int64_t(DirectoryEntryBytes) * count();
}

// ---- workIOFile: opening ----

std::unique_ptr<IOSpecification> newAtomicSaveStream() {
    return std::make_unique<AtomicSaveStream>();
}

namespace {
// The stream a transfer by path and back end uses: the file (written
// atomically), or the database blob; null while an error is pending.
std::unique_ptr<IOSpecification> streamFor(int mode, const vstring* backEnd, nobject* root,
                                           int singleObjectRequest) {
    if (errorPending()) return nullptr;
    const bool writing = mode >= 1;
    if (backEnd == nullptr || backEnd->empty()) {
        if (writing) return std::make_unique<AtomicSaveStream>();
        return std::make_unique<FileSpecification>();
    }
    std::int64_t expected = -1;
    if (writing && root != nullptr) expected = root->storedSize(singleObjectRequest);
    return std::make_unique<DBIOSpecification>(*backEnd, expected);
}

bool hasText(const vstring* text) {
    return text != nullptr && !text->empty();
}
} // namespace

workIOFile::workIOFile(const vstring& path, int mode, int capacity, const vstring* backEnd,
                       nobject* root, int singleObjectRequest)
    : workIOFile(streamFor(mode, backEnd, root, singleObjectRequest), path, mode, capacity, root,
                 hasText(backEnd) ? singleObjectRequest : 0) {
    if (hasText(backEnd)) backEnd_ = *backEnd;
}

workIOFile::workIOFile(std::unique_ptr<IOSpecification> stream, const vstring& path, int mode,
                       int capacity, nobject* root, int singleObjectRequest)
    : root_(root) {
    // No stream: an error was pending when the path constructor chose one.
    if (stream == nullptr) return;
    writing_ = mode >= 1;
    overwrite_ = mode >= 2 ? 1 : 0;
    stream_ = std::move(stream);
    singleObject_ = singleObjectRequest != 0 ? 1 : 0;
    if (errorPending()) return;
    if (writing_)
        createForWriting(path, capacity);
    else
        openForReading(path);
}

workIOFile::~workIOFile() {
    if (stream_) {
        GlobalErrorHolder hold;
        stream_->close();
    }
}

namespace {
// major * 100000 + minor of the stored 16-bit fields, held to the int range:
// a damaged header may store any major version.
int combinedVersion(std::int64_t major, std::int64_t minor) {
    return static_cast<int>(std::clamp<std::int64_t>(major * 100000 + minor, INT32_MIN, INT32_MAX));
}
} // namespace

int workIOFile::version() const {
    return combinedVersion(headerShort(headerfield::MajorVersion),
                           headerShort(headerfield::MinorVersion));
}

void workIOFile::createForWriting(const vstring& path, int capacity) {
    if (errorPending()) return;
    stream_->setPath(path);
    if (root_ != nullptr) stream_->describe(root_->name());
    if (errorPending()) return;
    stream_->openWrite(true, true, overwrite_ != 0);
    if (errorPending()) return;
    // The provisional header has no magic, so a save that stops part way
    // leaves a file no reader accepts.
    std::memset(header_, 0, 4);
    writeAt(0, header_, FileHeaderSize);
    if (errorPending()) return;
    const char* magic = singleObject_ ? SingleObjectMagic : WorkfileMagic;
    std::memset(header_, 0, 32);
    std::memcpy(header_, magic, std::strlen(magic) + 1);
    header_[headerfield::SwapFlag] = 0;
    header_[headerfield::SingleObjectFlag] = singleObject_ ? 1 : 0;
    setHeaderShort(headerfield::MajorVersion, FileMajorVersion);
    setHeaderShort(headerfield::MinorVersion, FileMinorVersion);
    setHeaderInt(headerfield::LabelLength, -1);
    directory_ = std::make_unique<NobTable>(1, capacity);
    if (errorPending()) return;
    nextFreeSlot_ = 0;
    if (!singleObject_) {
        DiskLink link;
        appendDirectory(*directory_, link);
        setHeaderLink(headerfield::DirectoryLink, link);
    }
}

void workIOFile::openForReading(const vstring& path) {
    if (errorPending()) return;
    stream_->setPath(path);
    stream_->openRead(true);
    if (errorPending()) return;
    readHeader();
}

void workIOFile::readHeader() {
    if (errorPending()) return;
    fileSize_ = stream_->seekEnd();
    if (errorPending()) return;
    if (fileSize_ < FileHeaderSize || !readAt(0, FileHeaderSize, header_)) {
        raiseErrorIfNone(err::NotWorkfileFormat);
        stream_->close();
        return;
    }
    if (!isNulTerminatedText(header_, 32, WorkfileMagic) &&
        !isNulTerminatedText(header_, 32, SingleObjectMagic)) {
        raiseError(err::NotWorkfileFormat);
        stream_->close();
        return;
    }
    if (swapped()) swapHeader();
    if (header_[headerfield::SingleObjectFlag] != 0 &&
        version() > LastSingleObjectVersionWithDirectory) {
        singleObject_ = 1;
        return;
    }
    singleObject_ = 0;
    directory_ = readDirectory(headerLink(headerfield::DirectoryLink).position);
    nextFreeSlot_ = directory_ ? directory_->count() : 0;
    if (errorPending()) stream_->close();
}

void workIOFile::swapHeader() {
    unsigned char* h = header_;
    const int major = load16(h + headerfield::MajorVersion, true);
    const int minor = load16(h + headerfield::MinorVersion, true);
    const bool singleLayout = h[headerfield::SingleObjectFlag] != 0 &&
                              combinedVersion(major, minor) > LastSingleObjectVersionWithDirectory;
    if (!singleLayout) {
        swapWorkfileHeaderIf(true, h);
        return;
    }
    // The single-object layout holds the object's link at 48 and its name
    // where a workfile file holds the directory link; the entry fields are
    // taken as stored, as they are in directory entries.
    for (int offset : {headerfield::MajorVersion, headerfield::MinorVersion, headerfield::TypeCode})
        swapAt(h + offset, 2);
    for (int offset : {headerfield::LabelPosition, headerfield::LabelLength, headerfield::RootIndex,
                       headerfield::RootTime, headerfield::Observations})
        swapAt(h + offset, 4);
    swapDirLinkIf(true, h + headerfield::ObjectLink);
    swapPageRangeIf(true, h + headerfield::DateRange);
}

std::unique_ptr<NobTable> workIOFile::readDirectory(std::int64_t position) {
    if (errorPending()) return nullptr;
    unsigned char head[DirectoryHeadBytes];
    if (!readAt(position, DirectoryHeadBytes, head)) return nullptr;
    const bool sw = swapped();
    const std::int32_t first = load32(head, sw);
    const std::int32_t last = load32(head + 4, sw);
    const std::int64_t count = std::int64_t(last) - first + 1;
    // The entries must lie in the file before any room is made for them.
    if (count < 0 || count > (fileSize_ - position - DirectoryHeadBytes) / DirectoryEntryBytes) {
        raiseError(err::NotWorkfileFormat);
        return nullptr;
    }
    auto table = std::make_unique<NobTable>(first, last);
    if (errorPending()) return nullptr;
    table->reserved = load32(head + 8, sw);
    table->reservedLink = decodeDiskLink(head + 12, sw);
    constexpr int Chunk = 1024;
    std::vector<unsigned char> raw;
    for (std::int64_t done = 0; done < count;) {
        const std::int64_t n = std::min<std::int64_t>(Chunk, count - done);
        raw.resize(static_cast<std::size_t>(n * DirectoryEntryBytes));
        if (!readAt(position + DirectoryHeadBytes + done * DirectoryEntryBytes,
                    n * DirectoryEntryBytes, raw.data()))
            return nullptr;
        for (std::int64_t i = 0; i < n; ++i) {
            unsigned char* e = raw.data() + i * DirectoryEntryBytes;
            swapDirEntryIf(sw, e);
            table->entry(static_cast<int>(done + i)) = decodeDirectoryEntry(e);
        }
        done += n;
    }
    return table;
}

// ---- workIOFile: writing ----

std::int64_t workIOFile::endPosition() {
    if (errorPending()) return 0;
    const std::int64_t end = stream_->seekEnd();
    return errorPending() ? 0 : end;
}

void workIOFile::writeAt(std::int64_t position, const void* bytes, std::int64_t count) {
    if (errorPending()) return;
    stream_->seekWrite(position, SeekFromStart);
    if (count > 0) stream_->write(bytes, static_cast<std::size_t>(count));
}

namespace {

std::vector<unsigned char> encodeDirectory(const NobTable& table) {
    std::vector<unsigned char> out(static_cast<std::size_t>(table.byteSize()), 0);
    store32(out.data(), static_cast<std::uint32_t>(table.first()));
    store32(out.data() + 4, static_cast<std::uint32_t>(table.last()));
    store32(out.data() + 8, static_cast<std::uint32_t>(table.reserved));
    encodeDiskLink(table.reservedLink, out.data() + 12);
    for (int i = 0; i < table.count(); ++i)
        encodeDirectoryEntry(table.entry(i), out.data() + DirectoryHeadBytes +
                                                 std::size_t(i) * DirectoryEntryBytes);
    return out;
}

} // namespace

void workIOFile::appendDirectory(const NobTable& table, DiskLink& out) {
    if (errorPending()) return;
    const std::int64_t position = endPosition();
    if (errorPending()) return;
    const std::vector<unsigned char> bytes = encodeDirectory(table);
    stream_->write(bytes.data(), bytes.size());
    if (errorPending()) return;
    clearDiskLink(out);
    out.recordClass = RecordClassDirectory;
    out.position = static_cast<std::uint32_t>(position);
    out.total = static_cast<std::int32_t>(table.byteSize());
    out.blockSize = 0;
}

void workIOFile::writeDirectory(std::int64_t position, const NobTable& table) {
    if (errorPending()) return;
    if (!singleObject_) {
        const std::vector<unsigned char> bytes = encodeDirectory(table);
        writeAt(position, bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return;
    }
    if (table.count() == 0) return;
    const DirectoryEntry& e = table.entry(0);
    setHeaderLink(headerfield::ObjectLink, e.link);
    std::memcpy(header_ + headerfield::ObjectName, e.name, EntryNameBytes);
    setHeaderShort(headerfield::ObjectConversion, e.conversionCode);
    store32(header_ + headerfield::ObjectConstant, e.constant);
    header_[headerfield::ObjectView] = e.view;
    std::memcpy(header_ + headerfield::ObjectDisplay, e.display, 4);
}

int workIOFile::finish() {
    if (root_ != nullptr && !errorPending()) {
        setHeaderInt(headerfield::LabelPosition, labelPosition_);
        setHeaderInt(headerfield::LabelLength, labelLength_);
        int type = root_->typeCode();
        if (type == TypeGroupSpecStored || type == TypeStringArray) type = TypeGroup;
        setHeaderShort(headerfield::TypeCode, static_cast<std::int16_t>(type));
        setHeaderInt(headerfield::RootTime,
                     static_cast<std::int32_t>(root_->modificationStamp().time));
    }
    if (directory_ && !errorPending())
        writeDirectory(headerLink(headerfield::DirectoryLink).position, *directory_);
    writeAt(0, header_, FileHeaderSize);
    if (!errorPending()) {
        if (root_ != nullptr) stream_->setListedType(root_->typeCode());
        stream_->finish();
        if (auto* atomic = dynamic_cast<AtomicSaveStream*>(stream_.get())) atomic->requestCommit();
    }
    finished_ = true;
    return stream_->close();
}

void workIOFile::backUpOnCommit() {
    if (auto* atomic = dynamic_cast<AtomicSaveStream*>(stream_.get())) atomic->backUpOnCommit();
}

int workIOFile::close() {
    return stream_ ? stream_->close() : 0;
}

bool workIOFile::readAt(std::int64_t position, std::int64_t count, void* buffer) {
    if (errorPending()) return false;
    if (position < 0 || count < 0 || (!writing_ && count > fileSize_ - position)) {
        raiseError(err::NotWorkfileFormat);
        return false;
    }
    if (count == 0) return true;
    stream_->seekRead(position, SeekFromStart);
    if (errorPending()) return false;
    const std::size_t got = stream_->read(buffer, static_cast<std::size_t>(count));
    if (errorPending()) return false;
    if (got != static_cast<std::size_t>(count)) {
        raiseError(err::NotWorkfileFormat);
        return false;
    }
    return true;
}

std::int64_t workIOFile::appendLink(const DiskLink& link) {
    if (errorPending()) return 0;
    const std::int64_t position = endPosition();
    if (errorPending()) return 0;
    unsigned char bytes[RecordLinkSize];
    encodeDiskLink(link, bytes);
    stream_->write(bytes, RecordLinkSize);
    return errorPending() ? 0 : position;
}

std::int32_t workIOFile::writeRecordData(DiskLink& out, int recordClass, const void* fixed,
                                         std::int64_t fixedSize, const void* block,
                                         std::int64_t blockSize) {
    if (errorPending()) return 0;
    if (fixedSize < 0 || blockSize < 0) {
        raiseError(err::RecordOverflow);
        return 0;
    }
    const std::int64_t total = fixedSize + blockSize;
    if (total > INT32_MAX) {
        raiseError(err::WorkfileTooLarge);
        return 0;
    }
    out.recordClass = static_cast<std::int16_t>(recordClass);
    out.blockSize = static_cast<std::int32_t>(blockSize);
    out.total = static_cast<std::int32_t>(total);
    out.position = 0;
    if (total == 0) return 0;
    const std::int64_t position = endPosition();
    if (errorPending()) return 0;
    // Positions are 32-bit in the file.
    if (position + total > std::int64_t(UINT32_MAX)) {
        raiseError(err::WorkfileTooLarge);
        return 0;
    }
    out.position = static_cast<std::uint32_t>(position);
    if (fixedSize > 0) stream_->write(fixed, static_cast<std::size_t>(fixedSize));
    if (blockSize > 0) stream_->write(block, static_cast<std::size_t>(blockSize));
    return errorPending() ? 0 : out.total;
}

// ---- workIOFile: the directory ----

DirectoryEntry workIOFile::directoryEntry(int index) const {
    DirectoryEntry entry;
    if (errorPending()) return entry;
    if (singleObject_) {
        entry.link = headerLink(headerfield::ObjectLink);
        std::memcpy(entry.name, header_ + headerfield::ObjectName, EntryNameBytes);
        entry.name[EntryNameBytes - 1] = '\0';
        entry.conversionCode = headerShort(headerfield::ObjectConversion);
        entry.constant = load32u(header_ + headerfield::ObjectConstant);
        entry.view = header_[headerfield::ObjectView];
        std::memcpy(entry.display, header_ + headerfield::ObjectDisplay, 4);
        entry.typeCode = headerShort(headerfield::TypeCode);
        entry.time = headerInt(headerfield::RootTime);
        entry.listed = 1;
        entry.labelLink = 0;
        return entry;
    }
    if (!directory_ || index < directory_->first() || index > directory_->last()) {
        raiseError(err::DirectoryIndex);
        return entry;
    }
    return directory_->entry(static_cast<int>(std::int64_t(index) - directory_->first()));
}

int workIOFile::addDirectoryEntry(const DirectoryEntry& entry) {
    if (errorPending()) return 0;
    // Entries are only ever filled while a file is written, so the lowest
    // free slot never lies below the last one handed out.
    const int count = directory_ ? directory_->count() : 0;
    for (int slot = nextFreeSlot_; slot < count; ++slot) {
        if (!directory_->entry(slot).isFree()) continue;
        directory_->entry(slot) = entry;
        nextFreeSlot_ = slot + 1;
        return static_cast<int>(slot + std::int64_t(directory_->first()));
    }
    raiseError(err::DirectoryFull);
    return 0;
}

void workIOFile::setLabelRecord(std::int32_t position, std::int32_t length) {
    labelPosition_ = position;
    labelLength_ = length;
}

std::int64_t workIOFile::writeLabelText(const vstring& text) {
    setLabelRecord(0, -1);
    if (errorPending() || text.empty()) return 0;
    DiskLink stringLink;
    writeTextRecord(*this, text, RecordClassString, stringLink);
    if (errorPending()) return 0;
    setLabelRecord(static_cast<std::int32_t>(stringLink.position), stringLink.total - 1);
    if (singleObject_) return stringLink.position;
    // In a workfile file the entry points at a record that holds the
    // string's link.
    unsigned char linkBytes[RecordLinkSize];
    encodeDiskLink(stringLink, linkBytes);
    DiskLink holder;
    writeRecordData(holder, RecordClassString, linkBytes, RecordLinkSize, nullptr, 0);
    return errorPending() ? 0 : holder.position;
}

vstring* workIOFile::readLabelText(const DirectoryEntry& entry) {
    if (errorPending()) return nullptr;
    if (singleObject_) {
        const std::int32_t length = headerInt(headerfield::LabelLength);
        if (length <= 0) return nullptr;
        const std::int64_t position = headerInt(headerfield::LabelPosition);
        if (position < 0 || length > fileSize_ - position) {
            raiseError(err::NotWorkfileFormat);
            return nullptr;
        }
        std::string bytes(static_cast<std::size_t>(length), '\0');
        if (!readAt(position, length, bytes.data())) return nullptr;
        // The label is text: it ends at its first NUL, as the text records
        // of a workfile file do, so a save writes the label that reads back.
        return new vstring(bytes.c_str());
    }
    if (entry.labelLink == 0) return nullptr;
    unsigned char bytes[RecordLinkSize];
    if (!readAt(entry.labelLink, RecordLinkSize, bytes)) return nullptr;
    const DiskLink link = decodeDiskLink(bytes, swapped());
    auto* text = new vstring;
    if (link.recordClass == RecordClassString || link.recordClass == RecordClassCommandString) {
        readTextRecord(*this, link, *text);
    } else if (!link.isEmpty()) {
        object* built = readObject(link, nullptr);
        if (built != nullptr && built->typeCode() == TypeString && !errorPending())
            text->assign(*static_cast<vstring*>(built));
        delete built;
    }
    if (errorPending() || text->empty()) {
        delete text;
        return nullptr;
    }
    return text;
}

// ---- workIOFile: objects ----

std::int32_t workIOFile::saveObject(object& item, DiskLink& out) {
    if (errorPending()) return 0;
    DiskLink* previous = saveTarget_;
    saveTarget_ = &out;
    item.save(*this);
    saveTarget_ = previous;
    return errorPending() ? 0 : out.total;
}

DiskLink& workIOFile::saveTarget() {
    if (saveTarget_ != nullptr) return *saveTarget_;
    clearDiskLink(spareTarget_);
    return spareTarget_;
}

object* workIOFile::readObject(const DiskLink& link, object* parent) {
    if (errorPending() || link.isEmpty()) return nullptr;
    if (readDepth_ >= MaxRecordDepth) {
        raiseError(err::NotWorkfileFormat);
        return nullptr;
    }
    diskBuffer record;
    record.openRecord(link, *this, -1);
    if (errorPending()) return nullptr;
    RecordReader reader = recordReaderOf(link.recordClass);
    if (reader == nullptr) {
        raiseError(isDefinedRecordClass(link.recordClass) ? err::NotYetImplemented
                                                          : err::PartialLoad);
        return nullptr;
    }
    ++readDepth_;
    object* built = reader(record, *this, parent);
    --readDepth_;
    if (link.recordClass != StateSpaceClass && link.recordClass != StateSpaceClassNew &&
        link.attached != 0 && version() >= FirstVersionWithAttachedRecords && !errorPending()) {
        object* owner = parent != nullptr ? parent : built;
        if (owner != nullptr) {
            ++readDepth_;
            readAttachedRecords(*owner, link.attached);
            --readDepth_;
        }
    }
    return built;
}

void workIOFile::readAttachedRecords(object& owner, std::int64_t position) {
    // Each attached link names the next; a chain can hold no more links than
    // the file has room for, which ends a chain that loops.
    std::int64_t steps = fileSize_ / RecordLinkSize + 1;
    while (position >= 1 && !errorPending() && steps-- > 0) {
        unsigned char bytes[RecordLinkSize];
        if (!readAt(position, RecordLinkSize, bytes)) return;
        const DiskLink link = decodeDiskLink(bytes, swapped());
        object* built = readObject(link, &owner);
        if (pendingErrorCode() == err::PartialLoad) clearError();
        if (built != nullptr) {
            if (link.recordClass == RecordClassGraphAttributes &&
                graphAttributeServices().attach != nullptr && !errorPending())
                graphAttributeServices().attach(owner, built);
            else
                delete built;
        }
        position = link.attached;
    }
    if (steps < 0 && position >= 1 && !errorPending()) raiseError(err::NotWorkfileFormat);
}

nobject* workIOFile::loadObjectAt(int index) {
    if (errorPending()) return nullptr;
    const DirectoryEntry entry = directoryEntry(index);
    if (errorPending()) return nullptr;
    object* built = readObject(entry.link, nullptr);
    if (built == nullptr) return nullptr;
    if (errorPending() || !built->isNamedObject()) {
        raiseErrorIfNone(err::NotWorkfileFormat);
        delete built;
        return nullptr;
    }
    auto* item = static_cast<nobject*>(built);
    applyDirectoryEntry(entry, *this, *item);
    if (errorPending()) {
        // Once named the object is listed in the active workfile, which owns
        // it; an object that never got its name belongs to nobody else.
        if (!item->isNamed()) delete item;
        return nullptr;
    }
    return item;
}

// ---- header fields ----

std::int32_t workIOFile::headerInt(int offset) const {
    return load32(header_ + offset);
}

std::int16_t workIOFile::headerShort(int offset) const {
    return load16(header_ + offset);
}

void workIOFile::setHeaderInt(int offset, std::int32_t value) {
    store32(header_ + offset, static_cast<std::uint32_t>(value));
}

void workIOFile::setHeaderShort(int offset, std::int16_t value) {
    store16(header_ + offset, value);
}

DiskLink workIOFile::headerLink(int offset) const {
    return decodeDiskLink(header_ + offset, false);
}

void workIOFile::setHeaderLink(int offset, const DiskLink& link) {
    encodeDiskLink(link, header_ + offset);
}

void workIOFile::setDateRange(const basedate& base) {
    encodeDateRange(base, header_ + headerfield::DateRange);
}

bool workIOFile::dateRange(basedate& out) const {
    return decodeDateRange(header_ + headerfield::DateRange, false, out);
}

// ---- entries of named objects ----

void fillDirectoryEntry(DirectoryEntry& entry, workIOFile& file, nobject& item) {
    if (errorPending()) return;
    setEntryName(entry, item.name());
    if (errorPending()) return;
    const ObjectHeader* h = item.header();
    entry.time = static_cast<std::int32_t>(item.modificationStamp().time);
    entry.typeCode = static_cast<std::int16_t>(item.typeCode());
    entry.constant = DirectoryEntryConstant;
    entry.conversionCode = h ? h->conversionCode : 0;
    entry.listed = h ? static_cast<std::uint8_t>(h->listed) : 0;
    entry.view = static_cast<std::uint8_t>(item.currentViewNumber());
    if (h) std::memcpy(entry.display, h->displayOptions, 4);
    entry.labelLink = static_cast<std::int32_t>(file.writeLabelText(formattedLabel(item)));
}

namespace {

// The stored name, or, when it is illegal or reserved, the name and "X",
// then the first free default name. Error 17 with the stored name when none
// of them can be taken.
void renameFromEntry(nobject& item, const vstring& stored) {
    if (item.rename(stored, 1, 1) || pendingErrorCode() != err::IllegalOrReservedName) return;
    clearError();
    vstring withX(stored);
    withX.appendChar('X');
    bool named = item.rename(withX, 1, 1) != 0;
    if (!named && pendingErrorCode() == err::IllegalOrReservedName) {
        clearError();
        if (objectList* list = activeWorkfileList) {
            vstring base;
            vstring fresh(list->newUniqueName(base));
            named = !errorPending() && item.rename(fresh, 1, 1) != 0;
        } else {
            raiseError(err::IllegalOrReservedName);
        }
    }
    if (!named) {
        if (pendingErrorCode() == err::IllegalOrReservedName) pendingError.argument1.assign(stored);
        return;
    }
    vstring status(stored);
    status.appendText(" is reserved - renamed to ");
    status.appendText(item.nameText());
    setStatusLine(status);
}

} // namespace

void applyDirectoryEntry(const DirectoryEntry& entry, workIOFile& file, nobject& item) {
    if (errorPending()) return;
    const vstring stored(entryName(entry));
    if (!stored.empty()) renameFromEntry(item, stored);
    if (errorPending()) return;
    if (ObjectHeader* h = item.header()) {
        h->conversionCode =
            static_cast<std::int16_t>(file.stream()->mapRecordCode(entry.conversionCode));
        h->listed = static_cast<std::int8_t>(entry.listed);
        int view = entry.view;
        // A series kept in its old fifth view opens in its first.
        if (item.typeCode() == TypeSeries && view == 5) view = 0;
        item.setCurrentView(view);
        std::memcpy(h->displayOptions, entry.display, 4);
    }
    if (vstring* label = file.readLabelText(entry)) {
        if (!errorPending()) setLabelFromText(item, *label);
        delete label;
    }
    if (errorPending()) return;
    const auto stamped = item.modificationStamp().time;
    const auto storedTime = static_cast<std::uint32_t>(entry.time);
    item.setModifiedTime(std::min(stamped, storedTime));
}

int saveRecords(nobject& item, workIOFile& file) {
    if (errorPending()) return 0;
    DirectoryEntry entry;
    file.saveObject(item, entry.link);
    if (errorPending() || entry.link.total == 0) return 0;
    entry.link.attached = item.saveGraphAttributes(file);
    if (errorPending()) return 0;
    fillDirectoryEntry(entry, file, item);
    if (errorPending()) return 0;
    return file.addDirectoryEntry(entry);
}

std::int64_t measureStoredSize(nobject& item, int singleObject) {
    if (errorPending()) return -1;
    workIOFile file(std::make_unique<DummySpec>(), item.name(), 1, std::max(1, item.storeDirectoryRoom() - 4), &item,
                    singleObject);
    saveRecords(item, file);
    if (errorPending()) return -1;
    return static_cast<DummySpec*>(file.stream())->highWater();
}

// ---------------------------------------------------------------------------
// Stored numeric cells

namespace {
constexpr bool HostIsBigEndian = std::endian::native == std::endian::big;
}

bool reversedOnHost(const workIOFile& file) {
    return file.swapped() != HostIsBigEndian;
}

void reverseEach(unsigned char* bytes, std::int64_t count, int width) {
    for (std::int64_t i = 0; i < count; ++i) {
        unsigned char* p = bytes + i * width;
        for (int a = 0, b = width - 1; a < b; ++a, --b)
            std::swap(p[a], p[b]);
    }
}

bool recordBytesInFile(const workIOFile& file, std::int64_t position, std::int64_t count) {
    if (file.writing()) return true;
    if (position >= 0 && count >= 0 && count <= file.fileSize() - position) return true;
    raiseError(err::NotWorkfileFormat);
    return false;
}

// The stored-data NA code of each double becomes NA. Only an exact 1e-37
// matches (an NA never compares equal), so the test needs no NA check, and
// the loop has no branch and no reload of NA, which lets it run at memory
// speed.
void storedCodesToNA(double* cells, std::int64_t n) {
    // Compared as bit patterns (LegacyNA is a normal number, so equal bits
    // and equal values are the same test), which the compiler runs several
    // cells at a time.
    std::uint64_t legacy = 0;
    std::uint64_t na = 0;
    const double legacyValue = LegacyNA;
    const double naValue = NA;
    std::memcpy(&legacy, &legacyValue, sizeof legacy);
    std::memcpy(&na, &naValue, sizeof na);
    for (std::int64_t i = 0; i < n; ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, cells + i, sizeof bits);
        bits = bits == legacy ? na : bits;
        std::memcpy(cells + i, &bits, sizeof bits);
    }
}

// Reads n stored doubles from the file at position into cells, in the byte
// order of the host and with NA codes replaced. The block is read in one
// piece, straight into the object's cells.
bool readStoredDoubles(workIOFile& file, std::int64_t position, std::int64_t n, double* cells) {
    if (n == 0) return true;
    if (!file.readAt(position, n * 8, cells)) return false;
    if (reversedOnHost(file)) reverseEach(reinterpret_cast<unsigned char*>(cells), n, 8);
    storedCodesToNA(cells, n);
    return true;
}
