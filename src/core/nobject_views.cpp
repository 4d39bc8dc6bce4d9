// nobject_views.cpp - views, procedures and windows of named objects, in their small forms.
//
// A view is made through the class's makeView and a graph view is
// synchronised with its template first. The common procedures, showing an
// object in a window and storing a view's frozen copy under a name are not
// available yet (error 400); a button bar cannot exist yet.
#include "core/nobject.h"
#include "core/nobject_services.h"
#include "core/pending_error.h"

void destroyButtonBar(ButtonBar*) {}

nobject* nobject::view(int n) {
    nobject* result = makeView(n, 1);
    if (result != nullptr && result->typeCode() == TypeGraph) syncGraphWithTemplate(*result);
    return result;
}

int nobject::runProc(int&, const vstring*, const vstring&) {
    if (!errorPending()) raiseError(400);
    return 0;
}

int nobject::show(int, int) {
    if (!errorPending()) raiseError(400);
    return 0;
}

nobject* viewObject::copy(const vstring&) {
    if (!errorPending()) raiseError(400);
    return nullptr;
}
