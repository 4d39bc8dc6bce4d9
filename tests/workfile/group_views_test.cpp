// group_views_test.cpp - the group's words, views by number, options, composed commands, APPEND and DROP.
//
// Each test works in an annual workfile 1990-1999 of its own with the series
// Y, X1, X2 and Z and the named group G of Y X1.
#include "core/engine_services.h"
#include "core/keyword_table.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/views.h"
#include "workfile/group_views.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class StandInView : public viewObject {};

struct Recorded {
    int calls = 0;
    int type = 0;
    ViewKind kind = ViewKind::Count;
};
Recorded recorded;

template <ViewKind K>
nobject* recordingBuilder(const ViewRequest& request) {
    ++recorded.calls;
    recorded.type = request.type;
    recorded.kind = K;
    return new StandInView;
}

std::vector<std::string> executedLines;
void recordLine(const char* text) {
    executedLines.emplace_back(text);
}

class GroupViewsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        recorded = Recorded{};
        executedLines.clear();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqAnnual, vstring("1990"), vstring("1999")), 1);
        for (const char* name : {"Y", "X1", "X2", "Z"}) {
            new series(vstring(name), 1, 1);
            ASSERT_FALSE(errorPending());
        }
        g_ = makeGroup("G", "Y X1");
        interactiveCallFlag = 0;
    }
    void TearDown() override {
        clearError();
        interactiveCallFlag = 0;
        delete takeProcedureView();
        for (ViewKind k : {ViewKind::CovarianceTable, ViewKind::StatsTable, ViewKind::SeriesGraph,
                           ViewKind::MultipleGraph, ViewKind::CrossTabulation})
            installViewBuilder(k, nullptr);
        WorkfileList::forget(wf_);
        delete wf_;
        setCurrentWorkfile(nullptr);
        clearError();
    }
    series_list* makeGroup(const char* name, const char* members) {
        auto* g = new series_list(30);
        g->addNames(vstring(members), 0, 0, 1, 1, 0);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        if (name != nullptr) {
            EXPECT_EQ(g->rename(vstring(name), 1, 1), 1);
        }
        return g;
    }
    static std::vector<std::string> members(const series_list& g) {
        std::vector<std::string> out;
        for (int i = 0; i < g.count(); ++i)
            out.emplace_back(g.memberName(i).text());
        return out;
    }
    int run(const char* word, std::initializer_list<const char*> given, const char* arguments) {
        vstring options[CommandOptionCount];
        int i = 0;
        for (const char* text : given)
            options[i++] = vstring(text);
        int code = viewCode(*g_, vstring(word));
        g_->runProc(code, options, vstring(arguments));
        return code;
    }

    workfile* wf_ = nullptr;
    series_list* g_ = nullptr;
};

TEST_F(GroupViewsTest, KeywordTableHasFiftyRowsAndTheWordsCodes) {
    int n = 0;
    while (groupViewWords[n].word != nullptr)
        ++n;
    EXPECT_EQ(n, 50);
    EXPECT_EQ(groupViewWords[n].token, -1);
    const std::vector<std::pair<const char*, int>> some = {
        {"dtable", 1}, {"COR", 3},      {"cov", 4},     {"IDENT", 5},   {"cross", 6},
        {"UROOT", 7},  {"coint", 7},    {"STATS", 8},   {"CAUSE", 10},  {"FREQ", 13},
        {"TESTBTW", 14}, {"KERFIT", 22}, {"PCOMP", 26}, {"PLOT", 30},   {"GRAPH", 30},
        {"XYLINE", 33}, {"HILO", 48},   {"ERRBAR", 38}, {"MULT", 37},   {"SCATPAIR", 49},
        {"XYPAIRS", 50}, {"ADD", 101},  {"DROP", 102},  {"RESAMPLE", 123}};
    for (const auto& [word, code] : some)
        EXPECT_EQ(viewCode(*g_, vstring(word)), code) << word;
    EXPECT_FALSE(errorPending());
    // A series word is no view of a group.
    EXPECT_EQ(viewCode(*g_, vstring("HIST")), UnknownViewCode);
    EXPECT_EQ(pendingErrorCode(), err::NotValidView);
}

TEST_F(GroupViewsTest, AppendAddAndDropChangeTheMembers) {
    EXPECT_EQ(run("APPEND", {}, "X2"), 0); // the current view
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(members(*g_), (std::vector<std::string>{"Y", "X1", "X2"}));
    run("ADD", {}, "Z Y(-1)");
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(members(*g_), (std::vector<std::string>{"Y", "X1", "X2", "Z", "Y(-1)"}));
    g_->setCurrentView(4);
    EXPECT_EQ(run("DROP", {}, "X1 Y(-1) NOTAMEMBER"), 4);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(members(*g_), (std::vector<std::string>{"Y", "X2", "Z"}));
}

// A list with an unknown name adds none of its names.
TEST_F(GroupViewsTest, AppendWithAnUnknownNameAddsNothing) {
    run("APPEND", {}, "X2 NOSUCHSERIES Z");
    EXPECT_EQ(pendingErrorCode(), err::NotDefined);
    clearError();
    EXPECT_EQ(members(*g_), (std::vector<std::string>{"Y", "X1"}));
}

TEST_F(GroupViewsTest, ComposedCommandsOfTheProcsEntries) {
    auto& yx = *makeGroup(nullptr, "Y X1 X2");
    EXPECT_STREQ(composeEquationCommand(yx).text(), "LS(?) Y X1 X2 C");
    EXPECT_STREQ(composeVarCommand(yx).text(), "VAREST(?) 1 2 Y X1 X2 ");
    auto& withC = *makeGroup(nullptr, "Y C X1");
    EXPECT_STREQ(composeEquationCommand(withC).text(), "LS(?) Y C X1 ");
    delete &yx;
    delete &withC;

    // View 15 runs the line as typed and shows no view.
    commandServices().executeLine = recordLine;
    EXPECT_EQ(g_->makeView(GroupView::MakeEquation, 1), nullptr);
    EXPECT_EQ(g_->makeView(GroupView::MakeVar, 1), nullptr);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(executedLines, (std::vector<std::string>{"LS(?) Y X1 C", "VAREST(?) 1 2 Y X1 "}));
}

// Every view number of a group without members is its spreadsheet.
TEST_F(GroupViewsTest, EmptyGroupShowsItsSpreadsheetForEveryView) {
    installViewBuilder(ViewKind::CovarianceTable, recordingBuilder<ViewKind::CovarianceTable>);
    commandServices().executeLine = recordLine;
    auto* empty = makeGroup("E", "");
    for (int n : {-1, 0, 1, 2, 3, 4, 5, 8, 15, 16, 24, 30, 40, 51, 52, 80}) {
        nobject* view = empty->makeView(n, 1);
        EXPECT_FALSE(errorPending()) << n;
        ASSERT_NE(view, nullptr) << n;
        EXPECT_EQ(view->typeCode(), TypeTable) << n;
        EXPECT_EQ(static_cast<viewObject*>(view)->viewNumber, 0) << n;
        view->discard();
    }
    EXPECT_EQ(recorded.calls, 0);
    EXPECT_TRUE(executedLines.empty());
    EXPECT_EQ(empty->viewMenuIndex(), 34);
    EXPECT_EQ(empty->procMenuIndex(), 35);
    EXPECT_EQ(g_->viewMenuIndex(), 3);
    EXPECT_EQ(g_->procMenuIndex(), 4);
}

// The option words that turn one view into another, and the display bytes.
TEST_F(GroupViewsTest, OptionsChooseViewsAndKeepSettings) {
    EXPECT_EQ(run("COV", {"I"}, ""), 24);
    EXPECT_EQ(run("COV", {}, ""), 4);
    EXPECT_EQ(run("COR", {"I"}, ""), 25);
    EXPECT_EQ(run("STATS", {"INDIVIDUAL"}, ""), 9);
    EXPECT_EQ(run("STATS", {}, ""), 8);
    EXPECT_EQ(run("DTABLE", {}, ""), 1);

    // CORREL(24): 24 lags, levels (the trend case kept), no dialog.
    g_->setDisplayOption(2, 2 * 7 + 4);
    interactiveCallFlag = 1;
    EXPECT_EQ(run("CORREL", {"24"}, ""), 5);
    EXPECT_EQ(g_->displayOption(1), 24);
    EXPECT_EQ(g_->displayOption(2), 4);
    EXPECT_EQ(interactiveCallFlag, 0);
    // Without a number: levels again, the lag count kept, a dialog may ask.
    g_->setDisplayOption(2, 7 + 4);
    interactiveCallFlag = 1;
    EXPECT_EQ(run("CORREL", {}, ""), 5);
    EXPECT_EQ(g_->displayOption(1), 24);
    EXPECT_EQ(g_->displayOption(2), 4);
    EXPECT_EQ(interactiveCallFlag, 1);
    // CROSS keeps the difference order; CAUSE keeps its lags in byte 3.
    g_->setDisplayOption(2, 7 + 4);
    EXPECT_EQ(run("CROSS", {"6"}, ""), 6);
    EXPECT_EQ(g_->displayOption(1), 6);
    EXPECT_EQ(g_->displayOption(2), 11);
    EXPECT_EQ(run("CAUSE", {"4"}, ""), 10);
    EXPECT_EQ(g_->displayOption(3), 4);

    // SHEET: the transposed flag goes unless T asks for it again.
    g_->setDisplayOption(0, GroupSheetTransposed);
    EXPECT_EQ(run("SHEET", {"S"}, ""), 0);
    EXPECT_EQ(g_->displayOption(0), GroupSheetSampleOnly);
    run("SHEET", {"A", "T"}, "");
    EXPECT_EQ(g_->displayOption(0), GroupSheetTransposed);
    EXPECT_FALSE(errorPending());
}

// Graph words: the type handed to the graph and the view number left.
TEST_F(GroupViewsTest, GraphWordsMakeSingleOrMultipleGraphs) {
    installViewBuilder(ViewKind::SeriesGraph, recordingBuilder<ViewKind::SeriesGraph>);
    installViewBuilder(ViewKind::MultipleGraph, recordingBuilder<ViewKind::MultipleGraph>);
    struct Case {
        const char* word;
        std::vector<const char*> options;
        int code;
        int type;
        ViewKind kind;
    };
    const std::vector<Case> cases = {
        {"LINE", {}, 30, 16, ViewKind::SeriesGraph},
        {"LINE", {"M"}, 40, 16, ViewKind::MultipleGraph},
        {"BAR", {"M"}, 41, 32, ViewKind::MultipleGraph},
        {"SCAT", {}, 32, 0x20001, ViewKind::SeriesGraph},
        {"XY", {}, 33, 0x10001, ViewKind::SeriesGraph},
        {"PIE", {"M"}, 39, 3, ViewKind::SeriesGraph}, // M makes no multiple pie
        {"HILO", {}, 48, 256, ViewKind::SeriesGraph},
        {"SCATPAIRS", {}, 49, 0x20002, ViewKind::SeriesGraph},
        {"XYPAIR", {}, 50, 2, ViewKind::SeriesGraph},
    };
    for (const Case& c : cases) {
        vstring options[CommandOptionCount];
        for (std::size_t i = 0; i < c.options.size(); ++i)
            options[i] = vstring(c.options[i]);
        int code = viewCode(*g_, vstring(c.word));
        recorded = Recorded{};
        EXPECT_EQ(g_->runProc(code, options, vstring()), 1) << c.word;
        EXPECT_EQ(code, c.code) << c.word;
        EXPECT_EQ(recorded.type, c.type) << c.word;
        EXPECT_EQ(recorded.kind, c.kind) << c.word;
        nobject* made = takeProcedureView();
        EXPECT_NE(made, nullptr) << c.word;
        delete made;
    }
    // View 44 from the menu: a multiple spike graph, number kept.
    nobject* view = g_->makeView(GroupView::MultipleSpike, 1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(recorded.kind, ViewKind::MultipleGraph);
    EXPECT_EQ(recorded.type, 64);
    EXPECT_EQ(static_cast<viewObject*>(view)->viewNumber, 44);
    delete view;
}

// Views built from options leave view 0: the window shows the spreadsheet
// when it is opened again.
TEST_F(GroupViewsTest, XtabLeavesViewZeroAndFailedViewsShowTheSpreadsheet) {
    installViewBuilder(ViewKind::CrossTabulation, recordingBuilder<ViewKind::CrossTabulation>);
    EXPECT_EQ(run("XTAB", {}, ""), 0);
    delete takeProcedureView();
    installViewBuilder(ViewKind::CovarianceTable, nullptr);
    nobject* view = g_->makeView(GroupView::Covariance, 0);
    EXPECT_FALSE(errorPending());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->typeCode(), TypeTable);
    view->discard();
    installViewBuilder(ViewKind::CovarianceTable, recordingBuilder<ViewKind::CovarianceTable>);
    view = g_->makeView(GroupView::PairwiseCorrelation, 0);
    EXPECT_EQ(recorded.type, CovarianceCorrelation | CovariancePairwise);
    EXPECT_EQ(static_cast<viewObject*>(view)->viewNumber, 25);
    delete view;
}

} // namespace
