// command_line_file.h - the first command of a desktop run, from the file named at start.
//
// `quarix FILE [args]` opens or runs FILE once the frame shows: a workfile
// (".wf1", also ".wf" and ".txt" when the name is quoted) opens, a database
// (".qdb") opens as one, anything else runs as a program with the words
// after it as its arguments. Extensions are compared without regard to case
// and the name keeps the case it was given in, since file names on this
// system are case-sensitive.
#pragma once

#include "core/vstring.h"

// The command for the start-up line (also left in line): "OPEN " and the
// quoted name, "DBOPEN " and the quoted name, or "RUN " and the name with
// the arguments. An empty line gives an empty command.
vstring openCommandLineFile(vstring& line);
