// run_folder.cpp - folder checks of the outside seasonal programs.
#include "seasonal/run_folder.h"

#include "core/error_codes.h"
#include "core/file_names.h"
#include "core/pending_error.h"
#include "platform/files.h"

namespace seasonal {

int separatorCount(std::string_view path) {
    int count = 0;
    for (char c : path)
        if (isPathSeparator(c)) ++count;
    return count;
}

bool checkRunFolder(std::string& path) {
    if (path.empty()) return false;
    if (path.size() > 1 && isPathSeparator(path.back())) path.pop_back();
    if (!platform::isDirectory(platform::resolveFileName(path))) {
        const std::string text = "Specified directory " + path + " does not exist.";
        raiseErrorTexts(err::MessageInArgument, text.c_str(), "");
        return false;
    }
    const bool network = path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1]);
    if (network || separatorCount(path) > MaxRunFolderSeparators) {
        raiseErrorTexts(err::InvalidX12Path, path.c_str(), "");
        return false;
    }
    return true;
}

bool prepareRunFolders(const std::string& temporaryFolder, const std::string& programFolder,
                       std::string& temporary) {
    std::string temp = platform::resolveFileName(temporaryFolder);
    if (!checkRunFolder(temp)) {
        if (pendingErrorCode() == err::InvalidX12Path) {
            clearError();
            raiseError(err::TempPathTooLong);
        }
        return false;
    }
    // The run's own folder goes one level below and must pass the same limit.
    const std::string run = temp + (isPathSeparator(temp.back()) ? "" : "/") +
                            std::string(RunFolderNameLength, 'X');
    if (separatorCount(run) > MaxRunFolderSeparators) {
        raiseError(err::TempPathTooLong);
        return false;
    }
    temporary = temp;
    if (pathHasBlank(programFolder)) {
        raiseError(err::SharedFolderWithSpaces);
        return false;
    }
    return true;
}

bool pathHasBlank(std::string_view path) {
    return path.find(' ') != std::string_view::npos;
}

bool RunFolder::create(const std::string& temporary) {
    remove();
    if (errorPending()) return false;
    // The folders of runs whose process was killed (SIGKILL, a crash) go
    // first; a live run's folder, here or in another process, stays.
    platform::removeOrphanedTempFolders(temporary, "QX");
    std::string made;
    const platform::FileError result = owner_.create(temporary, "QX", made);
    if (result != platform::FileError::None) {
        const std::string detail =
            temporary + " GetLastError() = " + std::to_string(static_cast<int>(result));
        raiseErrorTexts(err::CannotCreateTemporaryFolder, "", detail.c_str());
        return false;
    }
    path_ = made;
    return true;
}

void RunFolder::remove() {
    if (path_.empty()) return;
    platform::removeFolderTree(path_);
    owner_.release();
    path_.clear();
}

std::string programFilePath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && !isPathSeparator(path.back())) path += '/';
    path += name;
    return platform::resolveFileName(path);
}

} // namespace seasonal
