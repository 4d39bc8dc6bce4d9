// vstring.cpp - the engine's string, its temporaries and the text scratch area.
//
// A string's buffer is one cell of the "String" allocator: a 32-bit word
// holding N + 1, the N characters and a NUL; text_ points behind the word.
// An empty string has no cell and reads the one shared empty text. Every
// operation that changes the length builds the new text in a fresh cell and
// then swaps it in, so a source that is the string itself (or shares its
// text) is read before the old cell goes. When the allocator cannot serve a
// cell it raises error 4 and the string is left empty.
//
// Characters are bytes of the Windows-1252 code page; case changes touch the
// ASCII letters only, and a character is blank when its code is at most 32
// (isTextBlank): bytes from 128 up are text.
#include "core/vstring.h"

#include "core/byte_buffer.h"
#include "core/disk_buffer.h"
#include "core/work_io_file.h"

#include "core/memory_manager.h"
#include "core/na.h"
#include "core/number_text.h"
#include "core/pending_error.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#if __has_include("core/byte_buffer.h")
#include "core/byte_buffer.h"
#define QUARIX_HAVE_BYTE_BUFFER 1
#endif

int dialogLowerCase = 1;
int outputLowerCase = 0;
int sheetLowerCase = 0;

TextScratch textScratch;

namespace {

constexpr int WordSize = 4;

// The text every empty string reads. It is writable only so that data() can
// hand it out; nothing may store a character other than NUL into it.
char EmptyText[1] = {0};

bool isBlankChar(char c) {
    return isTextBlank(c);
}
// A blank that is not the terminator, for the skip loops of the parsers.
bool isInnerBlank(char c) {
    return c != 0 && isBlankChar(c);
}
bool isDigitChar(char c) {
    return c >= '0' && c <= '9';
}
char upperChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
char lowerChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// A new cell for n > 0 characters with its length word and final NUL set;
// null (error 4 raised by the allocator) when none can be had.
char* takeCell(int n) {
    auto* cell = static_cast<char*>(stringAllocator().allocate(std::int64_t(n) + WordSize + 1));
    if (!cell) return nullptr;
    std::uint32_t word = static_cast<std::uint32_t>(n) + 1;
    std::memcpy(cell, &word, WordSize);
    cell[WordSize + n] = 0;
    return cell + WordSize;
}

void releaseCell(char* text) {
    if (text) stringAllocator().release(text - WordSize);
}

void applyCase(char* p, int n, bool lower) {
    for (int i = 0; i < n; ++i)
        p[i] = lower ? lowerChar(p[i]) : upperChar(p[i]);
}

void caseOutsideQuotes(char* p, int n, bool lower) {
    bool quoted = false;
    for (int i = 0; i < n; ++i) {
        if (p[i] == '"')
            quoted = !quoted;
        else if (!quoted)
            p[i] = lower ? lowerChar(p[i]) : upperChar(p[i]);
    }
}

// Writes the concatenation of two byte runs into target (which may alias
// either run): the result is built in a fresh string and then taken over.
void concatenate(vstring& target, const char* a, int na, const char* b, int nb) {
    vstring joined;
    if (std::int64_t(na) + nb > INT_MAX - WordSize - 1) {
        raiseError(err::OutOfMemory);
        target.takeFrom(joined);
        return;
    }
    char* p = joined.allocate(na + nb);
    if (na + nb > 0 && joined.empty()) {
        target.takeFrom(joined);
        return;
    }
    std::memcpy(p, a, static_cast<std::size_t>(na));
    std::memcpy(p + na, b, static_cast<std::size_t>(nb));
    target.takeFrom(joined);
}

struct TempRing {
    vstring* ring = nullptr;
    int index = 0;
    ~TempRing() { delete[] ring; }
};
thread_local TempRing tempRing;
constexpr int TempRingSize = 96;

} // namespace

// ---- construction, assignment and access ----

vstring::vstring(const char* text) {
    assignText(text);
}

vstring::vstring(const vstring& other) : object() {
    assign(other);
}

vstring::vstring(vstring&& other) noexcept : object(), text_(other.text_) {
    other.text_ = nullptr;
}

vstring::vstring(const char* chars, int count) {
    if (!chars || count <= 0) return;
    char* p = allocate(count);
    if (!empty()) std::memcpy(p, chars, static_cast<std::size_t>(count));
}

vstring::vstring(const ByteBuffer& buffer) {
    assignBuffer(buffer);
}

vstring& vstring::operator=(const vstring& other) {
    return assign(other);
}

vstring& vstring::operator=(const char* text) {
    return assignText(text);
}

vstring& vstring::operator=(vstring&& other) noexcept {
    if (this != &other) takeFrom(other);
    return *this;
}

vstring::~vstring() {
    freeBuffer();
}

int vstring::save(workIOFile& file) {
    // A string is saved as a text record of class 3 into the link the file
    // layer is filling.
    return writeTextRecord(file, *this, RecordClassString, file.saveTarget());
}

char* vstring::allocate(int count) {
    freeBuffer();
    if (count <= 0) return EmptyText;
    text_ = takeCell(count);
    return text_ ? text_ : EmptyText;
}

void vstring::freeBuffer() {
    releaseCell(text_);
    text_ = nullptr;
}

vstring& vstring::clear() {
    freeBuffer();
    return *this;
}

int vstring::length() const {
    if (!text_) return 0;
    std::uint32_t word;
    std::memcpy(&word, text_ - WordSize, WordSize);
    return static_cast<int>(word - 1);
}

const char* vstring::text() const {
    return text_ ? text_ : EmptyText;
}

char* vstring::data() {
    return text_ ? text_ : EmptyText;
}

void vstring::swap(vstring& other) {
    char* t = text_;
    text_ = other.text_;
    other.text_ = t;
}

void vstring::takeFrom(vstring& other) {
    if (this == &other) return;
    freeBuffer();
    text_ = other.text_;
    other.text_ = nullptr;
}

vstring& vstring::assignText(const char* text) {
    if (!text || !*text) return clear();
    std::size_t n = std::strlen(text);
    if (n > std::size_t(INT_MAX - WordSize - 1)) {
        raiseError(err::OutOfMemory);
        return clear();
    }
    // Built apart and taken over: the text may lie inside this string's own.
    vstring copy(text, static_cast<int>(n));
    takeFrom(copy);
    return *this;
}

vstring& vstring::assignUpper(const char* text) {
    assignText(text);
    applyCase(data(), length(), false);
    return *this;
}

vstring& vstring::assign(const vstring& other) {
    if (this == &other) return *this;
    if (other.empty()) return clear();
    vstring copy(other.text(), other.length());
    takeFrom(copy);
    return *this;
}

vstring& vstring::assignBuffer(const ByteBuffer& buffer) {
    int n = static_cast<int>(buffer.length());
    if (n <= 0) return clear();
    vstring copy(reinterpret_cast<const char*>(buffer.bytes()), n);
    takeFrom(copy);
    return *this;
}

vstring& vstring::assignPart(const vstring& source, int offset, int count) {
    int n = source.length();
    if (offset < 0) offset = 0;
    if (count <= 0 || offset >= n) return clear();
    if (count > n - offset) count = n - offset;
    vstring part(source.text() + offset, count);
    takeFrom(part);
    return *this;
}

void vstring::overwriteAt(const vstring& source, int position) {
    int n = length();
    if (position < 0 || position >= n) return;
    int count = source.length();
    if (count > n - position) count = n - position;
    std::memmove(text_ + position, source.text(), static_cast<std::size_t>(count));
}

char* vstring::copyTo(char* buffer) const {
    std::memcpy(buffer, text(), static_cast<std::size_t>(length()) + 1);
    return buffer;
}

char* vstring::copyChars(char* buffer, int flag) const {
    std::memcpy(buffer, text(), static_cast<std::size_t>(length()));
    if (flag == 0) buffer[length()] = 0;
    return buffer;
}

char* vstring::copyLower(char* buffer) const {
    copyTo(buffer);
    applyCase(buffer, length(), true);
    return buffer;
}

// ---- comparison ----

namespace {
bool isBetweenCases(int c) {
    return c >= 91 && c <= 96;
}

int orderAt(char xc, char yc) {
    int x = static_cast<signed char>(xc);
    int y = static_cast<signed char>(yc);
    if (isBetweenCases(x)) return x - static_cast<signed char>(lowerChar(yc));
    if (isBetweenCases(y)) return static_cast<signed char>(lowerChar(xc)) - y;
    return x - y;
}
} // namespace

int compareText(const char* a, const char* b) {
    while (*a == *b && *a) {
        ++a;
        ++b;
    }
    return orderAt(*a, *b);
}

int compareTextN(const char* a, const char* b, int count) {
    int i = 0;
    while (i < count && a[i] == b[i] && a[i])
        ++i;
    if (i >= count) return 0;
    return orderAt(a[i], b[i]);
}

// ---- search ----

int vstring::findChar(char c) const {
    int n = length();
    for (int i = 0; i < n; ++i)
        if (text_[i] == c) return i + 1;
    return 0;
}

int vstring::findLastChar(char c) const {
    for (int i = length() - 1; i >= 0; --i)
        if (text_[i] == c) return i + 1;
    return 0;
}

int vstring::findNthChar(char c, int n) const {
    if (n <= 0) return 0;
    int len = length();
    for (int i = 0; i < len; ++i)
        if (text_[i] == c && --n == 0) return i + 1;
    return 0;
}

int vstring::findNth(const char* text, int n) const {
    if (n <= 0 || !text || !*text || empty()) return 0;
    const char* from = text_;
    while (const char* hit = std::strstr(from, text)) {
        if (--n == 0) return static_cast<int>(hit - text_) + 1;
        from = hit + 1;
    }
    return 0;
}

bool vstring::hasBlank() const {
    return std::strpbrk(text(), "\t\n ()*+,-/<=>^") != nullptr;
}

// ---- case ----

void vstring::toUpperOutsideQuotes() {
    caseOutsideQuotes(data(), length(), false);
}

void vstring::toLowerOutsideQuotes() {
    caseOutsideQuotes(data(), length(), true);
}

void vstring::toDialogCase() {
    applyCase(data(), length(), dialogLowerCase != 0);
}

char* vstring::copyToDialogCase(char* buffer) const {
    copyTo(buffer);
    applyCase(buffer, length(), dialogLowerCase != 0);
    return buffer;
}

void vstring::toOutputCase() {
    applyCase(data(), length(), outputLowerCase != 0);
}

void vstring::toSheetCase() {
    applyCase(data(), length(), sheetLowerCase != 0);
}

// ---- blanks and quotes ----

const vstring& trimString(const vstring& s) {
    int n = s.length();
    if (n == 0) return nextTempString().clear();
    const char* p = s.text();
    int first = 0;
    while (first < n && isBlankChar(p[first]))
        ++first;
    int last = n - 1;
    while (last >= first && isBlankChar(p[last]))
        --last;
    if (first == 0 && last == n - 1) return s;
    return nextTempString().assignPart(s, first, last - first + 1);
}

vstring& trimLeft(const vstring& s) {
    int n = s.length();
    int first = 0;
    while (first < n && isBlankChar(s.text()[first]))
        ++first;
    return nextTempString().assignPart(s, first, n - first);
}

vstring& trimRight(const vstring& s) {
    int last = s.length() - 1;
    while (last >= 0 && isBlankChar(s.text()[last]))
        --last;
    return nextTempString().assignPart(s, 0, last + 1);
}

vstring& vstring::trim() {
    const vstring& trimmed = trimString(*this);
    if (&trimmed != this) assign(trimmed);
    return *this;
}

void vstring::removeBlanks() {
    int n = length();
    int kept = 0;
    for (int i = 0; i < n; ++i)
        if (!isBlankChar(text_[i])) ++kept;
    if (kept == n) return;
    vstring result;
    char* p = result.allocate(kept);
    if (kept > 0 && result.empty()) {
        clear();
        return;
    }
    for (int i = 0; i < n; ++i)
        if (!isBlankChar(text_[i])) *p++ = text_[i];
    takeFrom(result);
}

void vstring::tabsToBlanks() {
    int n = length();
    for (int i = 0; i < n; ++i)
        if (text_[i] == '\t') text_[i] = ' ';
}

void vstring::quote() {
    vstring result;
    int n = length();
    if (n > INT_MAX - WordSize - 3) {
        raiseError(err::OutOfMemory);
        clear();
        return;
    }
    char* p = result.allocate(n + 2);
    if (result.empty()) {
        clear();
        return;
    }
    p[0] = '"';
    std::memcpy(p + 1, text(), static_cast<std::size_t>(n));
    p[n + 1] = '"';
    takeFrom(result);
}

void vstring::unquote() {
    int n = length();
    if (n >= 2 && text_[0] == '"' && text_[n - 1] == '"') assignPart(*this, 1, n - 2);
}

// ---- substrings and concatenation ----

vstring& leftString(const vstring& s, int n) {
    vstring& t = nextTempString();
    if (static_cast<unsigned>(n) >= static_cast<unsigned>(s.length())) return t.assign(s);
    return t.assignPart(s, 0, n);
}

vstring& rightString(const vstring& s, int n) {
    vstring& t = nextTempString();
    int len = s.length();
    if (n <= 0) return t.clear();
    if (n >= len) return t.assign(s);
    return t.assignPart(s, len - n, n);
}

vstring& midString(const vstring& s, int start, int n) {
    if (start < 1) start = 1;
    return nextTempString().assignPart(s, start - 1, n);
}

const vstring& leftAtBlank(const vstring& s, int n) {
    int len = s.length();
    if (n >= len) return s;
    int i = n;
    while (i > 0 && !isBlankChar(s.text()[i]))
        --i;
    return leftString(s, i < 0 ? 0 : i);
}

vstring& joinStrings(const vstring& a, const vstring& b) {
    vstring& t = nextTempString();
    concatenate(t, a.text(), a.length(), b.text(), b.length());
    return t;
}

vstring& joinTextString(const char* a, const vstring& b) {
    vstring& t = nextTempString();
    if (!a) a = "";
    concatenate(t, a, static_cast<int>(std::strlen(a)), b.text(), b.length());
    return t;
}

vstring& joinStringText(const vstring& a, const char* b) {
    vstring& t = nextTempString();
    if (!b) b = "";
    concatenate(t, a.text(), a.length(), b, static_cast<int>(std::strlen(b)));
    return t;
}

vstring& joinStringChar(const vstring& a, char c) {
    vstring& t = nextTempString();
    concatenate(t, a.text(), a.length(), &c, 1);
    return t;
}

vstring& vstring::append(const vstring& other) {
    concatenate(*this, text(), length(), other.text(), other.length());
    return *this;
}

vstring& vstring::appendText(const char* text) {
    if (!text) return *this;
    concatenate(*this, this->text(), length(), text, static_cast<int>(std::strlen(text)));
    return *this;
}

vstring& vstring::appendChar(char c) {
    concatenate(*this, text(), length(), &c, 1);
    return *this;
}

vstring& vstring::appendIndex(int i) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "(%d)", i);
    return appendText(digits);
}

vstring& vstring::appendIndexPair(int i, int j) {
    char digits[40];
    std::snprintf(digits, sizeof digits, "(%d,%d)", i, j);
    return appendText(digits);
}

// ---- numbers ----

long vstring::toLong() const {
    // The conversion answers as a 32-bit long would: out-of-range texts
    // saturate at the 32-bit limits.
    long long v = readInteger(text());
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return v;
}

int vstring::toInt() const {
    return static_cast<int>(toLong());
}

double vstring::toDouble() const {
    if (std::strcmp(text(), "NA") == 0) return NA;
    return readDouble(text());
}

double parseNumberWithCommas(const char* text) {
    if (!text) return NA;
    std::string work;
    const char* p = text;
    bool pointSeen = false;
    while (isInnerBlank(*p))
        ++p;
    if (*p == '$') ++p;
    while (isInnerBlank(*p))
        ++p;
    if (*p == '+' || *p == '-') work += *p++;
    while (isInnerBlank(*p))
        ++p;
    if (*p == '.') {
        work += *p++;
        pointSeen = true;
    }
    if (!isDigitChar(*p)) return NA;
    for (; *p; ++p) {
        if (*p == ',') {
            if (pointSeen) break;
            continue;
        }
        if (*p == '.') pointSeen = true;
        work += *p;
    }
    return readDouble(work.c_str());
}

bool isNumberText(const char* text) {
    if (!text) return false;
    const char* p = text;
    while (isInnerBlank(*p))
        ++p;
    if (upperChar(p[0]) == 'N' && upperChar(p[1]) == 'A') {
        p += 2;
        while (isInnerBlank(*p))
            ++p;
        return *p == 0;
    }
    if (*p == '+' || *p == '-') ++p;
    while (isInnerBlank(*p))
        ++p;
    bool digit = false, point = false, exponent = false, exponentSign = false;
    char previous = 0;
    for (; *p && !isBlankChar(*p); previous = *p++) {
        char c = *p;
        if (isDigitChar(c)) {
            digit = true;
        } else if (c == '.') {
            if (point || exponent) return false;
            point = true;
        } else if (c == 'E' || c == 'e') {
            if (exponent || !digit) return false;
            exponent = true;
            digit = false;
        } else if (c == '+' || c == '-') {
            if (exponentSign || !(previous == 'E' || previous == 'e')) return false;
            exponentSign = true;
        } else {
            return false;
        }
    }
    while (isInnerBlank(*p))
        ++p;
    return *p == 0 && digit;
}

bool isIntegerText(const char* text) {
    if (!text) return false;
    const char* p = text;
    while (isInnerBlank(*p))
        ++p;
    if (*p == '+' || *p == '-') ++p;
    if (!isDigitChar(*p)) return false;
    while (isDigitChar(*p))
        ++p;
    return *p == 0;
}

// ---- temporaries ----

vstring& nextTempString() {
    TempRing& r = tempRing;
    if (!r.ring) {
        r.ring = new vstring[TempRingSize];
        r.index = 0;
    }
    if (++r.index > TempRingSize - 1) r.index = 0;
    return r.ring[r.index];
}

void deleteTempStrings() {
    TempRing& r = tempRing;
    delete[] r.ring;
    r.ring = nullptr;
    r.index = 0;
}

// ---- scratch ----

void initTextScratch() {
    if (!textScratch.buffer) {
        textScratch.buffer = new (std::nothrow) char[TextScratch::StartCapacity + 8]();
        textScratch.capacity = textScratch.buffer ? TextScratch::StartCapacity : 0;
    }
    if (!textScratch.second)
        textScratch.second = new (std::nothrow) char[TextScratch::SecondSize]();
    if (!textScratch.buffer || !textScratch.second) raiseError(err::OutOfMemory);
}

bool ensureScratchBuffer(int needed, int extra) {
    if (!textScratch.buffer) initTextScratch();
    if (needed < textScratch.capacity) return true;
    if (extra == 0) return false;
    std::int64_t wanted = std::int64_t(needed) + extra;
    if (wanted > TextScratch::MaxCapacity) wanted = TextScratch::MaxCapacity;
    if (wanted < needed) return false;
    int capacity = static_cast<int>(wanted);
    char* block = new (std::nothrow) char[std::size_t(capacity) + 8]();
    if (!block) {
        raiseError(err::OutOfMemory);
        return false;
    }
    if (textScratch.buffer)
        std::memcpy(block, textScratch.buffer, static_cast<std::size_t>(textScratch.capacity));
    delete[] textScratch.buffer;
    textScratch.buffer = block;
    textScratch.capacity = capacity;
    return true;
}

void freeTextScratch() {
    delete[] textScratch.buffer;
    delete[] textScratch.second;
    textScratch.buffer = nullptr;
    textScratch.second = nullptr;
    textScratch.capacity = 0;
}

void trimTextBlanks(vstring& text) {
    const char* s = text.text();
    int n = text.length();
    int start = 0;
    while (start < n && isTextBlank(s[start]))
        ++start;
    while (n > start && isTextBlank(s[n - 1]))
        --n;
    if (start == 0 && n == text.length()) return;
    text = vstring(s + start, n - start);
}

vstring upperTrimmed(const vstring& text) {
    vstring out;
    out.assignUpper(text.text());
    trimTextBlanks(out);
    return out;
}
