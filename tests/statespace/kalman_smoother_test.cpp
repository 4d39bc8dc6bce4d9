// kalman_smoother_test.cpp - the Kalman smoother: the backward pass by hand on a local level
// with a missing observation, statsmodels' smoother on three fixtures
// (tests/statespace/kalman_reference_values.py), the mean-only route against the variance
// route, recomputation after a new initial state, the copies, and a run at the workfile's
// limit.
#include "statespace/kalman_smoother.h"

#include "kalman_reference_values.h"
#include "kalman_test_support.h"

#include "core/na.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace kalmantest;

struct Model {
    std::unique_ptr<ss_spec> spec;
    std::unique_ptr<Matrix> data;
    std::unique_ptr<kalman_filter> filter;
    std::unique_ptr<kalman_smoother> smoother;
    Model(const System& s, const std::vector<double>& y, const std::vector<double>& a0,
          const std::vector<double>& P0)
        : spec(makeSpec(s)), data(makeData(y, s.p)) {
        filter = std::make_unique<kalman_filter>(*data, *spec);
        filter->setInitialState(*vectorOf(a0), *symmetricOf(P0, s.m), 1);
        smoother = std::make_unique<kalman_smoother>(*filter);
    }
};

const System LocalLevel{1, 1, {1}, {}, {1}, {1}, {}, {1}, {}};

TEST(KalmanSmootherTest, ALocalLevelByHand) {
    // The filter of kalman_filter_test.cpp (y = 1, 2, NA, 4, Q = H = 1,
    // a(0) = 0, P(0) = 1), smoothed back by hand:
    //   t3: r = 0, e = v/F = 13/18, state 59/18, V = 13/18, N(t-1) = 5/18
    //   t2: missing, e = 0, r = 13/18, state 7/5 + 8/5 13/18 = 23/9, V = 8/9
    //   t1: r = 13/18, e = 3/5 - 3/5 13/18 = 1/6, state 1/2 + 3/2 8/9 = 11/6,
    //       V = 3/2 - 9/4 4/9 = 1/2, D = 1/2, disturbances 13/18 and 1/6
    //   t0: r = 8/9, e = 1/2 - 1/2 8/9 = 1/18, state 17/18
    Model x(LocalLevel, {1, 2, NA, 4}, {0}, {1});
    kalman_smoother& s = *x.smoother;
    s.smooth(SmoothBit::State | SmoothBit::StateCov | SmoothBit::StateCumulant |
             SmoothBit::SignalCumulant | SmoothBit::SignalCumulantVar | SmoothBit::StateErr |
             SmoothBit::SignalErr | SmoothBit::SignalErrCov | SmoothBit::StateErrCov |
             SmoothBit::Signal);
    ASSERT_EQ(pendingErrorCode(), 0);
    const double state[] = {17.0 / 18, 11.0 / 6, 23.0 / 9, 59.0 / 18, 59.0 / 18};
    const double variance[] = {NA, 0.5, 8.0 / 9, 13.0 / 18, 31.0 / 18};
    for (int t = 0; t <= 4; ++t) {
        EXPECT_NEAR(s.storedRow(SmoothBit::State, t)[0], state[t], 1e-14) << t;
        if (!isNA(variance[t])) {
            EXPECT_NEAR(s.storedRow(SmoothBit::StateCov, t)[0], variance[t], 1e-14) << t;
        }
    }
    EXPECT_NEAR(s.storedRow(SmoothBit::Signal, 1)[0], 11.0 / 6, 1e-14);
    EXPECT_NEAR(s.storedRow(SmoothBit::StateCumulant, 1)[0], 13.0 / 18, 1e-14);
    EXPECT_NEAR(s.storedRow(SmoothBit::SignalCumulant, 1)[0], 1.0 / 6, 1e-14);
    EXPECT_NEAR(s.storedRow(SmoothBit::SignalCumulant, 0)[0], 1.0 / 18, 1e-14);
    EXPECT_EQ(s.storedRow(SmoothBit::SignalCumulant, 2)[0], 0.0);
    EXPECT_EQ(s.storedRow(SmoothBit::StateCumulant, 3)[0], 0.0);
    EXPECT_NEAR(s.storedRow(SmoothBit::SignalCumulantVar, 1)[0], 0.5, 1e-14);
    EXPECT_NEAR(s.storedRow(SmoothBit::StateErr, 1)[0], 13.0 / 18, 1e-14);
    EXPECT_NEAR(s.storedRow(SmoothBit::SignalErr, 1)[0], 1.0 / 6, 1e-14);
    EXPECT_NEAR(s.storedRow(SmoothBit::SignalErrCov, 1)[0], 0.5, 1e-14);
    EXPECT_NEAR(s.storedRow(SmoothBit::StateErrCov, 1)[0], 5.0 / 18, 1e-14);
    EXPECT_NEAR(s.initialCumulant()[0], 17.0 / 18, 1e-14);
    // The smoothed state after the sample is the filter's prediction.
    EXPECT_EQ(s.storedRow(SmoothBit::State, 4)[0], x.filter->predictedState()[0]);
}

struct Fixture {
    const char* name;
    System system;
    std::vector<double> a0, P0;
    const std::vector<double>* data;
    const std::vector<double>* state;
    const std::vector<double>* stateCov;
    const std::vector<double>* stateErr;
    const std::vector<double>* signalErr;
    const std::vector<double>* stateErrCov;
    const std::vector<double>* signalErrCov;
    const std::vector<double>* cumulant;
    const std::vector<double>* predState;
};

const std::vector<Fixture>& fixtures() {
    using namespace kalmanref;
    static const std::vector<Fixture> all = {
        {"ar1",
         {1, 1, {1}, {}, {0.5}, {0.7}, {}, {1.2}, {}},
         {0},
         {1.2 / (1 - 0.49)},
         &ar1_data,
         &ar1_sm_state,
         &ar1_sm_statecov,
         &ar1_sm_stateerr,
         &ar1_sm_signalerr,
         &ar1_sm_stateerrcov,
         &ar1_sm_signalerrcov,
         &ar1_sm_r,
         &ar1_pred_state},
        {"level",
         {1, 1, {1}, {}, {2.5}, {1}, {}, {0.8}, {}},
         {0},
         {NA},
         &level_data,
         &level_sm_state,
         &level_sm_statecov,
         &level_sm_stateerr,
         &level_sm_signalerr,
         &level_sm_stateerrcov,
         &level_sm_signalerrcov,
         &level_sm_r,
         &level_pred_state},
        {"pair",
         {2,
          2,
          {1, 1, 0.5, 0},
          {0.2, -0.1},
          {1, 0.3, 0.3, 0.8},
          {1, 0, 0, 0.5},
          {0.1, 0},
          {0.4, 0, 0, 0.9},
          {}},
         {1, 0},
         {2, 0.5, 0.5, 1},
         &pair_data,
         &pair_sm_state,
         &pair_sm_statecov,
         &pair_sm_stateerr,
         &pair_sm_signalerr,
         &pair_sm_stateerrcov,
         &pair_sm_signalerrcov,
         &pair_sm_r,
         &pair_pred_state},
        // A covariance between the state and signal disturbances: states only.
        {"cross",
         {2, 1, {1, 1}, {0.1}, {1}, {1, 0, 0, 0.6}, {0.05, 0}, {0.5, 0, 0, 0.8}, {0.3, -0.2}},
         {0, 0},
         {4, 0, 0, 1.25},
         &cross_data,
         &cross_sm_state,
         &cross_sm_statecov,
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         &cross_pred_state},
    };
    return all;
}

void expectRows(const kalman_smoother& s, std::uint32_t bit, const std::vector<double>& expected,
                int rows, int width, const char* what) {
    for (int t = 0; t < rows; ++t) {
        const double* row = s.storedRow(bit, t);
        ASSERT_NE(row, nullptr) << what;
        for (int j = 0; j < width; ++j)
            EXPECT_TRUE(close(row[j], expected[std::size_t(t * width + j)], 1e-9))
                << what << " t=" << t << " j=" << j << ": " << row[j] << " vs "
                << expected[std::size_t(t * width + j)];
    }
}

TEST(KalmanSmootherTest, TheSmootherAgreesWithStatsmodels) {
    for (const Fixture& x : fixtures()) {
        SCOPED_TRACE(x.name);
        const int m = x.system.m, p = x.system.p;
        Model model(x.system, *x.data, x.a0, x.P0);
        kalman_smoother& s = *model.smoother;
        const int n = model.filter->observations();
        s.smooth(SmoothBit::State | SmoothBit::StateCov | SmoothBit::StateErr |
                 SmoothBit::SignalErr | SmoothBit::StateErrCov | SmoothBit::SignalErrCov |
                 SmoothBit::StateCumulant);
        ASSERT_EQ(pendingErrorCode(), 0);
        expectRows(s, SmoothBit::State, *x.state, n, m, "smoothed state");
        expectRows(s, SmoothBit::StateCov, *x.stateCov, n, m * (m + 1) / 2, "state variance");
        if (x.stateErr != nullptr) {
            expectRows(s, SmoothBit::StateErr, *x.stateErr, n, m, "state disturbance");
            expectRows(s, SmoothBit::SignalErr, *x.signalErr, n, p, "signal disturbance");
            expectRows(s, SmoothBit::StateErrCov, *x.stateErrCov, n, m * (m + 1) / 2,
                       "state disturbance variance");
            expectRows(s, SmoothBit::SignalErrCov, *x.signalErrCov, n, p * (p + 1) / 2,
                       "signal disturbance variance");
            expectRows(s, SmoothBit::StateCumulant, *x.cumulant, n, m, "cumulant");
        }
        // Row n of the smoothed states: the prediction after the sample.
        for (int j = 0; j < m; ++j)
            EXPECT_TRUE(close(s.storedRow(SmoothBit::State, n)[j],
                              (*x.predState)[std::size_t(n * m + j)], 1e-9));
    }
}

TEST(KalmanSmootherTest, TheMeanRouteEqualsTheVarianceRoute) {
    for (const Fixture& x : fixtures()) {
        SCOPED_TRACE(x.name);
        const int m = x.system.m, p = x.system.p;
        Model means(x.system, *x.data, x.a0, x.P0);
        Model full(x.system, *x.data, x.a0, x.P0);
        const int n = means.filter->observations();
        Matrix signal(p, n), state(m, n), signalFull(p, n), stateFull(m, n);
        means.smoother->copyMoment(SmoothBit::Signal, signal, 0);
        means.smoother->copyMoment(SmoothBit::State, state, 0);
        full.smoother->smooth(SmoothBit::StateCov | SmoothBit::State | SmoothBit::Signal);
        full.smoother->copyMoment(SmoothBit::Signal, signalFull, 0);
        full.smoother->copyMoment(SmoothBit::State, stateFull, 0);
        ASSERT_EQ(pendingErrorCode(), 0);
        // The mean route kept only what was asked for.
        EXPECT_EQ(means.smoother->outputMask & SmoothBit::VarianceMask, 0u);
        EXPECT_EQ(means.smoother->outputMask & SmoothBit::StateErr, 0u);
        for (int t = 0; t < n; ++t) {
            for (int j = 0; j < p; ++j)
                EXPECT_TRUE(close(*signal.cellAddress(j, t), *signalFull.cellAddress(j, t), 1e-10))
                    << t;
            for (int j = 0; j < m; ++j)
                EXPECT_TRUE(
                    close(*state.cellAddress(j, t), (*x.state)[std::size_t(t * m + j)], 1e-9))
                    << t;
        }
    }
}

TEST(KalmanSmootherTest, ANewInitialStateIsNeverAnsweredWithOldMoments) {
    Model x(LocalLevel, {1, 2, NA, 4}, {0}, {1});
    kalman_smoother& s = *x.smoother;
    s.smooth(SmoothBit::State | SmoothBit::StateCov);
    EXPECT_NEAR(s.storedRow(SmoothBit::State, 0)[0], 17.0 / 18, 1e-14);
    // The filter is rerun for its own moments before the smoother is asked
    // again: its stale flag is clear, its run count has moved on.
    x.filter->setInitialState(*vectorOf({10}), *symmetricOf({1}, 1), 1);
    x.filter->run(0xc128);
    EXPECT_EQ(x.filter->stale, 0);
    s.smooth(SmoothBit::State | SmoothBit::StateCov);
    Model fresh(LocalLevel, {1, 2, NA, 4}, {10}, {1});
    fresh.smoother->smooth(SmoothBit::State | SmoothBit::StateCov);
    for (int t = 0; t <= 4; ++t)
        EXPECT_EQ(s.storedRow(SmoothBit::State, t)[0],
                  fresh.smoother->storedRow(SmoothBit::State, t)[0]);
    // Asked again with nothing changed, the pass is not repeated.
    const auto runs = x.filter->runCount();
    s.smooth(SmoothBit::State);
    EXPECT_EQ(x.filter->runCount(), runs);
}

TEST(KalmanSmootherTest, TheCopiesKeepToTheirDestinations) {
    Model x(LocalLevel, {1, 2, NA, 4}, {0}, {1});
    kalman_smoother& s = *x.smoother;
    // @SM_DERIV: rows of zeros, never past the destination's columns.
    Matrix deriv(2, 4);
    deriv.fill(7);
    s.copyMoment(SmoothBit::Derivative, deriv, 0);
    ASSERT_EQ(pendingErrorCode(), 0);
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(*deriv.cellAddress(0, t), 0.0);
        EXPECT_EQ(*deriv.cellAddress(1, t), 0.0);
    }
    Matrix one(1, 4);
    s.copyMoment(SmoothBit::Derivative, one, 0);
    EXPECT_EQ(pendingErrorCode(), 0);
    s.copyMoment(0x100000, one, 0);
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();
    Matrix shortOne(1, 3);
    s.copyMoment(SmoothBit::State, shortOne, 0);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeMismatch);
    clearError();
    // Standardized signal disturbances: H e over its standard error.
    Matrix standardized(1, 4);
    s.copyMoment(SmoothBit::SignalErrStd, standardized, 0);
    EXPECT_NEAR(*standardized.cellAddress(0, 1), (1.0 / 6) / std::sqrt(0.5), 1e-14);
}

TEST(KalmanSmootherTest, FourMillionObservationsOfALocalLevel) {
    // As the filter's case: Q = H = 1, P(0) = phi, y = a(0) = 5, so every
    // innovation and cumulant is 0 and the smoothed states are 5. Away from
    // the end N settles where N = N / phi^4 + 1 / phi^2 (L = 1 - K =
    // 1 / phi^2), so V = phi - phi^2 N = phi - phi^4 / (phi^4 - 1).
    const int n = 4000000;
    const double phi = (1 + std::sqrt(5.0)) / 2;
    const double phi4 = phi * phi * phi * phi;
    std::vector<double> y(std::size_t(n), 5.0);
    Model x(LocalLevel, y, {5}, {phi});
    kalman_smoother& s = *x.smoother;
    s.smooth(SmoothBit::State | SmoothBit::StateCov);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(s.storedRow(SmoothBit::State, 0)[0], 5.0);
    EXPECT_EQ(s.storedRow(SmoothBit::State, n / 2)[0], 5.0);
    EXPECT_NEAR(s.storedRow(SmoothBit::StateCov, 0)[0], phi - phi4 / (phi4 - 1), 1e-12);
    EXPECT_NEAR(s.storedRow(SmoothBit::StateCov, n / 2)[0], phi - phi4 / (phi4 - 1), 1e-12);
    // The last state: the filtered variance P H / (P + H) = phi / phi^2.
    EXPECT_NEAR(s.storedRow(SmoothBit::StateCov, n - 1)[0], 1 / phi, 1e-12);
}

} // namespace
