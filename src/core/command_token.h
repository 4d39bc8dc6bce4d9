// command_token.h - the token reader of command texts, shared below the command language.
//
// A command text is read token by token: a token runs up to a blank outside
// parentheses and double quotes, and a ")" that closes the outermost group
// ends it unless an operator character follows. The command layer's
// `command::nextToken` reads its arguments through this function; the
// subsystems below it (the graph option commands) cut their procedures'
// argument texts with it, so both follow one syntax.
#pragma once

#include "core/vstring.h"

// The longest token returned; the rest comes with the next call.
constexpr int MaxCommandTokenLength = 2000;

// The next token of text from position up to the delimiter: with a blank,
// up to a blank outside parentheses and double quotes, a ")" that closes
// the outermost group ending it unless an operator character follows; with
// another delimiter only that character (and the end) ends it. A lone "@"
// outside groups ends the text. position moves past the token (and the
// delimiter), previous to the token's start. Unless raw, an unbalanced ")"
// or an unclosed "(" raises error 23 and an unclosed double quote error
// 102; the token read so far is still returned (a temporary).
vstring& scanCommandToken(const vstring& text, int& position, int& previous, char delimiter = ' ',
                          bool raw = false);
