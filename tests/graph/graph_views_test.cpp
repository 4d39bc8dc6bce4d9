// graph_views_test.cpp - the graph views that series and groups ask for by number and by word.
//
// An annual workfile 1990-1995 with series X and Y and the group G of X Y:
// the series' line, bar and spike views and the group's single and multiple
// graph views are graphs of the right type over the object's series, and a
// graph option the graph cannot apply yet is refused with 400.
#include "core/pending_error.h"
#include "core/views.h"
#include "graph/graph_kinds.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class GraphViewsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqAnnual, vstring("1990"), vstring("1995")), 1);
        x_ = new series(vstring("X"), 1, 1);
        y_ = new series(vstring("Y"), 1, 1);
        for (int t = 0; t < 6; ++t) {
            x_->values()[t] = t;
            y_->values()[t] = 10 - t;
        }
        g_ = new series_list(30);
        g_->addNames(vstring("X Y"), 0, 0, 1, 1, 0);
        ASSERT_EQ(g_->rename(vstring("G"), 1, 1), 1);
        ASSERT_FALSE(errorPending());
    }
    void TearDown() override {
        clearError();
        delete takeProcedureView();
        WorkfileList::forget(wf_);
        delete wf_;
        setCurrentWorkfile(nullptr);
        clearError();
    }
    workfile* wf_ = nullptr;
    series* x_ = nullptr;
    series* y_ = nullptr;
    series_list* g_ = nullptr;
};

TEST_F(GraphViewsTest, SeriesGraphViewsByNumber) {
    const struct {
        int view;
        int type;
    } cases[] = {{1, 16}, {2, 32}, {20, 64}};
    for (const auto& c : cases) {
        nobject* view = x_->makeView(c.view, 1);
        ASSERT_FALSE(errorPending()) << c.view;
        auto* graph = dynamic_cast<SeriesGraph*>(view);
        ASSERT_NE(graph, nullptr) << c.view;
        EXPECT_EQ(graph->seriesCount, 1) << c.view;
        EXPECT_EQ(graph->attributes().graphType(), c.type) << c.view;
        EXPECT_EQ(graph->viewNumber, c.view);
        delete graph;
    }
}

TEST_F(GraphViewsTest, GroupGraphsSingleAndMultiple) {
    nobject* view = g_->makeView(30, 1);
    auto* single = dynamic_cast<SeriesGraph*>(view);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->seriesCount, 2);
    EXPECT_EQ(single->viewNumber, 30);
    delete single;

    // BAR(M): one bar graph per member, view 41.
    vstring options[CommandOptionCount];
    options[0] = vstring("M");
    int code = viewCode(*g_, vstring("BAR"));
    EXPECT_EQ(g_->runProc(code, options, vstring()), 1);
    EXPECT_EQ(code, 41);
    nobject* made = takeProcedureView();
    auto* page = dynamic_cast<DynamicMultipleGraph*>(made);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->memberCount(), 2);
    EXPECT_EQ(page->group(), g_);
    delete page;
}

TEST_F(GraphViewsTest, ViewOptionsAreTheTypeWordsOptions) {
    struct Case {
        const char* option;
        int type;
        int stacked;
    };
    // On the group's bar view: L bars with lines; S stacked; a template
    // that names no graph changes nothing.
    const std::vector<Case> cases = {
        {"L", GraphTypeBarLines, 0}, {"S", GraphTypeBar, 1}, {"O=GR1", GraphTypeBar, 0}};
    for (const Case& c : cases) {
        vstring options[CommandOptionCount];
        options[0] = vstring(c.option);
        int code = viewCode(*g_, vstring("BAR"));
        ASSERT_EQ(g_->runProc(code, options, vstring()), 1) << c.option;
        auto* graph = dynamic_cast<Graph*>(takeProcedureView());
        ASSERT_NE(graph, nullptr) << c.option;
        EXPECT_EQ(graph->attributes().typeCode, c.type) << c.option;
        EXPECT_EQ(graph->attributes().stacked, c.stacked) << c.option;
        graph->discard();
    }
}

TEST_F(GraphViewsTest, UnknownViewOptionsAreRefused) {
    vstring options[CommandOptionCount];
    options[0] = vstring("Q");
    int code = viewCode(*g_, vstring("LINE"));
    EXPECT_EQ(g_->runProc(code, options, vstring()), 0);
    EXPECT_EQ(pendingErrorCode(), err::InvalidGraphOption);
    EXPECT_EQ(takeProcedureView(), nullptr);
}

TEST_F(GraphViewsTest, StackOptionStacksTheGroupsGraph) {
    vstring options[CommandOptionCount];
    options[0] = vstring("S");
    int code = viewCode(*g_, vstring("BAR"));
    ASSERT_EQ(g_->runProc(code, options, vstring()), 1);
    auto* graph = dynamic_cast<Graph*>(takeProcedureView());
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->isStacked());
    graph->discard();
}

} // namespace
