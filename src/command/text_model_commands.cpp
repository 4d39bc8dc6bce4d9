// text_model_commands.cpp - the declaration shared by the objects whose text is a model
// specification (likelihood and state space objects).
#include "command/text_model_commands.h"

#include "command/command_interpreter.h"
#include "command/declaration_steps.h"
#include "core/names.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

void declareTextModelObject(CommandInterpreter& ci, int typeCode, nobject* (*make)()) {
    vstring name;
    workfile* wf = beginDeclaration(ci, name, true);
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
        made = declaredObject(*wf, name, typeCode);
        if (errorPending()) return;
        if (made == nullptr) {
            made = make();
            if (errorPending() || !made->rename(name, 1, 1)) {
                delete made;
                return;
            }
        }
    }
    finishDeclaration(ci, made, name.empty());
}
