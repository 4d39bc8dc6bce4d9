// nobject_graph.cpp - the small forms of the graph attributes that named objects call.
//
// Graph attributes cannot be made yet: a copy of the defaults is not
// available (error 400), so no header holds attributes and the state and
// record operations are never reached with one.
#include "core/nobject.h"
#include "core/nobject_services.h"
#include "core/pending_error.h"

int grAttributesState(const GrAttributes&) {
    return GrAttributesNew;
}

void setGrAttributesState(GrAttributes&, int) {}

GrAttributes* copyDefaultGrAttributes() {
    raiseErrorIfNone(NotAvailableError);
    return nullptr;
}

void destroyGrAttributes(GrAttributes*) {}

int writeGrAttributesRecord(GrAttributes&, workIOFile&) {
    raiseErrorIfNone(NotAvailableError);
    return 0;
}

void syncGraphWithTemplate(nobject&) {}
