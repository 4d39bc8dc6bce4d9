// test_home.h - the fresh home folder and fixed clock of one test process.
//
// Tests never touch the user's home folder or the clock: QUARIX_HOME points
// at a fresh temporary folder and QUARIX_FIXED_TIME fixes the engine's clock
// (CTest sets it; it is set here too for a binary run by hand).
//
// The home folder is made new by mkdtemp, its name the process number and a
// unique tail: a process that died before cleaning up (a crash, a timeout, a
// death test's child) leaves a folder under its number, and a later process
// given the same number must not start with that folder's files. The folder
// goes at exit, also when a test's child process calls exit(); only the
// process that made it removes it, so a forked child never takes its
// parent's folder.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace testhome {

inline char folder[4096];
inline pid_t owner = 0;

inline void removeFolder() {
    if (owner != getpid()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// Makes <temp>/<prefix><pid>-XXXXXX, removed at exit, and points QUARIX_HOME
// at it; null when it cannot be made.
inline const char* makeHome(const char* prefix) {
    namespace fs = std::filesystem;
    const std::string pattern =
        (fs::temp_directory_path() /
         (prefix + std::to_string(static_cast<long>(getpid())) + "-XXXXXX"))
            .string();
    if (pattern.size() >= sizeof folder) return nullptr;
    pattern.copy(folder, pattern.size());
    folder[pattern.size()] = '\0';
    if (mkdtemp(folder) == nullptr) {
        std::perror(folder);
        return nullptr;
    }
    owner = getpid();
    std::atexit(removeFolder);
    setenv("QUARIX_HOME", folder, 1);
    setenv("QUARIX_FIXED_TIME", "2000-01-01T12:00:00", 0);
    return folder;
}

} // namespace testhome
