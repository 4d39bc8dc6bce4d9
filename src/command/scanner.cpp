// scanner.cpp - the scanner of expression lines.
//
// A hand-coded scanner with the behaviour of a longest-match lexical
// automaton: at each point every rule of the current start condition is
// tried, the longest match wins (trailing context counts towards the length
// but stays unread), and on equal length the earlier rule. Rules marked as
// line-start rules apply only to the first token of the text. The rules, in
// priority order:
//
//    0  line start: "@" and the rest of the line, newline included: skipped
//    1  "'" and the rest of the line: a comment, skipped
//  2,3  newline in REST or MEMBER: back to INITIAL; EOL
//    4  newline: EOL
//    5  QUOTED: text up to the closing double quote or the newline: STRING
//    6  the double quote: QUOTED
//    7  line start: FOR and blanks, followed by % and a name character: FOR
//    8  FORVAR: %name and blanks: the loop variable as a literal; REST
//    9  REST: the rest of the line, comment cut: the list as a literal
// 10,11 "(" and ")": counted, then the character
//   12  line start: blanks and "=": LINEEQUALS
// 13-19 relations
//   20  NA before a delimiter: NUMBER (the missing value)
// 21-23 line start: a word before blanks and "=": an assignment target
// 24-26 line start: a word before a delimiter: a statement word
//   27  MEMBER: "."
// 28,29 MEMBER: a member word; back to INITIAL
// 30-33 a word before ".": MEMBER
// 34-37 a word before a delimiter
//   38  a number
// 39,40 the single characters ( ) * + , - / ^ and "="
//   41  blanks: skipped
//   42  anything else: error 14
//
// Letters are A to Z, a to z, "_" and the bytes from 128 up; name characters
// add the digits and "$". Words are plain (a letter, then name characters),
// with variable parts (!name, %name, {!name} or {%name} after the first
// character), variable words (starting with such a part) and @-words. Names
// become symbols of the running handler's tables as they are met.
#include "command/scanner.h"

#include "core/keyword_table.h"
#include "command/line_runner.h"
#include "command/program_variables.h"
#include "core/na.h"
#include "core/nobject.h"
#include "core/number_text.h"
#include "core/pending_error.h"
#include "core/text_utils.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

TokenValue tokenValue{};
int parenDepth = 0;
int atStatementStart = 1;
Symbol* memberObject = nullptr;

namespace {

constexpr int MaxAssignmentWord = 255;

// Rule numbers with actions.
enum Rule : int {
    RuleAtLine = 0,
    RuleComment = 1,
    RuleRestNewline = 2,
    RuleMemberNewline = 3,
    RuleNewline = 4,
    RuleQuoted = 5,
    RuleQuote = 6,
    RuleFor = 7,
    RuleForVariable = 8,
    RuleRest = 9,
    RuleOpen = 10,
    RuleClose = 11,
    RuleLineEquals = 12,
    RuleRelation = 13,
    RuleNA = 20,
    RuleAssignWord = 21,    // 21 to 23
    RuleStatementWord = 24, // 24 to 26
    RuleMemberDot = 27,
    RuleMemberWord = 28, // 28, 29
    RuleObjectWord = 30, // 30 to 33
    RuleWord = 34,       // 34 to 37
    RuleNumber = 38,
    RuleChar = 39,
    RuleEquals = 40,
    RuleBlanks = 41,
    RuleOther = 42,
};

enum WordKind : int {
    NoWord = -1,
    VariablePartsWord = 0,
    VariableWord = 1,
    AtWord = 2,
    PlainWord = 3
};

// Letters: A to Z, a to z, "_" and every byte from 128 up, the letters and
// signs of the code page; the same rule as every other reader of engine text,
// so an accented letter is part of the word it stands in.
bool isLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 128;
}

bool isNameChar(unsigned char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '$';
}

bool isDelimiter(unsigned char c) {
    return c == '\n' || c == '\t' || c == ' ' || (c != 0 && std::strchr("'()*+,-/<=>^", c));
}

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool isSpaceOrTab(unsigned char c) {
    return c == ' ' || c == '\t';
}

int upper(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

// The text without blanks and control characters at either end; bytes from
// 128 up are letters of the code page and stay.
vstring trimmedText(const vstring& text) {
    vstring out(text);
    trimTextBlanks(out);
    return out;
}

int tokenOfSymbolType(int type) {
    if (type == Token::SCALARMEMBER || type == Token::MATRIXMEMBER || type == Token::MEMBER2)
        return type;
    return Token::NAME;
}

// A view of the scan buffer; reading past its end gives 0, which no rule takes.
struct Text {
    const std::string& s;
    unsigned char at(std::size_t i) const {
        return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
    }
};

// The length of a variable part at i (!name, %name, {!name}, {%name}), 0 when none.
std::size_t variablePart(const Text& t, std::size_t i) {
    unsigned char c = t.at(i);
    if ((c == '!' || c == '%') && isNameChar(t.at(i + 1))) {
        std::size_t k = i + 1;
        while (isNameChar(t.at(k)))
            ++k;
        return k - i;
    }
    if (c == '{' && (t.at(i + 1) == '!' || t.at(i + 1) == '%') && isNameChar(t.at(i + 2))) {
        std::size_t k = i + 2;
        while (isNameChar(t.at(k)))
            ++k;
        return t.at(k) == '}' ? k + 1 - i : 0;
    }
    return 0;
}

// The word at i and its kind; 0 and NoWord when none starts there.
std::size_t wordAt(const Text& t, std::size_t i, WordKind& kind) {
    kind = NoWord;
    std::size_t j = i;
    if (t.at(j) == '@') {
        if (!isLetter(t.at(j + 1))) return 0;
        j += 2;
        while (isNameChar(t.at(j)))
            ++j;
        kind = AtWord;
        return j - i;
    }
    if (std::size_t v = variablePart(t, j)) {
        kind = VariableWord;
        j += v;
    } else if (isLetter(t.at(j))) {
        kind = PlainWord;
        ++j;
    } else {
        return 0;
    }
    for (;;) {
        if (isNameChar(t.at(j))) {
            ++j;
        } else if (std::size_t v = variablePart(t, j)) {
            j += v;
            if (kind == PlainWord) kind = VariablePartsWord;
        } else {
            break;
        }
    }
    return j - i;
}

std::size_t numberAt(const Text& t, std::size_t i) {
    std::size_t j = i;
    if (isDigit(t.at(j))) {
        while (isDigit(t.at(j)))
            ++j;
        if (t.at(j) == '.' && isDigit(t.at(j + 1))) {
            ++j;
            while (isDigit(t.at(j)))
                ++j;
        }
    } else if (t.at(j) == '.' && isDigit(t.at(j + 1))) {
        ++j;
        while (isDigit(t.at(j)))
            ++j;
    } else {
        return 0;
    }
    if (t.at(j) == 'E' || t.at(j) == 'e') {
        std::size_t k = j + 1;
        if (t.at(k) == '+' || t.at(k) == '-') ++k;
        if (isDigit(t.at(k))) {
            while (isDigit(t.at(k)))
                ++k;
            j = k;
        }
    }
    return j - i;
}

std::size_t lineEnd(const Text& t, std::size_t i) {
    std::size_t j = i;
    while (j < t.s.size() && t.s[j] != '\n')
        ++j;
    return j;
}

// True when the text (a word and the rest of its line) assigns to the word.
bool looksLikeAssignment(const std::string& text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    int depth = 0;
    for (;;) {
        while (i < n && i < MaxAssignmentWord) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (c <= 32 || c == '@' || (c == '=' && depth == 0)) break;
            if (c == '(') ++depth;
            if (c == ')') --depth;
            ++i;
        }
        if (i >= n || i >= MaxAssignmentWord || text[i] != ' ') break;
        while (i < n && text[i] == ' ')
            ++i;
        if (i < n && (text[i] == '(' || depth > 0)) continue;
        break;
    }
    return i < n && text[i] == '=' && depth == 0;
}

} // namespace

struct MyScan::Match {
    int rule = -1;
    std::size_t text = 0;  // characters consumed
    std::size_t total = 0; // with the trailing context
};

MyScan::MyScan(int capacity) : size_(capacity < 20 ? 20 : capacity) {
    buffer_.reserve(static_cast<std::size_t>(size_) + 2);
}

MyScan::~MyScan() = default;

void MyScan::setText(const vstring& text) {
    position_ = 0;
    charCount_ = 0;
    abort_ = 0;
    if (text.length() > size_) {
        source_.clear();
        buffer_.clear();
        // The length and the limit tell the user how much to split off.
        std::string where = "(" + std::to_string(text.length()) +
                            " characters; an expression line holds at most " +
                            std::to_string(size_) + ")";
        raiseErrorArgs(err::LineTooLong, vstring(),
                       vstring(where.data(), static_cast<int>(where.size())));
        return;
    }
    source_ = text;
    buffer_.assign(text.text(), static_cast<std::size_t>(text.length()));
    for (char& c : buffer_)
        if (c == '\0') c = '\n';
    buffer_.push_back('\n');
}

void MyScan::restart() {
    parenDepth = 0;
    atStatementStart = 1;
    startCondition_ = ScanInitial;
    lineNumber_ = 1;
    abort_ = 0;
}

void MyScan::error(const char* message) {
    (void)message; // the message of a scanner failure is always the syntax error
    parenDepth = 0;
    raiseErrorIfNone(err::SyntaxError);
    source_.clear();
    skipLine();
}

void MyScan::fatal(const char* message) {
    error(message);
    abort_ = 1;
}

// Moves to the newline that ends the current line and keeps it for the next
// token; nothing after it is read.
void MyScan::skipLine() {
    std::size_t end = lineEnd(Text{buffer_}, position_);
    if (end < buffer_.size()) buffer_.resize(end + 1);
    position_ = end;
}

void MyScan::parenthesesCheck() {
    if (parenDepth != 0 && !errorPending()) raiseError(err::UnmatchedParenthesis);
    parenDepth = 0;
}

MyScan::Match MyScan::longestMatch(bool lineStart) const {
    const Text t{buffer_};
    const std::size_t i = position_;
    const unsigned char c = t.at(i);
    Match best;
    auto offer = [&best](int rule, std::size_t text, std::size_t total) {
        if (best.rule < 0 || total > best.total || (total == best.total && rule < best.rule)) {
            best.rule = rule;
            best.text = text;
            best.total = total;
        }
    };
    WordKind kind = NoWord;
    switch (startCondition_) {
    case ScanQuoted: {
        std::size_t j = i;
        while (j < t.s.size() && t.s[j] != '"' && t.s[j] != '\n')
            ++j;
        offer(RuleQuoted, j - i, j - i + 1);
        return best;
    }
    case ScanForVar:
        if (c == '%' && isNameChar(t.at(i + 1))) {
            std::size_t j = i + 1;
            while (isNameChar(t.at(j)))
                ++j;
            while (isSpaceOrTab(t.at(j)))
                ++j;
            offer(RuleForVariable, j - i, j - i);
        }
        return best;
    case ScanRest:
        if (c == '\n') {
            offer(RuleRestNewline, 1, 1);
        } else {
            std::size_t j = lineEnd(t, i);
            offer(RuleRest, j - i, j - i);
        }
        return best;
    case ScanMember:
        if (c == '\n') offer(RuleMemberNewline, 1, 1);
        if (c == '.') offer(RuleMemberDot, 1, 1);
        if (std::size_t n = wordAt(t, i, kind); n && (kind == PlainWord || kind == AtWord))
            offer(kind == PlainWord ? RuleMemberWord : RuleMemberWord + 1, n, n);
        return best;
    default:
        break;
    }

    // INITIAL.
    if (lineStart && c == '@') {
        std::size_t j = lineEnd(t, i);
        offer(RuleAtLine, j - i + 1, j - i + 1);
    }
    if (c == '\'') {
        std::size_t j = lineEnd(t, i);
        offer(RuleComment, j - i, j - i);
    }
    if (c == '\n') offer(RuleNewline, 1, 1);
    if (c == '"') offer(RuleQuote, 1, 1);
    if (lineStart && upper(t.at(i)) == 'F' && upper(t.at(i + 1)) == 'O' &&
        upper(t.at(i + 2)) == 'R' && isSpaceOrTab(t.at(i + 3))) {
        std::size_t j = i + 3;
        while (isSpaceOrTab(t.at(j)))
            ++j;
        if (t.at(j) == '%' && isNameChar(t.at(j + 1))) offer(RuleFor, j - i, j - i + 2);
    }
    if (c == '(') offer(RuleOpen, 1, 1);
    if (c == ')') offer(RuleClose, 1, 1);
    if (lineStart) {
        std::size_t j = i;
        while (isSpaceOrTab(t.at(j)))
            ++j;
        if (t.at(j) == '=') offer(RuleLineEquals, j - i + 1, j - i + 1);
    }
    {
        const unsigned char d = t.at(i + 1);
        if (c == '>' && d == '=') offer(RuleRelation, 2, 2);
        if (c == '>') offer(RuleRelation + 1, 1, 1);
        if (c == '<' && d == '=') offer(RuleRelation + 2, 2, 2);
        if (c == '<') offer(RuleRelation + 3, 1, 1);
        if (c == '=' && d == '=') offer(RuleRelation + 4, 2, 2);
        if (c == '<' && d == '>') offer(RuleRelation + 5, 2, 2);
        if (c == '>' && d == '<') offer(RuleRelation + 6, 2, 2);
    }
    if (upper(c) == 'N' && upper(t.at(i + 1)) == 'A' && isDelimiter(t.at(i + 2)))
        offer(RuleNA, 2, 3);
    if (lineStart) {
        std::size_t j = i;
        while (isSpaceOrTab(t.at(j)))
            ++j;
        if (std::size_t n = wordAt(t, j, kind); n && kind != AtWord) {
            // The three kinds of line-start words: variable parts, variable, plain.
            const int order = kind == PlainWord ? 2 : static_cast<int>(kind);
            std::size_t end = j + n;
            std::size_t k = end;
            while (isSpaceOrTab(t.at(k)))
                ++k;
            if (t.at(k) == '=') offer(RuleAssignWord + order, end - i, k + 1 - i);
            if (isDelimiter(t.at(end))) offer(RuleStatementWord + order, end - i, end + 1 - i);
        }
    }
    if (std::size_t n = wordAt(t, i, kind)) {
        // Variable parts, variable, @-word, plain: the order of their rules.
        const int order = static_cast<int>(kind);
        if (t.at(i + n) == '.') offer(RuleObjectWord + order, n, n + 1);
        if (isDelimiter(t.at(i + n))) offer(RuleWord + order, n, n + 1);
    }
    if (std::size_t n = numberAt(t, i)) offer(RuleNumber, n, n);
    if (c != 0 && std::strchr("()*+,-/^", c)) offer(RuleChar, 1, 1);
    if (c == '=') offer(RuleEquals, 1, 1);
    if (isSpaceOrTab(c)) {
        std::size_t j = i;
        while (isSpaceOrTab(t.at(j)))
            ++j;
        offer(RuleBlanks, j - i, j - i);
    }
    if (i < t.s.size() && c != '\n') offer(RuleOther, 1, 1);
    return best;
}

int MyScan::runScanner() {
    if (abort_) return Token::ABORTED;
    for (;;) {
        if (position_ >= buffer_.size()) return Token::END;
        const bool lineStart = position_ == 0 || buffer_[position_ - 1] == '\n';
        Match match = longestMatch(lineStart);
        if (match.total >= static_cast<std::size_t>(size_)) {
            fatal("Token buffer overflow");
            return Token::ABORTED;
        }
        if (match.rule < 0) {
            // No rule takes the character: it is passed over.
            ++position_;
            ++charCount_;
            continue;
        }
        const int start = static_cast<int>(position_);
        position_ += match.text;
        charCount_ += static_cast<int>(match.text);
        int token = runAction(match, start);
        if (token != -1) return token;
    }
}

int MyScan::symbolToken(int token) {
    if (errorPending()) {
        tokenValue.code = pendingErrorCode();
        return Token::SCANERROR;
    }
    return token;
}

// The action of a rule for the token text at start; -1 when the rule makes no token.
int MyScan::runAction(const Match& match, int start) {
    const vstring text(buffer_.data() + start, static_cast<int>(match.text));
    const int rule = match.rule;
    switch (rule) {
    case RuleAtLine:
    case RuleComment:
    case RuleBlanks:
        return -1;
    case RuleRestNewline:
    case RuleMemberNewline:
        memberObject = nullptr;
        startCondition_ = ScanInitial;
        [[fallthrough]];
    case RuleNewline:
        atStatementStart = 1;
        parenthesesCheck();
        ++lineNumber_;
        tokenValue.code = Token::EOL;
        return Token::EOL;
    case RuleQuoted: {
        startCondition_ = ScanInitial;
        int token = stringLiteral(text, false);
        // The closing quote, or the newline that stands in for it.
        if (position_ < buffer_.size() && buffer_[position_] == '"') {
            ++position_;
            ++charCount_;
        } else if (!errorPending()) {
            raiseError(err::UnmatchedQuotes);
            parenthesesCheck();
        }
        return token;
    }
    case RuleQuote:
        startCondition_ = ScanQuoted;
        return -1;
    case RuleFor:
        startCondition_ = ScanForVar;
        tokenValue.code = Token::FOR;
        return Token::FOR;
    case RuleForVariable:
        startCondition_ = ScanRest;
        return stringLiteral(text, true);
    case RuleRest: {
        startCondition_ = ScanInitial;
        vstring list(text);
        if (int cut = findCommentStart(list.text())) list = vstring(list.text(), cut - 1);
        return stringLiteral(list, false);
    }
    case RuleOpen:
    case RuleClose:
        parenDepth += rule == RuleOpen ? 1 : -1;
        tokenValue.code = buffer_[static_cast<std::size_t>(start)];
        return tokenValue.code;
    case RuleLineEquals:
        atStatementStart = 0;
        tokenValue.code = Token::LINEEQUALS;
        return Token::LINEEQUALS;
    case RuleNA:
        tokenValue.number = NA;
        return Token::NUMBER;
    case RuleMemberDot:
        tokenValue.code = '.';
        return '.';
    case RuleMemberWord:
    case RuleMemberWord + 1: {
        startCondition_ = ScanInitial;
        int token = wordToken(text, true);
        memberObject = nullptr;
        return token;
    }
    case RuleNumber: {
        std::string digits(text.text(), static_cast<std::size_t>(text.length()));
        tokenValue.number = readDouble(digits.c_str());
        if (!std::isfinite(tokenValue.number)) {
            // A literal beyond the range of a double overflows, as a result
            // beyond it does; it is not read as a missing value.
            parenDepth = 0;
            raiseErrorIfNone(err::Overflow);
            source_.clear();
            skipLine();
            tokenValue.code = pendingErrorCode();
            return Token::SCANERROR;
        }
        return Token::NUMBER;
    }
    case RuleChar:
        tokenValue.code = buffer_[static_cast<std::size_t>(start)];
        return tokenValue.code;
    case RuleEquals:
        atStatementStart = 0;
        tokenValue.code = '=';
        return '=';
    case RuleOther:
        error("Syntax error");
        tokenValue.code = pendingErrorCode();
        return Token::SCANERROR;
    default:
        break;
    }
    if (rule >= RuleRelation && rule < RuleRelation + 7) {
        static constexpr int relations[7] = {Token::GE, Token::GT, Token::LE, Token::LT,
                                             Token::EQ, Token::NE, Token::NE};
        tokenValue.code = relations[rule - RuleRelation];
        return tokenValue.code;
    }
    if (rule >= RuleAssignWord && rule < RuleAssignWord + 3)
        return lineStartWordToken(text, true, start);
    if (rule >= RuleStatementWord && rule < RuleStatementWord + 3)
        return lineStartWordToken(text, false, start);
    if (rule >= RuleObjectWord && rule < RuleObjectWord + 4) {
        startCondition_ = ScanMember;
        int token = wordToken(text, false);
        memberObject = nullptr;
        if (!errorPending() && (token == Token::NAME || token == Token::SCALARMEMBER ||
                                token == Token::MATRIXMEMBER || token == Token::MEMBER2))
            memberObject = tokenValue.symbol;
        return token;
    }
    return wordToken(text, false); // rules 34 to 37
}

int MyScan::wordToken(const vstring& text, bool member) {
    const vstring word = upperTrimmed(text);
    int remembered = 0;
    if (!member) {
        int value = 0;
        if (int token = lookupKeyword(expressionKeywords, word, &value)) {
            tokenValue.code = value;
            return token;
        }
        remembered = lookupKeyword(equationMemberKeywords, word);
    } else {
        workfile* wf = currentWorkfile();
        if (!wf) {
            tokenValue.code = err::NoWorkfile;
            return Token::SCANERROR;
        }
        nobject* owner = nullptr;
        if (memberObject && !errorPending()) {
            vstring name(memberObject->name);
            if (memberObject->type == SymbolComputedName && runningHandler) {
                runningHandler->substituteBraces(name);
                runningHandler->substitutePercents(name);
            }
            vstring upperName;
            upperName.assignUpper(name.text());
            if (!errorPending()) owner = wf->findObject(upperName.text(), 0, false);
        }
        if (owner && !errorPending()) {
            remembered = owner->memberToken(word);
            // An @-word after an object's name can only be a data member:
            // one the object does not have is refused as such, not read as
            // a name that leaves the line a syntax error.
            if (word[0] == '@' && tokenOfSymbolType(remembered) == Token::NAME) {
                raiseErrorArgs(err::NotMemberOrProcedure, word, vstring(owner->nameText()));
                tokenValue.code = pendingErrorCode();
                return Token::SCANERROR;
            }
        } else {
            remembered = lookupKeyword(equationMemberKeywords, word);
            if (remembered == 0) remembered = Token::NAME;
        }
    }
    if (!runningHandler) {
        raiseErrorTexts(err::NotYetImplemented, "", "(names outside a running program)");
        tokenValue.code = pendingErrorCode();
        return Token::SCANERROR;
    }
    Symbol* symbol = runningHandler->declareVariable(word, remembered);
    if (errorPending()) {
        tokenValue.code = pendingErrorCode();
        return Token::SCANERROR;
    }
    tokenValue.symbol = symbol;
    return tokenOfSymbolType(remembered);
}

int MyScan::lineStartWordToken(const vstring& text, bool assignment, int start) {
    int token = 0;
    if (assignment) {
        token = wordToken(text, false);
        if (token == Token::NAME && !errorPending()) {
            const Symbol* symbol = tokenValue.symbol;
            if (symbol->type == SymbolNewName ||
                (symbol->type == SymbolComputedName && symbol->extra == SymbolNewName)) {
                const vstring word = upperTrimmed(text);
                raiseErrorArgs(err::NotDefinedOrIllegalCommand, word, vstring());
                tokenValue.code = err::NotDefinedOrIllegalCommand;
                token = Token::SCANERROR;
            }
        }
    } else {
        const vstring word = upperTrimmed(text);
        int value = 0;
        token = lookupKeyword(programKeywords, word, &value);
        if (token != 0) {
            // The line from this word on, tabs read as blanks.
            std::size_t from = static_cast<std::size_t>(start);
            while (from < buffer_.size() && isSpaceOrTab(static_cast<unsigned char>(buffer_[from])))
                ++from;
            std::size_t end = lineEnd(Text{buffer_}, from);
            std::string rest = buffer_.substr(from, end - from);
            for (char& c : rest)
                if (c == '\t') c = ' ';
            if (looksLikeAssignment(rest)) token = 0;
        }
        if (token != 0)
            tokenValue.code = value;
        else
            token = wordToken(text, false);
        token = symbolToken(token);
    }
    if (token == Token::SCANERROR) skipLine();
    return token;
}

int MyScan::stringLiteral(const vstring& text, bool trim) {
    std::string name = "SLITERAL*";
    const vstring body = trim ? trimmedText(text) : text;
    name.append(body.text(), static_cast<std::size_t>(body.length()));
    name.push_back('*');
    if (!runningHandler) {
        raiseErrorTexts(err::NotYetImplemented, "", "(literals outside a running program)");
        tokenValue.code = pendingErrorCode();
        return Token::SCANERROR;
    }
    Symbol* symbol = runningHandler->declareVariable(
        vstring(name.data(), static_cast<int>(name.size())), SymbolStringLiteral);
    if (errorPending()) {
        tokenValue.code = pendingErrorCode();
        return Token::SCANERROR;
    }
    tokenValue.symbol = symbol;
    return symbol->type;
}
