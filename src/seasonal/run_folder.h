// run_folder.h - checks and look-ups of the folders the outside seasonal programs run in.
//
// The outside adjustment programs (X12 here; the X11 and TRAMO/SEATS runs
// use the same helpers) work on files in the temporary folder and are found
// in a program folder. The programs were written for short paths without
// blanks, so a folder is refused before any file is written when it has too
// many levels or holds a blank. Paths are engine text; both "/" and "\"
// separate components.
#pragma once

#include <string>
#include <string_view>

namespace seasonal {

// Most separators a run folder may hold: the root and four levels below it.
constexpr int MaxRunFolderSeparators = 4;

// Checks a folder for a run, dropping one trailing separator from `path` in
// place. Returns true when the folder may be used. An empty path gives false
// with no error. A path that is not an existing folder raises error 998 with
// "Specified directory " + path + " does not exist."; a network path (two
// leading separators) or a path with five or more separators raises 1127
// (err::InvalidX12Path) with the path as first argument.
bool checkRunFolder(std::string& path);

// True when the path holds a blank.
bool pathHasBlank(std::string_view path);

// The folders of a run of an outside program: the temporary folder given,
// resolved and checked as a run folder (a path with too many separators is
// error 1129 (err::TempPathTooLong) here), into `temporary`, and the
// program's folder, which may hold no blank (err::SharedFolderWithSpaces).
// False with the error pending when either fails.
bool prepareRunFolders(const std::string& temporaryFolder, const std::string& programFolder,
                       std::string& temporary);

// The number of component separators ("/" or "\") in the path.
int separatorCount(std::string_view path);

// The path of the file `name` in `folder`, matched without regard to letter
// case (the file as the disk spells it when exactly one entry matches; the
// folder and name as given otherwise, so the caller can name it in a
// message). The folder may end with a separator or not.
std::string programFilePath(std::string_view folder, std::string_view name);

} // namespace seasonal
