// workfile_list.h - the open workfiles with their windows, and the one that is current.
//
// At most 31 workfiles are open at a time, each held with the window that
// shows it (a pair {workfile, window}; the window may be null for a workfile
// opened without one). Making one current installs it where the engine's
// object lists, names and stamps look for the active workfile
// (`activeWorkfile`, `activeWorkfileList`, the workfile services)
// and, for a running program, rebinds the program's scope to it.
//
// The list owns its workfiles: `remove` deletes one, `closeAll` every one.
// A workfile deleted directly leaves the list through `forget`, which its
// destructor calls, so the three ways a workfile ends meet in one state.
#pragma once

#include "core/error_codes.h"

class TBaseWindow;
class workfile;
class vstring;

constexpr int MaxOpenWorkfiles = 31;

class WorkfileList {
  public:
    // True when another workfile may open; false at once while an error is
    // pending, false with error 21 when 31 are open.
    static bool hasRoom();
    // Appends an open workfile with its window (no room check: callers ask
    // hasRoom first; a workfile already listed only gets the window). A
    // running program's scope is rebound.
    static void add(workfile* wf, TBaseWindow* window);
    // Takes a workfile out and DELETES it. When it was current, the next
    // open workfile (the one after it, else the last) becomes current.
    static void remove(workfile* wf);
    // Takes a workfile out without deleting it (the workfile's destructor);
    // when it was current, the next open one becomes current.
    static void forget(const workfile* wf);
    // Makes the workfile at the index current.
    static void activate(int index);
    // Makes the named workfile current; error 22 with the name as second
    // argument when no open workfile has it.
    static void activateByName(const vstring& name);
    // The open workfile of that name (letter case ignored), null when none.
    static workfile* findByName(const vstring& name);
    // The window of the named workfile, null when none.
    static TBaseWindow* windowByName(const vstring& name);
    // The window paired with the workfile, null when none.
    static TBaseWindow* windowOf(const workfile* wf);
    // Pairs a listed workfile with another window (null when it goes).
    static void setWindowOf(const workfile* wf, TBaseWindow* window);
    // Repaints every workfile window.
    static void repaintWindows();
    static int count();
    static workfile* at(int i);
    static int indexOf(const workfile* wf); // -1 when not listed
    static bool contains(const workfile* wf);
    // The end of a run: every workfile deleted (their windows first).
    static void closeAll();
};

// The current (active) workfile, null when none. Setting it installs it where
// the engine's object lists, names and stamps look for the active workfile.
workfile* currentWorkfile();
void setCurrentWorkfile(workfile* wf);
// The window of the current workfile, null when none.
TBaseWindow* currentWorkfileWindow();
void setCurrentWorkfileWindow(TBaseWindow* w);

// Makes a workfile the current one for the scope's life and then the one
// that was current before: series made meanwhile take its length.
class CurrentWorkfileScope {
  public:
    explicit CurrentWorkfileScope(workfile* wf) : previous_(currentWorkfile()) {
        setCurrentWorkfile(wf);
    }
    ~CurrentWorkfileScope() { setCurrentWorkfile(previous_); }
    CurrentWorkfileScope(const CurrentWorkfileScope&) = delete;
    CurrentWorkfileScope& operator=(const CurrentWorkfileScope&) = delete;

  private:
    workfile* previous_;
};

// Redraws the status line and updates the frame (after the current workfile changed).
void updateStatusAndFrame();

// Installs the workfile layer's services (core/engine_services.h).
void installWorkfileServices();
