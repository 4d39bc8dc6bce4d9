// band_factor_test.cpp - the settling L D L' factor of a band matrix with
// two diagonals above the main one.
//
// The factor keeps only the columns before its recursion settles and the
// last two; its solution must equal, bit for bit, the plain recursion that
// keeps every column: L D L' column by column, then the two substitutions.
#include "numeric/band_factor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using ColumnOf = std::function<void(int, double[3])>;

// Column j of I + lambda K'K, K the (n - 2) x n second differences with
// weights (1, -2, 1): (K'K)(i, j) sums w(i - r) w(j - r) over the rows r
// that reach both cells. Interior columns are (lambda, -4 lambda,
// 1 + 6 lambda) from column 4 on.
ColumnOf penalty(int n, double lambda) {
    return [n, lambda](int j, double out[3]) {
        static constexpr double w[3] = {1.0, -2.0, 1.0};
        for (int k = 0; k <= 2; ++k) {
            const int i = j - k;
            double sum = 0;
            if (i >= 0)
                for (int r = std::max(0, j - 2); r <= std::min(i, n - 3); ++r)
                    sum += w[i - r] * w[j - r];
            out[2 - k] = (k == 0 ? 1.0 : 0.0) + lambda * sum;
        }
    };
}

// A constant band (0.5, -1.5, 5) from column 2 on, with other first
// columns and a heavier last one.
ColumnOf unevenEnds(int n) {
    return [n](int j, double out[3]) {
        out[0] = j >= 2 ? 0.5 : 0.0;
        out[1] = j >= 1 ? -1.5 : 0.0;
        out[2] = j < 2 ? 3.0 + j : (j == n - 1 ? 7.0 : 5.0);
    };
}

std::vector<double> plainRecursion(std::vector<double> y, const ColumnOf& columnOf) {
    const int n = int(y.size());
    std::vector<double> l1(y.size()), l2(y.size()), d(y.size());
    for (int j = 0; j < n; ++j) {
        double column[3];
        columnOf(j, column);
        double pivot = column[2], a2 = 0, a1 = 0;
        if (j >= 2) {
            a2 = column[0] / d[j - 2];
            pivot -= a2 * a2 * d[j - 2];
        }
        if (j >= 1) {
            double b = column[1];
            if (j >= 2) b -= a2 * l1[j - 1] * d[j - 2];
            a1 = b / d[j - 1];
            pivot -= a1 * a1 * d[j - 1];
        }
        l2[j] = a2;
        l1[j] = a1;
        d[j] = pivot;
        if (j >= 1) y[j] -= a1 * y[j - 1];
        if (j >= 2) y[j] -= a2 * y[j - 2];
    }
    y[n - 1] /= d[n - 1];
    for (int j = n - 2; j >= 0; --j) {
        y[j] = y[j] / d[j] - l1[j + 1] * y[j + 1];
        if (j + 2 < n) y[j] -= l2[j + 2] * y[j + 2];
    }
    return y;
}

TEST(SettlingBandFactor, SettledFactorEqualsThePlainRecursionBitForBit) {
    struct Case {
        int n;
        double lambda; // negative: the band with uneven ends
    } cases[] = {{4, 1600},   {5, 1600},   {9, 100},     {10, 0},      {11, 1},
                 {12, 100},   {50, 14400}, {3000, 1600}, {20000, 1e9}, {20001, 6.25},
                 {3, -1},     {8, -1},     {500, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.lambda));
        const bool uneven = c.lambda < 0;
        const ColumnOf columnOf = uneven ? unevenEnds(c.n) : penalty(c.n, c.lambda);
        std::vector<double> y(static_cast<std::size_t>(c.n));
        std::uint64_t seed = 11;
        for (int t = 0; t < c.n; ++t) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            y[std::size_t(t)] = 0.01 * t + double(seed >> 11) / double(1ull << 53);
        }
        const std::vector<double> expected = plainRecursion(y, columnOf);
        SettlingBandFactor factor;
        ASSERT_TRUE(factor.factor(c.n, uneven ? 2 : 4, columnOf));
        factor.solve(y.data());
        for (int t = 0; t < c.n; ++t)
            ASSERT_EQ(y[std::size_t(t)], expected[std::size_t(t)]) << t;
    }
}

// The solve of a 3 x 3 band by hand: A = [[3, -1.5, 0.5], [-1.5, 4, -1.5],
// [0.5, -1.5, 7]] and b = A (1, 2, 3)' = (1.5, 2, 18.5).
TEST(SettlingBandFactor, SolvesASmallBandExactly) {
    SettlingBandFactor factor;
    ASSERT_TRUE(factor.factor(3, 2, unevenEnds(3)));
    double y[3] = {1.5, 2.0, 18.5};
    factor.solve(y);
    EXPECT_NEAR(y[0], 1.0, 1e-14);
    EXPECT_NEAR(y[1], 2.0, 1e-14);
    EXPECT_NEAR(y[2], 3.0, 1e-14);
}

// At the workfile's limit the settled factor keeps a few hundred columns
// for the quarterly parameter, not four million; a matrix that is not
// positive definite is refused.
TEST(SettlingBandFactor, KeepsFewColumnsOnceSettledAndRefusesANegativePivot) {
    SettlingBandFactor factor;
    ASSERT_TRUE(factor.factor(4000000, 4, penalty(4000000, 1600)));
    EXPECT_LT(factor.keptColumns(), 10000);
    SettlingBandFactor negative;
    EXPECT_FALSE(negative.factor(100, 4, penalty(100, -1)));
}

} // namespace
