// workfile_pane.cpp - the workfile window's pane (header, hit tests, clicks) and its requests.
//
// The pane lists the workfile's objects that pass its display filter, in
// name order, below two header lines: " Range:" with the range, the
// filter and the default equation on the first, " Sample:" and the current
// sample on the second. The header's areas are hit targets: a double click
// on the range runs RANGE, on the sample SMPL, on the filter the filter
// dialog, on the default equation shows it. The positions of the areas are
// those of the last paint, so a click before the first paint hits the range.
#include "shell/workfile_window.h"

#include "core/engine_services.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "core/shell_services.h"
#include "models/model.h"
#include "shell/object_menus.h"
#include "shell/option_dialogs.h"
#include "shell/window_list.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"
#include "ui/ui.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// The pane's popups by their sub-menu index: 75 without a selection, 65
// for one object or a mixed selection, 66 for several series and groups,
// 89 for several equations, systems and VARs, 40 when a double click opens
// several series. Requests go as 1000 + n, as the shared menus send them.
const std::vector<MenuLine>& workfilePopupLines(int popup) {
    using Lines = std::vector<MenuLine>;
    auto withCommon = [](Lines head) {
        const Lines common = {MenuSeparator,
                              {"C&opy", 24323},
                              {"&Paste", 24324},
                              MenuSeparator,
                              {"&Update from DB...", 238},
                              {"&Store to DB...", 227},
                              MenuSeparator,
                              {"Object &copy ...", 273},
                              {"&Rename...", 472},
                              {"&Delete", 1227}};
        head.insert(head.end(), common.begin(), common.end());
        return head;
    };
    static const Lines none = {{"&New Object...", 275},
                               {"&Fetch from DB...", 226},
                               MenuSeparator,
                               {"&Paste", 24324},
                               MenuSeparator,
                               {"Select &All (except C-RESID)", 1001},
                               {"Select By &Filter ...", 1002}};
    static const Lines one = withCommon({{"&Open", 1000}});
    static const Lines seriesOrGroups = withCommon({{"&Open", -1},
                                                    {"as &Group", 1016},
                                                    {"as &Equation...", 1017},
                                                    {"as &VAR...", 1018},
                                                    {"as &Multiple series", 1015},
                                                    MenuEndSubmenu});
    static const Lines models = withCommon({{"&Open as Model", 1019}});
    static const Lines open = {{"Open &Group", 1016},
                               {"Open &Equation...", 1017},
                               {"Open &VAR...", 1018},
                               {"Open &Multiple Series", 1015},
                               {"&Cancel", 1030}};
    switch (popup) {
    case 75:
        return none;
    case 66:
        return seriesOrGroups;
    case 89:
        return models;
    case 40:
        return open;
    default:
        return one;
    }
}

bool lowerCaseSetting() {
    return quarixIni == nullptr || quarixIni->workfileLowerCase != 0;
}

void runWord(const char* word) {
    if (commandServices().runWord != nullptr)
        commandServices().runWord(word);
    else
        raiseErrorIfNone(err::NotYetImplemented);
}

void runLine(const std::string& line) {
    if (commandServices().executeLine != nullptr)
        commandServices().executeLine(line.c_str());
    else
        raiseErrorIfNone(err::NotYetImplemented);
}

bool isReserved(const object* item) {
    const char* name = item->nameText();
    return std::string_view(name) == "C" || std::string_view(name) == "RESID";
}

// The selected names separated by blanks, reserved names included.
std::string selectedNames(const objectList& list) {
    std::string names;
    for (int i = 0; i < list.count; ++i) {
        if (!names.empty()) names += ' ';
        names += list.at(i)->nameText();
    }
    return names;
}

} // namespace

// ---------------------------------------------------------------------------
// The pane

TWFWindowSub::TWFWindowSub(TWFWindow* parent, workfile* w)
    : TObHolderSub(parent, w), wf(w), wfWindow(parent) {
    headerLines = 2;
    lowerCaseNames = lowerCaseSetting() ? 1 : 0;
}

void TWFWindowSub::setupWindow() {
    lowerCaseNames = lowerCaseSetting() ? 1 : 0;
    TObHolderSub::setupWindow();
}

void TWFWindowSub::seekItem(int n) {
    cursor = n;
    if (wf != nullptr) wf->skipFiltered(n);
}

nobject* TWFWindowSub::nextItem() {
    if (wf == nullptr) return nullptr;
    nobject* item = wf->nextFiltered();
    if (item != nullptr) ++cursor;
    return item;
}

int TWFWindowSub::itemCount() {
    return wf != nullptr ? wf->countFiltered() : 0;
}

int TWFWindowSub::itemAt(int x, int y) {
    const int n = TObHolderSub::itemAt(x, y);
    if (n != HitRange) return n;
    if (x > defaultEqAreaLeft) return HitDefaultEquation;
    if (x > filterAreaLeft) return HitFilter;
    return HitRange;
}

void TWFWindowSub::paintPane(ui::ListCanvas& canvas, const ui::Rect& area) {
    if (area.top < topMargin) paintHeader(canvas, area);
    paintItems(canvas, area);
}

void TWFWindowSub::paintHeader(ui::ListCanvas& canvas, const ui::Rect& area) {
    if (wf == nullptr) return;
    const bool lower = lowerCaseSetting();
    const WorkfileHeaderTexts texts = workfileHeaderTexts(*wf);
    auto cased = [lower](std::string s) {
        if (lower)
            for (char& c : s)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string range = cased(texts.range);
    const unsigned ink = canvas.colourOf(ui::ListColour::WindowText);
    const int a = canvas.textWidth(" Sample: ");
    const int b = canvas.textWidth(range);
    const int c = canvas.textWidth(texts.filter);
    const int e = canvas.textWidth(texts.defaultEq);
    const int width = host_ != nullptr ? host_->clientWidth() : area.right;
    const int d = std::max(20, (width - (a + b + c + e + 4)) / 2);
    filterAreaLeft = a + b;
    defaultEqAreaLeft = filterAreaLeft + c + d;
    canvas.drawText(1, 0, " Range:", ink);
    canvas.drawText(a, 0, range, ink);
    canvas.drawText(filterAreaLeft + d, 0, texts.filter, ink);
    canvas.drawText(defaultEqAreaLeft + d, 0, texts.defaultEq, ink);
    canvas.drawText(1, rowHeight, " Sample:", ink);
    canvas.drawText(a, rowHeight, texts.sampleText, ink);
    const int y = topMargin - (charHeight / 4 + 6) / 2;
    canvas.drawLine(0, y, area.right, y);
    canvas.drawLine(0, y + 2, area.right, y + 2);
}

void TWFWindowSub::editDisplayFilter() {
    if (wf == nullptr) return;
    if (editFilterInDialog(wf->displayFilter, "ObjectFilter")) {
        layoutColumns();
        invalidateAll();
        if (wfWindow != nullptr) wfWindow->refresh();
    }
}

void TWFWindowSub::fontChanged() {
    setupWindow();
    invalidateAll();
}

void TWFWindowSub::doubleClick(unsigned keys, int x, int y) {
    if (wf == nullptr) return;
    const int hit = itemAt(x, y);
    // With Ctrl held the second press of the double click took the entry
    // out of the selection again; the entry double-clicked is opened with
    // the rest.
    if ((keys & ui::ListKeyControl) != 0 && hit >= 0 && hit < itemCount()) {
        objectList* selection = handleCommand(0);
        object* item = entryAt(hit);
        if (selection != nullptr && item != nullptr && selection->indexOf(item) < 0) {
            selection->add(item);
            invalidateItem(hit);
        }
    }
    switch (hit) {
    case HitDefaultEquation:
        if (nobject* equation = wf->defaultEquation())
            equation->show(0, 1);
        else
            raiseErrorTexts(err::NotDefined, "DefaultEq", nullptr);
        reportError();
        return;
    default:
        if (!headerAction(hit) && hit >= 0) openSelection(x, y);
        return;
    }
}

// The filter, range and sample fields of the header answer a click and a
// double click alike.
bool TWFWindowSub::headerAction(int hit) {
    switch (hit) {
    case HitFilter:
        editDisplayFilter();
        return true;
    case HitRange:
        runWord("RANGE");
        return true;
    case HitSample:
        runWord("SMPL");
        return true;
    default:
        return false;
    }
}

void TWFWindowSub::clickAt(unsigned keys, int x, int y) {
    if (headerAction(itemAt(x, y))) return;
    TObHolderSub::clickAt(keys, x, y);
    // The popup the selection calls for.
    const objectList* selection = handleCommand(0);
    const int n = selection != nullptr ? selection->count : 0;
    bool seriesOrGroups = n > 1, linkable = n > 1;
    for (int i = 0; i < n; ++i) {
        const int type = selection->at(i)->typeCode();
        seriesOrGroups = seriesOrGroups && (type == TypeSeries || type == TypeGroup);
        linkable = linkable && isModelLinkable(type);
    }
    lastPopup = n == 0 ? 75 : linkable ? 89 : seriesOrGroups ? 66 : 65;
    runPopup(lastPopup);
}

void TWFWindowSub::runPopup(int popup) {
    const std::vector<ObjectMenuItem> items = menuItemsOfLines(workfilePopupLines(popup), false);
    const int chosen = ui::current().runPopupMenu(popupItemsOf(items));
    if (chosen < 1 || chosen > static_cast<int>(items.size()) || wfWindow == nullptr) return;
    const int id = items[static_cast<std::size_t>(chosen - 1)].code;
    // The requests of the workfile's menus go to this window; the shared
    // commands go the way the frame routes them, for this window.
    if (id >= 1000 && id <= 1050) {
        wfWindow->handleRequest(id - 1000);
        return;
    }
    wfWindow->makeCurrent();
    if (commandServices().runMenuCommand != nullptr)
        commandServices().runMenuCommand(id);
    else
        raiseErrorTexts(err::InternalError, nullptr, "menu commands not installed");
    reportError();
}

void TWFWindowSub::openSelection(int, int) {
    ignoreNextClick = 0;
    if (wfWindow == nullptr) return;
    objectList* selection = wfWindow->paneCommand(1);
    if (selection->count == 0) {
        raiseErrorIfNone(err::NoObjectSelected);
        reportError();
        return;
    }
    BusyCursor::push();
    if (selection->count == 1) {
        static_cast<nobject*>(selection->at(0))->show(0, 1);
    } else {
        bool seriesOnly = true;
        for (int i = 0; i < selection->count; ++i)
            seriesOnly = seriesOnly && selection->at(i)->typeCode() == TypeSeries;
        if (seriesOnly) {
            // The names make a group: the popup asks how to open them.
            BusyCursor::pop();
            lastPopup = 40;
            runPopup(lastPopup);
            return;
        }
        runLine("SHOW " + selectedNames(*selection));
    }
    BusyCursor::pop();
    reportError();
}

// ---------------------------------------------------------------------------
// The window's commands and requests

TObHolderSub* TWFWindow::makeListPane() {
    return new TWFWindowSub(this, owned_);
}

TWFWindowSub* TWFWindow::wfPane() const {
    return static_cast<TWFWindowSub*>(listPane_);
}

void TWFWindow::store() {
    objectList* list = paneCommand(1);
    if (list->count == 1) {
        runLine(std::string("STORE ") + list->at(0)->nameText());
        reportError();
        return;
    }
    runCommandOnSelection("STORE", true);
}

void TWFWindow::fetchUpdate() {
    runCommandOnSelection("UPDATE", false);
}

void TWFWindow::deleteObject() {
    paneCommand(1);
    runCommandOnSelection("DELETE", false);
}

void TWFWindow::nameObject() {
    objectList* list = paneCommand(1);
    if (list->count == 0)
        raiseErrorIfNone(err::NoObjectSelected);
    else
        nameInDialog(*static_cast<nobject*>(list->at(0)));
    reportError();
}

void TWFWindow::printSelected() {
    objectList* list = paneCommand(1);
    if (list->count == 0) {
        raiseErrorIfNone(err::NoObjectSelected);
        reportError();
        return;
    }
    // The print setup comes first and must end with OK; a program prints
    // with the settings as they are.
    if (!programRunning() && runPrintSetup("TXTPRINTOPT") != 1) {
        reportError();
        return;
    }
    // The selection as it stands now: printing pumps messages.
    std::vector<nobject*> chosen;
    for (int i = 0; i < list->count; ++i)
        chosen.push_back(static_cast<nobject*>(list->at(i)));
    for (nobject* item : chosen) {
        if (pumpMessages() != 0) break; // the break key
        // Each object prints its current view under its name.
        item->addRef();
        nobject* shown = item->view(item->currentView());
        item->dropRef();
        if (errorPending()) break;
        if (shown == nullptr) continue;
        if (auto* printable = dynamic_cast<viewObject*>(shown))
            printable->print(vstring(item->nameText()), 0, nullptr);
        if (shown != item) shown->discard();
        if (errorPending()) break;
    }
    reportError();
}

TWFWindowSub* TWFWindow::handleRequest(int n) {
    TWFWindowSub* sub = wfPane();
    if (sub != nullptr) sub->ignoreNextClick = 0;
    workfile* wf = owned_;
    auto repaint = [this] { refresh(); };
    switch (n) {
    case 0:
        if (sub != nullptr) sub->openSelection(0, 0);
        return sub;
    case 1:
        selection_.clear();
        if (wf != nullptr)
            for (int i = 0, count = wf->countFiltered(); i < count; ++i)
                if (nobject* item = wf->filteredAt(i); item != nullptr && !isReserved(item))
                    selection_.add(item);
        repaint();
        return sub;
    case 2: {
        ObFilter filter;
        if (wf != nullptr && editFilterInDialog(filter, "ObjectFilter"))
            wf->fillFilteredList(selection_, filter);
        reportError();
        repaint();
        return sub;
    }
    case 3:
        printSelected();
        return sub;
    case 10:
        selection_.clear();
        repaint();
        return sub;
    case 11:
        if (sub != nullptr) sub->editDisplayFilter();
        return sub;
    case 12:
    case 13:
        if (quarixIni != nullptr) {
            quarixIni->workfileLowerCase = n - 12;
            quarixIni->saveWindowOptions();
        }
        if (sub != nullptr) sub->setupWindow();
        repaint();
        return sub;
    case 14:
        runWord("SORT");
        return sub;
    default:
        break;
    }
    if (n < 15 || n > 19) return sub;
    objectList* list = paneCommand(1);
    if (list->count == 0) {
        raiseErrorIfNone(err::NoObjectSelected);
        reportError();
        return sub;
    }
    BusyCursor::push();
    const std::string names = selectedNames(*list);
    switch (n) {
    case 15:
        for (int i = 0; i < list->count && !errorPending(); ++i)
            static_cast<nobject*>(list->at(i))->show(0, 1);
        break;
    case 16: {
        auto* group = new series_list(30);
        group->addNames(vstring(names.c_str()), 0, 1, 1, 0, 0);
        if (errorPending())
            group->discard();
        else
            group->show(0, 1);
        break;
    }
    case 17:
        runLine("LS(?) " + names + " C");
        break;
    case 18:
        runLine("VAREST(?) 1 2 " + names);
        break;
    default: {
        // 19, Open as Model: a new untitled model linking to each object.
        auto* model = new Model(2 * static_cast<int>(names.size()) + 1, vstring(names.c_str()));
        if (errorPending())
            delete model;
        else
            model->show(0, 1);
        break;
    }
    }
    BusyCursor::pop();
    reportError();
    return sub;
}
