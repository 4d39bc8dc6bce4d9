// ordering_test.cpp - ranks by tie rule, dense ranks, quantile groups, plotting positions,
// distinct values, Siegel-Tukey ranks, empirical quantiles and the sorts of a vector.
//
// Every expected value is worked out by hand from the definitions: ranks
// 1-based in sorted order, a tie group spanning i .. j getting i+1, j+1 or
// their mean, plotting positions (r - c) / (n + a).
#include "numeric/ordering.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "numeric/random.h"
#include "numeric/sort_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void setValues(Vector& v, const std::vector<double>& values) {
    std::copy(values.begin(), values.end(), v.elements());
}

// A vector NAME holding the values in braces (vectors are not copyable).
#define VECTOR_OF(name, ...)                                                                       \
    Vector name(int(std::vector<double> __VA_ARGS__.size()));                                      \
    setValues(name, std::vector<double> __VA_ARGS__)

std::vector<double> valuesOf(const Vector& v) {
    return std::vector<double>(v.elements(), v.elements() + v.length());
}

class OrderingTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

// [10, 20, 20, 30] under every tie rule, ascending and descending; every
// call counts three distinct values.
TEST_F(OrderingTest, RanksByTieRule) {
    struct Case {
        int method;
        int descending;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {TieMethod::Low, 0, {1, 2, 2, 4}},         {TieMethod::High, 0, {1, 3, 3, 4}},
        {TieMethod::Average, 0, {1, 2.5, 2.5, 4}}, {TieMethod::Average, 1, {4, 2.5, 2.5, 1}},
        {TieMethod::Low, 1, {4, 2, 2, 1}},
    };
    VECTOR_OF(x, {10, 20, 20, 30});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.method << " " << c.descending);
        Vector ranks;
        EXPECT_EQ(x.ranks(ranks, nullptr, c.method, c.descending), 3);
        EXPECT_EQ(valuesOf(ranks), c.expected);
    }
    // Sequential and random: the two 20s get 2 and 3 in some order.
    for (int method : {TieMethod::Sequential, TieMethod::Random}) {
        Vector ranks;
        EXPECT_EQ(x.ranks(ranks, nullptr, method, 0), 3);
        const std::vector<double> r = valuesOf(ranks);
        EXPECT_EQ(r[0], 1);
        EXPECT_EQ(r[3], 4);
        EXPECT_EQ(std::min(r[1], r[2]), 2);
        EXPECT_EQ(std::max(r[1], r[2]), 3);
    }
}

// Random tie ranks follow the generator: the same seed, the same ranks.
TEST_F(OrderingTest, RandomTieRanksAreReproducible) {
    std::vector<double> values(30, 7.0);
    Vector x(30);
    setValues(x, values);
    const auto ranksAfter = [&](int seed) {
        seedRandom(seed);
        Vector ranks;
        x.ranks(ranks, nullptr, TieMethod::Random, 0);
        return valuesOf(ranks);
    };
    const std::vector<double> a = ranksAfter(3);
    EXPECT_EQ(ranksAfter(3), a);
    EXPECT_NE(ranksAfter(4), a);
    std::vector<double> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(sorted[std::size_t(i)], i + 1);
}

TEST_F(OrderingTest, DistinctRanksCountNAAsOneValue) {
    VECTOR_OF(x, {5, 3, 5, NA});
    Vector dense;
    EXPECT_EQ(x.distinctRanks(dense, nullptr, 0), 3);
    EXPECT_EQ(valuesOf(dense), (std::vector<double>{3, 2, 3, 1}));
}

// [3, 1, 3, 2]: distinct values 1 2 3; van der Waerden positions with the
// highest rank of ties: 1/5, 2/5, 4/5.
TEST_F(OrderingTest, DistinctValuesAndPlottingPositions) {
    VECTOR_OF(x, {3, 1, 3, 2});
    Vector distinct;
    x.distinctValues(distinct, nullptr, 0);
    EXPECT_EQ(valuesOf(distinct), (std::vector<double>{1, 2, 3}));
    x.distinctValues(distinct, nullptr, 1);
    EXPECT_EQ(valuesOf(distinct), (std::vector<double>{3, 2, 1}));

    struct Case {
        int method;
        std::vector<double> expected; // ranks 1, 2, 4 of n = 4
    };
    const Case cases[] = {
        {QuantileMethod::Cleveland, {0.5 / 4, 1.5 / 4, 3.5 / 4}},
        {QuantileMethod::Ordinary, {1 / 4.0, 2 / 4.0, 4 / 4.0}},
        {QuantileMethod::VanDerWaerden, {1 / 5.0, 2 / 5.0, 4 / 5.0}},
        {QuantileMethod::Blom, {0.625 / 4.25, 1.625 / 4.25, 3.625 / 4.25}},
        {QuantileMethod::Tukey,
         {(2 / 3.0) / (13 / 3.0), (5 / 3.0) / (13 / 3.0), (11 / 3.0) / (13 / 3.0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        Vector positions;
        x.plottingPositions(positions, nullptr, c.method, 0);
        ASSERT_EQ(positions.length(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(positions.elements()[i], c.expected[std::size_t(i)], 1e-15);
    }
    Vector positions;
    x.plottingPositions(positions, nullptr, 7, 0);
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
}

// Scores: the distribution's quantile at each plotting position. Van der
// Waerden positions of [3, 1, 3, 2] are 1/5, 2/5, 4/5; of [1, 2, 3] 1/4,
// 1/2, 3/4, whose normal quantiles are -0.6744897501960817 (the published
// upper quartile of the standard normal), 0 and 0.6744897501960817.
TEST_F(OrderingTest, Scores) {
    VECTOR_OF(x, {3, 1, 3, 2});
    const double p[] = {0.2, 0.4, 0.8};
    struct Case {
        int distribution;
        double (*expected)(double);
    };
    const Case cases[] = {
        {ScoreDistribution::Uniform, [](double q) { return q; }},
        {ScoreDistribution::Exponential, [](double q) { return -std::log(1 - q); }},
        {ScoreDistribution::ExtremeValue, [](double q) { return std::log(-std::log(1 - q)); }},
        {ScoreDistribution::Logistic, [](double q) { return std::log(q / (1 - q)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distribution);
        Vector scores;
        x.scores(scores, nullptr, QuantileMethod::VanDerWaerden, c.distribution, 0);
        ASSERT_EQ(scores.length(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(scores.elements()[i], c.expected(p[i]), 1e-12);
    }
    VECTOR_OF(y, {1, 2, 3});
    Vector normal;
    y.scores(normal, nullptr, QuantileMethod::VanDerWaerden, ScoreDistribution::Normal, 0);
    ASSERT_EQ(normal.length(), 3);
    EXPECT_NEAR(normal.elements()[0], -0.6744897501960817, 1e-9);
    EXPECT_NEAR(normal.elements()[1], 0, 1e-12);
    EXPECT_NEAR(normal.elements()[2], 0.6744897501960817, 1e-9);
    y.scores(normal, nullptr, QuantileMethod::VanDerWaerden, 5, 0);
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
}

// Ten distinct values, four groups: ceil(4 r / 10).
TEST_F(OrderingTest, QuantileGroups) {
    VECTOR_OF(x, {9, 2, 7, 4, 10, 1, 6, 3, 8, 5});
    Vector groups;
    EXPECT_EQ(x.quantileGroups(groups, 4, nullptr, TieMethod::Sequential, 0), 4);
    // Values 1..10 have groups 1 1 2 2 2 3 3 4 4 4.
    const double byValue[] = {1, 1, 2, 2, 2, 3, 3, 4, 4, 4};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(groups.elements()[i], byValue[int(x.elements()[i]) - 1]) << i;
    EXPECT_EQ(x.quantileGroups(groups, 0, nullptr, 0, 0), 0);
    // Two values tied at the top with the low rule: ranks 1 2 2, three groups.
    VECTOR_OF(tied, {1, 2, 2});
    EXPECT_EQ(tied.quantileGroups(groups, 3, nullptr, TieMethod::Low, 0), 2);
    EXPECT_EQ(valuesOf(groups), (std::vector<double>{1, 2, 2}));
}

// Six distinct values: lowest 1, highest 2, second highest 3, second
// lowest 4, third lowest 5, third highest 6. Ties share their mean.
TEST_F(OrderingTest, SiegelTukeyRanks) {
    VECTOR_OF(x, {30, 10, 60, 20, 50, 40});
    Index sorted(6);
    sorted.sortByVector(x, 0, TieMode::AsSorted);
    Vector ranks(6);
    Vector::siegelTukeyRanks(ranks, sorted);
    // By value 10 20 30 40 50 60: 1 4 5 6 3 2.
    EXPECT_EQ(valuesOf(ranks), (std::vector<double>{5, 1, 2, 4, 3, 6}));

    // 10 20 20 30: sequence ranks 1, 4, 3, 2 by value; the 20s share 3.5.
    VECTOR_OF(y, {20, 10, 30, 20});
    Index sortedY(4);
    sortedY.sortByVector(y, 0, TieMode::AsSorted);
    Vector tiedRanks(4);
    Vector::siegelTukeyRanks(tiedRanks, sortedY);
    EXPECT_EQ(valuesOf(tiedRanks), (std::vector<double>{3.5, 1, 2, 3.5}));

    Vector tooShort(3);
    Vector::siegelTukeyRanks(tooShort, sorted);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeMismatch);
}

// [1, 2, 3, 4] at three points, ordinary method: f = 4/3, positions 4/3,
// 8/3 and 4 give 1 (no interpolation below 2), 2 + 2/3, 4. With as many
// points as values every method gives the sorted values back.
TEST_F(OrderingTest, EmpiricalQuantiles) {
    VECTOR_OF(x, {3, 1, 4, 2});
    Vector grid;
    x.quantileGrid(grid, 3, nullptr, QuantileMethod::Ordinary, 0);
    ASSERT_EQ(grid.length(), 3);
    EXPECT_EQ(grid.elements()[0], 1);
    EXPECT_NEAR(grid.elements()[1], 2 + 2.0 / 3, 1e-14);
    EXPECT_EQ(grid.elements()[2], 4);
    for (int method = 0; method <= 4; ++method) {
        x.quantileGrid(grid, 4, nullptr, method, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(grid.elements()[i], i + 1, 1e-12) << method;
    }
    Index empty(0);
    Vector::empiricalQuantiles(grid, x, 2, empty, 0);
    EXPECT_TRUE(isNA(grid.elements()[0]) && isNA(grid.elements()[1]));
}

TEST_F(OrderingTest, SortsInPlace) {
    VECTOR_OF(x, {3, NA, 1, 2});
    x.sortValues(nullptr, 0);
    EXPECT_TRUE(isNA(x.elements()[0]));
    EXPECT_EQ(std::vector<double>(x.elements() + 1, x.elements() + 4),
              (std::vector<double>{1, 2, 3}));
    x.sortValues(nullptr, 1);
    EXPECT_EQ(std::vector<double>(x.elements(), x.elements() + 3), (std::vector<double>{3, 2, 1}));
    EXPECT_TRUE(isNA(x.elements()[3]));

    VECTOR_OF(names, {100, 200, 300, 400});
    VECTOR_OF(key, {2, 4, 1, 3});
    names.sortAlong(key, nullptr, 0);
    EXPECT_EQ(valuesOf(names), (std::vector<double>{300, 100, 400, 200}));
    VECTOR_OF(shortKey, {1, 2});
    names.sortAlong(shortKey, nullptr, 0);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeError);
}

TEST_F(OrderingTest, IndexOperationsOnVectors) {
    VECTOR_OF(source, {10, 20, 30, 40});
    const double keys[] = {3, 1, 4, 2};
    Index sorted(4);
    sorted.sortByKey(keys, 0, 0); // order 1 3 0 2
    Vector gathered(4);
    Vector::gatherByIndex(gathered, source, sorted);
    EXPECT_EQ(valuesOf(gathered), (std::vector<double>{20, 40, 10, 30}));
    VECTOR_OF(reordered, {10, 20, 30, 40});
    Vector::reorderByIndex(reordered, sorted);
    EXPECT_EQ(valuesOf(reordered), (std::vector<double>{20, 40, 10, 30}));

    // The values at positions 0 and 2 take the sorted order of themselves.
    const std::int32_t codes[] = {0, -1, 0, -1};
    Index positions(codes, 4, 1, 0);
    const double onlyTwo[] = {30, 0, 10, 0};
    Index byValue(codes, 4, 1, 0);
    byValue.sortByKey(onlyTwo, 0, 0);
    VECTOR_OF(v, {30, 99, 10, 98});
    Vector::reorderByIndexes(v, byValue, positions);
    EXPECT_EQ(valuesOf(v), (std::vector<double>{10, 99, 30, 98}));
    Index three(3);
    Vector::reorderByIndexes(v, byValue, three);
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
}

// Errors: a destination of the wrong class, a destination too short for
// the index, a tie method outside 0 to 4.
TEST_F(OrderingTest, Errors) {
    VECTOR_OF(x, {1, 2, 3});
    Matrix matrix(2, 2);
    EXPECT_EQ(x.ranks(matrix, nullptr, 0, 0), 0);
    EXPECT_EQ(pendingErrorCode(), err::TypeMismatch);
    clearError();
    x.distinctValues(matrix, nullptr, 0);
    EXPECT_EQ(pendingErrorCode(), err::TypeMismatch);
    clearError();

    Index index(3);
    Vector shortOne(2);
    Vector::setRanks(shortOne, index, 0);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeMismatch);
    clearError();
    Vector::gatherByIndex(shortOne, x, index);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeError);
    clearError();
    Vector ranks;
    EXPECT_EQ(x.ranks(ranks, nullptr, 5, 0), 0);
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
}

} // namespace
