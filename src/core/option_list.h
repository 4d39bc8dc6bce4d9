// option_list.h - option lists of command words and the queries on them.
//
// A command word may carry a list of options in parentheses written directly
// after it: LS(H,N=3). `splitOptions` takes that list off the word into an
// array of option strings; the queries answer whether an option is there and
// what value it gives. An option list is an array of `MaxOptions` strings;
// every query accepts a null list and then answers false, 0 or "".
#pragma once

#include "core/vstring.h"

constexpr int MaxOptions = 20;

// Takes the trailing option list off a command word (changed in place) into
// the first count strings of options, emptied first. Without an array the
// shared array of 20 strings is used: 20 slots for a count of 0 or more,
// -count slots for a negative count. When the word has no "(" whose group
// closes at its very end, nothing is taken. More options than slots raise
// error 216 with "in " and the word. Returns the array used.
vstring* splitOptions(vstring& text, vstring* options, int count);
// The shared array of 20 option strings.
vstring* sharedOptions();

// True when one of the 20 options equals word exactly (case matters).
bool hasOptionWord(const char* word, const vstring* options);
// True when one of the 20 options begins with the letter.
bool hasOptionLetter(char letter, const vstring* options);
// The trimmed text after the first "=" of the first option that begins with
// the letter and holds an "="; "" when none does (a temporary).
vstring& getOptionValue(char letter, const vstring* options);
// 1 (or -1 for a leading "-") for the first option whose letter, read past
// one "+", one "-" and control characters, is the letter; 0 when none is.
int getOptionSign(char letter, const vstring* options);
