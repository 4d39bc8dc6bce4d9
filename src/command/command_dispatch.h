// command_dispatch.h - every command word and the handler it leads to.
//
// Step 10 of `CommandInterpreter::execute` hands the upper-cased command word
// to `dispatchCommand`, which finds the word in the dispatch table and runs
// its handler; a word that no row holds raises error 2 "Illegal command".
// Rows are grouped by the word's first letter, so a word is compared only
// with the words of its own letter. Every handler receives the interpreter
// and reads the word, options and argument text from it.
//
// A few commands are carried out here (CLOSEALL, DO_, EDIT, EXIT, FREMEM,
// PON, POFF, STATUSLINE, TIC, TOC, PARAM, FORECAST); the others belong to
// the subsystems that own them, and those not built yet raise error 400
// "Not yet implemented in this version".
#pragma once

class CommandInterpreter;

using CommandHandler = void (*)(CommandInterpreter& interpreter);

// One row of the dispatch table: a command word and its handler, with the
// handler's name for reports and tests.
struct CommandDispatchRow {
    const char* word;
    CommandHandler handler;
    const char* handlerName;
};

// The row of an upper-case command word, or null when the word has none.
const CommandDispatchRow* findCommandRow(const char* commandWord);
// Runs the handler of the interpreter's word, or raises error 2.
void dispatchCommand(CommandInterpreter& interpreter);
// The whole table, in comparison order, and its length.
const CommandDispatchRow* commandDispatchRows(int& count);

// Automatic printing of every command's output (PON in a program, POFF).
extern int printAllOutputFlag;

// EXIT, when no window of the frame refuses to close (the frame's
// `programServices().closeChildWindows`), asks for the end of the process:
// the request is recorded, the running program stops after the EXIT line (no
// error, nothing after it runs), and `programServices().exitProcess`, when
// installed, is told the code at once (the desktop closes its frame and ends
// its event loop). The process itself is ended by whoever started the run:
// `runProgramFile` answers the code, and main returns it.
// Whether EXIT has asked for the end since the request was last taken.
bool exitPending();
// True when EXIT has asked for the end, with its code; the request is
// forgotten. A run started from the top takes a stale request first.
bool takeExitRequest(int& exitCode);
