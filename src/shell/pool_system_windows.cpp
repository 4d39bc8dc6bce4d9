// pool_system_windows.cpp - the system and pool windows and the model, system and pool menus.
#include "shell/pool_system_windows.h"

#include "core/pending_error.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/views.h"
#include "models/panel.h"
#include "models/system.h"
#include "shell/text_window.h"
#include "ui/ui.h"

#include <string>

namespace {

constexpr int SystemWindowWidth = 66;
constexpr int PoolWindowWidth = 66;

// The window commands of the menus below that no shared menu has.
constexpr int FirstSystemMethodCommand = 3910; // the eight methods, in the keyword table's order
constexpr int SystemMethodCount = 8;
constexpr int PoolSheetCommand = 1020;
constexpr int PoolGenrCommand = 1018;

const MenuLine SpecificationView{"&Specification", 1000};
const MenuLine LabelView{"&Label", 1000 + LabelViewCode};

// An object procedure run from a window: the same code a typed OBJECT.WORD
// runs, its error reported.
void runObjectProcedure(nobject* object, int code) {
    if (object == nullptr) return;
    clearStatusLine();
    object->runProc(code, nullptr, vstring());
    reportError();
}

} // namespace

std::vector<ObjectMenuItem> modelMenuItems(bool views) {
    if (views) return menuItemsOfLines({SpecificationView, LabelView}, true);
    return menuItemsOfLines({{"&Solve...", ModelSolveCommand}}, false);
}

std::vector<ObjectMenuItem> systemMenuItems(bool views) {
    if (views) return menuItemsOfLines({SpecificationView, LabelView}, true);
    return menuItemsOfLines(
        {{"&Estimate...", EstimateCommand},
         MenuSeparator,
         {"&Ordinary Least Squares", FirstSystemMethodCommand + 0},
         {"&Weighted Least Squares", FirstSystemMethodCommand + 1},
         {"&Seemingly Unrelated Regression", FirstSystemMethodCommand + 2},
         {"&Two-Stage Least Squares", FirstSystemMethodCommand + 3},
         {"Weighted Two-Stage Least S&quares", FirstSystemMethodCommand + 4},
         {"T&hree-Stage Least Squares", FirstSystemMethodCommand + 5},
         {"&Generalized Method of Moments", FirstSystemMethodCommand + 6},
         {"&Full Information Maximum Likelihood", FirstSystemMethodCommand + 7}},
        false);
}

std::vector<ObjectMenuItem> poolMenuItems(bool views) {
    if (views)
        return menuItemsOfLines(
            {{"&Define", 1000 + Panel::DefineView}, {"&Sheet...", 1000 + Panel::SheetView}, LabelView},
            true);
    return menuItemsOfLines({{"&Estimate...", EstimateCommand}}, false);
}

// ---------------------------------------------------------------------------
// Systems

TSystemWindow::TSystemWindow(System* shown, workfile* wf)
    : TEstimateWindow(shown, wf, SystemWindowWidth) {}

void TSystemWindow::estimate() {
    runObjectProcedure(object_, SystemEstimationProcCode);
}

bool TSystemWindow::handleCommand(int id) {
    if (id >= FirstSystemMethodCommand && id < FirstSystemMethodCommand + SystemMethodCount) {
        runObjectProcedure(object_, SystemEstimationProcCode + id - FirstSystemMethodCommand);
        return true;
    }
    return TEstimateWindow::handleCommand(id);
}

// ---------------------------------------------------------------------------
// Pools

TPoolWindow::TPoolWindow(Panel* shown, workfile* wf) : TEstimateWindow(shown, wf, PoolWindowWidth) {}

void TPoolWindow::estimate() {
    if (!applyDefinition()) return;
    runObjectProcedure(object_, Panel::EstimateProc);
}

bool TPoolWindow::handleCommand(int id) {
    if (id == PoolSheetCommand) {
        showSheet();
        reportError();
        return true;
    }
    if (id == PoolGenrCommand) {
        // Series of a pool are made by typed assignments to a pool list
        // (series x? = ...); the window has no form for them.
        raiseErrorArgs(err::OutsideThisSystem, vstring("Pool series generation from the window"),
                       vstring());
        reportError();
        return true;
    }
    return TEstimateWindow::handleCommand(id);
}

bool TPoolWindow::applyDefinition() {
    auto* pool = dynamic_cast<Panel*>(object_);
    auto* text = dynamic_cast<TTextSubWindow*>(pane());
    if (pool == nullptr || text == nullptr || text->view() == pool || errorPending()) return true;
    if (!ui::current().editorModified(windowId())) return true;
    text->applyText();
    if (!errorPending()) return true;
    reportError();
    return false;
}

TSubWindow* TPoolWindow::showView(int viewNumber, bool quiet) {
    if (!applyDefinition()) return pane();
    if (viewNumber == Panel::SheetView && !quiet && isInteractiveMenuCall() && !programRunning()) {
        showSheet();
        return pane();
    }
    return TEstimateWindow::showView(viewNumber, quiet);
}

bool TPoolWindow::CanClose() {
    if (!applyDefinition()) return false;
    return TEstimateWindow::CanClose();
}

void TPoolWindow::showSheet() {
    auto* pool = dynamic_cast<Panel*>(object_);
    if (pool == nullptr || errorPending() || !applyDefinition()) return;
    vstring list(pool->sheetListText());
    if (editOneLine("PoolSheet", list, false, ui::NoWindow, true) != ui::IdOk) return;
    // The list as SHEET takes it from a typed line: the procedure keeps it
    // with the pool, then the view is built from it.
    int code = Panel::SheetView;
    pool->runProc(code, nullptr, list);
    if (errorPending()) return;
    TEstimateWindow::showView(Panel::SheetView, false);
}
