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
#include "core/dialogs.h"
#include "workfile/workfile_list.h"

constexpr int MaxWindowsBeforeWarning = 40;

// The window service of a class of objects: a new Window on the object in
// the current workfile, or null when the object is not a Shown.
template <class Window, class Shown> TBaseWindow* makeObjectWindow(nobject& shown) {
    auto* object = dynamic_cast<Shown*>(&shown);
    return object != nullptr ? new Window(object, currentWorkfile()) : nullptr;
}

class TNOBWindow : public TBaseWindow {
  public:
    TNOBWindow(nobject* object, workfile* wf, int wantedWidth = 66);
    ~TNOBWindow() override;

    nobject* documentObject() const override;
    nobject* linkedObject() const override;
    vstring titleName() const override;
    void setTitleName(const vstring& name) override;
    void updateCaption() override;
    // Saving from an object window saves its workfile (the current
    // workfile's window); false without one.
    bool save() override;
    bool saveAs(const vstring& name) override;
    // The untitled-object question; true for Yes and Yes to All.
    bool querySave() override;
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
    void letObjectGo() override;
    // A sheet made from the object's data (a series' or a view series'
    // spreadsheet) is built again over the new range; any other window is
    // refreshed.
    void updateView() override;
    // The pane's view becomes a new object of its own in a window of its
    // own: a graph is cloned, a table or text copied (a text pane's edits
    // taken back first).
    void freeze() override;
    int viewMenuIndex() const override;
    int procMenuIndex() const override;
    int objectMenuIndex() const override;
    // The object's View Options popup (0 without an object).
    int optionsMenuIndex() const;

    // Opens the window for the view: warning 401 above 40 windows (the
    // window is deleted when the user declines), creates it and gives it
    // the view. The window, or null (deleted) on failure.
    static TNOBWindow* openWindow(TNOBWindow* window, nobject* view);

  protected:
    void cleanupWindow() override;
    void clearObjectLink();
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
// Installs showObject as the protocol's show (windowServices().showObject).
void installShowHook();

// The "ObName" dialog: the object's name (at most 24 characters, shown in
// the dialog case and taken back upper-cased and trimmed) and its display
// name. The display name is kept as proposed by layers that edit one field.
class NameDialog : public ResourceDialog {
  public:
    NameDialog(ui::WindowRef parent, vstring& name, vstring& displayName);
    int execute() override;

  private:
    vstring& name_;
    vstring& displayName_;
};

// The buttons of the untitled-object question besides Yes, Yes to All, No
// and Cancel.
constexpr int UntitledNameButton = 103;
constexpr int UntitledStoreButton = 104;

// The question on closing an untitled object's window ("UntitledOb" for one
// window, "UntitledObAll" when several close): "Delete Untitled " and the
// object's type name. Yes and Yes to All answer with their ids (the window
// closes), No with 7 and Cancel with 2 (it stays); Name names the object and
// answers Yes once it has a name; Store stores it and answers Yes. Name and
// Store that fail show the question again.
class UntitledObDialog : public ResourceDialog {
  public:
    UntitledObDialog(ui::WindowRef parent, const char* resource, nobject* object);
    int execute() override;
    const vstring& message() const { return message_; }

  private:
    nobject* object_;
    vstring message_;
};
