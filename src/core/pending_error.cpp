// pending_error.cpp - the one pending error of the engine and its reporting.
//
// Raising, extending, saving and clearing the pending error. The message
// composition, the error log of a program run and the choice between the
// error box and the status line follow below the raise operations.
#include "core/pending_error.h"

#include <cfenv>

PendingError pendingError;

void raiseError(int code) {
    pendingError.code = code;
    pendingError.argument1.clear();
    pendingError.argument2.clear();
}

void raiseErrorArgs(int code, const vstring& argument1, const vstring& argument2) {
    // Copy first: an argument may be one of the pending error's own strings.
    vstring first(argument1);
    vstring second(argument2);
    pendingError.code = code;
    pendingError.argument1.takeFrom(first);
    pendingError.argument2.takeFrom(second);
}

void raiseErrorTexts(int code, const char* text1, const char* text2) {
    vstring first(text1 ? text1 : "");
    vstring second(text2 ? text2 : "");
    pendingError.code = code;
    pendingError.argument1.takeFrom(first);
    pendingError.argument2.takeFrom(second);
}

void clearError() {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetenv(FE_DFL_ENV);
    pendingError.code = 0;
    pendingError.argument1.clear();
    pendingError.argument2.clear();
    pendingError.failingCommand.clear();
}
