// forecast_evaluation_test.cpp - RMSE, MAE, MAPE, Theil's U and the bias, variance and covariance
// proportions of an actual and a forecast series over a sample.
//
// Expected values are worked by hand from the definitions (moments with
// divisor n); the comments give the working.
#include "workfile/forecast_evaluation.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double Tolerance = 1e-12;

// The seven statistics in record order.
struct Expected {
    double rmse, mae, mape, theil, bias, variance, covariance;
};

void expectNear(double got, double expected, const char* what) {
    if (isNA(expected))
        EXPECT_TRUE(isNA(got)) << what << " is " << got;
    else
        EXPECT_NEAR(got, expected, Tolerance * (1 + std::fabs(expected))) << what;
}

void expectStatistics(const ForecastStatistics& st, const Expected& e) {
    expectNear(st.rmse, e.rmse, "rmse");
    expectNear(st.mae, e.mae, "mae");
    expectNear(st.mape, e.mape, "mape");
    expectNear(st.theil, e.theil, "theil");
    expectNear(st.biasProportion, e.bias, "bias proportion");
    expectNear(st.varianceProportion, e.variance, "variance proportion");
    expectNear(st.covarianceProportion, e.covariance, "covariance proportion");
}

class ForecastEvaluationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqUndated, vstring("1"), vstring("5")), 1) << pendingErrorCode();
    }
    void TearDown() override {
        clearError();
        groups_.clear();
        WorkfileList::forget(wf_);
        delete wf_;
        clearError();
    }
    series* makeSeries(const char* name, const std::vector<double>& values) {
        auto* s = new series(vstring(name), 1, 1);
        for (std::size_t i = 0; i < values.size(); ++i)
            s->values()[i] = values[i];
        return s;
    }
    // A group of a new actual series ACTUALk and forecast series FORECASTk
    // (padded to five observations with NA).
    var_list& pairOf(const std::vector<double>& actual, const std::vector<double>& forecast) {
        const std::string k = std::to_string(groups_.size());
        groups_.push_back(std::make_unique<var_list>(TypeSeries, 2));
        var_list& group = *groups_.back();
        group.addMember(makeSeries(("ACTUAL" + k).c_str(), actual), 0, 0, AtListEnd, 1, nullptr);
        group.addMember(makeSeries(("FORECAST" + k).c_str(), forecast), 0, 0, AtListEnd, 1,
                        nullptr);
        return group;
    }
    // A sample of the 1-based observations listed.
    static std::unique_ptr<sample> of(const std::vector<int>& observations) {
        auto s = std::make_unique<sample>();
        s->setRange(0, 4);
        s->setFlagsFromRange();
        for (int i = 0; i < 5; ++i)
            s->flags()[i] = 0;
        for (int obs : observations)
            s->flags()[obs - 1] = 1;
        s->recount();
        return s;
    }
    workfile* wf_ = nullptr;
    std::vector<std::unique_ptr<var_list>> groups_;
};

struct PairCase {
    const char* what;
    std::vector<double> actual;
    std::vector<double> forecast;
    Expected expected;
};

// Complete data over observations 1 .. n.
TEST_F(ForecastEvaluationTest, StatisticsOfCompletePairs) {
    const std::vector<PairCase> cases{
        // E = 1 1 1: all bias. mape = 100 (1 + 1/2 + 1/3) / 3; Theil
        // 1 / (sqrt(14/3) + sqrt(29/3)).
        {"shifted by one",
         {1, 2, 3},
         {2, 3, 4},
         {1, 1, 100.0 * (1 + 0.5 + 1.0 / 3) / 3, 1 / (std::sqrt(14.0 / 3) + std::sqrt(29.0 / 3)), 1,
          0, 0}},
        // A perfect forecast: mse 0, so no proportions.
        {"perfect", {1, 2, 3}, {1, 2, 3}, {0, 0, 0, 0, NA, NA, NA}},
        // E = 1 -1 1 1, mse 1. mA 5, mF 5.5; var A 5, var F 6.75, cov 5.5:
        // bias 0.25, variance (sqrt 6.75 - sqrt 5)^2 = 11.75 - 2 sqrt 33.75,
        // covariance 2 (sqrt 33.75 - 5.5). mape 100 (1/2 + 1/4 + 1/6 + 1/8) / 4.
        {"all three parts",
         {2, 4, 6, 8},
         {3, 3, 7, 9},
         {1, 1, 100.0 * (25.0 / 24) / 4, 1 / (std::sqrt(30.0) + std::sqrt(37.0)), 0.25,
          11.75 - 2 * std::sqrt(33.75), 2 * std::sqrt(33.75) - 11}},
        // A constant actual: sA = 0, so the error is all variance (mse 2/3).
        {"constant actual",
         {2, 2, 2},
         {1, 2, 3},
         {std::sqrt(2.0 / 3), 2.0 / 3, 100.0 * (0.5 + 0 + 0.5) / 3,
          std::sqrt(2.0 / 3) / (2 + std::sqrt(14.0 / 3)), 0, 1, 0}},
        // An actual 0: mape NA, the rest computed. mA = mF = 2, var A 8/3,
        // var F 2/3, cov 4/3, mse 2/3.
        {"zero actual",
         {0, 2, 4},
         {1, 2, 3},
         {std::sqrt(2.0 / 3), 2.0 / 3, NA,
          std::sqrt(2.0 / 3) / (std::sqrt(20.0 / 3) + std::sqrt(14.0 / 3)), 0, 1, 0}},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.what);
        clearError();
        var_list& group = pairOf(c.actual, c.forecast);
        std::vector<int> observations;
        for (std::size_t i = 0; i < c.actual.size(); ++i)
            observations.push_back(int(i) + 1);
        const auto s = of(observations);
        const ForecastStatistics st = ForecastStatistics::compute(group, s.get());
        EXPECT_FALSE(errorPending());
        EXPECT_EQ(st.n, int(c.actual.size()));
        EXPECT_EQ(st.computed, 1);
        const std::string k = std::to_string(groups_.size() - 1);
        EXPECT_EQ(std::string(st.actualName.c_str()), "ACTUAL" + k);
        EXPECT_EQ(std::string(st.forecastName.c_str()), "FORECAST" + k);
        expectStatistics(st, c.expected);
        if (!isNA(c.expected.bias)) {
            EXPECT_NEAR(st.biasProportion + st.varianceProportion + st.covarianceProportion, 1.0,
                        Tolerance);
        }
    }
}

// Missing values: the statistics use the observations where both series
// have values (1, 3 and 5 here, n = 3, E = 1 0 2); mape and the proportions
// are NA. Over the sample of just those observations nothing is missing:
// mape 100 (1 + 0 + 2/5) / 3; mA 3, mF 4, var A 8/3, var F 14/3, cov 10/3,
// mse 5/3, so bias 0.6, variance (22 - 2 sqrt 112) / 5, covariance
// 2 (sqrt 112 - 10) / 5.
TEST_F(ForecastEvaluationTest, MissingObservationsAreLeftOut) {
    var_list& group = pairOf({1, NA, 3, 4, 5}, {2, 9, 3, NA, 7});
    const double rmse = std::sqrt(5.0 / 3);
    const double theil = rmse / (std::sqrt(35.0 / 3) + std::sqrt(62.0 / 3));

    const auto all = of({1, 2, 3, 4, 5});
    const ForecastStatistics withGaps = ForecastStatistics::compute(group, all.get());
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(withGaps.n, 3);
    EXPECT_EQ(withGaps.computed, 1);
    expectStatistics(withGaps, {rmse, 1, NA, theil, NA, NA, NA});

    const auto complete = of({1, 3, 5});
    const ForecastStatistics st = ForecastStatistics::compute(group, complete.get());
    EXPECT_EQ(st.n, 3);
    const double root = std::sqrt(112.0);
    expectStatistics(
        st, {rmse, 1, 100.0 * 1.4 / 3, theil, 0.6, (22 - 2 * root) / 5, 2 * (root - 10) / 5});
}

// Without a single pair nothing is computed, and that is not an error.
TEST_F(ForecastEvaluationTest, NothingToCompare) {
    struct Case {
        const char* what;
        std::vector<double> actual;
        std::vector<double> forecast;
        std::vector<int> observations;
    };
    for (const Case& c : std::vector<Case>{
             {"empty sample", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {}},
             {"actual all missing", {NA, NA, NA, NA, NA}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
             {"no common observation", {1, NA, 3, NA, NA}, {NA, 2, NA, 4, 5}, {1, 2, 3, 4, 5}},
         }) {
        SCOPED_TRACE(c.what);
        var_list& group = pairOf(c.actual, c.forecast);
        const auto s = of(c.observations);
        const ForecastStatistics st = ForecastStatistics::compute(group, s.get());
        EXPECT_FALSE(errorPending());
        EXPECT_EQ(st.n, 0);
        EXPECT_EQ(st.computed, 0);
        EXPECT_EQ(std::string(st.actualName.c_str()),
                  "ACTUAL" + std::to_string(groups_.size() - 1));
        expectStatistics(st, {NA, NA, NA, NA, NA, NA, NA});
    }
}

// Without a sample the workfile's current one is used, and stays as it was.
TEST_F(ForecastEvaluationTest, DefaultsToTheCurrentSample) {
    var_list& group = pairOf({1, 2, 3, 10, 10}, {2, 3, 4, 0, 0});
    sample* current = wf_->currentSample();
    ASSERT_NE(current, nullptr);
    current->setRange(0, 2);
    current->setFlagsFromRange();
    current->recount();
    const ForecastStatistics st = ForecastStatistics::compute(group, nullptr);
    EXPECT_EQ(st.n, 3);
    expectNear(st.rmse, 1, "rmse");
    expectNear(st.biasProportion, 1, "bias proportion");
    EXPECT_EQ(wf_->currentSample(), current);
    EXPECT_EQ(current->includedCount, 3);
}

TEST_F(ForecastEvaluationTest, GroupMustHoldTwoSeries) {
    for (int members : {0, 1, 3}) {
        SCOPED_TRACE(members);
        clearError();
        var_list group(TypeSeries, 3);
        for (int i = 0; i < members; ++i)
            group.addMember(
                makeSeries(("S" + std::to_string(members * 10 + i)).c_str(), {1, 2, 3, 4, 5}), 0, 0,
                AtListEnd, 1, nullptr);
        const ForecastStatistics st = ForecastStatistics::compute(group, nullptr);
        EXPECT_EQ(pendingErrorCode(), err::ForecastStatisticsNeedsTwoSeries);
        EXPECT_EQ(st.n, 0);
        EXPECT_EQ(st.computed, 0);
        EXPECT_TRUE(st.actualName.empty());
        expectStatistics(st, {NA, NA, NA, NA, NA, NA, NA});
    }
}

// Empty labels give the default names; a lagged member is read at its lag:
// ACTUAL 1 2 3 4 5 against ACTUAL(-1) over observations 2 .. 5 is E = -1
// four times.
TEST_F(ForecastEvaluationTest, LabelsAndLags) {
    series* a = makeSeries("A", {1, 2, 3, 4, 5});
    var_list group(TypeSeries, 2);
    const vstring empty("");
    group.addMember(a, 0, 0, AtListEnd, 1, &empty);
    group.addMember(a, -1, 0, AtListEnd, 1, &empty);
    const auto s = of({1, 2, 3, 4, 5});
    const ForecastStatistics st = ForecastStatistics::compute(group, s.get());
    EXPECT_STREQ(st.actualName.c_str(), "Untitled Original");
    EXPECT_STREQ(st.forecastName.c_str(), "Untitled Forecast");
    EXPECT_EQ(st.n, 4);
    expectNear(st.rmse, 1, "rmse");
    expectNear(st.mae, 1, "mae");
    // Observation 1 has no lagged value, so mape and the proportions are NA.
    expectNear(st.mape, NA, "mape");
    expectNear(st.biasProportion, NA, "bias proportion");
}

} // namespace
