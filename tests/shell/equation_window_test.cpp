// equation_window_test.cpp - the equation window: button strip, menus by family, Estimate and
// the default equation.
#include "command/menu_commands.h"
#include "core/button_bar.h"
#include "core/views.h"
#include "estimation/equation.h"
#include "shell/equation_window.h"
#include "table/table_services.h"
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
    for (const ObjectMenuItem& item : items) codes.push_back(item.code);
    return codes;
}

const ObjectMenuItem* find(const std::vector<ObjectMenuItem>& items, int code) {
    for (const ObjectMenuItem& item : items)
        if (item.code == code) return &item;
    return nullptr;
}

class EquationWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        tableServices().viewOutputText = tableViewOutputText;
        wf_ = makeNewWorkfile(FreqUndated, vstring("1"), vstring("60"), vstring(""));
        ASSERT_NE(wf_, nullptr);
        setCurrentWorkfile(wf_);
        auto* x = new series(vstring("X"), 1, 1);
        auto* y = new series(vstring("Y"), 1, 1);
        for (int t = 0; t < 60; ++t) {
            x->values()[t] = std::sin(0.7 * t);
            y->values()[t] = 1 + 2 * x->values()[t] + 0.3 * std::cos(1.9 * t);
        }
    }
    Equation* estimated(const char* name, int method, const char* spec) {
        auto* e = new Equation;
        if (name != nullptr) {
            EXPECT_EQ(e->rename(vstring(name), 1, 1), 1);
        }
        e->setSpecificationAndEstimate(method, vstring(spec), nullptr, nullptr, nullptr, nullptr);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        clearError();
        return e;
    }
    workfile* wf_ = nullptr;
};

TEST_F(EquationWindowTest, TheWindowHasTheEquationButtonStrip) {
    Equation* e = estimated("E1", 1, "Y C X");
    auto* w = dynamic_cast<TEquationWindow*>(show(*e));
    ASSERT_NE(w, nullptr) << pendingErrorCode();
    ButtonBar* bar = w->ownButtonBar();
    ASSERT_NE(bar, nullptr);
    std::vector<int> ids;
    for (int i = 0; i < bar->count(); ++i) ids.push_back(bar->idAt(i));
    EXPECT_EQ(ids, (std::vector<int>{471, 1226, 274, ButtonSeparatorId, 229, 472, 418,
                                     ButtonSeparatorId, 204, 212, 1001, 1003}));
    EXPECT_STREQ(buttonCaptionText(bar->captions()),
                 "View Procs Objects Print Name Freeze Estimate Forecast Stats Resids");
}

// The menus by family: the items in order (view numbers, procedure menu
// ids) and the captions of the items that tell the families apart.
TEST_F(EquationWindowTest, MenusFollowTheFamily) {
    struct Case {
        const char* what;
        int viewIndex, procIndex;
        std::vector<int> views, procs;
        std::vector<std::pair<int, const char*>> viewCaptions;
    };
    const std::vector<int> lsViews = {0,  1,  2,  3,  29, 30, 41, 37, 38, 42, 39, 40, 4, 10,
                                      7,  8,  5,  23, 6,  13, 14, 15, 16, 11, 12, 9,  17, 80};
    const std::vector<Case> cases = {
        {"least squares", 12, 5, lsViews, {204, 212, 1021, 1018, 1043, 1044, 1022, 1033},
         {{17, "R&ecursive Estimates (OLS only) ..."}, {3, "Actual,Fitted,Residual &Graph"}}},
        {"ARCH", 38, 39,
         {0, 1, 2, 3, 29, 30, 19, 41, 37, 38, 42, 39, 40, 4, 10, 7, 8, 5, 23, 6, 14, 80},
         {204, 212, 1021, 1018, 1020, 1043, 1044, 1033},
         {{19, "Conditional SD Graph"}}},
        {"GMM", 41, 5, {0, 1, 2, 3, 29, 30, 42, 39, 40, 4, 10, 5, 23, 6, 13, 80},
         {204, 212, 1021, 1018, 1043, 1044, 1022, 1033},
         {{10, "&Wald - Coefficient Restrictions..."}}},
        {"binary", 27, 42,
         {0, 1, 2, 3, 29, 30, 41, 37, 38, 4, 10, 7, 8, 5, 23, 6, 28, 24, 27, 36, 80},
         {204, 212, 1021, 1018, 1043, 1022, 1033},
         {{41, "&Summary"}, {36, "&Goodness-of-Fit Test (Hosmer-Lemeshow)"}}},
        {"censored", 45, 43, {0, 1, 2, 3, 29, 30, 41, 37, 38, 4, 10, 7, 8, 5, 23, 6, 24, 80},
         {204, 212, 1021, 1018, 1043, 1022, 1033},
         {{24, "Categorical Regressor &Stats"}}},
        {"count", 46, 43, {0, 1, 2, 3, 29, 30, 41, 37, 38, 4, 10, 7, 8, 5, 23, 6, 28, 80},
         {204, 212, 1021, 1018, 1043, 1022, 1033},
         {{28, "&Dependent Variable Frequencies"}}},
        {"ordered", 44, 48, {0, 1, 30, 41, 37, 38, 4, 10, 7, 8, 5, 6, 28, 27, 80},
         {204, 212, 1018, 1021, 1043, 1022, 1034, 1035, 1033},
         {{30, "&Generalized Residual Graph"}}},
        {"without estimates", 28, 29, {0, 41, 37, 38, 42, 39, 40, 80}, {204}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<ObjectMenuItem> views = equationMenuItems(c.viewIndex);
        EXPECT_EQ(codesOf(views), c.views) << c.what;
        EXPECT_EQ(codesOf(equationMenuItems(c.procIndex)), c.procs) << c.what;
        for (const auto& [code, caption] : c.viewCaptions) {
            const ObjectMenuItem* item = find(views, code);
            ASSERT_NE(item, nullptr) << c.what << " " << code;
            EXPECT_EQ(item->caption, caption) << c.what;
        }
    }
    // Submenus and separators of the least-squares View popup.
    const std::vector<ObjectMenuItem> ls = equationMenuItems(12);
    EXPECT_EQ(find(ls, 2)->submenu, "&Actual,Fitted,Residual");
    EXPECT_EQ(find(ls, 42)->submenu, "&Gradients and Derivatives");
    EXPECT_TRUE(find(ls, 42)->separatorBefore);
    EXPECT_TRUE(find(ls, 10)->separatorBefore); // after the covariance matrix
    EXPECT_EQ(find(ls, 9)->submenu, "&Stability Tests");
    EXPECT_TRUE(find(ls, 80)->separatorBefore);
    // The ARCH procedures: the variance series and no model.
    const std::vector<ObjectMenuItem> arch = equationMenuItems(39);
    EXPECT_EQ(find(arch, 1020)->caption, "Make GARCH Variance Series");
    EXPECT_EQ(find(arch, 1022), nullptr);
    EXPECT_EQ(find(equationMenuItems(48), 1034)->caption, "Make Ordered &Limit Vector");
}

TEST_F(EquationWindowTest, EquationObjectsUseTheirMenus) {
    auto* fresh = new Equation;
    EXPECT_EQ(codesOf(objectMenuItems(*fresh, ObjectPopup::Procs)), (std::vector<int>{204}));
    delete fresh;
    Equation* e = estimated("E1", 1, "Y C X");
    EXPECT_EQ(codesOf(objectMenuItems(*e, ObjectPopup::View)).size(), 28u);
}

TEST_F(EquationWindowTest, EstimateShowsTheEstimationOutput) {
    Equation* e = estimated("E1", 1, "Y C X");
    auto* w = dynamic_cast<TEquationWindow*>(show(*e));
    ASSERT_NE(w, nullptr);
    w->showView(0, false);
    ASSERT_EQ(e->currentView(), 0);
    // The specification dialog confirmed as it stands.
    ui_.queueAnswer(ui::IdOk);
    EXPECT_TRUE(w->handleCommand(EstimateCommand));
    EXPECT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(e->currentView(), 1);
    EXPECT_EQ(e->hasEstimates, 1);
    // Cancelled: nothing changes.
    w->showView(0, false);
    ui_.queueAnswer(ui::IdCancel);
    EXPECT_TRUE(w->handleCommand(EstimateCommand));
    EXPECT_EQ(e->currentView(), 0);
    EXPECT_STREQ(e->specText.text(), "Y C X");
}

TEST_F(EquationWindowTest, ClosingAnUnnamedDefaultMovesTheDefault) {
    Equation* first = estimated("E1", 1, "Y C X");
    Equation* named = estimated("E2", 1, "Y C");
    // A named default stays the default when its window closes.
    auto* w2 = dynamic_cast<TEquationWindow*>(show(*named));
    ASSERT_NE(w2, nullptr);
    EXPECT_EQ(wf_->defaultEquation(), named);
    w2->closeWindow();
    EXPECT_EQ(wf_->defaultEquation(), named);
    // An unnamed one: the default goes to the first equation.
    Equation* untitled = estimated(nullptr, 1, "Y C X");
    auto* w = dynamic_cast<TEquationWindow*>(show(*untitled));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(wf_->defaultEquation(), untitled);
    w->closeWindow();
    EXPECT_EQ(wf_->defaultEquation(), first);
}

} // namespace
} // namespace windowtest
