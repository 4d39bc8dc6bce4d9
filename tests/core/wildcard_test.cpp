// wildcard_test.cpp - the wildcard match, the consistency of two patterns and new names built from
// them.
#include "core/wildcard.h"

#include "core/error_codes.h"
#include "core/pending_error.h"
#include "core/vstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct MatchCase {
    const char* name;
    const char* pattern;
    int ignoreCase;
    int expected;
};

TEST(Wildcard, MatchesNamesAgainstPatterns) {
    const std::string name130(130, 'A');
    const std::string pattern128 = std::string(128, 'A');
    const MatchCase cases[] = {
        {"", "*", 1, 1},
        {"ANY", "*", 1, 1},
        {"", "?", 1, 0},
        {"A", "A*", 1, 1},
        {"AB", "A*B*B", 1, 0},
        {"ABAB", "*AB", 1, 1},
        {"ABC", "AB", 1, 0},
        {"ABC", "a?c", 1, 1},
        {"ABC", "a?c", 0, 0},
        {"GDP_US", "G*_??", 1, 1},
        {"AXB", "A*B*", 1, 1},
        {"ABC", "AB C", 1, 0},
        {"AB", "AB C", 1, 1},
        {"X1", "X?", 1, 1},
        {"X12", "X?", 1, 0},
        // A name of 130 characters is compared on its first 128.
        {name130.c_str(), pattern128.c_str(), 1, 1},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(matchWildcard(c.name, c.pattern, c.ignoreCase), c.expected)
            << c.name << " against " << c.pattern;
}

struct ConsistencyCase {
    const char* source;
    const char* destination;
    int expected;
};

TEST(Wildcard, PatternsAreConsistentWhenTheirWildcardsCorrespond) {
    const ConsistencyCase cases[] = {
        {"*", "X_*", 1},  {"GDP?", "Y?", 1}, {"A*B", "*_NEW", 1}, {"*", "B*X", 1},
        {"X?", "Y?Z", 1}, {"A*", "B*", 1},   {"A", "B", 1},       {"A?*B", "?X*", 1},
        {"*?", "?*", 0},  {"**", "**", 0},   {"*?*", "*?*", 0},   {"A*", "B", 0},
        {"A", "B*", 0},   {"A?", "B", 0},    {"A*", "B*?", 0},    {"A*B*", "X*Y*", 1},
    };
    for (const ConsistencyCase& c : cases)
        EXPECT_EQ(patternsConsistent(c.source, static_cast<int>(std::strlen(c.source)),
                                     c.destination, static_cast<int>(std::strlen(c.destination))),
                  c.expected)
            << c.source << " -> " << c.destination;
}

struct RenameCase {
    const char* name;
    const char* source;
    const char* destination;
    const char* expected;
};

TEST(Wildcard, BuildsNewNamesFromTwoPatterns) {
    const RenameCase cases[] = {
        {"GDP", "*", "X_*", "X_GDP"},       {"GDP1", "GDP?", "Y?", "Y1"},
        {"AXYB", "A*B", "*_NEW", "XY_NEW"}, {"ABC", "*", "B*X", "BABCX"},
        {"A1", "A*", "B*", "B1"},           {"X1", "X?", "Y?Z", "Y1Z"},
        {"x1", "X?", "Y?", "Y1"}, // the name's characters keep their case
        {"AB1", "A?1", "Q?", "QB"},         {"PRE_MID_END", "PRE*MID*", "*-*", "_-_END"},
        {"AQXB", "A?*B", "?-*", "Q-X"},     {"A1B2C", "A*B?C", "*+?", "1+2"},
    };
    for (const RenameCase& c : cases) {
        vstring result("unchanged");
        EXPECT_EQ(renameByPattern(c.name, result, c.source, c.destination), 1) << c.name;
        EXPECT_STREQ(result.text(), c.expected)
            << c.name << " " << c.source << " " << c.destination;
        EXPECT_FALSE(errorPending());
    }
}

TEST(Wildcard, InconsistentPatternsRaise828AndLeaveTheResult) {
    const RenameCase cases[] = {
        {"A1", "*?", "?*", ""}, {"AB", "**", "**", ""},  {"AXB", "*?*", "*?*", ""},
        {"A1", "A*", "B", ""},  {"A1", "A?", "B??", ""},
    };
    for (const RenameCase& c : cases) {
        vstring result("unchanged");
        EXPECT_EQ(renameByPattern(c.name, result, c.source, c.destination), 0) << c.source;
        EXPECT_EQ(pendingErrorCode(), err::InvalidWildcardPattern) << c.source;
        EXPECT_STREQ(result.text(), "unchanged");
        clearError();
    }
}

TEST(Wildcard, BuildingWritesNothingWhenInconsistent) {
    char output[16] = "keep";
    int length = -1;
    EXPECT_EQ(buildNameFromPatterns(output, &length, "A1", "A*", "B", 1), 0);
    EXPECT_STREQ(output, "keep");
    EXPECT_EQ(length, -1);
}

TEST(Wildcard, ANameThatDoesNotMatchIsNeverReadPastItsEnd) {
    // Callers pass only matching names; a wrong one must still stay in bounds.
    vstring result;
    EXPECT_EQ(renameByPattern("Q", result, "A*LONGSEGMENT*", "X*Y*"), 1);
    EXPECT_EQ(renameByPattern("", result, "??*", "??*"), 1);
    EXPECT_FALSE(errorPending());
}

} // namespace
