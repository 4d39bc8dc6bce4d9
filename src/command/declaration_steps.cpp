// declaration_steps.cpp - the steps that the object declarations of the command language share.
#include "command/declaration_steps.h"

#include "command/command_interpreter.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "shell/base_window.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

workfile* beginDeclaration(CommandInterpreter& ci, vstring& name, bool upper) {
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    ci.splitObjectProc();
    if (errorPending()) return nullptr;
    if (upper)
        name.assignUpper(ci.objectName.text());
    else
        name = ci.objectName.text();
    name.trim();
    return wf;
}

nobject* declaredObject(const workfile& wf, const vstring& name, int typeCode) {
    nobject* found = wf.findObject(name.text(), 0, false);
    if (found != nullptr && found->typeCode() != typeCode) {
        raiseErrorArgs(err::ExistsWithWrongType, name, vstring());
        return nullptr;
    }
    return found;
}

void runDeclaredProcedure(CommandInterpreter& ci, nobject& made) {
    if (ci.procWord.empty()) return;
    int code = viewCode(made, ci.procWord);
    if (errorPending()) return;
    made.addRef();
    const vstring arguments(ci.args.text());
    setProcedureView(nullptr);
    made.runProc(code, ci.options, arguments);
    made.dropRef();
    // A view the procedure made is not shown: the declaration shows the
    // object itself when it is new and untitled.
    if (nobject* view = takeProcedureView(); view != nullptr && view != &made) view->discard();
}

void finishDeclaration(CommandInterpreter& ci, nobject* object, bool untitledMade) {
    ci.currentObject = object;
    runDeclaredProcedure(ci, *object);
    if (untitledMade) {
        if (errorPending()) {
            ci.currentObject = nullptr;
            delete object;
            return;
        }
        object->show(0, 1);
    }
    TBaseWindow::refreshViews(currentWorkfileWindow());
}
