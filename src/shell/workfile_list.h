// workfile_list.h - the open workfiles and the one that is active.
//
// At most 31 workfiles are open at a time. Activating one installs it where
// the engine's object lists, names and stamps look for the active workfile
// (`activeWorkfile`, `objectListHooks.activeWorkfileList`, the name hooks);
// activating none removes it. The workfile windows belong to the shell; the
// list keeps only the workfiles.
#pragma once

class workfile;

constexpr int MaxOpenWorkfiles = 31;
constexpr int ErrorTooManyWorkfiles = 21;

class WorkfileList {
  public:
    // Adds an open workfile; 0 with error 21 when 31 are open already.
    static int add(workfile* wf);
    // Takes a workfile out (it is not destroyed); when it was active, no
    // workfile is active afterwards.
    static void remove(workfile* wf);
    static int count();
    static workfile* at(int i);
    static bool contains(const workfile* wf);
    // Destroys every open workfile with its objects (the end of a run).
    static void closeAll();
};

// The current (active) workfile, null when none. Setting it installs it where
// the engine's object lists, names and stamps look for the active workfile.
workfile* currentWorkfile();
void setCurrentWorkfile(workfile* wf);
