// axis_elements_test.cpp - value axes (ticks, labels, zero line, log steps, geometry), the numbered
// observation axis, the axes that updateScales makes, and the records of the three axis kinds.
//
// Drawing cases put an axis under a graph whose plot rectangle is set by
// hand: plot (100, 50) to (500, 350), frame one unit wider to the right and
// below, frame pen 1, on a recording painter at 72 pixels an inch and a
// scale of 0.01, so a point is one device unit. The 12-point axis font is
// then 12 units high: a 15-unit line and 8-unit characters in the fixed
// metric. Sizes from those: e = c = trunc(3.5 + 1) = 4 (the tick length),
// q = 8 / 4 = 2, and a label's top lies 2 x 15 / 3 - 1 = 9 above its tick.
#include "graph/axis_elements.h"

#include "core/error_codes.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/sample.h"
#include "core/work_io_file.h"
#include "graph/graph_records.h"
#include "numeric/matrix.h"
#include "ui/recording_painter.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Labels = std::vector<std::pair<int, std::string>>;

Labels labelsOf(const std::vector<AxisLabel>& drawn) {
    Labels out;
    for (const AxisLabel& l : drawn)
        out.emplace_back(l.x, l.text);
    return out;
}

struct OnPainter {
    explicit OnPainter(int type = GraphTypeLine) : graph(type) {
        graph.attributes().syncState = 2;
        graph.dc()->attachDC(&painter);
        graph.horizontalScale = graph.verticalScale = 0.01f;
        graph.framePenWidth = 1;
        graph.plotRect = ui::Rect{100, 50, 500, 350};
        graph.frameRect = ui::Rect{100, 50, 501, 351};
    }
    ~OnPainter() { graph.dc()->attachDC(nullptr); }

    // A value axis element for axis i over a linear scale: first tick,
    // step, top, format, and the map position = offset + factor x value.
    DataScaleObject* valueAxis(int i, double first, double step, double top, double format,
                               double factor, double offset) {
        AxisScale& a = graph.attributes().axes[std::min(i, 2)];
        a.computed.firstTick = first;
        a.computed.tickStep = step;
        a.computed.axisMax = top;
        a.computed.axisMin = first;
        a.computed.labelFormat = format;
        a.computed.scaleFactor = factor;
        a.computed.scaleOffset = offset;
        a.computed.axisSide = i;
        graph.children().setAt(std::min(i, 2),
                               std::make_unique<DataScaleObject>(&graph, std::min(i, 2)));
        return static_cast<DataScaleObject*>(graph.children().at(std::min(i, 2)));
    }
    // Whether the log holds a line from (x0, y0) to (x1, y1).
    bool hasLine(int x0, int y0, int x1, int y1) const {
        const std::string move = "move " + std::to_string(x0) + " " + std::to_string(y0);
        const std::string line = "line " + std::to_string(x1) + " " + std::to_string(y1);
        const auto& l = painter.lines();
        for (std::size_t i = 0; i + 1 < l.size(); ++i)
            if (l[i] == move && l[i + 1] == line) return true;
        return false;
    }
    bool hasText(int x, int y, const char* text) const {
        const std::string t =
            "text " + std::to_string(x) + " " + std::to_string(y) + " \"" + text + "\"";
        const auto& l = painter.lines();
        return std::find(l.begin(), l.end(), t) != l.end();
    }
    int lineCount() const {
        const auto& l = painter.lines();
        return static_cast<int>(std::count_if(
            l.begin(), l.end(), [](const std::string& s) { return s.rfind("line ", 0) == 0; }));
    }

    ui::RecordingPainter painter{ui::Rect{0, 0, 2000, 1000}, 72, 72};
    Graph graph;
};

TEST(ValueAxisTest, FractionsLoseTheirLeadingZero) {
    // -0.5 to 0.5 by 0.5 in the format 4.1 (the one the label format
    // chooser gives this axis: 2 integer digits, 1 decimal and the point),
    // mapped onto the plot's height: -0.5 at 350, 0 at 200, 0.5 at 50.
    OnPainter d;
    DataScaleObject* axis = d.valueAxis(AxisLeft, -0.5, 0.5, 0.5, 4.1, -300, 200);
    axis->paint();
    EXPECT_EQ(labelsOf(axis->drawnLabels()), (Labels{{350, "-.5"}, {200, "0"}, {50, ".5"}}));
    // Right-aligned at 100 - 4 - 2 - 0.75 (93), top 9 above the tick.
    EXPECT_TRUE(d.hasText(93 - 24, 341, "-.5"));
    EXPECT_TRUE(d.hasText(93 - 16, 41, ".5"));

    // An axis reaching 1 keeps its zeros.
    OnPainter e;
    axis = e.valueAxis(AxisLeft, 0, 0.5, 1, 4.1, -300, 350);
    axis->paint();
    EXPECT_EQ(labelsOf(axis->drawnLabels()), (Labels{{350, "0"}, {200, "0.5"}, {50, "1.0"}}));
}

TEST(ValueAxisTest, TickMarksAndLabelsOnEverySide) {
    // 0 to 10 by 5; the left and right axes map 5 to y = 200, the bottom
    // one to x = 300. The tick at 5 and the label "5" (8 wide) per mode.
    struct Case {
        const char* what;
        int axis;
        int mode;
        int x0, y0, x1, y1; // the tick
        int tx, ty;         // the label's drawn corner
    };
    const std::vector<Case> cases = {
        // Left: inside from B.left - 1 to B.left + c - 1; outside from the
        // middle of O.left and B.left to O.left - c; right edge at
        // O.left - q - c + 1 (inside) or O.left - c - q - 0.75.
        {"left inside", AxisLeft, 1, 99, 200, 103, 200, 95 - 8, 191},
        {"left outside", AxisLeft, 0, 100, 200, 96, 200, 93 - 8, 191},
        {"left both", AxisLeft, 2, 103, 200, 96, 200, 93 - 8, 191},
        // Right: from B.right to B.right - c - 1; outside from
        // ceil((501 + 500) / 2) to O.right + c + 1; left edge at
        // O.right + c + q + 1 - 2 (inside) or O.right + c + q + 2 + 1.5.
        {"right inside", AxisRight, 1, 500, 200, 495, 200, 506, 191},
        {"right outside", AxisRight, 0, 501, 200, 506, 200, 510, 191},
        {"right both", AxisRight, 2, 495, 200, 506, 200, 510, 191},
        // Bottom: inside from B.bottom up to B.bottom - e - 1; outside from
        // O.bottom to O.bottom + e + 1; both from B.bottom - e; label top
        // at O.bottom + q + 1.5 (inside) or O.bottom + e + 1 + 1.1.
        {"bottom inside", AxisBottom, 1, 300, 350, 300, 345, 296, 354},
        {"bottom outside", AxisBottom, 0, 300, 351, 300, 356, 296, 357},
        {"bottom both", AxisBottom, 2, 300, 346, 300, 356, 296, 357},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnPainter d;
        d.graph.attributes().axes[std::min(c.axis, 2)].tickMode = c.mode;
        DataScaleObject* axis = c.axis == AxisBottom ? d.valueAxis(c.axis, 0, 5, 10, 3, 40, 100)
                                                     : d.valueAxis(c.axis, 0, 5, 10, 3, -30, 350);
        axis->paint();
        EXPECT_TRUE(d.hasLine(c.x0, c.y0, c.x1, c.y1));
        EXPECT_TRUE(d.hasText(c.tx, c.ty, "5"));
        // Ticks inside skip the ends of the plot: only the middle one.
        EXPECT_EQ(d.lineCount(), c.mode == 1 ? 1 : 3);
    }
}

TEST(ValueAxisTest, NoTicksAndHiddenLabels) {
    OnPainter d;
    AxisScale& left = d.graph.attributes().axes[AxisLeft];
    left.tickMode = 3;
    DataScaleObject* axis = d.valueAxis(AxisLeft, 0, 5, 10, 3, -30, 350);
    axis->paint();
    EXPECT_EQ(d.lineCount(), 0);
    EXPECT_EQ(axis->drawnLabels().size(), 3u);
    left.labelsHidden = 1;
    axis->paint();
    EXPECT_TRUE(axis->drawnLabels().empty());
}

TEST(ValueAxisTest, CrowdedVerticalTicksAreThinned) {
    // Ticks 10 units apart: each one more than a line (15) from the last
    // one handled is drawn, so every second.
    OnPainter d;
    DataScaleObject* axis = d.valueAxis(AxisLeft, 0, 1, 10, 3, -10, 350);
    axis->paint();
    EXPECT_EQ(labelsOf(axis->drawnLabels()),
              (Labels{{350, "0"}, {330, "2"}, {310, "4"}, {290, "6"}, {270, "8"}, {250, "10"}}));
}

TEST(ValueAxisTest, LogAxesStepGeometrically) {
    // 1, 10, 100 on a log axis: ln 100 over 300 units from y = 350.
    struct Case {
        double ratio;
        int skipFirst;
        Labels expected;
    };
    const std::vector<Case> cases = {
        {10, 0, {{350, "1"}, {200, "10"}, {50, "100"}}},
        // A negative ratio labels every other tick.
        {-10, 0, {{350, "1"}, {50, "100"}}},
        {-10, 1, {{200, "10"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        OnPainter d;
        DataScaleObject* axis = d.valueAxis(AxisLeft, 1, 1, 100, 4, -300 / std::log(100.0), 350);
        AxisScale& a = d.graph.attributes().axes[AxisLeft];
        a.computed.isLog = 1;
        a.computed.tickRatio = c.ratio;
        a.computed.skipFirstLabel = c.skipFirst;
        axis->paint();
        EXPECT_EQ(labelsOf(axis->drawnLabels()), c.expected);
        EXPECT_EQ(d.lineCount(), 3); // every tick gets its mark
    }
}

TEST(ValueAxisTest, TheZeroLine) {
    struct Case {
        const char* what;
        double first, top, offset;
        int scaleKind;
        bool drawn;
    };
    // -1 to 1 by 0.5 over the height: 0 at y = 200, well inside.
    const std::vector<Case> cases = {
        {"inside", -1, 1, 200, ScaleLinear, true},
        {"on a log axis", -1, 1, 200, ScaleLog, false},
        // 0 to 10: zero lies on the plot's bottom edge.
        {"at the edge", 0, 10, 350, ScaleLinear, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnPainter d;
        AxisScale& a = d.graph.attributes().axes[AxisLeft];
        a.zeroLine = 1;
        a.scaleKind = c.scaleKind;
        a.tickMode = 3;
        DataScaleObject* axis =
            d.valueAxis(AxisLeft, c.first, 0.5, c.top, 4.1, -300 / (c.top - c.first), c.offset);
        axis->paint();
        EXPECT_EQ(d.hasLine(100, 200, 500, 200), c.drawn);
        EXPECT_EQ(d.lineCount(), c.drawn ? 1 : 0);
    }
}

TEST(ValueAxisTest, GeometryAroundTheFrame) {
    // w = 800 and h = 1500 layout units; a 4 x 3 inch graph.
    struct Case {
        const char* what;
        int axis;
        int side;
        int labelWidth;
        std::int32_t x, y, width, height;
    };
    const std::vector<Case> cases = {
        {"left, 5 characters", AxisLeft, AxisLeft, 5, -4000, -900, 4000, 21600 + 1500},
        {"left, 2 characters count 3", AxisLeft, AxisLeft, 2, -2400, -900, 2400, 21600 + 1500},
        {"right", AxisRight, AxisRight, 4, 28800, -900, 3200, 21600 + 1500},
        {"bottom", AxisBottom, AxisBottom, 4, -1600, 21600, 28800 + 3200, 2250},
        {"top", AxisBottom, AxisTop, 4, -1600, -2250, 28800 + 3200, 2250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnPainter d;
        d.graph.width = 28800;
        d.graph.height = 21600;
        DataScaleObject* axis = d.valueAxis(c.axis, 0, 1, 1, 3, 1, 0);
        AxisScale& a = d.graph.attributes().axes[std::min(c.axis, 2)];
        a.computed.labelWidth = c.labelWidth;
        a.computed.axisSide = c.side;
        axis->measure();
        EXPECT_EQ(axis->x, c.x);
        EXPECT_EQ(axis->y, c.y);
        EXPECT_EQ(axis->width, c.width);
        EXPECT_EQ(axis->height, c.height);
    }
}

TEST(ValueAxisTest, RemovingTheAxisHidesIt) {
    OnPainter d;
    DataScaleObject* axis = d.valueAxis(AxisRight, 0, 1, 1, 3, 1, 0);
    axis->removeFromGraph();
    EXPECT_EQ(d.graph.children().at(1), axis);
    EXPECT_EQ(d.graph.attributes().axes[AxisRight].tickMode, 3);
    EXPECT_EQ(d.graph.attributes().axes[AxisRight].labelsHidden, 1);
    EXPECT_FALSE(axis->hasOwner());
}

// ---------------------------------------------------------------------------
// The axes updateScales makes

struct WithSeries {
    WithSeries(int type, int count, int n = 4) : graph(type) {
        graph.attributes().syncState = 2;
        graph.setSample(sample(FreqAnnual, "1990", n));
        graph.setSeriesCount(count);
        for (int i = 0; i < count; ++i) {
            data.push_back(std::make_unique<Vector>(n));
            for (int k = 0; k < n; ++k)
                data.back()->cells()[k] = k + i;
            graph.series(i)->loadData(graph, *data.back(), 0, nullptr);
        }
    }
    std::vector<int> kinds() const {
        std::vector<int> out;
        for (int slot = 0; slot < 3; ++slot) {
            const GraphObject* c = graph.children().at(slot);
            out.push_back(c ? c->kindCode() : -1);
        }
        return out;
    }
    Graph graph;
    std::vector<std::unique_ptr<Vector>> data;
};

TEST(UpdateScalesTest, TheStandardAxisSlots) {
    struct Case {
        const char* what;
        int type;
        int series;
        bool secondOnRight;
        bool dual;
        std::vector<int> kinds;
    };
    const int V = KindValueAxis, T = KindObservationAxis, none = -1;
    const std::vector<Case> cases = {
        {"line", GraphTypeLine, 1, false, false, {V, none, T}},
        {"line on two axes", GraphTypeLine, 2, true, false, {V, V, T}},
        {"line, both axes labelled", GraphTypeLine, 1, false, true, {V, V, T}},
        {"bar", GraphTypeBar, 1, false, false, {V, none, T}},
        {"scatter", GraphTypeScatter, 2, false, false, {V, none, V}},
        {"pie", GraphTypePie, 2, false, false, {none, none, none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WithSeries w(c.type, c.series);
        if (c.secondOnRight) w.graph.attributes().seriesAttr(1, 1)->requestedAxis = AxisRight;
        w.graph.attributes().labelBothAxes = c.dual ? 1 : 0;
        w.graph.updateScales();
        EXPECT_EQ(w.kinds(), c.kinds);
        // Rebuilt, not hidden: a second update leaves the axes showing.
        w.graph.updateScales();
        EXPECT_EQ(w.kinds(), c.kinds);
        EXPECT_EQ(w.graph.attributes().axes[AxisLeft].tickMode, 0);
        EXPECT_EQ(w.graph.attributes().axes[AxisLeft].labelsHidden, 0);
        EXPECT_EQ(w.graph.children().count(), StandardSlotCount);
    }
}

TEST(UpdateScalesTest, AnEmptyAxisLabelledWithTheOtherDrawsItsScale) {
    WithSeries w(GraphTypeLine, 1);
    w.graph.attributes().labelBothAxes = 1;
    w.graph.updateScales();
    auto* right = dynamic_cast<DataScaleObject*>(w.graph.children().at(1));
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->axis, AxisRight);
    EXPECT_EQ(right->resolvedScale(), &w.graph.attributes().axes[AxisLeft]);
}

TEST(UpdateScalesTest, AHistogramKeepsItsNumberedAxis) {
    WithSeries w(GraphTypeHistogram, 1);
    w.graph.children().setAt(2, std::make_unique<UserScaleObject>(&w.graph, 0, 1, 1));
    GraphObject* numbered = w.graph.children().at(2);
    w.graph.updateScales();
    EXPECT_EQ(w.graph.children().at(2), numbered);
    EXPECT_EQ(w.kinds()[0], KindValueAxis);
}

// ---------------------------------------------------------------------------
// The numbered observation axis

TEST(NumberedAxisTest, LabelIntervalAndFormat) {
    // A line graph 4 inches wide (288 units at the scale 0.01) of undated
    // observations; the 8-unit character of the 12-point font.
    struct Case {
        const char* what;
        double start, step;
        int n;
        float format;
        double interval;
        Labels expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        // Step 1 (mantissa 1, r 0): no decimals; the last value 100 has 2
        // as its exponent, so the format is 2 + 1.001 = 3.001; per label
        // trunc((3 x 1.05 + 1) x 8 x 100 / 288) + 1 = 12 observations,
        // rounded up to 20. 99 intervals of 288 / 99.
        {"0 by 1, 100 observations", 0, 1, 100, 3.001f, 20,
         {{0, "0"}, {58, "20"}, {116, "40"}, {174, "60"}, {232, "80"}}},
        // 10 observations: the format 2.001 leaves room for every label.
        {"0 by 1, 10 observations", 0, 1, 10, 2.001f, 1,
         {{0, "0"}, {32, "1"}, {64, "2"}, {96, "3"}, {128, "4"}, {160, "5"}, {192, "6"},
          {224, "7"}, {256, "8"}, {288, "9"}}},
        // Step 0.25 (mantissa 2.5, r -1, not whole: r = -2): 2 decimals,
        // 1 + 2.2 = 3.2, plus 1 + 1.001 for the last value 10: 5.201; per
        // label trunc(6.25 x 8 x 40 / 288) + 1 = 7, even 8, past 5 so 10;
        // ten steps of 0.25 need one decimal less: 4.101, every 2.5.
        {"0 by 0.25, 40 observations", 0, 0.25, 40, 4.101f, 2.5,
         {{0, "0.0"}, {73, "2.5"}, {147, "5.0"}, {221, "7.5"}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnPainter d;
        d.graph.setSample(sample(FreqUndated, "1", c.n));
        d.graph.plotRect = ui::Rect{0, 0, 288, 300};
        d.graph.frameRect = ui::Rect{0, 0, 289, 301};
        d.graph.width = d.graph.frameWidth();
        d.graph.height = d.graph.frameHeight();
        d.graph.children().setAt(2,
                                 std::make_unique<UserScaleObject>(&d.graph, c.start, c.step, 0));
        auto* axis = static_cast<UserScaleObject*>(d.graph.children().at(2));
        axis->measure();
        EXPECT_FLOAT_EQ(axis->labelFormat, c.format);
        EXPECT_DOUBLE_EQ(axis->labelInterval, c.interval);
        axis->paint();
        EXPECT_EQ(labelsOf(axis->drawnLabels()), c.expected);
    }
}

TEST(NumberedAxisTest, TicksBelowTheFrame) {
    // Outside: trunc(3 + 1) = 4 long from the frame's bottom (301), a
    // labelled one 2 + 1 longer; labels 3 below an unlabelled tick's end.
    OnPainter d;
    d.graph.setSample(sample(FreqUndated, "1", 100));
    d.graph.plotRect = ui::Rect{0, 0, 288, 300};
    d.graph.frameRect = ui::Rect{0, 0, 289, 301};
    d.graph.width = d.graph.frameWidth();
    d.graph.children().setAt(2, std::make_unique<UserScaleObject>(&d.graph, 0, 1, 0));
    GraphObject* axis = d.graph.children().at(2);
    axis->measure();
    axis->paint();
    EXPECT_TRUE(d.hasLine(58, 301, 58, 308));
    EXPECT_TRUE(d.hasLine(2, 301, 2, 305));
    EXPECT_TRUE(d.hasText(58 - 8, 308, "20"));
    EXPECT_EQ(d.lineCount(), 100);
}

// ---------------------------------------------------------------------------
// Records

class AxisRecordTest : public WorkfileFileTest {
  protected:
    AxisRecordTest() : WorkfileFileTest("quarix-axrec-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installGraphRecordServices();
        setDefaultGraphFont();
        resetGlobalGraphDefaults();
    }
    void TearDown() override {
        WorkfileFileTest::TearDown();
        resetGlobalGraphDefaults();
    }
    // G: a line graph over 2001-2005 with its value and date axes made by
    // updateScales and a numbered axis in slot 6.
    void makeGraph() {
        auto* g = new Graph(GraphTypeLine);
        g->setSample(sample(FreqAnnual, "2001", 5));
        g->setSeriesCount(1);
        data_ = std::make_unique<Vector>(5);
        for (int k = 0; k < 5; ++k)
            data_->cells()[k] = k * k;
        g->series(0)->loadData(*g, *data_, 0, nullptr);
        g->updateScales();
        auto user = std::make_unique<UserScaleObject>(g, 1.5, 0.5, 1);
        user->labelInterval = 2.5;
        user->labelFormat = 4.1f;
        user->x = -700;
        user->width = 40000; // beyond 16 bits: stored as its low half
        g->children().append(std::move(user));
        EXPECT_EQ(g->rename(vstring("G"), 1, 1), 1) << pendingErrorCode();
    }
    Bytes saveAs(const char* name) {
        const std::string p = path(name);
        EXPECT_EQ(saveToFile(*currentWorkfile(), vstring(p.c_str())), 1) << pendingErrorCode();
        return readBytes(p);
    }
    // The record a child link of the saved graph G names.
    std::size_t childRecord(const Bytes& b, int slot, int& recordClass, int& total) {
        const std::size_t e = entryOf(b, "G");
        const std::size_t at = std::size_t(le32(b, e + 10));
        const std::size_t link = at + 66 + 18 * std::size_t(slot);
        recordClass = le16(b, link);
        total = le32(b, link + 2);
        return std::size_t(le32(b, link + 10));
    }
    std::unique_ptr<Vector> data_;
};

double le64(const Bytes& b, std::size_t at) {
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i)
        u = u << 8 | b[at + std::size_t(i)];
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

TEST_F(AxisRecordTest, TheAxisRecordsHoldTheirFields) {
    annualWorkfile("2001", "2005");
    makeGraph();
    const Bytes b = saveAs("axes.wf1");
    int cls = 0, total = 0;
    std::size_t r = childRecord(b, 0, cls, total);
    EXPECT_EQ(cls, 25);
    EXPECT_EQ(total, 68);
    EXPECT_EQ(le16(b, r), 0);      // no children
    EXPECT_EQ(le16(b, r + 14), 0); // display flags
    EXPECT_EQ(le16(b, r + 16), 0); // no font of its own
    EXPECT_EQ(le16(b, r + 66), 0); // the left axis
    childRecord(b, 1, cls, total);
    EXPECT_EQ(cls, 0); // an empty slot
    childRecord(b, 2, cls, total);
    EXPECT_EQ(cls, 26);
    EXPECT_EQ(total, 66);
    r = childRecord(b, 6, cls, total);
    EXPECT_EQ(cls, 27);
    EXPECT_EQ(total, 96);
    EXPECT_EQ(le32(b, r + 2), -700);
    EXPECT_EQ(le16(b, r + 10), static_cast<std::int16_t>(40000 - 65536));
    EXPECT_EQ(le16(b, r + 66), 1);
    EXPECT_EQ(le64(b, r + 68), 1.5);
    EXPECT_EQ(le64(b, r + 76), 0.5);
    EXPECT_EQ(le64(b, r + 84), 2.5);
    float format;
    std::memcpy(&format, &b[r + 92], 4);
    EXPECT_EQ(format, 4.1f);
}

TEST_F(AxisRecordTest, AxesReadBackAndSaveTheSameBytes) {
    annualWorkfile("2001", "2005");
    makeGraph();
    const Bytes first = saveAs("first.wf1");
    workfile* back = nullptr;
    ASSERT_EQ(open(path("first.wf1"), back), 0);
    auto* g = dynamic_cast<Graph*>(back->findObject("G", 0, false));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->children().count(), 7);
    auto* value = dynamic_cast<DataScaleObject*>(g->children().at(0));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->axis, AxisLeft);
    EXPECT_EQ(value->displayFlags, 0);
    EXPECT_EQ(g->children().at(1), nullptr);
    ASSERT_NE(g->children().at(2), nullptr);
    EXPECT_EQ(g->children().at(2)->kindCode(), KindObservationAxis);
    auto* user = dynamic_cast<UserScaleObject*>(g->children().at(6));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->startValue, 1.5);
    EXPECT_EQ(user->valueStep, 0.5);
    EXPECT_EQ(user->extraObs, 1);
    EXPECT_EQ(user->labelInterval, 2.5);
    EXPECT_EQ(user->labelFormat, 4.1f);
    EXPECT_EQ(user->x, -700);
    const Bytes second = saveAs("second.wf1");
    EXPECT_TRUE(first == second) << "sizes " << first.size() << " and " << second.size();
}

TEST_F(AxisRecordTest, DamagedAxisRecordsAreTheFileError) {
    annualWorkfile("2001", "2005");
    makeGraph();
    const Bytes good = saveAs("good.wf1");
    int cls = 0, total = 0;
    const std::size_t value = childRecord(good, 0, cls, total);
    const std::size_t user = childRecord(good, 6, cls, total);
    struct Case {
        const char* what;
        std::size_t offset;
        std::int16_t v;
    };
    const Case cases[] = {
        {"value axis child count", value, 32000},
        {"value axis negative child count", value, -1},
        {"numbered axis child count", user, 30000},
        {"axis number", value + 66, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        put16(bad, c.offset, c.v);
        writeBytes(path("bad.wf1"), bad);
        workfile* back = nullptr;
        EXPECT_EQ(open(path("bad.wf1"), back), err::NotWorkfileFormat);
        clearError();
    }
}

TEST_F(AxisRecordTest, AClonedGraphKeepsItsAxes) {
    annualWorkfile("2001", "2005");
    makeGraph();
    auto* g = dynamic_cast<Graph*>(currentWorkfile()->findObject("G", 0, false));
    ASSERT_NE(g, nullptr);
    std::unique_ptr<Graph> copy = g->cloneGraph(nullptr);
    ASSERT_NE(copy, nullptr);
    auto* value = dynamic_cast<DataScaleObject*>(copy->children().at(0));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->axis, AxisLeft);
    EXPECT_EQ(value->owner(), copy.get());
    auto* user = dynamic_cast<UserScaleObject*>(copy->children().at(6));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->startValue, 1.5);
    EXPECT_EQ(user->valueStep, 0.5);
    EXPECT_EQ(user->extraObs, 1);
}

TEST_F(AxisRecordTest, WritesTheFuzzSeedsWhenAsked) {
    const char* seedDir = std::getenv("QUARIX_FUZZ_SEED_DIR");
    if (seedDir == nullptr) GTEST_SKIP() << "QUARIX_FUZZ_SEED_DIR not set";
    annualWorkfile("2001", "2005");
    makeGraph();
    const Bytes b = saveAs("axes.wf1");
    const std::filesystem::path out(seedDir);
    writeBytes((out / "graph_with_axes.wf1").string(), b);
    int cls = 0, total = 0;
    Bytes bad = b;
    put16(bad, childRecord(b, 6, cls, total), 32000);
    writeBytes((out / "graph_axis_child_count_too_large.wf1").string(), bad);
}

} // namespace
