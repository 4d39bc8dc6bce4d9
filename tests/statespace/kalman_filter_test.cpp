// kalman_filter_test.cpp - the Kalman filter: the recursion by hand on a local level with a
// missing and a partly missing observation, the layout of the moments over the signals,
// the likelihood rules, the initial state and its errors, statsmodels' filter on three
// fixtures (tests/statespace/kalman_reference_values.py), the score recursion against
// complex-step derivatives of an independent filter (kalman_score_reference.py) and a run
// at the workfile's limit.
#include "statespace/kalman_filter.h"
#include "statespace/kalman_smoother.h"

#include "expr/quarterly_workfile_fixture.h"
#include "kalman_reference_values.h"
#include "kalman_score_reference.h"
#include "kalman_test_support.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "expr/symbolic_services.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace {

using namespace kalmantest;

const double Log2Pi = std::log(2 * M_PI);

std::string message() {
    return std::string(errorMessageText().text());
}

// Local level, Q = H = 1, a(0) = 0, P(0) = 1 known.
struct LocalLevel {
    std::unique_ptr<ss_spec> spec = makeSpec({1, 1, {1}, {}, {1}, {1}, {}, {1}, {}});
    std::unique_ptr<Matrix> data;
    std::unique_ptr<kalman_filter> filter;
    explicit LocalLevel(const std::vector<double>& y) : data(makeData(y, 1)) {
        filter = std::make_unique<kalman_filter>(*data, *spec);
        filter->setInitialState(*vectorOf({0}), *symmetricOf({1}, 1), 1);
    }
};

TEST(KalmanFilterTest, ALocalLevelByHand) {
    // y = 1, 2, NA, 4. By hand:
    //   t0: F = 2, v = 1, K = 1/2, a1 = 1/2, P1 = 3/2
    //   t1: F = 5/2, v = 3/2, K = 3/5, a2 = 7/5, P2 = 8/5
    //   t2: missing, a3 = 7/5, P3 = 13/5
    //   t3: F = 18/5, v = 13/5, K = 13/18, a4 = 59/18, P4 = 31/18
    LocalLevel ll({1, 2, NA, 4});
    kalman_filter& f = *ll.filter;
    f.run(KalmanBit::PredState | KalmanBit::PredStateCov | KalmanBit::PredErr |
          KalmanBit::PredErrCov | KalmanBit::CurrState | KalmanBit::CurrStateCov);
    ASSERT_EQ(pendingErrorCode(), 0);
    const double a[] = {0, 0.5, 1.4, 1.4, 59.0 / 18};
    const double P[] = {1, 1.5, 1.6, 2.6, 31.0 / 18};
    for (int t = 0; t <= 4; ++t) {
        EXPECT_NEAR(f.storedRow(KalmanBit::PredState, t)[0], a[t], 1e-14) << t;
        EXPECT_NEAR(f.storedRow(KalmanBit::PredStateCov, t)[0], P[t], 1e-14) << t;
    }
    EXPECT_NEAR(f.storedRow(KalmanBit::PredErr, 1)[0], 1.5, 1e-14);
    EXPECT_NEAR(f.storedRow(KalmanBit::PredErrCov, 3)[0], 3.6, 1e-14);
    EXPECT_NEAR(f.storedRow(KalmanBit::CurrState, 0)[0], 0.5, 1e-14);
    EXPECT_NEAR(f.storedRow(KalmanBit::CurrStateCov, 0)[0], 0.5, 1e-14);
    // The missing observation: filtered = predicted.
    EXPECT_NEAR(f.storedRow(KalmanBit::CurrState, 2)[0], 1.4, 1e-14);
    EXPECT_NEAR(f.storedRow(KalmanBit::CurrStateCov, 2)[0], 1.6, 1e-14);
    EXPECT_NEAR(f.predictedState()[0], 59.0 / 18, 1e-14);
    EXPECT_NEAR(f.predictedVariance()[0], 31.0 / 18, 1e-14);
    EXPECT_EQ(f.validObs, 3);
    EXPECT_EQ(f.partialObs, 0);

    Vector terms(5);
    const double ll0 = -0.5 * (Log2Pi + std::log(2.0) + 0.5);
    const double ll1 = -0.5 * (Log2Pi + std::log(2.5) + 1.5 * 1.5 / 2.5);
    const double ll3 = -0.5 * (Log2Pi + std::log(3.6) + 2.6 * 2.6 / 3.6);
    EXPECT_NEAR(f.logLikelihood(&terms), ll0 + ll1 + ll3, 1e-13);
    EXPECT_EQ(terms.cells()[0], 0.0);
    EXPECT_NEAR(terms.cells()[1], ll0, 1e-14);
    EXPECT_NEAR(terms.cells()[2], ll1, 1e-14);
    EXPECT_TRUE(isNA(terms.cells()[3]));
    EXPECT_NEAR(terms.cells()[4], ll3, 1e-14);
}

TEST(KalmanFilterTest, AHugeInitialVarianceKeepsTheSignalVarianceDigits) {
    // Local level, H = 3, Q = 1, a(0) = 0 and P(0) = 2^40, as a diffuse
    // start of 1e6 times the variances gives. By hand, with D = 2^40 + 3:
    //   t0: F = D, K = 2^40 / D, a1 = 5 - 15 / D, P1 = 3 * 2^40 / D + 1 = 4 - 9 / D
    //   t1: F = P1 + 3, v = 7 - a1.
    // Formed as P(0) - P(0)^2 / F, P1 keeps only four of its digits.
    auto spec = makeSpec({1, 1, {1}, {}, {3}, {1}, {}, {1}, {}});
    auto data = makeData({5, 7}, 1);
    kalman_filter f(*data, *spec);
    const double big = std::ldexp(1.0, 40), D = big + 3;
    f.setInitialState(*vectorOf({0}), *symmetricOf({big}, 1), 1);
    f.run(KalmanBit::PredStateCov);
    ASSERT_EQ(pendingErrorCode(), 0);
    const double p1 = 4 - 9 / D;
    EXPECT_NEAR(f.storedRow(KalmanBit::PredStateCov, 1)[0], p1, 4e-15);
    // The one-pass likelihood takes the same variance.
    Vector terms(3);
    f.logLikelihood(&terms);
    const double v = 7 - (5 - 15 / D), F = p1 + 3;
    EXPECT_NEAR(terms.cells()[2], -0.5 * (Log2Pi + std::log(F) + v * v / F), 1e-14);
}

TEST(KalmanFilterTest, APartlyMissingSignalVectorByHand) {
    // Two signals on a level, Z = (1, 1)', H = diag(1, 2), Q = 1, a(0) = 0,
    // P(0) = 1; y = (1, 3), (2, NA), (NA, NA). By hand:
    //   t0: F = [2 1; 1 3], |F| = 5, v = (1, 3), K = (2, 1)/5, v'F^-1 v = 3,
    //       a1 = 1, P1 = 7/5
    //   t1: first signal only: F = 12/5, v = 1, K = 7/12, a2 = 19/12, P2 = 19/12
    //   t2: nothing observed: a3 = 19/12, P3 = 31/12
    auto spec = makeSpec({1, 2, {1, 1}, {}, {1, 0, 0, 2}, {1}, {}, {1}, {}});
    auto data = makeData({1, 3, 2, NA, NA, NA}, 2);
    kalman_filter f(*data, *spec);
    f.setInitialState(*vectorOf({0}), *symmetricOf({1}, 1), 1);
    EXPECT_EQ(f.validObs, 2);
    EXPECT_EQ(f.partialObs, 1);

    Matrix err(2, 3), cov(3, 3), inv(3, 3), gain(2, 3), se(2, 3);
    f.copyMoment(KalmanBit::PredErr, err, 0);
    f.copyMoment(KalmanBit::PredErrCov, cov, 0);
    f.copyMoment(KalmanBit::PredErrCovInv, inv, 0);
    f.copyMoment(KalmanBit::CurrGain, gain, 0);
    f.copyMoment(KalmanBit::PredErrSe, se, 0);
    ASSERT_EQ(pendingErrorCode(), 0);
    const auto at = [](const Matrix& x, int row, int col) { return *x.cellAddress(col, row); };
    EXPECT_EQ(at(err, 0, 0), 1.0);
    EXPECT_EQ(at(err, 0, 1), 3.0);
    EXPECT_NEAR(at(gain, 0, 0), 0.4, 1e-15);
    EXPECT_NEAR(at(gain, 0, 1), 0.2, 1e-15);
    EXPECT_NEAR(at(inv, 0, 1), -0.2, 1e-15);
    // t1: (v, NA), (F, NA, NA), the first signal's gain then a zero.
    EXPECT_NEAR(at(err, 1, 0), 1.0, 1e-15);
    EXPECT_TRUE(isNA(at(err, 1, 1)));
    EXPECT_NEAR(at(cov, 1, 0), 2.4, 1e-15);
    EXPECT_TRUE(isNA(at(cov, 1, 1)));
    EXPECT_TRUE(isNA(at(cov, 1, 2)));
    EXPECT_NEAR(at(gain, 1, 0), 7.0 / 12, 1e-15);
    EXPECT_EQ(at(gain, 1, 1), 0.0);
    EXPECT_NEAR(at(se, 1, 0), std::sqrt(2.4), 1e-15);
    EXPECT_TRUE(isNA(at(se, 1, 1)));
    // t2: NA innovations, zero variances and gains.
    for (int j = 0; j < 2; ++j) {
        EXPECT_TRUE(isNA(at(err, 2, j)));
        EXPECT_TRUE(isNA(at(se, 2, j)));
        EXPECT_EQ(at(gain, 2, j), 0.0);
    }
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(at(cov, 2, j), 0.0);
        EXPECT_EQ(at(inv, 2, j), 0.0);
    }
    Matrix state(1, 4);
    f.copyMoment(KalmanBit::PredState, state, 0);
    EXPECT_NEAR(at(state, 1, 0), 1.0, 1e-15);
    EXPECT_NEAR(at(state, 2, 0), 19.0 / 12, 1e-15);
    EXPECT_EQ(at(state, 3, 0), 0.0); // n rows copied, the row after the sample untouched
    EXPECT_NEAR(f.storedRow(KalmanBit::PredState, 3)[0], 19.0 / 12, 1e-15);
    f.run(KalmanBit::PredStateCov);
    ASSERT_NE(f.storedRow(KalmanBit::PredStateCov, 3), nullptr);
    EXPECT_NEAR(f.storedRow(KalmanBit::PredStateCov, 3)[0], 31.0 / 12, 1e-15);

    Vector terms(4);
    const double ll0 = -0.5 * (2 * Log2Pi + std::log(5.0) + 3.0);
    const double ll1 = -0.5 * (Log2Pi + std::log(2.4) + 1 / 2.4);
    EXPECT_NEAR(f.logLikelihood(&terms), ll0 + ll1, 1e-13);
    EXPECT_NEAR(terms.cells()[1], ll0, 1e-14);
    EXPECT_NEAR(terms.cells()[2], ll1, 1e-14);
    EXPECT_TRUE(isNA(terms.cells()[3]));
}

TEST(KalmanFilterTest, TheMiddleOfThreeMissingFillsThePackedPositionsOfTheOthers) {
    auto spec = makeSpec({1, 3, {1, 1, 1}, {}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1}, {}, {1}, {}});
    auto data = makeData({1, NA, 2, 1, 1, 1}, 3);
    kalman_filter f(*data, *spec);
    f.setInitialState(*vectorOf({0}), *symmetricOf({1}, 1), 1);
    Matrix cov(6, 2);
    f.copyMoment(KalmanBit::PredErrCov, cov, 0);
    ASSERT_EQ(pendingErrorCode(), 0);
    // Order 3 packed: (0,0) (1,0) (2,0) (1,1) (2,1) (2,2); F = P J + I over 0 and 2.
    const double expected[] = {2, NA, 1, NA, NA, 2};
    for (int j = 0; j < 6; ++j)
        EXPECT_TRUE(close(*cov.cellAddress(j, 0), expected[j], 1e-15)) << j;
}

TEST(KalmanFilterTest, ACopyIntoAGroupShiftsFillAndValuesAlike) {
    // The two-signal case above into the series A and B of an annual
    // workfile, the run's observation t at workfile observation t + 10.
    auto* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    ASSERT_EQ(wf->create(FreqAnnual, vstring("1990"), vstring("2009")), 1);
    auto* a = new series(vstring("A"), 1, 1);
    auto* b = new series(vstring("B"), 1, 1);
    for (int t = 0; t < 20; ++t)
        a->values()[t] = b->values()[t] = -1;
    auto* group = new series_list(30);
    group->addNames(vstring("A B"), 0, 0, 1, 1, 0);
    ASSERT_FALSE(errorPending());
    {
        auto spec = makeSpec({1, 2, {1, 1}, {}, {1, 0, 0, 2}, {1}, {}, {1}, {}});
        auto data = makeData({1, 3, 2, NA, NA, NA}, 2);
        kalman_filter f(*data, *spec);
        f.setInitialState(*vectorOf({0}), *symmetricOf({1}, 1), 1);
        f.copyMomentToGroup(KalmanBit::PredErr, *group, 10);
        ASSERT_EQ(pendingErrorCode(), 0);
    }
    EXPECT_EQ(a->values()[9], -1.0);
    EXPECT_EQ(a->values()[10], 1.0);
    EXPECT_EQ(b->values()[10], 3.0);
    EXPECT_NEAR(a->values()[11], 1.0, 1e-15);
    EXPECT_TRUE(isNA(b->values()[11]));
    EXPECT_TRUE(isNA(a->values()[12]));
    EXPECT_TRUE(isNA(b->values()[12]));
    EXPECT_EQ(b->values()[13], -1.0);
    delete group;
    WorkfileList::forget(wf);
    delete wf;
    setCurrentWorkfile(nullptr);
    clearError();
}

TEST(KalmanFilterTest, ACopyKeepsToItsDestination) {
    LocalLevel ll({1, 2, 3});
    Matrix small(1, 2);
    ll.filter->copyMoment(KalmanBit::PredState, small, 0);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeMismatch);
    clearError();
    // A row offset moves the rows; the first row stays as it was.
    Matrix shifted(1, 4);
    shifted.fill(-1);
    ll.filter->copyMoment(KalmanBit::PredState, shifted, 1);
    EXPECT_EQ(*shifted.cellAddress(0, 0), -1.0);
    EXPECT_EQ(*shifted.cellAddress(0, 1), 0.0);
    EXPECT_NEAR(*shifted.cellAddress(0, 2), 0.5, 1e-15);
    ll.filter->copyMoment(KalmanBit::UpdateOnly, shifted, 0);
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();
}

TEST(KalmanFilterTest, ARunRecomputesOnlyForANewBitOrAStaleFilter) {
    LocalLevel ll({1, 2, 3});
    kalman_filter& f = *ll.filter;
    f.run(KalmanBit::PredSignal);
    const auto afterFirst = f.runCount();
    EXPECT_EQ(f.stale, 0);
    f.run(KalmanBit::PredSignal);
    EXPECT_EQ(f.runCount(), afterFirst);
    f.run(KalmanBit::PredErr);
    EXPECT_EQ(f.runCount(), afterFirst + 1);
    EXPECT_EQ(f.outputMask, KalmanBit::PredSignal | KalmanBit::PredErr);
    EXPECT_NEAR(f.storedRow(KalmanBit::PredSignal, 1)[0], 0.5, 1e-15);
    EXPECT_NEAR(f.storedRow(KalmanBit::PredErr, 1)[0], 1.5, 1e-15);
    // A new initial state makes it stale: the same mask runs again.
    f.setInitialState(*vectorOf({1}), *symmetricOf({1}, 1), 1);
    EXPECT_EQ(f.stale, 1);
    f.run(KalmanBit::PredSignal);
    EXPECT_EQ(f.stale, 0);
    EXPECT_EQ(f.storedRow(KalmanBit::PredErr, 0)[0], 0.0);
}

TEST(KalmanFilterTest, ALikelihoodThatCannotBeFormedIsTheLowestNumber) {
    // H indefinite and P(0) = 0, so F = H is not positive definite.
    auto spec = makeSpec({1, 2, {1, 1}, {}, {1, 5, 5, 1}, {1}, {}, {1}, {}});
    auto data = makeData({1, 1, 2, 2}, 2);
    kalman_filter f(*data, *spec);
    f.setInitialState(*vectorOf({0}), *symmetricOf({0}, 1), 1);
    EXPECT_EQ(f.logLikelihood(nullptr), -1.7976931348623157e308);
    EXPECT_EQ(pendingErrorCode(), 0);
    // A singular F of order 3 in a run is error 15; in the likelihood it is
    // the lowest number again.
    auto spec3 = makeSpec({1, 3, {1, 1, 1}, {}, {}, {1}, {}, {1}, {}});
    auto data3 = makeData({1, 2, 3}, 3);
    kalman_filter g(*data3, *spec3);
    g.setInitialState(*vectorOf({0}), *symmetricOf({1}, 1), 1);
    g.run(KalmanBit::PredErr);
    EXPECT_EQ(pendingErrorCode(), err::NearSingularMatrix);
    clearError();
    EXPECT_EQ(g.logLikelihood(nullptr), -DBL_MAX);
    EXPECT_EQ(pendingErrorCode(), 0);
}

TEST(KalmanFilterTest, DataOfAnotherWidthIsRefusedAndTheFilterStaysInert) {
    auto spec = makeSpec({1, 2, {1, 1}, {}, {1, 0, 0, 1}, {1}, {}, {1}, {}});
    auto data = makeData({1, 2, 3}, 1);
    kalman_filter f(*data, *spec);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeMismatch);
    clearError();
    kalman_smoother s(f);
    f.run(KalmanBit::PredErr);
    s.smooth(SmoothBit::State | SmoothBit::StateCov);
    EXPECT_TRUE(isNA(f.logLikelihood(nullptr)));
    EXPECT_EQ(pendingErrorCode(), 0);
}

TEST(KalmanFilterTest, AnEmptySampleHasALikelihoodOfZero) {
    auto spec = makeSpec({1, 1, {1}, {}, {1}, {1}, {}, {1}, {}});
    Matrix data(1, 0);
    kalman_filter f(data, *spec);
    f.setInitialState(*vectorOf({0}), *symmetricOf({1}, 1), 1);
    EXPECT_EQ(f.logLikelihood(nullptr), 0.0);
    EXPECT_EQ(pendingErrorCode(), 0);
}

// ---- system values that move with the observation ----

// A quarterly workfile with X = 1, 2, NA, 1 and a local level whose signal
// variance is the series X (Q = 1, a(0) = 0, P(0) = 1).
class MovingVariance : public QuarterlyWorkfileTest {
  protected:
    void SetUp() override {
        QuarterlyWorkfileTest::SetUp();
        if (HasFatalFailure()) return;
        makeSeries("X", {1, 2, NA, 1, 1, 1, 1, 1});
        spec_ = std::make_unique<ss_spec>(1, 1);
        spec_->signalLoading.setCellValue(1, 0, 0);
        spec_->transition.setCellValue(1, 0, 0);
        spec_->stateVariance.setCellValue(1, 0, 0);
        spec_->signalVariance.setCellText(vstring("X"), 0, 0, table_, 0);
        spec_->finishSetUp();
        ASSERT_FALSE(errorPending());
    }
    void TearDown() override {
        spec_.reset();
        QuarterlyWorkfileTest::TearDown();
    }
    std::unique_ptr<kalman_filter> filterOf(const std::vector<double>& y) {
        data_ = makeData(y, 1);
        auto f = std::make_unique<kalman_filter>(*data_, *spec_);
        f->setInitialState(*vectorOf({0}), *symmetricOf({1}, 1), 1);
        return f;
    }
    MathSymTable table_{0};
    std::unique_ptr<ss_spec> spec_;
    std::unique_ptr<Matrix> data_;
};

TEST_F(MovingVariance, EachObservationRunsWithItsOwnSystemValues) {
    // y = 1, 2, NA, 4 with H = 1, 2, NA, 1. By hand:
    //   t0: F = 2, a1 = 1/2, P1 = 3/2
    //   t1: F = 7/2, v = 3/2, K = 3/7, a2 = 8/7, P2 = 5/2 - 9/49 7/2 = 13/7
    //   t2: y and H missing: a3 = 8/7, P3 = 20/7
    //   t3: F = 27/7
    auto f = filterOf({1, 2, NA, 4});
    f->run(KalmanBit::PredStateCov | KalmanBit::PredErrCov);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_NEAR(f->storedRow(KalmanBit::PredStateCov, 2)[0], 13.0 / 7, 1e-14);
    EXPECT_NEAR(f->storedRow(KalmanBit::PredStateCov, 3)[0], 20.0 / 7, 1e-14);
    EXPECT_NEAR(f->storedRow(KalmanBit::PredErrCov, 1)[0], 3.5, 1e-14);
    EXPECT_NEAR(f->storedRow(KalmanBit::PredErrCov, 3)[0], 27.0 / 7, 1e-14);
}

TEST_F(MovingVariance, AMissingSystemValueStopsARunOnlyWhereTheSignalIsObserved) {
    auto f = filterOf({1, 2, 3, 4});
    f->run(KalmanBit::PredErr);
    EXPECT_EQ(pendingErrorCode(), err::MissingValueFound);
    EXPECT_EQ(f->stale, 1);
    clearError();
    EXPECT_EQ(f->logLikelihood(nullptr), -DBL_MAX);
    EXPECT_EQ(pendingErrorCode(), 0);
}

// ---- initial state ----

struct TwoStates {
    // Q = diag(4, 9), H = 0.5.
    std::unique_ptr<ss_spec> spec =
        makeSpec({2, 1, {1, 1}, {}, {0.5}, {1, 0, 0, 1}, {}, {4, 0, 0, 9}, {}});
    std::unique_ptr<Matrix> data = makeData({1, 2}, 1);
    kalman_filter filter{*data, *spec};
};

TEST(KalmanFilterTest, ADiffuseStateGetsAMillionTimesTheLargestVariance) {
    TwoStates s;
    kalman_filter& f = s.filter;
    // The construction's default: every state diffuse.
    EXPECT_EQ(f.diffuseCount, 2);
    EXPECT_EQ(*f.initialStateVariance.cellAddress(0, 0), 9e6);
    f.setInitialState(*vectorOf({1, 2}), *symmetricOf({NA, NA, NA, NA}, 2), 1);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(f.diffuseCount, 2);
    EXPECT_EQ(*f.initialStateVariance.cellAddress(0, 0), 9e6);
    EXPECT_EQ(*f.initialStateVariance.cellAddress(1, 1), 9e6);
    EXPECT_EQ(*f.initialStateVariance.cellAddress(0, 1), 0.0);
    EXPECT_EQ(f.initialState.cells()[1], 2.0);
    // One diffuse state: its covariance with the other is replaced by 0.
    f.setInitialState(*vectorOf({0, 0}), *symmetricOf({2, 0.7, 0.7, NA}, 2), 1);
    EXPECT_EQ(f.diffuseCount, 1);
    EXPECT_EQ(*f.initialStateVariance.cellAddress(0, 0), 2.0);
    EXPECT_EQ(*f.initialStateVariance.cellAddress(0, 1), 0.0);
    EXPECT_EQ(*f.initialStateVariance.cellAddress(1, 1), 9e6);
    // A negative covariance is no error.
    f.setInitialState(*vectorOf({0, 0}), *symmetricOf({2, -0.7, -0.7, 1}, 2), 1);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(*f.initialStateVariance.cellAddress(0, 1), -0.7);
}

TEST(KalmanFilterTest, SmallVariancesLeaveTheDiffuseVarianceAtAMillion) {
    auto spec = makeSpec({1, 1, {1}, {}, {0.25}, {1}, {}, {0.5}, {}});
    auto data = makeData({1}, 1);
    kalman_filter f(*data, *spec);
    f.setInitialState(*vectorOf({0}), *symmetricOf({NA}, 1), 1);
    EXPECT_EQ(*f.initialStateVariance.cellAddress(0, 0), 1e6);
}

TEST(KalmanFilterTest, AMissingInitialValueIsNamedByItsPlace) {
    struct Case {
        std::vector<double> mean, variance;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {{0, 0},
         {1, NA, NA, 1},
         err::MissingOrNegativeVariance,
         "Missing or negative variance found in initial state covariance element (2,1)"},
        {{0, 0},
         {1, 0, 0, -1},
         err::MissingOrNegativeVariance,
         "Missing or negative variance found in initial state covariance element (2,2)"},
        {{0, NA},
         {1, 0, 0, 1},
         err::MissingValueFound,
         "Missing value found in initial state element2"},
    };
    for (const Case& c : cases) {
        TwoStates s;
        s.filter.setInitialState(*vectorOf(c.mean), *symmetricOf(c.variance, 2), 1);
        EXPECT_EQ(pendingErrorCode(), c.code);
        EXPECT_EQ(message(), c.text);
        EXPECT_EQ(s.filter.stale, 1);
        clearError();
    }
    // The third of three states.
    auto spec = makeSpec({3, 1, {1, 0, 0}, {}, {1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {}, {}, {}});
    auto data = makeData({1}, 1);
    kalman_filter f(*data, *spec);
    f.setInitialState(*vectorOf({0, 0, NA}), *symmetricOf({NA, 0, 0, 0, NA, 0, 0, 0, NA}, 3), 1);
    EXPECT_EQ(message(), "Missing value found in initial state element3");
    clearError();
}

// ---- statsmodels ----

struct Fixture {
    const char* name;
    System system;
    std::vector<double> a0, P0;
    const std::vector<double>* data;
    const std::vector<double>* llf;
    const std::vector<double>* predState;
    const std::vector<double>* predStateCov;
    const std::vector<double>* currState;
    const std::vector<double>* currStateCov;
    const std::vector<double>* predSignal;
};

const std::vector<Fixture>& fixtures() {
    using namespace kalmanref;
    static const std::vector<Fixture> all = {
        {"ar1",
         {1, 1, {1}, {}, {0.5}, {0.7}, {}, {1.2}, {}},
         {0},
         {1.2 / (1 - 0.49)},
         &ar1_data,
         &ar1_llf,
         &ar1_pred_state,
         &ar1_pred_statecov,
         &ar1_curr_state,
         &ar1_curr_statecov,
         &ar1_pred_signal},
        {"level",
         {1, 1, {1}, {}, {2.5}, {1}, {}, {0.8}, {}},
         {0},
         {NA},
         &level_data,
         &level_llf,
         &level_pred_state,
         &level_pred_statecov,
         &level_curr_state,
         &level_curr_statecov,
         &level_pred_signal},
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
         &pair_llf,
         &pair_pred_state,
         &pair_pred_statecov,
         &pair_curr_state,
         &pair_curr_statecov,
         &pair_pred_signal},
        // A covariance between the state and signal disturbances.
        {"cross",
         {2, 1, {1, 1}, {0.1}, {1}, {1, 0, 0, 0.6}, {0.05, 0}, {0.5, 0, 0, 0.8}, {0.3, -0.2}},
         {0, 0},
         {4, 0, 0, 1.25},
         &cross_data,
         &cross_llf,
         &cross_pred_state,
         &cross_pred_statecov,
         nullptr,
         nullptr,
         nullptr},
    };
    return all;
}

void expectRows(const kalman_filter& f, std::uint32_t bit, const std::vector<double>& expected,
                int rows, int width, const char* what) {
    for (int t = 0; t < rows; ++t) {
        const double* row = f.storedRow(bit, t);
        ASSERT_NE(row, nullptr) << what;
        for (int j = 0; j < width; ++j)
            EXPECT_TRUE(close(row[j], expected[std::size_t(t * width + j)], 1e-9))
                << what << " t=" << t << " j=" << j << ": " << row[j] << " vs "
                << expected[std::size_t(t * width + j)];
    }
}

TEST(KalmanFilterTest, TheFilterAgreesWithStatsmodels) {
    for (const Fixture& x : fixtures()) {
        SCOPED_TRACE(x.name);
        const int m = x.system.m, p = x.system.p;
        auto spec = makeSpec(x.system);
        auto data = makeData(*x.data, p);
        kalman_filter f(*data, *spec);
        f.setInitialState(*vectorOf(x.a0), *symmetricOf(x.P0, m), 1);
        const int n = f.observations();
        f.run(KalmanBit::PredState | KalmanBit::PredStateCov | KalmanBit::CurrState |
              KalmanBit::CurrStateCov | KalmanBit::PredSignal | KalmanBit::PredErr |
              KalmanBit::PredErrCovInv);
        ASSERT_EQ(pendingErrorCode(), 0);
        EXPECT_TRUE(close(f.logLikelihood(nullptr), (*x.llf)[0], 1e-9))
            << f.logLikelihood(nullptr) << " vs " << (*x.llf)[0];
        expectRows(f, KalmanBit::PredState, *x.predState, n + 1, m, "predicted state");
        expectRows(f, KalmanBit::PredStateCov, *x.predStateCov, n + 1, m * (m + 1) / 2,
                   "predicted variance");
        if (x.currState == nullptr) continue;
        expectRows(f, KalmanBit::CurrState, *x.currState, n, m, "filtered state");
        expectRows(f, KalmanBit::CurrStateCov, *x.currStateCov, n, m * (m + 1) / 2,
                   "filtered variance");
        expectRows(f, KalmanBit::PredSignal, *x.predSignal, n, p, "predicted signal");
        // The likelihood from a fresh pass equals the one from the stored moments.
        f.setInitialState(*vectorOf(x.a0), *symmetricOf(x.P0, m), 1);
        EXPECT_TRUE(close(f.logLikelihood(nullptr), (*x.llf)[0], 1e-9));
    }
}

// ---- the workfile's limit ----

TEST(KalmanFilterTest, FourMillionObservationsOfALocalLevel) {
    // Q = H = 1 and P(0) = phi, the golden ratio, the fixed point of P =
    // P / (P + 1) + 1: every F is phi^2, and with y = a(0) = 5 every
    // innovation is 0, so ln L = -n/2 (ln 2 pi + 2 ln phi).
    const int n = 4000000;
    const double phi = (1 + std::sqrt(5.0)) / 2;
    auto spec = makeSpec({1, 1, {1}, {}, {1}, {1}, {}, {1}, {}});
    auto data = std::make_unique<Matrix>(1, n);
    data->fill(5.0);
    kalman_filter f(*data, *spec);
    f.setInitialState(*vectorOf({5}), *symmetricOf({phi}, 1), 1);
    f.run(KalmanBit::PredErr | KalmanBit::PredErrCovInv);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_NEAR(f.predictedVariance()[0], phi, 1e-12);
    EXPECT_EQ(f.predictedState()[0], 5.0);
    const double expected = -0.5 * n * (Log2Pi + 2 * std::log(phi));
    EXPECT_TRUE(close(f.logLikelihood(nullptr), expected, 1e-9));
    EXPECT_EQ(f.validObs, n);
}

} // namespace

namespace {

// The score recursion of a one-signal system against the complex-step
// derivatives of the reference filter: one level of one state with a signal
// constant and a missing observation; an ARMA(1,1) whose loading carries the
// MA coefficient; a level and an AR(1) with a cross covariance and a
// diffuse-sized level variance (whose rounding costs the last five digits);
// four states, the first observation missing; and two long series on which
// the variance recursion and its derivatives settle between missing
// observations, so that the scores come from the settled recursion there.
TEST(KalmanFilterTest, ScoresAgreeWithComplexStepDerivatives) {
    for (const kalmanscore::Case& c : kalmanscore::cases()) {
        SCOPED_TRACE(c.name);
        clearError();
        const int m = c.states;
        const int n = int(c.y.size());
        const double* v = c.system.data();
        // Layout: c, Z, H, d, T, Q, G (column-major), a(0), P(0).
        const double *cc = v, *Z = cc + 1, *H = Z + m, *d = H + 1, *T = d + m, *Q = T + m * m,
                     *G = Q + m * m, *a0 = G + m;
        ss_spec spec(m, 1);
        if (cc[0] != 0) spec.signalConstant.setCellValue(cc[0], 0);
        if (H[0] != 0) spec.signalVariance.setCellValue(H[0], 0, 0);
        for (int j = 0; j < m; ++j) {
            if (Z[j] != 0) spec.signalLoading.setCellValue(Z[j], 0, j);
            if (d[j] != 0) spec.stateConstant.setCellValue(d[j], j);
            if (G[j] != 0) spec.crossCovariance.setCellValue(G[j], j, 0);
            for (int i = 0; i < m; ++i) {
                if (T[i + j * m] != 0) spec.transition.setCellValue(T[i + j * m], i, j);
                if (i >= j && Q[i + j * m] != 0) spec.stateVariance.setCellValue(Q[i + j * m], i, j);
            }
        }
        spec.finishSetUp();
        std::vector<double> y(c.y);
        for (double& x : y)
            if (std::isnan(x)) x = NA;
        auto data = makeData(y, 1);
        kalman_filter filter(*data, spec);
        ASSERT_TRUE(filter.scoresApply());
        ASSERT_EQ(filter.systemValueCount(), int(c.system.size()));
        std::vector<double> full(a0 + m, a0 + m + m * m);
        auto mean = vectorOf(std::vector<double>(a0, a0 + m));
        auto variance = symmetricOf(full, m);
        filter.setInitialState(*mean, *variance, 0);
        // The system as the filter reads it is the system of the case.
        std::vector<double> read(c.system.size());
        filter.systemValues(read.data());
        for (std::size_t i = 0; i < read.size(); ++i)
            ASSERT_DOUBLE_EQ(read[i], c.system[i]) << "value " << i;

        const int k = int(c.derivatives.size() / c.system.size());
        Matrix scores(k, n);
        std::vector<double*> columns;
        for (int j = 0; j < k; ++j) columns.push_back(scores.cellAddress(j, 0));
        Vector terms(n + 1);
        const double ll = filter.logLikelihoodScores(c.derivatives.data(), k, columns.data(), &terms);
        ASSERT_FALSE(errorPending()) << message();
        for (int t = 0; t < n; ++t)
            for (int j = 0; j < k; ++j) {
                const double expected = c.scores[std::size_t(t * k + j)];
                EXPECT_NEAR(columns[std::size_t(j)][t], expected, 1e-10 * std::max(1.0, std::fabs(expected)))
                    << "observation " << t << ", parameter " << j;
            }
        // The pass leaves the likelihood and its terms as the plain one has them.
        filter.setInitialState(*mean, *variance, 0);
        Vector plain(n + 1);
        EXPECT_EQ(ll, filter.logLikelihood(&plain));
        for (int t = 0; t <= n; ++t) {
            if (!isNA(plain.cells()[t])) { EXPECT_EQ(terms.cells()[t], plain.cells()[t]) << t; }
        }
    }
    clearError();
}

// A system that moves with the observations, or of more signals, has no
// score recursion: asking for one is an internal fault, not a wrong number.
TEST(KalmanFilterTest, ScoresAreRefusedWhereTheRecursionDoesNotApply) {
    clearError();
    auto spec = makeSpec({1, 2, {1, 1}, {}, {1, 0, 0, 1}, {1}, {}, {1}, {}});
    auto data = makeData({1, 2, 3, 4}, 2);
    kalman_filter filter(*data, *spec);
    EXPECT_FALSE(filter.scoresApply());
    std::vector<double> derivatives(std::size_t(filter.systemValueCount()), 0.0);
    std::vector<double> column(2);
    double* columns[] = {column.data()};
    EXPECT_TRUE(isNA(filter.logLikelihoodScores(derivatives.data(), 1, columns, nullptr)));
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();
}

} // namespace

namespace {

// The likelihood pass that stores nothing keeps its variance recursion in
// registers and stops it at its fixed point (a cycle of a few observations
// where the last bits of the variance do not settle); it gives every term
// and the final state to the last bit as a run of the general step, over a
// series long enough to settle between missing observations, with and
// without a cross covariance, for one to three states. The last three
// systems (ARMA(1,1) forms with noise) settle into cycles of five, three and
// six observations.
TEST(KalmanFilterTest, TheLikelihoodPassThatStoresNothingMatchesTheStoringOneBitForBit) {
    const std::vector<System> systems = {
        {1, 1, {1}, {}, {1}, {1}, {}, {0.1}, {}},
        {2, 1, {1, 1}, {0.3}, {1}, {1, 0, 0, 0.6}, {0.02, 0}, {0.1, 0, 0, 0.5}, {}},
        {2, 1, {1, 1}, {}, {0.8}, {1, 0, 0, 0.6}, {}, {0.1, 0, 0, 0.5}, {0.1, 0.2}},
        {3, 1, {1, 0, 1}, {}, {0.8}, {1, 1, 0, 0, 1, 0, 0, 0, 0.5}, {}, {0.1, 0, 0, 0, 0.01, 0, 0, 0, 0.4}, {}},
        {2, 1, {1, 0.4}, {}, {0.3}, {0.7, 0, 1, 0}, {}, {2.5, 0, 0, 0}, {}},
        {2, 1, {1, 0.8}, {}, {0.3}, {0.7, 0, 1, 0}, {}, {1, 0, 0, 0}, {}},
        {2, 1, {1, -0.5}, {}, {0.3}, {0.9, 0, 1, 0}, {}, {2.5, 0, 0, 0}, {}},
    };
    for (std::size_t i = 0; i < systems.size(); ++i) {
        SCOPED_TRACE(i);
        clearError();
        const int n = 3000;
        std::vector<double> y(n);
        double level = 0;
        for (int t = 0; t < n; ++t) {
            level += 0.3 * std::sin(1.7 * t * t);
            y[std::size_t(t)] = t % 700 == 350 ? NA : level + std::cos(2.3 * t);
        }
        auto spec = makeSpec(systems[i]);
        auto data = makeData(y, 1);
        kalman_filter filter(*data, *spec);
        const int m = systems[i].m;
        auto mean = vectorOf(std::vector<double>(std::size_t(m), 0.0));
        std::vector<double> p0(std::size_t(m * m), 0.0);
        for (int h = 0; h < m; ++h) p0[std::size_t(h * m + h)] = 10.0;
        auto variance = symmetricOf(p0, m);
        filter.setInitialState(*mean, *variance, 0);
        Vector fast(n + 1);
        const double lightLikelihood = filter.logLikelihood(&fast);
        const std::vector<double> lightState(filter.predictedState(), filter.predictedState() + m);
        // A run stores the general step's innovations and inverse variances;
        // the likelihood then takes its terms from them.
        filter.run(KalmanBit::PredErr | KalmanBit::PredErrCovInv);
        Vector general(n + 1);
        EXPECT_EQ(lightLikelihood, filter.logLikelihood(&general));
        ASSERT_FALSE(errorPending()) << message();
        for (int t = 0; t <= n; ++t) {
            if (isNA(general.cells()[t])) {
                EXPECT_TRUE(isNA(fast.cells()[t])) << t;
            } else {
                EXPECT_EQ(fast.cells()[t], general.cells()[t]) << t;
            }
        }
        for (int h = 0; h < m; ++h) EXPECT_EQ(lightState[std::size_t(h)], filter.predictedState()[h]);
    }
    clearError();
}

} // namespace
