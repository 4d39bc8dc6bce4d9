// group_declaration.h - the GROUP declaration of the command language.
//
// GROUP NAME list makes (or redefines) the group NAME from a name list:
// series, lags X(-1), lag ranges, groups, expressions and wildcards. GROUP
// NAME alone makes an empty group or leaves an existing one as it is; GROUP
// alone asks for the list in a dialog (error 80 in a program).
#pragma once

class CommandInterpreter;

// Runs the declaration whose type word the interpreter has just read: the
// name is the first token of `args`, the member list the rest.
void declareGroup(CommandInterpreter& ci);
