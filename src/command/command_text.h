// command_text.h - a command text read token by token.
//
// `command` is a `vstring` that carries a scan position: each reader returns
// the next token of the text and moves the position past it, keeping the
// start of that token as the previous position so that a caller can step
// back. Every assignment resets both positions. The command interpreter keeps
// its argument text and its whole line in this form, and the handlers read
// their arguments from it. Readers return temporaries (core/vstring.h).
//
// Beside the readers sit the small rewrites of argument lists that several
// commands share: group names expanded into their members, the constant
// term C placed or removed, chained restrictions split, output names formed
// from a wildcard pattern.
#pragma once

#include "core/wildcard.h"

#include "core/command_token.h"
#include "core/text_utils.h" // expandChainedEquals, shared with the estimation layer
#include "core/vstring.h"

class workIOFile;

class command : public vstring {
  public:
    // The longest token a reader returns; the rest comes with the next call.
    static constexpr int MaxTokenLength = MaxCommandTokenLength;

    command() = default;
    command(const char* text) : vstring(text) {}    // NOLINT: texts pass freely
    command(const vstring& text) : vstring(text) {} // NOLINT: strings pass freely
    command(const command& other) : vstring(other) {}
    command& operator=(const command& other);
    command& operator=(const vstring& other);
    command& operator=(const char* text);

    command& assign(const vstring& other);
    command& assignString(const vstring& other) { return assign(other); }
    command& assignText(const char* text);

    int position() const { return position_; }
    int previous() const { return previous_; }
    void setPosition(int position);
    void rewind() { setPosition(0); }

    // The next token up to the delimiter: with a blank, up to a blank outside
    // parentheses and double quotes, a ")" that closes the outermost group
    // ending it unless an operator character follows. Unless raw, an
    // unbalanced ")" or an unclosed "(" raises error 23 and an unclosed
    // double quote error 102; the token read so far is still returned.
    vstring& nextToken(char delimiter = ' ', bool raw = false);
    // The next word: up to a blank or one of ( ) * + , - / < = > ^; a
    // delimiter character on its own is a word.
    vstring& nextWord();
    // The next field separated by white space or a comma; double quotes group
    // and are dropped; error 102 for an unclosed quote.
    vstring& nextField();
    // The text after the position without leading blanks; the position stays.
    vstring& remainder() const;
    // The blank-delimited tokens of the whole text; the position ends at 0.
    int countWords();

    // The parenthesised group at the position (after blanks): the text from
    // "(" to its matching ")", blanks and control characters outside double
    // quotes removed; the position moves behind it. Empty, the position
    // left, when an error is pending or no "(" follows. A group that never
    // closes raises error 14 and returns what was read.
    vstring& nextParenGroup();
    // The name at the start of the text (not at the position), up to a
    // blank, "=", ".", "'" or "(": stop is that character (NUL at the end).
    // A "(" that opens a balanced group has the group skipped and sets
    // group. Blanks after the name or group are skipped, and an "=" after
    // them makes stop "=". The position moves to the first character not
    // consumed (the stop character itself is not). So NAME = ..., NAME(3) =
    // ..., NAME.PROC and a declaration can be told apart.
    vstring& nextTarget(char& stop, bool& group);
    // The next blank-delimited token; of a database reference db::name only
    // the part after the first "::".
    vstring& nextObjectName();
    // The text becomes "{", its blank-delimited tokens joined by ", ", and
    // "}" ("{}" when empty); position 0.
    void toBraceList();
    // Blanks removed, commas turned into blanks, enclosing braces stripped:
    // {A, B,C} becomes A B C; position 0.
    void normalizeList();

    // Saved as a workfile text record of class 8.
    int save(workIOFile& file) override;

  private:
    int position_ = 0;
    int previous_ = 0;
};

// ---- argument rewrites shared by commands ----

// Each blank-delimited token without "?" that names a group of the active
// workfile is replaced by the names of all its members; every other token
// stays, followed by one blank. Stops at the first pending error.
vstring& expandGroupNames(const vstring& list);
// Rebuilds the list with every "C" taken out and one "C" at the 1-based
// place (at the end when fewer tokens precede it; none for place < 1); each
// token is followed by one blank.
void placeConstantTerm(vstring& list, int place);
// The list without its "C" tokens, each remaining token followed by one blank.
vstring& removeConstantTerm(vstring& list);
// True when the text holds a "C" with no non-blank character directly
// before or after it: Y C X, not CX or (C).
bool hasConstantTerm(const vstring& text);
// expandChainedEquals lives in core/text_utils.h, applyNamePattern in
// core/wildcard.h: the layers below the command layer use them.

// The PARAM command: pairs of an element reference and a value, as in
// PARAM C(1) .5 C(2) .1, or PARAM 1 .5 2 .1 for the vector C. Error 88 for a
// malformed pair, 6 for a vector that does not exist, 119 "in Param
// statement" for an index out of range.
void paramCommand(const vstring& text);
