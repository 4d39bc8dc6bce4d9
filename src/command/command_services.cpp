// command_services.cpp - stand-ins for the command handlers of subsystems not in this build.
//
// Every handler here raises error 400 and does nothing else. The services
// that only answer a state answer the state of a build without those
// subsystems: no database specification is ever temporary, and no object
// window or view refresh exists to be asked about.
#include "command/command_services.h"

#include "command/command_interpreter.h"
#include "core/pending_error.h"

void raiseNotAvailable() {
    raiseError(err::NotYetImplemented);
}

// clang-format off

void dbOpenCommand(CommandInterpreter&, int) { raiseNotAvailable(); }
void dbSelectCommand(CommandInterpreter&) { raiseNotAvailable(); }
void dbPasswordCommand(CommandInterpreter&) { raiseNotAvailable(); }
void dbRebuildCommand(CommandInterpreter&) { raiseNotAvailable(); }
void dbFileCommand(CommandInterpreter&) { raiseNotAvailable(); }
void fetchCommand(CommandInterpreter&, int) { raiseNotAvailable(); }
void storeCommand(CommandInterpreter&) { raiseNotAvailable(); }
void updateCommand(CommandInterpreter&) { raiseNotAvailable(); }

void cbocCommand(CommandInterpreter&) { raiseNotAvailable(); }
void driFetchCommand(CommandInterpreter&) { raiseNotAvailable(); }
void driConvertCommand(CommandInterpreter&) { raiseNotAvailable(); }
void haverConvertCommand(CommandInterpreter&) { raiseNotAvailable(); }
void haverFetchCommand(CommandInterpreter&, int) { raiseNotAvailable(); }
void haverLabelCommand(CommandInterpreter&) { raiseNotAvailable(); }
void tsdLoadCommand(CommandInterpreter&) { raiseNotAvailable(); }
void tsdSaveCommand(CommandInterpreter&) { raiseNotAvailable(); }
void tsdFetchCommand(CommandInterpreter&) { raiseNotAvailable(); }
void tsdStoreCommand(CommandInterpreter&) { raiseNotAvailable(); }

void releaseTemporaryDatabases() {}

nobject* objectOfWindow(TBaseWindow*) { return nullptr; }

// Handlers of the workfile, object, estimation and graph commands.
void CommandInterpreter::execSOLVE() { raiseNotAvailable(); }
void CommandInterpreter::execSYS() { raiseNotAvailable(); }
// clang-format on
