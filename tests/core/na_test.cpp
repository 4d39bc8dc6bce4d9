// na_test.cpp - the missing value and the NA-aware comparisons.
#include "core/na.h"
#include "core/value_span.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

const double Inf = std::numeric_limits<double>::infinity();
// Made while this file's globals are initialised, before main(): in a
// statically linked program that may come before the file that defines NA.
const double EarlyNA = NA;
const std::uint32_t EarlyMask = NAMask;

TEST(MissingValue, BitPatternAndTest) {
    std::uint64_t bits;
    std::memcpy(&bits, &NA, sizeof bits);
    EXPECT_EQ(bits, 0x7FF8000000000000ull);
    EXPECT_TRUE(isNA(NA));
    EXPECT_TRUE(isNA(Inf));
    EXPECT_TRUE(isNA(-Inf));
    EXPECT_TRUE(isNA(-std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(isNA(1e308 * 10));
    EXPECT_FALSE(isNA(0.0));
    EXPECT_FALSE(isNA(std::numeric_limits<double>::max()));
    EXPECT_FALSE(isNA(std::numeric_limits<double>::denorm_min()));
}

TEST(MissingValue, HeldBeforeAnyInitialiserRuns) {
    // A table of constants elsewhere that holds NA must read the missing
    // value, never the 0 of a global not yet initialised.
    EXPECT_TRUE(isNA(EarlyNA));
    EXPECT_EQ(EarlyMask, 0x7FF00000u);
}

struct Comparison {
    const char* name;
    int (*op)(double, double);
    double a, b;
    int expected;
};

TEST(MissingValue, Comparisons) {
    const Comparison cases[] = {
        {"NA == NA", naEqual, NA, NA, 1},
        {"NA == 1", naEqual, NA, 1, 0},
        {"1 == NA", naEqual, 1, NA, 0},
        {"2 == 2", naEqual, 2, 2, 1},
        {"NA != NA", naNotEqual, NA, NA, 0},
        {"NA != 1", naNotEqual, NA, 1, 1},
        {"1 != NA", naNotEqual, 1, NA, 1},
        {"1 != 1", naNotEqual, 1, 1, 0},
        {"NA >= NA", naGreaterEqual, NA, NA, 0},
        {"2 >= 2", naGreaterEqual, 2, 2, 1},
        {"1 < NA", naLess, 1, NA, 0},
        {"1 < 2", naLess, 1, 2, 1},
        {"NA <= 5", naLessEqual, NA, 5, 0},
        {"inf > 1", naGreater, Inf, 1, 0},
        {"3 > 1", naGreater, 3, 1, 1},
        // The sum test: two finite operands whose sum overflows compare false.
        {"1e308 >= 1e308", naGreaterEqual, 1e308, 1e308, 0},
        {"1e308 <= 1e308", naLessEqual, 1e308, 1e308, 0},
        {"1e308 and 1e308", naAnd, 1e308, 1e308, 0},
        {"0 or NA", naOr, 0, NA, 0},
        {"0 or 0", naOr, 0, 0, 0},
        {"0 or 2", naOr, 0, 2, 1},
        {"1 and 1", naAnd, 1, 1, 1},
        {"1 and 0", naAnd, 1, 0, 0},
        {"NA and 1", naAnd, NA, 1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.op(c.a, c.b), c.expected) << c.name;
}

TEST(MissingValue, RoundSignificant) {
    struct Case {
        double x;
        int n;
        double t, expected;
    } cases[] = {
        {123456, 2, 1e-10, 120000},
        {-123456, 2, 1e-10, -120000},
        {0.5, 1, 1e-10, 0.5},
        // Below 0.1 the truncation toward zero keeps one digit fewer.
        {0.0012345, 3, 1e-10, 0.0012},
        {0.123456, 3, 1e-10, 0.123},
        {1.0, 0, 0, 1.0},      // n < 1: unchanged
        {1e-12, 3, 1e-10, 0},  // at or below the threshold: 0
        {1e-10, 3, 1e-10, 0},
        {987.654, 4, 0, 987.7},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(roundSignificant(c.x, c.n, c.t), c.expected) << c.x << " " << c.n;
    EXPECT_TRUE(isNA(roundSignificant(NA, 3, 0)));
}

// The span runs from the first to the last value that is not NA; NA inside
// it stays inside, and a run of NA only has none.
TEST(MissingValue, ValueSpan) {
    const double x = 2.5;
    // The values, whether a span is found, its first and last, and what the case shows.
    struct Case {
        std::vector<double> values;
        bool found;
        int first, last;
        const char* what;
    };
    const Case cases[] = {
        {{}, false, 0, -7, "no values"},
        {{NA, NA, NA}, false, 3, -7, "NA throughout"},
        {{x}, true, 0, 0, "one value"},
        {{NA, x, NA, x, NA, NA}, true, 1, 3, "NA at both ends"},
        {{NA, NA, x, NA}, true, 2, 2, "one value among NA"},
        {{x, x, x}, true, 0, 2, "no NA"},
    };
    for (const Case& c : cases) {
        int first = -7;
        int last = -7;
        EXPECT_EQ(valueSpan(c.values.data(), static_cast<int>(c.values.size()), first, last), c.found)
            << c.what;
        EXPECT_EQ(first, c.first) << c.what;
        EXPECT_EQ(last, c.last) << c.what;
    }
}

} // namespace
