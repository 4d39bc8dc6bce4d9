// files.h - files, folders, file times and temporary names for the engine.
//
// The engine opens, reads, writes and lists files only through this layer.
// It holds a buffered file handle (`File`), whole-file helpers, an atomic
// writer for saves (`AtomicFile`), a lock file (`FileLock`) and plain
// operations on names (exists, delete, rename, copy, folders, times).
//
// Names. Every name passed in or handed back is engine text: bytes in the
// Windows-1252 code page. The layer converts to UTF-8 at the system call and
// back for names it returns; a character of a system name that has no place
// in the code page comes back as "?". Both "/" and "\" separate components
// on input (the engine's own texts use "\"), so a backslash can never be part
// of a file name here; names handed back use "/". A drive prefix such as
// "C:" is not interpreted: the engine maps its drive texts before calling.
//
// Letter case. The engine was laid down for a file system that ignores case.
// A name that does not exist as given is looked up component by component;
// a component that is missing as given but has exactly one entry in its
// folder that differs only in letter case takes that entry's spelling. The
// first component that cannot be matched, and everything after it, stays as
// given, so a new file is created in the existing folder under the name the
// user typed. Case is compared for the letters of the code page (A-Z and the
// accented capitals with their small forms). Names are never lower- or
// upper-cased otherwise.
//
// Errors. Operations report a `FileError` kind, which the engine maps to its
// own numbered errors; none of them raises anything itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class FileError {
    None,
    NotFound,      // the file or a folder on its path does not exist
    NoPermission,  // access denied, read-only file system
    DiskFull,      // no space left, quota, or the file size limit
    IsFolder,      // a folder where a file was expected
    AlreadyExists, // creating something that exists, or a rename without replace
    Locked,        // another open of the file holds a conflicting lock
    NotAFile,      // a pipe, device or socket where a regular file was expected
    Other,
};

// The kind of a system error number (errno value).
FileError fileErrorFromErrno(int systemError);
// A short English text for a kind, for logs and internal messages.
const char* fileErrorText(FileError error);

// ---- names ----------------------------------------------------------------

// Engine text to the system's name: code page to UTF-8, "\" to "/".
std::string toSystemName(std::string_view name);
// A system name back to engine text (UTF-8 to the code page; "?" where a
// character has no code).
std::string fromSystemName(std::string_view systemName);
// The code-page byte of a Unicode character, or -1 when the code page has
// none for it.
int codePageByteOfUnicode(char32_t c);
// Whether two names are equal apart from letter case (code-page letters).
bool namesEqualIgnoringCase(std::string_view a, std::string_view b);
// The name as it should be used on disk: as given when it exists, otherwise
// with the case-insensitive match described above. Engine text in and out,
// with "/" as separator.
std::string resolveFileName(std::string_view name);

// ---- the file handle --------------------------------------------------------

enum class OpenMode {
    Read,      // an existing file, read only
    Update,    // an existing file, read and write, kept as it is
    Create,    // create or truncate, read and write
    CreateNew, // create, read and write; AlreadyExists when the file exists
};

enum class ShareMode {
    Any,       // no lock
    ReadShare, // others may open it with ReadShare too, but not Exclusive
    Exclusive, // no other ReadShare or Exclusive open at the same time
};
// The locks are advisory: they exclude other opens through this layer (in
// this process or another one), not programs that ignore them.

enum class SeekOrigin { Start, Current, End };

// A buffered file. Reads and writes go through one buffer each; seek and
// tell see the logical position, buffered bytes included. Like a C stream it
// keeps an error indicator (the first failure's kind, until `clearError`)
// and an end-of-file indicator (set by a read that came up short, cleared by
// a seek). Offsets are 64-bit.
class File {
  public:
    File();
    ~File(); // closes; buffered bytes are written
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens a file, closing one that is open. False with `error()` set on
    // failure; a folder gives IsFolder. Read opens regular files only: a
    // pipe, a device or a socket gives NotAFile without blocking, since a
    // reader of a file would wait on it forever or read without end.
    bool open(std::string_view name, OpenMode mode, ShareMode share = ShareMode::Any);
    // Writes buffered bytes and closes; false when that or any earlier
    // operation failed. Closing a closed file returns true.
    bool close();
    bool isOpen() const { return fd_ >= 0; }

    // Reads up to count bytes; returns the count read (short at the end).
    std::size_t read(void* buffer, std::size_t count);
    // Reads up to count bytes at the offset from what the system holds of
    // the file (bytes still in the write buffer are not seen), leaving the
    // position, the buffers and the indicators alone, so several threads may
    // call it at once. The count read (short at the end), or -1 on failure.
    std::int64_t readAt(std::int64_t offset, void* buffer, std::size_t count) const;
    // Writes count bytes; false on failure (the error indicator tells why).
    bool write(const void* bytes, std::size_t count);
    bool write(std::string_view text) { return write(text.data(), text.size()); }
    // The next byte (0 to 255) and its consumption; -1 at the end or on error.
    int getChar();
    int peekChar();

    bool seek(std::int64_t offset, SeekOrigin origin = SeekOrigin::Start);
    std::int64_t tell() const { return position_; }
    // The size of the file including bytes not yet written out; -1 on error.
    std::int64_t size();
    // Hands buffered bytes to the system.
    bool flush();
    // flush, then waits until the system has the bytes on disk.
    bool sync();
    // Cuts or extends the file to size bytes.
    bool truncate(std::int64_t size);

    FileError error() const { return error_; }
    int systemError() const { return systemError_; }
    bool failed() const { return error_ != FileError::None; }
    bool atEnd() const { return atEnd_; }
    void clearError();

    // The name the file was opened under, after case resolution.
    const std::string& name() const { return name_; }

  private:
    friend class AtomicFile;
    bool openSystemName(const std::string& systemName, OpenMode mode, ShareMode share);
    bool fail(int systemError);
    bool refuse(FileError kind);
    bool flushWrites();
    // After bytes up to `end` were handed to the system: on a file that
    // will be synced (an atomic save), asks the system to start writing
    // them to disk now, so the sync at the end has less left to wait for.
    void startWriteback(std::int64_t end);
    void dropReadBuffer() { readLength_ = 0; }

    int fd_ = -1;
    bool writable_ = false;
    std::string name_;
    std::int64_t position_ = 0;
    FileError error_ = FileError::None;
    int systemError_ = 0;
    bool atEnd_ = false;
    std::vector<unsigned char> readBuffer_;
    std::int64_t readStart_ = 0;
    std::size_t readLength_ = 0;
    std::vector<unsigned char> writeBuffer_;
    std::int64_t writeStart_ = 0;
    bool startsWriteback_ = false;
    std::int64_t writebackFrom_ = 0;
};

// ---- whole files ------------------------------------------------------------

// Reads a whole file into out; at most maxBytes (the rest is left unread and
// truncated is set when given). NotFound, IsFolder ... on failure.
FileError readWholeFile(std::string_view name, std::string& out,
                        std::size_t maxBytes = static_cast<std::size_t>(1) << 30,
                        bool* truncated = nullptr);

// Reads whatever a file, a pipe or a character device yields until it reports
// its end, at most maxBytes (truncated is set when more was there). This is
// for a name that may stand for a stream (a program given as /dev/stdin or as
// a shell's <(...)); data files go through `File`, which reads regular files
// only. Opening a named pipe waits for its writer, as a shell does.
// openFailed, when given, tells a failed open from a failed read.
FileError readStreamToEnd(std::string_view name, std::string& out,
                          std::size_t maxBytes = static_cast<std::size_t>(1) << 30,
                          bool* truncated = nullptr, bool* openFailed = nullptr);

// A save that either replaces the file whole or leaves the old one as it was.
// `begin` opens a temporary file in the target's folder; the caller writes
// through `file()`; `commit` flushes it to disk, gives it the old file's
// permissions and renames it over the target. Without `commit` (a failed
// write, an early return) the temporary is removed and the target is
// untouched. A target that is a symbolic link is replaced at the link's end
// (made there when the end does not exist yet), so the link stays. A target
// that is not a regular file (a pipe, a device, a socket, also at the end of
// a link) is refused with NotAFile and stays as it is: a rename would put a
// file in its place.
//
// At every instant the target's name holds either the old file or the new
// one, whole. The temporary's name has a fixed length whatever the target's
// (".qx", a hash of the target's name, the process number, a unique number,
// ".tmp"), so any name the system allows can be saved, and the writer holds
// an exclusive lock on it until it is renamed or removed. A process killed
// mid-save leaves its temporary behind; `begin` removes every such leftover
// of the same target whose lock it can take and whose process no longer
// runs (or is this one).
class AtomicFile {
  public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool begin(std::string_view name);
    File& file() { return file_; }
    // False, with the target untouched, when any write or the rename failed.
    // With a backup name, the old target (when there is one) first gets that
    // second name, as `linkOrCopyFile` gives it, so the old file stays under
    // the backup name and the new one under the target's. The backup is made
    // while the new file's bytes go to disk, and the blocks of the backup it
    // replaces are freed while the rename goes to disk, so a save with a
    // backup waits for the disk little longer than one without. A failed
    // backup leaves the save to go on, as a save without one.
    bool commit(std::string_view backupName = {});
    // A commit without a backup name that replaces a file: when set, the
    // old file first gets a temporary second name, so the rename over it
    // frees none of its blocks, and that name is removed in the background
    // after the commit (freeing the cached pages of a large file costs
    // about as long as writing them). A process killed before leaves it as
    // a temporary of the target, which the next write of the target sweeps.
    void freeReplacedFileLater(bool later) { freesReplacedLater_ = later; }
    void abort();
    FileError error() const { return error_; }
    // The name of the target after case resolution.
    const std::string& targetName() const { return target_; }

  private:
    void keepBackup(std::string_view backupName, std::string& released);
    std::string temporaryLinkTo(const std::string& systemName) const;

    File file_;
    std::string target_;           // engine text
    std::string targetSystemName_; // where the rename goes (a link's end)
    std::string tempSystemName_;
    FileError error_ = FileError::None;
    bool freesReplacedLater_ = false;
};

// What `AtomicFile::begin` would say of the name before it writes: None for a
// regular file or a name not yet taken, IsFolder, or NotAFile for a pipe, a
// device or a socket (also at the end of a symbolic link). For a writer
// whose bytes come later, so it refuses before any work.
FileError checkReplaceableTarget(std::string_view name);
// Writes a whole file atomically.
FileError writeFileAtomically(std::string_view name, std::string_view contents);
// Writes a whole file that only its owner may read or write (mode 0600, also
// when it existed with wider permissions), replacing what it held; for
// short-lived files that carry a secret. A symbolic link is not followed.
FileError writeOwnerOnlyFile(std::string_view name, std::string_view contents);

// An advisory lock held on a lock file for as long as the object lives, to
// make a read-modify-write of a shared file safe against a second process.
class FileLock {
  public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // Creates the lock file when needed and waits for the lock.
    bool acquire(std::string_view lockFileName);
    void release();

  private:
    int fd_ = -1;
};

// ---- files and folders by name ------------------------------------------------

struct FileTime {
    std::int64_t seconds = 0; // since 1970-01-01 00:00:00 UTC
    std::int32_t nanoseconds = 0;
};

struct FileInfo {
    bool isFolder = false;
    std::int64_t size = 0;
    FileTime modified;
    FileTime accessed;
    bool readOnly = false; // no write permission bit for anyone
};

struct FolderEntry {
    std::string name; // engine text, no folder part
    bool isFolder = false;
};

bool pathExists(std::string_view name); // a file or a folder
bool fileExists(std::string_view name); // anything but a folder
bool isDirectory(std::string_view name);
FileError fileInfo(std::string_view name, FileInfo& info);
FileError fileSize(std::string_view name, std::int64_t& size);
FileError setModifiedTime(std::string_view name, FileTime time);

FileError deleteFile(std::string_view name); // IsFolder for a folder
// Renames a file or folder; with replace false an existing target gives
// AlreadyExists. Renaming to the same name in other letter case changes the
// stored spelling.
FileError renameFile(std::string_view from, std::string_view to, bool replace = true);
// Copies a file with its permissions and modification time; the target is
// written atomically.
FileError copyFile(std::string_view from, std::string_view to, bool overwrite = true);
// Gives the contents of the file `from` a second name `to`, replacing what
// `to` named in one step, while `from` stays as it is: a hard link to the
// same file when the file system allows one, else a copy. A `from` that is
// a symbolic link gives its end's contents. A `to` that is not a regular
// file (a link, a pipe, a device) is not replaced: NotAFile.
FileError linkOrCopyFile(std::string_view from, std::string_view to);

FileError makeFolder(std::string_view name);   // one level; AlreadyExists when present
FileError makeFolders(std::string_view name);  // every missing level; fine when present
FileError removeFolder(std::string_view name); // an empty folder
// The entries of a folder other than "." and "..", sorted by name.
FileError listFolder(std::string_view name, std::vector<FolderEntry>& entries);

// The process's current folder, which relative names on disk start from.
// `setCurrentFolder` changes it; a relative name is taken from the folder
// current before the call, and letter case is matched as for files. An
// empty name, or one that is no folder, gives NotFound; a folder that may
// not be entered, NoPermission. `currentFolder` reads it back as engine
// text; "" when it cannot be read (it was removed).
FileError setCurrentFolder(std::string_view name);
std::string currentFolder();

// Creates a new empty file with a unique name in folder: prefix, eight hex
// digits, extension (for example "QX" and ".TMP"); its name goes to
// createdName. The file exists when this returns, so the name stays unique.
FileError createTempFile(std::string_view folder, std::string_view prefix,
                         std::string_view extension, std::string& createdName);

// Creates a new empty folder with a unique name in folder: prefix and eight
// hex digits (for example "QX" gives "QX1F03A9C2"), readable by the owner
// only; its name goes to createdName. The folder did not exist before the
// call, so no other process shares it.
FileError createTempFolder(std::string_view folder, std::string_view prefix, std::string& createdName);
// Removes a folder and everything in it; links inside are removed, not
// followed. The first failure is returned after trying the rest.
FileError removeFolderTree(std::string_view name);

// A folder of one run that says whose it is, so that one left behind by a
// process that was killed can be told from one in use. `create` makes a
// folder as createTempFolder does, with the file OwnerFileName in it that
// holds the process number and is locked for as long as the object holds
// it; `release` (and the destructor) lets the lock go and leaves the folder.
class OwnedTempFolder {
  public:
    static constexpr const char* OwnerFileName = "QXOWNER.PID";
    OwnedTempFolder() = default;
    ~OwnedTempFolder() { release(); }
    OwnedTempFolder(const OwnedTempFolder&) = delete;
    OwnedTempFolder& operator=(const OwnedTempFolder&) = delete;
    FileError create(std::string_view folder, std::string_view prefix, std::string& createdName);
    void release();

  private:
    int fd_ = -1;
};
// Removes the folders of `folder` named prefix and eight hex digits that an
// OwnedTempFolder made for a process that no longer runs: the owner file
// names a process that is gone, and its lock is free. A folder without an
// owner file (one being made, or of another program) stays.
void removeOrphanedTempFolders(std::string_view folder, std::string_view prefix);

} // namespace platform
