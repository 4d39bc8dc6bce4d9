// stub_keep.h - lets a stand-in seasonal program leave a copy of its run folder for the test.
//
// A run of an outside seasonal program works in a folder of its own that
// the engine removes when the run ends, so a program test cannot look at
// the files the run wrote afterwards. When QUARIX_STUB_KEEP names a
// folder, a stand-in copies the current folder (the run folder it was
// started in) into it when it is done, replacing files of the same name.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <system_error>

struct KeepRunFolder {
    ~KeepRunFolder() {
        const char* keep = std::getenv("QUARIX_STUB_KEEP");
        if (keep == nullptr || *keep == '\0') return;
        std::error_code ignored;
        std::filesystem::create_directories(keep, ignored);
        std::filesystem::copy(std::filesystem::current_path(ignored), keep,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing,
                              ignored);
    }
};
