// var_window.cpp - the VAR window: button strip, menus, Specify/Estimate and refresh.
#include "shell/var_window.h"

#include "shell/menu_lines.h"

#include "core/button_bar.h"
#include "core/engine_services.h"
#include "core/pending_error.h"
#include "var/var.h"
#include "var/var_johansen_spec.h"
#include "workfile/workfile_list.h"

#include <memory>

namespace {

constexpr int EstimationOutputView = 1;
constexpr int EndogenousGraphView = 8;

VARSpecificationDialog specificationDialog = nullptr;

// One line of a popup: a leaf (a command id), a separator (id 0, no
// caption) or a submenu caption (id -1) whose leaves follow up to the end
// marker (id -2).
constexpr MenuLine Separator = MenuSeparator;
constexpr MenuLine EndSubmenu = MenuEndSubmenu;

// The residual, lag and residual-test lines every estimated VAR shares, up
// to the cointegration test; `lagLength` leaves out "Lag Length Criteria".
std::vector<MenuLine> estimatedViewLines(bool structural, bool vec) {
    std::vector<MenuLine> lines = {{"Re&presentations", 1000}, {"&Estimation Output", 1001}};
    if (structural) lines.push_back({"&Structural Factorization", 1025});
    const std::vector<MenuLine> middle = {
        {"&Residuals", -1},
        {"&Graphs", 1003},
        {"&Correlation Matrix", 1009},
        {"Co&variance Matrix", 1002},
        EndSubmenu,
        Separator,
        {"Endogenous &Table", 1005},
        {"&Endogenous Graph", 1008},
        Separator,
        {"&Lag Structure", -1},
        {"AR Roots &Table", 1017},
        {"AR Roots &Graph", 1027},
        Separator,
        {"&Pairwise Granger Causality Tests", 1029},
        {"Lag &Exclusion Tests", 1040},
    };
    lines.insert(lines.end(), middle.begin(), middle.end());
    if (!vec) lines.push_back({"Lag Length &Criteria...", 1015});
    const std::vector<MenuLine> tests = {
        EndSubmenu,
        {"&Residual Tests", -1},
        {"C&orrelograms...", 1020},
        {"Portmanteau &Autocorrelation Test...", 1018},
        {"Autocorrelation &LM Test...", 1021},
        {"&Normality Test...", 1019},
        {"White &Heteroskedasticity (No Cross Terms)", 1024},
        {"&White Heteroskedasticity (With Cross Terms)", 1026},
        EndSubmenu,
    };
    lines.insert(lines.end(), tests.begin(), tests.end());
    if (vec) {
        lines.push_back({"&Cointegration Test...", 1007});
        lines.push_back({"Cointegration &Graph", 1028});
    } else {
        lines.push_back({"Co&integration Test...", 1007});
    }
    const std::vector<MenuLine> tail = {
        Separator,
        {"&Impulse Response...", 1004},
        {"&Variance Decomposition...", 1006},
        Separator,
        {"&Label", 1080},
    };
    lines.insert(lines.end(), tail.begin(), tail.end());
    return lines;
}

std::vector<MenuLine> procLines(bool vec) {
    std::vector<MenuLine> lines = {{"Specify/&Estimate ...", EstimateCommand},
                                   {"Make &Residuals", 1010},
                                   {"Make &Model", 1011},
                                   {"Make &Endogenous Group", 1012}};
    if (vec) lines.push_back({"Make &Cointegration Group", 1016});
    const std::vector<MenuLine> tail = {{"Make &System", -1},
                                        {"By &Variable", 1013},
                                        {"By &Lag", 1014},
                                        EndSubmenu,
                                        {"Estimate Structural Factorization...", 1023}};
    lines.insert(lines.end(), tail.begin(), tail.end());
    return lines;
}

std::vector<MenuLine> menuLines(int menuIndex) {
    switch (menuIndex) {
    case 6:
        return estimatedViewLines(false, false);
    case 86:
        return estimatedViewLines(true, false);
    case 87:
        return estimatedViewLines(false, true);
    case 30:
        return {{"&Representations", 1000}, {"&Label", 1080}};
    case 7:
        return procLines(false);
    case 88:
        return procLines(true);
    case 31:
        return {{"Specify/&Estimate ...", EstimateCommand}};
    default:
        return {};
    }
}

bool isViewMenu(int menuIndex) {
    return menuIndex == 6 || menuIndex == 86 || menuIndex == 87 || menuIndex == 30;
}

} // namespace

std::vector<ObjectMenuItem> varMenuItems(int menuIndex) {
    return menuItemsOfLines(menuLines(menuIndex), isViewMenu(menuIndex));
}

void TVARWindow::estimate() {
    auto* v = dynamic_cast<VAR*>(object_);
    if (v == nullptr) return;
    if (specificationDialog == nullptr) {
        // The VAR is left untouched when there is no dialog to edit it.
        raiseError(err::NotYetImplemented);
        return;
    }
    auto backup = std::make_unique<VAR>();
    v->moveStateTo(*backup);
    std::unique_ptr<JohansenSpec> johansen;
    if (v->johansenSpec != nullptr) johansen = std::make_unique<JohansenSpec>(*v->johansenSpec);
    for (;;) {
        if (specificationDialog(*v, *backup) == 0) {
            clearError();
            backup->moveStateTo(*v);
            if (johansen != nullptr) {
                if (v->johansenSpec != nullptr)
                    *v->johansenSpec = *johansen;
                else
                    v->johansenSpec = std::move(johansen);
            }
            return;
        }
        v->estimate();
        if (!errorPending()) break;
        reportError();
    }
    showView(EstimationOutputView, false);
    reportError();
    TBaseWindow::refreshViews(getCurrentWindow());
}

void TVARWindow::refresh() {
    TBaseWindow::refresh();
    if (object_ == nullptr) return;
    const int v = object_->currentView();
    if (pane() != nullptr && v != EndogenousGraphView) {
        pane()->refresh();
        return;
    }
    showView(v, true);
    clearError();
}

void installVARSpecificationDialog(VARSpecificationDialog dialog) {
    specificationDialog = dialog;
}

void installVARWindow() {
    windowServices().makeVARWindow = makeObjectWindow<TVARWindow, VAR>;
}
