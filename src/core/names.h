// names.h - legal object names, the reserved words, and how objects get and lose their names.
//
// An object name is 1 to 24 characters of upper-case text: first a letter or
// "_", then letters, digits, "_" or "$"; 32 reserved words (function names,
// device names, words of the command language) are never names. Names are
// compared exactly; callers upper-case what users type before it gets here.
//
// The name itself lives in the object header (nobject.h). Renaming takes an
// object out of the list that holds it (the workfile's local list of a
// running subroutine, or its object list), stores the new name and inserts it
// again; on failure the object goes back under its old name and the first
// error stays pending. The workfile, its phantom list and the dependency
// records are reached through services (core/engine_services.h) that those
// subsystems install; until they do, each answers its neutral value (no
// placeholder, no built-in object, no dependents).
#pragma once

#include "core/nobject.h"
#include "core/vstring.h"

class objectList;

// The reserved words, in table order; never object names.
extern const char* const reservedWords[32];

// True when the text equals one of the reserved words exactly.
bool isReservedWord(const char* name);

// Non-zero when the name is not a legal object name. With report set, raises
// 17 "is an illegal or reserved name" with the name as argument 1, or with
// "An empty string" when the name holds nothing but blanks and control
// characters.
int checkObjectName(const char* name, bool report);
inline int checkObjectName(const vstring& name, bool report) {
    return checkObjectName(name.text(), report);
}

// True when checkObjectName fails (without a report) or the name is "C" or
// "RESID", the names of a workfile's coefficient vector and residual series.
bool isInvalidOrReservedName(const char* name);

// The name cut to its first 24 characters (a temporary).
vstring& cutToNameLength(const vstring& name);

// ---- names of objects ----

// Stamps the object modified and stores the text as its name (cut to 24
// characters; the header holds no more). No check.
void storeNameText(nobject& object, const char* text);
// Empties the object's name.
void clearName(nobject& object);

// What renaming and removal need of the workfile, its phantom list, the
// dependency records and the workfile window are services
// (core/engine_services.h): the active workfile's object list is
// `activeWorkfileList` (object_list.h), the placeholder test and the rename
// notice are `dependencyServices()`, and a running program forgets objects
// through `commandServices().forgetObject`.

// The rename of every named object without the placeholder test: 1 on
// success, 0 otherwise (first error pending, object under its old name).
// Classes that override the rename slot build on it.
int renameCore(nobject& object, const vstring& newName, int check, int listed);

// Names an object read from a file of the earlier product: renames it (with
// check, listed); when the name is illegal tries the name with "X" appended
// and tells the status line. On success `name` receives the name used; when
// both fail, error 17 names the name as given.
int renameFromFile(nobject& object, vstring& name);

// For a window's object: discards it when it has no name.
void discardUnnamed(nobject* object);
