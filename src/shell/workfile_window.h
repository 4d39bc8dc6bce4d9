// workfile_window.h - the window of a workfile.
//
// A `TWFWindow` shows a workfile: its header (range, filter, default
// equation, sample) and the list of its objects. It is paired with its
// workfile in the WorkfileList; deleting the window removes (deletes) the
// workfile. Saving writes the workfile file under the window's name; an
// untitled workfile asks for one first.
//
// Its pane `TWFWindowSub` lists the objects that pass the workfile's
// display filter below two header lines, and answers hit tests on the
// header (-1 range, -8 filter, -9 default equation, -2 sample). The window
// turns the menu and button commands and the numbered requests of the
// workfile's menus into operations on the selected objects.
#pragma once

#include <cstddef>

#include "shell/holder_window.h"

#include <string>

class TWFWindow;

// Hit-test answers of the header.
constexpr int HitRange = -1;
constexpr int HitSample = -2;
constexpr int HitFilter = -8;
constexpr int HitDefaultEquation = -9;

class TWFWindowSub : public TObHolderSub {
  public:
    TWFWindowSub(TWFWindow* parent, workfile* wf);
    void setupWindow() override;
    void seekItem(int n) override;
    nobject* nextItem() override;
    int itemCount() override;
    int itemAt(int x, int y) override;
    void paintPane(ui::ListCanvas& canvas, const ui::Rect& area) override;
    void paintHeader(ui::ListCanvas& canvas, const ui::Rect& area);
    void doubleClick(unsigned keys, int x, int y) override;
    void clickAt(unsigned keys, int x, int y) override;
    // Opens the selection: one object shows itself; several make one
    // object of their names (a group asks how to open them).
    void openSelection(int x, int y);
    // Shows the popup of the sub-menu index and runs the item chosen.
    void runPopup(int popup);
    void editDisplayFilter();
    bool headerAction(int hit);
    void fontChanged();

    workfile* wf;
    TWFWindow* wfWindow;
    int filterAreaLeft = 0;
    int defaultEqAreaLeft = 0;
    // The popup the last right click chose (sub-menu index; 0 none).
    int lastPopup = 0;
};

// The texts of the header as painted (before the layer's case rules).
struct WorkfileHeaderTexts {
    std::string range;      // "1990 1995"
    std::string filter;     // "Filter: *"
    std::string defaultEq;  // "Default Eq: None"
    std::string sampleText; // "1990 1995"
};
WorkfileHeaderTexts workfileHeaderTexts(const workfile& wf);

class TWFWindow : public TOHWindow {
  public:
    explicit TWFWindow(workfile* wf);
    ~TWFWindow() override; // WorkfileList::remove(workfile): the workfile dies with its window

    // The title is the workfile's file name (a full path once titled).
    vstring titleName() const override;
    void setTitleName(const vstring& name) override;
    // "Workfile: " and the base name, then " - (" and the path when titled;
    // a base name other than the workfile's renames the workfile.
    void updateCaption() override;
    bool save() override;
    bool saveAs(const vstring& name) override;
    bool saveFile() override;
    // The question whether to save a modified workfile.
    bool querySave() override;
    // The workfile's object windows close first (asking about untitled
    // objects); then the question whether to save.
    bool CanClose() override;
    bool isModified() const override;
    bool isStale() const override;
    bool isUntitled() const override;
    void refresh() override;
    const char* typeName() const override;
    void letWorkfileGo() override;
    void letObjectGo() override { letWorkfileGo(); }
    // The window opens on its list of objects, whatever view was shown last.
    int initialView() const override { return 0; }
    // A view in place of the list (the label view) hides the list; showing
    // the workfile again brings the list back.
    TSubWindow* showView(int viewNumber, bool quiet) override;

    // Object commands of the menus and buttons.
    void store();
    void fetchUpdate();
    void deleteObject();
    void nameObject();
    void printSelected();
    // A numbered request of the workfile's menus and popups.
    TWFWindowSub* handleRequest(int n);
    TWFWindowSub* wfPane() const;
    workfile* shownWorkfile() const { return owned_; }

  protected:
    void cleanupWindow() override;
    void windowCreated() override;
    TObHolderSub* makeListPane() override;

  private:
    // The names and types of the workfile's objects, folded into one
    // number: a line that makes, renames or deletes an object changes it
    // even where the workfile's own stamp stays.
    std::size_t listSignature() const;

    workfile* owned_;
    std::size_t shownSignature_ = 0;
    bool ownsWorkfile_ = false;
    bool listHidden_ = false; // another view stands in the list's place
    TBaseWindow* previousCurrent_ = nullptr; // the current workfile window before this one
};

// The two header lines of a workfile window (" Range: ...  Filter: *
// Default Eq: None", " Sample: ...") with a line break after each.
vstring workfileHeaderText(const workfile& wf);
// The header and then the names of the listed objects, as the workfile's
// list view reads as text.
vstring workfileViewText(const workfile& wf);
