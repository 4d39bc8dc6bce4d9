// var_commands.cpp - the VAR declaration and the bare VAREST command.
//
// "VAR V1" makes (or finds) the VAR; "VAR V1.LS 1 2 Y1 Y2" also runs the
// procedure, as the object line "V1.LS 1 2 Y1 Y2" would. A failed
// estimation leaves the VAR as it was before the line (a new one keeps
// its defaults). VAREST, and "VAR" alone through the specification sheet,
// estimate an untitled VAR, shown in a window that owns it.
#include "command/var_commands.h"

#include "command/command_interpreter.h"
#include "command/declaration_steps.h"
#include "core/names.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "var/var.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

void declareVarObject(CommandInterpreter& ci) {
    vstring name;
    workfile* wf = beginDeclaration(ci, name, true);
    if (wf == nullptr) return;
    if (name.empty()) {
        // Without a name the specification sheet asks for everything, for
        // a new untitled VAR that is shown once estimated; a program cannot
        // ask.
        if (ci.programRunning()) {
            raiseError(err::IncompleteCommandInBatch);
            return;
        }
        ci.declareVAR(vstring());
        return;
    }
    if (checkObjectName(name, true) != 0) return;
    nobject* found = declaredObject(*wf, name, TypeVar);
    if (errorPending()) return;
    VAR* var = static_cast<VAR*>(found);
    if (var == nullptr) {
        var = new VAR;
        if (errorPending() || !var->rename(name, 1, 1)) {
            delete var;
            return;
        }
    }
    finishDeclaration(ci, var, false);
}

void CommandInterpreter::declareVAR(const vstring&) {
    if (errorPending()) return;
    if (currentWorkfile() == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    auto* var = new VAR;
    const vstring arguments(args.text());
    // A cancelled sheet estimates nothing and raises nothing: the new VAR goes.
    const int estimated = var->specifyAndEstimate(0, arguments, options);
    if (errorPending() || estimated == 0) {
        delete var;
        return;
    }
    var->show(0, 1);
}
