// store_fetch.cpp - STORE, FETCH, UPDATE, COPY from databases, DB and DBCREATE in their program form.
//
// Groups travel by the group storage mode (store_fetch.h): as one object
// that embeds its series (type 30, record class 31), as their definition
// alone (type 34, class 45), as their series, or as definition and series
// side by side. A fetched stored group makes the group again in the active
// workfile from its member text, after its series: the embedded ones, or
// those fetched by name from the same database, or from their individual
// files for a group read from an individual file.
#include "database/store_fetch.h"
#include "core/text_utils.h"

#include "core/file_names.h"
#include "core/labels.h"
#include "platform/files.h"
#include "core/io_specification.h"
#include "core/na.h"
#include "core/value_span.h"
#include "core/names.h"
#include "core/nobject.h"
#include "core/object.h"
#include "core/object_list.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shell_services.h"
#include "core/wildcard.h"
#include "database/database_dialogs.h"
#include "database/database_spec.h"
#include "database/database_object.h"
#include "platform/database.h"
#include "workfile/databank_text.h"
#include "workfile/formula_series.h"
#include "workfile/frequency_conversion.h"
#include "workfile/group_spec.h"
#include "workfile/series_group.h"
#include "core/dependency.h"
#include "core/engine_services.h"
#include "core/record_classes.h"
#include "ui/ui.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <sstream>
#include <cstring>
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
    return quotedWords(text.text(), false);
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
    vstring d(typedOptionValue('D', c.rawOptions));
    d.unquote();
    if (!d.empty()) return resolveDatabaseSpec(d, c.rawOptions, 20)->name;
    if (defaultDatabaseRecord().name.empty()) return vstring();
    // A user name or password given without D= is for the default database.
    if (!typedOptionValue('P', c.rawOptions).empty() || !typedOptionValue('U', c.rawOptions).empty())
        return resolveDatabaseSpec(vstring(), c.rawOptions, 20)->name;
    return vstring(DefaultDatabaseText);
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
    int last = n - 1;
    if (!valueSpan(x, n, first, last) || (first == 0 && last == n - 1)) return s.store(nullptr, target, replace ? 2 : 0) != 0;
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
// The stored series comes from the database, or from the series text file
// when alias is empty (target is then the file's path).
bool mergeStoreSeries(series& s, const vstring& alias, const vstring& name, const vstring& target) {
    workfile* wf = currentWorkfile();
    if (wf == nullptr || wf->dateBase() == nullptr) return false;
    const bool file = alias.empty();
    std::unique_ptr<HelperWF> stored(file ? fetchDbTextFile(target) : fetchStoredObject(name, &alias, nullptr));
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
    int i = n - 1;
    if (!valueSpan(x, n, j, i)) return true; // nothing to merge in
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
    if (file) return writeDbTextFile(*copy, target, false, *merged, true);
    return copy->store(nullptr, target, 2) != 0;
}

// Stores one object under ALIAS::NAME by the answer; returns the answer.
int storeNamedObject(nobject& o, const vstring& alias, const vstring& name, int answer, bool single) {
    std::optional<SinglePrecisionSeriesRecords> precision;
    if (single) precision.emplace();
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

// ---- individual object files ----

// The extension of an object's individual file by its class; "" for a class
// that has none.
const char* individualExtension(int type) {
    switch (type) {
    case TypeSeries:
        return ".db";
    case TypeMatrix:
    case TypeVector:
    case TypeCoef:
    case TypeSym:
        return ".dbm";
    case TypeGroup:
    case TypeGroupSpecStored:
        return ".dbr";
    case TypeGraph:
        return ".dbg";
    case TypeTable:
        return ".dbt";
    case TypeEquation:
    case TypePool:
    case TypeLogl:
        return ".dbe";
    case TypeVar:
        return ".dbv";
    case TypeModel:
        return ".dbl";
    case TypeSystem:
        return ".dbs";
    case TypeSspace:
        return ".dbp";
    case TypeText:
    case TypeProgram:
        return ".txt";
    default:
        return "";
    }
}

// The path of an object's individual file: the folder (or the data folder
// when none) + name + the class's extension.
vstring individualPath(const std::string& folder, const char* name, int type) {
    std::string base = name;
    // Longer names keep their first 12 and last 11 characters around a "-".
    if (base.size() > 24) base = base.substr(0, 12) + "-" + base.substr(base.size() - 11);
    vstring path = v(folder + base + individualExtension(type));
    makeFullFileName(path, "");
    return path;
}

// Stores one object into its individual file by the answer; returns the
// answer. A series goes as a series text file; any other object as an
// object file of its own (a group as one object with its series).
int storeIndividualObject(nobject& o, const vstring& path, int answer) {
    // A pipe or a device under the name is neither merged with nor replaced.
    if (!checkWritableTarget(path)) return answer;
    const bool seriesFile = isSeries(o);
    workfile* wf = currentWorkfile();
    auto write = [&](bool replace) {
        // With "Backup DB" a file about to be replaced keeps its contents
        // under its backup name, and comes back when the write fails.
        const bool backedUp = replace && quarixIni != nullptr && quarixIni->backupDatabases != 0 &&
                              fileExists(path) && backUpFile(path);
        const bool ok = seriesFile ? writeDbTextFile(static_cast<series&>(o), path, false, *wf, replace)
                                   : o.storeToObjectFile(path, replace ? 1 : 0) != 0;
        if (!ok && backedUp) {
            const PendingError saved = pendingError;
            clearError();
            restoreFromBackup(path);
            pendingError = saved;
        }
        return ok;
    };
    const bool replaceNow = answer == AnswerAll || (answer == AnswerMergeAll && !seriesFile) ||
                            (programRunning() && !seriesFile);
    write(replaceNow);
    if (pendingErrorCode() != err::ObjectAlreadyExists) return answer;
    clearError();
    const bool merge = seriesFile && (programRunning() || answer == AnswerMerge || answer == AnswerMergeAll);
    if (merge) {
        mergeStoreSeries(static_cast<series&>(o), vstring(), vstring(o.nameText()), path);
        if (pendingErrorCode() == err::MergeFrequencyMismatch) {
            clearError();
            write(true);
        }
    } else {
        write(true);
    }
    return answer;
}

// The stored specification of a group: its member text, the names of the
// series it shows and, for the one-object form, those series themselves.
std::unique_ptr<group_spec> makeGroupSpec(var_list& group, bool withSeries) {
    auto spec = std::make_unique<group_spec>();
    spec->specText = group.namesText(1, 0);
    spec->secondText = dependencyNames(group, 0);
    spec->memberCount = group.count();
    spec->storeOption = withSeries ? 1 : 0;
    if (errorPending()) return nullptr;
    if (withSeries) {
        workfile* wf = currentWorkfile();
        for (const std::string& name : wordsOf(spec->secondText)) {
            nobject* o = wf != nullptr ? wf->findObject(name.c_str(), 0, false) : nullptr;
            if (o != nullptr && o->typeCode() == TypeSeries) spec->savedObjects.insert(o, false);
        }
    }
    if (const GrpReportSpec* report = group.getReportSpec()) {
        spec->setReportSpec(new GrpReportSpec(*report));
        for (int i = 0; i < group.count(); ++i) {
            const ReportEntrySpec* entry = group.storedEntryReportSpec(i);
            spec->memberReports.emplace_back(entry != nullptr ? new ReportEntrySpec(*entry) : nullptr);
        }
    }
    setLabelRecord(*spec, labelRecord(group, false));
    return spec;
}

// Stores a group by the group storage mode: as one object with its series,
// or its definition, and then, when the mode says so, its series.
int storeGroup(nobject& group, const vstring& alias, int answer, const DBGrpStorageOption& option,
               bool single) {
    var_list& list = static_cast<var_list&>(group);
    const int mode = option.resolveMode();
    if (errorPending()) return AnswerCancel;
    const vstring name(group.nameText());
    if ((mode & GroupStoreOneObject) != 0) {
        if (list.count() == 0) {
            raiseError(err::CannotStoreGroup);
            return answer;
        }
        std::unique_ptr<group_spec> spec = makeGroupSpec(list, true);
        if (spec == nullptr) return answer;
        answer = storeNamedObject(*spec, alias, name, answer, single);
    } else if ((mode & GroupStoreDefinition) != 0) {
        std::unique_ptr<group_spec> spec = makeGroupSpec(list, false);
        if (spec == nullptr) return answer;
        answer = storeNamedObject(*spec, alias, name, answer, single);
    }
    if ((mode & GroupStoreSeries) == 0 || (mode & GroupStoreOneObject) != 0) return answer;
    workfile* wf = currentWorkfile();
    for (const std::string& member : wordsOf(dependencyNames(group, 0))) {
        if (errorPending() || answer == AnswerCancel) break;
        nobject* o = wf != nullptr ? wf->findObject(member.c_str(), 0, false) : nullptr;
        if (o == nullptr || o->typeCode() != TypeSeries) continue;
        answer = storeNamedObject(*o, alias, vstring(o->nameText()), answer, single);
    }
    return answer;
}

// A group into its individual file: one object with its series.
int storeIndividualGroup(nobject& group, const vstring& path, int answer) {
    var_list& list = static_cast<var_list&>(group);
    if (list.count() == 0) {
        raiseError(err::CannotStoreGroup);
        return answer;
    }
    std::unique_ptr<group_spec> spec = makeGroupSpec(list, true);
    if (spec == nullptr) return answer;
    answer = storeIndividualObject(*spec, path, answer);
    return answer;
}

// ---- fetching ----

bool fetchFromDatabase(const vstring& names, const vstring& database, int method, const vstring& options,
                       const vstring* newName, bool quiet);

void moveIn(HelperWF* holding, int method, const vstring& options) {
    HelperWF::moveIntoWorkfile(holding, method, options);
}

// The answer to an object of a fetched name that the workfile has already:
// true to replace it. In a program, or after an answer for all, without
// asking.
bool askOverwriteInWorkfile(const vstring& name) {
    if (storeFetchAnswer == AnswerAll || storeFetchAnswer == AnswerMergeAll || storeFetchAnswer == AnswerUpdate)
        return true;
    if (programRunning()) {
        storeFetchAnswer = AnswerAll;
        return true;
    }
    storeFetchAnswer = askQuestion("OverwriteMergeAll", v(std::string(name.text()) + " already exists in the workfile."));
    return storeFetchAnswer == AnswerOverwrite || storeFetchAnswer == AnswerAll ||
           storeFetchAnswer == AnswerMerge || storeFetchAnswer == AnswerMergeAll;
}

bool fetchFromIndividualFile(const vstring& given, int method, const vstring& options);

// A stored group read into the holding workfile enters the active one by
// the group storage mode: its series first (the embedded ones, or those of
// its names fetched from the same database), then the group made again from
// its member text. Consumes the holding workfile.
bool fetchStoredGroup(HelperWF* holding, group_spec& spec, const vstring& alias, int method,
                      const vstring& options) {
    std::unique_ptr<HelperWF> owned(holding);
    const DBGrpStorageOption option(0, 0, 0);
    const int mode = option.resolveMode();
    if (errorPending()) return false;
    workfile* wf = currentWorkfile();
    const vstring name(spec.nameText());
    const vstring members(spec.specText);
    const vstring dataNames(spec.secondText);
    const vstring label(formattedLabel(spec));
    // The report settings go with the definition: the stored specification
    // is gone by the time the group is made again.
    std::unique_ptr<GrpReportSpec> report;
    if (const GrpReportSpec* stored = spec.getReportSpec()) report = std::make_unique<GrpReportSpec>(*stored);
    std::vector<std::unique_ptr<ReportEntrySpec>> memberReports;
    for (const std::unique_ptr<ReportEntrySpec>& entry : spec.memberReports)
        memberReports.emplace_back(entry != nullptr ? std::make_unique<ReportEntrySpec>(*entry) : nullptr);
    std::vector<nobject*> embedded;
    for (int i = 0; i < spec.savedObjects.count; ++i)
        if (auto* item = dynamic_cast<nobject*>(spec.savedObjects.at(i)); item != nullptr && item->isNamed())
            embedded.push_back(item);
    const bool wantDefinition = (mode & GroupFetchDefinition) != 0;
    bool replace = true;
    if (wantDefinition) {
        nobject* existing = wf->findObject(name.text(), 0, false);
        if (existing != nullptr)
            replace = (storeFetchAnswer != AnswerUpdate || existing->typeCode() == TypeGroup) &&
                      askOverwriteInWorkfile(name);
    }
    if ((mode & GroupFetchSeries) != 0) {
        if (!embedded.empty()) {
            for (nobject* item : embedded)
                owned->adoptListed(item);
            if (errorPending()) return false;
            owned->discardHeld(&spec);
            if (errorPending()) return false;
            HelperWF::moveIntoWorkfile(owned.release(), method, options);
        } else {
            owned.reset();
            for (const std::string& member : wordsOf(dataNames)) {
                if (errorPending() || storeFetchAnswer == AnswerCancel) break;
                if (alias.empty())
                    fetchFromIndividualFile(v(member), method, options);
                else
                    fetchFromDatabase(v(member), alias, method, options, nullptr, true);
                fetchNotFound.collect();
            }
        }
    }
    owned.reset();
    if (errorPending() || !wantDefinition || !replace) return !errorPending() && wantDefinition;
    bool hadWindow = false;
    if (nobject* existing = wf->findObject(name.text(), 0, false); existing != nullptr) {
        // Its window goes first: a window never outlives its object.
        hadWindow = existing->header() != nullptr && existing->header()->window != nullptr;
        if (hadWindow && windowServices().closeObjectWindows != nullptr)
            windowServices().closeObjectWindows(existing);
        if (wf->findObject(name.text(), 0, false) != nullptr) wf->deleteObject(name.text(), 0, true);
    }
    if (errorPending()) return false;
    auto group = std::make_unique<series_list>(30);
    group->addNames(members, 0, 1, 1, 0, 0);
    if (errorPending()) return false;
    if (report != nullptr) {
        group->setReportSpec(report.release());
        // Member settings only when they still line up with the members.
        if (static_cast<int>(memberReports.size()) == group->count())
            for (std::size_t i = 0; i < memberReports.size(); ++i)
                group->setEntryReportSpec(static_cast<int>(i), memberReports[i].release());
    }
    if (!group->rename(name, 0, 1)) return false;
    nobject* made = group.release();
    if (!label.empty()) setLabelFromText(*made, label);
    if (hadWindow && !errorPending()) made->show(0, 0);
    return !errorPending();
}

bool fetchOne(const vstring& name, const vstring& alias, int method, const vstring& options,
              const vstring* newName) {
    // Series embedded in a stored group are read with it; whether they
    // stay is decided once the group is known to be one.
    const int sharedBefore = sharedGroupStorageMode();
    sharedGroupStorageMode() = groupStorageMode | GroupFetchSeries;
    HelperWF* holding = fetchStoredObject(name, &alias, newName);
    sharedGroupStorageMode() = sharedBefore;
    if (holding == nullptr) return false;
    for (int i = 0; i < holding->heldCount(); ++i)
        if (auto* spec = dynamic_cast<group_spec*>(holding->heldAt(i)))
            return fetchStoredGroup(holding, *spec, alias, method, options);
    moveIn(holding, method, options);
    return !errorPending();
}

// The names of the records of the stream's database that match the
// pattern, in name order. The pattern reaches the library as the quoted
// word of a search condition, which it binds as a parameter. The names are
// upper-cased when asked for, else as the database keeps them; none after
// a failure (its error pending).
std::vector<std::string> matchingRecordNames(DBIOSpecification& stream, const std::string& pattern,
                                             bool upper = true) {
    std::vector<std::string> names;
    if (stream.connect(false) < 0) return names;
    if (qx::select_record_by_search(stream.handle(), "name", "name matches \"" + pattern + "\"", "name") != 0) {
        stream.reportLibraryError();
        return names;
    }
    for (;;) {
        std::string row;
        int more = 0;
        if (qx::read_record(stream.handle(), row, ",", more) != 0) {
            stream.reportLibraryError();
            names.clear();
            return names;
        }
        if (!more) break;
        names.push_back(upper ? upperCased(row) : row);
    }
    return names;
}

bool fetchFromDatabase(const vstring& names, const vstring& database, int method, const vstring& options,
                       const vstring* newName, bool quiet) {
    const vstring alias = databaseNameFor(database.empty() ? vstring(DefaultDatabaseText) : database, true);
    std::vector<std::string> list = wordsOf(names);
    const bool patternNew = newName != nullptr && hasWildcardChars(newName->text());
    if (list.size() == 1 && hasWildcardChars(list[0].c_str())) {
        DBIOSpecification stream(alias);
        if (errorPending()) return false;
        const std::vector<std::string> matched = matchingRecordNames(stream, list[0], false);
        if (errorPending()) return false;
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
            pendingErrorCode() != err::MessageInArgument && pendingErrorCode() != err::SilentStop &&
            !database.empty()) {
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

// FETCH of a name that goes to no database: the file of that name with the
// first extension of the list that exists (the name as given first when it
// has an extension of its own). A ".DB" file is a series text file; any
// other is an object file. Error 40 when there is none.
bool fetchFromIndividualFile(const vstring& given, int method, const vstring& options) {
    static const char* const Extensions[] = {".DB",  ".DBG", ".DBR", ".DBE", ".DBM", ".DBT",
                                             ".DBL", ".DBV", ".DBS", ".DBP", ""};
    // The folder as typed, the file name in upper case.
    const std::string typed = given.text();
    const std::size_t cut = typed.find_last_of("/\\:");
    const std::string folder = cut == std::string::npos ? std::string() : typed.substr(0, cut + 1);
    const std::string name = folder + upperCased(typed.substr(folder.size()));
    const std::string own = extensionPart(v(name)).text();
    if (errorPending()) return false;
    const std::string stem = name.substr(0, name.size() - own.size());
    std::vector<std::string> candidates;
    if (!own.empty()) candidates.push_back(name);
    for (const char* e : Extensions)
        candidates.push_back(stem + e);
    vstring path;
    std::string found;
    for (const std::string& candidate : candidates) {
        vstring full = v(candidate);
        makeFullFileName(full, "");
        if (errorPending()) return false;
        if (fileExists(full)) {
            path = full;
            found = candidate;
            break;
        }
    }
    if (found.empty()) {
        vstring base = v(stem);
        toBaseName(base);
        raiseErrorArgs(err::PathOrFileNotFound, vstring(), v("- " + std::string(base.text())));
        return false;
    }
    const std::string extension = found.substr(stem.size());
    HelperWF* holding = nullptr;
    if (extension == ".DB") {
        holding = fetchDbTextFile(path);
    } else {
        // Series embedded in a stored group are read with it.
        const int sharedBefore = sharedGroupStorageMode();
        sharedGroupStorageMode() = groupStorageMode | GroupFetchSeries;
        holding = fetchStoredObject(path, nullptr, nullptr);
        sharedGroupStorageMode() = sharedBefore;
    }
    if (holding == nullptr || errorPending()) {
        delete holding;
        return false;
    }
    for (int i = 0; i < holding->heldCount(); ++i)
        if (auto* spec = dynamic_cast<group_spec*>(holding->heldAt(i)))
            return fetchStoredGroup(holding, *spec, vstring(), method, options);
    moveIn(holding, method, options);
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
        if (name.empty()) {
            // "DB::" alone names nothing to fetch.
            checkObjectName("", true);
            break;
        }
        if (!suffix.empty()) name += "(" + std::string(suffix.text()) + ")";
        // A name written with its folder is an individual file: no database
        // holds an object of such a name, the default one included.
        const bool namesFile = own.empty() && word.find('/') != std::string::npos;
        if (namesFile) {
            fetchFromIndividualFile(v(word), method, options);
        } else if (searching) {
            clearError();
            searchDatabases(v(name), method, options);
        } else if (!db.empty()) {
            fetchFromDatabase(v(name), db, method, options, nullptr, false);
        } else {
            fetchFromIndividualFile(v(sep == std::string::npos ? word : word.substr(sep + 2)), method,
                                    options);
        }
        fetchNotFound.collect();
    }
    storeFetchAnswer = AnswerNo;
    fetchNotFound.report();
}

} // namespace

// ---- fetching one object file ----

bool fetchFromWorkfileFile(const vstring& path) {
    if (errorPending()) return false;
    if (currentWorkfile() == nullptr) {
        raiseError(err::NoWorkfile);
        return false;
    }
    if (!fileExists(path)) {
        vstring base(path);
        toBaseName(base);
        raiseErrorArgs(err::PathOrFileNotFound, vstring(), v("- " + std::string(base.text())));
        return false;
    }
    HelperWF* holding = fetchStoredObject(path, nullptr, nullptr);
    if (holding == nullptr || errorPending()) {
        delete holding;
        return false;
    }
    HelperWF::moveIntoWorkfile(holding, parseConversionOption(nullptr), vstring());
    return !errorPending();
}

// ---- fetching a list of stored names ----

void fetchListedObjects(const std::vector<std::string>& names, const vstring& database) {
    if (errorPending()) return;
    if (currentWorkfile() == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    // A name the fetch would read as several names or as a pattern is left
    // alone: fetching it needs a lookup by the exact name, not built yet.
    bool skipped = false;
    fetchNotFound.begin();
    storeFetchAnswer = AnswerNo;
    for (const std::string& name : names) {
        if (errorPending() || storeFetchAnswer == AnswerCancel) break;
        if (name.empty() || name.find_first_of(" \t\"") != std::string::npos || hasWildcardChars(name.c_str()) ||
            name.find("::") != std::string::npos) {
            skipped = true;
            continue;
        }
        fetchFromDatabase(v(upperCased(name)), database, 0, vstring(), nullptr, false);
        fetchNotFound.collect();
    }
    storeFetchAnswer = AnswerNo;
    fetchNotFound.report();
    releaseTemporaryDatabases();
    if (skipped) raiseErrorIfNone(err::NotYetImplemented);
}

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
    if (b.rfind("- ", 0) == 0) b = b.substr(2); // an individual file's name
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
    const bool individual = hasOptionWord("I", c.options);
    const vstring groupLetter(getOptionValue('G', c.options));
    const DBGrpStorageOption groupOption(1, groupLetter.empty() ? 0 : groupLetter[0], individual ? 1 : 0);
    bool single = (groupStorageMode & GroupSinglePrecision) != 0;
    if (hasOptionWord("1", c.options)) single = true;
    if (hasOptionWord("2", c.options)) single = false;
    int answer = hasOptionWord("O", c.options) ? AnswerAll : AnswerMerge;
    const vstring database = storeFetchDatabaseOption(c);
    if (errorPending()) return;
    // The answer of the store dialog: it is not shown again after Yes to
    // All, nor in a program.
    int dialogAnswer = 0;
    // Where the plain names of the command go: where the last plain name
    // went, as the dialog may have changed it.
    bool plainKnown = false;
    vstring plainDb;
    vstring reachedDb;
    std::string plainFolder;
    for (const std::string& word : wordsOf(c.rawArgs)) {
        if (errorPending() || answer == AnswerCancel || dialogAnswer == AnswerCancel) break;
        vstring name, db;
        const bool hasSeparator = parseStoreFetchName(v(word), name, db);
        if (hasSeparator && db.empty()) db = databaseNameFor(vstring(DefaultDatabaseText), true);
        if (!hasSeparator) db = database.empty() ? vstring() : databaseNameFor(database, true);
        // Without a database each object goes into a file of its own in the
        // word's folder (the data folder when it names none).
        std::string folder;
        if (db.empty()) {
            const std::string typed = name.text();
            const std::size_t cut = typed.find_last_of("/\\:");
            if (cut != std::string::npos) {
                folder = typed.substr(0, cut + 1);
                name = v(typed.substr(cut + 1));
            }
        }
        const bool plain = !hasSeparator && word.find_first_of("/\\") == std::string::npos;
        if (plain && plainKnown) {
            db = plainDb;
            folder = plainFolder;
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
            vstring targetDb = db;
            std::string targetFolder = folder;
            std::string targetName = o->nameText();
            if (dialogAnswer != AnswerAll && !programRunning()) {
                // The store dialog shows the target and may change it.
                const vstring shown = targetDb.empty()
                                          ? individualPath(targetFolder, targetName.c_str(), o->typeCode())
                                          : v(std::string(targetDb.text()) + "::" + targetName);
                vstring chosen;
                bool search = false;
                dialogAnswer = runStoreFetchDialog(chosen, targetDb, search, true, shown, o, false);
                if (errorPending() || dialogAnswer == AnswerCancel) break;
                if (dialogAnswer != AnswerOverwrite && dialogAnswer != AnswerAll) continue;
                const std::vector<std::string> back = wordsOf(chosen);
                if (back.empty()) continue;
                if (targetDb.empty()) {
                    const std::size_t cut = back[0].find_last_of("/\\");
                    targetFolder = cut == std::string::npos ? std::string() : back[0].substr(0, cut + 1);
                    targetName = back[0].substr(targetFolder.size());
                } else {
                    targetName = back[0];
                }
                targetName = upperCased(targetName);
                if (plain) {
                    plainKnown = true;
                    plainDb = targetDb;
                    plainFolder = targetFolder;
                }
            }
            if (!targetDb.empty() && std::strcmp(targetDb.text(), reachedDb.text()) != 0) {
                // A database that cannot be reached is reported before
                // anything says it is being stored into.
                DBIOSpecification probe(targetDb);
                if (errorPending() || probe.connect(false) < 0) break;
                probe.close();
                reachedDb = targetDb;
            }
            setStatusLine(v(std::string("Storing ") + o->nameText()));
            if (targetDb.empty()) {
                const vstring path = individualPath(targetFolder, targetName.c_str(), o->typeCode());
                if (errorPending()) break;
                if (o->typeCode() == TypeGroup)
                    answer = storeIndividualGroup(*o, path, answer);
                else
                    answer = storeIndividualObject(*o, path, answer);
            } else if (o->typeCode() == TypeGroup)
                answer = storeGroup(*o, targetDb, answer, groupOption, single);
            else
                answer = storeNamedObject(*o, targetDb, v(targetName), answer, single);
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
    const bool individual = hasOptionWord("I", c.options);
    const vstring groupLetter(getOptionValue('G', c.options));
    const DBGrpStorageOption groupOption(0, groupLetter.empty() ? 0 : groupLetter[0], individual ? 1 : 0);
    const vstring database = storeFetchDatabaseOption(c);
    if (errorPending()) return;
    const bool search = !individual && hasOptionWord("D", c.options);
    const int method = parseConversionOption(c.options);
    if (errorPending()) return;
    vstring names(c.rawArgs);
    vstring chosenDatabase(database);
    bool searching = search;
    bool databaseGiven = !typedOptionValue('D', c.rawOptions).empty();
    // Outside a program the fetch dialog asks for what is missing, or for
    // everything with "?".
    if (!programRunning() && (wordsOf(names).empty() || (!update && hasOptionWord("?", c.options)))) {
        vstring chosen;
        if (runStoreFetchDialog(chosen, chosenDatabase, searching, false, names, nullptr, false) != ui::IdOk ||
            errorPending()) {
            releaseTemporaryDatabases();
            return;
        }
        names = chosen;
        databaseGiven = !chosenDatabase.empty();
    }
    if (wordsOf(names).empty()) {
        releaseTemporaryDatabases();
        return;
    }
    storeFetchAnswer = update ? AnswerUpdate : AnswerNo;
    const vstring suffix(typedOptionValue('F', c.rawOptions));
    vstring conversionText;
    fetchNamedObjects(names, method, conversionText, searching ? vstring() : chosenDatabase, searching, suffix,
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
    const vstring groupLetter(getOptionValue('G', c.options));
    const DBGrpStorageOption groupOption(0, groupLetter.empty() ? 0 : groupLetter[0], 0);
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

qxDatabase* dbOpenCommand(const DatabaseCommand& c) {
    const std::string word = c.word.text();
    const bool create = word == "DBCREATE" || word == "DBREBUILD";
    const bool openOnly = word == "DBOPEN" || word == "OPEN";
    std::vector<std::string> typed = wordsOf(c.rawArgs);
    // "?" or no database: the specification dialog outside a program, until
    // it gives a path (Cancel ends the command); 476 in a program.
    DBSpecTransfer record;
    bool fromDialog = false;
    if (hasOptionWord("?", c.options) || typed.empty()) {
        if (programRunning()) {
            raiseError(err::NoDatabaseSpecified);
            return nullptr;
        }
        std::strncpy(record.connection, "Default", sizeof record.connection - 1);
        if (!typed.empty()) std::strncpy(record.path, typed[0].c_str(), sizeof record.path - 1);
        do {
            if (runDatabaseSpecDialog(record, create ? 1 : 0) != ui::IdOk) return nullptr;
        } while (record.path[0] == '\0');
        typed = {record.path};
        if (record.alias[0] != '\0') {
            typed.push_back("AS");
            typed.push_back(record.alias);
        }
        fromDialog = true;
    }
    {
        // "" names nothing and "dir/" a folder: with the extension added the
        // database would be a hidden ".qdb" file.
        vstring given(v(typed[0]));
        given.unquote();
        if (given.empty() || !hasBaseName(given)) {
            raiseErrorArgs(err::IllegalPath, vstring(), given);
            return nullptr;
        }
    }
    DBSpec spec = *resolveDatabaseSpec(v(typed[0]), c.rawOptions, 20);
    releaseTemporaryDatabases();
    if (errorPending()) return nullptr;
    if (fromDialog) {
        // What the dialog says of the connection stands over the options.
        if (record.format != 0) spec.type = record.format;
        if (record.server[0] != '\0') spec.server = v(record.server);
        if (record.user[0] != '\0') spec.user = v(record.user);
        if (record.password[0] != '\0') spec.password = v(record.password);
        spec.word2 = record.search;
    }
    if (typed.size() >= 3 && upperCased(typed[1]) == "AS") {
        spec.name = makeDatabaseAlias(v(upperCased(typed[2])), true, 15);
        if (errorPending()) return nullptr;
    } else if (specIsTemporary(spec)) {
        spec.name = vstring();
    }
    spec.word3 = 0;
    if (qxDatabase* open = findOpenDatabase(spec.path)) {
        if (open->header() != nullptr && open->header()->window != nullptr &&
            windowServices().bringToTop != nullptr)
            windowServices().bringToTop(open->header()->window);
        // Its window comes to the top, and with the focus it is the default.
        if (create)
            raiseErrorArgs(err::DatabaseAlreadyExists, vstring(), v(typed[0]));
        else
            setDefaultDatabaseSpec(open->spec());
        return open;
    }
    if (!completeDatabaseSpec(spec)) {
        if (!errorPending()) raiseError(err::NoDatabaseSpecified);
        return nullptr;
    }
    if (qxDatabase* open = findOpenDatabase(spec.path)) {
        if (create)
            raiseErrorArgs(err::DatabaseAlreadyExists, vstring(), v(typed[0]));
        else
            setDefaultDatabaseSpec(open->spec());
        return open;
    }
    const bool exists = platform::fileExists(spec.path.text());
    if (exists && create) {
        raiseErrorArgs(err::DatabaseAlreadyExists, vstring(), v(typed[0]));
        return nullptr;
    }
    if (!exists && openOnly) {
        raiseErrorArgs(err::DatabaseNotFound, vstring(), v(typed[0]));
        return nullptr;
    }
    auto* database = new qxDatabase(spec, hasOptionWord("EXCLUSIVE", c.options));
    if (!exists && pendingErrorCode() == err::DatabaseNotFound) {
        clearError();
        // Format 15 makes a link; the dialog names its connection and databank.
        const int linkKind = fromDialog ? record.linkKind : spec.type == 15 ? 1 : -1;
        const vstring connection = fromDialog && record.connection[0] != '\0' ? v(record.connection) : v("Default");
        const vstring databank = fromDialog ? v(record.databank) : vstring();
        if (database->open(linkKind, connection, vstring(), databank) == 0) {
            const int number = database->createFailure;
            if (number != 0 && number != qx::ErrPasswordRefused && number != qx::ErrCredentialsNeeded) {
                clearError();
                raiseErrorArgs(err::UnableToCreateDatabase, vstring(), spec.path);
            }
        }
    }
    if (errorPending()) {
        closeDatabase(database);
        return nullptr;
    }
    clearStatusLine();
    database->show(1, 1);
    if (errorPending()) {
        closeDatabase(database);
        return nullptr;
    }
    // The shown database has the focus, which makes it the default database.
    setDefaultDatabaseSpec(database->spec());
    addRecentDatabase(*database);
    return database;
}

void runDbOpenCommand(const DatabaseCommand& c) {
    dbOpenCommand(c);
}

namespace {

// The path of a database file in the folder of another with the base name
// of a text and the other's extension.
std::string renamedPath(const std::string& old, const std::string& text) {
    vstring base(text.c_str());
    toBaseName(base);
    const std::size_t slash = old.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : old.substr(0, slash + 1);
    const std::size_t dot = old.rfind('.');
    const std::string extension =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : old.substr(dot);
    return folder + base.text() + extension;
}

// The default database follows its file when that is renamed or removed.
void followDefaultDatabase(const DBSpec& spec, const std::string& newPath) {
    DBSpec& def = defaultDatabaseRecord();
    if (def.path.empty() || upperCased(def.path.text()) != upperCased(spec.path.text())) return;
    if (newPath.empty()) {
        setDefaultDatabaseSpec(DBSpec{});
        return;
    }
    DBSpec moved = def;
    moved.path = v(newPath);
    moved.name = vstring();
    if (completeDatabaseSpec(moved)) setDefaultDatabaseSpec(moved);
}

bool deleteDatabase(const DBSpec& spec, int type) {
    if (!programRunning()) {
        const std::string question = "Delete the entire database: " + std::string(spec.path.text());
        if (askQuestion("YNQuestion", v(question)) != ui::IdYes) return false;
    }
    // An open database goes with its file.
    closeDatabase(findOpenDatabase(spec.path));
    if (qx::remove_database_ex(type, spec.path.text(), spec.server.text(), spec.user.text(),
                               spec.password.text()) != 0) {
        reportDatabaseLibraryError(spec.name, spec.path, vstring());
        return false;
    }
    followDefaultDatabase(spec, std::string());
    return true;
}

// The source's path without its extension: where a copy starts.
std::string withoutExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

template <std::size_t N> void putText(char (&field)[N], const std::string& text) {
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// The longest new base name the rename question takes.
constexpr int RenameNameLimit = 25;

} // namespace

bool renameDatabaseFile(const DBSpec& given, const std::string& newName) {
    // A copy: the open database's own record changes while it is renamed.
    const DBSpec spec = given;
    const int type = spec.type != 0 ? spec.type : 1;
    std::string name = newName;
    if (name.empty()) {
        if (programRunning()) {
            raiseError(err::IncompleteCommandInBatch);
            return false;
        }
        if (errorPending()) return false;
        vstring typed;
        // The name as typed: file names keep their case.
        const int answer =
            runModalDialog(new OneEdit(ui::CommandWindowRef, "RenameDB", RenameNameLimit, "", true, typed), true);
        if (answer != ui::IdOk) return false;
        name = trimmedText(typed.text());
        if (name.empty()) return false;
    }
    const std::string newPath = renamedPath(spec.path.text(), name);
    if (qx::rename_database_ex(type, spec.path.text(), newPath, spec.server.text(), spec.user.text(),
                               spec.password.text()) != 0) {
        reportDatabaseLibraryError(spec.name, spec.path, vstring());
        return false;
    }
    if (qxDatabase* open = findOpenDatabase(spec.path)) open->fileRenamed(v(newPath));
    followDefaultDatabase(spec, newPath);
    return !errorPending();
}

bool copyDatabaseFile(const DBSpec& given, const std::string& destination, const vstring* rawOptions) {
    const DBSpec spec = given;
    const int type = spec.type != 0 ? spec.type : 1;
    vstring path(destination.c_str());
    if (!path.empty()) makeFullPath(path);
    DBSpec to;
    if (programRunning()) {
        if (path.empty()) {
            raiseError(err::NoDatabaseSpecified);
            return false;
        }
        to = *resolveDatabaseSpec(path, rawOptions, 20);
    } else {
        if (errorPending()) return false;
        DBSpecTransfer record;
        putText(record.path, path.empty() ? withoutExtension(spec.path.text()) : std::string(path.text()));
        record.format = path.empty() ? 0 : formatOfFileName(path);
        record.linkKind = -1;
        putText(record.connection, "Default");
        do {
            if (runDatabaseSpecDialog(record, 2) != ui::IdOk) return false;
        } while (trimmedText(record.path).empty());
        to = record.toSpec();
        makeFullPath(to.path);
    }
    to.word3 = 0;
    releaseTemporaryDatabases();
    if (!completeDatabaseSpec(to)) return false;
    const int toType = to.type != 0 ? to.type : 1;
    int overwrite = programRunning() ? 1 : 0;
    for (;;) {
        if (qx::copy_database_ex(type, spec.path.text(), spec.server.text(), spec.user.text(),
                                 spec.password.text(), toType, to.path.text(), to.server.text(),
                                 to.user.text(), to.password.text(), overwrite) == 0)
            break;
        reportDatabaseLibraryError(to.name, to.path, vstring());
        if (pendingErrorCode() != err::AlreadyExists || overwrite != 0) return false;
        clearError();
        const std::string question = std::string(to.path.text()) + " already exists. Overwrite? ";
        if (askQuestion("YNQuestion", v(question)) != ui::IdYes) return false;
        // An open destination closes before its file is replaced.
        closeDatabase(findOpenDatabase(to.path));
        overwrite = 1;
    }
    if (!programRunning()) {
        // The copy opens in a window of its own; a failure to open it leaves the copy made.
        DatabaseCommand open;
        open.word = v("DBOPEN");
        open.rawArgs = v("\"" + std::string(to.path.text()) + "\"");
        open.args = v(upperCased(open.rawArgs.text()));
        dbOpenCommand(open);
        clearError();
    }
    return true;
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
    const std::string second = typed.size() >= 2 ? typed[1] : std::string();
    const int type = spec.type != 0 ? spec.type : 1;
    if (word == "DBDELETE") {
        deleteDatabase(spec, type);
    } else if (word == "DBPACK") {
        DBIOSpecification stream(spec.path);
        if (stream.connect(true) < 0) return;
        if (qx::pack_all(stream.handle()) != 0) stream.reportLibraryError();
    } else if (word == "DBRENAME") {
        renameDatabaseFile(spec, second);
    } else if (word == "DBCOPY") {
        copyDatabaseFile(spec, second, c.rawOptions);
    } else {
        raiseErrorIfNone(err::NotYetImplemented);
    }
    if (word == "DBDELETE" || word == "DBRENAME" || word == "DBCOPY") {
        // Links read from either file before the command would give what
        // the files held then.
        std::vector<std::string> names;
        for (const std::string& text : {std::string(spec.path.text()), std::string(spec.name.text()), second}) {
            if (text.empty()) continue;
            vstring base = v(text);
            toBaseName(base);
            names.push_back(upperCased(base.text()));
        }
        forgetDatabaseLinks(names);
    }
}

void runDbSelectCommand(const DatabaseCommand& c) {
    const std::vector<std::string> typed = wordsOf(c.rawArgs);
    if (typed.empty()) return;
    DBSpec spec = *resolveDatabaseSpec(v(typed[0]), c.rawOptions, 20);
    {
        DBIOSpecification stream(spec.path, -1, c.rawOptions, 20);
        if (!errorPending() && stream.connect(false) >= 0) {
            spec.word3 = 0;
            if (specIsTemporary(*resolveDatabaseSpec(v(typed[0]), c.rawOptions, 20))) spec.name = vstring();
            if (completeDatabaseSpec(spec)) setDefaultDatabaseSpec(spec);
        }
    }
    releaseTemporaryDatabases();
}

void runDbPasswordCommand(const DatabaseCommand& c) {
    const bool write = hasOptionWord("W", c.options);
    const bool read = hasOptionWord("R", c.options);
    const bool none = hasOptionWord("N", c.options);
    const std::vector<std::string> typed = wordsOf(c.rawArgs);
    if (typed.empty() || (!write && !read && !none)) return;
    // The password as typed: its case counts.
    const std::string password = typed.size() >= 2 ? typed[1] : std::string();
    if (!none && password.empty()) return;
    {
        DBIOSpecification stream(v(typed[0]), -1, c.rawOptions, 20);
        if (errorPending() || stream.connect(true) < 0) {
            releaseTemporaryDatabases();
            return;
        }
        // N clears both; W or R sets that one and leaves the other.
        const int result = none ? qx::set_database_passwords(stream.handle(), std::string(), std::string())
                                : qx::set_database_password(stream.handle(), write, password);
        if (result != 0) stream.reportLibraryError();
    }
    releaseTemporaryDatabases();
}

void runDbRebuildCommand(const DatabaseCommand& c) {
    const std::vector<std::string> typed = wordsOf(c.rawArgs);
    if (typed.empty()) return;
    if (typed.size() < 2) {
        raiseError(err::NoDatabaseSpecified);
        return;
    }
    DBSpec source = *resolveDatabaseSpec(v(typed[0]), c.rawOptions, 20);
    releaseTemporaryDatabases();
    vstring sourcePath(source.path);
    makeFullPath(sourcePath);
    // A missing source is reported before the new database is made, which
    // would otherwise stay behind empty.
    if (isFileDatabaseFormat(source.type != 0 ? source.type : 1) &&
        !platform::fileExists(sourcePath.text())) {
        raiseErrorArgs(err::DatabaseNotFound, vstring(), v(typed[0]));
        return;
    }
    DatabaseCommand create = c;
    create.rawArgs = v("\"" + typed[1] + "\"");
    create.args = v(upperCased(create.rawArgs.text()));
    runDbOpenCommand(create);
    if (errorPending()) return;
    DBIOSpecification stream{vstring(defaultDatabaseRecord().path)};
    if (errorPending() || stream.connect(true) < 0) return;
    if (qx::rebuild_from(stream.handle(), sourcePath.text(), std::string()) != 0) {
        stream.reportLibraryError();
        if (pendingErrorCode() == err::DatabaseNotFound) {
            const vstring second = pendingError.argument2;
            clearError();
            raiseErrorArgs(err::DatabaseNotFound, sourcePath, second);
        }
    }
}

// ---- services for other store paths ----

void storeHeldObjectToDatabase(HelperWF& holding, const vstring& database, const char* name) {
    if (holding.heldCount() == 0) return;
    vstring target(database);
    target.appendText("::");
    target.appendText(name);
    ActiveSwitch active(&holding);
    storeObjectToDatabase(*holding.heldAt(0), target, StoreAnswerAll, false);
}

namespace {

// The single-object store dialog for the default database (or, without
// one, an individual file) and the object's own name; the object is stored
// where the dialog says. Refused (No or Cancel): Cancel is answered and
// nothing is stored.
int storeObjectFromDialog(nobject& object, int answer, bool singlePrecision) {
    vstring database = databaseNameFor(vstring(DefaultDatabaseText), true);
    const std::string own = object.nameText();
    const vstring shown = database.empty() ? individualPath(std::string(), own.c_str(), object.typeCode())
                                           : v(std::string(database.text()) + "::" + own);
    if (errorPending()) return answer;
    vstring chosen;
    bool search = false;
    const int pressed = runStoreFetchDialog(chosen, database, search, true, shown, &object, true);
    if (errorPending() || pressed == AnswerCancel || pressed == AnswerNo) return AnswerCancel;
    const std::vector<std::string> back = wordsOf(chosen);
    if (back.empty()) return AnswerCancel;
    if (!database.empty()) return storeObjectToDatabase(object, v(std::string(database.text()) + "::" + back[0]),
                                                        answer, singlePrecision);
    const std::size_t cut = back[0].find_last_of("/\\");
    const std::string folder = cut == std::string::npos ? std::string() : back[0].substr(0, cut + 1);
    const vstring path = individualPath(folder, upperCased(back[0].substr(folder.size())).c_str(), object.typeCode());
    if (errorPending()) return answer;
    if (object.typeCode() == TypeGroup) return storeIndividualGroup(object, path, answer);
    return storeIndividualObject(object, path, answer);
}

} // namespace

int storeObjectToDatabase(nobject& object, const vstring& target, int answer, bool singlePrecision) {
    if (errorPending()) return answer;
    if (target.empty() && !programRunning()) return storeObjectFromDialog(object, answer, singlePrecision);
    vstring name, database;
    parseStoreFetchName(target, name, database);
    if (name.empty()) name = vstring(object.nameText());
    if (database.empty()) database = databaseNameFor(vstring(DefaultDatabaseText), true);
    if (database.empty()) {
        // No database: the object goes into a file of its own, in the
        // name's folder (the data folder when it names none).
        std::string folder;
        std::string base = name.text();
        const std::size_t cut = base.find_last_of("/\\:");
        if (cut != std::string::npos) {
            folder = base.substr(0, cut + 1);
            base = base.substr(cut + 1);
        }
        const vstring path = individualPath(folder, base.c_str(), object.typeCode());
        if (errorPending()) return answer;
        if (object.typeCode() == TypeGroup) return storeIndividualGroup(object, path, answer);
        return storeIndividualObject(object, path, answer);
    }
    if (object.typeCode() == TypeGroup) {
        const DBGrpStorageOption option(1, 0, 0);
        return storeGroup(object, database, answer, option, singlePrecision);
    }
    return storeNamedObject(object, database, name, answer, singlePrecision);
}

std::uint16_t commandConversionMethod(const DatabaseCommand& command) {
    return parseConversionOption(command.options);
}

void deleteFromDatabase(const vstring& database, const vstring& name) {
    if (errorPending()) return;
    const vstring alias = databaseNameFor(database.empty() ? vstring(DefaultDatabaseText) : database, true);
    if (alias.empty() || name.empty()) {
        raiseError(err::NoDatabaseSpecified);
        return;
    }
    {
        DBIOSpecification stream(alias);
        if (!errorPending() && stream.connect(true) >= 0) {
            const std::string pattern = upperCased(name.text());
            // The pattern reaches the library as a quoted word of a search
            // condition, which the library binds as a parameter.
            const int result = hasWildcardChars(pattern.c_str())
                                   ? qx::delete_record_by_search(stream.handle(),
                                                                 "name matches \"" + pattern + "\"")
                                   : qx::delete_record_by_name(stream.handle(), pattern);
            if (result != 0) {
                const int number = qx::get_errno();
                stream.reportLibraryError();
                if (number == qx::ErrObjectNotFound) {
                    clearError();
                    raiseNotFoundIn(alias, v(pattern));
                }
            } else if (qxDatabase* open = findOpenDatabase(stream.spec().path)) {
                open->dropEntries(v(pattern));
            }
        }
    }
    releaseTemporaryDatabases();
}

// ---- records moved inside and between databases ----

namespace {


// The target name of one record: the destination as given, the source
// name when there is none, or the name built from the two patterns.
bool copyTargetName(const std::string& name, const vstring& sourcePattern, const vstring& destination,
                    bool pattern, std::string& target) {
    if (destination.empty()) {
        target = name;
    } else if (pattern) {
        vstring built;
        if (!renameByPattern(v(name), built, sourcePattern, destination)) return false;
        target = upperCased(built.text());
    } else {
        target = upperCased(destination.text());
    }
    // A trailing "(...)" group belongs to the source's naming, not the copy's.
    if (!target.empty() && target.back() == ')') {
        const std::size_t open = target.rfind('(');
        if (open != std::string::npos && open > 0) target.erase(open);
    }
    return true;
}

// One record copied into the target database: copy_record_by_name inside
// one database, transfer_record_by_name between two. True when the record
// was written; `existed` tells that the target held the name and was kept.
// Inside one database an existing name is error 802; between two databases
// it raises nothing.
bool copyOneRecord(DBIOSpecification& target, DBIOSpecification* source, const std::string& name,
                   const std::string& targetName, bool overwrite, bool& existed) {
    existed = false;
    const int result = source == nullptr
                           ? qx::copy_record_by_name(target.handle(), name, targetName, overwrite ? 1 : 0)
                           : qx::transfer_record_by_name(source->handle(), name, target.handle(), targetName,
                                                         overwrite ? 1 : 0);
    if (result == 0) return true;
    if (qx::get_errno() == qx::ErrObjectExists) {
        existed = true;
        if (source != nullptr) {
            qx::clear_error();
            return false;
        }
    }
    if (source != nullptr && qx::get_errno() == qx::ErrObjectNotFound)
        source->reportLibraryError();
    else
        target.reportLibraryError();
    return false;
}

} // namespace

void renameInDatabase(const vstring& database, const vstring& oldName, const vstring& newName) {
    if (errorPending()) return;
    const vstring alias = databaseNameFor(database.empty() ? vstring(DefaultDatabaseText) : database, true);
    if (alias.empty() || oldName.empty()) {
        raiseError(err::NoDatabaseSpecified);
        return;
    }
    // The new name may carry a database part of its own: it does not count.
    vstring to, ignored;
    splitDatabaseName(newName, to, ignored);
    if (to.empty()) return;
    const std::string from = upperCased(oldName.text());
    const bool pattern = hasWildcardChars(from.c_str()) || hasWildcardChars(to.text());
    std::vector<std::pair<std::string, std::string>> renames;
    {
        DBIOSpecification stream(alias);
        if (errorPending() || stream.connect(true) < 0) {
            releaseTemporaryDatabases();
            return;
        }
        std::vector<std::string> names;
        if (hasWildcardChars(from.c_str())) {
            names = matchingRecordNames(stream, from);
            if (!errorPending() && names.empty()) raiseNotFoundIn(alias, v(from));
        } else {
            names.push_back(from);
        }
        for (const std::string& name : names) {
            if (errorPending()) break;
            std::string target;
            if (!copyTargetName(name, v(from), to, pattern, target)) break;
            vstring checked = v(target);
            if (checkObjectName(checked, true) != 0) break;
            if (qx::rename_record_by_name(stream.handle(), name, target) != 0) {
                stream.reportLibraryError();
                break;
            }
            renames.emplace_back(name, target);
        }
        // An open database object's listing follows the records renamed.
        if (qxDatabase* open = findOpenDatabase(stream.spec().path)) {
            GlobalErrorHolder hold;
            for (const auto& [old, renamed] : renames) {
                open->dropEntries(v(old));
                open->addListingEntry(v(renamed));
            }
        }
    }
    releaseTemporaryDatabases();
}

namespace {

// The copy loop of COPY and of pastes between database windows: the
// records named (or matching the pattern when names is empty) go from one
// database into the other; outside a program an existing target asks
// whether to overwrite, and the answer carries on to the next record (All
// replaces the rest). With pumped the message pump runs before each
// record, so that the user's break stops the copy between two records.
void copyRecords(const vstring& fromAlias, const vstring& toAlias, std::vector<std::string> names,
                 const std::string& pattern, const vstring& destName, bool patterned, bool overwrite,
                 bool pumped) {
    fetchNotFound.begin();
    {
        DBIOSpecification target(toAlias);
        if (errorPending() || target.connect(true) < 0) {
            releaseTemporaryDatabases();
            return;
        }
        // Inside one database the library copies the record itself; from
        // another one it is read there and written here.
        auto from = std::make_unique<DBIOSpecification>(fromAlias);
        if (errorPending()) {
            releaseTemporaryDatabases();
            return;
        }
        if (std::string(from->spec().path.text()) == target.spec().path.text()) {
            from.reset();
        } else if (from->connect(false) < 0) {
            releaseTemporaryDatabases();
            return;
        }
        if (names.empty() && hasWildcardChars(pattern.c_str())) {
            names = matchingRecordNames(from != nullptr ? *from : target, pattern);
            if (!errorPending() && names.empty()) raiseNotFoundIn(fromAlias, v(pattern));
        } else if (names.empty()) {
            names.push_back(pattern);
        }
        vstring databaseTitle(target.spec().path);
        toBaseName(databaseTitle);
        int answer = overwrite ? AnswerAll : AnswerNo;
        qxDatabase* open = findOpenDatabase(target.spec().path);
        for (const std::string& name : names) {
            if (pumped) pumpMessages();
            if (errorPending() || answer == AnswerCancel) break;
            std::string targetName = name;
            if (!pattern.empty() && !copyTargetName(name, v(pattern), destName, patterned, targetName)) break;
            setStatusLine(v("Copying " + name));
            bool existed = false;
            bool written = copyOneRecord(target, from.get(), name, targetName, answer == AnswerAll, existed);
            // An illegal target name is asked for again outside a program.
            if (!written && pendingErrorCode() == err::IllegalNameForContainer && !programRunning()) {
                clearError();
                vstring typed = v(targetName);
                if (editOneLine("BadDBObjName", typed, false) != ui::IdOk) {
                    raiseErrorIfNone(err::SilentStop);
                    break;
                }
                targetName = upperCased(typed.text());
                written = copyOneRecord(target, from.get(), name, targetName, answer == AnswerAll, existed);
            }
            if (!written && existed && !programRunning()) {
                clearError();
                if (answer != AnswerAll) {
                    answer = askQuestion("YANCQuestion",
                                         v(std::string(databaseTitle.text()) + " already contains an object named " +
                                           targetName + ". Overwrite?"));
                }
                if (answer == AnswerOverwrite || answer == AnswerAll)
                    written = copyOneRecord(target, from.get(), name, targetName, true, existed);
            }
            fetchNotFound.collect();
            if (written && open != nullptr) {
                GlobalErrorHolder hold;
                open->dropEntries(v(targetName));
                open->addListingEntry(v(targetName));
            }
        }
        clearStatusLine();
    }
    fetchNotFound.report();
    releaseTemporaryDatabases();
}

} // namespace

void copyBetweenDatabases(const vstring& source, const vstring& destination, bool overwrite) {
    if (errorPending()) return;
    vstring sourceName, sourceDb, destName, destDb;
    splitDatabaseName(source, sourceName, sourceDb);
    splitDatabaseName(destination, destName, destDb);
    const vstring fromAlias = databaseNameFor(sourceDb.empty() ? vstring(DefaultDatabaseText) : sourceDb, true);
    const vstring toAlias = databaseNameFor(destDb.empty() ? vstring(DefaultDatabaseText) : destDb, true);
    if (errorPending()) return;
    if (fromAlias.empty() || toAlias.empty() || sourceName.empty()) {
        raiseError(err::NoDatabaseSpecified);
        return;
    }
    const std::string pattern = upperCased(sourceName.text());
    const bool patterned = hasWildcardChars(pattern.c_str()) || hasWildcardChars(destName.text());
    copyRecords(fromAlias, toAlias, {}, pattern, destName, patterned, overwrite, false);
}

void deleteOpenDatabase(qxDatabase* database) {
    if (errorPending() || database == nullptr) return;
    const DBSpec spec = database->spec();
    deleteDatabase(spec, database->format());
}

void copyRecordsBetween(const vstring& fromAlias, const vstring& toAlias, const std::vector<std::string>& names) {
    if (errorPending() || names.empty()) return;
    copyRecords(fromAlias, toAlias, names, std::string(), vstring(), false, false, true);
}
