// database_spec.cpp - resolving database texts, the registry file "qxDB.ini" and the services.
//
// A path a user gives keeps its letter case: the file opened is the one
// named, or the one file that matches it ignoring case (actualFileName);
// comparisons between specifications ignore case.
#include "database/database_spec.h"
#include "database/database_dialogs.h"
#include "database/database_object.h"
#include "platform/database.h"
#include "core/text_utils.h"

#include "core/engine_services.h"
#include "core/file_names.h"
#include "core/pending_error.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/folders.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace qx = platform::qxdb;

namespace {

bool openTemporaries = false;

bool sameText(const vstring& a, const vstring& b) {
    return strcasecmp(a.text(), b.text()) == 0;
}

std::string trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    const std::size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

vstring absoluteOf(const vstring& text) {
    vstring full(text);
    if (full.empty() || full[0] == '/') return full;
    GlobalErrorHolder hold;
    makeFullPath(full);
    if (errorPending()) {
        clearError();
        return text;
    }
    return full;
}

// The path as opened: absolute, and spelled as the one file that matches it
// ignoring case when it does not exist as given.
vstring openedPath(const vstring& text) {
    vstring full = absoluteOf(text);
    return vstring(actualFileName(full).text());
}

DBSpec* defaultSpec() {
    return &defaultDatabaseRecord();
}

bool aliasInUse(const std::string& alias) {
    const vstring a(alias.c_str());
    for (const auto& e : databaseRegistry().entries)
        if (sameText(e->name, a)) return true;
    for (const auto& e : openDatabaseSpecs())
        if (sameText(e->name, a)) return true;
    return false;
}

} // namespace

DBSpec& defaultDatabaseRecord() {
    static DBSpec runOnly;
    return quarixIni != nullptr ? quarixIni->defaultDatabase : runOnly;
}

void setDefaultDatabaseSpec(const DBSpec& spec) {
    if (quarixIni != nullptr)
        quarixIni->setDefaultDatabase(spec);
    else
        defaultDatabaseRecord() = spec;
}

// ---- formats ----

int formatKind(int code) {
    if (code == 10 || code == 11) return 1;
    const qx::FormatAttributes* a = qx::get_format_attributes(code);
    return a == nullptr ? 0 : a->kind;
}

bool isFileDatabaseFormat(int code) {
    return formatKind(code) != 1;
}

int formatOfFileName(const vstring& name) {
    std::string s = name.text();
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return qx::filename_to_format(s);
}

void addDefaultDatabaseExtension(vstring& path, int type) {
    if (path.empty() || !isFileDatabaseFormat(type)) return;
    const qx::FormatAttributes* a = qx::get_format_attributes(type);
    if (a == nullptr || a->extension[0] == '\0') return;
    // The extension the engine adds is written in lower case; a name the
    // user typed keeps its own case.
    std::string extension = a->extension;
    for (char& ch : extension)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (type == 2) {
        if (extensionPart(path).empty()) path.appendText(extension.c_str());
        return;
    }
    if (strcasecmp(extensionPart(path).text(), extension.c_str()) != 0) path.appendText(extension.c_str());
}

// ---- lists ----

std::vector<std::unique_ptr<DBSpec>>& openDatabaseSpecs() {
    static std::vector<std::unique_ptr<DBSpec>> specs;
    return specs;
}

vstring makeDatabaseAlias(const vstring& text, bool strict, int maxLength) {
    vstring base(text);
    {
        GlobalErrorHolder hold;
        toBaseName(base);
        if (errorPending()) clearError();
    }
    const std::size_t limit = static_cast<std::size_t>(std::min(maxLength, 15));
    std::string alias;
    for (char ch : upperCased(base.text())) {
        if (alias.size() >= limit) break;
        if (ch >= 'A' && ch <= 'Z')
            alias += ch;
        else if (!alias.empty() && ((ch >= '0' && ch <= '9') || ch == '_' || ch == '$'))
            alias += ch;
    }
    if (alias.empty()) alias = "DB";
    if (!aliasInUse(alias)) return vstring(alias.c_str());
    if (strict) {
        raiseErrorArgs(err::NameInUse, vstring(), vstring(alias.c_str()));
        return vstring(alias.c_str());
    }
    const std::string cut = alias.substr(0, std::min<std::size_t>(alias.size(), 13));
    for (int i = 1; i <= 100; ++i) {
        const std::string candidate = cut + std::to_string(i);
        if (!aliasInUse(candidate)) return vstring(candidate.c_str());
    }
    return vstring(cut.c_str());
}

DBSpec* findDatabaseSpecByAlias(const vstring& text, bool withDefault) {
    if (text.empty()) return nullptr;
    // This command's own copy (with its user name or password) comes first.
    for (auto& e : openDatabaseSpecs())
        if (specIsTemporary(*e) && sameText(e->name, text)) return e.get();
    for (auto& e : databaseRegistry().entries)
        if (sameText(e->name, text)) return e.get();
    for (auto& e : openDatabaseSpecs())
        if (sameText(e->name, text)) return e.get();
    if (withDefault) {
        DBSpec* d = defaultSpec();
        if (d != nullptr && (!d->path.empty() || !d->name.empty()) &&
            (sameText(text, vstring(DefaultDatabaseText)) || (!d->name.empty() && sameText(text, d->name))))
            return d;
    }
    return nullptr;
}

DBSpec* findDatabaseSpecByPath(const vstring& text) {
    if (text.empty()) return nullptr;
    const vstring full = absoluteOf(text);
    for (auto& e : databaseRegistry().entries)
        if (sameText(e->path, text) || sameText(e->path, full)) return e.get();
    for (auto& e : openDatabaseSpecs())
        if (sameText(e->path, text) || sameText(e->path, full)) return e.get();
    DBSpec* d = defaultSpec();
    if (d != nullptr && !d->path.empty() && (sameText(d->path, text) || sameText(d->path, full))) return d;
    return nullptr;
}

DBSpec* findDatabaseSpec(vstring& text) {
    std::string s = text.text();
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, "::") == 0) {
        s.resize(s.size() - 2);
        text = vstring(s.c_str());
    }
    if (DBSpec* found = findDatabaseSpecByAlias(text, true)) return found;
    return findDatabaseSpecByPath(text);
}

bool completeDatabaseSpec(DBSpec& spec) {
    if (spec.path.empty()) return false;
    const vstring given(spec.path);
    if (spec.type == 0) spec.type = formatOfFileName(spec.path) != 0 ? formatOfFileName(spec.path) : 1;
    addDefaultDatabaseExtension(spec.path, spec.type);
    if (isFileDatabaseFormat(spec.type)) spec.path = openedPath(spec.path);
    if (DBSpec* found = findDatabaseSpecByPath(spec.path);
        found != nullptr && (spec.name.empty() || std::string(spec.name.text()) == found->name.text())) {
        const vstring user(spec.user), password(spec.password);
        spec.name = found->name;
        spec.path = found->path;
        spec.server = found->server;
        spec.type = found->type;
        spec.word2 = found->word2;
        if (user.empty() && password.empty()) {
            spec.user = found->user;
            spec.password = found->password;
        }
        return true;
    }
    if (spec.name.empty())
        spec.name = makeDatabaseAlias(given, false, 8);
    else
        spec.name = makeDatabaseAlias(spec.name, true, 15);
    return !errorPending();
}

namespace {

// A known database under the command's user name or password: a temporary
// copy that carries them, so that P= and U= work with an open or
// registered database too.
DBSpec* withCredentials(DBSpec* known, const DBSpec& given) {
    if (given.user.empty() && given.password.empty()) return known;
    auto copy = std::make_unique<DBSpec>(*known);
    if (!given.user.empty()) copy->user = given.user;
    if (!given.password.empty()) copy->password = given.password;
    copy->word3 = 1;
    openDatabaseSpecs().push_back(std::move(copy));
    openTemporaries = true;
    return openDatabaseSpecs().back().get();
}

} // namespace

DBSpec* resolveDatabaseSpec(const vstring& text, const vstring* options, int optionCount) {
    vstring copy(text);
    DBSpec* foundFirst = nullptr;
    if (!copy.empty()) foundFirst = findDatabaseSpec(copy);
    auto spec = std::make_unique<DBSpec>();
    vstring databaseValue;
    const int examined = std::min(optionCount, 6);
    for (int i = 0; options != nullptr && i < examined; ++i) {
        const std::string option = options[i].text();
        const std::size_t eq = option.find('=');
        if (eq == std::string::npos || option.empty()) continue;
        const std::string value = trimmed(option.substr(eq + 1));
        switch (std::toupper(static_cast<unsigned char>(trimmed(option)[0]))) {
        case 'D':
            // D="my db" names the database between the quotes.
            databaseValue = vstring(value.c_str());
            databaseValue.unquote();
            break;
        case 'P': spec->password = vstring(value.c_str()); break;
        case 'S': spec->server = vstring(value.c_str()); break;
        case 'U': spec->user = vstring(value.c_str()); break;
        case 'T': {
            const std::string letter = upperCased(value).substr(0, 1);
            static const int order[] = {1, 3, 15, 10, 2, 11, 4, 7, 5, 6, 8, 12};
            for (int code : order) {
                const qx::FormatAttributes* a = qx::get_format_attributes(code);
                if (a != nullptr && !letter.empty() && a->shortName[0] == letter[0]) {
                    spec->type = code;
                    break;
                }
            }
            break;
        }
        default: break;
        }
    }
    if (foundFirst != nullptr) return withCredentials(foundFirst, *spec);
    vstring path(copy);
    if (path.empty() && !databaseValue.empty()) {
        vstring d(databaseValue);
        if (DBSpec* known = findDatabaseSpec(d)) {
            if (known == defaultSpec() || !specIsTemporary(*known)) return withCredentials(known, *spec);
            path = known->path;
        } else {
            path = databaseValue;
        }
    }
    if (path.empty()) return withCredentials(defaultSpec(), *spec);
    if (spec->type == 0) spec->type = formatOfFileName(path) != 0 ? formatOfFileName(path) : 1;
    spec->name = makeDatabaseAlias(path, false, 8);
    addDefaultDatabaseExtension(path, spec->type);
    spec->path = isFileDatabaseFormat(spec->type) ? openedPath(path) : path;
    spec->word3 = 1;
    openDatabaseSpecs().push_back(std::move(spec));
    openTemporaries = true;
    return openDatabaseSpecs().back().get();
}

vstring databaseNameFor(const vstring& text, bool resolve) {
    if (text.empty()) return vstring();
    if (resolve) return resolveDatabaseSpec(text, nullptr, 0)->name;
    vstring copy(text);
    DBSpec* found = findDatabaseSpec(copy);
    return found != nullptr ? found->name : vstring();
}

void releaseTemporaryDatabases() {
    // The end of a command: the database files it used are let go, so that
    // each file alone holds everything and no -wal or -shm file stays
    // beside it between commands.
    qx::close_idle_connections();
    if (!openTemporaries) return;
    auto& specs = openDatabaseSpecs();
    specs.erase(std::remove_if(specs.begin(), specs.end(),
                               [](const std::unique_ptr<DBSpec>& s) { return specIsTemporary(*s); }),
                specs.end());
    openTemporaries = false;
}

// ---- the registry ----

qxDBRegistry& databaseRegistry() {
    static qxDBRegistry registry;
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        registry.read();
    }
    return registry;
}

qxDBRegistry::qxDBRegistry() = default;

std::string qxDBRegistry::fileName() const {
    // The settings folder; without a settings object (a headless run), the
    // per-user application-data folder.
    std::string folder = quarixIni != nullptr ? quarixIni->iniPath.text()
                                              : platform::specialFolder(platform::SpecialFolder::ApplicationData);
    if (folder.empty()) return {};
    if (folder.back() != '/') folder += '/';
    return folder + "qxDB.ini";
}

void qxDBRegistry::read() {
    readFile(fileName());
}

namespace {
// The scrambling of passwords that older registry files hold; read only.
std::string unscramble(const std::string& field) {
    if (field.size() < 3) return {};
    const std::string inner = field.substr(1, field.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const int factor = i % 2 == 0 ? 1 : 1;
        const int offset = static_cast<int>(i % 7) + 3;
        out += static_cast<char>(((static_cast<unsigned char>(inner[i]) - offset) & 0xff) / factor);
    }
    return out;
}
} // namespace

void parseRegistryEntry(DBSpec& spec, const std::string& line) {
    std::vector<std::string> fields;
    std::size_t pos = 0;
    for (int i = 0; i < 6; ++i) {
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
        const std::size_t comma = line.find(',', pos);
        if (comma == std::string::npos) {
            fields.push_back(line.substr(std::min(pos, line.size())));
            pos = line.size();
        } else {
            fields.push_back(line.substr(pos, comma - pos));
            pos = comma + 1;
        }
    }
    const std::string password = pos < line.size() ? line.substr(pos) : std::string();
    spec = DBSpec();
    spec.path = vstring(fields[0].c_str());
    spec.name = vstring(fields[1].c_str());
    spec.word2 = upperCased(fields[2]) == "T" ? 1 : 0;
    if (trimmed(fields[3]).empty()) {
        spec.type = 1;
        vstring p(spec.path);
        ensureExtension(p, ".qdb");
        spec.path = absoluteOf(p);
    } else {
        spec.type = std::atoi(fields[3].c_str());
    }
    spec.server = vstring(fields[4].c_str());
    spec.user = vstring(fields[5].c_str());
    std::string field = password;
    while (!field.empty() && (field.back() == '\r' || field.back() == '\n'))
        field.pop_back();
    spec.password = vstring(unscramble(field).c_str());
}

std::string formatRegistryEntry(const DBSpec& spec) {
    return std::string(spec.path.text()) + "," + spec.name.text() + "," + (spec.word2 ? "T" : "F") +
           "," + std::to_string(spec.type) + "," + spec.server.text() + "," + spec.user.text() +
           ",\"\"";
}

void qxDBRegistry::readFile(const std::string& path) {
    entries.clear();
    searchList.clear();
    search = 0;
    defaultPlace = 2;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::string line;
    for (int i = 0; i < 2 && std::getline(in, line); ++i) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const int value = std::atoi(line.c_str() + eq + 1);
        if (upperCased(line.substr(0, 6)) == "SEARCH") search = value > 0 ? 1 : 0;
        if (upperCased(line.substr(0, 5)) == "DEFDB") defaultPlace = value > 1 ? 2 : value < 1 ? 0 : 1;
    }
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (trimmed(line).empty()) continue;
        auto spec = std::make_unique<DBSpec>();
        parseRegistryEntry(*spec, line);
        if (specSearched(*spec)) searchList.push_back(spec->name.text());
        entries.push_back(std::move(spec));
    }
    clearError();
}

bool qxDBRegistry::write() {
    return writeFile(fileName());
}

bool qxDBRegistry::writeFile(const std::string& path) {
    std::string text = "Search=" + std::to_string(search) + "\r\nDefDB=" + std::to_string(defaultPlace) + "\r\n";
    for (const auto& e : entries)
        text += formatRegistryEntry(*e) + "\r\n";
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            raiseErrorArgs(err::UnableToOpenFile, vstring(path.c_str()), vstring());
            return false;
        }
        out << text;
        out.flush();
        if (!out) {
            raiseErrorArgs(err::ErrorWritingFile, vstring(path.c_str()), vstring());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        raiseErrorArgs(err::ErrorWritingFile, vstring(path.c_str()), vstring());
        return false;
    }
    return true;
}

int qxDBRegistry::findAlias(const vstring& text) const {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (sameText(entries[i]->name, text)) return static_cast<int>(i);
    return -1;
}

int qxDBRegistry::findPath(const vstring& text) const {
    const vstring full = absoluteOf(text);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (sameText(entries[i]->path, text) || sameText(entries[i]->path, full)) return static_cast<int>(i);
    return -1;
}

bool qxDBRegistry::addEntry(const DBSpec& given) {
    if (given.path.empty()) return false;
    DBSpec spec = given;
    if (spec.type == 0) spec.type = 1;
    if (!spec.name.empty() && findAlias(spec.name) >= 0) {
        raiseErrorArgs(err::NameInUse, vstring(), spec.name);
        return false;
    }
    if (!completeDatabaseSpec(spec)) return false;
    // The entry is searched as asked, whatever an open database of that
    // path says.
    spec.word2 = given.word2;
    spec.word3 = 0;
    entries.push_back(std::make_unique<DBSpec>(spec));
    if (specSearched(spec)) searchList.push_back(spec.name.text());
    return true;
}

bool qxDBRegistry::replaceEntry(int i, const DBSpec& given) {
    if (i < 0 || i >= static_cast<int>(entries.size()) || given.path.empty()) return false;
    DBSpec spec = given;
    if (spec.type == 0) spec.type = 1;
    const int other = spec.name.empty() ? -1 : findAlias(spec.name);
    if (other >= 0 && other != i) {
        raiseErrorArgs(err::NameInUse, vstring(), spec.name);
        return false;
    }
    // The entry's own alias does not count as taken while it is completed.
    std::unique_ptr<DBSpec> old = std::move(entries[static_cast<std::size_t>(i)]);
    entries.erase(entries.begin() + i);
    const bool completed = completeDatabaseSpec(spec);
    if (!completed) {
        entries.insert(entries.begin() + i, std::move(old));
        return false;
    }
    spec.word2 = given.word2;
    spec.word3 = 0;
    entries.insert(entries.begin() + i, std::make_unique<DBSpec>(spec));
    rebuildSearchList();
    return true;
}

void qxDBRegistry::removeAt(int i) {
    if (i < 0 || i >= static_cast<int>(entries.size())) return;
    entries.erase(entries.begin() + i);
    rebuildSearchList();
}

void qxDBRegistry::rebuildSearchList() {
    searchList.clear();
    for (const auto& e : entries)
        if (specSearched(*e)) searchList.push_back(e->name.text());
}

void qxDBRegistry::clearConnections() {
    for (const DBConnection& c : connections)
        if (c.aliasMap >= 0) platform::qxdb::alias_map_destroy(c.aliasMap);
    connections.clear();
}

int connectionAliasMap(const DBSpec& spec) {
    for (auto& c : databaseRegistry().connections) {
        if (!sameText(c.spec.path, spec.path) || !sameText(c.spec.server, spec.server)) continue;
        if (c.aliasMap < 0) {
            int map = -1;
            if (platform::qxdb::alias_map_create(map) != 0) {
                platform::qxdb::clear_error();
                return -1;
            }
            if (!objectAliasFilePath.empty() &&
                platform::qxdb::alias_map_load(map, objectAliasFilePath, aliasMapName(spec)) != 0) {
                if (c.aliasMapFailure.empty()) c.aliasMapFailure = platform::qxdb::get_errmsg();
                platform::qxdb::clear_error();
                platform::qxdb::alias_map_destroy(map);
                return -1;
            }
            c.aliasMap = map;
        }
        return c.aliasMap;
    }
    return -1;
}

std::string connectionAliasMapFailure(const DBSpec& spec) {
    for (const auto& c : databaseRegistry().connections)
        if (sameText(c.spec.path, spec.path) && sameText(c.spec.server, spec.server)) return c.aliasMapFailure;
    return std::string();
}

// ---- services ----

void installDatabaseServices() {
    databaseServices().resolve = [](const vstring& text, const vstring* options, int optionCount,
                                    DatabaseSpec& spec) {
        spec = *resolveDatabaseSpec(text, options, optionCount);
        return true;
    };
    databaseServices().findConnection = [](const DatabaseSpec& spec, DatabaseSpec& remembered) {
        for (const auto& c : databaseRegistry().connections)
            if (sameText(c.spec.path, spec.path) && sameText(c.spec.server, spec.server)) {
                remembered = c.spec;
                return true;
            }
        return false;
    };
    databaseServices().rememberConnection = [](const DatabaseSpec& spec) {
        auto& list = databaseRegistry().connections;
        for (auto& c : list)
            if (sameText(c.spec.path, spec.path) && sameText(c.spec.server, spec.server)) {
                c.spec = spec;
                return;
            }
        list.push_back(DBConnection{spec, -1, std::string()});
    };
    databaseServices().aliasMap = [](const DatabaseSpec& spec) { return connectionAliasMap(spec); };
    databaseServices().askCredentials = [](vstring& user, vstring& password, const vstring& path, bool refused) {
        return askUserAndPassword(user, password, path, refused);
    };
    databaseServices().recordWritten = [](const DatabaseSpec& spec, const char* name, int type) {
        qxDatabase* open = findOpenDatabase(spec.path);
        if (open == nullptr) return;
        // The listing shows a stored group as a group with its series (30)
        // or as its definition (34).
        open->recordWritten(name, type, true);
    };
    databaseServices().nameFor = [](const vstring& text, bool resolve, vstring& alias) {
        alias = databaseNameFor(text, resolve);
    };
    databaseServices().searchSettings = [](DatabaseSearch& out) {
        const qxDBRegistry& registry = databaseRegistry();
        out.automatic = registry.search != 0;
        out.defaultPlace = registry.defaultPlace;
        out.aliases = registry.searchList;
        const DBSpec& def = defaultDatabaseRecord();
        out.defaultAlias = def.path.empty() ? std::string() : upperCased(def.name.text());
    };
    platform::qxdb::set_type_word_function(
        [](const char* word) { return objectTypeCodeFromName(word); });
}
