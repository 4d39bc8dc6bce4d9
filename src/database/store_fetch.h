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
// Without a database (option I, or no D= and no default database) each
// object has a file of its own in the data folder or the word's folder,
// named after it with its class's extension: a series as a series text file
// (".db", workfile/databank_text.h), any other object as an object file
// (".dbm" matrices, ".dbr" groups with their series, ".dbg", ".dbt", ...).
// FETCH of such a name tries ".DB", ".DBG", ".DBR", ".DBE", ".DBM", ".DBT",
// ".DBL", ".DBV", ".DBS", ".DBP" and no extension (a name with an extension
// of its own first); none gives error 40.
// The command layer hands each command over as a `DatabaseCommand`.
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

#include <cstdint>
#include <string>
#include <vector>

class qxDatabase;

class nobject;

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

// ---- group storage ----
//
// The group storage mode says what travels when a group is stored or
// fetched (the settings word "DB Storage Options", 238 by default):
// 0x001 the group and its series as one object (type 30), 0x002 the series
// as objects of their own, 0x004 the group definition (type 34), 0x008 ask
// before a store, 0x020 fetch the series, 0x040 fetch the definition, 0x080
// ask before a fetch, 0x100 single precision.
enum GroupStorageBits : int {
    GroupStoreOneObject = 0x001,
    GroupStoreSeries = 0x002,
    GroupStoreDefinition = 0x004,
    GroupStoreAsk = 0x008,
    GroupFetchSeries = 0x020,
    GroupFetchDefinition = 0x040,
    GroupFetchAsk = 0x080,
    GroupSinglePrecision = 0x100,
};

extern int groupStorageMode;
extern int groupStorageFixed;
extern int groupStorageDepth;

// A scoped guard that every STORE, FETCH and copy out of a database holds:
// the outermost one starts the mode from the settings word and lets a
// "G=" letter fix it (store D, L, S, T; fetch B, D, L); kind 1 (option I)
// fixes 0x061, kind 2 0x044. The last one to go restores the settings word.
class DBGrpStorageOption {
  public:
    DBGrpStorageOption(int direction, char letter, int kind);
    ~DBGrpStorageOption();
    DBGrpStorageOption(const DBGrpStorageOption&) = delete;
    DBGrpStorageOption& operator=(const DBGrpStorageOption&) = delete;
    // The mode, asked for once per command (dialog "DBGroupStore" or
    // "DBGroupFetch") when its ask bit is set, the mode is not fixed and no
    // program runs; Cancel raises 999 and answers 0.
    int resolveMode() const;
    int direction; // 1 store, 0 fetch
};

// The record of the group storage dialogs: one flag per control, in the
// order 1880; 1881, 1883, 1882, 1887; 1884, 1885, 1886, 1888; 1889; 1890.
struct DBStorageOptionsRecord {
    static constexpr int Controls[11] = {1880, 1881, 1883, 1882, 1887, 1884, 1885, 1886, 1888, 1889, 1890};
    std::int32_t flags[11] = {};
    std::int32_t& flag(int control);
};
extern DBStorageOptionsRecord dbStorageOptionsRecord;

class DBStorageOptionsDialog : public ResourceDialog {
  public:
    explicit DBStorageOptionsDialog(const char* resource);
    int execute() override;
};

// Fills the record from the mode, runs the dialog (resource "DBGroupStore",
// "DBGroupFetch" or "DBDefaultOpt") and, after OK, rebuilds the mode from
// the record; true on OK. A cleared ask box also clears its bit in the
// settings word.
bool runGroupStorageDialog(int& mode, const char* resource);
// The options menu's "Database Default Storage Options": the settings word
// in the "DBDefaultOpt" dialog, written to the settings file after OK.
void editDefaultGroupStorage();

// ---- the store and fetch dialogs ----

// The record of "QXDBStore", "QXDBSingleStore" and "QXDBFetch": 1161 the
// database alias or path, or the folder; 1160 the object names; 1163 the
// target list (its items and the chosen one); 1164 and 1165 the captions
// of the two fields.
struct StoreFetchRecord {
    static constexpr std::size_t DatabaseLength = 255; // 256 bytes with the NUL
    static constexpr std::size_t NamesLength = 32243;  // 32244 bytes with the NUL
    vstring database;
    vstring names;
    vstring databaseCaption;
    vstring namesCaption;
    std::vector<std::string> targets;
    std::int32_t target = 0;       // "Database", ("Search Databases",) "Individual .DB? files"
    std::int32_t searchChosen = 0; // 1161 is off while the search is chosen
    std::int32_t pressed = 0;      // Yes to All (160), No (7) or Browse (1162) pressed
    std::int32_t closeForm = 0;    // set with pressed: the form closes
};
extern StoreFetchRecord storeFetchRecord;
// 1 when the last target chosen was a database or the search, 0 for
// individual files.
extern int storeFetchUseDatabase;

class StoreFetchDialog : public ResourceDialog {
  public:
    // The store dialogs (single: one object) or the fetch dialog; the
    // caption line above the names; search: the caller's search flag
    // (fetch only).
    StoreFetchDialog(bool store, bool single, const std::string& database, const std::string& folder,
                     const std::string& caption, bool* search);
    static StoreFetchDialog* active();
    void setupWindow() override;
    // Answers 1 (OK), 6 (Yes), 160 (Yes to All), 7 (No), 2 (Cancel) or
    // 1162 (Browse).
    int execute() override;
    // A new target (1163) or a button (160, 7, 1162) while the form is up.
    void controlNotified(int id);

  private:
    void onTargetChange();
    int individualIndex() const;
    bool store_;
    std::string database_;
    std::string folder_;
    std::string caption_;
    bool* search_;
    int shown_ = -1;
};

// Asks where to store an object (store, with its target text as names)
// or what to fetch: names out as the commands read them (for a database
// each name and a blank, for individual files each folder and name in
// double quotes and a blank), database
// in and out (an alias; empty for individual files or the search), search
// in and out. Returns the button: 1, 6 or 160 accept; 7 or 2 refuse (the
// names come back empty). Error 476 when a database target is accepted
// without a database.
int runStoreFetchDialog(vstring& namesOut, vstring& database, bool& search, bool store, const vstring& namesIn,
                        const nobject* object, bool single);

// Stores one object under the target "DATABASE::NAME" ("::NAME" or a
// plain name: the default database) with the answer of the questions so
// far (storeFetchAnswer's values); a group goes by the group storage mode.
// An empty target outside a program asks first, in the single-object
// store dialog for the default database and the object's own name; a
// refused dialog stores nothing and answers Cancel (2). Returns the
// updated answer.
int storeObjectToDatabase(nobject& object, const vstring& target, int answer, bool singlePrecision);
// Stores the first object that a holding workfile holds (a series read from
// a foreign databank over its own dates) into the database as
// "DATABASE::NAME", replacing what is there; the active workfile is the
// holding one meanwhile. Nothing is done when it holds none.
class HelperWF;
void storeHeldObjectToDatabase(HelperWF& holding, const vstring& database, const char* name);
// The answers storeObjectToDatabase takes and gives back.
enum StoreAnswer : int { StoreAnswerCancel = 2, StoreAnswerMerge = 102, StoreAnswerAll = 160 };
// DELETE of objects of a database ("" for the default database): a name
// with "*" or "?" is a pattern that deletes every match in one search; any
// other name deletes that one object (182 when it is not there).
void deleteFromDatabase(const vstring& database, const vstring& name);
// RENAME DB::OLD NEW inside one database ("" the default database): the
// record takes the new name, upper-cased (a database part on it does not
// count); with "*" or "?" in either name every matching record is renamed
// by the patterns. An open database object's listing follows.
void renameInDatabase(const vstring& database, const vstring& oldName, const vstring& newName);
// COPY DB1::X DB2::Y: records copied from one database into another (or
// inside one), patterns allowed in both names; no destination name keeps
// the source's. With overwrite every existing target is replaced. In a
// program an existing target inside one database is error 802 and between
// two databases is kept without an error; outside a program the question
// "... already contains an object named ... Overwrite?" decides (All
// replaces the rest without asking).
void copyBetweenDatabases(const vstring& source, const vstring& destination, bool overwrite);
// The records of these exact names (never patterns) copied from one open
// database into another under the same names, with the overwrite question
// of COPY outside a program; the message pump runs before each record, so
// a break stops between two records and those copied stay copied.
// The database window's "Delete the Database": asks "Delete the entire
// database: " and the path outside a program, closes the database (its
// window goes with it) and removes the file.
void deleteOpenDatabase(qxDatabase* database);
void copyRecordsBetween(const vstring& fromAlias, const vstring& toAlias, const std::vector<std::string>& names);
// The conversion method of the command's options (parseConversionOption).
std::uint16_t commandConversionMethod(const DatabaseCommand& command);

// Fetches each of the stored names (one record name each, never a pattern)
// from the database into the current workfile, as FETCH does.
// Reads the object of a single-object file (a ".DBL" model, a ".DBS"
// system) at the full path into the active workfile; false with the error
// pending (40 when there is no such file).
bool fetchFromWorkfileFile(const vstring& path);
void fetchListedObjects(const std::vector<std::string>& names, const vstring& database);
void runStoreCommand(const DatabaseCommand& command);
void runFetchCommand(const DatabaseCommand& command, bool update);
void runUpdateCommand(const DatabaseCommand& command);
// COPY DB::X NEW (patterns allowed in both).
void copyFromDatabase(const DatabaseCommand& command, const vstring& source,
                      const vstring& newName, bool overwrite);
// DB, DBOPEN, DBCREATE (and OPEN of a database file): the database is made
// (DB of a missing one, DBCREATE) or found (DBOPEN), opened as an object of
// its own (database/database_object.h) and shown.
void runDbOpenCommand(const DatabaseCommand& command);
// The same, answering the open database object (an open one is found, not
// opened twice; DBCREATE of it raises 483 and answers it) or null. The
// object is shown and becomes the default database.
class qxDatabase;
qxDatabase* dbOpenCommand(const DatabaseCommand& command);
// DBDELETE, DBPACK, DBCOPY, DBRENAME: on the database of the first word
// (the default database without one); DBCOPY copies it to the second
// word's path (overwriting in a program, asking first otherwise), DBRENAME
// gives it the second word's base name in its folder, with its extension.
void runDbFileCommand(const DatabaseCommand& command);
// Renames the file of a database to the base name of a text, in its folder
// with its extension; an open database follows with its alias. An empty
// name is asked for outside programs ("RenameDB", Cancel renames nothing);
// a program gets 80. True when renamed.
struct DatabaseSpec;
bool renameDatabaseFile(const DatabaseSpec& spec, const std::string& newName);
// Copies a database to a destination. A program copies to the destination
// as given (476 without one), over an existing file. Otherwise the copy
// destination dialog asks, starting from the destination or, without one,
// from the source's path without its extension; an existing file is
// overwritten only after a question, and the copy is then opened and
// shown. True when copied.
bool copyDatabaseFile(const DatabaseSpec& spec, const std::string& destination, const vstring* rawOptions);
// DBSELECT: a database that connects for reading becomes the default.
void runDbSelectCommand(const DatabaseCommand& command);
// DBPASSWORD(W, R or N) database password: sets the write or the read
// password as typed (the other one stays) or clears both.
void runDbPasswordCommand(const DatabaseCommand& command);
// DBREBUILD source new: creates new and fills it with every readable object
// of the (damaged) source file.
void runDbRebuildCommand(const DatabaseCommand& command);
