// database_link.cpp - series linked to a database object: filling them and finding their database.
//
// A link series stands for a series stored in a database ("MYDB::GDP"): its
// dependency record (formula_series.h) holds the link text, and the values
// are read from the database when the link is made, converted to the active
// workfile's frequency by the stored series' own conversion method, and
// aligned by date. "MYDB::GDP(-1)" reads the same series one observation
// back. A link without a database part ("GDP", "::GDP") is looked for in the
// default database and in the registry's search list, in the order the
// registry says (its default-database place: first, last or not at all).
//
// The database layer sits above the workfile: the alias a database text
// designates and the registry's search settings come through
// `databaseServices()` (core/engine_services.h). The stored object is read
// with `fetchStoredObject` into a holding workfile, whose series is copied
// into the link and which is then destroyed.
#include "workfile/formula_series.h"

#include "core/engine_services.h"
#include "core/file_names.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/text_utils.h"
#include "workfile/frequency_conversion.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <algorithm>

#include <memory>
#include <vector>

namespace {

constexpr const char* DefaultDatabaseText = "_DEF_DB_";
constexpr const char* AfterSearchText = "after database search";

vstring upperOf(const vstring& text) {
    vstring upper;
    upper.assignUpper(text.text());
    return upper;
}

// "DATABASE::NAME(k)" in upper case, the database part without folder or
// extension; "(k)" only for a lag.
vstring linkTextOf(const vstring& database, const vstring& name, int lag) {
    vstring base(database);
    if (!base.empty()) toBaseName(base);
    vstring text(upperOf(base));
    text.appendText("::");
    text.append(upperOf(name));
    if (lag != 0) text.appendIndex(lag);
    return text;
}

// The alias the database text designates; the text itself when the
// database layer is absent.
vstring databaseAlias(const vstring& database, bool resolve) {
    vstring alias;
    if (databaseServices().nameFor != nullptr) databaseServices().nameFor(database, resolve, alias);
    return errorPending() || alias.empty() ? vstring() : alias;
}

// The stored object of that name, from the database, or from a workfile of
// that name when the database cannot be had. Null with the error pending;
// aliasUsed tells whether the database gave it.
HelperWF* readLinkedObject(const vstring& name, const vstring& database, bool& aliasUsed,
                           vstring& alias) {
    aliasUsed = false;
    alias = databaseAlias(database, true);
    if (errorPending()) return nullptr;
    HelperWF* holding = fetchStoredObject(name, alias.empty() ? &database : &alias, nullptr);
    if (holding != nullptr && !errorPending()) {
        aliasUsed = !alias.empty();
        return holding;
    }
    delete holding;
    if (pendingErrorCode() == err::WasNotFound) return nullptr;
    // A database that cannot be had gives way to an open workfile, or a
    // workfile file, of that name; failing that, the database's error.
    const PendingError held = pendingError;
    clearError();
    holding = fetchFromWorkfile(name, database, nullptr);
    if (holding != nullptr && !errorPending()) return holding;
    delete holding;
    if (pendingErrorCode() != err::WasNotFound) {
        clearError();
        pendingError = held;
    }
    return nullptr;
}

// The lag of a trailing "(k)" of the name, which loses it.
int takeLag(vstring& name) {
    const char* s = name.text();
    const int n = name.length();
    if (n == 0 || s[n - 1] != ')') return 0;
    int depth = 0;
    for (int i = n - 1; i >= 0; --i) {
        if (s[i] == ')') ++depth;
        if (s[i] == '(' && --depth == 0) {
            const vstring inside(s + i + 1, n - i - 2);
            vstring bare(s, i);
            bare.trim();
            name.takeFrom(bare);
            return evalIntegerExpression(inside);
        }
    }
    return 0;
}

} // namespace

int series::refreshFromDatabase(vstring& linkText) {
    if (errorPending()) return 0;
    vstring name, database;
    splitDatabaseName(linkText, name, database);
    name.trim();
    const int lag = takeLag(name);
    if (errorPending()) return 0;
    if (database.empty()) database = vstring(DefaultDatabaseText);

    bool fromDatabase = false;
    vstring alias;
    // The holding workfile is released when the link has its values.
    struct Release {
        void operator()(HelperWF* h) const { HelperWF::release(h); }
    };
    std::unique_ptr<HelperWF, Release> holding(readLinkedObject(name, database, fromDatabase, alias));
    if (holding == nullptr) {
        if (pendingErrorCode() == err::WasNotFound) {
            clearError();
            const vstring shown(linkTextOf(compareText(database.text(), DefaultDatabaseText) == 0
                                               ? vstring()
                                               : database,
                                           name, lag));
            raiseErrorArgs(err::WasNotFound, shown, vstring());
        }
        return 0;
    }
    const vstring upperName(upperOf(name));
    nobject* held = holding->findHeld(upperName.text());
    if (held == nullptr || held->typeCode() != TypeSeries) {
        raiseErrorArgs(err::NotDefined, linkTextOf(database, name, lag), vstring());
        return 0;
    }
    const auto& stored = static_cast<const series&>(*held);
    const basedate* target = activeDateBase();
    if (target == nullptr) {
        raiseError(err::NoWorkfile);
        return 0;
    }

    // The stored values over the workfile's dates, then shifted by the lag:
    // observation t reads the converted value at t + lag.
    const int n = observationCount();
    ConversionSource source;
    source.base = &holding->holdingBase();
    source.values = stored.values();
    source.count = stored.observationCount();
    source.storedWord = stored.conversionMethod();
    source.name = upperName;
    double* v = values();
    if (lag == 0) {
        if (!convertSeriesValues(source, *target, v, n, 0)) return 0;
    } else {
        std::vector<double> converted(static_cast<std::size_t>(n));
        if (!convertSeriesValues(source, *target, converted.data(), n, 0)) return 0;
        for (int t = 0; t < n; ++t) {
            const long long s = static_cast<long long>(t) + lag;
            v[t] = s >= 0 && s < n ? converted[static_cast<std::size_t>(s)] : NA;
        }
    }
    setLabelRecord(*this, labelRecord(*held, false));
    setConversionMethod(stored.conversionMethod());

    linkText = linkTextOf(fromDatabase ? alias : database, name, lag);
    if (auto* record = seriesRecordOf(*this); record != nullptr && &record->text != &linkText)
        record->text.assign(linkText);
    notifyDependents(*this, 1);
    return errorPending() ? 0 : 1;
}

// The link's database: the one named, else the default database and the
// registry's search list. The record's text becomes the link that filled
// the series.
void seriesDependencySpec::resolveLink(const vstring& objectName, const vstring& database) {
    first = LinkFirstObservation;
    series& s = target();
    if (!database.empty()) {
        s.refreshFromDatabase(text);
        return;
    }
    DatabaseSearch search;
    if (databaseServices().searchSettings != nullptr) databaseServices().searchSettings(search);
    const bool explicitDefault = text.length() >= 2 && text[0] == ':' && text[1] == ':';
    vstring defaultLink("::");
    defaultLink.append(upperOf(objectName));
    // True when the default database ended the search: the series is filled
    // or an error other than "was not found" stands.
    auto fromDefault = [&]() {
        clearError();
        if (search.defaultAlias.empty()) {
            raiseErrorArgs(err::WasNotFound, defaultLink, vstring());
            return false;
        }
        vstring link(defaultLink);
        s.refreshFromDatabase(link);
        if (pendingErrorCode() == err::WasNotFound) return false;
        if (!errorPending()) text.assign(link);
        return true;
    };

    if (!explicitDefault && !search.automatic) {
        raiseErrorArgs(err::WasNotFound, text, vstring());
        return;
    }
    if ((!search.automatic || search.defaultPlace == 0) && fromDefault()) return;
    if (!search.automatic) return; // "::NAME" not in the default database: 182 stands
    clearError();
    if (search.aliases.empty()) raiseErrorArgs(err::WasNotFound, text, vstring());
    for (const std::string& alias : search.aliases) {
        clearError();
        vstring link(alias.c_str());
        link.appendText("::");
        link.append(upperOf(objectName));
        s.refreshFromDatabase(link);
        if (pendingErrorCode() == err::WasNotFound) continue;
        if (!errorPending()) text.assign(link);
        return;
    }
    if (search.defaultPlace == 1 && fromDefault()) return;
    clearError();
    raiseErrorArgs(err::WasNotFound, text, vstring(AfterSearchText));
}

namespace {

// The upper-case base name of a link's database part; "" for none.
std::string linkDatabaseName(const vstring& linkText) {
    vstring name, database;
    splitDatabaseName(linkText, name, database);
    if (database.empty()) return std::string();
    toBaseName(database);
    return upperOf(database).text();
}

void forgetLinksOf(workfile& wf, const std::vector<std::string>& names) {
    objectList* formulas = wf.formulas();
    if (formulas == nullptr) return;
    std::vector<series*> links;
    for (int i = 0; i < formulas->count; ++i) {
        auto* item = dynamic_cast<series*>(formulas->at(i));
        seriesDependencySpec* record = item != nullptr ? seriesRecordOf(*item) : nullptr;
        if (record == nullptr || !record->isLink()) continue;
        const std::string database = linkDatabaseName(record->text);
        if (!database.empty() && std::find(names.begin(), names.end(), database) != names.end())
            links.push_back(item);
    }
    CurrentWorkfileScope active(&wf);
    for (series* link : links) {
        if (dependentsCount(*link) == 0) {
            formulas->remove(link);
            delete link;
            continue;
        }
        seriesDependencySpec* record = seriesRecordOf(*link);
        vstring text(record->text);
        link->refreshFromDatabase(text);
        record->active = errorPending() ? 0 : 1;
        if (errorPending()) {
            clearError();
            std::fill(link->values(), link->values() + link->observationCount(), NA);
            link->markModified();
            notifyDependents(*link, 1);
            clearError();
        }
    }
}

} // namespace

void forgetDatabaseLinks(const std::vector<std::string>& databaseNames) {
    const PendingError kept = pendingError;
    clearError();
    for (int i = 0; i < WorkfileList::count(); ++i)
        if (workfile* wf = WorkfileList::at(i); wf != nullptr && wf->currentSample() != nullptr)
            forgetLinksOf(*wf, databaseNames);
    clearError();
    pendingError = kept;
}
