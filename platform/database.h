// database.h - the database library: named objects kept as blobs in one SQLite file per database.
//
// The engine keeps objects in databases through this small library, which
// has the calls and the error numbers the engine's database stream relies
// on. A database of format 1 (".QDB") is one SQLite file with two tables:
// `objects` (one row per object: name, type code, the listing fields, the
// object's bytes) and `settings` (password hashes). The file carries an
// application id and a schema version that every open checks, so a file
// that is not a database of this system is refused with a message naming
// it, never read as one.
//
// Safety. Files are opened in WAL journal mode, so readers never wait for a
// writer and a writer never sees a half-read row. Every statement is
// prepared once per connection and takes its values as bound parameters: no
// SQL text is ever built from a name, a pattern or a condition. A search
// condition (`name matches "P*"`, `description matches "..."`, `type = 44`,
// joined by `and`, `or` and parentheses) is parsed here into a statement
// whose texts are all parameters; the wildcard match is the engine's own
// matcher, registered as the SQL function qxmatch. A blob being written is
// kept in memory and written in one BEGIN IMMEDIATE ... COMMIT when it is
// closed, so a store that is killed, fails or is abandoned leaves the old
// object in place.
//
// Passwords. `set_database_passwords` keeps salted PBKDF2-HMAC-SHA256 hashes
// (OpenSSL), never the passwords, and makes the file readable and writable
// by its owner only. The objects themselves are not encrypted.
//
// Errors. Each call returns 0 on success and a nonzero number on failure;
// `get_errno` and `get_errmsg` describe the last failure until
// `clear_error`. Numbers: 104 database not found, 106 name in use, 202
// password refused, 304 user name and password needed, 500 illegal object
// name, 501 object not found, 502 object exists, 1400 link cache over its
// size; 900 for every other failure (a damaged file, a file format or
// service that is not supported, a system error), with a text that names the
// file and the fault. Quoted names in messages stand between single quotes.
//
// Handles are small integers, one per open database; each holds at most one
// open blob and one selection at a time. Connections that are closed stay
// open behind the scenes for a later open of the same file (they are
// dropped before a database is removed, renamed or copied over, by
// `close_idle_connections`, which the engine calls at the end of every
// command, and at `qx_dbase_cleanup`), so that a run of single-object
// stores in one command does not pay for opening the file each time. A
// handle that wrote checkpoints its file when it closes: from then on the
// database file alone holds every object, and once its connections are
// closed no -wal or -shm file is left beside it. Not thread-safe: one
// thread calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::qxdb {

// The error numbers of the library.
enum LibraryError : int {
    ErrNone = 0,
    ErrDatabaseNotFound = 104,
    ErrNameInUse = 106,
    ErrPasswordRefused = 202,
    ErrCredentialsNeeded = 304,
    ErrIllegalName = 500,
    ErrObjectNotFound = 501,
    ErrObjectExists = 502,
    ErrCacheFull = 1400,
    ErrFailure = 900,
    // A format kept by the engine (see FormatStore) failed with an error of
    // the engine's own, which is pending there; the library adds nothing.
    ErrEngineRaised = 901,
};

// Blob open modes.
enum BlobMode : int { BlobRead = 0, BlobCreate = 1, BlobReplace = 2 };

// The longest object name a database keeps.
constexpr int MaxRecordName = 64;

// The engine's hooks: the wildcard matcher (1 for a match, letter case
// ignored) and the check of one object's bytes (true when they look like a
// stored object), used by `check_all` and `rebuild_from`.
using MatchFunction = int (*)(const char* name, const char* pattern);
using BlobCheckFunction = bool (*)(const unsigned char* bytes, std::size_t count);

// The engine's type code of a lower-case type word, used where a search
// condition compares the type with a word ("type = series").
using TypeWordFunction = int (*)(const char* word);

int qx_dbase_initialise(MatchFunction match, BlobCheckFunction check);
void set_type_word_function(TypeWordFunction function);
void qx_dbase_cleanup();
// Closes the connections kept open for a later open (see above).
void close_idle_connections();

int get_errno();
std::string get_errmsg();
void clear_error();
// Makes the next call of the named library function fail with that number
// and text (a test's way to reach every mapping of a failure); an empty
// name clears the request.
void fail_next_call(const std::string& function, int number, const std::string& text);

// ---- formats ----

struct FormatAttributes {
    int kind;              // 0 file, 1 server, 2 link
    const char* shortName; // the word T= abbreviates
    const char* name;
    const char* extension; // "" for none
};
// The code of a format a file name designates by its extension; 0 for none.
int filename_to_format(const std::string& name);
// Null for a code the library does not know.
const FormatAttributes* get_format_attributes(int code);

// ---- databases ----

int open_database_ex(int& handle, int format, const std::string& path, int create, int write,
                     int timeoutMs, const std::string& server, const std::string& user,
                     const std::string& password);
int close_database(int handle);
int get_format_type(int handle, int& format);
int get_link_type(int handle, int& kind);
int remove_database_ex(int format, const std::string& path, const std::string& server,
                       const std::string& user, const std::string& password);
int rename_database_ex(int format, const std::string& path, const std::string& newPath,
                       const std::string& server, const std::string& user,
                       const std::string& password);
int copy_database_ex(int format, const std::string& path, const std::string& server,
                     const std::string& user, const std::string& password, int toFormat,
                     const std::string& toPath, const std::string& toServer,
                     const std::string& toUser, const std::string& toPassword, int overwrite);
// Fills the (new, empty) database of the handle with every readable object
// of a damaged file.
int rebuild_from(int handle, const std::string& sourcePath, const std::string& unused);
int pack_all(int handle);
int repair_all(int handle);
// 0 with found = 1 when errors were found (their text in get_errmsg).
int check_all(int handle, int& found);
int check_format(int handle);
// Empty texts clear a password.
int set_database_passwords(int handle, const std::string& readPassword,
                           const std::string& writePassword);
// One password (write set: the write password, else the read password);
// the other stays as it was.
int set_database_password(int handle, bool write, const std::string& password);
// Records, bytes of the file, bytes packing would recover.
int get_record_file_stats(int handle, std::int32_t stats[3]);

// ---- records ----

// The listing fields kept beside an object's bytes.
struct RecordInfo {
    int type = 0;
    int frequency = 0; // the frequency letter (A, S, Q, M, W, D, 7, U); 0 for none
    std::string start;
    std::string end;
    std::int64_t observations = 0;
    std::string description;
    std::string label;
};

int open_blob_by_name(int handle, const std::string& name, int mode, int flag, int& word);
int read_blob(int handle, void* buffer, std::int64_t count, std::int64_t& got);
int write_blob(int handle, const void* bytes, std::int64_t count);
int seek_blob(int handle, std::int64_t offset, int origin);
int tell_blob(int handle, std::int64_t& position);
// The listing fields the open write blob is stored with.
int set_blob_info(int handle, const RecordInfo& info);
// Ends the blob; a blob opened for writing is stored now, in one transaction.
int close_blob(int handle);
// Drops a blob opened for writing without storing it.
int abandon_blob(int handle);
// Lowers the largest record this connection stores (SQLite's own limit
// stands otherwise); a larger record is refused, the stored one kept.
int set_record_size_limit(int handle, std::int64_t bytes);
int get_last_record_written(int handle, std::string& name);
int delete_record_by_name(int handle, const std::string& name);
int delete_record_by_search(int handle, const std::string& condition);
int rename_record_by_name(int handle, const std::string& name, const std::string& newName);
int copy_record_by_name(int handle, const std::string& name, const std::string& target,
                        int overwrite);
int transfer_record_by_name(int source, const std::string& name, int target,
                            const std::string& targetName, int overwrite);
int get_record_info_by_name(int handle, const std::string& name, std::string& text,
                            const std::string& lineEnd);

// ---- queries ----

// columns: comma-separated words of name, type, freq, start, end, obs,
// description, label, written (also last_update, last_write); order: those
// words, each optionally followed by asc or desc, or empty.
int select_record_by_search(int handle, const std::string& columns, const std::string& condition,
                            const std::string& order);
// The columns (as for a search) of the one record of the name, joined by
// the separator.
int select_record_by_name(int handle, const std::string& columns, const std::string& name,
                          std::string& row, const std::string& separator);
// One comma-separated row; more = 0 after the last.
int read_record(int handle, std::string& row, const std::string& separator, int& more);
int abort_selection(int handle);

// ---- formats kept by the engine ----
//
// A database format whose files the engine itself reads and writes (the
// TSD text files of series blocks). For such a format the library keeps
// the handles, blobs, selections and errors as for its own files, and the
// listing in an in-memory table, so that searches, listings and record
// operations behave alike; the records themselves are read from and
// written to the file by the format's store. Records travel as the
// engine's stored-object bytes, as in the library's own files. A store
// reports a failure by returning `report_failure(number, text)`, or
// ErrEngineRaised with the engine's error pending.
struct FormatRecord {
    std::string name;
    RecordInfo info;
};

class FormatStore {
  public:
    virtual ~FormatStore() = default;
    // The records of the file, in file order.
    virtual std::vector<FormatRecord> records() const = 0;
    virtual int read(const std::string& name, std::vector<unsigned char>& bytes) = 0;
    // Stores the object's bytes as the record of that name, replacing one
    // there (the library has checked the name and whether one may be
    // replaced); the record's listing fields out.
    virtual int write(const std::string& name, const unsigned char* bytes, std::size_t count,
                      RecordInfo& info) = 0;
    virtual int remove(const std::vector<std::string>& names) = 0;
    virtual int rename(const std::string& name, const std::string& newName) = 0;
    // Reads every record; the faults found, one line each, into report.
    virtual int check(std::string& report) = 0;
};

class FormatProvider {
  public:
    virtual ~FormatProvider() = default;
    // The store of the file at path (made empty when create is set and
    // there is none), or null with the failure reported.
    virtual std::unique_ptr<FormatStore> open(const std::string& path, bool create, bool write) = 0;
};

// Makes the engine's provider serve a format code (null: none).
void set_format_provider(int format, FormatProvider* provider);
// Sets the library's error, as its own calls do; returns the number.
int report_failure(int number, const std::string& text);

// ---- links ----

// A link is a database of format 1 that is the local cache of a remote
// source: its link kind (1 or 2; -1 for a plain database), the connection
// and databank that name the source, the time-outs of a connection and of
// one conversation (milliseconds), and the cache's refresh age (days) and
// size limit (kilobytes) are kept in the file. This build reaches no remote
// source: an object the cache does not hold is refused with 900, naming
// the link's source.
int set_connection_info(int handle, int linkKind, const std::string& connection,
                        const std::string& user, const std::string& password,
                        const std::string& databank);
int set_timeout_info(int handle, int connectMs, int conversationMs);
int get_timeout_info(int handle, int& connectMs, int& conversationMs);
int set_cache_control_info(int handle, int days, int kilobytes);
int get_cache_control_info(int handle, int& days, int& kilobytes);
// Every cached object is fetched again from the source at its next read.
int reset_cache(int handle);
// Removes every object of the database (a link: empties its cache).
int clear_database(int handle);

// ---- object alias maps ----

// An alias map pairs the names used in workfiles (left sides) with record
// names of one database (right sides). Maps are kept in one text file of
// named sections: a line "[name]", then one "LEFT=RIGHT" line per entry.
// A map is a small integer handle. Names are compared ignoring letter case;
// a side holds 1 to 64 characters, none of them a control character, and a
// left side no "=". Lookups of a name without an entry answer 501.
int alias_map_create(int& map);
int alias_map_destroy(int map);
// Replaces the entries by the file's section of that name; a missing file
// or section gives an empty map. A damaged section is refused (900) and the
// map is left as it was.
int alias_map_load(int map, const std::string& file, const std::string& name);
// Writes the entries as the file's section of that name (an empty map
// removes the section), keeping the other sections; the file is replaced
// whole, never left half-written.
int alias_map_save(int map, const std::string& file, const std::string& name);
int alias_map_lookup_entry_by_lhs(int map, const std::string& lhs, std::string& rhs);
int alias_map_lookup_entry_by_rhs(int map, const std::string& rhs, std::string& lhs);
// Adds an entry, or gives an existing left side its new right side.
int alias_map_insert_entry(int map, const std::string& lhs, const std::string& rhs);
int alias_map_entry_count(int map, int& count);
// Entries in the order of their left sides; unsort brings back the order
// in which they were made.
int alias_map_sort(int map);
int alias_map_unsort(int map);
// One "LEFT = RIGHT" line per entry, each ended by CR LF.
int alias_map_write_to_buffer(int map, std::string& text);
// The entries of such a text (blank lines skipped, blanks around the sides
// trimmed) replace the map's; a line without "=", a side out of bounds or
// a left side given twice is refused (900, naming the line) and the map is
// left as it was.
int alias_map_read_from_buffer(int map, const std::string& text);

} // namespace platform::qxdb
