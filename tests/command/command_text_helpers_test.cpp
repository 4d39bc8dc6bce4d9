// command_text_helpers_test.cpp - the group, target and object-name readers of command texts, the
// list rewrites (braces, group names, the constant term, chained restrictions, name patterns).
#include "command/command_text.h"

#include "core/error_codes.h"
#include "core/pending_error.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CommandTextHelpers, ParenGroupsLoseTheirBlanksOutsideQuotes) {
    const struct {
        const char* text;
        const char* group;
        int position; // after the call
        const char* rest;
    } cases[] = {
        {"  (a, b) c", "(a,b)", 8, "c"},
        {"(f(1, 2) , \"x y\")z", "(f(1,2),\"x y\")", 17, "z"},
        {"(a\tb)", "(ab)", 5, ""},
        // No group at the position: empty, the position stays.
        {"a (b)", "", 0, "a (b)"},
        {"", "", 0, ""},
    };
    for (const auto& c : cases) {
        command text(c.text);
        EXPECT_STREQ(text.nextParenGroup().text(), c.group) << c.text;
        EXPECT_EQ(text.position(), c.position) << c.text;
        EXPECT_STREQ(text.remainder().text(), c.rest) << c.text;
        EXPECT_FALSE(errorPending()) << c.text;
    }
}

TEST(CommandTextHelpers, UnbalancedParenthesesGiveTheirErrors) {
    // A group that never closes: 14, with what was read.
    command open("(a, (b) c");
    EXPECT_STREQ(open.nextParenGroup().text(), "(a,(b)c");
    EXPECT_EQ(pendingErrorCode(), err::SyntaxError);
    EXPECT_EQ(open.position(), open.length());
    // Nothing is read while an error is pending.
    command later("(x)");
    EXPECT_STREQ(later.nextParenGroup().text(), "");
    EXPECT_EQ(later.position(), 0);
    clearError();
    // The token reader: 23 for a ")" without "(" and for an unclosed "(".
    for (const char* text : {"A) B", "LOG(X B"}) {
        command t(text);
        t.nextToken(' ');
        EXPECT_EQ(pendingErrorCode(), err::UnmatchedParenthesis) << text;
        clearError();
    }
    command quote("\"A B");
    quote.nextToken(' ');
    EXPECT_EQ(pendingErrorCode(), err::UnmatchedQuotes);
    clearError();
}

TEST(CommandTextHelpers, TargetsTellAssignmentsFromProceduresAndDeclarations) {
    const struct {
        const char* text;
        const char* name;
        char stop;
        bool group;
        int position;
    } cases[] = {
        {"X = 3", "X", '=', false, 2},
        {"X=3", "X", '=', false, 1},
        {"X(3) = 1", "X", '=', true, 5},
        {"EQ1.LS Y C", "EQ1", '.', false, 3},
        {"SERIES Y", "SERIES", ' ', false, 7},
        {"F(1,2)Y", "F", '(', true, 6},
        {"X'note", "X", '\'', false, 1},
        // A group that never closes is not skipped.
        {"X(3 = 1", "X", '(', false, 1},
        {"  PLAIN", "PLAIN", '\0', false, 7},
        // An empty name: the line starts with its stop character.
        {"= 3", "", '=', false, 0},
        {"", "", '\0', false, 0},
    };
    for (const auto& c : cases) {
        command text(c.text);
        text.setPosition(text.length()); // the target is read from the start
        char stop = 'z';
        bool group = true;
        EXPECT_STREQ(text.nextTarget(stop, group).text(), c.name) << c.text;
        EXPECT_EQ(stop, c.stop) << c.text;
        EXPECT_EQ(group, c.group) << c.text;
        EXPECT_EQ(text.position(), c.position) << c.text;
        EXPECT_FALSE(errorPending()) << c.text;
    }
}

TEST(CommandTextHelpers, ObjectNamesDropTheirDatabasePart) {
    command text("MACRO::GDP X ::CPI DB:: A::B::C");
    for (const char* want : {"GDP", "X", "CPI", "", "B::C", ""})
        EXPECT_STREQ(text.nextObjectName().text(), want);
    EXPECT_FALSE(errorPending());
    // An over-long name comes whole, up to the reader's 2000 characters; the
    // caller's name check refuses it.
    const std::string longName(2500, 'A');
    command longText(("DB::" + longName).c_str());
    EXPECT_EQ(std::string(longText.nextObjectName().text()), std::string(1996, 'A'));
    EXPECT_EQ(std::string(longText.nextObjectName().text()), std::string(504, 'A'));
}

TEST(CommandTextHelpers, BraceListsAndNormalisedListsAreInverses) {
    const struct {
        const char* text;
        const char* braced;
    } cases[] = {{"A B C", "{A, B, C}"}, {"  X(-1)  LOG(Y) ", "{X(-1), LOG(Y)}"}, {"", "{}"}};
    for (const auto& c : cases) {
        command text(c.text);
        text.nextToken(' ');
        text.toBraceList();
        EXPECT_STREQ(text.text(), c.braced) << c.text;
        EXPECT_EQ(text.position(), 0);
        text.normalizeList();
        command words(c.text);
        std::string plain;
        for (vstring w(words.nextToken(' ')); !w.empty(); w = words.nextToken(' '))
            plain += (plain.empty() ? "" : " ") + std::string(w.text());
        EXPECT_STREQ(text.text(), plain.c_str()) << c.text;
    }
    command mixed("{A, B,C}");
    mixed.normalizeList();
    EXPECT_STREQ(mixed.text(), "A B C");
}

TEST(CommandTextHelpers, TheConstantTermIsPlacedRemovedAndFound) {
    const struct {
        const char* list;
        int place;
        const char* placed;
    } cases[] = {
        {"X C Y", 1, "C X Y "},   {"X Y", 9, "X Y C "}, {"X Y", 2, "X C Y "},
        {"C X C Y", 3, "X Y C "}, {"X C", 0, "X "},     {"", 1, "C "},
    };
    for (const auto& c : cases) {
        vstring list(c.list);
        placeConstantTerm(list, c.place);
        EXPECT_STREQ(list.text(), c.placed) << c.list << " at " << c.place;
    }
    vstring list("C X(-1) C LOG(C1)");
    EXPECT_STREQ(removeConstantTerm(list).text(), "X(-1) LOG(C1) ");
    EXPECT_STREQ(list.text(), "X(-1) LOG(C1) ");

    const struct {
        const char* text;
        bool has;
    } found[] = {{"Y C X", true}, {"C", true},     {"Y X C", true}, {"CX", false},
                 {"(C)", false},  {"Y XC", false}, {"", false}};
    for (const auto& c : found)
        EXPECT_EQ(hasConstantTerm(vstring(c.text)), c.has) << c.text;
}

TEST(CommandTextHelpers, ChainedRestrictionsAreSplit) {
    const struct {
        const char* text;
        const char* split;
    } cases[] = {
        {"a=b=0, c=d", "a=0,b=0, c=d"},
        {"a=b=c=1", "a=1,b=1,c=1"},
        {"x", "x"},
        {"=a=1", "=a=1"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(expandChainedEquals(vstring(c.text)).text(), c.split) << c.text;
}

TEST(CommandTextHelpers, NamePatternsFormOutputNames) {
    EXPECT_STREQ(applyNamePattern(vstring("x y"), vstring("*_f")).text(), "X_F Y_F");
    EXPECT_STREQ(applyNamePattern(vstring("x y"), vstring("out")).text(), "OUT");
    EXPECT_STREQ(applyNamePattern(vstring(""), vstring("*_F")).text(), "");
    EXPECT_FALSE(errorPending());
    // A destination with more wildcards than the source can fill.
    EXPECT_STREQ(applyNamePattern(vstring("X"), vstring("*?*")).text(), "");
    EXPECT_EQ(pendingErrorCode(), err::InvalidWildcardPattern);
    EXPECT_STREQ(applyNamePattern(vstring("X"), vstring("Y")).text(), "");
    clearError();
}

class GroupNamesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqAnnual, vstring("1990"), vstring("1995")), 1);
        for (const char* name : {"X", "Y"})
            new series(vstring(name), 1, 1);
        auto* group = new series_list(0);
        group->addNames(vstring("X Y(-1)"), 0, 0, 1, 0, 0);
        ASSERT_EQ(group->rename(vstring("G"), 1, 1), 1) << pendingErrorCode();
    }
    void TearDown() override {
        clearError();
        WorkfileList::forget(wf_);
        delete wf_;
        clearError();
    }
    workfile* wf_ = nullptr;
};

TEST_F(GroupNamesTest, GroupNamesBecomeTheirMembers) {
    EXPECT_STREQ(expandGroupNames(vstring("G C  Z g")).text(), "X Y(-1) C Z X Y(-1) ");
    // A pattern is left alone even when a group matches it.
    EXPECT_STREQ(expandGroupNames(vstring("?")).text(), "? ");
    EXPECT_STREQ(expandGroupNames(vstring("")).text(), "");
    EXPECT_FALSE(errorPending());
    // An unbalanced token stops the expansion with its error.
    expandGroupNames(vstring("G LOG(X G"));
    EXPECT_EQ(pendingErrorCode(), err::UnmatchedParenthesis);
    clearError();
}

} // namespace
