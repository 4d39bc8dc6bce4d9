// unit_root_view.cpp - the series view UROOT: reads its options or asks with the dialog, then
// runs the test.
//
// This is the entry above the test (unit_root.cpp), its output tables and
// its dialog: it calls them, and none of them calls back here.
#include "stats/unitroot.h"

#include "core/pending_error.h"
#include "core/session.h"
#include "table/table.h"
#include "workfile/series.h"
#include "workfile/view_builders.h"

Table* unitRootTestView(series& y, const vstring* options, const sample* s) {
    if (errorPending()) return nullptr;
    if (s == nullptr) s = activeSample();
    if (s == nullptr) return nullptr;
    UnitRootTest test(y, *s);
    if (errorPending()) return nullptr;
    const int parsed = test.parseOptions(options);
    if (parsed == -2) {
        // No options: the dialog asks, where dialogs may be shown.
        const int answer = runUnitRootDialog(test);
        if (answer != 0) return nullptr;
    } else if (parsed != 0) {
        return nullptr;
    }
    return test.run();
}

// The builder of the view: the request's object is the series.
void installUnitRootViewBuilder() {
    initUnitRootDialogRecord();
    installViewBuilder(ViewKind::UnitRoot, [](const ViewRequest& request) -> nobject* {
        auto* y = dynamic_cast<series*>(request.object);
        if (y != nullptr) return unitRootTestView(*y, request.options, request.range);
        raiseError(err::InternalError);
        return nullptr;
    });
}
