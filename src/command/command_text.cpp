// command_text.cpp - the token readers of command texts, and the PARAM command.
//
// The readers work on the bytes of the text; a character counts as blank
// when its code is at most 32 (isTextBlank), so bytes from 128 up (the
// accented letters of the code page) are part of the token they stand in.
#include "command/command_text.h"

#include "command/options.h"
#include "core/pending_error.h"
#include "core/text_utils.h"
#include "numeric/matrix.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cstring>

namespace {

bool isBlankChar(char c) {
    return isTextBlank(c);
}

bool isOperatorChar(char c) {
    switch (c) {
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
    case '>':
    case '<':
    case '=':
    case '.':
        return true;
    default:
        return false;
    }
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
    const char* s = text();
    const int n = length();
    int i = position_ < n ? position_ : n;
    // With the blank as delimiter every blank ends the token; with another
    // delimiter only that character (and the end) does.
    const unsigned stopLevel = delimiter == ' ' ? 32 : 0;
    while (i < n && isBlankChar(s[i]))
        ++i;
    previous_ = i;
    const int start = i;
    int depth = 0;
    bool quoted = false;
    bool unmatchedClose = false;
    while (i < n && i - start < MaxTokenLength) {
        const char c = s[i];
        const bool open = depth > 0 || quoted;
        if (!((static_cast<unsigned char>(c) > stopLevel && c != delimiter) || (open && c != '\0')))
            break;
        if (!raw) {
            if (c == '@' && depth == 0 && !quoted && (i + 1 >= n || isBlankChar(s[i + 1]))) break;
            if (c == '"') quoted = !quoted;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) {
                if (!raw) {
                    unmatchedClose = true;
                    ++i;
                    break;
                }
            } else {
                --depth;
                if (depth == 0 && !quoted && delimiter == ' ' &&
                    !(i + 1 < n && isOperatorChar(s[i + 1]))) {
                    ++i;
                    break;
                }
            }
        }
        ++i;
    }
    int end = i;
    while (i < n && isBlankChar(s[i]))
        ++i;
    if (i < n && s[i] == delimiter) {
        ++i;
        while (end > start && isBlankChar(s[end - 1]))
            --end;
    }
    position_ = i;
    vstring& out = nextTempString();
    out.assignPart(*this, start, end - start);
    if (!raw) {
        if (unmatchedClose || depth > 0)
            raiseError(err::UnmatchedParenthesis);
        else if (quoted)
            raiseError(err::UnmatchedQuotes);
    }
    return out;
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
