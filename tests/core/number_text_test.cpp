// number_text_test.cpp - the locale-independent number readers and writers.
//
// Expected values are worked out by hand from the C library's rules for
// strtod, strtoll and printf in the "C" locale. A second set of checks
// feeds many texts and formats both to these functions and to the C library
// itself while the process locale is "C", where the two must agree byte for
// byte. The last group switches the process to a locale whose decimal point
// is "," and shows that nothing changes.
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

const double Inf = std::numeric_limits<double>::infinity();

struct RealCase {
    const char* text;
    double value;
    int consumed; // characters up to the end pointer
};

TEST(ReadDouble, AcceptsWhatStrtodAcceptsInTheCLocale) {
    const RealCase cases[] = {
        {"1.5", 1.5, 3},          {"  \t\n1.5xyz", 1.5, 7},
        {"+2", 2.0, 2},           {"-2.25", -2.25, 5},
        {".5", 0.5, 2},           {"5.", 5.0, 2},
        {"1e3", 1000.0, 3},       {"1E-2", 0.01, 4},
        {"1e", 1.0, 1}, // an exponent without digits is not taken
        {"1e+", 1.0, 1},          {"2.5e+1x", 25.0, 6},
        {"1,5", 1.0, 1}, // the comma ends the number
        {"0x10", 16.0, 4},        {"0X1p3", 8.0, 5},
        {"0x.8", 0.5, 4},         {"-0x1.8p1", -3.0, 8},
        {"0x", 0.0, 1}, // only the "0"
        {"0xg", 0.0, 1},          {"1e999", Inf, 5},
        {"-1e999", -Inf, 6},      {"1e-999", 0.0, 6},
        {"0.000e99999", 0.0, 11}, {"inf", Inf, 3},
        {"-Infinity", -Inf, 9},   {"INFx", Inf, 3},
    };
    for (const RealCase& c : cases) {
        const char* end = nullptr;
        const double v = readDouble(c.text, &end);
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
    }
}

TEST(ReadDouble, NaNAndTextsWithoutANumber) {
    const char* end = nullptr;
    const char* nan = "nan";
    EXPECT_TRUE(std::isnan(readDouble(nan, &end)));
    EXPECT_EQ(end, nan + 3);
    const char* text = "NaN(123)rest";
    EXPECT_TRUE(std::isnan(readDouble(text, &end)));
    EXPECT_EQ(end - text, 8);
    for (const char* none : {"", "   ", ".", "+", "-", "+-1", "--1", "e5", "abc", "+.e1", ",5"}) {
        end = nullptr;
        EXPECT_EQ(readDouble(none, &end), 0.0) << none;
        EXPECT_EQ(end, none) << none;
    }
    EXPECT_TRUE(std::signbit(readDouble("-0")));
    EXPECT_TRUE(std::signbit(readDouble("-1e-999")));
}

TEST(ReadDouble, RoundsCorrectly) {
    EXPECT_EQ(readDouble("0.1"), 0.1);
    EXPECT_EQ(readDouble("1.7976931348623157e308"), DBL_MAX);
    EXPECT_EQ(readDouble("2.2250738585072014e-308"), DBL_MIN);
    EXPECT_EQ(readDouble("4.9406564584124654e-324"), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(readDouble("9007199254740993"), 9007199254740992.0); // ties to even
}

TEST(ReadFloat, RoundsOnceToFloat) {
    // Read through double first, this text rounds to 1 + 2^-23; read
    // directly to float it is 1 (the exact value lies just below the tie).
    EXPECT_EQ(readFloat("1.00000005960464477539"), 1.0f);
    EXPECT_EQ(readFloat("0.1"), 0.1f);
    EXPECT_EQ(readFloat("1e39"), std::numeric_limits<float>::infinity());
    const char* end = nullptr;
    EXPECT_EQ(readFloat(" -3.5e0z", &end), -3.5f);
    EXPECT_EQ(*end, 'z');
}

struct IntegerCase {
    const char* text;
    long long value;
    int consumed;
};

TEST(ReadInteger, AcceptsWhatStrtollAccepts) {
    const IntegerCase cases[] = {
        {"42", 42, 2},
        {"  -17x", -17, 5},
        {"+8", 8, 2},
        {"1.9", 1, 1},
        {"0x10", 0, 1}, // base 10: only the "0"
        {"9223372036854775807", LLONG_MAX, 19},
        {"9223372036854775808", LLONG_MAX, 19},
        {"-9223372036854775808", LLONG_MIN, 20},
        {"-99999999999999999999999", LLONG_MIN, 24},
        {"", 0, 0},
        {"-", 0, 0},
        {"+-3", 0, 0},
        {" x", 0, 0},
    };
    for (const IntegerCase& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(readInteger(c.text, &end), c.value) << c.text;
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
    }
    EXPECT_EQ(readUnsigned("18446744073709551615"), ULLONG_MAX);
    EXPECT_EQ(readUnsigned("18446744073709551616"), ULLONG_MAX);
    EXPECT_EQ(readUnsigned("-1"), ULLONG_MAX);
    EXPECT_EQ(readUnsigned(" 7"), 7u);
}

struct FormatCase {
    const char* format;
    double value;
    const char* expected;
};

TEST(PrintDouble, PrintsWhatPrintfPrintsInTheCLocale) {
    const FormatCase cases[] = {
        {"%f", 1.5, "1.500000"},
        {"%.2f", 2.675, "2.67"}, // 2.675 is stored just below
        {"%.0f", 2.5, "2"},
        {"%#.0f", 2.5, "2."},
        {"%8.3f", -3.14159, "  -3.142"},
        {"%-8.1f|", 3.0, "3.0     |"},
        {"%08.2f", -1.5, "-0001.50"},
        {"%+.1f", 1.0, "+1.0"},
        {"% .1f", 1.0, " 1.0"},
        {"%e", 12345.678, "1.234568e+04"},
        {"%.0E", 5e-300, "5E-300"},
        {"%#.0e", 5.0, "5.e+00"},
        {"%g", 0.0001, "0.0001"},
        {"%g", 0.00001, "1e-05"},
        {"%g", 123456789.0, "1.23457e+08"},
        {"%.10g", 0.1, "0.1"},
        {"%.12G", 1.0 / 3.0, "0.333333333333"},
        {"%.12G", 1e20, "1E+20"},
        {"%#g", 1.0, "1.00000"},
        {"%#.3g", 1e10, "1.00e+10"},
        // Rounding carries into a new digit; "#" keeps the trailing zeros
        // (one C library prints "1.e+06" here, which drops them).
        {"%#g", 999999.5, "1.00000e+06"},
        {"%#.3g", 999.5, "1.00e+03"},
        {"%.0g", 25.0, "2e+01"}, // a tie goes to the even digit
        {"%.0g", 26.0, "3e+01"},
        {"%a", 1.5, "0x1.8p+0"},
        {"%A", -0.5, "-0X1P-1"},
        {"%f", Inf, "inf"},
        {"%6.2F", -Inf, "  -INF"},
        {"%010f", Inf, "       inf"},
        {"%E", std::nan(""), "NAN"},
        {"value %.1f%%", 9.25, "value 9.2%"},
        {"%lf", 0.5, "0.500000"},
        {"%d %.1f", 2.0, "%d 2.0"}, // not a double conversion: copied
        {"%.0f", 1e22, "10000000000000000000000"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(printDouble(c.format, c.value), c.expected) << c.format;
}

TEST(PrintDouble, BoundedBufferAsSnprintf) {
    char out[6];
    EXPECT_EQ(printDouble(out, sizeof out, "%.4f", 3.14159), 6);
    EXPECT_STREQ(out, "3.141");
    EXPECT_EQ(printDouble(nullptr, 0, "%.1f", 10.0), 4);
}

// The C library in the "C" locale is the definition both sides keep.
TEST(NumberTextAgainstTheCLibrary, ReadersAndWritersAgreeInTheCLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    const char* texts[] = {"0",        "-0.0",          "1e-320",   "2.4e-324",
                           "2.5e-324", "1e308",         "1.8e308",  "0x1p-1074",
                           "0x1p1024", "0x1.fffp-1070", "  .25e-2", "12345678901234567890123",
                           "7e-5x",    "infinit",       "nanx",     "-nan(abc",
                           "1.e5",     "3.4028235e38",  "3.5e38",   "1e-46"};
    for (const char* text : texts) {
        char* cEnd = nullptr;
        const char* end = nullptr;
        const double expected = std::strtod(text, &cEnd);
        const double got = readDouble(text, &end);
        EXPECT_EQ(end, cEnd) << text;
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(got)) << text;
        else
            EXPECT_EQ(got, expected) << text;
        const float expectedFloat = std::strtof(text, &cEnd);
        const float gotFloat = readFloat(text, &end);
        EXPECT_EQ(end, cEnd) << text;
        if (!std::isnan(expectedFloat)) {
            EXPECT_EQ(gotFloat, expectedFloat) << text;
        }
    }
    const char* formats[] = {"%f",    "%.3f", "%#.0f",  "%e",     "%.2E",    "%g",
                             "%.15g", "%G",   "%12.4e", "%-12g|", "%+08.3f", "% g",
                             "%a",    "%.3a", "%#.0a",  "%.0e",   "%.17g",   "%20.10f"};
    const double values[] = {0.0,     -0.0,     1.0,    -1.5,      0.1,        2.5,
                             1e-5,    123456.0, 1e15,   1e16,      9.9999995,  999999.5,
                             DBL_MAX, DBL_MIN,  5e-324, 1.0 / 3.0, -2.0 / 3.0, Inf};
    for (const char* format : formats) {
        for (double v : values) {
            char expected[512];
            std::snprintf(expected, sizeof expected, format, v);
            EXPECT_EQ(printDouble(format, v), expected) << format << " of " << v;
        }
    }
}

// A locale whose decimal point is ",", or null when the machine has none.
const char* commaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8",
                             "nl_NL.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) == nullptr) continue;
        const bool comma = std::strcmp(std::localeconv()->decimal_point, ",") == 0;
        std::setlocale(LC_ALL, "C");
        if (comma) return name;
    }
    return nullptr;
}

class CommaLocale : public testing::Test {
  protected:
    void SetUp() override {
        const char* name = commaLocale();
        if (name == nullptr)
            GTEST_SKIP() << "no locale with a decimal comma is installed (scripts/setup "
                            "generates de_DE.UTF-8 when it can)";
        ASSERT_NE(std::setlocale(LC_ALL, name), nullptr);
        // The C library now reads and prints with a comma.
        ASSERT_EQ(std::strtod("1,5", nullptr), 1.5);
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(CommaLocale, PointIsStillTheDecimalPoint) {
    const char* end = nullptr;
    EXPECT_EQ(readDouble("1.5", &end), 1.5);
    EXPECT_EQ(*end, '\0');
    EXPECT_EQ(readFloat("1.5"), 1.5f);
    const char* comma = "1,5";
    EXPECT_EQ(readDouble(comma, &end), 1.0);
    EXPECT_EQ(end, comma + 1);
    EXPECT_EQ(printDouble("%.1f", 1.5), "1.5");
    EXPECT_EQ(printDouble("%g", 1.5), "1.5");
    EXPECT_EQ(printDouble("%.12G", 1.5), "1.5");
    EXPECT_EQ(printDouble("%e", 1.5), "1.500000e+00");
}

} // namespace
