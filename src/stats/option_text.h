// option_text.h - option values kept in the fixed text fields of a view's settings record.
#pragma once

#include "core/text_utils.h"

#include <string>

// Copies the text into a field of `size` bytes, terminating null included.
// A text that does not fit is refused with error 998 "The value of NAME is
// longer than N characters" (N = size - 1; NAME the option's keyword) and
// the field is left as it was.
bool storeOptionText(char* field, int size, const std::string& text, const char* keyword);

// The text of a field, upper-cased and evaluated as an integer (a scalar)
// expression, with any error of the evaluation cleared.
int evaluatedInteger(const char* text);
double evaluatedNumber(const char* text);
