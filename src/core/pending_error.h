// pending_error.h - the one pending error of the engine and its reporting.
//
// Ordinary failures are not exceptions. A routine that fails raises a
// numbered error here and returns a neutral value (0, NA, null, ""); its
// callers test `errorPending()` and return early; the command layer reports
// and clears the error after each command or program line. The message of
// code n is entry n of the message table (src/resources/error_messages.inc);
// codes 500 to 599 and 200 read as internal errors, 999 is the silent stop.
#pragma once

#include "core/vstring.h"

struct PendingError {
    int code = 0;
    vstring argument1;       // shown in front of the message text
    vstring argument2;       // shown behind it
    vstring failingCommand;  // " in " and the quoted line, while a program runs
};

extern PendingError pendingError;

inline bool errorPending() { return pendingError.code != 0; }
inline int pendingErrorCode() { return pendingError.code; }

void raiseError(int code);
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
