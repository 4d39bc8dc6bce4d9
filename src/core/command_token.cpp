// command_token.cpp - reads the next token of a command text.
#include "core/command_token.h"

#include "core/pending_error.h"

namespace {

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

bool isBlankChar(char c) {
    return isTextBlank(c);
}

} // namespace

vstring& scanCommandToken(const vstring& text, int& position, int& previous, char delimiter,
                          bool raw) {
    const char* s = text.text();
    const int n = text.length();
    int i = position < n ? position : n;
    // With the blank as delimiter every blank ends the token; with another
    // delimiter only that character (and the end) does.
    const unsigned stopLevel = delimiter == ' ' ? 32 : 0;
    while (i < n && isBlankChar(s[i]))
        ++i;
    previous = i;
    const int start = i;
    int depth = 0;
    bool quoted = false;
    bool unmatchedClose = false;
    while (i < n && i - start < MaxCommandTokenLength) {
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
    position = i;
    vstring& out = nextTempString();
    out.assignPart(text, start, end - start);
    if (!raw) {
        if (unmatchedClose || depth > 0)
            raiseError(err::UnmatchedParenthesis);
        else if (quoted)
            raiseError(err::UnmatchedQuotes);
    }
    return out;
}
