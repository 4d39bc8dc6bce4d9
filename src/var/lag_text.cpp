// lag_text.cpp - expanding, showing and matching lag-interval texts.
//
// A 0 anywhere but as the whole text is refused rather than read as "no
// lags": "1 2 0 5" would otherwise drop every lag without a word.
#include "var/lag_text.h"

#include "core/pending_error.h"
#include "core/vstring.h"

#include <cstring>

namespace {

long wordNumber(const std::string& word) {
    return vstring(word.c_str()).toLong();
}

} // namespace

void parseLagIntervals(const vstring& text, std::vector<int>& lags) {
    if (errorPending()) return;
    const std::vector<std::string> words = blankWords(text.text());
    std::vector<int> collected;
    for (std::size_t i = 0; i < words.size(); i += 2) {
        const long first = wordNumber(words[i]);
        if (first == 0) {
            // A 0 is no lags only when every word of the text reads 0.
            for (const std::string& w : words) {
                if (wordNumber(w) != 0) {
                    raiseError(err::IllegalLagSpecification);
                    return;
                }
            }
            lags.clear();
            return;
        }
        if (i + 1 >= words.size()) {
            raiseError(err::IllegalLagSpecification);
            return;
        }
        const long last = wordNumber(words[i + 1]);
        if (last < first || last - first > 100000) {
            raiseError(err::IllegalLagSpecification);
            return;
        }
        for (long lag = first; lag <= last; ++lag)
            collected.push_back(static_cast<int>(lag));
    }
    lags = std::move(collected);
}

std::string formatLagIntervals(const vstring& text) {
    const std::vector<std::string> words = blankWords(text.text());
    if (!words.empty() && words[0] == "0") return "No lags";
    std::string out;
    for (std::size_t i = 0; i < words.size(); i += 2) {
        if (i > 0) out += ", ";
        out += words[i];
        out += " to ";
        if (i + 1 < words.size()) out += words[i + 1];
    }
    return out;
}

bool matchesSeriesName(const char* entry, const char* text) {
    if (std::strcmp(entry, text) == 0) return true;
    const char* colons = std::strstr(entry, "::");
    return colons != nullptr && std::strcmp(colons + 2, text) == 0;
}
