// polynomial_roots_test.cpp - roots of polynomials with known real, complex and repeated roots,
// their order, and the NA-aware complex arithmetic underneath.
#include "numeric/polynomial_roots.h"

#include "core/na.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace {

class PolynomialRoots : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

using C = std::complex<double>;

complexNumber z(C c) {
    return makeComplex(c.real(), c.imag());
}

C c(complexNumber x) {
    return {x.re, x.im};
}

// The coefficients (constant first) of the monic polynomial with the given roots,
// times `lead`.
std::vector<C> fromRoots(const std::vector<C>& roots, C lead = 1) {
    std::vector<C> a{lead};
    for (C r : roots) {
        std::vector<C> next(a.size() + 1, 0);
        for (std::size_t i = 0; i < a.size(); ++i) {
            next[i + 1] += a[i];
            next[i] -= r * a[i];
        }
        a = next;
    }
    return a;
}

struct RootCase {
    const char* what;
    std::vector<C> roots;
    C lead;
    double tolerance;
};

TEST_F(PolynomialRoots, KnownRootsAreFoundAndSortedByRealPart) {
    const double s3 = std::sqrt(3.0) / 2;
    const RootCase cases[] = {
        {"linear", {-2.0}, 2.0, 1e-15},
        {"root at zero", {0.0}, 1.0, 0},
        {"two real", {1.0, 2.0}, 1.0, 1e-12},
        {"conjugate pair", {C(0, 1), C(0, -1)}, 1.0, 1e-12},
        {"cube roots of one", {1.0, C(-0.5, s3), C(-0.5, -s3)}, 1.0, 1e-12},
        {"fourth roots of one", {1.0, -1.0, C(0, 1), C(0, -1)}, 1.0, 1e-12},
        {"complex coefficients", {C(1, 2), C(3, -1)}, 1.0, 1e-12},
        {"complex leading coefficient", {C(-1, 0.5), 2.5}, C(0, 3), 1e-12},
        {"one to five", {1.0, 2.0, 3.0, 4.0, 5.0}, 1.0, 1e-10},
        {"scaled pair", {C(-0.5, 0.5), C(-0.5, -0.5)}, 2.0, 1e-12},
        // A root of multiplicity k moves by about eps^(1/k) under rounding of
        // the coefficients: a double root is good to some 1e-8, no better.
        {"double root", {1.0, 1.0, -2.0}, 1.0, 2e-8},
        {"triple root", {2.0, 2.0, 2.0}, 1.0, 1e-10},
        {"mixed", {-3.0, C(1, 1), C(1, -1), 0.5, 4.0, C(-1, 2), C(-1, -2)}, 1.0, 1e-10},
    };
    for (const RootCase& rc : cases) {
        SCOPED_TRACE(rc.what);
        const std::vector<C> coefficients = fromRoots(rc.roots, rc.lead);
        const int m = int(rc.roots.size());
        complexArray a(m + 1), r(m + 1);
        for (int i = 0; i <= m; ++i)
            a.set(i, z(coefficients[std::size_t(i)]));
        r.set(0, makeComplex(7, 8));
        polynomialRoots(a, m, r, 1);
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        // r[0] and the coefficients are not touched.
        EXPECT_EQ(c(r.at(0)), C(7, 8));
        for (int i = 0; i <= m; ++i)
            EXPECT_EQ(c(a.at(i)), coefficients[std::size_t(i)]);
        // Ascending real parts.
        for (int j = 2; j <= m; ++j)
            EXPECT_LE(r.at(j - 1).re, r.at(j).re);
        // Every expected root is matched by a distinct found root.
        std::vector<C> found;
        for (int j = 1; j <= m; ++j)
            found.push_back(c(r.at(j)));
        for (C expected : rc.roots) {
            auto best = std::min_element(found.begin(), found.end(), [&](C x, C y) {
                return std::abs(x - expected) < std::abs(y - expected);
            });
            EXPECT_LE(std::abs(*best - expected), rc.tolerance)
                << "root " << expected << " nearest " << *best;
            found.erase(best);
        }
    }
}

TEST_F(PolynomialRoots, RealRootsHaveExactlyZeroImaginaryParts) {
    // x^2 - 3x + 2, unpolished: each root is stored with imaginary part 0.
    const complexNumber a[] = {{2, 0}, {-3, 0}, {1, 0}};
    complexNumber r[3];
    polynomialRoots(a, 2, r, 0);
    ASSERT_FALSE(errorPending());
    EXPECT_NEAR(r[1].re, 1, 1e-14);
    EXPECT_NEAR(r[2].re, 2, 1e-14);
    EXPECT_EQ(r[1].im, 0.0);
    EXPECT_EQ(r[2].im, 0.0);
}

TEST_F(PolynomialRoots, EqualRealPartsKeepTheLaterFoundRootFirst) {
    // x^2 + 1: from 0 the first Laguerre step lands on i, found first and
    // stored last; -i, found second, stays in front.
    const complexNumber a[] = {{1, 0}, {0, 0}, {1, 0}};
    complexNumber r[3];
    polynomialRoots(a, 2, r, 1);
    ASSERT_FALSE(errorPending());
    EXPECT_NEAR(r[1].im, -1, 1e-15);
    EXPECT_NEAR(r[2].im, 1, 1e-15);
}

TEST_F(PolynomialRoots, Errors) {
    // An NA coefficient: error 469 from the first operation that meets it.
    complexArray a(3), r(3);
    a.set(0, makeComplex(1, 0));
    a.set(1, makeComplex(NA, 0));
    a.set(2, makeComplex(1, 0));
    polynomialRoots(a, 2, r, 1);
    EXPECT_EQ(pendingErrorCode(), err::ComplexNumberHasNA);
    clearError();

    // Degrees outside 1..99 and arrays too short for the degree.
    struct Case {
        const char* what;
        int degree;
        int aSize;
        int rSize;
    };
    const Case cases[] = {
        {"degree 0", 0, 3, 3},
        {"degree 100", 100, 101, 101},
        {"short coefficients", 2, 2, 3},
        {"short roots", 2, 3, 2},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        complexArray ca(cs.aSize), cr(cs.rSize);
        ca.set(cs.aSize - 1, makeComplex(1, 0));
        polynomialRoots(ca, cs.degree, cr, 1);
        EXPECT_EQ(pendingErrorCode(), err::MatrixFunctionSizeMismatch);
        clearError();
    }

    // An error pending on entry stays the error; laguerreRoot itself then
    // stops silently.
    raiseError(err::Overflow);
    polynomialRoots(a, 2, r, 1);
    EXPECT_EQ(pendingErrorCode(), err::Overflow);
    const complexNumber line[] = {{1, 0}, {1, 0}};
    complexNumber x{0, 0};
    laguerreRoot(line, 1, x);
    EXPECT_EQ(pendingErrorCode(), err::SilentStop);
}

TEST_F(PolynomialRoots, ComplexArithmetic) {
    struct Case {
        const char* what;
        complexNumber got;
        C expected;
    };
    const Case cases[] = {
        {"reciprocal (1, 2)", complexReciprocal({1, 2}), {0.2, -0.4}},
        {"reciprocal (1, 1)", complexReciprocal({1, 1}), {0.5, -0.5}},
        {"reciprocal (0, 2)", complexReciprocal({0, 2}), {0, -0.5}},
        {"reciprocal (4, 0)", complexReciprocal({4, 0}), {0.25, 0}},
        {"sqrt (-4, 0)", complexSqrt({-4, 0}), {0, 2}},
        {"sqrt (0, 0)", complexSqrt({0, 0}), {0, 0}},
        {"sqrt (3, 4)", complexSqrt({3, 4}), {2, 1}},
        {"sqrt (-3, -4)", complexSqrt({-3, -4}), {1, -2}},
        {"sqrt (0, 2)", complexSqrt({0, 2}), {1, 1}},
        {"multiply", complexMultiply({1, 2}, {3, -1}), {5, 5}},
        {"divide", complexDivide({5, 5}, {1, 2}), {3, -1}},
        {"divide by imaginary", complexDivide({1, 0}, {0.5, 2}), {0.5 / 4.25, -2 / 4.25}},
        {"add", complexAdd({1, 2}, {3, -1}), {4, 1}},
        {"subtract", complexSubtract({1, 2}, {3, -1}), {-2, 3}},
        {"scale", complexScale(-2, {1, 3}), {-2, -6}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        EXPECT_NEAR(cs.got.re, cs.expected.real(), 1e-15);
        EXPECT_NEAR(cs.got.im, cs.expected.imag(), 1e-15);
    }
    EXPECT_EQ(complexAbs({3, -4}), 5);
    EXPECT_EQ(complexAbs({0, -2}), 2);
    EXPECT_EQ(complexAbs({-2, 0}), 2);
    EXPECT_FALSE(errorPending());

    complexArray three(3);
    ASSERT_EQ(three.count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(three.elements()[i], 0.0);
}

TEST_F(PolynomialRoots, ArithmeticGuards) {
    // A huge part fails the product even when the product is small.
    complexNumber p = complexMultiply({1e101, 0}, {1e-200, 0});
    EXPECT_TRUE(isNA(p.re) && isNA(p.im));
    EXPECT_EQ(pendingErrorCode(), err::Overflow);
    clearError();
    p = complexMultiply({1, 0}, {0, -2e100});
    EXPECT_EQ(pendingErrorCode(), err::Overflow);
    clearError();

    // An NA part raises 469 once; with an error pending every guarded
    // operation gives NA and the error stays as it was.
    EXPECT_FALSE(complexIsNA({1, 2}));
    EXPECT_TRUE(complexIsNA({1, NA}));
    EXPECT_EQ(pendingErrorCode(), err::ComplexNumberHasNA);
    clearError();
    EXPECT_TRUE(isNA(complexAbs({NA, 0})));
    EXPECT_EQ(pendingErrorCode(), err::ComplexNumberHasNA);
    raiseErrorIfNone(err::Overflow);
    for (complexNumber r : {complexAdd({1, 0}, {1, 0}), complexSqrt({4, 0}),
                            complexReciprocal({2, 0}), complexDivide({1, 0}, {1, 0})})
        EXPECT_TRUE(isNA(r.re) && isNA(r.im));
    EXPECT_EQ(pendingErrorCode(), err::ComplexNumberHasNA);
    // The unguarded ones still compute.
    EXPECT_EQ(complexScale(2, {1, 1}).re, 2);
    EXPECT_EQ(makeComplex(1, 2).im, 2);
}

} // namespace
