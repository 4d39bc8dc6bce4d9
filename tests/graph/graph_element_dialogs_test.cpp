// graph_element_dialogs_test.cpp - the edit operations of graph elements over stand-in dialogs.
//
// The dialogs are replaced by functions that play the user: they read the
// record the operation filled, change it and press OK or Cancel. The cases
// check what each operation then does to the graph.
#include "graph/graph_element_dialogs.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "graph/axis_elements.h"
#include "graph/date_axis.h"
#include "graph/draw_object.h"
#include "graph/graph_object.h"
#include "graph/graph_paint_thread.h"
#include "graph/graph_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class ElementDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        setDefaultGraphFont();
        resetGlobalGraphDefaults();
        graphDialogServices() = GraphDialogServices{};
    }
    void TearDown() override {
        graphDialogServices() = GraphDialogServices{};
        clearError();
        resetGlobalGraphDefaults();
    }
};

std::unique_ptr<Graph> annualGraph(int type = GraphTypeLine) {
    auto g = std::make_unique<Graph>(type);
    g->setSample(sample(FreqAnnual, "1990", 10));
    g->setSeriesCount(1);
    g->width = 9000;
    return g;
}

GrTextObject* addText(Graph& g, const char* text, std::int32_t x, std::int32_t y) {
    auto t = std::make_unique<GrTextObject>(&g, false);
    t->text = vstring(text);
    t->x = x;
    t->y = y;
    GrTextObject* made = t.get();
    g.children().append(std::move(t));
    return made;
}

bool holds(const Graph& g, const GraphObject* element) {
    for (int i = 0; i < g.children().count(); ++i)
        if (g.children().at(i) == element) return true;
    return false;
}

int childCount(const Graph& g) {
    int n = 0;
    for (int i = 0; i < g.children().count(); ++i)
        if (g.children().at(i) != nullptr) ++n;
    return n;
}

// ---- the legend, the axes and the graph open the options sheet

TEST_F(ElementDialogTest, LegendAxesAndGraphOpenTheOptionsSheetOnTheirEntry) {
    auto g = annualGraph();
    std::vector<int> entries;
    graphDialogServices().optionsSheet = [&](Graph& graph, GraphPaintTarget*, int entry) {
        EXPECT_EQ(&graph, g.get());
        entries.push_back(entry);
        return ui::IdOk;
    };
    Legend legend(g.get());
    TimeScaleObject dates(g.get());
    DataScaleObject left(g.get(), AxisLeft), right(g.get(), AxisRight),
        bottom(g.get(), AxisBottom), top(g.get(), AxisTop);
    GrTextObject legendText(g.get(), true);
    struct Case {
        GraphObject* element;
        int entry;
    };
    const Case cases[] = {{&legend, 9}, {&dates, 12},      {&left, 10}, {&right, 11},
                          {&bottom, 12}, {&top, 12},       {&legendText, 9}, {g.get(), 1}};
    for (const Case& c : cases) {
        entries.clear();
        EXPECT_EQ(c.element->edit(), 1);
        EXPECT_EQ(entries, std::vector<int>{c.entry});
    }
    // The window's options commands open the whole graph's sheet.
    entries.clear();
    g->viewCommand(0);
    g->viewCommand(7);
    EXPECT_EQ(entries, (std::vector<int>{-1, 1}));
    EXPECT_FALSE(errorPending());
}

// Without the window layer's dialogs the text and shade operations are not
// available; the options sheet (the legend's edit, commands 0 and 7) opens,
// and the headless layer cancels it. Either way nothing changes.
TEST_F(ElementDialogTest, WithoutItsDialogAnOperationIsNotAvailableAndChangesNothing) {
    auto g = annualGraph();
    Legend legend(g.get());
    legend.edit();
    EXPECT_EQ(pendingErrorCode(), 0);
    clearError();
    const int before = childCount(*g);
    const struct {
        int command;
        int error;
    } cases[] = {{0, 0}, {5, err::NotYetImplemented}, {6, err::NotYetImplemented}, {7, 0}};
    for (const auto& c : cases) {
        g->viewCommand(c.command);
        EXPECT_EQ(pendingErrorCode(), c.error) << c.command;
        clearError();
        EXPECT_EQ(childCount(*g), before) << c.command;
    }
}

// ---- texts

TEST_F(ElementDialogTest, TheTextRecordCarriesTheTextItsPlacementAndItsPosition) {
    auto g = annualGraph();
    GrTextObject* t = addText(*g, "Two\r\nlines", 3600, 8884);
    t->leftAligned = 0;
    t->centred = 1;
    t->boxed = 1;
    t->freeLayout = 0;
    t->below = 1;
    GrTextTransfer seen;
    graphDialogServices().textDialog = [&](GrTextTransfer& r, GraphPaintTarget*) {
        seen = r;
        return ui::IdCancel;
    };
    EXPECT_EQ(t->edit(), 0);
    EXPECT_STREQ(seen.text, "Two\r\nlines");
    const std::int32_t flags[9] = {seen.left,  seen.right,     seen.centre,     seen.boxed,
                                   seen.above, seen.below,     seen.alongLeft,  seen.alongRight,
                                   seen.userPosition};
    const std::int32_t expected[9] = {0, 0, 1, 1, 0, 1, 0, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(flags[i], expected[i]) << i;
    // 3600 and 8884 layout units are 0.5 and 1.2339 inches: two decimals.
    EXPECT_DOUBLE_EQ(parseNumberWithCommas(seen.x), 0.5);
    EXPECT_DOUBLE_EQ(parseNumberWithCommas(seen.y), 1.23);
    // Cancel leaves a text with words as it was.
    EXPECT_TRUE(holds(*g, t));
    EXPECT_EQ(t->y, 8884);
}

TEST_F(ElementDialogTest, OkMovesATextOnlyToPositionsItAccepts) {
    struct Case {
        const char* what;
        const char *x, *y; // what the user leaves in the fields (null: unchanged)
        std::int32_t wantX, wantY;
    };
    // The text starts at x = 0.5 and y = 1.234 inches (3600, 8884.8 units).
    // Changing one field re-reads both: y comes back from "1.23" as
    // trunc(1.23 x 100 x 72) = 8856.
    const Case cases[] = {
        {"nothing changed keeps both as they were", nullptr, nullptr, 3600, 8884},
        {"only X changed", "2.5", nullptr, 18000, 8856},
        {"X of 60 inches is ignored", "60", nullptr, 3600, 8856},
        {"X of -50 inches is ignored", "-50", nullptr, 3600, 8856},
        {"a negative X inside the page", "-1.5", nullptr, -10800, 8856},
        {"X that is no number is ignored", "abc", "0.75", 3600, 5400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = annualGraph();
        GrTextObject* t = addText(*g, "Label", 3600, 8884);
        graphDialogServices().textDialog = [&](GrTextTransfer& r, GraphPaintTarget*) {
            if (c.x != nullptr) setField(r.x, c.x);
            if (c.y != nullptr) setField(r.y, c.y);
            return ui::IdOk;
        };
        g->measured = true;
        EXPECT_EQ(t->edit(), 1);
        EXPECT_EQ(t->x, c.wantX);
        EXPECT_EQ(t->y, c.wantY);
        EXPECT_FALSE(g->measured);
        EXPECT_EQ(t->textWidth, 0);
    }
}

TEST_F(ElementDialogTest, OkTakesTheTextAndItsPlacementBack) {
    auto g = annualGraph();
    GrTextObject* t = addText(*g, "Old", 0, 0);
    graphDialogServices().textDialog = [](GrTextTransfer& r, GraphPaintTarget*) {
        setField(r.text, "First\r\nSecond");
        r.left = 0;
        r.right = 1;
        r.userPosition = 0;
        r.alongRight = 1;
        return ui::IdOk;
    };
    EXPECT_EQ(t->edit(), 1);
    EXPECT_EQ(t->lines(), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(t->rightAligned, 1);
    EXPECT_EQ(t->leftAligned, 0);
    EXPECT_EQ(t->alongRight, 1);
    EXPECT_EQ(t->freeLayout, 0);
}

TEST_F(ElementDialogTest, ATextEmptiedOrANewTextCancelledLeavesTheGraph) {
    auto g = annualGraph();
    const int before = childCount(*g);
    graphDialogServices().textDialog = [](GrTextTransfer& r, GraphPaintTarget*) {
        setField(r.text, "");
        return ui::IdOk;
    };
    GrTextObject* t = addText(*g, "Words", 0, 0);
    EXPECT_EQ(t->edit(), 0);
    EXPECT_EQ(childCount(*g), before);

    // A new text: the dialog sees an empty text; Cancel takes it away again.
    int opened = 0;
    graphDialogServices().textDialog = [&](GrTextTransfer& r, GraphPaintTarget*) {
        ++opened;
        EXPECT_STREQ(r.text, "");
        return ui::IdCancel;
    };
    g->viewCommand(5);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(childCount(*g), before);

    // Confirmed with words it stays, in the default graph font.
    graphDialogServices().textDialog = [](GrTextTransfer& r, GraphPaintTarget*) {
        setField(r.text, "Note");
        return ui::IdOk;
    };
    g->viewCommand(5);
    ASSERT_EQ(childCount(*g), before + 1);
    auto* added = dynamic_cast<GrTextObject*>(g->children().at(g->children().count() - 1));
    ASSERT_NE(added, nullptr);
    EXPECT_STREQ(added->text.text(), "Note");
    ASSERT_NE(added->ownFont(), nullptr);
    EXPECT_EQ(added->ownFont()->height, graphLabelFont.height);
}

// ---- lines and shades

TEST_F(ElementDialogTest, TheShadeDialogLabelsItsFieldsByAxisKindAndGraph) {
    struct Case {
        const char* what;
        int type;
        std::vector<int> clicks;
        const char *start, *end;
        bool endEnabled;
        int onObservations;
    };
    const Case cases[] = {
        {"a vertical shade on a dated line graph", GraphTypeLine, {486}, "Left obs:", "Right obs:",
         true, 1},
        {"a vertical line on it", GraphTypeLine, {486, 487}, "Observation:", "", false, 1},
        {"a shade on the left scale", GraphTypeLine, {486, 430}, "Top value:", "Bottom value:",
         true, 0},
        {"a line on the right scale", GraphTypeLine, {440}, "Data value:", "", false, 0},
        {"a vertical shade on a scatter", GraphTypeScatter, {486}, "Left value:", "Right value:",
         true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = annualGraph(c.type);
        DrawObj d(g.get());
        ShadeDialogModel model(d);
        for (int id : c.clicks)
            model.choose(id);
        EXPECT_EQ(model.startLabel, c.start);
        EXPECT_EQ(model.endLabel, c.end);
        EXPECT_EQ(model.endEnabled, c.endEnabled);
        EXPECT_EQ(model.record.onObservationAxis, c.onObservations);
    }
    // The ends of a new element on a dated graph are the sample's first
    // and last dates; on a value axis they are numbers.
    auto g = annualGraph();
    DrawObj dated(g.get());
    ShadeDialogModel onDates(dated);
    EXPECT_STREQ(onDates.record.from, "1990");
    EXPECT_STREQ(onDates.record.to, "1999");
    DrawObj valued(g.get(), AxisLeft, 1.5, -2, 0, -1, 0, -1);
    ShadeDialogModel onValues(valued);
    EXPECT_DOUBLE_EQ(parseNumberWithCommas(onValues.record.from), 1.5);
    EXPECT_DOUBLE_EQ(parseNumberWithCommas(onValues.record.to), -2);
    // The colour list edits the line's colour for a line, the fill for a shade.
    onValues.record.isLine = 1;
    onValues.editedColour() = 0x0000FF;
    onValues.record.isLine = 0;
    onValues.editedColour() = 0x00FF00;
    EXPECT_EQ(onValues.record.lineColour, 0x0000FFu);
    EXPECT_EQ(onValues.record.shadeColour, 0x00FF00u);
}

TEST_F(ElementDialogTest, ABadShadeTextReopensTheDialogAfterTheError) {
    auto g = annualGraph();
    auto made = std::make_unique<DrawObj>(g.get());
    DrawObj* d = made.get();
    g->children().append(std::move(made));
    std::vector<std::string> opened;
    graphDialogServices().shadeDialog = [&](ShadeDialogModel& m, GraphPaintTarget*) {
        opened.push_back(m.record.from);
        if (opened.size() == 1) {
            m.choose(486);
            setField(m.record.from, "someday");
            setField(m.record.to, "1994");
        } else {
            setField(m.record.from, "1992");
            m.record.dashed = 3;
            m.record.widthIndex = 5;
            m.editedColour() = 0x00FF00;
        }
        return ui::IdOk;
    };
    const std::uint64_t reported = reportedErrorTotal;
    EXPECT_EQ(d->edit(), 1);
    // The second opening shows what the user typed the first time.
    EXPECT_EQ(opened, (std::vector<std::string>{"1990", "someday"}));
    EXPECT_EQ(reportedErrorTotal, reported + 1);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(d->isLine, 0);
    EXPECT_EQ(d->from, 2);
    EXPECT_EQ(d->to, 4);
    EXPECT_EQ(d->dashed, 3);
    EXPECT_EQ(d->widthIndex, 5);
    EXPECT_EQ(d->shadeColour, 0x00FF00u);

    // Cancel changes nothing.
    graphDialogServices().shadeDialog = [](ShadeDialogModel& m, GraphPaintTarget*) {
        setField(m.record.from, "1995");
        m.record.dashed = 1;
        return ui::IdCancel;
    };
    EXPECT_EQ(d->edit(), 0);
    EXPECT_EQ(d->from, 2);
    EXPECT_EQ(d->dashed, 3);
}

TEST_F(ElementDialogTest, AddingShadingToAGraph) {
    auto g = annualGraph();
    const int before = childCount(*g);
    graphDialogServices().shadeDialog = [](ShadeDialogModel&, GraphPaintTarget*) {
        return ui::IdCancel;
    };
    g->viewCommand(6);
    EXPECT_EQ(childCount(*g), before);
    graphDialogServices().shadeDialog = [](ShadeDialogModel& m, GraphPaintTarget*) {
        m.choose(486);
        setField(m.record.from, "1991");
        setField(m.record.to, "1993");
        return ui::IdOk;
    };
    g->viewCommand(6);
    ASSERT_EQ(childCount(*g), before + 1);
    auto* d = dynamic_cast<DrawObj*>(g->children().at(g->children().count() - 1));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->isLine, 0);
    EXPECT_EQ(d->from, 1);
    EXPECT_EQ(d->to, 3);
}

// A page of member line graphs over the samples given.
struct Page {
    explicit Page(const std::vector<sample>& samples) : graph(GraphTypeMultiple) {
        graph.attributes().syncState = 2;
        for (const sample& s : samples) {
            auto m = std::make_unique<Graph>(GraphTypeLine, &graph);
            m->attributes().syncState = 2;
            m->setSample(s);
            m->setSeriesCount(1);
            graph.addMember(std::move(m));
        }
    }
    Graph* member(int i) { return graph.children().at(i)->asGraph(); }
    Graph graph;
};

TEST_F(ElementDialogTest, ShadingAMultipleGraphSkipsAMemberItDoesNotFitSilently) {
    // 1992-1993 lies before the third member's sample and after the
    // undated second member's ten observations.
    Page page({sample(FreqAnnual, "1990", 10), sample(FreqUndated, "1", 10),
               sample(FreqAnnual, "1995", 10), sample(FreqAnnual, "1985", 10)});
    int opened = 0;
    graphDialogServices().shadeDialog = [&](ShadeDialogModel& m, GraphPaintTarget*) {
        ++opened;
        // The dialog runs on the first member's sample.
        EXPECT_STREQ(m.record.from, "1990");
        m.choose(486);
        setField(m.record.from, "1992");
        setField(m.record.to, "1993");
        return ui::IdOk;
    };
    const std::uint64_t reported = reportedErrorTotal;
    page.graph.viewCommand(3);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(reportedErrorTotal, reported);
    const int shades[4] = {1, 0, 0, 1};
    const double firstObs[4] = {2, NA, NA, 7};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Graph* m = page.member(i);
        int drawn = 0;
        for (int k = 0; k < m->children().count(); ++k)
            if (auto* d = dynamic_cast<DrawObj*>(m->children().at(k))) {
                ++drawn;
                EXPECT_EQ(d->from, firstObs[i]);
            }
        EXPECT_EQ(drawn, shades[i]);
    }
}

// ---- alignment

TEST_F(ElementDialogTest, AlignmentStartsFromTheStoredLayoutOrFromTheMemberCount) {
    Page page(std::vector<sample>(5, sample(FreqAnnual, "1990", 10)));
    AlignTransfer r;
    page.graph.alignment[0] = 0; // no valid column count
    fillAlignTransfer(page.graph, r);
    EXPECT_STREQ(r.columns, "2"); // trunc(sqrt(5))
    EXPECT_STREQ(r.horizontal, "1.25");
    EXPECT_STREQ(r.vertical, "1.25");
    page.graph.alignment[0] = 6; // more columns than members
    fillAlignTransfer(page.graph, r);
    EXPECT_STREQ(r.columns, "2");

    page.graph.alignment[0] = 3;
    page.graph.alignment[1] = 0.5f;
    page.graph.alignment[2] = floatNA();
    fillAlignTransfer(page.graph, r);
    EXPECT_STREQ(r.columns, "3");
    EXPECT_DOUBLE_EQ(parseNumberWithCommas(r.horizontal), 0.5);
    EXPECT_DOUBLE_EQ(parseNumberWithCommas(r.vertical), 1.25);
}

TEST_F(ElementDialogTest, OkAlignsTheMembersUnlessASpacingIsNoNumber) {
    Page page(std::vector<sample>(4, sample(FreqAnnual, "1990", 10)));
    std::string columns = "1", horizontal = "1", vertical = "0.5";
    graphDialogServices().alignDialog = [&](AlignTransfer& r, GraphPaintTarget*) {
        setField(r.columns, columns);
        setField(r.horizontal, horizontal);
        setField(r.vertical, vertical);
        return ui::IdOk;
    };
    page.graph.viewCommand(2);
    // One column; 1 inch = 7200 units across, (50 x 72 + 40) / 50 x 50 = 3600 down.
    EXPECT_EQ(page.graph.alignment[0], 1);
    EXPECT_FLOAT_EQ(page.graph.alignment[1], 1.0f);
    EXPECT_FLOAT_EQ(page.graph.alignment[2], 0.5f);
    const std::int32_t y1 = page.member(1)->y;
    columns = "2";
    horizontal = "wide";
    page.graph.viewCommand(2);
    EXPECT_EQ(page.graph.alignment[0], 1);
    EXPECT_EQ(page.member(1)->y, y1);
    EXPECT_FALSE(errorPending());
    // A single graph has no alignment dialog.
    auto single = annualGraph();
    int opened = 0;
    graphDialogServices().alignDialog = [&](AlignTransfer&, GraphPaintTarget*) { return ++opened, ui::IdOk; };
    single->viewCommand(2);
    EXPECT_EQ(opened, 0);
}

// ---- templates

TEST_F(ElementDialogTest, TheTemplateDialogGivesTheNameAndTheTextChoice) {
    TemplateTransfer seen;
    graphDialogServices().templateDialog = [&](TemplateTransfer& r) {
        seen = r;
        setField(r.name, "gr_base");
        r.copyOptions = 0;
        r.copyTexts = 1;
        return ui::IdOk;
    };
    vstring name;
    bool copyTexts = false;
    EXPECT_TRUE(askTemplate(name, copyTexts));
    EXPECT_EQ(seen.copyOptions, 1);
    EXPECT_EQ(seen.copyTexts, 0);
    EXPECT_STREQ(seen.name, "");
    EXPECT_STREQ(name.text(), "gr_base");
    EXPECT_TRUE(copyTexts);
    graphDialogServices().templateDialog = [](TemplateTransfer& r) {
        setField(r.name, "ignored");
        return ui::IdCancel;
    };
    EXPECT_FALSE(askTemplate(name, copyTexts));

    // Outside a window's menu an empty name asks nothing.
    int opened = 0;
    graphDialogServices().templateDialog = [&](TemplateTransfer&) { return ++opened, ui::IdOk; };
    auto g = annualGraph();
    g->applyTemplate(vstring(""), false, true);
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(errorPending());
}

TEST_F(ElementDialogTest, FieldsAreCutToTheirSizeAndTerminated) {
    char field[8];
    std::memset(field, 'x', sizeof field);
    setField(field, "123456789");
    EXPECT_STREQ(field, "1234567");
    setField(field, "ab");
    EXPECT_STREQ(field, "ab");
    EXPECT_EQ(field[7], 0);
}

} // namespace
