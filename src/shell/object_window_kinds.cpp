// object_window_kinds.cpp - what differs by kind of object: the window that opens for it, and the
// view text handed to the user-interface layer (a workfile's header and
// object names, a table's or text's output text, a graph's one line).
#include "shell/object_window_kinds.h"

#include "core/pending_error.h"
#include "core/engine_services.h"
#include "core/text_object.h"
#include "graph/graph_object.h"
#include "graph/graph_view_text.h"
#include "shell/base_window.h"
#include "database/database_object.h"
#include "estimation/equation.h"
#include "shell/database_window.h"
#include "shell/equation_window.h"
#include "shell/pool_system_windows.h"
#include "models/panel.h"
#include "models/system.h"
#include "shell/object_window.h"
#include "shell/workfile_window.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

TNOBWindow* makeObjectWindow(nobject& object) {
    TBaseWindow* made = object.makeWindow(nullptr);
    if (made != nullptr) {
        if (auto* window = dynamic_cast<TNOBWindow*>(made)) return window;
        // Every object's own window is an object window; another kind is a fault.
        delete made;
        raiseErrorTexts(err::InternalError, nullptr, "object window of another kind");
        return nullptr;
    }
    if (errorPending()) return nullptr;
    if (object.typeCode() == TypeWorkfile) return new TWFWindow(static_cast<workfile*>(&object));
    if (object.typeCode() == TypeDatabase)
        if (auto* database = dynamic_cast<qxDatabase*>(&object)) return new TDBWindow(database);
    if (auto* pool = dynamic_cast<Panel*>(&object)) return new TPoolWindow(pool, currentWorkfile());
    if (auto* system = dynamic_cast<System*>(&object))
        return new TSystemWindow(system, currentWorkfile());
    if (auto* equation = dynamic_cast<Equation*>(&object))
        return new TEquationWindow(equation, currentWorkfile());
    return new TNOBWindow(&object, currentWorkfile());
}

namespace {

// A graph view is its one-line description.
bool graphLine(nobject& view, vstring& text) {
    auto* graph = dynamic_cast<Graph*>(&view);
    if (graph == nullptr) {
        raiseErrorTexts(err::InternalError, nullptr, "graph view of another class");
        return false;
    }
    text = graphDescription(*graph);
    return true;
}

} // namespace

bool renderViewText(nobject& view, vstring& text) {
    if (errorPending()) return false;
    switch (view.typeCode()) {
    case TypeWorkfile:
        text = workfileViewText(static_cast<workfile&>(view));
        return true;
    case TypeGraph:
        return graphLine(view, text);
    case TypeDatabase:
        if (auto* database = dynamic_cast<qxDatabase*>(&view)) {
            text = vstring(databaseViewText(*database).c_str());
            return true;
        }
        break;
    case TypeText:
    case TypeModel:
    case TypeSystem:
        if (auto* shownText = dynamic_cast<TextObject*>(&view)) {
            text.assign(vstring(shownText->text(), static_cast<int>(shownText->textLength())));
            return true;
        }
        break;
    default:
        break;
    }
    auto* shown = dynamic_cast<viewObject*>(&view);
    if (shown != nullptr && tableServices().viewOutputText != nullptr) {
        if (tableServices().viewOutputText(*shown, text)) return true;
        if (errorPending()) return false;
    }
    // A view with no text form (neither a table, a graph nor a text) is not
    // shown as text in this build.
    raiseError(err::NotYetImplemented);
    return false;
}
