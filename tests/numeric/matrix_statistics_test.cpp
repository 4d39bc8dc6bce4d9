// matrix_statistics_test.cpp - whole-matrix statistics that skip NA, on full and packed symmetric
// matrices.
//
// Matrices are written row by row. Every expected value is worked out by hand:
// for [[1, NA], [3, 4]] the values are 1, 3, 4, so the mean is 8/3 and the
// population variance ((5/3)^2 + (1/3)^2 + (4/3)^2) / 3 = 14/9.
#include "numeric/matrix.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/sort_index.h"

#include <gtest/gtest.h>

#include "matrix_builders.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class MatrixStatistics : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

std::unique_ptr<Vector> vector(const Cells& values) {
    auto v = std::make_unique<Vector>(static_cast<int>(values.size()));
    std::copy(values.begin(), values.end(), v->cells());
    return v;
}

struct Statistic {
    const char* name;
    std::function<double(const nvMatrix&)> of;
};

const std::vector<Statistic>& statistics() {
    static const std::vector<Statistic> all = {
        {"max", [](const nvMatrix& m) { return m.maxValue(0); }},
        {"min", [](const nvMatrix& m) { return m.minValue(0); }},
        {"sum", [](const nvMatrix& m) { return m.sum(0); }},
        {"sumsq", [](const nvMatrix& m) { return m.sumOfSquares(0); }},
        {"obs", [](const nvMatrix& m) { return m.countNonNA(0); }},
        {"mean", [](const nvMatrix& m) { return m.mean(0); }},
        {"median", [](const nvMatrix& m) { return m.median(0); }},
        {"var", [](const nvMatrix& m) { return m.variance(0); }},
        {"stdev", [](const nvMatrix& m) { return m.stdev(0); }},
    };
    return all;
}

// Expected values in the order of statistics(); NA where NA is expected.
void expectStatistics(const nvMatrix& m, const Cells& expected) {
    const auto& all = statistics();
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].name);
        const double got = all[i].of(m);
        EXPECT_FALSE(errorPending());
        if (isNA(expected[i]))
            EXPECT_TRUE(isNA(got)) << got;
        else
            EXPECT_NEAR(got, expected[i], 1e-14 * (1 + std::fabs(expected[i])));
    }
}

TEST_F(MatrixStatistics, FullMatrixWithAnNA) {
    auto m = matrix(2, 2, {1, NA, 3, 4});
    expectStatistics(*m, {4, 1, 8, 26, 3, 8.0 / 3, 3, 14.0 / 9, std::sqrt(7.0 / 3)});
}

TEST_F(MatrixStatistics, OnlyNAValues) {
    auto m = matrix(2, 2, {NA, NA, NA, NA});
    expectStatistics(*m, {NA, NA, 0, 0, 0, NA, NA, NA, NA});
}

TEST_F(MatrixStatistics, OneValue) {
    auto v = vector({5});
    expectStatistics(*v, {5, 5, 5, 25, 1, 5, 5, 0, NA});
}

TEST_F(MatrixStatistics, EvenCountMedianIsTheMeanOfTheMiddleTwo) {
    auto v = vector({4, NA, 1, 10, 2});
    EXPECT_EQ(v->median(0), 3);
    EXPECT_EQ(vector({NA, 4, 1})->median(0), 2.5);
}

TEST_F(MatrixStatistics, SymmetricMatrixCountsOffDiagonalValuesTwice) {
    // [[1, 2], [2, 3]] stands for the values 1, 2, 2, 3: mean 2, variance 1/2.
    TriangularMatrix s(2);
    s.cells()[0] = 1;
    s.cells()[1] = 2;
    s.cells()[2] = 3;
    expectStatistics(s, {3, 1, 8, 18, 4, 2, 2, 0.5, std::sqrt(2.0 / 3)});
    // An NA off the diagonal drops out twice: values 1 and 3.
    s.cells()[1] = NA;
    expectStatistics(s, {3, 1, 4, 10, 2, 2, 2, 1, std::sqrt(2.0)});
}

TEST_F(MatrixStatistics, VarianceKeepsItsPrecisionFarFromZero) {
    // 1e9 + (1, 2, 3, 4): the population variance is 1.25 whatever the offset.
    auto v = vector({1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4});
    EXPECT_NEAR(v->variance(0), 1.25, 1e-6);
}

TEST_F(MatrixStatistics, Quantiles) {
    auto v = vector({3, NA, 1, 4, 2});
    struct Case {
        int method;
        double p, expected;
    };
    // Values 1, 2, 3, 4 (m = 4); position d = quantilePosition - 1, 0-based.
    const std::vector<Case> cases = {
        {2, 0.5, 2.5},  // (m + 1) p = 2.5
        {1, 0.5, 2},    // m p = 2
        {1, 1, 4},      // the last value
        {1, 0.2, NA},   // m p = 0.8, below the first value
        {0, 0.5, 2.5},  // m p + 1/2 = 2.5
        {0, 0.25, 1.5}, // 1.5
        {3, 0.5, 2.5},  // (m + 1/4) p + 3/8 = 2.5
        {4, 0.5, 2.5},  // (m + 1/3) p + 1/3 = 2.5
        {4, 0, NA},     // 1/3, below the first value
        {2, 0.9, NA},   // 4.5, beyond the last value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("method " + std::to_string(c.method) + " p " + std::to_string(c.p));
        const double got = v->quantile(c.p, 0, c.method);
        EXPECT_FALSE(errorPending());
        if (isNA(c.expected))
            EXPECT_TRUE(isNA(got)) << got;
        else
            EXPECT_NEAR(got, c.expected, 1e-14);
    }
}

TEST_F(MatrixStatistics, QuantileProbabilityOutsideZeroToOne) {
    auto m = matrix(2, 2, {1, NA, 3, 4});
    for (double p : {1.5, -0.1, NA}) {
        SCOPED_TRACE(p);
        clearError();
        EXPECT_TRUE(isNA(m->quantile(p, 0, 2)));
        EXPECT_EQ(pendingErrorCode(), err::ProbabilityOutOfRange);
    }
    clearError();
    TriangularMatrix s(1);
    EXPECT_TRUE(isNA(s.quantile(2, 0, 2)));
    EXPECT_EQ(pendingErrorCode(), err::ProbabilityOutOfRange);
}

TEST_F(MatrixStatistics, SymmetricQuantileUsesTheFullMatrix) {
    // Values 1, 2, 2, 3; ordinary method p = 0.25 gives position 1: 1.
    TriangularMatrix s(2);
    s.cells()[0] = 1;
    s.cells()[1] = 2;
    s.cells()[2] = 3;
    EXPECT_EQ(s.quantile(0.25, 0, 1), 1);
    EXPECT_EQ(s.quantile(0.5, 0, 1), 2);
    EXPECT_EQ(s.quantile(0.75, 0, 1), 2);
}

TEST_F(MatrixStatistics, MedianAndQuantileOverARunOfAnIndex) {
    auto v = vector({4, NA, 1, 10, 2});
    Index all(5);
    EXPECT_EQ(v->columnMedianOver(all, 0, 5, 0), 3) << "of 4, 1, 10, 2";
    EXPECT_EQ(v->columnMedianOver(all, 2, 3, 0), 2) << "of 1, 10, 2";
    // Positions 0..3 pick 4, NA, 1, 10: (m + 1) p = 2, the second smallest.
    EXPECT_EQ(v->columnQuantileOver(0.5, 2, all, 0, 4, 0), 4);
    EXPECT_FALSE(errorPending());

    Index tooLong(6);
    struct Case {
        const char* what;
        const Index& index;
        int start, count;
    };
    const std::vector<Case> cases = {
        {"count 0", all, 0, 0},
        {"negative start", all, -1, 2},
        {"run past the index", all, 4, 2},
        {"index longer than the vector", tooLong, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearError();
        EXPECT_TRUE(isNA(v->columnMedianOver(c.index, c.start, c.count, 0)));
        EXPECT_EQ(pendingErrorCode(), err::InvalidCoefficientOrMatrixIndex);
        clearError();
        EXPECT_TRUE(isNA(v->columnQuantileOver(0.5, 2, c.index, c.start, c.count, 0)));
        EXPECT_EQ(pendingErrorCode(), err::InvalidCoefficientOrMatrixIndex);
    }
}

TEST_F(MatrixStatistics, NAWhileAnErrorIsPending) {
    auto m = matrix(1, 2, {1, 2});
    raiseError(err::DivisionByZero);
    for (const auto& s : statistics()) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(isNA(s.of(*m)));
    }
    EXPECT_EQ(pendingErrorCode(), err::DivisionByZero);
}

} // namespace
