// system_commands.cpp - SYSTEM declarations, SYS, and the lookup-or-fetch of models and systems.
//
// SYS(m) NAME is the older form of NAME.METHOD(...): the first option picks
// the method ("S" SUR, "W" WLS, "2" TSLS, "J" WTSLS, "3" 3SLS, "F" FIML,
// anything else LS), the second to ninth options pass on, and the line runs
// as DO on the system, which is fetched from NAME.DBS when the workfile has
// no such object.
#include "command/system_commands.h"

#include "command/command_interpreter.h"
#include "command/text_model_commands.h"
#include "core/file_names.h"
#include "core/object.h"
#include "core/pending_error.h"
#include "database/store_fetch.h"
#include "models/system.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <string>

void declareSystemObject(CommandInterpreter& ci) {
    declareTextModelObject(ci, TypeSystem, []() -> nobject* { return new System(1, nullptr); });
}

nobject* findOrFetchObject(const vstring& text, int typeCode) {
    if (errorPending()) return nullptr;
    vstring name(text);
    name.trim();
    if (name.empty()) return nullptr;
    toBaseName(name);
    const vstring typedName(name);
    name.assignUpper(typedName.text());
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    if (nobject* found = wf->findObject(name.text(), 0, false)) {
        if (found->typeCode() == typeCode) return found;
        raiseErrorArgs(err::ExistsWithDifferentType, name, vstring());
        return nullptr;
    }
    // The file name as typed: folders keep their case.
    vstring path(text);
    path.trim();
    makeFullFileName(path, typeCode == TypeModel ? ".DBL" : ".DBS");
    if (errorPending()) return nullptr;
    if (!fetchFromWorkfileFile(path)) return nullptr;
    return wf->findObject(name.text(), typeCode, true);
}

void CommandInterpreter::execSYS() {
    if (errorPending()) return;
    if (currentWorkfile() == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    rawArgs.rewind();
    const vstring typed(rawArgs.nextToken());
    nobject* made = findOrFetchObject(typed, TypeSystem);
    if (made == nullptr) return;
    const std::string method = options[0].text();
    const char* procedure = method == "S"   ? "SUR"
                            : method == "W" ? "WLS"
                            : method == "2" ? "TSLS"
                            : method == "J" ? "WTSLS"
                            : method == "3" ? "3SLS"
                            : method == "F" ? "FIML"
                                            : "LS";
    std::string line = std::string(made->nameText()) + "." + procedure + "(";
    for (int i = 1; i < 9; ++i)
        if (!options[i].empty()) line += std::string(options[i].text()) + ",";
    line += ") ";
    args.assign(vstring(line.c_str()));
    rawArgs.assign(vstring(line.c_str()));
    execDO();
}
