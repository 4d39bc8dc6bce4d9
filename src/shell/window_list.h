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
constexpr int WindowKindObject = 1;   // object windows other than workfile windows, of the filter
constexpr int WindowKindWorkfile = 2; // workfile windows (no filter)
constexpr int WindowKindText = 3;     // text, program and database windows but the command window
// Any other kind: every window of the filter and every database window;
// with no filter, every window. 4 counts, 9 runs the refresh passes.
constexpr int WindowKindAll = 4;
constexpr int WindowKindPass = 9;

class TWindowList {
  public:
    TWindowList();
    // Takes a new snapshot of the kind (see above) in opening order.
    void collect(workfile* filter, int kind);
    int count() const;
    TBaseWindow* at(int i) const;
    // The window whose document object is the object, null when none.
    TBaseWindow* findObjectWindow(workfile* filter, const nobject* object, int kind);
    // The number of open windows, the command window included.
    int countWindows();
    void refreshStaleWindows(workfile* wf);
    void refreshWindows(workfile* wf);
    // Closes the workfile's object windows: unnamed dependents at once, the
    // rest asking about untitled objects ("UntitledObAll"). answer carries
    // the last reply in and out (160 Yes to All: no more questions). 1 when
    // every window closed, else 0; Cancel leaves error 999 pending and stops
    // (windows closed before stay closed).
    int closeWorkfileWindows(workfile* wf, int& answer);

  private:
    TBaseWindow* windows_[MaxCollectedWindows];
    int count_ = 0;
    workfile* filter_ = nullptr;
};
