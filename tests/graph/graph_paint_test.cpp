// graph_paint_test.cpp - painted graphs as recorded calls: order, frame, lines, XY, thinning.
//
// Most graphs here are drawn on a recording painter of 8000 x 5775 pixels
// at 72 pixels an inch. A 4 x 3 inch frame with its 750-unit margins is
// 30300 x 23100 layout units, so the height fits and both scales are
// exactly 0.25 pixel a unit (25 pixels a point): the graph moves right by
// (32000 - 30300) / 2 = 850 to x = 1600, y = 750, and the plot is 400..7600
// across and trunc(187.5) = 187 .. 187 + 5400 = 5587 down. Pens at 25
// pixels a point: series lines of 0.75 point are floor(18.75 + 0.5) = 19
// wide, the frame of 1 point 25 (half of it, 12, outside the plot), the
// shared frame pen of 0.65 point 16. A series symbol is
// trunc((25 x 0.75 + 0.25) / 2 + 26) = 35 half wide, its outline pen
// 19 / 2 + 1 = 10 and its inner pen (35 + 1) / 2 = 18 wide (white for the
// hollow circle of series 0).
//
// The value axis runs 0 to 8 over 5400 pixels, -675 a unit, so the values
// used (each the minimum or maximum of its series, which the 16-bit codes
// hold exactly) land in the middle of a pixel: 0.5 at 5249.5, 2.5 at
// 3899.5, 5.5 at 1874.5, 7.5 at 524.5, truncated to 5249, 3899, 1874, 524.
// Nine quarterly observations are 900 pixels apart: 400, 1300, ..., 7600.
#include "graph/draw_object.h"
#include "graph/graph_object.h"
#include "graph/graph_paint.h"
#include "graph/graph_pens.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "graph/pixel_painter.h"
#include "numeric/matrix.h"
#include "ui/headless_ui.h"
#include "ui/recording_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr ui::Rect BigDevice{0, 0, 8000, 5775};

class GraphPaintTest : public ::testing::Test {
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

// Loads columns into a graph over its sample (NA for missing values).
void loadColumns(Graph& g, const std::vector<std::vector<double>>& columns,
                 std::vector<std::unique_ptr<Vector>>& keep) {
    g.setSeriesCount(static_cast<int>(columns.size()));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        auto v = std::make_unique<Vector>(static_cast<int>(columns[i].size()));
        for (std::size_t k = 0; k < columns[i].size(); ++k)
            v->cells()[k] = columns[i][k];
        g.series(static_cast<int>(i))->loadData(g, *v, 0, nullptr);
        keep.push_back(std::move(v));
    }
}

// These cases pin the plot, the frame and the painting order, not the
// axes, which draw themselves (axis_elements_test, date_axis_test): the
// axis elements that measuring made are taken out of every graph of the
// page, which is then laid out again without them.
void withoutAxes(Graph& page) {
    for (Graph* g = page.firstMember(); g; g = page.nextMember())
        for (int slot = 0; slot < 3; ++slot) {
            GraphObject* child = g->children().at(slot);
            if (child && child->kindCode() != KindGraph) child->detach();
        }
    page.layoutGraph();
}

// A graph on a painter, measured, with the painter's log cleared.
template <class Painter> struct Painted {
    Painted(int type, const sample& s, const std::vector<std::vector<double>>& columns, Painter p)
        : painter(std::move(p)), graph(type) {
        graph.attributes().syncState = 2;
        graph.dc()->attachDC(&painter);
        graph.setSample(s);
        loadColumns(graph, columns, data);
    }
    ~Painted() { graph.dc()->attachDC(nullptr); }
    void measure() {
        graph.measureGraph();
        withoutAxes(graph);
        if constexpr (std::is_same_v<Painter, ui::RecordingPainter>) painter.clear();
    }
    Painter painter;
    Graph graph;
    std::vector<std::unique_ptr<Vector>> data;
};
using Recorded = Painted<ui::RecordingPainter>;

sample quarters(int n) {
    return sample(FreqQuarterly, "1990:1", n);
}

const std::vector<double> SeriesA = {0.5, 7.5, NA, 7.5, 0.5, 0.5, 7.5, 0.5, 7.5};
const std::vector<double> SeriesB = {2.5, 5.5, 5.5, 2.5, 2.5, 5.5, 2.5, 5.5, 2.5};

// The background of a boxed single graph: light yellow around the plot,
// white inside.
const char* const Background = "background transparent\n"
                               "brush hollow\n"
                               "pen solid 16 (0,0,0)\n"
                               "fill 0 0 8000 187 solid (255,255,192)\n"
                               "fill 0 5587 8000 5775 solid (255,255,192)\n"
                               "fill 0 187 400 5587 solid (255,255,192)\n"
                               "fill 7600 187 8000 5587 solid (255,255,192)\n"
                               "fill 400 187 7600 5587 solid (255,255,255)\n";
// The pens of series 0 (blue, hollow circle) and series 1 (red, disc).
const char* const PenA = "pen solid 19 (0,0,255)\n"
                         "pen solid 10 (0,0,255)\n"
                         "pen solid 18 (255,255,255)\n"
                         "pen solid 19 (0,0,255)\n";
const char* const PenB = "pen solid 19 (255,0,0)\n"
                         "pen solid 10 (255,0,0)\n"
                         "pen solid 18 (255,0,0)\n"
                         "pen solid 19 (255,0,0)\n";
// Series A breaks at its NA and starts again at the next value.
const char* const LinesA = "move 400 5249\n"
                           "line 1300 524\n"
                           "move 3100 524\n"
                           "line 4000 5249\n"
                           "line 4900 5249\n"
                           "line 5800 524\n"
                           "line 6700 5249\n"
                           "line 7600 524\n";
const char* const LinesB = "move 400 3899\n"
                           "line 1300 1874\n"
                           "line 2200 1874\n"
                           "line 3100 3899\n"
                           "line 4000 3899\n"
                           "line 4900 1874\n"
                           "line 5800 3899\n"
                           "line 6700 1874\n"
                           "line 7600 3899\n";
// A black one-point pen (as setupGraphPen makes it: the line pen, the
// symbol's outline and its white inner pen, the line pen again).
const char* const OnePointPen = "pen solid 25 (0,0,0)\n"
                                "pen solid 13 (0,0,0)\n"
                                "pen solid 19 (255,255,255)\n"
                                "pen solid 25 (0,0,0)\n";
// The box frame 12 pixels outside the plot: down the left, along the
// bottom, up the right, back along the top.
const char* const BoxFrame = "move 388 175\n"
                             "line 388 5599\n"
                             "line 7612 5599\n"
                             "line 7612 175\n"
                             "line 388 175\n";

void expectStandardLayout(Graph& g) {
    ASSERT_FLOAT_EQ(g.horizontalScale, 0.25f);
    ASSERT_FLOAT_EQ(g.verticalScale, 0.25f);
    ASSERT_EQ(g.plotRect.left, 400);
    ASSERT_EQ(g.plotRect.right, 7600);
    ASSERT_EQ(g.plotRect.top, 187);
    ASSERT_EQ(g.plotRect.bottom, 5587);
    ASSERT_EQ(g.framePenWidth, 16);
    const AxisScale& axis = g.attributes().axes[AxisLeft];
    ASSERT_EQ(axis.computed.axisMin, 0);
    ASSERT_EQ(axis.computed.axisMax, 8);
}

TEST_F(GraphPaintTest, ALineGraphOfTwoQuarterlySeries) {
    Recorded d(GraphTypeLine, quarters(9), {SeriesA, SeriesB}, ui::RecordingPainter(BigDevice));
    d.measure();
    expectStandardLayout(d.graph);
    d.graph.paintGraph();
    EXPECT_EQ(d.painter.text(), std::string(Background) + PenA + LinesA + PenB + LinesB +
                                    OnePointPen + BoxFrame + "pen restore\n");
}

TEST_F(GraphPaintTest, EveryGraphButPiesAndPagesGetsItsFrameAfterThePlot) {
    struct Case {
        int type;
        bool framed;
    };
    for (const Case& c : std::vector<Case>{{GraphTypeLine, true},
                                           {GraphTypeBar, true},
                                           {GraphTypeSpike, true},
                                           {GraphTypeErrorBar, true},
                                           {GraphTypeHighLow, true},
                                           {GraphTypeXYLine, true},
                                           {GraphTypePie, false}}) {
        SCOPED_TRACE(c.type);
        Recorded d(c.type, quarters(9), {SeriesA, SeriesB}, ui::RecordingPainter(BigDevice));
        d.measure();
        d.graph.paintGraph();
        const std::string log = d.painter.text();
        const std::size_t frame = log.find(std::string(OnePointPen) + BoxFrame);
        EXPECT_EQ(frame != std::string::npos, c.framed);
        if (frame == std::string::npos) continue;
        // The plot (the first call after the background) comes first, and
        // only the restored pen follows the frame.
        EXPECT_GT(frame, std::string(Background).size());
        EXPECT_EQ(log.substr(frame), std::string(OnePointPen) + BoxFrame + "pen restore\n");
    }
}

TEST_F(GraphPaintTest, TheFrameIsOpenWithoutABox) {
    // Without the box only the left side and the bottom are drawn (no
    // series is on the right axis); the background is then white.
    Recorded d(GraphTypeLine, quarters(9), {SeriesA, SeriesB}, ui::RecordingPainter(BigDevice));
    d.graph.attributes().boxFrame = 0;
    d.measure();
    d.graph.paintFrame();
    EXPECT_EQ(d.painter.text(),
              std::string(OnePointPen) + "move 388 175\nline 388 5599\nline 7612 5599\n");
}

TEST_F(GraphPaintTest, ASampleGapDrawsTheSeparatorAndTheNextPointStaysThere) {
    // Observations 3 and 4 are left out: 7 included, one gap, so the 400
    // to 7600 span has 7 - 1 - 1 = 5 steps of 1440. The separator is drawn
    // at the last point before the gap in the shared frame pen, and the
    // point after the gap starts a new line at the same x.
    sample s = quarters(9);
    s.flags()[3] = 0;
    s.flags()[4] = 0;
    s.recount();
    ASSERT_EQ(s.gaps, 1);
    Recorded d(GraphTypeLine, s, {{0.5, 7.5, 0.5, 0, 0, 7.5, 0.5, 7.5, 0.5}},
               ui::RecordingPainter(BigDevice));
    d.measure();
    expectStandardLayout(d.graph);
    d.graph.paintGraph();
    EXPECT_EQ(d.painter.text(), std::string(Background) + PenA +
                                    "move 400 5249\n"
                                    "line 1840 524\n"
                                    "line 3280 5249\n"
                                    "pen solid 16 (0,0,0)\n"
                                    "move 3280 187\n"
                                    "line 3280 5587\n"
                                    "pen solid 19 (0,0,255)\n"
                                    "move 3280 524\n"
                                    "line 4720 5249\n"
                                    "line 6160 524\n"
                                    "line 7600 5249\n" +
                                    OnePointPen + BoxFrame + "pen restore\n");
}

TEST_F(GraphPaintTest, LinesAndShadesAtDates) {
    // A band from observation 2 to 4 and a one-point line at observation 6.
    // Observations are 28800 / 8 = 3600 units apart: the band covers
    // trunc(400 + 7200 x 0.25) = 2200 to trunc(400 + 14400 x 0.25 + 1) =
    // 4001, from one above the plot to the frame's bottom (5587 + 24); the
    // line stands at 5800 between the frame's top and bottom less one
    // (187 - 25 + 1 and 5611 - 1). The band is painted behind the plot,
    // once; the line in front of it, after the frame.
    Recorded d(GraphTypeLine, quarters(9), {SeriesA, SeriesB}, ui::RecordingPainter(BigDevice));
    d.graph.children().append(std::make_unique<DrawObj>(&d.graph, AxisBottom, 2, 4, 0, -1, 0, -1));
    d.graph.children().append(std::make_unique<DrawObj>(&d.graph, AxisBottom, 6, 6, 1, -1, 0, 1.0));
    d.measure();
    expectStandardLayout(d.graph);
    ASSERT_EQ(d.graph.frameRect.top, 162);
    ASSERT_EQ(d.graph.frameRect.bottom, 5611);
    d.graph.paintGraph();
    const std::string band = "clip 400 187 7601 5588\n"
                             "pen null 0 (0,0,0)\n"
                             "brush solid (224,224,224)\n"
                             "background opaque\n"
                             "rect 2200 186 4001 5611\n"
                             "background transparent\n"
                             "pen restore\n"
                             "brush hollow\n"
                             "brush hollow\n"
                             "clip none\n";
    const std::string line = std::string("clip 400 187 7601 5588\n") + OnePointPen +
                             "move 5800 163\n"
                             "line 5800 5610\n"
                             "brush hollow\n"
                             "clip none\n";
    EXPECT_EQ(d.painter.text(), Background + band + PenA + LinesA + PenB + LinesB + OnePointPen +
                                    BoxFrame + line + "pen restore\n");
}

// An element that writes its name when painted.
class Marker : public GraphObject {
  public:
    Marker(GraphObject* owner, std::string name, std::uint16_t flags)
        : GraphObject(owner), name_(std::move(name)) {
        displayFlags = flags;
    }
    int kindCode() const override { return KindText; }
    void paint() override { dc()->painter()->textOut(0, 0, name_); }

  private:
    std::string name_;
};

TEST_F(GraphPaintTest, ElementsArePaintedBehindBesideAndInFrontOfThePlot) {
    Recorded d(GraphTypeLine, quarters(9), {SeriesA, SeriesB}, ui::RecordingPainter(BigDevice));
    GrObArray& c = d.graph.children();
    // User elements from slot 6; slots 3 to 5 are the legend's and the
    // titles', which measuring makes, so theirs are put in afterwards.
    c.setAt(6, std::make_unique<Marker>(&d.graph, "user in front", PaintInFront));
    c.setAt(7, std::make_unique<Marker>(&d.graph, "user plain", 0));
    c.setAt(8, std::make_unique<Marker>(&d.graph, "user behind", PaintBehind));
    c.setAt(9, std::make_unique<Marker>(&d.graph, "band", PaintBehind | PaintInFront));
    d.measure();
    c.setAt(3, std::make_unique<Marker>(&d.graph, "legend in front", PaintInFront));
    c.setAt(4, std::make_unique<Marker>(&d.graph, "title", 0));
    c.setAt(5, nullptr);
    d.graph.paintGraph();
    std::vector<std::string> order;
    for (const std::string& l : d.painter.lines()) {
        if (l.rfind("text ", 0) == 0) order.push_back(l.substr(9));
        if (l == "move 400 5249") order.push_back("plot");
        if (l == "move 388 175") order.push_back("frame");
    }
    const std::vector<std::string> expected = {
        "\"user behind\"",     "\"band\"",         "\"user plain\"", "\"title\"", "plot", "frame",
        "\"legend in front\"", "\"user in front\""};
    EXPECT_EQ(order, expected);
}

// The line of a member's one series of two observations on the page's
// scale: its pens by the series pen rules (0.75 point, a hollow circle),
// from the plot's left edge to its right edge at the layout's positions.
std::string memberLine(Graph& m) {
    const float q = static_cast<float>(m.vPointScale());
    const int pen = std::max(1, static_cast<int>(std::floor(0.75f * q + 0.5f)));
    const int half = static_cast<int>((m.hPointScale() * 0.75 + 0.25) * 0.5 + m.hPointScale() + 1);
    std::ostringstream t;
    t << "pen solid " << pen << " (0,0,255)\n"
      << "pen solid " << pen / 2 + 1 << " (0,0,255)\n"
      << "pen solid " << (half + 1) / 2 << " (255,255,255)\n"
      << "pen solid " << pen << " (0,0,255)\n"
      << "move " << m.plotRect.left << " " << m.series(0)->position(0) << "\n"
      << "line " << m.plotRect.right << " " << m.series(0)->position(1) << "\n";
    return t.str();
}

// The frame of a member graph on the page's scale, by the frame rule.
std::string memberFrame(const Graph& m) {
    const double q = m.vPointScale();
    const int width = static_cast<int>(std::floor(static_cast<float>(q) + 0.5f));
    const int pen = std::max(1, width);
    const int half = static_cast<int>((m.hPointScale() + 0.25) * 0.5 + m.hPointScale() + 1);
    std::ostringstream t;
    t << "pen solid " << pen << " (0,0,0)\n"
      << "pen solid " << pen / 2 + 1 << " (0,0,0)\n"
      << "pen solid " << (half + 1) / 2 << " (255,255,255)\n"
      << "pen solid " << pen << " (0,0,0)\n";
    const int h = pen / 2;
    const ui::Rect& r = m.plotRect;
    t << "move " << r.left - h << " " << r.top - h << "\n"
      << "line " << r.left - h << " " << r.bottom + h << "\n"
      << "line " << r.right + h << " " << r.bottom + h << "\n"
      << "line " << r.right + h << " " << r.top - h << "\n"
      << "line " << r.left - h << " " << r.top - h << "\n";
    return t.str();
}

TEST_F(GraphPaintTest, AMultipleGraphOfFourMembersHasNoFrameOfItsOwn) {
    ui::RecordingPainter painter(BigDevice);
    Graph page(GraphTypeMultiple);
    page.attributes().syncState = 2;
    page.dc()->attachDC(&painter);
    std::vector<std::unique_ptr<Vector>> data;
    for (int i = 0; i < 4; ++i) {
        auto m = std::make_unique<Graph>(GraphTypeLine, &page);
        m->attributes().syncState = 2;
        m->x = (i % 2) * 32400;
        m->y = (i / 2) * 25200;
        m->setSample(quarters(2));
        loadColumns(*m, {{0.5, 7.5}}, data);
        page.addMember(std::move(m));
    }
    page.measureGraph();
    ASSERT_TRUE(page.measured);
    withoutAxes(page);
    painter.clear();
    page.paintGraph();
    // The page: transparent, hollow brush, its frame pen and a light-yellow
    // background with the members' plots white; then each member paints
    // its line and its frame and restores the pen; the page draws no frame.
    std::ostringstream expected;
    expected << "background transparent\nbrush hollow\n"
             << "pen solid " << page.framePenWidth << " (0,0,0)\n"
             << "fill 0 0 8000 5775 solid (255,255,192)\n";
    for (int i = 0; i < 4; ++i) {
        const ui::Rect& r = page.children().at(i)->asGraph()->plotRect;
        expected << "fill " << r.left << " " << r.top << " " << r.right << " " << r.bottom
                 << " solid (255,255,255)\n";
    }
    for (int i = 0; i < 4; ++i)
        expected << memberLine(*page.children().at(i)->asGraph())
                 << memberFrame(*page.children().at(i)->asGraph()) << "pen restore\n";
    expected << "pen restore\n";
    EXPECT_EQ(painter.text(), expected.str());
    // The members stand apart on the page.
    const ui::Rect& first = page.children().at(0)->asGraph()->plotRect;
    const ui::Rect& second = page.children().at(1)->asGraph()->plotRect;
    EXPECT_LT(first.right, second.left);
    page.dc()->attachDC(nullptr);
}

// The calls of a symbol of series 1 (a red disc) at a point.
std::string disc(int x, int y) {
    std::ostringstream t;
    t << "brush hollow\nbrush solid (255,0,0)\npen solid 10 (255,0,0)\n"
      << "ellipse " << x - 35 << " " << y - 35 << " " << x + 36 << " " << y + 36 << "\n"
      << "move " << x << " " << y << "\nbrush hollow\npen solid 19 (255,0,0)\n";
    return t.str();
}

TEST_F(GraphPaintTest, XYWithSymbolsAndConnectionStyles) {
    // Series 0 gives x, series 1 is drawn against it with line and discs.
    // Observation 2 is NA in y and breaks the line. Positions are the
    // layout's; the calls follow the painter's rules for each style.
    struct Case {
        int style;
        const char* what;
    };
    for (const Case& c : std::vector<Case>{{0, "straight"},
                                           {1, "steps across first"},
                                           {2, "steps from the zero line"},
                                           {3, "steps up first, down to zero at the end"}}) {
        SCOPED_TRACE(c.what);
        Recorded d(GraphTypeXYLine, quarters(5), {{1, 3, 2, 3, 1}, {1, 3, NA, 1, 3}},
                   ui::RecordingPainter(BigDevice));
        d.graph.attributes().connectionStyle = c.style;
        d.graph.attributes().seriesAttr(1, 1)->symbolByte = 1;
        d.measure();
        ASSERT_EQ(d.graph.xSeriesIndex(), 0);
        GrSeries& xs = *d.graph.series(0);
        GrSeries& ys = *d.graph.series(1);
        const int x0 = xs.position(0), x1 = xs.position(1), x3 = xs.position(3),
                  x4 = xs.position(4);
        const int y0 = ys.position(0), y1 = ys.position(1), y3 = ys.position(3),
                  y4 = ys.position(4);
        const ui::Rect& r = d.graph.plotRect;
        int zero = ys.axis->position(0.0);
        zero = std::clamp(zero, r.top, r.bottom);
        d.graph.paintXY();
        std::ostringstream e;
        e << PenB;
        const auto line = [&](int x, int y) { e << "line " << x << " " << y << "\n"; };
        const auto move = [&](int x, int y) { e << "move " << x << " " << y << "\n"; };
        // The first point, with the start line of styles 2 and 3.
        if (c.style == 2) {
            move(r.left, zero);
            line(x0, zero);
            line(x0, y0);
        } else if (c.style == 3) {
            move(r.left, y0);
            line(x0, y0);
        } else {
            move(x0, y0);
        }
        e << disc(x0, y0);
        // The join to the second point.
        if (c.style == 0) {
            line(x1, y1);
        } else if (c.style == 3) {
            line(x0, y1);
            line(x1, y1);
        } else {
            line(x1, y0);
            line(x1, y1);
        }
        e << disc(x0, y0) << disc(x1, y1);
        // After the break: the third point alone, then the join to the last.
        move(x3, y3);
        e << disc(x3, y3);
        if (c.style == 0) {
            line(x4, y4);
        } else if (c.style == 3) {
            line(x3, y4);
            line(x4, y4);
        } else {
            line(x4, y3);
            line(x4, y4);
        }
        e << disc(x3, y3) << disc(x4, y4);
        if (c.style == 2) line(r.right, y4);
        if (c.style == 3) {
            line(x4, zero);
            line(r.right, zero);
        }
        EXPECT_EQ(d.painter.text(), e.str());
    }
}

TEST_F(GraphPaintTest, XYPairsTakeTheirPenFromThePairsAttribute) {
    // Two pairs: series 0 and 1, series 2 and 3, drawn with series
    // attributes 0 and 1, straight whatever the connection style. The
    // layout's x-series index k says which of a pair is x: 2i + k.
    Recorded d(GraphTypeXYPairs, quarters(2), {{1, 3}, {1, 3}, {3, 1}, {1, 3}},
               ui::RecordingPainter(BigDevice));
    d.graph.attributes().connectionStyle = 1;
    d.measure();
    ASSERT_EQ(d.graph.plottedSeriesCount, 4);
    const int k = d.graph.xSeriesIndex();
    ASSERT_TRUE(k == 0 || k == 1);
    std::ostringstream e;
    for (int pair = 0; pair < 2; ++pair) {
        GrSeries& xs = *d.graph.series(2 * pair + k);
        GrSeries& ys = *d.graph.series(2 * pair + 1 - k);
        e << (pair == 0 ? PenA : PenB) << "move " << xs.position(0) << " " << ys.position(0)
          << "\nline " << xs.position(1) << " " << ys.position(1) << "\n";
    }
    d.graph.paintXYPairs();
    EXPECT_EQ(d.painter.text(), e.str());
}

TEST_F(GraphPaintTest, ThinningALongLineKeepsThePictureAndBoundsTheSegments) {
    // 20,000 observations of a random walk across a plot about 600 pixels
    // wide, with a one-pixel pen: the thinned drawing covers exactly the
    // pixels of the full polyline, which the test draws itself from the
    // layout's positions and the painter's x rule.
    constexpr int N = 20000;
    std::mt19937_64 random(20261229);
    std::normal_distribution<double> step(0, 1);
    std::vector<double> walk(N);
    double level = 0;
    for (double& v : walk)
        v = level += step(random);
    for (int i = 100; i < 120; ++i)
        walk[static_cast<std::size_t>(i)] = NA;
    Painted<testsupport::PixelPainter> d(GraphTypeLine, sample(FreqUndated, "1", N), {walk},
                                         testsupport::PixelPainter(ui::Rect{0, 0, 640, 480}));
    d.graph.attributes().seriesAttr(0, 1)->widthIndex = 0;
    d.measure();
    d.graph.paintGraph();

    testsupport::PixelPainter full(ui::Rect{0, 0, 640, 480});
    const ui::Rect& r = d.graph.plotRect;
    const double dx = double(r.right - r.left) / (N - 1);
    double x = r.left;
    bool started = false;
    int lastX = 0, lastY = 0;
    full.selectPen(ui::Pen{ui::PenStyle::Solid, 1, ui::rgb(0, 0, 255)});
    for (int i = 0; i < N; ++i, x += dx) {
        const std::int32_t p = d.graph.series(0)->position(i);
        if (isNoPosition(p)) {
            started = false;
            continue;
        }
        if (started) full.segment(lastX, lastY, static_cast<int>(x), p);
        lastX = static_cast<int>(x);
        lastY = p;
        started = true;
    }
    const std::uint32_t blue = ui::rgb(0, 0, 255);
    long drawn = 0, differ = 0;
    for (int py = r.top; py <= r.bottom; ++py)
        for (int px = r.left; px <= r.right; ++px) {
            const bool a = d.painter.at(px, py) == blue, b = full.at(px, py) == blue;
            drawn += b;
            differ += a != b;
        }
    EXPECT_GT(drawn, 1000);
    EXPECT_EQ(differ, 0);
    // At most four points a column, plus the frame's four sides.
    EXPECT_LE(d.painter.segments(), 4L * (r.right - r.left + 1) + 4);
}

TEST_F(GraphPaintTest, TheCountsOfTheOptionsPages) {
    struct Case {
        int type;
        int series;
        int lines;
        int bars;
    };
    const std::vector<Case> cases = {
        {GraphTypeLine, 3, 3, 0},    {GraphTypeBar, 3, 0, 3},       {GraphTypeBarLines, 3, 2, 1},
        {GraphTypeXYLine, 3, 2, 0},  {GraphTypeSpike, 2, 2, 0},     {GraphTypeSpikeLines, 2, 2, 0},
        {GraphTypePie, 4, 0, 4},     {GraphTypeHistogram, 1, 0, 1}, {GraphTypeXYPairs, 4, 2, 0},
        {GraphTypeXYPairs, 2, 1, 0}, {GraphTypeErrorBar, 3, 0, 0},  {GraphTypeStackedBar, 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Graph g(c.type);
        g.setSeriesCount(c.series);
        EXPECT_EQ(g.lineSeriesCount(), c.lines);
        EXPECT_EQ(g.barSeriesCount(), c.bars);
        EXPECT_EQ(g.isManyPairs(), c.type == GraphTypeXYPairs && c.series > 3);
    }
    // A multiple graph counts its largest member.
    Graph page(GraphTypeMultiple);
    for (int n : {2, 5, 1}) {
        auto m = std::make_unique<Graph>(GraphTypeLine, &page);
        m->setSeriesCount(n);
        page.addMember(std::move(m));
    }
    EXPECT_EQ(page.maxMemberSeries(), 5);
    EXPECT_EQ(page.lineSeriesCount(), 5);
    EXPECT_EQ(page.barSeriesCount(), 5);
    EXPECT_NE(page.attributes().seriesAttr(5, 0), nullptr);
}

TEST_F(GraphPaintTest, TheFrameLineWidthAndGuideLines) {
    Recorded d(GraphTypeLine, quarters(9), {SeriesA, SeriesB}, ui::RecordingPainter(BigDevice));
    EXPECT_EQ(d.graph.frameLineWidth(), 1.0);
    d.graph.attributes().frameLineWidthIndex = 5;
    EXPECT_EQ(d.graph.frameLineWidth(), 2.0);
    d.graph.attributes().frameLineWidthIndex = 3;
    d.measure();
    // Guide lines one pixel or less inside the plot are not drawn.
    d.graph.paintGuideLine(401, 0);
    d.graph.paintGuideLine(7599, 0);
    d.graph.paintGuideLine(0, 188);
    d.graph.paintGuideLine(0, 5586);
    EXPECT_EQ(d.painter.text(), "");
    // A horizontal one at y = 2887: 0.25 point is floor(6.25 + 0.5) = 6
    // wide, grey on the screen, drawn in dashes from the left to the right.
    d.graph.paintGuideLine(0, 2887);
    const std::vector<std::string>& lines = d.painter.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "pen solid 6 (192,192,192)");
    bool dashed = false;
    for (const std::string& l : lines) {
        if (l.rfind("line ", 0) == 0 || l.rfind("move ", 0) == 0) {
            EXPECT_EQ(l.substr(l.rfind(' ') + 1), "2887") << l;
        }
        if (l == "move 400 2887") continue;
        if (l.rfind("move ", 0) == 0) dashed = true;
    }
    EXPECT_TRUE(dashed);
}

TEST_F(GraphPaintTest, PrintingOnTheHeadlessPage) {
    Recorded d(GraphTypeLine, quarters(9), {SeriesA, SeriesB}, ui::RecordingPainter(BigDevice));
    d.measure();
    ui::HeadlessUi& headless = ui::headless();
    const int before = headless.graphPrints();

    // Asked, the print options dialog is cancelled (2): 2 - 1, no job.
    EXPECT_EQ(d.graph.printGraph(vstring("G1"), 1, nullptr), 1);
    EXPECT_EQ(headless.graphPrints(), before);

    EXPECT_EQ(d.graph.printGraph(vstring("G1"), 0, nullptr), 1);
    EXPECT_EQ(headless.graphPrints(), before + 1);
    EXPECT_EQ(headless.graphPrintTitle(), "G1");
    // On the page: no background, the two series and the frame. The
    // window's device is let go and the graph is to be measured anew.
    const std::string page = headless.graphPage().text();
    EXPECT_EQ(page.find("fill "), std::string::npos);
    EXPECT_NE(page.find("pen solid"), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 12), "pen restore\n");
    EXPECT_EQ(d.graph.dc()->painter(), nullptr);
    EXPECT_EQ(d.graph.dc()->printing, 0);
    EXPECT_EQ(d.graph.dc()->colour, 1);
    EXPECT_FALSE(d.graph.measured);
}

} // namespace
