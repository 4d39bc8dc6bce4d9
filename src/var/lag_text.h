// lag_text.h - lag-interval texts of vector autoregressions and the name match of listed series.
//
// A lag-interval text holds blank-separated whole numbers taken in pairs;
// the pair (first, last) stands for the lags first, first + 1, ..., last.
// The whole text "0" means no lags. Numbers read as `vstring::toLong` reads
// them: an optional sign and the leading digits, anything else reads 0.
#pragma once

#include "core/text_utils.h"

#include <string>
#include <vector>

class vstring;

// Expands the text into lags (in the order of the pairs). Error 28 for an
// unpaired number, a pair whose last number is below its first, or a 0 that
// is not the whole text ("0", "0 0", ... are no lags); the list is left as
// it was on error and while an error is pending.
void parseLagIntervals(const vstring& text, std::vector<int>& lags);

// The display form: "1 to 2, 4 to 4"; "No lags" for the word "0" first;
// an unpaired last number ends in " to ".
std::string formatLagIntervals(const vstring& text);

// True when a name taken from a list of series matches the name the user
// gave: equal, or equal after the first "::" of the entry (DB1::GDP is
// GDP), never the reverse.
bool matchesSeriesName(const char* entry, const char* text);

// The blank-separated words of a text.
inline std::vector<std::string> blankWords(const char* text) {
    return blankSeparatedWords(text);
}
