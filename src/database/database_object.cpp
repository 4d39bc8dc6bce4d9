// database_object.cpp - the open database object, its rows, its queries and their upkeep.
//
// A query runs in one pass over the library's selection: rows arrive in the
// order asked for and are appended (a listing in name order is marked
// sorted at the end, after a linear check, so look-ups by name bisect);
// every half second the window gets a turn and the status line the count,
// and a user break keeps the rows read so far. Fields arrive separated by
// the unit separator, so a comma inside a description stays text; the
// further columns of a row are written into its description separated by
// the column-code mark and the column's width code.
#include "database/database_object.h"
#include "database/database_dialogs.h"

#include "core/button_bar.h"
#include "core/engine_services.h"
#include "core/file_names.h"
#include "core/keyword_table.h"
#include "core/names.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_object.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "core/wildcard.h"
#include "database/database_spec.h"
#include "database/store_fetch.h"
#include "platform/database.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace qx = platform::qxdb;

namespace {

vstring v(const std::string& s) {
    return vstring(s.c_str());
}

constexpr const char* FieldSeparator = "\x1f";
constexpr int MaxColumnWords = 11;
constexpr std::size_t MaxDescription = 2056;
constexpr std::size_t MaxRecordName = 64;

std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    const std::size_t last = s.find_last_not_of(' ');
    s.erase(last == std::string::npos ? 0 : last + 1);
    return s;
}

// The width code of a further column; -1 for a word that has none (the
// description and label, and words the listing does not know).
int columnCode(const std::string& word) {
    if (word == "start" || word == "end") return 10;
    if (word == "last_write" || word == "last_update" || word == "written") return 16;
    if (word == "freq" || word == "is_generated") return 4;
    if (word == "obs") return 9;
    return -1;
}

// The name without a trailing "(...)" group.
std::string withoutGroup(const std::string& name) {
    if (name.empty() || name.back() != ')') return name;
    const std::size_t open = name.rfind('(');
    return open == std::string::npos ? name : name.substr(0, open);
}

int typeCodeOfField(std::string_view field, char frequency) {
    int code = 0;
    if (!field.empty() && std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        code = 45;
        if (field.size() <= 3) {
            code = 0;
            for (const char c : field)
                code = code * 10 + (c - '0');
        }
        if (code <= 0 || code > 99) code = 45;
    } else {
        code = objectTypeCodeFromName(field);
    }
    // A group row: its definition alone (34) when its frequency is ".",
    // else the group with its series (30). Stored codes 30 and 34 stand.
    if (code == TypeGroup) code = frequency == '.' ? 34 : 30;
    return code;
}

bool sameNoCase(const char* a, const char* b) {
    return upperCased(a) == upperCased(b);
}

void notAvailable() {
    raiseErrorIfNone(err::NotYetImplemented);
}

} // namespace

// Set by a test to stand for the user's break: called at each progress report.
void (*databaseListingProgressHook)(qxDatabase& database, int rows) = nullptr;
// The seconds between two progress reports of a listing (tests set 0).
double databaseListingProgressSeconds = 0.5;

int objectTypeCodeFromName(std::string_view word) {
    static const struct {
        const char* word;
        int code;
    } table[] = {{"coef", 43},  {"equation", 3}, {"graph", 4},   {"group", 38},   {"logl", 14},
                 {"matrix", 41}, {"model", 8},    {"pool", 12},   {"sample", 1},   {"scalar", 35},
                 {"series", 44}, {"sspace", 13},  {"statespace", 13}, {"sym", 40}, {"system", 9},
                 {"table", 5},   {"text", 6},     {"var", 10},    {"vector", 42}};
    for (const auto& e : table)
        if (word == e.word) return e.code;
    return 45;
}

// ---------------------------------------------------------------------------
// dbEntry

dbEntry::dbEntry(const char* name, int type, const char* text, int colour)
    : objectType(type), colourClass(static_cast<std::uint8_t>(colour)) {
    setName(name);
    if (text != nullptr && text[0] != '\0') description = std::make_unique<std::string>(text);
}

void dbEntry::setName(const char* name) {
    if (name == nullptr) name = "";
    const std::size_t length = std::strlen(name);
    longName_.reset();
    std::memset(inlineName_, 0, sizeof inlineName_);
    if (length > static_cast<std::size_t>(InlineNameLength)) {
        longName_ = std::make_unique<std::string>(upperCased(std::string_view(name, length)));
        inlineName_[1] = '-';
    } else {
        for (std::size_t i = 0; i < length; ++i) {
            const char c = name[i];
            inlineName_[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
    }
}

const char* dbEntry::nameText() const {
    return longName_ != nullptr ? longName_->c_str() : inlineName_;
}

vstring& dbEntry::name() const {
    return nextTempString().assignText(nameText());
}

void dbEntry::formatListEntry(ListingRecord& record, int& typeOut, char* buffer, int bufferLength) const {
    const std::string shown = withoutGroup(nameText());
    const std::size_t n = std::min(shown.size(), sizeof record.name - 1);
    std::memcpy(record.name, shown.data(), n);
    record.name[n] = '\0';
    typeOut = objectType;
    if (buffer == nullptr || bufferLength <= 0) return;
    const std::string text = description != nullptr ? *description : std::string();
    const std::size_t m = std::min(text.size(), static_cast<std::size_t>(bufferLength - 1));
    std::memcpy(buffer, text.data(), m);
    buffer[m] = '\0';
}

std::uint32_t dbEntry::listColor() const {
    switch (colourClass) {
    case 1:
        return DbEntryRed;
    case 2:
        return DbEntryGreen;
    case 3:
        return DbEntryBlue;
    default:
        return SystemWindowTextColor;
    }
}

// ---------------------------------------------------------------------------
// The list of open databases

std::vector<qxDatabase*>& openDatabases() {
    static std::vector<qxDatabase*> list;
    return list;
}

qxDatabase* findOpenDatabase(const vstring& text) {
    if (text.empty()) return nullptr;
    vstring full(text);
    makeFullPath(full);
    for (qxDatabase* d : openDatabases()) {
        const DatabaseSpec& s = d->spec();
        if (sameNoCase(s.name.text(), text.text()) || sameNoCase(s.path.text(), text.text()) ||
            sameNoCase(s.path.text(), full.text()))
            return d;
    }
    return nullptr;
}

void closeDatabase(qxDatabase* database) {
    if (database == nullptr) return;
    GlobalErrorHolder hold;
    if (windowServices().closeObjectWindows != nullptr) windowServices().closeObjectWindows(database);
    delete database;
}

void addRecentDatabase(const qxDatabase& database) {
    if (errorPending() || programRunning() || quarixIni == nullptr) return;
    const DBSpec& spec = database.spec();
    if (isFileDatabaseFormat(database.format()))
        quarixIni->addRecentFile(spec.path.text(), false);
    else if (databaseRegistry().findAlias(spec.name) >= 0)
        quarixIni->addRecentFile(spec.name.text(), false);
}

void closeAllDatabases() {
    while (!openDatabases().empty())
        closeDatabase(openDatabases().back());
    qx::close_idle_connections();
}

DatabaseDialogs& databaseDialogs() {
    static DatabaseDialogs dialogs;
    return dialogs;
}

// ---------------------------------------------------------------------------
// qxDatabase

qxDatabase::qxDatabase(const DatabaseSpec& spec, bool exclusive) : spec_(spec) {
    allocData(0);
    if (errorPending()) return;
    spec_.word3 = 0;
    const std::string alias = upperCased(spec_.name.text()).substr(0, MaxObjectNameLength);
    std::memcpy(header()->name, alias.c_str(), alias.size() + 1);
    openDatabases().push_back(this);
    openDatabaseSpecs().push_back(std::make_unique<DatabaseSpec>(spec_));
    stream_ = std::make_unique<DBIOSpecification>(spec_.name);
    if (errorPending()) return;
    keepOpen = exclusive ? 1 : 0;
    // Connecting for reading checks that the database is there (801 when not).
    if (stream_->connect(keepOpen != 0) < 0) return;
    readLinkKind();
    if (keepOpen == 0) closeStream();
    setCurrentView(0);
}

qxDatabase::~qxDatabase() {
    GlobalErrorHolder hold;
    stream_.reset();
    auto& list = openDatabases();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    auto& specs = openDatabaseSpecs();
    for (auto it = specs.begin(); it != specs.end(); ++it) {
        if (!specIsTemporary(**it) && sameNoCase((*it)->name.text(), spec_.name.text())) {
            specs.erase(it);
            break;
        }
    }
    destroyRows();
}

namespace {

const KeywordEntry DatabaseProcs[] = {{"PACK", 13, 13}, {nullptr, -1, -1}};

} // namespace

const NobAttr& qxDatabase::viewProcTable() const {
    // Links have a Cache button where databases have All, Rename and Delete.
    static const NobAttr attributes(DatabaseProcs, newStandardButtonBar(871), 810, nullptr, nullptr, ".qdb");
    static const NobAttr linkAttributes(DatabaseProcs, newStandardButtonBar(873), 810, nullptr, nullptr, ".qdb");
    return isLink() ? linkAttributes : attributes;
}

DBIOSpecification* qxDatabase::connectedStream(bool forWriting) {
    if (errorPending()) return nullptr;
    if (stream_ == nullptr) stream_ = std::make_unique<DBIOSpecification>(spec_.name);
    if (errorPending()) return nullptr;
    if (stream_->connected() && forWriting && keepOpen == 0) stream_->close();
    if (stream_->connect(forWriting || keepOpen != 0) < 0) return nullptr;
    return stream_.get();
}

void qxDatabase::readLinkKind() {
    int kind = -1;
    if (stream_ == nullptr || !stream_->connected() || (format() != 1 && format() != 15) ||
        qx::get_link_type(stream_->handle(), kind) != 0) {
        qx::clear_error();
        kind = -1;
    }
    linkKind = kind;
}

void qxDatabase::closeStream() {
    if (stream_ != nullptr && keepOpen == 0) stream_->close();
}

vstring qxDatabase::titleText() const {
    std::string kind;
    if (linkKind == 2) {
        kind = "Database Link";
    } else {
        const qx::FormatAttributes* a = qx::get_format_attributes(linkKind == 1 ? 15 : format());
        kind = a != nullptr ? a->name : "Database";
    }
    // The path as it is opened: on this system letter case names another file.
    return v(kind + ": " + nameText() + " - (" + std::string(spec_.path.text()) + ")");
}

void qxDatabase::updateWindow() {
    listingChanged = 1;
    if (header() != nullptr && header()->window != nullptr && windowServices().refresh != nullptr)
        windowServices().refresh(header()->window);
}

int qxDatabase::open(int kind, const vstring& connection, const vstring& password, const vstring& databank) {
    if (errorPending()) return 0;
    int handle = -1;
    if (qx::open_database_ex(handle, format(), spec_.path.text(), 1, 1, 3000, spec_.server.text(),
                             spec_.user.text(), spec_.password.text()) != 0) {
        createFailure = qx::get_errno();
        reportDatabaseLibraryError(spec_.name, spec_.path, vstring());
        return 0;
    }
    auto step = [&](int result) {
        if (result != 0 && !errorPending()) reportDatabaseLibraryError(spec_.name, spec_.path, vstring());
    };
    if (kind != -1) {
        // A new link: its source, a minute to connect and half a minute a
        // conversation, objects refreshed after a day, at most 2000 KB.
        linkKind = kind;
        step(qx::set_connection_info(handle, kind, connection.text(), "", "", databank.text()));
        if (!errorPending()) step(qx::set_timeout_info(handle, 60000, 30000));
        if (!errorPending()) step(qx::set_cache_control_info(handle, 1, 2000));
    }
    if (!password.empty() && !errorPending())
        step(qx::set_database_passwords(handle, password.text(), password.text()));
    qx::close_database(handle);
    if (errorPending()) {
        GlobalErrorHolder hold;
        qx::remove_database_ex(format(), spec_.path.text(), spec_.server.text(), spec_.user.text(),
                               spec_.password.text());
        return 0;
    }
    if (!password.empty()) spec_.password = password;
    if (keepOpen != 0) connectedStream(true);
    if (!errorPending() && connectedStream(false) != nullptr) {
        readLinkKind();
        closeStream();
    }
    return errorPending() ? 0 : 1;
}

std::string qxDatabase::summaryText() {
    DBIOSpecification* s = connectedStream(false);
    if (s == nullptr) return std::string();
    std::int32_t stats[3] = {};
    std::string text;
    if (qx::get_record_file_stats(s->handle(), stats) != 0) {
        s->reportLibraryError();
    } else {
        const qx::FormatAttributes* a = qx::get_format_attributes(format());
        text = std::string("Database: ") + nameText() + "\r\n";
        text += std::string("Path: ") + spec_.path.text() + "\r\n";
        text += std::string("Format: ") + (a != nullptr ? a->name : "") + "\r\n";
        text += "Objects: " + std::to_string(stats[0]) + "\r\n";
        text += "File size: " + std::to_string(stats[1]) + " bytes\r\n";
        const int percent = stats[1] > 0 ? static_cast<int>(100.0 * stats[2] / stats[1] + 0.5) : 0;
        text += "Packable space: " + std::to_string(percent) + "%\r\n";
    }
    closeStream();
    return text;
}

std::string qxDatabase::checkText() {
    DBIOSpecification* s = connectedStream(false);
    if (s == nullptr) return std::string();
    int found = 0;
    std::string text;
    if (qx::check_all(s->handle(), found) != 0)
        s->reportLibraryError();
    else if (found != 0)
        text = qx::get_errmsg();
    else
        text = std::string("No errors were found in ") + spec_.path.text();
    qx::clear_error();
    closeStream();
    return text;
}

// ---- views ----

namespace {

template <std::size_t N> void putField(char (&field)[N], const std::string& text) {
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

nobject* textView(const std::string& text) {
    if (errorPending()) return nullptr;
    auto* shown = new TextObject();
    shown->setText(text.data(), static_cast<std::uint32_t>(text.size()));
    return shown;
}

} // namespace

nobject* qxDatabase::makeView(int n, int report) {
    if (errorPending()) return nullptr;
    nobject* result = this;
    switch (n) {
    case 0:
        break;
    case 8:
        selection.clear();
        for (int i = 0; i < listing.count; ++i)
            selection.push_back(listing[i]);
        break;
    case 9:
        selection.clear();
        break;
    case 10:
        queryAll(0);
        break;
    case 11:
        easyQuery(0);
        break;
    case 12:
        advancedQuery(0);
        break;
    case 13:
        if (DBIOSpecification* s = connectedStream(true)) {
            if (qx::pack_all(s->handle()) != 0) s->reportLibraryError();
            closeStream();
        }
        break;
    case 14: {
        const std::string text = checkText();
        if (!errorPending()) return textView(text);
        break;
    }
    case 20:
        exportSelected();
        return errorPending() ? nullptr : result;
    case 22:
        displayObjectInfo();
        return errorPending() ? nullptr : result;
    case 21:
        if (DBIOSpecification* s = connectedStream(true)) {
            if (qx::repair_all(s->handle()) != 0) s->reportLibraryError();
            closeStream();
        }
        break;
    case 29:
        editDatabaseRegistry(databaseRegistry(), 0);
        return errorPending() ? nullptr : result;
    case 25: {
        const std::string text = summaryText();
        if (errorPending()) return nullptr;
        return textView(text);
    }
    case 26:
        return aliasMapView();
    case 27:
        editLinkOptions();
        return errorPending() ? nullptr : result;
    case 15:
        renameDatabaseFile(spec_, std::string());
        break;
    case 16:
        // A program cannot answer the copy destination dialog.
        if (programRunning())
            raiseError(err::IncompleteCommandInBatch);
        else
            copyDatabaseFile(spec_, std::string(), nullptr);
        break;
    case 28:
        addToRegistry();
        return errorPending() ? nullptr : result;
    default:
        notAvailable();
        break;
    }
    if (n < 25 && errorPending()) {
        if (report)
            reportError();
        else
            clearError();
    }
    if (errorPending()) return nullptr;
    if (n >= 8 && n <= 13) setCurrentView(0);
    return result;
}

void qxDatabase::addToRegistry() {
    if (programRunning()) {
        raiseError(err::IncompleteCommandInBatch);
        return;
    }
    qxDBRegistry& registry = databaseRegistry();
    // Written at once: an entry kept only in memory would be lost at exit
    // or by a later Cancel of the registry dialog, which reads the file back.
    if (registry.editEntryFor(spec_)) registry.write();
}

int qxDatabase::runProc(int& code, const vstring*, const vstring&) {
    if (code != 13) return 0;
    if (DBIOSpecification* s = connectedStream(true)) {
        if (qx::pack_all(s->handle()) != 0) s->reportLibraryError();
        closeStream();
    }
    code = 10;
    return 0;
}

// ---- queries ----

AdvQueryTransfer advQueryRecord;

AdvQueryDialog::AdvQueryDialog(AdvQueryTransfer& record)
    : ResourceDialog(ui::NoWindow, "AdvancedQuery"), record_(record) {
    title = "Advanced Query";
}

int AdvQueryDialog::execute() {
    setupWindow();
    advQueryRecord = record_;
    const int answer = ui::current().runDialog(resource_.text());
    if (answer == ui::IdOk) {
        // Texts end within their fields whatever the form wrote.
        advQueryRecord.select[sizeof advQueryRecord.select - 1] = '\0';
        advQueryRecord.condition[sizeof advQueryRecord.condition - 1] = '\0';
        advQueryRecord.order[sizeof advQueryRecord.order - 1] = '\0';
        record_ = advQueryRecord;
    }
    return answer;
}

namespace {

int afterQuery(int report) {
    if (!errorPending()) return 0;
    if (report) reportError();
    return 1;
}

} // namespace

int qxDatabase::queryAll(int report) {
    columns = "name, type";
    order = "name";
    condition.clear();
    extraColumns = 0;
    return runQuery(0, report);
}

int qxDatabase::easyQuery(int report) {
    if (errorPending()) return 1;
    if (databaseDialogs().easyQuery == nullptr) {
        notAvailable();
        return afterQuery(report);
    }
    ObFilter chosen = filter;
    if (databaseDialogs().easyQuery(chosen) != 1) return 0;
    return applyEasyQuery(chosen, report);
}

int qxDatabase::applyEasyQuery(const ObFilter& chosen, int report) {
    filter = chosen;
    condition = v(filter.describe(linkKind != 1));
    static const char* const words[6] = {", freq", ", start", ", end", ", last_update", ", description",
                                         ", label"};
    std::string list = "name, type";
    extraColumns = 0;
    for (int i = 0; i < 6; ++i) {
        if (filter.displayFields[static_cast<std::size_t>(i)] == 0) continue;
        list += words[i];
        extraColumns = 1;
    }
    columns = v(list);
    order = "name";
    return runQuery(1, report);
}

int qxDatabase::advancedQuery(int report) {
    if (errorPending()) return 1;
    AdvQueryTransfer record;
    std::strncpy(record.select, columns.text(), sizeof record.select - 1);
    std::strncpy(record.condition, condition.text(), sizeof record.condition - 1);
    const std::vector<std::string> orderWords = splitAtSeparator(trimmed(order.text()), ' ');
    std::strncpy(record.order, orderWords[0].c_str(), sizeof record.order - 1);
    const bool descending = orderWords.size() > 1 && lowerCased(orderWords[1]) == "desc";
    record.descending = descending ? 1 : 0;
    record.ascending = descending ? 0 : 1;
    const int answer = databaseDialogs().advancedQuery != nullptr
                           ? databaseDialogs().advancedQuery(record)
                           : runModalDialog(new AdvQueryDialog(record), false);
    if (answer != 1) return 0;
    return applyAdvancedQuery(record, report);
}

int qxDatabase::applyAdvancedQuery(const AdvQueryTransfer& record, int report) {
    std::string kept;
    bool description = false, label = false;
    for (const std::string& part : splitAtSeparator(lowerCased(std::string(record.select, strnlen(record.select, sizeof record.select))), ',')) {
        const std::string word = trimmed(part);
        if (word.empty() || word == "name" || word == "type" || word[0] == '*') continue;
        if (word == "description") {
            description = true;
            continue;
        }
        if (word == "label") {
            label = true;
            continue;
        }
        kept += ", " + word;
    }
    if (description) kept += ", description";
    if (label) kept += ", label";
    extraColumns = kept.empty() ? 0 : 1;
    columns = v("name, type" + kept);
    condition = v(trimmed(lowerCased(std::string(record.condition, strnlen(record.condition, sizeof record.condition)))));
    std::string orderText = trimmed(lowerCased(std::string(record.order, strnlen(record.order, sizeof record.order))));
    if (orderText.empty()) orderText = "name";
    if (record.descending != 0) orderText += " desc";
    order = v(orderText);
    return runQuery(2, report);
}

int qxDatabase::runQuery(int kind, int report) {
    queryKind = kind;
    needsQuery = 1;
    buildQueryText();
    refreshContents();
    return afterQuery(report);
}

void qxDatabase::buildQueryText() {
    std::string text = std::string("Select ") + columns.text();
    if (!condition.empty()) text += std::string(" Where ") + condition.text();
    text += std::string(" Order By ") + order.text();
    queryText = v(text);
}

void qxDatabase::markQueryOutOfDate() {
    if (!condition.empty() && std::strncmp(queryText.text(), "Select", 6) == 0) queryText = "Out of date query";
}

void qxDatabase::destroyRows() {
    selection.clear();
    for (int i = 0; i < listing.count; ++i)
        delete listing[i];
    listing.clear();
}

void qxDatabase::insertRow(dbEntry* row) {
    if (!listing.sorted) {
        if (!listing.add(row)) delete row;
        return;
    }
    object** slot = listing.findEntryByName(row->nameText());
    if (slot != nullptr) {
        delete static_cast<dbEntry*>(*slot);
        *slot = row;
        return;
    }
    if (listing.insert(row) == 0) delete row;
}

bool qxDatabase::readRow(std::string_view row) {
    // Fields without copies: frequency, name, type, then the further columns.
    const char separator = FieldSeparator[0];
    const std::size_t a = row.find(separator);
    if (a == std::string_view::npos) return false;
    const std::size_t b = row.find(separator, a + 1);
    if (b == std::string_view::npos) return false;
    const std::size_t c = row.find(separator, b + 1);
    const char frequency = a == 0 ? ' ' : row[0];
    const std::string_view name = row.substr(a + 1, std::min(b - a - 1, MaxRecordName));
    const std::string_view type = c == std::string_view::npos ? row.substr(b + 1) : row.substr(b + 1, c - b - 1);
    if (type.empty()) return false;
    std::string description;
    if (c != std::string_view::npos) {
        std::size_t code = 0;
        std::size_t at = c + 1;
        bool first = true;
        while (description.size() < MaxDescription) {
            std::size_t end = row.find(separator, at);
            if (end == std::string_view::npos) end = row.size();
            if (!first) {
                if (code < columnCodes.size()) {
                    description += ColumnCodeMark;
                    description += static_cast<char>(columnCodes[code++]);
                } else {
                    description += ", ";
                }
            }
            first = false;
            const std::string_view text = row.substr(at, end - at);
            for (std::size_t i = 0; i < text.size() && description.size() < MaxDescription; ++i) {
                const char ch = text[i];
                if (ch == '\t') {
                    description += i + 1 < text.size() && text[i + 1] == '[' ? "  " : " -- ";
                } else if (static_cast<unsigned char>(ch) >= 32) {
                    description += ch;
                }
            }
            if (end == row.size()) break;
            at = end + 1;
        }
        description = trimmed(description);
    }
    char nameText[MaxRecordName + 1];
    std::memcpy(nameText, name.data(), name.size());
    nameText[name.size()] = '\0';
    dbEntry* made = makeEntry(nameText, typeCodeOfField(type, frequency), description.c_str());
    if (made != nullptr) insertRow(made);
    return true;
}

void qxDatabase::refreshContents() {
    if (errorPending() || needsQuery == 0) return;
    needsQuery = 0;
    DBIOSpecification* s = connectedStream(false);
    if (s == nullptr) {
        closeStream();
        return;
    }
    listingChanged = 1;
    destroyRows();
    const bool byName = std::strcmp(order.text(), "name") == 0;
    listing.sorted = format() != 1 && byName;

    columnCodes.clear();
    {
        int words = 0;
        for (const std::string& part : splitAtSeparator(lowerCased(columns.text()), ',')) {
            if (++words > MaxColumnWords) break;
            const std::string word = trimmed(part);
            if (word == "name" || word == "type") continue;
            const int c = columnCode(word);
            if (c < 0) break;
            columnCodes.push_back(c);
        }
    }
    const int handle = s->handle();
    if (qx::select_record_by_search(handle, std::string("freq, ") + columns.text(), condition.text(),
                                    order.text()) != 0) {
        s->reportLibraryError();
        closeStream();
        return;
    }
    if (header() != nullptr && header()->window != nullptr) updateWindow();
    using Clock = std::chrono::steady_clock;
    auto lastReport = Clock::now();
    std::string row;
    int rows = 0;
    while (!errorPending()) {
        int more = 0;
        if (qx::read_record(handle, row, FieldSeparator, more) != 0) {
            s->reportLibraryError();
            break;
        }
        if (more == 0) break;
        // A record without a type word ends the listing.
        if (!readRow(std::string_view(row))) break;
        ++rows;
        // The clock is read every 64 rows: far more often than the reports
        // are due, without a system call for each row.
        if (databaseListingProgressSeconds > 0 && rows % 64 != 0) continue;
        const auto now = Clock::now();
        if (std::chrono::duration<double>(now - lastReport).count() >= databaseListingProgressSeconds) {
            lastReport = now;
            if (databaseListingProgressHook != nullptr) databaseListingProgressHook(*this, rows);
            if (!errorPending()) pumpMessages();
            if (!errorPending()) {
                if (header() != nullptr && header()->window != nullptr) updateWindow();
                setStatusLine(v(std::to_string(rows) + " matches"));
            }
        }
    }
    if (pendingErrorCode() == err::UserBreak) {
        qx::abort_selection(handle);
        clearError();
        setStatusLine("Query aborted by user");
    } else if (errorPending()) {
        GlobalErrorHolder hold;
        destroyRows();
        clearStatusLine();
    } else {
        if (byName && !listing.sorted) {
            // The library's name order may differ from the engine's where
            // names hold characters between the letters' cases; sort then.
            object** slots = reinterpret_cast<object**>(listing.items());
            const auto less = [](const object* a, const object* b) {
                return compareText(a->nameText(), b->nameText()) < 0;
            };
            if (!std::is_sorted(slots, slots + listing.count, less))
                std::stable_sort(slots, slots + listing.count, less);
            listing.sorted = true;
        }
        setStatusLine("Query complete");
    }
    closeStream();
}

// ---- rows ----

dbEntry* qxDatabase::makeEntry(const char* name, int objectType, const char* description) {
    const std::string upper = upperCased(name != nullptr ? std::string_view(name) : std::string_view());
    int colour = 0;
    int entries = 0;
    if (stream_ != nullptr && stream_->aliasMap() >= 0 &&
        qx::alias_map_entry_count(stream_->aliasMap(), entries) == 0 && entries > 0) {
        // A record that has a workfile alias shows the alias; a record
        // whose name is itself an alias is marked.
        const std::string alias = stream_->lookupAlias(upper);
        if (!alias.empty()) return new dbEntry(upperCased(alias).c_str(), objectType, description, 3);
        if (!stream_->aliasFor(upper).empty()) colour = 2;
    }
    if (colour == 0) {
        const bool grouped = !upper.empty() && upper.back() == ')' && upper.find('(') != std::string::npos;
        if (isInvalidOrReservedName(grouped ? withoutGroup(upper).c_str() : upper.c_str())) colour = 1;
    }
    return new dbEntry(upper.c_str(), objectType, description, colour);
}

std::string qxDatabase::recordNameOf(const dbEntry& row) const {
    if (row.colourClass != 3 || stream_ == nullptr) return row.nameText();
    const std::string record = stream_->aliasFor(row.nameText());
    return record.empty() ? std::string(row.nameText()) : upperCased(record);
}

// ---- the alias map and link options ----

AliasScreen::AliasScreen(int map, std::string mapName, std::string text)
    : map_(map), mapName_(std::move(mapName)), shown_(std::move(text)) {
    setText(shown_.data(), static_cast<std::uint32_t>(shown_.size()));
}

int AliasScreen::queryClose() {
    commitEdits();
    const std::string now(text(), textLength());
    if (now == shown_) return TextObject::queryClose();
    const int answer =
        askQuestion("YNQuestion", vstring("Changes have been made. Do you want to update the Alias Map?"));
    if (answer != ui::IdYes) return TextObject::queryClose();
    if (qx::alias_map_read_from_buffer(map_, upperCased(now)) != 0 ||
        qx::alias_map_save(map_, objectAliasFilePath, mapName_) != 0) {
        reportDatabaseLibraryError(vstring(), vstring(), vstring());
        reportError();
        return 0;
    }
    shown_ = now;
    return TextObject::queryClose();
}

nobject* qxDatabase::aliasMapView() {
    DBIOSpecification* s = connectedStream(false);
    if (s == nullptr) return nullptr;
    const int map = s->aliasMap();
    const DatabaseSpec spec = s->spec();
    closeStream();
    if (map < 0) {
        const std::string why = connectionAliasMapFailure(spec);
        raiseErrorArgs(err::DatabaseError, vstring(),
                       v(why.empty() ? std::string("the database has no object alias map") : why));
        return nullptr;
    }
    std::string text;
    qx::alias_map_sort(map);
    const int failed = qx::alias_map_write_to_buffer(map, text);
    qx::alias_map_unsort(map);
    if (failed != 0) {
        reportDatabaseLibraryError(spec.name, spec.path, vstring());
        return nullptr;
    }
    return new AliasScreen(map, aliasMapName(spec), text);
}

void qxDatabase::editLinkOptions() {
    DBIOSpecification* s = connectedStream(false);
    if (s == nullptr) {
        reportError();
        return;
    }
    int days = 0, kilobytes = 0, connectMs = 0, conversationMs = 0;
    qx::get_cache_control_info(s->handle(), days, kilobytes);
    qx::get_timeout_info(s->handle(), connectMs, conversationMs);
    qx::clear_error();
    closeStream();
    linkOptionsRecord = LinkOptionsRecord{};
    putField(linkOptionsRecord.days, std::to_string(days));
    putField(linkOptionsRecord.kilobytes, std::to_string(kilobytes));
    putField(linkOptionsRecord.connect, std::to_string(connectMs / 1000));
    putField(linkOptionsRecord.conversation, std::to_string(conversationMs / 1000));
    // The dialog's buttons act on a stream of their own while it is up.
    DBIOSpecification buttons(spec_.name);
    if (errorPending()) {
        reportError();
        return;
    }
    if (runModalDialog(new LinkOptionsDialog(buttons), false) != ui::IdOk) return;
    connectMs = linkOptionValue(linkOptionsRecord.connect) * 1000;
    conversationMs = linkOptionValue(linkOptionsRecord.conversation) * 1000;
    days = linkOptionValue(linkOptionsRecord.days);
    kilobytes = linkOptionValue(linkOptionsRecord.kilobytes);
    s = connectedStream(true);
    if (s == nullptr) {
        reportError();
        return;
    }
    qx::set_timeout_info(s->handle(), connectMs, conversationMs);
    qx::set_cache_control_info(s->handle(), days, kilobytes);
    qx::clear_error();
    closeStream();
}

void qxDatabase::recordWritten(const char* name, int objectType, bool markOutOfDate) {
    if (name == nullptr || name[0] == '\0') return;
    GlobalErrorHolder hold;
    dbEntry* row = makeEntry(name, objectType, nullptr);
    insertRow(row);
    listingChanged = 1;
    if (markOutOfDate) markQueryOutOfDate();
    updateWindow();
}

void qxDatabase::addListingEntry(const vstring& name) {
    if (errorPending()) return;
    int type = 44;
    if (format() == 1) {
        if (DBIOSpecification* s = connectedStream(false)) {
            if (qx::select_record_by_search(s->handle(), "freq, name, type",
                                            "name = \"" + std::string(name.text()) + "\"", "") == 0) {
                std::string row;
                int more = 0;
                if (qx::read_record(s->handle(), row, FieldSeparator, more) == 0 && more != 0) {
                    const std::vector<std::string> f = splitAtSeparator(row, FieldSeparator[0]);
                    if (f.size() >= 3 && !f[2].empty()) type = typeCodeOfField(f[2], f[0].empty() ? ' ' : f[0][0]);
                }
                qx::abort_selection(s->handle());
            } else {
                s->reportLibraryError();
            }
            closeStream();
        }
    }
    if (errorPending()) return;
    recordWritten(name.text(), type, true);
}

void qxDatabase::matchEntries(std::vector<dbEntry*>& out, const vstring& pattern) const {
    std::string p = pattern.text();
    if (format() == 10 && p.find(')') == std::string::npos) p += "(*";
    for (int i = 0; i < listing.count; ++i)
        if (matchWildcardNoCase(listing[i]->nameText(), p.c_str())) out.push_back(listing[i]);
}

void qxDatabase::dropEntries(const vstring& pattern) {
    std::vector<dbEntry*> doomed;
    matchEntries(doomed, pattern);
    if (doomed.empty()) return;
    removeRows(doomed);
    updateWindow();
}

void qxDatabase::removeRows(const std::vector<dbEntry*>& rows) {
    for (dbEntry* row : rows) {
        selection.erase(std::remove(selection.begin(), selection.end(), row), selection.end());
        listing.remove(row);
        delete row;
    }
    listingChanged = 1;
    markQueryOutOfDate();
}

void qxDatabase::deleteObjects(const vstring& pattern) {
    if (errorPending()) return;
    DBIOSpecification* s = connectedStream(true);
    if (s == nullptr) return;
    const std::string lower = lowerCased(pattern.text());
    const int result = hasWildcardChars(lower.c_str())
                           ? qx::delete_record_by_search(s->handle(), "name matches \"" + lower + "\"")
                           : qx::delete_record_by_name(s->handle(), lower);
    if (result != 0) s->reportLibraryError();
    closeStream();
    if (!errorPending()) dropEntries(pattern);
}

void qxDatabase::deleteRows(const std::vector<dbEntry*>& rows) {
    if (errorPending() || rows.empty()) return;
    DBIOSpecification* s = connectedStream(true);
    if (s == nullptr) return;
    // The rows are copied first: the listing may hold the caller's vector.
    const std::vector<dbEntry*> doomed(rows);
    std::vector<dbEntry*> gone;
    for (dbEntry* row : doomed) {
        if (listing.indexOf(row) < 0) continue;
        if (qx::delete_record_by_name(s->handle(), recordNameOf(*row)) != 0) {
            s->reportLibraryError();
            break;
        }
        gone.push_back(row);
    }
    closeStream();
    if (gone.empty()) return;
    removeRows(gone);
    GlobalErrorHolder hold;
    readFileStats();
    updateWindow();
}

void qxDatabase::readFileStats() {
    fileStats[0] = fileStats[1] = fileStats[2] = 0;
    if (errorPending()) return;
    // A stream connected already serves a query under way: it stays open.
    const bool inUse = stream_ != nullptr && stream_->connected();
    DBIOSpecification* s = inUse ? stream_.get() : connectedStream(false);
    if (s == nullptr) {
        clearError();
        return;
    }
    std::int32_t stats[3] = {};
    if (qx::get_record_file_stats(s->handle(), stats) == 0) {
        fileStats[0] = stats[0];
        fileStats[1] = stats[1];
        fileStats[2] = stats[2];
    } else {
        qx::clear_error();
    }
    if (!inUse) closeStream();
}

void qxDatabase::renameObject(const vstring& oldName, const vstring& newName) {
    if (errorPending()) return;
    const std::string from = upperCased(oldName.text());
    const std::string to = upperCased(newName.text());
    DBIOSpecification* s = connectedStream(true);
    if (s == nullptr) return;
    if (qx::rename_record_by_name(s->handle(), from, to) != 0) s->reportLibraryError();
    closeStream();
    if (errorPending()) return;
    std::vector<dbEntry*> rows;
    matchEntries(rows, v(from));
    for (dbEntry* row : rows) {
        std::string renamed = to;
        const std::string old = row->nameText();
        if (old.size() > from.size() && old.back() == ')') {
            const std::size_t open = old.rfind('(');
            if (open != std::string::npos) renamed += old.substr(open);
        }
        if (listing.sorted) listing.remove(row);
        row->setName(renamed.c_str());
        if (listing.sorted) insertRow(row);
    }
    listingChanged = 1;
    updateWindow();
}

void qxDatabase::fileRenamed(const vstring& newPath) {
    GlobalErrorHolder hold;
    stream_.reset();
    auto& specs = openDatabaseSpecs();
    for (auto it = specs.begin(); it != specs.end(); ++it) {
        if (!specIsTemporary(**it) && sameNoCase((*it)->name.text(), spec_.name.text())) {
            specs.erase(it);
            break;
        }
    }
    spec_.path = newPath;
    vstring base(newPath);
    toBaseName(base);
    spec_.name = makeDatabaseAlias(v(upperCased(base.text())), false, 15);
    const std::string alias = upperCased(spec_.name.text()).substr(0, MaxObjectNameLength);
    std::memcpy(header()->name, alias.c_str(), alias.size() + 1);
    openDatabaseSpecs().push_back(std::make_unique<DatabaseSpec>(spec_));
    updateWindow();
}

std::string qxDatabase::selectedNamesText(std::size_t limit) const {
    std::vector<const dbEntry*> rows(selection.begin(), selection.end());
    if (rows.empty() && listing.count < 50)
        for (int i = 0; i < listing.count; ++i)
            rows.push_back(listing[i]);
    std::string text;
    for (const dbEntry* row : rows) {
        if (text.size() + 300 >= limit) break;
        if (!text.empty()) text += "  ";
        text += lowerCased(row->nameText());
    }
    return text;
}

// ---------------------------------------------------------------------------
// The headless view

namespace {

// The type word of a listed record: a group stored as one object with its
// series, or as its definition alone, is listed as the group it makes.
std::string listedTypeWord(int type) {
    if (type == TypeGroupSpecStored || type == TypeStringArray) return "group";
    return lowerCased(typeCodeText(type));
}

} // namespace

std::string databaseViewText(qxDatabase& database) {
    // The title with its path is the window's caption on a desktop.
    std::string text = std::string(database.queryText.text()) + "\r\n";
    for (int i = 0; i < database.listing.count; ++i) {
        const dbEntry* row = database.listing[i];
        std::string line = row->nameText();
        line += "  ";
        line += listedTypeWord(row->objectType);
        if (row->description != nullptr) {
            std::string further;
            const std::string& d = *row->description;
            for (std::size_t k = 0; k < d.size(); ++k) {
                if (d[k] == ColumnCodeMark && k + 1 < d.size()) {
                    further += "  ";
                    ++k;
                } else {
                    further += d[k];
                }
            }
            line += "  " + further;
        }
        text += line + "\r\n";
    }
    return text;
}
