// vstring_test.cpp - the engine string, its temporaries and the text scratch area.
#include "core/vstring.h"

#include "core/disk_buffer.h"
#include "core/io_specification.h"
#include "core/work_io_file.h"

#include "core/na.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>

namespace {

std::uint32_t lengthWord(const vstring& s) {
    std::uint32_t word;
    std::memcpy(&word, s.text() - 4, 4);
    return word;
}

TEST(Vstring, EmptyStringHasNoBufferAndReadsEmpty) {
    const vstring cases[] = {vstring(), vstring(""), vstring(nullptr), vstring("abc", 0),
                             vstring(nullptr, 5)};
    for (const vstring& s : cases) {
        ASSERT_NE(s.text(), nullptr);
        EXPECT_STREQ(s.c_str(), "");
        EXPECT_EQ(s.length(), 0);
        EXPECT_TRUE(s.empty());
    }
    // All empty strings read the one shared empty text: none owns a cell.
    EXPECT_EQ(cases[0].text(), cases[1].text());
    EXPECT_EQ(cases[0].text(), cases[4].text());
}

TEST(Vstring, CellHoldsLengthWordCharactersAndNul) {
    vstring s("abc");
    EXPECT_EQ(lengthWord(s), 4u);
    EXPECT_EQ(s.text()[3], '\0');
    EXPECT_EQ(s.length(), 3);
    vstring part("abcdef", 2);
    EXPECT_STREQ(part.text(), "ab");
    EXPECT_EQ(lengthWord(part), 3u);
    // Copies never share a cell.
    vstring copy(s);
    EXPECT_NE(copy.text(), s.text());
    EXPECT_STREQ(copy.text(), "abc");
}

TEST(Vstring, AssignmentsCopyAndRelease) {
    vstring s("hello");
    s = s; // self-assignment keeps the text
    EXPECT_STREQ(s.text(), "hello");
    s.assignText(nullptr);
    EXPECT_TRUE(s.empty());
    s.assignUpper("mixed Case 1");
    EXPECT_STREQ(s.text(), "MIXED CASE 1");
    vstring empty;
    s.assign(empty);
    EXPECT_TRUE(s.empty());

    vstring a("first"), b("second");
    a.swap(b);
    EXPECT_STREQ(a.text(), "second");
    EXPECT_STREQ(b.text(), "first");
    const char* cell = b.text();
    a.takeFrom(b);
    EXPECT_EQ(a.text(), cell);
    EXPECT_TRUE(b.empty());

    char* p = a.allocate(0);
    EXPECT_STREQ(p, "");
    EXPECT_TRUE(a.empty());
    p = a.allocate(4);
    std::memcpy(p, "wxyz", 4);
    EXPECT_STREQ(a.text(), "wxyz");
    EXPECT_EQ(a.length(), 4);
}

// Sources inside the target itself must be read before its old cell goes.
TEST(Vstring, SourcesThatAreTheStringItself) {
    vstring s("abcdef");
    s.assignText(s.text() + 2);
    EXPECT_STREQ(s.text(), "cdef");
    s.assignPart(s, 1, 2);
    EXPECT_STREQ(s.text(), "de");
    s.append(s);
    EXPECT_STREQ(s.text(), "dede");
    s.appendText(s.text());
    EXPECT_STREQ(s.text(), "dededede");
    vstring& t = joinStrings(s, s);
    vstring& u = joinStrings(t, t); // u is a fresh temporary, t is read first
    EXPECT_EQ(u.length(), 32);
}

TEST(Vstring, PartsOverwritesAndCopies) {
    struct Case {
        const char* source;
        int offset, count;
        const char* expected;
    } parts[] = {
        {"abcdef", 1, 3, "bcd"}, {"abcdef", 4, 10, "ef"}, {"abcdef", 6, 1, ""},
        {"abcdef", 0, 0, ""},    {"abcdef", -2, 2, "ab"},
    };
    for (const Case& c : parts) {
        SCOPED_TRACE(c.source);
        vstring s;
        s.assignPart(vstring(c.source), c.offset, c.count);
        EXPECT_STREQ(s.text(), c.expected);
    }

    struct Overwrite {
        const char* target;
        const char* source;
        int position;
        const char* expected;
    } overwrites[] = {
        {"abcdef", "XY", 2, "abXYef"},
        {"abcdef", "XYZ", 4, "abcdXY"}, // clipped at the end: the length stays
        {"abc", "XY", 3, "abc"},
        {"abc", "XY", -1, "abc"},
    };
    for (const Overwrite& c : overwrites) {
        SCOPED_TRACE(c.target);
        vstring s(c.target);
        s.overwriteAt(vstring(c.source), c.position);
        EXPECT_STREQ(s.text(), c.expected);
        EXPECT_EQ(s.length(), static_cast<int>(std::strlen(c.target)));
    }

    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    vstring("AbC").copyChars(buffer, 1);
    EXPECT_EQ(std::memcmp(buffer, "AbC#", 4), 0);
    vstring("AbC").copyChars(buffer, 0);
    EXPECT_STREQ(buffer, "AbC");
    EXPECT_STREQ(vstring("AbC").copyLower(buffer), "abc");
}

TEST(Vstring, CompareTextOrdersBetweenCaseCharactersAfterDigits) {
    struct Case {
        const char* a;
        const char* b;
        int sign; // -1, 0 or 1
    } cases[] = {
        {"abc", "abc", 0},  {"Ab", "ab", -1}, // case counts
        {"a_b", "aab", -1},                   // '_' before every letter
        {"A_B", "AB", -1},  {"a[", "aZ", -1},
        {"a`", "aA", -1},   {"a\\", "a9", 1}, // after the digits
        {"a]", "a0", 1},    {"az", "a^", 1},
        {"aZ", "a^", 1},    {"a[", "a_", -1},  // among themselves by code
        {"ab", "abc", -1},                     // a shorter text first
        {"abc", "ab", 1},   {"\xE9", "a", -1}, // bytes are signed: 0xE9 is below every ASCII letter
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        int r = compareText(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
    EXPECT_EQ(compareTextN("abX", "abY", 2), 0);
    EXPECT_LT(compareTextN("abX", "abY", 3), 0);
    EXPECT_EQ(compareTextN("abc", "abc", 65535), 0);
}

TEST(Vstring, Searches) {
    vstring s("a.b.c.d");
    struct Case {
        const char* what;
        int got, expected;
    } cases[] = {
        {"first '.'", s.findChar('.'), 2},
        {"first 'x'", s.findChar('x'), 0},
        {"last '.'", s.findLastChar('.'), 6},
        {"2nd '.'", s.findNthChar('.', 2), 4},
        {"4th '.'", s.findNthChar('.', 4), 0},
        {"0th '.'", s.findNthChar('.', 0), 0},
        {"2nd aa in aaa", vstring("aaa").findNth("aa", 2), 2},
        {"3rd aa in aaa", vstring("aaa").findNth("aa", 3), 0},
        {"1st .c in a.b.c.d", s.findNth(".c", 1), 4},
        {"empty needle", s.findNth("", 1), 0},
        {"in empty", vstring().findChar('a'), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;

    const char* withDelimiter[] = {"a b", "a\tb", "a\nb", "f(x)", "a*b", "a+b", "a,b",
                                   "a-b", "a/b",  "a<b",  "a=b",  "a>b", "a^b"};
    for (const char* t : withDelimiter)
        EXPECT_TRUE(vstring(t).hasBlank()) << t;
    const char* without[] = {"", "abc_9", "a.b", "a\"b", "@x"};
    for (const char* t : without)
        EXPECT_FALSE(vstring(t).hasBlank()) << t;
}

TEST(Vstring, CaseConversions) {
    struct Case {
        const char* text;
        const char* upper;
        const char* lower;
    } cases[] = {
        {"ab \"cD\" eF", "AB \"cD\" EF", "ab \"cD\" ef"},
        {"x\"open", "X\"open", "x\"open"},
        {"\"\"aB", "\"\"AB", "\"\"ab"},
        {"\xE9z", "\xE9Z", "\xE9z"}, // only ASCII letters change
    };
    for (const Case& c : cases) {
        vstring up(c.text), down(c.text);
        up.toUpperOutsideQuotes();
        down.toLowerOutsideQuotes();
        EXPECT_STREQ(up.text(), c.upper);
        EXPECT_STREQ(down.text(), c.lower);
    }

    // The start-up choices: dialogs lower case, output and sheets upper case.
    EXPECT_EQ(dialogLowerCase, 1);
    EXPECT_EQ(outputLowerCase, 0);
    EXPECT_EQ(sheetLowerCase, 0);
    vstring dialog("Series X"), output("Series X"), sheet("Series X");
    dialog.toDialogCase();
    output.toOutputCase();
    sheet.toSheetCase();
    EXPECT_STREQ(dialog.text(), "series x");
    EXPECT_STREQ(output.text(), "SERIES X");
    EXPECT_STREQ(sheet.text(), "SERIES X");
    char buffer[16];
    EXPECT_STREQ(vstring("GDP").copyToDialogCase(buffer), "gdp");
}

TEST(Vstring, TrimStringReturnsArgumentWhenNothingToTrim) {
    vstring x("x");
    EXPECT_EQ(&trimString(x), &x);
    vstring blanks("  ");
    const vstring& t = trimString(blanks);
    EXPECT_NE(&t, &blanks);
    EXPECT_TRUE(t.empty());
    vstring empty;
    EXPECT_NE(&trimString(empty), &empty);

    struct Case {
        const char* text;
        const char* both;
        const char* left;
        const char* right;
    } cases[] = {
        {" a b\t", "a b", "a b\t", " a b"},
        {"\x01"
         "a\x01",
         "a", "a\x01",
         "\x01"
         "a"}, // control bytes are blank
        {" \xA0"
         "a\xE9 ",
         "\xA0"
         "a\xE9",
         "\xA0"
         "a\xE9 ",
         " \xA0"
         "a\xE9"}, // bytes from 128 up are text
        {"   ", "", "", ""},
        {"ab", "ab", "ab", "ab"},
    };
    for (const Case& c : cases) {
        vstring s(c.text);
        EXPECT_STREQ(trimString(s).text(), c.both);
        EXPECT_STREQ(trimLeft(s).text(), c.left);
        EXPECT_STREQ(trimRight(s).text(), c.right);
        s.trim();
        EXPECT_STREQ(s.text(), c.both);
    }
}

TEST(Vstring, BlanksAndQuotesInPlace) {
    vstring s(" a\tb \xFF"
              "c\x01 ");
    s.removeBlanks();
    EXPECT_STREQ(s.text(), "ab\xFF"
                           "c"); // bytes from 128 up are text
    EXPECT_EQ(s.length(), 4);
    vstring t("a\tb\t");
    t.tabsToBlanks();
    EXPECT_STREQ(t.text(), "a b ");
    vstring q("x y");
    q.quote();
    EXPECT_STREQ(q.text(), "\"x y\"");
    vstring e;
    e.quote();
    EXPECT_STREQ(e.text(), "\"\"");

    struct Case {
        const char* text;
        const char* expected;
    } unquotes[] = {
        {"\"", "\""}, {"\"\"", ""}, {"\"ab\"", "ab"}, {"\"ab", "\"ab"}, {"ab\"", "ab\""}, {"", ""},
    };
    for (const Case& c : unquotes) {
        vstring u(c.text);
        u.unquote();
        EXPECT_STREQ(u.text(), c.expected) << c.text;
    }
}

TEST(Vstring, Substrings) {
    vstring s("abcdef");
    struct Case {
        const char* what;
        const vstring& got;
        const char* expected;
    } cases[] = {
        {"left 2", leftString(s, 2), "ab"},     {"left 0", leftString(s, 0), ""},
        {"left 9", leftString(s, 9), "abcdef"}, {"left -1", leftString(s, -1), "abcdef"},
        {"right 2", rightString(s, 2), "ef"},   {"right 6", rightString(s, 6), "abcdef"},
        {"right 0", rightString(s, 0), ""},     {"mid 2,3", midString(s, 2, 3), "bcd"},
        {"mid 0,2", midString(s, 0, 2), "ab"},  {"mid 5,rest", midString(s, 5, 65535), "ef"},
        {"mid 7,1", midString(s, 7, 1), ""},    {"mid of empty", midString(vstring(), 1, 3), ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.got.text(), c.expected) << c.what;

    vstring words("ab cd ef");
    EXPECT_EQ(&leftAtBlank(words, 8), &words);
    EXPECT_EQ(&leftAtBlank(words, 20), &words);
    EXPECT_STREQ(leftAtBlank(words, 6).text(), "ab cd"); // blank at index 5
    EXPECT_STREQ(leftAtBlank(words, 5).text(), "ab cd");
    EXPECT_STREQ(leftAtBlank(words, 4).text(), "ab");
    EXPECT_STREQ(leftAtBlank(words, 1).text(), "");
    EXPECT_STREQ(leftAtBlank(vstring("abcdef"), 3).text(), "");
}

TEST(Vstring, JoinsAndAppends) {
    vstring a("ab"), b("cd"), none;
    EXPECT_STREQ(joinStrings(a, b).text(), "abcd");
    EXPECT_STREQ(joinStrings(none, none).text(), "");
    EXPECT_STREQ(joinTextString("x", b).text(), "xcd");
    EXPECT_STREQ(joinStringText(a, "y").text(), "aby");
    EXPECT_STREQ(joinStringText(a, nullptr).text(), "ab");
    EXPECT_STREQ(joinStringChar(a, '!').text(), "ab!");

    vstring s("C");
    s.appendIndex(-3).appendIndexPair(12, 0).appendChar('.').append(b);
    EXPECT_STREQ(s.text(), "C(-3)(12,0).cd");
    EXPECT_EQ(s.length(), 14);
    vstring e;
    e.appendText("");
    EXPECT_TRUE(e.empty());
}

TEST(Vstring, IntegerAndDoubleTexts) {
    struct LongCase {
        const char* text;
        long expected;
    } longs[] = {
        {"42", 42},
        {"  -17xyz", -17},
        {"+8", 8},
        {"abc", 0},
        {"", 0},
        {"3.9", 3},
        {"99999999999", 2147483647L},
        {"-99999999999", -2147483647L - 1},
    };
    for (const LongCase& c : longs) {
        EXPECT_EQ(vstring(c.text).toLong(), c.expected) << c.text;
        EXPECT_EQ(vstring(c.text).toInt(), static_cast<int>(c.expected)) << c.text;
    }

    EXPECT_TRUE(isNA(vstring("NA").toDouble()));
    struct DoubleCase {
        const char* text;
        double expected;
    } doubles[] = {
        {"2.5", 2.5}, {" -1e3", -1000.0}, {"na", 0.0}, {"NA ", 0.0}, {"", 0.0}, {"7x", 7.0},
    };
    for (const DoubleCase& c : doubles)
        EXPECT_EQ(vstring(c.text).toDouble(), c.expected) << c.text;
}

TEST(Vstring, ParseNumberWithCommas) {
    struct Case {
        const char* text;
        double expected; // NA when no number
    } cases[] = {
        {"$ -1,234.5", -1234.5},
        {"1.234,5", 1.234},
        {"abc", NA},
        {"1,000,000", 1e6},
        {"  + .5", 0.5},
        {"$12", 12.0},
        {"$", NA},
        {"-", NA},
        {"", NA},
        {"-.25", -0.25},
        {"3,5 apples", 35.0},
        {"2.5e2", 250.0},
    };
    for (const Case& c : cases) {
        double got = parseNumberWithCommas(c.text);
        if (isNA(c.expected))
            EXPECT_TRUE(isNA(got)) << c.text;
        else
            EXPECT_DOUBLE_EQ(got, c.expected) << c.text;
    }
}

TEST(Vstring, NumberAndIntegerTextRecognition) {
    const char* numbers[] = {" 1.5e-3 ", "na", "NA",     " Na  ", "+.5",
                             "- 5",      "1.", "12E+04", "0",     "1e5"};
    for (const char* t : numbers)
        EXPECT_TRUE(isNumberText(t)) << t;
    const char* notNumbers[] = {"1e",  "e5",   "1.2.3", "1e+-3", "",   "   ", "+",    ".",
                                "1 2", "1e5.", "1e5+",  "NAN",   "1x", "--1", "1e2e3"};
    for (const char* t : notNumbers)
        EXPECT_FALSE(isNumberText(t)) << t;

    const char* integers[] = {"12", "  -7", "+0", "007"};
    for (const char* t : integers)
        EXPECT_TRUE(isIntegerText(t)) << t;
    const char* notIntegers[] = {"", "-", "1.0", "12 ", "1-", "a1", "- 1"};
    for (const char* t : notIntegers)
        EXPECT_FALSE(isIntegerText(t)) << t;
}

TEST(Vstring, TemporarySurvivesNinetyFiveFurtherTemporaries) {
    vstring& kept = nextTempString();
    kept.assignText("kept");
    for (int i = 0; i < 95; ++i) {
        vstring& t = nextTempString();
        EXPECT_NE(&t, &kept) << i;
        t.assignText("other");
    }
    EXPECT_STREQ(kept.text(), "kept");
    // The 96th further call hands the same string out again.
    EXPECT_EQ(&nextTempString(), &kept);
}

TEST(Vstring, EachThreadHasItsOwnTemporaries) {
    vstring& mine = nextTempString();
    mine.assignText("main");
    const vstring* theirs[2] = {nullptr, nullptr};
    std::thread worker([&] {
        vstring& t = nextTempString();
        t.assignText("worker");
        theirs[0] = &t;
        // After the ring is deleted the thread starts a fresh one.
        deleteTempStrings();
        theirs[1] = &nextTempString();
        deleteTempStrings();
    });
    worker.join();
    EXPECT_NE(theirs[0], &mine);
    EXPECT_NE(theirs[0], nullptr);
    EXPECT_NE(theirs[1], nullptr);
    EXPECT_STREQ(mine.text(), "main");
}

TEST(Vstring, ScratchBufferGrowsWithinItsCap) {
    freeTextScratch();
    initTextScratch();
    char* first = textScratch.buffer;
    initTextScratch(); // a second call changes nothing
    EXPECT_EQ(textScratch.buffer, first);
    EXPECT_EQ(textScratch.capacity, 65535);
    ASSERT_NE(textScratch.second, nullptr);
    textScratch.second[TextScratch::SecondSize - 1] = 'z';

    std::memcpy(textScratch.buffer, "keep", 5);
    textScratch.buffer[65534] = 'e';
    EXPECT_TRUE(ensureScratchBuffer(65534, 0));
    EXPECT_FALSE(ensureScratchBuffer(65535, 0)); // not below the capacity, no extra
    EXPECT_EQ(textScratch.capacity, 65535);
    EXPECT_TRUE(ensureScratchBuffer(70000, 1000));
    EXPECT_EQ(textScratch.capacity, 71000);
    EXPECT_STREQ(textScratch.buffer, "keep"); // old contents carried over
    EXPECT_EQ(textScratch.buffer[65534], 'e');
    EXPECT_FALSE(ensureScratchBuffer(800000, 10)); // the cap is below the need
    EXPECT_EQ(textScratch.capacity, 71000);
    EXPECT_TRUE(ensureScratchBuffer(786000, 10000));
    EXPECT_EQ(textScratch.capacity, 786432);
    EXPECT_STREQ(textScratch.buffer, "keep");
    freeTextScratch();
    initTextScratch();
}

TEST(Vstring, SavesAsATextRecordOfClassThree) {
    vstring s("xyz");
    object& o = s;
    EXPECT_EQ(o.typeCode(), 11);
    // A counting file measures what a save writes: the text and its NUL,
    // placed behind the 144-byte header and a one-entry directory (30 + 70).
    workIOFile file(std::make_unique<DummySpec>(), "measure", 1, 1);
    ASSERT_FALSE(errorPending());
    DiskLink link{};
    EXPECT_EQ(file.saveObject(o, link), 4);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(link.recordClass, 3);
    EXPECT_EQ(link.total, 4);
    EXPECT_EQ(link.position, 244u);
    clearError();
}

} // namespace
