// keyword_table_test.cpp - filling keyword tables and looking words up without regard to case.
#include "core/keyword_table.h"

#include "core/vstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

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

struct TableLookup {
    const KeywordEntry* table;
    const char* tableName;
    const char* word;
    int token;
    int value;
};

TEST(KeywordTableTest, LanguageTablesGiveTheTokensAndValuesOfTheirWords) {
    const TableLookup cases[] = {
        {commandKeywords, "command", "ls", 2000, 2000},
        {commandKeywords, "command", "Ls", 2000, 2000},
        {commandKeywords, "command", "LS", 2000, 2000},
        {commandKeywords, "command", "do_", 2000, 2000},
        {commandKeywords, "command", "x11", 2000, 2000},
        {commandKeywords, "command", "SMP", 0, 0},
        {commandKeywords, "command", "SMPLX", 0, 0},
        {commandKeywords, "command", "", 0, 0},
        {commandKeywords, "command", "IF", 0, 0},
        {programKeywords, "program", "nrnd", 278, 616},
        {programKeywords, "program", "RNORM", 278, 616},
        {programKeywords, "program", "coef", 258, 1401},
        {programKeywords, "program", "SymmetricMatrix", 258, 1418},
        {programKeywords, "program", "table", 258, 1420},
        {programKeywords, "program", "Next", 285, 1206},
        {programKeywords, "program", "while", 289, 289},
        {programKeywords, "program", "SETCOLWIDTH", 278, 623},
        {programKeywords, "program", "", 0, 0},
        {programKeywords, "program", "LS", 0, 0},
        {expressionKeywords, "expression", "nrnd", 1313, 1313},
        {expressionKeywords, "expression", "@NRND", 294, 1313},
        {expressionKeywords, "expression", "@sqr", 293, 793},
        {expressionKeywords, "expression", "@SQRT", 293, 793},
        {expressionKeywords, "expression", "SQR", 293, 793},
        {expressionKeywords, "expression", "and", 276, 276},
        {expressionKeywords, "expression", "Then", 286, 286},
        {expressionKeywords, "expression", "@toc", 294, 791},
        {expressionKeywords, "expression", "@VECH", 293, 1517},
        {expressionKeywords, "expression", "@LOGIT", 293, 726},
        {expressionKeywords, "expression", "@SQ", 0, 0},
        {expressionKeywords, "expression", "", 0, 0},
        {equationMemberKeywords, "member", "@tstat", 264, 24},
        {equationMemberKeywords, "member", "@TSTATS", 264, 24},
        {equationMemberKeywords, "member", "@STDERRS", 264, 23},
        {equationMemberKeywords, "member", "@COEFS", 264, 264},
        {equationMemberKeywords, "member", "@r2", 263, 263},
        {equationMemberKeywords, "member", "@R", 0, 0},
        {equationMemberKeywords, "member", "", 0, 0},
    };
    for (const TableLookup& c : cases) {
        int value = -99;
        EXPECT_EQ(lookupKeyword(c.table, vstring(c.word), &value), c.token)
            << c.tableName << " " << c.word;
        EXPECT_EQ(value, c.value) << c.tableName << " " << c.word;
    }
}

TEST(KeywordTableTest, LanguageTablesHoldEachWordOnceInTableOrder) {
    struct Table {
        const KeywordEntry* rows;
        int count;
        const char* first;
        const char* last;
    };
    const Table tables[] = {
        {commandKeywords, 146, "ADD", "XY"},
        {programKeywords, 43, "CALL", "WHILE"},
        {expressionKeywords, 213, "ABS", "@VECH"},
        {equationMemberKeywords, 22, "@AIC", "@TSTATS"},
    };
    for (const Table& t : tables) {
        std::set<std::string> words;
        int n = 0;
        while (t.rows[n].word != nullptr) {
            EXPECT_TRUE(words.insert(t.rows[n].word).second) << "twice: " << t.rows[n].word;
            for (const char* p = t.rows[n].word; *p; ++p)
                EXPECT_FALSE(*p >= 'a' && *p <= 'z') << t.rows[n].word;
            ++n;
        }
        ASSERT_EQ(n, t.count) << t.first;
        EXPECT_STREQ(t.rows[0].word, t.first);
        EXPECT_STREQ(t.rows[n - 1].word, t.last);
        EXPECT_EQ(t.rows[n].token, 0);
        EXPECT_EQ(t.rows[n].value, 0);
    }
    for (int i = 0; i < CommandKeywordCount; ++i) {
        EXPECT_EQ(commandKeywords[i].token, 2000) << commandKeywords[i].word;
        EXPECT_EQ(commandKeywords[i].value, 2000) << commandKeywords[i].word;
    }
}

TEST(KeywordTableTest, ExpressionWordsWithoutArgumentsStandAtTheirAlphabeticalPlaces) {
    // Each word of the left column directly follows the word of the right.
    const char* pairs[][2] = {
        {"@DATE", "@CWEIB"},     {"@ERRORCOUNT", "@ERFC"}, {"@QXPATH", "@ERRORCOUNT"},
        {"@NRND", "@NORM"},      {"@OBSRANGE", "@OBS"},    {"@OBSSMPL", "@OBSRANGE"},
        {"@REXTREME", "@REXP"},  {"@RLAPLACE", "@RIGHT"},  {"@RLOGISTIC", "@RLAPLACE"},
        {"@RND", "@RLOGNORM"},   {"@RNORM", "@RNEGBIN"},   {"@RUNPATH", "@RUNIF"},
        {"@TEMPPATH", "@TDIST"}, {"@TIME", "@TEMPPATH"},   {"@TOC", "@TIME"},
    };
    for (const auto& pair : pairs) {
        int i = 1;
        while (expressionKeywords[i].word != nullptr &&
               std::strcmp(expressionKeywords[i].word, pair[0]) != 0)
            ++i;
        ASSERT_NE(expressionKeywords[i].word, nullptr) << pair[0];
        EXPECT_EQ(expressionKeywords[i].token, 294) << pair[0];
        EXPECT_STREQ(expressionKeywords[i - 1].word, pair[1]) << pair[0];
    }
}

TEST(KeywordTableTest, FillingTheTablesAgainWritesTheSameRows) {
    initKeywordTables();
    int value = 0;
    EXPECT_EQ(lookupKeyword(commandKeywords, vstring("SMPL"), &value), 2000);
    EXPECT_EQ(lookupKeyword(commandKeywords, vstring("ZZZ"), &value), 0);
    EXPECT_EQ(commandKeywords[CommandKeywordCount].word, nullptr);
}

} // namespace
