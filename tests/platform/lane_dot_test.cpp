// lane_dot_test.cpp - the four-lane dot product: its sums and the fixed order
// of its additions.
#include "platform/lane_dot.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

TEST(LaneDot, SumsInFourLanesAddedPairwise) {
    // What the case shows; a and b; the sum.
    const struct {
        const char* what;
        std::vector<double> a, b;
        double expected;
    } cases[] = {
        {"no terms", {}, {}, 0.0},
        {"the remainder alone", {1, 2, 3}, {4, 5, 6}, 32.0},
        {"one full group and a remainder", {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7}, 140.0},
        // Lanes: s0 = 1e16 + 1 (the fifth term joins the first lane), s1 = 1,
        // s2 = -1e16, s3 = 1; each addition of 1 to 1e16 rounds back to it
        // (ties to even), so (s0 + s1) + (s2 + s3) = 1e16 - 1e16 = 0, where
        // a left-to-right sum would give 2.
        {"the order of the additions", {1e16, 1, -1e16, 1, 1}, {1, 1, 1, 1, 1}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(laneDot(c.a.data(), c.b.data(), c.a.size()), c.expected);
        EXPECT_EQ(laneDot(c.a.data(), c.b.data(), static_cast<int>(c.a.size())), c.expected);
    }
}

// Six terms: a left-to-right sum gives 3. laneDot puts the fifth and
// sixth terms into lane 0: s0 = (1e16 + 1) + 1 = 1e16, s1 = 1, s2 = -1e16,
// s3 = 1, so 0. laneDotByModulo puts the sixth into lane 1: s0 = 1e16,
// s1 = 2, s2 = -1e16, s3 = 1, so (1e16 + 2) + (-1e16 + 1) = 2.
TEST(LaneDot, RemainderJoinsTheFirstLaneOrItsOwn) {
    const std::vector<double> a = {1e16, 1, -1e16, 1, 1, 1};
    const std::vector<double> ones(a.size(), 1.0);
    EXPECT_EQ(laneDot(a.data(), ones.data(), a.size()), 0.0);
    EXPECT_EQ(laneDotByModulo(a.data(), ones.data(), a.size()), 2.0);
    // Three terms: (1e16 + 1) + (-1e16) = 0 by lanes, 1 left to right.
    EXPECT_EQ(laneDotByModulo(a.data(), ones.data(), std::size_t(3)), 0.0);
}

} // namespace
