// season_matrices_test.cpp - a series laid out by season: blocks, partial years, means, labels.
#include "seasonal/season_matrices.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SeasonMatricesTest : public ::testing::Test {
  protected:
    void make(int frequency, const char* from, const char* to) {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(frequency, vstring(from), vstring(to)), 1);
        s_ = new series(vstring("X"), 1, 1);
        // Value t + 1 at observation t.
        for (int t = 0; t < wf_->observationCount(); ++t) s_->values()[t] = t + 1;
    }
    void TearDown() override {
        clearError();
        WorkfileList::forget(wf_);
        delete wf_;
        clearError();
    }
    double means(const SeasonMatrices& d, int row, int column) const {
        return d.means[static_cast<std::size_t>(row) * 2 + column];
    }
    workfile* wf_ = nullptr;
    series* s_ = nullptr;
};

TEST_F(SeasonMatricesTest, MonthlyFromMarchToFebruary) {
    make(FreqMonthly, "1990:03", "1993:02");
    // A hole in June 1991 (observation 15): left out of the sample.
    s_->values()[15] = NA;
    sample used(*activeSample());
    used.excludeNAOfSeries(sampleMemberOf(*s_, 0));
    const SeasonMatrices d = buildSeasonMatrices(s_->values(), used);
    ASSERT_EQ(d.seasons, 12);
    ASSERT_EQ(d.years, 4);
    ASSERT_EQ(d.meansRows(), 59);
    // January: 1990 missing, then January 1991 (observation 10) ... 1993.
    EXPECT_TRUE(isNA(means(d, 0, 0)));
    EXPECT_EQ(means(d, 1, 0), 11);
    EXPECT_EQ(means(d, 2, 0), 23);
    EXPECT_EQ(means(d, 3, 0), 35);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(means(d, y, 1), 23);
    // The separator row after January's block.
    EXPECT_TRUE(isNA(means(d, 4, 0)));
    EXPECT_TRUE(isNA(means(d, 4, 1)));
    // March, from row 10: 1990 to 1992, none in 1993.
    EXPECT_EQ(means(d, 10, 0), 1);
    EXPECT_EQ(means(d, 12, 0), 25);
    EXPECT_TRUE(isNA(means(d, 13, 0)));
    EXPECT_EQ(means(d, 10, 1), 13);
    // June: 1990 (4) and 1992 (28); the hole of 1991 stays NA and out of the mean.
    EXPECT_EQ(means(d, 25, 0), 4);
    EXPECT_TRUE(isNA(means(d, 26, 0)));
    EXPECT_EQ(means(d, 27, 0), 28);
    EXPECT_EQ(means(d, 25, 1), 16);
    // The lines form: row = year, column = month.
    EXPECT_TRUE(isNA(d.lines[0]));
    EXPECT_EQ(d.lines[2], 1);
    EXPECT_EQ(d.lines[3 * 12 + 1], 36);
    // Labels: u = trunc(5 / 59 x 7200) = 610, from x = 0, (N + 1) u apart, at 2 inches.
    const std::vector<SeasonLabelPlace> places = seasonLabelPlaces(d, 5, 2);
    ASSERT_EQ(places.size(), 12u);
    EXPECT_EQ(places[0].text, "Jan");
    EXPECT_EQ(places[0].x, 0);
    EXPECT_EQ(places[1].x, 3050);
    EXPECT_EQ(places[11].text, "Dec");
    EXPECT_EQ(places[11].x, 11 * 3050);
    EXPECT_EQ(places[0].y, 14400);
}

TEST_F(SeasonMatricesTest, QuarterlyLabelsStartInsideTheFirstBlock) {
    make(FreqQuarterly, "1990:1", "1991:4");
    const SeasonMatrices d = buildSeasonMatrices(s_->values(), *activeSample());
    ASSERT_EQ(d.meansRows(), 11);
    EXPECT_EQ(means(d, 0, 0), 1);
    EXPECT_EQ(means(d, 1, 0), 5);
    EXPECT_EQ(means(d, 0, 1), 3);
    // u = trunc(4 / 11 x 7200) = 2618; first x = 2618 x 2 / 4 = 1309.
    const std::vector<SeasonLabelPlace> places = seasonLabelPlaces(d, 4, 3);
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[0].text, "Q1");
    EXPECT_EQ(places[0].x, 1309);
    EXPECT_EQ(places[1].x, 1309 + 3 * 2618);
    EXPECT_EQ(places[3].text, "Q4");
    EXPECT_EQ(places[0].y, 21600);
}

TEST(SeasonMatricesLimit, FourMillionMonthlyObservations) {
    // The workfile's limit: 4,000,000 months from January 1900 are 333,334
    // years (the last one ends in April). Each value is its month's index,
    // so every season's mean is that index.
    constexpr int n = 4000000;
    sample s(FreqMonthly, "1900:01", n);
    ASSERT_FALSE(errorPending());
    std::vector<double> values(n);
    for (int t = 0; t < n; ++t) values[std::size_t(t)] = t % 12;
    const SeasonMatrices d = buildSeasonMatrices(values.data(), s);
    ASSERT_EQ(d.years, 333334);
    ASSERT_EQ(d.meansRows(), 333335 * 12 - 1);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(d.seasonMean[std::size_t(k)], k);
    const std::size_t lastYear = 333333;
    EXPECT_EQ(d.lines[lastYear * 12 + 3], 3);
    EXPECT_TRUE(isNA(d.lines[lastYear * 12 + 4]));
    EXPECT_EQ(d.means[(std::size_t(11) * 333335 + lastYear - 1) * 2], 11);
}

} // namespace
