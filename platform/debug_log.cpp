// debug_log.cpp - the developer's debugging log: a file, and standard error on request.
//
// The file goes through the files layer (engine text names, letter-case
// matching); the copy on standard error is one write of the whole text.
#include "platform/debug_log.h"

#include "platform/files.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

bool standardErrorWanted() {
    const char* value = std::getenv(DebugLogVariable);
    return value != nullptr && value[0] != '\0';
}

void appendToFile(const std::string& name, std::string_view text) {
    File file;
    if (!file.open(name, OpenMode::Update) && !file.open(name, OpenMode::CreateNew)) return;
    if (file.seek(0, SeekOrigin::End)) file.write(text);
    file.close();
}

} // namespace

void appendDebugLog(std::string_view folder, std::string_view text) {
    if (standardErrorWanted()) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
    if (folder.empty()) return;
    std::string name(folder);
    if (name.back() != '/' && name.back() != '\\') name += '/';
    name += "log.out";
    appendToFile(name, text);
}

} // namespace platform
