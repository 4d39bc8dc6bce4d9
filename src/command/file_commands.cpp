// file_commands.cpp - OPEN, CD (CHDIR), CLOSE, READ and WRITE.
//
// OPEN classifies the name it is given (`fileTypeOf`) and checks it before
// it hands it on: a database goes to the database command at once; without
// a name, a running program gets error 465 and a user the Open dialog; a
// missing file is error 9 with the name. A workfile then loads through
// LOAD, with the name as LOAD's argument text (in double quotes when it
// holds a blank). A program opens in a program window, any other file in a
// text window.
//
// CD goes from the data folder, not from whatever folder the process was
// in, and reads the folder it reached back from the system, so the data
// folder always names a folder that exists. The process's current folder is
// changed only through platform/files.
//
// CLOSE takes one token at a time and stops at the first pending error: an
// object of the active workfile (no extension), then an open workfile (no
// extension or one beginning ".W"). Databases and programs keep no windows
// in this build, so nothing of theirs can be found to close. A workfile
// that closes takes its objects with it; the line runner makes a running
// program forget them.
#include "command/file_commands.h"

#include "command/program_window.h"

#include "command/command_interpreter.h"
#include "command/command_services.h"
#include "core/engine_services.h"
#include "core/file_names.h"
#include "core/nobject.h"
#include "core/object_list.h"
#include "core/pending_error.h"
#include "models/panel.h"
#include "core/settings.h"
#include "foreign/read_write.h"
#include "platform/files.h"
#include "shell/base_window.h"
#include "core/dialogs.h"
#include "shell/object_window.h"
#include "workfile/series_group.h"
#include "workfile/workfile_list.h"
#include "workfile/member_list.h"
#include "workfile/workfile.h"

#include <cstring>
#include <string>

namespace {

// ---- names ----

// The first token of the argument text as typed (quotes kept).
vstring firstTypedToken(const command& rawArgs) {
    command typed(rawArgs);
    return vstring(typed.nextToken());
}

bool hasBlankChar(const vstring& name) {
    return name.findChar(' ') > 0;
}

// The name as another command's argument text reads it: in double quotes
// when it holds a blank.
vstring asArgumentText(const vstring& name) {
    vstring text(name);
    text.unquote();
    if (hasBlankChar(text)) text.quote();
    return text;
}

// Hands a name on as the argument text of the next handler: as typed, in
// both `args` and `rawArgs`, whichever of them it reads a file name from.
void setArguments(CommandInterpreter& ci, const vstring& text) {
    ci.args.assign(text);
    ci.rawArgs.assign(text);
}

// ---- the data folder of a run without a settings object ----

std::string& runDataFolder() {
    static std::string folder;
    return folder;
}

std::string runDataFolderAnswer() {
    return runDataFolder();
}

} // namespace

// ---- filters ----

int openFilterResource(const vstring* options, int optionCount) {
    bool database = false, program = false, text = false;
    for (int i = 0; i < optionCount; ++i) {
        const char* option = options[i].text();
        if (compareText(option, "E") == 0) database = true;
        if (compareText(option, "P") == 0) program = true;
        if (compareText(option, "T") == 0) text = true;
    }
    if (text) return OpenFilterText;
    if (program) return OpenFilterProgram;
    if (database) return OpenFilterDatabase;
    return OpenFilterDefault;
}

// ---- the data folder ----

void setDataFolder(const vstring& folder) {
    if (quarixIni != nullptr) {
        quarixIni->setDataPath(folder.text(), true);
        return;
    }
    runDataFolder() = folder.text();
}

void installDataFolderService() {
    runDataFolder().clear();
    commandServices().dataFolder = runDataFolderAnswer;
}

// ---- OPEN ----

void CommandInterpreter::execOPEN() {
    if (errorPending()) return;
    vstring name(firstTypedToken(rawArgs));
    vstring baseName;
    int nameKind = 0;
    if (!name.empty()) {
        vstring extension(extensionPart(name));
        if (extension.empty()) extension = ".wf1";
        makeFullFileName(name, extension.text());
        if (errorPending()) return;
        baseName = name;
        toBaseName(baseName);
        nameKind = fileTypeOf(name);
        if (nameKind == FileKindDatabase || nameKind == FileKindDatabaseFormat) {
            setArguments(*this, asArgumentText(name));
            dbOpenCommand(*this, 0);
            return;
        }
    }

    int decidingKind = nameKind;
    if (baseName.empty()) {
        if (programRunning()) {
            raiseError(err::NoFileName);
            return;
        }
        vstring pattern;
        name = showOpenFileDialog(openFilterResource(options, MaxOptions), &pattern);
        if (errorPending() || name.empty()) return;
        nameKind = fileTypeOf(name);
        decidingKind = fileTypeOf(pattern);
    }
    if (errorPending()) return;

    switch (decidingKind) {
    case FileKindText:
    case FileKindDosWorkfile:
    case FileKindWorkfile:
    case FileKindMacWorkfile:
    case FileKindProgram:
    case FileKindDatabase:
        break;
    default:
        if (requireWorkfile() != 0) return;
    }

    name.unquote();
    if (!fileExists(name)) {
        if (!errorPending()) raiseErrorArgs(err::NotFoundOnDisk, name, vstring());
        return;
    }
    const vstring argumentText(asArgumentText(name));

    if (nameKind == FileKindDosWorkfile || nameKind == FileKindWorkfile ||
        nameKind == FileKindMacWorkfile) {
        if (decidingKind == FileKindMacWorkfile) {
            options[0] = "M";
            rawOptions[0] = "M";
        }
        setArguments(*this, argumentText);
        execLOAD();
        return;
    }
    if (decidingKind == FileKindDatabase || decidingKind == FileKindDatabaseFormat) {
        setArguments(*this, argumentText);
        dbOpenCommand(*this, 0);
        return;
    }
    // A program window, or a text window for any other file.
    if (nameKind == FileKindProgram || decidingKind == FileKindProgram)
        openProgramWindow(name);
    else
        openTextFileWindow(name);
}

// ---- CD and CHDIR ----

void CommandInterpreter::execCD() {
    if (errorPending()) return;
    vstring folder(firstTypedToken(rawArgs));
    if (errorPending() || folder.empty()) return;
    folder.unquote();

    // A relative name starts from the data folder.
    std::string target(folder.text());
    if (!isPathSeparator(target[0])) {
        std::string base(currentDataFolder().text());
        if (!base.empty() && !isPathSeparator(base.back())) base += '/';
        target = base + target;
    }
    vstring shown(": ");
    shown.append(folder);
    if (platform::setCurrentFolder(target) != platform::FileError::None) {
        raiseErrorArgs(err::PathOrFileNotFound, vstring(), shown);
        return;
    }
    const std::string reached = platform::currentFolder();
    if (reached.empty()) {
        raiseErrorArgs(err::PathOrFileNotFound, vstring(), shown);
        return;
    }
    setDataFolder(vstring(reached.c_str()));
}

// ---- CLOSE ----

void CommandInterpreter::execCLOSE() {
    if (errorPending()) return;
    args.rewind();
    for (;;) {
        vstring token(args.nextToken());
        if (errorPending() || token.empty()) return;
        token.unquote();
        const vstring extension(extensionPart(token));
        vstring name(token);
        removeExtension(name);

        TBaseWindow* window = nullptr;
        workfile* active = currentWorkfile();
        if (active != nullptr && extension.empty()) {
            nobject* item = active->findObject(name.text(), 0, false);
            if (errorPending()) return;
            if (item != nullptr) window = findObjectWindow(*item, active, false);
        }
        const bool workfileExtension =
            extension.length() >= 2 && (extension[1] == 'W' || extension[1] == 'w');
        if (window == nullptr && (extension.empty() || workfileExtension))
            window = WorkfileList::windowByName(name);
        // Databases and programs: none has a window in this build.
        if (window != nullptr && window->CanClose()) window->closeWindow();
    }
}

// ---- READ and WRITE ----

void CommandInterpreter::execREADWRITE(int write) {
    if (errorPending() || requireWorkfile() != 0) return;
    // The series named after the file name are gathered in a temporary
    // group that the foreign-file procedure reads into or writes from; the
    // series stay in the workfile when the group goes.
    series_list group(30);
    const vstring typed(rawArgs.text());
    group.readWriteFile(write, typed, options, MaxOptions);
    if (!write && !errorPending()) group.markMembersModified();
}

bool runReadWriteProcedure(nobject& object, const vstring& procedureWord, const vstring* options,
                           const vstring& typedLine) {
    const bool read = std::strcmp(procedureWord.text(), "READ") == 0;
    const bool write = std::strcmp(procedureWord.text(), "WRITE") == 0;
    if (!read && !write) return false;
    const int type = object.typeCode();
    if (type != TypeGroup && type != TypeSym && type != TypeMatrix && type != TypeVector &&
        type != TypeCoef && type != TypePool)
        return false;
    // The typed line is OBJECT.READ(options) FILE ...: the file name and
    // what follows keep the case they were typed in.
    command typed;
    typed.assign(typedLine);
    (void)typed.nextToken();
    const vstring rest(typed.remainder());
    if (auto* pool = dynamic_cast<Panel*>(&object)) {
        pool->foreignFileIO(write ? 1 : 0, rest, options);
        return true;
    }
    auto* target = dynamic_cast<nvMatrix*>(&object);
    if (target == nullptr) return false;
    target->readWriteFile(write ? 1 : 0, rest, options, MaxOptions);
    if (read && !errorPending()) {
        if (auto* list = dynamic_cast<var_list*>(target))
            list->markMembersModified();
        else
            target->markModified();
    }
    return true;
}
