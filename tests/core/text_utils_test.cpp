// text_utils_test.cpp - expression-text rewrites, valid names, date and time texts.
#include "core/engine_services.h"
#include "core/text_utils.h"

#include "core/pending_error.h"
#include "ui/headless_ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

std::string str(const vstring& s) {
    return s.text();
}

// Applies an in-place rewrite to a copy of a text and returns the result.
template <typename Rewrite> std::string rewritten(const char* text, Rewrite rewrite) {
    vstring s(text);
    rewrite(s);
    return s.text();
}

TEST(TextUtils, NameAndDelimiterCharacters) {
    for (char c : std::string("AZ09_$"))
        EXPECT_TRUE(isNameChar(c)) << c;
    for (char c : std::string("az.@ ("))
        EXPECT_FALSE(isNameChar(c)) << c;
    for (char c : std::string("\t\n ()*+,-/<=>^"))
        EXPECT_TRUE(isDelimiterChar(c)) << c;
    EXPECT_TRUE(isDelimiterChar('\0'));
    for (char c : std::string("A1_.@!&"))
        EXPECT_FALSE(isDelimiterChar(c)) << c;
}

TEST(TextUtils, ParenthesizeExpression) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"X", "X"},       {"X_1", "X_1"},     {"LOG(X)", "LOG(X)"}, {"X+1", "(X+1)"},
        {"A B", "(A B)"}, {"X(-1)", "X(-1)"}, {"-X", "(-X)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rewritten(c.in, [](vstring& s) { parenthesizeExpression(s); }), c.out) << c.in;
}

TEST(TextUtils, ReplaceText) {
    EXPECT_EQ(rewritten("A+B+A", [](vstring& s) { replaceText(s, "A", "XY"); }), "XY+B+XY");
    EXPECT_EQ(rewritten("A+B+A", [](vstring& s) { replaceText(s, "A", "XY", true); }), "XY+B+A");
    // Replacements are not scanned again.
    EXPECT_EQ(rewritten("AA", [](vstring& s) { replaceText(s, "A", "AA"); }), "AAAA");
    EXPECT_EQ(rewritten("ABAB", [](vstring& s) { replaceText(s, "AB", ""); }), "");
    EXPECT_EQ(rewritten("ABC", [](vstring& s) { replaceText(s, "", "X"); }), "ABC");
    // A result that would outgrow the scratch buffer is cut at its capacity,
    // whatever size earlier work has grown the buffer to.
    initTextScratch();
    const int capacity = textScratch.capacity;
    vstring many(std::string(1000, 'A').c_str());
    replaceText(many, "A", std::string(static_cast<size_t>(capacity / 1000 + 1), 'B').c_str());
    EXPECT_EQ(many.length(), capacity - 1);
    EXPECT_EQ(textScratch.capacity, capacity); // cut, not grown
}

TEST(TextUtils, ReplaceWordReplacesTheFirstWholeWord) {
    vstring s("AX+X1+X*X");
    EXPECT_TRUE(replaceWord(s, "X", "LOG(Y)"));
    EXPECT_STREQ(s.text(), "AX+X1+LOG(Y)*X");
    vstring none("XY+AX");
    EXPECT_FALSE(replaceWord(none, "X", "Z"));
    EXPECT_STREQ(none.text(), "XY+AX");
}

TEST(TextUtils, Comments) {
    EXPECT_EQ(findCommentStart("A 'note"), 3);
    EXPECT_EQ(findCommentStart("\"it's\" 'note"), 8);
    EXPECT_EQ(findCommentStart("\"it's\""), 0);
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"@", ""}, {"@\r", ""}, {"X = 1 'note", "X = 1 "}, {"@X", "@X"}, {"'all", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rewritten(c.in, [](vstring& s) { stripComment(s); }), c.out) << c.in;
}

TEST(TextUtils, FindTopLevelEquals) {
    const struct {
        const char* text;
        int position;
    } cases[] = {
        {"Y = X + 1", 3},   {"Y >= 3", 0}, // the "=" of ">=" follows an operator
        {"A B = C", 0},                    // two operands side by side: a list
        {"A = B OR C", 3},  {"A=B AND(C)", 2}, {"A = B ORC", 0}, // not the word OR
        {"A = B OR", 0},                                         // OR must be followed by something
        {"Y = X Z", 0},                    // a later pair still makes it a list
        {"Y(1) = 2", 6},    {"F(A=B)", 0}, // inside parentheses
        {"A == B", 3},                     // a second "=" never counts
        {"\"a=b\" = c", 7},                // quoted text is one operand
        {"= X", 0},         {"Y C X", 0},      {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findTopLevelEquals(c.text), c.position) << c.text;
}

TEST(TextUtils, SpaceAndOr) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"X > 1  AND  Y < 2", "X>1 AND Y<2"},
        {"A OR(B)", "A OR (B)"},
        {"ORDER + 1", "ORDER+1"},
        {"\"a b\" + 1", "\"a b\"+1"},
        {"X + 1 'note", "X+1"},
        {"1.5E+3 * X", "1.5E+3*X"},
        {"and OR", "and OR "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rewritten(c.in, [](vstring& s) { spaceAndOr(s); }), c.out) << c.in;

    const std::string word(201, 'W');
    vstring tooLong(("X + " + word).c_str());
    spaceAndOr(tooLong);
    EXPECT_EQ(pendingErrorCode(), err::SyntaxError);
    EXPECT_EQ(str(tooLong), "X + " + word);
    clearError();
    vstring longest(std::string(200, 'W').c_str());
    spaceAndOr(longest);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(longest.length(), 200);
}

TEST(TextUtils, ParenthesisGroups) {
    EXPECT_TRUE(isParenthesizedGroup(" (A+B) "));
    EXPECT_TRUE(isParenthesizedGroup("((A))"));
    EXPECT_FALSE(isParenthesizedGroup("(A)+(B)"));
    EXPECT_FALSE(isParenthesizedGroup("(A"));
    EXPECT_FALSE(isParenthesizedGroup("A"));
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"NAME(3)", "NAME"}, {"  F(A(1)) ", "F"}, {"X", "X"}, {"X (3)", "X "},
        {"A)", "A)"},        {"(A", "(A"},        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rewritten(c.in, [](vstring& s) { removeTrailingArgs(s); }), c.out) << c.in;
    EXPECT_EQ(str(removeParentheses("F(A(1))")), "FA1");
}

TEST(TextUtils, TextAroundEquals) {
    EXPECT_EQ(str(textAfterEquals(" Y = X + 1 ")), "X + 1");
    EXPECT_EQ(str(textBeforeEquals(" Y = X + 1 ")), "Y");
    EXPECT_EQ(str(textAfterEquals("A=B=C")), "B=C");
    EXPECT_EQ(str(textAfterEquals("NONE")), "");
    EXPECT_EQ(str(textBeforeEquals("NONE")), "");
}

std::set<std::string> takenNames;
bool nameTaken(const char* name) {
    return takenNames.count(name) > 0;
}

TEST(TextUtils, MakeValidName) {
    takenNames = {"GDP", "X_101", "X_102"};
    workfileServices().hasName = nameTaken;
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"2001", "NUM200101"},
        {"gdp growth", "GDP_GROWTH01"},
        {"GDP", "GDP"}, // valid: kept even though GDP exists
        {" x$1 ", "X$1"},
        {"x.1", "X_103"}, // taken numbers are skipped
        {"1abc", "_ABC01"},
        {"-5", "NUM_501"},
        {"", "VAR01"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUV01"}, // cut to a name's 24
    };
    for (const auto& c : cases)
        EXPECT_EQ(rewritten(c.in, [](vstring& s) { makeValidName(s); }), c.out) << c.in;
    workfileServices().hasName = nullptr;
}

TEST(TextUtils, CaptionsAndBraces) {
    EXPECT_EQ(str(escapeAmpersands("A&B&&")), "A&&B&&&&");
    EXPECT_EQ(str(bracedString("x")), "{x}");
    EXPECT_EQ(rewritten("{x}", [](vstring& s) { stripBraces(s); }), "x");
    EXPECT_EQ(rewritten("{}", [](vstring& s) { stripBraces(s); }), "");
    EXPECT_EQ(rewritten("{", [](vstring& s) { stripBraces(s); }), "{");
    EXPECT_EQ(rewritten("{x", [](vstring& s) { stripBraces(s); }), "{x");
}

// A symbolic expression stand-in: its text is a string of a given length,
// written as the algebra library writes it (cut to the buffer, size needed
// returned).
int writeExpression(const void* expression, char* buffer, int size) {
    const auto& text = *static_cast<const std::string*>(expression);
    const int n = std::min<int>(static_cast<int>(text.size()), size - 1);
    text.copy(buffer, static_cast<size_t>(n));
    buffer[n] = '\0';
    return static_cast<int>(text.size()) + 1;
}

TEST(TextUtils, MathExprToStringGrowsTheScratchBuffer) {
    // Start from the buffer's start-up size, so the long text needs the growth.
    freeTextScratch();
    initTextScratch();
    ASSERT_EQ(textScratch.capacity, TextScratch::StartCapacity);
    const std::string shortText = "X^2+1";
    EXPECT_EQ(str(mathExprToString(&shortText, writeExpression)), shortText);
    const std::string longText(100000, 'x');
    EXPECT_EQ(str(mathExprToString(&longText, writeExpression)), longText);
    const std::string tooLong(TextScratch::MaxCapacity + 10, 'y');
    EXPECT_EQ(mathExprToString(&tooLong, writeExpression).length(), TextScratch::MaxCapacity - 1);
}

TEST(TextUtils, RepeatedCharactersAndHex) {
    EXPECT_EQ(str(blanks(3)), "   ");
    EXPECT_EQ(str(blanks(-1)), "");
    EXPECT_EQ(str(repeatChar('*', 4)), "****");
    EXPECT_EQ(rewritten("AB\xff", [](vstring& s) { toHex(s, 3); }), "4142FF");
    EXPECT_EQ(rewritten("AB\xff", [](vstring& s) { toHex(s, 1); }), "41");
    EXPECT_EQ(rewritten("AB", [](vstring& s) { toHex(s, 9); }), "4142");
}

TEST(TextUtils, TrimmingKeepsWhatLiesInside) {
    // trimmedText drops every control byte at the ends; blankTrimmed only
    // blanks and tabs, so a line break there stays.
    EXPECT_EQ(trimmedText("\r\n\t a b \x01"), "a b");
    EXPECT_EQ(trimmedView(" \t "), "");
    EXPECT_EQ(blankTrimmed("\t a\tb \n"), "a\tb \n");
    EXPECT_EQ(blankTrimmed("   "), "");
}

TEST(TextUtils, WordsAndFields) {
    using Words = std::vector<std::string>;
    struct Case {
        const char* text;
        bool lineBreaksSplit;
        Words words;
    };
    const Case cases[] = {
        {"  a\tb  ", false, {"a", "b"}},
        {"\"x y\" z", false, {"x y", "z"}},
        {"ab\"c d\"e", false, {"abc de"}},
        {"\"\" a", false, {"", "a"}},
        {"a\nb c", false, {"a\nb", "c"}},
        {"a\r\nb c", true, {"a", "b", "c"}},
        {"\"open quote", false, {"open quote"}},
        {"", true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quotedWords(c.text, c.lineBreaksSplit), c.words) << c.text;
    EXPECT_EQ(splitAtSeparator("a,,b", ','), (Words{"a", "", "b"}));
    EXPECT_EQ(splitAtSeparator(",", ','), (Words{"", ""}));
    EXPECT_EQ(splitAtSeparator("", ','), (Words{""}));
    EXPECT_EQ(splitAtSeparator("a b", ','), (Words{"a b"}));
}

TEST(TextUtils, TakeLeadingNumber) {
    vstring date("12/31/99");
    EXPECT_EQ(takeLeadingNumber(date), 12);
    EXPECT_STREQ(date.text(), "/31/99");
    EXPECT_EQ(takeLeadingNumber(date), 31);
    EXPECT_EQ(takeLeadingNumber(date), 99);
    EXPECT_EQ(takeLeadingNumber(date), 0);
    EXPECT_STREQ(date.text(), "");
    vstring letters("abc");
    EXPECT_EQ(takeLeadingNumber(letters), 0);
    EXPECT_STREQ(letters.text(), "");
}

class LocalTimeTest : public testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

TEST_F(LocalTimeTest, ParseDateTime) {
    // 2000-01-01 00:00:00 UTC is 946684800; seconds are always 1.
    EXPECT_EQ(parseDateTime("12/31/99 23:59"), 946684800 - 59);
    EXPECT_EQ(parseDateTime("1/1/2000 0:00"), 946684801);
    // 2002-01-02 03:04:01: 1009843200 + 86400 + 11041.
    EXPECT_EQ(parseDateTime("1/2/102 3:04"), 1009940641);
}

TEST_F(LocalTimeTest, DateAndTimeTexts) {
    const std::time_t t = 946684741; // 1999-12-31 23:59:01 UTC
    EXPECT_EQ(str(formatDate(t)), "12/31/99");
    EXPECT_EQ(str(formatTime(t)), "23:59");
    EXPECT_EQ(str(formatTimeSeconds(t)), "23:59:01");
    EXPECT_EQ(str(lastUpdatedText(t)), "Last updated: 12/31/99 - 23:59");
    EXPECT_EQ(str(lastUpdatedText(std::numeric_limits<std::time_t>::max())),
              "Last updated: unknown");
}

TEST_F(LocalTimeTest, TimeZeroIsTheEngineClock) {
    // The test clock is fixed at 2000-01-01 12:00:00 local time.
    EXPECT_EQ(str(formatDate(0)), "01/01/00");
    EXPECT_EQ(str(formatTime(0)), "12:00");
    EXPECT_EQ(str(formatTimeSeconds(0)), "12:00:00");
}


TEST(TextUtils, CopyToClipboardPutsPlainTextThere) {
    EXPECT_TRUE(copyToClipboard(vstring("1.5\t2.5")));
    EXPECT_EQ(ui::headless().clipboardText(), "1.5\t2.5");
    // With an error pending nothing is copied.
    raiseError(err::OutOfMemory);
    EXPECT_FALSE(copyToClipboard(vstring("other")));
    EXPECT_EQ(ui::headless().clipboardText(), "1.5\t2.5");
    clearError();
}

} // namespace

// What an echo, a log or "command.log" shows of a command line: the value
// of P= in an option list and the password word of DBPASSWORD as "****".
TEST(TextUtils, PasswordsAreMaskedInCommandLines) {
    struct Case {
        const char* line;
        const char* shown;
    } cases[] = {
        {"fetch(d=macro, p=secret) gdp", "fetch(d=macro, p=****) gdp"},
        {"fetch(P = \"a,b)\" ,d=x) gdp", "fetch(P =****,d=x) gdp"},
        {"dbpassword(w) mydb secret", "dbpassword(w) mydb ****"},
        {"DBPASSWORD(R) \"my db\" \"x y\"", "DBPASSWORD(R) \"my db\" ****"},
        {"dbpassword(n) mydb", "dbpassword(n) mydb"},
        {"dbpasswords mydb secret", "dbpasswords mydb secret"},
        {"series p = 3", "series p = 3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(maskPasswordOptions(vstring(c.line))), c.shown) << c.line;
    EXPECT_EQ(maskPasswordLines("fetch(p=a) x\r\ndbpassword(r) db pw\nshow x"),
              "fetch(p=****) x\r\ndbpassword(r) db ****\nshow x");
}

// Words joined by one blank: none before the text starts, so empty leading
// words vanish and a trailing empty word leaves its blank.
TEST(TextUtils, WordsJoinedByBlanks) {
    struct Case {
        std::vector<std::string> words;
        const char* joined;
    } cases[] = {
        {{}, ""},
        {{"C(1)"}, "C(1)"},
        {{"SV1", "SV2", "@SIGNAL"}, "SV1 SV2 @SIGNAL"},
        {{"", "", "Y"}, "Y"},
        {{"Y", ""}, "Y "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joinedByBlanks(c.words), c.joined) << c.joined;
}
