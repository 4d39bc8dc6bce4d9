// session.h - the state of the session that every layer reads.
//
// Whether a program runs, whether a modal dialog is up, whether windows and
// the status line are updated, whether a menu call works for the user: the
// command language sets these (the program runner, the interpreter, RUN),
// and lower code (settings, file names, windows, questions) only reads them.
// Every dialog of the engine is a ModalDialog run through runModalDialog.
#pragma once

#include "core/scope_guard.h"

#include <cstdint>

class ActiveWorkfile;

// A program is running: set and cleared by the program runner.
bool programRunning();
void setProgramRunning(bool running);

// Set while the interpreter (or a view or pane action started from a menu)
// works for the user.
extern int interactiveCallFlag;
// Programs run verbose, with window and status-line updates (RUN sets it).
extern int verboseProgramsFlag;

// True while the windows' views are being refreshed.
bool viewRefreshRunning();
// True when a menu call runs for the user: views and procedures may open
// dialogs.
bool isInteractiveMenuCall();
// True when windows and the status line are updated: no program runs, or
// it runs verbose, or an error is pending.
bool screenUpdatesOn();

// A modal dialog as the engine runs it: execute shows it and answers the
// button that closed it (1 OK, 2 Cancel, or a button id).
class ModalDialog {
  public:
    virtual ~ModalDialog() = default;
    virtual int execute() = 0;
};
// Runs the dialog modally and deletes it; answers 2 at once, without showing
// it, while an error is pending or when the dialog is null. With update set
// the frame window is updated afterwards. The workfile that was current
// becomes current again when the dialog changed it and it is still open.
int runModalDialog(ModalDialog* dialog, bool update);
// How many dialogs ended with Cancel so far: a view that comes back empty
// after its dialog was cancelled shows nothing new, without a message.
extern std::uint64_t dialogsCancelledTotal;
// Set while a modal dialog runs; windows activated meanwhile keep the
// current workfile while the hold count is above 0.
extern int modalDialogUp;
extern int workfileSwitchHold;

// The answer memory of the question whether to replace an object by a copy:
// a command that copies several objects (wildcards) sets copyManyFlag and
// resets replaceAnswer to Yes (6); storing a named result reads both and
// remembers the last answer (ui::ButtonId codes: Yes 6, No 7, Yes to All 160).
inline bool copyManyFlag = false;
inline int replaceAnswer = 6;

// While one lives (they nest) the run is ending: windows and workfiles go
// without telling the user-interface layer, the status line or the frame.
class EndOfRunScope : ScopeGuard {
  public:
    EndOfRunScope();
    ~EndOfRunScope();
};
bool closingEverything();
