// object_window.h - the window of a named object, and showing an object in it.
//
// A `TNOBWindow` shows one object of a workfile (its document object) in
// its pane, one view at a time. Showing an object (`showObject`, the
// protocol's show) finds the object's window in the current workfile and
// hands it the view, or opens a new window: the class's own (`makeWindow`)
// or a TNOBWindow (a TWFWindow for a workfile). More than 40 open windows
// raise warning 401 first. An untitled object window (an unnamed result)
// is the class's single untitled window when the class keeps only one; the
// NAME button (`nameInDialog`) names the object and frees that slot.
#pragma once

#include "shell/base_window.h"
#include "shell/dialogs.h"

constexpr int MaxWindowsBeforeWarning = 40;
constexpr int ErrorTooManyWindows = 401;

class TNOBWindow : public TBaseWindow {
  public:
    TNOBWindow(nobject* object, workfile* wf, int wantedWidth = 66);
    ~TNOBWindow() override;

    nobject* documentObject() const override;
    nobject* linkedObject() const override;
    vstring titleName() const override;
    void setTitleName(const vstring& name) override;
    bool isUntitled() const override;
    bool isModified() const override;
    bool warnOnCloseUntitled() const override;
    bool oneUntitledOnly() const override;
    TBaseWindow* untitledWindow() const override;
    void setUntitledWindow(TBaseWindow* window) override;
    int initialView() const override;
    TSubWindow* showView(int viewNumber, bool quiet) override;
    bool isStale() const override;
    void refresh() override;
    bool hasPane() const override;
    bool CanClose() override;
    const char* typeName() const override;

    // Opens the window for the view: warning 401 above 40 windows (the
    // window is deleted when the user declines), creates it and gives it
    // the view. The window, or null (deleted) on failure.
    static TNOBWindow* openWindow(TNOBWindow* window, nobject* view);

  protected:
    void cleanupWindow() override;
    nobject* object_;
};

// nobject::show: the object's window in the current workfile gets the view
// (or a new window opens); returns the window or null (the caller reports).
// view null: the object's current view. report: errors of making the view
// are reported (set) or left pending.
TBaseWindow* showObject(nobject& object, nobject* view, int report);
// nobject::findWindow: the object's window among the object windows of the
// workfile; with show, brought to top, or opened by showObject(object,
// nullptr, 1) when missing.
TBaseWindow* findObjectWindow(nobject& object, workfile* wf, bool show);
// Refreshes the object's window when one is open.
void refreshOpenWindow(nobject& object);
// The NAME button: asks for a name for the object and stores it under it.
void nameInDialog(nobject& object);

// The dialog that asks for an object's name (and, optionally, a display name).
class NameDialog : public ResourceDialog {
  public:
    NameDialog(ui::WindowRef parent, vstring& name, vstring& displayName);
    int execute() override;

  private:
    vstring& name_;
    vstring& displayName_;
};

// The question on closing an untitled object window: Yes (name it), No
// (delete it), Cancel (keep the window).
class UntitledObDialog : public ResourceDialog {
  public:
    UntitledObDialog(ui::WindowRef parent, const vstring& message);
    int execute() override;
    const vstring& message() const { return message_; }

  private:
    vstring message_;
};
