// system_commands.h - SYSTEM declarations, SYS, and the lookup-or-fetch of models and systems.
#pragma once

class CommandInterpreter;
class nobject;
class vstring;

// SYSTEM name[.proc args]: the named system, made empty when the workfile
// has none of that name; error 83 when the name holds another kind of
// object. Without a name an untitled system is shown.
void declareSystemObject(CommandInterpreter& ci);

// The object of the name (reduced to its base name, upper-cased) and type
// in the active workfile; when the workfile has none, the object read
// from its single-object file (".DBL" for a model, type 8; ".DBS" for a
// system, type 9). Null on failure: error 72 when the name holds an object
// of another type, the fetch's error when there is no file.
nobject* findOrFetchObject(const vstring& text, int typeCode);
