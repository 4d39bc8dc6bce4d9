// graph_layout_test.cpp - margins, scaling to the device, plotted counts, the member grid, bad data.
//
// A 4 x 3 inch frame is 28800 x 21600 layout units. Graphs are laid out on
// a recording painter of 640 x 480 pixels at 72 pixels an inch unless a
// case says otherwise; every expected figure is worked by hand below.
#include "graph/graph_object.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/matrix.h"
#include "ui/recording_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A graph on a recording painter with its series loaded.
struct OnDevice {
    OnDevice(const std::vector<std::vector<double>>& columns, int type = GraphTypeLine,
             ui::Rect device = ui::Rect{0, 0, 640, 480}, int dpiX = 72, int dpiY = 72)
        : painter(device, dpiX, dpiY), graph(type) {
        graph.attributes().syncState = 2;
        graph.dc()->attachDC(&painter);
        const int n = columns.empty() ? 1 : std::max<int>(1, static_cast<int>(columns[0].size()));
        graph.setSample(sample(FreqUndated, "1", n));
        graph.setSeriesCount(static_cast<int>(columns.size()));
        for (std::size_t i = 0; i < columns.size(); ++i) {
            auto v = std::make_unique<Vector>(static_cast<int>(columns[i].size()));
            for (std::size_t k = 0; k < columns[i].size(); ++k)
                v->cells()[k] = columns[i][k];
            graph.series(static_cast<int>(i))->loadData(graph, *v, 0, nullptr);
            data.push_back(std::move(v));
        }
    }
    ~OnDevice() { graph.dc()->attachDC(nullptr); }
    ui::RecordingPainter painter;
    Graph graph;
    std::vector<std::unique_ptr<Vector>> data;
};

TEST(GraphLayoutTest, MarginsOfARootGraph) {
    struct Case {
        const char* what;
        int viewToggle;
        int printing;
        int margin;
    };
    // trunc(28800 x 0.025) = 720, (720 + 40) / 50 x 50 = 750; zoomed,
    // (28800 / 6 + 90) / 50 x 50 = 4850; on a printer none.
    const std::vector<Case> cases = {
        {"screen", 0, 0, 750},
        {"zoomed", 1, 0, 4850},
        {"printer", 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnDevice d({{1, 2}});
        d.graph.width = 28800;
        d.graph.height = 21600;
        d.graph.viewToggle = c.viewToggle;
        d.graph.dc()->printing = c.printing;
        std::int32_t minX, minY, maxX, maxY;
        measureGraphExtent(&d.graph, minX, minY, maxX, maxY);
        EXPECT_EQ(d.graph.x, c.margin);
        EXPECT_EQ(d.graph.y, c.margin);
        EXPECT_EQ(maxX, 28800 + 2 * c.margin);
        EXPECT_EQ(maxY, 21600 + 2 * c.margin);
        EXPECT_EQ(minX, 0);
    }
}

TEST(GraphLayoutTest, MarginsKeepTheGridAndTakeInElementsOutside) {
    struct Case {
        std::int32_t min, max, position, margin;
        std::int32_t newMin, newMax, newPosition;
    };
    const std::vector<Case> cases = {
        {0, 1000, 0, 750, 0, 2500, 750},
        // An element 300 to the left: everything moves right by 300.
        {-300, 1000, 0, 750, 0, 2800, 1050},
        // 1205 snaps down to 1200, 5 past the grid: one more grid step
        // (50 more, 100 wider) and 2 x (50 - 5) wider.
        {0, 2000, 1205, 50, 0, 2190, 1305},
        // 1230 snaps up to 1250: b = -20 widens by 2 x (50 + 20).
        {0, 2000, 1230, 50, 0, 2140, 1280},
    };
    for (const Case& c : cases) {
        std::int32_t min = c.min, max = c.max, position = c.position;
        fitMargin(min, max, position, c.margin);
        EXPECT_EQ(min, c.newMin);
        EXPECT_EQ(max, c.newMax);
        EXPECT_EQ(position, c.newPosition);
    }
    // (v + 40) / 50 x 50: up from 10 past a grid line.
    EXPECT_EQ(snapToGrid(1240), 1250);
    EXPECT_EQ(snapToGrid(1210), 1250);
    EXPECT_EQ(snapToGrid(1209), 1200);
    EXPECT_EQ(halfDifference(7, 2), 2);
    EXPECT_EQ(halfDifference(2, 7), -2);
}

TEST(GraphLayoutTest, AGraphIsScaledToTheDeviceAndCentred) {
    OnDevice d({{0, 10}});
    d.graph.measureGraph();
    ASSERT_TRUE(d.graph.measured);
    // The axes reach past the 28800 x 21600 frame: the left value axis
    // (labels of 3 characters of 800 units) 2400 to the left and 900 above,
    // the date axis 1600 beyond the right edge and 2250 below. The extent
    // is 30400 + 2400 by 23850 + 900; the margin (trunc(30400 x 0.025) +
    // 40) / 50 x 50 = 800 on every side makes 34400 x 26350, and the graph
    // moves to (2400 + 800, 900 + 800). 640 x 480 is relatively wider, so
    // the height fits: 480 / 26350 pixels a unit both ways.
    EXPECT_FLOAT_EQ(d.graph.verticalScale, 480.0f / 26350);
    EXPECT_FLOAT_EQ(d.graph.horizontalScale, 480.0f / 26350);
    // Centred across: (trunc(640 / s) - 34400) / 2 = (35133 - 34400) / 2 =
    // 366 more, 3566 on the grid 3600; y stays 1700.
    EXPECT_EQ(d.graph.x, 3600);
    EXPECT_EQ(d.graph.y, 1700);
    // The plot: 3600 x 0.018216 = 65.6, 28800 x 0.018216 + 65 = 589.6,
    // 1700 x 0.018216 = 30.97, 21600 x 0.018216 + 30 = 423.5.
    EXPECT_EQ(d.graph.plotRect.left, 65);
    EXPECT_EQ(d.graph.plotRect.right, 589);
    EXPECT_EQ(d.graph.plotRect.top, 30);
    EXPECT_EQ(d.graph.plotRect.bottom, 423);
    // The frame grows around the plot by the frame pen.
    EXPECT_LE(d.graph.frameRect.left, d.graph.plotRect.left);
    EXPECT_GE(d.graph.frameRect.bottom, d.graph.plotRect.bottom);
    // The value axis maps onto the plot: 0 at the bottom, 10 at the top.
    const AxisScale& axis = d.graph.attributes().axes[0];
    EXPECT_EQ(axis.position(axis.computed.axisMin), 423);
    EXPECT_EQ(axis.position(axis.computed.axisMax), 30);
}

TEST(GraphLayoutTest, UnequalResolutionsKeepTheGraphOnTheDevice) {
    // Twice as many pixels an inch down as across: the device is 640 x 480
    // pixels but 8.9 x 3.3 inches, so the height must fit. Measured at
    // 0.01 x 0.02 the font is 24 units high (a 30-unit cell, 15-unit
    // characters): the axes reach 4500 left, 900 above, 3000 right and
    // 2250 below the frame, the margin is 800, and the extent is
    // 37900 x 26350.
    OnDevice d({{0, 10}}, GraphTypeLine, ui::Rect{0, 0, 640, 480}, 72, 144);
    d.graph.measureGraph();
    EXPECT_FLOAT_EQ(d.graph.verticalScale, 480.0f / 26350);
    EXPECT_FLOAT_EQ(d.graph.horizontalScale, 240.0f / 26350);
    EXPECT_LE(d.graph.plotRect.bottom, 480);
    EXPECT_LE(d.graph.plotRect.right, 640);
}

TEST(GraphLayoutTest, PrintingAtNaturalSize) {
    // A 720 x 720 page at 72 dpi, not scaled to the page, normal size. No
    // margin on a printer: the extent with the axes is 32800 x 24750 and
    // the graph sits at (2400, 900) in it. One pixel is 100 units (the page
    // is narrowed by trunc((720 / 32800 - 0.01) x 360) = 4 pixels each
    // side); across, (72000 - 32800) / 2 = 19600 more; down, v = (72000 -
    // 24750) / 2 = 23625, put at the bottom: 2v - trunc(0.75 x 72) = 47196.
    OnDevice d({{0, 10}}, GraphTypeLine, ui::Rect{0, 0, 720, 720});
    d.graph.dc()->printing = 1;
    d.graph.dc()->drawingRect = ui::Rect{0, 0, 720, 720};
    graphPrintOptions() = GraphPrintOptions{false, 0, 0};
    d.graph.measureGraph();
    graphPrintOptions() = GraphPrintOptions{};
    EXPECT_FLOAT_EQ(d.graph.horizontalScale, 0.01f);
    EXPECT_FLOAT_EQ(d.graph.verticalScale, 0.01f);
    EXPECT_EQ(d.graph.x, 2400 + 19600);
    EXPECT_EQ(d.graph.y, snapToGrid(900 + 47196));
}

TEST(GraphLayoutTest, PlottedSeriesCounts) {
    struct Case {
        int type;
        int series;
        int plotted;
    };
    const std::vector<Case> cases = {
        {GraphTypeXYPairs, 5, 4}, {GraphTypeErrorBar, 5, 3}, {GraphTypeHighLow, 5, 4},
        {GraphTypeHighLow, 3, 3}, {GraphTypeLine, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::vector<std::vector<double>> columns(static_cast<std::size_t>(c.series),
                                                 std::vector<double>{1, 2, 3});
        OnDevice d(columns, c.type);
        d.graph.measureGraph();
        EXPECT_EQ(d.graph.plottedSeriesCount, c.plotted);
    }
}

TEST(GraphLayoutTest, BadDataLaysOutAsAPlainPlot) {
    const double na = NA;
    struct Case {
        const char* what;
        std::vector<std::vector<double>> columns;
    };
    const std::vector<Case> cases = {
        {"no series", {}},
        {"one observation", {{3.5}}},
        {"all NA", {{na, na, na}, {na, na, na}}},
        {"near the ends of the double range", {{-1e308, 1e308, 0}, {1.7e308, -1.7e308, na}}},
        // Not a degenerate range, though narrower than 1e-40.
        {"tiny values", {{1e-300, 2e-300}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnDevice d(c.columns);
        d.graph.attributes().seriesAttr(1, 1)->requestedAxis = AxisRight;
        d.graph.measureGraph();
        EXPECT_FALSE(errorPending());
        EXPECT_TRUE(d.graph.measured);
        // On the device with the frame's 4 x 3 shape (the axes around it
        // differ from case to case, and with them the margins).
        const ui::Rect& p = d.graph.plotRect;
        EXPECT_GT(p.left, 0);
        EXPECT_LT(p.right, 640);
        EXPECT_GT(p.top, 0);
        EXPECT_LT(p.bottom, 480);
        EXPECT_NEAR(double(p.right - p.left) / (p.bottom - p.top), 4.0 / 3.0, 0.01);
        for (int a = 0; a < 2; ++a) {
            const AxisScale::Computed& k = d.graph.attributes().axes[a].computed;
            if (!k.seriesCount) continue;
            EXPECT_TRUE(std::isfinite(k.axisMin) && std::isfinite(k.axisMax)) << a;
            EXPECT_LT(k.axisMin, k.axisMax) << a;
            EXPECT_TRUE(std::isfinite(k.scaleFactor) && k.scaleFactor != 0) << a;
        }
        for (int i = 0; i < d.graph.seriesCount; ++i) {
            for (int j = 0; j < d.graph.observationCount; ++j) {
                const std::int32_t p = d.graph.series(i)->position(j);
                if (isNoPosition(p)) continue;
                EXPECT_GE(p, 0);
                EXPECT_LE(p, 480);
            }
        }
    }
}

TEST(GraphLayoutTest, AGraphWithoutADeviceIsEmpty) {
    Graph g(GraphTypeLine);
    g.attributes().syncState = 2;
    g.setSample(sample(FreqUndated, "1", 3));
    g.setSeriesCount(1);
    g.measureGraph();
    EXPECT_TRUE(g.measured);
    EXPECT_EQ(g.horizontalScale, 0);
    EXPECT_EQ(g.plotRect.right, 0);
    EXPECT_EQ(g.plotRect.bottom, 0);
}

// A multiple graph of n line graphs.
struct Page {
    explicit Page(int n) : graph(GraphTypeMultiple) {
        graph.attributes().syncState = 2;
        graph.dc()->attachDC(&painter);
        for (int i = 0; i < n; ++i) {
            auto m = std::make_unique<Graph>(GraphTypeLine, &graph);
            m->attributes().syncState = 2;
            graph.addMember(std::move(m));
        }
    }
    ~Page() { graph.dc()->attachDC(nullptr); }
    Graph* member(int i) { return graph.children().at(i)->asGraph(); }
    ui::RecordingPainter painter{ui::Rect{0, 0, 640, 480}};
    Graph graph;
};

TEST(GraphLayoutTest, MemberColumnsAndFonts) {
    struct Case {
        int members, columns, points;
    };
    const std::vector<Case> cases = {
        {1, 1, 12}, {3, 1, 14}, {4, 2, 14}, {5, 2, 14}, {7, 3, 14},
        {9, 3, 14}, {10, 4, 16}, {12, 4, 16}, {26, 6, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        Page page(c.members);
        EXPECT_EQ(page.graph.memberColumns(0), c.columns);
        EXPECT_EQ(page.graph.ownFont()->height, -100 * c.points);
    }
    // A column count the user chose stays while the member count does not
    // change.
    Page page(5);
    page.graph.alignMembers(3, 75, 75);
    EXPECT_EQ(page.graph.memberColumns(0), 3);
    page.graph.addMember(std::make_unique<Graph>(GraphTypeLine, &page.graph));
    EXPECT_EQ(page.graph.memberColumns(0), 2);
}

TEST(GraphLayoutTest, AligningMembers) {
    struct Case {
        int spacing;     // hundredths of an inch
        std::int32_t gap; // layout units
    };
    // (75 x 72 + 40) / 50 x 50 = 5400; -10 counts as -5: -320 / 50 x 50 = -300.
    const std::vector<Case> cases = {{75, 5400}, {-10, -300}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spacing);
        Page page(3);
        page.graph.alignMembers(2, c.spacing, c.spacing);
        EXPECT_EQ(page.member(0)->x, 0);
        EXPECT_EQ(page.member(1)->x, 28800 + c.gap);
        EXPECT_EQ(page.member(1)->y, 0);
        EXPECT_EQ(page.member(2)->x, 0);
        EXPECT_EQ(page.member(2)->y, 21600 + c.gap);
        EXPECT_FLOAT_EQ(page.graph.alignment[1], static_cast<float>(c.gap / 7200.0));
        EXPECT_FLOAT_EQ(page.graph.alignment[0], 2);
        EXPECT_FLOAT_EQ(page.graph.alignment[3], 3);
    }
}

TEST(GraphLayoutTest, AutomaticGridOfUnmeasuredMembers) {
    // Unmeasured members are estimated: gaps 75 across and 85 down (legends
    // shown), rounded up by (g + 50) / 10 x 10 to 120 and 130 hundredths;
    // in layout units (120 x 72 + 40) / 50 x 50 = 8650 and 9400.
    Page page(4);
    page.graph.layoutMembers(0);
    EXPECT_EQ(page.member(1)->x, 28800 + 8650);
    EXPECT_EQ(page.member(2)->y, 21600 + 9400);
    EXPECT_EQ(page.member(3)->x, 28800 + 8650);
    EXPECT_EQ(page.member(3)->y, 21600 + 9400);
}

TEST(GraphLayoutTest, MembersStartAtTheMarginAndKeepTheirSnappedPlace) {
    Page page(2);
    page.member(0)->x = 300;
    page.member(0)->y = 0;
    page.member(1)->x = 30000;
    page.member(1)->y = 1240;
    page.graph.measureGraph();
    ASSERT_TRUE(page.graph.measured);
    // Moved by (750 - 300, 750 - 0); the member dropped at 1240 + 750 =
    // 1990 snaps to 2000.
    EXPECT_EQ(page.member(0)->x, 750);
    EXPECT_EQ(page.member(0)->y, 750);
    EXPECT_EQ(page.member(1)->x, 30450);
    EXPECT_EQ(page.member(1)->y, 2000);
    // The page: 30000 + 28800 - 300 + 1500 wide, 1240 + 21600 + 1500 high.
    EXPECT_EQ(page.graph.width, 60000);
    EXPECT_EQ(page.graph.height, 24340);
    EXPECT_EQ(page.graph.plottedSeriesCount, 0);
}

} // namespace
