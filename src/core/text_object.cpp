// text_object.cpp - text storage, the line readers, the line index and text files.
#include "core/text_object.h"

#include "core/byte_buffer.h"
#include "core/disk_buffer.h"
#include "core/error_codes.h"
#include "core/keyword_table.h"
#include "core/memory_manager.h"
#include "core/file_names.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "core/work_io_file.h"
#include "platform/files.h"
#include "ui/ui.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The ring the line readers hand out.
constexpr int LineRingSize = 10;
vstring lineRing[LineRingSize];
int lineRingNext = 0;

vstring& nextLineString() {
    vstring& s = lineRing[lineRingNext];
    lineRingNext = (lineRingNext + 1) % LineRingSize;
    return s;
}

bool endsLine(char c) {
    return c == '\r' || c == '\n' || c == '\0';
}

const char* const DeclarationWords[] = {
    "INST",     "PARAM",  "@PARAM",     "@INST",  "@STACKINST", "ASSIGN",  "@ASSIGN", "@TRACE",
    "@EXCLUDE", "@",      "@SIGNAL",    "@STATE", "@EVAR",      "@MPRIOR", "@VPRIOR", "@ENAME",
    "@LOGL",    "@DERIV", "@DERIVSTEP", "@BYEQN", "@BYOBS",     "@TEMP",
};

} // namespace

bool isSpecificationLine(const vstring& line) {
    const char* p = line.text();
    while (*p != '\0' && static_cast<unsigned char>(*p) < 32)
        ++p;
    // The first word, from the first ten characters.
    int n = 0;
    while (n < 10 && p[n] != '\0' && p[n] != ' ')
        ++n;
    vstring word;
    word.assignUpper(vstring(p, n).text());
    removeTrailingArgs(word);
    // An unmatched parenthesis is no error here: the word is taken as it is.
    if (pendingErrorCode() == err::UnmatchedParenthesis) clearError();
    if (word.empty() || word.text()[0] == '\'') return false;
    for (const char* declaration : DeclarationWords)
        if (std::strcmp(word.text(), declaration) == 0) return false;
    return true;
}

TextObject::TextObject() {
    allocData(1);
    if (data != nullptr) data[0] = '\0';
}

TextObject::TextObject(diskBuffer& record, int fileVersion) : TextObject() {
    windowOwned = 0;
    if (errorPending()) return;
    record.setPosition(0);
    record.getShort(); // reserved
    const std::int32_t n = record.getInt();
    if (fileVersion > LastVersionWithoutTextFlags) {
        wideLines = record.getShort() != 0 ? 1 : 0;
        fixedFont = record.getShort() != 0 ? 1 : 0;
    }
    if (errorPending()) return;
    // The text is the rest of the record; a length beyond it is a damaged record.
    const std::int64_t rest = record.size() - record.position();
    if (n < 0 || n > rest) {
        raiseError(err::NotWorkfileFormat);
        return;
    }
    setText(reinterpret_cast<const char*>(record.bytes() + record.position()),
            static_cast<std::uint32_t>(n));
    changed = 0;
}

int TextObject::save(workIOFile& file) {
    return saveTextRecord(file, RecordClassTextObject);
}

int TextObject::saveTextRecord(workIOFile& file, int recordClass) {
    commitEdits();
    if (errorPending()) return 0;
    DiskLink& target = file.saveTarget();
    diskBuffer record(file, recordClass, TextRecordHeadSize + std::int64_t(length_) + 1);
    record.putShort(0);
    record.putInt(static_cast<std::int32_t>(length_));
    record.putShort(static_cast<std::int16_t>(wideLines));
    record.putShort(static_cast<std::int16_t>(fixedFont));
    record.putBytes(text(), std::int64_t(length_) + 1);
    if (errorPending()) return 0;
    record.writeRecord(target);
    return errorPending() ? 0 : 1;
}

const NobAttr& TextObject::viewProcTable() const {
    static const KeywordEntry words[] = {{"TEXT", 0, 0}, {nullptr, -1, -1}};
    static const NobAttr attributes(words, nullptr, 810, nullptr, nullptr, nullptr);
    return attributes;
}

nobject* TextObject::makeView(int n, int report) {
    return selfOrLabelView(*this, n, report);
}

nobject* TextObject::view(int n) {
    nobject* shown = makeView(n, 1);
    if (shown != this) return shown;
    auto* copy = new TextObject;
    copy->setText(text(), length_);
    if (errorPending()) {
        delete copy;
        return nullptr;
    }
    return copy;
}

void TextObject::print(const vstring& title, int, TBaseWindow*) {
    if (errorPending()) return;
    if (applyOutputRedirection(*this) != 0 || errorPending()) return;
    ui::current().showText(std::string_view(title.text(), static_cast<std::size_t>(title.length())),
                           std::string_view(text(), length_));
}

viewObject* TextObject::freezeCopy() {
    if (errorPending()) return nullptr;
    auto* copy = new TextObject;
    copy->windowOwned = 0;
    copy->wideLines = wideLines;
    copy->fixedFont = fixedFont;
    copy->setText(text(), length_);
    if (errorPending()) {
        delete copy;
        return nullptr;
    }
    return copy;
}

const char* TextObject::text() const {
    return data != nullptr ? data : "";
}

void TextObject::reserve(std::uint32_t n) {
    if (errorPending()) return;
    const std::int64_t wanted = ObjectHeaderSize + static_cast<std::int64_t>(n) + 1;
    if (blockSize() >= wanted) return;
    // Grow by half again, so that appending line by line stays linear.
    const std::int64_t grown = std::max<std::int64_t>(wanted, blockSize() + blockSize() / 2);
    objectAllocator().reallocateBuffer(grown, *this);
}

void TextObject::setText(const char* bytes, std::uint32_t n) {
    length_ = 0;
    if (data != nullptr) data[0] = '\0';
    reserve(n);
    if (errorPending() || data == nullptr) return;
    if (n > 0) std::memcpy(data, bytes, n);
    length_ = n;
    data[n] = '\0';
    readPosition = 0;
}

void TextObject::appendLine(const vstring& line) {
    if (errorPending()) return;
    const auto n = static_cast<std::uint32_t>(line.length());
    reserve(length_ + n + 2);
    if (errorPending() || data == nullptr) return;
    std::memcpy(data + length_, line.text(), n);
    data[length_ + n] = '\r';
    data[length_ + n + 1] = '\n';
    length_ += n + 2;
    data[length_] = '\0';
}

std::uint32_t TextObject::appendBuffer(const TextObject* source) {
    if (errorPending() || source == nullptr) return 0;
    const std::uint32_t n = source->textLength();
    const std::string copy(source->text(), n); // the source may be this object
    reserve(length_ + n);
    if (errorPending() || data == nullptr) return 0;
    std::memcpy(data + length_, copy.data(), n);
    length_ += n;
    data[length_] = '\0';
    return n;
}

void TextObject::appendBytes(const ByteBuffer& bytes) {
    if (errorPending()) return;
    const std::uint32_t n = bytes.length();
    reserve(length_ + n);
    if (errorPending() || data == nullptr) return;
    std::memcpy(data + length_, bytes.bytes(), n);
    length_ += n;
    data[length_] = '\0';
}

void TextObject::storeEditedText(const char* bytes, std::uint32_t n) {
    setText(bytes, n);
    hasIndex_ = false;
}

void TextObject::writeLine(const vstring& line) {
    if (editorPane != nullptr)
        editorPane->appendLine(line);
    else
        appendLine(line);
}

void TextObject::appendText(const TextObject* source) {
    if (errorPending() || source == nullptr) return;
    if (editorPane != nullptr)
        editorPane->insertText(source->text(), source->textLength());
    else
        appendBuffer(source);
}

const vstring* TextObject::emitLine(std::uint32_t start, std::uint32_t end) {
    vstring& out = nextLineString();
    out = vstring(data + start, static_cast<int>(end - start));
    out.tabsToBlanks();
    return &out;
}

const vstring* TextObject::nextLine(bool keepBlank, std::uint32_t limit) {
    if (errorPending() || data == nullptr || readPosition >= length_) return nullptr;
    const std::uint32_t end = (limit == 0 || limit > length_) ? length_ : limit;
    std::uint32_t p = readPosition;
    if (!keepBlank) {
        for (;;) {
            while (p < end && static_cast<unsigned char>(data[p]) <= 32)
                ++p;
            if (p >= end) {
                readPosition = p;
                return nullptr;
            }
            std::uint32_t q = p;
            while (q < end && !endsLine(data[q]))
                ++q;
            readPosition = q;
            if (q > p) return emitLine(p, q);
            p = q;
        }
    }
    // Step over the line end the last line stopped on: CR LF and LF CR count
    // as one, and so does a NUL.
    if (p < end && endsLine(data[p])) {
        const char c = data[p++];
        if (p < end && ((c == '\r' && data[p] == '\n') || (c == '\n' && data[p] == '\r'))) ++p;
    }
    std::uint32_t q = p;
    while (q < end && !endsLine(data[q]))
        ++q;
    readPosition = q;
    return emitLine(p, q);
}

const vstring* TextObject::firstLine(bool keepBlank) {
    commitEdits();
    readPosition = 0;
    return nextLine(keepBlank, 0);
}

int TextObject::countLines() {
    int n = 0;
    for (const vstring* line = firstLine(false); line != nullptr; line = nextLine(false))
        ++n;
    return n;
}

const vstring* TextObject::nextEquationLine() {
    for (const vstring* line = nextLine(false); line != nullptr; line = nextLine(false)) {
        if (!isSpecificationLine(*line)) continue;
        // A comment after the statement is cut off, apostrophe and all,
        // with the blanks before it: the callers parse one statement.
        const int quote = line->findChar('\''); // 1-based, 0 when none
        if (quote == 0) return line;
        int cut = quote - 1;
        while (cut > 0 && static_cast<unsigned char>(line->text()[cut - 1]) <= 32)
            --cut;
        vstring& out = nextLineString();
        out = vstring(line->text(), cut);
        return &out;
    }
    return nullptr;
}

const vstring* TextObject::firstEquationLine() {
    commitEdits();
    readPosition = 0;
    return nextEquationLine();
}

int TextObject::indexLines() {
    const int n = countLines();
    if (n == 0) return 0;
    index_.assign(static_cast<std::size_t>(n), 0);
    readPosition = 0;
    for (int i = 1; i < n; ++i) {
        nextLine(false);
        index_[static_cast<std::size_t>(i)] = readPosition;
    }
    hasIndex_ = true;
    return n;
}

const vstring* TextObject::lineAt(int n) {
    if (errorPending()) return nullptr;
    if (!hasIndex_) {
        raiseError(err::LineStartsNotSet);
        return nullptr;
    }
    if (n < 0 || n >= static_cast<int>(index_.size())) {
        raiseError(err::MatrixIndexOutOfRange);
        return nullptr;
    }
    readPosition = index_[static_cast<std::size_t>(n)];
    return nextLine(false);
}

int TextObject::currentLineNumber() {
    if (!hasIndex_) {
        raiseError(err::LineStartsNotSet);
        return 0;
    }
    const auto below = std::lower_bound(index_.begin(), index_.end(), readPosition);
    return static_cast<int>(below - index_.begin()) - 1;
}

int TextObject::loadFile(const vstring& path) {
    if (errorPending()) return 0;
    std::string bytes;
    const platform::FileError e = platform::readWholeFile(path.text(), bytes);
    if (e != platform::FileError::None) {
        raiseErrorArgs(e == platform::FileError::Other ? err::ErrorReadingFile
                                                       : err::UnableToOpenFile,
                       vstring(), path);
        return 0;
    }
    setText(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    hasIndex_ = false;
    return errorPending() ? 0 : 1;
}

int TextObject::saveFile(const vstring& path) {
    if (errorPending()) return 0;
    const platform::FileError e =
        platform::writeFileAtomically(path.text(), std::string_view(text(), length_));
    if (e == platform::FileError::NotAFile) {
        raiseUnableToWrite(path, e);
        return 0;
    }
    if (e != platform::FileError::None) {
        raiseErrorArgs(err::ErrorWritingFile, vstring(), path);
        return 0;
    }
    changed = 0;
    return 1;
}
