// series_moments_test.cpp - the mean and variance of a series over samples that span many chunks.
//
// The moments are summed in chunks of observations and the chunks folded
// together; the series here run over 200,000 observations (three full
// chunks and part of a fourth) at a level of 10^9 with a spread of 10^5,
// where a naive sum of squares keeps no correct digit. Every expected value
// is worked out by hand from the closed forms of the sums of 0, 1, ..., m-1:
// the mean of a + c k (k = 0 .. m-1) is a + c (m-1)/2, its variance (divisor
// m) c^2 (m^2-1)/12.
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "platform/worker_pool.h"
#include "workfile/series.h"

#include "stats/undated_series_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int N = 200000;
constexpr double Level = 1e9;

class SeriesMomentsTest : public UndatedSeriesTest {
  protected:
    void SetUp() override { x_ = workfileWith(std::vector<double>(N, 0.0)); }
    void TearDown() override {
        platform::setWorkerCount(0);
        UndatedSeriesTest::TearDown();
    }
    series* x_ = nullptr;
};

// Expects a within 2 units in the 15th digit of b.
void expectClose(double a, double b, const char* what) {
    EXPECT_NEAR(a, b, 2e-15 * std::fabs(b)) << what;
}

TEST_F(SeriesMomentsTest, MomentsOverManyChunksMatchTheClosedForms) {
    double* v = x_->values();
    const double m = N;
    struct Case {
        const char* what;
        bool oddNA;      // the odd observations NA
        bool evenSample; // the sample holds the even observations only
        int lag;
        double mean, variance;
    } cases[] = {
        // 10^9 + t, t = 0 .. N-1
        {"whole sample", false, false, 0, Level + (m - 1) / 2, (m * m - 1) / 12},
        // t = 1 .. N-1 read 10^9 + t - 1
        {"lag -1", false, false, -1, Level + (m - 2) / 2, ((m - 1) * (m - 1) - 1) / 12},
        // t = 0 .. N-4 read 10^9 + t + 3
        {"lead 3", false, false, 3, Level + 3 + (m - 4) / 2, ((m - 3) * (m - 3) - 1) / 12},
        // 10^9 + 2k, k = 0 .. N/2-1, by the sample or by NAs between
        {"even sample", false, true, 0, Level + (m / 2 - 1), 4 * ((m / 2) * (m / 2) - 1) / 12},
        {"odd NAs", true, false, 0, Level + (m / 2 - 1), 4 * ((m / 2) * (m / 2) - 1) / 12},
        // the sample's even observations read the odd ones: 10^9 + 2k + 1
        {"even sample, lag 1", false, true, 1, Level + m / 2, 4 * ((m / 2) * (m / 2) - 1) / 12},
    };
    for (const Case& c : cases) {
        for (int t = 0; t < N; ++t)
            v[t] = c.oddNA && t % 2 == 1 ? NA : Level + t;
        sample s;
        if (c.evenSample) {
            for (int t = 0; t < N; ++t)
                s.flags()[t] = t % 2 == 0 ? 1 : 0;
            s.recount();
        }
        expectClose(x_->meanOver(s, c.lag), c.mean, c.what);
        expectClose(x_->varianceOver(s, c.lag), c.variance, c.what);
        EXPECT_FALSE(errorPending()) << c.what;
    }
}

TEST_F(SeriesMomentsTest, EmptyAndSingleValueSamples) {
    double* v = x_->values();
    for (int t = 0; t < N; ++t)
        v[t] = NA;
    v[150000] = 7.5;
    const sample whole;
    EXPECT_EQ(x_->meanOver(whole, 0), 7.5);
    EXPECT_EQ(x_->varianceOver(whole, 0), 0.0);
    v[150000] = NA;
    EXPECT_TRUE(isNA(x_->meanOver(whole, 0)));
    EXPECT_TRUE(isNA(x_->varianceOver(whole, 0)));
}

// The chunks are fixed by the sample, so any number of threads gives the
// same bits.
TEST_F(SeriesMomentsTest, EveryThreadCountGivesTheSameBits) {
    std::mt19937_64 random(11);
    std::normal_distribution<double> normal(Level, 1e4);
    double* v = x_->values();
    for (int t = 0; t < N; ++t)
        v[t] = t % 97 == 0 ? NA : normal(random);
    sample gappy;
    for (int t = 0; t < N; ++t)
        gappy.flags()[t] = (t / 5000) % 3 == 2 ? 0 : 1;
    gappy.recount();
    const sample whole;
    for (const sample* s : {&whole, static_cast<const sample*>(&gappy)}) {
        platform::setWorkerCount(1);
        const double mean = x_->meanOver(*s, 0), variance = x_->varianceOver(*s, 0);
        for (std::size_t threads : {std::size_t(3), std::size_t(8)}) {
            platform::setWorkerCount(threads);
            const double m = x_->meanOver(*s, 0), var = x_->varianceOver(*s, 0);
            EXPECT_EQ(std::memcmp(&m, &mean, sizeof m), 0) << threads;
            EXPECT_EQ(std::memcmp(&var, &variance, sizeof var), 0) << threads;
        }
    }
}

} // namespace
