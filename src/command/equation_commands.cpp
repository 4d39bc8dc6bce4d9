// equation_commands.cpp - the EQUATION declaration: making an equation and running its first
// procedure.
//
// "EQUATION EQ1" makes (or finds) the equation; "EQUATION EQ1.LS Y C X"
// also runs the estimation word on it, as the object line "EQ1.LS Y C X"
// would. An estimation that fails leaves the new equation in the workfile
// with its specification stored, so the user can correct and re-run it.
#include "command/equation_commands.h"

#include "command/command_interpreter.h"
#include "core/names.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "estimation/equation.h"
#include "shell/base_window.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

void declareEquation(CommandInterpreter& ci) {
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    ci.splitObjectProc();
    if (errorPending()) return;
    vstring name;
    name.assignUpper(ci.objectName.text());
    name.trim();

    Equation* equation = nullptr;
    if (name.empty()) {
        equation = new Equation;
    } else {
        if (checkObjectName(name, true) != 0) return;
        nobject* found = wf->findObject(name.text(), 0, false);
        if (found != nullptr && found->typeCode() != TypeEquation) {
            raiseErrorArgs(err::ExistsWithWrongType, name, vstring());
            return;
        }
        if (found != nullptr) {
            equation = static_cast<Equation*>(found);
        } else {
            equation = new Equation;
            if (errorPending() || !equation->rename(name, 1, 1)) {
                delete equation;
                return;
            }
        }
    }
    if (errorPending()) {
        if (!equation->isNamed()) delete equation;
        return;
    }
    ci.currentObject = equation;
    if (!ci.procWord.empty()) {
        int code = viewCode(*equation, ci.procWord);
        if (!errorPending()) {
            equation->addRef();
            const vstring arguments(ci.args.text());
            equation->runProc(code, ci.options, arguments);
            equation->dropRef();
        }
    }
    if (!equation->isNamed()) {
        equation->show(0, 1);
        delete equation;
        ci.currentObject = nullptr;
    }
    TBaseWindow::refreshViews(currentWorkfileWindow());
}
