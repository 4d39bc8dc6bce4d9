// database_spec.h - database specifications, their resolution, and the registry of databases.
//
// Every command that touches a database names it by a text: an alias, a
// file path or "_DEF_DB_" (the default database), optionally followed by
// "::". `resolveDatabaseSpec` turns the text, with the command's connection
// options D=, P=, S=, T= and U=, into a `DBSpec` (core/settings.h's
// `DatabaseSpec`: name is the alias, word2 the search flag, word3 the
// temporary flag): a registered database by alias or path, an open one,
// the default database, or a new temporary specification that lives until
// `releaseTemporaryDatabases` at the end of the command.
//
// The registry (`qxDBRegistry`) is the user's list of known databases and
// two search settings, kept in "qxDB.ini" in the settings folder: the lines
// "Search=n" and "DefDB=n", then one line per database with seven fields:
// path, alias, T or F (searched), format, server, user and the password
// field. Passwords are never written: the field is always "" (a
// scrambled password read from an older file is kept for this run only).
// Database paths are compared ignoring letter case but opened as given.
#pragma once

#include "core/settings.h"
#include "core/vstring.h"

#include <memory>
#include <string>
#include <vector>

using DBSpec = DatabaseSpec;

// The alias that names the default database.
inline constexpr const char* DefaultDatabaseText = "_DEF_DB_";

inline bool specIsTemporary(const DBSpec& spec) {
    return spec.word3 != 0;
}
inline bool specSearched(const DBSpec& spec) {
    return spec.word2 != 0;
}

// The default database: the settings' record, or one kept for the run
// when there is no settings object (a headless run).
DBSpec& defaultDatabaseRecord();
void setDefaultDatabaseSpec(const DBSpec& spec);

// ---- formats ----

// 1 for server formats, else the library's kind (0 file, 2 link).
int formatKind(int code);
bool isFileDatabaseFormat(int code);
// The format the extension of a name designates, 0 for none.
int formatOfFileName(const vstring& name);
// Adds the format's default extension to a path (format 2 only to a name
// without one); the path keeps its letter case.
void addDefaultDatabaseExtension(vstring& path, int type);

// ---- the lists ----

// The specifications of this command's temporaries (and, later, of open
// databases).
std::vector<std::unique_ptr<DBSpec>>& openDatabaseSpecs();

// An alias made from a text (the base name's letters, then digits, "_" and
// "$", at most min(maxLength, 15)); "DB" when none. In use by the registry
// or an open specification: strict raises 827, else 1, 2, ... is appended.
vstring makeDatabaseAlias(const vstring& text, bool strict, int maxLength);
// Completes a record (default extension, registered values, alias); false
// for an empty path or with an error pending.
bool completeDatabaseSpec(DBSpec& spec);
DBSpec* findDatabaseSpecByAlias(const vstring& text, bool withDefault);
DBSpec* findDatabaseSpecByPath(const vstring& text);
// A trailing "::" is removed from the text.
DBSpec* findDatabaseSpec(vstring& text);
// Never null: the found record, a new temporary one, or the default.
DBSpec* resolveDatabaseSpec(const vstring& text, const vstring* options, int optionCount);
// The alias the text resolves to (resolve) or is found as; empty when none.
vstring databaseNameFor(const vstring& text, bool resolve);
// The end of a command (and the start of the next one): drops the
// temporary specifications and closes the database connections kept for a
// later open.
void releaseTemporaryDatabases();

// ---- the registry ----

// One database connected in this run: the user name and password that
// last worked, and its object alias map (a library handle, -1 until the
// map is first wanted; loaded then from the alias file).
struct DBConnection {
    DBSpec spec;
    int aliasMap = -1;
    std::string aliasMapFailure; // why the map could not be loaded
};

// The alias map of the connection record of that database (made and
// loaded from the alias file when first wanted); -1 when the database was
// never connected in this run or the map cannot be had. A damaged section
// of the alias file gives no map (so that nothing overwrites it), and the
// failure's text is kept in the record.
int connectionAliasMap(const DBSpec& spec);
// The text of the failure that left the database without an alias map;
// empty when none.
std::string connectionAliasMapFailure(const DBSpec& spec);

class qxDBRegistry {
  public:
    qxDBRegistry();
    // Reads "qxDB.ini" of the settings folder; a missing or damaged file
    // gives an empty registry.
    void read();
    void readFile(const std::string& path);
    // Writes the file; false (error pending) on failure.
    bool write();
    bool writeFile(const std::string& path);
    std::string fileName() const;

    int findAlias(const vstring& text) const;
    int findPath(const vstring& text) const;
    // Adds a completed entry; 827 for an alias in use.
    bool addEntry(const DBSpec& spec);
    // Replaces entry i with a completed specification; 827 when the alias
    // is another entry's. Nothing changes on failure.
    bool replaceEntry(int i, const DBSpec& spec);
    void removeAt(int i);
    // The registry entry dialog prefilled from a specification; on OK the
    // entry is added, or replaces the one with its alias. The file is not
    // written here. True when the registry changed.
    bool editEntryFor(const DBSpec& spec);
    // The search list again from the entries' search flags.
    void rebuildSearchList();
    // Forgets the databases connected in this run, with their alias maps.
    void clearConnections();

    std::vector<std::unique_ptr<DBSpec>> entries;
    int search = 0;
    int defaultPlace = 2;
    std::vector<std::string> searchList;
    std::vector<DBConnection> connections;
};

qxDBRegistry& databaseRegistry();

// One registry line and back. The password field is always written empty.
std::string formatRegistryEntry(const DBSpec& spec);
void parseRegistryEntry(DBSpec& spec, const std::string& line);

// Installs the database services of core/engine_services.h.
void installDatabaseServices();
