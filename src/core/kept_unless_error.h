// kept_unless_error.h - handing back a newly made object only when making it
// left no error pending.
#pragma once

#include "core/pending_error.h"

// What a routine that made an object returns: the object, or null (the
// object deleted) when making it left an error pending.
template <class T> T* keptUnlessError(T* made) {
    if (!errorPending()) return made;
    delete made;
    return nullptr;
}
