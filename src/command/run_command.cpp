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
#include "core/pending_error.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/vstring.h"

#include <cstdlib>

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
        // The Run Program dialog would ask for the name: a running program
        // cannot answer it, and the dialog is not part of this version.
        raiseError(programRunning() ? err::IncompleteCommandInBatch : err::NotYetImplemented);
        return;
    }
    runProgramByName(name, arguments);
}
