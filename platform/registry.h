// registry.h - the per-user registry: a tree of keys with named values.
//
// The engine keeps a few folder settings and its file associations in a
// registry of keys addressed by "\"-separated paths below four roots. Here
// the whole registry is one text file, the store, in the per-user
// application-data folder (folders.h): "quarix-registry.txt". Every change
// reads the store under a lock, edits it and writes it back atomically
// (files.h), so two running programs never lose each other's changes and a
// crash never leaves half a store. The class-root keys live in the same
// store; nothing outside the program reads them.
//
// Key and value names are matched without regard to letter case and keep
// the spelling they were created with. The value with the empty name is a
// key's default value. A value is a string or a 32-bit unsigned integer.
// Empty components of a path (a doubled or final "\") are skipped; the
// empty path is the root itself.
//
// A missing store reads as empty. A store that does not start with the
// store's first line reads as empty too; its bytes are kept beside it as
// "quarix-registry.txt.bad" when the next change replaces it. Inside a good
// store, a line that makes no sense is skipped. Nothing here ever raises an
// error or crashes on a bad file: operations answer true or false.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RegistryRoot { LocalMachine, ClassesRoot, Users, CurrentUser };
enum class RegistryType { Missing, String, Integer };

// "HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT", "HKEY_USERS", "HKEY_CURRENT_USER",
// matched exactly (letter case included).
bool registryRootFromName(std::string_view name, RegistryRoot& root);
const char* registryRootName(RegistryRoot root);

// The store's file name (engine text).
std::string registryStorePath();

bool registryKeyExists(RegistryRoot root, std::string_view path);
// Creates the key and every missing key above it; true when it exists after.
bool createRegistryKey(RegistryRoot root, std::string_view path);
// Deletes a key with everything below it; false when it is missing or is a root.
bool deleteRegistryKey(RegistryRoot root, std::string_view path);

RegistryType registryValueType(RegistryRoot root, std::string_view path, std::string_view name);
// False when the key or value is missing or the value has the other type.
bool readRegistryString(RegistryRoot root, std::string_view path, std::string_view name,
                        std::string& text);
bool readRegistryInteger(RegistryRoot root, std::string_view path, std::string_view name,
                         std::uint32_t& value);
// Set a value (replacing one of the same name of either type), creating
// missing keys along the path; false when the store could not be written.
bool writeRegistryString(RegistryRoot root, std::string_view path, std::string_view name,
                         std::string_view text);
bool writeRegistryInteger(RegistryRoot root, std::string_view path, std::string_view name,
                          std::uint32_t value);
// False when the value was missing or the store could not be written.
bool deleteRegistryValue(RegistryRoot root, std::string_view path, std::string_view name);

// Names directly below a key, in the order they were created.
std::vector<std::string> registrySubkeyNames(RegistryRoot root, std::string_view path);
std::vector<std::string> registryValueNames(RegistryRoot root, std::string_view path);

} // namespace platform
