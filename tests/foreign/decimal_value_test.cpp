// decimal_value_test.cpp - the double of a 19-digit integer times a power of ten.
//
// Hand-computed values (ties, exact quotients, the ends of the range),
// then sweeps against std::from_chars, the standard library's correctly
// rounded conversion of the same text: random integers of every length
// with every power, ties of the form n.5 just above 2^52, their neighbours,
// and decimals that are doubles exactly, which the integer step cannot
// settle alone.
#include "foreign/decimal_value.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <random>
#include <string>

namespace {

double referenceValue(std::uint64_t w, int q) {
    const std::string text = std::to_string(w) + "e" + std::to_string(q);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

void expectAsReference(std::uint64_t w, int q) {
    double v = -1;
    if (shortDecimalValue(w, q, v)) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(v),
                  std::bit_cast<std::uint64_t>(referenceValue(w, q)))
            << w << "e" << q;
    }
}

TEST(ShortDecimalValue, HandComputedValues) {
    struct Case {
        std::uint64_t w;
        int q;
        double value;
        bool exactTie = false; // both steps may decline: the text is rounded
    };
    const Case cases[] = {
        // 2^53 + 1 and + 3: ties between integers two apart, to the even.
        {9007199254740993ULL, 0, 9007199254740992.0},
        {9007199254740995ULL, 0, 9007199254740996.0},
        // 2^52 + 0.5 and + 1.5: ties between integers one apart.
        {45035996273704965ULL, -1, 4503599627370496.0, true},
        {45035996273704975ULL, -1, 4503599627370498.0, true},
        // The same tie with trailing zeros, and a hair above it.
        {4503599627370496500ULL, -3, 4503599627370496.0, true},
        {4503599627370496501ULL, -3, 4503599627370497.0},
        // Decimals that are doubles.
        {15000000000000000ULL, -16, 1.5},
        {1250000000000000000ULL, -19, 0.125},
        {9999999999999999999ULL, 0, 1e19},
        // 17 significant digits, as files of shortest texts hold them.
        {21877139973175485ULL, -14, 218.77139973175485},
        {56777427588228470ULL, -14, 567.7742758822847},
        {1ULL, -27, 1e-27},
        {9999999999999999999ULL, 27, 9.999999999999999999e45},
        {3ULL, 23, 3e23},
    };
    for (const Case& c : cases) {
        double v = -1;
        const bool answered = shortDecimalValue(c.w, c.q, v);
        if (c.exactTie && !answered) {
            EXPECT_EQ(referenceValue(c.w, c.q), c.value) << c.w << "e" << c.q;
            continue;
        }
        ASSERT_TRUE(answered) << c.w << "e" << c.q;
        EXPECT_EQ(v, c.value) << c.w << "e" << c.q;
    }
}

TEST(ShortDecimalValue, OutsideItsRangeItDeclines) {
    double v = 7;
    EXPECT_FALSE(shortDecimalValue(0, -3, v));
    EXPECT_FALSE(shortDecimalValue(5, -28, v));
    EXPECT_FALSE(shortDecimalValue(5, 28, v));
    EXPECT_EQ(v, 7);
}

TEST(ShortDecimalValue, RandomIntegersOfEveryLengthAgreeWithFromChars) {
    std::mt19937_64 draw(1234);
    for (int digits = 1; digits <= 19; ++digits) {
        std::uint64_t low = 1;
        for (int i = 1; i < digits; ++i)
            low *= 10;
        const std::uint64_t high = digits == 19 ? 9999999999999999999ULL : low * 10 - 1;
        std::uniform_int_distribution<std::uint64_t> pick(low, high);
        for (int q = -27; q <= 27; ++q)
            for (int i = 0; i < 400; ++i)
                expectAsReference(pick(draw), q);
    }
}

TEST(ShortDecimalValue, TiesAndTheirNeighboursAgreeWithFromChars) {
    std::mt19937_64 draw(99);
    std::uniform_int_distribution<std::uint64_t> pick(std::uint64_t{1} << 52,
                                                      (std::uint64_t{1} << 53) - 1);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t n = pick(draw);
        // n.5, n.5000, and n.49 and n.51 (and the same one place up).
        expectAsReference(n * 10 + 5, -1);
        expectAsReference(n * 10000 + 5000, -4);
        expectAsReference(n * 100 + 49, -2);
        expectAsReference(n * 100 + 51, -2);
        expectAsReference(n * 1000 + 499, -3);
        expectAsReference(n * 1000 + 501, -3);
        // Ties between integers two apart above 2^53, with positive powers.
        expectAsReference((n * 2 + 1) * 1, 0);
        expectAsReference(n / 10 * 2 + 1, 1);
    }
}

TEST(ShortDecimalValue, DecimalsThatAreDoublesAgreeWithFromChars) {
    std::mt19937_64 draw(7);
    // m / 2^j written exactly: m * 5^j / 10^j, with j decimals.
    for (int j = 1; j <= 27; ++j) {
        std::uint64_t five = 1;
        bool fits = true;
        for (int i = 0; i < j && fits; ++i) {
            fits = five <= 9999999999999999999ULL / 5;
            five *= 5;
        }
        if (!fits) break;
        const std::uint64_t most = 9999999999999999999ULL / five;
        std::uniform_int_distribution<std::uint64_t> pick(1,
                                                          std::min<std::uint64_t>(most, 1u << 30));
        for (int i = 0; i < 2000; ++i) {
            const std::uint64_t m = pick(draw);
            double v = -1;
            ASSERT_TRUE(shortDecimalValue(m * five, -j, v)) << m << " / 2^" << j;
            EXPECT_EQ(v, static_cast<double>(m) / static_cast<double>(std::uint64_t{1} << j))
                << m << " / 2^" << j;
        }
    }
}

} // namespace
