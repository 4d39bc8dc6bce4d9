// database_stream.cpp - the stream over one object of a database, and the library's errors.
//
// `DBIOSpecification` reads and writes one stored object through the
// database library (platform/database.h) exactly as a file stream reads and
// writes a single-object file; the record layer (work_io_file.h) cannot tell
// the two apart. The database text is resolved when the stream is made, by
// the database layer (`databaseServices().resolve`); the stream connects on
// demand, tries the user name and password that last worked for the same
// database in this run, and closes its handle with the stream. Inside a
// program, and in this build on the desktop as well, a database that wants a
// password it was not given stops with error 477 naming the file: nothing
// asks, nothing fails silently.
//
// A written blob is stored by `finish`, which the record layer calls once
// the whole object was written without an error; `close` without it drops
// the bytes, so the database keeps its old contents. The listing fields
// (type, observations, description) come from the header the record layer
// wrote at the start of the blob.
#include "core/io_specification.h"
#include "core/text_utils.h"

#include "core/disk_buffer.h"
#include "core/engine_services.h"
#include "core/file_names.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/wildcard.h"
#include "platform/database.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace qx = platform::qxdb;

namespace {

constexpr int BusyTimeoutMs = 3000;
constexpr int HeaderBytes = 144;

std::string unquote(std::string s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

// A stored object starts with the header of a single-object file (or of a
// workfile file) of this system.
bool looksStored(const unsigned char* bytes, std::size_t count) {
    if (bytes == nullptr || count < HeaderBytes) return false;
    const char* magic = reinterpret_cast<const char*>(bytes);
    return std::memcmp(magic, "Quarix File", 12) == 0 ||
           std::memcmp(magic, "New Tabvexon Workfile", 22) == 0;
}

void initialiseLibrary() {
    static bool done = false;
    if (done) return;
    done = true;
    qx::qx_dbase_initialise(matchWildcardNoCase, looksStored);
}

// The text between the first two single quotes of a library message.
std::string quotedPart(const std::string& text) {
    const std::size_t a = text.find('\'');
    if (a == std::string::npos) return text;
    const std::size_t b = text.find('\'', a + 1);
    if (b == std::string::npos) return text.substr(a + 1);
    return text.substr(a + 1, b - a - 1);
}

// The other side of an alias map's entry whose one side is the key, through
// the lookup of that side; "" without a map, for an empty key, or when the
// map has no such entry (the library's error is cleared).
std::string lookedUpInAliasMap(int map, const std::string& key,
                               int (*lookup)(int, const std::string&, std::string&)) {
    std::string found;
    if (map < 0 || key.empty()) return found;
    if (lookup(map, key, found) != 0) {
        qx::clear_error();
        found.clear();
    }
    return found;
}

} // namespace

// The library's text with paths inside the data folder made relative to it,
// as the user names them.
std::string shownText(std::string text) {
    std::string folder = currentDataFolder().text();
    if (folder.empty()) return text;
    if (folder.back() != '/') folder += '/';
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
        text.erase(at, folder.size());
    return text;
}

int reportDatabaseLibraryError(const vstring& alias, const vstring& path, const vstring& objectName) {
    const int number = qx::get_errno();
    if (number == 0) return 0;
    const std::string text = shownText(qx::get_errmsg());
    qx::clear_error();
    switch (number) {
    case qx::ErrDatabaseNotFound: {
        std::string detail = text;
        if (detail.rfind("file '", 0) == 0) detail = " The DB " + detail;
        raiseErrorArgs(err::DatabaseNotFound, vstring(), vstring(detail.c_str()));
        break;
    }
    case qx::ErrNameInUse:
        // The path as the database knows it: a path shown keeps its case.
        raiseErrorArgs(err::AlreadyExists, vstring(quotedPart(text).c_str()), vstring());
        break;
    case qx::ErrIllegalName:
        raiseErrorArgs(err::IllegalNameForContainer, vstring(quotedPart(text).c_str()), vstring());
        break;
    case qx::ErrObjectNotFound: {
        std::string name = objectName.empty() ? quotedPart(text) : std::string(objectName.text());
        raiseErrorArgs(err::WasNotFound, vstring(upperCased(std::string(alias.text()) + "::" + name).c_str()),
                       vstring());
        break;
    }
    case qx::ErrObjectExists:
        raiseErrorArgs(err::ObjectAlreadyExists, vstring(),
                       vstring((std::string("in ") + path.text()).c_str()));
        break;
    case qx::ErrCacheFull:
        break;
    case qx::ErrEngineRaised:
        // A file the engine keeps (a TSD file) failed with the engine's own
        // error, which stays as the cause.
        if (!errorPending()) raiseErrorArgs(err::DatabaseError, vstring(), vstring(text.c_str()));
        break;
    default:
        raiseErrorArgs(err::DatabaseError, vstring(), vstring(text.c_str()));
        break;
    }
    return number;
}

// ---- DBIOSpecification ----

DBIOSpecification::DBIOSpecification(const vstring& database, std::int64_t expectedSize,
                                     const vstring* options, int optionCount)
    : database_(database), expected_(expectedSize) {
    if (errorPending()) return;
    if (databaseServices().resolve == nullptr) {
        vstring detail(database);
        detail.appendText(" (no database layer is installed)");
        raiseErrorArgs(err::UnableToAccessDatabase, vstring(), detail);
        return;
    }
    databaseServices().resolve(database, options, optionCount, spec_);
}

DBIOSpecification::~DBIOSpecification() {
    GlobalErrorHolder hold;
    close();
}

bool DBIOSpecification::reportLibraryError() {
    lastError_ = qx::get_errno();
    const int number = reportDatabaseLibraryError(spec_.name, spec_.path, objectName_);
    return number == 0 || number == qx::ErrCacheFull;
}

int DBIOSpecification::connect(bool forWriting) {
    if (handle_ >= 0) return handle_;
    if (errorPending()) return -1;
    if (spec_.path.empty()) {
        raiseErrorArgs(err::DatabaseNotFound, vstring(), database_);
        return -1;
    }
    initialiseLibrary();
    DatabaseSpec remembered;
    if (databaseServices().findConnection != nullptr &&
        databaseServices().findConnection(spec_, remembered)) {
        if (spec_.user.empty()) spec_.user = remembered.user;
        if (spec_.password.empty()) spec_.password = remembered.password;
    }
    int handle = -1;
    const int type = spec_.type != 0 ? spec_.type : 1;
    while (qx::open_database_ex(handle, type, spec_.path.text(), 0, forWriting ? 1 : 0, BusyTimeoutMs,
                                spec_.server.text(), spec_.user.text(), spec_.password.text()) != 0) {
        // Outside a program a wrong or missing password is asked for, and
        // the connection tried again with the answer; Cancel stops silently.
        const int number = qx::get_errno();
        const bool credentials = number == qx::ErrPasswordRefused || number == qx::ErrCredentialsNeeded;
        if (!credentials || programRunning() || databaseServices().askCredentials == nullptr) {
            reportLibraryError();
            return -1;
        }
        qx::clear_error();
        if (databaseServices().askCredentials(spec_.user, spec_.password, spec_.path,
                                              number == qx::ErrPasswordRefused) == 0) {
            raiseError(err::SilentStop);
            return -1;
        }
    }
    handle_ = handle;
    if (databaseServices().rememberConnection != nullptr) databaseServices().rememberConnection(spec_);
    if (aliasMap_ < 0 && databaseServices().aliasMap != nullptr) aliasMap_ = databaseServices().aliasMap(spec_);
    return handle_;
}

std::string DBIOSpecification::aliasFor(const std::string& name) const {
    return lookedUpInAliasMap(aliasMap_, name, qx::alias_map_lookup_entry_by_lhs);
}

std::string DBIOSpecification::lookupAlias(const std::string& record) const {
    return lookedUpInAliasMap(aliasMap_, record, qx::alias_map_lookup_entry_by_rhs);
}

std::string DBIOSpecification::mappedName(const std::string& name) const {
    const std::string record = aliasFor(name);
    return record.empty() ? name : upperCased(record);
}

bool DBIOSpecification::addAlias(const std::string& name, const std::string& record) {
    if (errorPending() || aliasMap_ < 0) return false;
    if (qx::alias_map_insert_entry(aliasMap_, upperCased(name), upperCased(record)) != 0 ||
        qx::alias_map_save(aliasMap_, objectAliasFilePath, aliasMapName(spec_)) != 0) {
        reportLibraryError();
        return false;
    }
    return true;
}

std::string aliasMapName(const DatabaseSpec& spec) {
    std::string name = lowerCased(spec.path.text());
    const int type = spec.type != 0 ? spec.type : 1;
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.rfind('.');
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (type == 1 && hasDot) name.erase(dot);
    if (type == 2 && !hasDot) name += '.';
    return name;
}

void DBIOSpecification::setPath(const vstring& name) {
    objectName_ = vstring(upperCased(unquote(name.text())).c_str());
    describe(objectName_);
}

void DBIOSpecification::describe(const vstring& text) {
    description_.assignText("name=\"");
    description_.append(text.empty() ? objectName_ : text);
    description_.appendChar('"');
}

int DBIOSpecification::openRead(bool) {
    if (errorPending()) return 0;
    if (connect(false) < 0) return 0;
    int word = -1;
    if (qx::open_blob_by_name(handle_, mappedName(objectName_.text()), qx::BlobRead, 0, word) != 0) {
        reportLibraryError();
        close();
        return 0;
    }
    blobOpen_ = true;
    writingBlob_ = false;
    return 1;
}

int DBIOSpecification::openWrite(bool, bool, bool overwriteAllowed) {
    if (errorPending()) return 0;
    if (connect(true) < 0) return 0;
    int word = -1;
    const int mode = overwriteAllowed ? qx::BlobReplace : qx::BlobCreate;
    if (qx::open_blob_by_name(handle_, mappedName(objectName_.text()), mode, 0, word) != 0) {
        reportLibraryError();
        close();
        return 0;
    }
    blobOpen_ = true;
    writingBlob_ = true;
    haveHeader_ = false;
    return 1;
}

void DBIOSpecification::write(const void* bytes, std::size_t count) {
    if (errorPending()) return;
    if (!blobOpen_ || !writingBlob_) {
        raiseErrorArgs(err::DatabaseError, vstring(), vstring("no object is open for writing"));
        return;
    }
    std::int64_t position = 0;
    qx::tell_blob(handle_, position);
    if (position == 0 && count >= HeaderBytes) {
        std::memcpy(header_, bytes, HeaderBytes);
        haveHeader_ = true;
    }
    if (qx::write_blob(handle_, bytes, static_cast<std::int64_t>(count)) != 0) reportLibraryError();
}

std::size_t DBIOSpecification::read(void* buffer, std::size_t count) {
    if (errorPending()) return 0;
    if (!blobOpen_) {
        raiseErrorArgs(err::DatabaseError, vstring(), vstring("no object is open for reading"));
        return 0;
    }
    std::int64_t got = 0;
    if (qx::read_blob(handle_, buffer, static_cast<std::int64_t>(count), got) != 0) {
        reportLibraryError();
        return 0;
    }
    return static_cast<std::size_t>(got);
}

void DBIOSpecification::seekWrite(std::int64_t offset, int origin) {
    seekRead(offset, origin);
}

void DBIOSpecification::seekRead(std::int64_t offset, int origin) {
    if (errorPending() || !blobOpen_) return;
    const int libraryOrigin = origin == SeekFromCurrent ? 1 : origin == SeekFromEnd ? 2 : 0;
    if (qx::seek_blob(handle_, offset, libraryOrigin) != 0) reportLibraryError();
}

std::int64_t DBIOSpecification::seekEnd() {
    if (errorPending() || !blobOpen_) return 0;
    seekRead(0, SeekFromEnd);
    return tell();
}

std::int64_t DBIOSpecification::tell() {
    if (!blobOpen_) return 0;
    std::int64_t position = 0;
    qx::tell_blob(handle_, position);
    return position;
}

namespace {

// The letter a listing shows for a frequency; 0 for none.
int listedFrequencyLetter(int code) {
    switch (code) {
    case FreqAnnual: return 'A';
    case FreqQuarterly: return 'Q';
    case FreqMonthly: return 'M';
    case FreqWeekly: return 'W';
    case FreqDaily5: return 'D';
    case FreqDaily7: return '7';
    case FreqUndated: return 'U';
    case FreqSemiannual: return 'S';
    default: return 0;
    }
}

// The frequency and the first and last dates of a stored series or group:
// those of the date range the record layer wrote into the header (the
// range the object was written over). A header the record layer did not
// fill leaves the fields empty.
void listDates(const unsigned char* header_, qx::RecordInfo& info) {
    basedate base;
    {
        GlobalErrorHolder hold;
        const bool swapped = header_[32] != 0;
        if (!decodeDateRange(header_ + 122, swapped, base)) return;
    }
    info.frequency = listedFrequencyLetter(base.frequency);
    if (info.frequency == 0 || info.observations <= 0 || info.observations > 0x7fffffff) return;
    info.start = base.formatObs(0, 0, 0, 0).text();
    info.end = base.formatObs(static_cast<int>(info.observations - 1), 0, 0, 0).text();
}

} // namespace

void DBIOSpecification::finish() {
    if (errorPending() || !blobOpen_ || !writingBlob_) return;
    qx::RecordInfo info;
    info.description = description_.text();
    if (haveHeader_) {
        info.type = filebytes::load16(header_ + 46);
        info.observations = filebytes::load32(header_ + 140);
        if (info.type == TypeSeries || info.type == TypeGroup) listDates(header_, info);
    }
    if (listedType_ != 0) info.type = listedType_;
    qx::set_blob_info(handle_, info);
    blobOpen_ = false;
    writingBlob_ = false;
    if (qx::close_blob(handle_) != 0) {
        reportLibraryError();
        return;
    }
    if (databaseServices().recordWritten != nullptr) {
        std::string written;
        if (qx::get_last_record_written(handle_, written) != 0 || written.empty()) {
            qx::clear_error();
            written = objectName_.text();
        }
        databaseServices().recordWritten(spec_, written.c_str(), info.type);
    }
}

int DBIOSpecification::close() {
    if (handle_ < 0) {
        blobOpen_ = false;
        return 0;
    }
    if (blobOpen_) {
        if (writingBlob_)
            qx::abandon_blob(handle_);
        else if (qx::close_blob(handle_) != 0 && !errorPending())
            reportLibraryError();
    }
    blobOpen_ = false;
    writingBlob_ = false;
    qx::close_database(handle_);
    handle_ = -1;
    return 0;
}
