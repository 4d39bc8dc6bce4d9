// show_command.h - SHOW of one named object.
//
// SHOW name shows an object of the active workfile through its own show: a
// scalar puts its status-line text ("Scalar X = 50") on the status line;
// other classes show through the window layer. Without a name SHOW asks for
// one (outside programs) or refuses with error 80 (inside them). Lists of
// names and object lines with a view word are not handled here: they raise
// error 400. The handler itself is `CommandInterpreter::execSHOW`.
#pragma once

// The resource of SHOW's question for the names, and the longest answer.
inline constexpr const char* ShowDialogResource = "Show";
constexpr int ShowAnswerLimit = 0x6000;
