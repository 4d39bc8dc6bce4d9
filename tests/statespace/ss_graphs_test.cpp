// ss_graphs_test.cpp - the band graph of a state space result and the state and signal
// graphs: rows of included observations, NA handling of values and bands, the legends,
// the fixed axis of a graph without a band, the page of several graphs, and the series
// types without a graph.
#include "workfile_file_fixture.h"

#include "core/na.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "graph/graph_attributes.h"
#include "graph/graph_series.h"
#include "statespace/ss_graphs.h"
#include "statespace/state_space.h"
#include "ui/recording_painter.h"
#include "workfile/series.h"
#include "workfile/workfile.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

std::string legendOf(Graph& g, int i) {
    const GrSeriesAttr* a = g.attributes().seriesAttr(i, 0);
    return a ? std::string(a->legendText.text()) : std::string("<none>");
}

// The value of line i at observation t of the graph's sample, decoded from
// its code and the line's range.
double valueAt(Graph& g, int i, int t) {
    GrSeries* s = g.series(i);
    const std::uint16_t code = s->codeAt(t);
    if (code == NACode) return NA;
    return s->minimum + code * codeStep(s->minimum, s->maximum);
}

std::array<vstring, MaxOptions> optionsOf(const char* word) {
    std::array<vstring, MaxOptions> out;
    out[0] = vstring(word);
    return out;
}

class SSGraphsTest : public WorkfileFileTest {
  protected:
    SSGraphsTest() : WorkfileFileTest("quarix-ss-graphs-") {}
    ::series* make(const char* name, std::initializer_list<double> values) {
        auto* s = new ::series(vstring(name), 1, 1);
        int t = 0;
        for (double v : values) s->values()[t++] = v;
        return s;
    }
    sample smpl(const char* text) {
        sample s;
        EXPECT_EQ(s.setFromText(vstring(text), 0), 1) << pendingErrorCode();
        return s;
    }
    void setText(StateSpace& ss, const char* text) {
        ss.setText(text, static_cast<std::uint32_t>(std::strlen(text)));
    }
};

TEST_F(SSGraphsTest, BandLinesArePlusAndMinusTwoBandsOverIncludedObservations) {
    annualWorkfile("2001", "2008");
    ::series* v = make("V", {1, 2, NA, 4, 5, 6, 7, 8});
    ::series* b = make("B", {0.5, 0.5, 0.5, NA, 1, 1, 1, 1});
    // 2006 is left out: only included observations carry values.
    const sample s = smpl("2001 2005 2007 2008");
    SeriesSEGraph g(s, *v, b, 2.0, nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(g.seriesCount, 3);
    EXPECT_FALSE(g.dependsOnSample());
    EXPECT_EQ(legendOf(g, 1), "\xB1 2 S.E.");
    const double step = 12.0 / 61439; // the coarsest code step of the lines
    EXPECT_NEAR(valueAt(g, 0, 0), 1, step);
    EXPECT_NEAR(valueAt(g, 1, 0), 0, step);
    EXPECT_NEAR(valueAt(g, 2, 0), 2, step);
    // An NA value: NA in every line; an NA band: NA in the band lines only.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(isNA(valueAt(g, i, 2))) << i;
    EXPECT_NEAR(valueAt(g, 0, 3), 4, step);
    EXPECT_TRUE(isNA(valueAt(g, 1, 3)));
    EXPECT_TRUE(isNA(valueAt(g, 2, 3)));
    EXPECT_TRUE(isNA(valueAt(g, 0, 5)));
    EXPECT_NEAR(valueAt(g, 2, 6), 9, step);
}

TEST_F(SSGraphsTest, WithoutABandTheLimitFixesTheLeftAxis) {
    annualWorkfile("2001", "2004");
    ::series* v = make("V", {1, -3, 0.5, 2});
    struct Case {
        double limit;
        int mode;
        double low, high;
        int error;
    };
    const Case cases[] = {
        {2.0, 3, -2.0, 2.0, 0},
        {NA, 0, 0, 0, 0},
        {-1.0, 0, 0, 0, 0},
        {2e37, 0, 0, 0, err::GraphicsOverflow},
    };
    for (const Case& c : cases) {
        const sample s = smpl("2001 2004");
        SeriesSEGraph g(s, *v, nullptr, c.limit, nullptr);
        // An overflowing limit leaves the range alone; the graph is made.
        EXPECT_EQ(pendingErrorCode(), 0) << c.limit;
        EXPECT_EQ(g.seriesCount, 1);
        const AxisScale& scale = g.axisScale(AxisLeft, 0);
        EXPECT_EQ(scale.rangeMode, c.mode) << c.limit;
        if (c.mode == 3) {
            EXPECT_EQ(scale.lowerLimit, c.low);
            EXPECT_EQ(scale.upperLimit, c.high);
        }
        ui::RecordingPainter painter(ui::Rect{0, 0, 640, 480}, 72, 72);
        g.dc()->attachDC(&painter);
        g.measureGraph();
        g.dc()->attachDC(nullptr);
        EXPECT_EQ(pendingErrorCode(), 0);
    }
}

TEST_F(SSGraphsTest, ActualPredictedAndResidualsShareTheGraph) {
    annualWorkfile("2001", "2005");
    ::series* y = make("Y", {3, 4, 5, 6, 7});
    ::series* f = make("F", {2.5, 4.5, NA, 6, 6.5});
    ::series* z = make("Z", {0.5, -0.5, NA, 0, 0.5});
    const sample s = smpl("2001 2005");
    SSActFitResidGraph g(s, *y, *f, *z, 2.0, nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(g.seriesCount, 3);
    EXPECT_EQ(legendOf(g, 0), "Std. Residuals");
    EXPECT_EQ(legendOf(g, 1), "Actual");
    EXPECT_EQ(legendOf(g, 2), "Predicted");
    EXPECT_EQ(g.attributes().seriesAttr(0, 0)->requestedAxis, AxisLeft);
    EXPECT_EQ(g.attributes().seriesAttr(1, 0)->requestedAxis, AxisRight);
    EXPECT_EQ(g.attributes().seriesAttr(2, 0)->requestedAxis, AxisRight);
    const AxisScale& scale = g.axisScale(AxisLeft, 0);
    EXPECT_EQ(scale.rangeMode, 3);
    EXPECT_EQ(scale.upperLimit, 2.0);
    // Column 0 the residuals, 1 the actual, 2 the predicted values.
    EXPECT_NEAR(valueAt(g, 0, 1), -0.5, 1.0 / 61439);
    EXPECT_NEAR(valueAt(g, 1, 4), 7, 4.0 / 61439);
    EXPECT_NEAR(valueAt(g, 2, 0), 2.5, 4.0 / 61439);
    EXPECT_TRUE(isNA(valueAt(g, 2, 2)));
    EXPECT_NEAR(valueAt(g, 1, 2), 5, 4.0 / 61439);
}

TEST_F(SSGraphsTest, StateAndSignalGraphsOfAnEstimatedObject) {
    annualWorkfile("1901", "1950");
    auto* y = new ::series(vstring("Y"), 1, 1);
    auto* y2 = new ::series(vstring("Y2"), 1, 1);
    for (int t = 0; t < 50; ++t) {
        y->values()[t] = std::sin(0.4 * t) + 0.1 * t;
        y2->values()[t] = std::cos(0.3 * t);
    }
    StateSpace one;
    setText(one, "@signal y = sv1 + [var = 1]\n@state sv1 = 0.5*sv1(-1) + [var = 1]\n");
    one.estimate();
    ASSERT_EQ(pendingErrorCode(), 0);
    setProgramRunning(true);
    // One state: the graph itself, with its band and legends.
    {
        const auto options = optionsOf("T=SMOOTH");
        std::unique_ptr<nobject> made(stateSignalGraphs(one, true, options.data()));
        ASSERT_EQ(pendingErrorCode(), 0);
        auto* g = dynamic_cast<SeriesSEGraph*>(made.get());
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->lines(), 3);
        EXPECT_EQ(legendOf(*g, 0), "SV1");
        EXPECT_EQ(legendOf(*g, 1), "\xB1 2 RMSE");
    }
    // The state residuals have no band.
    {
        const auto options = optionsOf("T=RESID");
        std::unique_ptr<nobject> made(stateSignalGraphs(one, true, options.data()));
        ASSERT_EQ(pendingErrorCode(), 0);
        auto* g = dynamic_cast<SeriesSEGraph*>(made.get());
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->lines(), 1);
    }
    // Standard-error types and types the kind does not offer: error 194
    // naming the type.
    for (const char* word : {"T=SMOOTHSE", "T=PREDSE", "T=FILT", "T=STDRESID"}) {
        const auto options = optionsOf(word);
        const bool states = std::strcmp(word, "T=STDRESID") == 0;
        std::unique_ptr<nobject> made(stateSignalGraphs(one, states, options.data()));
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(pendingErrorCode(), err::InvalidArgument) << word;
        EXPECT_EQ(std::string(pendingError.argument2.text()),
                  std::string("for state space series type ") + (word + 2));
        clearError();
    }
    // Two signals: a page of two graphs.
    StateSpace two;
    setText(two, "@signal y = sv1 + [var = 1]\n@signal y2 = sv1 + [var = 2]\n"
                 "@state sv1 = 0.5*sv1(-1) + [var = 1]\n");
    two.estimate();
    ASSERT_EQ(pendingErrorCode(), 0);
    {
        const auto options = optionsOf("T=PRED");
        std::unique_ptr<nobject> made(stateSignalGraphs(two, false, options.data()));
        ASSERT_EQ(pendingErrorCode(), 0);
        auto* page = dynamic_cast<Graph*>(made.get());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(dynamic_cast<SeriesSEGraph*>(page), nullptr);
        EXPECT_EQ(page->memberCount(), 2);
    }
    setProgramRunning(false);
}

} // namespace
