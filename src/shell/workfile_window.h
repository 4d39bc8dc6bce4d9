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

    vstring titleName() const override;
    void setTitleName(const vstring& name) override;
    void updateCaption() override;
    bool saveAs(const vstring& name) override;
    bool saveFile() override;
    bool CanClose() override;
    bool isModified() const override;
    bool isStale() const override;
    bool isUntitled() const override;
    bool warnOnCloseUntitled() const override;
    bool oneUntitledOnly() const override;
    TBaseWindow* untitledWindow() const override;
    void setUntitledWindow(TBaseWindow* window) override;
    void refresh() override;
    const char* typeName() const override;

    void letWorkfileGo() override { owned_ = nullptr; }

  protected:
    void cleanupWindow() override;

  private:
    workfile* owned_;
};

// The header lines of a workfile window (" Range: ...", "Filter: *", ...).
vstring workfileHeaderText(const workfile& wf);
