// ss_version3.h - the rewriting of a version-3 state space specification into the current
// language (see ss_version3.cpp).
#pragma once

#include <string>
#include <vector>

// The non-blank lines of a text, each without its leading blanks.
std::vector<std::string> version3Lines(const std::string& text);

// The states an old text declares ("@STATE name = ..." and "@RCOEF name",
// keywords in upper case), in order, and the highest element of C that a
// right side uses (0 when none).
struct Version3States {
    std::vector<std::string> names;
    int highestC = 0;
};
Version3States scanVersion3States(const std::vector<std::string>& lines);

// The largest lag K at which any state is used beyond what its equations
// carry (1 in a state equation, 0 elsewhere); maxLag receives each state's.
int buildVersion3LagTable(const std::vector<std::string>& lines, const Version3States& states,
                          std::vector<int>& maxLag);

// The old text in the current language, followed by the old lines as
// comments. Lines that cannot be read are copied with the replacements
// that matched; nothing raises an error.
std::string translateVersion3Text(const std::string& oldText);
