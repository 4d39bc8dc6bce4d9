// holder_window.h - windows of object holders: selection, copy and paste, commands on the
// selection.
//
// A `TOHWindow` shows an object holder (a workfile) through its list pane
// `TObHolderSub` and keeps the user's selection there. Copy records the
// selected names and types in the window's `copyList` and puts the names
// on the clipboard; the window becomes `copySource`, the one copy waiting
// to be pasted (at most one window is the source; a copy with nothing
// selected cancels it). Paste in another holder window brings the copied
// objects that still exist in the source over, groups with their member
// series. Paste checks that the clipboard still holds the text of that
// copy: when something else replaced it, the clipboard holds no object
// list and the paste fails with error 418, changing nothing.
//
// `editFilterInDialog` runs the "ObjectFilter" dialog on a filter through
// `programServices().filterDialog` (core/engine_services.h; the window
// layer's dialog while none is installed; tests answer it themselves).
#pragma once

#include "core/ob_filter.h"
#include "core/object_list.h"
#include "shell/list_pane.h"
#include "shell/object_window.h"

#include <string>
#include <vector>

class TOHWindow;

// One row of a copy: the object's name and type code.
struct CopyEntry {
    std::string name;
    int typeCode = 0;
};

class TObHolderSub : public TListSub {
  public:
    TObHolderSub(TOHWindow* parent, obHolder* holder);
    // Copy: the current copy source's list is cleared, then this window copies.
    virtual void copy();
    // Paste: into this window unless it is the copy source.
    virtual void paste();
    objectList* handleCommand(int n) override;

    obHolder* holder;
    TOHWindow* holderWindow;
};

class TOHWindow : public TNOBWindow {
  public:
    TOHWindow(obHolder* holder, workfile* wf);
    ~TOHWindow() override;

    obHolder* holder() const { return holder_; }
    // The selection; a non-zero n first drops objects no longer in the holder.
    virtual objectList* paneCommand(int n);
    objectList& selection() { return selection_; }
    const std::vector<CopyEntry>& copyList() const { return copyList_; }
    TObHolderSub* listPane() const { return listPane_; }
    virtual int holderKind() const { return 4; }

    // Runs "word name1 name2 ..." on the selection; error 70 without one.
    void runCommandOnSelection(const char* word, bool includeReserved);
    void copySelection();
    void clearCopyList();
    void pasteCopied();
    void pasteWorkfileObjects();
    // The clipboard text of the last copy of this window.
    const std::string& copiedText() const { return copiedText_; }
    void refresh() override;

  protected:
    void windowCreated() override;
    void cleanupWindow() override;
    // The pane the window lists its holder in (made when the window is created).
    virtual TObHolderSub* makeListPane();

    obHolder* holder_;
    objectList selection_;
    std::vector<CopyEntry> copyList_;
    std::string copiedText_;
    TObHolderSub* listPane_ = nullptr;
};

// An object leaves its workfile: no selection keeps it.
void forgetInHolderSelections(const object* leaving);

// The holder window whose copy waits to be pasted; null when none.
TOHWindow* copySource();

// The clipboard's text while a holder-window copy is pending; "" otherwise.
// A clipboard without text raises and reports 418.
std::string getClipboardText();

// The "ObjectFilter" dialog (or the named one) on a filter: 1 when the user
// confirmed and the filter was rewritten, 0 when cancelled.
int editFilterInDialog(ObFilter& filter, const char* resource = nullptr);
