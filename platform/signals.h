// signals.h - the interrupt signal of a run without windows as the user break.
//
// Without a display there is no F1 or Escape key to break a long loop, so the
// headless runner lets the interrupt signal (Ctrl-C, SIGINT) stand for it:
// the handler only sets a flag, and the message pump takes the flag and
// raises the engine's user break there. A second interrupt that arrives
// while the first is still untaken ends the process with the signal's default
// action, so a loop that never pumps can still be stopped.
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
// Sets the flag as the handler does (for tests and for other break sources).
void noteBreakSignal();
// Ignores the file-size signal (idempotent); the engine's start-up calls it.
void ignoreFileSizeSignal();

} // namespace platform
