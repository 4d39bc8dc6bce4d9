// equation_commands.h - the EQUATION declaration of the command language.
#pragma once

class CommandInterpreter;

// EQUATION [name[.method[(options)] specification]]: finds or makes the
// named equation and, with a method word, runs that estimation procedure
// on it. A name that is a method word ("EQUATION LS Y C X") estimates an
// untitled equation; without a name the estimation dialog would ask, so a
// program gets error 80 (and this build, without the dialog, error 400).
void declareEquation(CommandInterpreter& ci);
