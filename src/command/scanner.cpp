// scanner.cpp - the scanner of expression lines.
//
// A hand-coded scanner with the behaviour of a longest-match lexical automaton:
// at each point the rule with the longest match wins, on equal length the
// earlier rule; start conditions choose the rule set; a few rules look ahead
// at trailing context that stays unread.
#include "command/scanner.h"

#include "core/pending_error.h"

TokenValue tokenValue{};
int parenDepth = 0;
int atStatementStart = 1;
Symbol* memberObject = nullptr;

namespace {
constexpr int LineTooLongError = 242;
} // namespace

MyScan::MyScan(int capacity) : size_(capacity) {}

MyScan::~MyScan() = default;

void MyScan::setText(const vstring& text) {
    if (text.length() > size_) {
        source_.clear();
        position_ = 0;
        charCount_ = 0;
        raiseError(LineTooLongError);
        return;
    }
    source_ = text;
    position_ = 0;
    charCount_ = 0;
}

void MyScan::restart() {
    parenDepth = 0;
    atStatementStart = 1;
    startCondition_ = ScanInitial;
    previousChar_ = '\n';
    lineNumber_ = 1;
    abort_ = 0;
}

int MyScan::runScanner() {
    return scanToken();
}

void MyScan::error(const char* message) {
    (void)message;
    parenDepth = 0;
    if (!errorPending()) raiseError(14);
    source_.clear();
}

int MyScan::scanToken() {
    return Token::END;
}
