// files.cpp - files, folders and names over POSIX calls.
//
// Every public operation turns its engine-text name into a system name
// (`systemPath`: code page to UTF-8, "\" to "/", then the case-insensitive
// resolution) and calls the system with that. The file handle buffers with
// pread and pwrite at explicit offsets, so the system's own file offset never
// matters and a seek costs nothing until the next read or write.
#include "platform/files.h"
#include "platform/worker_pool.h"

#include <algorithm>
#include <climits>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::size_t BufferSize = 64 * 1024;

// Unicode code points of the code-page bytes 0x80 to 0x9F. The five bytes
// the code page leaves undefined map to the control characters of the same
// number, so every byte survives the round trip.
constexpr char32_t HighCodes[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i]; advances i. A malformed sequence
// gives 0xFFFFFFFF and consumes one byte.
char32_t decodeUtf8(std::string_view text, std::size_t& i) {
    constexpr char32_t Bad = 0xFFFFFFFF;
    unsigned char b = static_cast<unsigned char>(text[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
    if (extra < 0 || b >= 0xF5) return Bad;
    char32_t c = b & (0x3F >> extra);
    if (i + extra > text.size()) return Bad;
    for (int k = 0; k < extra; ++k) {
        unsigned char n = static_cast<unsigned char>(text[i + k]);
        if ((n & 0xC0) != 0x80) return Bad;
        c = (c << 6) | (n & 0x3F);
    }
    // Overlong forms and surrogates are not names anyone typed.
    if ((extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000) || c > 0x10FFFF ||
        (c >= 0xD800 && c < 0xE000))
        return Bad;
    i += extra;
    return c;
}

int codePageByte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int k = 0; k < 32; ++k)
        if (HighCodes[k] == c) return 0x80 + k;
    return -1;
}

unsigned char foldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    switch (c) {
    case 0x8A:
        return 0x9A; // S caron
    case 0x8C:
        return 0x9C; // OE
    case 0x8E:
        return 0x9E; // Z caron
    case 0x9F:
        return 0xFF; // Y diaeresis
    default:
        return c;
    }
}

bool pathExistsSystem(const std::string& s) {
    struct stat st;
    return lstat(s.c_str(), &st) == 0;
}

std::string joinPath(const std::string& folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    if (folder.back() == '/') return folder + std::string(name);
    return folder + "/" + std::string(name);
}

// The one entry of folder whose name equals component apart from case, or
// "" when there is none or more than one.
std::string uniqueCaseMatch(const std::string& folder, const std::string& component) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string wanted = fromSystemName(component);
    std::string found;
    int matches = 0;
    while (dirent* e = readdir(dir)) {
        std::string_view entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        std::string asText = fromSystemName(entry);
        // An entry the code page cannot spell cannot be what the user typed.
        if (toSystemName(asText) != entry) continue;
        if (namesEqualIgnoringCase(asText, wanted)) {
            found = std::string(entry);
            if (++matches > 1) break;
        }
    }
    closedir(dir);
    return matches == 1 ? found : std::string();
}

// The case-insensitive resolution on a system name.
std::string resolveSystem(const std::string& name) {
    if (name.empty() || pathExistsSystem(name)) return name;
    std::string current = name[0] == '/' ? "/" : "";
    bool matching = true;
    std::size_t i = 0;
    while (i < name.size()) {
        std::size_t end = name.find('/', i);
        if (end == std::string::npos) end = name.size();
        std::string component = name.substr(i, end - i);
        i = end + 1;
        if (component.empty()) continue;
        std::string next = joinPath(current, component);
        if (matching && component != "." && component != ".." && !pathExistsSystem(next)) {
            std::string match = uniqueCaseMatch(current, component);
            if (match.empty())
                matching = false;
            else
                next = joinPath(current, match);
        }
        current = std::move(next);
    }
    if (name.back() == '/' && current.back() != '/') current += '/';
    return current;
}

std::string systemPath(std::string_view name) {
    return resolveSystem(toSystemName(name));
}

void splitLast(const std::string& path, std::string& folder, std::string& base) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        folder.clear();
        base = path;
    } else {
        folder = path.substr(0, slash == 0 ? 1 : slash);
        base = path.substr(slash + 1);
    }
}

std::uint64_t uniqueNumber() {
    static std::atomic<std::uint64_t> counter{0};
    static const std::uint64_t seed = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^
               static_cast<std::uint64_t>(getpid());
    }();
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL * (++counter);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::string hex8(std::uint64_t v) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(v & 0xFFFFFFFFu));
    return text;
}

ssize_t preadFull(int fd, unsigned char* buffer, std::size_t count, std::int64_t offset) {
    std::size_t done = 0;
    while (done < count) {
        ssize_t r = pread(fd, buffer + done, count - done, offset + done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        done += r;
    }
    return static_cast<ssize_t>(done);
}

bool pwriteFull(int fd, const unsigned char* bytes, std::size_t count, std::int64_t offset) {
    std::size_t done = 0;
    while (done < count) {
        ssize_t r = pwrite(fd, bytes + done, count - done, offset + done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) {
            errno = ENOSPC;
            return false;
        }
        done += r;
    }
    return true;
}

void syncFolderOf(const std::string& systemName) {
    std::string folder, base;
    splitLast(systemName, folder, base);
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

FileError lastError() {
    return fileErrorFromErrno(errno);
}

} // namespace

FileError fileErrorFromErrno(int e) {
    switch (e) {
    case 0:
        return FileError::None;
    case ENOENT:
    case ENOTDIR:
        return FileError::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return FileError::NoPermission;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FileError::DiskFull;
    case EISDIR:
        return FileError::IsFolder;
    case EEXIST:
        return FileError::AlreadyExists;
    case EWOULDBLOCK:
        return FileError::Locked;
    default:
        return FileError::Other;
    }
}

const char* fileErrorText(FileError error) {
    switch (error) {
    case FileError::None:
        return "no error";
    case FileError::NotFound:
        return "file not found";
    case FileError::NoPermission:
        return "no permission";
    case FileError::DiskFull:
        return "disk full";
    case FileError::IsFolder:
        return "is a folder";
    case FileError::AlreadyExists:
        return "already exists";
    case FileError::Locked:
        return "file in use";
    case FileError::NotAFile:
        return "not a regular file";
    case FileError::Other:
        break;
    }
    return "file error";
}

// ---- names ----------------------------------------------------------------

std::string toSystemName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char ch : name) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\\')
            out += '/';
        else if (c < 0x80)
            out += ch;
        else
            appendUtf8(out, c < 0xA0 ? HighCodes[c - 0x80] : c);
    }
    return out;
}

int codePageByteOfUnicode(char32_t c) {
    return codePageByte(c);
}

std::string fromSystemName(std::string_view systemName) {
    std::string out;
    out.reserve(systemName.size());
    std::size_t i = 0;
    while (i < systemName.size()) {
        int b = codePageByte(decodeUtf8(systemName, i));
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

bool namesEqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldCase(static_cast<unsigned char>(a[i])) !=
            foldCase(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string resolveFileName(std::string_view name) {
    return fromSystemName(systemPath(name));
}

// ---- File -------------------------------------------------------------------

File::File() = default;

File::~File() {
    close();
}

File::File(File&& other) noexcept {
    *this = std::move(other);
}

File& File::operator=(File&& other) noexcept {
    if (this == &other) return *this;
    close();
    fd_ = other.fd_;
    writable_ = other.writable_;
    name_ = std::move(other.name_);
    position_ = other.position_;
    error_ = other.error_;
    systemError_ = other.systemError_;
    atEnd_ = other.atEnd_;
    readBuffer_ = std::move(other.readBuffer_);
    readStart_ = other.readStart_;
    readLength_ = other.readLength_;
    writeBuffer_ = std::move(other.writeBuffer_);
    writeStart_ = other.writeStart_;
    startsWriteback_ = other.startsWriteback_;
    writebackFrom_ = other.writebackFrom_;
    other.fd_ = -1;
    other.readLength_ = 0;
    other.writeBuffer_.clear();
    return *this;
}

bool File::fail(int systemError) {
    if (error_ == FileError::None) {
        error_ = fileErrorFromErrno(systemError);
        if (error_ == FileError::None) error_ = FileError::Other;
        systemError_ = systemError;
    }
    return false;
}

bool File::refuse(FileError kind) {
    if (error_ == FileError::None) {
        error_ = kind;
        systemError_ = 0;
    }
    return false;
}

void File::clearError() {
    error_ = FileError::None;
    systemError_ = 0;
    atEnd_ = false;
}

bool File::open(std::string_view name, OpenMode mode, ShareMode share) {
    return openSystemName(systemPath(name), mode, share);
}

bool File::openSystemName(const std::string& systemName, OpenMode mode, ShareMode share) {
    close();
    clearError();
    position_ = 0;
    readLength_ = 0;
    writeBuffer_.clear();
    name_ = fromSystemName(systemName);
    int flags = O_CLOEXEC;
    switch (mode) {
    case OpenMode::Read:
        flags |= O_RDONLY;
        break;
    case OpenMode::Update:
        flags |= O_RDWR;
        break;
    case OpenMode::Create:
        flags |= O_RDWR | O_CREAT;
        break;
    case OpenMode::CreateNew:
        flags |= O_RDWR | O_CREAT | O_EXCL;
        break;
    }
    // A reader takes regular files only. Opening a named pipe would wait for
    // a writer, and a device may never end, so neither is opened at all; the
    // open itself does not block either, for what changes in between.
    const bool reading = mode == OpenMode::Read;
    struct stat st;
    if (reading && stat(systemName.c_str(), &st) == 0 && !S_ISREG(st.st_mode) &&
        !S_ISDIR(st.st_mode))
        return refuse(FileError::NotAFile);
    if (reading) flags |= O_NONBLOCK | O_NOCTTY;
    int fd;
    do {
        fd = ::open(systemName.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail(errno);
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return fail(e);
    }
    if (reading && !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(FileError::NotAFile);
    }
    if (reading) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (share != ShareMode::Any) {
        int op = (share == ShareMode::ReadShare ? LOCK_SH : LOCK_EX) | LOCK_NB;
        int r;
        do {
            r = flock(fd, op);
        } while (r != 0 && errno == EINTR);
        if (r != 0) {
            int e = errno;
            ::close(fd);
            return fail(e);
        }
    }
    // Truncation waits until the lock is held, so a refused open destroys
    // nothing of a file another open is using.
    if (mode == OpenMode::Create && ftruncate(fd, 0) != 0) {
        int e = errno;
        ::close(fd);
        return fail(e);
    }
    fd_ = fd;
    writable_ = mode != OpenMode::Read;
    return true;
}

bool File::close() {
    if (fd_ < 0) return error_ == FileError::None;
    flushWrites();
    if (::close(fd_) != 0 && errno != EINTR) fail(errno);
    fd_ = -1;
    readLength_ = 0;
    startsWriteback_ = false;
    writebackFrom_ = 0;
    return error_ == FileError::None;
}

bool File::flushWrites() {
    if (writeBuffer_.empty()) return true;
    bool ok = pwriteFull(fd_, writeBuffer_.data(), writeBuffer_.size(), writeStart_);
    int e = errno;
    const std::int64_t end = writeStart_ + static_cast<std::int64_t>(writeBuffer_.size());
    writeBuffer_.clear();
    if (ok) startWriteback(end);
    return ok || fail(e);
}

void File::startWriteback(std::int64_t end) {
    // Every 16 MB: often enough to keep the disk busy during a long save,
    // rarely enough to cost nothing on a short one.
    constexpr std::int64_t Step = std::int64_t{16} << 20;
    if (!startsWriteback_ || end - writebackFrom_ < Step) return;
    // Only a hint: a failure changes nothing, the sync at the end still
    // waits for every byte.
    (void)sync_file_range(fd_, writebackFrom_, end - writebackFrom_, SYNC_FILE_RANGE_WRITE);
    writebackFrom_ = end;
}

std::int64_t File::readAt(std::int64_t offset, void* buffer, std::size_t count) const {
    if (fd_ < 0 || offset < 0) return -1;
    return preadFull(fd_, static_cast<unsigned char*>(buffer), count, offset);
}

std::size_t File::read(void* buffer, std::size_t count) {
    if (fd_ < 0) {
        fail(EBADF);
        return 0;
    }
    if (!flushWrites()) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        if (readLength_ > 0 && position_ >= readStart_ &&
            position_ < readStart_ + static_cast<std::int64_t>(readLength_)) {
            std::size_t offset = static_cast<std::size_t>(position_ - readStart_);
            std::size_t n = std::min(count - done, readLength_ - offset);
            std::memcpy(out + done, readBuffer_.data() + offset, n);
            done += n;
            position_ += n;
            continue;
        }
        std::size_t want = count - done;
        if (want >= BufferSize) {
            ssize_t r = preadFull(fd_, out + done, want, position_);
            if (r < 0) {
                fail(errno);
                return done;
            }
            done += r;
            position_ += r;
            break;
        }
        readBuffer_.resize(BufferSize);
        ssize_t r = preadFull(fd_, readBuffer_.data(), BufferSize, position_);
        if (r < 0) {
            fail(errno);
            return done;
        }
        readStart_ = position_;
        readLength_ = static_cast<std::size_t>(r);
        if (r == 0) break;
    }
    if (done < count) atEnd_ = true;
    return done;
}

int File::getChar() {
    unsigned char c;
    return read(&c, 1) == 1 ? c : -1;
}

int File::peekChar() {
    std::int64_t at = position_;
    int c = getChar();
    position_ = at;
    return c;
}

bool File::write(const void* bytes, std::size_t count) {
    if (fd_ < 0 || !writable_) return fail(EBADF);
    if (count == 0) return true;
    readLength_ = 0;
    if (!writeBuffer_.empty() &&
        position_ != writeStart_ + static_cast<std::int64_t>(writeBuffer_.size()) && !flushWrites())
        return false;
    if (writeBuffer_.size() + count > BufferSize) {
        if (!flushWrites()) return false;
        if (count >= BufferSize) {
            if (!pwriteFull(fd_, static_cast<const unsigned char*>(bytes), count, position_))
                return fail(errno);
            position_ += count;
            startWriteback(position_);
            return true;
        }
    }
    if (writeBuffer_.empty()) {
        writeBuffer_.reserve(BufferSize);
        writeStart_ = position_;
    }
    auto* in = static_cast<const unsigned char*>(bytes);
    writeBuffer_.insert(writeBuffer_.end(), in, in + count);
    position_ += count;
    return true;
}

bool File::seek(std::int64_t offset, SeekOrigin origin) {
    if (fd_ < 0) return fail(EBADF);
    std::int64_t base = 0;
    if (origin == SeekOrigin::Current) base = position_;
    if (origin == SeekOrigin::End) {
        base = size();
        if (base < 0) return false;
    }
    if (base + offset < 0) return fail(EINVAL);
    position_ = base + offset;
    atEnd_ = false;
    return true;
}

std::int64_t File::size() {
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0) {
        fail(fd_ < 0 ? EBADF : errno);
        return -1;
    }
    std::int64_t end = writeStart_ + static_cast<std::int64_t>(writeBuffer_.size());
    return writeBuffer_.empty() ? st.st_size : std::max<std::int64_t>(st.st_size, end);
}

bool File::flush() {
    if (fd_ < 0) return fail(EBADF);
    return flushWrites();
}

bool File::sync() {
    if (!flush()) return false;
    return fsync(fd_) == 0 || fail(errno);
}

bool File::truncate(std::int64_t size) {
    if (fd_ < 0 || !writable_) return fail(EBADF);
    if (!flushWrites()) return false;
    readLength_ = 0;
    return ftruncate(fd_, size) == 0 || fail(errno);
}

// ---- whole files ------------------------------------------------------------

FileError readWholeFile(std::string_view name, std::string& out, std::size_t maxBytes,
                        bool* truncated) {
    out.clear();
    if (truncated) *truncated = false;
    File file;
    if (!file.open(name, OpenMode::Read)) return file.error();
    std::int64_t size = file.size();
    if (size > 0) out.reserve(std::min<std::size_t>(static_cast<std::size_t>(size), maxBytes));
    char chunk[BufferSize];
    while (out.size() < maxBytes) {
        std::size_t n = file.read(chunk, std::min(sizeof chunk, maxBytes - out.size()));
        out.append(chunk, n);
        if (n == 0 || file.atEnd() || file.failed()) break;
    }
    if (file.failed()) return file.error();
    if (truncated && out.size() == maxBytes) *truncated = file.getChar() >= 0;
    return FileError::None;
}

FileError readStreamToEnd(std::string_view name, std::string& out, std::size_t maxBytes,
                          bool* truncated, bool* openFailed) {
    out.clear();
    if (truncated) *truncated = false;
    if (openFailed) *openFailed = false;
    std::string systemName = systemPath(name);
    int fd;
    do {
        fd = ::open(systemName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        fd = -1;
        errno = EISDIR;
    }
    if (fd < 0) {
        if (openFailed) *openFailed = true;
        return lastError();
    }
    // A regular file's size is only a hint: a stream has none, and a file
    // of /proc reports 0. The end is where a read returns nothing.
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        out.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), maxBytes));
    std::vector<char> chunk(BufferSize);
    FileError error = FileError::None;
    while (out.size() < maxBytes) {
        ssize_t n = ::read(fd, chunk.data(), std::min(chunk.size(), maxBytes - out.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = lastError();
            break;
        }
        if (n == 0) break;
        out.append(chunk.data(), static_cast<std::size_t>(n));
    }
    if (error == FileError::None && truncated && out.size() == maxBytes) {
        ssize_t n;
        do {
            n = ::read(fd, chunk.data(), 1);
        } while (n < 0 && errno == EINTR);
        *truncated = n > 0;
    }
    ::close(fd);
    return error;
}

namespace {

// Saves and backups of this process make and sweep their temporary names one
// at a time, so the sweep never sees a temporary of this process between its
// creation and its lock.
std::mutex& temporaryNamesMutex() {
    static std::mutex mutex;
    return mutex;
}

// FNV-1a: ties a temporary to its target's name in eight hex digits.
std::uint32_t nameHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

// The temporaries of a target: ".qx" HASH "-" PID "-" UNIQUE ".tmp", each
// part eight hex digits, whatever the length of the target's own name.
constexpr std::size_t TempPidAt = 12, TempNameLength = 33;

std::string temporaryPrefix(const std::string& targetBase) {
    return ".qx" + hex8(nameHash(targetBase)) + "-";
}

std::string temporaryName(const std::string& folder, const std::string& prefix) {
    return joinPath(folder, prefix + hex8(static_cast<std::uint64_t>(getpid())) + "-" +
                                hex8(uniqueNumber()) + ".tmp");
}

// The process number in a temporary's name, or 0 when the name is not one.
pid_t temporaryOwner(std::string_view entry, const std::string& prefix) {
    if (entry.size() != TempNameLength || entry.substr(0, prefix.size()) != prefix ||
        entry[TempPidAt + 8] != '-' || entry.substr(TempNameLength - 4) != ".tmp")
        return 0;
    std::uint32_t pid = 0;
    for (std::size_t i = TempPidAt; i < TempPidAt + 8; ++i) {
        char c = entry[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return 0;
        pid = pid * 16 + static_cast<std::uint32_t>(digit);
    }
    return pid > 0 && pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

// Removes files in the background: the last name of a large file with
// cached pages takes the system a while to free, which a write that
// replaced the file need not wait for. One thread, started on the first
// file, takes the names in turn; at exit it removes what is still queued
// (a process killed before leaves the names, which are temporaries of
// their targets and swept by the next write of the target).
class BackgroundRemover {
  public:
    ~BackgroundRemover() {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }
    void remove(std::string systemName) {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            queued_.insert(systemName);
            order_.push_back(std::move(systemName));
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
        wake_.notify_one();
    }
    // True while the name waits for removal or is being removed.
    bool holds(const std::string& systemName) {
        std::lock_guard<std::mutex> hold(mutex_);
        return queued_.count(systemName) != 0;
    }

  private:
    void run() {
        std::unique_lock<std::mutex> hold(mutex_);
        for (;;) {
            wake_.wait(hold, [this] { return stopping_ || !order_.empty(); });
            if (order_.empty()) return;
            const std::string name = std::move(order_.front());
            order_.erase(order_.begin());
            hold.unlock();
            unlink(name.c_str());
            hold.lock();
            queued_.erase(name);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::string> order_;
    std::set<std::string> queued_;
    bool stopping_ = false;
    std::thread thread_;
};

BackgroundRemover& backgroundRemover() {
    static BackgroundRemover remover;
    return remover;
}

// Removes what killed saves of the same target left behind: temporaries whose
// process no longer runs (or is this process, which has none open outside the
// mutex) and whose writer's lock is gone. A live writer elsewhere (a process
// of another machine or namespace that shares the folder) still holds its
// lock, so its temporary stays.
void removeStaleTemporaries(const std::string& folder, const std::string& prefix) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    const pid_t self = getpid();
    while (dirent* e = readdir(dir)) {
        pid_t owner = temporaryOwner(e->d_name, prefix);
        if (owner == 0) continue;
        // A replaced target on its way out: opening it here could leave
        // this thread the one that frees it.
        if (owner == self && backgroundRemover().holds(joinPath(folder, e->d_name))) continue;
        if (owner != self && (kill(owner, 0) == 0 || errno == EPERM)) continue;
        int fd =
            openat(dirfd(dir), e->d_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(dirfd(dir), e->d_name, 0);
        close(fd);
    }
    closedir(dir);
}

// The name a write through a symbolic link lands on: the end of the chain
// of links (a relative link taken from the folder of the link), also when
// that end does not exist yet, so a new file is made there and the link is
// kept. A name that is no link, or a chain that loops, stays as given.
std::string linkEnd(const std::string& systemName) {
    std::string name = systemName;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
        std::string to(PATH_MAX, '\0');
        const ssize_t n = readlink(name.c_str(), to.data(), to.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= to.size()) return systemName;
        to.resize(static_cast<std::size_t>(n));
        if (to.front() != '/') {
            std::string folder, base;
            splitLast(name, folder, base);
            to = joinPath(folder, to);
        }
        name = std::move(to);
    }
    return systemName;
}

// Whether a new file may take the place of what the name holds: None for a
// regular file or nothing, IsFolder for a folder, NotAFile for anything else
// (a pipe, a device, a socket, a link that loops). A rename over such a node
// would replace it, and a system node such as a device is not a file of
// the user's to replace.
FileError replaceableKind(const std::string& systemName) {
    struct stat st;
    if (lstat(systemName.c_str(), &st) != 0) return FileError::None;
    if (S_ISREG(st.st_mode)) return FileError::None;
    return S_ISDIR(st.st_mode) ? FileError::IsFolder : FileError::NotAFile;
}

} // namespace

AtomicFile::~AtomicFile() {
    abort();
}

bool AtomicFile::begin(std::string_view name) {
    abort();
    error_ = FileError::None;
    target_ = resolveFileName(name);
    // A link is replaced at its end, so the link itself survives the save.
    targetSystemName_ = linkEnd(toSystemName(target_));
    if (const FileError refused = replaceableKind(targetSystemName_); refused != FileError::None) {
        error_ = refused;
        return false;
    }
    std::string folder, base;
    splitLast(targetSystemName_, folder, base);
    if (base.empty()) {
        error_ = FileError::IsFolder;
        return false;
    }
    const std::string prefix = temporaryPrefix(base);
    std::lock_guard<std::mutex> hold(temporaryNamesMutex());
    removeStaleTemporaries(folder, prefix);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempSystemName_ = temporaryName(folder, prefix);
        if (file_.openSystemName(tempSystemName_, OpenMode::CreateNew, ShareMode::Exclusive)) {
            file_.startsWriteback_ = true;
            file_.writebackFrom_ = 0;
            return true;
        }
        if (file_.error() != FileError::AlreadyExists) break;
    }
    error_ = file_.error();
    tempSystemName_.clear();
    return false;
}

namespace {
std::string targetSystemName(std::string_view to, std::string* asGiven);

// Runs two waits for the disk side by side on the worker pool (one after the
// other when the pool has one thread or is busy): each is a system call that
// the kernel serves, so they overlap instead of adding up.
template <class First, class Second>
void sideBySide(First first, Second second) {
    parallelChunks(2, [&](std::size_t chunk) {
        if (chunk == 0)
            first();
        else
            second();
    });
}
} // namespace

bool AtomicFile::commit(std::string_view backupName) {
    if (!file_.isOpen()) {
        if (error_ == FileError::None) error_ = FileError::Other;
        abort();
        return false;
    }
    std::string released, parked;
    sideBySide(
        [&] {
            struct stat st;
            if (stat(targetSystemName_.c_str(), &st) == 0) fchmod(file_.fd_, st.st_mode & 07777);
            file_.sync();
        },
        [&] {
            if (!backupName.empty()) {
                keepBackup(backupName, released);
            } else if (freesReplacedLater_) {
                struct stat st;
                if (stat(targetSystemName_.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                    parked = temporaryLinkTo(targetSystemName_);
            }
        });
    if (file_.failed() ||
        rename(tempSystemName_.c_str(), targetSystemName_.c_str()) != 0) {
        // The temporary is renamed while it is still open, so its lock lasts
        // as long as its name and no sweep takes it for a leftover.
        error_ = file_.failed() ? file_.error() : lastError();
        abort();
        if (!released.empty()) unlink(released.c_str());
        if (!parked.empty()) unlink(parked.c_str()); // the target keeps the file
        return false;
    }
    tempSystemName_.clear();
    sideBySide(
        [&] {
            file_.close(); // the bytes are on disk already
            syncFolderOf(targetSystemName_);
        },
        [&] {
            if (!released.empty()) unlink(released.c_str());
        });
    // The replaced file's last name goes once the new one is on disk.
    if (!parked.empty()) backgroundRemover().remove(std::move(parked));
    return true;
}

// The old target gets the backup name. A backup already there (another file)
// first gets a temporary name of the target's, so that the rename over it
// does not free its blocks on the way; `released` holds that name, removed
// once the save is done. A process killed in between leaves it as one of the
// target's temporaries, which the next save of the target sweeps.
void AtomicFile::keepBackup(std::string_view backupName, std::string& released) {
    struct stat target, existing;
    if (stat(targetSystemName_.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) return;
    const std::string backup = targetSystemName(backupName, nullptr);
    if (stat(backup.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        (existing.st_dev != target.st_dev || existing.st_ino != target.st_ino))
        released = temporaryLinkTo(backup);
    (void)linkOrCopyFile(target_, backupName);
}

// A second name for the file, one of the target's temporaries; empty when
// none could be made.
std::string AtomicFile::temporaryLinkTo(const std::string& systemName) const {
    std::string folder, base;
    splitLast(targetSystemName_, folder, base);
    const std::string prefix = temporaryPrefix(base);
    std::lock_guard<std::mutex> hold(temporaryNamesMutex());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryName(folder, prefix);
        if (linkat(AT_FDCWD, systemName.c_str(), AT_FDCWD, name.c_str(), 0) == 0) return name;
        if (errno != EEXIST) break;
    }
    return {};
}

void AtomicFile::abort() {
    // Nothing buffered is worth writing into a file about to go.
    file_.writeBuffer_.clear();
    if (!tempSystemName_.empty()) unlink(tempSystemName_.c_str());
    tempSystemName_.clear();
    file_.close();
}

FileError checkReplaceableTarget(std::string_view name) {
    return replaceableKind(linkEnd(toSystemName(resolveFileName(name))));
}

FileError writeFileAtomically(std::string_view name, std::string_view contents) {
    AtomicFile atomic;
    if (!atomic.begin(name)) return atomic.error();
    atomic.file().write(contents);
    if (!atomic.commit()) return atomic.error();
    return FileError::None;
}

FileError writeOwnerOnlyFile(std::string_view name, std::string_view contents) {
    const std::string s = systemPath(name);
    const int fd = open(s.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return lastError();
    FileError result = FileError::None;
    // An existing file keeps its mode through O_CREAT: narrow it first.
    if (fchmod(fd, 0600) != 0) result = lastError();
    std::size_t done = 0;
    while (result == FileError::None && done < contents.size()) {
        const ssize_t n = write(fd, contents.data() + done, contents.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            result = lastError();
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0 && result == FileError::None) result = lastError();
    return result;
}

bool FileLock::acquire(std::string_view lockFileName) {
    release();
    std::string name = systemPath(lockFileName);
    int fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    int r;
    do {
        r = flock(fd, LOCK_EX);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void FileLock::release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

// ---- files and folders by name ------------------------------------------------

bool pathExists(std::string_view name) {
    struct stat st;
    return stat(systemPath(name).c_str(), &st) == 0;
}

bool fileExists(std::string_view name) {
    struct stat st;
    return stat(systemPath(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool isDirectory(std::string_view name) {
    struct stat st;
    return !name.empty() && stat(systemPath(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FileError fileInfo(std::string_view name, FileInfo& info) {
    info = FileInfo{};
    struct stat st;
    if (stat(systemPath(name).c_str(), &st) != 0) return lastError();
    info.isFolder = S_ISDIR(st.st_mode);
    info.size = st.st_size;
    info.modified = {st.st_mtim.tv_sec, static_cast<std::int32_t>(st.st_mtim.tv_nsec)};
    info.accessed = {st.st_atim.tv_sec, static_cast<std::int32_t>(st.st_atim.tv_nsec)};
    info.readOnly = (st.st_mode & 0222) == 0;
    return FileError::None;
}

FileError fileSize(std::string_view name, std::int64_t& size) {
    FileInfo info;
    size = 0;
    FileError e = fileInfo(name, info);
    if (e != FileError::None) return e;
    if (info.isFolder) return FileError::IsFolder;
    size = info.size;
    return FileError::None;
}

FileError setModifiedTime(std::string_view name, FileTime time) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time.seconds;
    times[1].tv_nsec = time.nanoseconds;
    if (utimensat(AT_FDCWD, systemPath(name).c_str(), times, 0) != 0) return lastError();
    return FileError::None;
}

FileError deleteFile(std::string_view name) {
    std::string s = systemPath(name);
    struct stat st;
    if (lstat(s.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return FileError::IsFolder;
    if (unlink(s.c_str()) != 0) return lastError();
    return FileError::None;
}

namespace {

// Where a rename or copy to `to` goes: an entry that exists under the name as
// given, else one that matches it apart from case, else the given name in
// its resolved folder.
std::string targetSystemName(std::string_view to, std::string* asGiven = nullptr) {
    std::string given = toSystemName(to);
    std::string folder, base;
    splitLast(given, folder, base);
    std::string exact = folder.empty() && given.find('/') == std::string::npos
                            ? base
                            : joinPath(resolveSystem(folder), base);
    if (asGiven) *asGiven = exact;
    if (pathExistsSystem(exact)) return exact;
    std::string matched = resolveSystem(given);
    return pathExistsSystem(matched) ? matched : exact;
}

bool sameEntry(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return lstat(a.c_str(), &sa) == 0 && lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace

FileError renameFile(std::string_view from, std::string_view to, bool replace) {
    std::string source = systemPath(from);
    if (!pathExistsSystem(source)) return FileError::NotFound;
    std::string asGiven;
    std::string target = targetSystemName(to, &asGiven);
    if (pathExistsSystem(target)) {
        if (sameEntry(source, target)) {
            // The same entry: only the spelling can change.
            if (asGiven == source || pathExistsSystem(asGiven)) return FileError::None;
            target = asGiven;
        } else if (!replace) {
            return FileError::AlreadyExists;
        }
    }
    if (!replace) {
        if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return FileError::None;
        if (errno != EINVAL && errno != ENOSYS) return lastError();
        // A file system without the no-replace form: the check above stands.
    }
    if (rename(source.c_str(), target.c_str()) != 0) return lastError();
    return FileError::None;
}

FileError copyFile(std::string_view from, std::string_view to, bool overwrite) {
    File source;
    if (!source.open(from, OpenMode::Read)) return source.error();
    std::string target = targetSystemName(to);
    if (!overwrite && pathExistsSystem(target)) return FileError::AlreadyExists;
    struct stat st;
    if (stat(toSystemName(source.name()).c_str(), &st) != 0) return lastError();
    AtomicFile atomic;
    if (!atomic.begin(fromSystemName(target))) return atomic.error();
    std::vector<char> chunk(BufferSize);
    for (;;) {
        std::size_t n = source.read(chunk.data(), chunk.size());
        if (source.failed()) return source.error();
        if (n == 0) break;
        if (!atomic.file().write(chunk.data(), n)) break;
    }
    if (!atomic.commit()) return atomic.error();
    std::string written = toSystemName(atomic.targetName());
    chmod(written.c_str(), st.st_mode & 07777);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    utimensat(AT_FDCWD, written.c_str(), times, 0);
    return FileError::None;
}

namespace {

bool hardLinksUnavailable(int e) {
    return e == EPERM || e == EXDEV || e == EMLINK || e == EOPNOTSUPP || e == ENOSYS;
}

} // namespace

FileError linkOrCopyFile(std::string_view from, std::string_view to) {
    std::string source = systemPath(from);
    struct stat st;
    if (stat(source.c_str(), &st) != 0) return lastError();
    if (S_ISDIR(st.st_mode)) return FileError::IsFolder;
    if (!S_ISREG(st.st_mode)) return FileError::NotAFile;
    std::string target = targetSystemName(to);
    // The second name goes on by rename, which would replace a pipe, a
    // device or a link that held the name.
    if (const FileError refused = replaceableKind(target); refused != FileError::None) return refused;
    struct stat existing;
    if (stat(target.c_str(), &existing) == 0) {
        if (existing.st_dev == st.st_dev && existing.st_ino == st.st_ino) return FileError::None;
    }
    std::string folder, base;
    splitLast(target, folder, base);
    int linkError = 0;
    {
        // The second name is made under a temporary name and renamed over the
        // target, so the target never goes missing either.
        std::lock_guard<std::mutex> hold(temporaryNamesMutex());
        const std::string prefix = temporaryPrefix(base);
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string temp = temporaryName(folder, prefix);
            if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
                linkError = errno;
                if (linkError == EEXIST) continue;
                break;
            }
            FileError result = FileError::None;
            if (rename(temp.c_str(), target.c_str()) != 0) result = lastError();
            // Gone after a rename, unless the target was already the same file,
            // where rename leaves both names.
            unlink(temp.c_str());
            if (result == FileError::None) syncFolderOf(target);
            return result;
        }
    }
    if (!hardLinksUnavailable(linkError)) return fileErrorFromErrno(linkError);
    return copyFile(fromSystemName(source), fromSystemName(target), true);
}

FileError makeFolder(std::string_view name) {
    if (mkdir(systemPath(name).c_str(), 0777) != 0) return lastError();
    return FileError::None;
}

FileError makeFolders(std::string_view name) {
    std::string path = systemPath(name);
    if (path.empty()) return FileError::NotFound;
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        std::string prefix = path.substr(0, i);
        if (prefix.back() == '/') continue;
        struct stat st;
        if (stat(prefix.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return FileError::AlreadyExists;
            continue;
        }
        if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return lastError();
    }
    return FileError::None;
}

FileError setCurrentFolder(std::string_view name) {
    if (name.empty()) return FileError::NotFound;
    if (chdir(systemPath(name).c_str()) != 0) return lastError();
    return FileError::None;
}

std::string currentFolder() {
    std::string buffer(4096, '\0');
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()) != nullptr)
            return fromSystemName(std::string_view(buffer.c_str()));
        if (errno != ERANGE || buffer.size() > (1u << 20)) return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

FileError removeFolder(std::string_view name) {
    if (rmdir(systemPath(name).c_str()) != 0) return lastError();
    return FileError::None;
}

FileError listFolder(std::string_view name, std::vector<FolderEntry>& entries) {
    entries.clear();
    std::string folder = systemPath(name);
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return lastError();
    while (dirent* e = readdir(dir)) {
        std::string_view entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        bool isFolder = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st;
            isFolder = fstatat(dirfd(dir), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back({fromSystemName(entry), isFolder});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return FileError::None;
}

FileError createTempFile(std::string_view folder, std::string_view prefix,
                         std::string_view extension, std::string& createdName) {
    createdName.clear();
    std::string base = systemPath(folder);
    if (base.empty()) base = ".";
    std::string systemPrefix = toSystemName(prefix), systemExtension = toSystemName(extension);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = joinPath(base, systemPrefix + hex8(uniqueNumber()) + systemExtension);
        int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            createdName = fromSystemName(name);
            return FileError::None;
        }
        if (errno != EEXIST) return lastError();
    }
    return FileError::AlreadyExists;
}

FileError createTempFolder(std::string_view folder, std::string_view prefix, std::string& createdName) {
    createdName.clear();
    std::string base = systemPath(folder);
    if (base.empty()) base = ".";
    const std::string systemPrefix = toSystemName(prefix);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = joinPath(base, systemPrefix + hex8(uniqueNumber()));
        // mkdir fails on a name that exists, so the folder is this caller's alone.
        if (mkdir(name.c_str(), 0700) == 0) {
            createdName = fromSystemName(name);
            return FileError::None;
        }
        if (errno != EEXIST) return lastError();
    }
    return FileError::AlreadyExists;
}

FileError OwnedTempFolder::create(std::string_view folder, std::string_view prefix,
                                  std::string& createdName) {
    release();
    const FileError made = createTempFolder(folder, prefix, createdName);
    if (made != FileError::None) return made;
    const std::string owner = joinPath(toSystemName(createdName), OwnerFileName);
    const int fd = open(owner.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const FileError e = lastError();
        removeFolderTree(createdName);
        createdName.clear();
        return e;
    }
    // Locked before the number is written: a sweep that finds the file
    // empty, or cannot take the lock, leaves the folder alone.
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    const std::string pid = std::to_string(static_cast<long long>(getpid())) + "\n";
    if (write(fd, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size())) {
        const FileError e = lastError();
        close(fd);
        removeFolderTree(createdName);
        createdName.clear();
        return e == FileError::None ? FileError::DiskFull : e;
    }
    fd_ = fd;
    return FileError::None;
}

void OwnedTempFolder::release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void removeOrphanedTempFolders(std::string_view folder, std::string_view prefix) {
    std::string base = systemPath(folder);
    if (base.empty()) base = ".";
    const std::string systemPrefix = toSystemName(prefix);
    DIR* dir = opendir(base.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> orphans;
    while (dirent* e = readdir(dir)) {
        const std::string_view entry(e->d_name);
        if (entry.size() != systemPrefix.size() + 8 || entry.substr(0, systemPrefix.size()) != systemPrefix ||
            entry.substr(systemPrefix.size()).find_first_not_of("0123456789ABCDEF") != std::string_view::npos)
            continue;
        const std::string owner = joinPath(joinPath(base, entry), OwnedTempFolder::OwnerFileName);
        // O_NOFOLLOW on the file and the folder checked below: a link in
        // the temporary folder is never followed into another tree.
        const int fd = open(owner.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        char text[32] = {};
        const ssize_t n = read(fd, text, sizeof text - 1);
        long long pid = 0;
        if (n > 0) pid = std::strtoll(text, nullptr, 10);
        struct stat st;
        const bool gone = pid > 0 && pid != getpid() && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        if (gone && lstat(joinPath(base, entry).c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
            flock(fd, LOCK_EX | LOCK_NB) == 0)
            orphans.push_back(fromSystemName(joinPath(base, entry)));
        close(fd);
    }
    closedir(dir);
    for (const std::string& orphan : orphans) removeFolderTree(orphan);
}

namespace {

// Removes what the open folder descriptor holds, then nothing else; links
// are removed, never followed.
FileError removeContents(int fd) {
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        close(fd);
        return lastError();
    }
    FileError result = FileError::None;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        struct stat st;
        if (fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            result = lastError();
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const int child = openat(dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                result = lastError();
                continue;
            }
            const FileError inner = removeContents(child);
            if (inner != FileError::None) result = inner;
            if (unlinkat(dirfd(dir), name, AT_REMOVEDIR) != 0) result = lastError();
        } else if (unlinkat(dirfd(dir), name, 0) != 0) {
            result = lastError();
        }
    }
    closedir(dir);
    return result;
}

} // namespace

FileError removeFolderTree(std::string_view name) {
    const std::string path = systemPath(name);
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return lastError();
    const FileError inner = removeContents(fd);
    if (rmdir(path.c_str()) != 0) return lastError();
    return inner;
}

} // namespace platform
