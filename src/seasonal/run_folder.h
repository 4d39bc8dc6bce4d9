// run_folder.h - checks and look-ups of the folders the outside seasonal programs run in.
//
// The outside adjustment programs (X12 here; the X11 and TRAMO/SEATS runs
// use the same helpers) work on files in a run folder of their own inside
// the temporary folder and are found in a program folder. The programs were written for short paths without
// blanks, so a folder is refused before any file is written when it has too
// many levels or holds a blank. Paths are engine text; both "/" and "\"
// separate components.
#pragma once

#include "platform/files.h"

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
// resolved and checked as a run folder, with room for the one level of a
// `RunFolder` below it (a path with too many separators is error 1129
// (err::TempPathTooLong) here), into `temporary`, and the program's folder,
// which may hold no blank (err::SharedFolderWithSpaces). False with the
// error pending when either fails.
bool prepareRunFolders(const std::string& temporaryFolder, const std::string& programFolder,
                       std::string& temporary);

// Length of the name of a run folder ("QX" and eight hex digits).
constexpr int RunFolderNameLength = 10;

// The folder of one run inside the temporary folder. Two runs that share a
// temporary folder (two sessions of one user) would otherwise share the
// fixed file names the programs use and read each other's results; each
// run makes a folder of its own, exclusively, keeps those names inside it,
// and removes it with everything in it when the run ends, failed or not.
// The folder holds its owner's process number (platform's OwnedTempFolder),
// and the folders of runs whose process was killed are removed when the
// next run makes its own.
class RunFolder {
  public:
    RunFolder() = default;
    ~RunFolder() { remove(); }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // Makes the folder in `temporary` (removing one made before); false
    // with err::CannotCreateTemporaryFolder pending when it cannot be made.
    bool create(const std::string& temporary);
    // Removes the folder and its files; nothing when there is none.
    void remove();
    // The folder, without a final separator; empty before `create`.
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    platform::OwnedTempFolder owner_;
};

// The number of component separators ("/" or "\") in the path.
int separatorCount(std::string_view path);

// The path of the file `name` in `folder`, matched without regard to letter
// case (the file as the disk spells it when exactly one entry matches; the
// folder and name as given otherwise, so the caller can name it in a
// message). The folder may end with a separator or not.
std::string programFilePath(std::string_view folder, std::string_view name);

} // namespace seasonal
