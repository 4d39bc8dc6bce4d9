// workfile_window.cpp - the window of a workfile.
#include "shell/workfile_window.h"

#include "core/pending_error.h"
#include "workfile/workfile.h"

TWFWindow::TWFWindow(workfile* wf) : TNOBWindow(wf, wf, 66), owned_(wf) {}
TWFWindow::~TWFWindow() = default;
vstring TWFWindow::titleName() const { return TNOBWindow::titleName(); }
void TWFWindow::setTitleName(const vstring& name) { TNOBWindow::setTitleName(name); }
void TWFWindow::updateCaption() {}
bool TWFWindow::saveAs(const vstring&) { raiseError(NotAvailableError); return false; }
bool TWFWindow::saveFile() { raiseError(NotAvailableError); return false; }
bool TWFWindow::CanClose() { return true; }
bool TWFWindow::isModified() const { return false; }
bool TWFWindow::isStale() const { return false; }
bool TWFWindow::isUntitled() const { return false; }
bool TWFWindow::warnOnCloseUntitled() const { return false; }
bool TWFWindow::oneUntitledOnly() const { return false; }
TBaseWindow* TWFWindow::untitledWindow() const { return nullptr; }
void TWFWindow::setUntitledWindow(TBaseWindow*) {}
void TWFWindow::refresh() {}
const char* TWFWindow::typeName() const { return "File"; }
void TWFWindow::cleanupWindow() {}
vstring workfileHeaderText(const workfile&) { return vstring(); }
