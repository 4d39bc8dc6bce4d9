// date_axis_test.cpp - the labels, steps and ticks a date axis chooses for samples of every
// calendar kind.
//
// Each case puts a date axis under a line graph whose plot rectangle is set
// by hand (left 0, frame one unit wider, frame pen 1) on a recording painter
// at 72 pixels an inch and a scale of 0.01, so a point is one device unit.
// The axis font is the 12-point graph font: 12 units high, a 15-unit cell
// and characters 8 units wide in the fixed metric. The label width
// estimate of a style is trunc((weight x 0.9 + 2) x 8) with weights 1 a
// digit, 0.65 a separator: "2000" 44, "00" 30, "1992:4" 56, "92:4" 42,
// "1990:12" 63, "90:12" 49; weekly and daily natural styles weigh 7.3
// (68) and 5.3 (54). Observations of a line graph lie (plot width) / (n - 1)
// apart. Every expected label list is worked out from those figures below.
#include "graph/date_axis.h"

#include "core/pending_error.h"
#include "core/sample.h"
#include "ui/recording_painter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Labels = std::vector<std::pair<int, std::string>>;

struct AxisOnPainter {
    AxisOnPainter(int frequency, const char* start, int n, int plotWidth, int type = GraphTypeLine)
        : graph(type) {
        graph.attributes().syncState = 2;
        graph.dc()->attachDC(&painter);
        graph.setSample(sample(frequency, start, n));
        graph.horizontalScale = graph.verticalScale = 0.01f;
        graph.framePenWidth = 1;
        graph.plotRect = ui::Rect{0, 0, plotWidth, 300};
        graph.frameRect = ui::Rect{0, 0, plotWidth + 1, 301};
        graph.children().setAt(2, std::make_unique<TimeScaleObject>(&graph));
        axis = static_cast<TimeScaleObject*>(graph.children().at(2));
    }
    ~AxisOnPainter() { graph.dc()->attachDC(nullptr); }

    Labels paint() {
        axis->paint();
        Labels out;
        for (const AxisLabel& l : axis->drawnLabels())
            out.emplace_back(l.x, l.text);
        return out;
    }
    // The tick marks drawn from y0 down to y1.
    int ticks(int y0, int y1) const {
        int count = 0;
        const auto& lines = painter.lines();
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            int x0 = 0, a = 0, x1 = 0, b = 0;
            if (std::sscanf(lines[i].c_str(), "move %d %d", &x0, &a) == 2 &&
                std::sscanf(lines[i + 1].c_str(), "line %d %d", &x1, &b) == 2 && x0 == x1 &&
                a == y0 && b == y1)
                ++count;
        }
        return count;
    }

    ui::RecordingPainter painter{ui::Rect{0, 0, 2000, 1000}, 72, 72};
    Graph graph;
    TimeScaleObject* axis = nullptr;
};

struct LabelCase {
    const char* what;
    int frequency;
    const char* start;
    int n;
    int plotWidth;
    int interval;
    const char* step;
    const char* anchor;
    bool noSpan;
    Labels expected;
};

TEST(DateAxisTest, LabelsOfEachFrequencyOverShortAndLongRanges) {
    // clang-format off
    const std::vector<LabelCase> cases = {
        // 50 years 10 apart: "00" (30) does not fit 10, so the step grows
        // by 5 (30 < 5 x 10) to 50, where "2000" (44) fits; from 1955 every
        // five years. The last label (2000, at the plot's end) would run
        // off the frame, so it is left out.
        {"annual 1951-2000",
         FreqAnnual, "1951", 50, 490, IntervalAuto, "", "", false,
         {{40, "1955"}, {90, "1960"}, {140, "1965"}, {190, "1970"}, {240, "1975"},
          {290, "1980"}, {340, "1985"}, {390, "1990"}, {440, "1995"}}},
        // 12 quarters 40 apart: "92:4" (42) needs two quarters (80),
        // where "1992:4" (56) fits too.
        {"quarterly 1990-1992",
         FreqQuarterly, "1990:1", 12, 440, IntervalAuto, "", "", false,
         {{0, "1990:1"}, {80, "1990:3"}, {160, "1991:1"}, {240, "1991:3"}, {320, "1992:1"},
          {400, "1992:3"}}},
        // 200 quarters 2 apart: the labels move to years (8 a year), and
        // "55" (30) fits five years (40) but "1955" (44) does not.
        {"quarterly 1950-1999",
         FreqQuarterly, "1950:1", 200, 398, IntervalAuto, "", "", false,
         {{0, "50"}, {40, "55"}, {80, "60"}, {120, "65"}, {160, "70"}, {200, "75"},
          {240, "80"}, {280, "85"}, {320, "90"}, {360, "95"}}},
        // 12 months 60 apart: "90:12" (49) fits one month, "1990:12" (63) not.
        {"monthly 1990",
         FreqMonthly, "1990:01", 12, 660, IntervalAuto, "", "", false,
         {{0, "90:01"}, {60, "90:02"}, {120, "90:03"}, {180, "90:04"}, {240, "90:05"},
          {300, "90:06"}, {360, "90:07"}, {420, "90:08"}, {480, "90:09"}, {540, "90:10"},
          {600, "90:11"}, {660, "90:12"}}},
        // 40 years of months in four inches (288 / 479 apart): years are
        // 7.2 wide, "60" needs five of them (36), "1960" (44) does not fit.
        {"monthly 1960-1999 in four inches",
         FreqMonthly, "1960:01", 480, 288, IntervalAuto, "", "", false,
         {{0, "60"}, {36, "65"}, {72, "70"}, {108, "75"}, {144, "80"}, {180, "85"},
          {216, "90"}, {252, "95"}}},
        // 13 weeks 40 apart: the natural label (68) needs two weeks (80);
        // the last boundary's label would run off the frame.
        {"weekly 13 weeks",
         FreqWeekly, "1/1/1990", 13, 480, IntervalAuto, "", "", false,
         {{0, "1/1/1990"}, {80, "1/15/1990"}, {160, "1/29/1990"}, {240, "2/12/1990"},
          {320, "2/26/1990"}, {400, "3/12/1990"}}},
        // 10 days 100 apart: every day fits its natural label.
        {"daily 10 days",
         FreqDaily7, "1/1/1990", 10, 900, IntervalAuto, "", "", false,
         {{0, "1/1/1990"}, {100, "1/2/1990"}, {200, "1/3/1990"}, {300, "1/4/1990"},
          {400, "1/5/1990"}, {500, "1/6/1990"}, {600, "1/7/1990"}, {700, "1/8/1990"},
          {800, "1/9/1990"}, {900, "1/10/1990"}}},
        // Two years of days 1 apart: months (30 wide) take "91:12" (49) only
        // three at a time (90), where "1991:12" (63) fits: quarters, at the
        // first days of January, April, July and October.
        {"daily 1990-1991",
         FreqDaily7, "1/1/1990", 730, 729, IntervalAuto, "", "", false,
         {{0, "1990:01"}, {90, "1990:04"}, {181, "1990:07"}, {273, "1990:10"},
          {365, "1991:01"}, {455, "1991:04"}, {546, "1991:07"}, {638, "1991:10"}}},
        // INTERVAL(YEAR, 2) on quarters 10 apart: two years are 80 wide, so
        // "1990" (44) fits; each label is centred over its year (4
        // quarters: half span trunc((3 x 10 + 1) / 2) = 15).
        {"quarterly every second year",
         FreqQuarterly, "1990:1", 40, 390, IntervalYear, "2", "", false,
         {{15, "1990"}, {95, "1992"}, {175, "1994"}, {255, "1996"}, {335, "1998"}}},
        {"quarterly every second year without spans",
         FreqQuarterly, "1990:1", 40, 390, IntervalYear, "2", "", true,
         {{0, "1990"}, {80, "1992"}, {160, "1994"}, {240, "1996"}, {320, "1998"}}},
        // INTERVAL(QUARTER) on months 20 apart: every third month; three
        // months (60) are too narrow for "1991:12" (63), so two digits.
        {"monthly by quarter",
         FreqMonthly, "1990:01", 24, 460, IntervalQuarter, "", "", false,
         {{0, "90:01"}, {60, "90:04"}, {120, "90:07"}, {180, "90:10"}, {240, "91:01"},
          {300, "91:04"}, {360, "91:07"}, {420, "91:10"}}},
        // ENDS: only the first and the last observation, in the natural style.
        {"annual ends",
         FreqAnnual, "1951", 50, 490, IntervalEnds, "", "", false,
         {{0, "1951"}, {490, "2000"}}},
        // INTERVAL(MONTH, 1, 1/31/1990) on days 2 apart: the anchor is a
        // month's last day, so every boundary is the last day of its month
        // (observations 30, 58, 89, 119, 150, 180); the last label would
        // run off the frame.
        {"daily month ends",
         FreqDaily7, "1/1/1990", 181, 360, IntervalMonth, "1", "1/31/1990", true,
         {{60, "90:01"}, {116, "90:02"}, {178, "90:03"}, {238, "90:04"}, {300, "90:05"}}},
    };
    // clang-format on
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.what);
        AxisOnPainter a(c.frequency, c.start, c.n, c.plotWidth);
        ASSERT_FALSE(errorPending());
        GrAttributes& attrs = a.graph.attributes();
        attrs.obsAxisSettings[2] = c.interval;
        setFieldText(attrs.obsAxisTexts[1], c.step);
        setFieldText(attrs.obsAxisTexts[0], c.anchor);
        attrs.obsAxisSwitches[1] = c.noSpan ? 1 : 0;
        EXPECT_EQ(a.paint(), c.expected);
        EXPECT_FALSE(errorPending());
    }
}

TEST(DateAxisTest, AFixedFormatIsUsedWhateverFits) {
    // YY on the quarterly case that would choose "1990:1" every second quarter.
    AxisOnPainter a(FreqQuarterly, "1990:1", 12, 440);
    a.graph.attributes().obsAxisSettings[0] = 3 + 1;
    const Labels labels = a.paint();
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels[0].second, "90");
    EXPECT_EQ(a.axis->labelStyle, 3);
}

TEST(DateAxisTest, MinorTicksAndTheirSwitch) {
    // Months 60 apart: the labelled tier ticks every month with the long
    // length trunc(1 + 1.6 + 4) = 6 from the frame's bottom - 1 (300); the
    // minor tier every month with trunc(1 + 1.6 + 1.8) = 4, and the major
    // tier, three months grouped, takes the minor length: January, April,
    // July and October. Without minor ticks neither is drawn.
    for (int noMinor : {0, 1}) {
        SCOPED_TRACE(noMinor);
        AxisOnPainter a(FreqMonthly, "1990:01", 12, 660);
        a.graph.attributes().obsAxisSwitches[0] = static_cast<std::uint8_t>(noMinor);
        a.paint();
        EXPECT_EQ(a.ticks(300, 306), 12);
        EXPECT_EQ(a.ticks(300, 304), noMinor ? 0 : 12 + 4);
    }
}

TEST(DateAxisTest, HiddenLabelsAndNoTicks) {
    AxisOnPainter a(FreqMonthly, "1990:01", 12, 660);
    AxisScale& bottom = a.graph.attributes().axes[AxisBottom];
    bottom.labelsHidden = 1;
    bottom.tickMode = 3;
    EXPECT_TRUE(a.paint().empty());
    EXPECT_EQ(a.ticks(300, 306) + a.ticks(300, 304), 0);
}

TEST(DateAxisTest, RemovingTheAxisHidesIt) {
    AxisOnPainter a(FreqAnnual, "1951", 50, 490);
    a.axis->removeFromGraph();
    EXPECT_EQ(a.graph.children().at(2), a.axis);
    EXPECT_EQ(a.graph.attributes().axes[AxisBottom].tickMode, 3);
    EXPECT_EQ(a.graph.attributes().axes[AxisBottom].labelsHidden, 1);
}

TEST(DateAxisTest, MeasureSizesTheAxisBelowTheFrame) {
    // At the scale 0.01 the 8-unit character is 800 layout units and the
    // 15-unit line 1500: x = -1600, width = graph width + 3200, y = graph
    // height, height 2250.
    AxisOnPainter a(FreqAnnual, "1951", 50, 490);
    a.graph.width = 28800;
    a.graph.height = 21600;
    a.axis->measure();
    EXPECT_EQ(a.axis->x, -1600);
    EXPECT_EQ(a.axis->width, 28800 + 3200);
    EXPECT_EQ(a.axis->y, 21600);
    EXPECT_EQ(a.axis->height, 2250);
    EXPECT_EQ(a.axis->tiers[2].level, LevelsNotChosen);
}

TEST(DateAxisTest, ObservationsOfALineGraphSkipGaps) {
    // 11 observations, 2 excluded in one gap: 9 included, 1 gap, so 7
    // intervals over 350 units.
    Graph g(GraphTypeLine);
    sample s(FreqAnnual, "1990", 11);
    s.flags()[4] = 0;
    s.flags()[5] = 0;
    s.recount();
    g.setSample(s);
    g.framePenWidth = 1;
    g.plotRect = ui::Rect{10, 0, 360, 300};
    float first = 0, spacing = 0;
    g.observationSpacing(0, first, spacing);
    EXPECT_FLOAT_EQ(first, 10);
    EXPECT_FLOAT_EQ(spacing, 50);
    // With indent: r = floor(0.02 x 350) = 7 on each side.
    g.attributes().indent = 1;
    g.observationSpacing(0, first, spacing);
    EXPECT_FLOAT_EQ(first, 17);
    EXPECT_FLOAT_EQ(spacing, 48);
}

TEST(DateAxisTest, AnIntervalFinerThanTheFrequencyBecomesAuto) {
    struct Case {
        int frequency;
        const char* start;
        int interval;
        int after;
    };
    const std::vector<Case> cases = {
        {FreqAnnual, "1990", IntervalMonth, IntervalAuto},
        {FreqAnnual, "1990", IntervalQuarter, IntervalAuto},
        {FreqAnnual, "1990", IntervalYear, IntervalYear},
        {FreqUndated, "1", IntervalQuarter, IntervalAuto},
        {FreqQuarterly, "1990:1", IntervalMonth, IntervalAuto},
        {FreqQuarterly, "1990:1", IntervalQuarter, IntervalQuarter},
        {FreqMonthly, "1990:01", IntervalMonth, IntervalMonth},
        {FreqDaily5, "1/1/1990", IntervalMonth, IntervalMonth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency * 10 + c.interval);
        Graph g(GraphTypeLine);
        g.setSample(sample(c.frequency, c.start, 8));
        g.attributes().obsAxisSettings[2] = c.interval;
        g.assignSeriesAxes(false, -1);
        EXPECT_EQ(g.attributes().obsAxisSettings[2], c.after);
    }
}

TEST(DateAxisTest, BarsPutTheirLabelsUnderTheBars) {
    // Ten spaced bars of one series on 400 units: 10 + 11 / 2 = 15.5 bar
    // widths, w = trunc(400 / 15.5) = 25, gap (400 - 250 + 0.1) / 11 =
    // 13.6455. The first observation sits mid-bar at 13.6455 + 12.5 and
    // the observations (400 - 13.6455) / 10 = 38.635 apart. Years are 38.6
    // wide: "00" (30) fits, "2000" (44) not.
    AxisOnPainter a(FreqAnnual, "1991", 10, 400, GraphTypeBar);
    a.graph.plottedSeriesCount = 1;
    EXPECT_EQ(a.paint(), (Labels{{26, "91"},
                                 {64, "92"},
                                 {103, "93"},
                                 {142, "94"},
                                 {180, "95"},
                                 {219, "96"},
                                 {257, "97"},
                                 {296, "98"},
                                 {335, "99"},
                                 {373, "00"}}));
    EXPECT_NEAR(a.axis->firstObsX, 26.1455, 1e-3);
    EXPECT_NEAR(a.axis->obsSpacing, 38.6355, 1e-3);
}

TEST(DateAxisTest, DamagedSettingsGiveASparseAxis) {
    // Settings a damaged file or a stray command could hold: huge steps,
    // anchors far away or unreadable. Each axis is drawn at once, labels
    // only within the sample, and no error is left.
    struct Case {
        int frequency;
        const char* start;
        int interval;
        const char* step;
        const char* anchor;
    };
    const std::vector<Case> cases = {
        {FreqDaily7, "1/1/1990", IntervalMonth, "999999999999", "99/99/99999"},
        {FreqDaily5, "1/1/1990", IntervalObs, "2147483647", "12/31/30000"},
        {FreqMonthly, "1990:01", IntervalQuarter, "1500000000", "30000:1"},
        {FreqAnnual, "1990", IntervalYear, "-5", "junk"},
        {FreqWeekly, "1/1/1990", IntervalYear, "3", "2/30/1"},
        {FreqUndated, "1", IntervalObs, "7", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        AxisOnPainter a(c.frequency, c.start, 1000, 999);
        GrAttributes& attrs = a.graph.attributes();
        attrs.obsAxisSettings[2] = c.interval;
        setFieldText(attrs.obsAxisTexts[1], c.step);
        setFieldText(attrs.obsAxisTexts[0], c.anchor);
        const Labels labels = a.paint();
        EXPECT_FALSE(errorPending());
        EXPECT_LE(labels.size(), 1000u);
        for (const auto& l : labels) {
            EXPECT_GE(l.first, 0);
            EXPECT_LE(l.first, 1000);
        }
        clearError();
    }
}

} // namespace
