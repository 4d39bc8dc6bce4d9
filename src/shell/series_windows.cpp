// series_windows.cpp - series and group windows that rebuild their views, and the definition screen.
#include "shell/series_windows.h"

#include "core/engine_services.h"
#include "core/nobject_services.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "table/table.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cctype>
#include <string>

namespace {

// View numbers the refresh rules name.
constexpr int SpreadsheetView = 0;
constexpr int LabelView = 80;
constexpr int SeriesLineView = 1;
constexpr int SeriesBarView = 2;
constexpr int StoredSingleGraphView = 51;
constexpr int StoredMultipleGraphView = 52;
constexpr int GroupDatedTableView = 1;
constexpr int GroupDefinitionView = 2;

int observationsOf(const workfile* wf) {
    return wf != nullptr ? wf->observationCount() : 0;
}

// The screen in the window's pane, when it shows one.
GroupDefScreen* shownDefinitionScreen(const TBaseWindow& window) {
    TSubWindow* pane = window.pane();
    return pane != nullptr ? dynamic_cast<GroupDefScreen*>(pane->view()) : nullptr;
}

// Set while a screen applies its text: the refresh that follows redraws
// that screen instead of replacing it under the caller.
const GroupDefScreen* applyingScreen = nullptr;

// Whether the object's graph attributes are the user's own: a graph
// rebuilt from them keeps its type, colours and options. Attributes that
// no graph has written back carry no graph type yet, so a graph without
// them is rebuilt by its own number, from fresh defaults of its type.
bool keepsStoredAttributes(nobject& object) {
    GrAttributes* stored = object.graphAttributes(0, 1);
    return stored != nullptr && grAttributesState(*stored) == GrAttributesSynchronised;
}

std::string trimmed(const char* text) {
    std::string s(text != nullptr ? text : "");
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const std::size_t last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

} // namespace

// ---------------------------------------------------------------------------
// The series window

TSeriesWindow::TSeriesWindow(series* shown, workfile* wf)
    : TNOBWindow(shown, wf, SeriesWindowWidth) {}

TSeriesWindow::~TSeriesWindow() = default;

void TSeriesWindow::refresh() {
    TBaseWindow::refresh();
    if (object_ == nullptr) return;
    int v = object_->currentView();
    if (pane() != nullptr && (v == SpreadsheetView || v == LabelView)) {
        pane()->refresh();
        return;
    }
    if ((v == SeriesLineView || v == SeriesBarView) && keepsStoredAttributes(*object_))
        v = StoredSingleGraphView;
    showView(v, true);
    // A rebuild that failed was cleared by the series (quiet); nothing of
    // it may reach the next command.
    clearError();
}

void TSeriesWindow::updateView() {
    auto* shown = dynamic_cast<series*>(object_);
    if (shown != nullptr && shown->observationCount() != observationsOf(workfileOf())) {
        shown->adjustToRange();
        clearError();
    }
    TNOBWindow::updateView();
}

// ---------------------------------------------------------------------------
// The group window

TGroupWindow::TGroupWindow(series_list* shown, workfile* wf)
    : TNOBWindow(shown, wf, SeriesWindowWidth) {}

TGroupWindow::~TGroupWindow() = default;

bool TGroupWindow::isStale() const {
    return TNOBWindow::isStale() && object_ != nullptr;
}

void TGroupWindow::refresh() {
    TBaseWindow::refresh();
    if (object_ == nullptr) return;
    int v = object_->currentView();
    if (TSubWindow* shown = pane()) {
        if (v == SpreadsheetView) {
            auto* sheet = dynamic_cast<Table*>(shown->view());
            const int rows = observationsOf(workfileOf()) + 1;
            if (sheet != nullptr && (sheet->rowCount == rows || sheet->columnCount == rows)) {
                shown->refresh();
                return;
            }
        } else if (v == GroupDatedTableView || v == LabelView) {
            shown->refresh();
            return;
        } else if (v == GroupDefinitionView && applyingScreen != nullptr &&
                   shownDefinitionScreen(*this) == applyingScreen) {
            shown->refresh();
            return;
        }
    }
    if (v >= 40 && v <= 44 && keepsStoredAttributes(*object_))
        v = StoredMultipleGraphView;
    else if (v >= 30 && v <= 39 && keepsStoredAttributes(*object_))
        v = StoredSingleGraphView;
    showView(v, true);
    clearError();
}

bool TGroupWindow::handleCommand(int id) {
    if (id != UpdateGroupCommand) return TNOBWindow::handleCommand(id);
    GroupDefScreen* screen = shownDefinitionScreen(*this);
    if (screen == nullptr) return false;
    screen->applyText();
    return true;
}

// ---------------------------------------------------------------------------
// The definition screen

GroupDefScreen::GroupDefScreen(series_list& shown) : group_(&shown) {
    appendLine(vstring(GroupDefHeader));
    for (int i = 0; i < shown.count() && !errorPending(); ++i)
        appendLine(shown.memberName(i));
    changed = 0;
}

GroupDefScreen::~GroupDefScreen() {
    if (applyingScreen == this) applyingScreen = nullptr;
}

vstring groupDefinitionText(TextObject& text) {
    std::string members;
    const vstring* line = text.firstLine(false);
    // A first line other than the header is a member (the header deleted).
    if (line != nullptr && trimmed(line->text()) != GroupDefHeader) {
        members += ' ';
        members += line->text();
    }
    while ((line = text.nextLine(false)) != nullptr) {
        members += ' ';
        members += line->text();
    }
    return vstring(upperCased(members).c_str());
}

void GroupDefScreen::applyText() {
    commitEdits();
    if (errorPending()) return;
    const vstring members = groupDefinitionText(*this);
    if (errorPending()) {
        reportError();
        return;
    }
    group_->redefine(members);
    if (errorPending()) {
        reportError();
        changed = 1;
        return;
    }
    changed = 0;
    const GroupDefScreen* outer = applyingScreen;
    applyingScreen = this;
    TBaseWindow::refreshViews(getCurrentWindow());
    applyingScreen = outer;
}

int GroupDefScreen::queryClose() {
    commitEdits();
    if (changed == 0) return 1;
    const int answer = askQuestion("YNCQuestion", vstring(GroupDefQuestion));
    if (answer == ui::IdCancel) return 0;
    if (answer == ui::IdNo) return 1;
    applyText();
    return changed == 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Installation

namespace {

nobject* definitionScreenView(const ViewRequest& request) {
    auto* g = dynamic_cast<series_list*>(request.object);
    if (g == nullptr) {
        raiseError(err::InternalError);
        return nullptr;
    }
    auto* screen = new GroupDefScreen(*g);
    if (errorPending()) {
        screen->discard();
        return nullptr;
    }
    return screen;
}

} // namespace

void installSeriesAndGroupWindows() {
    windowServices().makeSeriesWindow = makeObjectWindow<TSeriesWindow, series>;
    windowServices().makeGroupWindow = makeObjectWindow<TGroupWindow, series_list>;
    installViewBuilder(ViewKind::DefinitionScreen, definitionScreenView);
}

// ---------------------------------------------------------------------------
// The View and Procs popups

namespace {

using Lines = std::vector<MenuLine>;
constexpr MenuLine Separator = MenuSeparator;
constexpr MenuLine EndSubmenu = MenuEndSubmenu;

const Lines& seriesView() {
    static const Lines lines = {
        {"&SpreadSheet", 1000},
        {"&Graph", -1},
        {"&Line", 1001},
        {"&Bar", 1002},
        {"Spi&ke", 1020},
        {"&Seasonal Stacked Line", 1025},
        {"S&easonal Split Line", 1026},
        EndSubmenu,
        Separator,
        {"Descriptive &Statistics", -1},
        {"&Histogram and Stats", 1003},
        {"&Stats Table", 1024},
        {"Stats by &Classification...", 1015},
        EndSubmenu,
        {"&Tests for Descriptive Stats", -1},
        {"Simple &Hypothesis Tests", 1014},
        {"&Equality Tests by Classification...", 1016},
        EndSubmenu,
        {"&Distribution", -1},
        {"&CDF - Survivor - Quantile Graphs...", 1007},
        {"&Quantile - Quantile Graphs...", 1008},
        {"&Kernel Density Graphs...", 1009},
        {"Empirical Distri&bution Tests...", 1022},
        EndSubmenu,
        {"&One-Way Tabulation...", 1013},
        Separator,
        {"&Correlogram...", 1004},
        {"&Unit Root Test...", 1005},
        {"&BDS Independence Test...", 1027},
        Separator,
        {"Conversion Options...", 1017},
        {"&Label", 1080},
    };
    return lines;
}

const Lines& seriesProcs() {
    static const Lines lines = {
        {"&Generate by Equation...", 218},
        {"Resample...", 1029},
        {"&Seasonal Adjustment", -1},
        {"Census X12...", 1018},
        {"&X11 (Historical)...", 1019},
        {"Tramo/Seats...", 1028},
        {"&Moving Average Methods...", 1011},
        EndSubmenu,
        {"&Exponential Smoothing...", 1010},
        {"Hodrick-Prescott &Filter...", 1006},
    };
    return lines;
}

const Lines& groupView() {
    static const Lines lines = {
        {"&Group Members", 1002},
        {"&Spreadsheet", 1000},
        {"&Dated Data Table", 1001},
        {"&Graph", -1},
        {"&Line", 1030},
        {"&Bar", 1031},
        {"Spi&ke", 1034},
        {"&Scatter", -1},
        {"&Simple Scatter", 1032},
        {"Scatter with &Regression", 1021},
        {"Scatter with &Nearest Neighbor Fit", 1020},
        {"Scatter with &Kernel Fit", 1022},
        Separator,
        {"&XY Pairs", 1049},
        EndSubmenu,
        {"&XY line", -1},
        {"&One X against all Y's", 1033},
        {"&XY Pairs", 1050},
        EndSubmenu,
        {"&Error Bar", 1038},
        {"&High-Low (Open-Close)", 1048},
        {"&Pie", 1039},
        EndSubmenu,
        {"&Multiple Graphs", -1},
        {"&Line", 1040},
        {"&Bar", 1041},
        {"Spi&ke", 1044},
        {"&Scatter", -1},
        {"&First series against all", 1042},
        {"&Matrix of all pairs (SCATMAT)", 1019},
        EndSubmenu,
        {"&XY line", 1043},
        {"&Distribution Graphs", -1},
        {"&CDF - Survivor - Quantile", 1017},
        {"&Quantile - Quantile", 1018},
        EndSubmenu,
        EndSubmenu,
        Separator,
        {"&Descriptive Stats", -1},
        {"&Common Sample", 1008},
        {"&Individual Samples", 1009},
        EndSubmenu,
        {"Tests of &Equality...", 1014},
        {"&N-Way Tabulation...", 1013},
        {"Co&rrelations", -1},
        {"&Common Sample", 1003},
        {"&Pairwise Samples", 1025},
        EndSubmenu,
        {"Co&variances", -1},
        {"&Common Sample", 1004},
        {"&Pairwise Samples", 1024},
        EndSubmenu,
        {"&Principal Components...", 1026},
        Separator,
        {"&Correlogram (1) ...", 1005},
        {"Cr&oss Correlation (2) ...", 1006},
        {"Co&integration Test...", 1007},
        {"&Granger Causality...", 1010},
        Separator,
        {"&Label", 1080},
    };
    return lines;
}

} // namespace

std::vector<ObjectMenuItem> seriesMenuItems(int menuIndex) {
    if (menuIndex == 1) return menuItemsOfLines(seriesView(), true);
    if (menuIndex == 2) return menuItemsOfLines(seriesProcs(), false);
    return {};
}

std::vector<ObjectMenuItem> groupMenuItems(int menuIndex) {
    switch (menuIndex) {
    case 3:
        return menuItemsOfLines(groupView(), true);
    case 34:
        return menuItemsOfLines({{"&Group Members", 1002}, {"&Spreadsheet", 1000}, {"&Label", 1080}},
                                true);
    case 4:
        return menuItemsOfLines({{"Make &Equation...", 1015},
                                 {"Make &Vector Autoregression...", 1016},
                                 Separator,
                                 {"&Resample...", 1023}},
                                false);
    case 35:
        return menuItemsOfLines({{"&Resample...", 1023}}, false);
    default:
        return {};
    }
}
