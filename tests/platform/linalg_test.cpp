// The BLAS wrappers on small column-major cases computed by hand.
#include "platform/linalg.h"

#include <gtest/gtest.h>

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

} // namespace
