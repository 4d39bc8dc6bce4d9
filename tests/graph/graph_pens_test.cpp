// graph_pens_test.cpp - dash patterns, symbols, grey and hatched fills and backgrounds, as recorded
// draw calls.
//
// The graph draws at 72 pixels per inch with one pixel per point
// (horizontal and vertical scale 0.01), so a series of width index 2
// (0.75 point) has a one-pixel pen and symbols of half-width
// trunc((0.75 + 0.25) / 2 + 1 + 1) = 2.
#include "graph/graph_pens.h"

#include "ui/recording_painter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GraphPensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setDefaultGraphFont();
        resetGlobalGraphDefaults();
        graph = std::make_unique<Graph>(GraphTypeLine);
        graph->dc()->attachDC(&painter);
        graph->horizontalScale = graph->verticalScale = 0.01f;
        graph->setSeriesCount(12);
    }
    void TearDown() override {
        graph.reset();
        resetGlobalGraphDefaults();
    }
    GrSeriesAttr& series(int n) { return *graph->attributes().seriesAttr(n, 1); }
    // The draw calls so far, pens and brushes left out.
    std::string geometry() const {
        std::string out;
        for (const std::string& line : painter.lines())
            if (line.rfind("move", 0) == 0 || line.rfind("line", 0) == 0) out += line + "\n";
        return out;
    }

    ui::RecordingPainter painter{ui::Rect{0, 0, 200, 100}};
    std::unique_ptr<Graph> graph;
};

TEST_F(GraphPensTest, DashGeometry) {
    graph->dc()->colour = 0; // black and white: patterns
    struct Case {
        int pattern;
        int dash2, dot2, gap2, dots;
    };
    // u = 0.25 + 0.1 + 0.3 + 0.225 = 0.875, u^2 = 0.765625;
    // dash2 = ((4.25 - P / 4) P^2 + 34 P - 24) u^2 (P 4: 164 u^2, P 6: 279 u^2),
    // dot2 = 14 u^2, gap2 = 2.5 + 4.15 + 1.5.
    const Case cases[] = {
        {1, 10, 10, 8, 0}, {7, 257, 10, 8, 1}, {4, 125, 10, 8, 2}, {6, 213, 10, 8, 3}};
    for (const Case& c : cases) {
        series(0).lineByte = static_cast<std::uint8_t>(c.pattern);
        GraphLine line(*graph, series(0), 0);
        EXPECT_EQ(line.solid, 0) << c.pattern;
        EXPECT_EQ(line.dashLength2, c.dash2) << c.pattern;
        EXPECT_EQ(line.dotLength2, c.dot2) << c.pattern;
        EXPECT_EQ(line.gapLength2, c.gap2) << c.pattern;
        EXPECT_EQ(line.dotCount, c.dots) << c.pattern;
        EXPECT_EQ(line.penWidth, 1);
    }
}

TEST_F(GraphPensTest, ADottedLineGoesDownAndUpEveryFewPixels) {
    graph->dc()->colour = 0;
    series(0).lineByte = 1;
    GraphLine line(*graph, series(0), 0);
    painter.clear();
    line.moveTo(0, 0);
    line.lineTo(20, 0);
    // On: 3 pixels (4^2 + 1 > 10), off: 2 pixels (3^2 + 1 > 8).
    EXPECT_EQ(geometry(), "move 0 0\nline 3 0\nmove 5 0\nline 8 0\nmove 10 0\nline 13 0\n"
                          "move 15 0\nline 18 0\nmove 20 0\n");
}

TEST_F(GraphPensTest, ColourLinesAreSolid) {
    series(0).lineByte = 3;
    series(0).lineColour = ui::rgb(255, 0, 0);
    GraphLine line(*graph, series(0), 0);
    EXPECT_EQ(line.solid, 1);
    painter.clear();
    line.moveTo(0, 0);
    line.lineTo(20, 5);
    EXPECT_EQ(painter.text(), "move 0 0\nline 20 5\n");
    // Patterns always: patterned even in colour.
    graph->attributes().patternAlways = 1;
    EXPECT_EQ(GraphLine(*graph, series(0), 0).solid, 0);
    series(0).lineByte = 0;
    EXPECT_EQ(GraphLine(*graph, series(0), 0).solid, 1);
}

TEST_F(GraphPensTest, BlackInAnEnhancedMetafileIsNearlyBlack) {
    graph->dc()->deviceKind = DeviceEnhancedMetafile;
    series(0).lineColour = 0;
    GraphLine line(*graph, series(0), 0);
    EXPECT_EQ(line.pen.pen().colour, ui::rgb(1, 1, 1));
}

TEST_F(GraphPensTest, MarkersOnlyAndLinesOnly) {
    series(0).lineByte = 0x80; // no line
    series(0).symbolByte = 4;  // crosses
    series(0).lineColour = 0;
    GraphLine markers(*graph, series(0), 0);
    painter.clear();
    markers.moveTo(0, 0);
    markers.lineToWithSymbols(20, 0);
    const std::string cross0 = "move -2 -2\nline 0 0\nmove 2 -2\nline 0 0\n"
                               "move -2 2\nline 0 0\nmove 2 2\nline 0 0\nmove 0 0\n";
    const std::string cross20 = "move 18 -2\nline 20 0\nmove 22 -2\nline 20 0\n"
                                "move 18 2\nline 20 0\nmove 22 2\nline 20 0\nmove 20 0\n";
    EXPECT_EQ(painter.text(), "move 0 0\n"
                              "brush hollow\npen solid 1 (0,0,0)\n" +
                                  cross0 +
                                  "brush hollow\npen solid 1 (0,0,0)\n"
                                  "brush hollow\npen solid 1 (0,0,0)\n" +
                                  cross20 + "brush hollow\npen solid 1 (0,0,0)\n");

    series(1).lineByte = 0;
    series(1).symbolByte = 0x84; // no symbol
    GraphLine plain(*graph, series(1), 0);
    painter.clear();
    plain.moveTo(0, 0);
    plain.lineToWithSymbols(20, 0);
    EXPECT_EQ(geometry(), "move 0 0\nline 20 0\n");
    // Nothing while the output flag is off.
    painter.clear();
    graph->dc()->fillBackground = 0;
    plain.lineToWithSymbols(40, 0);
    EXPECT_EQ(painter.text(), "");
}

TEST_F(GraphPensTest, Symbols) {
    struct Case {
        int code;
        const char* drawn;
    };
    const Case cases[] = {
        {1, "brush hollow\nbrush solid (0,0,0)\npen solid 1 (0,0,0)\nellipse 48 48 53 53\n"
            "move 50 50\nbrush hollow\n"},
        {0, "brush hollow\npen solid 1 (0,0,0)\nellipse 48 48 53 53\nmove 50 50\nbrush hollow\n"},
        {2, "brush hollow\npen solid 1 (0,0,0)\nellipse 48 48 53 53\nmove 50 49\nline 50 53\n"
            "move 50 50\nbrush hollow\n"},
        {5, "brush hollow\npen solid 1 (0,0,0)\nmove 48 50\nline 53 50\nmove 50 48\nline 50 53\n"
            "move 50 50\nbrush hollow\n"},
        {7, "brush hollow\npen solid 1 (255,255,255)\nrect 49 49 51 51\n"
            "brush solid (255,255,255)\npen solid 1 (0,0,0)\nrect 48 48 53 53\nmove 50 50\nbrush "
            "hollow\n"},
        {9, "brush hollow\npen solid 1 (255,255,255)\npolygon 51 48, 51 51, 49 51\n"
            "pen solid 1 (0,0,0)\npolygon 50 47, 52 52, 48 52\nmove 50 50\nbrush hollow\n"},
        {10, "brush hollow\npen solid 1 (0,0,0)\npolygon 51 51, 51 49, 49 49\n"
             "pen solid 1 (0,0,0)\npolygon 50 52, 52 48, 48 48\nmove 50 50\nbrush hollow\n"},
    };
    for (const Case& c : cases) {
        GraphSymbol symbol(graph.get(), graph->dc(), c.code, 0.75);
        EXPECT_EQ(symbol.halfWidth, 2);
        symbol.setPens(1, 0);
        painter.clear();
        symbol.draw(50, 50, false);
        EXPECT_EQ(painter.text(), c.drawn) << c.code;
    }
}

TEST_F(GraphPensTest, GreyFillsInBlackAndWhite) {
    struct Case {
        int grey;
        int level;
    };
    const Case cases[] = {{3, 207}, {-2, 239}, {20, 0}, {0, 255}, {-40, 0}, {15, 15}};
    for (const Case& c : cases) {
        GraphBar bar(graph->dc());
        bar.setFill(graph->dc(), ui::rgb(255, 0, 0), c.grey, 0, false);
        EXPECT_EQ(bar.fillBrush().colour, ui::rgb(c.level, c.level, c.level)) << c.grey;
        EXPECT_FALSE(bar.hatched());
    }
    GraphBar coloured(graph->dc());
    coloured.setFill(graph->dc(), ui::rgb(255, 0, 0), 3, 0, true);
    EXPECT_EQ(coloured.fillBrush().colour, ui::rgb(255, 0, 0));
}

TEST_F(GraphPensTest, Hatches) {
    struct Case {
        int hatch;
        bool hatched;
        ui::Hatch style;
    };
    const Case cases[] = {{1, true, ui::Hatch::DiagonalCross},
                          {2, true, ui::Hatch::Horizontal},
                          {3, true, ui::Hatch::ForwardDiagonal},
                          {4, true, ui::Hatch::Vertical},
                          {5, true, ui::Hatch::Cross},
                          {6, true, ui::Hatch::BackwardDiagonal},
                          {7, false, {}},
                          {8, true, ui::Hatch::DiagonalCross},
                          {-1, false, {}},
                          {0, false, {}}};
    for (const Case& c : cases) {
        GraphBar bar(graph->dc());
        bar.setFill(graph->dc(), 0, 3, c.hatch, false);
        ASSERT_EQ(bar.hatched(), c.hatched) << c.hatch;
        if (!c.hatched) continue;
        EXPECT_EQ(bar.hatchBrush().hatch, c.style) << c.hatch;
        EXPECT_EQ(bar.hatchBrush().colour, ui::rgb(16, 16, 16));
    }
}

TEST_F(GraphPensTest, AHatchedBarIsDrawnTwice) {
    graph->dc()->colour = 0;
    series(0).grayShade = 3;
    series(0).hatch = 5;
    {
        GraphBar bar(*graph, 0);
        painter.clear();
        bar.drawRect(0, 0, 10, 20);
    }
    EXPECT_EQ(painter.text(),
              "brush solid (207,207,207)\nbackground opaque\nrect 0 0 10 20\n"
              "brush hatch cross (16,16,16)\nbackground transparent\nrect 0 0 10 20\n"
              "background opaque\nbrush hollow\n");
}

TEST_F(GraphPensTest, TheEleventhSeriesTakesTheFillOfTheFirst) {
    series(0).fillColour = ui::rgb(1, 2, 3);
    series(10).fillColour = ui::rgb(9, 9, 9);
    GraphBar first(*graph, 0), eleventh(*graph, 10);
    EXPECT_EQ(eleventh.fillBrush().colour, ui::rgb(1, 2, 3));
}

TEST_F(GraphPensTest, ThinGreyPens) {
    auto screen = setupGraphPen(*graph, 0, 0.5, 1, 0x80, 1);
    EXPECT_EQ(screen->pen.pen().colour, ui::rgb(192, 192, 192));
    EXPECT_EQ(screen->solid, 0);
    auto thick = setupGraphPen(*graph, 0, 1, 1, 0x80, 1);
    EXPECT_EQ(thick->pen.pen().colour, 0u);
    graph->dc()->printing = 1;
    auto printed = setupGraphPen(*graph, 0, 0.25, 1, 0x80, 1);
    EXPECT_EQ(printed->pen.pen().colour, ui::rgb(128, 128, 128));
    // Without colour output every pen is black.
    graph->dc()->printing = 0;
    graph->dc()->colour = 0;
    EXPECT_EQ(setupGraphPen(*graph, ui::rgb(255, 0, 0), 1, 0, 0x80, 0)->pen.pen().colour, 0u);
}

TEST_F(GraphPensTest, Backgrounds) {
    graph->plotRect = ui::Rect{20, 10, 180, 90};
    painter.clear();
    graph->paintBackground();
    EXPECT_EQ(painter.lines().front(), "fill 0 0 200 10 solid (255,255,192)");
    EXPECT_EQ(painter.lines().back(), "fill 20 10 180 90 solid (255,255,255)");

    // Without a box the area around the plot is white; printers get nothing.
    graph->attributes().boxFrame = 0;
    painter.clear();
    graph->paintBackground();
    EXPECT_EQ(painter.lines().front(), "fill 0 0 200 10 solid (255,255,255)");
    painter.clear();
    graph->dc()->printing = 1;
    graph->paintBackground();
    EXPECT_EQ(painter.text(), "");

    // A multiple graph: all yellow, then each member's plot white.
    Graph page(GraphTypeMultiple);
    page.dc()->attachDC(&painter);
    auto* member = page.addMember(std::make_unique<Graph>(GraphTypeLine, &page));
    member->plotRect = ui::Rect{5, 5, 50, 50};
    painter.clear();
    page.paintBackground();
    EXPECT_EQ(painter.text(),
              "fill 0 0 200 100 solid (255,255,192)\nfill 5 5 50 50 solid (255,255,255)\n");
    page.dc()->attachDC(nullptr);
}

} // namespace
