// command_services.cpp - the database commands' entry points.
//
// The database commands hand the interpreter's fields to the database
// layer. (SOLVE is model_commands.cpp's, SYS system_commands.cpp's.)
#include "command/command_services.h"

#include "command/command_interpreter.h"
#include "core/pending_error.h"
#include "database/database_spec.h"
#include "database/store_fetch.h"

void raiseNotAvailable() {
    raiseError(err::NotYetImplemented);
}

// The database commands: the interpreter's fields as the database layer
// reads them.
DatabaseCommand databaseCommandOf(const CommandInterpreter& ci) {
    DatabaseCommand c;
    c.word = ci.word;
    c.options = ci.options;
    c.rawOptions = ci.rawOptions;
    c.args = ci.args;
    c.rawArgs = ci.rawArgs;
    return c;
}

void dbOpenCommand(CommandInterpreter& ci, int) {
    runDbOpenCommand(databaseCommandOf(ci));
}
void dbSelectCommand(CommandInterpreter& ci) {
    runDbSelectCommand(databaseCommandOf(ci));
}
void dbPasswordCommand(CommandInterpreter& ci) {
    runDbPasswordCommand(databaseCommandOf(ci));
}
void dbRebuildCommand(CommandInterpreter& ci) {
    runDbRebuildCommand(databaseCommandOf(ci));
}
void dbFileCommand(CommandInterpreter& ci) {
    runDbFileCommand(databaseCommandOf(ci));
}
void fetchCommand(CommandInterpreter& ci, int) {
    runFetchCommand(databaseCommandOf(ci), false);
}
void storeCommand(CommandInterpreter& ci) {
    runStoreCommand(databaseCommandOf(ci));
}
void updateCommand(CommandInterpreter& ci) {
    runUpdateCommand(databaseCommandOf(ci));
}

// clang-format off

nobject* objectOfWindow(TBaseWindow*) { return nullptr; }

// Handlers of the workfile, object, estimation and graph commands.
// clang-format on
