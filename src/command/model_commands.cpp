// model_commands.cpp - MODEL declarations, SOLVE and the fetch of a named model or system.
#include "command/model_commands.h"
#include "command/system_commands.h"

#include "command/command_interpreter.h"
#include "command/declaration_steps.h"
#include "core/file_names.h"
#include "core/names.h"
#include "core/pending_error.h"
#include "database/store_fetch.h"
#include "models/model.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <string>

void declareModelObject(CommandInterpreter& ci) {
    if (requireWorkfile() != 0) return;
    workfile* wf = currentWorkfile();
    ci.splitObjectProc();
    if (errorPending()) return;
    vstring name;
    name.assignUpper(ci.objectName.text());
    name.trim();
    // The words after the name are links only when no procedure follows.
    const vstring links(ci.procWord.empty() ? ci.args.remainder() : vstring());
    const vstring illegal = firstIllegalModelName(links);
    if (!illegal.empty()) {
        raiseErrorArgs(err::IllegalOrReservedName, illegal, vstring());
        return;
    }
    if (!name.empty() && checkObjectName(name, true) != 0) return;
    Model* model = nullptr;
    bool made = false;
    if (!name.empty())
        if (nobject* found = wf->findObject(name.text(), 0, false);
            found != nullptr && found->typeCode() == TypeModel)
            model = static_cast<Model*>(found);
    if (model != nullptr) {
        model->appendLinks(links);
    } else {
        model = new Model(2 * links.length() + 1, links);
        made = true;
        if (!errorPending() && !name.empty() && model->rename(name, 1, 1) == 0) raiseErrorIfNone(err::AlreadyExists);
        if (errorPending()) {
            delete model;
            return;
        }
    }
    // An untitled model lives in its window.
    finishDeclaration(ci, model, made && name.empty());
}

void CommandInterpreter::execSOLVE() {
    if (requireWorkfile() != 0 || errorPending()) return;
    args.rewind();
    const vstring name(args.nextToken());
    nobject* model = findOrFetchObject(name, TypeModel);
    if (model == nullptr) return;
    // The model's own SOLVE, as an object line: M1.SOLVE(options,) .
    std::string line = std::string(model->nameText()) + "." + word.text() + "(";
    for (int i = 0; i < 9 && i < MaxOptions; ++i)
        if (!options[i].empty()) line += std::string(options[i].text()) + ",";
    line += ") ";
    args.assign(vstring(line.c_str()));
    rawArgs.assign(vstring(line.c_str()));
    execDO();
}
