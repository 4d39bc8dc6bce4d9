// command_entry_test.cpp - Enter, Escape and Down in the command window's text.
#include "ui/command_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EnterCase {
    const char* what;
    std::string text;
    int caret;
    std::string line;      // the line to run
    std::string textAfter; // the text afterwards
    int caretAfter;
};

class CommandEnterTest : public ::testing::TestWithParam<EnterCase> {};

TEST_P(CommandEnterTest, RunsTheCaretsLineAndRearrangesTheText) {
    const EnterCase& c = GetParam();
    const ui::CommandEdit edit = ui::commandEnter(c.text, c.caret);
    EXPECT_EQ(edit.line, c.line) << c.what;
    EXPECT_EQ(edit.text, c.textAfter) << c.what;
    EXPECT_EQ(edit.caret, c.caretAfter) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandEnterTest,
    ::testing::Values(
        EnterCase{"caret inside the last line: the whole line runs", "a\nshow x", 5, "show x",
                  "a\nshow x\n", 9},
        EnterCase{"an earlier line runs and stands again after the last one", "a\nb\n", 0, "a",
                  "a\nb\na\n", 6},
        EnterCase{"the copy goes ahead of the empty lines that end the text", "a\nb\n\n\n", 0, "a",
                  "a\nb\na\n\n\n", 6},
        EnterCase{"a non-empty last line gets its break before the copy", "a\n\nb", 0, "a",
                  "a\n\nb\na\n", 7},
        EnterCase{"the line above an empty last line is the last command: no copy", "a\nx\n", 3,
                  "x", "a\nx\n", 4},
        EnterCase{"Enter on the empty last line after a command adds one empty line", "x\n", 2, "",
                  "x\n\n", 3},
        EnterCase{"pressed again it adds none", "x\n\n", 3, "", "x\n\n", 3},
        EnterCase{"an empty earlier line is not copied; one empty line follows the last command",
                  "\nx\n", 0, "", "\nx\n\n", 4},
        EnterCase{"an empty text stays empty", "", 0, "", "", 0}),
    [](const ::testing::TestParamInfo<EnterCase>& info) {
        return "Case" + std::to_string(info.index);
    });

TEST(CommandEnterLimits, ALineOf4001CharactersRunsAsItsFirst4000) {
    const std::string line = std::string(4000, 'a') + "b";
    const ui::CommandEdit edit = ui::commandEnter(line, 0);
    EXPECT_EQ(edit.line, std::string(4000, 'a'));
    EXPECT_EQ(edit.text, line + "\n");
}

TEST(CommandEnterLimits, TextBeforeTheLastLineIsCutFromTheFrontToItsCap) {
    // 24,600 characters before the last line: the first 24 go and the caret
    // keeps its place in the typed command.
    const std::string before = std::string(24599, 'a') + "\n";
    const std::string text = before + "show x";
    const int caret = static_cast<int>(text.size()) - 2;
    const ui::CommandEdit edit = ui::commandEnter(text, caret);
    EXPECT_EQ(edit.line, "show x");
    EXPECT_EQ(edit.text, std::string(24575, 'a') + "\nshow x\n");
    EXPECT_EQ(edit.text.rfind('\n', edit.text.size() - 2) + 1,
              static_cast<std::size_t>(ui::MaxCommandTextBeforeLastLine));
}

TEST(CommandEscape, EmptiesTheCaretsLineAndKeepsItsBreak) {
    const ui::CommandEdit edit = ui::commandEscape("first\nsecond\nthird", 9);
    EXPECT_EQ(edit.text, "first\n\nthird");
    EXPECT_EQ(edit.caret, 6);
    EXPECT_EQ(ui::commandEscape("only", 2).text, "");
}

TEST(CommandDown, OnTheLastLineOpensANewEmptyLine) {
    ui::CommandEdit edit;
    ASSERT_TRUE(ui::commandDownOnLastLine("a\nb", 2, edit));
    EXPECT_EQ(edit.text, "a\nb\n");
    EXPECT_EQ(edit.caret, 4);
    ASSERT_TRUE(ui::commandDownOnLastLine("a\n", 2, edit));
    EXPECT_EQ(edit.text, "a\n");
    EXPECT_EQ(edit.caret, 2);
    EXPECT_FALSE(ui::commandDownOnLastLine("a\nb", 0, edit));
}

} // namespace
