// folders.cpp - the per-user folders from the environment and the XDG rules.
//
// Reads environment variables, the password database and /proc/self/exe;
// checks and makes folders through the files layer.
#include "platform/folders.h"

#include "platform/files.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// An environment variable's value when it is an absolute name, else "".
std::string absoluteVariable(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value || value[0] != '/') return {};
    return value;
}

std::string withoutFinalSlash(std::string name) {
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    return name;
}

std::string systemHome() {
    std::string home = absoluteVariable("HOME");
    if (!home.empty()) return withoutFinalSlash(home);
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return withoutFinalSlash(found->pw_dir);
    return {};
}

// The folder as engine text when it exists or could be made; "" otherwise.
std::string madeFolder(const std::string& systemName) {
    if (systemName.empty()) return {};
    std::string name = fromSystemName(withoutFinalSlash(systemName));
    if (makeFolders(name) != FileError::None || !isDirectory(name)) return {};
    return name;
}

// The documents entry of a user-dirs.dirs file: a line
// XDG_DOCUMENTS_DIR="$HOME/Documents" or with an absolute name.
std::string documentsFromUserDirs(const std::string& configFolder, const std::string& home) {
    std::string text;
    if (readWholeFile(fromSystemName(configFolder + "/user-dirs.dirs"), text, 1 << 20) !=
        FileError::None)
        return {};
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 18, "XDG_DOCUMENTS_DIR=") != 0)
            continue;
        std::string value = line.substr(start + 18);
        while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
            value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0) {
            if (home.empty()) return {};
            value = home + value.substr(5);
        }
        if (value.empty() || value[0] != '/') return {};
        return withoutFinalSlash(value);
    }
    return {};
}

} // namespace

std::string homeFolder() {
    return fromSystemName(systemHome());
}

namespace {

const char* quarixHomeSubfolder(SpecialFolder which) {
    return which == SpecialFolder::ApplicationData ? "/config"
           : which == SpecialFolder::LocalData     ? "/data"
           : which == SpecialFolder::Documents     ? "/Documents"
                                                   : "/temp";
}

// Where a folder is looked for, in order (system names; empty ones are
// skipped). With `make` the first is the folder, made when missing;
// otherwise the first that exists is.
struct FolderCandidates {
    std::vector<std::string> names;
    bool make = false;
};

FolderCandidates candidatesOf(SpecialFolder which) {
    std::string quarixHome = absoluteVariable("QUARIX_HOME");
    if (!quarixHome.empty())
        return {{withoutFinalSlash(quarixHome) + quarixHomeSubfolder(which)}, true};
    std::string home = systemHome();
    switch (which) {
    case SpecialFolder::ApplicationData: {
        std::string config = absoluteVariable("XDG_CONFIG_HOME");
        if (config.empty() && !home.empty()) config = home + "/.config";
        return {{config}, true};
    }
    case SpecialFolder::LocalData: {
        std::string data = absoluteVariable("XDG_DATA_HOME");
        if (data.empty() && !home.empty()) data = home + "/.local/share";
        return {{data}, true};
    }
    case SpecialFolder::Documents: {
        std::string config = absoluteVariable("XDG_CONFIG_HOME");
        if (config.empty() && !home.empty()) config = home + "/.config";
        FolderCandidates found;
        found.names.push_back(withoutFinalSlash(absoluteVariable("XDG_DOCUMENTS_DIR")));
        if (!config.empty()) found.names.push_back(documentsFromUserDirs(config, home));
        if (!home.empty()) found.names.push_back(home + "/Documents");
        found.names.push_back(home);
        return found;
    }
    case SpecialFolder::Temporary: {
        std::string temp = withoutFinalSlash(absoluteVariable("TMPDIR"));
        if (!temp.empty() && isDirectory(fromSystemName(temp))) return {{temp}, false};
        return {{"/tmp"}, false};
    }
    }
    return {};
}

} // namespace

std::string specialFolder(SpecialFolder which) {
    FolderCandidates candidates = candidatesOf(which);
    if (candidates.make) return madeFolder(candidates.names.front());
    if (which == SpecialFolder::Temporary) return fromSystemName(candidates.names.front());
    for (const std::string& candidate : candidates.names) {
        if (candidate.empty()) continue;
        std::string name = fromSystemName(candidate);
        if (isDirectory(name)) return name;
    }
    return {};
}

std::string specialFolderName(SpecialFolder which) {
    for (const std::string& candidate : candidatesOf(which).names)
        if (!candidate.empty()) return fromSystemName(withoutFinalSlash(candidate));
    return {};
}

std::string executablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buffer.size())
            return fromSystemName(std::string(buffer.data(), static_cast<std::size_t>(n)));
        buffer.resize(buffer.size() * 2);
    }
}

std::string executableFolder() {
    std::string path = executablePath();
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace platform
