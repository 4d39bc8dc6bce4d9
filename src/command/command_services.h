// command_services.h - the handlers and services of other subsystems that commands reach.
//
// The dispatch table leads most command words to handlers owned by the
// subsystems of workfiles, objects, estimation, graphs, databases and foreign
// data. SOLVE finds the model and runs its SOLVE, SYS the system's
// estimation word; both answer 1190: solving models and estimating systems
// are outside this system.
#pragma once

class CommandInterpreter;
class TBaseWindow;
class nobject;
struct DatabaseCommand;

// Raises error 400 "Not yet implemented in this version".
void raiseNotAvailable();

// The interpreter's command word, options and arguments as the database
// layer reads them.
DatabaseCommand databaseCommandOf(const CommandInterpreter& interpreter);

// Handlers of the database commands (DB, DBOPEN, DBCREATE, DBSELECT, ...).
void dbOpenCommand(CommandInterpreter& interpreter, int flag);
void dbSelectCommand(CommandInterpreter& interpreter);
void dbPasswordCommand(CommandInterpreter& interpreter);
void dbRebuildCommand(CommandInterpreter& interpreter);
void dbFileCommand(CommandInterpreter& interpreter);
void fetchCommand(CommandInterpreter& interpreter, int flag);
void storeCommand(CommandInterpreter& interpreter);
void updateCommand(CommandInterpreter& interpreter);

// Handlers of the foreign-data commands.
void cbocCommand(CommandInterpreter& interpreter);
void driFetchCommand(CommandInterpreter& interpreter);
void driConvertCommand(CommandInterpreter& interpreter);
void haverConvertCommand(CommandInterpreter& interpreter);
void haverFetchCommand(CommandInterpreter& interpreter, int flag);
void haverLabelCommand(CommandInterpreter& interpreter);
void tsdLoadCommand(CommandInterpreter& interpreter);
void tsdSaveCommand(CommandInterpreter& interpreter);
void tsdFetchCommand(CommandInterpreter& interpreter);
void tsdStoreCommand(CommandInterpreter& interpreter);

// RNDSEED.
void doRndseed(CommandInterpreter& interpreter);

// Ends the life of the temporary database specifications the last command
// resolved; the interpreter calls it before every command.
void releaseTemporaryDatabases();

// The object a window shows, or null (no window, or one without an object).
nobject* objectOfWindow(TBaseWindow* window);
