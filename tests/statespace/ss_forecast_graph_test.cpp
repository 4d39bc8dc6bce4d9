// ss_forecast_graph_test.cpp - the forecast graph of a state space object and the evaluation
// table of each signal's forecast, asked for in the forecast dialog.
//
// Two signals load one AR(1) state at fixed values, filtered over 1951 .. 1965; the dynamic
// forecast of 1966 .. 1970 is compared with the data there. The reference values come from
// statsmodels and numpy (ss_forecast_graph_reference.py).
#include "workfile_file_fixture.h"

#include "core/dialogs.h"
#include "core/engine_services.h"
#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "graph/graph_attributes.h"
#include "graph/graph_kinds.h"
#include "graph/graph_series.h"
#include "statespace/ss_dialogs.h"
#include "statespace/ss_forecast.h"
#include "statespace/state_space.h"
#include "table/dense_table.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const double Y1[20] = {-1.301, 0.133,  -0.931, -0.726, -1.078, -2.075, -3.274,
                       -0.236, -0.411, -0.841, -1.329, -0.179, -0.459, -1.316,
                       0.125,  -0.376, -1.211, -0.783, -3.44,  -3.791};
const double Y2[20] = {0.061,  0.185, -0.688, -0.417, 0.15,  -1.819, -0.276,
                       0.138,  -0.54, 0.635,  0.294,  -0.577, 0.157, -0.056,
                       -0.416, 0.472, -0.63,  -0.338, -0.726, -2.226};

// The tables the forecast put in windows of their own, owned here.
std::vector<std::unique_ptr<nobject>>& shownObjects() {
    static std::vector<std::unique_ptr<nobject>> shown;
    return shown;
}

int keepShown(nobject& object, int, int) {
    shownObjects().emplace_back(&object);
    return 1;
}

// The headless layer, with "SSForecast" answered by the test.
struct ForecastDialogUi : ui::HeadlessUi {
    using HeadlessUi::HeadlessUi;
    std::function<int(SSForecastTransfer&)> answer;
    int runDialog(std::string_view resource) override {
        if (resource != "SSForecast") return HeadlessUi::runDialog(resource);
        auto* dialog = dynamic_cast<SSForecastDialog*>(ResourceDialog::current());
        if (dialog == nullptr || !answer) return int(ui::IdCancel);
        return answer(dialog->record());
    }
};

std::string cellText(DenseTable& table, int column, int row) {
    vstring text;
    table.getCellText(column, row, 0, text);
    return text.text();
}

// Whether the number beside the first label that contains the words is the
// reference rounded to the digits shown.
::testing::AssertionResult shows(DenseTable& table, const std::string& label, double reference) {
    for (int r = 0; r < table.rowCount; ++r) {
        if (cellText(table, 0, r).find(label) == std::string::npos) continue;
        const std::string shown = cellText(table, 1, r);
        const std::size_t point = shown.find('.');
        const int decimals =
            point == std::string::npos ? 0 : int(shown.find_last_of("0123456789") - point);
        const double value = std::strtod(shown.c_str(), nullptr);
        if (std::fabs(value - reference) <= 0.5000001 * std::pow(10.0, -decimals))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << label << " shows " << shown << ", not " << reference;
    }
    return ::testing::AssertionFailure() << "no row " << label;
}

// The value of line i at observation t of the graph's sample, decoded from
// its code and the line's range.
double lineValue(Graph& g, int i, int t) {
    GrSeries* s = g.series(i);
    const std::uint16_t code = s->codeAt(t);
    if (code == NACode) return NA;
    return s->minimum + code * codeStep(s->minimum, s->maximum);
}

class SSForecastGraphTest : public WorkfileFileTest {
  protected:
    SSForecastGraphTest() : WorkfileFileTest("quarix-ss-fgraph-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        keptShow_ = windowServices().showObject;
        windowServices().showObject = keepShown;
        ui::install(&ui_);
        workfile* wf = annualWorkfile("1951", "1970");
        auto* y1 = new series(vstring("Y1"), 1, 1);
        auto* y2 = new series(vstring("Y2"), 1, 1);
        for (int t = 0; t < 20; ++t) {
            y1->values()[t] = Y1[t];
            y2->values()[t] = Y2[t];
        }
        const char* text = "@signal y1 = sv1 + [var = 0.5]\n"
                           "@signal y2 = 0.5*sv1 + [var = 0.3]\n"
                           "@state sv1 = 0.8*sv1(-1) + [var = 1]\n";
        ss_.setText(text, static_cast<std::uint32_t>(std::strlen(text)));
        ASSERT_EQ(wf->currentSample()->setFromText(vstring("1951 1965"), 0), 1);
        ss_.estimate();
        ASSERT_EQ(pendingErrorCode(), 0);
        ASSERT_EQ(ss_.estimated, 1);
    }
    void TearDown() override {
        ui::install(nullptr);
        windowServices().showObject = keptShow_;
        shownObjects().clear();
        WorkfileFileTest::TearDown();
    }
    const double* values(const char* name) {
        const auto* s = static_cast<const series*>(currentWorkfile()->findObject(name, 0, false));
        return s != nullptr ? s->values() : nullptr;
    }
    int (*keptShow_)(nobject&, int, int) = nullptr;
    ForecastDialogUi ui_;
    StateSpace ss_;
};

TEST_F(SSForecastGraphTest, GraphsEachForecastAndEvaluatesEachSignal) {
    ui_.answer = [](SSForecastTransfer& r) {
        r.forecastSample = vstring("1966 1970");
        r.makeGraph = 1;
        r.wantStates = 1;
        return int(ui::IdOk);
    };
    std::unique_ptr<nobject> made(forecastStateSpace(ss_, nullptr, nullptr));
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* page = dynamic_cast<Graph*>(made.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->memberCount(), 3);

    // The forecasts themselves (1966 is row 15).
    const double* y1f = values("Y1F");
    const double* y2f = values("Y2F");
    const double* sv1f = values("SV1F");
    ASSERT_TRUE(y1f && y2f && sv1f);
    EXPECT_NEAR(y1f[15], -0.21294024250538446, 1e-10);
    EXPECT_NEAR(y1f[19], -0.08722032333020549, 1e-10);
    EXPECT_NEAR(y2f[15], -0.10647012125269223, 1e-10);
    EXPECT_NEAR(sv1f[18], -0.10902540416275687, 1e-10);

    // One member per signal, then the state, each showing its forecast.
    const char* legends[3] = {"Y1F", "Y2F", "SV1F"};
    const double first[3] = {-0.21294024250538446, -0.10647012125269223, -0.21294024250538446};
    const double last[3] = {-0.08722032333020549, -0.043610161665102745, -0.08722032333020549};
    int i = 0;
    for (Graph* member = page->firstMember(); member != nullptr && i < 3;
         member = page->nextMember(), ++i) {
        EXPECT_NE(dynamic_cast<ForecastGraph*>(member), nullptr) << i;
        ASSERT_NE(member->series(0), nullptr);
        const GrSeriesAttr* a = member->attributes().seriesAttr(0, 0);
        ASSERT_NE(a, nullptr);
        EXPECT_STREQ(a->legendText.text(), legends[i]);
        const double tolerance = 1e-4;
        EXPECT_NEAR(lineValue(*member, 0, 0), first[i], tolerance) << i;
        EXPECT_NEAR(lineValue(*member, 0, 4), last[i], tolerance) << i;
    }
    EXPECT_EQ(i, 3);

    // One evaluation table per signal, in the order of the signals.
    struct Expected {
        const char* forecast;
        const char* actual;
        double rmse, mae, mape, theil, bias, variance, covariance;
    };
    const Expected expected[2] = {
        {"Forecast: Y1F", "Actual: Y1", 2.295262794549499, 1.77703601615878, 81.28494951159804,
         0.905668368953215, 0.5994150266517811, 0.3557092632508199, 0.04487571009739898},
        {"Forecast: Y2F", "Actual: Y2", 1.087934309610185, 0.8494060565804669, 95.88188546258742,
         0.9142515275866164, 0.3226984754950375, 0.6159839405619865, 0.06131758394297601},
    };
    ASSERT_EQ(shownObjects().size(), 2u);
    for (int k = 0; k < 2; ++k) {
        auto* table = dynamic_cast<DenseTable*>(shownObjects()[std::size_t(k)].get());
        ASSERT_NE(table, nullptr) << k;
        const Expected& e = expected[k];
        EXPECT_EQ(cellText(*table, 0, 0), e.forecast);
        EXPECT_EQ(cellText(*table, 0, 1), e.actual);
        EXPECT_EQ(cellText(*table, 0, 3), "Included observations: 5");
        EXPECT_TRUE(shows(*table, "Root Mean Squared Error", e.rmse));
        EXPECT_TRUE(shows(*table, "Mean Absolute Error", e.mae));
        EXPECT_TRUE(shows(*table, "Mean Absolute Percentage Error", e.mape));
        EXPECT_TRUE(shows(*table, "Theil Inequality Coefficient", e.theil));
        EXPECT_TRUE(shows(*table, "Bias Proportion", e.bias));
        EXPECT_TRUE(shows(*table, "Variance Proportion", e.variance));
        EXPECT_TRUE(shows(*table, "Covariance Proportion", e.covariance));
    }
}

TEST_F(SSForecastGraphTest, StatesAloneAreGraphedWithoutEvaluation) {
    ui_.answer = [](SSForecastTransfer& r) {
        r.forecastSample = vstring("1966 1970");
        r.makeGraph = 1;
        r.wantSignals = 0;
        r.wantStates = 1;
        r.outStateNames = vstring("st");
        return int(ui::IdOk);
    };
    std::unique_ptr<nobject> made(forecastStateSpace(ss_, nullptr, nullptr));
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* page = dynamic_cast<Graph*>(made.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->memberCount(), 1);
    EXPECT_TRUE(shownObjects().empty());
    ASSERT_NE(values("ST"), nullptr);
    EXPECT_NEAR(values("ST")[15], -0.21294024250538446, 1e-10);
}

TEST_F(SSForecastGraphTest, WithoutTheGraphNothingIsAnsweredOrShown) {
    ui_.answer = [](SSForecastTransfer& r) {
        r.forecastSample = vstring("1966 1970");
        return int(ui::IdOk);
    };
    std::unique_ptr<nobject> made(forecastStateSpace(ss_, nullptr, nullptr));
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(made, nullptr);
    EXPECT_TRUE(shownObjects().empty());
    ASSERT_NE(values("Y1F"), nullptr);
    EXPECT_NEAR(values("Y1F")[15], -0.21294024250538446, 1e-10);
}

// A signal that is an expression has no series to compare its forecast
// with: the graph ends with error 6 and answers nothing, while the forecast
// series stay written.
TEST_F(SSForecastGraphTest, ASignalExpressionHasNoActualSeries) {
    ui_.answer = [](SSForecastTransfer& r) {
        r.forecastSample = vstring("1966 1970");
        r.outSignalNames = vstring("lf");
        r.makeGraph = 1;
        return int(ui::IdOk);
    };
    const char* text = "@signal exp(y1) = sv1 + [var = 0.5]\n"
                       "@state sv1 = 0.8*sv1(-1) + [var = 1]\n";
    StateSpace shifted;
    shifted.setText(text, static_cast<std::uint32_t>(std::strlen(text)));
    shifted.estimate();
    ASSERT_EQ(pendingErrorCode(), 0);
    ASSERT_EQ(shifted.signalDependentIsExpression, 1);
    std::unique_ptr<nobject> made(forecastStateSpace(shifted, nullptr, nullptr));
    EXPECT_EQ(pendingErrorCode(), err::NotDefined);
    EXPECT_EQ(made, nullptr);
    EXPECT_TRUE(shownObjects().empty());
    clearError();
    EXPECT_NE(values("LF"), nullptr);
}

} // namespace
