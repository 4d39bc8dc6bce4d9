// series_commands.cpp - the SMPL and GENR commands and the SERIES declaration.
//
// SMPL sets the workfile's current sample (or the sample object the command
// works on) from its text: date pairs, @ALL, @FIRST, @LAST, a sample name,
// each optionally with "IF" and a condition that the expression layer
// compiles. GENR compiles and evaluates a series assignment over the current
// sample (expr/series_generation.h). SERIES X makes an NA series, SERIES X =
// formula generates it. Without an argument text each command would ask in
// a dialog; in a program that is error 80. Only the SERIES and TEXT words of
// the declaration handler are part of this build; the other type words raise
// 400.
#include "command/command_interpreter.h"
#include "core/names.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "core/text_object.h"
#include "expr/series_generation.h"
#include "shell/base_window.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cstring>

namespace {

void refreshWorkfileViews() {
    if (TBaseWindow* window = currentWorkfileWindow()) TBaseWindow::refreshViews(window);
}

// The argument text, trimmed.
vstring argumentText(const CommandInterpreter& ci) {
    vstring text(ci.args.text());
    text.trim();
    return text;
}

} // namespace

void CommandInterpreter::execSMPL() {
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    sample* target = wf->currentSample();
    if (currentObject != nullptr && currentObject->typeCode() == TypeSample)
        target = static_cast<sample*>(currentObject);
    vstring text = argumentText(*this);
    if (text.empty()) {
        // The Sample dialog is not part of this build; in a program the
        // command is incomplete.
        raiseError(programRunning() ? err::IncompleteCommandInBatch : NotAvailableError);
        return;
    }
    if (target != nullptr) target->setFromText(text, 0);
    wf->markModified();
    refreshWorkfileViews();
}

void CommandInterpreter::execGENR() {
    if (currentWorkfile() == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    vstring text = argumentText(*this);
    if (text.empty()) {
        raiseError(programRunning() ? err::IncompleteCommandInBatch : NotAvailableError);
        return;
    }
    vstring compiled;
    generateSeries(text, nullptr, &compiled);
    if (!screenUpdatesOn()) return;
    refreshWorkfileViews();
    if (!errorPending()) {
        compiled.appendText(" successfully computed.");
        setStatusLine(compiled, true);
    }
}

namespace {

// TEXT [name]: a new text object that survives its window, named when a
// name is given and shown (also in a program).
void declareText(CommandInterpreter& ci) {
    if (currentWorkfile() == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    ci.splitObjectProc();
    if (errorPending()) return;
    auto* made = new TextObject;
    if (errorPending()) {
        delete made;
        return;
    }
    made->windowOwned = 0;
    vstring name(ci.objectName.text());
    name.trim();
    if (!name.empty() && !made->rename(name, 1, 1)) {
        made->discard();
        return;
    }
    made->show(0, 1);
}

} // namespace

void CommandInterpreter::declareObject() {
    if (std::strcmp(word.text(), "TEXT") == 0) {
        currentObject = nullptr;
        declareText(*this);
        refreshWorkfileViews();
        return;
    }
    if (std::strcmp(word.text(), "SERIES") != 0) {
        raiseError(NotAvailableError);
        return;
    }
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    vstring text = argumentText(*this);
    // "SERIES X = formula" generates X.
    const char* equals = std::strchr(text.text(), '=');
    if (equals != nullptr) {
        execGENR();
        return;
    }
    if (text.empty()) {
        auto* made = new series(vstring(""), 0, 0);
        if (errorPending()) {
            delete made;
            return;
        }
        currentObject = made;
        made->show(0, 1);
        return;
    }
    if (checkObjectName(text, true) != 0) return;
    nobject* found = wf->findObject(text.text(), 0, false);
    if (found != nullptr) {
        if (found->typeCode() != TypeSeries) {
            raiseErrorArgs(err::ExistsWithWrongType, text, vstring());
            return;
        }
        currentObject = found;
        return;
    }
    auto* made = new series(text, 1, 1);
    if (errorPending()) {
        delete made;
        return;
    }
    currentObject = made;
    refreshWorkfileViews();
}
