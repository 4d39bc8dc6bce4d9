// command_dispatch.cpp - the dispatch table and the commands run by the dispatch.
//
// The table lists the words in comparison order, grouped by first letter;
// `findCommandRow` starts at the first row of the word's letter and stops
// where the letter changes, so a word is compared only with the words of
// its own letter.
#include "command/command_dispatch.h"

#include "command/command_interpreter.h"
#include "command/command_services.h"
#include "core/engine_services.h"
#include "core/memory_manager.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "core/shell_services.h"
#include "shell/frame_state.h"
#include "shell/text_window.h"
#include "ui/ui.h"

#include <cstring>

int printAllOutputFlag = 0;

namespace {

bool exitAsked = false;
int exitAskedCode = 0;

bool childWindowsClosed() {
    return programServices().closeChildWindows == nullptr ||
           programServices().closeChildWindows();
}

// ---- commands carried out here ----

// The desktop asks its frame; a run without one closes the window records
// it keeps the same way, so that what CLOSEALL frees is the same in both.
void closeAllWindows(CommandInterpreter&) {
    if (!ui::current().frameExists()) return;
    if (programServices().closeChildWindows != nullptr)
        programServices().closeChildWindows();
    else
        canCloseClient();
}

void objectLine(CommandInterpreter& ci) {
    ci.word.assignText("DO");
    ci.execObjectLine();
}

// EDIT: a new empty text window of the shell's own, so that search, fonts
// and saving reach it as in any text window; options and arguments are not
// read.
void newTextWindow(CommandInterpreter&) {
    const vstring none("");
    createAndLoadTextWindow(new TTextEditWindow(vstring("TEXT"), none), none);
}

void memoryReport(CommandInterpreter&) {
    reportMemoryUsage(true);
}

void printOn(CommandInterpreter& ci) {
    if (!ci.programRunning()) {
        raiseError(err::PonOutsideProgram);
        return;
    }
    printAllOutputFlag = 1;
}

void printOff(CommandInterpreter&) {
    printAllOutputFlag = 0;
}

void statusLine(CommandInterpreter& ci) {
    // The argument text as typed; a final line feed is not part of it.
    vstring text(ci.rawArgs);
    if (!text.empty() && text[text.length() - 1] == '\n') {
        vstring cut;
        cut.assignPart(text, 0, text.length() - 1);
        text.takeFrom(cut);
    }
    setStatusLine(text, true);
    updateFrameWindow();
}

void tic(CommandInterpreter&) {
    ticStart();
}

void toc(CommandInterpreter&) {
    tocElapsed();
}

// ---- handlers of the interpreter ----

// clang-format off

void execEXIT(CommandInterpreter& ci) { ci.execEXIT(); }
void execPARAM(CommandInterpreter& ci) { ci.execPARAM(); }
void execFORECAST(CommandInterpreter& ci) { ci.execFORECAST(); }
void runEstimation(CommandInterpreter& ci) { ci.runEstimation(); }
void execEquationView(CommandInterpreter& ci) { ci.execEquationView(); }
void execSeriesView(CommandInterpreter& ci) { ci.execSeriesView(); }
void execGroupView(CommandInterpreter& ci) { ci.execGroupView(); }
void execGraph(CommandInterpreter& ci) { ci.execGraph(); }
void execCOPY(CommandInterpreter& ci) { ci.execCOPY(); }
void execCLOSE(CommandInterpreter& ci) { ci.execCLOSE(); }
void createWorkfile(CommandInterpreter& ci) { ci.createWorkfile(vstring()); }
void execCD(CommandInterpreter& ci) { ci.execCD(); }
void execDO(CommandInterpreter& ci) { ci.execDO(); }
void execDATA(CommandInterpreter& ci) { ci.execDATA(); }
void execDELETE(CommandInterpreter& ci) { ci.execDELETE(); }
void execRANGE(CommandInterpreter& ci) { ci.execRANGE(); }
void declareObject(CommandInterpreter& ci) { ci.declareObject(); }
void declareVAR(CommandInterpreter& ci) { ci.declareVAR(vstring()); }
void execFREEZE(CommandInterpreter& ci) { ci.execFREEZE(); }
void execGENR(CommandInterpreter& ci) { ci.execGENR(); }
void execLOAD(CommandInterpreter& ci) { ci.execLOAD(); }
void execMTOS(CommandInterpreter& ci) { ci.execMTOS(); }
void execOPEN(CommandInterpreter& ci) { ci.execOPEN(); }
void execOUTPUT(CommandInterpreter& ci) { ci.execOUTPUT(); }
void execPRINT(CommandInterpreter& ci) { ci.execPRINT(); }
void execRENAME(CommandInterpreter& ci) { ci.execRENAME(); }
void execREAD(CommandInterpreter& ci) { ci.execREADWRITE(0); }
void execWRITE(CommandInterpreter& ci) { ci.execREADWRITE(1); }
void execRUN(CommandInterpreter& ci) { ci.execRUN(); }
void execSHOW(CommandInterpreter& ci) { ci.execSHOW(); }
void execSAVE(CommandInterpreter& ci) { ci.execSAVE(); }
void execSMPL(CommandInterpreter& ci) { ci.execSMPL(); }
void execSORT(CommandInterpreter& ci) { ci.execSORT(); }
void execSOLVE(CommandInterpreter& ci) { ci.execSOLVE(); }
void execSTOM(CommandInterpreter& ci) { ci.execSTOM(0); }
void execSTOMNA(CommandInterpreter& ci) { ci.execSTOM(1); }
void execSYS(CommandInterpreter& ci) { ci.execSYS(); }
void execWORKFILE(CommandInterpreter& ci) { ci.execWORKFILE(); }

// ---- handlers of other subsystems ----

void dbOpenCommand(CommandInterpreter& ci) { ::dbOpenCommand(ci, 0); }
void fetchCommand(CommandInterpreter& ci) { ::fetchCommand(ci, 0); }
void haverFetchCommand(CommandInterpreter& ci) { ::haverFetchCommand(ci, 1); }
using ::cbocCommand;
using ::dbFileCommand;
using ::dbPasswordCommand;
using ::dbRebuildCommand;
using ::dbSelectCommand;
using ::doRndseed;
using ::driConvertCommand;
using ::driFetchCommand;
using ::haverConvertCommand;
using ::haverLabelCommand;
using ::storeCommand;
using ::tsdFetchCommand;
using ::tsdLoadCommand;
using ::tsdSaveCommand;
using ::tsdStoreCommand;
using ::updateCommand;

// clang-format on

const CommandDispatchRow dispatchRows[] = {
    {"ARCH", runEstimation, "runEstimation"},
    {"ADD", execEquationView, "execEquationView"},
    {"ARCHTEST", execEquationView, "execEquationView"},
    {"AUTO", execEquationView, "execEquationView"},
    {"ADF", execSeriesView, "execSeriesView"},

    {"BAR", execGraph, "execGraph"},
    {"BINARY", runEstimation, "runEstimation"},
    {"BREAK", execEquationView, "execEquationView"},

    {"COPY", execCOPY, "execCOPY"},
    {"CLOSE", execCLOSE, "execCLOSE"},
    {"CLOSEALL", closeAllWindows, "closeAllWindows"},
    {"CREATE", createWorkfile, "createWorkfile"},
    {"CENSORED", runEstimation, "runEstimation"},
    {"COUNT", runEstimation, "runEstimation"},
    {"CD", execCD, "execCD"},
    {"CHDIR", execCD, "execCD"},
    {"CHOW", execEquationView, "execEquationView"},
    {"COEFCOV", execEquationView, "execEquationView"},
    {"COINT", execGroupView, "execGroupView"},
    {"CAUSE", execGroupView, "execGroupView"},
    {"CROSSTAB", execGroupView, "execGroupView"},
    {"COV", execGroupView, "execGroupView"},
    {"COR", execGroupView, "execGroupView"},
    {"CROSS", execGroupView, "execGroupView"},
    {"CBOC", cbocCommand, "cbocCommand"},
    {"CFETCH", driFetchCommand, "driFetchCommand"},
    {"CLABEL", driFetchCommand, "driFetchCommand"},
    {"CCOPY", driFetchCommand, "driFetchCommand"},

    {"DO", execDO, "execDO"},
    {"DO_", objectLine, "objectLine"},
    {"DB", dbOpenCommand, "dbOpenCommand"},
    {"DBOPEN", dbOpenCommand, "dbOpenCommand"},
    {"DBCREATE", dbOpenCommand, "dbOpenCommand"},
    {"DBSELECT", dbSelectCommand, "dbSelectCommand"},
    {"DBPASSWORD", dbPasswordCommand, "dbPasswordCommand"},
    {"DBREBUILD", dbRebuildCommand, "dbRebuildCommand"},
    {"DBDELETE", dbFileCommand, "dbFileCommand"},
    {"DBCOPY", dbFileCommand, "dbFileCommand"},
    {"DBRENAME", dbFileCommand, "dbFileCommand"},
    {"DBPACK", dbFileCommand, "dbFileCommand"},
    {"DATA", execDATA, "execDATA"},
    {"D", execDELETE, "execDELETE"},
    {"DELETE", execDELETE, "execDELETE"},
    {"DROP", execEquationView, "execEquationView"},
    {"DRICONVERT", driConvertCommand, "driConvertCommand"},

    {"EDIT", newTextWindow, "newTextWindow"},
    {"EXPAND", execRANGE, "execRANGE"},
    {"ERRBAR", execGraph, "execGraph"},
    {"EST", runEstimation, "runEstimation"},
    {"ESTIMATE", runEstimation, "runEstimation"},
    {"EXTREME", runEstimation, "runEstimation"},
    {"EQUATION", declareObject, "declareObject"},
    {"EXIT", execEXIT, "execEXIT"},

    {"FORECAST", execFORECAST, "execFORECAST"},
    {"FORCST", execFORECAST, "execFORECAST"},
    {"FIT", execFORECAST, "execFORECAST"},
    {"FIX", execFREEZE, "execFREEZE"},
    {"FREEZE", execFREEZE, "execFREEZE"},
    {"FETCH", fetchCommand, "fetchCommand"},
    {"FREMEM", memoryReport, "memoryReport"},

    {"GENR", execGENR, "execGENR"},
    {"GRAPH", declareObject, "declareObject"},
    {"GROUP", declareObject, "declareObject"},
    {"GMM", runEstimation, "runEstimation"},

    {"HILO", execGraph, "execGraph"},
    {"HIST", execSeriesView, "execSeriesView"},
    {"HPF", execSeriesView, "execSeriesView"},
    {"HCONVERT", haverConvertCommand, "haverConvertCommand"},
    {"HFETCH", haverFetchCommand, "haverFetchCommand"},
    {"HLABEL", haverLabelCommand, "haverLabelCommand"},

    {"IDENT", execSeriesView, "execSeriesView"},

    {"LS", runEstimation, "runEstimation"},
    {"LOGIT", runEstimation, "runEstimation"},
    {"LOGL", declareObject, "declareObject"},
    {"LINE", execGraph, "execGraph"},
    {"LOAD", execLOAD, "execLOAD"},

    {"MERGE", execGraph, "execGraph"},
    {"MODEL", declareObject, "declareObject"},
    {"MTOS", execMTOS, "execMTOS"},

    {"NEW", declareObject, "declareObject"},
    {"NLS", runEstimation, "runEstimation"},

    {"OPEN", execOPEN, "execOPEN"},
    {"ORDERED", runEstimation, "runEstimation"},
    {"OUTPUT", execOUTPUT, "execOUTPUT"},
    {"ONEWAY", execSeriesView, "execSeriesView"},

    {"PARAM", execPARAM, "execPARAM"},
    {"PLOT", execGraph, "execGraph"},
    {"PIE", execGraph, "execGraph"},
    {"PROGRAM", declareObject, "declareObject"},
    {"POOL", declareObject, "declareObject"},
    {"PROBIT", runEstimation, "runEstimation"},
    {"PRINT", execPRINT, "execPRINT"},
    {"PON", printOn, "printOn"},
    {"POFF", printOff, "printOff"},

    {"R", execRENAME, "execRENAME"},
    {"RENAME", execRENAME, "execRENAME"},
    {"READ", execREAD, "execREAD"},
    {"RANGE", execRANGE, "execRANGE"},
    {"RNDSEED", doRndseed, "doRndseed"},
    {"RUN", execRUN, "execRUN"},
    {"RESET", execEquationView, "execEquationView"},
    {"RLS", execEquationView, "execEquationView"},
    {"RESIDS", execEquationView, "execEquationView"},

    {"SHOW", execSHOW, "execSHOW"},
    {"SAVE", execSAVE, "execSAVE"},
    {"STORE", storeCommand, "storeCommand"},
    {"SCAT", execGraph, "execGraph"},
    {"STATS", execGroupView, "execGroupView"},
    {"SYSTEM", declareObject, "declareObject"},
    {"SAMPLE", declareObject, "declareObject"},
    {"SERIES", declareObject, "declareObject"},
    {"SMPL", execSMPL, "execSMPL"},
    {"SORT", execSORT, "execSORT"},
    {"SOLVE", execSOLVE, "execSOLVE"},
    {"STOM", execSTOM, "execSTOM"},
    {"STOMNA", execSTOMNA, "execSTOMNA"},
    {"SYS", execSYS, "execSYS"},
    {"STATUSLINE", statusLine, "statusLine"},
    {"SPEC", execEquationView, "execEquationView"},
    {"SMOOTH", execSeriesView, "execSeriesView"},
    {"SEAS", execSeriesView, "execSeriesView"},
    {"STATESPACE", declareObject, "declareObject"},
    {"SSPACE", declareObject, "declareObject"},

    {"TSLS", runEstimation, "runEstimation"},
    {"TOBIT", runEstimation, "runEstimation"},
    {"TEXT", declareObject, "declareObject"},
    {"TEST", execEquationView, "execEquationView"},
    {"TABULATE", execSeriesView, "execSeriesView"},
    {"TIC", tic, "tic"},
    {"TOC", toc, "toc"},
    {"TSDLOAD", tsdLoadCommand, "tsdLoadCommand"},
    {"TSDSAVE", tsdSaveCommand, "tsdSaveCommand"},
    {"TSDFETCH", tsdFetchCommand, "tsdFetchCommand"},
    {"TSDSTORE", tsdStoreCommand, "tsdStoreCommand"},

    {"UPDATE", updateCommand, "updateCommand"},
    {"UROOT", execSeriesView, "execSeriesView"},

    {"VAR", declareObject, "declareObject"},
    {"VAREST", declareVAR, "declareVAR"},

    {"WORKFILE", execWORKFILE, "execWORKFILE"},
    {"WF", execWORKFILE, "execWORKFILE"},
    {"WRITE", execWRITE, "execWRITE"},
    {"WALD", execEquationView, "execEquationView"},
    {"WHITE", execEquationView, "execEquationView"},

    {"XY", execGraph, "execGraph"},
    {"XTAB", execGroupView, "execGroupView"},
    {"X11", execSeriesView, "execSeriesView"},
};

constexpr int DispatchRowCount = static_cast<int>(sizeof dispatchRows / sizeof dispatchRows[0]);

} // namespace

bool exitPending() {
    return exitAsked;
}

bool takeExitRequest(int& exitCode) {
    if (!exitAsked) return false;
    exitCode = exitAskedCode;
    exitAsked = false;
    exitAskedCode = 0;
    return true;
}

const CommandDispatchRow* commandDispatchRows(int& count) {
    count = DispatchRowCount;
    return dispatchRows;
}

const CommandDispatchRow* findCommandRow(const char* commandWord) {
    if (commandWord == nullptr) return nullptr;
    const char letter = commandWord[0];
    if (letter < 'A' || letter > 'Z') return nullptr;
    int i = 0;
    while (i < DispatchRowCount && dispatchRows[i].word[0] < letter)
        ++i;
    for (; i < DispatchRowCount && dispatchRows[i].word[0] == letter; ++i)
        if (std::strcmp(dispatchRows[i].word, commandWord) == 0) return &dispatchRows[i];
    return nullptr;
}

void dispatchCommand(CommandInterpreter& interpreter) {
    const CommandDispatchRow* row = findCommandRow(interpreter.word.text());
    if (row == nullptr) {
        raiseIllegalCommand(interpreter.word);
        return;
    }
    row->handler(interpreter);
}

void CommandInterpreter::execEXIT() {
    // A frame closes only when its child windows agree; a refusal leaves the
    // program running and nothing else happens.
    if (ui::current().frameExists() && !childWindowsClosed()) return;
    exitAsked = true;
    exitAskedCode = 0;
    if (auto* exitProcess = programServices().exitProcess) exitProcess(0);
}

void CommandInterpreter::execPARAM() {
    paramCommand(args);
    refreshWorkfileWindow();
    reportError();
}

void CommandInterpreter::execFORECAST() {
    execEquationView();
    reportError();
}
