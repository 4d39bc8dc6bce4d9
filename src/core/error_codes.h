// error_codes.h - one named constant for every numbered engine error.
//
// The constants with a message come from the rows of the message table
// (resources/error_messages.inc), so err::OutOfMemory is 4 because the row
// of "Out of memory" says so; each is named after its text. The few codes
// that have no row of their own (internal codes that read "Internal Error"
// or "Error n", and codes whose whole message travels in the arguments) are
// listed in ERROR_CODES_WITHOUT_TEXT below. Raise sites use these names, never
// bare numbers; a name is never reused for a second code.
#pragma once

#define ERROR_CODES_WITHOUT_TEXT(X)                                                                \
    X(200, InternalFault)     /* an internal fault (a missing override, a bad runner state) */     \
    X(501, RecordOverflow)    /* a record written past its declared size */                        \
    X(502, RecordOverRead)    /* a record read past its end */                                     \
    X(503, EntryNameTooLong)  /* a directory entry name longer than its field */                   \
    X(504, DirectoryIndex)    /* a directory index out of range */                                 \
    X(509, DirectoryFull)     /* no free directory slot */                                         \
    X(998, MessageInArgument) /* the whole message is the first argument */                        \
    X(999, SilentStop)        /* stops a program without a message */                              \
    X(1111, X11RunFailed)     /* an X11 run that could not start; the text is the argument */    \
    X(9090, ObjectNotSaved)   /* an object of a kind that is never saved */                        \
    X(10001, BareRecordClass) /* a matrix record class without a container class */

namespace err {

#define ERROR_MESSAGE(code, name, text) inline constexpr int name = code;
#include "resources/error_messages.inc"
#undef ERROR_MESSAGE

#define ERROR_CODE_WITHOUT_TEXT(code, name) inline constexpr int name = code;
ERROR_CODES_WITHOUT_TEXT(ERROR_CODE_WITHOUT_TEXT)
#undef ERROR_CODE_WITHOUT_TEXT

} // namespace err
