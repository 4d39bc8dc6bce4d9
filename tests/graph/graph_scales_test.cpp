// graph_scales_test.cpp - value axes: series axes, ranges, ticks, label formats, dual scales, transforms.
//
// Graphs are 4 x 3 inch line graphs unless a case says otherwise, so a
// vertical axis is planned for 3 inches (2.25 when a left and a right axis
// share the frame). Every expected range and step is worked by hand from
// the margin rule (0.008 of the span on an automatic axis), the tick
// density (span scaled by ten until it reaches four times the length, then
// back while above 12 per inch) and the 1, 2, 4, 5 multipliers.
#include "graph/draw_object.h"
#include "graph/graph_object.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A graph of the type over an undated sample with one series per column;
// axes[i] is the axis series i asks for.
struct Plot {
    Plot(const std::vector<std::vector<double>>& columns, int type = GraphTypeLine,
         const std::vector<int>& axes = {})
        : graph(type) {
        graph.attributes().syncState = 2;
        const int n = columns.empty() ? 1 : static_cast<int>(columns[0].size());
        graph.setSample(sample(FreqUndated, "1", n));
        graph.setSeriesCount(static_cast<int>(columns.size()));
        for (std::size_t i = 0; i < columns.size(); ++i) {
            auto v = std::make_unique<Vector>(static_cast<int>(columns[i].size()));
            for (std::size_t k = 0; k < columns[i].size(); ++k)
                v->cells()[k] = columns[i][k];
            graph.series(static_cast<int>(i))->loadData(graph, *v, 0, nullptr);
            data.push_back(std::move(v));
            if (i < axes.size())
                graph.attributes().seriesAttr(static_cast<int>(i), 1)->requestedAxis =
                    static_cast<std::uint8_t>(axes[i]);
        }
    }
    AxisScale& axis(int i) { return graph.attributes().axes[i]; }
    AxisScale::Computed& computed(int i) { return axis(i).computed; }
    Graph graph;
    std::vector<std::unique_ptr<Vector>> data;
};

TEST(GraphScalesTest, ConstantSeriesGetsADegenerateRangeAndTenthTicks) {
    Plot p({{5, 5, 5}});
    p.graph.assignSeriesAxes(false, -1);
    const Graph::AxisRange r = p.graph.axisDataRange(0);
    // 5 +- 5%: 4.75 to 5.25, handed to the tick chooser.
    EXPECT_DOUBLE_EQ(r.minimum, 4.75);
    EXPECT_DOUBLE_EQ(r.maximum, 5.25);
    EXPECT_TRUE(r.autoRange);
    p.graph.updateScales();
    // Span 0.5 on 3 inches: 50 hundredths, 16.7 an inch, so tenths (2 an
    // inch, multiplier 1); the ends go out to the ticks 4.7 and 5.3.
    EXPECT_NEAR(p.computed(0).tickStep, 0.1, 1e-15);
    EXPECT_NEAR(p.computed(0).firstTick, 4.7, 1e-12);
    EXPECT_NEAR(p.computed(0).axisMin, 4.7, 1e-12);
    EXPECT_NEAR(p.computed(0).axisMax, 5.3, 1e-12);
    // Labels "4.7" to "5.3": two integer places, one decimal, width 4.
    EXPECT_DOUBLE_EQ(p.computed(0).labelFormat, 4.1);
    EXPECT_EQ(p.computed(0).labelWidth, 4);
    EXPECT_EQ(p.computed(0).seriesCount, 1);
    EXPECT_EQ(p.computed(1).seriesCount, 0);
}

TEST(GraphScalesTest, RangesAndTicksOfAValueAxis) {
    struct Case {
        const char* what;
        std::vector<double> values;
        int scaleKind;
        int rangeMode;
        const char* lower;
        const char* upper;
        double axisMin, axisMax, step;
        bool clipped;
        bool logarithmic;
    };
    const double na = NA;
    const std::vector<Case> cases = {
        // The margin would carry 0.995 past 1, so the top stays and the
        // last tick is 1: span 0.995, steps of 0.2 (3.3 an inch).
        {"values below one end at a tick of one", {0, 0.5, 0.995}, ScaleLinear, RangeAuto, "", "", 0,
         1, 0.2, false, false},
        // 0..12 cut to the given 0..10, steps of 2, the plot clipped.
        {"given limits below the data clip", {0, 12}, ScaleLinear, RangeTexts, "0", "10", 0, 10, 2,
         true, false},
        {"given limits around the data do not clip", {0, 8}, ScaleLinear, RangeTexts, "0", "10", 0,
         10, 2, false, false},
        // LINEARZERO takes 0 in: 0..9.072 gives steps of 2 up to 10.
        {"linear with zero", {5, 9}, ScaleLinearZero, RangeAuto, "", "", 0, 10, 2, false, false},
        // No data: 0.9..1.1, margins 0.8984..1.1016; 22 hundredths on 3
        // inches (7.3 an inch): steps of 4 hundredths leave less slack.
        {"an all-NA series", {na, na}, ScaleLinear, RangeAuto, "", "", 0.88, 1.12, 0.04, false,
         false},
        // A zero forbids the log axis: 0..10.08 in steps of 2 up to 12.
        {"log with a zero is linear", {0, 10}, ScaleLog, RangeAuto, "", "", 0, 12, 2, false, false},
        // 1..1008 on a log axis: ratio 10 from 1 reaches 10000 in 4 steps,
        // refined to labels on every other tick of ratio sqrt(10).
        {"log ticks", {1, 10, 1000}, ScaleLog, RangeAuto, "", "", 1, 10000, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plot p({c.values});
        p.axis(0).scaleKind = c.scaleKind;
        p.axis(0).rangeMode = c.rangeMode;
        setFieldText(p.axis(0).lowerText, c.lower);
        setFieldText(p.axis(0).upperText, c.upper);
        p.graph.updateScales();
        EXPECT_NEAR(p.computed(0).axisMin, c.axisMin, 1e-12);
        EXPECT_NEAR(p.computed(0).axisMax, c.axisMax, 1e-9);
        EXPECT_NEAR(p.computed(0).tickStep, c.step, 1e-15);
        EXPECT_EQ(p.graph.clipFlag, c.clipped);
        EXPECT_EQ(p.computed(0).isLog != 0, c.logarithmic);
        if (c.logarithmic) {
            EXPECT_NEAR(p.computed(0).tickRatio, -std::sqrt(10.0), 1e-12);
        } else {
            EXPECT_EQ(p.computed(0).tickRatio, 0);
        }
    }
}

TEST(GraphScalesTest, NumberLimitsBecomeTextLimitsHoldingTheFirstTick) {
    Plot p({{1, 9}});
    AxisScale& a = p.axis(0);
    a.rangeMode = RangeNumbers;
    a.lowerLimit = 0.5;
    a.upperLimit = 9.5;
    p.graph.updateScales();
    // 0.5..9.5 with margins 0.428..9.572: steps of 2 from 0 to 10.
    EXPECT_EQ(a.rangeMode, RangeTexts);
    EXPECT_EQ(fieldText(a.lowerText), "0");
    EXPECT_EQ(fieldText(a.upperText), "10");
    EXPECT_EQ(a.lowerLimit, NoLowerLimit);
    EXPECT_EQ(a.upperLimit, NoUpperLimit);
}

TEST(GraphScalesTest, ValueLinesWidenTheRange) {
    Plot p({{0, 4}});
    // A line at -3 on the left axis.
    auto line = std::make_unique<DrawObj>(&p.graph, AxisLeft, -3.0, NA, 1, -1, 0, -1.0);
    line->onObservationAxis = 0;
    p.graph.children().append(std::move(line));
    p.graph.assignSeriesAxes(false, -1);
    const Graph::AxisRange r = p.graph.axisDataRange(0);
    // -3..4, margins of 0.056 on both sides.
    EXPECT_NEAR(r.minimum, -3.056, 1e-12);
    EXPECT_NEAR(r.maximum, 4.056, 1e-12);
}

TEST(GraphScalesTest, ValuesNearTheEndsOfTheDoubleRangeGetAFiniteAxis) {
    Plot p({{-1e308, 0, 1e308}});
    p.graph.updateScales();
    // Margins of 0.008 x the largest double: ends +-1.0144e308; a span of
    // 22 units of 1e307 (7.3 an inch) takes steps of 4e307 to +-1.2e308.
    const AxisScale::Computed& c = p.computed(0);
    EXPECT_NEAR(c.tickStep / 4e307, 1, 1e-12);
    EXPECT_NEAR(c.axisMin / -1.2e308, 1, 1e-12);
    EXPECT_NEAR(c.axisMax / 1.2e308, 1, 1e-12);
    p.graph.plotRect = ui::Rect{0, 0, 300, 200};
    p.graph.computeAxisTransforms();
    EXPECT_TRUE(std::isfinite(c.scaleFactor));
    // 1e308 is 0.9167 of the way up: 200 - 183.33.
    EXPECT_EQ(p.graph.series(0)->position(2), 16);
    EXPECT_EQ(p.graph.series(0)->position(0), 183);
}

TEST(GraphScalesTest, LabelFormats) {
    struct Case {
        double a, b, step;
        int k;
        double format;
        int width;
    };
    const std::vector<Case> cases = {
        {5.3, 4.7, 0.1, 1, 4.1, 4},
        {10, 0, 2, 0, 3.0, 3},
        {0.25, 0, 0.05, 2, 5.2, 5},
        {-120, 40, 20, 0, 4.0, 4},
        // Above 1e7 the labels switch to exponent notation.
        {1e8, 0, 1e7, 0, 0.0100010001, 8},
    };
    Plot p({{1, 2}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        AxisScale& a = p.axis(0);
        p.graph.chooseLabelFormat(c.a, c.b, c.step, c.k, a);
        EXPECT_NEAR(a.computed.labelFormat, c.format, 1e-12);
        EXPECT_EQ(a.computed.labelWidth, c.width);
    }
}

TEST(GraphScalesTest, SeriesAxes) {
    struct Case {
        const char* what;
        int type;
        std::vector<int> requested;
        int keep;
        std::vector<int> effective;
        int xSeries;
    };
    const std::vector<Case> cases = {
        {"a line graph has no horizontal series", GraphTypeLine, {AxisBottom, AxisRight}, -1,
         {AxisLeft, AxisRight}, -1},
        {"an XY graph takes series 0 as x", GraphTypeXYLine, {0, 0, 0}, -1, {AxisBottom, 0, 0}, 0},
        {"keeping series 0 makes series 1 the x", GraphTypeXYLine, {0, 0, 0}, 0, {0, AxisBottom, 0},
         1},
        {"a second x series moves left", GraphTypeXYLine, {AxisBottom, 0, AxisBottom}, -1,
         {AxisBottom, 0, 0}, 0},
        {"the kept x series stays", GraphTypeXYLine, {AxisBottom, 0, AxisBottom}, 2,
         {0, 0, AxisBottom}, 2},
        {"a stacked graph shares one axis", GraphTypeStackedLine, {AxisLeft, AxisRight}, -1,
         {AxisLeft, AxisLeft}, -1},
        {"pairs alternate x and y", GraphTypeXYPairs, {0, 0, 0, 0}, -1,
         {0, AxisBottom, 0, AxisBottom}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<double>> columns(c.requested.size(), std::vector<double>{1, 2});
        Plot p(columns, c.type, c.requested);
        p.graph.assignSeriesAxes(false, c.keep);
        int bottom = 0;
        for (std::size_t i = 0; i < c.effective.size(); ++i) {
            EXPECT_EQ(p.graph.attributes().seriesAttr(static_cast<int>(i), 0)->axis, c.effective[i])
                << i;
            if (c.effective[i] == AxisBottom) ++bottom;
        }
        EXPECT_EQ(p.graph.xSeriesIndex(), c.xSeries);
        EXPECT_EQ(p.computed(2).seriesCount, bottom);
    }
}

TEST(GraphScalesTest, OverlappingDualScalesShareTheirTicks) {
    // A 1.5-inch frame: the left series 0..3.9 takes steps of 1 to 4, the
    // right 0..9.8 steps of 5 to 10 (slack 0.12 against 2.12 for steps of 4).
    Plot p({{0, 3.9}, {0, 9.8}}, GraphTypeLine, {AxisLeft, AxisRight});
    p.graph.attributes().setFrameSize(4, 1.5, -1);
    p.graph.attributes().crossingDualScale = 1;
    p.graph.updateScales();
    EXPECT_DOUBLE_EQ(p.computed(0).axisMax, 4);
    EXPECT_DOUBLE_EQ(p.computed(0).tickStep, 1);
    // 2 steps against 4: two more, the first at the top (0..15), the second
    // would go below 0 and goes to the top too.
    EXPECT_DOUBLE_EQ(p.computed(1).tickStep, 5);
    EXPECT_DOUBLE_EQ(p.computed(1).firstTick, 0);
    EXPECT_DOUBLE_EQ(p.computed(1).axisMin, 0);
    EXPECT_DOUBLE_EQ(p.computed(1).axisMax, 20);
}

TEST(GraphScalesTest, DualScaleExtensionsDoNotCrossZero) {
    Plot p({{1}, {1}}, GraphTypeLine, {AxisLeft, AxisRight});
    p.graph.assignSeriesAxes(false, -1);
    AxisScale::Computed& left = p.computed(0);
    AxisScale::Computed& right = p.computed(1);
    left.firstTick = left.axisMin = 0;
    left.axisMax = 4;
    left.tickStep = 1;
    right.firstTick = right.axisMin = -10;
    right.axisMax = 0;
    right.tickStep = 5;
    p.graph.alignDualScales();
    // Both extensions would lift the top above 0: both go to the bottom.
    EXPECT_DOUBLE_EQ(right.axisMin, -20);
    EXPECT_DOUBLE_EQ(right.firstTick, -20);
    EXPECT_DOUBLE_EQ(right.axisMax, 0);
    EXPECT_DOUBLE_EQ(left.axisMax, 4);
    // A MINMAX axis is left alone.
    right.firstTick = right.axisMin = -10;
    p.axis(1).rangeMode = RangeMinMax;
    p.graph.alignDualScales();
    EXPECT_DOUBLE_EQ(right.axisMin, -10);
}

TEST(GraphScalesTest, TransformsMapTheAxisOntoThePlot) {
    struct Case {
        const char* what;
        bool inverted;
        bool logarithmic;
        double min, max;
        std::vector<std::pair<double, int>> positions;
    };
    // The plot runs from y 350 (bottom) to 50 (top): 300 pixels, times
    // 1.00000001, and positions are truncated after adding 0.001.
    const std::vector<Case> cases = {
        {"linear", false, false, 0, 10, {{0, 350}, {5, 200}, {10, 50}}},
        {"inverted", true, false, 0, 10, {{0, 50}, {10, 350}}},
        {"log", false, true, 1, 100, {{1, 350}, {10, 200}, {100, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plot p({{1, 2}});
        p.graph.assignSeriesAxes(false, -1);
        AxisScale& a = p.axis(0);
        a.inverted = c.inverted ? 1 : 0;
        a.computed.isLog = c.logarithmic ? 1 : 0;
        a.computed.axisMin = c.min;
        a.computed.axisMax = c.max;
        p.graph.plotRect = ui::Rect{100, 50, 400, 350};
        p.graph.computeAxisTransforms();
        for (const auto& [value, position] : c.positions)
            EXPECT_EQ(a.position(value), position) << value;
    }
}

TEST(GraphScalesTest, SeparatedDualScalesKeepTheSeriesApart) {
    // Both series fill their whole axis: they sit at 350 and then at 49,
    // so the left series' 49 lies 299 above the right one's previous 350
    // (less 2 points): d = 299, H = 300, and the shift is
    // trunc((7 + 299) / (299 / 300 + 1)) = 153 pixels at one pixel a point.
    Plot p({{0, 10}, {0, 10}}, GraphTypeLine, {AxisLeft, AxisRight});
    p.graph.verticalScale = p.graph.horizontalScale = 0.01f;
    p.graph.assignSeriesAxes(false, -1);
    for (int i = 0; i < 2; ++i) {
        AxisScale::Computed& c = p.computed(i);
        c.axisMin = c.firstTick = 0;
        c.axisMax = 10;
        c.tickStep = 2;
    }
    p.graph.plotRect = ui::Rect{0, 50, 400, 350};
    p.graph.computeAxisTransforms();
    // Left: 0..10 over 350..203; right: 0..10 over 197..50.
    EXPECT_EQ(p.axis(0).position(0), 350);
    EXPECT_EQ(p.axis(0).position(10), 203);
    EXPECT_EQ(p.axis(1).position(0), 197);
    EXPECT_EQ(p.axis(1).position(10), 50);
}

} // namespace
