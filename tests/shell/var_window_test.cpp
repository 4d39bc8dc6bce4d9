// var_window_test.cpp - the VAR window: its menus by estimation state, button strip,
// view commands, Specify/Estimate with and without a dialog, and refresh.
#include "command/menu_commands.h"
#include "core/button_bar.h"
#include "core/views.h"
#include "shell/var_window.h"
#include "table/table_services.h"
#include "var/var.h"
#include "workfile/series.h"

#include "window_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace windowtest {
namespace {

std::vector<int> codesOf(const std::vector<ObjectMenuItem>& items) {
    std::vector<int> codes;
    for (const ObjectMenuItem& item : items)
        codes.push_back(item.code);
    return codes;
}

bool has(const std::vector<int>& codes, int code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

class VARWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The VAR's views are tables and graphs: the engine renders them.
        tableServices().viewOutputText = tableViewOutputText;
        wf_ = makeNewWorkfile(FreqAnnual, vstring("1901"), vstring("2000"), vstring(""));
        ASSERT_NE(wf_, nullptr);
        setCurrentWorkfile(wf_);
        auto* y1 = new series(vstring("Y1"), 1, 1);
        auto* y2 = new series(vstring("Y2"), 1, 1);
        for (int t = 0; t < 100; ++t) {
            y1->values()[t] = std::sin(0.7 * t) + 0.01 * t;
            y2->values()[t] = std::cos(1.3 * t) + 0.5 * std::sin(0.3 * t);
        }
        var_ = new VAR;
        ASSERT_EQ(var_->rename(vstring("V"), 1, 1), 1);
    }
    void TearDown() override {
        installVARSpecificationDialog(nullptr);
        WindowTest::TearDown();
    }
    void estimate(const char* spec, int type = 0) {
        var_->specifyAndEstimate(type, vstring(spec), nullptr);
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        ASSERT_EQ(var_->estimated, 1);
    }
    TVARWindow* window() {
        auto* w = dynamic_cast<TVARWindow*>(show(*var_));
        EXPECT_NE(w, nullptr) << pendingErrorCode();
        return w;
    }
    workfile* wf_ = nullptr;
    VAR* var_ = nullptr;
};

TEST_F(VARWindowTest, MenusFollowTheEstimationState) {
    // Not estimated: Representations and Label; Specify/Estimate alone.
    EXPECT_EQ(codesOf(objectMenuItems(*var_, ObjectPopup::View)), (std::vector<int>{0, 80}));
    const std::vector<ObjectMenuItem> procs = objectMenuItems(*var_, ObjectPopup::Procs);
    ASSERT_EQ(procs.size(), 1u);
    EXPECT_EQ(procs[0].caption, "Specify/&Estimate ...");
    EXPECT_EQ(procs[0].code, EstimateCommand);
    EXPECT_TRUE(procs[0].word.empty());

    estimate("1 2 Y1 Y2");
    const std::vector<ObjectMenuItem> views = objectMenuItems(*var_, ObjectPopup::View);
    EXPECT_EQ(codesOf(views), (std::vector<int>{0, 1, 3, 9, 2, 5, 8, 17, 27, 29, 40, 15, 20, 18,
                                                21, 19, 24, 26, 7, 4, 6, 80}));
    EXPECT_EQ(views[2].submenu, "&Residuals");
    EXPECT_EQ(views[2].caption, "&Graphs");
    EXPECT_TRUE(views[5].separatorBefore); // Endogenous Table after the Residuals submenu
    EXPECT_EQ(codesOf(objectMenuItems(*var_, ObjectPopup::Procs)),
              (std::vector<int>{204, 1010, 1011, 1012, 1013, 1014, 1023}));

    // A VEC: the cointegration graph, no lag length criteria, the
    // cointegration group among the procedures.
    estimate("1 2 Y1 Y2", 1);
    const std::vector<int> vec = codesOf(objectMenuItems(*var_, ObjectPopup::View));
    EXPECT_TRUE(has(vec, 28));
    EXPECT_FALSE(has(vec, 15));
    EXPECT_TRUE(has(codesOf(objectMenuItems(*var_, ObjectPopup::Procs)), 1016));
}

TEST_F(VARWindowTest, TheWindowHasTheVARButtonStrip) {
    TVARWindow* w = window();
    ASSERT_NE(w, nullptr);
    ButtonBar* bar = w->ownButtonBar();
    ASSERT_NE(bar, nullptr);
    std::vector<int> ids;
    for (int i = 0; i < bar->count(); ++i)
        ids.push_back(bar->idAt(i));
    EXPECT_EQ(ids, (std::vector<int>{471, 1226, 274, ButtonSeparatorId, 229, 472, 418,
                                     ButtonSeparatorId, 204, 1001, 1004, 1003}));
    EXPECT_STREQ(buttonCaptionText(bar->captions()),
                 "View Procs Objects Print Name Freeze Estimate Stats Impulse Resids");
}

TEST_F(VARWindowTest, ViewCommandsShowTheirViews) {
    estimate("1 2 Y1 Y2");
    TVARWindow* w = window();
    ASSERT_NE(w, nullptr);
    w->makeCurrent();
    struct Case {
        int command;
        int view;
    };
    // Lag Length Criteria asks for the largest lag from the menu.
    ui_.queueEditAnswer(ui::IdOk, "2");
    for (const Case c : {Case{1015, 15}, Case{1001, 1}, Case{1008, 8}}) {
        EXPECT_TRUE(handleMenuCommand(c.command)) << c.command;
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        EXPECT_EQ(var_->currentView(), c.view) << c.command;
    }
}

TEST_F(VARWindowTest, SpecifyEstimateWithoutADialogIsNotAvailableAndChangesNothing) {
    estimate("1 2 Y1 Y2");
    TVARWindow* w = window();
    ASSERT_NE(w, nullptr);
    const double before = var_->equationStdError(0);
    EXPECT_TRUE(w->handleCommand(EstimateCommand));
    EXPECT_EQ(pendingErrorCode(), err::NotYetImplemented);
    clearError();
    EXPECT_EQ(var_->estimated, 1);
    EXPECT_EQ(var_->equationStdError(0), before);
}

// The dialog of the tests: each call takes the next answer; an answer with
// a specification stores it.
struct DialogScript {
    std::vector<std::string> lags; // "" for Cancel
    int calls = 0;
};
DialogScript script;

int scriptedDialog(VAR& var, const VAR&) {
    if (script.calls >= int(script.lags.size())) return 0;
    const std::string lags = script.lags[std::size_t(script.calls++)];
    if (lags.empty()) return 0;
    var.setSpecification(vstring("Y1 Y2"), vstring(lags.c_str()), 0, nullptr, 0, 0, nullptr);
    return 1;
}

TEST_F(VARWindowTest, SpecifyEstimateLoopsOnErrorsAndCancelRestoresTheEstimates) {
    estimate("1 2 Y1 Y2");
    TVARWindow* w = window();
    ASSERT_NE(w, nullptr);
    installVARSpecificationDialog(scriptedDialog);
    const double before = var_->equationStdError(0);
    const std::string lagsBefore = var_->lagText.text();

    // Lags beyond the sample fail; the dialog comes back; Cancel restores.
    script = {{"1 99", ""}, 0};
    w->estimate();
    EXPECT_EQ(script.calls, 2);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(var_->estimated, 1);
    EXPECT_EQ(var_->lagText.text(), lagsBefore);
    EXPECT_EQ(var_->equationStdError(0), before);

    // A good specification is estimated and shown as the output.
    script = {{"1 1"}, 0};
    w->estimate();
    EXPECT_EQ(script.calls, 1);
    EXPECT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(var_->estimated, 1);
    EXPECT_EQ(var_->expandLagList(), (std::vector<int>{1}));
    EXPECT_EQ(var_->currentView(), 1);
}

TEST_F(VARWindowTest, CancelOnANewVARLeavesItUnestimated) {
    TVARWindow* w = window();
    ASSERT_NE(w, nullptr);
    installVARSpecificationDialog(scriptedDialog);
    const std::string lagsBefore = var_->lagText.text();
    script = {{""}, 0};
    w->estimate();
    EXPECT_EQ(script.calls, 1);
    EXPECT_EQ(var_->estimated, 0);
    EXPECT_EQ(var_->lagText.text(), lagsBefore);
    EXPECT_EQ(var_->coefficients, nullptr);
}

TEST_F(VARWindowTest, RefreshRedrawsInPlaceButRebuildsTheEndogenousGraph) {
    estimate("1 2 Y1 Y2");
    TVARWindow* w = window();
    ASSERT_NE(w, nullptr);
    w->showView(8, false);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    ASSERT_NE(w->pane(), nullptr);
    w->refresh();
    EXPECT_FALSE(errorPending()) << pendingErrorCode();
    ASSERT_NE(w->pane(), nullptr);
    EXPECT_NE(w->pane()->view(), nullptr);
    EXPECT_EQ(var_->currentView(), 8);

    w->showView(1, false);
    const nobject* output = w->pane()->view();
    w->refresh();
    EXPECT_EQ(w->pane()->view(), output);
}

} // namespace
} // namespace windowtest
