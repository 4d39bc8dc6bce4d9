// edit_limit.h - a text cut to the limit of the dialog edit that shows it.
//
// An edit keeps to its field's limit, counted with the terminating zero as
// the field's size; a text that reaches a dialog longer is cut when the
// dialog ends as the edit would have cut it.
#pragma once

#include "core/vstring.h"

#include <string>

// The text as an edit of `limit` bytes (the zero included) holds it: a text
// of limit characters or more keeps its first limit - 1.
inline vstring cutToEditLimit(const vstring& text, int limit) {
    if (text.length() < limit) return text;
    return vstring(std::string(text.text()).substr(0, std::size_t(limit - 1)).c_str());
}
