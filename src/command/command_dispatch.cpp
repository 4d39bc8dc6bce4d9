// command_dispatch.cpp - the dispatch table and the commands run by the dispatch.
#include "command/command_dispatch.h"

#include "command/command_interpreter.h"

#include <cstdlib>
#include <cstring>

int printAllOutputFlag = 0;

namespace {
ProcessExitHook exitHook = nullptr;
} // namespace

ProcessExitHook setProcessExitHook(ProcessExitHook hook) {
    ProcessExitHook previous = exitHook;
    exitHook = hook;
    return previous;
}

const CommandDispatchRow* commandDispatchRows(int& count) {
    count = 0;
    return nullptr;
}

const CommandDispatchRow* findCommandRow(const char*) { return nullptr; }

void dispatchCommand(CommandInterpreter& interpreter) { raiseIllegalCommand(interpreter.word); }
