// logl_commands.cpp - the LOGL declaration.
#include "command/logl_commands.h"

#include "command/command_interpreter.h"
#include "core/names.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "shell/base_window.h"
#include "statespace/logl_object.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

void declareLoglObject(CommandInterpreter& ci) {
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
    MLEobject* made = nullptr;
    if (name.empty()) {
        made = new MLEobject;
        if (errorPending()) {
            delete made;
            return;
        }
    } else {
        if (checkObjectName(name, true) != 0) return;
        nobject* found = wf->findObject(name.text(), 0, false);
        if (found != nullptr && found->typeCode() != TypeLogl) {
            raiseErrorArgs(err::ExistsWithWrongType, name, vstring());
            return;
        }
        made = static_cast<MLEobject*>(found);
        if (made == nullptr) {
            made = new MLEobject;
            if (errorPending() || !made->rename(name, 1, 1)) {
                delete made;
                return;
            }
        }
    }
    ci.currentObject = made;
    if (!ci.procWord.empty()) {
        int code = viewCode(*made, ci.procWord);
        if (!errorPending()) {
            made->addRef();
            const vstring arguments(ci.args.text());
            made->runProc(code, ci.options, arguments);
            made->dropRef();
        }
    }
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
