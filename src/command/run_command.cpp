// run_command.cpp - RUN: runs a program file by name with its arguments.
//
// RUN(options) NAME ARGS...: the options choose the mode ("V..." verbose,
// "Q..." quiet) and the number of errors after which the program halts (an
// optionally signed integer); later options win, and any other option is
// refused with error 1014. The name is completed
// against the data folder with ".prg"; the rest of the line, in the letter
// case it was typed, becomes the program's arguments %0, %1, ... The
// program itself runs through runProgramByName (command/program_runner.h),
// the one path every run takes.
#include "command/command_interpreter.h"
#include "command/command_services.h"
#include "command/program_runner.h"
#include "command/program_window.h"
#include "command/run_command.h"
#include "core/number_text.h"
#include "shell/base_window.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/vstring.h"

#include <cstdlib>
#include <string>

RunDialogRecord runDialogRecord;

namespace {

// Fills the record as the dialog opens: the mode, the error limit, and
// the current program window's program.
void fillRunDialogRecord() {
    RunDialogRecord& r = runDialogRecord;
    r = RunDialogRecord{};
    r.verbose = verboseProgramsFlag != 0;
    r.quiet = verboseProgramsFlag == 0;
    r.maxErrors = std::to_string(errorLog.maximum).c_str();
    auto* window = dynamic_cast<TProgramWindow*>(getCurrentWindow());
    if (window == nullptr || !isOpenWindow(window)) return;
    r.window = window;
    r.name = window->isUntitled() ? vstring("Untitled") : window->titleName();
}

} // namespace

RunDialog::RunDialog() : ResourceDialog(ui::CommandWindowRef, "RunProg") {
    title = "Run Program";
}

int RunDialog::execute() {
    return executeKeeping(runDialogRecord);
}

void CommandInterpreter::execRUN() {
    if (errorPending()) return;
    // The first three options are read; any other option, and one of them
    // that is no mode and no count, means nothing to RUN and is refused
    // before anything changes.
    for (int i = 0; i < MaxOptions; ++i) {
        const vstring& option = options[i];
        if (option.empty()) continue;
        const bool known = i < 3 && (option[0] == 'V' || option[0] == 'Q' ||
                                     isIntegerText(option.text()));
        if (known) continue;
        vstring word(option);
        trimTextBlanks(word);
        raiseErrorArgs(err::UnrecognizedOption, word, vstring("RUN"));
        return;
    }
    if (quarixIni != nullptr)
        verboseProgramsFlag =
            quarixIni->readInt(SectionOptions, KeyVerbosePrograms, verboseProgramsFlag) != 0;
    for (int i = 0; i < 3 && i < MaxOptions; ++i) {
        const vstring& option = options[i];
        if (option.empty()) continue;
        if (option[0] == 'V') {
            verboseProgramsFlag = 1;
        } else if (option[0] == 'Q') {
            verboseProgramsFlag = 0;
        } else if (isIntegerText(option.text())) {
            // A count below 1 halts at the first error, as the default does.
            const long count = std::strtol(option.text(), nullptr, 10);
            errorLog.maximum = count < 1 ? 1u : static_cast<std::uint32_t>(count);
        }
    }
    // The name and the arguments as typed: the file system keeps case, and
    // an argument may be a file name. One used as an object name is
    // upper-cased where it becomes a name.
    command typed(rawArgs);
    vstring name(typed.nextToken());
    vstring arguments(typed.remainder());
    if (name.empty()) {
        // A running program cannot answer the Run Program dialog.
        if (programRunning()) {
            raiseError(err::IncompleteCommandInBatch);
            return;
        }
        fillRunDialogRecord();
        if (runModalDialog(new RunDialog(), false) != ui::IdOk) return;
        const RunDialogRecord& r = runDialogRecord;
        verboseProgramsFlag = r.verbose != 0 ? 1 : 0;
        const char* end = nullptr;
        const double count = readDouble(r.maxErrors.text(), &end);
        errorLog.maximum = end == r.maxErrors.text() || !(count >= 1) || count > 4e9
                               ? 1u
                               : static_cast<std::uint32_t>(count);
        if (r.makeDefault != 0 && quarixIni != nullptr) {
            quarixIni->verbosePrograms = verboseProgramsFlag;
            quarixIni->writeInt(SectionOptions, KeyVerbosePrograms, verboseProgramsFlag);
        }
        name = r.name;
        name.trim();
        arguments = r.arguments;
        vstring upper;
        upper.assignUpper(name.text());
        if (compareText(upper.text(), "UNTITLED") == 0 && r.window != nullptr &&
            isOpenWindow(r.window)) {
            // A program that was never saved runs from its window.
            r.window->run();
            return;
        }
        if (name.empty()) return;
    }
    runProgramByName(name, arguments);
}
