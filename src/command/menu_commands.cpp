// menu_commands.cpp - the table of command ids and their handlers.
#include "command/menu_commands.h"
#include "database/database_dialogs.h"
#include "shell/table_window.h"
#include "shell/text_window.h"

#include "command/command_interpreter.h"
#include "core/engine_services.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/views.h"
#include "shell/base_window.h"
#include "shell/graph_window.h"
#include "shell/object_menus.h"
#include "shell/object_window.h"
#include "shell/option_dialogs.h"
#include "shell/window_list.h"
#include "shell/workfile_window.h"
#include "ui/ui.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <string>
#include <vector>


namespace {

using A = MenuAction;

constexpr MenuRoute Routes[] = {
    // The frame's File menu.
    {24331, A::Word, "EDIT", 0},
    {24332, A::Word, "OPEN", 0},
    {24342, A::Word, "DBOPEN", 0},
    {24343, A::Word, "OPEN(P)", 0},
    {24344, A::Word, "OPEN(T)", 0},
    // Command words that ask for their arguments.
    {275, A::Word, "NEW", 0},
    {276, A::Word, "PROGRAM", 0},
    {277, A::Word, "CREATE", 0},
    {283, A::Word, "DBCREATE", 0},
    {202, A::Word, "SMPL", 0},
    {203, A::Word, "RANGE", 0},
    {240, A::Word, "LS", 0},
    {205, A::Word, "SYS", 0},
    {272, A::Word, "SHOW", 0},
    {242, A::Word, "GENR", 0},
    {210, A::Word, "FIT", 0},
    {215, A::Word, "DATA", 0},
    {287, A::Word, "Line", 0},
    {288, A::Word, "BAR", 0},
    {289, A::Word, "SCAT", 0},
    {290, A::Word, "XY", 0},
    {291, A::Word, "PIE", 0},
    {226, A::Word, "FETCH", 0},
    {790, A::Word, "READ", 0},
    {792, A::Word, "WRITE", 0},
    {791, A::Word, "CFETCH", 0},
    {279, A::Word, "CBOC", 0},
    {280, A::Word, "TSDFETCH", 0},
    {281, A::Word, "TSDSTORE", 0},
    {228, A::WordReport, "RUN", 0},
    {207, A::Word, "IDENT", 0},
    {208, A::Word, "UROOT", 0},
    {223, A::Word, "HPF", 0},
    {222, A::Word, "HIST", 0},
    {258, A::Word, "SMOOTH", 0},
    {219, A::Word, "SEAS", 0},
    {267, A::Word, "STATS(I)", 0},
    {260, A::Word, "STATS(C)", 0},
    {220, A::Word, "COV", 0},
    {261, A::Word, "COR", 0},
    {262, A::Word, "COINT", 0},
    {224, A::Word, "CAUSE", 0},
    {259, A::Word, "CROSS", 0},
    {221, A::Word, "VAR", 0},
    // Command words for the current window.
    {218, A::ObjectWord, "GENR", 0},
    {273, A::CopyObject, "COPY", 0},
    // Operations of the current window.
    {204, A::WindowOp, "", OpSpecifyEstimate},
    {212, A::WindowOp, "", OpForecast},
    {225, A::WindowOp, "", OpInsertTextFile},
    {227, A::WindowOp, "", OpStore},
    {238, A::WindowOp, "", OpFetchUpdate},
    {418, A::WindowOp, "", OpFreeze},
    {472, A::WindowOp, "", OpNameObject},
    {1227, A::WindowOp, "", OpDeleteObject},
    {24333, A::WindowOp, "", OpSave},
    {24334, A::WindowOp, "", OpSaveAs},
    // Operations of the current pane.
    {232, A::PaneOp, "", OpChooseFont},
    {230, A::PaneOp, "", OpToggleSample},
    {231, A::PaneOp, "", OpToggleLabels},
    {284, A::PaneOp, "", OpToggleTranspose},
    {264, A::PaneOp, "", OpInsertDeleteObs},
    {292, A::PaneOp, "", OpEditUnits},
    {229, A::PaneOp, "", OpPrint},
    {481, A::PaneOp, "", OpToggleEditMode},
    {482, A::PaneOp, "", OpEditTitle},
    {24321, A::Edit, "", 0},
    {24322, A::Edit, "", 0},
    {24323, A::Edit, "", 0},
    {24324, A::Edit, "", 0},
    {24325, A::Edit, "", 0},
    {24351, A::Edit, "", 0},
    {24352, A::Edit, "", 0},
    {24353, A::Edit, "", 0},
    {1000, A::ShowView, "", 0},    // 1000 to 1050 and 1080
    {1250, A::PaneCommand, "", 0}, // 1250 to 1265
    // The rest.
    {471, A::Popup, "", 0},
    {1226, A::Popup, "", 1},
    {274, A::Popup, "", 2},
    {741, A::Popup, "", 7},
    {470, A::Close, "", 0},
    {199, A::SwapFocus, "", 0},
    {198, A::NextWindow, "", 0},
    {234, A::OptionDialog, "", 0}, // window options
    {233, A::OptionDialog, "", 0}, // file locations
    {239, A::OptionDialog, "", 0}, // frequency conversion and dates
    {265, A::OptionDialog, "", 0}, // backup files
    {268, A::OptionDialog, "", 0}, // estimation defaults
    {245, A::OptionDialog, "", 0}, // graphics defaults
    {269, A::OptionDialog, "", 0}, // spreadsheet defaults
    {257, A::OptionDialog, "", 0}, // program execution
    {236, A::OptionDialog, "", 0}, // print setup
    {286, A::OptionDialog, "", 0}, // database storage defaults
    {246, A::OptionDialog, "", 0}, // errors in a message box
    {247, A::OptionDialog, "", 0}, // errors in the status line
    {270, A::OptionDialog, "", 0}, // automatic series labels
    {271, A::OptionDialog, "", 0}, // no automatic labels
    {285, A::DatabaseRegistry, "", 0},
    {196, A::NotYet, "", 0},
};

constexpr int RouteCount = static_cast<int>(sizeof Routes / sizeof Routes[0]);

void runWord(const char* word) {
    if (auto* run = commandServices().runWord) run(word);
}

void runObjectWord(const char* word, TBaseWindow* window) {
    if (auto* run = commandServices().runObjectWord) run(word, window);
}

void notAvailable() {
    raiseErrorIfNone(err::NotYetImplemented);
}

TWFWindow* asWorkfileWindow(TBaseWindow* window) {
    return dynamic_cast<TWFWindow*>(window);
}

// The current window's operation; its errors are reported.
void windowOperation(int op) {
    clearStatusLine();
    BusyCursor::setBusy();
    TBaseWindow* window = getCurrentWindow();
    TWFWindow* wfWindow = asWorkfileWindow(window);
    auto* objectWindow = dynamic_cast<TNOBWindow*>(window);
    if (window != nullptr) {
        switch (op) {
        case OpSpecifyEstimate:
            // The windows that estimate answer it themselves; others have
            // nothing to specify.
            break;
        case OpForecast:
            runWord("FORECAST");
            break;
        case OpInsertTextFile:
            // Text and program windows merge a file themselves; other windows
            // hold no text to insert it into.
            break;
        case OpStore:
            if (wfWindow != nullptr)
                wfWindow->store();
            else if (objectWindow != nullptr && !window->isCommandWindow())
                runObjectWord("STORE", window);
            break;
        case OpFetchUpdate:
            if (wfWindow != nullptr)
                wfWindow->fetchUpdate();
            else if (objectWindow != nullptr)
                runObjectWord("FETCH", window);
            break;
        case OpFreeze:
            window->freeze();
            break;
        case OpNameObject:
            if (wfWindow != nullptr)
                wfWindow->nameObject();
            else if (objectWindow != nullptr && window->documentObject() != nullptr)
                nameInDialog(*window->documentObject());
            break;
        case OpDeleteObject:
            if (wfWindow != nullptr)
                wfWindow->deleteObject();
            else if (objectWindow != nullptr)
                runObjectWord("DELETE", window);
            break;
        case OpSave:
            window->save();
            break;
        case OpSaveAs:
            window->saveAs(vstring());
            break;
        default:
            break;
        }
    }
    BusyCursor::reset();
    reportError();
}

void paneOperation(int op) {
    TBaseWindow* window = getCurrentWindow();
    if (window == nullptr || window->isCommandWindow() || window->pane() == nullptr) return;
    clearStatusLine();
    TWFWindow* wfWindow = asWorkfileWindow(window);
    if (op == OpToggleLabels && wfWindow != nullptr && wfWindow->listPane() != nullptr) {
        wfWindow->listPane()->toggleLabels();
        reportError();
        return;
    }
    TSubWindow* pane = window->pane();
    // A switch may build the view again: the pane is not used after it.
    switch (op) {
    case OpToggleSample:
        pane->toggleSample();
        break;
    case OpToggleLabels:
        pane->toggleLabels();
        break;
    case OpToggleTranspose:
        pane->toggleTranspose();
        break;
    case OpInsertDeleteObs:
        pane->insertDeleteObs();
        break;
    case OpEditUnits:
        pane->editUnits();
        break;
    case OpChooseFont:
        pane->chooseFont();
        break;
    case OpPrint:
        pane->print();
        reportError();
        break;
    case OpToggleEditMode:
    case OpEditTitle:
        // Edit+/- and Title are the table panes'; other panes have no such
        // button, and the command reaching them does nothing.
        if (auto* table = dynamic_cast<TTableWindow*>(pane)) {
            if (op == OpToggleEditMode)
                table->toggleEditMode();
            else
                table->editTitle();
        }
        break;
    default:
        break;
    }
    reportError();
}

// Numbered commands of the current pane (ids 1250 to 1265) go to the pane,
// which hands them to its view (a graph pane answers its own: it knows its
// selection) and paints itself again.
void sendPaneCommand(int n) {
    TBaseWindow* window = getCurrentWindow();
    if (window == nullptr || window->isCommandWindow() || window->pane() == nullptr) return;
    clearStatusLine();
    interactiveCallFlag = 1;
    window->pane()->sendViewCommand(n);
    interactiveCallFlag = 0;
    reportError();
}

// The Edit menu's commands go to the current window's pane: a text pane
// edits (the command window's pane is its editing client), a table or
// graph pane copies (a table pane's cut is its copy) and pastes, a holder
// window copies and pastes objects. A command the pane does not have does
// nothing: the Edit menu greys it (editMenuStates).
void editCommand(int id) {
    TBaseWindow* window = getCurrentWindow();
    if (window == nullptr) return;
    TBaseWindow::refreshViews(currentWorkfileWindow());
    if (window->isCommandWindow()) {
        if (id >= ui::EditorUndo && id <= ui::EditorDelete) ui::current().editorCommand(window->windowId(), id);
        return;
    }
    TSubWindow* pane = window->pane();
    if (pane == nullptr) return;
    if (auto* text = dynamic_cast<TTextSubWindow*>(pane)) {
        switch (id) {
        case 24321: text->undo(); break;
        case 24322: text->cut(); break;
        case 24323: text->copy(); break;
        case 24324: text->paste(); break;
        case 24325: text->deleteSelection(); break;
        case 24351: text->find(); break;
        case 24352: text->replace(); break;
        case 24353: text->findNext(); break;
        default: break;
        }
        reportError();
        return;
    }
    TWFWindow* wfWindow = asWorkfileWindow(window);
    if (id == 24323 && pane->kind() == PaneText) {
        // A text view shown read only: its text is copied as selected.
        ui::current().editorCommand(window->windowId(), ui::EditorCopy);
    } else if ((id == 24322 || id == 24323) && pane->copyToClipboard()) {
        // The pane copied.
    } else if (id == 24324 && pane->pasteFromClipboard()) {
    } else if (wfWindow != nullptr && wfWindow->listPane() != nullptr) {
        if (id == 24323) wfWindow->listPane()->copy();
        if (id == 24324) wfWindow->listPane()->paste();
    }
    reportError();
}

void showView(int n) {
    clearStatusLine();
    TBaseWindow* window = getCurrentWindow();
    if (window == nullptr || window->isCommandWindow()) return;
    interactiveCallFlag = 1;
    BusyCursor::push();
    TWFWindow* wfWindow = asWorkfileWindow(window);
    if (wfWindow == nullptr || n == 20 || n == 80)
        window->showView(n, false);
    else if (window->pane() != nullptr && window->pane()->view() != wfWindow->shownWorkfile())
        window->showView(0, false); // the label view shows: back to the list first
    else
        wfWindow->handleRequest(n);
    BusyCursor::pop();
    interactiveCallFlag = 0;
    reportError();
}

void closeCurrent() {
    clearStatusLine();
    TBaseWindow* window = getCurrentWindow();
    if (window == nullptr || window->isCommandWindow()) return;
    if (window->CanClose()) window->closeWindow();
    reportError();
}

void swapFocus() {
    TBaseWindow* focus = getFocusWindow();
    if (focus == nullptr || !focus->isCommandWindow()) {
        focusCommandWindowRole();
        return;
    }
    TBaseWindow* window = getCurrentWindow();
    if (window != nullptr && !window->isCommandWindow()) {
        setFocusWindow(window);
        window->bringToTop();
    }
}

void activateNext() {
    TWindowList list;
    list.collect(nullptr, 0);
    // The command window is the frame's command band, not one of the
    // windows the key cycles through.
    std::vector<TBaseWindow*> windows;
    for (int i = 0; i < list.count(); ++i)
        if (TBaseWindow* w = list.at(i); w != nullptr && !w->isCommandWindow())
            windows.push_back(w);
    if (windows.empty()) return;
    TBaseWindow* current = getCurrentWindow();
    std::size_t next = 0;
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (windows[i] == current) next = i + 1 < windows.size() ? i + 1 : 0;
    windows[next]->bringToTop();
}

nobject* currentWindowObject() {
    TBaseWindow* window = getCurrentWindow();
    if (window == nullptr || window->isCommandWindow()) return nullptr;
    return window->documentObject();
}

void objectPopup(ObjectPopup popup) {
    // Without an object window there is nothing to pop up.
    if (currentWindowObject() == nullptr) return;
    const std::vector<ObjectMenuItem> items = currentObjectMenuItems(popup);
    if (items.empty()) {
        // Position 0 of the shared menus: one grayed item.
        ui::current().runPopupMenu({{1, "None available for this window", false, std::string()}});
        return;
    }
    const int chosen = ui::current().runPopupMenu(popupItemsOf(items));
    if (chosen >= 1 && chosen <= static_cast<int>(items.size()))
        runCurrentObjectMenuItem(popup, items[static_cast<std::size_t>(chosen - 1)]);
}

// Popup 7 holds the single item "&Define State Space...", which shows the
// specification view of a state space window and is grayed for any other.
void stateSpacePopup() {
    nobject* object = currentWindowObject();
    if (object == nullptr) return; // no object window: nothing to pop up
    const bool stateSpace = object->typeCode() == TypeSspace;
    const int chosen = ui::current().runPopupMenu({{1034, "&Define State Space...", stateSpace, std::string()}});
    if (chosen == 1034 && stateSpace) handleMenuCommand(chosen);
    reportError();
    TBaseWindow* focus = getFocusWindow();
    if (focus != nullptr && focus->isCommandWindow()) focusCommandWindowRole();
}

} // namespace

std::vector<ObjectMenuItem> currentObjectMenuItems(ObjectPopup popup) {
    nobject* object = currentWindowObject();
    if (object == nullptr) return {};
    // Position 0 of the shared menus is "None available for this window".
    TBaseWindow* window = getCurrentWindow();
    if (popup == ObjectPopup::View && window->viewMenuIndex() == 0) return {};
    if (popup == ObjectPopup::Procs && window->procMenuIndex() == 0) return {};
    std::vector<ObjectMenuItem> items = objectMenuItems(*object, popup);
    // The common Objects popup ends with the options of the window's pane.
    if (popup == ObjectPopup::Objects && window->objectMenuIndex() == 26) {
        const TSubWindow* pane = window->pane();
        std::vector<ObjectMenuItem> options = viewOptionsItems(pane != nullptr ? pane->optionsMenuIndex() : 0);
        options.front().separatorBefore = true;
        items.insert(items.end(), options.begin(), options.end());
    }
    return items;
}

void runCurrentObjectMenuItem(ObjectPopup popup, const ObjectMenuItem& item) {
    TBaseWindow* window = getCurrentWindow();
    if (window == nullptr || window->isCommandWindow()) return;
    switch (popup) {
    case ObjectPopup::Objects:
        if (item.enabled) handleMenuCommand(item.code);
        return;
    case ObjectPopup::View:
        // A view shows in the window, as OBJECT.WORD shows it.
        showView(item.code);
        return;
    case ObjectPopup::Procs:
        clearStatusLine();
        // An item without a word sends its menu command (the VAR's menus).
        if (item.word.empty()) {
            handleMenuCommand(item.code);
            return;
        }
        runObjectWord(item.word.c_str(), window);
        reportError();
        return;
    }
}

std::vector<EditMenuState> editMenuStates() {
    const TBaseWindow* window = getCurrentWindow();
    const bool text = window != nullptr && window->editsText();
    // Find, Replace, Next and Merge need a text window of the program's
    // own; the command window's editing client edits but has none of them.
    const bool ownText = text && !window->isCommandWindow();
    const bool merges = ownText && dynamic_cast<const TTextEditWindow*>(window) != nullptr;
    return {
        {24321, text},
        {24322, text},
        {24323, window != nullptr && window->canCopy()},
        {24324, window != nullptr && window->canPaste()},
        {24325, text},
        {24351, ownText},
        {24352, ownText},
        {24353, ownText},
        {225, merges},
    };
}

const MenuRoute* menuRoutes(int& count) {
    count = RouteCount;
    return Routes;
}

const MenuRoute* findMenuRoute(int id) {
    if ((id >= 1000 && id <= 1050) || id == 1080) id = 1000;
    if (id >= 1250 && id <= 1265) id = 1250;
    for (const MenuRoute& route : Routes)
        if (route.id == id) return &route;
    return nullptr;
}

bool handleMenuCommand(int id) {
    // A window with its own handler for the id (text and program windows) answers first.
    if (TBaseWindow* window = getCurrentWindow();
        window != nullptr && !window->isCommandWindow() && window->handleCommand(id)) {
        reportError();
        return true;
    }
    const MenuRoute* route = findMenuRoute(id);
    if (route == nullptr) return false;
    switch (route->action) {
    case A::Word:
        runWord(route->word);
        break;
    case A::WordReport:
        runWord(route->word);
        reportError();
        break;
    case A::ObjectWord:
        runObjectWord(route->word, getCurrentWindow());
        break;
    case A::CopyObject: {
        TBaseWindow* window = getCurrentWindow();
        runObjectWord(route->word,
                      window != nullptr && window->linkedObject() != nullptr ? window : nullptr);
        break;
    }
    case A::WindowOp:
        windowOperation(route->op);
        break;
    case A::PaneOp:
        paneOperation(route->op);
        break;
    case A::Edit:
        editCommand(id);
        break;
    case A::ShowView:
        showView(id - 1000);
        break;
    case A::Popup:
        if (route->op <= 2) {
            objectPopup(static_cast<ObjectPopup>(route->op));
            break;
        }
        stateSpacePopup();
        break;
    case A::PaneCommand:
        sendPaneCommand(id - 1250);
        break;
    case A::NotYet:
        notAvailable();
        reportError();
        break;
    case A::Close:
        closeCurrent();
        break;
    case A::OptionDialog:
        runOptionCommand(id);
        break;
    case A::SwapFocus:
        swapFocus();
        break;
    case A::NextWindow:
        activateNext();
        break;
    case A::DatabaseRegistry:
        clearStatusLine();
        editDatabaseRegistry(databaseRegistry(), 0);
        break;
    }
    return true;
}
