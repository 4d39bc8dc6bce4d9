// nobject_database.cpp - database store, fetch and extraction of named objects, small forms.
//
// Databases do not exist yet: storing, measuring the stored form and
// fetching raise error 400 and do nothing. The base extraction copy is the
// object's own copy under its name.
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/vstring.h"

namespace {

void notAvailable() {
    raiseErrorIfNone(err::NotYetImplemented);
}

} // namespace

int nobject::store(qxDatabase*, const vstring&, int) {
    notAvailable();
    return 0;
}

std::int64_t nobject::storedSize(int) {
    notAvailable();
    return 0;
}

// The extraction copy of a class without one of its own: a copy of the
// whole object under its name in the new (active) workfile; the sample does
// not apply.
nobject* nobject::extractCopy(sample&, int) {
    if (errorPending() || !isNamed()) return nullptr;
    const vstring ownName(nameText());
    return copy(ownName);
}
