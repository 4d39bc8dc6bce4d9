// pending_error.h - the one pending error of the engine and its reporting.
//
// Ordinary failures are not exceptions. A routine that fails raises a
// numbered error here and returns a neutral value (0, NA, null, ""); its
// callers test `errorPending()` and return early; the command layer reports
// and clears the error after each command or program line. The message of
// code n is entry n of the message table (src/resources/error_messages.inc);
// codes 500 to 599 and 200 read as internal errors, 999 is the silent stop.
//
// While a program runs, the error log decides whether a reported error is
// shown (and stops the run) or only written to the "ERRORS.LOG" window: the
// first maximum - 1 ordinary errors are logged, the next one is shown, and
// the codes in `alwaysStopCodes` are always shown. Floating-point traps and
// math-library failures are turned into codes by core/math_errors.h.
#pragma once

#include "core/error_codes.h"
#include "core/vstring.h"
#include "ui/ui.h"

#include <cstdint>
#include <string>
#include <string_view>

struct PendingError {
    int code = 0;
    vstring argument1;      // shown in front of the message text
    vstring argument2;      // shown behind it
    vstring failingCommand; // " in " and the quoted line, while a program runs
};

extern PendingError pendingError;

inline bool errorPending() {
    return pendingError.code != 0;
}
inline int pendingErrorCode() {
    return pendingError.code;
}

// The text the program runner stores as the failing command of a line of an
// encrypted program; the report then names no part of the line.
inline constexpr const char* EncryptedLineMarker = "Encrypted program line";

void raiseError(int code);
// Raises the code unless an error is already pending, so the first cause
// of a failure is the one reported.
inline void raiseErrorIfNone(int code) {
    if (!errorPending()) raiseError(code);
}
void raiseErrorArgs(int code, const vstring& argument1, const vstring& argument2);
void raiseErrorTexts(int code, const char* text1, const char* text2);
void addErrorDetail(const vstring& detail);
void addErrorDetailText(const char* detail);
void addErrorDetailQuoted(const vstring& detail);
void clearError();
// The message of the pending error as a temporary; "" for 0 and 999.
vstring& errorMessageText();
void takeErrorMessage(vstring& out);
void reportError();
void reportPendingError();
// Errors reported (shown or only logged) since the engine started; a
// headless run compares it before and after to choose its exit status.
extern std::uint64_t reportedErrorTotal;
// Silent stops (999: a dialog cancelled) reported or cleared since the
// engine started: a window that asked for a view tells a cancelled dialog
// from a view that does not exist.
extern std::uint64_t silentStopTotal;

// The message-table text of a code (at most 191 characters), "" when the
// table has none.
std::string_view errorTableText(int code);

// Saves the pending error on construction (clearing it) and restores it on
// destruction, around work that must run while an error is pending.
class GlobalErrorHolder {
  public:
    GlobalErrorHolder();
    ~GlobalErrorHolder();
    GlobalErrorHolder(const GlobalErrorHolder&) = delete;
    GlobalErrorHolder& operator=(const GlobalErrorHolder&) = delete;

  private:
    int savedCode_ = 0;
    vstring savedArgument1_, savedArgument2_, savedFailingCommand_;
};

// The error log of a program run.
struct ErrorLog {
    ui::TextWindowId logWindow = 0; // the "ERRORS.LOG" window, 0 until needed
    std::uint32_t maximum = 1;      // errors after which a run stops (RUN option)
    std::uint32_t count = 0;        // errors counted since the last reset
    int stopCode = 0;               // the error that ends the run; 0 while it may go on
};
extern ErrorLog errorLog;

// The 20 codes that are always shown and always stop a running program.
extern const int alwaysStopCodes[20];
bool isAlwaysStopCode(int code);

bool shouldShowError(int code);
void appendToErrorLog(const vstring& text, bool uncounted = false);
// Forgets the log window (without closing it) and zeroes count and stop
// code; the maximum stays.
void resetErrorLog();
void setErrorLogStop(int code);

// Inserts carriage returns into tokens too wide for a line of the error box
// (41 width units); the result is a new string of at most 510 characters.
vstring wrapErrorText(const vstring& text);

// The "Error Box" setting (section "Options"): 1 shows reported errors in a
// box, 0 puts them on the status line. The settings set it when they load.
extern int errorBoxSetting;

// The folder of the program file ("" until start-up sets it).
extern std::string programFolder;

// Appends the text to "log.out" in the program folder (in the per-user
// settings folder while that is not known), and writes it to standard error
// when the environment variable QUARIX_DEBUG_LOG asks for it.
void debugLog(const char* text);
