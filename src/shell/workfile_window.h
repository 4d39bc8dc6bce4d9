// workfile_window.h - the window of a workfile.
//
// A `TWFWindow` shows a workfile: its header (range, filter, default
// equation, sample) and the list of its objects. It is paired with its
// workfile in the WorkfileList; deleting the window removes (deletes) the
// workfile. Saving writes the workfile file under the window's name; an
// untitled workfile asks for one first.
#pragma once

#include "shell/object_window.h"

class TWFWindow : public TNOBWindow {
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

  protected:
    void cleanupWindow() override;
    void windowCreated() override;

  private:
    workfile* owned_;
    bool ownsWorkfile_ = false;
    TBaseWindow* previousCurrent_ = nullptr; // the current workfile window before this one
};

// The two header lines of a workfile window (" Range: ...  Filter: *
// Default Eq: None", " Sample: ...") with a line break after each.
vstring workfileHeaderText(const workfile& wf);
// The header and then the names of the listed objects, as the workfile's
// list view reads as text.
vstring workfileViewText(const workfile& wf);
