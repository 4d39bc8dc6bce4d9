// io_specification.h - byte streams over files, a counting stream and the database stream.
//
// Persistence and the file readers and writers never touch a file directly:
// they talk to an `IOSpecification`, a stream of bytes with open, close,
// read, write and seek. Behind it stands a file (`FileSpecification`), a
// counter that only measures what a write would produce (`DummySpec`), or a
// blob of a database (`DBIOSpecification`) or bytes in memory
// (`MemorySpecification`). The workfile layer picks one per transfer, or is
// handed one by its caller. `FileSpecification` also carries the formatted text input and
// output that the readers of foreign and older files use.
//
// Errors go through the pending error: 9 for a missing file, 46 when a file
// cannot be opened (or an operation finds no open file), 47 and 48 for read
// and write failures, 49 for an unexpected end of file, 802 when a file
// exists and may not be overwritten. File errors name the path. Every read,
// write and seek does nothing while an error is pending, so a run of writes
// stops at its first failure and the caller tests the error once. A failed
// check closes the file, so after an error the stream is closed and can be
// opened again.
//
// Text mode. On this system a text-mode stream reads a carriage return that
// stands before a line feed as part of the line end, so files with either
// line end read alike; text is written with bare line feeds.
#pragma once

#include "core/settings.h"
#include "core/vstring.h"
#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Origins of the seek operations.
enum SeekOriginCode : int { SeekFromStart = 0, SeekFromCurrent = 1, SeekFromEnd = 2 };

// The base of every stream. It does nothing and answers 0 unless a derived
// stream says otherwise.
class IOSpecification {
  public:
    IOSpecification() = default;
    IOSpecification(const IOSpecification&) = delete;
    IOSpecification& operator=(const IOSpecification&) = delete;
    virtual ~IOSpecification();

    virtual int close() { return 0; }
    virtual int openRead(bool /*binary*/) { return 0; }
    virtual int openWrite(bool /*create*/, bool /*binary*/, bool /*overwriteAllowed*/) { return 0; }
    virtual void write(const void* /*bytes*/, std::size_t /*count*/) {}
    virtual std::size_t read(void* /*buffer*/, std::size_t /*count*/) { return 0; }
    virtual void seekWrite(std::int64_t /*offset*/, int /*origin*/) {}
    virtual void seekRead(std::int64_t /*offset*/, int /*origin*/) {}
    // The position at the end, i.e. the size.
    virtual std::int64_t seekEnd() { return 0; }
    // True when `readAt` may be called from several threads at once.
    virtual bool readsConcurrently() const { return false; }
    // Up to count bytes at the offset: the count read (short at the end), -1
    // on failure. This stream's own form seeks and reads, so it moves the
    // position and reports a failure through the pending error; a stream
    // that reads concurrently leaves both alone and the caller reports.
    virtual std::int64_t readAt(std::int64_t offset, void* buffer, std::size_t count);
    // The position of the next read or write; 0 without an open stream.
    virtual std::int64_t tell() { return 0; }
    // The description of a stored object (kept by the database stream).
    virtual void describe(const vstring& /*text*/) {}
    // The type code of the object a transfer stores, as a listing of the
    // target shows it (a stored group: 30 or 34, where the file header says 38).
    virtual void setListedType(int /*type*/) {}
    // The end of a transfer.
    virtual void finish() {}
    virtual vstring displayName() const { return path_; }
    virtual vstring path() const { return path_; }
    virtual void setPath(const vstring& /*path*/) {}
    // A new stream on the same target, not open; null when the kind cannot.
    virtual IOSpecification* clone() const { return nullptr; }
    // The record code as this kind of stream stores it.
    virtual int mapRecordCode(int code) const { return code; }

    // setPath, then openRead; nothing while an error is pending.
    int openNamedRead(const vstring& path, bool binary);
    // setPath, then openWrite; nothing while an error is pending.
    int openNamedWrite(const vstring& path, bool create, bool binary, bool overwriteAllowed);

    // For a file stream the base name of the file (no folder, drive or
    // extension); the database stream keeps the stored object's name here.
    const vstring& objectName() const { return objectName_; }
    void setObjectName(const vstring& name) { objectName_ = name; }

  protected:
    vstring path_;
    vstring objectName_;
};

// A stream over one file, closed or open.
// True, with error 8 pending, when the file exists and may not be
// overwritten; true at once while an error is pending.
bool overwriteRefused(const vstring& path, bool overwriteAllowed);

class FileSpecification : public IOSpecification {
  public:
    // Kinds of `checkStream`.
    enum CheckKind : int { CheckOpen = 0, CheckRead = 1, CheckWrite = 2 };

    FileSpecification() = default;
    explicit FileSpecification(const vstring& path);
    ~FileSpecification() override;

    // Puts the path into the pending file error (codes 40 to 49), so the
    // message names the file, and closes it. 0, or -1 when buffered bytes
    // could not be written (error 48 when none was pending).
    int close() override;
    // Error 9 for a missing file, 46 for one that cannot be opened. Read
    // access is shared with other readers only.
    int openRead(bool binary) override;
    // Create: a new or emptied file; otherwise an existing one updated in
    // place. Without leave to overwrite an existing file gives error 802.
    // The file is held exclusively.
    int openWrite(bool create, bool binary, bool overwriteAllowed) override;
    // A new or emptied file for writing only (error 802 as above).
    int create(bool binary, bool overwriteAllowed);
    int createNamed(const vstring& path, bool binary, bool overwriteAllowed);

    void write(const void* bytes, std::size_t count) override;
    std::size_t read(void* buffer, std::size_t count) override;
    void seekWrite(std::int64_t offset, int origin) override;
    void seekRead(std::int64_t offset, int origin) override;
    std::int64_t seekEnd() override;
    // An open binary file reads at offsets without its position or buffers.
    bool readsConcurrently() const override { return file_.isOpen() && !textMode_; }
    std::int64_t readAt(std::int64_t offset, void* buffer, std::size_t count) override;
    // The path without surrounding double quotes; objectName its base name.
    void setPath(const vstring& path) override;
    IOSpecification* clone() const override;

    // True on failure (the error is raised and the file closed); see the
    // source for the order of the tests.
    bool checkStream(int kind);
    std::int64_t tell() override;
    // The next character (0 to 255) without or with consuming it; -1 at the
    // end of the file, on an error or with no file open.
    int peekChar();
    int getChar();
    // Closes the stream and deletes its file; true on success.
    bool removeFile();
    // path := the other's display name; objectName := the other's.
    void copyPathFrom(const IOSpecification& other);

    bool isOpen() const { return file_.isOpen(); }
    bool textMode() const { return textMode_; }
    // The runtime's end-of-file and error indicators of the open file.
    bool atEnd() const { return file_.isOpen() && file_.atEnd(); }
    bool streamFailed() const { return file_.isOpen() && file_.failed(); }

    // ---- formatted text (see the source for each format) ----
    FileSpecification& writeShort(std::int16_t value);
    FileSpecification& writeLong(std::int32_t value);
    FileSpecification& writeULong(std::uint32_t value);
    FileSpecification& writeFloat(float value);
    FileSpecification& writeDouble(double value);
    FileSpecification& writeChar(char value);
    FileSpecification& writeString(const vstring& text);
    FileSpecification& writeLine(const vstring& text);
    // "%.12g"; written also while an error is pending.
    FileSpecification& writeNumberText(double value);

    // Each skips leading white space (not readChar) and reads one number;
    // the variable keeps its value when no number is there, and
    // `lastScanMatched` then answers false.
    FileSpecification& readShort(std::int16_t& value);
    FileSpecification& readLong(std::int32_t& value);
    FileSpecification& readULong(std::uint32_t& value);
    FileSpecification& readFloat(float& value);
    FileSpecification& readDouble(double& value);
    FileSpecification& readChar(char& value);
    // Reads characters until a "," has been read, the file ends or an error
    // is pending; the last character read goes to last.
    FileSpecification& readUntilComma(char& last);
    bool lastScanMatched() const { return lastScanMatched_; }

  private:
    bool openFile(platform::OpenMode mode, platform::ShareMode share, bool binary);
    void writeText(const char* text, std::size_t length);
    bool scanNumberText(bool allowFraction, std::string& text);
    // The steps every number reader shares: the scan, then the number text
    // turned into the value by convert.
    template <typename T, typename Convert>
    FileSpecification& readNumber(bool allowFraction, T& value, Convert convert);

    platform::File file_;
    bool textMode_ = false;
    bool lastScanMatched_ = false;
};

// A stream that stores nothing and counts how many bytes a real write would
// have produced.
class DummySpec : public IOSpecification {
  public:
    DummySpec() = default;
    void write(const void* bytes, std::size_t count) override;
    void seekWrite(std::int64_t offset, int origin) override;
    void seekRead(std::int64_t offset, int origin) override;
    std::int64_t seekEnd() override;

    std::int64_t position() const { return position_; }
    std::int64_t highWater() const { return highWater_; }

  private:
    void moveTo(std::int64_t offset, int origin);
    std::int64_t position_ = 0;
    std::int64_t highWater_ = 0;
};

// The stream operations a stream over its own kind of store defines.
#define IO_SPECIFICATION_STREAM                                                                    \
    int close() override;                                                                          \
    int openRead(bool binary) override;                                                            \
    int openWrite(bool create, bool binary, bool overwriteAllowed) override;                       \
    void write(const void* bytes, std::size_t count) override;                                     \
    std::size_t read(void* buffer, std::size_t count) override;                                    \
    void seekWrite(std::int64_t offset, int origin) override;                                      \
    void seekRead(std::int64_t offset, int origin) override;                                       \
    std::int64_t seekEnd() override;                                                               \
    std::int64_t tell() override;

// A stream over bytes in memory: a reader over bytes the caller keeps alive
// (a view, never copied), or a reader and writer over a vector the caller
// owns, which holds what was written after the stream is closed or gone.
// Positions behave as in a binary file: a read at or past the end gets the
// bytes there are, a write past the end first fills the gap with zero bytes.
// The binary flag changes nothing. The path only names the stream in
// messages. The errors are the file stream's: 46 for an operation without
// an open stream or a write to a view, 47 and 48 for a seek before the
// start, 802 when a writer may not replace bytes already there.
class MemorySpecification : public IOSpecification {
  public:
    MemorySpecification(const void* bytes, std::size_t count);
    explicit MemorySpecification(std::vector<unsigned char>& bytes);
    ~MemorySpecification() override;

    IO_SPECIFICATION_STREAM
    void setPath(const vstring& path) override { path_ = path; }

    bool isOpen() const { return open_; }
    std::int64_t position() const { return position_; }
    std::size_t size() const { return bytes_ != nullptr ? bytes_->size() : viewSize_; }

  private:
    bool checkOpen();
    void moveTo(std::int64_t offset, int origin, int failure);
    const unsigned char* data() const { return bytes_ != nullptr ? bytes_->data() : view_; }

    const unsigned char* view_ = nullptr;
    std::size_t viewSize_ = 0;
    std::vector<unsigned char>* bytes_ = nullptr;
    std::int64_t position_ = 0;
    bool open_ = false;
};

// The stream over a blob of a database (database_stream.cpp). The database
// text (an alias, a path, "_DEF_DB_") is resolved by the database layer's
// service when the stream is made; without that layer the stream raises
// error 251 ("Unable to access database"). The path of the stream is the
// object's name, upper-cased. A blob written is stored when the transfer
// finishes without an error, in one transaction, so an abandoned or failed
// write leaves the database as it was. Library failures become numbered
// errors (`reportDatabaseLibraryError`).
class DBIOSpecification : public IOSpecification {
  public:
    // expectedSize: the stored size a writer passes, -1 for a reader.
    // options: the command's connection options (D=, P=, S=, T=, U=), of
    // which optionCount are given.
    explicit DBIOSpecification(const vstring& database, std::int64_t expectedSize = -1,
                               const vstring* options = nullptr, int optionCount = 0);
    ~DBIOSpecification() override;

    IO_SPECIFICATION_STREAM
    void setListedType(int type) override { listedType_ = type; }
    void finish() override;
    void setPath(const vstring& name) override;
    vstring displayName() const override { return spec_.path; }
    vstring path() const override { return spec_.path; }
    // name="object name", the text the database keeps with a blob.
    void describe(const vstring& text) override;
    const vstring& description() const { return description_; }

    // The library handle, connecting first (for writing when asked);
    // negative with the error pending on failure.
    int connect(bool forWriting);
    bool connected() const { return handle_ >= 0; }
    int handle() const { return handle_; }
    // The resolved database: name is the alias.
    const DatabaseSpec& spec() const { return spec_; }
    // Maps the library's last failure into the pending error; true when it
    // turned out harmless (no failure, or only the link cache's size).
    bool reportLibraryError();
    int lastError() const { return lastError_; }

    // The object alias map (names in workfiles on the left, record names on
    // the right), known once the stream has connected; -1 for none.
    int aliasMap() const { return aliasMap_; }
    // The record name of a workfile name, or empty when the map has none.
    std::string aliasFor(const std::string& name) const;
    // The workfile name of a record name, or empty when the map has none.
    std::string lookupAlias(const std::string& record) const;
    // The record name the database keeps an object of that name under.
    std::string mappedName(const std::string& name) const;
    // A new entry, saved at once into the alias file; false with the error
    // pending.
    bool addAlias(const std::string& name, const std::string& record);

  private:
    int aliasMap_ = -1;
    DatabaseSpec spec_;
    vstring database_;
    vstring description_;
    int handle_ = -1;
    bool blobOpen_ = false;
    bool writingBlob_ = false;
    int lastError_ = 0;
    int listedType_ = 0;
    std::int64_t expected_ = -1;
    unsigned char header_[144] = {};
    bool haveHeader_ = false;
};

// The name of a database's object alias map: its path in lower case,
// without its extension for format 1, with "." added for format 2 when it
// has none.
std::string aliasMapName(const DatabaseSpec& spec);

// Maps the database library's last failure (platform/database.h) into the
// pending error, for a database of that alias and path: 104 gives 801, 106
// gives 8, 500 gives 829, 501 gives 182 (ALIAS::NAME), 502 gives 802 ("in "
// and the path), 1400 gives none, anything else 477 with the library text.
// Returns the library's number (0 for none) and clears the library error.
int reportDatabaseLibraryError(const vstring& alias, const vstring& path, const vstring& objectName);

// Reads a double from a text as "%lf" does; when that fails and the text
// holds the letters N and A side by side (either case) the value is NA.
// True when a value was stored; false while an error is pending.
bool parseDoubleOrNA(const char* text, double& value);
