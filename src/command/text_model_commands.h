// text_model_commands.h - the declaration shared by the objects whose text is a model
// specification (likelihood and state space objects).
#pragma once

class CommandInterpreter;
class nobject;

// KEYWORD name[.proc args]: the named object of the type, made empty (by
// make) when the workfile has none of that name; error 72 when the name
// holds another kind of object. Without a name an untitled object is shown.
// A procedure word runs on the object.
void declareTextModelObject(CommandInterpreter& ci, int typeCode, nobject* (*make)());
