// text_utils.h - tests and rewrites of expression text, dates and times as text.
//
// Plain functions on strings shared by the command language, estimation
// specifications, windows and file readers: names and delimiters,
// parentheses, comments, "=" signs, AND and OR in expression text; object
// names made from outside texts; dates and times of the engine clock as
// text; the clipboard; the text of symbolic expressions. A function that
// computes a text returns a temporary of the calling thread's ring; one
// marked "in place" rewrites its argument. Number formats are in
// number_format.h.
#pragma once

#include "core/vstring.h"

#include <ctime>
#include <string>
#include <vector>
#include <string_view>

// Upper-case letters, digits, "_" and "$".
bool isNameChar(char c);
// NUL, tab, line feed, blank and ( ) * + , - / < = > ^.
bool isDelimiterChar(char c);

// In place: wraps the text in "(" and ")" unless, with a trailing argument
// group taken off, it is a plain name (X, LOG(X) stay; X+1 becomes (X+1)).
void parenthesizeExpression(vstring& text);
// In place: replaces every occurrence of search (or the first only),
// left to right without re-scanning replacements; the result is cut at the
// scratch capacity. An empty search changes nothing.
void replaceText(vstring& text, const char* search, const char* replacement,
                 bool firstOnly = false);
// In place: replaces the first whole-word occurrence of name; true when one
// was replaced.
bool replaceWord(vstring& text, const char* name, const char* replacement);
// 1-based position of the first "'" outside double quotes; 0 when none.
int findCommentStart(const char* text);
// Chained restrictions become single ones: a=b=0, c=d gives a=0,b=0, c=d
// (each comma-separated part with more than one "=" is split, every piece
// taking the value after the part's last "=").
vstring& expandChainedEquals(const vstring& text);
// In place: "@" alone (or before a control character) becomes empty; then the
// text is cut before its comment.
void stripComment(vstring& text);
// 1-based position of the first "=" at depth 0 directly after an operand; 0
// when there is none or two operands stand side by side without an operator.
int findTopLevelEquals(const char* text);
// In place: rebuilds the expression without blanks between its tokens, with
// the words AND and OR set off by one blank on each side. A word longer than
// 200 characters raises error 14 and leaves the text unchanged.
void spaceAndOr(vstring& text);
// True when the text, blanks around it aside, is one balanced "(...)".
bool isParenthesizedGroup(const char* text);
// A copy with the ASCII letters in upper (lower) case; other bytes, those of
// the code page's accented letters among them, stay as they are.
std::string upperCased(std::string_view text);
// The text without the control characters and blanks (bytes up to 32) at
// either end: a view into the text, or a copy.
std::string_view trimmedView(std::string_view text);
std::string trimmedText(std::string_view text);
// The text without the blanks and tabs at either end; other control
// characters stay.
std::string blankTrimmed(std::string_view text);
std::string lowerCased(std::string_view text);
// The words of a text, split at blanks (isTextBlank), empty words dropped.
std::vector<std::string> blankSeparatedWords(std::string_view text);
// The words with one blank between each two (none before an empty text).
std::string joinedWithBlanks(const std::vector<std::string>& words);
// The words of a text split at blanks and tabs (and at line breaks when
// lineBreaksSplit) outside double quotes; the quotes themselves are dropped,
// so "a b"c is the one word a bc. A word of only quotes is an empty word.
std::vector<std::string> quotedWords(std::string_view text, bool lineBreaksSplit);
// The fields of a text between the separators, empty ones kept: "a,,b"
// gives "a", "", "b"; a text without a separator is one field.
std::vector<std::string> splitAtSeparator(std::string_view text, char separator);

// In place: trims, then takes off a trailing balanced "(...)" (NAME(3) -> NAME).
void removeTrailingArgs(vstring& text);
// The text without its "(" and ")".
vstring& removeParentheses(const vstring& text);
// The trimmed text after, or before, the first "="; empty when there is none.
vstring& textAfterEquals(const vstring& text);
vstring& textBeforeEquals(const vstring& text);

// In place: turns an outside text (a column heading, say) into an object
// name: upper case, "NUM" before an integer, "_" for characters a name
// cannot hold; a changed or empty text becomes the first free name of the
// text (VAR when empty) and a two-digit number from 01. A valid name stays.
void makeValidName(vstring& text);

// The text with every "&" doubled (menu and dialog captions).
vstring& escapeAmpersands(const vstring& text);
// "{" + text + "}".
vstring& bracedString(const vstring& text);
// In place: removes an opening "{" and a closing "}" around the text.
void stripBraces(vstring& text);

// Writes the text of a symbolic expression into buffer (at most size bytes
// with the NUL) and returns the size it needs.
using MathExprTextFunction = int (*)(const void* expression, char* buffer, int size);
// The text of a symbolic expression; a text longer than the largest scratch
// buffer is cut there.
vstring& mathExprToString(const void* expression, MathExprTextFunction writeText);

// n blanks, or n copies of a character (none for n <= 0).
vstring& blanks(int n);
vstring& repeatChar(char c, int n);
// In place: the two-digit upper-case hexadecimal form of the first n bytes.
void toHex(vstring& text, int n);

// Dates and times of local time; a time of 0 means now (the engine clock).
vstring& formatDate(std::time_t time);        // "%m/%d/%y"
vstring& formatTime(std::time_t time);        // "%H:%M"
vstring& formatTimeSeconds(std::time_t time); // "%H:%M:%S"
// "Last updated: %m/%d/%y - %H:%M", or "Last updated: unknown" when the time
// cannot be converted (an object's modification time).
vstring& lastUpdatedText(std::time_t time);
// In place: skips non-digits, reads the run of digits, removes the text up to
// the character after it and returns the digits (0 with the text emptied
// when there is no digit).
int takeLeadingNumber(vstring& text);
// The calendar time of month, day, year, hour and minute written as five
// numbers; seconds 1; a year above 1900 is full, a smaller one counts from
// 1900. -1 when the time cannot be represented.
std::time_t parseDateTime(const vstring& text);

// Puts the text on the clipboard as plain text; true on success.
bool copyToClipboard(const vstring& text);

// The text with the value of every password option (P=, either case, in a
// parenthesised option list) shown as "****": what echoes, error messages
// and history lines show of a command line.
// The password word of a DBPASSWORD line is masked as well.
vstring maskPasswordOptions(const vstring& text);
// A DBPASSWORD line with its password word (the word after the database)
// shown as "****"; any other line unchanged.
std::string maskDbPasswordWord(const std::string& line);
// maskPasswordOptions line by line (CR LF or LF kept): the command
// window's contents as "command.log" keeps them.
std::string maskPasswordLines(const std::string& text);
