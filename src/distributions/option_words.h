// option_words.h - the option words of the distribution and smoothing views.
#pragma once

#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/vstring.h"

#include <cctype>
#include <string>

namespace distoptions {

// The text without the blanks and tabs at either end.
inline std::string trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return std::string();
    const std::size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

inline std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Calls word(W) for each word (trimmed, upper-cased) and keyed(K, V) for
// each KEY=VALUE (both trimmed, the key upper-cased), in order; blank
// options are passed over. With untilError the words stop at an error.
template <class Word, class Keyed>
void forEachOption(const vstring* options, bool untilError, Word word, Keyed keyed) {
    if (options == nullptr) return;
    for (int i = 0; i < MaxOptions && !(untilError && errorPending()); ++i) {
        const std::string option(options[i].text());
        if (trimmed(option).empty()) continue;
        const std::size_t eq = option.find('=');
        if (eq == std::string::npos)
            word(upper(trimmed(option)));
        else
            keyed(upper(trimmed(option.substr(0, eq))), trimmed(option.substr(eq + 1)));
    }
}

} // namespace distoptions
