// view_builders.cpp - the table of installed view builders.
//
// One slot per kind, filled at start-up by the layers above; constant
// initialisation only, so nothing runs before main.
#include "workfile/view_builders.h"

#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/views.h"

namespace {

ViewBuilderFunction builders[static_cast<int>(ViewKind::Count)] = {};

bool validKind(ViewKind kind) {
    const int k = static_cast<int>(kind);
    return k >= 0 && k < static_cast<int>(ViewKind::Count);
}

} // namespace

void installViewBuilder(ViewKind kind, ViewBuilderFunction builder) {
    if (validKind(kind)) builders[static_cast<int>(kind)] = builder;
}

bool hasViewBuilder(ViewKind kind) {
    return validKind(kind) && builders[static_cast<int>(kind)] != nullptr;
}

nobject* buildView(ViewKind kind, const ViewRequest& request) {
    if (errorPending()) return nullptr;
    if (!hasViewBuilder(kind)) {
        raiseError(err::NotYetImplemented);
        return nullptr;
    }
    return builders[static_cast<int>(kind)](request);
}

nobject* finishObjectView(nobject& object, int kept, nobject* view, bool fallback, int report) {
    if (!errorPending()) {
        if (view == nullptr && kept != LabelViewCode) return nullptr;
        return finishView(object, kept, view, nullptr, report);
    }
    if (view != nullptr && view != &object) view->discard();
    if (report)
        reportError();
    else
        clearError();
    if (fallback) return object.makeView(DefaultViewCode, report);
    object.setCurrentView(DefaultViewCode);
    return nullptr;
}
