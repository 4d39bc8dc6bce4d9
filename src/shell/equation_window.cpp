// equation_window.cpp - the equation window: button strip, menus by family and Estimate.
#include "shell/equation_window.h"

#include "shell/menu_lines.h"

#include "core/engine_services.h"
#include "core/pending_error.h"
#include "estimation/equation.h"
#include "estimation/estimate_dialog.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <memory>
#include <string>

namespace {

constexpr int EstimationOutputView = 1;

// One line of a popup: a leaf (a command id), a separator (id 0, no
// caption), a submenu caption (id -1) whose leaves follow up to the end
// marker (id -2).
constexpr MenuLine Separator = MenuSeparator;
constexpr MenuLine EndSubmenu = MenuEndSubmenu;
using Lines = std::vector<MenuLine>;

void add(Lines& to, const Lines& more) {
    to.insert(to.end(), more.begin(), more.end());
}

const Lines ActualFitted = {{"&Actual,Fitted,Residual", -1},
                            {"&Actual,Fitted,Residual Table", 1002},
                            {"Actual,Fitted,Residual &Graph", 1003},
                            {"&Residual Graph", 1029},
                            {"&Standardized Residual Graph", 1030},
                            EndSubmenu};
const Lines DerivativeItems = {{"&Derivative Description", 1042},
                               {"Derivative T&able", 1039},
                               {"Derivative G&raph", 1040}};
const Lines GradientsOnly = {{"&Gradients", -1},
                             {"&Summary", 1041},
                             {"&Table", 1037},
                             {"&Graph", 1038},
                             EndSubmenu};
const Lines CoefficientTests = {{"&Coefficient Tests", -1},
                                {"&Wald - Coefficient Restrictions...", 1010},
                                {"&Omitted Variables - Likelihood Ratio...", 1007},
                                {"&Redundant Variables - Likelihood Ratio...", 1008},
                                EndSubmenu};
const MenuLine Correlogram{"&Correlogram - Q-statistics", 1005};
const MenuLine CorrelogramSquared{"&Correlogram Squared Residuals", 1023};
const MenuLine Histogram{"&Histogram - Normality Test", 1006};
const MenuLine SerialLM{"&Serial Correlation LM Test...", 1013};
const MenuLine ArchLM{"&ARCH LM Test...", 1014};
const MenuLine Label{"&Label", 1080};

Lines gradientsAndDerivatives() {
    Lines l = {{"&Gradients and Derivatives", -1},
               {"&Gradient Summary", 1041},
               {"Gradient &Table", 1037},
               {"Gradient &Graph", 1038},
               Separator};
    add(l, DerivativeItems);
    l.push_back(EndSubmenu);
    return l;
}

Lines residualTests(const Lines& items) {
    Lines l = {{"&Residual Tests", -1}};
    add(l, items);
    l.push_back(EndSubmenu);
    return l;
}

// The View popup of least squares and TSLS, and of ARCH and GMM, which
// change some of its blocks.
Lines regressionView(int family) {
    Lines l = {{"Re&presentations", 1000}, {"&Estimation Output", 1001}};
    add(l, ActualFitted);
    if (family == 5) l.push_back({"Conditional SD Graph", 1019});
    if (family == 6) {
        l.push_back({"&Derivatives", -1});
        add(l, DerivativeItems);
        l.push_back(EndSubmenu);
    } else {
        add(l, gradientsAndDerivatives());
    }
    l.push_back({"Co&variance Matrix", 1004});
    l.push_back(Separator);
    if (family == 6)
        l.push_back({"&Wald - Coefficient Restrictions...", 1010});
    else
        add(l, CoefficientTests);
    if (family == 5) {
        add(l, residualTests({Correlogram, CorrelogramSquared, Histogram, ArchLM}));
    } else if (family == 6) {
        add(l, residualTests({Correlogram, CorrelogramSquared, Histogram, SerialLM}));
    } else {
        add(l, residualTests({Correlogram, CorrelogramSquared, Histogram, SerialLM, ArchLM,
                              {"&White Heteroskedasticity (no cross terms)", 1015},
                              {"Wh&ite Heteroskedasticity (cross terms)", 1016}}));
        add(l, {{"&Stability Tests", -1},
                {"Chow &Breakpoint Test...", 1011},
                {"Chow &Forecast Test...", 1012},
                {"&Ramsey RESET Test...", 1009},
                {"R&ecursive Estimates (OLS only) ...", 1017},
                EndSubmenu});
    }
    l.push_back(Separator);
    l.push_back(Label);
    return l;
}

// Binary (15), censored (12) and count (14): their last block differs.
Lines likelihoodView(int family) {
    Lines l = {{"Re&presentations", 1000}, {"&Estimation Output", 1001}};
    add(l, ActualFitted);
    add(l, GradientsOnly);
    l.push_back({"Co&variance Matrix", 1004});
    l.push_back(Separator);
    add(l, CoefficientTests);
    add(l, residualTests({Correlogram, CorrelogramSquared, Histogram}));
    l.push_back(Separator);
    if (family == 15 || family == 14) l.push_back({"&Dependent Variable Frequencies", 1028});
    if (family == 15 || family == 12) l.push_back({"Categorical Regressor &Stats", 1024});
    if (family == 15) {
        l.push_back({"&Expectation-Prediction Table", 1027});
        l.push_back({"&Goodness-of-Fit Test (Hosmer-Lemeshow)", 1036});
    }
    l.push_back(Separator);
    l.push_back(Label);
    return l;
}

Lines orderedView() {
    Lines l = {{"Re&presentations", 1000},
               {"&Estimation Output", 1001},
               {"&Generalized Residual Graph", 1030}};
    add(l, GradientsOnly);
    l.push_back({"Co&variance Matrix", 1004});
    l.push_back(Separator);
    add(l, CoefficientTests);
    add(l, residualTests({Correlogram, Histogram}));
    l.push_back(Separator);
    l.push_back({"&Dependent Variable Frequencies", 1028});
    l.push_back({"&Expectation-Prediction Table", 1027});
    l.push_back(Separator);
    l.push_back(Label);
    return l;
}

Lines regressionProcs(bool arch) {
    Lines l = {{"Specify/&Estimate...", EstimateCommand},
               {"&Forecast...", EquationForecastCommand},
               {"Make &Residual Series...", 1021},
               {"Make Regressor &Group", 1018}};
    if (arch) l.push_back({"Make GARCH Variance Series", 1020});
    add(l, {{"Make Gra&dient Group", 1043}, {"Make Deri&vative Group", 1044}});
    if (!arch) l.push_back({"&Make Model", 1022});
    l.push_back({"&Update Coefs from Equation", 1033});
    return l;
}

Lines likelihoodProcs(bool binary) {
    return {{"&Estimate...", EstimateCommand},
            {binary ? "&Forecast (Fitted Probability/Index)..." : "&Forecast ...",
             EquationForecastCommand},
            {"Make &Residual Series...", 1021},
            {"Make &Regressor Group", 1018},
            {"Make Gra&dient Group", 1043},
            {"&Make Model", 1022},
            {"&Update Coefs from Equation", 1033}};
}

Lines orderedProcs() {
    return {{"&Estimate...", EstimateCommand},
            {"&Forecast ...", EquationForecastCommand},
            {"Make &Regressor Group", 1018},
            {"Make &Residual Series...", 1021},
            {"Make Gra&dient Group", 1043},
            {"&Make Model", 1022},
            {"Make Ordered &Limit Vector", 1034},
            {"Make Ordered Limit &Covariance Matrix", 1035},
            {"&Update Coefs from Equation", 1033}};
}

// The menu indexes of Equation::viewMenuIndex and procMenuIndex.
Lines menuLines(int menuIndex) {
    switch (menuIndex) {
    case 12:
        return regressionView(1);
    case 38:
        return regressionView(5);
    case 41:
        return regressionView(6);
    case 27:
        return likelihoodView(15);
    case 45:
        return likelihoodView(12);
    case 46:
        return likelihoodView(14);
    case 44:
        return orderedView();
    case 28: {
        Lines l = {{"Re&presentations", 1000}};
        add(l, gradientsAndDerivatives());
        l.push_back(Label);
        return l;
    }
    case 5:
        return regressionProcs(false);
    case 39:
        return regressionProcs(true);
    case 42:
        return likelihoodProcs(true);
    case 43:
        return likelihoodProcs(false);
    case 48:
        return orderedProcs();
    case 29:
        return {{"Specify/&Estimate...", EstimateCommand}};
    default:
        return {};
    }
}

bool isViewMenu(int menuIndex) {
    switch (menuIndex) {
    case 12:
    case 38:
    case 41:
    case 27:
    case 45:
    case 46:
    case 44:
    case 28:
        return true;
    default:
        return false;
    }
}

} // namespace

std::vector<ObjectMenuItem> equationMenuItems(int menuIndex) {
    return menuItemsOfLines(menuLines(menuIndex), isViewMenu(menuIndex));
}

TEquationWindow::TEquationWindow(Equation* shown, workfile* wf) : TEstimateWindow(shown, wf) {
    if (wf != nullptr && shown != nullptr) wf->setDefaultEquation(shown);
}

void TEquationWindow::makeDefaultEquation() {
    workfile* wf = workfileOf();
    if (wf == nullptr || object_ == nullptr || wf->defaultEquation() == object_) return;
    wf->setDefaultEquation(object_);
    TBaseWindow::refreshViews(currentWorkfileWindow());
}

TEquationWindow::~TEquationWindow() {
    // An unnamed default equation goes with its window: the default moves
    // to the first equation of the workfile.
    workfile* wf = workfileOf();
    if (wf != nullptr && object_ != nullptr && wf->defaultEquation() == object_ &&
        isUntitled() && WorkfileList::contains(wf))
        wf->setDefaultEquation(nullptr);
}

bool TEquationWindow::handleCommand(int id) {
    if (id == EquationForecastCommand) {
        // FORECAST works on the workfile's default equation: the Forecast
        // button and Procs > Forecast... forecast this window's equation,
        // which may not be the one estimated last.
        makeDefaultEquation();
        if (commandServices().runObjectWord != nullptr) commandServices().runObjectWord("FORECAST", this);
        return true;
    }
    return TEstimateWindow::handleCommand(id);
}

void TEquationWindow::estimate() {
    auto* e = dynamic_cast<Equation*>(object_);
    if (e == nullptr || errorPending()) return;
    if (!estimateEquationFromDialog(*e, e->methodCode)) {
        clearError();
        return;
    }
    showView(EstimationOutputView, false);
    reportError();
    TBaseWindow::refreshViews(this);
}
