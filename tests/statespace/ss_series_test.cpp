// ss_series_test.cpp - the series-type record and the forecast settings of a state space
// object, and MAKESTATES and FORECAST at the workfile's observation limit.
//
// The large cases use a local level model with h = 1 and q = 0.1, whose
// steady state is known in closed form: the one-step state variance P
// solves P^2 - q P - q h = 0, P = (q + sqrt(q^2 + 4 q h)) / 2 = 0.37015621...,
// and the smoothed state variance is h q / sqrt(q^2 + 4 q h) = 0.15617376...
#include "workfile_file_fixture.h"

#include "core/na.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "statespace/kalman_filter.h"
#include "statespace/kalman_smoother.h"
#include "statespace/ss_forecast.h"
#include "statespace/ss_series.h"
#include "statespace/state_space.h"
#include "workfile/series.h"
#include "workfile/workfile.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::array<vstring, MaxOptions> optionsOf(std::initializer_list<const char*> words) {
    std::array<vstring, MaxOptions> out;
    std::size_t i = 0;
    for (const char* w : words) out[i++] = vstring(w);
    return out;
}

class SSSeriesTest : public WorkfileFileTest {
  protected:
    SSSeriesTest() : WorkfileFileTest("quarix-ss-series-") {}
    void setText(const char* text) {
        ss_.setText(text, static_cast<std::uint32_t>(std::strlen(text)));
    }
    StateSpace ss_;
};

TEST_F(SSSeriesTest, SeriesTypesDecodeToTheMomentsOfEachKind) {
    struct Case {
        const char* type;
        bool states;
        std::uint32_t bit; // 0: error 194
        bool smoothed;
    };
    const Case cases[] = {
        {"", false, KalmanBit::PredSignal, false},
        {"PRED", true, KalmanBit::PredState, false},
        {"PREDSE", false, KalmanBit::PredSignalSe, false},
        {"RESIDSE", true, KalmanBit::PredStateSe, false},
        {"RESIDSE", false, KalmanBit::PredErrSe, false},
        {"STDRESID", false, KalmanBit::PredErrStd, false},
        {"STDRESID", true, 0, false},
        {"FILT", true, KalmanBit::CurrState, false},
        {"FILTSE", true, KalmanBit::CurrStateSe, false},
        {"FILT", false, 0, false},
        {"FILTSE", false, 0, false},
        {"SMOOTH", false, SmoothBit::Signal, true},
        {"SMOOTHSE", true, SmoothBit::StateSe, true},
        {"DISTURB", true, SmoothBit::StateErr, true},
        {"DISTURBSE", false, SmoothBit::SignalErrSe, true},
        {"STDDISTURB", true, SmoothBit::StateErrStd, true},
    };
    for (const Case& c : cases) {
        SSelectTransfer record;
        resetSeriesSelection(record);
        std::string option = std::string("T=") + c.type;
        const auto options = optionsOf({option.c_str()});
        parseSeriesSelection(record, options.data(), nullptr);
        ASSERT_EQ(pendingErrorCode(), 0) << c.type;
        bool smoothed = false;
        const std::uint32_t bit = decodeSeriesSelection(record, c.states, smoothed);
        if (c.bit == 0) {
            EXPECT_EQ(pendingErrorCode(), err::InvalidArgument) << c.type;
            clearError();
            continue;
        }
        EXPECT_EQ(bit, c.bit) << c.type << (c.states ? " states" : " signals");
        EXPECT_EQ(smoothed, c.smoothed) << c.type;
    }
    // A word outside the list names itself in the error.
    SSelectTransfer record;
    resetSeriesSelection(record);
    const auto bad = optionsOf({"T=SMOOTHED"});
    parseSeriesSelection(record, bad.data(), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::InvalidArgument);
    EXPECT_STREQ(pendingError.argument2.text(), "for state space series type SMOOTHED");
    clearError();
}

TEST_F(SSSeriesTest, ForecastOptionsAreReadByTheirWholeName) {
    annualWorkfile("1901", "2000");
    struct Case {
        std::vector<const char*> options;
        int dynamic, nstep, smoothed, oneStep, user, computed, smoothInit;
        const char* horizon;
        const char* mean;
    };
    const Case cases[] = {
        {{}, 1, 0, 0, 1, 0, 0, 0, "1", ""},
        {{"M=N", "N=4"}, 0, 1, 0, 1, 0, 0, 0, "4", ""},
        // MPRIOR= is not the method, nor the N= horizon NX=.
        {{"MPRIOR=M0", "M=S", "NX=7"}, 0, 0, 1, 1, 0, 0, 0, "1", "m0"},
        {{"M=Q", "I=E"}, 1, 0, 0, 0, 0, 1, 0, "1", ""},
        {{"I=U", "@MPRIOR=AB"}, 1, 0, 0, 0, 1, 0, 0, "1", "ab"},
        {{"I=S", "I=E"}, 1, 0, 0, 0, 0, 0, 1, "1", ""},
        {{"IX=E"}, 1, 0, 0, 1, 0, 0, 0, "1", ""},
    };
    for (const Case& c : cases) {
        std::array<vstring, MaxOptions> options;
        for (std::size_t i = 0; i < c.options.size(); ++i) options[i] = vstring(c.options[i]);
        SSForecastTransfer r;
        initForecastOptions(r, ss_, options.data(), nullptr);
        ASSERT_EQ(pendingErrorCode(), 0);
        const std::string what = c.options.empty() ? "defaults" : c.options[0];
        EXPECT_EQ(r.methodDynamic, c.dynamic) << what;
        EXPECT_EQ(r.methodNStep, c.nstep) << what;
        EXPECT_EQ(r.methodSmoothed, c.smoothed) << what;
        EXPECT_EQ(r.initOneStep, c.oneStep) << what;
        EXPECT_EQ(r.initUser, c.user) << what;
        EXPECT_EQ(r.initComputed, c.computed) << what;
        EXPECT_EQ(r.initSmoothed, c.smoothInit) << what;
        EXPECT_STREQ(r.nStepPeriods.text(), c.horizon) << what;
        EXPECT_STREQ(r.userMeanName.text(), c.mean) << what;
    }
}

TEST_F(SSSeriesTest, ForecastOutputNamesFollowTheirKeywords) {
    SSForecastTransfer r;
    initForecastOptions(r, ss_, nullptr, nullptr);
    parseForecastOutputNames(r, vstring("@STATE S1 S2 @SIGNALSE *SE"));
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(r.wantSignals, 0);
    EXPECT_EQ(r.wantStates, 1);
    EXPECT_EQ(r.wantSignalSEs, 1);
    EXPECT_EQ(r.wantStateSEs, 0);
    EXPECT_STREQ(r.outStateNames.text(), "S1 S2 ");
    EXPECT_STREQ(r.outSignalSENames.text(), "*SE ");
    parseForecastOutputNames(r, vstring("YF @SIGNAL X"));
    EXPECT_EQ(pendingErrorCode(), err::SyntaxError);
    EXPECT_STREQ(pendingError.argument2.text(), "in output name list: YF @SIGNAL X");
    clearError();
}

TEST_F(SSSeriesTest, HorizonTextsAreCheckedBeforeTheRun) {
    annualWorkfile("1901", "2000");
    auto* y = new series(vstring("Y"), 1, 1);
    for (int t = 0; t < 100; ++t) y->values()[t] = std::sin(0.3 * t);
    setText("@signal y = sv1 + [var = 1]\n@state sv1 = sv1(-1) + [var = 0.1]\n");
    ss_.estimate();
    ASSERT_EQ(pendingErrorCode(), 0);
    struct Case {
        const char* horizon;
        int result;
        const char* after;
    };
    const Case cases[] = {{"3", 1, "3"}, {"2*2", 1, "2*2"}, {"0", 1, "0"},
                          {"-1", 0, "1"}, {"", 0, "1"},     {"nosuch", 0, "1"}};
    for (const Case& c : cases) {
        SSForecastTransfer r;
        const auto options = optionsOf({"M=N"});
        initForecastOptions(r, ss_, options.data(), nullptr);
        r.nStepPeriods = vstring(c.horizon);
        EXPECT_EQ(validateForecastOptions(r, ss_), c.result) << c.horizon;
        EXPECT_EQ(pendingErrorCode(), 0) << c.horizon;
        EXPECT_STREQ(r.nStepPeriods.text(), c.after) << c.horizon;
    }
}

// MAKESTATES(T=SMOOTHSE) and a dynamic forecast of the last 100
// observations, on a workfile at its limit of 4,000,000 observations.
TEST_F(SSSeriesTest, SmoothedStatesAndForecastAtFourMillionObservations) {
    constexpr int N = 4000000;
    workfile* big = activate(new workfile);
    ASSERT_EQ(big->create(FreqUndated, vstring("1"), vstring("4000000")), 1);
    auto* y = new series(vstring("Y"), 1, 1);
    double s = 0;
    for (int t = 0; t < N - 100; ++t) {
        s += 0.3 * std::sin(1.3 * t);
        y->values()[t] = s + std::cos(0.37 * double(t) * t);
    }
    for (int t = N - 100; t < N; ++t) y->values()[t] = NA;
    setText("@signal y = sv1 + [var = 1]\n@state sv1 = sv1(-1) + [var = 0.1]\n");
    ASSERT_EQ(big->currentSample()->setFromText(vstring("1 3999900"), 0), 1);
    ss_.estimate();
    ASSERT_EQ(pendingErrorCode(), 0);
    ASSERT_EQ(ss_.estimated, 1);

    setProgramRunning(true);
    const auto smooth = optionsOf({"T=SMOOTHSE"});
    const vstring names("LSE");
    makeStateSignalSeries(ss_, true, smooth.data(), &names);
    ASSERT_EQ(pendingErrorCode(), 0);
    const auto* lse = static_cast<const series*>(big->findObject("LSE", 0, false));
    ASSERT_NE(lse, nullptr);
    EXPECT_NEAR(lse->values()[N / 2], std::sqrt(0.1 / std::sqrt(0.41)), 1e-12);
    EXPECT_TRUE(isNA(lse->values()[N - 100]));

    ASSERT_EQ(big->currentSample()->setFromText(vstring("3999901 4000000"), 0), 1);
    const auto dynamic = optionsOf({"M=D"});
    const vstring outputs("@SIGNAL YF @SIGNALSE YFSE");
    forecastStateSpace(ss_, dynamic.data(), &outputs);
    setProgramRunning(false);
    ASSERT_EQ(pendingErrorCode(), 0);
    const auto* yf = static_cast<const series*>(big->findObject("YF", 0, false));
    const auto* se = static_cast<const series*>(big->findObject("YFSE", 0, false));
    ASSERT_NE(yf, nullptr);
    ASSERT_NE(se, nullptr);
    // A random walk forecast is flat; its variance is P + k q + h at step k.
    const double P = (0.1 + std::sqrt(0.41)) / 2;
    EXPECT_EQ(yf->values()[N - 100], yf->values()[N - 1]);
    EXPECT_FALSE(isNA(yf->values()[N - 1]));
    EXPECT_NEAR(se->values()[N - 100], std::sqrt(P + 1), 1e-12);
    EXPECT_NEAR(se->values()[N - 1], std::sqrt(P + 99 * 0.1 + 1), 1e-12);
    EXPECT_TRUE(isNA(yf->values()[N - 101]));
}

} // namespace
