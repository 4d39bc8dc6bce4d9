// command_text_test.cpp - reading command texts token by token.
#include "command/command_text.h"

#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TokenCase {
    const char* text;
    char delimiter;
    std::vector<const char*> tokens; // then an empty token
};

TEST(CommandTextTest, TokensKeepGroupsAndQuotesTogether) {
    const TokenCase cases[] = {
        {"Y C X(-1) AR(1)", ' ', {"Y", "C", "X(-1)", "AR(1)"}},
        {"LOG(X)*2 Z", ' ', {"LOG(X)*2", "Z"}},
        {"F(X) Y", ' ', {"F(X)", "Y"}},
        {"F(X)Y", ' ', {"F(X)", "Y"}},
        {"F(X).5 Y", ' ', {"F(X).5", "Y"}},
        {"\"a b\" c", ' ', {"\"a b\"", "c"}},
        {"(1990 2000) x", ' ', {"(1990 2000)", "x"}},
        {"A , B(1,2) ,C", ',', {"A", "B(1,2)", "C"}},
        {"Y @ X", ' ', {"Y"}}, // a lone at sign ends the list
        {"   ", ' ', {}},
        // Bytes from 128 up are text, at either end of a token and alone.
        {"\xE9t\xE9 \xE0 caf\xE9", ' ', {"\xE9t\xE9", "\xE0", "caf\xE9"}},
        {"\xE9,b\xFF ,\xA0", ',', {"\xE9", "b\xFF", "\xA0"}},
    };
    for (const TokenCase& c : cases) {
        command text(c.text);
        for (const char* want : c.tokens)
            EXPECT_STREQ(text.nextToken(c.delimiter).text(), want) << c.text;
        EXPECT_STREQ(text.nextToken(c.delimiter).text(), "") << c.text;
        EXPECT_FALSE(errorPending()) << c.text;
    }
}

TEST(CommandTextTest, UnbalancedTextRaisesItsError) {
    const struct {
        const char* text;
        int code;
    } cases[] = {{"F(X Y", err::UnmatchedParenthesis},
                 {"X) Y", err::UnmatchedParenthesis},
                 {"\"A B", err::UnmatchedQuotes},
                 {"F(\"X)", err::UnmatchedQuotes}};
    for (const auto& c : cases) {
        command text(c.text);
        text.nextToken(' ');
        EXPECT_EQ(pendingErrorCode(), c.code) << c.text;
        clearError();
        command raw(c.text);
        raw.nextToken(' ', true); // raw reading tracks neither
        EXPECT_FALSE(errorPending()) << c.text;
    }
}

TEST(CommandTextTest, LongTokensComeInPiecesAndPositionsMove) {
    command text(std::string(2500, 'A').c_str());
    EXPECT_EQ(text.nextToken(' ').length(), 2000);
    EXPECT_EQ(text.nextToken(' ').length(), 500);

    command line("LS  Y C X");
    EXPECT_STREQ(line.nextToken(' ').text(), "LS");
    EXPECT_EQ(line.previous(), 0);
    EXPECT_STREQ(line.remainder().text(), "Y C X");
    EXPECT_STREQ(line.nextToken(' ').text(), "Y");
    EXPECT_EQ(line.previous(), 4);
    EXPECT_EQ(line.countWords(), 4);
    EXPECT_EQ(line.position(), 0);
    line.nextToken(' ');
    line.assignText("NEW");
    EXPECT_EQ(line.position(), 0);
}

TEST(CommandTextTest, FieldsAndWords) {
    command fields("\"A B\",C D");
    EXPECT_STREQ(fields.nextField().text(), "A B");
    EXPECT_STREQ(fields.nextField().text(), "C");
    EXPECT_STREQ(fields.nextField().text(), "D");
    EXPECT_STREQ(fields.nextField().text(), "");
    command open("X \"Y");
    open.nextField();
    open.nextField();
    EXPECT_EQ(pendingErrorCode(), err::UnmatchedQuotes);
    clearError();

    command words("ALPHA+BETA (G)");
    EXPECT_STREQ(words.nextWord().text(), "ALPHA");
    EXPECT_STREQ(words.nextWord().text(), "+");
    EXPECT_STREQ(words.nextWord().text(), "BETA");
    EXPECT_STREQ(words.nextWord().text(), "(");
    EXPECT_STREQ(words.nextWord().text(), "G");
    EXPECT_STREQ(words.nextWord().text(), ")");
    EXPECT_STREQ(words.nextWord().text(), "");
}

} // namespace
