// logl_commands.h - the LOGL declaration.
#pragma once

class CommandInterpreter;

// LOGL name[.proc args]: the named likelihood object, made empty when the
// workfile has none of that name; error 72 when the name holds another kind
// of object. Without a name an untitled object is shown. A procedure word
// runs on the object.
void declareLoglObject(CommandInterpreter& ci);
