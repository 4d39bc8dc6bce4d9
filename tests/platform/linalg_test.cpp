// The BLAS wrappers and the LINPACK-convention LU routines on small column-major cases
// computed by hand.
#include "platform/linalg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A = [[1, 2], [3, 4], [5, 6]] (3 x 2), stored by columns.
const double kA[] = {1, 3, 5, 2, 4, 6};

TEST(LinalgGemm, ProductsWithAndWithoutTransposes) {
    // A'A = [[35, 44], [44, 56]].
    double c[4] = {};
    linalg::gemm(true, false, 2, 2, 3, 1.0, kA, 3, kA, 3, 0.0, c, 2);
    EXPECT_EQ(c[0], 35);
    EXPECT_EQ(c[1], 44);
    EXPECT_EQ(c[2], 44);
    EXPECT_EQ(c[3], 56);
    // A A' row 0 = (5, 11, 17); beta 1 adds onto what C holds.
    double d[9];
    for (double& x : d)
        x = 1;
    linalg::gemm(false, true, 3, 3, 2, 1.0, kA, 3, kA, 3, 1.0, d, 3);
    EXPECT_EQ(d[0], 6);
    EXPECT_EQ(d[3], 12);
    EXPECT_EQ(d[6], 18);
    EXPECT_EQ(d[8], 62);
}

TEST(LinalgSyrk, CrossProductFillsTheLowerTriangle) {
    double c[4] = {0, 0, -7, 0}; // the upper cell is left alone
    linalg::syrk(true, 2, 3, 1.0, kA, 3, 0.0, c, 2);
    EXPECT_EQ(c[0], 35);
    EXPECT_EQ(c[1], 44);
    EXPECT_EQ(c[2], -7);
    EXPECT_EQ(c[3], 56);
}

// Tall, thin cross products (the shape of a regression's moment matrix) against a
// plain loop over integer data, exact in any order: every width up to 16 and past it,
// row counts that are and are not multiples of the kernel's step, with alpha and beta.
TEST(LinalgSyrk, ThinCrossProductsOfManyRows) {
    for (int n : {1, 3, 4, 5, 11, 16, 17}) {
        for (int k : {32, 103, 1000}) {
            SCOPED_TRACE(testing::Message() << n << " columns, " << k << " rows");
            const int lda = k + 3;
            std::vector<double> a(std::size_t(lda) * std::size_t(n));
            for (int c = 0; c < n; ++c)
                for (int t = 0; t < k; ++t)
                    a[std::size_t(c) * lda + t] = double((t * (c + 2) + c) % 13) - 6;
            const int ldc = n + 1;
            // beta 0: C is not read, so NaN there is overwritten.
            std::vector<double> c(std::size_t(ldc) * n, std::nan(""));
            linalg::syrk(true, n, k, 1.0, a.data(), lda, 0.0, c.data(), ldc);
            // alpha 2, beta 1 on top: three times the cross product.
            linalg::syrk(true, n, k, 2.0, a.data(), lda, 1.0, c.data(), ldc);
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j <= i; ++j) {
                    double sum = 0;
                    for (int t = 0; t < k; ++t)
                        sum += a[std::size_t(i) * lda + t] * a[std::size_t(j) * lda + t];
                    ASSERT_EQ(c[std::size_t(j) * ldc + i], 3 * sum) << i << "," << j;
                }
            }
            // The upper triangle is left alone.
            if (n > 1) {
                EXPECT_TRUE(std::isnan(c[std::size_t(1) * ldc + 0]));
            }
        }
    }
    // A NaN or an infinity reaches every cell of its column's row and column.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        std::vector<double> a(64 * 3, 1.0);
        a[64 + 40] = bad;
        std::vector<double> c(9, 0.0);
        linalg::syrk(true, 3, 64, 1.0, a.data(), 64, 0.0, c.data(), 3);
        EXPECT_FALSE(std::isfinite(c[1]));     // (1, 0)
        EXPECT_FALSE(std::isfinite(c[4]));     // (1, 1)
        EXPECT_FALSE(std::isfinite(c[5]));     // (2, 1)
        EXPECT_EQ(c[0], 64);
        EXPECT_EQ(c[8], 64);
    }
}

TEST(LinalgCrossProductAdd, ColumnsInSeparateArraysAddToTheLowerTriangle) {
    for (int n : {1, 4, 5, 12, 16, 17}) {
        for (int m : {1, 7, 8, 256}) {
            SCOPED_TRACE(testing::Message() << n << " columns, " << m << " rows");
            std::vector<std::vector<double>> columns(static_cast<std::size_t>(n));
            std::vector<const double*> at;
            for (int c = 0; c < n; ++c) {
                for (int t = 0; t < m; ++t)
                    columns[std::size_t(c)].push_back(double((t * (c + 3) + 2 * c) % 11) - 5);
                at.push_back(columns[std::size_t(c)].data());
            }
            const int ldc = n + 2;
            std::vector<double> c(std::size_t(ldc) * n, 1.0);
            linalg::crossProductAdd(n, m, at.data(), c.data(), ldc);
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    double expected = 1.0;
                    if (i >= j) {
                        for (int t = 0; t < m; ++t)
                            expected += columns[std::size_t(i)][std::size_t(t)] *
                                        columns[std::size_t(j)][std::size_t(t)];
                    }
                    // The upper triangle stays as it was.
                    ASSERT_EQ(c[std::size_t(j) * ldc + i], expected) << i << "," << j;
                }
            }
        }
    }
}

TEST(LinalgWeightedCrossProductAdd, WeightsOfEitherSignScaleEachRow) {
    // Small integers: every sum is exact, whatever the order of the terms.
    for (int n : {1, 3, 4, 5, 12}) {
        for (int m : {1, 7, 8, 9, 256}) {
            SCOPED_TRACE(testing::Message() << n << " columns, " << m << " rows");
            std::vector<std::vector<double>> columns(static_cast<std::size_t>(n));
            std::vector<const double*> at;
            std::vector<double> w;
            for (int t = 0; t < m; ++t)
                w.push_back(double(t % 5) - 2); // -2 .. 2, zero among them
            for (int c = 0; c < n; ++c) {
                for (int t = 0; t < m; ++t)
                    columns[std::size_t(c)].push_back(double((t * (c + 2) + c) % 7) - 3);
                at.push_back(columns[std::size_t(c)].data());
            }
            const int ldc = n + 1;
            std::vector<double> c(std::size_t(ldc) * n, 0.5);
            linalg::weightedCrossProductAdd(n, m, at.data(), w.data(), c.data(), ldc);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    double expected = 0.5;
                    if (i >= j)
                        for (int t = 0; t < m; ++t)
                            expected += w[std::size_t(t)] * columns[std::size_t(i)][std::size_t(t)] *
                                        columns[std::size_t(j)][std::size_t(t)];
                    ASSERT_EQ(c[std::size_t(j) * ldc + i], expected) << i << "," << j;
                }
        }
    }
}

TEST(LinalgExtendedResiduals, KeepTheDigitsThatCancel) {
    // 3 fl(1/3) is 1 - 2^-54 exactly, which rounds to 1 in double: the
    // residual of y = 1 is 2^-54, not 0.
    const double third = 1.0 / 3.0;
    const int m = 9; // two groups of four and one left over
    std::vector<double> x1(m, 3.0), x2(m), y(m), e(m, -1.0);
    for (int i = 0; i < m; ++i) {
        x2[std::size_t(i)] = double(i);
        y[std::size_t(i)] = 1.0 + 0.5 * i; // b2 = 0.5 takes the i exactly
    }
    const double* x[] = {x1.data(), x2.data()};
    const double b[] = {third, 0.5};
    linalg::extendedResiduals(m, 2, x, b, y.data(), e.data());
    for (int i = 0; i < m; ++i)
        EXPECT_EQ(e[std::size_t(i)], std::ldexp(1.0, -54)) << i;
    // In place over y, and with no columns at all (e = y).
    linalg::extendedResiduals(m, 2, x, b, y.data(), y.data());
    EXPECT_EQ(y[8], std::ldexp(1.0, -54));
    std::vector<double> z = {2.5, -1.0, 7.0, 0.25, 3.0};
    std::vector<double> copy(z.size());
    linalg::extendedResiduals(5, 0, x, b, z.data(), copy.data());
    EXPECT_EQ(copy, z);
}

// ---- dgeco_, dgesl_, dgedi_ ----

struct Lu {
    explicit Lu(std::initializer_list<double> byColumns, int order) : a(byColumns), n(order) {
        pivots.assign(std::size_t(n), 0);
        work.assign(std::size_t(n), 0.0);
        linalg::dgeco_(a.data(), &n, &n, pivots.data(), &rcond, work.data());
    }
    std::vector<double> a;
    int n;
    std::vector<int> pivots;
    std::vector<double> work;
    double rcond = -1;
};

TEST(LinalgLinpack, FactorSolveDeterminantAndInverse) {
    // A = [[4, 7], [2, 6]]: 1-norm 13, inverse [[0.6, -0.7], [-0.2, 0.4]] of 1-norm 1.1,
    // so the reciprocal condition is 1 / 14.3; det 10 = 1 x 10^1.
    Lu lu({4, 2, 7, 6}, 2);
    EXPECT_NEAR(lu.rcond, 1 / 14.3, 1e-12);
    EXPECT_EQ(lu.pivots[0], 1); // |4| > |2|: no interchange
    double b[2] = {1, 2};
    const int job0 = 0;
    linalg::dgesl_(lu.a.data(), &lu.n, &lu.n, lu.pivots.data(), b, &job0);
    EXPECT_NEAR(b[0], -0.8, 1e-15);
    EXPECT_NEAR(b[1], 0.6, 1e-15);
    double det[2] = {0, 0};
    const int job10 = 10;
    linalg::dgedi_(lu.a.data(), &lu.n, &lu.n, lu.pivots.data(), det, lu.work.data(), &job10);
    EXPECT_NEAR(det[0], 1.0, 1e-14);
    EXPECT_EQ(det[1], 1.0);
    const int job1 = 1;
    linalg::dgedi_(lu.a.data(), &lu.n, &lu.n, lu.pivots.data(), det, lu.work.data(), &job1);
    const double inverse[] = {0.6, -0.2, -0.7, 0.4};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(lu.a[std::size_t(i)], inverse[i], 1e-15) << i;
}

TEST(LinalgLinpack, TransposedSolveAndLargeSmallDeterminants) {
    // A' x = b with A = [[4, 7], [2, 6]]: A' = [[4, 2], [7, 6]], b = (8, 19) gives (1, 2).
    Lu lu({4, 2, 7, 6}, 2);
    double b[2] = {8, 19};
    const int job = 1;
    linalg::dgesl_(lu.a.data(), &lu.n, &lu.n, lu.pivots.data(), b, &job);
    EXPECT_NEAR(b[0], 1, 1e-14);
    EXPECT_NEAR(b[1], 2, 1e-14);
    // diag(1e200, 1e200, 1e-3): the product 1e397 overflows a double; the pair holds it.
    Lu big({1e200, 0, 0, 0, 1e200, 0, 0, 0, 1e-3}, 3);
    double det[2];
    const int job10 = 10;
    linalg::dgedi_(big.a.data(), &big.n, &big.n, big.pivots.data(), det, big.work.data(), &job10);
    EXPECT_NEAR(det[0], 1.0, 1e-12);
    EXPECT_EQ(det[1], 397.0);
}

TEST(LinalgLinpack, InterchangesSingularAndMissingValues) {
    // [[0, 1], [1, 0]]: one interchange, determinant -1, condition 1.
    Lu swap({0, 1, 1, 0}, 2);
    EXPECT_EQ(swap.pivots[0], 2);
    EXPECT_NEAR(swap.rcond, 1.0, 1e-15);
    double det[2];
    const int job10 = 10;
    linalg::dgedi_(swap.a.data(), &swap.n, &swap.n, swap.pivots.data(), det, swap.work.data(),
                   &job10);
    EXPECT_EQ(det[0], -1.0);
    EXPECT_EQ(det[1], 0.0);

    // [[1, 2], [2, 4]] has an exactly zero pivot: condition 0, determinant 0.
    Lu singular({1, 2, 2, 4}, 2);
    EXPECT_EQ(singular.rcond, 0.0);
    linalg::dgedi_(singular.a.data(), &singular.n, &singular.n, singular.pivots.data(), det,
                   singular.work.data(), &job10);
    EXPECT_EQ(det[0], 0.0);

    // [[1, 0], [0, 1e-17]]: condition 1e-17.
    Lu nearly({1, 0, 0, 1e-17}, 2);
    EXPECT_NEAR(nearly.rcond, 1e-17, 1e-30);

    // A NaN or an infinity: the condition is NaN, and the determinant pair stops at it.
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {std::nan(""), inf}) {
        Lu lu({1, bad, 2, 3}, 2);
        EXPECT_TRUE(std::isnan(lu.rcond)) << bad;
        linalg::dgedi_(lu.a.data(), &lu.n, &lu.n, lu.pivots.data(), det, lu.work.data(), &job10);
        EXPECT_FALSE(std::isfinite(det[0])) << bad;
    }
}

} // namespace
