// norms_test.cpp - matrix, symmetric and vector norms of every type and the condition
// number, with NA cells and the errors of unknown types and failing inverses.
#include "numeric/matrix.h"

#include "core/na.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include "matrix_builders.h"

#include <cmath>
#include <initializer_list>
#include <memory>

namespace {

class Norms : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

std::unique_ptr<Vector> vec(std::initializer_list<double> values, int orientation = 1) {
    auto v = std::make_unique<Vector>(int(values.size()), 0, orientation);
    int i = 0;
    for (double x : values)
        v->elements()[i++] = x;
    return v;
}

struct NormCase {
    const char* what;
    int type;
    double expected; // NA: the result is NA without an error
};

void expectNorms(const nvMatrix& x, std::initializer_list<NormCase> cases) {
    for (const NormCase& c : cases) {
        SCOPED_TRACE(c.what);
        const double got = x.norm(c.type);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        if (isNA(c.expected))
            EXPECT_TRUE(isNA(got)) << got;
        else
            EXPECT_NEAR(got, c.expected, 1e-14 * std::fmax(1.0, c.expected));
        clearError();
    }
}

TEST_F(Norms, MatrixNormsOfEveryType) {
    // [[1, -2], [3, 4]]: row sums 3 and 7, column sums 4 and 6, X'X =
    // [[10, 10], [10, 20]] with largest eigenvalue 15 + sqrt(125).
    auto x = mat({{1, -2}, {3, 4}});
    expectNorms(*x, {{"infinity", -1, 7},
                     {"Frobenius", 0, std::sqrt(30.0)},
                     {"column sums", 1, 6},
                     {"spectral", 2, std::sqrt(15 + std::sqrt(125.0))}});
    EXPECT_NEAR(x->norm(2), 5.1166727, 1e-7);
    // Wide and tall shapes of the same cells give the same spectral norm.
    auto wide = mat({{1, 3, 0}, {-2, 4, 0}});
    auto tall = mat({{1, -2}, {3, 4}, {0, 0}});
    expectNorms(*wide, {{"wide spectral", 2, std::sqrt(15 + std::sqrt(125.0))}});
    expectNorms(*tall, {{"tall spectral", 2, std::sqrt(15 + std::sqrt(125.0))}});
    Matrix empty;
    expectNorms(empty, {{"empty infinity", -1, 0}, {"empty spectral", 2, 0}});
}

TEST_F(Norms, HugeAndTinyCellsDoNotOverflowWhenSquared) {
    // The squares of 1e200 overflow and those of 1e-200 underflow; the norms
    // themselves are ordinary doubles.
    for (double c : {1e200, 1e-200}) {
        SCOPED_TRACE(c);
        auto x = mat({{c, -2 * c}, {3 * c, 4 * c}});
        EXPECT_NEAR(x->norm(0) / c, std::sqrt(30.0), 1e-14);
        EXPECT_NEAR(x->norm(2) / c, std::sqrt(15 + std::sqrt(125.0)), 1e-14);
        auto v = vec({3 * c, -4 * c});
        EXPECT_NEAR(v->norm(0) / c, 5, 1e-14);
        EXPECT_NEAR(v->norm(3) / c, std::cbrt(91.0), 1e-14);
        EXPECT_FALSE(errorPending());
    }
}

TEST_F(Norms, NACellsInMatrixNorms) {
    // The row (column) holding the NA is left out of the largest sum.
    auto x = mat({{1, NA}, {2, 3}});
    expectNorms(
        *x,
        {{"infinity", -1, 5}, {"column sums", 1, 3}, {"Frobenius", 0, NA}, {"spectral", 2, NA}});
    auto allNA = mat({{NA}});
    expectNorms(*allNA, {{"all NA infinity", -1, 0}});
}

TEST_F(Norms, SymmetricMatricesUseTheirFullForm) {
    // [[2, -1], [-1, 3]]: row sums 3 and 4, eigenvalues (5 +- sqrt(5)) / 2.
    TriangularMatrix s(2);
    *s.cellAddress(0, 0) = 2;
    *s.cellAddress(0, 1) = -1;
    *s.cellAddress(1, 1) = 3;
    expectNorms(s, {{"infinity", -1, 4},
                    {"Frobenius", 0, std::sqrt(15.0)},
                    {"column sums", 1, 4},
                    {"spectral", 2, (5 + std::sqrt(5.0)) / 2}});
}

TEST_F(Norms, VectorNormsOfEveryType) {
    for (int orientation : {1, 0}) {
        SCOPED_TRACE(orientation ? "column" : "row");
        auto v = vec({3, -4}, orientation);
        expectNorms(*v, {{"largest", -1, 4},
                         {"Euclidean 0", 0, 5},
                         {"absolute sum", 1, 7},
                         {"Euclidean 2", 2, 5},
                         {"cube", 3, std::cbrt(91.0)},
                         {"fourth", 4, std::pow(337.0, 0.25)}});
    }
    auto withNA = vec({3, NA, -4});
    expectNorms(*withNA, {{"largest skips NA", -1, 4},
                          {"Euclidean", 0, NA},
                          {"absolute sum", 1, NA},
                          {"cube", 3, NA}});
    coefficient c(2);
    c.elements()[0] = -6;
    c.elements()[1] = 8;
    expectNorms(c, {{"coefficient", 2, 10}});
}

TEST_F(Norms, UnknownTypesAreErrors) {
    auto x = mat({{1, -2}, {3, 4}});
    auto v = vec({3, -4});
    TriangularMatrix s(1);
    struct Case {
        const char* what;
        const nvMatrix* object;
        int type;
        const char* detail;
    };
    const Case cases[] = {
        {"matrix type 3", x.get(), 3, " - Matrix norms only defined to L2"},
        {"matrix type -2", x.get(), -2, " - Matrix norms only defined to L2"},
        {"symmetric type 3", &s, 3, " - Matrix norms only defined to L2"},
        {"vector type -2", v.get(), -2, " - Invalid vector norm type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.object->norm(c.type), 0.0);
        EXPECT_EQ(pendingErrorCode(), err::MatrixIterationLimit);
        EXPECT_STREQ(pendingError.argument1.c_str(), "");
        EXPECT_STREQ(pendingError.argument2.c_str(), c.detail);
        clearError();
    }
    raiseError(err::Overflow);
    EXPECT_TRUE(isNA(x->norm(-1)));
    EXPECT_EQ(pendingErrorCode(), err::Overflow);
}

TEST_F(Norms, ConditionNumbers) {
    // The identity has condition 1 in every norm.
    auto identity = mat({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    for (int type : {-1, 0, 1, 2}) {
        SCOPED_TRACE(type);
        const double expected = type == 0 ? 3.0 : 1.0; // Frobenius: sqrt(3) x sqrt(3)
        EXPECT_NEAR(identity->conditionNumber(type), expected, 1e-14);
        EXPECT_FALSE(errorPending());
    }
    // [[1, -2], [3, 4]]^-1 = [[4, 2], [-3, 1]] / 10: row sums 0.6 and 0.4,
    // column sums 0.7 and 0.3.
    auto x = mat({{1, -2}, {3, 4}});
    EXPECT_NEAR(x->conditionNumber(-1), 7 * 0.6, 1e-14);
    EXPECT_NEAR(x->conditionNumber(1), 6 * 0.7, 1e-14);
    EXPECT_NEAR(x->conditionNumber(0), 30.0 / 10, 1e-14);
    // Spectral: the ratio of the singular values, sqrt((15 + sqrt 125) / (15 - sqrt 125)).
    EXPECT_NEAR(x->conditionNumber(2), std::sqrt((15 + std::sqrt(125.0)) / (15 - std::sqrt(125.0))),
                1e-13);
    TriangularMatrix s(2);
    *s.cellAddress(0, 0) = 2;
    *s.cellAddress(0, 1) = 0;
    *s.cellAddress(1, 1) = 4;
    EXPECT_NEAR(s.conditionNumber(-1), 2, 1e-14);
    auto one = vec({4});
    EXPECT_NEAR(one->conditionNumber(-1), 1, 1e-14);
    EXPECT_FALSE(errorPending());
}

TEST_F(Norms, ConditionNumberOfMatricesWithoutAnInverse) {
    auto singular = mat({{1, 2}, {2, 4}});
    auto wide = mat({{1, 0, 0}, {0, 1, 0}});
    auto v = vec({1, 2});
    struct Case {
        const char* what;
        const nvMatrix* object;
        int error;
    };
    const Case cases[] = {
        {"singular", singular.get(), err::NearSingularMatrix},
        {"2 x 3", wide.get(), err::NonSquareMatrix},
        {"vector of two", v.get(), err::NonSquareMatrix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(isNA(c.object->conditionNumber(-1)));
        EXPECT_EQ(pendingErrorCode(), c.error);
        clearError();
    }
}

} // namespace
