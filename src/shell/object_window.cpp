// object_window.cpp - object windows and showing an object.
#include "shell/object_window.h"

#include "core/pending_error.h"

TNOBWindow::TNOBWindow(nobject* object, workfile* wf, int wantedWidth)
    : TBaseWindow("", "", wf, nullptr, wantedWidth), object_(object) {}
TNOBWindow::~TNOBWindow() = default;
nobject* TNOBWindow::documentObject() const { return object_; }
nobject* TNOBWindow::linkedObject() const { return object_; }
vstring TNOBWindow::titleName() const { return TBaseWindow::titleName(); }
void TNOBWindow::setTitleName(const vstring& name) { TBaseWindow::setTitleName(name); }
bool TNOBWindow::isUntitled() const { return false; }
bool TNOBWindow::isModified() const { return false; }
bool TNOBWindow::warnOnCloseUntitled() const { return false; }
bool TNOBWindow::oneUntitledOnly() const { return false; }
TBaseWindow* TNOBWindow::untitledWindow() const { return nullptr; }
void TNOBWindow::setUntitledWindow(TBaseWindow*) {}
int TNOBWindow::initialView() const { return 0; }
TSubWindow* TNOBWindow::showView(int, bool) { return nullptr; }
bool TNOBWindow::isStale() const { return false; }
void TNOBWindow::refresh() {}
bool TNOBWindow::hasPane() const { return true; }
bool TNOBWindow::CanClose() { return true; }
const char* TNOBWindow::typeName() const { return "File"; }
TNOBWindow* TNOBWindow::openWindow(TNOBWindow* window, nobject*) {
    delete window;
    raiseError(NotAvailableError);
    return nullptr;
}
void TNOBWindow::cleanupWindow() {}

TBaseWindow* showObject(nobject&, nobject*, int) {
    raiseError(NotAvailableError);
    return nullptr;
}
TBaseWindow* findObjectWindow(nobject&, workfile*, bool) { return nullptr; }
void refreshOpenWindow(nobject&) {}
void nameInDialog(nobject&) { raiseError(NotAvailableError); }

NameDialog::NameDialog(ui::WindowRef parent, vstring& name, vstring& displayName)
    : ResourceDialog(parent, "NameDialog"), name_(name), displayName_(displayName) {}
int NameDialog::execute() { return ui::IdCancel; }
UntitledObDialog::UntitledObDialog(ui::WindowRef parent, const vstring& message)
    : ResourceDialog(parent, "UntitledOb"), message_(message) {}
int UntitledObDialog::execute() { return ui::IdCancel; }
