// view_builders.cpp - the table of installed view builders.
//
// One slot per kind, filled at start-up by the layers above; constant
// initialisation only, so nothing runs before main.
#include "workfile/view_builders.h"

#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/engine_services.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/views.h"
#include "core/vstring.h"

#include <cmath>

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

nobject* buildObjectView(nobject& object, ViewKind kind, const vstring* options,
                         const vstring* arguments, int type, int flags) {
    ViewRequest request;
    request.object = &object;
    request.options = options;
    request.arguments = arguments;
    request.range = activeSample();
    request.type = type;
    request.flags = flags;
    return buildView(kind, request);
}

nobject* makeSpreadsheetView(nobject& object, int report) {
    nobject* view = nullptr;
    if (tableServices().makeSpreadsheet != nullptr)
        view = tableServices().makeSpreadsheet(object);
    else // the table library installs the service at start-up
        raiseErrorTexts(err::InternalError, nullptr, "the spreadsheet service is not installed");
    return finishObjectView(object, 0, view, false, report);
}

const CodedView* findCodedView(std::span<const CodedView> rows, int code) {
    for (const CodedView& row : rows)
        if (row.code == code) return &row;
    return nullptr;
}

nobject* makeCodedView(nobject& object, const CodedView& row, int report) {
    const vstring noArguments;
    vstring options[CommandOptionCount];
    if (row.option != nullptr) options[0] = vstring(row.option);
    nobject* view = buildObjectView(object, row.kind, row.option != nullptr ? options : nullptr,
                                    (row.traits & ViewTakesArguments) != 0 ? &noArguments : nullptr,
                                    row.type, row.flags);
    return finishObjectView(object, (row.traits & ViewKeepsNumber) != 0 ? row.code : 0, view,
                            (row.traits & ViewFallsBack) != 0, report);
}

nobject* buildCodedView(nobject& object, const CodedView& row, const vstring* options,
                        const vstring& arguments) {
    return buildObjectView(object, row.kind, options,
                           (row.traits & ViewTakesArguments) != 0 ? &arguments : nullptr, row.type,
                           row.flags);
}

int finishProcedureView(nobject* made) {
    if (errorPending()) {
        if (made != nullptr) made->discard();
        return 0;
    }
    if (made != nullptr) setProcedureView(made);
    return 1;
}

int applySheetOptionLetters(int byte, const vstring* options, std::span<const SheetOptionLetter> letters) {
    for (int i = 0; options != nullptr && i < 4; ++i) {
        if (options[i].empty()) continue;
        for (const SheetOptionLetter& l : letters)
            if (options[i][0] == l.letter) byte = l.set ? (byte | l.bit) : (byte & ~l.bit);
    }
    return byte & 0xFF;
}

void storeLagCount(nobject& object, int byte, const vstring& text) {
    if (text.empty() || !isNumberText(text.text())) return;
    const double value = parseNumberWithCommas(text.text());
    const double bounded = std::isfinite(value) ? std::fmin(std::fmax(value, 0.0), 255.0) : 0.0;
    object.setDisplayOption(byte, static_cast<int>(bounded));
    interactiveCallFlag = 0;
}
