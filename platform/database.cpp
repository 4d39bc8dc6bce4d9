// database.cpp - the database library over SQLite and OpenSSL's PBKDF2 (see database.h).
//
// All system and library calls of the database service are here. The file
// layout: table `objects` (name primary key, letter case ignored; type,
// freq, start, end_, obs, description, label, written, data) and table
// `settings` (key, value). Application id 0x51584442 ("QXDB"), schema
// version 1.
#include "platform/database.h"
#include "platform/files.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>

namespace platform::qxdb {

namespace {

constexpr int ApplicationId = 0x51584442;
constexpr int SchemaVersion = 1;
constexpr int Pbkdf2Iterations = 20000;
constexpr std::size_t IdleLimit = 8;

MatchFunction matcher = nullptr;
TypeWordFunction typeWord = nullptr;
BlobCheckFunction blobChecker = nullptr;

int lastErrno = 0;
std::string lastMessage;
std::string failFunction;
int failNumber = 0;
std::string failText;

int fail(int number, const std::string& text) {
    lastErrno = number;
    lastMessage = text;
    return number;
}

// A requested failure of this call (fail_next_call).
bool injected(const char* function, int& result) {
    if (failFunction.empty() || failFunction != function) return false;
    failFunction.clear();
    result = fail(failNumber, failText);
    return true;
}
#define QXDB_INJECT(name)                                                                          \
    do {                                                                                           \
        int injectedResult = 0;                                                                    \
        if (injected(name, injectedResult)) return injectedResult;                                 \
    } while (0)

std::string inQuotes(const std::string& text) {
    return "'" + text + "'";
}

struct Connection {
    sqlite3* db = nullptr;
    std::string path;
    bool write = false;
    // The file the connection has open: a pooled connection is reused only
    // while the path still names that file.
    dev_t device = 0;
    ino_t inode = 0;
    std::map<std::string, sqlite3_stmt*> statements;
    // What was written since the last checkpoint: the row changes counted
    // then, and whether a VACUUM or REINDEX has run since.
    std::int64_t checkpointedChanges = 0;
    bool restructured = false;

    ~Connection() {
        for (auto& [text, statement] : statements)
            sqlite3_finalize(statement);
        if (db != nullptr) sqlite3_close(db);
    }
};

struct Handle {
    std::unique_ptr<Connection> connection;
    int format = 1;
    bool blobOpen = false;
    bool blobWriting = false;
    int blobMode = 0;
    std::string blobName;
    std::vector<unsigned char> bytes; // a blob being written
    // A blob being read: its bytes as the row's statement holds them, valid
    // until that statement is reset when the blob closes (so a read costs no
    // copy of the whole object before the caller's own).
    sqlite3_stmt* reading = nullptr;
    const unsigned char* view = nullptr;
    std::int64_t viewSize = 0;
    std::int64_t position = 0;
    RecordInfo info;
    std::string lastWritten;
    sqlite3_stmt* selection = nullptr;
    int selectionColumns = 0;
    // A file of a format the engine keeps: its store, the connection then
    // being the in-memory table of its listing; the bytes of a blob read.
    std::unique_ptr<FormatStore> store;
    std::vector<unsigned char> readBytes;
};

std::map<int, std::unique_ptr<Handle>> handles;
std::map<int, FormatProvider*> providers;
int nextHandle = 1;
std::vector<std::unique_ptr<Connection>> idle;

Handle* handleOf(int handle) {
    auto it = handles.find(handle);
    if (it == handles.end()) {
        fail(ErrFailure, "no open database for handle " + std::to_string(handle));
        return nullptr;
    }
    return it->second.get();
}

std::string sqliteText(sqlite3* db) {
    return db != nullptr ? sqlite3_errmsg(db) : "out of memory";
}

int sqliteFailure(Connection& c, const std::string& what) {
    const int code = sqlite3_extended_errcode(c.db) & 0xff;
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
        return fail(ErrFailure, "file " + inQuotes(c.path) + " is damaged or not a database of this system (" +
                                    sqliteText(c.db) + ")");
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return fail(ErrFailure, "file " + inQuotes(c.path) + " is busy: another program is writing to it");
    if (code == SQLITE_READONLY)
        return fail(ErrFailure, "file " + inQuotes(c.path) + " is read-only");
    return fail(ErrFailure, what + " in " + inQuotes(c.path) + ": " + sqliteText(c.db));
}

// A prepared statement of the connection, kept for its life and reset on
// every use.
sqlite3_stmt* statement(Connection& c, const std::string& text) {
    auto it = c.statements.find(text);
    if (it != c.statements.end()) {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt* made = nullptr;
    if (sqlite3_prepare_v2(c.db, text.c_str(), -1, &made, nullptr) != SQLITE_OK) {
        sqliteFailure(c, "cannot prepare a statement");
        return nullptr;
    }
    c.statements.emplace(text, made);
    return made;
}

void bindText(sqlite3_stmt* s, int i, const std::string& text) {
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

bool exec(Connection& c, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(c.db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        sqlite3_free(message);
        sqliteFailure(c, "cannot run the statement");
        return false;
    }
    return true;
}

void sqlMatch(sqlite3_context* context, int, sqlite3_value** values) {
    const unsigned char* name = sqlite3_value_text(values[0]);
    const unsigned char* pattern = sqlite3_value_text(values[1]);
    if (name == nullptr || pattern == nullptr) {
        sqlite3_result_int(context, 0);
        return;
    }
    int result = 0;
    if (matcher != nullptr)
        result = matcher(reinterpret_cast<const char*>(name), reinterpret_cast<const char*>(pattern));
    else
        result = std::strcmp(reinterpret_cast<const char*>(name),
                             reinterpret_cast<const char*>(pattern)) == 0;
    sqlite3_result_int(context, result);
}

bool fileExistsAt(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool fileIdentity(const std::string& path, dev_t& device, ino_t& inode) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}

// ---- passwords ----

std::string hex(const unsigned char* bytes, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

bool unhex(const std::string& text, std::vector<unsigned char>& out) {
    if (text.size() % 2 != 0) return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        auto value = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            return -1;
        };
        const int hi = value(text[i]), lo = value(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

bool derive(const std::string& password, const unsigned char* salt, std::size_t saltSize,
            int iterations, unsigned char out[32]) {
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt,
                             static_cast<int>(saltSize), iterations, EVP_sha256(), 32, out) == 1;
}

// "pbkdf2-sha256$iterations$salt$hash", hex digits.
std::string hashPassword(const std::string& password) {
    unsigned char salt[16];
    unsigned char out[32];
    if (RAND_bytes(salt, sizeof salt) != 1) return {};
    if (!derive(password, salt, sizeof salt, Pbkdf2Iterations, out)) return {};
    return "pbkdf2-sha256$" + std::to_string(Pbkdf2Iterations) + "$" + hex(salt, sizeof salt) + "$" +
           hex(out, sizeof out);
}

bool passwordMatches(const std::string& stored, const std::string& password) {
    const std::string prefix = "pbkdf2-sha256$";
    if (stored.compare(0, prefix.size(), prefix) != 0) return false;
    const std::size_t a = stored.find('$', prefix.size());
    if (a == std::string::npos) return false;
    const std::size_t b = stored.find('$', a + 1);
    if (b == std::string::npos) return false;
    const int iterations = std::atoi(stored.substr(prefix.size(), a - prefix.size()).c_str());
    std::vector<unsigned char> salt, hash;
    if (iterations < 1 || iterations > 10000000 || !unhex(stored.substr(a + 1, b - a - 1), salt) ||
        !unhex(stored.substr(b + 1), hash) || hash.size() != 32)
        return false;
    unsigned char out[32];
    if (!derive(password, salt.data(), salt.size(), iterations, out)) return false;
    unsigned char difference = 0;
    for (int i = 0; i < 32; ++i)
        difference |= static_cast<unsigned char>(out[i] ^ hash[static_cast<std::size_t>(i)]);
    return difference == 0;
}

// 0 when the password gives the access asked for.
int checkAccess(Connection& c, bool write, const std::string& password) {
    // Both hashes in one statement: one read of the settings a connection.
    std::string readHash, writeHash;
    if (sqlite3_stmt* s = statement(c, "SELECT key, value FROM settings"
                                       " WHERE key IN ('read_password', 'write_password')")) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            const unsigned char* key = sqlite3_column_text(s, 0);
            const unsigned char* value = sqlite3_column_text(s, 1);
            if (key == nullptr || value == nullptr) continue;
            const std::string k = reinterpret_cast<const char*>(key);
            (k == "read_password" ? readHash : writeHash) = reinterpret_cast<const char*>(value);
        }
        sqlite3_reset(s);
    }
    const bool needsWrite = write && !writeHash.empty();
    const bool needsRead = !write && (!readHash.empty() || false);
    if (!needsWrite && !needsRead) return 0;
    if (password.empty())
        return fail(ErrCredentialsNeeded, "user name and password needed for " + inQuotes(c.path));
    bool ok = false;
    if (needsWrite)
        ok = passwordMatches(writeHash, password);
    else
        ok = passwordMatches(readHash, password) ||
             (!writeHash.empty() && passwordMatches(writeHash, password));
    if (!ok) return fail(ErrPasswordRefused, "password refused for " + inQuotes(c.path));
    return 0;
}

// ---- connections ----

// A new database file appears at its path only with its schema written:
// it is made under a temporary name in the same folder and then linked to
// the path, which fails when another process made the file first (that
// file is then used). A process opening the path never sees a file
// without its schema.
bool createDatabaseFile(const std::string& path) {
    static unsigned counter = 0;
    const std::string temporary =
        path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    Connection c;
    c.path = temporary;
    if (sqlite3_open_v2(temporary.c_str(), &c.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        fail(ErrFailure, "cannot open file " + inQuotes(path) + ": " + sqliteText(c.db));
        ::unlink(temporary.c_str());
        return false;
    }
    // The file is in WAL mode from the start, so that no opener has to
    // change the mode while another process writes.
    const bool made = exec(c, "PRAGMA journal_mode=WAL") &&
                      exec(c, "BEGIN IMMEDIATE;"
                              "CREATE TABLE objects(name TEXT PRIMARY KEY COLLATE NOCASE,"
                              " type INTEGER, freq INTEGER, start TEXT, end_ TEXT, obs INTEGER,"
                              " description TEXT, label TEXT, written INTEGER, data BLOB);"
                              "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT);"
                              "PRAGMA application_id=1364739138;"
                              "PRAGMA user_version=1;"
                              "COMMIT");
    sqlite3_close_v2(c.db);
    c.db = nullptr;
    ::unlink((temporary + "-wal").c_str());
    ::unlink((temporary + "-shm").c_str());
    if (!made) {
        ::unlink(temporary.c_str());
        return false;
    }
    bool placed = ::link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST;
    if (!placed && (errno == EPERM || errno == ENOTSUP || errno == EXDEV)) {
        // A folder without hard links: the file is moved into place unless
        // one is there by now.
        placed = fileExistsAt(path) || ::rename(temporary.c_str(), path.c_str()) == 0;
    }
    const int cause = errno;
    ::unlink(temporary.c_str());
    if (!placed) {
        fail(ErrFailure, "cannot create file " + inQuotes(path) + ": " + std::strerror(cause));
        return false;
    }
    return true;
}

bool checkSchema(Connection& c) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(c.db, "PRAGMA application_id", -1, &s, nullptr) != SQLITE_OK) {
        sqliteFailure(c, "cannot read the file");
        return false;
    }
    int id = 0;
    const int step = sqlite3_step(s);
    if (step == SQLITE_ROW) id = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    if (step != SQLITE_ROW) {
        sqliteFailure(c, "cannot read the file");
        return false;
    }
    if (id != ApplicationId) {
        fail(ErrFailure, "file " + inQuotes(c.path) + " is not a database of this system");
        return false;
    }
    if (sqlite3_prepare_v2(c.db, "PRAGMA user_version", -1, &s, nullptr) != SQLITE_OK) {
        sqliteFailure(c, "cannot read the file");
        return false;
    }
    int version = 0;
    if (sqlite3_step(s) == SQLITE_ROW) version = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    if (version != SchemaVersion) {
        fail(ErrFailure, "file " + inQuotes(c.path) + " has database version " + std::to_string(version) +
                             ", which this build does not read");
        return false;
    }
    return true;
}

std::unique_ptr<Connection> connectFile(const std::string& path, bool create, bool write,
                                        int timeoutMs) {
    auto c = std::make_unique<Connection>();
    c->path = path;
    c->write = write;
    const bool made = create && !fileExistsAt(path);
    if (made && !createDatabaseFile(path)) return nullptr;
    const bool existed = fileExistsAt(path);
    // A reader opens a file it may write for reading and writing as well
    // (the handle still writes nothing): the last connection of a file in
    // WAL mode can then checkpoint and remove the -wal and -shm files when
    // it closes, which a connection opened read-only leaves behind.
    const bool writable = write || (existed && ::access(path.c_str(), W_OK) == 0);
    const int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2(path.c_str(), &c->db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        fail(ErrFailure, "cannot open file " + inQuotes(path) + ": " + sqliteText(c->db));
        return nullptr;
    }
    sqlite3_extended_result_codes(c->db, 1);
    sqlite3_busy_timeout(c->db, timeoutMs > 0 ? timeoutMs : 3000);
    sqlite3_create_function(c->db, "qxmatch", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            sqlMatch, nullptr, nullptr);
    if (!checkSchema(*c)) return nullptr;
    if ((write || made) && !exec(*c, "PRAGMA journal_mode=WAL")) return nullptr;
    if (!exec(*c, "PRAGMA synchronous=NORMAL")) return nullptr;
    return c;
}

// Moves what a connection wrote from the -wal file into the database file
// and empties the -wal file, so that the database file alone holds every
// object once a handle that wrote has closed. A checkpoint that another
// process blocks leaves the rows safe in the -wal file; the next close of
// a connection that wrote tries again.
void checkpoint(Connection& c) {
    if (!c.write || c.db == nullptr) return;
    const std::int64_t changes = sqlite3_total_changes64(c.db);
    if (changes == c.checkpointedChanges && !c.restructured) return;
    if (sqlite3_wal_checkpoint_v2(c.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
        return;
    c.checkpointedChanges = changes;
    c.restructured = false;
}

std::string canonical(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    if (ec) return path;
    return p.lexically_normal().string();
}

void dropIdle(const std::string& path) {
    const std::string key = canonical(path);
    idle.erase(std::remove_if(idle.begin(), idle.end(),
                              [&](const std::unique_ptr<Connection>& c) { return c->path == key; }),
               idle.end());
}

bool validName(const std::string& name) {
    if (name.empty() || name.size() > MaxRecordName) return false;
    for (unsigned char ch : name)
        if (ch < 0x20 || ch == 0x7f) return false;
    return true;
}

int illegalName(const std::string& name) {
    return fail(ErrIllegalName, "object " + inQuotes(name) + " has an illegal name");
}

// ---- search conditions ----

// Parses a condition into SQL whose every text is a parameter:
//   condition := term { "or" term }
//   term      := factor { "and" factor }
//   factor    := "(" condition ")" | column "matches" text | column "=" text
// column is one of name, description, label, type; text is a word or a
// double-quoted text ("" for a quote inside).
class ConditionParser {
  public:
    explicit ConditionParser(const std::string& text) : text_(text) {}

    bool parse(std::string& sql, std::vector<std::string>& parameters) {
        next();
        if (token_.empty() && !quotedToken_) {
            sql = "1";
            return true;
        }
        if (!condition(sql, parameters)) return false;
        if (!token_.empty() || quotedToken_) return error("unexpected '" + token_ + "'");
        return true;
    }
    const std::string& message() const { return message_; }

  private:
    bool error(const std::string& why) {
        if (message_.empty()) message_ = "invalid search condition: " + why;
        return false;
    }
    static std::string lower(std::string s) {
        for (char& ch : s)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    }
    void next() {
        quotedToken_ = false;
        token_.clear();
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
        if (pos_ >= text_.size()) return;
        const char ch = text_[pos_];
        if (ch == '(' || ch == ')' || ch == '=') {
            token_ = ch;
            ++pos_;
            return;
        }
        if (ch == '"') {
            quotedToken_ = true;
            ++pos_;
            while (pos_ < text_.size()) {
                if (text_[pos_] == '"') {
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                        token_ += '"';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    return;
                }
                token_ += text_[pos_++];
            }
            unterminated_ = true;
            return;
        }
        while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])) &&
               text_[pos_] != '(' && text_[pos_] != ')' && text_[pos_] != '=' && text_[pos_] != '"')
            token_ += text_[pos_++];
    }
    bool keyword(const char* word) const { return !quotedToken_ && lower(token_) == word; }
    bool condition(std::string& sql, std::vector<std::string>& p) {
        std::string left;
        if (!term(left, p)) return false;
        sql = left;
        while (keyword("or")) {
            next();
            std::string right;
            if (!term(right, p)) return false;
            sql = "(" + sql + " OR " + right + ")";
        }
        return true;
    }
    bool term(std::string& sql, std::vector<std::string>& p) {
        std::string left;
        if (!factor(left, p)) return false;
        sql = left;
        while (keyword("and")) {
            next();
            std::string right;
            if (!factor(right, p)) return false;
            sql = "(" + sql + " AND " + right + ")";
        }
        return true;
    }
    bool factor(std::string& sql, std::vector<std::string>& p) {
        if (++depth_ > 64) return error("too deeply nested");
        if (!quotedToken_ && token_ == "(") {
            next();
            if (!condition(sql, p)) return false;
            if (quotedToken_ || token_ != ")") return error("missing ')'");
            next();
            --depth_;
            return true;
        }
        const std::string column = lower(token_);
        const char* sqlColumn = nullptr;
        if (!quotedToken_) {
            if (column == "name") sqlColumn = "name";
            if (column == "description") sqlColumn = "description";
            if (column == "label") sqlColumn = "label";
            if (column == "type") sqlColumn = "type";
        }
        if (sqlColumn == nullptr) return error("unknown field '" + token_ + "'");
        next();
        bool match = false;
        if (keyword("matches"))
            match = true;
        else if (quotedToken_ || token_ != "=")
            return error("'matches' or '=' expected after " + column);
        next();
        if (unterminated_) return error("unterminated text");
        if (token_.empty() && !quotedToken_) return error("a value is missing after " + column);
        std::string value = token_;
        // A type given by its word ("type=series") compares by its code.
        if (column == "type" && typeWord != nullptr && !value.empty() &&
            !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            value = std::to_string(typeWord(lower(value).c_str()));
        p.push_back(value);
        const std::string parameter = "?" + std::to_string(p.size());
        if (match)
            sql = std::string("qxmatch(") + sqlColumn + ", " + parameter + ")";
        else if (column == "type")
            sql = std::string("type = CAST(") + parameter + " AS INTEGER)";
        else
            sql = std::string(sqlColumn) + " = " + parameter + " COLLATE NOCASE";
        next();
        --depth_;
        return true;
    }

    std::string text_;
    std::size_t pos_ = 0;
    std::string token_;
    bool quotedToken_ = false;
    bool unterminated_ = false;
    int depth_ = 0;
    std::string message_;
};

// The SQL columns of a comma-separated column list; false for an unknown
// word. An order list (ordering set) may follow a word by "asc" or "desc".
bool columnList(const std::string& columns, std::string& sql, int& count, bool ordering = false) {
    static const std::map<std::string, std::string> known = {
        {"name", "name"},   {"type", "type"},         {"freq", "freq"},
        {"start", "start"}, {"end", "end_"},          {"obs", "obs"},
        {"label", "label"}, {"description", "description"}, {"written", "written"},
        {"last_update", "written"}, {"last_write", "written"}};
    sql.clear();
    count = 0;
    std::size_t begin = 0;
    while (begin <= columns.size()) {
        std::size_t end = columns.find(',', begin);
        if (end == std::string::npos) end = columns.size();
        std::string word = columns.substr(begin, end - begin);
        word.erase(0, word.find_first_not_of(' '));
        word.erase(word.find_last_not_of(' ') + 1);
        for (char& ch : word)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        std::string direction;
        if (ordering) {
            const std::size_t blank = word.find(' ');
            if (blank != std::string::npos) {
                direction = word.substr(blank + 1);
                direction.erase(0, direction.find_first_not_of(' '));
                word.erase(blank);
                if (direction != "asc" && direction != "desc") return false;
            }
        }
        if (!word.empty()) {
            auto it = known.find(word);
            if (it == known.end()) return false;
            if (!sql.empty()) sql += ", ";
            sql += it->second;
            if (direction == "desc") sql += " DESC";
            ++count;
        }
        begin = end + 1;
    }
    if (count == 0) {
        sql = "name";
        count = 1;
    }
    return true;
}

void closeSelection(Handle& h) {
    if (h.selection != nullptr) sqlite3_finalize(h.selection);
    h.selection = nullptr;
}

// Prepares a statement with a parsed condition (not cached: its text varies
// only by the shape of the condition, never by a value).
sqlite3_stmt* prepareWithCondition(Handle& h, const std::string& head, const std::string& condition,
                                   const std::string& tail, int& result) {
    ConditionParser parser(condition);
    std::string where;
    std::vector<std::string> parameters;
    if (!parser.parse(where, parameters)) {
        result = fail(ErrFailure, parser.message());
        return nullptr;
    }
    sqlite3_stmt* s = nullptr;
    const std::string sql = head + " WHERE " + where + tail;
    if (sqlite3_prepare_v2(h.connection->db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        result = sqliteFailure(*h.connection, "cannot prepare the search");
        return nullptr;
    }
    for (std::size_t i = 0; i < parameters.size(); ++i)
        bindText(s, static_cast<int>(i + 1), parameters[i]);
    result = 0;
    return s;
}

bool recordExists(Connection& c, const std::string& name, int& result) {
    sqlite3_stmt* s = statement(c, "SELECT 1 FROM objects WHERE name = ?1");
    if (s == nullptr) {
        result = lastErrno;
        return false;
    }
    bindText(s, 1, name);
    const int step = sqlite3_step(s);
    sqlite3_reset(s);
    if (step != SQLITE_ROW && step != SQLITE_DONE) {
        result = sqliteFailure(c, "cannot read");
        return false;
    }
    result = 0;
    return step == SQLITE_ROW;
}

// Writes one row in its own transaction: every field and the bytes, or,
// with onlyRename, nothing. Returns 0 or the failure.
// The frequency letter of a column; 0 for an empty field or one that holds
// no letter (a number written by an older build).
int frequencyOfColumn(sqlite3_stmt* s, int column) {
    if (sqlite3_column_type(s, column) != SQLITE_TEXT) return 0;
    const unsigned char* t = sqlite3_column_text(s, column);
    if (t == nullptr || t[0] == 0 || std::isalnum(t[0]) == 0 || t[1] != 0) return 0;
    return t[0];
}

int storeRow(Connection& c, const std::string& name, const RecordInfo& info,
             const unsigned char* bytes, std::size_t count, bool replace) {
    // A record beyond the largest value the file can hold is refused before
    // anything changes, so the copy stored before stays.
    const sqlite3_int64 limit = sqlite3_limit(c.db, SQLITE_LIMIT_LENGTH, -1);
    if (limit >= 0 && static_cast<std::uint64_t>(count) > static_cast<std::uint64_t>(limit))
        return fail(ErrFailure, "object " + inQuotes(name) + " takes " + std::to_string(count) +
                                    " bytes, more than the " + std::to_string(limit) +
                                    " bytes a database record can hold");
    if (!exec(c, "BEGIN IMMEDIATE")) return lastErrno;
    int exists = 0;
    const bool there = recordExists(c, name, exists);
    if (exists != 0) {
        exec(c, "ROLLBACK");
        return exists;
    }
    if (there && !replace) {
        exec(c, "ROLLBACK");
        return fail(ErrObjectExists, "object " + inQuotes(name) + " already exists in " + inQuotes(c.path));
    }
    sqlite3_stmt* s = statement(
        c, "INSERT OR REPLACE INTO objects(name, type, freq, start, end_, obs, description, label,"
           " written, data) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    if (s == nullptr) {
        exec(c, "ROLLBACK");
        return lastErrno;
    }
    bindText(s, 1, name);
    sqlite3_bind_int(s, 2, info.type);
    // The frequency is kept as its letter, so that a listing shows it as
    // typed; a record without one leaves the field empty.
    if (info.frequency > 0 && info.frequency < 128) {
        const char letter[2] = {static_cast<char>(info.frequency), '\0'};
        sqlite3_bind_text(s, 3, letter, 1, SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(s, 3);
    }
    bindText(s, 4, info.start);
    bindText(s, 5, info.end);
    sqlite3_bind_int64(s, 6, info.observations);
    bindText(s, 7, info.description);
    bindText(s, 8, info.label);
    sqlite3_bind_int64(s, 9, static_cast<sqlite3_int64>(std::time(nullptr)));
    if (sqlite3_bind_blob64(s, 10, count > 0 ? bytes : reinterpret_cast<const unsigned char*>(""),
                            count, SQLITE_STATIC) != SQLITE_OK) {
        const int result = sqliteFailure(c, "cannot write object " + inQuotes(name));
        sqlite3_reset(s);
        exec(c, "ROLLBACK");
        return result;
    }
    const int step = sqlite3_step(s);
    sqlite3_reset(s);
    if (step != SQLITE_DONE) {
        const int result = sqliteFailure(c, "cannot write object " + inQuotes(name));
        exec(c, "ROLLBACK");
        return result;
    }
    if (!exec(c, "COMMIT")) {
        const int result = lastErrno;
        exec(c, "ROLLBACK");
        return result;
    }
    return 0;
}

// Reads one row's fields and bytes.
int loadRow(Connection& c, const std::string& name, RecordInfo& info,
            std::vector<unsigned char>& bytes, std::string& storedName) {
    sqlite3_stmt* s = statement(c, "SELECT name, type, freq, start, end_, obs, description, label,"
                                   " data FROM objects WHERE name = ?1");
    if (s == nullptr) return lastErrno;
    bindText(s, 1, name);
    const int step = sqlite3_step(s);
    if (step == SQLITE_DONE) {
        sqlite3_reset(s);
        return fail(ErrObjectNotFound, "object " + inQuotes(name) + " was not found in " + inQuotes(c.path));
    }
    if (step != SQLITE_ROW) {
        sqlite3_reset(s);
        return sqliteFailure(c, "cannot read object " + inQuotes(name));
    }
    auto text = [&](int i) {
        const unsigned char* t = sqlite3_column_text(s, i);
        return t != nullptr ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    storedName = text(0);
    info.type = sqlite3_column_int(s, 1);
    info.frequency = frequencyOfColumn(s, 2);
    info.start = text(3);
    info.end = text(4);
    info.observations = sqlite3_column_int64(s, 5);
    info.description = text(6);
    info.label = text(7);
    const void* data = sqlite3_column_blob(s, 8);
    const int size = sqlite3_column_bytes(s, 8);
    bytes.assign(static_cast<const unsigned char*>(data),
                 static_cast<const unsigned char*>(data) + (data != nullptr ? size : 0));
    sqlite3_reset(s);
    return 0;
}

// A record's listing fields and bytes, from the file of a store or from
// the database.
int readRecord(Handle& h, const std::string& name, RecordInfo& info, std::vector<unsigned char>& bytes,
               std::string& storedName) {
    if (int r = loadRow(*h.connection, name, info, bytes, storedName); r != 0) return r;
    if (h.store) return h.store->read(storedName, bytes);
    return 0;
}

// Writes a record into the database, or into the file of a store and then
// its listing.
int writeRecord(Handle& h, const std::string& name, const RecordInfo& info, const unsigned char* bytes,
                std::size_t count, bool replace) {
    Connection& c = *h.connection;
    if (!h.store) return storeRow(c, name, info, bytes, count, replace);
    if (!c.write) return fail(ErrFailure, "file " + inQuotes(c.path) + " is open for reading only");
    int r = 0;
    if (recordExists(c, name, r) && !replace)
        return fail(ErrObjectExists, "object " + inQuotes(name) + " already exists in " + inQuotes(c.path));
    if (r != 0) return r;
    RecordInfo kept = info;
    if (int w = h.store->write(name, bytes, count, kept); w != 0) return w;
    return storeRow(c, name, kept, nullptr, 0, true);
}

// The row as loadRow reads it, its blob left in the statement for the
// reader: the statement (one of its own, so that no other lookup resets
// it) stays stepped until endRowView.
int loadRowView(Handle& h, const std::string& name, std::string& storedName) {
    Connection& c = *h.connection;
    sqlite3_stmt* s = statement(c, "SELECT name, type, freq, start, end_, obs, description, label,"
                                   " data FROM objects WHERE name = ?1 -- read in place");
    if (s == nullptr) return lastErrno;
    bindText(s, 1, name);
    const int step = sqlite3_step(s);
    if (step == SQLITE_DONE) {
        sqlite3_reset(s);
        return fail(ErrObjectNotFound, "object " + inQuotes(name) + " was not found in " + inQuotes(c.path));
    }
    if (step != SQLITE_ROW) {
        sqlite3_reset(s);
        return sqliteFailure(c, "cannot read object " + inQuotes(name));
    }
    auto text = [&](int i) {
        const unsigned char* t = sqlite3_column_text(s, i);
        return t != nullptr ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    storedName = text(0);
    h.info.type = sqlite3_column_int(s, 1);
    h.info.frequency = frequencyOfColumn(s, 2);
    h.info.start = text(3);
    h.info.end = text(4);
    h.info.observations = sqlite3_column_int64(s, 5);
    h.info.description = text(6);
    h.info.label = text(7);
    const void* data = sqlite3_column_blob(s, 8);
    const int size = sqlite3_column_bytes(s, 8);
    h.reading = s;
    h.view = static_cast<const unsigned char*>(data);
    h.viewSize = data != nullptr && size > 0 ? size : 0;
    return 0;
}

void endRowView(Handle& h) {
    if (h.reading != nullptr) sqlite3_reset(h.reading);
    h.reading = nullptr;
    h.view = nullptr;
    h.viewSize = 0;
    h.readBytes.clear();
    h.readBytes.shrink_to_fit();
}

// ---- formats kept by the engine ----

FormatProvider* providerOf(int format) {
    auto it = providers.find(format);
    return it == providers.end() ? nullptr : it->second;
}

// The in-memory listing of a store's file: the library's own table, so
// that searches and listings run the same statements; no bytes in it.
std::unique_ptr<Connection> listingOf(const std::string& path, bool write, const FormatStore& store) {
    auto c = std::make_unique<Connection>();
    c->path = path;
    c->write = write;
    if (sqlite3_open_v2(":memory:", &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        fail(ErrFailure, "cannot list " + inQuotes(path) + ": " + sqliteText(c->db));
        return nullptr;
    }
    sqlite3_extended_result_codes(c->db, 1);
    sqlite3_create_function(c->db, "qxmatch", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlMatch,
                            nullptr, nullptr);
    if (!exec(*c, "CREATE TABLE objects(name TEXT PRIMARY KEY COLLATE NOCASE, type INTEGER, freq TEXT,"
                  " start TEXT, end_ TEXT, obs INTEGER, description TEXT, label TEXT, written INTEGER,"
                  " data BLOB);"
                  "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT);"
                  "PRAGMA application_id=1364739138;"
                  "PRAGMA user_version=1;"))
        return nullptr;
    struct stat st {};
    const std::int64_t written = ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtime) : 0;
    // A name given twice in the file lists (and serves) its first record.
    sqlite3_stmt* s = statement(*c, "INSERT OR IGNORE INTO objects(name, type, freq, start, end_, obs,"
                                    " description, label, written) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    if (s == nullptr || !exec(*c, "BEGIN")) return nullptr;
    for (const FormatRecord& r : store.records()) {
        sqlite3_reset(s);
        bindText(s, 1, r.name);
        sqlite3_bind_int(s, 2, r.info.type);
        const char letter[2] = {static_cast<char>(r.info.frequency), '\0'};
        if (r.info.frequency > 0 && r.info.frequency < 128)
            sqlite3_bind_text(s, 3, letter, 1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(s, 3);
        bindText(s, 4, r.info.start);
        bindText(s, 5, r.info.end);
        sqlite3_bind_int64(s, 6, r.info.observations);
        bindText(s, 7, r.info.description);
        bindText(s, 8, r.info.label);
        sqlite3_bind_int64(s, 9, written);
        if (sqlite3_step(s) != SQLITE_DONE) {
            sqliteFailure(*c, "cannot list " + inQuotes(path));
            return nullptr;
        }
    }
    sqlite3_reset(s);
    if (!exec(*c, "COMMIT")) return nullptr;
    return c;
}

// A refusal of what a format kept by the engine does not hold.
int notKept(const Handle& h, const std::string& what) {
    const FormatAttributes* a = get_format_attributes(h.format);
    return fail(ErrFailure, std::string("a ") + (a != nullptr ? a->name : "file") + " keeps no " + what + ": " +
                                inQuotes(h.connection->path));
}

// The size of the open blob.
std::int64_t blobSize(const Handle& h) {
    return h.blobWriting ? static_cast<std::int64_t>(h.bytes.size()) : h.viewSize;
}

} // namespace

// ---- start and end ----

void set_type_word_function(TypeWordFunction function) {
    typeWord = function;
}

int qx_dbase_initialise(MatchFunction match, BlobCheckFunction check) {
    matcher = match;
    blobChecker = check;
    return 0;
}

void qx_dbase_cleanup() {
    handles.clear();
    idle.clear();
}

void close_idle_connections() {
    idle.clear();
}

int get_errno() {
    return lastErrno;
}
std::string get_errmsg() {
    return lastMessage;
}
void clear_error() {
    lastErrno = 0;
    lastMessage.clear();
}
void fail_next_call(const std::string& function, int number, const std::string& text) {
    failFunction = function;
    failNumber = number;
    failText = text;
}

void set_format_provider(int format, FormatProvider* provider) {
    if (provider == nullptr)
        providers.erase(format);
    else
        providers[format] = provider;
}

int report_failure(int number, const std::string& text) {
    return fail(number, text);
}

// ---- formats ----

namespace {
const std::map<int, FormatAttributes>& formatTable() {
    static const std::map<int, FormatAttributes> table = {
        {1, {0, "QDB", "Quarix database", ".QDB"}},
        {3, {0, "HAVER", "Haver database", ".DAT"}},
        {15, {2, "LINK", "Quarix database link", ".QDB"}},
        {10, {1, "SERVER", "database server", ""}},
        {2, {0, "FAME", "Fame database", ".DB"}},
        {11, {1, "DRI", "DRI database server", ""}},
        // TSD text files of series (T=A: an ASCII file), kept by the
        // engine's provider (set_format_provider).
        {4, {0, "ASCII", "TSD series file", ".TSD"}},
        {7, {0, "GIVEWIN", "GiveWin/PcGive file", ".IN7"}},
        {5, {0, "RATS", "RATS 4.x file", ".RAT"}},
        {6, {0, "TROLL", "RATS portable file", ".TRL"}},
        {8, {0, "PORTABLE", "portable databank file", ".PRN"}},
        {12, {0, "DDS", "DRI DDS file", ".DDS"}},
    };
    return table;
}
} // namespace

int filename_to_format(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return 0;
    std::string ext = name.substr(dot);
    for (char& ch : ext)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    static const int order[] = {1, 3, 2, 4, 7, 5, 6, 8, 12};
    for (int code : order)
        if (ext == formatTable().at(code).extension) return code;
    return 0;
}

const FormatAttributes* get_format_attributes(int code) {
    auto it = formatTable().find(code);
    return it == formatTable().end() ? nullptr : &it->second;
}

namespace {
// The refusal of a database this build does not read or write: a format
// or a server, named with the file.
int unsupported(int format, const std::string& path, bool server) {
    const FormatAttributes* a = get_format_attributes(format);
    if (a == nullptr)
        return fail(ErrFailure, "unknown database format " + std::to_string(format) + " for " + inQuotes(path));
    if (a->kind == 1 || server)
        return fail(ErrFailure, std::string("the ") + (a->kind == 1 ? a->name : "database server") + " of " +
                                    inQuotes(path) + " is not supported");
    return fail(ErrFailure, std::string("the ") + a->name + " format of " + inQuotes(path) + " is not supported");
}
} // namespace

// ---- databases ----

int open_database_ex(int& handle, int format, const std::string& path, int create, int write,
                     int timeoutMs, const std::string& server, const std::string&,
                     const std::string& password) {
    handle = -1;
    QXDB_INJECT("open_database_ex");
    const FormatAttributes* attributes = get_format_attributes(format);
    if (attributes == nullptr || attributes->kind == 1 || !server.empty())
        return unsupported(format, path, !server.empty());
    // A link (format 15) is a database file of format 1, its link settings inside.
    if (format == 15) format = 1;
    if (FormatProvider* provider = providerOf(format)) {
        if (path.empty()) return fail(ErrDatabaseNotFound, "file '' not found");
        std::unique_ptr<FormatStore> store = provider->open(path, create != 0, write != 0);
        if (!store) return lastErrno != 0 ? lastErrno : fail(ErrFailure, "cannot open " + inQuotes(path));
        std::unique_ptr<Connection> listing = listingOf(path, write != 0, *store);
        if (!listing) return lastErrno;
        auto h = std::make_unique<Handle>();
        h->connection = std::move(listing);
        h->store = std::move(store);
        h->format = format;
        handle = nextHandle++;
        handles.emplace(handle, std::move(h));
        return 0;
    }
    if (format != 1) return unsupported(format, path, false);
    if (path.empty()) return fail(ErrDatabaseNotFound, "file '' not found");
    const std::string key = canonical(path);
    // One look at the file: whether it is there, and which file it is.
    struct stat st {};
    const bool known = ::stat(path.c_str(), &st) == 0;
    if (!create && !(known && S_ISREG(st.st_mode)))
        return fail(ErrDatabaseNotFound, "file " + inQuotes(path) + " not found");
    const dev_t device = known ? st.st_dev : 0;
    const ino_t inode = known ? st.st_ino : 0;

    std::unique_ptr<Connection> c;
    for (auto it = idle.begin(); it != idle.end();) {
        if ((*it)->path != key) {
            ++it;
            continue;
        }
        if (!known || (*it)->device != device || (*it)->inode != inode) {
            it = idle.erase(it); // the file was removed or replaced
            continue;
        }
        if (!c && ((*it)->write || !write)) {
            c = std::move(*it);
            it = idle.erase(it);
            continue;
        }
        ++it;
    }
    if (!c) {
        c = connectFile(path, create != 0, write != 0, timeoutMs);
        if (!c) return lastErrno;
        c->path = key;
        fileIdentity(path, c->device, c->inode);
    }
    if (const int refused = checkAccess(*c, write != 0, password); refused != 0) {
        idle.push_back(std::move(c));
        return refused;
    }
    auto h = std::make_unique<Handle>();
    h->connection = std::move(c);
    h->format = format;
    handle = nextHandle++;
    handles.emplace(handle, std::move(h));
    return 0;
}

int close_database(int handle) {
    QXDB_INJECT("close_database");
    auto it = handles.find(handle);
    if (it == handles.end()) return fail(ErrFailure, "no open database for handle " + std::to_string(handle));
    Handle& h = *it->second;
    closeSelection(h);
    // A blob still open for reading holds a read transaction: it ends here.
    endRowView(h);
    if (h.store) {
        // The file of a store is closed between its calls: nothing to keep.
        handles.erase(it);
        return 0;
    }
    std::unique_ptr<Connection> c = std::move(h.connection);
    handles.erase(it);
    if (c) checkpoint(*c);
    if (c && sqlite3_get_autocommit(c->db)) {
        idle.push_back(std::move(c));
        if (idle.size() > IdleLimit) idle.erase(idle.begin());
    }
    return 0;
}

int get_format_type(int handle, int& format) {
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    format = h->format;
    return 0;
}

namespace {

// One value of the settings table; false when the key has none.
bool settingValue(Connection& c, const char* key, std::string& value, int& result) {
    result = 0;
    sqlite3_stmt* s = statement(c, "SELECT value FROM settings WHERE key = ?1");
    if (s == nullptr) {
        result = lastErrno;
        return false;
    }
    sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
    const int step = sqlite3_step(s);
    bool found = false;
    if (step == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        value = t != nullptr ? reinterpret_cast<const char*>(t) : "";
        found = true;
    } else if (step != SQLITE_DONE) {
        result = sqliteFailure(c, "cannot read the settings");
    }
    sqlite3_reset(s);
    return found;
}

// An integer setting; the fallback when the key has none or its value is
// not a number in the range of int.
int integerSetting(Connection& c, const char* key, int fallback, int& result) {
    std::string value;
    if (!settingValue(c, key, value, result)) return fallback;
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(value.c_str(), &end, 10);
    if (end == value.c_str() || *end != '\0' || errno != 0 || n < INT32_MIN || n > INT32_MAX) return fallback;
    return static_cast<int>(n);
}

// Writes settings in one transaction.
int storeSettings(Handle& h, const std::vector<std::pair<const char*, std::string>>& rows) {
    if (h.store) return notKept(h, "link settings");
    Connection& c = *h.connection;
    if (!c.write) return fail(ErrFailure, "file " + inQuotes(c.path) + " is open for reading only");
    if (!exec(c, "BEGIN IMMEDIATE")) return lastErrno;
    sqlite3_stmt* s = statement(c, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)");
    bool ok = s != nullptr;
    for (const auto& [key, value] : rows) {
        if (!ok) break;
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
        bindText(s, 2, value);
        ok = sqlite3_step(s) == SQLITE_DONE;
    }
    if (s != nullptr) sqlite3_reset(s);
    if (!ok || !exec(c, "COMMIT")) {
        const int r = ok ? lastErrno : sqliteFailure(c, "cannot write the settings");
        exec(c, "ROLLBACK");
        return r;
    }
    return 0;
}

// The settings a new link takes until it is given others.
constexpr int DefaultConnectMs = 60000;
constexpr int DefaultConversationMs = 30000;
constexpr int DefaultCacheDays = 1;
constexpr int DefaultCacheKilobytes = 2000;

} // namespace

int get_link_type(int handle, int& kind) {
    QXDB_INJECT("get_link_type");
    kind = -1;
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    int result = 0;
    const int stored = integerSetting(*h->connection, "link_kind", -1, result);
    if (result != 0) return result;
    kind = stored == 1 || stored == 2 ? stored : -1;
    return 0;
}

int set_connection_info(int handle, int linkKind, const std::string& connection,
                        const std::string& user, const std::string& password,
                        const std::string& databank) {
    QXDB_INJECT("set_connection_info");
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    if (linkKind != 1 && linkKind != 2 && linkKind != -1)
        return fail(ErrFailure, "link kind " + std::to_string(linkKind) + " is not known");
    // The source's credentials are kept only as far as the source needs
    // them: never a password in clear.
    (void)password;
    return storeSettings(*h, {{"link_kind", std::to_string(linkKind)},
                              {"link_connection", connection},
                              {"link_user", user},
                              {"link_databank", databank}});
}

int set_timeout_info(int handle, int connectMs, int conversationMs) {
    QXDB_INJECT("set_timeout_info");
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    return storeSettings(*h, {{"connect_timeout_ms", std::to_string(connectMs)},
                              {"conversation_timeout_ms", std::to_string(conversationMs)}});
}

int get_timeout_info(int handle, int& connectMs, int& conversationMs) {
    QXDB_INJECT("get_timeout_info");
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    int result = 0;
    connectMs = integerSetting(*h->connection, "connect_timeout_ms", DefaultConnectMs, result);
    if (result == 0)
        conversationMs = integerSetting(*h->connection, "conversation_timeout_ms", DefaultConversationMs, result);
    return result;
}

int set_cache_control_info(int handle, int days, int kilobytes) {
    QXDB_INJECT("set_cache_control_info");
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    return storeSettings(*h, {{"cache_days", std::to_string(days)}, {"cache_kilobytes", std::to_string(kilobytes)}});
}

int get_cache_control_info(int handle, int& days, int& kilobytes) {
    QXDB_INJECT("get_cache_control_info");
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    int result = 0;
    days = integerSetting(*h->connection, "cache_days", DefaultCacheDays, result);
    if (result == 0) kilobytes = integerSetting(*h->connection, "cache_kilobytes", DefaultCacheKilobytes, result);
    return result;
}

int reset_cache(int handle) {
    QXDB_INJECT("reset_cache");
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    // Objects written before this moment are out of date. While the source
    // cannot be reached they are still served from the cache.
    return storeSettings(*h, {{"cache_reset", std::to_string(static_cast<long long>(std::time(nullptr)))}});
}

int clear_database(int handle) {
    QXDB_INJECT("clear_database");
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    Connection& c = *h->connection;
    if (!c.write) return fail(ErrFailure, "file " + inQuotes(c.path) + " is open for reading only");
    if (h->blobOpen) return fail(ErrFailure, "a blob is open in " + inQuotes(c.path));
    closeSelection(*h);
    if (h->store) {
        std::vector<std::string> names;
        for (const FormatRecord& r : h->store->records())
            names.push_back(r.name);
        if (int r = h->store->remove(names); r != 0) return r;
    }
    if (!exec(c, "DELETE FROM objects")) return lastErrno;
    return 0;
}

int remove_database_ex(int format, const std::string& path, const std::string& server,
                       const std::string&, const std::string&) {
    QXDB_INJECT("remove_database_ex");
    if (providerOf(format) != nullptr && server.empty()) {
        // The engine's files are named as the user typed them, matched
        // without regard to letter case (platform/files.h).
        const std::string file = resolveFileName(path);
        if (!fileExistsAt(file)) return fail(ErrDatabaseNotFound, "file " + inQuotes(path) + " not found");
        std::error_code ec;
        std::filesystem::remove(file, ec);
        if (ec) return fail(ErrFailure, "cannot remove " + inQuotes(path) + ": " + ec.message());
        return 0;
    }
    if (format != 1 || !server.empty()) return unsupported(format, path, !server.empty());
    if (!fileExistsAt(path)) return fail(ErrDatabaseNotFound, "file " + inQuotes(path) + " not found");
    dropIdle(path);
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec) return fail(ErrFailure, "cannot remove " + inQuotes(path) + ": " + ec.message());
    std::filesystem::remove(path + "-wal", ec);
    std::filesystem::remove(path + "-shm", ec);
    return 0;
}

int rename_database_ex(int format, const std::string& path, const std::string& newPath,
                       const std::string& server, const std::string&, const std::string&) {
    QXDB_INJECT("rename_database_ex");
    if (providerOf(format) != nullptr && server.empty()) {
        const std::string file = resolveFileName(path);
        if (!fileExistsAt(file)) return fail(ErrDatabaseNotFound, "file " + inQuotes(path) + " not found");
        if (fileExistsAt(resolveFileName(newPath))) return fail(ErrNameInUse, inQuotes(newPath) + " already exists");
        std::error_code ec;
        std::filesystem::rename(file, newPath, ec);
        if (ec) return fail(ErrFailure, "cannot rename " + inQuotes(path) + ": " + ec.message());
        return 0;
    }
    if (format != 1 || !server.empty()) return unsupported(format, path, !server.empty());
    if (!fileExistsAt(path)) return fail(ErrDatabaseNotFound, "file " + inQuotes(path) + " not found");
    if (fileExistsAt(newPath)) return fail(ErrNameInUse, inQuotes(newPath) + " already exists");
    dropIdle(path);
    std::error_code ec;
    std::filesystem::rename(path, newPath, ec);
    if (ec) return fail(ErrFailure, "cannot rename " + inQuotes(path) + ": " + ec.message());
    if (fileExistsAt(path + "-wal")) std::filesystem::rename(path + "-wal", newPath + "-wal", ec);
    std::filesystem::remove(path + "-shm", ec);
    return 0;
}

int copy_database_ex(int format, const std::string& path, const std::string& server,
                     const std::string& user, const std::string& password, int toFormat,
                     const std::string& toPath, const std::string& toServer, const std::string&,
                     const std::string&, int overwrite) {
    QXDB_INJECT("copy_database_ex");
    if (providerOf(format) != nullptr || providerOf(toFormat) != nullptr) {
        // A file of a format the engine keeps is copied whole, into a file
        // of the same format only.
        if (format != toFormat || !server.empty() || !toServer.empty())
            return fail(ErrFailure, "copying " + inQuotes(path) + " into " + inQuotes(toPath) +
                                        ", a database of another format, is not supported");
        const std::string file = resolveFileName(path);
        const std::string target = resolveFileName(toPath);
        if (!fileExistsAt(file)) return fail(ErrDatabaseNotFound, "file " + inQuotes(path) + " not found");
        if (fileExistsAt(target) && !overwrite) return fail(ErrNameInUse, inQuotes(toPath) + " already exists");
        if (canonical(file) == canonical(target))
            return fail(ErrFailure, "cannot copy " + inQuotes(path) + " onto itself");
        // Written beside the destination and renamed over it: a copy that
        // fails leaves the destination as it was.
        std::string bytes;
        if (const FileError e = readWholeFile(file, bytes); e != FileError::None)
            return fail(ErrFailure, "cannot read " + inQuotes(path) + ": " + fileErrorText(e));
        if (const FileError e = writeFileAtomically(target, bytes); e != FileError::None)
            return fail(ErrFailure, "cannot copy into " + inQuotes(toPath) + ": " + fileErrorText(e));
        return 0;
    }
    if (toFormat != 1 || !toServer.empty()) return unsupported(toFormat, toPath, !toServer.empty());
    if (fileExistsAt(toPath) && !overwrite) return fail(ErrNameInUse, inQuotes(toPath) + " already exists");
    if (canonical(path) == canonical(toPath))
        return fail(ErrFailure, "cannot copy " + inQuotes(path) + " onto itself");
    int source = -1;
    if (int r = open_database_ex(source, format, path, 0, 0, 3000, server, user, password); r != 0)
        return r;
    dropIdle(toPath);
    std::error_code ec;
    std::filesystem::remove(toPath, ec);
    std::filesystem::remove(toPath + "-wal", ec);
    std::filesystem::remove(toPath + "-shm", ec);
    sqlite3* destination = nullptr;
    int result = 0;
    if (sqlite3_open_v2(toPath.c_str(), &destination, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        result = fail(ErrFailure, "cannot create " + inQuotes(toPath) + ": " + sqliteText(destination));
    } else {
        sqlite3_backup* backup =
            sqlite3_backup_init(destination, "main", handles[source]->connection->db, "main");
        if (backup == nullptr) {
            result = fail(ErrFailure, "cannot copy into " + inQuotes(toPath) + ": " + sqliteText(destination));
        } else {
            const int step = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            if (step != SQLITE_DONE)
                result = fail(ErrFailure, "cannot copy into " + inQuotes(toPath) + ": " + sqliteText(destination));
            else
                sqlite3_exec(destination, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        }
    }
    if (destination != nullptr) sqlite3_close(destination);
    close_database(source);
    return result;
}

int rebuild_from(int handle, const std::string& sourcePath, const std::string&) {
    QXDB_INJECT("rebuild_from");
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    if (h->store) return notKept(*h, "objects rebuilt from a damaged database");
    if (!fileExistsAt(sourcePath)) return fail(ErrDatabaseNotFound, "file " + inQuotes(sourcePath) + " not found");
    // The source is opened as a reader opens a file it may write (nothing is
    // written to it), so that closing it removes the -wal and -shm files a
    // WAL-mode file gets; a read-only file's are removed below when this
    // open made them and they hold nothing.
    const bool hadWal = fileExistsAt(sourcePath + "-wal");
    const bool hadShm = fileExistsAt(sourcePath + "-shm");
    const bool writable = ::access(sourcePath.c_str(), W_OK) == 0;
    struct Leftovers {
        const std::string& path;
        bool hadWal, hadShm;
        ~Leftovers() {
            std::error_code ec;
            if (hadWal || hadShm || !fileExistsAt(path + "-wal") ||
                std::filesystem::file_size(path + "-wal", ec) != 0 || ec)
                return;
            std::filesystem::remove(path + "-wal", ec);
            std::filesystem::remove(path + "-shm", ec);
        }
    } leftovers{sourcePath, hadWal, hadShm};
    sqlite3* source = nullptr;
    if (sqlite3_open_v2(sourcePath.c_str(), &source, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        const int r = fail(ErrFailure, "cannot open " + inQuotes(sourcePath) + ": " + sqliteText(source));
        sqlite3_close(source);
        return r;
    }
    sqlite3_stmt* s = nullptr;
    int result = 0;
    if (sqlite3_prepare_v2(source,
                           "SELECT name, type, freq, start, end_, obs, description, label, data"
                           " FROM objects",
                           -1, &s, nullptr) != SQLITE_OK) {
        result = fail(ErrFailure, "file " + inQuotes(sourcePath) + " holds no readable objects: " +
                                      sqliteText(source));
    } else {
        for (;;) {
            const int step = sqlite3_step(s);
            if (step != SQLITE_ROW) break; // a damaged page ends what can be read
            auto text = [&](int i) {
                const unsigned char* t = sqlite3_column_text(s, i);
                return t != nullptr ? std::string(reinterpret_cast<const char*>(t)) : std::string();
            };
            const std::string name = text(0);
            RecordInfo info;
            info.type = sqlite3_column_int(s, 1);
            info.frequency = frequencyOfColumn(s, 2);
            info.start = text(3);
            info.end = text(4);
            info.observations = sqlite3_column_int64(s, 5);
            info.description = text(6);
            info.label = text(7);
            const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(s, 8));
            const std::size_t size = static_cast<std::size_t>(sqlite3_column_bytes(s, 8));
            if (!validName(name)) continue;
            if (blobChecker != nullptr && !blobChecker(data, data != nullptr ? size : 0)) continue;
            if (int r = writeRecord(*h, name, info, data, size, true); r != 0) {
                result = r;
                break;
            }
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(source);
    return result;
}

int pack_all(int handle) {
    QXDB_INJECT("pack_all");
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    // A file the engine keeps is written whole at every change: nothing to pack.
    if (h->store) return 0;
    h->connection->restructured = true;
    if (!exec(*h->connection, "VACUUM")) return lastErrno;
    return 0;
}

int repair_all(int handle) {
    QXDB_INJECT("repair_all");
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    // A file the engine keeps has no index to repair.
    if (h->store) return 0;
    h->connection->restructured = true;
    if (!exec(*h->connection, "REINDEX")) return lastErrno;
    return 0;
}

int check_all(int handle, int& found) {
    found = 0;
    QXDB_INJECT("check_all");
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    Connection& c = *h->connection;
    std::string report;
    if (h->store) {
        if (int r = h->store->check(report); r != 0) return r;
        if (!report.empty()) {
            found = 1;
            if (report.back() == '\n') report.pop_back();
            lastMessage = report;
        }
        return 0;
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(c.db, "PRAGMA integrity_check", -1, &s, nullptr) != SQLITE_OK)
        return sqliteFailure(c, "cannot check");
    while (sqlite3_step(s) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        const std::string line = t != nullptr ? reinterpret_cast<const char*>(t) : "";
        if (line != "ok") report += line + "\n";
    }
    sqlite3_finalize(s);
    if (sqlite3_prepare_v2(c.db, "SELECT name, data FROM objects ORDER BY name", -1, &s, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(s, 0);
            const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(s, 1));
            const std::size_t size = static_cast<std::size_t>(sqlite3_column_bytes(s, 1));
            if (blobChecker != nullptr && !blobChecker(data, data != nullptr ? size : 0))
                report += "object " + inQuotes(t != nullptr ? reinterpret_cast<const char*>(t) : "") +
                          " is damaged\n";
        }
        sqlite3_finalize(s);
    }
    if (!report.empty()) {
        found = 1;
        report.pop_back();
        lastMessage = report;
    }
    return 0;
}

int check_format(int handle) {
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    return checkSchema(*h->connection) ? 0 : lastErrno;
}

namespace {
// Stores the hashes of the passwords given (null: that password stays).
int storePasswords(int handle, const std::string* readPassword, const std::string* writePassword) {
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    if (h->store) return notKept(*h, "passwords");
    Connection& c = *h->connection;
    if (!c.write) return fail(ErrFailure, "file " + inQuotes(c.path) + " is open for reading only");
    auto hashOf = [](const std::string* p) { return p == nullptr || p->empty() ? std::string() : hashPassword(*p); };
    const std::string readHash = hashOf(readPassword);
    const std::string writeHash = hashOf(writePassword);
    if ((readPassword != nullptr && !readPassword->empty() && readHash.empty()) ||
        (writePassword != nullptr && !writePassword->empty() && writeHash.empty()))
        return fail(ErrFailure, "cannot make a password hash");
    if (!exec(c, "BEGIN IMMEDIATE")) return lastErrno;
    sqlite3_stmt* s = statement(c, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)");
    bool ok = s != nullptr;
    const std::pair<const char*, const std::string*> rows[] = {
        {"read_password", readPassword != nullptr ? &readHash : nullptr},
        {"write_password", writePassword != nullptr ? &writeHash : nullptr}};
    for (const auto& [key, value] : rows) {
        if (!ok) break;
        if (value == nullptr) continue;
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
        bindText(s, 2, *value);
        ok = sqlite3_step(s) == SQLITE_DONE;
    }
    if (s != nullptr) sqlite3_reset(s);
    if (!ok || !exec(c, "COMMIT")) {
        const int r = ok ? lastErrno : sqliteFailure(c, "cannot set the passwords");
        exec(c, "ROLLBACK");
        return r;
    }
    if (!readHash.empty() || !writeHash.empty()) {
        ::chmod(c.path.c_str(), S_IRUSR | S_IWUSR);
        if (fileExistsAt(c.path + "-wal")) ::chmod((c.path + "-wal").c_str(), S_IRUSR | S_IWUSR);
        if (fileExistsAt(c.path + "-shm")) ::chmod((c.path + "-shm").c_str(), S_IRUSR | S_IWUSR);
    }
    return 0;
}
} // namespace

int set_database_passwords(int handle, const std::string& readPassword,
                           const std::string& writePassword) {
    QXDB_INJECT("set_database_passwords");
    return storePasswords(handle, &readPassword, &writePassword);
}

int set_database_password(int handle, bool write, const std::string& password) {
    QXDB_INJECT("set_database_password");
    return storePasswords(handle, write ? nullptr : &password, write ? &password : nullptr);
}

int get_record_file_stats(int handle, std::int32_t stats[3]) {
    QXDB_INJECT("get_record_file_stats");
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    Connection& c = *h->connection;
    if (h->store) {
        std::int64_t records = 0;
        if (sqlite3_stmt* s = statement(c, "SELECT count(*) FROM objects")) {
            if (sqlite3_step(s) == SQLITE_ROW) records = sqlite3_column_int64(s, 0);
            sqlite3_reset(s);
        }
        struct stat st {};
        const std::int64_t bytes = ::stat(c.path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
        stats[0] = static_cast<std::int32_t>(std::min<std::int64_t>(records, INT32_MAX));
        stats[1] = static_cast<std::int32_t>(std::min<std::int64_t>(bytes, INT32_MAX));
        stats[2] = 0;
        return 0;
    }
    auto one = [&](const char* sql, std::int64_t& out) {
        sqlite3_stmt* s = statement(c, sql);
        if (s == nullptr) return false;
        const bool ok = sqlite3_step(s) == SQLITE_ROW;
        if (ok) out = sqlite3_column_int64(s, 0);
        sqlite3_reset(s);
        return ok;
    };
    std::int64_t records = 0, pages = 0, pageSize = 0, freePages = 0;
    if (!one("SELECT count(*) FROM objects", records) || !one("PRAGMA page_count", pages) ||
        !one("PRAGMA page_size", pageSize) || !one("PRAGMA freelist_count", freePages))
        return sqliteFailure(c, "cannot read the statistics");
    auto clamp = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::min<std::int64_t>(v, INT32_MAX));
    };
    stats[0] = clamp(records);
    stats[1] = clamp(pages * pageSize);
    stats[2] = clamp(freePages * pageSize);
    return 0;
}

// ---- records ----

int open_blob_by_name(int handle, const std::string& name, int mode, int, int& word) {
    QXDB_INJECT("open_blob_by_name");
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    if (h->blobOpen) return fail(ErrFailure, "a blob is already open in " + inQuotes(h->connection->path));
    if (!validName(name)) return illegalName(name);
    h->bytes.clear();
    endRowView(*h);
    h->position = 0;
    h->info = RecordInfo();
    h->blobName = name;
    h->blobMode = mode;
    if (mode == BlobRead) {
        std::string stored;
        if (int r = loadRowView(*h, name, stored); r != 0) {
            if (r != ErrObjectNotFound) return r;
            // A link holds only the objects already fetched from its source.
            int kind = -1;
            const std::string missing = lastMessage;
            if (get_link_type(handle, kind) != 0 || kind == -1) return fail(ErrObjectNotFound, missing);
            int ignored = 0;
            std::string source;
            settingValue(*h->connection, "link_connection", source, ignored);
            return fail(ErrFailure, "object " + inQuotes(name) + " is not in the cache of link " +
                                        inQuotes(h->connection->path) + ", and its source (connection " +
                                        inQuotes(source) + ") cannot be reached in this build");
        }
        h->blobName = stored;
        h->blobWriting = false;
        if (h->store) {
            endRowView(*h);
            if (int r = h->store->read(stored, h->readBytes); r != 0) {
                h->readBytes.clear();
                return r;
            }
            h->view = h->readBytes.data();
            h->viewSize = static_cast<std::int64_t>(h->readBytes.size());
        }
    } else {
        if (!h->connection->write)
            return fail(ErrFailure, "file " + inQuotes(h->connection->path) + " is open for reading only");
        if (mode == BlobCreate) {
            int r = 0;
            if (recordExists(*h->connection, name, r))
                return fail(ErrObjectExists,
                            "object " + inQuotes(name) + " already exists in " + inQuotes(h->connection->path));
            if (r != 0) return r;
        }
        h->blobWriting = true;
    }
    h->blobOpen = true;
    word = static_cast<int>(blobSize(*h));
    return 0;
}

int read_blob(int handle, void* buffer, std::int64_t count, std::int64_t& got) {
    got = 0;
    QXDB_INJECT("read_blob");
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    if (!h->blobOpen) return fail(ErrFailure, "no open blob");
    const std::int64_t size = blobSize(*h);
    if (count < 0 || h->position < 0 || h->position > size || count > size - h->position)
        return fail(ErrFailure, "read past the end of object " + inQuotes(h->blobName));
    const unsigned char* from = h->blobWriting ? h->bytes.data() : h->view;
    if (count > 0) std::memcpy(buffer, from + h->position, static_cast<std::size_t>(count));
    h->position += count;
    got = count;
    return 0;
}

int write_blob(int handle, const void* bytes, std::int64_t count) {
    QXDB_INJECT("write_blob");
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    if (!h->blobOpen || !h->blobWriting) return fail(ErrFailure, "no blob open for writing");
    if (count < 0 || h->position < 0 || h->position > (std::int64_t(1) << 31))
        return fail(ErrFailure, "object " + inQuotes(h->blobName) + " is too large");
    const std::size_t end = static_cast<std::size_t>(h->position + count);
    if (end > h->bytes.size()) h->bytes.resize(end);
    if (count > 0)
        std::memcpy(h->bytes.data() + h->position, bytes, static_cast<std::size_t>(count));
    h->position += count;
    return 0;
}

int seek_blob(int handle, std::int64_t offset, int origin) {
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    if (!h->blobOpen) return fail(ErrFailure, "no open blob");
    std::int64_t base = 0;
    if (origin == 1) base = h->position;
    if (origin == 2) base = blobSize(*h);
    if (base + offset < 0) return fail(ErrFailure, "seek before the start of object " + inQuotes(h->blobName));
    h->position = base + offset;
    return 0;
}

int tell_blob(int handle, std::int64_t& position) {
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    position = h->position;
    return 0;
}

int set_blob_info(int handle, const RecordInfo& info) {
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    h->info = info;
    return 0;
}

int close_blob(int handle) {
    QXDB_INJECT("close_blob");
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    if (!h->blobOpen) return 0;
    h->blobOpen = false;
    int result = 0;
    if (h->blobWriting) {
        result = writeRecord(*h, h->blobName, h->info, h->bytes.data(), h->bytes.size(),
                             h->blobMode == BlobReplace);
        if (result == 0) h->lastWritten = h->blobName;
    }
    h->blobWriting = false;
    h->bytes.clear();
    h->bytes.shrink_to_fit();
    endRowView(*h);
    return result;
}

int set_record_size_limit(int handle, std::int64_t bytes) {
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    sqlite3_limit(h->connection->db, SQLITE_LIMIT_LENGTH, static_cast<int>(std::min<std::int64_t>(
                                                               bytes, std::numeric_limits<int>::max())));
    return 0;
}

int abandon_blob(int handle) {
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    h->blobOpen = false;
    h->blobWriting = false;
    h->bytes.clear();
    h->bytes.shrink_to_fit();
    endRowView(*h);
    return 0;
}

int get_last_record_written(int handle, std::string& name) {
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    name = h->lastWritten;
    return 0;
}

int delete_record_by_name(int handle, const std::string& name) {
    QXDB_INJECT("delete_record_by_name");
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    if (!validName(name)) return illegalName(name);
    Connection& c = *h->connection;
    if (h->store) {
        int r = 0;
        if (!recordExists(c, name, r))
            return r != 0 ? r : fail(ErrObjectNotFound, "object " + inQuotes(name) + " was not found in " + inQuotes(c.path));
        if (!c.write) return fail(ErrFailure, "file " + inQuotes(c.path) + " is open for reading only");
        if (int w = h->store->remove({name}); w != 0) return w;
    }
    sqlite3_stmt* s = statement(c, "DELETE FROM objects WHERE name = ?1");
    if (s == nullptr) return lastErrno;
    bindText(s, 1, name);
    const int step = sqlite3_step(s);
    sqlite3_reset(s);
    if (step != SQLITE_DONE) return sqliteFailure(c, "cannot delete " + inQuotes(name));
    if (sqlite3_changes(c.db) == 0)
        return fail(ErrObjectNotFound, "object " + inQuotes(name) + " was not found in " + inQuotes(c.path));
    return 0;
}

int delete_record_by_search(int handle, const std::string& condition) {
    QXDB_INJECT("delete_record_by_search");
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    int result = 0;
    if (h->store) {
        if (!h->connection->write)
            return fail(ErrFailure, "file " + inQuotes(h->connection->path) + " is open for reading only");
        sqlite3_stmt* names = prepareWithCondition(*h, "SELECT name FROM objects", condition, "", result);
        if (names == nullptr) return result;
        std::vector<std::string> found;
        while (sqlite3_step(names) == SQLITE_ROW)
            found.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(names, 0)));
        sqlite3_finalize(names);
        if (!found.empty())
            if (int w = h->store->remove(found); w != 0) return w;
    }
    sqlite3_stmt* s = prepareWithCondition(*h, "DELETE FROM objects", condition, "", result);
    if (s == nullptr) return result;
    const int step = sqlite3_step(s);
    sqlite3_finalize(s);
    if (step != SQLITE_DONE) return sqliteFailure(*h->connection, "cannot delete");
    return 0;
}

int rename_record_by_name(int handle, const std::string& name, const std::string& newName) {
    QXDB_INJECT("rename_record_by_name");
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    if (!validName(name)) return illegalName(name);
    if (!validName(newName)) return illegalName(newName);
    Connection& c = *h->connection;
    int r = 0;
    if (!recordExists(c, name, r))
        return r != 0 ? r : fail(ErrObjectNotFound, "object " + inQuotes(name) + " was not found in " + inQuotes(c.path));
    if (recordExists(c, newName, r) && strcasecmp(name.c_str(), newName.c_str()) != 0)
        return fail(ErrObjectExists, "object " + inQuotes(newName) + " already exists in " + inQuotes(c.path));
    if (h->store) {
        if (!c.write) return fail(ErrFailure, "file " + inQuotes(c.path) + " is open for reading only");
        if (int w = h->store->rename(name, newName); w != 0) return w;
    }
    sqlite3_stmt* s = statement(c, "UPDATE objects SET name = ?2 WHERE name = ?1");
    if (s == nullptr) return lastErrno;
    bindText(s, 1, name);
    bindText(s, 2, newName);
    const int step = sqlite3_step(s);
    sqlite3_reset(s);
    if (step != SQLITE_DONE) return sqliteFailure(c, "cannot rename " + inQuotes(name));
    h->lastWritten = newName;
    return 0;
}

int copy_record_by_name(int handle, const std::string& name, const std::string& target,
                        int overwrite) {
    return transfer_record_by_name(handle, name, handle, target, overwrite);
}

int transfer_record_by_name(int source, const std::string& name, int target,
                            const std::string& targetName, int overwrite) {
    QXDB_INJECT("transfer_record_by_name");
    Handle* from = handleOf(source);
    if (from == nullptr) return lastErrno;
    Handle* to = handleOf(target);
    if (to == nullptr) return lastErrno;
    if (!validName(name)) return illegalName(name);
    if (!validName(targetName)) return illegalName(targetName);
    RecordInfo info;
    std::vector<unsigned char> bytes;
    std::string stored;
    if (int r = readRecord(*from, name, info, bytes, stored); r != 0) return r;
    if (int r = writeRecord(*to, targetName, info, bytes.data(), bytes.size(), overwrite != 0); r != 0)
        return r;
    to->lastWritten = targetName;
    return 0;
}

int get_record_info_by_name(int handle, const std::string& name, std::string& text,
                            const std::string& lineEnd) {
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    RecordInfo info;
    std::vector<unsigned char> bytes;
    std::string stored;
    if (int r = readRecord(*h, name, info, bytes, stored); r != 0) return r;
    text = "Name: " + stored + lineEnd + "Type: " + std::to_string(info.type) + lineEnd +
           "Observations: " + std::to_string(info.observations) + lineEnd;
    if (!info.start.empty()) text += "Range: " + info.start + " " + info.end + lineEnd;
    if (!info.description.empty()) text += "Description: " + info.description + lineEnd;
    if (!info.label.empty()) text += "Label: " + info.label + lineEnd;
    text += "Bytes: " + std::to_string(bytes.size());
    return 0;
}

int select_record_by_name(int handle, const std::string& columns, const std::string& name,
                          std::string& row, const std::string& separator) {
    row.clear();
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    if (!validName(name)) return illegalName(name);
    std::string sql;
    int count = 0;
    if (!columnList(columns, sql, count)) return fail(ErrFailure, "unknown column in " + inQuotes(columns));
    Connection& c = *h->connection;
    sqlite3_stmt* s = statement(c, "SELECT " + sql + " FROM objects WHERE name = ?1");
    if (s == nullptr) return lastErrno;
    bindText(s, 1, name);
    const int step = sqlite3_step(s);
    if (step == SQLITE_DONE) {
        sqlite3_reset(s);
        return fail(ErrObjectNotFound, "object " + inQuotes(name) + " was not found in " + inQuotes(c.path));
    }
    if (step != SQLITE_ROW) {
        sqlite3_reset(s);
        return sqliteFailure(c, "cannot read object " + inQuotes(name));
    }
    for (int i = 0; i < count; ++i) {
        if (i > 0) row += separator;
        const unsigned char* t = sqlite3_column_text(s, i);
        if (t != nullptr) row += reinterpret_cast<const char*>(t);
    }
    sqlite3_reset(s);
    return 0;
}

// ---- queries ----

int select_record_by_search(int handle, const std::string& columns, const std::string& condition,
                            const std::string& order) {
    QXDB_INJECT("select_record_by_search");
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    closeSelection(*h);
    std::string columnSql;
    int count = 0;
    if (!columnList(columns, columnSql, count)) return fail(ErrFailure, "unknown column in '" + columns + "'");
    std::string orderSql, orderCount;
    int orderColumns = 0;
    if (!order.empty() && !columnList(order, orderSql, orderColumns, true))
        return fail(ErrFailure, "unknown column in '" + order + "'");
    int result = 0;
    h->selection = prepareWithCondition(*h, "SELECT " + columnSql + " FROM objects", condition,
                                        order.empty() ? "" : " ORDER BY " + orderSql, result);
    h->selectionColumns = count;
    return result;
}

int read_record(int handle, std::string& row, const std::string& separator, int& more) {
    row.clear();
    more = 0;
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    if (h->selection == nullptr) return 0;
    const int step = sqlite3_step(h->selection);
    if (step == SQLITE_DONE) {
        closeSelection(*h);
        return 0;
    }
    if (step != SQLITE_ROW) {
        closeSelection(*h);
        return sqliteFailure(*h->connection, "cannot read the selection");
    }
    for (int i = 0; i < h->selectionColumns; ++i) {
        if (i > 0) row += separator;
        const unsigned char* t = sqlite3_column_text(h->selection, i);
        if (t != nullptr)
            row.append(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(h->selection, i)));
    }
    more = 1;
    return 0;
}

int abort_selection(int handle) {
    Handle* h = handleOf(handle);
    if (h == nullptr) return lastErrno;
    closeSelection(*h);
    return 0;
}

// ---- object alias maps ----

namespace {

struct AliasEntry {
    std::string lhs;
    std::string rhs;
    std::uint64_t made = 0; // the order of making, for unsort
};

std::string upperKey(const std::string& text) {
    std::string key = text;
    for (char& ch : key)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return key;
}

struct AliasMap {
    std::vector<AliasEntry> entries;
    std::uint64_t nextMade = 0;
    // Both sides by their upper-case form, so that a listing of many rows
    // looks each row up in logarithmic time.
    std::map<std::string, std::string> byLhs;
    std::map<std::string, std::string> byRhs;

    void reindex() {
        byLhs.clear();
        byRhs.clear();
        for (const AliasEntry& e : entries) {
            byLhs.emplace(upperKey(e.lhs), e.rhs);
            byRhs.emplace(upperKey(e.rhs), e.lhs); // the first entry of a record wins
        }
    }
};

std::map<int, AliasMap> aliasMaps;
int nextAliasMap = 1;

AliasMap* aliasMapOf(int map) {
    auto it = aliasMaps.find(map);
    if (it == aliasMaps.end()) {
        fail(ErrFailure, "no alias map for handle " + std::to_string(map));
        return nullptr;
    }
    return &it->second;
}

std::string trimmedText(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return std::string();
    const std::size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

bool validSide(const std::string& side, bool left) {
    if (side.empty() || side.size() > static_cast<std::size_t>(MaxRecordName)) return false;
    for (unsigned char ch : side)
        if (ch < 0x20 || ch == 0x7f || (left && ch == '=')) return false;
    return true;
}

// The entries of "LEFT=RIGHT" lines; false with the failure set on a bad line.
bool parseEntries(const std::string& text, std::vector<AliasEntry>& out, const std::string& where) {
    out.clear();
    std::size_t at = 0;
    int lineNumber = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (trimmedText(line).empty()) continue;
        const std::size_t eq = line.find('=');
        const std::string lhs = eq == std::string::npos ? std::string() : trimmedText(line.substr(0, eq));
        const std::string rhs = eq == std::string::npos ? std::string() : trimmedText(line.substr(eq + 1));
        const std::string shown = "line " + std::to_string(lineNumber) + where;
        if (eq == std::string::npos || !validSide(lhs, true) || !validSide(rhs, false)) {
            fail(ErrFailure, shown + " is not an alias entry NAME = RECORD (each side 1 to " +
                                 std::to_string(MaxRecordName) + " characters)");
            return false;
        }
        for (const AliasEntry& e : out)
            if (strcasecmp(e.lhs.c_str(), lhs.c_str()) == 0) {
                fail(ErrFailure, shown + " gives " + inQuotes(lhs) + " a second alias");
                return false;
            }
        out.push_back(AliasEntry{lhs, rhs, out.size()});
    }
    return true;
}

bool readWholeFile(const std::string& file, std::string& text, bool& exists) {
    text.clear();
    std::ifstream in(file, std::ios::binary);
    exists = static_cast<bool>(in);
    if (!exists) return true;
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad()) return false;
    text = all.str();
    return true;
}

// The bounds of the named section in the file's text: the first byte of
// its header line and the first byte after its last entry line.
bool findSection(const std::string& text, const std::string& name, std::size_t& begin, std::size_t& bodyBegin,
                 std::size_t& end) {
    const std::string header = "[" + name + "]";
    std::size_t at = 0;
    bool inside = false;
    while (at < text.size()) {
        std::size_t eol = text.find('\n', at);
        const std::size_t next = eol == std::string::npos ? text.size() : eol + 1;
        std::string line = text.substr(at, next - at);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (!line.empty() && line.front() == '[') {
            if (inside) {
                end = at;
                return true;
            }
            if (strcasecmp(line.c_str(), header.c_str()) == 0) {
                inside = true;
                begin = at;
                bodyBegin = next;
            }
        }
        at = next;
    }
    if (inside) end = text.size();
    return inside;
}

} // namespace

int alias_map_create(int& map) {
    QXDB_INJECT("alias_map_create");
    map = nextAliasMap++;
    aliasMaps.emplace(map, AliasMap());
    return 0;
}

int alias_map_destroy(int map) {
    if (aliasMaps.erase(map) == 0) return fail(ErrFailure, "no alias map for handle " + std::to_string(map));
    return 0;
}

int alias_map_load(int map, const std::string& file, const std::string& name) {
    QXDB_INJECT("alias_map_load");
    AliasMap* m = aliasMapOf(map);
    if (m == nullptr) return lastErrno;
    std::string text;
    bool exists = false;
    if (!readWholeFile(file, text, exists)) return fail(ErrFailure, "cannot read the alias file " + inQuotes(file));
    std::vector<AliasEntry> entries;
    std::size_t begin = 0, body = 0, end = 0;
    if (exists && findSection(text, name, begin, body, end) &&
        !parseEntries(text.substr(body, end - body), entries, " of section " + inQuotes(name) + " of " + inQuotes(file)))
        return lastErrno;
    m->entries = std::move(entries);
    m->nextMade = m->entries.size();
    m->reindex();
    return 0;
}

int alias_map_save(int map, const std::string& file, const std::string& name) {
    QXDB_INJECT("alias_map_save");
    AliasMap* m = aliasMapOf(map);
    if (m == nullptr) return lastErrno;
    if (name.empty() || name.find_first_of("[]\r\n") != std::string::npos)
        return fail(ErrFailure, "alias map name " + inQuotes(name) + " cannot be kept in a file");
    std::string text;
    bool exists = false;
    if (!readWholeFile(file, text, exists)) return fail(ErrFailure, "cannot read the alias file " + inQuotes(file));
    std::string section;
    if (!m->entries.empty()) {
        std::vector<const AliasEntry*> inOrder;
        for (const AliasEntry& e : m->entries)
            inOrder.push_back(&e);
        std::sort(inOrder.begin(), inOrder.end(),
                  [](const AliasEntry* a, const AliasEntry* b) { return a->made < b->made; });
        section = "[" + name + "]\r\n";
        for (const AliasEntry* e : inOrder)
            section += e->lhs + "=" + e->rhs + "\r\n";
    }
    std::size_t begin = 0, body = 0, end = 0;
    if (exists && findSection(text, name, begin, body, end)) {
        text.replace(begin, end - begin, section);
    } else {
        if (!text.empty() && text.back() != '\n') text += "\r\n";
        text += section;
    }
    const std::string temporary = file + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return fail(ErrFailure, "cannot write the alias file " + inQuotes(file));
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return fail(ErrFailure, "cannot write the alias file " + inQuotes(file));
        }
    }
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        std::remove(temporary.c_str());
        return fail(ErrFailure, "cannot replace the alias file " + inQuotes(file));
    }
    return 0;
}

int alias_map_lookup_entry_by_lhs(int map, const std::string& lhs, std::string& rhs) {
    AliasMap* m = aliasMapOf(map);
    if (m == nullptr) return lastErrno;
    if (auto it = m->byLhs.find(upperKey(lhs)); it != m->byLhs.end()) {
        rhs = it->second;
        return 0;
    }
    return fail(ErrObjectNotFound, "alias " + inQuotes(lhs) + " was not found");
}

int alias_map_lookup_entry_by_rhs(int map, const std::string& rhs, std::string& lhs) {
    AliasMap* m = aliasMapOf(map);
    if (m == nullptr) return lastErrno;
    if (auto it = m->byRhs.find(upperKey(rhs)); it != m->byRhs.end()) {
        lhs = it->second;
        return 0;
    }
    return fail(ErrObjectNotFound, "record " + inQuotes(rhs) + " has no alias");
}

int alias_map_insert_entry(int map, const std::string& lhs, const std::string& rhs) {
    QXDB_INJECT("alias_map_insert_entry");
    AliasMap* m = aliasMapOf(map);
    if (m == nullptr) return lastErrno;
    if (!validSide(lhs, true) || !validSide(rhs, false))
        return fail(ErrFailure, "alias entry " + inQuotes(lhs + "=" + rhs) + " is not valid");
    bool found = false;
    for (AliasEntry& e : m->entries)
        if (strcasecmp(e.lhs.c_str(), lhs.c_str()) == 0) {
            e.rhs = rhs;
            found = true;
        }
    if (!found) m->entries.push_back(AliasEntry{lhs, rhs, m->nextMade++});
    m->reindex();
    return 0;
}

int alias_map_entry_count(int map, int& count) {
    count = 0;
    AliasMap* m = aliasMapOf(map);
    if (m == nullptr) return lastErrno;
    count = static_cast<int>(m->entries.size());
    return 0;
}

int alias_map_sort(int map) {
    AliasMap* m = aliasMapOf(map);
    if (m == nullptr) return lastErrno;
    std::stable_sort(m->entries.begin(), m->entries.end(), [](const AliasEntry& a, const AliasEntry& b) {
        return strcasecmp(a.lhs.c_str(), b.lhs.c_str()) < 0;
    });
    return 0;
}

int alias_map_unsort(int map) {
    AliasMap* m = aliasMapOf(map);
    if (m == nullptr) return lastErrno;
    std::sort(m->entries.begin(), m->entries.end(),
              [](const AliasEntry& a, const AliasEntry& b) { return a.made < b.made; });
    return 0;
}

int alias_map_write_to_buffer(int map, std::string& text) {
    QXDB_INJECT("alias_map_write_to_buffer");
    text.clear();
    AliasMap* m = aliasMapOf(map);
    if (m == nullptr) return lastErrno;
    for (const AliasEntry& e : m->entries)
        text += e.lhs + " = " + e.rhs + "\r\n";
    return 0;
}

int alias_map_read_from_buffer(int map, const std::string& text) {
    QXDB_INJECT("alias_map_read_from_buffer");
    AliasMap* m = aliasMapOf(map);
    if (m == nullptr) return lastErrno;
    std::vector<AliasEntry> entries;
    if (!parseEntries(text, entries, " of the alias map")) return lastErrno;
    m->entries = std::move(entries);
    m->nextMade = m->entries.size();
    m->reindex();
    return 0;
}

} // namespace platform::qxdb
