// graph_object_test.cpp - the element tree: slots, members, clones of graphs and drawings,
// rescaling.
#include "graph/graph_object.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "graph/draw_object.h"
#include "numeric/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class GraphObjectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setDefaultGraphFont();
        resetGlobalGraphDefaults();
    }
    void TearDown() override { resetGlobalGraphDefaults(); }
};

// An element with a kind of its own and nothing else.
class PlainElement : public GraphObject {
  public:
    using GraphObject::GraphObject;
    int kindCode() const override { return KindText; }
};

TEST_F(GraphObjectTest, ANewGraph) {
    Graph g(GraphTypeLine);
    EXPECT_EQ(g.typeCode(), TypeGraph);
    EXPECT_EQ(g.kindCode(), KindGraph);
    EXPECT_EQ(g.graphKindCode(), 0);
    EXPECT_FALSE(g.hasOwner());
    EXPECT_EQ(g.children().count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g.children().at(i), nullptr);
    for (float a : g.alignment)
        EXPECT_TRUE(std::isnan(a));
    ASSERT_NE(g.ownFont(), nullptr);
    EXPECT_EQ(g.ownFont()->height, -1200);
    EXPECT_EQ(g.dpiBase(), 72);
    EXPECT_NE(g.dc(), nullptr);
    // Its attributes are a copy of the global defaults, which are not its
    // template: nothing it does is written back into them.
    EXPECT_EQ(g.templateAttributes(), nullptr);
    // A 4 x 3 inch frame in hundredths of a point.
    EXPECT_EQ(g.frameWidth(), 28800);
    EXPECT_EQ(g.frameHeight(), 21600);

    Graph page(GraphTypeMultiple);
    EXPECT_EQ(page.children().count(), 0);
    EXPECT_TRUE(page.isMultiple());
}

TEST_F(GraphObjectTest, ElementsShareTheRootsContextAndFont) {
    Graph g(GraphTypeLine);
    auto* text = new PlainElement(&g);
    g.children().setAt(6, std::unique_ptr<GraphObject>(text));
    EXPECT_EQ(text->dc(), g.dc());
    EXPECT_TRUE(text->hasOwner());
    EXPECT_EQ(text->font(), g.ownFont());
    EXPECT_EQ(text->rootGraph(), &g);
    EXPECT_EQ(text->displayFlags, 1);
    text->removeFromGraph();
    EXPECT_EQ(g.children().count(), 7);
    EXPECT_EQ(g.children().at(6), nullptr);
}

TEST_F(GraphObjectTest, MemberIterationStopsAtAnEmptySlotOrANonGraph) {
    struct Case {
        const char* what;
        int emptyAt;    // -1: no empty slot
        int nonGraphAt; // -1: none
        int expected;
    };
    const Case cases[] = {{"three members", -1, -1, 3},
                          {"empty second slot", 1, -1, 1},
                          {"text in third slot", -1, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Graph page(GraphTypeMultiple);
        for (int i = 0; i < 3; ++i) {
            if (i == c.emptyAt)
                page.children().append(nullptr);
            else if (i == c.nonGraphAt)
                page.children().append(std::make_unique<PlainElement>(&page));
            else
                page.addMember(std::make_unique<Graph>(GraphTypeLine, &page));
        }
        int n = 0;
        for (Graph* m = page.firstMember(); m; m = page.nextMember()) {
            EXPECT_EQ(m->owner(), &page);
            EXPECT_EQ(m->dc(), page.dc());
            ++n;
        }
        EXPECT_EQ(n, c.expected);
    }
    Graph single(GraphTypeLine);
    EXPECT_EQ(single.firstMember(), &single);
    EXPECT_EQ(single.nextMember(), nullptr);
}

TEST_F(GraphObjectTest, MembersFreeTheirOwnRecords) {
    auto page = std::make_unique<Graph>(GraphTypeMultiple);
    for (int i = 0; i < 3; ++i)
        page->addMember(std::make_unique<Graph>(GraphTypeBar, page.get()));
    page->linkMemberAttributes();
    Graph* second = page->children().at(1)->asGraph();
    EXPECT_EQ(page->attributes().next(), &page->children().at(0)->asGraph()->attributes());
    EXPECT_EQ(page->children().at(0)->asGraph()->attributes().next(), &second->attributes());
    // A member linking forwards to its page.
    second->linkMemberAttributes();
    // Destroying a member leaves the page's record; the sanitizer checks the
    // page then frees each remaining record once.
    page->children().at(2)->removeFromGraph();
    page->linkMemberAttributes();
    EXPECT_EQ(second->attributes().next(), nullptr);
    page.reset();
}

// A graph over an annual sample with a drawing tied to two observations.
std::unique_ptr<Graph> annualGraph(const char* start, int n) {
    auto g = std::make_unique<Graph>(GraphTypeLine);
    sample s(FreqAnnual, start, n);
    g->setSample(s);
    return g;
}

DrawObj* addShade(Graph& g, double first, double second) {
    auto* d = new DrawObj(&g);
    d->from = first;
    d->to = second;
    d->shadeColour = 0x123456;
    g.children().append(std::unique_ptr<GraphObject>(d));
    return d;
}

TEST_F(GraphObjectTest, ShadesAreMovedIntoTheTargetSample) {
    struct Case {
        const char* what;
        double first, second; // observations of 1990..1999
        bool kept;
        double targetFirst, targetSecond; // observations of 1995..2000
    };
    const Case cases[] = {
        {"entirely before", 2, 3, false, 0, 0},
        {"inside", 7, 9, true, 2, 4},
        {"overlapping the start", 4, 6, true, 0, 1},
        {"ending at the first target year", 3, 5, true, 0, 0},
    };
    auto target = annualGraph("1995", 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = annualGraph("1990", 10);
        DrawObj* shade = addShade(*source, c.first, c.second);
        std::unique_ptr<GraphObject> copy = shade->clone(target.get());
        EXPECT_FALSE(errorPending());
        ASSERT_EQ(copy != nullptr, c.kept);
        if (!copy) continue;
        auto* d = static_cast<DrawObj*>(copy.get());
        EXPECT_EQ(d->from, c.targetFirst);
        EXPECT_EQ(d->to, c.targetSecond);
        EXPECT_EQ(d->shadeColour, 0x123456u);
    }
    // Another frequency: not cloned.
    auto quarterly = std::make_unique<Graph>(GraphTypeLine);
    quarterly->setSample(sample(1, "1990:1", 8));
    auto source = annualGraph("1990", 10);
    EXPECT_EQ(addShade(*source, 0, 1)->clone(quarterly.get()), nullptr);
    // A shade on a value axis keeps its values.
    DrawObj* band = addShade(*source, -1.5, 2.5);
    band->onObservationAxis = 0;
    auto copy = band->clone(quarterly.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<DrawObj*>(copy.get())->from, -1.5);
}

TEST_F(GraphObjectTest, ACopyOfTheTreeLeavesAnEmptySlotForADroppedShade) {
    auto source = annualGraph("1990", 10);
    addShade(*source, 2, 3); // slot 6
    addShade(*source, 7, 8); // slot 7
    auto target = annualGraph("1995", 6);
    source->copyInto(target.get());
    ASSERT_EQ(target->children().count(), 8);
    EXPECT_EQ(target->children().at(6), nullptr);
    ASSERT_NE(target->children().at(7), nullptr);
    EXPECT_EQ(target->children().at(7)->owner(), target.get());
}

TEST_F(GraphObjectTest, CloningAGraph) {
    auto source = annualGraph("1990", 3);
    source->attributes().seriesAttr(0, 1)->legendText = "GDP";
    source->attributes().boxFrame = 0;
    source->alignment[0] = 2;
    source->setSeriesCount(1);
    Vector v(3);
    v.cells()[0] = 0;
    v.cells()[1] = 5;
    v.cells()[2] = 10;
    source->series(0)->loadData(*source, v, 0, nullptr);
    addShade(*source, 1, 2);
    source->measured = true;

    std::unique_ptr<Graph> copy = source->cloneGraph(nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->attributes().syncState, 2);
    EXPECT_EQ(copy->attributes().boxFrame, 0);
    EXPECT_STREQ(copy->attributes().seriesAttr(0, 0)->legendText.text(), "GDP");
    EXPECT_EQ(copy->seriesCount, 1);
    EXPECT_EQ(copy->observationCount, 3);
    EXPECT_EQ(copy->alignment[0], 2);
    EXPECT_FALSE(copy->measured);
    EXPECT_EQ(copy->series(0)->codes()[1], 30719);
    EXPECT_EQ(copy->series(0)->graph, copy.get());
    EXPECT_NE(copy->graphSample(), source->graphSample());
    ASSERT_EQ(copy->children().count(), 7);
    EXPECT_EQ(copy->children().at(6)->kindCode(), KindDrawing);

    // Nothing while an error is pending.
    raiseError(err::OutOfMemory);
    EXPECT_EQ(source->cloneGraph(nullptr), nullptr);
    clearError();
}

TEST_F(GraphObjectTest, CloningAMultipleGraphClonesItsMembers) {
    Graph page(GraphTypeMultiple);
    for (int i = 0; i < 2; ++i)
        page.addMember(std::make_unique<Graph>(GraphTypeBar, &page));
    page.children().at(1)->asGraph()->attributes().spaceBars = 0;
    auto copy = page.cloneGraph(nullptr);
    ASSERT_TRUE(copy->isMultiple());
    ASSERT_EQ(copy->children().count(), 2);
    Graph* second = copy->children().at(1)->asGraph();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->owner(), copy.get());
    EXPECT_EQ(second->attributes().spaceBars, 0);
    EXPECT_EQ(copy->attributes().next(), nullptr);
}

TEST_F(GraphObjectTest, Rescaling) {
    Graph g(GraphTypeLine);
    auto* plain = new PlainElement(&g);
    plain->x = 100;
    plain->y = -51;
    plain->width = 7;
    plain->height = 3;
    g.children().setAt(6, std::unique_ptr<GraphObject>(plain));
    auto* lettered = new PlainElement(&g);
    LogFont f = graphLabelFont;
    f.height = -1000;
    lettered->setOwnFont(f);
    g.children().setAt(7, std::unique_ptr<GraphObject>(lettered));
    g.width = 28800;

    // To the current base: nothing changes.
    EXPECT_EQ(plain->rescale(72), 72);
    EXPECT_EQ(plain->x, 100);
    EXPECT_EQ(g.rescaleAll(72), 72);
    EXPECT_EQ(g.width, 28800);

    // 72 to 96: multiply-divide, rounded half away from zero.
    EXPECT_EQ(g.rescaleAll(96), -1600);
    EXPECT_EQ(g.dpiBase(), 96);
    EXPECT_EQ(plain->x, 133);   // 133.33
    EXPECT_EQ(plain->y, -68);   // -68
    EXPECT_EQ(plain->width, 9); // 9.33
    EXPECT_EQ(plain->height, 4);
    EXPECT_EQ(plain->ownFont(), nullptr);
    EXPECT_EQ(lettered->ownFont()->height, -1333);
    EXPECT_EQ(g.width, 38400);
    EXPECT_EQ(g.attributes().legendFont.height, -1600);
    for (const AxisScale& a : g.attributes().axes)
        EXPECT_EQ(a.font.height, -1600);
    EXPECT_EQ(mulDiv(-3, 1, 2), -2);
    EXPECT_EQ(mulDiv(3, 1, 2), 2);
}

TEST_F(GraphObjectTest, SeriesStylesAndTypeDefaults) {
    Graph g(GraphTypeLine);
    g.setSeriesCount(3);
    g.setSeriesLine(1, 0x00FF00, 3, 1.3, 5);
    const GrSeriesAttr* a = g.attributes().seriesAttr(1, 0);
    EXPECT_EQ(a->lineColour, 0x00FF00u);
    EXPECT_EQ(a->lineByte, 3);
    EXPECT_EQ(a->widthIndex, 4);
    EXPECT_EQ(a->symbolByte, 5);
    g.setSeriesLine(3, 0, 0, 1, 0); // beyond the series count: ignored
    EXPECT_EQ(g.attributes().seriesAttrCount(), 3);
    g.setSeriesStyle(2, 4);
    EXPECT_EQ(g.attributes().seriesAttr(2, 0)->lineColour, seriesDefaultColor(4));
    EXPECT_EQ(g.attributes().seriesAttr(2, 0)->symbolByte, 128);

    g.attributes().setGraphType(GraphTypeSpike);
    EXPECT_EQ(g.applyTypeDefaults(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g.attributes().seriesAttr(i, 0)->symbolByte & 0x80, 0x80);
        EXPECT_EQ(g.attributes().seriesAttr(i, 0)->lineByte & 0x80, 0);
    }
    g.attributes().setGraphType(GraphTypeScatter);
    g.attributes().framePreset = 2;
    EXPECT_EQ(g.applyTypeDefaults(), 0);
    EXPECT_EQ(g.attributes().framePreset, 3);
    EXPECT_EQ(g.attributes().seriesAttr(0, 0)->lineByte & 0x80, 0x80);
    EXPECT_EQ(g.attributes().seriesAttr(0, 0)->symbolByte & 0x80, 0);
}

TEST_F(GraphObjectTest, SynchronisingWithTheTemplate) {
    // The same type: the graph takes the template's groups, not its texts.
    GrAttributes same(2);
    same.setGraphType(GraphTypeBar);
    same.spaceBars = 0;
    same.seriesAttr(0, 0)->legendText = "from template";
    Graph bar(GraphTypeBar, nullptr, &same);
    bar.attributes().spaceBars = 1;
    bar.setSeriesCount(1);
    bar.syncWithTemplate(0);
    EXPECT_EQ(bar.attributes().spaceBars, 0);
    EXPECT_EQ(bar.attributes().syncState, 2);
    EXPECT_TRUE(bar.attributes().seriesAttr(0, 0)->legendText.empty());
    // Synchronised graphs are left alone.
    same.spaceBars = 1;
    bar.syncWithTemplate(1);
    EXPECT_EQ(bar.attributes().spaceBars, 0);

    // Another type: the template takes the graph's groups and state 1.
    GrAttributes other(2);
    other.setGraphType(GraphTypeLine);
    Graph pie(GraphTypePie, nullptr, &other);
    pie.attributes().labelPie = 1;
    pie.syncWithTemplate(0);
    EXPECT_EQ(other.typeCode, GraphTypePie);
    EXPECT_EQ(other.labelPie, 1);
    EXPECT_EQ(other.syncState, 1);

    // Pushing the graph back makes the template synchronised.
    pie.attributes().boxFrame = 0;
    pie.pushToTemplate();
    EXPECT_EQ(other.boxFrame, 0);
    EXPECT_EQ(other.syncState, 2);
}

TEST_F(GraphObjectTest, SpreadingGroupsToMembers) {
    Graph page(GraphTypeMultiple);
    for (int i = 0; i < 2; ++i)
        page.addMember(std::make_unique<Graph>(GraphTypeLine, &page));
    page.attributes().boxFrame = 0;
    page.attributes().legendShown = 0;
    page.attributes().setGroupMask(GroupFrame, true);
    EXPECT_TRUE(page.attributes().groupMask(GroupFrame));
    page.spreadGroups();
    for (Graph* m = page.firstMember(); m; m = page.nextMember()) {
        EXPECT_EQ(m->attributes().boxFrame, 0);
        EXPECT_EQ(m->attributes().legendShown, 1);
    }
}

TEST_F(GraphObjectTest, AxisScaleRemapsAnAxisWithoutSeries) {
    Graph g(GraphTypeLine);
    g.setSeriesCount(2);
    g.attributes().seriesAttr(0, 0)->axis = AxisRight;
    g.attributes().seriesAttr(1, 0)->axis = AxisRight;
    EXPECT_EQ(&g.axisScale(0, 1), &g.attributes().axes[0]);
    g.attributes().labelBothAxes = 1;
    EXPECT_EQ(&g.axisScale(0, 1), &g.attributes().axes[1]);
    EXPECT_EQ(&g.axisScale(0, 0), &g.attributes().axes[0]);
    EXPECT_EQ(&g.axisScale(1, 1), &g.attributes().axes[1]);
    EXPECT_EQ(&g.axisScale(3, 1), &g.attributes().axes[2]);
}

} // namespace

TEST_F(GraphObjectTest, TheFrameInHundredthsOfAnInch) {
    Graph g(GraphTypeLine);
    g.attributes().setFrameSize(6.5, 4.25, 0);
    EXPECT_EQ(g.widthHundredths(), 650);
    EXPECT_EQ(g.heightHundredths(), 425);
}
