// equation_commands.h - the EQUATION declaration of the command language.
#pragma once

class CommandInterpreter;

// EQUATION [name[.method[(options)] specification]]: finds or makes the
// named equation (an unnamed one is shown) and, with a method word, runs
// that estimation procedure on it.
void declareEquation(CommandInterpreter& ci);
