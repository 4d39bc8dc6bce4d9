// moving_average_test.cpp - the moving-average factors, the adjusted series and the factor fill.
//
// Reference factors come from numpy (moving_average_reference.py, beside
// this file), which computes the centred 2 x s average by convolution, not
// by the engine's steps.
#include "seasonal/moving_average.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct ReferenceCase {
    const char* name;
    int s;
    int firstPeriod;
    bool additive;
    std::vector<double> x;
    std::vector<double> factors;
};

const std::vector<double> Quarterly = {108.0, 92.2,  109.4, 103.1, 116.3, 100.0, 117.2, 111.4,
                                       124.1, 108.3, 125.0, 119.2, 132.4, 116.1, 133.3, 127.0,
                                       140.2, 124.4, 141.1, 135.3, 148.0, 132.2};
const std::vector<double> Monthly = {
    53.46410161513776, 52.8, 51.6, 49.7, 49.03589838486225, 48.6, 49.93589838486224, 51.5, 54.3,
    57.1, 58.66410161513776, 60.0, 59.56410161513776, 58.9, 57.0, 55.8, 55.13589838486225, 54.7,
    56.03589838486224, 57.6, 60.4, 62.5, 64.76410161513775, 66.1, 65.66410161513775, 65.0, 63.1,
    61.9, 60.53589838486225, 60.8, 62.135898384862244, 63.7, 66.5, 68.6, 70.86410161513776, 71.5,
    71.76410161513775, 71.1, 69.2, 68.0, 66.63589838486224, 66.9, 67.53589838486225, 69.8, 72.6,
    74.7, 76.96410161513775, 77.6, 77.86410161513776, 76.5, 75.3, 74.1, 72.73589838486225};

const ReferenceCase ReferenceCases[] = {
    // 22 quarters from 1990Q3: the first centre is the first quarter.
    {"quarterly ratio", 4, 3, false, Quarterly,
     {1.043252473018944, 0.9763664690754605, 1.0685753564530458, 0.9187398764948037}},
    {"quarterly difference", 4, 3, true, Quarterly,
     {4.988281250000002, -3.011718749999998, 8.035156249999998, -10.011718750000002}},
    // 53 months from 1990:05.
    {"monthly ratio", 12, 5, false, Monthly,
     {1.002960985339344, 1.0315223134371303, 1.0558551971053447, 1.0672772396693855,
      1.055031825122717, 1.0359381312196716, 0.9973529382686881, 0.9705946556057342,
      0.9456921745322919, 0.9385024841578397, 0.9457942687316433, 0.965801059332299}},
    {"monthly difference", 12, 5, true, Monthly,
     {0.1488715277777728, 1.9228298611111092, 3.510889809582197, 4.063802083333336,
      3.362625920693313, 2.199913194444441, -0.20842013888889044, -1.9070312499999937,
      -3.5364106429155298, -4.00425347222222, -3.3954384206933104, -2.157378472222226}},
};

TEST(MovingAverageFactors, EqualNumpyAndAreNormalised) {
    for (const ReferenceCase& c : ReferenceCases) {
        SCOPED_TRACE(c.name);
        // Two observations before the range that must not be read.
        std::vector<double> x = {1e300, -1e300};
        x.insert(x.end(), c.x.begin(), c.x.end());
        const int first = 2, last = static_cast<int>(x.size()) - 1;
        std::vector<double> f(static_cast<std::size_t>(c.s));
        ASSERT_TRUE(seasonal::movingAverageFactors(x.data(), first, last, c.s, c.firstPeriod, c.additive,
                                                   f.data()));
        double sum = 0, product = 1;
        for (int p = 0; p < c.s; ++p) {
            EXPECT_NEAR(f[p], c.factors[p], 1e-12) << "period " << p + 1;
            sum += f[p];
            product *= f[p];
        }
        if (c.additive) EXPECT_NEAR(sum, 0, 1e-12);
        else EXPECT_NEAR(product, 1, 1e-14);
    }
}

TEST(MovingAverageFactors, RefuseARangeWithoutAYearPerPeriod) {
    const std::vector<double> x(8, 1.0);
    double f[4];
    EXPECT_FALSE(seasonal::movingAverageFactors(x.data(), 0, 6, 4, 1, false, f));
    ASSERT_TRUE(seasonal::movingAverageFactors(x.data(), 0, 7, 4, 1, false, f));
    EXPECT_DOUBLE_EQ(f[0], 1);
}

// The adjusted series divides or subtracts the factor of each period,
// starting mid-year; the factor fill covers observations before the range.
TEST(MovingAverageFactors, AdjustAndFillFollowThePeriods) {
    const double f[4] = {2, 4, 5, 10};
    const double x[8] = {0, 20, 40, 50, 100, 20, 40, 0};
    double out[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // Observations 1..6, observation 1 in the second quarter.
    seasonal::applySeasonalFactors(x, out, 1, 6, 4, 2, false, f);
    const double ratio[8] = {-1, 5, 8, 5, 50, 5, 8, -1};
    for (int i = 0; i < 8; ++i)
        EXPECT_DOUBLE_EQ(out[i], ratio[i]) << i;
    seasonal::applySeasonalFactors(x, out, 1, 6, 4, 2, true, f);
    const double difference[8] = {-1, 16, 35, 40, 98, 16, 35, -1};
    for (int i = 0; i < 8; ++i)
        EXPECT_DOUBLE_EQ(out[i], difference[i]) << i;
    double filled[9];
    seasonal::fillSeasonalFactors(filled, 9, 3, 4, 1, f);
    // Observation 3 is the first quarter, so observation 0 the second.
    const double expected[9] = {4, 5, 10, 2, 4, 5, 10, 2, 4};
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ(filled[i], expected[i]) << i;
}

// At the workfile's limit: a level times (plus) a fixed monthly pattern
// gives back the pattern as the factors and the level as the adjusted
// series, with the factor of every observation's period filled.
TEST(MovingAverageFactors, FourMillionObservations) {
    constexpr int N = 4000000, s = 12;
    const double pattern[s] = {0.9, 1.1, 1.2, 0.8, 1.0, 1.05, 0.95, 1.0, 1.1, 0.9, 1.0, 1.0};
    double geometric = 0;
    for (double g : pattern)
        geometric += std::log(g);
    geometric = std::exp(geometric / s);
    for (bool additive : {false, true}) {
        SCOPED_TRACE(additive ? "difference" : "ratio");
        std::vector<double> x(N), out(N);
        for (int i = 0; i < N; ++i)
            x[i] = additive ? 250 + (pattern[(i + 6) % s] - 1) : 250 * pattern[(i + 6) % s];
        double f[s];
        ASSERT_TRUE(seasonal::movingAverageFactors(x.data(), 0, N - 1, s, 7, additive, f));
        double mean = 0;
        for (double g : pattern)
            mean += g - 1;
        mean /= s;
        for (int p = 0; p < s; ++p) {
            const double want = additive ? pattern[p] - 1 - mean : pattern[p] / geometric;
            EXPECT_NEAR(f[p], want, 1e-9) << "period " << p + 1;
        }
        seasonal::applySeasonalFactors(x.data(), out.data(), 0, N - 1, s, 7, additive, f);
        const double level = additive ? 250 + mean : 250 * geometric;
        double worst = 0;
        for (int i = 0; i < N; ++i)
            worst = std::max(worst, std::fabs(out[i] - level));
        EXPECT_LT(worst, 1e-8);
        seasonal::fillSeasonalFactors(out.data(), N, 0, s, 7, f);
        EXPECT_EQ(out[N - 1], f[(N - 1 + 6) % s]);
        EXPECT_EQ(out[5], f[11]);
    }
}

} // namespace
