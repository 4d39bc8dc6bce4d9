// object_declaration.cpp - the declaration handler of every type word and NEW.
//
// `CommandInterpreter::declareObject` serves NEW and the declaration words
// (EQUATION, GRAPH, GROUP, LOGL, MODEL, POOL, PROGRAM, SAMPLE, SERIES,
// SSPACE, STATESPACE, SYSTEM, TEXT, VAR). It finds the type from the word
// (for NEW, from its first argument), asks in the New Object dialog when
// there is none, and hands the rest of the line to the branch of that type.
// The branches whose objects keep their own code elsewhere (equations,
// groups, graphs, matrices, series, text, workfiles) are called with the
// interpreter's fields as a typed declaration leaves them; pools are made
// here, models and systems by their own commands (models are not solved,
// systems and pools not estimated).
#include "command/object_declaration.h"

#include "command/command_interpreter.h"
#include "command/command_services.h"
#include "command/declaration_steps.h"
#include "command/equation_commands.h"
#include "command/group_declaration.h"
#include "command/matrix_declarations.h"
#include "command/model_commands.h"
#include "command/option_words.h"
#include "command/program_window.h"
#include "command/record_dialog.h"
#include "command/series_commands.h"
#include "command/logl_commands.h"
#include "command/sspace_commands.h"
#include "command/system_commands.h"
#include "command/var_commands.h"
#include "core/file_names.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "models/panel.h"
#include "shell/base_window.h"
#include "shell/estimate_window.h"
#include "table/dense_table.h"
#include "ui/ui.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

const char* const objectTypeWords[ObjectType::Count] = {
    "Equation", "Graph", "Group",  "LogL",   "Matrix-Vector-Coef",
    "Model",    "Pool",  "Sample", "Series", "Sspace",
    "System",   "Table", "Text",   "VAR",    "Workfile",
    "Program"};

int objectTypeIndex(const vstring& typeWord) {
    const std::size_t length = std::strlen(typeWord.text());
    if (length == 0) return -1;
    for (int i = 0; i < ObjectType::Count; ++i) {
        const char* entry = objectTypeWords[i];
        if (std::strlen(entry) < length) continue;
        bool same = true;
        for (std::size_t k = 0; k < length && same; ++k)
            same = std::toupper(static_cast<unsigned char>(entry[k])) ==
                   static_cast<unsigned char>(typeWord.text()[k]);
        if (same) return i;
    }
    for (const char* word : {"MATRIX", "VECTOR", "COEF", "SYM", "ROWVECTOR"})
        if (std::strcmp(typeWord.text(), word) == 0) return ObjectType::MatrixVectorCoef;
    if (std::strcmp(typeWord.text(), "STATESPACE") == 0) return ObjectType::Sspace;
    return -1;
}

// ---------------------------------------------------------------------------
// The New Object dialog

NewObDialogRecord newObDialogRecord;

namespace {

int rememberedTypeIndex = ObjectType::Equation;
NewObDialog* activeNewObDialog = nullptr;

} // namespace

NewObDialog::NewObDialog() {
    newObDialogRecord = NewObDialogRecord{};
    newObDialogRecord.name = "Untitled";
    newObDialogRecord.typeIndex = rememberedTypeIndex;
}

int NewObDialog::execute() {
    const int result = runRecordDialog("NewOb", newObDialogRecord, this, activeNewObDialog, outer_);
    if (result == ui::IdOk && newObDialogRecord.typeIndex >= 0 &&
        newObDialogRecord.typeIndex < OfferedTypes)
        rememberedTypeIndex = newObDialogRecord.typeIndex;
    return result;
}

void NewObDialog::typeChanged(int selection) {
    if (selection < 0 || selection >= OfferedTypes) return;
    rememberedTypeIndex = selection;
    newObDialogRecord.typeIndex = selection;
}

int NewObDialog::rememberedType() {
    return rememberedTypeIndex;
}

void NewObDialog::setRememberedType(int index) {
    if (index >= 0 && index < OfferedTypes) rememberedTypeIndex = index;
}

NewObDialog* NewObDialog::active() {
    return activeNewObDialog;
}

// ---------------------------------------------------------------------------
// The branches

namespace {

void refreshWorkfileViews() {
    if (TBaseWindow* window = currentWorkfileWindow()) TBaseWindow::refreshViews(window);
}

// SAMPLE [name] [text]: a sample object of the active workfile, named as
// given or SMPL1, SMPL2, ... (the first free of the first 21), starting as
// a copy of the current sample; SMPL then sets it from the text (a program
// line without a text leaves the copy, an interactive one asks).
void declareSample(CommandInterpreter& ci) {
    if (requireWorkfile() != 0) return;
    ci.splitObjectProc();
    if (errorPending()) return;
    workfile* wf = currentWorkfile();
    vstring name(ci.objectName.text());
    name.trim();
    auto* made = new sample(wf->observationCount(), wf->dateBase());
    if (errorPending()) {
        delete made;
        return;
    }
    if (!name.empty()) {
        made->rename(name, 1, 1);
    } else {
        for (int k = 1; k <= 21; ++k) {
            clearError();
            std::string tried = "SMPL" + std::to_string(k);
            if (made->rename(vstring(tried.c_str()), 1, 1)) break;
        }
    }
    if (errorPending()) {
        made->discard();
        return;
    }
    if (const sample* current = wf->currentSample()) made->copyFrom(*current);
    ci.currentObject = made;
    vstring text(ci.args.text());
    text.trim();
    if (!text.empty() || !ci.programRunning()) runSmpl(made, text);
}

// TABLE(rows,columns) [name]: a table of at least one row and column,
// named and not shown, or shown when it has no name.
void declareTable(CommandInterpreter& ci) {
    if (requireWorkfile() != 0) return;
    const int rows = std::max(1, optionNumber(ci.options[0]));
    const int columns = std::max(1, optionNumber(ci.options[1]));
    vstring name(ci.args.nextToken());
    name.trim();
    auto* made = new DenseSheet(columns, rows, 100, 0);
    if (errorPending()) {
        delete made;
        return;
    }
    if (!name.empty()) {
        if (!made->rename(name, 1, 1)) made->discard();
        return;
    }
    made->show(0, 1);
}

// PROGRAM [name]: a program window for the file name.prg in the data
// folder (the name and extension in lower case), untitled without a name.
// The file is read when it exists; otherwise the window starts empty and
// its first save makes the file.
void declareProgram(CommandInterpreter& ci) {
    if (errorPending()) return;
    // The name as typed: it is a file name.
    command typed(ci.rawArgs);
    typed.rewind();
    vstring fileName(typed.nextToken());
    fileName.trim();
    if (!fileName.empty()) {
        makeFullFileName(fileName, ".PRG");
        if (errorPending()) return;
        // The folder keeps its case; the file's own name is lower case.
        std::string full(fileName.text());
        const std::size_t slash = full.find_last_of('/');
        for (std::size_t k = slash == std::string::npos ? 0 : slash + 1; k < full.size(); ++k)
            full[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(full[k])));
        fileName = full.c_str();
    }
    // A program file that exists already is read into its window.
    if (!fileName.empty() && fileExists(fileName)) {
        openProgramWindow(fileName);
        return;
    }
    auto* window = new TProgramWindow(fileName);
    if (!window->Create()) delete window;
}

// POOL [name] [identifiers]: a pool with the identifiers, or new
// identifiers for an existing pool. A name held by another type is error
// 83; bad identifiers (17, 8) make no pool and leave an existing one as it
// was.
void declarePool(CommandInterpreter& ci) {
    vstring name;
    workfile* wf = beginDeclaration(ci, name, true);
    if (wf == nullptr) return;
    vstring ids(ci.args.text());
    ids.trim();
    if (!name.empty()) {
        nobject* found = declaredObject(*wf, name, TypePool);
        if (errorPending()) return;
        if (found != nullptr) {
            if (!ids.empty()) static_cast<Panel*>(found)->setCrossSectionIds(ids);
            return;
        }
    }
    auto* pool = new Panel(ids);
    if (errorPending() || (!name.empty() && !pool->rename(name, 1, 1))) {
        delete pool;
        return;
    }
    if (name.empty()) pool->show(0, 1);
}

// A model, system, pool or VAR named in the New Object dialog is made and
// then shown, as an untitled one is; a VAR's window opens its
// specification sheet at once.
void showNamedFromDialog(int type, const vstring& typedName) {
    if (errorPending()) return;
    if (type != ObjectType::Model && type != ObjectType::System && type != ObjectType::Pool &&
        type != ObjectType::Var)
        return;
    workfile* wf = currentWorkfile();
    vstring name(typedName.text());
    name.trim();
    if (wf == nullptr || name.empty()) return;
    nobject* made = wf->findObject(name.text(), 0, false);
    if (made == nullptr) return;
    TBaseWindow* window = findObjectWindow(*made, wf, true);
    if (window == nullptr || errorPending()) return;
    if (auto* estimated = dynamic_cast<TEstimateWindow*>(window); estimated != nullptr && type == ObjectType::Var)
        estimated->estimate();
}

} // namespace

void CommandInterpreter::declareObject() {
    if (declareMatrixFromNew(*this)) return;
    currentObject = nullptr;
    vstring typeWord(word);
    if (std::strcmp(word.text(), "NEW") == 0) {
        args.rewind();
        typeWord.assignUpper(args.nextToken().text());
        const vstring rest(args.remainder());
        args.assign(rest);
        rawArgs.rewind();
        rawArgs.nextToken();
        const vstring rawRest(rawArgs.remainder());
        rawArgs.assign(rawRest);
        vstring split[MaxOptions];
        splitOptions(typeWord, split, MaxOptions);
        for (int i = 0; i < MaxOptions; ++i) {
            rawOptions[i] = split[i];
            options[i].assignUpper(split[i].text());
        }
        if (errorPending()) return;
    }
    int type = objectTypeIndex(typeWord);
    bool fromDialog = false;
    vstring dialogName;
    if (type < 0) {
        if (currentWorkfile() == nullptr) {
            type = ObjectType::Workfile;
        } else {
            // Nobody said what to make: ask.
            if (runModalDialog(new NewObDialog, true) != ui::IdOk) return;
            vstring name;
            name.assignUpper(newObDialogRecord.name.text());
            name.trim();
            if (std::strcmp(name.text(), "UNTITLED") == 0) name.clear();
            type = NewObDialog::rememberedType();
            fromDialog = true;
            dialogName = name;
            args.assign(name);
            rawArgs.assign(name);
        }
    }
    args.rewind();
    rawArgs.rewind();
    switch (type) {
    case ObjectType::Equation:
        word = "EQUATION";
        declareEquation(*this, fromDialog);
        break;
    case ObjectType::Graph:
        word = "GRAPH";
        declareGraph();
        break;
    case ObjectType::Group:
        word = "GROUP";
        declareGroup(*this);
        break;
    case ObjectType::MatrixVectorCoef: {
        vstring name(args.text());
        name.trim();
        declareMatrix(*this, vstring("MATRIX"), name);
        break;
    }
    case ObjectType::Sample:
        declareSample(*this);
        break;
    case ObjectType::Series:
        word = "SERIES";
        declareSeries(*this);
        break;
    case ObjectType::Table:
        declareTable(*this);
        break;
    case ObjectType::Text:
        declareText(*this);
        break;
    case ObjectType::Workfile:
        splitObjectProc();
        if (!errorPending()) createWorkfile(objectName);
        break;
    case ObjectType::Program:
        declareProgram(*this);
        break;
    case ObjectType::LogL:
        word = "LOGL";
        declareLoglObject(*this);
        break;
    case ObjectType::Sspace:
        word = "SSPACE";
        declareSspaceObject(*this);
        break;
    case ObjectType::Var:
        word = "VAR";
        declareVarObject(*this);
        break;
    case ObjectType::Model:
        word = "MODEL";
        declareModelObject(*this);
        break;
    case ObjectType::System:
        word = "SYSTEM";
        declareSystemObject(*this);
        break;
    case ObjectType::Pool:
        word = "POOL";
        declarePool(*this);
        break;
    default:
        // Every type of the New Object list has its branch above.
        raiseErrorTexts(err::InternalError, nullptr, "unknown object type");
        break;
    }
    if (fromDialog) showNamedFromDialog(type, dialogName);
    refreshWorkfileViews();
}
