// store_fetch.cpp - STORE, FETCH, UPDATE, COPY from databases, DB and DBCREATE in their program form.
//
// Group storage in this build: a group travels as its member series (store
// "D", and what STORE does with no letter); "T" refuses an empty group with
// error 427, and the letters that store or fetch the group definition ("T",
// "L", "S"; fetch "B", "L") raise error 400. Individual object files
// (option I, or a plain name when no database is set) raise error 400 too.
#include "database/store_fetch.h"
#include "core/text_utils.h"

#include "core/file_names.h"
#include "core/labels.h"
#include "platform/files.h"
#include "core/io_specification.h"
#include "core/na.h"
#include "core/nobject.h"
#include "core/object.h"
#include "core/object_list.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shell_services.h"
#include "core/wildcard.h"
#include "database/database_spec.h"
#include "platform/database.h"
#include "workfile/frequency_conversion.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qx = platform::qxdb;

int storeFetchAnswer = 7;
FetchErrHolder fetchNotFound;

namespace {

constexpr int AnswerOverwrite = 6;
constexpr int AnswerNo = 7;
constexpr int AnswerCancel = 2;
constexpr int AnswerMerge = 102;
constexpr int AnswerAll = 160;
constexpr int AnswerMergeAll = 161;
constexpr int AnswerUpdate = 162;

vstring v(const std::string& s) {
    return vstring(s.c_str());
}

// Blank-separated words, a double-quoted text kept whole (quotes removed).
std::vector<std::string> wordsOf(const vstring& text) {
    std::vector<std::string> words;
    const std::string s = text.text();
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        if (i >= s.size()) break;
        std::string word;
        bool quoted = false;
        while (i < s.size() && (quoted || (s[i] != ' ' && s[i] != '\t'))) {
            if (s[i] == '"')
                quoted = !quoted;
            else
                word += s[i];
            ++i;
        }
        words.push_back(word);
    }
    return words;
}

class ActiveSwitch {
  public:
    explicit ActiveSwitch(workfile* wf) : previous_(currentWorkfile()) { setCurrentWorkfile(wf); }
    ~ActiveSwitch() { setCurrentWorkfile(previous_); }

  private:
    workfile* previous_;
};

// The trimmed value of the first option "L=..." (the letter in either
// case) as typed; "" when none.
vstring typedOptionValue(char letter, const vstring* rawOptions) {
    for (int i = 0; rawOptions != nullptr && i < 20; ++i) {
        const std::string o = rawOptions[i].text();
        const std::size_t begin = o.find_first_not_of(' ');
        if (begin == std::string::npos || std::toupper(static_cast<unsigned char>(o[begin])) != letter)
            continue;
        const std::size_t eq = o.find('=');
        if (eq == std::string::npos) continue;
        std::string value = o.substr(eq + 1);
        value.erase(0, value.find_first_not_of(' '));
        value.erase(value.find_last_not_of(' ') + 1);
        return v(value);
    }
    return vstring();
}

// The database option: "" for none; else the alias of D= under the
// connection options, or "_DEF_DB_" when a default database is set.
vstring storeFetchDatabaseOption(const DatabaseCommand& c) {
    if (hasOptionWord("I", c.options)) return vstring();
    const vstring d(typedOptionValue('D', c.rawOptions));
    if (!d.empty()) return resolveDatabaseSpec(d, c.rawOptions, 20)->name;
    if (!defaultDatabaseRecord().name.empty()) return vstring(DefaultDatabaseText);
    return vstring();
}

void raiseNotFoundIn(const vstring& database, const vstring& name) {
    std::string db = database.text();
    if (upperCased(db) == DefaultDatabaseText) db = defaultDatabaseRecord().name.text();
    raiseErrorArgs(err::WasNotFound, v(upperCased(db + "::" + name.text())), vstring());
}

// ---- storing ----

bool isSeries(const nobject& o) {
    return o.typeCode() == TypeSeries;
}

// Stores a series without its leading and trailing NA observations (a
// series that is NA throughout is stored unchanged).
bool storeSeriesTrimmed(series& s, const vstring& target, bool replace) {
    workfile* wf = currentWorkfile();
    if (wf == nullptr || wf->dateBase() == nullptr) return s.store(nullptr, target, replace ? 2 : 0) != 0;
    const int n = s.observationCount();
    const double* x = s.values();
    int first = 0;
    while (first < n && isNA(x[first]))
        ++first;
    int last = n - 1;
    while (last > first && isNA(x[last]))
        --last;
    if (first >= n || (first == 0 && last == n - 1)) return s.store(nullptr, target, replace ? 2 : 0) != 0;
    const basedate base = basedate::shiftedTo(*wf->dateBase(), first);
    auto holding = std::make_unique<HelperWF>(base, last - first + 1, 1);
    if (errorPending()) return false;
    bool ok = false;
    {
        ActiveSwitch active(holding.get());
        auto copy = std::make_unique<series>(vstring(s.nameText()), 0, 0);
        if (errorPending()) return false;
        double* y = copy->values();
        for (int t = first; t <= last; ++t)
            y[t - first] = x[t];
        copy->setConversionMethod(s.conversionMethod());
        setLabelRecord(*copy, labelRecord(s, false));
        copy->setModifiedTime(s.modificationStamp().time);
        ok = copy->store(nullptr, target, replace ? 2 : 0) != 0;
    }
    return ok;
}

bool storeOne(nobject& o, const vstring& target, bool replace) {
    if (isSeries(o)) return storeSeriesTrimmed(static_cast<series&>(o), target, replace);
    return o.store(nullptr, target, replace ? 2 : 0) != 0;
}

// Merges the workfile series into the stored one of the target: stored
// values stay where the workfile series has none, over the union of both
// spans. Error 470 when the stored object is no series of this frequency.
bool mergeStoreSeries(series& s, const vstring& alias, const vstring& name, const vstring& target) {
    workfile* wf = currentWorkfile();
    if (wf == nullptr || wf->dateBase() == nullptr) return false;
    std::unique_ptr<HelperWF> stored(fetchStoredObject(name, &alias, nullptr));
    if (errorPending() || !stored) return false;
    series* old = nullptr;
    for (int i = 0; i < stored->heldCount(); ++i)
        if (stored->heldAt(i)->typeCode() == TypeSeries) old = static_cast<series*>(stored->heldAt(i));
    const basedate& active = *wf->dateBase();
    if (old == nullptr || stored->holdingBase().frequency != active.frequency) {
        raiseError(err::MergeFrequencyMismatch);
        return false;
    }
    const int a = active.obsOfDate(stored->holdingBase().dateOfObs(0));
    const int length = old->observationCount();
    const int n = s.observationCount();
    const double* x = s.values();
    int j = 0;
    while (j < n && isNA(x[j]))
        ++j;
    int i = n - 1;
    while (i > j && isNA(x[i]))
        --i;
    if (j >= n) return true; // nothing to merge in
    const int lo = std::min(a, j);
    const int hi = std::max(a + length - 1, i);
    auto merged = std::make_unique<HelperWF>(basedate::shiftedTo(active, lo), hi - lo + 1, 1);
    if (errorPending()) return false;
    ActiveSwitch switched(merged.get());
    auto copy = std::make_unique<series>(vstring(s.nameText()), 0, 0);
    if (errorPending()) return false;
    double* y = copy->values();
    const double* z = old->values();
    for (int t = 0; t < length; ++t)
        y[a + t - lo] = z[t];
    for (int t = j; t <= i; ++t)
        y[t - lo] = x[t];
    copy->setConversionMethod(s.conversionMethod());
    setLabelRecord(*copy, labelRecord(s, false));
    copy->setModifiedTime(s.modificationStamp().time);
    return copy->store(nullptr, target, 2) != 0;
}

// Stores one object under ALIAS::NAME by the answer; returns the answer.
int storeObjectToDatabase(nobject& o, const vstring& alias, const vstring& name, int answer) {
    const vstring target = v(std::string(alias.text()) + "::" + upperCased(name.text()));
    const bool replaceNow = answer == AnswerAll || (answer == AnswerMergeAll && !isSeries(o)) ||
                            (programRunning() && !isSeries(o));
    storeOne(o, target, replaceNow);
    if (pendingErrorCode() == err::ObjectAlreadyExists) {
        clearError();
        const bool merge = isSeries(o) && (programRunning() || answer == AnswerMerge ||
                                           answer == AnswerMergeAll);
        if (merge) {
            mergeStoreSeries(static_cast<series&>(o), alias, name, target);
            if (pendingErrorCode() == err::MergeFrequencyMismatch) {
                clearError();
                storeOne(o, target, true);
            }
        } else {
            storeOne(o, target, true);
        }
    }
    return answer;
}

// Stores a group by the "G=" letter: its series (D, the default), or the
// group together with its series as one object (T).
int storeGroup(nobject& group, const vstring& alias, int answer, char letter) {
    var_list& list = static_cast<var_list&>(group);
    if (letter == 'T') {
        if (list.count() == 0) {
            raiseError(err::CannotStoreGroup);
            return answer;
        }
        raiseErrorIfNone(err::NotYetImplemented);
        return answer;
    }
    if (letter != 0 && letter != 'D') {
        raiseErrorIfNone(err::NotYetImplemented);
        return answer;
    }
    for (int m = 0; m < list.count() && !errorPending(); ++m) {
        nobject* member = list.memberAt(m);
        if (member == nullptr || member->typeCode() != TypeSeries || !member->isNamed()) continue;
        answer = storeObjectToDatabase(*member, alias, vstring(member->nameText()), answer);
    }
    return answer;
}

// ---- fetching ----

bool fetchFromDatabase(const vstring& names, const vstring& database, int method, const vstring& options,
                       const vstring* newName, bool quiet);

void moveIn(HelperWF* holding, int method, const vstring& options) {
    HelperWF::moveIntoWorkfile(holding, method, options);
}

bool fetchOne(const vstring& name, const vstring& alias, int method, const vstring& options,
              const vstring* newName) {
    HelperWF* holding = fetchStoredObject(name, &alias, newName);
    if (holding == nullptr) return false;
    // A fetched series that lies wholly outside the workfile's range.
    workfile* wf = currentWorkfile();
    if (wf != nullptr && wf->dateBase() != nullptr && holding->heldCount() == 1 &&
        holding->heldAt(0)->typeCode() == TypeSeries &&
        holding->holdingBase().frequency == wf->dateBase()->frequency) {
        const int a = wf->dateBase()->obsOfDate(holding->holdingBase().dateOfObs(0));
        const int length = static_cast<series*>(holding->heldAt(0))->observationCount();
        if (a >= wf->observationCount() || a + length <= 0) {
            const std::string text = std::string(holding->heldAt(0)->nameText()) +
                                     " sample is outside the workfile range - No data will be retrieved";
            delete holding;
            raiseErrorArgs(err::MessageInArgument, v(text), vstring());
            return false;
        }
    }
    moveIn(holding, method, options);
    return !errorPending();
}

bool fetchFromDatabase(const vstring& names, const vstring& database, int method, const vstring& options,
                       const vstring* newName, bool quiet) {
    const vstring alias = databaseNameFor(database.empty() ? vstring(DefaultDatabaseText) : database, true);
    std::vector<std::string> list = wordsOf(names);
    const bool patternNew = newName != nullptr && hasWildcardChars(newName->text());
    if (list.size() == 1 && hasWildcardChars(list[0].c_str())) {
        DBIOSpecification stream(alias);
        if (errorPending()) return false;
        if (stream.connect(false) < 0) return false;
        const std::string condition = "name matches \"" + list[0] + "\"";
        std::vector<std::string> matched;
        if (qx::select_record_by_search(stream.handle(), "name", condition, "name") != 0) {
            stream.reportLibraryError();
            return false;
        }
        for (;;) {
            std::string row;
            int more = 0;
            if (qx::read_record(stream.handle(), row, ",", more) != 0) {
                stream.reportLibraryError();
                return false;
            }
            if (!more) break;
            matched.push_back(row);
        }
        stream.close();
        if (matched.empty()) {
            raiseNotFoundIn(alias, v(list[0]));
            return false;
        }
        const std::string pattern = list[0];
        for (const std::string& name : matched) {
            if (errorPending() || storeFetchAnswer == AnswerCancel) break;
            vstring target;
            if (patternNew) {
                if (!renameByPattern(v(name), target, v(pattern), *newName)) return false;
            }
            fetchOne(v(name), alias, method, options, patternNew ? &target : newName);
            fetchNotFound.collect();
        }
        return !errorPending();
    }
    for (const std::string& word : list) {
        if (errorPending() || storeFetchAnswer == AnswerCancel) break;
        const vstring name = v(upperCased(word));
        fetchOne(name, alias, method, options, newName);
        if (pendingErrorCode() == err::WasNotFound) {
            clearError();
            raiseNotFoundIn(alias, name);
        }
        if (!quiet && errorPending() && pendingErrorCode() != err::WasNotFound &&
            pendingErrorCode() != err::MessageInArgument && !database.empty()) {
            // A database that cannot be had for "X::NAME" gives way to an open
            // workfile or a workfile file of that name.
            const PendingError saved = pendingError;
            clearError();
            HelperWF* holding = fetchFromWorkfile(name, database, newName);
            if (holding != nullptr && !errorPending()) {
                moveIn(holding, method, options);
            } else {
                delete holding;
                pendingError = saved;
            }
        }
    }
    return !errorPending();
}

bool searchDatabases(const vstring& name, int method, const vstring& options) {
    const qxDBRegistry& registry = databaseRegistry();
    const bool hasDefault = !defaultDatabaseRecord().path.empty();
    auto tryOne = [&](const vstring& database) {
        clearError();
        fetchFromDatabase(name, database, method, options, nullptr, true);
        return pendingErrorCode() != err::WasNotFound;
    };
    if (registry.defaultPlace == 0 && hasDefault && tryOne(vstring(DefaultDatabaseText))) return !errorPending();
    for (const std::string& alias : registry.searchList)
        if (tryOne(v(alias))) return !errorPending();
    if (registry.defaultPlace == 1 && hasDefault && tryOne(vstring(DefaultDatabaseText))) return !errorPending();
    clearError();
    raiseErrorArgs(err::WasNotFound, name, vstring("after database search"));
    return false;
}

void fetchNamedObjects(const vstring& names, int method, const vstring& options, const vstring& database,
                       bool search, const vstring& suffix, bool databaseGiven) {
    fetchNotFound.begin();
    for (const std::string& word : wordsOf(names)) {
        if (errorPending() || storeFetchAnswer == AnswerCancel) break;
        const std::size_t sep = word.find("::");
        std::string name = upperCased(sep == std::string::npos ? word : word.substr(sep + 2));
        std::string own = sep == std::string::npos ? std::string() : word.substr(0, sep);
        vstring db = own.empty() ? database : v(own);
        // "::NAME" searches unless the command names its database (D=); the
        // default database takes part in the search as the registry says.
        const bool searching = own.empty() && (search || (sep == 0 && !databaseGiven));
        if (!suffix.empty()) name += "(" + std::string(suffix.text()) + ")";
        if (searching) {
            clearError();
            searchDatabases(v(name), method, options);
        } else if (!db.empty()) {
            fetchFromDatabase(v(name), db, method, options, nullptr, false);
        } else {
            raiseErrorIfNone(err::NotYetImplemented); // individual object files
        }
        fetchNotFound.collect();
    }
    storeFetchAnswer = AnswerNo;
    fetchNotFound.report();
}

} // namespace

// ---- common services ----

std::uint16_t parseConversionOption(const vstring* options) {
    std::uint16_t code = 0;
    for (int i = 0; options != nullptr && i < 20; ++i) {
        const std::string o = options[i].text();
        if (o.empty() || std::toupper(static_cast<unsigned char>(o[0])) != 'C') continue;
        const std::size_t eq = o.find('=');
        if (eq == std::string::npos) continue;
        std::string value = o.substr(eq + 1);
        value.erase(0, value.find_first_not_of(' '));
        value.erase(value.find_last_not_of(' ') + 1);
        code = parseConversionOptions(v(value));
        if (pendingErrorCode() == err::InvalidConversionOption) {
            clearError();
            raiseErrorArgs(err::InvalidConversionOption, vstring("C="), v(value));
            return code;
        }
        break;
    }
    if (code != 0) return code;
    for (int i = 0; options != nullptr && i < 4; ++i) {
        const std::string o = options[i].text();
        if (o == "A" || o == "AVERAGE") code = 1;
        if (o == "S" || o == "SUM") code = 2;
        if (o == "F" || o == "FIRST") code = 3;
        if (o == "L" || o == "LAST") code = 4;
    }
    return code;
}

bool parseStoreFetchName(const vstring& text, vstring& name, vstring& database) {
    std::string s = text.text();
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    const std::size_t p = s.find("::");
    if (p == std::string::npos) {
        name = v(s);
        database = vstring();
        return false;
    }
    database = p > 0 ? databaseNameFor(v(s.substr(0, p)), true) : vstring();
    std::string rest = s.substr(p + 2);
    rest.erase(0, rest.find_first_not_of(' '));
    rest.erase(rest.find_last_not_of(' ') + 1);
    name = v(rest);
    return true;
}

void FetchErrHolder::reset() {
    count = 0;
    code = 0;
    names = vstring();
    firstArgument = vstring();
    secondArgument = vstring();
}

void FetchErrHolder::begin() {
    reset();
    if (pendingErrorCode() == err::ObjectsNotFound) collect();
}

void FetchErrHolder::collect() {
    const int pending = pendingErrorCode();
    if (pending == err::ObjectsNotFound) {
        count += std::atoi(pendingError.argument1.text());
        names.append(pendingError.argument2).appendChar(' ');
        clearError();
        return;
    }
    if (pending != err::PathOrFileNotFound && pending != err::WasNotFound) return;
    ++count;
    code = pending;
    firstArgument = pendingError.argument1;
    secondArgument = pendingError.argument2;
    if (count < 1000) clearError();
    vstring base(firstArgument.empty() ? secondArgument : firstArgument);
    std::string b = base.text();
    const std::size_t sep = b.rfind("::");
    if (sep != std::string::npos) b = b.substr(sep + 2);
    names.appendText(b.c_str()).appendChar(' ');
    setStatusLine(v(b + " not found"));
}

void FetchErrHolder::report() {
    if (count == 0) return;
    if (count == 1) {
        if (!errorPending()) raiseErrorArgs(code, firstArgument, secondArgument);
    } else if (!errorPending()) {
        raiseErrorArgs(err::ObjectsNotFound, v(std::to_string(count)), trimString(names));
    }
    reset();
}

// ---- the commands ----

void runStoreCommand(const DatabaseCommand& c) {
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    if (hasOptionWord("I", c.options)) {
        raiseErrorIfNone(err::NotYetImplemented);
        return;
    }
    const vstring groupLetter(getOptionValue('G', c.options));
    const char letter = groupLetter.empty() ? 0 : groupLetter[0];
    int answer = hasOptionWord("O", c.options) ? AnswerAll : AnswerMerge;
    const vstring database = storeFetchDatabaseOption(c);
    if (errorPending()) return;
    for (const std::string& word : wordsOf(c.rawArgs)) {
        if (errorPending() || answer == AnswerCancel) break;
        vstring name, db;
        const bool hasSeparator = parseStoreFetchName(v(word), name, db);
        if (hasSeparator && db.empty()) db = databaseNameFor(vstring(DefaultDatabaseText), true);
        if (!hasSeparator) db = database.empty() ? vstring() : databaseNameFor(database, true);
        if (db.empty()) {
            raiseErrorIfNone(err::NotYetImplemented); // individual object files
            break;
        }
        const std::string pattern = upperCased(name.text());
        objectList matches;
        wf->collectObjects(matches, pattern.c_str(), false, false);
        if (errorPending()) break;
        if (matches.count == 0) {
            raiseErrorArgs(err::NotDefined, v(pattern), vstring());
            break;
        }
        for (int i = 0; i < matches.count && !errorPending() && answer != AnswerCancel; ++i) {
            nobject* o = static_cast<nobject*>(matches.at(i));
            if (o == nullptr) continue;
            setStatusLine(v(std::string("Storing ") + o->nameText()));
            if (o->typeCode() == TypeGroup)
                answer = storeGroup(*o, db, answer, letter);
            else
                answer = storeObjectToDatabase(*o, db, vstring(o->nameText()), answer);
            clearStatusLine();
            if (answer != AnswerAll && answer != AnswerMergeAll && answer != AnswerCancel) answer = AnswerMerge;
        }
    }
    releaseTemporaryDatabases();
}

void runFetchCommand(const DatabaseCommand& c, bool update) {
    if (errorPending() || currentWorkfile() == nullptr) {
        if (!errorPending()) raiseError(err::NoWorkfile);
        return;
    }
    if (hasOptionWord("I", c.options)) {
        raiseErrorIfNone(err::NotYetImplemented);
        return;
    }
    const vstring groupLetter(getOptionValue('G', c.options));
    if (!groupLetter.empty() && groupLetter[0] != 'D') {
        raiseErrorIfNone(err::NotYetImplemented);
        return;
    }
    const vstring database = storeFetchDatabaseOption(c);
    if (errorPending()) return;
    const bool search = hasOptionWord("D", c.options);
    const int method = parseConversionOption(c.options);
    if (errorPending()) return;
    if (wordsOf(c.rawArgs).empty()) {
        raiseError(err::NoDatabaseSpecified);
        return;
    }
    storeFetchAnswer = update ? AnswerUpdate : AnswerNo;
    const vstring suffix(typedOptionValue('F', c.rawOptions));
    vstring conversionText;
    const bool databaseGiven = !typedOptionValue('D', c.rawOptions).empty();
    fetchNamedObjects(c.rawArgs, method, conversionText, search ? vstring() : database, search, suffix,
                      databaseGiven);
    storeFetchAnswer = AnswerNo;
    releaseTemporaryDatabases();
}

void runUpdateCommand(const DatabaseCommand& c) {
    workfile* wf = currentWorkfile();
    if (errorPending() || wf == nullptr) return;
    std::string names;
    for (const std::string& word : wordsOf(c.args)) {
        objectList matches;
        wf->collectObjects(matches, upperCased(word).c_str(), false, false);
        for (int i = 0; i < matches.count; ++i) {
            nobject* o = static_cast<nobject*>(matches.at(i));
            if (o == nullptr) continue;
            if (o->typeCode() == TypeGroup) {
                var_list& list = static_cast<var_list&>(*o);
                for (int m = 0; m < list.count(); ++m)
                    if (nobject* member = list.memberAt(m); member != nullptr && member->isNamed() &&
                                                                member->typeCode() == TypeSeries)
                        names += std::string(member->nameText()) + " ";
            } else {
                names += std::string(o->nameText()) + " ";
            }
        }
    }
    DatabaseCommand fetch = c;
    fetch.args = v(names);
    fetch.rawArgs = v(names);
    runFetchCommand(fetch, true);
}

void copyFromDatabase(const DatabaseCommand& c, const vstring& source, const vstring& newName, bool overwrite) {
    const int method = parseConversionOption(c.options);
    if (errorPending()) return;
    fetchNotFound.begin();
    vstring name, database;
    parseStoreFetchName(source, name, database);
    storeFetchAnswer = overwrite ? AnswerAll : AnswerNo;
    fetchFromDatabase(v(upperCased(name.text())), database, method, vstring(), &newName, false);
    fetchNotFound.collect();
    storeFetchAnswer = AnswerNo;
    fetchNotFound.report();
    releaseTemporaryDatabases();
}

void runDbOpenCommand(const DatabaseCommand& c) {
    const std::string word = c.word.text();
    const bool create = word == "DBCREATE";
    const bool openOnly = word == "DBOPEN" || word == "OPEN";
    if (hasOptionWord("?", c.options) && programRunning()) {
        raiseError(err::NoDatabaseSpecified);
        return;
    }
    const std::vector<std::string> typed = wordsOf(c.rawArgs);
    if (typed.empty()) {
        raiseError(err::NoDatabaseSpecified);
        return;
    }
    DBSpec spec = *resolveDatabaseSpec(v(typed[0]), c.rawOptions, 20);
    releaseTemporaryDatabases();
    if (typed.size() >= 3 && upperCased(typed[1]) == "AS") {
        spec.name = makeDatabaseAlias(v(upperCased(typed[2])), true, 15);
        if (errorPending()) return;
    } else if (specIsTemporary(spec)) {
        spec.name = vstring();
    }
    spec.word3 = 0;
    if (!completeDatabaseSpec(spec)) {
        if (!errorPending()) raiseError(err::NoDatabaseSpecified);
        return;
    }
    const bool exists = platform::fileExists(spec.path.text());
    if (exists && create) {
        raiseErrorArgs(err::DatabaseAlreadyExists, vstring(), v(typed[0]));
        return;
    }
    if (!exists && openOnly) {
        raiseErrorArgs(err::DatabaseNotFound, vstring(), v(typed[0]));
        return;
    }
    int handle = -1;
    if (qx::open_database_ex(handle, spec.type != 0 ? spec.type : 1, spec.path.text(), exists ? 0 : 1, 1,
                             3000, spec.server.text(), spec.user.text(), spec.password.text()) != 0) {
        const int number = reportDatabaseLibraryError(spec.name, spec.path, vstring());
        if (!exists && number != qx::ErrPasswordRefused && number != qx::ErrCredentialsNeeded) {
            clearError();
            raiseErrorArgs(err::UnableToCreateDatabase, vstring(), spec.path);
        }
        return;
    }
    qx::close_database(handle);
    // The database stands for the default database of the commands that follow.
    setDefaultDatabaseSpec(spec);
}

void runDbFileCommand(const DatabaseCommand& c) {
    const std::vector<std::string> typed = wordsOf(c.rawArgs);
    const vstring text = typed.empty() ? vstring(DefaultDatabaseText) : v(typed[0]);
    DBSpec spec = *resolveDatabaseSpec(text, c.rawOptions, 20);
    releaseTemporaryDatabases();
    if (spec.path.empty()) {
        raiseError(err::NoDatabaseSpecified);
        return;
    }
    const std::string word = c.word.text();
    const int type = spec.type != 0 ? spec.type : 1;
    int result = 0;
    if (word == "DBDELETE") {
        result = qx::remove_database_ex(type, spec.path.text(), spec.server.text(), spec.user.text(),
                                        spec.password.text());
    } else if (word == "DBPACK") {
        DBIOSpecification stream(spec.path);
        if (stream.connect(true) < 0) return;
        if (qx::pack_all(stream.handle()) != 0) stream.reportLibraryError();
        return;
    } else {
        raiseErrorIfNone(err::NotYetImplemented);
        return;
    }
    if (result != 0) reportDatabaseLibraryError(spec.name, spec.path, vstring());
}
