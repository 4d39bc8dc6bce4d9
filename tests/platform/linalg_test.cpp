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
