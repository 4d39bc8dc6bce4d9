// option_text.h - option values kept in the fixed text fields of a view's settings record.
#pragma once

#include "core/text_utils.h"

#include <functional>
#include <string>
#include <vector>

class vstring;

// Copies the text into a field of `size` bytes, terminating null included.
// A text that does not fit is refused with error 998 "The value of NAME is
// longer than N characters" (N = size - 1; NAME the option's keyword) and
// the field is left as it was.
bool storeOptionText(char* field, int size, const std::string& text, const char* keyword);

// Reads a command's option words (CommandOptionCount at the most; an empty
// one ends the list when stopAtEmpty, else it is passed over): a word
// without "=" goes to flag upper-cased, KEY=VALUE to setting with the key
// upper-cased and both trimmed.
void readOptionWords(const vstring* options, bool stopAtEmpty,
                     const std::function<void(const std::string& word)>& flag,
                     const std::function<void(const std::string& key, const vstring& value)>& setting);

// The words of the text between any of the separator characters.
std::vector<std::string> wordsBetween(const std::string& text, const char* separators);
// The words of the text between blanks and tabs.
std::vector<std::string> blankTabWords(const vstring& text);
// The text of a field, upper-cased and evaluated as an integer (a scalar)
// expression, with any error of the evaluation cleared.
int evaluatedInteger(const char* text);
double evaluatedNumber(const char* text);
