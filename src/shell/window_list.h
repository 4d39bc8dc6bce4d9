// window_list.h - a snapshot of the open windows, and passes over it.
//
// `TWindowList` collects the open document windows (at most 128), all of
// them or those of one workfile and of one kind, and runs the passes the
// commands need over that snapshot: finding an object's window, counting
// windows, refreshing stale windows, and closing a workfile's windows with
// its questions.
#pragma once

class TBaseWindow;
class nobject;
class workfile;

constexpr int MaxCollectedWindows = 128;
// Kinds of windows a collection keeps.
constexpr int WindowKindAll = 0;    // every window (of the workfile, when filtered)
constexpr int WindowKindObject = 1; // windows of named objects
constexpr int WindowKindWorkfile = 2;
// closeWorkfileWindows: the user cancelled.
constexpr int CloseCancelled = 999;

class TWindowList {
  public:
    TWindowList();
    // Takes a new snapshot: the windows of the workfile (all with null) of
    // the kind, in opening order, the command window left out.
    void collect(workfile* filter, int kind);
    int count() const;
    TBaseWindow* at(int i) const;
    // The window whose document object is the object, null when none.
    TBaseWindow* findObjectWindow(workfile* filter, const nobject* object, int kind);
    // The number of open windows, the command window left out.
    int countWindows();
    void refreshStaleWindows(workfile* wf);
    void refreshWindows(workfile* wf);
    // Closes the workfile's object windows, asking where they may not close
    // silently; answer carries a Yes to All between calls. The number
    // closed, or 999 when the user cancelled (windows closed before stay closed).
    int closeWorkfileWindows(workfile* wf, int& answer);

  private:
    TBaseWindow* windows_[MaxCollectedWindows];
    int count_ = 0;
};
