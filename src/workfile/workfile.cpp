// workfile.cpp - creating a workfile, finding and changing its objects, changing its range.
//
// The workfile owns its object list (sorted by name), its formula list
// (unsorted cache of formula series), its phantom list, its sample and its
// special objects. Creation and destruction run in fixed orders: creation
// builds the lists, the sample and the special objects and, on any failure,
// takes everything down again so that no partial workfile remains;
// destruction takes groups first (they refer to series), then the sample,
// then everything else from the last object to the first, with the workfile
// not active meanwhile so that dying objects do not look for themselves in
// its lists. A range change builds the new sample, checks that memory can
// hold the change, and tells every object to adjust while
// `rangeChangeInProgress` describes the change.
#include "workfile/workfile.h"
#include "workfile/formula_series.h"

#include "core/session.h"
#include "core/dates.h"
#include "core/engine_services.h"
#include "core/file_names.h"
#include "core/memory_manager.h"
#include "core/na.h"
#include "core/names.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "numeric/matrix.h"
#include "core/shell_services.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

const RangeChange* currentRangeChange = nullptr;

constexpr const char* ConstantSeriesName = "&&Const";
constexpr const char* ResidualSeriesName = "RESID";
constexpr const char* CoefficientName = "C";

void destroyObject(nobject*& item) {
    if (item == nullptr) return;
    nobject* dying = std::exchange(item, nullptr);
    if (ObjectHeader* h = dying->header()) h->name[0] = '\0';
    delete dying;
}

} // namespace

const RangeChange* rangeChangeInProgress() {
    return currentRangeChange;
}

void shiftToNewRange(const double* oldValues, double* newValues, const RangeChange& change) {
    const int n = change.newCount;
    // New observation i is old observation i + offset.
    const int lo = std::clamp(-change.offset, 0, n);
    const int hi = std::clamp(change.oldCount - change.offset, lo, n);
    std::fill(newValues, newValues + lo, NA);
    if (hi > lo)
        std::memcpy(newValues + lo, oldValues + lo + change.offset,
                    static_cast<std::size_t>(hi - lo) * sizeof(double));
    std::fill(newValues + hi, newValues + n, NA);
}

// ---------------------------------------------------------------------------
// Construction and naming

workfile::workfile() : wfName("UNTITLED") {
    // The header block carries the workfile's modification stamp.
    allocData(0);
    markModified();
}

workfile::~workfile() {
    WorkfileList::forget(this);
    destroyContents();
}

void workfile::destroyContents() {
    workfile* previous = currentWorkfile();
    setCurrentWorkfile(nullptr);
    {
        GlobalErrorHolder hold;
        // Formula series go with the formula list, last of all: the groups
        // and lists that hold them stop counting references, so releasing
        // a member does not destroy a series the list still holds.
        if (formulaList_ != nullptr)
            for (int i = 0; i < formulaList_->count; ++i)
                if (auto* item = dynamic_cast<bufferObject*>(formulaList_->at(i))) item->counted = 0;
        if (objectList_ != nullptr) {
            for (int i = objectList_->count - 1; i >= 0; --i) {
                object* item = objectList_->at(i);
                if (item == nullptr || item->typeCode() != TypeGroup) continue;
                objectList_->items()[i] = nullptr;
                nobject* group = static_cast<nobject*>(item);
                destroyObject(group);
            }
            objectList_->compact();
        }
        delete std::exchange(sample_, nullptr);
        destroyObject(zero_);
        objectList::destroyWithObjects(std::exchange(phantomList_, nullptr));
        destroyObject(scratch_);
        // The special objects stand in the object list; they go with it.
        residual_ = nullptr;
        constant_ = nullptr;
        coefficients_ = nullptr;
        defaultEquation_ = nullptr;
        objectList::destroyWithObjects(std::exchange(objectList_, nullptr));
        objectList::destroyWithObjects(std::exchange(formulaList_, nullptr));
    }
    obsCount = 0;
    setCurrentWorkfile(previous == this ? nullptr : previous);
}

vstring& workfile::name() const {
    return nextTempString().assign(wfName);
}

int workfile::setName(const vstring& newName) {
    vstring upper(newName);
    char* p = upper.data();
    for (int i = 0; i < upper.length(); ++i)
        if (p[i] >= 'a' && p[i] <= 'z') p[i] = static_cast<char>(p[i] - 'a' + 'A');
    wfName.takeFrom(upper);
    return 1;
}

int workfile::rename(const vstring& newName, int, int) {
    return setName(newName);
}

const basedate* workfile::dateBase() const {
    return sample_;
}

bool workfile::keepsForItself(const nobject& item) const {
    return &item == constant_ || &item == scratch_;
}

nobject* workfile::makeView(int n, int report) {
    if (errorPending()) return nullptr;
    if (n < 0) n = currentView();
    if (n == 20) {
        extract();
        return nullptr;
    }
    if (n == LabelViewCode) {
        // The label view of every object: name, display name, last update,
        // description, source, units, remarks and history.
        nobject* label = finishView(*this, LabelViewCode, nullptr, nullptr, report);
        // The window's View popup follows the view shown.
        if (label != nullptr && label != this) setCurrentView(LabelViewCode);
        return label;
    }
    setCurrentView(0);
    return this;
}

void workfile::extract() {
    if (errorPending()) return;
    // The extraction runs commands and dialogs, which the command layer holds.
    if (commandServices().extractWorkfile == nullptr) {
        raiseError(err::NotYetImplemented);
        return;
    }
    commandServices().extractWorkfile(*this);
}

int workfile::create(int frequency, const vstring& startText, const vstring& endText) {
    if (errorPending()) return 0;
    if (objectList_ != nullptr) {
        raiseError(err::InternalError); // a workfile is created once
        return 0;
    }
    if (seriesServices().makeSeries == nullptr) {
        raiseError(err::NotYetImplemented);
        return 0;
    }
    CurrentWorkfileScope active(this);
    objectList_ = new objectList(300, true);
    formulaList_ = new objectList(20, false);
    phantomList_ = new objectList(0, true); // sorted by name, owning
    setCurrentWorkfile(this); // the lists now exist

    basedate base;
    vstring start(startText);
    vstring end(endText);
    int count = 0;
    if (!errorPending() && base.setFrequency(frequency, start, 'S')) {
        const int k = base.parseDateWith(end, dayFirstSetting(), 'E');
        if (!errorPending()) {
            if (k < 0)
                raiseError(err::RangeErrorInSmpl);
            else if (k >= MaxWorkfileObservations)
                raiseError(err::TooManyObservations);
            count = k + 1;
        }
    }
    if (!errorPending()) {
        sample_ = new sample(frequency, start.text(), count);
        obsCount = count;
    }
    if (!errorPending()) {
        coefficients_ = new coefficient(CoefficientVectorLength);
        if (!errorPending()) coefficients_->rename(CoefficientName, 0, 1);
        if (errorPending() && coefficients_ != nullptr && !coefficients_->isNamed()) {
            delete coefficients_;
            coefficients_ = nullptr;
        }
    }
    auto makeSpecial = [&](nobject*& slot, double value, const char* name, int listed) {
        if (errorPending()) return;
        slot = seriesServices().makeSeries(count, value);
        if (slot == nullptr) return;
        if (!errorPending()) slot->rename(name, 0, listed);
        if (!slot->isNamed()) destroyObject(slot);
    };
    makeSpecial(constant_, 1.0, ConstantSeriesName, 0);
    makeSpecial(residual_, NA, ResidualSeriesName, 1);
    if (errorPending()) {
        destroyContents();
        return 0;
    }
    modifiedFlag = 1;
    return 1;
}

int requireWorkfile() {
    if (errorPending()) return 1;
    if (currentWorkfile() != nullptr) return 0;
    raiseError(err::NoWorkfile);
    return 1;
}

// ---------------------------------------------------------------------------
// Look-up

object** workfile::findEntry(const char* name, int cls, bool report) const {
    if (errorPending() || objectList_ == nullptr) return nullptr;
    if (frameList != nullptr)
        if (object** slot = frameList->findEntryByName(name, cls, false)) return slot;
    return activeList()->findEntryByName(name, cls, report);
}

nobject* workfile::findObject(const char* name, int cls, bool report) const {
    if (errorPending()) return nullptr;
    if (objectList_ == nullptr) {
        if (report) raiseErrorTexts(err::NotDefined, name, nullptr);
        return nullptr;
    }
    object** slot = findEntry(name, 0, false);
    object* item = slot != nullptr ? *slot : nullptr;
    if (item != nullptr && item->typeCode() == TypeObjectAlias)
        item = commandServices().resolveAlias ? commandServices().resolveAlias(item) : nullptr;
    if (item != nullptr && cls != 0) {
        const int type = item->typeCode();
        const bool passes = cls == TypeAnyData ? type >= TypeAnyData : typePassesClass(type, cls);
        if (!passes) item = nullptr;
    }
    if (item == nullptr && report) raiseErrorTexts(err::NotDefined, name, nullptr);
    return static_cast<nobject*>(item);
}

nobject* workfile::findSeries(const vstring& text, bool allowFormula, bool report) {
    if (errorPending() || objectList_ == nullptr) return nullptr;
    vstring name(text);
    removeTrailingArgs(name);
    bool toFormula = name.empty();
    if (!toFormula) {
        object* item = objectList_->findByName(name.text(), 0, false);
        if (item == nullptr) {
            if (allowFormula && checkObjectName(name, false) != 0) {
                toFormula = true;
            } else {
                if (report) raiseErrorArgs(err::NotDefined, name, vstring());
                return nullptr;
            }
        } else if (item->typeCode() == TypeSeries) {
            return static_cast<nobject*>(item);
        } else if (allowFormula) {
            toFormula = true;
        } else {
            if (report) raiseErrorArgs(err::NotASeries, name, vstring());
            return nullptr;
        }
    }
    if (allowFormula) return findOrMakeAutoSeries(text, report, false, false);
    if (report) raiseErrorArgs(err::NotDefined, name, vstring());
    return nullptr;
}

namespace {

// The object name and the database base name of a "db::name" text.
void splitLink(const vstring& text, vstring& objectName, vstring& database) {
    splitDatabaseName(text, objectName, database);
    if (!database.empty()) toBaseName(database);
}

// Whether a formula series' name is a link to the object: "DB::NAME" or
// "NAME" (the object name holds no "::"). Looked at without copying, as
// every new link meets every formula series.
bool linksObject(const vstring& link, const vstring& objectName) {
    const int n = link.length();
    const int k = objectName.length();
    if (n < k || std::memcmp(link.text() + (n - k), objectName.text(), std::size_t(k)) != 0)
        return false;
    return n == k || (n >= k + 2 && link[n - k - 1] == ':' && link[n - k - 2] == ':');
}

} // namespace

nobject* workfile::findOrMakeAutoSeries(const vstring& given, bool report, bool kind1, bool kind4) {
    if (errorPending() || formulaList_ == nullptr) return nullptr;
    vstring text(given);
    text.trim();
    spaceAndOr(text);
    if (errorPending()) {
        if (!report) clearError();
        return nullptr;
    }
    const bool validName = checkObjectName(text, false) == 0;
    // A plain name the workfile lacks is looked for in the databases only
    // when the registry searches them automatically.
    DatabaseSearch search;
    if (databaseServices().searchSettings != nullptr) databaseServices().searchSettings(search);
    if (text.empty() || (validName && !search.automatic)) {
        if (report) raiseErrorArgs(err::NotDefined, text, vstring());
        return nullptr;
    }
    // Formula series are unnamed: their name is their formula text (`name`),
    // so the cache is searched by that, not by the header's name. One of
    // the text itself is the answer; else a link made for the same object
    // of the same database (a plain name meets the default database's
    // link) is shared. Every formula series is looked at once.
    vstring objectName, database;
    bool mayShareLink = false;
    if (validName || std::strstr(text.text(), "::") != nullptr) {
        splitLink(text, objectName, database);
        mayShareLink = checkObjectName(objectName, false) == 0;
    }
    nobject* sharedLink = nullptr;
    for (int i = 0; i < formulaList_->count; ++i) {
        auto* item = static_cast<nobject*>(formulaList_->at(i));
        if (item == nullptr) continue;
        // A link whose database went away keeps its place in the groups
        // that use it, but a new reference reads the database afresh.
        if (const seriesDependencySpec* record = seriesRecordOf(*item);
            record != nullptr && record->isLink() && record->active == 0)
            continue;
        const vstring& itemName = item->name();
        if (compareText(itemName.text(), text.text()) == 0) return item;
        if (!mayShareLink || sharedLink != nullptr || !linksObject(itemName, objectName)) continue;
        const vstring kept(itemName);
        vstring itemObject, itemDatabase;
        splitLink(kept, itemObject, itemDatabase);
        if (compareText(itemObject.text(), objectName.text()) != 0) continue;
        vstring wanted(database);
        if (wanted.empty() && !search.defaultAlias.empty() &&
            compareText(itemDatabase.text(), search.defaultAlias.c_str()) == 0)
            wanted = itemDatabase;
        if (!wanted.empty() && compareText(itemDatabase.text(), wanted.text()) == 0) sharedLink = item;
    }
    if (sharedLink != nullptr) return sharedLink;

    if (seriesServices().makeFormulaSeries == nullptr) {
        raiseError(err::NotYetImplemented);
        if (!report) clearError();
        return nullptr;
    }
    const int kind = kind1 ? 1 : (kind4 ? 4 : 3);
    nobject* made = seriesServices().makeFormulaSeries(text, kind);
    if (errorPending()) {
        if (made != nullptr) {
            formulaList_->remove(made);
            delete made;
        }
        if (!report) clearError();
        return nullptr;
    }
    if (made == nullptr) return nullptr;
    if (formulaList_->indexOf(made) < 0) formulaList_->insert(made, false);
    const vstring madeName(made->name());
    if (compareText(madeName.text(), text.text()) != 0) {
        for (int i = 0; i < formulaList_->count; ++i) {
            nobject* older = static_cast<nobject*>(formulaList_->at(i));
            if (older == made || compareText(older->name().text(), madeName.text()) != 0) continue;
            formulaList_->remove(made);
            delete made;
            return older;
        }
    }
    return made;
}

object** workfile::entryOf(const nobject& item, bool report, bool alsoFormulas) const {
    if (errorPending() || objectList_ == nullptr) return nullptr;
    if (frameList != nullptr)
        if (object** slot = frameList->findEntry(&item, false)) return slot;
    if (object** slot = activeList()->findEntry(&item, false)) return slot;
    if (alsoFormulas)
        if (object** slot = formulaList_->findEntry(&item, false)) return slot;
    if (report) raiseErrorTexts(err::NotDefined, item.nameText(), nullptr);
    return nullptr;
}

object** workfile::entryOfAny(const nobject& item, bool report, bool alsoFormulas) const {
    if (errorPending() || objectList_ == nullptr) return nullptr;
    if (frameList != nullptr)
        if (object** slot = frameList->findEntry(&item, false)) return slot;
    if (localList != nullptr)
        if (object** slot = localList->findEntry(&item, false)) return slot;
    if (object** slot = objectList_->findEntry(&item, false)) return slot;
    if (alsoFormulas)
        if (object** slot = formulaList_->findEntry(&item, false)) return slot;
    if (report) raiseErrorTexts(err::NotDefined, item.nameText(), nullptr);
    return nullptr;
}

void workfile::collectObjects(objectList& into, const char* pattern, bool seriesOnly,
                              bool includeSpecial) const {
    into.clear();
    if (errorPending() || objectList_ == nullptr) return;
    auto take = [&](const objectList& from, bool followAliases) {
        objectList matches;
        from.addMatches(matches, pattern);
        for (int i = 0; i < matches.count && !errorPending(); ++i) {
            object* item = matches.at(i);
            if (item == nullptr || !item->isListed()) continue;
            if (followAliases && item->typeCode() == TypeObjectAlias) {
                auto* resolve = commandServices().resolveAlias;
                item = resolve != nullptr ? resolve(item) : nullptr;
            }
            if (item == nullptr) continue;
            if (seriesOnly && item->typeCode() != TypeSeries) continue;
            if (!includeSpecial && (item == residual_ || item == coefficients_)) continue;
            into.insert(item, false);
        }
    };
    take(*activeList(), false);
    if (frameList != nullptr) take(*frameList, true);
}

vstring& workfile::newUniqueName(vstring& base, int* number) const {
    if (objectList_ == nullptr) return base;
    return activeList()->newUniqueName(base, number);
}

vstring& defaultObjectName(const nobject& item) {
    vstring base;
    const int type = item.typeCode();
    if (type == TypeEquation)
        base = "EQ";
    else if (type == TypeSspace)
        base = "SS";
    else if (type == TypeSystem || type == TypeSeries)
        base = vstring(typeCodeText(type), 3);
    else
        base = typeCodeText(type);
    workfile* wf = currentWorkfile();
    vstring& out = nextTempString();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return out.clear();
    }
    int number = 1;
    out.assign(wf->newUniqueName(base, &number));
    return out;
}

// ---------------------------------------------------------------------------
// Changing the contents

int workfile::insertObject(nobject& item) {
    if (errorPending() || objectList_ == nullptr) return 0;
    return activeList()->insert(&item, true);
}

int workfile::deleteObject(const char* name, int cls, bool report) {
    if (errorPending() || objectList_ == nullptr) return 0;
    if (frameList != nullptr && frameList->findEntryByName(name, cls, false) != nullptr)
        return frameList->deleteByName(name, cls, report);
    return activeList()->deleteByName(name, cls, report);
}

int workfile::renameObject(const char* oldName, const vstring& newName, int listed) {
    if (errorPending()) return 0;
    nobject* item = findObject(oldName, 0, listed != 0);
    if (item == nullptr || errorPending()) return 0;
    if (!item->isListed() && listed != 0) return 0;
    return item->rename(newName, 0, listed);
}

nobject* workfile::setDefaultEquation(nobject* equation) {
    if (equation != nullptr && equation->typeCode() != TypeEquation) return defaultEquation_;
    nobject* chosen = equation;
    if (chosen == nullptr && objectList_ != nullptr) {
        for (int i = 0; i < objectList_->count; ++i) {
            object* item = objectList_->at(i);
            if (item != nullptr && item->typeCode() == TypeEquation) {
                chosen = static_cast<nobject*>(item);
                break;
            }
        }
    }
    if (chosen != defaultEquation_) {
        defaultEquation_ = chosen;
        markModified();
    }
    return defaultEquation_;
}

// ---------------------------------------------------------------------------
// Special series

namespace {

// The series kept in the slot, made on first use with n observations of
// `fill`.
nobject* keptSeries(nobject*& slot, int n, double fill) {
    if (slot != nullptr) return slot;
    if (errorPending()) return nullptr;
    if (seriesServices().makeSeries == nullptr) {
        raiseError(err::NotYetImplemented);
        return nullptr;
    }
    slot = seriesServices().makeSeries(n, fill);
    if (errorPending()) destroyObject(slot);
    return slot;
}

} // namespace

nobject* workfile::zeroSeries() {
    return keptSeries(zero_, obsCount, 0.0);
}

nobject* workfile::scratchSeries() {
    return keptSeries(scratch_, obsCount, NA);
}

void workfile::freeScratchSeries() {
    destroyObject(zero_);
}

// ---------------------------------------------------------------------------
// Range

int workfile::changeRange(const vstring& startText, const vstring& endText, int ask) {
    if (errorPending() || sample_ == nullptr) return 0;
    vstring start(startText);
    vstring end(endText);
    const int a = sample_->parseDateWith(start, dayFirstSetting(), 'S');
    const int b = sample_->parseDateWith(end, dayFirstSetting(), 'E');
    if (errorPending()) return 0;
    if ((a > 0 || b + 1 < obsCount) && !programRunning() && ask) {
        vstring question(startText);
        question.appendText(" to ");
        question.append(endText);
        question.appendText(
            " excludes part of the current workfile range. Data will be truncated.\nContinue?");
        if (askQuestion("YNQuestion", question) != 6) return 0;
    }
    if (b < a) {
        raiseError(err::RangeErrorInSmpl);
        return 0;
    }
    return resize(start, b - a + 1);
}

int workfile::extendRange(const vstring& startText, const vstring& endText) {
    if (errorPending() || sample_ == nullptr) return 0;
    vstring start(startText);
    vstring end(endText);
    int a = sample_->parseDateWith(start, dayFirstSetting(), 'S');
    const int endObs = sample_->parseDateWith(end, dayFirstSetting(), 'E');
    if (errorPending()) return 0;
    if (a >= 0) {
        a = 0;
        start = sample_->formatObs(0);
    }
    const int b = std::max(endObs, obsCount - 1);
    const std::int64_t count = static_cast<std::int64_t>(b) - a + 1;
    if (count <= obsCount) return 1;
    if (count > MaxWorkfileObservations) {
        raiseError(err::TooManyObservations);
        return 0;
    }
    return resize(start, static_cast<int>(count));
}

int workfile::resize(const vstring& startText, int n) {
    if (n > MaxWorkfileObservations || n < 0) raiseError(err::TooManyObservations);
    if (errorPending() || sample_ == nullptr) return 0;
    if (n == 0) {
        raiseError(err::RangeErrorInSmpl);
        return 0;
    }
    sample fresh(sample_->frequency, startText.text(), n);
    if (errorPending()) return 0;
    const int offset = sample_->obsOfDate(fresh.start);
    if (errorPending()) return 0;

    const int oldCount = obsCount;
    if (n > oldCount) {
        // Every data object grows by the difference; see that memory can hold it.
        const std::int64_t objectsHeld =
            static_cast<std::int64_t>(formulaList_->count) + objectList_->count;
        const std::int64_t bytes =
            8 * (static_cast<std::int64_t>(n) + objectsHeld * (n - oldCount + 1));
        void* probe = objectAllocator().allocate(bytes);
        if (probe == nullptr) {
            raiseErrorIfNone(err::OutOfMemory);
            return 0;
        }
        objectAllocator().release(probe);
    }

    // Objects adjusting to the change look at the active workfile.
    CurrentWorkfileScope active(this);
    auto oldSample = std::make_unique<sample>(*sample_);
    {
        const vstring keepText(sample_->text);
        sample_->copyFrom(fresh);
        sample_->text = keepText;
    }
    if (errorPending()) return 0;
    obsCount = n;

    RangeChange change;
    change.oldSample = oldSample.get();
    change.offset = offset;
    change.oldCount = oldCount;
    change.newCount = n;
    currentRangeChange = &change;

    destroyObject(zero_);
    nobject* temporary = seriesServices().makeSeries ? seriesServices().makeSeries(n, NA) : nullptr;
    change.temporarySeries = temporary;
    clearError(); // a missing temporary does not stop the change

    adjustEveryObject();

    currentRangeChange = nullptr;
    destroyObject(temporary);
    modifiedFlag = 1;
    markModified();
    return errorPending() ? 0 : 1;
}

void workfile::adjustEveryObject() {
    // Linked formula series first, each on its own: one failure does not
    // stop the others.
    for (int i = 0; i < formulaList_->count; ++i) {
        auto* item = static_cast<nobject*>(formulaList_->at(i));
        if (item == nullptr || !item->isLinked()) continue;
        item->adjustToRange();
        clearError();
    }
    for (int i = 0; i < objectList_->count; ++i) {
        auto* item = static_cast<nobject*>(objectList_->at(i));
        if (item == nullptr || item->isLinked() || item->typeCode() == TypeSample) continue;
        item->adjustToRange();
    }
    if (constant_ != nullptr && seriesServices().fillSeries != nullptr)
        seriesServices().fillSeries(*constant_, 1.0);
    if (scratch_ != nullptr) scratch_->adjustToRange();
    for (int i = 0; i < formulaList_->count; ++i) {
        auto* item = static_cast<nobject*>(formulaList_->at(i));
        if (item == nullptr || item->isLinked() || objectList_->indexOf(item) >= 0) continue;
        item->adjustToRange();
        clearError();
    }
    // Samples take the new range, then their own texts again.
    for (int i = 0; i < objectList_->count; ++i) {
        auto* item = static_cast<nobject*>(objectList_->at(i));
        if (item == nullptr || item->typeCode() != TypeSample) continue;
        item->adjustToRange();
    }
    sample_->reapplyText();
    for (int i = 0; i < objectList_->count; ++i) {
        auto* item = static_cast<nobject*>(objectList_->at(i));
        if (item != nullptr && item->typeCode() == TypeSample)
            static_cast<sample*>(item)->reapplyText();
    }
}

// ---------------------------------------------------------------------------
// Filtered iteration

bool workfile::passesFilter(const object* item) const {
    return item != nullptr && item->isListed() && displayFilter.matches(*item);
}

void workfile::skipFiltered(int n) {
    filterCursor_ = 0;
    if (objectList_ == nullptr) return;
    for (int seen = 0; filterCursor_ < objectList_->count && seen < n; ++filterCursor_)
        if (passesFilter(objectList_->at(filterCursor_))) ++seen;
}

nobject* workfile::nextFiltered() {
    if (objectList_ == nullptr) return nullptr;
    while (filterCursor_ < objectList_->count) {
        object* item = objectList_->at(filterCursor_++);
        if (passesFilter(item)) return static_cast<nobject*>(item);
    }
    return nullptr;
}

int workfile::filteredPosition(int n) const {
    if (objectList_ == nullptr) return 0;
    int seen = 0;
    for (int i = 0; i < objectList_->count; ++i)
        if (passesFilter(objectList_->at(i)) && ++seen == n) return i + 1;
    return objectList_->count;
}

int workfile::countFiltered() const {
    if (objectList_ == nullptr) return 0;
    int n = 0;
    for (int i = 0; i < objectList_->count; ++i)
        if (passesFilter(objectList_->at(i))) ++n;
    return n;
}

nobject* workfile::filteredAt(int n) const {
    if (errorPending() || objectList_ == nullptr || n < 0) return nullptr;
    int seen = 0;
    for (int i = 0; i < objectList_->count; ++i) {
        object* item = objectList_->at(i);
        if (passesFilter(item) && seen++ == n) return static_cast<nobject*>(item);
    }
    return nullptr;
}

int workfile::fillFilteredList(objectList& list, const ObFilter& filter) const {
    list.clear();
    if (errorPending() || objectList_ == nullptr) return 0;
    for (int i = 0; i < objectList_->count; ++i)
        if (object* item = objectList_->at(i); item->isListed() && filter.matches(*item))
            list.add(item);
    return list.count;
}

workfile* makeNewWorkfile(int frequency, const vstring& startText, const vstring& endText,
                          const vstring& name) {
    if (errorPending()) return nullptr;
    workfile* previous = currentWorkfile();
    auto* wf = new workfile();
    setCurrentWorkfile(wf);
    if (wf->create(frequency, startText, endText) && !name.empty()) wf->setName(name);
    if (WorkfileList::hasRoom()) WorkfileList::add(wf, nullptr);
    if (errorPending()) {
        GlobalErrorHolder hold;
        delete wf;
        setCurrentWorkfile(previous);
        return nullptr;
    }
    return wf;
}
