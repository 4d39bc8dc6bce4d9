// scanner.h - the scanner of expression lines: token codes, token values and MyScan.
//
// The scanner cuts the text of one expression line into tokens for the parser.
// Codes 40 to 94 are the characters themselves ("(" ")" "*" "+" "," "-" "."
// "/" "=" "^"); the named codes below start at 257. The value of the last
// token stands in `tokenValue`: a double for NUMBER, a 32-bit code for keyword
// and error tokens, a `Symbol` pointer for names, literals and member words.
// Each ExecutionHandler owns one MyScan; `runScanner` delivers one token.
#pragma once

#include "core/vstring.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct Symbol;

// Token codes delivered to the parser.
namespace Token {
enum : int {
    END = 0,
    NUMBER = 257,       // number or NA; value: the double
    TYPEWORD = 258,     // declaration type word; value: its type code
    STRING = 260,       // string literal; value: its Symbol
    NAME = 261,         // name; value: its Symbol
    SCALARMEMBER = 263, // member word with a scalar value; value: its Symbol
    MATRIXMEMBER = 264, // member word with a vector or matrix value; value: its Symbol
    MEMBER2 = 265,      // member word written with two indexes; value: its Symbol
    EOL = 266,          // end of the line
    LINEEQUALS = 267,   // "=" at the start of the line
    GE = 269,
    LE = 270,
    EQ = 271,
    NE = 272,
    GT = 273,
    LT = 274,
    OR = 275,
    AND = 276,
    NOT = 277,
    MATPROC = 278,   // matrix procedure word; value: its code
    SCANERROR = 280, // a scanner failure; value: an error code
    CALL = 281,
    FOR = 282,
    IF = 283,
    STEP = 284,
    FLOWWORD = 285, // ELSE, ENDIF, NEXT; value 1201, 1202, 1206
    THEN = 286,
    TO = 287,
    WHILE = 289,
    FUNCTION = 293,  // @-function taking arguments; value: its code
    FUNCTION0 = 294, // @-function without arguments; value: its code
    ABORTED = -2,    // the scan was aborted
};
} // namespace Token

// The semantic value of a token (8 bytes).
union TokenValue {
    double number;
    std::int32_t code;
    Symbol* symbol;
};

// Process-wide scanner state: one line is scanned at a time.
extern TokenValue tokenValue;
extern int parenDepth;
extern int atStatementStart;
extern Symbol* memberObject;

// Start conditions.
enum StartCondition : int {
    ScanInitial = 0,
    ScanQuoted = 2,
    ScanForVar = 4,
    ScanMember = 6,
    ScanRest = 8,
};

// The scanner of one line at a time: the text is set with setText, the scan
// begun with restart, and tokens taken with runScanner.
class MyScan {
  public:
    explicit MyScan(int capacity = 2048);
    ~MyScan();
    MyScan(const MyScan&) = delete;
    MyScan& operator=(const MyScan&) = delete;

    // Takes the line text; over the capacity raises error 242 and leaves the
    // source empty.
    void setText(const vstring& text);
    // The longest text setText takes.
    int capacity() const { return size_; }
    // Begins a new line: no open parentheses, at a statement start, INITIAL.
    void restart();
    // One token: its code (0 at the end of the input, -2 when aborted); its
    // value goes to tokenValue.
    int runScanner();

    // Reports a scanner failure: error 14 unless an error is pending, the
    // source emptied, the input skipped up to the end of the line.
    void error(const char* message);

    int startCondition() const { return startCondition_; }
    int lineNumber() const { return lineNumber_; }
    const vstring& source() const { return source_; }
    bool aborted() const { return abort_ != 0; }

  private:
    struct Match;
    Match longestMatch(bool lineStart) const;
    int runAction(const Match& match, int start);
    void skipLine();
    void fatal(const char* message);

    int wordToken(const vstring& text, bool member);
    int lineStartWordToken(const vstring& text, bool assignment, int start);
    int stringLiteral(const vstring& text, bool trim);
    int symbolToken(int token);
    void parenthesesCheck();

    int size_;
    vstring source_;
    std::string buffer_;       // the source, NUL bytes read as newlines, and the final newline
    std::size_t position_ = 0; // read position in buffer_
    int charCount_ = 0;        // characters consumed
    int startCondition_ = ScanInitial;
    int abort_ = 0;
    int lineNumber_ = 1;
};
