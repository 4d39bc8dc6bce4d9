// estimation_lists.h - the words of a specification list, and the runs of a sample.
#pragma once

#include <string>
#include <utility>
#include <vector>

class sample;
class vstring;

// The blank-separated words of a list; a parenthesised group stays with its
// word ("Y C AR(1 TO 2)" gives "Y", "C", "AR(1 TO 2)").
std::vector<std::string> listWords(const char* text);

// The blank-separated words of a text, parentheses read as any other
// character; none for a null text.
std::vector<std::string> blankSeparatedWords(const vstring* text);

// The runs of consecutive included observations of the sample, as first and
// last observation of each.
std::vector<std::pair<int, int>> includedRuns(const sample& over);
