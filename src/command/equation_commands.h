// equation_commands.h - the EQUATION declaration of the command language.
#pragma once

class CommandInterpreter;

// EQUATION [name[.method[(options)] specification]]: finds or makes the
// named equation and, with a method word, runs that estimation procedure
// on it. A name that is a method word ("EQUATION LS Y C X") estimates an
// untitled equation; without a name the estimation dialog asks, so a
// program gets error 80. fromDialog: the name was given in the New Object
// dialog, and the estimation dialog asks for the new equation's
// specification (cancelled, the new equation goes again).
void declareEquation(CommandInterpreter& ci, bool fromDialog = false);
