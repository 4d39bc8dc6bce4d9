// graph_text_test.cpp - texts and the legend: sizes, attached places, columns, entries, positions.
//
// Graphs are measured on a recording painter at 72 pixels an inch, so the
// measuring scale is 0.01 device units per layout unit and a 12-point font
// (-1200) becomes -12 pixels: the fixed metric gives it cells 15 high and
// characters 8 wide, 800 layout units each.
#include "graph/graph_text.h"

#include "core/pending_error.h"
#include "core/sample.h"
#include "ui/recording_painter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A graph of the type with named (empty) series on a recording painter.
struct Named {
    explicit Named(const std::vector<std::string>& names, int type = GraphTypeLine) : graph(type) {
        graph.attributes().syncState = 2;
        graph.dc()->attachDC(&painter);
        graph.setSample(sample(FreqUndated, "1", 3));
        graph.setSeriesCount(static_cast<int>(names.size()));
        for (std::size_t i = 0; i < names.size(); ++i)
            graph.attributes().seriesAttr(static_cast<int>(i), 1)->legendText =
                vstring(names[i].c_str());
    }
    ~Named() { graph.dc()->attachDC(nullptr); }
    // The measuring scale of a 72 dpi device, and the frame size.
    void atMeasuringScale() {
        graph.horizontalScale = graph.verticalScale = 72 / 7200.0f;
        graph.width = graph.frameWidth();
        graph.height = graph.frameHeight();
    }
    ui::RecordingPainter painter{ui::Rect{0, 0, 640, 480}};
    Graph graph;
};

TEST(GraphTextTest, TitlesSitCentredAboveTheGraph) {
    Named g({"A"});
    g.atMeasuringScale();
    auto* title = static_cast<GrTextObject*>(g.graph.addText("Title", 12, false, false));
    ASSERT_NE(title->ownFont(), nullptr);
    EXPECT_EQ(title->ownFont()->height, -1200);
    EXPECT_EQ(title->displayFlags & 4, 4);
    EXPECT_FALSE(g.graph.measured);
    title->measure();
    // "Title": 5 characters of 8 pixels, 4000 units; one line step of
    // (1200 x 1.15 + 100) = 1480 units.
    EXPECT_NEAR(title->width, 4000, 1);
    EXPECT_NEAR(title->height, 1480, 1);
    EXPECT_EQ(title->textWidth, -title->width);
    // At least 1440 units (a fifth of an inch) above the frame's top.
    EXPECT_EQ(title->y + title->height, -1440);
    EXPECT_EQ(title->x, (28800 - title->width) / 2);
}

TEST(GraphTextTest, BoxesRotationsAndSides) {
    struct Case {
        const char* what;
        bool boxed, left, right, below;
        int width, height;     // expected size, +-1
        int x, y;              // expected place; kFree where not attached
    };
    constexpr int kCentred = -99999;
    // "Ab": 16 pixels, 1600 units wide, 1480 high. A box adds 2 x 600
    // across (1200 / 4 + 300) and 2 x 375 down (1200 / 16 + 300).
    const std::vector<Case> cases = {
        {"plain below", false, false, false, true, 1600, 1480, kCentred,
         1800 + 21600 + 1800},
        {"boxed below", true, false, false, true, 2800, 2230, kCentred, 1800 + 21600 + 1800},
        {"along the left side", false, true, false, false, 1480, 1600, -1480 - 1080, kCentred},
        {"boxed along the right side", true, false, true, false, 1480 + 750, 1600 + 1200,
         28800 + 1080, kCentred},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Named g({"A"});
        g.atMeasuringScale();
        auto* t = static_cast<GrTextObject*>(g.graph.addText("Ab", 12, c.boxed, true));
        t->above = 0;
        t->below = c.below;
        t->alongLeft = c.left;
        t->alongRight = c.right;
        t->measure();
        EXPECT_NEAR(t->width, c.width, 1);
        EXPECT_NEAR(t->height, c.height, 1);
        EXPECT_EQ(t->ownFont()->escapement, c.left ? 900 : c.right ? 2700 : 0);
        if (c.x == kCentred) {
            EXPECT_EQ(t->x, (28800 - t->width) / 2);
        } else {
            EXPECT_NEAR(t->x, c.x, 1);
        }
        if (c.y == kCentred) {
            EXPECT_EQ(t->y, (21600 - t->height) / 2);
        } else {
            // Below: 1.5 x the graph's 1200-unit font + the height + 1800.
            EXPECT_EQ(t->y, c.y);
        }
        EXPECT_EQ(t->displayFlags & 4, 0);
    }
}

TEST(GraphTextTest, FreeTextsKeepTheirPlaceAndAtMostTwentyLines) {
    Named g({"A"});
    g.atMeasuringScale();
    std::string text;
    for (int i = 0; i < 25; ++i)
        text += "line   \r\n";
    auto* t = static_cast<GrTextObject*>(g.graph.addTextAt(text.c_str(), 500, -700, 0, false, 8, true));
    EXPECT_EQ(t->lines().size(), 20u);
    EXPECT_EQ(t->lines()[0], "line");
    t->measure();
    EXPECT_EQ(t->x, 500);
    EXPECT_EQ(t->y, -700);
    // Twenty steps of 1480 units.
    EXPECT_NEAR(t->height, 20 * 1480, 20);
    EXPECT_NEAR(t->width, 3200, 1);

    // A dropped title stays where it was dropped.
    auto* title = static_cast<GrTextObject*>(g.graph.addText("T", 0, false, true));
    title->measure();
    title->x = 1234;
    title->resetLayout();
    title->measure();
    EXPECT_EQ(title->x, 1234);
    EXPECT_EQ(title->freeLayout, 1);
    EXPECT_EQ(title->above, 0);
}

TEST(GraphTextTest, LegendColumns) {
    struct Case {
        const char* what;
        int type;
        std::vector<std::string> names;
        char columnsChar;
        int columns;
        int position;
    };
    const std::string thirty(30, 'x');
    const std::vector<Case> cases = {
        {"two short names", GraphTypeLine, {"GDP", "CPI"}, 'A', 2, LegendBelowCentre},
        {"eight names under 15 characters", GraphTypeLine,
         {"S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8"}, 'A', 3, LegendBelowCentre},
        {"five names", GraphTypeLine, {"S1", "S2", "S3", "S4", "S5"}, 'A', 2, LegendBelowCentre},
        {"a name of 30 characters", GraphTypeLine, {"S1", thirty}, 'A', 1, LegendBelowCentre},
        {"an empty name has no entry", GraphTypeLine, {"S1", "", "S3"}, 'A', 2, LegendBelowCentre},
        {"a given column count", GraphTypeLine, {"S1", "S2", "S3", "S4"}, '4', 4,
         LegendBelowCentre},
        {"an unknown column count is automatic", GraphTypeLine, {"S1", "S2"}, 'Z', 2,
         LegendBelowCentre},
        // The x series has no entry; the two y series go to the right side
        // in one column.
        {"an XY graph", GraphTypeXYLine, {"X", "Y1", "Y2"}, 'A', 1, LegendRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Named g(c.names, c.type);
        g.graph.assignSeriesAxes(false, -1);
        g.graph.attributes().legendColumns[0] = c.columnsChar;
        Legend legend(&g.graph);
        EXPECT_EQ(legend.columns, c.columns);
        EXPECT_EQ(g.graph.attributes().legendPosition, c.position);
        EXPECT_EQ(g.graph.attributes().legendColumns[1], 0);
        const char expectedChar = c.columnsChar >= '1' && c.columnsChar <= '5' ? c.columnsChar : 'A';
        EXPECT_EQ(g.graph.attributes().legendColumns[0], expectedChar);
    }
}

TEST(GraphTextTest, LegendEntriesOfXYGraphs) {
    Named pairs({"X1", "Y1", "X2", "", "", "Y3"}, GraphTypeXYPairs);
    EXPECT_EQ(pairs.graph.legendText(0), "(X1,Y1)");
    EXPECT_EQ(pairs.graph.legendText(1), "X2");
    EXPECT_EQ(pairs.graph.legendText(2), "Y3");
    EXPECT_EQ(pairs.graph.legendText(3), "");
    int lines, symbols;
    EXPECT_EQ(pairs.graph.legendEntryCount(lines, symbols), 3);

    // With one y series the XY graph shows no legend entry at all.
    Named single({"X", "Y"}, GraphTypeXYLine);
    single.graph.assignSeriesAxes(false, -1);
    EXPECT_EQ(single.graph.legendEntryCount(lines, symbols), 0);
    EXPECT_EQ(lines, 0);

    // A scatter draws symbols without lines.
    Named scatter({"X", "Y1", "Y2"}, GraphTypeScatter);
    scatter.graph.applyTypeDefaults();
    scatter.graph.assignSeriesAxes(false, -1);
    EXPECT_EQ(scatter.graph.legendEntryCount(lines, symbols), 2);
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(symbols, 2);
}

TEST(GraphTextTest, LegendLayoutAndPositions) {
    // Two entries "A" and "BB" in two columns: samples 2160 long, columns
    // 800 and 1600 wide; rows of trunc(15.5 / 0.01) = 1550 units.
    struct Case {
        int position;
        int x, y;
    };
    const int width = (2160 + 1350) * 2 + 800 + 1600;
    const int height = 1550 + 600;
    const std::vector<Case> cases = {
        {LegendBelowCentre, (28800 - width) / 2, 1320 + 1800 + 21600},
        {LegendBelowLeft, 0, 1320 + 1800 + 21600},
        {LegendBelowRight, 28800 - width, 1320 + 1800 + 21600},
        {LegendLeft, -2160 - width, 542 + (21600 - height) / 2},
        {LegendRight, 28800 + 2160, 542 + (21600 - height) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        Named g({"A", "BB"});
        g.atMeasuringScale();
        g.graph.attributes().legendPosition = c.position;
        g.graph.attributes().legendColumns[0] = '2';
        Legend legend(&g.graph);
        legend.measure();
        EXPECT_EQ(legend.rows, 1);
        EXPECT_EQ(legend.columns, 2);
        EXPECT_EQ(legend.sampleLength, 2160);
        EXPECT_EQ(legend.columnWidths[0], 800);
        EXPECT_EQ(legend.columnWidths[1], 1600);
        EXPECT_EQ(legend.width, width);
        EXPECT_EQ(legend.height, height);
        EXPECT_EQ(legend.x, c.x);
        EXPECT_EQ(legend.y, c.y);
    }
}

TEST(GraphTextTest, LegendSampleLengthsAndEmptyLegends) {
    Named none({});
    none.atMeasuringScale();
    Legend empty(&none.graph);
    empty.measure();
    EXPECT_EQ(empty.rows, 0);
    EXPECT_EQ(empty.height, 600);

    // Five line entries: 2160 x 1.5 = 3240 (the longest); one column of
    // five rows.
    Named five({"1", "2", "3", "4", "5"});
    five.atMeasuringScale();
    five.graph.attributes().legendColumns[0] = '1';
    Legend legend(&five.graph);
    legend.measure();
    EXPECT_EQ(legend.sampleLength, 3240);
    EXPECT_EQ(legend.rows, 5);

    // Entries without lines have short samples.
    for (int i = 0; i < 5; ++i)
        five.graph.attributes().seriesAttr(i, 1)->lineByte |= 0x80;
    legend.measure();
    EXPECT_EQ(legend.sampleLength, 1296);
}

TEST(GraphTextTest, LegendUserPositionsAndStoredPlace) {
    Named g({"A", "B"});
    g.atMeasuringScale();
    GrAttributes& a = g.graph.attributes();
    a.legendPosition = LegendAtUserPosition;
    setFieldText(a.legendPlacement[0], "60");
    setFieldText(a.legendPlacement[1], "1.5");
    Legend legend(&g.graph);
    // 60 inches is off the page: x stays; y is 1.5 inches.
    EXPECT_EQ(legend.x, 0);
    EXPECT_EQ(legend.y, 10800);
    legend.x = 10090;
    legend.y = 24720;
    legend.storePosition();
    EXPECT_EQ(fieldText(a.legendPlacement[0]), "1.40");
    EXPECT_EQ(fieldText(a.legendPlacement[1]), "3.43");
    // A dragged legend becomes a user-placed one.
    a.legendPosition = LegendBelowCentre;
    legend.resetLayout();
    EXPECT_EQ(a.legendPosition, LegendAtUserPosition);
    // Removing the legend only hides it.
    legend.removeFromGraph();
    EXPECT_EQ(a.legendShown, 0);
}

bool logHas(const ui::RecordingPainter& painter, const std::string& line) {
    for (const std::string& l : painter.lines())
        if (l == line) return true;
    return false;
}

TEST(GraphTextTest, PaintedTitles) {
    struct Case {
        const char* what;
        bool boxed;
        std::vector<std::string> expected;
    };
    // At 0.01 pixels a unit the title "Ab" sits at (13600, -2920), 16 x 15
    // pixels: drawn at (136, -29), half of (14.8 - 15) lower, which is 0.
    // Boxed it is 2800 x 2230 at (13000, -3670): the box runs from (130,
    // -37) to (130 + 28, -37 + 22 + 1), the text 6 and 4 pixels in.
    const std::vector<Case> cases = {
        {"plain", false, {"font -12 400 Arial", "text 136 -29 \"Ab\""}},
        {"boxed", true, {"pen solid 1 (0,0,0)", "rect 130 -37 158 -14", "text 136 -33 \"Ab\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Named g({"A"});
        g.atMeasuringScale();
        auto* title = static_cast<GrTextObject*>(g.graph.addText("Ab", 12, c.boxed, true));
        title->measure();
        g.painter.clear();
        title->paint();
        for (const std::string& line : c.expected)
            EXPECT_TRUE(logHas(g.painter, line)) << line << "\n" << g.painter.text();
        // The first paint fixes the natural width.
        EXPECT_NEAR(title->squeeze, 1, 1e-6);
        EXPECT_EQ(title->textWidth, title->width - (c.boxed ? 1200 : 0));
    }
}

TEST(GraphTextTest, StoredWidthsSqueezeOnlyBeyondHalfAPercent) {
    struct Case {
        int storedWidth;
        double squeeze;
        const char* drawn;
    };
    // 1606 is 0.4% wider than the natural 1600 and is drawn plainly at
    // x = (28800 - 1606) / 2 = 13597, 136 pixels; 1632 is 2% wider and
    // stretches the text.
    const std::vector<Case> cases = {
        {1606, 1.00375, "text 136 -29 \"Ab\""},
        {1632, 1.02, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedWidth);
        Named g({"A"});
        g.atMeasuringScale();
        auto* title = static_cast<GrTextObject*>(g.graph.addText("Ab", 12, false, true));
        title->textWidth = c.storedWidth;
        title->measure();
        EXPECT_EQ(title->width, 1600);
        g.painter.clear();
        title->paint();
        EXPECT_EQ(title->width, c.storedWidth);
        EXPECT_NEAR(title->squeeze, c.squeeze, 1e-6);
        if (c.drawn) {
            EXPECT_TRUE(logHas(g.painter, c.drawn)) << g.painter.text();
        } else {
            EXPECT_FALSE(logHas(g.painter, "text 136 -29 \"Ab\"")) << g.painter.text();
        }
    }
}

TEST(GraphTextTest, PaintedLegend) {
    // The legend of "A" and "BB" below the graph at (9690, 24720), 9420
    // units wide: in pixels from (96, 247) to 191; the box is one row of 15
    // plus 2 x trunc(3 points + 1) = 6 (a point being 0.99999998 pixels at
    // the float scale). Texts start 30 pixels in, 3 below the top; the
    // second column 43 pixels further right.
    Named g({"A", "BB"});
    g.atMeasuringScale();
    g.graph.attributes().legendColumns[0] = '2';
    Legend legend(&g.graph);
    legend.measure();
    g.painter.clear();
    legend.paint();
    EXPECT_TRUE(logHas(g.painter, "rect 96 247 191 268")) << g.painter.text();
    EXPECT_TRUE(logHas(g.painter, "text 126 250 \"A\"")) << g.painter.text();
    EXPECT_TRUE(logHas(g.painter, "text 169 250 \"BB\"")) << g.painter.text();
    EXPECT_EQ(legend.height, 2100);
    EXPECT_EQ(fieldText(g.graph.attributes().legendPlacement[0]), "1.35");
    EXPECT_EQ(fieldText(g.graph.attributes().legendPlacement[1]), "3.43");
}

} // namespace
