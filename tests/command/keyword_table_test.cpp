// keyword_table_test.cpp - filling keyword tables and looking words up without regard to case.
#include "command/keyword_table.h"

#include "core/vstring.h"

#include <gtest/gtest.h>

namespace {

struct Lookup {
    const char* word;
    int token;
    int value;
};

TEST(KeywordTableTest, WholeWordsMatchWithoutRegardToCase) {
    KeywordEntry rows[4];
    rows[0].set("LS", 2000, 2000);
    rows[1].set("SMPL", 2001, 17);
    rows[2].setCode("L", 5);
    rows[3].clear();
    const Lookup cases[] = {
        {"ls", 2000, 2000}, {"Ls", 2000, 2000}, {"LS", 2000, 2000}, {"smpl", 2001, 17}, {"l", 5, 5},
        {"SMP", 0, 0},      {"SMPLX", 0, 0},    {"LSX", 0, 0},      {"", 0, 0},
    };
    for (const Lookup& c : cases) {
        int value = -99;
        EXPECT_EQ(lookupKeyword(rows, vstring(c.word), &value), c.token) << c.word;
        EXPECT_EQ(value, c.value) << c.word;
    }
    EXPECT_EQ(lookupKeyword(rows, vstring("SMPL")), 2001); // the value is optional
}

TEST(KeywordTableTest, ClassTablesAnswerTheirEndRowForUnknownWords) {
    KeywordEntry rows[2];
    rows[0].setCode("VIEW", 3);
    rows[1].setCode(nullptr, -1);
    int value = 0;
    EXPECT_EQ(lookupKeyword(rows, vstring("PROC"), &value), -1);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(lookupKeyword(rows, vstring(""), &value), -1);
    EXPECT_EQ(value, -1);
}

} // namespace
