// registry_access.h - registry values by path text, the program's folder settings, file types.
//
// Callers address a registry key by one path text whose first component
// names the root ("HKEY_CURRENT_USER\Software\Brenmoor\Quarix"); only
// string values are read and written. The program key holds the folder
// settings "IniPath", "DBIniPath" and "TempPath" that the settings load
// reads (settings.h) and the folders dialog writes.
//
// `registerFileAssociations` records a file type in the class root of the
// registry store and makes it work on this desktop: it writes a
// freedesktop application entry ("applications/quarix.desktop") and a MIME
// package ("mime/packages/quarix.xml") under the per-user data folder,
// rebuilt from every type the program has registered so far. An extension
// already associated in the store (by this program or another) is left as
// it is.
//
// None of these operations raises an error: they answer true or false and
// the callers fall back to their defaults.
#pragma once

#include "core/vstring.h"

#include <string>

// The program's own key.
inline constexpr const char* ProgramRegistryKey = "HKEY_CURRENT_USER\\Software\\Brenmoor\\Quarix";

// Limits of a key path: a component has at most 127 characters, and at
// most seven keys lie below the root.
constexpr int MaxRegistryComponentLength = 127;
constexpr int MaxRegistryDepth = 7;

// The string value of a key; false when the path is bad, the key or value
// is missing, the value is not a string, or it does not fit the text
// scratch area. `out` is left unchanged on failure.
bool readRegistryValue(const char* keyPath, const char* valueName, vstring& out);
// Sets a string value, creating missing keys along the path.
bool writeRegistryValue(const char* keyPath, const char* valueName, const char* text);

// The same under the program key.
bool readRegistrySetting(const char* valueName, vstring& out);
bool writeRegistrySetting(const char* valueName, const char* text);

// Registers extension (".wf1") as type typeName ("Quarix.Workfile") with a
// description and icon index, and with the open command when openCommand
// is set. Does nothing while an error is pending or when the extension is
// associated already.
void registerFileAssociations(const char* extension, const char* typeName, const char* description,
                              int iconIndex, bool openCommand);

// The program's file types: workfiles, programs, databases and the three
// kinds of database index file. The frame calls this once at start-up.
void registerProgramFileTypes();

// The command the associations run: the program folder and the program's
// file name.
std::string programCommand();
// The MIME type a registered type name stands for on this desktop
// ("Quarix.Workfile" -> "application/x-quarix-workfile").
std::string mimeTypeForTypeName(const std::string& typeName);
