// shell_services.h - the application shell's services the engine calls.
//
// Small shared services over the installed window layer (ui/ui.h) that
// almost every command and dialog uses: the frame's status line, the busy
// (wait) cursor, question boxes and the one-line edit dialog (whose dialog
// classes are in shell/dialogs.h), the guard that keeps the current workfile
// from switching, the TIC/TOC stopwatch, and the message pump with its input
// filter, through which the user breaks running work with F1 or Escape.
// They work the same with the desktop and the headless layer.
//
// Busy state: the busy count says how many message pumps and maskers are
// active; while it is positive the input filter lets painting, sizing,
// moving and timers through, turns F1 and Escape into error 1 "User Break"
// and swallows commands, menus and mouse input, so no second command starts
// while one runs. All of this runs on the user-interface thread.
#pragma once

#include "core/scope_guard.h"
#include "core/vstring.h"
#include "ui/ui.h"

#include <cstdint>
#include <string_view>

// ---- Message pump and user break ------------------------------------------

// Returns the pending error code at once when one is pending. Otherwise takes
// every waiting message off the queue (the priority window's first, then the
// frame's, then any other), drops what the input filter swallows, dispatches
// the rest, takes a break requested through the window layer (the interrupt
// signal without a display), and returns the pending code (0 when none).
// Long computations call it between steps and stop when it is not 0.
int pumpMessages();

// The input filter every window procedure calls first: 1 when the message is
// swallowed (it must not be processed), else 0.
int filterBusyMessage(unsigned message, std::uintptr_t first, std::intptr_t second);

// How many message pumps and maskers are active.
int busyCount();

// A window whose messages the pump takes first (the model solver's sheet
// while a solve runs); NoWindow when none.
void setPriorityWindow(ui::WindowRef window);
ui::WindowRef priorityWindow();

// Holds the busy count up for its lifetime, so the input filter keeps user
// commands out (around library calls that run the platform's own loop).
class MessageMasker : ScopeGuard {
  public:
    MessageMasker();
    ~MessageMasker();
};

// ---- Status line ----------------------------------------------------------

// The frame's status line. Nothing happens while the frame does not exist.
// The frame keeps the text and shows it when screen updates are on; with
// update set (and screen updates on) the frame is repainted at once. The
// cursor is then set again from the busy count.
void setStatusLine(const vstring& text, bool update = false);
void setStatusLineText(const char* text, bool update = false);
// The same with the text made of two parts, joined without a temporary.
void setStatusLineParts(std::string_view first, std::string_view second, bool update = false);
// setStatusLineParts for the lines of a running program that set their
// outcome ("X successfully computed") at every pass, each with the same
// second part and a memo of its own. While nothing is shown, a repeat with
// no status-line or cursor call since costs a comparison, and while only
// calls of this kind came since the last that reached the window layer
// (two lines of a loop in turn), a call only keeps its text.
void setStatusLinePartsAgain(const char* first, std::string_view second, bool update,
                             std::uint64_t& memo);
// Empties the status line when it holds text.
void clearStatusLine();
// Repaints the status line with its current text, emptied first when asked.
void redrawStatusLine(bool clearFirst);
// The text the frame keeps on its status line.
const char* statusLineText();
// Repaints the main frame at once.
void updateFrameWindow();

// ---- Busy cursor ----------------------------------------------------------

// The wait cursor shows while the busy count is above 0. Every operation
// ends by setting the cursor from the count; a command that pushes must pop
// (or reset) before it ends.
class BusyCursor {
  public:
    static void apply();
    static void push();
    static void pop(); // never below 0
    static void setBusy();
    static void reset();
    static int count();

  private:
    static std::int16_t count_;
};

// ---- Workfile switch guard ------------------------------------------------

// While one is alive (they nest), activating a window does not make its
// workfile the current one (workfileSwitchHold above 0).
class WorkfileFocusPreserver : ScopeGuard {
  public:
    WorkfileFocusPreserver();
    ~WorkfileFocusPreserver();
};

// ---- Questions and the one-line edit --------------------------------------

// Runs the named question box (resource names are matched without regard to
// case: "YNQuestion", "YNCQuestion", "YANQuestion", "YANCQuestion",
// "YNCExclamation", "Exclamation", "BigExclamation", "OCExclamation",
// "ErrorBox", "BigErrorBox", "StoreDB", "OverwriteMerge",
// "OverwriteMergeAll") with the message, over the parent (none: the command
// window); returns the id of the button pressed. While an error is pending,
// and for a resource that does not exist, 2 at once without showing
// anything. With updateAfter set the frame is repainted afterwards.
int askQuestionIn(ui::WindowRef parent, const char* resource, const vstring& message,
                  int updateAfter);
// The same over the command window.
int askQuestion(const char* resource, const vstring& message, int updateAfter = 0);

// Asks for one line of text (at most 1400 characters) in the dialog of the
// resource, over the parent (none: the command window), the value as its
// first contents (as it is with asIs, else in the dialog case). On OK (1) or
// Yes (6) the value receives the text, as typed with asIs, else upper-cased;
// with emptyCancels an empty text counts as Cancel (2). Any other result
// leaves the value unchanged. Returns the result.
int editOneLine(const char* resource, vstring& value, bool asIs,
                ui::WindowRef parent = ui::NoWindow, bool emptyCancels = false);

// ---- Stopwatch ------------------------------------------------------------

// The stopwatch counts milliseconds of the engine's millisecond count
// (engine_clock.h, 1000 counts per second, monotonic) since the clock
// origin, the first reading of the run; a fixed clock stands still.
std::int64_t stopwatchCount();
// TIC: remembers the count now as the start and returns it.
std::int64_t ticStart();
// TOC: the seconds since the start, shown on the status line as "Elapsed
// time in seconds = " and the number; "No Start Time" first when TIC never
// ran (the time then counts from the clock's origin).
double tocElapsed();
// Forgets the start and the origin (as at start-up).
void resetStopwatch();

// ---- Other shell entry points ---------------------------------------------

void focusCommandWindow();
void beepDefault();

// Installs `frameServices()` (core/engine_services.h): the settings' roads
// to the status line and the frame.
void installFrameServices();
