// option_text.h - option values kept in the fixed text fields of a view's settings record.
#pragma once

#include <string>
#include <vector>

class vstring;

// Copies the text into a field of `size` bytes, terminating null included.
// A text that does not fit is refused with error 998 "The value of NAME is
// longer than N characters" (N = size - 1; NAME the option's keyword) and
// the field is left as it was.
bool storeOptionText(char* field, int size, const std::string& text, const char* keyword);

// The text without the blanks and tabs at either end.
std::string blankTrimmed(const std::string& text);
// The words of the text between blanks and tabs.
std::vector<std::string> blankTabWords(const vstring& text);
// The text of a field, upper-cased and evaluated as an integer (a scalar)
// expression, with any error of the evaluation cleared.
int evaluatedInteger(const char* text);
double evaluatedNumber(const char* text);
