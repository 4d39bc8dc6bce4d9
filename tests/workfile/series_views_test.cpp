// series_views_test.cpp - the series' words, views by number, options and fallbacks.
//
// Each test works in an annual workfile 1990-1999 of its own with one series
// X. Builders of the views of higher layers are replaced, where a test needs
// to see what the dispatcher asks for, by a recorder that keeps the request
// and answers a small stand-in view; the builders in place before the test
// are put back after it.
#include "core/keyword_table.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/views.h"
#include "workfile/graph_types.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/series_views.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A view that only carries its number.
class StandInView : public viewObject {};

// What the recording builder saw last.
struct Recorded {
    int calls = 0;
    nobject* object = nullptr;
    bool hadOptions = false;
    std::vector<std::string> options;
    std::string arguments;
    bool hadArguments = false;
    int type = 0;
    int flags = 0;
    int memberCount = -1;
    nobject* firstMember = nullptr;
    int firstLag = -99;
};
Recorded recorded;

nobject* recordingBuilder(const ViewRequest& request) {
    ++recorded.calls;
    recorded.object = request.object;
    recorded.hadOptions = request.options != nullptr;
    recorded.options.clear();
    for (int i = 0; request.options != nullptr && i < CommandOptionCount; ++i)
        recorded.options.emplace_back(request.options[i].text());
    recorded.hadArguments = request.arguments != nullptr;
    recorded.arguments = request.arguments != nullptr ? request.arguments->text() : "";
    recorded.type = request.type;
    recorded.flags = request.flags;
    if (auto* g = dynamic_cast<series_list*>(request.object)) {
        recorded.memberCount = g->count();
        recorded.firstMember = g->count() > 0 ? g->memberAt(0) : nullptr;
        recorded.firstLag = g->count() > 0 ? g->memberLag(0) : -99;
    }
    return new StandInView;
}

nobject* failingBuilder(const ViewRequest&) {
    raiseError(err::InsufficientObservations);
    return nullptr;
}

// Puts a builder in place for the scope; the builders the layers install
// come back with the next test's start-up, which installs every service.
class BuilderSwap {
  public:
    BuilderSwap(ViewKind kind, ViewBuilderFunction builder) : kind_(kind) {
        installViewBuilder(kind, builder);
    }
    ~BuilderSwap() { installViewBuilder(kind_, nullptr); }

  private:
    ViewKind kind_;
};

class SeriesViewsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        recorded = Recorded{};
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqAnnual, vstring("1990"), vstring("1999")), 1);
        x_ = new series(vstring("X"), 1, 1);
        ASSERT_FALSE(errorPending());
        for (int t = 0; t < 10; ++t)
            x_->values()[t] = t + 1;
        interactiveCallFlag = 0;
    }
    void TearDown() override {
        clearError();
        interactiveCallFlag = 0;
        delete takeProcedureView();
        WorkfileList::forget(wf_);
        delete wf_;
        setCurrentWorkfile(nullptr);
        clearError();
    }
    static void setOptions(vstring* options, std::initializer_list<const char*> given) {
        int i = 0;
        for (const char* text : given)
            options[i++] = vstring(text);
    }
    int codeOf(const char* word) { return viewCode(*x_, vstring(word)); }

    workfile* wf_ = nullptr;
    series* x_ = nullptr;
};

// The 36 words and their codes, in table order; matched without regard to case.
TEST_F(SeriesViewsTest, KeywordTableHoldsEveryWordWithItsCode) {
    const std::vector<std::pair<const char*, int>> rows = {
        {"SPREADSHEET", 0}, {"SHEET", 0},      {"TABLE", 0},       {"LINE", 1},
        {"BAR", 2},         {"HISTOGRAM", 3},  {"HIST", 3},        {"STATS", 24},
        {"CORRELOGRAM", 4}, {"CORREL", 4},     {"IDENT", 4},       {"ADF", 5},
        {"UROOT", 5},       {"CDFPLOT", 7},    {"QQPLOT", 8},      {"KDENSITY", 9},
        {"ONEWAY", 13},     {"TABULATE", 13},  {"FREQ", 13},       {"TESTSTAT", 14},
        {"STATBY", 15},     {"TESTBY", 16},    {"SPIKE", 20},      {"EDFTEST", 22},
        {"SEASPLOT", 25},   {"BDSTEST", 27},   {"SMOOTH", 101},    {"SEAS", 102},
        {"X11", 103},       {"X12", 107},      {"HPF", 104},       {"FILL", 105},
        {"SETCONVERT", 106}, {"TRAMOSEATS", 108}, {"TRAMO", 108},  {"RESAMPLE", 109}};
    int n = 0;
    while (seriesViewWords[n].word != nullptr)
        ++n;
    ASSERT_EQ(n, 36);
    EXPECT_EQ(seriesViewWords[n].token, -1);
    for (int i = 0; i < n; ++i) {
        EXPECT_STREQ(seriesViewWords[i].word, rows[std::size_t(i)].first);
        EXPECT_EQ(seriesViewWords[i].token, rows[std::size_t(i)].second);
        EXPECT_EQ(seriesViewWords[i].value, rows[std::size_t(i)].second);
    }
    EXPECT_EQ(codeOf("hist"), 3);
    EXPECT_EQ(codeOf("Correl"), 4);
    EXPECT_FALSE(errorPending());
}

// A word of the group's table is no view of a series: 187 names it and X.
TEST_F(SeriesViewsTest, GroupWordOnSeriesIsNotAValidView) {
    EXPECT_EQ(codeOf("CAUSE"), UnknownViewCode);
    ASSERT_EQ(pendingErrorCode(), err::NotValidView);
    EXPECT_STREQ(pendingError.argument1.text(), "CAUSE");
    EXPECT_STREQ(pendingError.argument2.text(), "X");
}

TEST(SeriesSheetOptions, LettersSetAndClearTheTwoFlags) {
    struct Case {
        int before;
        std::vector<const char*> options;
        int after;
    };
    const std::vector<Case> cases = {
        {0, {"S", "N"}, 1 | 4},
        {1 | 4, {"A", "L"}, 0},
        {2, {"S"}, 2 | 1},              // other flags are kept
        {0, {"S", "A"}, 0},             // the later letter wins
        {0, {"SAMPLE"}, 1},             // only the first letter counts
        {0, {"X", "T", "Q", "Z", "N"}, 0}, // the fifth option is not read
        {4, {"B"}, 4},
    };
    for (const Case& c : cases) {
        vstring options[CommandOptionCount];
        for (std::size_t i = 0; i < c.options.size(); ++i)
            options[i] = vstring(c.options[i]);
        EXPECT_EQ(applySeriesSheetOptions(c.before, options), c.after) << c.options[0];
    }
    EXPECT_EQ(applySeriesSheetOptions(5, nullptr), 5);
}

TEST(SeriesDifferenceOption, LastDOptionAmongTheFirstNineWins) {
    struct Case {
        std::vector<const char*> options;
        int order;
    };
    const std::vector<Case> cases = {
        {{"D1"}, 1},
        {{"D2"}, 2},
        {{"D1", "X", "D2"}, 2},
        {{"D2", "D"}, 0}, // a D without a number gives 0, and it is the last
        {{"A", "B"}, 0},
        {{"D1.7"}, 1},    // truncated
        {{"", "", "", "", "", "", "", "", "", "D2"}, 0}, // the tenth is not read
        {{"", "", "", "", "", "", "", "", "D2"}, 2},
    };
    for (const Case& c : cases) {
        vstring options[CommandOptionCount];
        for (std::size_t i = 0; i < c.options.size(); ++i)
            options[i] = vstring(c.options[i]);
        EXPECT_EQ(parseDifferenceOption(options), c.order) << c.options.size();
    }
    EXPECT_EQ(parseDifferenceOption(nullptr), 0);
    // Order 2 over an old byte of 3 + 7 * 1: 2 * 7 + 3.
    EXPECT_EQ(correlogramDifferenceByte(10, 2), 17);
    EXPECT_EQ(correlogramDifferenceByte(10, 0), 3);
}

// CORREL(D1) 24: 24 lags and first differences stored, no dialog, view 4.
TEST_F(SeriesViewsTest, CorrelogramOptionsAreStoredWithoutAsking) {
    x_->setDisplayOption(2, 3 + 7 * 2);
    interactiveCallFlag = 1;
    vstring options[CommandOptionCount];
    setOptions(options, {"D1"});
    int code = codeOf("CORREL");
    EXPECT_EQ(x_->runProc(code, options, vstring("24")), 1);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(code, 4);
    EXPECT_EQ(x_->displayOption(1), 24);
    EXPECT_EQ(x_->displayOption(2), 7 + 3);
    EXPECT_EQ(interactiveCallFlag, 0);
    EXPECT_EQ(takeProcedureView(), nullptr);

    // Without a number the lag count stays and a dialog may still ask.
    interactiveCallFlag = 1;
    vstring none[CommandOptionCount];
    EXPECT_EQ(x_->runProc(code, none, vstring()), 1);
    EXPECT_EQ(x_->displayOption(1), 24);
    EXPECT_EQ(x_->displayOption(2), 3);
    EXPECT_EQ(interactiveCallFlag, 1);

    // A count that the byte cannot hold is kept at its largest.
    EXPECT_EQ(x_->runProc(code, none, vstring("300")), 1);
    EXPECT_EQ(x_->displayOption(1), 255);
}

// X11 with M,H,T,S,Q,R runs the seasonal adjustment with the same options
// and X after them, losing none, with dialogs permitted during the call and
// not afterwards.
TEST_F(SeriesViewsTest, X11RunsSeasonalAdjustmentWithXInTheFirstFreeSlot) {
    BuilderSwap swap(ViewKind::SeasonalAdjust, recordingBuilder);
    interactiveCallFlag = 1;
    vstring options[CommandOptionCount];
    setOptions(options, {"M", "H", "T", "S", "Q", "R"});
    int code = codeOf("X11");
    EXPECT_EQ(x_->runProc(code, options, vstring("XSA XSF")), 1);
    ASSERT_EQ(recorded.calls, 1);
    ASSERT_EQ(recorded.options.size(), std::size_t(CommandOptionCount));
    const std::vector<std::string> expected = {"M", "H", "T", "S", "Q", "R", "X", ""};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(recorded.options[i], expected[i]) << i;
    EXPECT_EQ(recorded.arguments, "XSA XSF");
    EXPECT_EQ(recorded.flags & ViewAsksDialog, ViewAsksDialog);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(interactiveCallFlag, 0);
    // The option array of the caller is not changed.
    EXPECT_STREQ(options[4].text(), "Q");
    nobject* shown = takeProcedureView();
    EXPECT_NE(shown, nullptr);
    delete shown;

    // SEAS itself passes the options as they are.
    code = codeOf("SEAS");
    EXPECT_EQ(x_->runProc(code, options, vstring("XSA")), 1);
    EXPECT_EQ(recorded.options[4], "Q");
    delete takeProcedureView();
}

TEST(SeriesX11Options, XTakesTheFirstFreeSlot) {
    vstring out[CommandOptionCount];
    x11SeasonalOptions(nullptr, out);
    for (int i = 0; i < CommandOptionCount; ++i)
        EXPECT_STREQ(out[i].text(), i == 0 ? "X" : "") << i;
    // All twenty taken: the last gives way.
    vstring full[CommandOptionCount];
    for (int i = 0; i < CommandOptionCount; ++i)
        full[i] = vstring("M");
    x11SeasonalOptions(full, out);
    EXPECT_STREQ(out[CommandOptionCount - 2].text(), "M");
    EXPECT_STREQ(out[CommandOptionCount - 1].text(), "X");
}

// A view whose builder is missing fails with 400; a view with a fallback
// shows the spreadsheet instead, one without shows nothing.
TEST_F(SeriesViewsTest, FailedViewsFallBackAsTheirNumberSays) {
    installViewBuilder(ViewKind::Histogram, nullptr);
    installViewBuilder(ViewKind::UnitRoot, nullptr);
    x_->setCurrentView(3);
    nobject* view = x_->makeView(3, 0);
    EXPECT_FALSE(errorPending());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->typeCode(), TypeTable);
    EXPECT_EQ(static_cast<viewObject*>(view)->viewNumber, 0);
    view->discard();

    x_->setCurrentView(5);
    EXPECT_EQ(x_->makeView(5, 0), nullptr);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(x_->currentView(), 0);

    // A builder's own error takes the same road.
    BuilderSwap swap(ViewKind::Histogram, failingBuilder);
    view = x_->makeView(3, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->typeCode(), TypeTable);
    view->discard();
}

// The requests of the views by number: kind, options, number kept.
TEST_F(SeriesViewsTest, ViewsByNumberAskTheirBuilders) {
    struct Case {
        int n;
        ViewKind kind;
        int kept;
        int type;
        std::vector<const char*> options; // empty: no option array at all
        bool arguments;
    };
    const std::vector<Case> cases = {
        {1, ViewKind::SeriesGraph, 1, GraphTypeLine, {}, false},
        {2, ViewKind::SeriesGraph, 2, GraphTypeBar, {}, false},
        {20, ViewKind::SeriesGraph, 20, GraphTypeSpike, {}, false},
        {3, ViewKind::Histogram, 3, 0, {}, false},
        {4, ViewKind::Correlogram, 4, 0, {}, false},
        {6, ViewKind::HpFilter, 0, 0, {}, true},
        {15, ViewKind::StatsByClassification, 0, 0, {}, true},
        {19, ViewKind::SeasonalAdjust, 0, 0, {"X"}, true},
        {26, ViewKind::SeasonalGraph, 0, 0, {"M"}, false},
    };
    for (const Case& c : cases) {
        BuilderSwap swap(c.kind, recordingBuilder);
        recorded = Recorded{};
        nobject* view = x_->makeView(c.n, 1);
        ASSERT_NE(view, nullptr) << c.n;
        EXPECT_EQ(recorded.calls, 1) << c.n;
        EXPECT_EQ(recorded.object, x_) << c.n;
        EXPECT_EQ(recorded.type, c.type) << c.n;
        EXPECT_EQ(recorded.hadOptions, !c.options.empty()) << c.n;
        if (!c.options.empty()) {
            EXPECT_EQ(recorded.options[0], c.options[0]) << c.n;
        }
        EXPECT_EQ(recorded.hadArguments, c.arguments) << c.n;
        EXPECT_EQ(static_cast<viewObject*>(view)->viewNumber, c.kept) << c.n;
        delete view;
    }
}

// STATS: the statistics table of a group holding X alone, view 24 kept.
TEST_F(SeriesViewsTest, StatsViewIsTheTableOfAOneMemberGroup) {
    BuilderSwap swap(ViewKind::StatsTable, recordingBuilder);
    nobject* view = x_->makeView(24, 1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(recorded.memberCount, 1);
    EXPECT_EQ(recorded.firstMember, x_);
    EXPECT_EQ(recorded.firstLag, 0);
    EXPECT_EQ(recorded.type, 1); // the common flag off
    EXPECT_EQ(static_cast<viewObject*>(view)->viewNumber, 24);
    delete view;
}

// LINE hands the graph only its template option; without one none at all.
TEST_F(SeriesViewsTest, LineTakesTheFirstTemplateOption) {
    BuilderSwap swap(ViewKind::SeriesGraph, recordingBuilder);
    vstring options[CommandOptionCount];
    setOptions(options, {"A", "OLD", "TNEW"});
    int code = codeOf("LINE");
    EXPECT_EQ(x_->runProc(code, options, vstring()), 1);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(recorded.type, GraphTypeLine);
    EXPECT_EQ(recorded.options[0], "OLD");
    EXPECT_EQ(recorded.options[1], "");
    EXPECT_EQ(recorded.flags & GraphTemplateInFirstOption, GraphTemplateInFirstOption);
    delete takeProcedureView();

    vstring plain[CommandOptionCount];
    code = codeOf("BAR");
    EXPECT_EQ(x_->runProc(code, plain, vstring()), 1);
    EXPECT_EQ(recorded.type, GraphTypeBar);
    EXPECT_EQ(recorded.flags & GraphTemplateInFirstOption, 0);
    delete takeProcedureView();
}

// SHEET options go to display byte 0; the code stays 0 and no view is made.
TEST_F(SeriesViewsTest, SheetOptionsSetDisplayByteZero) {
    x_->setDisplayOption(0, 0);
    vstring options[CommandOptionCount];
    setOptions(options, {"S", "N"});
    int code = codeOf("SHEET");
    EXPECT_EQ(x_->runProc(code, options, vstring()), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(x_->displayOption(0), 5);
    EXPECT_EQ(takeProcedureView(), nullptr);
}

// FILL and SETCONVERT run at once and leave their own codes.
TEST_F(SeriesViewsTest, FillAndSetConvertRunInPlace) {
    vstring options[CommandOptionCount];
    setOptions(options, {"L"});
    int code = codeOf("FILL");
    EXPECT_EQ(x_->runProc(code, options, vstring("7, 8")), 1);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(code, 105);
    EXPECT_EQ(x_->values()[0], 7);
    EXPECT_EQ(x_->values()[1], 8);
    EXPECT_EQ(x_->values()[2], 7); // the L option loops

    vstring none[CommandOptionCount];
    code = codeOf("SETCONVERT");
    const std::uint16_t before = x_->conversionMethod();
    EXPECT_EQ(x_->runProc(code, none, vstring("Z")), 0);
    EXPECT_EQ(pendingErrorCode(), err::InvalidConversionOption);
    EXPECT_EQ(x_->conversionMethod(), before);
}

} // namespace
