// database_dialogs.cpp - the database specification, registry and user identification dialogs.
#include "database/database_dialogs.h"

#include "core/file_names.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "platform/database.h"
#include "ui/ui.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace qx = platform::qxdb;

UserIdRecord userIdRecord;
RegistryDialogRecord registryDialogRecord;

namespace {

constexpr int ReopenCode = 1177;
constexpr int BrowseFilesButton = 1178;
constexpr int BrowseRegistryButton = 1182;
constexpr int AddToRegistryButton = 1170;
constexpr int EditRegistryButton = 1183;
constexpr int SelectButton = 1184;
constexpr const char* DatabaseFileFilter = "Database(*.qdb)|*.qdb|All files(*.*)|*.*|";

// Runs the dialog; a control that closed the form (its code left in
// closeWith) ends it with its own code, unless the form was cancelled.
int runDialogClosedBy(const char* resource, int& closeWith) {
    closeWith = 0;
    int result = ui::current().runDialog(resource);
    if (closeWith != 0 && result != ui::IdCancel) result = closeWith;
    closeWith = 0;
    return result;
}

template <std::size_t N> void copyField(char (&field)[N], const char* text) {
    std::strncpy(field, text != nullptr ? text : "", N - 1);
    field[N - 1] = '\0';
}

// Format 3 cannot be created: it is left out of the lists of new databases
// and copy destinations.
bool formatListed(int code, int mode) {
    return !((mode == 1 || mode == 2) && code == 3);
}

std::string formatComboName(int code) {
    const qx::FormatAttributes* a = qx::get_format_attributes(code);
    return a != nullptr && a->name != nullptr ? a->name : std::string();
}

// The template of a record's format kind, or the registry entry's.
const char* templateFor(const DBSpecTransfer& record, int mode) {
    if (mode == 3) return "qxdbRegEntry";
    switch (formatKind(record.format)) {
    case 1:
        return "NewDBServer";
    case 2:
        return "NewLink";
    default:
        return "NewDBFile";
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The record

void DBSpecTransfer::fromSpec(const DBSpec& spec) {
    copyField(path, spec.path.text());
    copyField(server, spec.server.text());
    copyField(user, spec.user.text());
    copyField(password, spec.password.text());
    copyField(alias, spec.name.text());
    search = spec.word2 != 0 ? 1 : 0;
    format = spec.type;
}

DBSpec DBSpecTransfer::toSpec() const {
    DBSpec spec;
    spec.path = vstring(path);
    spec.server = vstring(server);
    spec.user = vstring(user);
    spec.password = vstring(password);
    spec.name = vstring(upperCased(alias).c_str());
    spec.word2 = search != 0 ? 1 : 0;
    spec.type = format;
    return spec;
}

// ---------------------------------------------------------------------------
// The specification dialog

DBSpecDialog::DBSpecDialog(const char* resource, DBSpecTransfer& record, int mode)
    : ResourceDialog(ui::CommandWindowRef, resource), record_(record), mode_(mode) {}

DBSpecDialog* DBSpecDialog::active() {
    return dynamic_cast<DBSpecDialog*>(ResourceDialog::current());
}

int DBSpecDialog::formatAtListPosition(int position) const {
    int listed = 0;
    for (int code : DatabaseFormatOrder) {
        if (!formatListed(code, mode_)) continue;
        if (listed == position) return code;
        ++listed;
    }
    return 0;
}

void DBSpecDialog::setupWindow() {
    switch (mode_) {
    case 3:
        title = "Database Registry Entry";
        break;
    case 1:
        title = "New Database";
        break;
    case 2:
        title = "Copy Destination";
        break;
    default:
        title = "Database Specification";
        break;
    }
    ResourceDialog::setupWindow();
    form_ = DBSpecFormState{};
    int chosen = 0;
    for (int code : DatabaseFormatOrder) {
        if (!formatListed(code, mode_)) continue;
        if (code == record_.format) chosen = static_cast<int>(form_.formatNames.size());
        form_.formatNames.push_back(formatComboName(code));
    }
    form_.formatPosition = chosen;
    if (chosen == 0) record_.format = 1;
    enableFields();
}

void DBSpecDialog::enableFields() {
    const int kind = formatKind(record_.format);
    form_.serverEnabled = kind != 0;
    form_.userEnabled = kind != 0 && !(record_.format == 15 && mode_ == 3);
    form_.passwordEnabled = kind != 0 || (record_.format == 15 && mode_ != 3);
}

int DBSpecDialog::execute() {
    setupWindow();
    return runDialogClosedBy(resource_.text(), form_.closeWith);
}

void DBSpecDialog::controlNotified(int id) {
    switch (id) {
    case ReopenCode:
        formatChosen();
        break;
    case BrowseFilesButton:
        browseFiles();
        break;
    case BrowseRegistryButton:
        browseRegistry();
        break;
    case AddToRegistryButton:
        addToRegistry();
        break;
    default:
        break;
    }
}

void DBSpecDialog::formatChosen() {
    if (form_.formatPosition < 0) return;
    const int code = formatAtListPosition(form_.formatPosition);
    if (code == 0) return;
    const int oldKind = formatKind(record_.format);
    record_.format = code;
    if (formatKind(code) != oldKind)
        form_.closeWith = ReopenCode;
    else
        enableFields();
}

void DBSpecDialog::browseFiles() {
    const std::string start = record_.path;
    record_.format = 0;
    ui::FileDialogRequest request;
    request.filters = DatabaseFileFilter;
    request.open = true;
    request.name = start;
    request.title = "Open";
    ui::FileDialogAnswer chosen;
    if (ui::current().runFileDialogEx(request, chosen) != ui::IdOk || chosen.paths.empty()) return;
    copyField(record_.path, chosen.paths.front().c_str());
    const int format = formatOfFileName(vstring(record_.path));
    record_.format = format != 0 ? format : 1;
    record_.server[0] = record_.user[0] = record_.password[0] = '\0';
    form_.closeWith = ReopenCode;
}

void DBSpecDialog::browseRegistry() {
    qxDBRegistry& registry = databaseRegistry();
    int index = 0;
    int result = ui::IdOk;
    while (result == ui::IdOk || result == EditRegistryButton) {
        if (result == EditRegistryButton) index = editDatabaseRegistry(registry, index);
        result = runModalDialog(new qxDBRegDialog(&index, "qxdbRegBrowse"), false);
    }
    if (result != SelectButton || index < 0 || index >= static_cast<int>(registry.entries.size())) return;
    const DBSpec& entry = *registry.entries[static_cast<std::size_t>(index)];
    record_.fromSpec(entry);
    // A file path is shown in lower case; it is opened through the
    // case-insensitive match of the file layer.
    if (isFileDatabaseFormat(entry.type)) copyField(record_.path, lowerCased(record_.path).c_str());
    form_.closeWith = ReopenCode;
}

void DBSpecDialog::addToRegistry() {
    const DBSpec spec = record_.toSpec();
    if (spec.name.empty()) {
        raiseError(err::DatabaseAliasMissing);
        reportError();
        return;
    }
    qxDBRegistry& registry = databaseRegistry();
    const int i = registry.findAlias(spec.name);
    if (i >= 0) {
        const std::string typed = record_.alias;
        const std::string question = typed + " is the Alias for a registered database.\r\n\r\nDo you want to overwrite " +
                                     typed + " in the database registry?";
        if (askQuestion("YNQuestion", vstring(question.c_str())) == ui::IdNo) return;
        registry.replaceEntry(i, spec);
    } else {
        registry.addEntry(spec);
    }
    if (errorPending()) {
        reportError();
        return;
    }
    const int at = registry.findAlias(spec.name);
    if (at >= 0) {
        const DBSpec& added = *registry.entries[static_cast<std::size_t>(at)];
        copyField(record_.path, added.path.text());
        copyField(record_.alias, added.name.text());
    }
    registry.write();
    reportError();
}

int runDatabaseSpecDialog(DBSpecTransfer& record, int mode) {
    if (record.format == 0) {
        const int format = formatOfFileName(vstring(record.path));
        record.format = format != 0 ? format : 1;
    }
    if (mode == 3 && record.alias[0] == '\0' && record.path[0] != '\0') {
        const vstring alias = makeDatabaseAlias(vstring(record.path), false, 4);
        copyField(record.alias, alias.text());
    }
    for (;;) {
        int result = ReopenCode;
        while (result == ReopenCode)
            result = runModalDialog(new DBSpecDialog(templateFor(record, mode), record, mode), false);
        if (result != ui::IdOk) return result;
        if (record.password[0] == '\0' || mode <= 0 || record.server[0] != '\0') break;
        userIdRecord = UserIdRecord{};
        const int confirmed =
            runModalDialog(new UserIDDialog("PasswordDlg", vstring(record.path), true), false);
        if (confirmed != ui::IdOk) return ui::IdCancel;
        if (std::strcmp(userIdRecord.password, record.password) == 0) break;
        raiseError(err::PasswordsDoNotMatch);
        reportError();
    }
    record.linkKind = record.format == 15 ? 1 : -1;
    return ui::IdOk;
}

// ---------------------------------------------------------------------------
// User identification

UserIDDialog::UserIDDialog(const char* resource, const vstring& databaseName, bool verify)
    : ResourceDialog(ui::CommandWindowRef, resource), databaseName_(databaseName), verify_(verify) {
    title = "User Identification";
}

void UserIDDialog::setupWindow() {
    ResourceDialog::setupWindow();
    if (verify_) {
        vstring base(databaseName_);
        toBaseName(base);
        userIdRecord.databaseLine = vstring((std::string("Please verify the password for ") + base.text()).c_str());
    } else {
        userIdRecord.databaseLine = vstring((std::string("Database: ") + databaseName_.text()).c_str());
    }
}

int UserIDDialog::execute() {
    setupWindow();
    return ui::current().runDialog(resource_.text());
}

int askUserAndPassword(vstring& user, vstring& password, const vstring& databaseName, bool refused) {
    userIdRecord = UserIdRecord{};
    copyField(userIdRecord.password, password.text());
    copyField(userIdRecord.user, user.text());
    const int result =
        runModalDialog(new UserIDDialog(refused ? "PasswordDlg" : "UserIDDlg", databaseName, false), false);
    if (result != ui::IdOk) {
        userIdRecord = UserIdRecord{};
        return 0;
    }
    password = vstring(userIdRecord.password);
    user = vstring(userIdRecord.user);
    // The typed password leaves the scratch record at once.
    userIdRecord = UserIdRecord{};
    return 1;
}

// ---------------------------------------------------------------------------
// Link options

LinkOptionsRecord linkOptionsRecord;

namespace {
LinkOptionsDialog* activeLinkOptions = nullptr;
} // namespace

LinkOptionsDialog::LinkOptionsDialog(DBIOSpecification& stream)
    : ResourceDialog(ui::CommandWindowRef, "LinkOptions"), stream_(stream) {
    title = "Link Options";
}

LinkOptionsDialog* LinkOptionsDialog::active() {
    return activeLinkOptions;
}

int LinkOptionsDialog::execute() {
    setupWindow();
    LinkOptionsDialog* outer = std::exchange(activeLinkOptions, this);
    const int answer = ui::current().runDialog(resource_.text());
    activeLinkOptions = outer;
    // The fields end within their width whatever the form wrote.
    for (char* field : {linkOptionsRecord.days, linkOptionsRecord.kilobytes, linkOptionsRecord.connect,
                        linkOptionsRecord.conversation})
        field[8] = '\0';
    return answer;
}

void LinkOptionsDialog::controlNotified(int id) {
    if (id == 1852) resetCache();
    if (id == 1853) clearCache();
}

void LinkOptionsDialog::onCache(int (*call)(int handle)) {
    if (stream_.connect(true) < 0) {
        reportError();
        return;
    }
    if (call(stream_.handle()) != 0) stream_.reportLibraryError();
    stream_.close();
    reportError();
}

void LinkOptionsDialog::resetCache() {
    onCache(platform::qxdb::reset_cache);
}

void LinkOptionsDialog::clearCache() {
    onCache(platform::qxdb::clear_database);
}

int linkOptionValue(const char* field) {
    const char* p = field;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // Seconds are stored as milliseconds in an int: a value beyond what
    // they can hold is taken as the largest they hold.
    constexpr long long Largest = 2147483;
    long long value = 0;
    while (*p >= '0' && *p <= '9' && value <= Largest)
        value = value * 10 + (*p++ - '0');
    value = std::min(value, Largest);
    return static_cast<int>(negative ? -value : value);
}

// ---------------------------------------------------------------------------
// The registry dialog

std::string registryFormatLabel(int format) {
    const qx::FormatAttributes* a = qx::get_format_attributes(format);
    if (a == nullptr || a->name == nullptr || a->name[0] == '\0') return std::string();
    return std::string(" (") + a->name + ")";
}

std::string registryEntryText(const qxDBRegistry& registry, int i) {
    if (i < 0 || i >= static_cast<int>(registry.entries.size())) return std::string();
    const DBSpec& e = *registry.entries[static_cast<std::size_t>(i)];
    std::string text = upperCased(e.name.text()) + " = ";
    std::string where;
    if (!e.server.empty()) where = std::string("[") + e.server.text() + "]";
    where += e.path.text();
    text += lowerCased(where);
    text += registryFormatLabel(e.type);
    if (specSearched(e)) text += " [search]";
    return text;
}

qxDBRegDialog::qxDBRegDialog(int* index, const char* resource)
    : ResourceDialog(ui::CommandWindowRef, resource), index_(index) {
    title = std::strcmp(resource, "qxdbRegBrowse") == 0 ? "Select Database from  Registry" : "Database Registry";
    const qxDBRegistry& registry = databaseRegistry();
    RegistryDialogRecord& r = registryDialogRecord;
    r = RegistryDialogRecord{};
    r.search = registry.search != 0 ? 1 : 0;
    r.atStart = registry.defaultPlace == 0 ? 1 : 0;
    r.atEnd = registry.defaultPlace == 1 ? 1 : 0;
    r.notIncluded = registry.defaultPlace == 2 ? 1 : 0;
}

qxDBRegDialog* qxDBRegDialog::active() {
    return dynamic_cast<qxDBRegDialog*>(ResourceDialog::current());
}

void qxDBRegDialog::setupWindow() {
    ResourceDialog::setupWindow();
    fillList();
}

void qxDBRegDialog::fillList() {
    const qxDBRegistry& registry = databaseRegistry();
    RegistryDialogRecord& r = registryDialogRecord;
    r.lines.clear();
    const int count = static_cast<int>(registry.entries.size());
    for (int i = 0; i < count; ++i)
        r.lines.push_back(registryEntryText(registry, i));
    if (*index_ < 0 || *index_ >= count) *index_ = 0;
    r.selected = *index_;
}

int qxDBRegDialog::execute() {
    setupWindow();
    return runDialogClosedBy(resource_.text(), registryDialogRecord.closeWith);
}

void qxDBRegDialog::controlNotified(int id) {
    qxDBRegistry& registry = databaseRegistry();
    RegistryDialogRecord& r = registryDialogRecord;
    const int count = static_cast<int>(registry.entries.size());
    const bool onEntry = *index_ >= 0 && *index_ < count;
    switch (id) {
    case 1815:
        if (r.selected != -1) *index_ = r.selected;
        return;
    case 1812: {
        DBSpecTransfer record;
        record.linkKind = -1;
        record.format = 1;
        copyField(record.connection, "Default");
        if (runDatabaseSpecDialog(record, 3) == ui::IdOk && registry.addEntry(record.toSpec())) fillList();
        reportError();
        return;
    }
    case 1813: {
        if (!onEntry) return;
        DBSpecTransfer record;
        record.linkKind = -1;
        copyField(record.connection, "Default");
        record.fromSpec(*registry.entries[static_cast<std::size_t>(*index_)]);
        if (runDatabaseSpecDialog(record, 3) == ui::IdOk && registry.replaceEntry(*index_, record.toSpec()))
            fillList();
        reportError();
        return;
    }
    case 1814: {
        if (!onEntry) return;
        const std::string question = "Remove " + registryEntryText(registry, *index_) + " from registry?";
        if (askQuestion("YNQuestion", vstring(question.c_str())) != ui::IdYes) return;
        registry.removeAt(*index_);
        fillList();
        return;
    }
    case 1819: {
        if (*index_ < 1 || !onEntry) return;
        auto moved = std::move(registry.entries[static_cast<std::size_t>(*index_)]);
        registry.entries.erase(registry.entries.begin() + *index_);
        registry.entries.insert(registry.entries.begin(), std::move(moved));
        registry.rebuildSearchList();
        fillList();
        return;
    }
    case 1817: {
        if (!onEntry) return;
        DBSpec& e = *registry.entries[static_cast<std::size_t>(*index_)];
        e.word2 = e.word2 != 0 ? 0 : 1;
        registry.rebuildSearchList();
        fillList();
        return;
    }
    case SelectButton:
    case EditRegistryButton:
        r.closeWith = id;
        return;
    default:
        return;
    }
}

bool qxDBRegistry::editEntryFor(const DBSpec& spec) {
    DBSpecTransfer record;
    record.fromSpec(spec);
    record.linkKind = -1;
    copyField(record.connection, "Default");
    if (runDatabaseSpecDialog(record, 3) != ui::IdOk) return false;
    const DBSpec entry = record.toSpec();
    const int i = findAlias(entry.name);
    return i >= 0 ? replaceEntry(i, entry) : addEntry(entry);
}

int editDatabaseRegistry(qxDBRegistry& registry, int index) {
    const int result = runModalDialog(new qxDBRegDialog(&index, "qxdbReg"), false);
    if (result == ui::IdOk) {
        const RegistryDialogRecord& r = registryDialogRecord;
        registry.search = r.search != 0 ? 1 : 0;
        registry.defaultPlace = 2 * (r.notIncluded != 0 ? 1 : 0) + (r.atEnd != 0 ? 1 : 0);
        registry.write();
        reportError();
    }
    registry.read();
    reportError();
    return index;
}
