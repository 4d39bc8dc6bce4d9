// small_symmetric_test.cpp - the small full symmetric factor and inverse on matrices whose
// factors and inverses are exact in binary, and the matrices they refuse.
#include "numeric/small_symmetric.h"

#include "core/na.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double Tolerance = 1e-11;

// A = L L' with L = [2 0 0; 1 2 0; 0 1 1]: the factor is L, and
// A^-1 = L^-T L^-1 = [3/8 -1/4 1/4; -1/4 1/2 -1/2; 1/4 -1/2 1] by hand.
TEST(SmallSymmetricTest, TheFactorAndInverseOfOrderThreeAreTheHandOnes) {
    const std::vector<double> a = {4, 2, 0, 2, 5, 2, 0, 2, 2};
    std::vector<double> l(9, -7.0);
    ASSERT_TRUE(smallsym::cholesky(a.data(), 3, l.data(), Tolerance));
    const std::vector<double> factor = {2, 1, 0, 2, 1, 1};
    int k = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = j; i < 3; ++i) EXPECT_DOUBLE_EQ(l[std::size_t(i + 3 * j)], factor[std::size_t(k++)]);
    // The upper triangle is left alone.
    EXPECT_EQ(l[3], -7.0);
    std::vector<double> inverse(9), work(18);
    ASSERT_TRUE(smallsym::invert(a.data(), 3, inverse.data(), work.data(), Tolerance));
    const std::vector<double> expected = {0.375, -0.25, 0.25, -0.25, 0.5, -0.5, 0.25, -0.5, 1};
    for (std::size_t i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(inverse[i], expected[i]) << i;
}

TEST(SmallSymmetricTest, OrdersOneAndTwoUseTheirClosedForms) {
    double out[4];
    const double one[] = {4};
    ASSERT_TRUE(smallsym::invert(one, 1, out, nullptr, Tolerance));
    EXPECT_EQ(out[0], 0.25);
    // [4 2; 2 3]: determinant 8, inverse [3 -2; -2 4] / 8.
    const double two[] = {4, 2, 2, 3};
    ASSERT_TRUE(smallsym::invert(two, 2, out, nullptr, Tolerance));
    EXPECT_EQ(out[0], 0.375);
    EXPECT_EQ(out[1], -0.25);
    EXPECT_EQ(out[2], -0.25);
    EXPECT_EQ(out[3], 0.5);
}

// Singular, indefinite, near-singular at the tolerance, and NA matrices.
TEST(SmallSymmetricTest, MatricesWithoutAnInverseAreRefused) {
    struct Case {
        const char* what;
        int q;
        std::vector<double> a;
    };
    const std::vector<Case> cases = {
        {"zero of order one", 1, {0}},
        {"NA of order one", 1, {NA}},
        {"singular of order two", 2, {1, 2, 2, 4}},
        {"NA of order two", 2, {1, NA, NA, 4}},
        {"indefinite of order three", 3, {1, 2, 0, 2, 1, 0, 0, 0, 1}},
        {"near singular of order three", 3, {1, 1, 0, 1, 1 + 1e-13, 0, 0, 0, 1}},
        {"NA diagonal of order three", 3, {1, 0, 0, 0, NA, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> out(std::size_t(c.q * c.q)), work(std::size_t(2 * c.q * c.q));
        EXPECT_FALSE(smallsym::invert(c.a.data(), c.q, out.data(), work.data(), Tolerance));
        if (c.q == 3) {
            EXPECT_FALSE(smallsym::cholesky(c.a.data(), c.q, out.data(), Tolerance));
        }
    }
}

} // namespace
