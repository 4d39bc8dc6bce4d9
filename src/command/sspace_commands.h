// sspace_commands.h - the SSPACE declaration.
#pragma once

class CommandInterpreter;

// SSPACE name[.proc args]: the named state space object, made empty when the
// workfile has none of that name; error 72 when the name holds another kind
// of object. Without a name an untitled object is shown. A procedure word
// runs on the object.
void declareSspaceObject(CommandInterpreter& ci);
