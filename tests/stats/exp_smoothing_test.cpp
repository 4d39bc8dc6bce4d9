// exp_smoothing_test.cpp - SMOOTH: the recursions with given parameters, the searches, the procedure.
//
// The fitted values and forecasts with every parameter given are those of
// tests/stats/exp_smoothing_reference.py: statsmodels ExponentialSmoothing
// for the single and the Holt-Winters method (started from the smoother's
// own initial level and trend), an independent transcription of the
// seasonal recursions there for the additive and multiplicative methods.
#include "stats/exp_smoothing.h"
#include "stats/procedure_test_fixture.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "table/table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::vector<double> X = {
    105.21736242743903, 109.50665742077878, 105.79446977841465, 105.05984148219285,
    104.44569071382548, 111.26323921724945, 116.73720373336967, 121.37097024045391,
    119.76845361747495, 117.43414589544074, 116.98677222002343, 121.18917172037042,
    128.36747811649315, 132.55305146348599, 133.77676118960332, 129.92033907720548,
    129.93516673741598, 131.41575393327847, 139.64925287528396, 143.61231327322298};
const std::vector<double> SingleFitted = {
    109.92442937671547, 108.51230929193252, 108.8106137305864,  107.90577054493487,
    107.05199182611226, 106.27010149242622, 107.76804280987318, 110.45879108692212,
    113.73244483298166, 115.54324746832964, 116.11051699646296, 116.3733935635311,
    117.81812701058288, 120.98293234235595, 124.45396807869494, 127.25080601196746,
    128.05166593153885, 128.05166593153885, 128.05166593153885, 128.05166593153885};
const std::vector<double> HoltFitted = {
    105.21736242743903, 107.03624882619351, 109.7444823189987,  110.28958871881805,
    110.13698987562753, 109.50444750517582, 111.21245989961122, 114.38174256057759,
    118.4097240361719,  120.8300798570724,  121.62028057739461, 121.76119847755267,
    123.08623925233648, 126.48413404537138, 130.4824674496805,  133.84607137492748,
    134.80812355101767, 136.9478954164245,  139.0876672818313,  141.22743914723813};
const std::vector<double> AdditiveFitted = {
    103.38235347640065, 107.28248397920505, 108.82781518634792, 109.04064068275156,
    111.16720613856442, 111.83693164747366, 111.31631562580436, 113.6477822744964,
    119.29055880508241, 123.33335170208858, 122.0980682098935,  121.26247547835229,
    123.71073795829214, 128.1751634919301,  130.3091635232849,  133.14563366711798,
    135.18806810988647, 138.5131634058767,  139.2846149089824,  140.4187856195891};
const std::vector<double> MultiplicativeFitted = {
    103.34429311096847, 107.20594836449511, 108.81457263487793, 109.21107042734417,
    111.11582088532707, 111.79450217453117, 111.26130755117755, 113.7338237369201,
    119.28355007195775, 123.49742604703917, 122.05380038608348, 121.28219382676849,
    123.68837496814699, 128.36903368302634, 130.18602932664982, 133.05172970047144,
    135.15573298272813, 138.77469414831268, 139.20704031224025, 140.27391369880888};

TEST(SmoothingRun, GivenParametersEqualTheReferenceFitsAndForecasts) {
    struct Case {
        int method, cycle;
        std::array<double, 3> given;
        const std::vector<double>* expected;
    };
    const Case cases[] = {
        {SmoothSingle, 0, {0.3, -1, -1}, &SingleFitted},
        {SmoothHoltWinters, 0, {0.3, 0.2, -1}, &HoltFitted},
        {SmoothAdditive, 4, {0.3, 0.2, 0.1}, &AdditiveFitted},
        {SmoothMultiplicative, 4, {0.3, 0.2, 0.1}, &MultiplicativeFitted},
    };
    for (const Case& c : cases) {
        SmoothingRun run;
        run.method = c.method;
        run.cycle = c.cycle;
        run.given = c.given;
        ASSERT_TRUE(run.estimate(X.data(), 0, 15, 20)) << c.method << " " << pendingErrorCode();
        for (int t = 0; t < 20; ++t)
            EXPECT_NEAR(run.fitted[std::size_t(t)], (*c.expected)[std::size_t(t)], 1e-10)
                << c.method << " t=" << t;
        // The best parameters are the given ones.
        for (int k = 0; k < run.parameterCount(); ++k)
            EXPECT_EQ(run.best[std::size_t(k)], c.given[std::size_t(k)]);
        // The error is the mean squared one-step error over the sample.
        double sse = 0;
        for (int t = 0; t < 16; ++t)
            sse += std::pow(X[std::size_t(t)] - (*c.expected)[std::size_t(t)], 2);
        EXPECT_NEAR(run.bestMse, sse / 16, 1e-9);
    }
}

TEST(SmoothingRun, SearchesLowerTheErrorOfTheirStartingGrid) {
    for (int method : {SmoothSingle, SmoothHoltWinters, SmoothAdditive, SmoothMultiplicative,
                       SmoothDouble}) {
        SmoothingRun searched;
        searched.method = method;
        searched.cycle = 4;
        ASSERT_TRUE(searched.estimate(X.data(), 0, 15, 20)) << method;
        for (int k = 0; k < searched.parameterCount(); ++k) {
            EXPECT_GE(searched.best[std::size_t(k)], 0) << method;
            EXPECT_LE(searched.best[std::size_t(k)], 1) << method;
        }
        // No point of the first grid does better than the search's end.
        SmoothingRun fixed;
        fixed.method = method;
        fixed.cycle = 4;
        fixed.given = {0.5, 0.3, searched.parameterCount() == 3 ? 0.1 : -1};
        ASSERT_TRUE(fixed.estimate(X.data(), 0, 15, 20)) << method;
        EXPECT_LE(searched.bestMse, fixed.bestMse) << method;
    }
}

TEST(SmoothingRun, ErrorsOfTheRecursions) {
    // Double smoothing with alpha 1: division by zero.
    SmoothingRun d;
    d.method = SmoothDouble;
    d.given = {1, -1, -1};
    EXPECT_FALSE(d.estimate(X.data(), 0, 15, 20));
    EXPECT_EQ(pendingErrorCode(), err::DivisionByZero);
    clearError();
    // The multiplicative seasonal needs positive data.
    std::vector<double> y = X;
    y[5] = 0;
    SmoothingRun m;
    m.method = SmoothMultiplicative;
    m.cycle = 4;
    EXPECT_FALSE(m.estimate(y.data(), 0, 15, 20));
    EXPECT_EQ(pendingErrorCode(), err::HoltWintersNeedsPositive);
    clearError();
}

// A seasonal pass over 4,000,000 observations (AddressSanitizer in the
// Debug build): the factors reach s elements past the range, no further.
TEST(SmoothingRun, SeasonalPassAtTheWorkfileLimit) {
    const int n = 4000000;
    std::vector<double> y(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t)
        y[std::size_t(t)] = 50 + 0.001 * t + (t % 4 == 0 ? 2 : -1);
    SmoothingRun run;
    run.method = SmoothAdditive;
    run.cycle = 4;
    run.given = {0.2, 0.1, 0.1};
    ASSERT_TRUE(run.estimate(y.data(), 0, n - 3, n));
    // A series with an exact additive seasonal and a linear trend is fitted
    // almost exactly once the recursions have settled.
    EXPECT_NEAR(run.fitted[std::size_t(n - 10)], y[std::size_t(n - 10)], 1e-6);
    EXPECT_NEAR(run.fitted[std::size_t(n - 1)], y[std::size_t(n - 1)], 1e-6);
}

// Answers "Smooth" through a function of the record.
struct SmoothDialogUi : ui::HeadlessUi {
    using HeadlessUi::HeadlessUi;
    std::function<int(SmoothRecord&)> answer;
    int calls = 0;
    std::string shownName;
    int runDialog(std::string_view resource) override {
        if (resource != "Smooth") return HeadlessUi::runDialog(resource);
        ++calls;
        auto* dialog = dynamic_cast<SmoothDialog*>(ResourceDialog::current());
        if (dialog == nullptr) return int(ui::IdCancel);
        shownName = dialog->record().name.text();
        return answer ? answer(dialog->record()) : int(ui::IdCancel);
    }
};

class SmoothCommandTest : public ProcedureTest<SmoothDialogUi> {
  protected:
    void SetUp() override {
        ProcedureTest::SetUp();
        reported = {err::ErrorIn, err::IncompleteCommandInBatch, err::DivisionByZero,
                    err::HoltWintersNeedsPositive, err::DestinationSameAsSource,
                    err::InsufficientObservations};
        ASSERT_EQ(run("create q 1990 1994"), 0);
        ASSERT_EQ(run("series x = 0"), 0);
        for (std::size_t i = 0; i < X.size(); ++i)
            find("X")->values()[i] = X[i];
    }
    static std::string lastHistory(series& s) { return ProcedureTest::lastHistory(s); }
};

TEST_F(SmoothCommandTest, HistoryNamesTheGivenAndTheEstimatedParameters) {
    ASSERT_EQ(run("x.smooth(n,0.3) xsm"), 0);
    EXPECT_NE(lastHistory(*find("XSM")).find("x.smooth(n,0.3,e) xsm"), std::string::npos)
        << lastHistory(*find("XSM"));
    // On the command line alpha 1 is not taken: it is estimated; 0 prints as E.
    ASSERT_EQ(run("x.smooth(s,1) xs"), 0);
    EXPECT_NE(lastHistory(*find("XS")).find("x.smooth(s,e) xs"), std::string::npos);
    ASSERT_EQ(run("x.smooth(n,0,0.5) xs"), 0);
    EXPECT_NE(lastHistory(*find("XS")).find("x.smooth(n,e,0.5) xs"), std::string::npos);
    EXPECT_EQ(ui_.calls, 0);
}

TEST_F(SmoothCommandTest, CyclesAndRefusals) {
    ASSERT_EQ(run("x.smooth(a) xsm 12"), 0);
    // 12 seasonal rows in the table: the cycle was taken.
    EXPECT_NE(out_.str().find("Seasonals:"), std::string::npos);
    EXPECT_EQ(run("x.smooth(a) xsm 1"), err::ErrorIn);
    EXPECT_NE(out_.str().find("number of cycles: argument must be between 1 and 1000"),
              std::string::npos)
        << out_.str();
    EXPECT_EQ(run("x.smooth xsm"), err::IncompleteCommandInBatch);
    EXPECT_EQ(run("x.smooth(n) x"), err::DestinationSameAsSource);
    find("X")->values()[3] = -1;
    EXPECT_EQ(run("x.smooth(m) xm"), err::HoltWintersNeedsPositive);
    EXPECT_EQ(find("XM"), nullptr);
}

TEST_F(SmoothCommandTest, ShortSampleGivesNABeforeAndForecastsAfter) {
    ASSERT_EQ(run("x.smooth(n,0.3,0.2) xsm"), 0);
    const double kept = find("XSM")->values()[10];
    ASSERT_EQ(run("smpl 1990q3 1993q4"), 0);
    ASSERT_EQ(run("x.smooth(s,0.3) xs"), 0);
    series* xs = find("XS");
    EXPECT_TRUE(isNA(xs->values()[0]));
    EXPECT_TRUE(isNA(xs->values()[1]));
    for (int t = 2; t < 20; ++t)
        EXPECT_FALSE(isNA(xs->values()[t])) << t;
    EXPECT_EQ(xs->values()[16], xs->values()[19]); // single: flat forecasts
    // Three observations are too few, and the failure keeps XSM as it was.
    ASSERT_EQ(run("smpl 1990q1 1990q3"), 0);
    EXPECT_EQ(run("x.smooth(n,0.3,0.2) xsm"), err::InsufficientObservations);
    EXPECT_EQ(find("XSM")->values()[10], kept);
}

TEST_F(SmoothCommandTest, DialogFillsWhatTheCommandLeftOut) {
    ui_.answer = [](SmoothRecord& r) {
        r.method = {0, 0, 0, 0, 1}; // double
        r.parameters[0] = vstring("1");
        return int(ui::IdOk);
    };
    EXPECT_EQ(run("x.smooth", false), err::DivisionByZero);
    EXPECT_EQ(ui_.calls, 1);
    EXPECT_EQ(ui_.shownName, "XSM");
    EXPECT_EQ(find("XSM"), nullptr);
    // Cancel: no view, no message.
    ui_.answer = nullptr;
    EXPECT_EQ(run("x.smooth", false), 0);
    EXPECT_EQ(out_.str().find("rror"), std::string::npos) << out_.str();
}

} // namespace
