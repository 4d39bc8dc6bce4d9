// bar_painters_test.cpp - the bar geometry and the bar, spike, error-bar, high-low and pie
// painters.
//
// Each painter is run on a laid-out graph whose plot and value axis are then
// fixed by hand, so that every drawn coordinate can be worked out on paper:
// the plot runs from x = 10 to 130 (120 units) and y = 100 to 300, a
// point is 1.5625 device units (a scale of 1/64 unit a layout unit, exact
// in binary), series pens are one unit wide, and the left axis puts v at
// trunc(200.5 - 10 v): zero at 200, 1 at 190, -1 at 210. The recorded
// draw calls are compared with the figures worked out in the comments.
#include "graph/bar_painters.h"
#include "graph/graph_object.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/matrix.h"
#include "ui/recording_painter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A graph of the type on a recording painter with its series loaded,
// measured, and then given the plot and axis described above.
struct Painted {
    Painted(int type, const std::vector<std::vector<double>>& columns,
            void (*configure)(GrAttributes&) = nullptr)
        : graph(type) {
        graph.attributes().syncState = 2;
        graph.attributes().spaceBars = 0;
        graph.attributes().indent = 0;
        if (configure) configure(graph.attributes());
        graph.dc()->attachDC(&painter);
        const int n = static_cast<int>(columns[0].size());
        graph.setSample(sample(FreqUndated, "1", n));
        graph.setSeriesCount(static_cast<int>(columns.size()));
        for (std::size_t i = 0; i < columns.size(); ++i) {
            auto v = std::make_unique<Vector>(n);
            for (int k = 0; k < n; ++k)
                v->cells()[k] = columns[i][static_cast<std::size_t>(k)];
            graph.series(static_cast<int>(i))->loadData(graph, *v, 0, nullptr);
            data.push_back(std::move(v));
        }
        graph.measureGraph();
        graph.horizontalScale = graph.verticalScale = 1.0f / 64;
        graph.framePenWidth = 1;
        graph.plotRect = ui::Rect{10, 100, 130, 300};
        for (int side : {AxisLeft, AxisRight}) {
            AxisScale::Computed& c = graph.attributes().axes[side].computed;
            c.scaleFactor = -10;
            c.scaleOffset = 200.5;
            c.isLog = 0;
            c.firstTick = 0;
            c.axisMax = 10;
            c.labelFormat = 3;
        }
        for (int i = 0; i < graph.seriesCount; ++i)
            graph.series(i)->bind();
        painter.clear();
    }
    ~Painted() { graph.dc()->attachDC(nullptr); }

    // The calls that put something on the device, one a line.
    std::string drawn() const {
        std::string out;
        for (const std::string& line : painter.lines())
            for (const char* head : {"move ", "line ", "rect ", "ellipse ", "pie ", "text "})
                if (line.rfind(head, 0) == 0) out += line + "\n";
        return out;
    }
    // The lines of the log that start with head.
    std::string only(const std::string& head) const {
        std::string out;
        for (const std::string& line : painter.lines())
            if (line.rfind(head, 0) == 0) out += line + "\n";
        return out;
    }

    ui::RecordingPainter painter;
    Graph graph;
    std::vector<std::unique_ptr<Vector>> data;
};

class BarPaintersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        setDefaultGraphFont();
        resetGlobalGraphDefaults();
    }
    void TearDown() override {
        clearError();
        resetGlobalGraphDefaults();
    }
};

// ---------------------------------------------------------------------------
// Geometry

TEST_F(BarPaintersTest, GeometryOfTheSlots) {
    struct Case {
        const char* what;
        int type;
        int series;
        int width; // plot width
        bool spaceBars, indent, stacked;
        int slots;
        double barWidth, gap;
        int indentUnits;
    };
    const Case cases[] = {
        // 10 slots, c = 10 + 11 / 2 = 15.5; 0.2 x 100 = 20 keeps the gaps:
        // w = trunc(100 / 15.5) = 6, g = (100 - 60 + 0.1) / 11; no indent.
        {"spaced", GraphTypeBar, 1, 100, true, true, false, 10, 6, 40.1 / 11, 0},
        // 0.2 x 70 = 14 < 15.5: no gaps, r = floor(1.4) = 1, w = 68 / 10.
        {"spaced but narrow, indented", GraphTypeBar, 1, 70, true, true, false, 10, 6.8, 0, 1},
        {"spaced but narrow", GraphTypeBar, 1, 70, true, false, false, 10, 7, 0, 0},
        // Two series side by side: 20 slots, c = 25.5, w = trunc(200 / 25.5).
        {"two series side by side", GraphTypeBar, 2, 200, true, false, false, 20, 7,
         (200 - 140 + 0.1) / 11, 0},
        // Stacked: one slot an observation.
        {"stacked", GraphTypeBar, 2, 200, false, false, true, 10, 20, 0, 0},
        // Without space bars: w = 100 / 20, not truncated.
        {"unspaced with an indent", GraphTypeBar, 2, 103, false, true, false, 20, (103 - 4) / 20.0,
         0, 2},
        // Spikes never have gaps, whatever space bars says.
        {"spikes", GraphTypeSpike, 1, 100, true, false, false, 10, 10, 0, 0},
        // High-low always wants gaps and has one slot an observation.
        {"high-low", GraphTypeHighLow, 4, 100, false, false, false, 10, 6, 40.1 / 11, 0},
        {"error bars", GraphTypeErrorBar, 3, 100, false, false, false, 10, 6, 40.1 / 11, 0},
        // Bar-and-lines: one slot an observation, c = 15.5 of 60: dropped.
        {"bar and lines, narrow", GraphTypeBarLines, 2, 60, true, false, false, 10, 6, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<double>> columns(static_cast<std::size_t>(c.series),
                                                 std::vector<double>(10, 1.0));
        Painted p(c.type, columns);
        p.graph.attributes().spaceBars = c.spaceBars;
        p.graph.attributes().indent = c.indent;
        p.graph.attributes().stacked = c.stacked;
        p.graph.plotRect = ui::Rect{0, 0, c.width, 100};
        const Graph::BarGeometry g = p.graph.barGeometry();
        EXPECT_EQ(g.slotCount, c.slots);
        EXPECT_DOUBLE_EQ(g.width, c.barWidth);
        EXPECT_NEAR(g.gap, c.gap, 1e-12);
        EXPECT_EQ(g.indent, c.indentUnits);
    }
}

// ---------------------------------------------------------------------------
// Bars

TEST_F(BarPaintersTest, StackedBarsStandOnEachOtherAndAdvanceOncePerObservation) {
    Painted p(GraphTypeStackedBar, {{1, 3, 2}, {2, 1, 4}});
    ASSERT_TRUE(p.graph.isStacked());
    p.graph.paintBars();
    // Three slots of w = 40, bars m = 41 wide. Series 0 at 1, 3, 2 is at
    // 190, 170, 180; series 1 stacked on it at 3, 4, 6: 170, 160, 140.
    // Each bar covers top to bottom + 1; the zero line runs across at 200.
    EXPECT_EQ(p.drawn(), "move 10 200\n"
                         "line 130 200\n"
                         "rect 10 190 51 201\n"
                         "rect 10 170 51 191\n"
                         "rect 50 170 91 201\n"
                         "rect 50 160 91 171\n"
                         "rect 90 180 131 201\n"
                         "rect 90 140 131 181\n");
    // Series 0's brush before each of its bars, series 1's before its own.
    EXPECT_EQ(p.only("brush solid"), "brush solid (0,0,255)\n"
                                     "brush solid (255,0,0)\n"
                                     "brush solid (0,0,255)\n"
                                     "brush solid (255,0,0)\n"
                                     "brush solid (0,0,255)\n"
                                     "brush solid (255,0,0)\n");
    // The bar pen (frame pen width / 2 + 1) first, the frame pen at the end,
    // and the background back to transparent.
    const std::vector<std::string>& log = p.painter.lines();
    EXPECT_EQ(log.front(), "background opaque");
    EXPECT_EQ(log[1], "pen solid 1 (0,0,0)");
    EXPECT_EQ(log.back(), "background transparent");
    EXPECT_EQ(log[log.size() - 2], "pen solid 1 (0,0,0)");
}

TEST_F(BarPaintersTest, BarsSideBySideWithAMissingValue) {
    Painted p(GraphTypeBar, {{1, -1}, {2, NA}});
    p.graph.paintBars();
    // Four slots of 30, bars 31 wide; the negative bar hangs from zero.
    EXPECT_EQ(p.drawn(), "move 10 200\n"
                         "line 130 200\n"
                         "rect 10 190 41 201\n"
                         "rect 40 180 71 201\n"
                         "rect 70 200 101 211\n");
}

TEST_F(BarPaintersTest, PrintedBarsAreFirstDrawnWhiteWithAnOutline) {
    Painted p(GraphTypeBar, {{1, 2}});
    p.graph.dc()->printing = 1;
    p.graph.paintBars();
    EXPECT_EQ(p.only("rect "), "rect 10 190 71 201\n"
                               "rect 10 190 71 201\n"
                               "rect 70 180 131 201\n"
                               "rect 70 180 131 201\n");
    EXPECT_EQ(p.only("brush solid"), "brush solid (255,255,255)\n"
                                     "brush solid (0,0,255)\n"
                                     "brush solid (255,255,255)\n"
                                     "brush solid (0,0,255)\n");
}

TEST_F(BarPaintersTest, BarsOnTwoValueAxesStandOnThePlotBottom) {
    struct Case {
        const char* what;
        int type;
        const char* expected;
    };
    // Series 0 at 1 on the left axis, series 1 at 2 on the right one.
    const Case cases[] = {
        // Two slots of 60; no zero line, both bars from the bottom (300).
        {"bars", GraphTypeBar, "rect 10 190 71 301\nrect 70 180 131 301\n"},
        // Bar-and-lines draws series 0 alone as bars, one slot of 120,
        // from zero; the other series is left to the line painter.
        {"bar and lines", GraphTypeBarLines, "move 10 200\nline 130 200\nrect 10 190 131 201\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Painted p(c.type, {{1}, {2}}, [](GrAttributes& a) {
            GrSeriesAttr* right = a.seriesAttr(1, 1);
            right->axis = right->requestedAxis = AxisRight;
        });
        ASSERT_EQ(p.graph.attributes().axes[AxisRight].computed.seriesCount, 1);
        p.graph.paintBars();
        // The line painter draws after the bars; only what comes before counts.
        std::string bars;
        for (const std::string& line : p.painter.lines()) {
            if (line == "background transparent") break;
            for (const char* head : {"move ", "line ", "rect "})
                if (line.rfind(head, 0) == 0) bars += line + "\n";
        }
        EXPECT_EQ(bars, c.expected);
    }
}

TEST_F(BarPaintersTest, BarLabels) {
    struct Case {
        const char* what;
        bool above;
        const char* expected;
    };
    // Two bars of w = 60 at 1 and -2 (190 and 220). Label format 3 is a
    // whole number: k = 4, t = 3, h = trunc(1.35 x 60 / 4) = 20, a font 20
    // high whose characters are 10 wide. The values take format 5.1.
    const Case cases[] = {
        // Above: 190 - 20 - trunc(3.125) = 167 over the positive bar,
        // 220 + 1 + 3 = 224 under the negative one; centred on 40 and 100.
        {"above", true,
         "rect 10 190 71 201\n"
         "text 25 167 \"1.0\"\n"
         "rect 70 200 131 221\n"
         "text 80 224 \"-2.0\"\n"},
        // Inside: d = trunc(4.6875 + 20 / 4) = 9; 190 + 1 + 9 = 200 and
        // 220 - 20 - 9 = 191, each on a white box: e = trunc(60 - 30 -
        // 4.6875 - 1) / 2 = 12 (7 for the longer text), from trunc(y -
        // 1.5625) to trunc(y + 22.5625).
        {"inside", false,
         "rect 10 190 71 201\n"
         "rect 22 198 59 222\n"
         "text 25 200 \"1.0\"\n"
         "rect 70 200 131 221\n"
         "rect 77 189 124 213\n"
         "text 80 191 \"-2.0\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Painted p(GraphTypeBar, {{1, -2}});
        p.graph.attributes().barLabelAbove = c.above;
        p.graph.attributes().barLabelInside = !c.above;
        p.graph.attributes().axes[AxisLeft].computed.firstTick = 1; // no zero line
        p.graph.paintBars();
        EXPECT_EQ(p.drawn(), c.expected);
        EXPECT_NE(p.painter.text().find("font 20 400 Arial\n"), std::string::npos);
        EXPECT_NE(p.painter.text().find("font restore\n"), std::string::npos);
    }
}

// ---------------------------------------------------------------------------
// Spikes

TEST_F(BarPaintersTest, Spikes) {
    struct Case {
        const char* what;
        bool stacked;
        const char* expected;
    };
    // Series 0 at 1, -1, 2 (190, 210, 180), series 1 at 3, NA, 1. The pen
    // is 1 wide, so u = 0: a spike above the base ends on it, one below it
    // one unit short of it (201).
    const Case cases[] = {
        // Six slots of 20, the first spike at 10 + 10.
        {"side by side", false,
         "move 10 200\nline 130 200\n"
         "move 20 190\nline 20 200\n"
         "move 40 170\nline 40 200\n"
         "move 60 210\nline 60 201\n"
         "move 100 180\nline 100 200\n"
         "move 120 190\nline 120 200\n"},
        // One slot of 40 an observation, the spikes in its middle; series 1
        // (stacked at 4, -1 + NA, 3: 160, none, 170) starts on series 0's.
        {"stacked", true,
         "move 10 200\nline 130 200\n"
         "move 30 190\nline 30 200\n"
         "move 30 160\nline 30 190\n"
         "move 70 210\nline 70 201\n"
         "move 110 180\nline 110 200\n"
         "move 110 170\nline 110 180\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Painted p(GraphTypeSpike, {{1, -1, 2}, {3, NA, 1}});
        p.graph.attributes().stacked = c.stacked;
        for (int i = 0; i < 2; ++i)
            p.graph.series(i)->bind();
        p.graph.paintSpikes();
        EXPECT_EQ(p.drawn(), c.expected);
        EXPECT_EQ(p.painter.lines().front(), "background opaque");
        EXPECT_EQ(p.painter.lines().back(), "background transparent");
    }
}

// ---------------------------------------------------------------------------
// Error bars and high-low

TEST_F(BarPaintersTest, ErrorBars) {
    // Two observations, spaced: c = 2 + 1.5, w = trunc(120 / 3.5) = 34,
    // g = (120 - 68 + 0.1) / 3 = 17.37, h = 17. Bars start at 27.37 and
    // 78.73. First: 5 over 1 (150, 190) joined at 44, the middle 3 (170)
    // marked by a circle of half-size trunc((1.17 + 0.25) / 2 + 2.5625) = 3.
    // Second: 3 under 4 (170 below 160): stubs of 17 down from 170 and up
    // from 160; no middle value.
    Painted p(GraphTypeErrorBar, {{5, 3}, {1, 4}, {3, NA}});
    ASSERT_EQ(p.graph.plottedSeriesCount, 3);
    p.graph.paintErrorBars();
    EXPECT_EQ(p.drawn(), "move 27 150\nline 61 150\n"
                         "move 27 190\nline 61 190\n"
                         "move 44 150\nline 44 190\n"
                         "ellipse 41 167 48 174\n"
                         "move 44 170\n"
                         "move 78 170\nline 112 170\n"
                         "move 78 160\nline 112 160\n"
                         "move 95 170\nline 95 187\n"
                         "move 95 160\nline 95 143\n");
}

TEST_F(BarPaintersTest, HighLowWithOpenAndClose) {
    // Three observations: c = 3 + 2, w = 24, g = (120 - 72 + 0.1) / 4 =
    // 12.025, h = trunc(25 / 2) = 12; bars start at 22.03, 58.05, 94.08.
    // High 5, 6, 4; low 2, 3, NA; open 3, 4, NA; close 4, 5, 3. The high-low
    // line at x + h, the close from x + h to x + 2h + 1, the open from x
    // to x + h; without a low, a stub of h down from the high.
    Painted p(GraphTypeHighLow, {{5, 6, 4}, {2, 3, NA}, {3, 4, NA}, {4, 5, 3}});
    ASSERT_EQ(p.graph.plottedSeriesCount, 4);
    p.graph.paintHighLow();
    EXPECT_EQ(p.drawn(), "move 34 150\nline 34 180\n"
                         "move 34 160\nline 47 160\n"
                         "move 22 170\nline 34 170\n"
                         "move 70 140\nline 70 170\n"
                         "move 70 150\nline 83 150\n"
                         "move 58 160\nline 70 160\n"
                         "move 106 160\nline 106 172\n"
                         "move 106 170\nline 119 170\n");
}

TEST_F(BarPaintersTest, HighLowWithThreeSeriesTakesTheThirdAsTheCloseAndSwapsOnAnInvertedAxis) {
    // One observation: c = 1 + 1, w = 60, g = (120 - 60 + 0.1) / 2 = 30.05,
    // h = 30; the bar starts at 40.05. The axis is inverted but the
    // transform is the hand-made one, so series 0 (at 2, 180) lies below
    // series 1 (at 5, 150) and after the exchange they are joined.
    Painted p(GraphTypeHighLow, {{2}, {5}, {4}});
    p.graph.attributes().axes[AxisLeft].inverted = 1;
    p.graph.paintHighLow();
    EXPECT_EQ(p.drawn(), "move 70 150\nline 70 180\n"
                         "move 70 160\nline 101 160\n");
}

// ---------------------------------------------------------------------------
// Pies

TEST_F(BarPaintersTest, PieGridRowsAndColumns) {
    struct Case {
        int n, rows, columns;
    };
    const Case cases[] = {{1, 1, 1},  {3, 1, 3},  {4, 2, 2},  {8, 2, 4},  {9, 3, 3},
                          {10, 2, 5}, {11, 3, 4}, {15, 3, 5}, {16, 4, 4}, {30, 5, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const PieGrid g = pieGrid(c.n, 600, 400, 0);
        EXPECT_EQ(g.rows, c.rows);
        EXPECT_EQ(g.columns, c.columns);
    }
    EXPECT_EQ(pieGrid(0, 600, 400, 0).rows, 0);
    EXPECT_EQ(pieGrid(3, 0, 400, 0).rows, 0);
}

TEST_F(BarPaintersTest, PieGridSizes) {
    // 7 pies on 600 x 400: 2 rows of 4, wide (8 < 12): v = 15, t = 120,
    // u = 106, gx = (600 - 480) / 3 = 40, gy = 106 x 40 / 120 = 35. Half
    // sizes 60 and 53. Margins (400 - 212 - 35) / 2 = 76 and 0; the last row
    // lacks one pie and moves right by (120 + 40) / 2.
    PieGrid g = pieGrid(7, 600, 400, 0);
    EXPECT_EQ(g.width, 120);
    EXPECT_EQ(g.height, 106);
    EXPECT_EQ(g.gapX, 40);
    EXPECT_EQ(g.gapY, 35);
    EXPECT_EQ(g.top, 76);
    EXPECT_EQ(g.left, 0);
    EXPECT_EQ(g.lastRowShift, 80);
    // Labels 50 high: gy grows from 35 to 50.
    EXPECT_EQ(pieGrid(7, 600, 400, 50).gapY, 50);
    // ... but not while the rows would not fit: on 600 x 240, u = 64 and gy
    // stops at 107, where (240 - 128 - 107) / 2 = 2 rows; then labels of
    // 200 add d = 93 to both gaps and take min(46, 69) off the sizes.
    g = pieGrid(7, 600, 240, 200);
    EXPECT_EQ(g.gapY, 200);
    EXPECT_EQ(g.gapX, 133);
    EXPECT_EQ(g.width, 74);
    EXPECT_EQ(g.height, 18);
    // Tall, one pie with labels 20 high on 600 x 401: v = 3, u = 401, t =
    // floor(2.25 x 600 / 3) = 450, gy = e = 20, gx = 450 x 20 / 401 = 22;
    // halves 225 and 200, the odd unit of 401 into gy.
    g = pieGrid(1, 600, 401, 20);
    EXPECT_EQ(g.width, 450);
    EXPECT_EQ(g.height, 400);
    EXPECT_EQ(g.gapY, 21);
    EXPECT_EQ(g.gapX, 22);
    // Labels taller than the gap: 2 rows of 2 on 400 x 400 (tall): v = 7,
    // u = 171, t = 128, gy = 58, gx = 43; e = 70 adds d = 12 to both gaps and
    // takes min(6, 6) = 6 off the sizes: 122 x 165, halves 61 and 82, the
    // odd unit into gy.
    g = pieGrid(4, 400, 400, 70);
    EXPECT_EQ(g.width, 122);
    EXPECT_EQ(g.height, 164);
    EXPECT_EQ(g.gapX, 55);
    EXPECT_EQ(g.gapY, 71);
}

TEST_F(BarPaintersTest, PieSlices) {
    struct Case {
        const char* what;
        double a, b, c;
        const char* expected;
    };
    // One pie: tall grid, v = 3, u = 3 x 200 / 3 = 200, t = floor(2.25 x
    // 120 / 3) = 90: a box 45 x 2 wide and 100 x 2 high, centred: from
    // x = 25, y = 100, its centre at (70, 200). J = 2500 / 45, so the
    // radial points lie 2500 across and J x 100 = 5555.6 up or down from
    // the centre.
    const Case cases[] = {
        // 1, 1, 2 of 4: from pi (left) clockwise to pi/2 (up), to 0
        // (right), to -pi (left again).
        {"three slices", 1, 1, 2,
         "pie 25 100 115 300, 70 -5356, -2430 200\n"
         "pie 25 100 115 300, 2570 200, 70 -5356\n"
         "pie 25 100 115 300, -2430 200, 2570 200\n"},
        // A negative value takes no part: 2 of 4 and 2 of 4.
        {"a negative value", 2, -5, 2,
         "pie 25 100 115 300, 2570 200, -2430 200\n"
         "pie 25 100 115 300, -2430 200, 2570 200\n"},
        {"nothing positive", -1, 0, NA, ""},
        {"all missing", NA, NA, NA, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Painted p(GraphTypePie, {{c.a}, {c.b}, {c.c}});
        p.graph.paintPies();
        EXPECT_EQ(p.only("pie "), c.expected);
        EXPECT_EQ(p.painter.lines().back(), "brush hollow");
    }
}

TEST_F(BarPaintersTest, PieLabelsAndBrushes) {
    // Two pies labelled "1" and "2" in the graph's font, made 19 high (24
    // with its leading, characters 12 wide): e = trunc(4.3 x 1.5625 + 24)
    // = 30. One row of two is wide: v = 7, t = 360 / 7 = 51, u = 800 / 7 =
    // 114, gx = 120 - 102 = 18, gy = 114 x 18 / 51 = 40 > e. Halves 25 and
    // 57; margins (200 - 114) / 2 = 43 and (120 - 100 - 18) / 2 = 1. The
    // labels fit (68 >= 2 x 12) and stand trunc(3.125) below the pies,
    // centred on 36 and 104.
    Painted p(GraphTypePie, {{1, 3}, {1, NA}}, [](GrAttributes& a) { a.labelPie = 1; });
    const int lineHeight = p.graph.dc()->lineHeight, digitWidth = p.graph.dc()->digitWidth;
    p.graph.paintPies();
    // The layout's measures of the drawing context are left as they were.
    EXPECT_EQ(p.graph.dc()->lineHeight, lineHeight);
    EXPECT_EQ(p.graph.dc()->digitWidth, digitWidth);
    EXPECT_FALSE(p.graph.createdFont.held);
    EXPECT_EQ(p.only("text "), "text 30 260 \"1\"\ntext 98 260 \"2\"\n");
    // J = 2500 / 25 = 100: 2500 across. The first pie has two slices of
    // 1 each, the second one whole slice.
    EXPECT_EQ(p.only("pie "), "pie 11 143 61 257, 2536 200, -2464 200\n"
                              "pie 11 143 61 257, -2464 200, 2536 200\n"
                              "pie 79 143 129 257, -2396 200, -2396 200\n");
    EXPECT_EQ(p.only("brush solid"),
              "brush solid (0,0,255)\nbrush solid (255,0,0)\nbrush solid (0,0,255)\n");
}

} // namespace
