// number_format_test.cpp - the fixed-width number formats and the number texts.
//
// Every expected text is worked out by hand from the format rules: the field
// width, the decimals a setting or picture gives, the printf text, the
// decimals dropped while the text is too wide, and the right alignment.
#include "core/number_format.h"

#include "core/na.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

struct NumberCase {
    double x;
    float digits;
    const char* expected;
};

TEST(FormatNumber, DigitsSettings) {
    const double inf = std::numeric_limits<double>::infinity();
    const NumberCase cases[] = {
        // Shortest form.
        {0.1, 0.0f, "0.1"},
        {1.0 / 3.0, 0.0f, "0.333333333333"},
        {NA, 0.0f, "NA"},
        // General form in width 10: m digits before the point, plus one, pick the decimals.
        {123.456, -10.0f, " 123.45600"},
        {-123.456, -10.0f, "-123.45600"},
        {0.5, -10.0f, " 0.5000000"},
        {0.0, -10.0f, " 0.0000000"},
        {0.00012, -10.0f, " 0.0001200"},
        {0.000012, -10.0f, " 1.200E-05"},
        {1e-5, -10.0f, " 1.000E-05"},
        {-1234.5678, -10.0f, "-1234.5678"},
        {12345678.0, -10.0f, " 12345678."},  // no decimals left, the point stays
        {123456789.0, -10.0f, " 123456789"}, // fewer than none: no point
        {1234567890.0, -10.0f, " 1.235E+09"},
        {12345678901.0, -10.0f, " 1.235E+10"},
        {NA, -10.0f, "    NA    "},
        {inf, -10.0f, "    NA    "},
        // W.D fixed.
        {3.14159, 8.3f, "   3.142"},
        {123456.7, 8.3f, "123456.7"}, // 3 decimals overflow by 2: shown with 1
        {1234567.891, 8.3f, " *******"},
        {1e300, 8.3f, " *******"},
        {99.99999, 5.2f, "100.0"},
        {-2.7, 6.0f, "    -3"},
        {NA, 8.3f, "   NA   "},
        // 0.0S scientific: S significant digits in width S + 6.
        {12345.678, 0.05f, " 1.2346E+04"},
        {-12345.678, 0.05f, "-1.2346E+04"},
        {0.000123456, 0.03f, " 1.23E-04"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " with " << c.digits);
        EXPECT_STREQ(formatNumber(c.x, c.digits), c.expected);
    }
}

TEST(FormatNumber, HugeSettingsStayInsideTheScratchBuffer) {
    const std::string text = formatNumber(1.5, -1e9f);
    ASSERT_GT(text.size(), 4u);
    EXPECT_EQ(text.substr(0, 4), " 1.5");
    EXPECT_EQ(text.find_first_not_of('0', 4), std::string::npos);
    EXPECT_LT(text.size(), static_cast<size_t>(textScratch.capacity));
    const std::string missing = formatNumber(NA, 3e38f);
    EXPECT_NE(missing.find("NA"), std::string::npos);
    EXPECT_EQ(missing.back(), ' ');
}

struct FixedCase {
    double x;
    int width;
    int decimals;
    const char* expected;
};

TEST(FormatFixedWidth, WidthsAndDecimals) {
    const FixedCase cases[] = {
        // Width 0: "%.14g".
        {1.0 / 3.0, 0, 0, "0.33333333333333"},
        {2.5e-7, 0, 3, "2.5e-07"},
        {NA, 0, 5, "NA"},
        // Positive width: the least field that holds the number and a sign.
        {3.14159, 8, 2, " 3.14"},
        {9.996, 5, 2, " 10.00"}, // rounding up to a new digit is foreseen
        {-9.996, 5, 2, "-10.00"},
        {0.7, 3, 0, " 1"},
        {123456789.0, 1, 0, " 123456789"},
        {1e-250, 4, 3, " 0.000"}, // below 1e-200 counts as 0
        {-1e-250, 4, 3, " 0.000"},
        {NA, 6, 2, "  NA "},
        // Negative width: the general form.
        {123.456, -10, 0, " 123.45600"},
        {1e-5, -10, 4, " 1.000E-05"},
    };
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " with " << c.width << "," << c.decimals);
        EXPECT_STREQ(formatFixedWidth(c.x, static_cast<std::int8_t>(c.width),
                                      static_cast<std::int8_t>(c.decimals)),
                     c.expected);
    }
}

struct PictureCase {
    double x;
    const char* picture;
    const char* expected;
};

TEST(FormatPicture, Pictures) {
    const PictureCase cases[] = {
        {42.0, "####", "  42"},
        {42.0, "##.#", "42.0"}, // a point before position 3 counts at 3
        {3.14159, "###.##", "  3.14"},
        {1234.5, "###.##", "1234.5"},
        {12345.678, "###.##", " *****"},
        {NA, "###.##", "  NA  "},
        {12345.678, "#.##^^^^", " 1.2E+04"},
        // "!!!!" allows an exponent for large and small values only.
        {1e10, "#########!!!!", " 1.000000E+10"},
        {0.05, "#########!!!!", " 5.000000E-02"},
        {123.4, "#########!!!!", "      123    "},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " with " << c.picture);
        EXPECT_STREQ(formatPicture(c.x, c.picture), c.expected);
    }
}

TEST(AssignNumber, CopiesOutOfTheScratchBuffer) {
    vstring number, fixed, picture, padded;
    assignNumber(number, 123.456, -10.0f);
    assignFixed(fixed, 3.14159, 8, 2);
    assignPicture(picture, 3.14159, "###.##");
    assignNumberPadded(padded, 1.5, 0.0f, 2, 3);
    formatNumber(9.0, 8.3f); // overwrites the scratch text
    EXPECT_STREQ(number.text(), " 123.45600");
    EXPECT_STREQ(fixed.text(), " 3.14");
    EXPECT_STREQ(picture.text(), "  3.14");
    EXPECT_STREQ(padded.text(), "  1.5   ");
}

TEST(NumberTexts, IntegersAndHex) {
    EXPECT_STREQ(intToString(-42).text(), "-42");
    EXPECT_STREQ(longToString(-9007199254740993LL).text(), "-9007199254740993");
    EXPECT_STREQ(zeroPaddedInt(5, 3).text(), "005");
    EXPECT_STREQ(zeroPaddedInt(0, 3).text(), "000");
    EXPECT_STREQ(zeroPaddedInt(1234, 2).text(), "1234");
    EXPECT_STREQ(zeroPaddedInt(-5, 3).text(), "-5");
    EXPECT_STREQ(shortHexString(255).text(), "00FF");
    EXPECT_STREQ(shortHexString(0x1234ABCDu).text(), "ABCD");
}

TEST(NumberTexts, NumberToStringAndCallerFormats) {
    EXPECT_STREQ(numberToString(1.0 / 3.0).text(), "0.3333333333");
    EXPECT_STREQ(numberToString(1e20).text(), "1e+20");
    EXPECT_STREQ(numberToString(NA).text(), "NA");
    EXPECT_STREQ(formatValue(2.5, "%.3f").text(), "2.500");
    EXPECT_STREQ(formatValue(2.5, "x=%8.2e%%").text(), "x=2.50e+00%");
    EXPECT_STREQ(formatValue(NA, "%.3f").text(), "NA");
    // A format that does not hold exactly one conversion of a double is not
    // handed to printf.
    for (const char* bad : {"%s", "%d", "%n", "%f %f", "no conversion", "%*f", "%Lf", "%"}) {
        SCOPED_TRACE(bad);
        EXPECT_STREQ(formatValue(2.5, bad).text(), "2.5");
    }
}

// The shortest form (digits 0) is the C library's "%.12g": checked against
// snprintf over values at the edges of the fixed and exponent styles, of
// twelve and thirteen significant digits, and a spread of magnitudes.
TEST(FormatNumber, ShortestFormIsTheGeneralFormOfTwelveDigits) {
    std::vector<double> values = {1e10,         1e11,          1e12,         123456789012.0,
                                  1234567890123.0, 0.0001,     0.00001,      0.000123456789012,
                                  -2.5,         1e-300,        4.9e-324,     1.7976931348623157e308,
                                  0.1 + 0.2,    100.0,         -0.0,         99999999999.95,
                                  999999999999.5, 0.30000000000000004, 5e-5, 123.456};
    std::uint64_t seed = 11;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const double mantissa = double(seed >> 11) / double(1ull << 53);
        const int exponent = int((seed >> 3) % 60) - 30;
        const double x = (i % 2 ? -1 : 1) * mantissa * std::pow(10.0, exponent);
        values.push_back(i % 3 == 0 ? std::round(x * 1e4) / 1e4 : x);
    }
    // Halfway between two twelve-digit texts in decimal, so that only the
    // binary value's side of the tie decides the last digit; and the
    // neighbours of powers of ten, where rounding adds a digit.
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const double digits = double(100000000000ull + (seed >> 20) % 900000000000ull) + 0.5;
        const int exponent = int((seed >> 5) % 40) - 25;
        const double x = digits * std::pow(10.0, exponent);
        values.push_back(i % 2 ? -x : x);
        values.push_back(std::nextafter(x, 0.0));
        values.push_back(std::nextafter(std::pow(10.0, exponent + 12), 0.0));
    }
    for (double x : values) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.12g", x);
        EXPECT_STREQ(formatNumber(x, 0.0f), expected) << x;
    }
}

} // namespace
