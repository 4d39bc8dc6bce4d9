// nobject_graph.cpp - the small forms of the graph attributes that named objects call.
//
// Named objects keep graph attributes without knowing their class: every
// operation goes through the graph module's services. Before the graph
// layer installs them, attributes cannot be made (error 400), so no header
// holds attributes and the state and record operations are never reached
// with one.
#include "core/engine_services.h"
#include "core/nobject.h"
#include "core/nobject_services.h"
#include "core/pending_error.h"

int grAttributesState(const GrAttributes& attributes) {
    auto* f = graphAttributeServices().state;
    return f != nullptr ? f(attributes) : GrAttributesNew;
}

void setGrAttributesState(GrAttributes& attributes, int state) {
    if (auto* f = graphAttributeServices().setState) f(attributes, state);
}

GrAttributes* copyDefaultGrAttributes() {
    if (auto* f = graphAttributeServices().copyDefaults) return f();
    raiseErrorIfNone(err::NotYetImplemented);
    return nullptr;
}

void destroyGrAttributes(GrAttributes* attributes) {
    if (auto* f = graphAttributeServices().destroy) f(attributes);
}

int writeGrAttributesRecord(GrAttributes& attributes, workIOFile& file) {
    if (auto* f = graphAttributeServices().writeRecord) return f(attributes, file);
    raiseErrorIfNone(err::NotYetImplemented);
    return 0;
}

void syncGraphWithTemplate(nobject& graph) {
    if (auto* f = graphAttributeServices().syncWithTemplate) f(graph);
}
