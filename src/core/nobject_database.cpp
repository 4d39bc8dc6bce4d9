// nobject_database.cpp - database store, fetch and extraction of named objects, small forms.
//
// Databases and workfile extraction do not exist yet: storing, measuring
// the stored form, fetching and extracting raise error 400 and do nothing.
#include "core/nobject.h"
#include "core/pending_error.h"

namespace {

void notAvailable() {
    raiseErrorIfNone(NotAvailableError);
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

bool nobject::fetch(HelperWF&) {
    notAvailable();
    return false;
}

nobject* nobject::extractCopy(sample&, int) {
    notAvailable();
    return nullptr;
}
