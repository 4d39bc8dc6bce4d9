// io_specification.cpp - the file stream, the counting stream and the database stream.
//
// `FileSpecification` sits on platform::File, a buffered handle with a C
// stream's error and end-of-file indicators; `checkStream` turns a set error
// indicator into the engine's numbered file errors and closes the file.
// Because writes are buffered, a full disk may show only when the buffer
// goes out; `close` therefore reports a failed final write as error 48, so
// a save that lost bytes never looks finished.
#include "core/io_specification.h"

#include "core/file_names.h"
#include "core/na.h"
#include "core/number_text.h"
#include "core/pending_error.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

platform::SeekOrigin toSeekOrigin(int origin) {
    if (origin == SeekFromCurrent) return platform::SeekOrigin::Current;
    if (origin == SeekFromEnd) return platform::SeekOrigin::End;
    return platform::SeekOrigin::Start;
}

bool isScanBlank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

int lowerAscii(int c) {
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

} // namespace

// ---- IOSpecification ----

IOSpecification::~IOSpecification() = default;

std::int64_t IOSpecification::readAt(std::int64_t offset, void* buffer, std::size_t count) {
    if (errorPending()) return -1;
    seekRead(offset, SeekFromStart);
    const std::size_t got = read(buffer, count);
    return errorPending() ? -1 : static_cast<std::int64_t>(got);
}

int IOSpecification::openNamedRead(const vstring& path, bool binary) {
    if (errorPending()) return 0;
    setPath(path);
    return openRead(binary);
}

int IOSpecification::openNamedWrite(const vstring& path, bool create, bool binary,
                                    bool overwriteAllowed) {
    if (errorPending()) return 0;
    setPath(path);
    return openWrite(create, binary, overwriteAllowed);
}

// ---- FileSpecification: opening and closing ----

FileSpecification::FileSpecification(const vstring& path) {
    FileSpecification::setPath(path);
}

FileSpecification::~FileSpecification() {
    FileSpecification::close();
}

void FileSpecification::setPath(const vstring& path) {
    vstring text(path);
    text.unquote();
    path_ = text;
    toBaseName(text);
    objectName_.takeFrom(text);
}

int FileSpecification::close() {
    int result = 0;
    if (file_.isOpen()) {
        // Earlier failures were reported by their checks; what fails now is
        // the write of the last buffered bytes.
        file_.clearError();
        if (!file_.close()) {
            result = -1;
            raiseErrorIfNone(err::ErrorWritingFile);
        }
    }
    if (pendingError.code >= 40 && pendingError.code <= 49) pendingError.argument2 = path_;
    return result;
}

bool FileSpecification::openFile(platform::OpenMode mode, platform::ShareMode share, bool binary) {
    textMode_ = !binary;
    file_.open(path_.text(), mode, share);
    if (!file_.isOpen()) return false;
    return !checkStream(CheckOpen);
}

int FileSpecification::openRead(bool binary) {
    close();
    if (errorPending()) return 0;
    // A folder exists but is no file: it cannot be opened, which says more
    // than "not found".
    if (!::isDirectory(path_) && !::fileExists(path_)) {
        if (!errorPending()) raiseErrorArgs(err::NotFoundOnDisk, path_, vstring());
        return 0;
    }
    if (errorPending()) return 0;
    if (!openFile(platform::OpenMode::Read, platform::ShareMode::ReadShare, binary)) {
        checkStream(CheckOpen);
        return 0;
    }
    return 1;
}

bool overwriteRefused(const vstring& path, bool overwriteAllowed) {
    if (errorPending()) return true;
    if (!overwriteAllowed && ::fileExists(path)) {
        raiseErrorArgs(err::ObjectAlreadyExists, vstring(), path);
        return true;
    }
    return false;
}

int FileSpecification::openWrite(bool create, bool binary, bool overwriteAllowed) {
    close();
    if (errorPending()) return 0;
    if (overwriteRefused(path_, overwriteAllowed)) return 0;
    platform::OpenMode mode = create ? platform::OpenMode::Create : platform::OpenMode::Update;
    if (!openFile(mode, platform::ShareMode::Exclusive, binary)) {
        checkStream(CheckOpen);
        return 0;
    }
    return 1;
}

int FileSpecification::create(bool binary, bool overwriteAllowed) {
    if (errorPending()) return 0;
    if (!overwriteAllowed && ::fileExists(path_)) {
        if (!errorPending()) raiseErrorArgs(err::ObjectAlreadyExists, vstring(), path_);
        return 0;
    }
    close();
    if (errorPending()) return 0;
    if (!openFile(platform::OpenMode::Create, platform::ShareMode::Exclusive, binary)) {
        checkStream(CheckOpen);
        return 0;
    }
    return 1;
}

int FileSpecification::createNamed(const vstring& path, bool binary, bool overwriteAllowed) {
    if (errorPending()) return 0;
    setPath(path);
    return create(binary, overwriteAllowed);
}

bool FileSpecification::checkStream(int kind) {
    if (errorPending()) {
        close();
        return true;
    }
    if (!file_.isOpen()) {
        // The path goes with the error, so a failed open names its file.
        raiseErrorArgs(err::UnableToOpenFile, vstring(), path_);
        return true;
    }
    if (!file_.failed()) return false;
    int code = kind == CheckRead    ? err::ErrorReadingFile
               : kind == CheckWrite ? err::ErrorWritingFile
                                    : err::UnableToOpenFile;
    raiseError(code);
    close();
    return true;
}

// ---- FileSpecification: bytes ----

void FileSpecification::write(const void* bytes, std::size_t count) {
    if (errorPending()) return;
    if (file_.isOpen()) file_.write(bytes, count);
    checkStream(CheckWrite);
}

int FileSpecification::getChar() {
    if (!file_.isOpen()) return -1;
    int c = file_.getChar();
    if (c == '\r' && textMode_ && file_.peekChar() == '\n') c = file_.getChar();
    return c;
}

int FileSpecification::peekChar() {
    if (!file_.isOpen()) return -1;
    int c = file_.peekChar();
    if (c != '\r' || !textMode_) return c;
    std::int64_t at = file_.tell();
    file_.getChar();
    int next = file_.peekChar();
    file_.seek(at);
    return next == '\n' ? '\n' : c;
}

std::size_t FileSpecification::read(void* buffer, std::size_t count) {
    if (errorPending()) return 0;
    std::size_t done = 0;
    if (file_.isOpen()) {
        if (!textMode_) {
            done = file_.read(buffer, count);
        } else {
            auto* out = static_cast<unsigned char*>(buffer);
            while (done < count) {
                int c = getChar();
                if (c < 0) break;
                out[done++] = static_cast<unsigned char>(c);
            }
        }
    }
    checkStream(CheckRead);
    return done;
}

std::int64_t FileSpecification::readAt(std::int64_t offset, void* buffer, std::size_t count) {
    if (!readsConcurrently()) return IOSpecification::readAt(offset, buffer, count);
    return file_.readAt(offset, buffer, count);
}

void FileSpecification::seekWrite(std::int64_t offset, int origin) {
    if (errorPending()) return;
    if (file_.isOpen()) file_.seek(offset, toSeekOrigin(origin));
    checkStream(CheckWrite);
}

void FileSpecification::seekRead(std::int64_t offset, int origin) {
    if (errorPending()) return;
    if (file_.isOpen()) file_.seek(offset, toSeekOrigin(origin));
    checkStream(CheckRead);
}

std::int64_t FileSpecification::seekEnd() {
    if (errorPending()) return 0;
    seekWrite(0, SeekFromEnd);
    if (errorPending()) return 0;
    return file_.tell();
}

std::int64_t FileSpecification::tell() {
    if (errorPending() || !file_.isOpen()) return 0;
    return file_.tell();
}

bool FileSpecification::removeFile() {
    close();
    return platform::deleteFile(path_.text()) == platform::FileError::None;
}

IOSpecification* FileSpecification::clone() const {
    auto* copy = new FileSpecification();
    copy->path_ = path_;
    copy->objectName_ = objectName_;
    return copy;
}

void FileSpecification::copyPathFrom(const IOSpecification& other) {
    path_ = other.displayName();
    objectName_ = other.objectName();
}

// ---- FileSpecification: formatted text ----

void FileSpecification::writeText(const char* text, std::size_t length) {
    if (file_.isOpen()) file_.write(text, length);
    checkStream(CheckWrite);
}

namespace {

// printf of an integer into a small buffer; the formats below never come
// near its size. Doubles go through printDouble, which no locale changes.
template <typename T> std::string formatValue(const char* format, T value) {
    char small[64];
    int n = std::snprintf(small, sizeof small, format, value);
    if (n < 0) return std::string();
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, n);
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), format, value);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

} // namespace

FileSpecification& FileSpecification::writeShort(std::int16_t value) {
    if (errorPending()) return *this;
    std::string text = formatValue("%d", static_cast<int>(value));
    writeText(text.data(), text.size());
    return *this;
}

FileSpecification& FileSpecification::writeLong(std::int32_t value) {
    if (errorPending()) return *this;
    std::string text = formatValue("%ld", static_cast<long>(value));
    writeText(text.data(), text.size());
    return *this;
}

FileSpecification& FileSpecification::writeULong(std::uint32_t value) {
    if (errorPending()) return *this;
    std::string text = formatValue("%lu", static_cast<unsigned long>(value));
    writeText(text.data(), text.size());
    return *this;
}

FileSpecification& FileSpecification::writeFloat(float value) {
    if (errorPending()) return *this;
    std::string text = printDouble("%f", static_cast<double>(value));
    writeText(text.data(), text.size());
    return *this;
}

FileSpecification& FileSpecification::writeDouble(double value) {
    if (errorPending()) return *this;
    std::string text = printDouble("%f", value);
    writeText(text.data(), text.size());
    return *this;
}

FileSpecification& FileSpecification::writeChar(char value) {
    if (errorPending()) return *this;
    writeText(&value, 1);
    return *this;
}

FileSpecification& FileSpecification::writeString(const vstring& text) {
    if (errorPending()) return *this;
    writeText(text.text(), static_cast<std::size_t>(text.length()));
    return *this;
}

FileSpecification& FileSpecification::writeLine(const vstring& text) {
    if (errorPending()) return *this;
    writeText(text.text(), static_cast<std::size_t>(text.length()));
    if (!errorPending()) writeText("\n", 1);
    return *this;
}

FileSpecification& FileSpecification::writeNumberText(double value) {
    std::string text = printDouble("%.12g", value);
    writeText(text.data(), text.size());
    return *this;
}

// Skips white space and takes the characters of one number, as the scan
// formats do: a sign and digits, with a fraction a "." and digits and an
// exponent; "inf", "infinity" and "nan" in any case. Like a C stream it
// looks one character ahead, so a sign or an "e" without digits after it is
// consumed. False when no digit (or word) was taken.
bool FileSpecification::scanNumberText(bool allowFraction, std::string& text) {
    text.clear();
    while (isScanBlank(peekChar()))
        getChar();
    int c = peekChar();
    if (c == '+' || c == '-') {
        text.push_back(static_cast<char>(getChar()));
        c = peekChar();
    }
    bool digits = false;
    if (allowFraction && (lowerAscii(c) == 'i' || lowerAscii(c) == 'n')) {
        const char* word = lowerAscii(c) == 'i' ? "infinity" : "nan";
        std::size_t matched = 0;
        while (word[matched] && lowerAscii(peekChar()) == word[matched]) {
            text.push_back(static_cast<char>(getChar()));
            ++matched;
        }
        return matched == 3 || matched == 8;
    }
    while (isDigit(peekChar())) {
        text.push_back(static_cast<char>(getChar()));
        digits = true;
    }
    if (!allowFraction) return digits;
    if (peekChar() == '.') {
        text.push_back(static_cast<char>(getChar()));
        while (isDigit(peekChar())) {
            text.push_back(static_cast<char>(getChar()));
            digits = true;
        }
    }
    if (!digits) return false;
    if (lowerAscii(peekChar()) == 'e') {
        std::string exponent(1, static_cast<char>(getChar()));
        if (peekChar() == '+' || peekChar() == '-')
            exponent.push_back(static_cast<char>(getChar()));
        bool exponentDigits = false;
        while (isDigit(peekChar())) {
            exponent.push_back(static_cast<char>(getChar()));
            exponentDigits = true;
        }
        if (exponentDigits) text += exponent;
    }
    return true;
}

namespace {

template <typename T> T clampInteger(long long value) {
    if (value < static_cast<long long>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (value > static_cast<long long>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

} // namespace

template <typename T, typename Convert>
FileSpecification& FileSpecification::readNumber(bool allowFraction, T& value, Convert convert) {
    lastScanMatched_ = false;
    if (errorPending()) return *this;
    std::string text;
    if (scanNumberText(allowFraction, text)) {
        value = convert(text);
        lastScanMatched_ = true;
    }
    checkStream(CheckRead);
    return *this;
}

FileSpecification& FileSpecification::readShort(std::int16_t& value) {
    return readNumber(false, value, [](const std::string& text) {
        return clampInteger<std::int16_t>(readInteger(text.c_str()));
    });
}

FileSpecification& FileSpecification::readLong(std::int32_t& value) {
    return readNumber(false, value, [](const std::string& text) {
        return clampInteger<std::int32_t>(readInteger(text.c_str()));
    });
}

FileSpecification& FileSpecification::readULong(std::uint32_t& value) {
    return readNumber(false, value, [](const std::string& text) {
        // As "%lu": a minus sign negates modulo 2^32.
        bool negative = text[0] == '-';
        unsigned long long magnitude =
            readUnsigned(text.c_str() + (negative || text[0] == '+' ? 1 : 0));
        if (magnitude > UINT32_MAX) magnitude = UINT32_MAX;
        auto v = static_cast<std::uint32_t>(magnitude);
        return negative ? static_cast<std::uint32_t>(0u - v) : v;
    });
}

FileSpecification& FileSpecification::readDouble(double& value) {
    return readNumber(true, value,
                      [](const std::string& text) { return ::readDouble(text.c_str()); });
}

FileSpecification& FileSpecification::readFloat(float& value) {
    return readNumber(true, value,
                      [](const std::string& text) { return ::readFloat(text.c_str()); });
}

FileSpecification& FileSpecification::readChar(char& value) {
    lastScanMatched_ = false;
    if (errorPending()) return *this;
    int c = getChar();
    if (c >= 0) {
        value = static_cast<char>(c);
        lastScanMatched_ = true;
    }
    checkStream(CheckRead);
    return *this;
}

FileSpecification& FileSpecification::readUntilComma(char& last) {
    while (!errorPending()) {
        readChar(last);
        if (!lastScanMatched_ || last == ',') break;
    }
    return *this;
}

// ---- DummySpec ----

void DummySpec::moveTo(std::int64_t offset, int origin) {
    std::int64_t base = origin == SeekFromCurrent ? position_
                        : origin == SeekFromEnd   ? highWater_
                                                  : 0;
    position_ = base + offset < 0 ? 0 : base + offset;
    if (position_ > highWater_) highWater_ = position_;
}

void DummySpec::write(const void*, std::size_t count) {
    position_ += static_cast<std::int64_t>(count);
    if (position_ > highWater_) highWater_ = position_;
}

void DummySpec::seekWrite(std::int64_t offset, int origin) {
    moveTo(offset, origin);
}

void DummySpec::seekRead(std::int64_t offset, int origin) {
    moveTo(offset, origin);
}

std::int64_t DummySpec::seekEnd() {
    position_ = highWater_;
    return position_;
}

// ---- MemorySpecification ----

MemorySpecification::MemorySpecification(const void* bytes, std::size_t count)
    : view_(static_cast<const unsigned char*>(bytes)), viewSize_(bytes != nullptr ? count : 0) {}

MemorySpecification::MemorySpecification(std::vector<unsigned char>& bytes) : bytes_(&bytes) {}

MemorySpecification::~MemorySpecification() {
    MemorySpecification::close();
}

int MemorySpecification::close() {
    open_ = false;
    position_ = 0;
    if (pendingError.code >= 40 && pendingError.code <= 49) pendingError.argument2 = path_;
    return 0;
}

int MemorySpecification::openRead(bool) {
    close();
    if (errorPending()) return 0;
    open_ = true;
    return 1;
}

int MemorySpecification::openWrite(bool create, bool, bool overwriteAllowed) {
    close();
    if (errorPending()) return 0;
    if (bytes_ == nullptr) {
        raiseErrorArgs(err::UnableToOpenFile, vstring(), path_);
        return 0;
    }
    if (!overwriteAllowed && !bytes_->empty()) {
        raiseErrorArgs(err::ObjectAlreadyExists, vstring(), path_);
        return 0;
    }
    if (create) bytes_->clear();
    open_ = true;
    return 1;
}

bool MemorySpecification::checkOpen() {
    if (errorPending()) return false;
    if (open_) return true;
    raiseErrorArgs(err::UnableToOpenFile, vstring(), path_);
    return false;
}

void MemorySpecification::write(const void* bytes, std::size_t count) {
    if (!checkOpen()) return;
    if (bytes_ == nullptr) {
        raiseErrorArgs(err::UnableToOpenFile, vstring(), path_);
        close();
        return;
    }
    const auto at = static_cast<std::size_t>(position_);
    if (count > 0) {
        try {
            if (at + count < at) throw std::length_error("memory stream");
            if (bytes_->size() < at + count) bytes_->resize(at + count);
        } catch (const std::exception&) { // bad_alloc or length_error
            raiseError(err::ErrorWritingFile);
            close();
            return;
        }
        std::memcpy(bytes_->data() + at, bytes, count);
    }
    position_ += static_cast<std::int64_t>(count);
}

std::size_t MemorySpecification::read(void* buffer, std::size_t count) {
    if (!checkOpen()) return 0;
    const std::size_t total = size();
    const auto at = static_cast<std::size_t>(position_);
    const std::size_t done = at < total ? std::min(count, total - at) : 0;
    if (done > 0) std::memcpy(buffer, data() + at, done);
    position_ += static_cast<std::int64_t>(done);
    return done;
}

void MemorySpecification::moveTo(std::int64_t offset, int origin, int failure) {
    if (!checkOpen()) return;
    const std::int64_t base = origin == SeekFromCurrent ? position_
                              : origin == SeekFromEnd   ? static_cast<std::int64_t>(size())
                                                        : 0;
    if (offset < -base || offset > INT64_MAX - base) {
        raiseError(failure);
        close();
        return;
    }
    position_ = base + offset;
}

void MemorySpecification::seekWrite(std::int64_t offset, int origin) {
    moveTo(offset, origin, err::ErrorWritingFile);
}

void MemorySpecification::seekRead(std::int64_t offset, int origin) {
    moveTo(offset, origin, err::ErrorReadingFile);
}

std::int64_t MemorySpecification::tell() {
    return open_ && !errorPending() ? position_ : 0;
}

std::int64_t MemorySpecification::seekEnd() {
    seekWrite(0, SeekFromEnd);
    if (errorPending()) return 0;
    return position_;
}

// ---- number texts ----

bool parseDoubleOrNA(const char* text, double& value) {
    if (errorPending() || text == nullptr) return false;
    const char* p = text;
    while (isScanBlank(static_cast<unsigned char>(*p)))
        ++p;
    const char* end = nullptr;
    double v = readDouble(p, &end);
    if (end != p) {
        value = v;
        return true;
    }
    for (const char* q = text; q[0] && q[1]; ++q) {
        if (lowerAscii(static_cast<unsigned char>(q[0])) == 'n' &&
            lowerAscii(static_cast<unsigned char>(q[1])) == 'a') {
            value = NA;
            return true;
        }
    }
    return false;
}
