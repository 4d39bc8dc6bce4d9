// column_stats_test.cpp - the descriptive-statistics record over series, matrix columns and
// symmetric matrices.
//
// Expected values are worked by hand (the values 1 to 4, the values near
// 1e308) or certified: the NIST StRD univariate sets NumAcc1 to NumAcc4,
// built here from their construction rules, are checked by the log
// relative error (the number of correct digits) of the mean and the
// standard deviation.
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/matrix.h"
#include "numeric/sort_index.h"
#include "stats/matrixviews.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "undated_series_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

double lre(double computed, double certified) {
    if (computed == certified) return 16;
    return -std::log10(std::fabs(computed - certified) / std::fabs(certified));
}

class ColumnStatsTest : public UndatedSeriesTest {
  protected:
    DescriptiveStats statsOf(const series& x, const sample* s = nullptr, int offset = 0) {
        DescriptiveStats r;
        initDescriptiveStats(r);
        columnHigherMoments(r, x, s, offset, 0, 0);
        columnOrderStats(r, x, s, offset, 0, 0);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        return r;
    }
};

void expectOneToFour(const DescriptiveStats& r) {
    EXPECT_EQ(r.count, 4);
    EXPECT_DOUBLE_EQ(r.sum, 10);
    EXPECT_DOUBLE_EQ(r.mean, 2.5);
    EXPECT_DOUBLE_EQ(r.sumSquares, 30);
    EXPECT_DOUBLE_EQ(r.sumSqDev, 5);
    EXPECT_DOUBLE_EQ(r.variance, 1.25);
    EXPECT_NEAR(r.stdDev, 1.2909944, 5e-8);
    EXPECT_NEAR(r.skewness, 0, 1e-15);
    EXPECT_NEAR(r.kurtosis, 1.64, 1e-14);
    EXPECT_NEAR(r.jarqueBera, 0.3082667, 5e-8);
    // The upper tail of chi-square(2) is exp(-x / 2): 0.8571577257.
    EXPECT_NEAR(jarqueBeraProbability(r), 0.8571577257, 1e-9);
    EXPECT_EQ(r.minimum, 1);
    EXPECT_EQ(r.maximum, 4);
    EXPECT_DOUBLE_EQ(r.median, 2.5);
}

TEST_F(ColumnStatsTest, OneToFourOverASeriesAMatrixColumnAndASymmetricMatrix) {
    // Shuffled so that the median has something to select.
    series* x = workfileWith({3, 1, 4, 2});
    expectOneToFour(statsOf(*x));

    Matrix m(2, 4);
    const double column1[] = {4, 2, 3, 1};
    for (int r = 0; r < 4; ++r) {
        *m.cellAddress(0, r) = 0;
        *m.cellAddress(1, r) = column1[r];
    }
    DescriptiveStats r;
    initDescriptiveStats(r);
    columnHigherMoments(r, m, nullptr, 0, 1, 0);
    columnOrderStats(r, m, nullptr, 0, 1, 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    expectOneToFour(r);

    // A 4 x 4 symmetric matrix whose full column 3 holds 1, 2, 3, 4.
    TriangularMatrix s(4);
    for (int c = 0; c < 4; ++c)
        for (int row = c; row < 4; ++row)
            *s.cellAddress(c, row) = row == 3 ? c + 1 : 0;
    *s.cellAddress(3, 3) = 4;
    initDescriptiveStats(r);
    columnHigherMoments(r, s, nullptr, 0, 3, 0);
    columnOrderStats(r, s, nullptr, 0, 3, 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    expectOneToFour(r);
}

TEST_F(ColumnStatsTest, SmallSamples) {
    const struct {
        std::vector<double> values;
        int count;
        double variance; // NA: expect NA
        double stdDev;   // NA: expect NA
        bool shapeIsNA;  // skewness, kurtosis and Jarque-Bera
    } cases[] = {
        {{7}, 1, 0, NA, true},
        {{2, 2, 2}, 3, 0, 0, true},
        {{NA, 5, NA, 1}, 2, 4, std::sqrt(8.0), false},
    };
    for (const auto& c : cases) {
        series* x = workfileWith(c.values);
        const DescriptiveStats r = statsOf(*x);
        SCOPED_TRACE(c.count);
        EXPECT_EQ(r.count, c.count);
        if (isNA(c.variance))
            EXPECT_TRUE(isNA(r.variance));
        else
            EXPECT_DOUBLE_EQ(r.variance, c.variance);
        if (isNA(c.stdDev))
            EXPECT_TRUE(isNA(r.stdDev));
        else
            EXPECT_DOUBLE_EQ(r.stdDev, c.stdDev);
        EXPECT_EQ(isNA(r.skewness), c.shapeIsNA);
        EXPECT_EQ(isNA(r.kurtosis), c.shapeIsNA);
        EXPECT_EQ(isNA(r.jarqueBera), c.shapeIsNA);
        EXPECT_FALSE(isNA(r.minimum));
    }
}

TEST_F(ColumnStatsTest, NothingSelectedLeavesCountZeroAndEveryStatisticNA) {
    // An all-NA series, and a sample that includes nothing.
    series* x = workfileWith({NA, NA, NA});
    DescriptiveStats r = statsOf(*x);
    EXPECT_EQ(r.count, 0);
    for (double v : {r.sum, r.mean, r.variance, r.stdDev, r.skewness, r.minimum, r.median})
        EXPECT_TRUE(isNA(v));

    x = workfileWith({1, 2, 3});
    sample empty(*wf_->currentSample());
    std::memset(empty.flags(), 0, 3 * sizeof(std::int16_t));
    empty.recount();
    r = statsOf(*x, &empty);
    EXPECT_EQ(r.count, 0);
    EXPECT_TRUE(isNA(r.sum));
    EXPECT_TRUE(isNA(r.mean));
    EXPECT_TRUE(isNA(r.median));
}

TEST_F(ColumnStatsTest, IncludeNALetsTheNAInAndTheMomentsBecomeNA) {
    series* x = workfileWith({1, NA, 3});
    DescriptiveStats r;
    initDescriptiveStats(r);
    columnFirstMoments(r, *x, nullptr, 0, 0, 1);
    EXPECT_EQ(r.count, 3);
    EXPECT_TRUE(isNA(r.sum));
    EXPECT_TRUE(isNA(r.mean));
    // The median skips NA whatever the flag says.
    columnOrderStats(r, *x, nullptr, 0, 0, 1);
    EXPECT_DOUBLE_EQ(r.median, 2);
}

TEST_F(ColumnStatsTest, AnOffsetReadsShiftedValuesInsideTheWorkfile) {
    series* x = workfileWith({10, 1, 2, 3, 100});
    // Lag 1 at observations 1..5: 10 1 2 3 (the first has no earlier value).
    DescriptiveStats lag = statsOf(*x, nullptr, -1);
    EXPECT_EQ(lag.count, 4);
    EXPECT_DOUBLE_EQ(lag.mean, 4);
    EXPECT_DOUBLE_EQ(lag.median, 2.5);
    // Lead 1: 1 2 3 100.
    DescriptiveStats lead = statsOf(*x, nullptr, 1);
    EXPECT_EQ(lead.count, 4);
    EXPECT_DOUBLE_EQ(lead.maximum, 100);
    EXPECT_DOUBLE_EQ(lead.median, 2.5);
}

TEST_F(ColumnStatsTest, OrderStatsKeepsACountAlreadyThere) {
    series* x = workfileWith({1, NA, 3});
    DescriptiveStats r;
    initDescriptiveStats(r);
    r.count = 17;
    columnOrderStats(r, *x, nullptr, 0, 0, 0);
    EXPECT_EQ(r.count, 17);
    r.count = 0;
    columnOrderStats(r, *x, nullptr, 0, 0, 0);
    EXPECT_EQ(r.count, 2);
}

TEST_F(ColumnStatsTest, BadColumnsAndIndexRunsAreError33) {
    clearError();
    Matrix m(2, 3);
    DescriptiveStats r;
    initDescriptiveStats(r);
    columnHigherMoments(r, m, nullptr, 0, 2, 0);
    EXPECT_EQ(pendingErrorCode(), err::InvalidCoefficientOrMatrixIndex);
    EXPECT_EQ(r.count, 0);
    // Every operation does nothing while the error is pending.
    columnFirstMoments(r, m, nullptr, 0, 0, 0);
    EXPECT_EQ(r.count, 0);
    clearError();

    const Index index(3);
    const struct {
        int start, length, column;
    } bad[] = {{-1, 2, 0}, {0, 0, 0}, {2, 2, 0}, {0, 1, -1}};
    for (const auto& c : bad) {
        EXPECT_TRUE(isNA(columnMedianOver(m, index, c.start, c.length, c.column)));
        EXPECT_EQ(pendingErrorCode(), err::InvalidCoefficientOrMatrixIndex) << c.start << c.length;
        clearError();
    }
    Matrix none(1, 0);
    columnOrderStats(r, none, nullptr, 0, 0, 0);
    EXPECT_EQ(pendingErrorCode(), err::InvalidCoefficientOrMatrixIndex);
    clearError();
}

TEST_F(ColumnStatsTest, QuantileOverAnIndexRun) {
    clearError();
    Vector v(5);
    const double values[] = {5, 1, 4, 2, 3};
    std::memcpy(v.elements(), values, sizeof values);
    const Index index(5);
    // Ordinary method at 0.5 over 1..5: position 2.5, halfway between 2 and 3.
    EXPECT_DOUBLE_EQ(columnQuantileOver(v, 0.5, QuantileMethod::Ordinary, index, 0, 5, 0), 2.5);
    // The run 1..3 picks 1, 4, 2: median 2.
    EXPECT_DOUBLE_EQ(columnMedianOver(v, index, 1, 3, 0), 2);
    EXPECT_FALSE(errorPending());
}

// NIST StRD NumAcc1 to NumAcc4: certified mean = the first value, sd 1 for
// NumAcc1 and 0.1 for the others.
TEST_F(ColumnStatsTest, NistUnivariateSets) {
    const struct {
        const char* name;
        double base, sd;
        double meanDigits, sdDigits;
    } sets[] = {
        {"NumAcc2", 1.2, 0.1, 15, 13},
        {"NumAcc3", 1000000.2, 0.1, 15, 9},
        {"NumAcc4", 10000000.2, 0.1, 15, 8},
    };
    {
        series* x = workfileWith({10000001, 10000003, 10000002});
        const DescriptiveStats r = statsOf(*x);
        EXPECT_GE(lre(r.mean, 10000002), 15) << "NumAcc1";
        EXPECT_GE(lre(r.stdDev, 1), 15) << "NumAcc1";
    }
    for (const auto& set : sets) {
        std::vector<double> values{set.base};
        for (int i = 0; i < 1000; ++i)
            values.push_back(set.base + (i % 2 == 0 ? -0.1 : 0.1));
        series* x = workfileWith(values);
        const DescriptiveStats r = statsOf(*x);
        EXPECT_EQ(r.count, 1001);
        EXPECT_GE(lre(r.mean, set.base), set.meanDigits) << set.name << " mean " << r.mean;
        EXPECT_GE(lre(r.stdDev, set.sd), set.sdDigits) << set.name << " sd " << r.stdDev;
    }
}

TEST_F(ColumnStatsTest, ValuesNearTheLargestDoubleGiveFiniteStatisticsOrNA) {
    series* x = workfileWith({1.7e308, -1.7e308, 1.6e308, 1.5e308});
    const DescriptiveStats r = statsOf(*x);
    EXPECT_EQ(r.count, 4);
    // The sum 3.1e308 and the squares cannot be represented: NA, not infinity.
    EXPECT_TRUE(isNA(r.sum));
    EXPECT_TRUE(isNA(r.sumSquares));
    EXPECT_TRUE(isNA(r.variance));
    // By hand: mean 0.775e308, sd sqrt(8.1875 / 3) e308, skewness
    // -1.1462463664, kurtosis 2.3268332615, Jarque-Bera 0.9514460646.
    EXPECT_NEAR(r.mean / 1e308, 0.775, 1e-14);
    EXPECT_NEAR(r.stdDev / 1e308, 1.6520189668, 1e-10);
    EXPECT_NEAR(r.skewness, -1.1462463664, 1e-10);
    EXPECT_NEAR(r.kurtosis, 2.3268332615, 1e-10);
    EXPECT_NEAR(r.jarqueBera, 0.9514460646, 1e-10);
    EXPECT_EQ(r.maximum, 1.7e308);
    EXPECT_EQ(r.minimum, -1.7e308);
    EXPECT_NEAR(r.median / 1e308, 1.55, 1e-14);

    // Equal huge values: no spread, a finite mean, the sum NA.
    x = workfileWith({-1e308, -1e308, -1e308});
    const DescriptiveStats same = statsOf(*x);
    EXPECT_EQ(same.mean, -1e308);
    EXPECT_EQ(same.stdDev, 0);
    EXPECT_TRUE(isNA(same.sum));
    EXPECT_TRUE(isNA(same.skewness));

    // Tiny values: squares would vanish without scaling.
    x = workfileWith({1e-300, 2e-300, 3e-300, 4e-300});
    const DescriptiveStats tiny = statsOf(*x);
    EXPECT_NEAR(tiny.stdDev / 1e-300, 1.2909944487, 1e-9);
    EXPECT_NEAR(tiny.kurtosis, 1.64, 1e-12);
    // Values whose squares underflow and whose sum is 0.
    x = workfileWith({1e-300, -1e-300});
    EXPECT_NEAR(statsOf(*x).stdDev / 1e-300, std::sqrt(2.0), 1e-12);
}

TEST_F(ColumnStatsTest, FourMillionObservations) {
    // 1 2 3 4 repeated: the same mean, variance and shape as 1 2 3 4.
    std::vector<double> values(4000000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = double(i % 4 + 1);
    series* x = workfileWith(values);
    const DescriptiveStats r = statsOf(*x);
    EXPECT_EQ(r.count, 4000000);
    EXPECT_DOUBLE_EQ(r.mean, 2.5);
    EXPECT_DOUBLE_EQ(r.variance, 1.25);
    EXPECT_NEAR(r.kurtosis, 1.64, 1e-12);
    EXPECT_DOUBLE_EQ(r.median, 2.5);
    EXPECT_DOUBLE_EQ(r.sum, 1e7);
}

} // namespace
