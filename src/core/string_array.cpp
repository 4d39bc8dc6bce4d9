// string_array.cpp - vstringArray over a non-owning ptrArray of heap strings.
#include "core/string_array.h"

#include "core/file_names.h"
#include "core/io_specification.h"

#include <new>

namespace {
constexpr int MinimumRoom = 10;

vstring* newString(const vstring& text) {
    vstring* s = new (std::nothrow) vstring(text);
    if (!s) raiseError(err::OutOfMemory);
    return s;
}
} // namespace

bool vstringArray::makeStrings(int room) {
    if (errorPending()) return false;
    strings = new (std::nothrow) ptrArray(room < MinimumRoom ? MinimumRoom : room, false);
    if (!strings) {
        raiseError(err::OutOfMemory);
        return false;
    }
    if (errorPending()) { // the block could not be had
        delete strings;
        strings = nullptr;
        return false;
    }
    return true;
}

vstringArray::vstringArray() {
    makeStrings(MinimumRoom);
}

vstringArray::vstringArray(int n) {
    if (!makeStrings(n)) return;
    resize(n);
}

vstringArray::vstringArray(const vstringArray& other) {
    if (!makeStrings(other.count())) return;
    *this = other;
}

vstringArray& vstringArray::operator=(const vstringArray& other) {
    if (&other == this) return *this;
    if (!strings && !makeStrings(other.count())) return *this;
    // Each array keeps its own strings: the surplus goes, the rest is
    // overwritten, and what is missing is appended as new copies.
    truncate(other.count());
    if (errorPending()) return *this;
    const int kept = count();
    for (int i = 0; i < kept; ++i)
        at(i).assign(other.at(i));
    for (int i = kept; i < other.count() && !errorPending(); ++i)
        add(other.at(i));
    return *this;
}

vstringArray::~vstringArray() {
    if (!strings) return;
    strings->deleteAll();
    delete strings;
}

void vstringArray::truncate(int n) {
    if (!strings) return;
    if (n < 0) n = 0;
    while (strings->count > n)
        strings->deleteAt(strings->count - 1);
}

void vstringArray::set(const vstring& text, int i) {
    if (i < 0 || i >= count()) {
        raiseError(err::MatrixIndexOutOfRange);
        return;
    }
    at(i).assign(text);
}

void vstringArray::add(const vstring& text) {
    if (errorPending() || !strings) return;
    vstring* s = newString(text);
    if (!s) return;
    if (!strings->add(s)) delete s;
}

void vstringArray::removeAt(int i) {
    if (i < 0 || i >= count()) return;
    strings->deleteAt(i);
}

int vstringArray::resize(int n) {
    if (n < 0) n = 0;
    if (n < count()) {
        truncate(n);
        return n;
    }
    if (strings && !strings->reserve(n)) return n;
    const vstring empty;
    while (count() < n && !errorPending() && strings)
        add(empty);
    return n;
}

void vstringArray::clear() {
    if (strings) strings->deleteAll();
}

int vstringArray::findPrefix(const char* text) const {
    const int n = count();
    const int wanted = static_cast<int>(std::strlen(text));
    for (int i = 0; i < n; ++i) {
        const vstring& s = at(i);
        const int colon = s.findChar(':'); // 1-based, 0 when none
        const int keyLength = colon > 0 ? colon - 1 : s.length();
        if (keyLength == wanted &&
            std::memcmp(s.text(), text, static_cast<std::size_t>(wanted)) == 0)
            return i;
    }
    return n;
}

void vstringArray::loadLines(const vstring& fileName, bool reportMissing) {
    if (errorPending()) return;
    FileSpecification file(fileName);
    if (!file.openRead(false)) {
        if (!reportMissing) clearError();
        return;
    }
    vstring line;
    while (!errorPending() && !file.atEnd()) {
        readTextLine(file, line, true);
        line.trim();
        if (file.checkStream(FileSpecification::CheckRead)) break;
        if (!line.empty()) add(line);
    }
    file.close();
    // The end of the file (reported by the last read) is not an error here.
    clearError();
}
