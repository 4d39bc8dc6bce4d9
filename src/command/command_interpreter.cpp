// command_interpreter.cpp - the interpreter of command lines.
#include "command/command_interpreter.h"

#include "core/pending_error.h"

CommandInterpreter commandInterpreter;

int interactiveCallFlag = 0;
int verboseProgramsFlag = 1;
int modalDialogUp = 0;
int workfileSwitchHold = 0;

void CommandInterpreter::execute(vstring& text, nobject* object) {
    (void)object;
    text.clear();
    reportError();
}

void CommandInterpreter::executeFor(vstring& text, TBaseWindow* window) {
    currentWindow = window;
    execute(text, nullptr);
}

void CommandInterpreter::runWordFor(const char* commandWord, TBaseWindow* window) {
    vstring text(commandWord);
    executeFor(text, window);
}

bool CommandInterpreter::takeOption(const char*) { return false; }

vstring* CommandInterpreter::parseOptions() { return sharedOptions(); }

int CommandInterpreter::promptArguments(const char*, int, const char*) {
    raiseError(SilentStopError);
    return 2;
}

void executeCommandLine(vstring& text) { commandInterpreter.execute(text, nullptr); }
void executeCommandLine(const char* text) {
    vstring line(text);
    commandInterpreter.execute(line, nullptr);
}
void executeCommandOn(vstring& text, nobject* object) { commandInterpreter.execute(text, object); }
void executeCommandOn(const char* text, nobject* object) {
    vstring line(text);
    commandInterpreter.execute(line, object);
}
void runCommandWord(const char* commandWord) { commandInterpreter.runWordFor(commandWord, nullptr); }
void runObjectCommandWord(const char* commandWord, TBaseWindow* window) {
    commandInterpreter.runWordFor(commandWord, window);
}

void raiseIllegalCommand(const vstring& commandWord) { raiseErrorArgs(2, commandWord, vstring()); }

bool isInteractiveMenuCall() {
    return interactiveCallFlag != 0 && !commandInterpreter.programRunning();
}

bool screenUpdatesOn() {
    return !commandInterpreter.programRunning() || verboseProgramsFlag != 0 || errorPending();
}

int runModalDialog(ModalDialog* dialog, bool) {
    if (errorPending() || dialog == nullptr) {
        delete dialog;
        return 2;
    }
    const int result = dialog->execute();
    delete dialog;
    return result;
}
