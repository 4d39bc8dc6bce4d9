// linalg_eispack_test.cpp - the argument conventions of the SVD and eigenvalue routines of
// the platform layer: job codes, V rather than V', untouched inputs, low and high.
#include "platform/linalg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A = [[3, 0], [4, 5], [0, 0]] (3 x 2) by columns: A'A = [[25, 20], [20, 25]],
// singular values sqrt(45) and sqrt(5), V = [[1, -1], [1, 1]] / sqrt(2) up to signs.
const double kA[] = {3, 4, 0, 0, 5, 0};

TEST(LinalgSvd, JobCodesChooseTheVectors) {
    struct Case {
        int job;
        bool left, fullLeft, right;
    };
    for (const Case& c :
         {Case{0, false, false, false}, Case{1, false, false, true}, Case{21, true, false, true},
          Case{11, true, true, true}, Case{20, true, false, false}}) {
        SCOPED_TRACE(c.job);
        std::vector<double> x(kA, kA + 6);
        const int n = 3, p = 2, ldu = 3, ldv = 2;
        double s[3] = {-1, -1, -7}, e[2], work[3];
        std::vector<double> u(9, -9), v(4, -9);
        int info = -1;
        linalg::dsvdc_(x.data(), &n, &n, &p, s, e, u.data(), &ldu, v.data(), &ldv, work, &c.job,
                       &info);
        ASSERT_EQ(info, 0);
        EXPECT_NEAR(s[0], std::sqrt(45.0), 1e-14);
        EXPECT_NEAR(s[1], std::sqrt(5.0), 1e-14);
        EXPECT_EQ(s[2], -7); // past min(n, p): not written
        EXPECT_EQ(u[0] != -9, c.left);
        EXPECT_EQ(u[6] != -9, c.fullLeft); // the third column only with all n
        EXPECT_EQ(v[0] != -9, c.right);
        if (c.right) {
            // Column 0 of V (not of V') is (1, 1) / sqrt(2) up to sign.
            const double h = 1 / std::sqrt(2.0);
            EXPECT_NEAR(std::fabs(v[0]), h, 1e-14);
            EXPECT_NEAR(v[1], v[0], 1e-14);
            EXPECT_NEAR(v[3], -v[2], 1e-14);
        }
        if (c.left) {
            // A v_k = s_k u_k.
            for (int k = 0; k < 2 && c.right; ++k)
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(kA[i] * v[2 * k] + kA[3 + i] * v[2 * k + 1], s[k] * u[3 * k + i],
                                1e-14);
        }
    }
}

TEST(LinalgSymmetricEigen, ReadsTheLowerTriangleAndLeavesItAlone) {
    // [[2, 1], [1, 2]] with a different number above the diagonal, leading
    // dimension 3.
    double a[] = {2, 1, 99, -50, 2, 99};
    const double before[] = {2, 1, 99, -50, 2, 99};
    const int nm = 3, n = 2, withVectors = 1;
    double w[2], z[6] = {0, 0, 42, 0, 0, 42};
    int ierr = -1;
    linalg::rs_(&nm, &n, a, w, &withVectors, z, nullptr, nullptr, &ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(w[0], 1, 1e-15);
    EXPECT_NEAR(w[1], 3, 1e-15);
    EXPECT_NEAR(std::fabs(z[0]), 1 / std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(z[1], -z[0], 1e-15);
    EXPECT_NEAR(z[4], z[3], 1e-15);
    EXPECT_EQ(z[2], 42); // rows past n are not written
    EXPECT_TRUE(std::equal(a, a + 6, before));
}

TEST(LinalgGeneralEigen, BalanceReduceSolve) {
    // Row 2 is [0, 0, 7]: 7 is isolated by balancing; the rest is the
    // rotation block with eigenvalues +- i.
    const int n = 3;
    double a[] = {0, 1, 0, -1, 0, 0, 5, 3, 7}; // by columns
    int low = 0, high = 0;
    double scale[3];
    int intWork[3];
    linalg::balanc_(&n, &n, a, &low, &high, scale);
    EXPECT_LE(1, low);
    EXPECT_LE(high, 2); // the isolated row falls outside low..high
    linalg::elmhes_(&n, &n, &low, &high, a, intWork);
    double wr[3], wi[3];
    int ierr = -1;
    linalg::hqr_(&n, &n, &low, &high, a, wr, wi, &ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<std::pair<double, double>> values;
    for (int i = 0; i < 3; ++i)
        values.emplace_back(wr[i], wi[i]);
    std::sort(values.begin(), values.end());
    EXPECT_NEAR(values[0].first, 0, 1e-15);
    EXPECT_NEAR(values[0].second, -1, 1e-15);
    EXPECT_NEAR(values[1].second, 1, 1e-15);
    EXPECT_NEAR(values[2].first, 7, 1e-15);
    EXPECT_EQ(values[2].second, 0);
}

} // namespace
