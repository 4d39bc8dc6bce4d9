// ss_spec_test.cpp - the system matrices of a state space model: sizes, the value checks
// and their messages, and the stationary initial state against scipy
// (tests/statespace/ss_spec_reference_values.py).
#include "statespace/ss_spec.h"

#include "core/na.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string message() {
    return std::string(errorMessageText().text());
}

// A system of numbers: T, Q (lower triangle) and d given, one signal
// loading on the first state with variance 1.
void fill(ss_spec& s, const std::vector<std::vector<double>>& t,
          const std::vector<std::vector<double>>& q, const std::vector<double>& d) {
    const int m = s.nStates;
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j)
            s.transition.setCellValue(t[std::size_t(i)][std::size_t(j)], i, j);
        for (int j = 0; j <= i; ++j)
            s.stateVariance.setCellValue(q[std::size_t(i)][std::size_t(j)], i, j);
        s.stateConstant.setCellValue(d[std::size_t(i)], i);
    }
    s.signalLoading.setCellValue(1, 0, 0);
    s.signalVariance.setCellValue(1, 0, 0);
    s.finishSetUp();
}

TEST(SsSpecTest, RefusesEmptySystems) {
    {
        ss_spec s(0, 1);
        EXPECT_EQ(pendingErrorCode(), err::NonPositiveNumber);
        EXPECT_EQ(message(), "Non-positive number (0) of states is not allowed");
        clearError();
    }
    {
        ss_spec s(2, -1);
        EXPECT_EQ(message(), "Non-positive number (-1) of signals is not allowed");
        clearError();
    }
}

TEST(SsSpecTest, AStationaryStateStartsAtItsSteadyState) {
    ss_spec s(1, 1);
    fill(s, {{0.5}}, {{1}}, {1});
    ASSERT_EQ(s.prepareInitialState(1), 1);
    EXPECT_DOUBLE_EQ(s.initialMean.value(0), 2.0);
    EXPECT_DOUBLE_EQ(s.initialVariance.value(0, 0), 1.3333333333333333);
    EXPECT_EQ(s.hasNonzeroVariance, 1);
    EXPECT_EQ(s.checkValues(1), 1);
}

TEST(SsSpecTest, ARandomWalkIsDiffuse) {
    ss_spec s(2, 1);
    fill(s, {{1, 0}, {0, 1}}, {{1}, {0, 1}}, {1, 0});
    ASSERT_EQ(s.prepareInitialState(1), 1);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(s.initialMean.value(0), 0.0);
    EXPECT_EQ(s.initialMean.value(1), 0.0);
    EXPECT_TRUE(isNA(s.initialVariance.value(0, 0)));
    EXPECT_TRUE(isNA(s.initialVariance.value(1, 1)));
    EXPECT_EQ(s.initialVariance.value(1, 0), 0.0);
}

TEST(SsSpecTest, TheSteadyStateVarianceSolvesTheLyapunovEquation) {
    {
        // An AR(2) in companion form.
        ss_spec s(2, 1);
        fill(s, {{0.5, -0.3}, {1, 0}}, {{1}, {0, 0}}, {0, 0});
        ASSERT_EQ(s.prepareInitialState(1), 1);
        EXPECT_NEAR(s.initialVariance.value(0, 0), 1.2896825396825398, 1e-12);
        EXPECT_NEAR(s.initialVariance.value(1, 0), 0.49603174603174605, 1e-12);
        EXPECT_NEAR(s.initialVariance.value(1, 1), 1.2896825396825398, 1e-12);
        EXPECT_EQ(s.initialMean.value(0), 0.0);
    }
    {
        // A non-symmetric transition with correlated disturbances.
        ss_spec s(3, 1);
        fill(s, {{0.6, 0.2, 0}, {0.1, 0.3, 0.4}, {0, 0.5, 0.2}}, {{1}, {0.3, 2}, {0.1, 0.2, 0.5}},
             {1, -2, 0.5});
        ASSERT_EQ(s.prepareInitialState(1), 1);
        const double p[3][3] = {{2.173014645026133, 1.1378880922477288, 0.8871946289078492},
                                {1.137888092247729, 2.940905766931756, 1.1318567267853252},
                                {0.8871946289078493, 1.131856726785325, 1.5224976948854207}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j <= i; ++j)
                EXPECT_NEAR(s.initialVariance.value(i, j), p[i][j], 1e-12) << i << j;
        const double a[3] = {0.6249999999999991, -3.7500000000000013, -1.7187500000000007};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(s.initialMean.value(i), a[i], 1e-12) << i;
    }
}

TEST(SsSpecTest, ChecksMissingAndNegativeValues) {
    const struct {
        const char* what;
        void (*spoil)(ss_spec&);
        int code;
        const char* message;
    } cases[] = {
        {"negative state variance", [](ss_spec& s) { s.stateVariance.storeValue(-0.5, 1, 1); },
         err::MissingOrNegativeVariance, "Missing or negative variance found in state equation 2"},
        {"missing state variance", [](ss_spec& s) { s.stateVariance.storeValue(NA, 1, 0); },
         err::MissingValueFound, "Missing value found in state variance matrix"},
        {"missing transition", [](ss_spec& s) { s.transition.storeValue(NA, 0, 1); },
         err::MissingValueFound, "Missing value found in state transition matrix"},
        {"missing initial mean", [](ss_spec& s) { s.initialMean.storeValue(NA, 0); },
         err::MissingValueFound, "Missing value found in initial state vector"},
        {"missing loading", [](ss_spec& s) { s.signalLoading.storeValue(NA, 0, 1); },
         err::MissingValueFound, "Missing value found in signal transition matrix"},
        {"negative signal variance", [](ss_spec& s) { s.signalVariance.storeValue(-1, 0, 0); },
         err::MissingOrNegativeVariance, "Missing or negative variance found in signal equation 1"},
        {"missing covariance", [](ss_spec& s) { s.crossCovariance.storeValue(NA, 1, 0); },
         err::MissingValueFound, "Missing value found in state/signal covariance matrix"},
    };
    for (const auto& c : cases) {
        ss_spec s(2, 1);
        fill(s, {{0.5, 0}, {0, 0.2}}, {{1}, {0, 1}}, {0, 0});
        c.spoil(s);
        EXPECT_EQ(s.checkValues(1), 0) << c.what;
        EXPECT_EQ(pendingErrorCode(), c.code) << c.what;
        EXPECT_EQ(message(), c.message) << c.what;
        clearError();
    }
}

TEST(SsSpecTest, CrossCovarianceAndVarianceFlags) {
    ss_spec s(2, 1);
    fill(s, {{0.5, 0}, {0, 0.2}}, {{0}, {0, 0}}, {0, 0});
    EXPECT_EQ(s.signalHasVariance[0], 1);
    EXPECT_EQ(s.stateHasVariance[0], 0);
    EXPECT_EQ(s.hasNonzeroVariance, 1);
    EXPECT_EQ(s.checkValues(1), 1);
    EXPECT_EQ(s.hasCrossCovariance, 0);
    // A constant G is not looked at again after the first observation.
    s.crossCovariance.storeValue(0.3, 1, 0);
    EXPECT_EQ(s.checkValues(0), 1);
    EXPECT_EQ(s.hasCrossCovariance, 0);
    EXPECT_EQ(s.checkValues(1), 1);
    EXPECT_EQ(s.hasCrossCovariance, 1);

    ss_spec none(1, 1);
    none.transition.setCellValue(0.5, 0, 0);
    none.finishSetUp();
    EXPECT_EQ(none.hasNonzeroVariance, 0);
}

} // namespace
