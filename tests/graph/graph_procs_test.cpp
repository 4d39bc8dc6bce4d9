// graph_procs_test.cpp - the graph procedures: the type words, ADDTEXT, NAME,
// SHADE and DRAW, ALIGN and METAFILE, reached through the graph's keyword
// table and Graph::runProc as the command dispatcher calls them.
//
// Expected fields are the documented effect of each procedure: type codes
// and flags, layout units of 1/7200 inch, hundredths of an inch for the
// member spacings.
#include "graph/draw_object.h"
#include "graph/graph_object.h"
#include "graph/graph_options.h"
#include "graph/graph_text.h"

#include "core/error_codes.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/views.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Plot {
    explicit Plot(int n = 3, int type = GraphTypeLine) : graph(type) {
        graph.attributes().syncState = 2;
        graph.setSeriesCount(n);
        graph.seriesCount = n;
        for (int i = 0; i < n; ++i)
            graph.attributes().seriesAttr(i, 1);
    }
    GrAttributes& a() { return graph.attributes(); }
    Graph graph;
};

struct Page {
    explicit Page(int n) : graph(GraphTypeMultiple) {
        graph.attributes().syncState = 2;
        for (int i = 0; i < n; ++i) {
            auto m = std::make_unique<Graph>(GraphTypeLine, &graph);
            m->attributes().syncState = 2;
            m->setSeriesCount(3);
            m->seriesCount = 3;
            m->width = 7200 * 4;
            m->height = 7200 * 3;
            graph.addMember(std::move(m));
        }
    }
    Graph& member(int i) { return *graph.children().at(i)->asGraph(); }
    Graph graph;
};

struct Options {
    Options(std::initializer_list<const char*> given) : Options(std::vector<const char*>(given)) {}
    explicit Options(const std::vector<const char*>& given) {
        int i = 0;
        for (const char* o : given)
            slots[i++] = vstring(o);
    }
    operator const vstring*() const { return slots; }
    vstring slots[MaxOptions];
};

int run(Graph& g, const char* word, Options options, const char* arguments) {
    int code = viewCode(g, vstring(word));
    return g.runProc(code, options, vstring(arguments));
}

template <class T> std::vector<T*> childrenOf(Graph& g) {
    std::vector<T*> found;
    for (int i = 0; i < g.children().count(); ++i)
        if (T* t = dynamic_cast<T*>(g.children().at(i))) found.push_back(t);
    return found;
}

class GraphProcsTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

TEST_F(GraphProcsTest, TypeWordsAndVariants) {
    struct Case {
        const char* word;
        std::vector<const char*> options;
        int type;
        int stacked;
    };
    const std::vector<Case> cases = {
        {"LINE", {"S"}, GraphTypeLine, 1},
        {"PLOT", {}, GraphTypeLine, 0},
        {"BAR", {"L"}, GraphTypeBarLines, 0},
        {"BAR", {"S"}, GraphTypeBar, 1},
        {"BAR", {"S", "L"}, GraphTypeBarLines, 1},
        {"SCAT", {"B"}, GraphTypeScatterPairs, 0},
        {"SCAT", {}, GraphTypeScatter, 0},
        {"XY", {"B"}, GraphTypeXYPairs, 0},
        {"XYLINE", {}, GraphTypeXYLine, 0},
        {"SPIKE", {"S"}, GraphTypeSpike, 1},
        {"SPIKE", {"L"}, GraphTypeSpikeLines, 0},
        {"ERRBAR", {}, GraphTypeErrorBar, 0},
        {"PIE", {}, GraphTypePie, 0},
        {"HILO", {}, GraphTypeHighLow, 0},
        {"SCATPAIRS", {}, GraphTypeScatterPairs, 0},
        {"XYPAIR", {}, GraphTypeXYPairs, 0},
    };
    for (const Case& c : cases) {
        Plot p;
        EXPECT_EQ(run(p.graph, c.word, Options(c.options), ""), 1) << c.word;
        EXPECT_FALSE(errorPending()) << c.word;
        EXPECT_EQ(p.a().typeCode, c.type) << c.word;
        EXPECT_EQ(p.a().stacked, c.stacked) << c.word;
    }
}

TEST_F(GraphProcsTest, ATypeWordWithoutSKeepsTheStackedFlag) {
    Plot p;
    run(p.graph, "LINE", {"S"}, "");
    run(p.graph, "LINE", {}, "");
    EXPECT_EQ(p.a().typeCode, GraphTypeLine);
    EXPECT_EQ(p.a().stacked, 1);
    // Scatters get a frame of 3 x 3 inches.
    run(p.graph, "SCAT", {}, "");
    EXPECT_DOUBLE_EQ(p.a().frameWidthInches(), 3);
    EXPECT_DOUBLE_EQ(p.a().frameHeightInches(), 3);
}

TEST_F(GraphProcsTest, TypeWordScaleLetters) {
    Plot d;
    run(d.graph, "LINE", {"D"}, "");
    EXPECT_EQ(d.a().seriesAttr(0, 0)->requestedAxis, AxisLeft);
    EXPECT_EQ(d.a().seriesAttr(1, 0)->requestedAxis, AxisRight);
    EXPECT_EQ(d.a().seriesAttr(2, 0)->requestedAxis, AxisRight);
    Plot n;
    n.a().seriesAttr(1, 0)->requestedAxis = AxisRight;
    run(n.graph, "LINE", {"N"}, "");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(n.a().seriesAttr(i, 0)->requestedAxis, AxisLeft) << i;
    EXPECT_EQ(n.a().axes[AxisLeft].scaleKind, 3);
    EXPECT_EQ(n.a().axes[AxisLeft].inverted, 0);
}

TEST_F(GraphProcsTest, TypeWordsReachEveryMemberOfAPage) {
    Page page(2);
    EXPECT_EQ(run(page.graph, "BAR", {"S"}, ""), 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(page.member(i).attributes().typeCode, GraphTypeBar) << i;
        EXPECT_EQ(page.member(i).attributes().stacked, 1) << i;
    }
    EXPECT_TRUE(page.graph.isMultiple());
}

TEST_F(GraphProcsTest, AddTextPlacementAndFont) {
    Plot p;
    const int before = p.graph.children().count();
    // Zero positions keep the default place.
    EXPECT_EQ(run(p.graph, "ADDTEXT", {"0", "0"}, "HELLO"), 1);
    auto texts = childrenOf<GrTextObject>(p.graph);
    ASSERT_EQ(p.graph.children().count(), before + 1);
    GrTextObject* t = dynamic_cast<GrTextObject*>(p.graph.children().at(before));
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->text.text(), "HELLO");
    EXPECT_EQ(t->x, 0);
    EXPECT_EQ(t->y, 0);
    EXPECT_EQ(t->freeLayout, 1);
    const std::int32_t defaultHeight = t->ownFont() ? t->ownFont()->height : 0;

    // Inches to layout units, truncated; placement T and a box.
    run(p.graph, "TEXT", {"1.5", "0.25", "X"}, "\"A B\"");
    t = dynamic_cast<GrTextObject*>(p.graph.children().at(before + 1));
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->text.text(), "A B");
    EXPECT_EQ(t->x, 10800);
    EXPECT_EQ(t->y, 1800);
    EXPECT_EQ(t->boxed, 1);

    run(p.graph, "ADDTEXT", {"T", "F=200"}, "X");
    t = dynamic_cast<GrTextObject*>(p.graph.children().at(before + 2));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->above, 1);
    EXPECT_EQ(t->freeLayout, 0);
    if (t->ownFont()) {
        EXPECT_EQ(t->ownFont()->height, defaultHeight); // 200 is out of range
    }

    run(p.graph, "ADDTEXT", {"B", "F=12"}, "Y");
    t = dynamic_cast<GrTextObject*>(p.graph.children().at(before + 3));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->below, 1);
    ASSERT_NE(t->ownFont(), nullptr);
    EXPECT_EQ(t->ownFont()->height, -1200); // 12 points of 100 units

    // An empty text adds nothing.
    run(p.graph, "ADDTEXT", {}, "");
    EXPECT_EQ(p.graph.children().count(), before + 4);
    EXPECT_FALSE(errorPending());
}

TEST_F(GraphProcsTest, NameSetsTheLegendOfAnExistingSeries) {
    Plot p;
    EXPECT_EQ(run(p.graph, "NAME", {"3"}, " INCOME "), 1);
    EXPECT_STREQ(p.a().seriesAttr(2, 0)->legendText.text(), "INCOME");
    EXPECT_EQ(p.graph.children().at(BottomTitleSlot), nullptr);
    EXPECT_EQ(p.graph.children().at(LeftTitleSlot), nullptr);
    // Out of range: nothing, no error.
    run(p.graph, "NAMES", {"9"}, "X");
    run(p.graph, "NAMES", {"0"}, "X");
    EXPECT_FALSE(errorPending());
    for (int i = 0; i < 2; ++i)
        EXPECT_STREQ(p.a().seriesAttr(i, 0)->legendText.text(), "") << i;
}

TEST_F(GraphProcsTest, ShadeAndDrawMakeDrawingObjects) {
    Plot p;
    EXPECT_EQ(run(p.graph, "DRAW", {"D", "L"}, "0"), 1);
    EXPECT_FALSE(errorPending());
    auto draws = childrenOf<DrawObj>(p.graph);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->axis, AxisLeft);
    EXPECT_EQ(draws[0]->isLine, 1);
    EXPECT_EQ(draws[0]->dashed, 1);
    EXPECT_DOUBLE_EQ(draws[0]->from, 0);
    EXPECT_DOUBLE_EQ(draws[0]->to, 0);

    // A band on the right axis with its colour clamped to 0..255.
    run(p.graph, "SHADE", {"S", "R", "RGB(300,-4,16)"}, "1 2.5");
    draws = childrenOf<DrawObj>(p.graph);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1]->axis, AxisRight);
    EXPECT_EQ(draws[1]->isLine, 0);
    EXPECT_DOUBLE_EQ(draws[1]->from, 1);
    EXPECT_DOUBLE_EQ(draws[1]->to, 2.5);
    EXPECT_EQ(draws[1]->shadeColour, 0x1000FFu);

    // A line takes its end from its start; a width in points.
    run(p.graph, "SHADE", {"L", "L", "WIDTH(4)"}, "3 9");
    draws = childrenOf<DrawObj>(p.graph);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_DOUBLE_EQ(draws[2]->to, 3);
    EXPECT_EQ(draws[2]->widthIndex, 8);

    // Unknown letters, no options: nothing happens.
    run(p.graph, "SHADE", {"X", "B"}, "1990");
    run(p.graph, "SHADE", {"S", "Q"}, "1");
    run(p.graph, "SHADE", {}, "1");
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(childrenOf<DrawObj>(p.graph).size(), 3u);
}

TEST_F(GraphProcsTest, ShadeOnAPageReachesEveryMember) {
    Page page(3);
    run(page.graph, "DRAW", {"L", "L"}, "5");
    EXPECT_FALSE(errorPending());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(childrenOf<DrawObj>(page.member(i)).size(), 1u) << i;
}

TEST_F(GraphProcsTest, AShadeThatCannotBePlacedIsDropped) {
    // A date on the observation axis of a graph without a sample.
    Plot p;
    run(p.graph, "SHADE", {"S", "B"}, "1990:1 1991:4");
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(childrenOf<DrawObj>(p.graph).size(), 0u);
}

TEST_F(GraphProcsTest, AlignSpacesTheMembers) {
    Page page(3);
    EXPECT_EQ(run(page.graph, "ALIGN", {"3", "0.25", "-1"}, ""), 1);
    EXPECT_FALSE(errorPending());
    // One row, 0.25 inch (1800 units) between the frames.
    const std::int32_t w = page.member(0).frameWidth();
    EXPECT_EQ(w, 4 * 7200);
    EXPECT_EQ(page.member(0).y, page.member(1).y);
    EXPECT_EQ(page.member(1).y, page.member(2).y);
    EXPECT_EQ(page.member(1).x - page.member(0).x, w + 1800);
    EXPECT_EQ(page.member(2).x - page.member(1).x, w + 1800);
    // Two columns: -1 inch is held at -0.05 inch, -360 units, on the grid
    // of 50 toward zero -300.
    run(page.graph, "ALIGN", {"2", "0.25", "-1"}, "");
    EXPECT_EQ(page.member(2).x, 0);
    EXPECT_EQ(page.member(2).y, page.member(0).frameHeight() - 300);
    // Missing spacings: nothing happens.
    const std::int32_t x1 = page.member(1).x;
    run(page.graph, "ALIGN", {"1"}, "");
    EXPECT_EQ(page.member(1).x, x1);
}

TEST_F(GraphProcsTest, MetafileWithoutANameIsError465) {
    Plot p;
    EXPECT_EQ(run(p.graph, "METAFILE", {"C"}, "  "), 0);
    EXPECT_EQ(pendingErrorCode(), err::NoFileName);
}

TEST_F(GraphProcsTest, TemplateWithAnUnknownNameChangesNothing) {
    Plot p;
    const int type = p.a().typeCode;
    EXPECT_EQ(run(p.graph, "TEMPLATE", {"T"}, "NOSUCHGRAPH"), 1);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(run(p.graph, "LINE", {"O=NOSUCHGRAPH"}, ""), 1);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(p.a().typeCode, type);
}

} // namespace
