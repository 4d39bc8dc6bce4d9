// base_window.cpp - document windows, their registry and the global window state.
#include "shell/base_window.h"

#include "core/pending_error.h"

TSubWindow::TSubWindow(TBaseWindow* parent, nobject* view, bool ownsView)
    : parent_(parent), view_(view), ownsView_(ownsView), kind_(paneKindOf(view)) {}
TSubWindow::~TSubWindow() = default;
void TSubWindow::refresh() {}
int paneKindOf(const nobject*) { return PaneOther; }

TBaseWindow::TBaseWindow(const vstring& typeTitle, const vstring& titleName, workfile* wf,
                         ButtonBar* bar, int wantedWidth)
    : typeTitle_(typeTitle), titleName_(titleName), workfile_(wf), bar_(bar),
      wantedWidth_(wantedWidth), id_(0) {}
TBaseWindow::~TBaseWindow() = default;
workfile* TBaseWindow::workfileOf() const { return workfile_; }
void TBaseWindow::setWorkfileOf(workfile* wf) { workfile_ = wf; }
vstring TBaseWindow::titleName() const { return titleName_; }
void TBaseWindow::setTitleName(const vstring& name) { titleName_ = name; }
void TBaseWindow::updateCaption() {}
const vstring& TBaseWindow::caption() const { return caption_; }
bool TBaseWindow::save() { raiseError(NotAvailableError); return false; }
bool TBaseWindow::saveAs(const vstring&) { raiseError(NotAvailableError); return false; }
bool TBaseWindow::saveFile() { raiseError(NotAvailableError); return false; }
bool TBaseWindow::saveToFile(const vstring&, int) { raiseError(NotAvailableError); return false; }
bool TBaseWindow::querySave() { return true; }
bool TBaseWindow::CanClose() { return true; }
bool TBaseWindow::isUntitled() const { return false; }
bool TBaseWindow::isModified() const { return false; }
bool TBaseWindow::warnOnCloseUntitled() const { return false; }
bool TBaseWindow::oneUntitledOnly() const { return false; }
TBaseWindow* TBaseWindow::untitledWindow() const { return nullptr; }
void TBaseWindow::setUntitledWindow(TBaseWindow*) {}
nobject* TBaseWindow::documentObject() const { return nullptr; }
nobject* TBaseWindow::linkedObject() const { return nullptr; }
int TBaseWindow::initialView() const { return 0; }
TSubWindow* TBaseWindow::showView(int, bool) { return nullptr; }
bool TBaseWindow::isStale() const { return stale_; }
void TBaseWindow::refresh() {}
bool TBaseWindow::hasPane() const { return pane_ != nullptr; }
const char* TBaseWindow::typeName() const { return "File"; }
bool TBaseWindow::Create() { return false; }
void TBaseWindow::closeWindow(int) { delete this; }
void TBaseWindow::makeCurrent() {}
void TBaseWindow::switchWorkfile() {}
void TBaseWindow::activate() {}
void TBaseWindow::bringToTop() {}
void TBaseWindow::markRefreshed() {}
TSubWindow* TBaseWindow::setView(nobject*) { return nullptr; }
TSubWindow* TBaseWindow::pane() const { return pane_; }
void TBaseWindow::refreshViews(TBaseWindow*) {}
void TBaseWindow::refreshAllViews(TBaseWindow*) {}
bool TBaseWindow::isCommandWindow() const { return commandWindow_; }
void TBaseWindow::cleanupWindow() {}

TBaseWindow* getCurrentWindow() { return nullptr; }
TBaseWindow* getFocusWindow() { return nullptr; }
void setFocusWindow(TBaseWindow*) {}
TSubWindow* getCurrentSubWindow() { return nullptr; }
int openWindowCount() { return 0; }
TBaseWindow* openWindowAt(int) { return nullptr; }
bool isOpenWindow(const TBaseWindow*) { return false; }
void closeAllWindows() {}
void closeWindowsOf(const workfile*) {}
void installWindowHooks() {}
