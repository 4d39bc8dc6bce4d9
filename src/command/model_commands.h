// model_commands.h - the MODEL declaration and SOLVE.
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

// (findOrFetchObject, which SOLVE uses, is system_commands.h's.)
