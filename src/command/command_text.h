// command_text.h - a command text read token by token.
//
// `command` is a `vstring` that carries a scan position: each reader returns
// the next token of the text and moves the position past it, keeping the
// start of that token as the previous position so that a caller can step
// back. Every assignment resets both positions. The command interpreter keeps
// its argument text and its whole line in this form, and the handlers read
// their arguments from it. Readers return temporaries (core/vstring.h).
#pragma once

#include "core/vstring.h"

class command : public vstring {
  public:
    // The longest token a reader returns; the rest comes with the next call.
    static constexpr int MaxTokenLength = 2000;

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

  private:
    int position_ = 0;
    int previous_ = 0;
};

// The PARAM command: pairs of an element reference and a value, as in
// PARAM C(1) .5 C(2) .1, or PARAM 1 .5 2 .1 for the vector C. Error 88 for a
// malformed pair, 6 for a vector that does not exist, 119 "in Param
// statement" for an index out of range.
void paramCommand(const vstring& text);
