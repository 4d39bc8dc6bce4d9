// nobject_links.cpp - the small forms of the dependency links that named objects call.
//
// No dependency record can be made yet: making one is not available
// (error 400), and a header never holds one, so destroying and clearing have
// nothing to do. Collecting dependencies answers the base rule: the object
// itself, unless the flag asks for sources only.
#include "core/nobject.h"
#include "core/nobject_services.h"
#include "core/object_list.h"
#include "core/pending_error.h"

void destroyDependencySpec(dependencySpec*) {}

void clearDependencyViewReference(dependencySpec&, const viewObject&) {}

int nobject::collectDependencies(objectList& list, int flag, int) {
    if (flag) return 0;
    list.insert(this, true);
    return 1;
}

dependencySpec* nobject::makeDependencySpec(const vstring&, int) {
    if (!errorPending()) raiseError(400);
    return nullptr;
}
