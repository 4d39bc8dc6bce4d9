// command_text.cpp - the token readers of command texts, the shared argument rewrites, and PARAM.
//
// The readers work on the bytes of the text; a character counts as blank
// when its code is at most 32 (isTextBlank), so bytes from 128 up (the
// accented letters of the code page) are part of the token they stand in.
// The rewrites (group names into members, the constant term C, chained
// restrictions, names from a pattern) take their lists apart with the
// same blank-delimited token reader, so parenthesised terms such as
// X(-1) or LOG(Y) stay whole.
#include "command/command_text.h"

#include "command/options.h"
#include "core/command_token.h"
#include "core/disk_buffer.h"
#include "core/pending_error.h"
#include "core/text_utils.h"
#include "core/wildcard.h"
#include "core/work_io_file.h"
#include "numeric/matrix.h"
#include "workfile/member_list.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool isBlankChar(char c) {
    return isTextBlank(c);
}

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

vstring& emptyTemp() {
    vstring& out = nextTempString();
    out.clear();
    return out;
}

} // namespace

command& command::operator=(const command& other) {
    return assign(other);
}
command& command::operator=(const vstring& other) {
    return assign(other);
}
command& command::operator=(const char* text) {
    return assignText(text);
}

command& command::assign(const vstring& other) {
    if (&other != this) vstring::assign(other);
    position_ = previous_ = 0;
    return *this;
}

command& command::assignText(const char* text) {
    vstring::assignText(text);
    position_ = previous_ = 0;
    return *this;
}

void command::setPosition(int position) {
    if (position < 0) position = 0;
    if (position > length()) position = length();
    position_ = position;
    previous_ = position;
}

vstring& command::nextToken(char delimiter, bool raw) {
    return scanCommandToken(*this, position_, previous_, delimiter, raw);
}

vstring& command::nextWord() {
    const char* s = text();
    const int n = length();
    int i = position_ < n ? position_ : n;
    while (i < n && isBlankChar(s[i]))
        ++i;
    previous_ = i;
    const int start = i;
    if (i >= n) {
        position_ = i;
        return emptyTemp();
    }
    if (isDelimiterChar(s[i])) {
        position_ = i + 1;
        vstring& out = nextTempString();
        out.assignPart(*this, start, 1);
        return out;
    }
    ++i;
    while (i < n && i - start < MaxTokenLength && !isDelimiterChar(s[i]))
        ++i;
    const int end = i;
    while (i < n && isBlankChar(s[i]))
        ++i;
    position_ = i;
    vstring& out = nextTempString();
    out.assignPart(*this, start, end - start);
    return out;
}

vstring& command::nextField() {
    if (errorPending()) return emptyTemp();
    const char* s = text();
    const int n = length();
    int i = position_ < n ? position_ : n;
    previous_ = i;
    while (i < n && isWhiteSpace(s[i]))
        ++i;
    vstring field;
    char* buffer = field.allocate(n - i);
    int count = 0;
    bool quoted = false;
    bool closedQuote = false;
    while (i < n) {
        const char c = s[i];
        if (c == '"') {
            ++i;
            if (quoted) {
                closedQuote = true;
                break;
            }
            quoted = true;
            continue;
        }
        if (!quoted && (isWhiteSpace(c) || c == ',')) break;
        if (static_cast<unsigned char>(c) >= 32) buffer[count++] = c;
        ++i;
    }
    if (closedQuote) quoted = false;
    if (i < n && (isWhiteSpace(s[i]) || s[i] == ',')) ++i;
    position_ = i;
    vstring& out = nextTempString();
    out.assignPart(field, 0, count);
    if (quoted) raiseError(err::UnmatchedQuotes);
    return out;
}

vstring& command::remainder() const {
    const char* s = text();
    const int n = length();
    int i = position_ < n ? position_ : n;
    while (i < n && isBlankChar(s[i]))
        ++i;
    vstring& out = nextTempString();
    out.assignPart(*this, i, n - i);
    return out;
}

int command::countWords() {
    setPosition(0);
    int count = 0;
    while (!nextToken(' ', false).empty() && !errorPending())
        ++count;
    setPosition(0);
    return count;
}

vstring& command::nextParenGroup() {
    const char* s = text();
    const int n = length();
    int i = position_ < n ? position_ : n;
    while (i < n && s[i] == ' ')
        ++i;
    if (errorPending() || i >= n || s[i] != '(') return emptyTemp();
    previous_ = i;
    std::string group;
    int depth = 0;
    bool quoted = false;
    bool closed = false;
    for (; i < n; ++i) {
        const char c = s[i];
        if (c == '"') quoted = !quoted;
        if (!quoted) {
            if (c == '(') ++depth;
            if (c == ')' && --depth == 0) {
                group += c;
                ++i;
                closed = true;
                break;
            }
            if (isTextBlank(c)) continue;
        }
        group += c;
    }
    position_ = i;
    vstring& out = nextTempString();
    out.assignText(group.c_str());
    if (!closed) raiseError(err::SyntaxError);
    return out;
}

vstring& command::nextTarget(char& stop, bool& group) {
    const char* s = text();
    const int n = length();
    int i = 0;
    while (i < n && isBlankChar(s[i]))
        ++i;
    const int start = i;
    while (i < n && !isBlankChar(s[i]) && s[i] != '=' && s[i] != '.' && s[i] != '\'' && s[i] != '(')
        ++i;
    vstring& name = nextTempString();
    name.assignPart(*this, start, i - start);
    stop = i < n ? s[i] : '\0';
    group = false;
    if (i < n && s[i] == '(') {
        int depth = 0;
        int k = i;
        for (; k < n; ++k) {
            if (s[k] == '(')
                ++depth;
            else if (s[k] == ')' && --depth == 0)
                break;
        }
        // A group that never closes is left for the caller's parser.
        if (k < n) {
            group = true;
            i = k + 1;
        }
    }
    while (i < n && isBlankChar(s[i]))
        ++i;
    if (i < n && s[i] == '=') stop = '=';
    previous_ = start;
    position_ = i;
    return name;
}

vstring& command::nextObjectName() {
    vstring& token = nextToken(' ', false);
    const char* s = token.text();
    const char* link = std::strstr(s, "::");
    if (link == nullptr) return token;
    vstring& out = nextTempString();
    out.assignText(link + 2);
    return out;
}

void command::toBraceList() {
    setPosition(0);
    std::string list = "{";
    bool first = true;
    for (;;) {
        const vstring& token = nextToken(' ', false);
        if (token.empty()) break;
        if (!first) list += ", ";
        list += token.text();
        first = false;
    }
    list += "}";
    assignText(list.c_str());
}

void command::normalizeList() {
    std::string list;
    for (const char* p = text(); *p != '\0'; ++p) {
        if (*p == ' ') continue;
        list += *p == ',' ? ' ' : *p;
    }
    vstring stripped(list.c_str());
    stripBraces(stripped);
    assign(stripped);
}

int command::save(workIOFile& file) {
    return writeTextRecord(file, *this, RecordClassCommandString, file.saveTarget());
}

// ---------------------------------------------------------------------------
// Argument rewrites

namespace {

// The blank-delimited tokens of a text, read as the commands read them.
std::vector<std::string> blankTokens(const vstring& text) {
    std::vector<std::string> tokens;
    command words(text);
    for (;;) {
        const vstring& token = words.nextToken(' ', false);
        if (token.empty()) break;
        tokens.emplace_back(token.text());
    }
    return tokens;
}

vstring& temporaryText(const std::string& text) {
    return nextTempString().assignText(text.c_str());
}

} // namespace

vstring& expandGroupNames(const vstring& list) {
    std::string out;
    command words(list);
    workfile* wf = currentWorkfile();
    while (!errorPending()) {
        const vstring token(words.nextToken(' ', false));
        if (token.empty()) break;
        nobject* group = nullptr;
        if (wf != nullptr && std::strchr(token.text(), '?') == nullptr) {
            vstring upper;
            upper.assignUpper(token.text());
            group = wf->findObject(upper.text(), TypeGroup, false);
        }
        if (auto* members = dynamic_cast<var_list*>(group)) {
            out += members->namesText(1, 0).text();
            continue;
        }
        out += token.text();
        out += ' ';
    }
    return temporaryText(out);
}

void placeConstantTerm(vstring& list, int place) {
    std::string out;
    int written = 0;
    bool placed = place < 1;
    for (const std::string& token : blankTokens(list)) {
        if (token == "C") continue;
        if (!placed && written == place - 1) {
            out += "C ";
            placed = true;
        }
        out += token + ' ';
        ++written;
    }
    if (!placed) out += "C ";
    list.assignText(out.c_str());
}

vstring& removeConstantTerm(vstring& list) {
    std::string out;
    for (const std::string& token : blankTokens(list))
        if (token != "C") out += token + ' ';
    list.assignText(out.c_str());
    return list;
}

bool hasConstantTerm(const vstring& text) {
    const char* s = text.text();
    const int n = text.length();
    for (int i = 0; i < n; ++i) {
        if (s[i] != 'C') continue;
        const bool freeBefore = i == 0 || isTextBlank(s[i - 1]);
        const bool freeAfter = i + 1 >= n || isTextBlank(s[i + 1]);
        if (freeBefore && freeAfter) return true;
    }
    return false;
}

void paramCommand(const vstring& text) {
    if (errorPending()) return;
    command line;
    line.assignUpper(text.text());
    line.rewind();
    vstring token(line.nextToken(' ', false));
    if (std::strcmp(token.text(), "PARAM") == 0 || std::strcmp(token.text(), "@PARAM") == 0)
        token = line.nextToken(' ', false);
    while (!errorPending() && !token.empty()) {
        vstring vectorName("C");
        vstring indexText;
        if (isNumberText(token.text())) {
            indexText = token;
        } else {
            vstring* parts = splitOptions(token, nullptr, 0);
            if (errorPending()) return;
            vectorName = token;
            indexText = parts[0];
            if (!isIntegerText(indexText.text())) {
                raiseError(err::ParamStatementError);
                return;
            }
        }
        const vstring value(line.nextToken(' ', false));
        if (errorPending()) return;
        if (!isNumberText(value.text())) {
            raiseError(err::ParamStatementError);
            return;
        }
        workfile* wf = currentWorkfile();
        if (wf == nullptr) {
            raiseErrorTexts(err::NotDefined, vectorName.text(), nullptr);
            return;
        }
        nobject* found = wf->findObject(vectorName.text(), TypeCoef, true);
        if (errorPending() || found == nullptr) return;
        auto* vector = static_cast<BaseMatrix*>(found);
        const long index = indexText.toLong();
        // The elements the vector has, not the room its block happens to hold.
        if (index < 1 || index > vector->cellCount() || vector->cells() == nullptr) {
            raiseErrorTexts(err::MatrixIndexOutOfRange, nullptr, "in Param statement");
            return;
        }
        vector->cells()[index - 1] = parseNumberWithCommas(value.text());
        vector->markModified();
        token = line.nextToken(' ', false);
    }
}
