// signals.h - the interrupt and termination signals of a run without windows as the user break.
//
// Without a display there is no F1 or Escape key to break a long loop, so the
// headless runner lets the interrupt signal (Ctrl-C, SIGINT) stand for it:
// the handler only sets a flag, and the message pump takes the flag and
// raises the engine's user break there. A second interrupt that arrives
// while the first is still untaken ends the process with the signal's default
// action, so a loop that never pumps can still be stopped.
//
// The termination signal (SIGTERM, from kill, timeout or a service manager)
// is taken the same way: it raises the user break, so the run stops where
// a break stops it and cleans up as a break does (the run folders of the
// outside seasonal programs, the programs it started); every later poll
// is a break again, and once the run has ended the process ends by the
// signal as it would have at once (`endAsTerminated`). A second SIGTERM
// while the first is served ends the process at once.
//
// The file-size signal (SIGXFSZ, sent when a write passes the process's file
// size limit) is ignored from start-up on, so such a write fails with its
// error and the save that made it reports it, instead of the signal killing
// the process in the middle of the save.
#pragma once

namespace platform {

// Installs the handler (idempotent). The headless runner calls it once.
void installBreakSignalHandler();
// Puts the signal's default action back.
void removeBreakSignalHandler();
// True when an interrupt arrived since the last call; clears the flag.
bool takeBreakSignal();
// True once a termination signal arrived.
bool terminationRequested();
// After a termination signal: ends the process by that signal (its default
// action); nothing otherwise.
void endAsTerminated();
// Sets the flag as the handler does (for tests and for other break sources).
void noteBreakSignal();
// Ignores the file-size signal (idempotent); the engine's start-up calls it.
void ignoreFileSizeSignal();

} // namespace platform
