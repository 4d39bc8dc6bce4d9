// command_interpreter.cpp - the interpreter of command lines and programs.
#include "command/command_interpreter.h"

CommandInterpreter commandInterpreter;
