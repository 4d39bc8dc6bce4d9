// var_commands.h - the VAR declaration and the bare VAREST command.
#pragma once

class CommandInterpreter;

// VAR name[.LS|.EST|.EC[(options)] specification]: finds or makes the named
// VAR and, with a procedure word, runs it on the VAR.
void declareVarObject(CommandInterpreter& ci);
