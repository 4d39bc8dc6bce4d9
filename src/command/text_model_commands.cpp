// text_model_commands.cpp - the declaration shared by the objects whose text is a model
// specification (likelihood and state space objects).
#include "command/text_model_commands.h"

#include "command/command_interpreter.h"
#include "core/names.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "shell/base_window.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

void runDeclaredProcedure(CommandInterpreter& ci, nobject& made) {
    if (ci.procWord.empty()) return;
    int code = viewCode(made, ci.procWord);
    if (errorPending()) return;
    made.addRef();
    const vstring arguments(ci.args.text());
    made.runProc(code, ci.options, arguments);
    made.dropRef();
}

void declareTextModelObject(CommandInterpreter& ci, int typeCode, nobject* (*make)()) {
    vstring name;
    workfile* wf = ci.splitDeclaration(name);
    if (wf == nullptr) return;
    nobject* made = nullptr;
    if (name.empty()) {
        made = make();
        if (errorPending()) {
            delete made;
            return;
        }
    } else {
        if (checkObjectName(name, true) != 0) return;
        nobject* found = wf->findObject(name.text(), 0, false);
        if (found != nullptr && found->typeCode() != typeCode) {
            raiseErrorArgs(err::ExistsWithWrongType, name, vstring());
            return;
        }
        made = found;
        if (made == nullptr) {
            made = make();
            if (errorPending() || !made->rename(name, 1, 1)) {
                delete made;
                return;
            }
        }
    }
    ci.currentObject = made;
    runDeclaredProcedure(ci, *made);
    if (name.empty()) {
        if (errorPending()) {
            ci.currentObject = nullptr;
            delete made;
            return;
        }
        made->show(0, 1);
    }
    TBaseWindow::refreshViews(currentWorkfileWindow());
}
