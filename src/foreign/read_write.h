// read_write.h - the READ and WRITE procedures of matrices, vectors and groups.
//
// `readWriteFile` is the one entry, reached through the object's own
// `nvMatrix::readWriteFile`: the READ and WRITE commands run it for a
// temporary group of the active workfile, the object procedures
// (M.READ, G.WRITE, ...) and the matrix window's import and export for the
// object itself. It builds the file description
// from the command, chooses and checks the file name, opens the file (a
// text file twice for a READ: once to guess its delimiter and names line,
// once to read), prepares the object's members, runs the read or write loop
// and, after a READ, names new series and drops them again when the file
// held no value at all.
//
// Without a file name, or with an incomplete description, a READ or WRITE
// run from a menu or a typed line asks: the file dialog for the name, then
// the transfer dialog of the file's kind (transfer_dialogs.h) until the
// description is complete; a cancelled dialog ends it without an error. In
// a program the same gaps are errors 142 and 80.
//
// A READ changes the object only when it ends without an error: values are
// read into new storage and take the place of the old ones at the end. A
// READ that fails part way leaves the existing series and matrices as they
// were and removes the series it made.
//
// The worksheet types (Lotus, Excel) are recognised by their extension; a
// ".XLS" or ".XLW" file that is a compound document is a workbook, read by
// `Excel5File` and never written over.
// A READ with REPORT or DEBUG shows its report in a "READ.LOG" text window.
#pragma once

#include "foreign/file_info.h"

#include <string>
#include <vector>

class nvMatrix;
class PanelList;
class vstring;

// direction 0 reads, 1 writes. typedArguments is the argument text as
// typed: the file name (kept in the letter case the user typed it, quotes
// allowed) and then the series or the number of series. options holds the
// command's option strings, upper case, empty ones unused.
void readWriteFile(nvMatrix& object, int direction, const vstring& typedArguments,
                   const vstring* options, int optionCount);

// The same procedure for the series of a pool list (the pool's READ and
// WRITE): the argument text after the file name is the pool list.
void readWritePool(PanelList& list, int direction, const vstring& typedArguments,
                   const vstring* options, int optionCount);

// Installs readWriteFile as the objects' READ and WRITE procedure
// (nvMatrix::readWriteFile, through foreignFileServices); start-up calls it.
void installForeignFileServices();

// Builds the description and opens nothing: the defaults, the type options,
// the file name completed against the data folder and the type of the
// file. Exposed for the tests of name completion; false with the error
// pending when the name is missing or the file does not exist.
bool prepareFileName(FileInfo& info);
