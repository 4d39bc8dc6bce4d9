// scratch_folder.h - the folder a fuzz target that runs the engine works in.
//
// Made once per process in a base folder, named after the target and the
// process; QUARIX_HOME points at it and the clock is fixed before the first
// engine starts. It is emptied between inputs, so no run sees another's
// files, and removed (with the current folder set back) when the process
// ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

struct ScratchFolder {
    ScratchFolder(const std::filesystem::path& base, const char* prefix) {
        startFolder = std::filesystem::current_path().string();
        path = (base / (prefix + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        setenv("QUARIX_HOME", path.c_str(), 1);
        setenv("QUARIX_FIXED_TIME", "2000-01-01T12:00:00", 0);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::current_path(startFolder, ec);
        std::filesystem::remove_all(path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    void empty() const {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(path, ec))
            std::filesystem::remove_all(entry.path(), ec);
    }
    std::string path;
    std::string startFolder;
};
