// model_commands.h - the MODEL declaration, SOLVE, and the object that a command names or a
// single-object file holds.
#pragma once

class CommandInterpreter;
class nobject;
class vstring;

// MODEL name[.proc args] [words]: with words, each becomes a link line
// ":WORD" of the model (every word a legal name, else 17 and nothing is
// made or changed). An existing model of the name takes the new link
// lines; a name held by another object gives 8 (rename) and nothing is
// made. Without a name the untitled model is shown.
void declareModelObject(CommandInterpreter& ci);

// The object of that name (the text reduced to its base name, upper-cased)
// and type code in the active workfile; when the workfile has none, read
// from its single-object file (".DBL" for models, ".DBS" for systems,
// ".DB" otherwise) into the workfile. Null on failure with the error
// pending: 72 for a name held by another type.
nobject* findOrFetchObject(const vstring& text, int typeCode);
