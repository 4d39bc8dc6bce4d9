// file_names.cpp - file names and paths, existence and backups, the kind of a file, byte order.
//
// The name functions work on a copy of the text as a std::string and hand
// back a vstring, in place or as a temporary. They know both separators and
// never change the letter case of a name; what reaches the disk goes through
// platform/files.
#include "core/engine_services.h"
#include "core/file_names.h"

#include "core/session.h"
#include "core/io_specification.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "core/shell_services.h"
#include "ui/ui.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>


namespace {

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string unquoted(const vstring& name) {
    std::string s(name.text(), static_cast<std::size_t>(name.length()));
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

bool isQuoted(const vstring& name) {
    int n = name.length();
    return n >= 2 && name[0] == '"' && name[n - 1] == '"';
}

vstring toVstring(const std::string& s) {
    return vstring(s.data(), static_cast<int>(s.size()));
}

vstring& tempFrom(const std::string& s) {
    vstring& t = nextTempString();
    t.clear();
    if (!s.empty()) t.assign(toVstring(s));
    return t;
}

// Sets the name to s, in double quotes when quoted.
void assignKeepingQuotes(vstring& name, const std::string& s, bool quoted) {
    name = toVstring(quoted ? "\"" + s + "\"" : s);
}

std::size_t lastSeparator(const std::string& s) {
    for (std::size_t i = s.size(); i > 0; --i)
        if (isPathSeparator(s[i - 1])) return i - 1;
    return std::string::npos;
}

bool hasDrive(const std::string& s) {
    return s.size() >= 2 && isLetter(s[0]) && s[1] == ':';
}

bool isNetworkPath(const std::string& s) {
    return s.size() >= 2 && isPathSeparator(s[0]) && isPathSeparator(s[1]);
}

// The separator a folder uses: its last one, "/" when it has none.
char separatorOf(const std::string& folder) {
    std::size_t i = lastSeparator(folder);
    return i == std::string::npos ? '/' : folder[i];
}

// The length of the folder part: up to and including the last separator,
// then up to and including a ":" of what follows that is not part of "::".
std::size_t folderLength(const std::string& s) {
    std::size_t sep = lastSeparator(s);
    std::size_t start = sep == std::string::npos ? 0 : sep + 1;
    for (std::size_t i = start; i < s.size(); ++i) {
        if (s[i] != ':') continue;
        bool before = i > start && s[i - 1] == ':';
        bool after = i + 1 < s.size() && s[i + 1] == ':';
        if (!before && !after) return i + 1;
        if (after) ++i;
    }
    return start;
}

// Where the extension of the file name starts (its "."), or npos: the last
// "." after the last separator with at most three characters after it.
std::size_t extensionStart(const std::string& s) {
    std::size_t dot = s.rfind('.');
    if (dot == std::string::npos) return dot;
    std::size_t sep = lastSeparator(s);
    if (sep != std::string::npos && sep > dot) return std::string::npos;
    if (s.size() - dot - 1 > 3) return std::string::npos;
    return dot;
}

bool equalIgnoringCase(const std::string& a, const char* b) {
    return platform::namesEqualIgnoringCase(a, b);
}

std::string resolvedSteps(const std::string& name, bool& changed) {
    vstring v = toVstring(name);
    resolveParentDirs(v);
    changed = !errorPending();
    return std::string(v.text(), static_cast<std::size_t>(v.length()));
}

} // namespace

// ---- the data folder ----

vstring& currentDataFolder() {
    std::string folder;
    if (commandServices().dataFolder) folder = commandServices().dataFolder();
    if (folder.empty() && quarixIni != nullptr && !quarixIni->dataPath.empty())
        folder = quarixIni->dataPath.text();
    // Empty when the documents folder is gone too: names are then refused
    // (makeFullPath) rather than taken from the root or the process's own
    // folder.
    if (folder.empty()) folder = platform::specialFolder(platform::SpecialFolder::Documents);
    return tempFrom(folder);
}

// ---- parts of a name ----

vstring& directoryPart(const vstring& name) {
    if (errorPending()) return nextTempString().clear();
    bool resolved = false;
    std::string s = resolvedSteps(unquoted(name), resolved);
    if (!resolved) return nextTempString().clear();
    return tempFrom(s.substr(0, folderLength(s)));
}

vstring& extensionPart(const vstring& name) {
    if (errorPending()) return nextTempString().clear();
    std::string s = unquoted(name);
    std::size_t dot = extensionStart(s);
    return tempFrom(dot == std::string::npos ? std::string() : s.substr(dot));
}

void toBaseName(vstring& name) {
    bool resolved = false;
    std::string s = resolvedSteps(unquoted(name), resolved);
    std::size_t sep = lastSeparator(s);
    if (sep != std::string::npos) s.erase(0, sep + 1);
    if (hasDrive(s) && !(s.size() >= 3 && s[2] == ':')) s.erase(0, 2);
    std::size_t dot = extensionStart(s);
    if (dot != std::string::npos) s.erase(dot);
    name = toVstring(s);
}

bool hasBaseName(const vstring& name) {
    vstring base(name);
    toBaseName(base);
    return !base.empty();
}

void toFileName(vstring& name) {
    bool quoted = isQuoted(name);
    std::string s = unquoted(name);
    s.erase(0, folderLength(s));
    assignKeepingQuotes(name, s, quoted);
}

void removeExtension(vstring& name) {
    bool quoted = isQuoted(name);
    std::string s = unquoted(name);
    std::size_t dot = extensionStart(s);
    if (dot != std::string::npos) s.erase(dot);
    assignKeepingQuotes(name, s, quoted);
}

void splitDatabaseName(const vstring& text, vstring& name, vstring& database) {
    std::string s(text.text(), static_cast<std::size_t>(text.length()));
    std::size_t at = s.find("::");
    if (at == std::string::npos) {
        name = text;
        database.clear();
        return;
    }
    database = toVstring(s.substr(0, at));
    name = toVstring(s.substr(at + 2));
}

vstring& actualFileName(const vstring& name) {
    std::string s = unquoted(name);
    std::string onDisk = platform::resolveFileName(s);
    if (s.empty() || !platform::pathExists(onDisk)) return tempFrom(s);
    std::size_t diskSep = lastSeparator(onDisk);
    std::string stored = diskSep == std::string::npos ? onDisk : onDisk.substr(diskSep + 1);
    std::size_t sep = lastSeparator(s);
    return tempFrom((sep == std::string::npos ? std::string() : s.substr(0, sep + 1)) + stored);
}

// ---- completing names ----

void resolveParentDirs(vstring& name) {
    // Only a name that starts with ".." needs the data folder, which takes
    // a look at the file system to find.
    const char* s = name.text();
    if (name.length() < 2 || s[0] != '.' || s[1] != '.') return;
    resolveParentDirs(name, currentDataFolder());
}

void resolveParentDirs(vstring& name, const vstring& folderText) {
    std::string s(name.text(), static_cast<std::size_t>(name.length()));
    auto isStep = [&s](std::size_t at) {
        return at + 1 < s.size() && s[at] == '.' && s[at + 1] == '.' &&
               (at + 2 == s.size() || isPathSeparator(s[at + 2]));
    };
    if (!isStep(0)) return;
    int steps = 1;
    std::size_t rest = 2;
    while (rest < s.size() && isPathSeparator(s[rest]) && isStep(rest + 1)) {
        ++steps;
        rest += 3;
    }
    std::string folder(folderText.text(), static_cast<std::size_t>(folderText.length()));
    std::string kept = folder;
    if (!kept.empty() && isPathSeparator(kept.back())) kept.pop_back();
    for (int i = 0; i < steps; ++i) {
        std::size_t sep = lastSeparator(kept);
        if (sep == std::string::npos) {
            raiseErrorArgs(err::IllegalPath, vstring(), name);
            return;
        }
        kept.erase(sep);
    }
    std::string tail = s.substr(rest);
    // Climbing to the root of this system's file system leaves its separator.
    if (kept.empty() && tail.empty()) kept = folder.substr(0, 1);
    name = toVstring(kept + tail);
}

void makeFullPath(vstring& name) {
    if (errorPending()) return;
    const vstring folder(currentDataFolder());
    std::string n = unquoted(name);
    if (folder.empty() && !(n.size() >= 1 && isPathSeparator(n[0]))) {
        raiseErrorArgs(err::PathOrFileNotFound, vstring(), toVstring(n));
        return;
    }
    makeFullPath(name, folder);
}

void makeFullPath(vstring& name, const vstring& folderText) {
    if (errorPending()) return;
    vstring copy = toVstring(unquoted(name));
    if (folderText.empty())
        resolveParentDirs(copy);
    else
        resolveParentDirs(copy, folderText);
    if (errorPending()) return;
    std::string n(copy.text(), static_cast<std::size_t>(copy.length()));
    std::string f(folderText.text(), static_cast<std::size_t>(folderText.length()));
    if (!n.empty() && isPathSeparator(n[0]) && !isNetworkPath(n)) {
        if (hasDrive(f)) {
            n = f.substr(0, 2) + n;
        } else if (isNetworkPath(f)) {
            std::size_t end = f.size();
            for (std::size_t i = 2; i < f.size(); ++i) {
                if (isPathSeparator(f[i])) {
                    end = i;
                    break;
                }
            }
            n = f.substr(0, end) + n;
        }
        // A folder of this system has no drive: the name stands from the root.
    } else if (!((hasDrive(n) && (hasDrive(f) || isNetworkPath(f))) || isNetworkPath(n) ||
                 f.empty())) {
        // A drive is a text rule of drive folders only: beside a folder of
        // this system, "a:b" is a relative name like any other.
        if (!isPathSeparator(f.back())) f.push_back(separatorOf(f));
        n = f + n;
    }
    name = toVstring(n);
}

void ensureExtension(vstring& name, const char* extension) {
    std::string s = unquoted(name);
    if (extension != nullptr && *extension != '\0') {
        std::size_t dot = extensionStart(s);
        std::string current = dot == std::string::npos ? std::string() : s.substr(dot);
        if (!equalIgnoringCase(current, extension)) s += extension;
    }
    name = toVstring(s);
}

void makeFullFileName(vstring& name, const char* extension) {
    if (errorPending()) return;
    makeFullPath(name);
    if (errorPending()) return;
    ensureExtension(name, extension);
}

// ---- files on disk ----

bool fileExists(const vstring& name) {
    std::string s = unquoted(name);
    if (s.empty()) return false;
    std::size_t dot = extensionStart(s);
    if (dot != std::string::npos && equalIgnoringCase(s.substr(dot), ".QDB")) {
        DBIOSpecification database(toVstring(s));
        return database.connect(false) >= 0;
    }
    return platform::fileExists(s);
}

bool isDirectory(const vstring& name) {
    return platform::isDirectory(unquoted(name));
}

bool deleteFile(const vstring& name) {
    return platform::deleteFile(unquoted(name)) == platform::FileError::None;
}

bool removeFileByName(const vstring& name) {
    FileSpecification file(name);
    return file.removeFile();
}

vstring& backupFileName(const vstring& name) {
    std::string s = unquoted(name);
    std::size_t dot = s.rfind('.');
    std::size_t sep = lastSeparator(s);
    if (dot == std::string::npos || (sep != std::string::npos && sep > dot))
        s += ".~";
    else if (dot + 1 == s.size())
        s += "~";
    else
        s[dot + 1] = '~';
    return tempFrom(s);
}

// The backups work on files of the disk whatever their extension, so they
// ask the file system directly rather than the database layer.
bool renameToBackup(const vstring& name) {
    std::string s = unquoted(name);
    if (s.empty() || !platform::fileExists(s)) return false;
    std::string backup(backupFileName(name).text());
    if (platform::fileExists(backup)) platform::deleteFile(backup);
    return platform::renameFile(s, backup, true) == platform::FileError::None;
}

bool backUpFile(const vstring& name) {
    std::string s = unquoted(name);
    if (s.empty() || !platform::fileExists(s)) return false;
    std::string backup(backupFileName(name).text());
    return platform::linkOrCopyFile(s, backup) == platform::FileError::None;
}

bool restoreFromBackup(const vstring& name) {
    std::string s = unquoted(name);
    std::string backup(backupFileName(name).text());
    if (!platform::fileExists(backup)) return false;
    if (platform::fileExists(s)) platform::deleteFile(s);
    return platform::renameFile(backup, s, true) == platform::FileError::None;
}

void raiseUnableToWrite(const vstring& name, platform::FileError kind) {
    if (errorPending()) return;
    vstring shown = toVstring(unquoted(name));
    if (kind == platform::FileError::NotAFile) {
        shown.appendText(" is not a regular file (a pipe, a device or a socket): it is not replaced");
        raiseErrorArgs(err::MessageInArgument, shown, vstring());
        return;
    }
    raiseErrorArgs(err::UnableToOpenFile, vstring(), shown);
}

bool checkWritableTarget(const vstring& name) {
    if (errorPending()) return false;
    const platform::FileError kind = platform::checkReplaceableTarget(unquoted(name));
    if (kind == platform::FileError::None) return true;
    raiseUnableToWrite(name, kind);
    return false;
}

bool confirmOverwrite(const vstring& name) {
    if (errorPending()) return false;
    if (programRunning()) return true;
    if (!fileExists(name)) return true;
    vstring question = toVstring(unquoted(name));
    question.appendText(" already exists. Overwrite? ");
    int answer = askQuestion("YNQuestion", question);
    return answer != ui::IdNo && answer != ui::IdCancel;
}

int fileTypeOf(const vstring& name) {
    std::string s = unquoted(name);
    if (s.size() >= 4 && s.compare(s.size() - 4, 4, "macw") == 0) return FileKindMacWorkfile;
    std::size_t dot = extensionStart(s);
    if (dot != std::string::npos) {
        std::string ext = s.substr(dot);
        static const struct {
            const char* extension;
            int kind;
        } kinds[] = {{".MAC", FileKindMacWorkfile}, {".WF", FileKindDosWorkfile},
                     {".WF1", FileKindWorkfile},    {".QDB", FileKindDatabase},
                     {".PRG", FileKindProgram},     {".TXT", FileKindText}};
        for (const auto& k : kinds)
            if (equalIgnoringCase(ext, k.extension)) return k.kind;
    }
    return FileKindText;
}

// ---- reading text lines ----

int readTextLine(FileSpecification& file, vstring& line, bool reportEnd) {
    line.clear();
    if (errorPending()) return -1;
    if (!file.isOpen()) {
        file.checkStream(FileSpecification::CheckRead);
        return -1;
    }
    std::string text;
    while (!errorPending() && !file.atEnd() && !file.streamFailed() && file.peekChar() != '\n') {
        // One piece of at most 256 characters; the line feed stays unread.
        for (int i = 0; i < 256; ++i) {
            int c = file.peekChar();
            if (c < 0 || c == '\n') break;
            text.push_back(static_cast<char>(file.getChar()));
        }
        if (file.peekChar() < 0) break;
    }
    line = toVstring(text);
    if (reportEnd && file.atEnd() && text.empty() && !errorPending())
        raiseErrorArgs(err::UnexpectedEndOfFile, vstring(), file.path());
    if (file.streamFailed() && !errorPending())
        raiseErrorArgs(err::ErrorReadingFile, vstring(), file.path());
    if (errorPending() || file.atEnd()) return -1;
    file.getChar(); // the line feed
    if (!file.streamFailed() && !file.atEnd() && file.peekChar() == '\r') return file.getChar();
    return file.peekChar();
}

// ---- byte order ----

namespace {

void reverseBytes(unsigned char* p, int size) {
    std::reverse(p, p + size);
}

void swapAt(void* base, std::size_t offset, int size) {
    reverseBytes(static_cast<unsigned char*>(base) + offset, size);
}

} // namespace

int swapBytes(int itemSize, void* data, int count) {
    if (errorPending()) return pendingErrorCode();
    if (itemSize > 1 && data != nullptr) {
        auto* p = static_cast<unsigned char*>(data);
        for (int i = 0; i < count; ++i)
            reverseBytes(p + static_cast<std::size_t>(i) * itemSize, itemSize);
    }
    return count;
}

int swapBytesIf(bool flag, int itemSize, void* data, int count) {
    if (!flag) return count;
    return swapBytes(itemSize, data, count);
}

void writeInt16Swapped(IOSpecification& stream, std::int16_t value) {
    unsigned char bytes[2];
    std::memcpy(bytes, &value, sizeof bytes);
    reverseBytes(bytes, 2);
    stream.write(bytes, sizeof bytes);
}

void writeInt32Swapped(IOSpecification& stream, std::int32_t value) {
    unsigned char bytes[4];
    std::memcpy(bytes, &value, sizeof bytes);
    reverseBytes(bytes, 4);
    stream.write(bytes, sizeof bytes);
}

void writeFloat32Swapped(IOSpecification& stream, float value) {
    unsigned char bytes[4];
    std::memcpy(bytes, &value, sizeof bytes);
    reverseBytes(bytes, 4);
    stream.write(bytes, sizeof bytes);
}

void convertMacTimesIf(bool flag, void* times, int count) {
    if (!flag || times == nullptr) return;
    auto* p = static_cast<unsigned char*>(times);
    for (int i = 0; i < count; ++i, p += 4) {
        reverseBytes(p, 4);
        std::uint32_t seconds;
        std::memcpy(&seconds, p, 4);
        auto shifted =
            static_cast<std::uint32_t>(static_cast<std::int64_t>(seconds) - MacEpochShift);
        std::memcpy(p, &shifted, 4);
    }
}

void swapDirLinkIf(bool flag, void* link) {
    if (!flag) return;
    swapAt(link, 0, 2);
    for (std::size_t offset : {2, 6, 10, 14})
        swapAt(link, offset, 4);
}

void swapDirEntryIf(bool flag, void* entry) {
    if (!flag) return;
    swapDirLinkIf(true, entry);
    swapAt(entry, 50, 4);
    convertMacTimesIf(true, static_cast<unsigned char*>(entry) + 54, 1);
    swapAt(entry, 58, 2);
}

void swapFiveInt32If(bool flag, void* values) {
    swapBytesIf(flag, 4, values, 5);
}

void swapPageRangeIf(bool flag, void* range) {
    if (!flag) return;
    for (std::size_t offset : {0, 2, 4})
        swapAt(range, offset, 2);
    for (std::size_t offset : {6, 10, 14})
        swapAt(range, offset, 4);
}

void swapWorkfileHeaderIf(bool flag, void* header) {
    if (!flag) return;
    for (std::size_t offset : {34, 36, 46})
        swapAt(header, offset, 2);
    for (std::size_t offset : {38, 42, 114, 118, 140})
        swapAt(header, offset, 4);
    swapDirLinkIf(true, static_cast<unsigned char*>(header) + 70);
    swapPageRangeIf(true, static_cast<unsigned char*>(header) + 122);
}

bool swapDirectoryPageIf(bool flag, void* page, std::size_t size) {
    if (!flag) return true;
    if (page == nullptr || size < DirectoryHeadSize) return false;
    auto* p = static_cast<unsigned char*>(page);
    swapAt(p, 0, 4);
    swapAt(p, 4, 4);
    swapDirLinkIf(true, p + 12);
    std::int32_t first, last;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + 4, 4);
    std::int64_t count = static_cast<std::int64_t>(last) - first + 1;
    if (count < 0) return false;
    if (static_cast<std::uint64_t>(count) > (size - DirectoryHeadSize) / DirEntrySize) return false;
    for (std::int64_t i = 0; i < count; ++i)
        swapDirEntryIf(true, p + DirectoryHeadSize + static_cast<std::size_t>(i) * DirEntrySize);
    return true;
}
