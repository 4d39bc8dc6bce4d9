// base_window.cpp - document windows, their registry and the global window state.
//
// The registry stands in for the frame's list of document windows: a window
// enters it when it is created and leaves it when it closes or is deleted.
// It also keeps the frame's current window and focus window (the command
// window when no other is), the re-entry guards of the refresh passes and
// of pane replacement, and the text windows' untitled-window record. The
// command window is itself a registered window, made on first use; it
// never asks to save and the "Close" rule leaves it alone.
//
// Deleting a window always runs the base cleanup (registry, current and
// focus roles, pane), so a window deleted without closeWindow leaves no
// dangling entry behind.
#include "shell/base_window.h"
#include "shell/holder_window.h"

#include "core/engine_services.h"
#include "core/file_dialog.h"
#include "core/session.h"
#include "core/file_names.h"
#include "core/names.h"
#include "core/object_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/settings.h"
#include "core/views.h"
#include "database/database_object.h"
#include "shell/object_window.h"
#include "shell/table_window.h"
#include "shell/text_window.h"
#include "shell/graph_window.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "shell/window_list.h"
#include "shell/workfile_window.h"
#include "table/table.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"
#include "ui/ui.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<TBaseWindow*>& registry() {
    static std::vector<TBaseWindow*> windows;
    return windows;
}

TBaseWindow* currentWindow = nullptr;
TBaseWindow* focusWindow = nullptr;
TBaseWindow* commandWindowObject = nullptr;
TBaseWindow* textUntitledWindow = nullptr;
bool refreshRunning = false;
bool settingView = false;
int nextWindowId = 100; // below are the layer's fixed windows

std::string caseOf(const char* text, bool upper) {
    return upper ? upperCased(text) : lowerCased(text);
}

int optionSetting(int TQuarixIni::*field, int fallback) {
    return quarixIni != nullptr ? quarixIni->*field : fallback;
}

// The command window: its pane is the editing client, which holds no view
// object here.
class CommandWindow : public TBaseWindow {
  public:
    CommandWindow() : TBaseWindow("COMMAND", "", nullptr) { commandWindow_ = true; }
    TSubWindow* showView(int, bool) override { return setView(nullptr); }
    bool isModified() const override { return false; }
    bool isUntitled() const override { return false; }
    void updateCaption() override {}
    void setTitleName(const vstring&) override {}
    // The editing client edits with the settings' editor font.
    void applyEditorFont() { ui::current().setEditorFont(windowId(), editorFontRequest(), false); }
};

void unregister(TBaseWindow* window) {
    auto& windows = registry();
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
    if (window == commandWindowObject) commandWindowObject = nullptr;
    if (currentWindow == window) currentWindow = commandWindowObject;
    if (focusWindow == window) focusWindow = commandWindowObject;
    if (textUntitledWindow == window) textUntitledWindow = nullptr;
    if (currentWorkfileWindow() == window) setCurrentWorkfileWindow(nullptr);
}

} // namespace

TBaseWindow* openCommandWindow() {
    if (commandWindowObject == nullptr) {
        auto* window = new CommandWindow();
        commandWindowObject = window;
        if (!window->Create()) {
            commandWindowObject = nullptr;
            delete window;
            return nullptr;
        }
        window->applyEditorFont();
        if (currentWindow == nullptr) currentWindow = window;
        if (focusWindow == nullptr) focusWindow = window;
    }
    return commandWindowObject;
}

namespace {

// ---- view hooks ----

void hookRefreshIfStale(TBaseWindow* window) {
    if (isOpenWindow(window) && !modalDialogUp && screenUpdatesOn() && window->hasPane() &&
        window->isStale())
        window->refresh();
}

void hookRefreshNow(TBaseWindow* window) {
    if (isOpenWindow(window)) window->refresh();
}

void hookMarkStale(TBaseWindow* window) {
    if (isOpenWindow(window)) window->markStale();
}

void hookMarkRefreshed(TBaseWindow* window) {
    if (isOpenWindow(window)) window->markRefreshed();
}

void hookCloseWindow(TBaseWindow* window) {
    if (isOpenWindow(window)) window->closeWindow();
}

// An object is about to be destroyed: every window that shows it goes first.
void hookCloseObjectWindows(object* item) {
    auto* shown = dynamic_cast<nobject*>(item);
    if (shown == nullptr) return;
    std::vector<TBaseWindow*> doomed;
    for (TBaseWindow* window : registry())
        if (window->documentObject() == shown) doomed.push_back(window);
    TBaseWindow* linked = shown->header() != nullptr ? shown->header()->window : nullptr;
    if (linked != nullptr && std::find(doomed.begin(), doomed.end(), linked) == doomed.end())
        doomed.push_back(linked);
    for (TBaseWindow* window : doomed) {
        if (!isOpenWindow(window)) continue;
        // The caller destroys the object; the window only lets go of it.
        window->letObjectGo();
        window->closeWindow();
    }
}

// A named object leaves its workfile (it is being deleted, or moved by a
// fetch): windows that show it must not outlive it, and the workfile's list
// is to be repainted.
void hookLeavesWorkfile(nobject& leaving) {
    hookCloseObjectWindows(&leaving);
    TBaseWindow* window = currentWorkfileWindow();
    if (isOpenWindow(window)) window->markStale();
}

void hookRepaintWorkfileWindow() {
    TBaseWindow* window = currentWorkfileWindow();
    if (isOpenWindow(window)) window->refresh();
}

} // namespace

// ---------------------------------------------------------------------------
// The pane

TSubWindow::TSubWindow(TBaseWindow* parent, nobject* view, bool ownsView)
    : parent_(parent), view_(view), ownsView_(ownsView), kind_(paneKindOf(view)) {}

TSubWindow::~TSubWindow() {
    if (ownsView_ && view_ != nullptr) {
        GlobalErrorHolder hold;
        view_->discard();
    }
}

void TSubWindow::refresh() {
    if (parent_ != nullptr) ui::current().viewRefreshed(parent_->windowId());
}

void TSubWindow::print() {
    setStatusLineText("This window does not print.");
}

bool TSubWindow::isStale() const {
    if (parent_ == nullptr || !dependsOnSample()) return false;
    const workfile* wf = parent_->workfileOf();
    const sample* current = wf != nullptr ? wf->currentSample() : nullptr;
    return current != nullptr && parent_->refreshedAt() < current->modificationStamp();
}

int TSubWindow::optionsMenuIndex() const {
    return view_ != nullptr ? view_->optionsMenuIndex() : 0;
}

void TSubWindow::sendViewCommand(int n) {
    auto* shown = dynamic_cast<viewObject*>(view_);
    if (shown == nullptr) return;
    shown->viewCommand(n);
    refresh();
}

bool TSubWindow::canCloseView() {
    if (!canLetGo()) return false;
    auto* closing = dynamic_cast<viewObject*>(closingView());
    return closing == nullptr || closing->queryClose() != 0;
}

int paneKindOf(const nobject* view) {
    if (view == nullptr) return PaneOther;
    switch (view->typeCode()) {
    case TypeGraph:
        return PaneGraph;
    case TypeTable:
        return PaneTable;
    case TypeText:
    case TypeProgram:
        return PaneText;
    case TypeWorkfile:
    case TypeDatabase:
    case TypeGroup:
        return PaneList;
    default:
        return PaneOther;
    }
}

// ---------------------------------------------------------------------------
// Construction and the caption

TBaseWindow::TBaseWindow(const vstring& typeTitle, const vstring& titleName, workfile* wf,
                         ButtonBar* bar, int wantedWidth)
    : typeTitle_(typeTitle), titleName_(titleName), workfile_(wf), bar_(bar),
      wantedWidth_(wantedWidth), id_(nextWindowId++) {
    markRefreshed();
}

TBaseWindow::~TBaseWindow() {
    const bool wasOpen = isOpenWindow(this);
    unregister(this);
    delete std::exchange(pane_, nullptr);
    if (wasOpen && !closingEverything()) ui::current().documentWindowClosed(id_);
}

workfile* TBaseWindow::workfileOf() const {
    return workfile_;
}

void TBaseWindow::setWorkfileOf(workfile* wf) {
    workfile_ = wf;
}

vstring TBaseWindow::titleName() const {
    return titleName_;
}

void TBaseWindow::setTitleName(const vstring& name) {
    titleName_ = name;
    if (!isUntitled()) makeFullFileName(titleName_, "");
    updateCaption();
}

void TBaseWindow::updateCaption() {
    std::string text = caseOf(typeTitle_.text(), false);
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    text += " - (";
    // The file's path as the file system spells it.
    text += isUntitled() ? std::string("untitled") : std::string(titleName_.text());
    text += ")";
    setCaptionText(vstring(text.c_str()));
    if (!isUntitled() && untitledWindow() == this) setUntitledWindow(nullptr);
}

void TBaseWindow::setCaptionText(const vstring& text) {
    if (compareText(text.text(), caption_.text()) == 0) return;
    caption_ = text;
    if (isOpenWindow(this) && !closingEverything())
        ui::current().documentCaptionChanged(id_, caption_.text());
}

const vstring& TBaseWindow::caption() const {
    return caption_;
}

const vstring& TBaseWindow::storedTitleName() const {
    return titleName_;
}

void TBaseWindow::storeTitleName(const vstring& name) {
    titleName_ = name;
}

// ---------------------------------------------------------------------------
// Saving

bool TBaseWindow::save() {
    if (isUntitled()) return saveAs(vstring());
    return saveFile();
}

bool TBaseWindow::saveAs(const vstring& name) {
    return saveToFile(name, 809);
}

bool TBaseWindow::saveFile() {
    return false;
}

bool TBaseWindow::askFileName(int filterResource, vstring& name) {
    if (errorPending()) return false;
    const vstring suggested(name);
    vstring chosen = showFileDialogText(filterResource, false, name.empty() ? nullptr : &suggested,
                                        false);
    chosen.unquote();
    std::string text(chosen.text());
    if (text.empty()) return false;
    // A name picked under the old Macintosh file type comes back with the
    // type's four letters appended.
    if (text.size() >= 4 && caseOf(text.c_str() + text.size() - 4, false) == "macw")
        text.resize(text.size() - 4);
    name = vstring(text.c_str());
    return !name.empty();
}

bool TBaseWindow::saveToFile(const vstring& name, int filterResource) {
    if (errorPending()) return false;
    const vstring oldName(titleName_);
    if (!name.empty()) {
        setTitleName(name);
    } else {
        vstring chosen(isUntitled() ? vstring() : titleName_);
        if (!askFileName(filterResource, chosen)) return false;
        setTitleName(chosen);
    }
    if (!errorPending() && confirmOverwrite(titleName()) && saveFile()) return true;
    // A refused or failed save leaves the window under its old name (and
    // caption): the next Save must not aim at a file that was never
    // written. The reason, if any, stays pending for the caller to report.
    {
        GlobalErrorHolder hold;
        setTitleName(oldName);
    }
    return false;
}

// ---------------------------------------------------------------------------
// Closing

bool TBaseWindow::querySave() {
    return querySaveNamed(isUntitled() ? vstring("Untitled") : titleName());
}

bool TBaseWindow::querySaveNamed(const vstring& shownName) {
    bool answer = true;
    if (!programRunning() && !isCommandWindow() && isModified()) {
        bringToTop();
        vstring message(typeName());
        message.appendText(" \"");
        message.append(shownName);
        message.appendText("\" has changed!\r\n\r\nSave?");
        const int reply = askQuestion("YNCExclamation", message);
        if (reply == ui::IdYes) {
            answer = save();
        } else if (reply == ui::IdCancel) {
            raiseErrorIfNone(err::SilentStop);
            answer = false;
        }
    }
    if (answer && untitledWindow() == this) setUntitledWindow(nullptr);
    return answer;
}

bool TBaseWindow::CanClose() {
    if (programRunning()) return true;
    if (pane_ != nullptr && !pane_->canCloseView()) return false;
    bool answer = true;
    if (!(isUntitled() && !warnOnCloseUntitled())) answer = querySave();
    if (answer && untitledWindow() == this) setUntitledWindow(nullptr);
    return answer;
}

bool TBaseWindow::isUntitled() const {
    return titleName_.empty() || caseOf(titleName_.text(), true) == "UNTITLED";
}

bool TBaseWindow::isModified() const {
    return true;
}

bool TBaseWindow::warnOnCloseUntitled() const {
    return optionSetting(&TQuarixIni::warnEdit, 1) != 0;
}

bool TBaseWindow::oneUntitledOnly() const {
    return optionSetting(&TQuarixIni::oneUntitledEdit, 1) != 0;
}

TBaseWindow* TBaseWindow::untitledWindow() const {
    return textUntitledWindow;
}

void TBaseWindow::setUntitledWindow(TBaseWindow* window) {
    textUntitledWindow = window;
}

nobject* TBaseWindow::documentObject() const {
    return nullptr;
}

nobject* TBaseWindow::linkedObject() const {
    return nullptr;
}

int TBaseWindow::initialView() const {
    return 0;
}

TSubWindow* TBaseWindow::showView(int, bool) {
    return nullptr;
}

bool TBaseWindow::isStale() const {
    return stale_;
}

void TBaseWindow::refresh() {
    updateCaption();
    markRefreshed();
}

bool TBaseWindow::hasPane() const {
    return created_ && pane_ != nullptr;
}

namespace {

// The kind of the window's pane for the Edit menu; -1 without a pane.
int editPaneKind(const TBaseWindow& window) {
    if (window.isCommandWindow()) return PaneText;
    const TSubWindow* shown = window.pane();
    return shown != nullptr && window.isCreated() ? shown->kind() : -1;
}

bool clipboardHoldsText() {
    return ui::current().clipboardEngineText().available;
}

} // namespace

bool TBaseWindow::canCopy() const {
    const int kind = editPaneKind(*this);
    return kind >= PaneGraph && kind <= PaneList;
}

bool TBaseWindow::canPaste() const {
    switch (editPaneKind(*this)) {
    case PaneText:
        return editsText() && clipboardHoldsText();
    case PaneTable: {
        const auto* table = dynamic_cast<const TTableSubWindow*>(pane());
        return table != nullptr && table->table() != nullptr && table->table()->editMode != 0 &&
               clipboardHoldsText();
    }
    case PaneList: {
        const TOHWindow* source = copySource();
        return source != nullptr && source != this && !source->copyList().empty();
    }
    default:
        return false;
    }
}

bool TBaseWindow::editsText() const {
    // A text pane edits its text; a text view shown in a plain pane (a
    // representation, a log) is read only: it copies, nothing more.
    if (isCommandWindow()) return true;
    return editPaneKind(*this) == PaneText && dynamic_cast<const TTextSubWindow*>(pane()) != nullptr;
}

const char* TBaseWindow::typeName() const {
    return "File";
}

void TBaseWindow::updateView() {
    refresh();
}

void TBaseWindow::freeze() {}

// ---------------------------------------------------------------------------
// Life on screen

bool TBaseWindow::Create() {
    if (created_) return true;
    created_ = true;
    // The kind's single untitled window makes way for a new one, or the new
    // one is not made.
    if (isUntitled()) {
        if (oneUntitledOnly()) {
            TBaseWindow* previous = untitledWindow();
            if (previous != nullptr && previous != this && isOpenWindow(previous)) {
                if (!previous->CanClose()) {
                    created_ = false;
                    return false;
                }
                previous->closeWindow();
            }
            setUntitledWindow(this);
        } else {
            setUntitledWindow(nullptr);
        }
    }
    registry().push_back(this);
    ui::current().documentWindowOpened(id_, typeTitle_.text());
    showButtonBar();
    setTitleName(titleName_);
    nobject* handed = std::exchange(viewToShow_, nullptr);
    if (handed != nullptr)
        setView(handed);
    else
        showView(initialView(), false);
    if (pane_ == nullptr) {
        created_ = false;
        if (untitledWindow() == this) setUntitledWindow(nullptr);
        unregister(this);
        ui::current().documentWindowClosed(id_);
        return false;
    }
    markRefreshed();
    everCreated_ = true;
    windowCreated();
    return true;
}

void TBaseWindow::cleanupWindow() {
    closeSubWindow();
    if (untitledWindow() == this) setUntitledWindow(nullptr);
}

void TBaseWindow::closeWindow(int code) {
    (void)code;
    if (closing_) return;
    closing_ = true;
    created_ = false;
    nobject* linked = linkedObject();
    if (linked != nullptr && linked->header() != nullptr && linked->header()->window == this)
        linked->header()->window = nullptr;
    cleanupWindow();
    delete this;
}

void TBaseWindow::makeCurrent() {
    switchWorkfile();
    currentWindow = this;
}

void TBaseWindow::switchWorkfile() {
    workfile* wf = workfile_;
    if (wf == nullptr || wf == currentWorkfile() || workfileSwitchHold > 0 ||
        !WorkfileList::contains(wf))
        return;
    setCurrentWorkfile(wf);
    setCurrentWorkfileWindow(WorkfileList::windowOf(wf));
    redrawStatusLine(true);
    refreshViews(this);
}

void TBaseWindow::activate() {
    if (programRunning() && workfile_ != nullptr &&
        workfile_ != currentWorkfile())
        return;
    if (refreshRunning || !hasPane()) return;
    refreshViews(this);
    makeCurrent();
    const bool commandFocus = optionSetting(&TQuarixIni::commandFocus, 0) != 0;
    if (!commandFocus || focusWindow == this)
        focusWindow = this;
    else
        focusCommandWindowRole();
    focusGained();
}

void TBaseWindow::bringToTop() {
    if (!isOpenWindow(this)) return;
    // The window comes to the top of the frame's children, which activates it.
    ui::current().documentWindowRaised(id_);
    activate();
}

void TBaseWindow::markRefreshed() {
    stampTime(refreshed_);
    stale_ = false;
}

TSubWindow* TBaseWindow::setView(nobject* view) {
    if (settingView) return pane_;
    if (view == nullptr && !commandWindow_) {
        reportError();
        return pane_;
    }
    vstring text;
    if (view != nullptr && !renderView(*view, text)) {
        // A view this build cannot show: reported, and the view goes unless
        // it is named or is the window's own object.
        reportError();
        if (view != documentObject() && !view->isNamed() && view->typeCode() != TypeWorkfile)
            view->discard();
        return pane_;
    }
    settingView = true;
    closeSubWindow();
    const bool owns = view != nullptr && view != documentObject() && !view->isNamed() &&
                      view->typeCode() != TypeWorkfile;
    pane_ = makePaneFor(this, view, owns);
    if (auto* shown = dynamic_cast<viewObject*>(view);
        shown != nullptr && shown->buttonBar != nullptr && documentObject() != nullptr)
        documentObject()->setCurrentView(shown->viewNumber);
    // A view with a bar of its own (a group's definition screen) shows its
    // strip; the next view without one brings the window's own back.
    if (!commandWindow_) {
        auto* shown = dynamic_cast<viewObject*>(view);
        attachButtonBar(shown != nullptr ? shown->buttonBar : nullptr);
    }
    markRefreshed();
    settingView = false;
    if (view != nullptr) ui::current().viewShown(id_, caption_.text(), text.text());
    refreshViews(this);
    if (currentWindow == this) switchWorkfile();
    return pane_;
}

bool TBaseWindow::renderView(nobject& view, vstring& text) {
    return renderViewText(view, text);
}

void TBaseWindow::closeSubWindow() {
    markRefreshed();
    delete std::exchange(pane_, nullptr);
}

void TBaseWindow::installPane(TSubWindow* pane) {
    closeSubWindow();
    pane_ = pane;
}

TSubWindow* TBaseWindow::pane() const {
    return pane_;
}

void TBaseWindow::handOverView(nobject* view) {
    viewToShow_ = view;
}

nobject* TBaseWindow::takeHandedView() {
    return std::exchange(viewToShow_, nullptr);
}

// ---------------------------------------------------------------------------
// Refresh passes

void TBaseWindow::refreshViews(TBaseWindow* window) {
    if (modalDialogUp || refreshRunning || !screenUpdatesOn()) return;
    ++workfileSwitchHold;
    refreshRunning = true;
    TBaseWindow* wfWindow = currentWorkfileWindow();
    if (wfWindow != nullptr && isOpenWindow(wfWindow) && wfWindow->workfileOf() != nullptr) {
        workfile* wf = wfWindow->workfileOf();
        workfile* saved = currentWorkfile();
        if (saved != wf) setCurrentWorkfile(wf);
        TWindowList().refreshStaleWindows(wf);
        if (saved != wf && (saved == nullptr || WorkfileList::contains(saved)))
            setCurrentWorkfile(saved);
    } else if (window != nullptr && isOpenWindow(window)) {
        hookRefreshIfStale(window);
    }
    updateFrameWindow();
    refreshRunning = false;
    --workfileSwitchHold;
}

void TBaseWindow::refreshAllViews(TBaseWindow* w) {
    if (modalDialogUp || refreshRunning || !screenUpdatesOn()) return;
    ++workfileSwitchHold;
    refreshRunning = true;
    if (currentWorkfile() != nullptr)
        TWindowList().refreshWindows(currentWorkfile());
    else if (w != nullptr && isOpenWindow(w))
        w->refresh();
    updateFrameWindow();
    refreshRunning = false;
    --workfileSwitchHold;
}

void TBaseWindow::refreshIfStale() {
    hookRefreshIfStale(this);
}

bool TBaseWindow::isCommandWindow() const {
    return commandWindow_;
}

// ---------------------------------------------------------------------------
// Window state

TBaseWindow* getCurrentWindow() {
    return currentWindow != nullptr ? currentWindow : commandWindowObject;
}

TBaseWindow* getFocusWindow() {
    return focusWindow != nullptr ? focusWindow : commandWindowObject;
}

void setFocusWindow(TBaseWindow* window) {
    focusWindow = window;
}

TSubWindow* getCurrentSubWindow() {
    TBaseWindow* window = getCurrentWindow();
    return window != nullptr ? window->pane() : nullptr;
}

void focusCommandWindowRole() {
    focusCommandWindow();
    focusWindow = commandWindowObject;
}

int openWindowCount() {
    return static_cast<int>(registry().size());
}

TBaseWindow* openWindowAt(int i) {
    const auto& windows = registry();
    return i >= 0 && i < static_cast<int>(windows.size()) ? windows[static_cast<std::size_t>(i)]
                                                          : nullptr;
}

bool isOpenWindow(const TBaseWindow* window) {
    if (window == nullptr) return false;
    const auto& windows = registry();
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

void closeWindowsOf(const workfile* wf) {
    if (wf == nullptr) return;
    // Newest first, so that views close before the windows they came from.
    std::vector<TBaseWindow*> doomed;
    for (TBaseWindow* window : registry())
        if (window->workfileOf() == wf) doomed.push_back(window);
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        if (!isOpenWindow(*it)) continue;
        (*it)->letWorkfileGo();
        (*it)->closeWindow();
    }
}

void closeAllWindows() {
    EndOfRunScope quiet;
    GlobalErrorHolder hold;
    // Newest first; the command window stays for the next run of commands.
    for (;;) {
        auto& windows = registry();
        auto it = std::find_if(windows.rbegin(), windows.rend(),
                               [](TBaseWindow* w) { return w != commandWindowObject; });
        if (it == windows.rend()) break;
        TBaseWindow* window = *it;
        window->closeWindow();
        if (isOpenWindow(window)) unregister(window); // a close already under way
    }
    currentWindow = commandWindowObject;
    focusWindow = commandWindowObject;
    textUntitledWindow = nullptr;
}

void closeCommandWindow() {
    EndOfRunScope quiet;
    if (commandWindowObject != nullptr) commandWindowObject->closeWindow();
    currentWindow = nullptr;
    focusWindow = nullptr;
}

namespace {

ActiveWorkfile* currentWindowWorkfileService() {
    TBaseWindow* window = getCurrentWindow();
    return window != nullptr ? window->workfileOf() : nullptr;
}

void closeWindowsOfService(const ActiveWorkfile* wf) {
    closeWindowsOf(dynamic_cast<const workfile*>(wf));
}

void refreshService(TBaseWindow* window) {
    window->refresh();
}

void bringToTopService(TBaseWindow* window) {
    window->bringToTop();
}

TBaseWindow* makeGraphWindowService(nobject& graph) {
    auto* shown = dynamic_cast<Graph*>(&graph);
    return shown != nullptr ? new TGraphWindow(shown) : nullptr;
}

} // namespace

void installWindowHooks() {
    installShowHook();
    WindowServices& windows = windowServices();
    windows.currentWindowWorkfile = currentWindowWorkfileService;
    windows.closeWindowsOf = closeWindowsOfService;
    windows.closeAllWindows = closeAllWindows;
    windows.refresh = refreshService;
    windows.bringToTop = bringToTopService;
    windowServices().refreshIfStale = hookRefreshIfStale;
    windowServices().refreshNow = hookRefreshNow;
    windowServices().markStale = hookMarkStale;
    windowServices().markRefreshed = hookMarkRefreshed;
    windowServices().closeWindow = hookCloseWindow;
    windowServices().repaintWorkfileWindow = hookRepaintWorkfileWindow;
    windowServices().closeObjectWindows = hookCloseObjectWindows;
    windowServices().removeFromWorkfileWindow = hookLeavesWorkfile;
    windowServices().objectGoing = forgetInHolderSelections;
    windowServices().makeGraphWindow = makeGraphWindowService;
    installTablePaneServices();
    // A database's EasyQuery is the object filter dialog under its own name.
    databaseDialogs().easyQuery = [](ObFilter& filter) { return editFilterInDialog(filter, "EasyQuery"); };
}

void applyPaneSettings() {
    // A snapshot: a pane that takes up the fonts may rebuild its window's view.
    std::vector<TBaseWindow*> windows = registry();
    for (TBaseWindow* window : windows) {
        if (!isOpenWindow(window)) continue;
        // A workfile window's object list measures its font again.
        auto* wfWindow = dynamic_cast<TWFWindow*>(window);
        if (wfWindow != nullptr && wfWindow->wfPane() != nullptr) wfWindow->wfPane()->fontChanged();
        if (isOpenWindow(window) && window->pane() != nullptr) window->pane()->fontChanged();
        if (auto* command = dynamic_cast<CommandWindow*>(window); command != nullptr)
            command->applyEditorFont();
    }
}

void updateWorkfileViews(const workfile* wf) {
    if (wf == nullptr) return;
    std::vector<TBaseWindow*> windows = registry();
    for (TBaseWindow* window : windows)
        if (isOpenWindow(window) && window->workfileOf() == wf) window->updateView();
}
