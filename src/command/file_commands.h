// file_commands.h - OPEN, CD (CHDIR), CLOSE, READ and WRITE: files and the windows that show them.
//
// OPEN decides by the kind of a file name which command or window serves
// it: a workfile goes to LOAD, a database to the database command, a
// program to a program window, anything else to a text window. CD makes a
// folder, relative to the data folder, the new data folder. CLOSE closes
// the windows of objects of the active workfile, of open workfiles and of
// databases by name. READ and WRITE move a list of series between the
// active workfile and a foreign file. The handlers are members of the
// interpreter (`CommandInterpreter::execOPEN`, `execCD`, `execCLOSE`,
// `execREADWRITE`); this header holds what they share with the file dialog
// and the tests.
//
// File names are taken from the argument text as typed, never lower- or
// upper-cased: the file layer matches letter case on disk.
#pragma once

#include "core/vstring.h"

// The string resources of the Open dialog's file-type lists: the default,
// and the lists that offer databases (option "E"), programs ("P") or text
// files ("T") first.
constexpr int OpenFilterDefault = 800;
constexpr int OpenFilterDatabase = 820;
constexpr int OpenFilterProgram = 821;
constexpr int OpenFilterText = 822;

// The filter resource OPEN's options choose: of "E", "P" and "T" the last
// in that order that is given wins; none gives the default list.
int openFilterResource(const vstring* options, int optionCount);
// (The filter texts themselves: fileFilterText in shell/dialogs.h.)

// The data folder CD leaves: with a settings object, its data path (saved
// as the "Path" setting and shown on the status line); in a run without one
// (the headless runner), a data folder of the run that the file names use.
void setDataFolder(const vstring& folder);
// Installs `commandServices().dataFolder` (core/engine_services.h): the
// folder a CD set in a run without a settings object, empty before one did.
// A run starts with none: a folder an earlier CD set is forgotten.
void installDataFolderService();

class nobject;

// The object procedures READ and WRITE of matrices, vectors, symmetric
// matrices, coefficient vectors and groups (M.READ(options) FILE ...): true
// when the word is one of them for this object, which then has been read
// or written (errors pending); false for any other word or object.
// typedLine is the object line as typed.
bool runReadWriteProcedure(nobject& object, const vstring& procedureWord, const vstring* options,
                           const vstring& typedLine);
