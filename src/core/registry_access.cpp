// registry_access.cpp - registry values by path text and the program's file associations.
//
// The path walk checks the limits of the path text (root name, component
// length, depth) before the store is touched; the store itself
// (platform/registry.h) never fails on a bad file. Associations are kept in
// the store's class root as the program's other platforms keep them, and the
// desktop files are rebuilt from the store after every registration, so they
// always describe every type this program registered.
#include "core/registry_access.h"

#include "core/pending_error.h"
#include "core/settings.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/registry.h"

#include <string_view>
#include <vector>

namespace {

struct RegistryPath {
    platform::RegistryRoot root = platform::RegistryRoot::CurrentUser;
    std::string below; // the components after the root, "\"-separated
};

// Splits a path text into its root and the rest; false when the root name is
// unknown or the path breaks a limit.
bool parseKeyPath(const char* text, RegistryPath& path) {
    if (!text) return false;
    std::string_view all(text);
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    for (;;) {
        std::size_t end = all.find('\\', at);
        std::string_view part = all.substr(at, end == std::string_view::npos ? end : end - at);
        if (static_cast<int>(part.size()) > MaxRegistryComponentLength) return false;
        parts.push_back(part);
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    if (!platform::registryRootFromName(parts[0], path.root)) return false;
    int depth = 0;
    path.below.clear();
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].empty()) continue; // a doubled or final "\" opens no further key
        if (++depth > MaxRegistryDepth) return false;
        if (!path.below.empty()) path.below += '\\';
        path.below += parts[i];
    }
    return true;
}

int scratchLimit() {
    return textScratch.capacity > 0 ? textScratch.capacity : TextScratch::StartCapacity;
}

bool readClassValue(const std::string& key, std::string& text) {
    return platform::readRegistryString(platform::RegistryRoot::ClassesRoot, key, "", text);
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Texts in the desktop files are UTF-8; the engine's are code-page bytes.
// Only the ASCII part of a description is kept.
std::string asciiOnly(const std::string& text) {
    std::string out;
    for (char c : text)
        out +=
            static_cast<unsigned char>(c) < 0x80 && static_cast<unsigned char>(c) >= 0x20 ? c : '?';
    return out;
}

std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (char c : asciiOnly(text)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// One argument of an Exec line: quoted, with the characters the desktop
// entry rules reserve inside quotes escaped; then escaped again as a
// string value (backslash doubled) and with "%" doubled.
std::string execArgument(const std::string& systemName) {
    std::string quoted = "\"";
    for (char c : systemName) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string out;
    for (char c : quoted) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '%')
            out += "%%";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

struct RegisteredType {
    std::string name;
    std::string description;
    bool opens = false;
    std::vector<std::string> extensions;
};

// The types this program registered: those whose icon names its command.
std::vector<RegisteredType> registeredTypes(const std::string& command) {
    using platform::RegistryRoot;
    std::vector<RegisteredType> types;
    std::vector<std::string> keys = platform::registrySubkeyNames(RegistryRoot::ClassesRoot, "");
    for (const std::string& key : keys) {
        if (key.empty() || key[0] == '.') continue;
        std::string icon;
        if (!readClassValue(key + "\\DefaultIcon", icon) || !startsWith(icon, command + ","))
            continue;
        RegisteredType type;
        type.name = key;
        readClassValue(key, type.description);
        std::string open;
        type.opens =
            readClassValue(key + "\\shell\\open\\command", open) && open == command + " %1";
        types.push_back(type);
    }
    for (const std::string& key : keys) {
        if (key.size() < 2 || key[0] != '.') continue;
        std::string typeName;
        if (!readClassValue(key, typeName)) continue;
        for (RegisteredType& type : types)
            if (platform::namesEqualIgnoringCase(type.name, typeName))
                type.extensions.push_back(key.substr(1));
    }
    return types;
}

bool writeDesktopFiles(const std::string& command) {
    std::string data = platform::specialFolder(platform::SpecialFolder::LocalData);
    if (data.empty()) return false;
    std::vector<RegisteredType> types = registeredTypes(command);

    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    std::string mimeList;
    for (const RegisteredType& type : types) {
        std::string mime = mimeTypeForTypeName(type.name);
        xml += "  <mime-type type=\"" + xmlEscaped(mime) + "\">\n";
        xml += "    <comment>" + xmlEscaped(type.description) + "</comment>\n";
        for (const std::string& extension : type.extensions)
            xml += "    <glob pattern=\"*." + xmlEscaped(extension) + "\"/>\n";
        xml += "  </mime-type>\n";
        if (type.opens) mimeList += mime + ";";
    }
    xml += "</mime-info>\n";

    std::string desktop = "[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.0\n"
                          "Name=Quarix\n"
                          "Comment=Econometrics and statistics workbench\n"
                          "Exec=" +
                          execArgument(platform::toSystemName(command)) +
                          " %f\n"
                          "Icon=quarix\n"
                          "Terminal=false\n"
                          "Categories=Science;Math;Education;\n"
                          "MimeType=" +
                          mimeList + "\n";

    bool ok = platform::makeFolders(data + "/mime/packages") == platform::FileError::None &&
              platform::writeFileAtomically(data + "/mime/packages/quarix.xml", xml) ==
                  platform::FileError::None;
    ok = platform::makeFolders(data + "/applications") == platform::FileError::None &&
         platform::writeFileAtomically(data + "/applications/quarix.desktop", desktop) ==
             platform::FileError::None &&
         ok;
    return ok;
}

} // namespace

bool readRegistryValue(const char* keyPath, const char* valueName, vstring& out) {
    RegistryPath path;
    if (!parseKeyPath(keyPath, path)) return false;
    std::string text;
    if (!platform::readRegistryString(path.root, path.below, valueName ? valueName : "", text))
        return false;
    // The value and its terminating NUL must fit the scratch area.
    if (text.size() + 1 > static_cast<std::size_t>(scratchLimit())) return false;
    out = vstring(text.data(), static_cast<int>(text.size()));
    return true;
}

bool writeRegistryValue(const char* keyPath, const char* valueName, const char* text) {
    RegistryPath path;
    if (!parseKeyPath(keyPath, path)) return false;
    return platform::writeRegistryString(path.root, path.below, valueName ? valueName : "",
                                         text ? text : "");
}

bool readRegistrySetting(const char* valueName, vstring& out) {
    return readRegistryValue(ProgramRegistryKey, valueName, out);
}

bool writeRegistrySetting(const char* valueName, const char* text) {
    return writeRegistryValue(ProgramRegistryKey, valueName, text);
}

std::string programCommand() {
    std::string folder;
    if (quarixIni && !quarixIni->programFolder.empty())
        folder = quarixIni->programFolder.text();
    else if (!programFolder.empty())
        folder = programFolder;
    else
        folder = platform::executableFolder();
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder + "/quarix";
}

std::string mimeTypeForTypeName(const std::string& typeName) {
    std::string mime = "application/x-";
    for (char c : typeName) {
        if (c >= 'A' && c <= 'Z')
            mime += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '+')
            mime += c;
        else
            mime += '-';
    }
    return mime;
}

void registerFileAssociations(const char* extension, const char* typeName, const char* description,
                              int iconIndex, bool openCommand) {
    if (errorPending() || !extension || !typeName || !*extension || !*typeName) return;
    std::string command = programCommand();
    std::string extensionKey = std::string("HKEY_CLASSES_ROOT\\") + extension;
    vstring existing;
    if (readRegistryValue(extensionKey.c_str(), "", existing) && !existing.empty()) return;

    std::string typeKey = std::string("HKEY_CLASSES_ROOT\\") + typeName;
    std::string icon = command + "," + std::to_string(iconIndex);
    bool ok = writeRegistryValue(extensionKey.c_str(), "", typeName) &&
              writeRegistryValue(typeKey.c_str(), "", description ? description : "") &&
              writeRegistryValue((typeKey + "\\DefaultIcon").c_str(), "", icon.c_str());
    if (ok && openCommand)
        ok = writeRegistryValue((typeKey + "\\shell\\open\\command").c_str(), "",
                                (command + " %1").c_str());
    if (ok) writeDesktopFiles(command);
}

void registerProgramFileTypes() {
    struct FileType {
        const char* extension;
        const char* typeName;
        const char* description;
        int icon;
        bool opens;
    };
    static constexpr FileType Types[] = {
        {".wf1", "Quarix.Workfile", "Quarix Workfile", 1, true},
        {".prg", "Quarix.Program", "Quarix Program", 3, true},
        {".qdb", "Quarix.Database", "Quarix Database", 2, true},
        {".q0", "Quarix.IndexFile", "Quarix Index File", 4, false},
        {".q1a", "Quarix.IndexFile", "Quarix Index File", 4, false},
        {".q1b", "Quarix.IndexFile", "Quarix Index File", 4, false},
    };
    for (const FileType& type : Types)
        registerFileAssociations(type.extension, type.typeName, type.description, type.icon,
                                 type.opens);
}
