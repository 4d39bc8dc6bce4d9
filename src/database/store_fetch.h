// store_fetch.h - STORE, FETCH, UPDATE, the copy out of a database, and DB/DBCREATE in programs.
//
// STORE writes workfile objects into databases, each as one blob in the
// single-object format (nobject::store); a series goes without its leading
// and trailing NA observations, and meets a stored series of its name by
// merging (in a program, or after the answer Merge) or by replacing it.
// FETCH reads stored objects into a holding workfile (`fetchStoredObject`)
// and moves them into the active one with frequency conversion
// (`HelperWF::moveIntoWorkfile`); "::NAME" searches the registered
// databases in the registry's order. Names not found are collected and
// reported once: 182 for one, 478 with the count and the names for several.
// The command layer hands each command over as a `DatabaseCommand`.
#pragma once

#include "core/vstring.h"

#include <cstdint>

struct DatabaseCommand {
    vstring word;                        // the command word, upper case
    const vstring* options = nullptr;    // 20 options, upper case
    const vstring* rawOptions = nullptr; // the same as typed
    vstring args;                        // the arguments, upper case
    vstring rawArgs;                     // as typed
};

// The answers of the store and fetch questions; 7 between commands.
extern int storeFetchAnswer;

// Options C= and the words A, AVERAGE, S, SUM, F, FIRST, L, LAST of the
// first four options; 806 with "C=" and the value for a bad C= text.
std::uint16_t parseConversionOption(const vstring* options);

// "db::name" into name and database (database alias); true with "::".
bool parseStoreFetchName(const vstring& text, vstring& name, vstring& database);

// The collector of names not found during one command.
struct FetchErrHolder {
    int count = 0;
    vstring names;
    vstring firstArgument;
    vstring secondArgument;
    int code = 0;
    void reset();
    void begin();
    void collect();
    void report();
};
extern FetchErrHolder fetchNotFound;

void runStoreCommand(const DatabaseCommand& command);
void runFetchCommand(const DatabaseCommand& command, bool update);
void runUpdateCommand(const DatabaseCommand& command);
// COPY DB::X NEW (patterns allowed in both).
void copyFromDatabase(const DatabaseCommand& command, const vstring& source,
                      const vstring& newName, bool overwrite);
// DB, DBOPEN, DBCREATE without a dialog or a window: the database is made
// (DB, DBCREATE) or checked (DBOPEN) and becomes the default database.
void runDbOpenCommand(const DatabaseCommand& command);
// DBDELETE, DBPACK, DBCOPY, DBRENAME.
void runDbFileCommand(const DatabaseCommand& command);
