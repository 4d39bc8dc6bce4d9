// member_list.cpp - the member table of lists: storage, members, the column view, values.
//
// The entries live in a vector whose room (`capacity`) grows by a fifth, at
// least 24 entries, at a time and is cut back to the count after a name list
// has been read; the column table has one pointer of room per entry, so
// taking it allocates nothing. An entry leaving the list is first taken out
// of the list and unlinked from the list's dependency record, and only then
// released: releasing may destroy a counted series, whose destructor tells
// its dependents, and by then the list no longer refers to it.
//
// Values are read and written through each member's cells with the member's
// offset, and every access outside a member reads NA or writes nothing, so a
// lagged member never reaches outside its series.
#include "workfile/member_list.h"
#include "workfile/report_spec.h"

#include "core/labels.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/string_array.h"
#include "core/views.h"
#include "workfile/object_records.h"
#include "workfile/series.h"
#include "core/sample_runs.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <new>
#include <set>
#include <string>
#include <utility>


namespace {

constexpr int MinimumGrowth = 24;
constexpr const char* ResidualName = "RESID";

// The doubles of a member and how many of them there are; null for a member
// that is not a numeric object with cells.
double* memberCells(const nobject* item, std::int64_t& n) {
    n = 0;
    const auto* numeric = dynamic_cast<const BaseMatrix*>(item);
    if (numeric == nullptr || numeric->cells() == nullptr) return nullptr;
    n = numeric->cellCount();
    return numeric->cells();
}

// The workfile's scratch series, which stands for a missing series.
bool isScratchSeries(const nobject* item) {
    return item != nullptr && activeWorkfile != nullptr && !item->isNamed() &&
           item->typeCode() == TypeSeries && activeWorkfile->keepsForItself(*item);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and storage

var_list::var_list(int memberClass, int capacity) : memberClass_(memberClass) {
    // The header carries the name, label and dependency record.
    allocData(0);
    setCapacity(capacity);
}

var_list::~var_list() {
    GlobalErrorHolder keep;
    if (block != nullptr) unlinkForDelete(*this);
    clear();
}

vstring& var_list::name() const {
    return nobject::name();
}

int var_list::collectDependencies(objectList& list, int flag, int includePlaceholders) {
    return collectOperandDependencies(*this, list, flag, includePlaceholders);
}

void var_list::setCapacity(int n) {
    if (errorPending()) return;
    n = std::max(n, count());
    try {
        std::vector<double*> pointers(static_cast<std::size_t>(n), nullptr);
        if (static_cast<std::size_t>(n) > entries_.capacity())
            entries_.reserve(static_cast<std::size_t>(n));
        columnPointers_.swap(pointers);
        capacity_ = n;
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
    }
}

void var_list::ensureRoom() {
    if (count() >= capacity_) setCapacity(count() + std::max(count() / 5, MinimumGrowth));
}

void var_list::shrinkToFit() {
    if (errorPending() || capacity_ == count()) return;
    try {
        std::vector<MemberEntry> exact;
        exact.reserve(entries_.size());
        for (MemberEntry& e : entries_)
            exact.push_back(std::move(e));
        std::vector<double*> pointers(entries_.size(), nullptr);
        entries_.swap(exact);
        columnPointers_.swap(pointers);
        capacity_ = count();
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
    }
}

void var_list::releaseEntry(MemberEntry& entry) {
    delete std::exchange(entry.report, nullptr);
    entry.label.clear();
    if (nobject* item = std::exchange(entry.object, nullptr)) item->release();
}

void var_list::clear() {
    GlobalErrorHolder keep;
    if (reportSpec_ != nullptr) setReportSpec(nullptr);
    std::vector<MemberEntry> leaving;
    leaving.swap(entries_);
    try {
        entries_.reserve(static_cast<std::size_t>(capacity_));
    } catch (const std::bad_alloc&) {
        capacity_ = 0;
        columnPointers_.clear();
    }
    // Unlink everything first: a counted member destroyed by its release
    // then has no link back to this list.
    for (MemberEntry& e : leaving)
        if (e.object != nullptr) unlinkMember(*e.object);
    for (MemberEntry& e : leaving)
        releaseEntry(e);
    if (!leaving.empty()) markModified();
}

void var_list::copyFrom(const var_list& other) {
    if (errorPending() || &other == this) return;
    clear();
    setCapacity(other.count() + 1);
    if (errorPending()) return;
    memberClass_ = other.memberClass_;
    for (int i = 0; i < other.count() && !errorPending(); ++i) {
        const MemberEntry& from = other.entries_[static_cast<std::size_t>(i)];
        insertEntry(from.object, from.offset, from.label, 0, AtListEnd);
        if (errorPending()) return;
    }
    if (other.reportSpec_ != nullptr) {
        setReportSpec(new GrpReportSpec(*other.reportSpec_));
        for (int i = 0; i < other.count() && i < count(); ++i) {
            const ReportEntrySpec* entry = other.entries_[static_cast<std::size_t>(i)].report;
            if (entry != nullptr) setEntryReportSpec(i, new ReportEntrySpec(*entry));
        }
    }
}

// ---------------------------------------------------------------------------
// Links

void var_list::linkMember(nobject& item) {
    dependencySpec* record = dependencyRecord(*this);
    if (record == nullptr) return;
    GlobalErrorHolder keep;
    // A member at the scratch series stands for a missing name: the record
    // links the placeholder of its label instead (links never repeat).
    if (isScratchSeries(&item))
        record->linkOperands(*this);
    else
        record->addLink(item);
}

void var_list::unlinkMember(nobject& item) {
    dependencySpec* record = dependencyRecord(*this);
    if (record == nullptr) return;
    GlobalErrorHolder keep;
    if (!isScratchSeries(&item)) {
        record->removeLink(item);
        return;
    }
    // The placeholders of scratch members no longer in the list go.
    for (int k = record->sources.count - 1; k >= 0; --k) {
        auto* source = static_cast<nobject*>(record->sources.at(k));
        if (source == nullptr || source->typeCode() != TypePlaceholder) continue;
        bool stillNamed = false;
        for (const MemberEntry& e : entries_)
            if (isScratchSeries(e.object) &&
                compareText(nameWithoutLag(e.label).text(), source->nameText()) == 0)
                stillNamed = true;
        if (!stillNamed) record->removeLink(*source);
    }
}

// ---------------------------------------------------------------------------
// The element interface

int var_list::rowCount() const {
    if (entries_.empty()) return 0;
    const auto* numeric = dynamic_cast<const nvMatrix*>(entries_.front().object);
    return numeric != nullptr ? numeric->rowCount() : 0;
}

double** var_list::columnTable(int firstRow) const {
    if (errorPending()) return nullptr;
    for (int i = 0; i < count(); ++i) {
        const MemberEntry& e = entries_[static_cast<std::size_t>(i)];
        std::int64_t n = 0;
        double* cells = memberCells(e.object, n);
        columnPointers_[static_cast<std::size_t>(i)] =
            cells != nullptr ? cells + (std::int64_t(e.offset) + firstRow) : nullptr;
    }
    return columnPointers_.data();
}

double* var_list::cellAddress(int member, int row) const {
    if (member < 0 || member >= count()) return nullptr;
    const MemberEntry& e = entries_[static_cast<std::size_t>(member)];
    std::int64_t n = 0;
    double* cells = memberCells(e.object, n);
    const std::int64_t at = std::int64_t(row) + e.offset;
    if (cells == nullptr || at < 0 || at >= n) return nullptr;
    return cells + at;
}

double var_list::cellValue(int i, int row) const {
    const double* p = cellAddress(i, row);
    return p != nullptr ? *p : NA;
}

int var_list::minLag() const {
    int lowest = 0;
    for (const MemberEntry& e : entries_)
        lowest = std::min(lowest, int(e.offset));
    return lowest;
}

int var_list::maxLag() const {
    int highest = 0;
    for (const MemberEntry& e : entries_)
        highest = std::max(highest, int(e.offset));
    return highest;
}

int var_list::memberLag(int i) const {
    return i >= 0 && i < count() ? entries_[static_cast<std::size_t>(i)].offset : 0;
}

void var_list::setOperandObject(int i, nobject* item) {
    if (i >= 0 && i < count()) entries_[static_cast<std::size_t>(i)].object = item;
}

vstring var_list::operandText(int i) const {
    return memberName(i);
}

// ---------------------------------------------------------------------------
// Members

int var_list::findMember(const nobject* item, int offset) const {
    for (int i = 0; i < count(); ++i) {
        const MemberEntry& e = entries_[static_cast<std::size_t>(i)];
        if (e.object == item && e.offset == offset) return i;
    }
    return -1;
}

int var_list::insertEntry(nobject* item, int offset, const vstring& label, int own, int position) {
    if (errorPending()) return 0;
    if (item == nullptr) {
        raiseError(err::InternalError);
        return 0;
    }
    ensureRoom();
    if (errorPending()) return 0;
    const int at = position < 0 || position > count() ? count() : position;
    try {
        MemberEntry entry;
        entry.object = item;
        entry.offset = offset;
        entry.label = label;
        entries_.insert(entries_.begin() + at, std::move(entry));
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
        return 0;
    }
    if (own || item->counted) {
        if (!item->counted) {
            item->counted = 1;
            item->references = 0;
        }
        item->addRef();
    }
    linkMember(*item);
    markModified();
    return at;
}

int var_list::addMember(nobject* item, int offset, int own, int position, int allowDuplicates,
                        const vstring* label) {
    if (errorPending()) return 0;
    if (item == nullptr) {
        raiseError(err::InternalError);
        return 0;
    }
    if (!allowDuplicates) {
        const int found = findMember(item, offset);
        if (found >= 0) return found;
    }
    ensureRoom();
    vstring text;
    if (label != nullptr) {
        text = *label;
    } else if (const auto* s = dynamic_cast<const series*>(item)) {
        text = s->isConstantSeries() ? vstring("C") : s->displayNameWith(offset, 0, 0);
    } else {
        text = item->name();
        if (!text.empty() && offset != 0) text.appendIndex(offset);
    }
    return insertEntry(item, offset, text, own, position);
}

int var_list::addMemberFrom(const var_list& other, int i) {
    if (errorPending() || i < 0 || i >= other.count()) return 0;
    const vstring label = other.memberName(i);
    return addMember(other.memberAt(i), other.memberLag(i), 0, AtListEnd, 1, &label);
}

void var_list::appendList(const var_list& other) {
    if (errorPending()) return;
    // A list appended to itself takes its members as they were.
    const std::vector<MemberEntry>* from = &other.entries_;
    std::vector<MemberEntry> snapshot;
    if (&other == this) {
        for (const MemberEntry& e : entries_)
            snapshot.push_back({e.object, e.label, e.offset, nullptr});
        from = &snapshot;
    }
    for (const MemberEntry& e : *from) {
        insertEntry(e.object, e.offset, e.label, 0, AtListEnd);
        if (errorPending()) return;
    }
    markModified();
}

void var_list::removeAt(int i) {
    if (errorPending()) return;
    if (i < 0 || i >= count()) {
        raiseError(err::InternalError);
        return;
    }
    MemberEntry leaving = std::move(entries_[static_cast<std::size_t>(i)]);
    entries_.erase(entries_.begin() + i);
    if (leaving.object != nullptr) {
        bool stillHeld = false;
        for (const MemberEntry& e : entries_)
            if (e.object == leaving.object) stillHeld = true;
        if (!stillHeld) unlinkMember(*leaving.object);
    }
    releaseEntry(leaving);
    markModified();
}

void var_list::disownEntry(int i) {
    nobject* item = memberAt(i);
    if (item == nullptr || item->isUnnamedDependent()) return;
    item->counted = 0;
    item->references = 0;
}

nobject* var_list::memberAt(int i) const {
    return i >= 0 && i < count() ? entries_[static_cast<std::size_t>(i)].object : nullptr;
}

vstring var_list::memberName(int i) const {
    return i >= 0 && i < count() ? entries_[static_cast<std::size_t>(i)].label : vstring();
}

vstring& var_list::memberDisplayName(int i) const {
    vstring& out = nextTempString();
    if (i < 0 || i >= count()) return out.clear();
    const MemberEntry& e = entries_[static_cast<std::size_t>(i)];
    if (e.offset == 0 && e.object != nullptr && e.object->header() != nullptr &&
        e.object->header()->label != nullptr) {
        const vstring& shown = labelField(*e.object, LabelDisplayName);
        if (!shown.empty()) return out.assign(shown);
    }
    return out.assign(e.label);
}

void var_list::setMemberLabel(int i, const vstring& text) {
    if (i >= 0 && i < count()) entries_[static_cast<std::size_t>(i)].label = text;
}

int var_list::indexOfName(const vstring& text) const {
    for (int i = 0; i < count(); ++i)
        if (compareText(entries_[static_cast<std::size_t>(i)].label.text(), text.text()) == 0)
            return i;
    return -1;
}

int var_list::containsMember(const nobject* item, int offset) const {
    return findMember(item, offset) >= 0 ? 1 : 0;
}

int var_list::containsResidual(int raise) const {
    if (errorPending()) return 0;
    workfile* wf = currentWorkfile();
    if (wf == nullptr || wf->objects() == nullptr) return 0;
    const object* residual = wf->objects()->findByName(ResidualName, TypeSeries, false);
    if (residual == nullptr) return 0;
    for (const MemberEntry& e : entries_) {
        if (e.object != residual) continue;
        if (raise) raiseError(err::ResidNotAllowed);
        return 1;
    }
    return 0;
}

void var_list::markMembersModified() {
    for (const MemberEntry& e : entries_)
        if (e.object != nullptr) e.object->markModified();
}

void var_list::touchMember(int i, std::uint32_t time) {
    if (nobject* item = memberAt(i)) item->setModifiedTime(time);
}

// ---------------------------------------------------------------------------
// Report settings

void var_list::setReportSpec(GrpReportSpec* spec) {
    if (spec == reportSpec_) return;
    delete std::exchange(reportSpec_, spec);
    if (spec == nullptr)
        for (MemberEntry& e : entries_)
            delete std::exchange(e.report, nullptr);
}

GrpReportSpec* var_list::reportSpecCreating(int periodsPerYear) {
    if (reportSpec_ == nullptr) reportSpec_ = new GrpReportSpec(periodsPerYear);
    return reportSpec_;
}

ReportEntrySpec* var_list::entryReportSpec(int i) {
    if (errorPending() || i < 0 || i >= count()) return nullptr;
    MemberEntry& e = entries_[static_cast<std::size_t>(i)];
    if (e.report == nullptr) e.report = new ReportEntrySpec();
    return e.report;
}

const ReportEntrySpec* var_list::storedEntryReportSpec(int i) const {
    if (i < 0 || i >= count()) return nullptr;
    return entries_[static_cast<std::size_t>(i)].report;
}

void var_list::setEntryReportSpec(int i, ReportEntrySpec* spec) {
    if (i < 0 || i >= count()) {
        delete spec;
        return;
    }
    MemberEntry& e = entries_[static_cast<std::size_t>(i)];
    if (e.report != spec) delete std::exchange(e.report, spec);
}

void var_list::setReportTitle(const vstring& text) {
    const sample* active = activeSample();
    const int periods = active != nullptr ? frequencyPeriods(active->frequency) : 1;
    reportSpecCreating(periods)->rowLabels[0] = text;
}

void var_list::setMemberHeading(int i, const vstring& text) {
    ReportEntrySpec* entry = entryReportSpec(i);
    if (entry == nullptr) return;
    entry->heading = text;
    markModified();
}

void var_list::clearMemberHeading(int i) {
    ReportEntrySpec* entry = entryReportSpec(i);
    if (entry == nullptr) return;
    entry->heading.reset();
    markModified();
}

void var_list::setMemberRowLabel(int i, int row, const vstring& text) {
    ReportEntrySpec* entry = row == 0 || row == 1 ? entryReportSpec(i) : nullptr;
    if (entry == nullptr) return;
    entry->rowLabels[row] = text;
    markModified();
}

// ---------------------------------------------------------------------------
// Texts and values

vstring& var_list::namesText(int all, int skipRepeats) const {
    vstring& out = nextTempString();
    out.clear();
    if (errorPending()) return out;
    // The text stays within the text scratch area's limit; a label that no
    // longer fits is left out.
    const std::size_t limit = TextScratch::MaxCapacity - 1;
    std::string text;
    std::set<std::pair<const nobject*, int>> seen;
    for (const MemberEntry& e : entries_) {
        if (!all && e.object != nullptr && e.object->isUnnamedDependent()) continue;
        if (skipRepeats && !seen.insert({e.object, e.offset}).second) continue;
        const std::size_t n = static_cast<std::size_t>(e.label.length());
        if (text.size() + n + 1 > limit) continue;
        text.append(e.label.text(), n);
        text.push_back(' ');
    }
    return out.assign(vstring(text.data(), static_cast<int>(text.size())));
}

void var_list::getValues(Vector& values) const {
    if (errorPending()) return;
    if (values.length() != count()) values.resize(1, count(), NA, 0);
    if (errorPending() || values.elements() == nullptr) return;
    for (int i = 0; i < count(); ++i)
        values.elements()[i] = cellValue(i, 0);
}

int var_list::assignValues(const Vector& source, int mark, Vector* oldValues) {
    if (errorPending()) return 0;
    if (oldValues != nullptr) getValues(*oldValues);
    if (errorPending()) return 0;
    const int n = std::min(count(), source.length());
    for (int i = 0; i < n; ++i)
        if (double* cell = cellAddress(i, 0)) *cell = source.elements()[i];
    if (!mark) return count();
    markMembersModified();
    if (activeWorkfile != nullptr) activeWorkfile->setModifiedFlag();
    refreshWorkfileWindow();
    return 0;
}

void var_list::putObservationRow(var_list& group, const BaseMatrix& v, int t) {
    if (errorPending()) return;
    const double* x = v.cells();
    const int n = std::min(group.count(), v.cellCount());
    for (int i = 0; i < n; ++i)
        if (double* cell = group.cellAddress(i, t)) *cell = x[i];
}

int var_list::checkIncreasing(int from, int to, int fix, double* firstBad, double step) {
    if (errorPending()) return 0;
    from = std::max(from, 0);
    to = std::min(to, count() - 1);
    int result = 1;
    for (int i = from + 1; i <= to; ++i) {
        const double previous = cellValue(i - 1, 0);
        const double current = cellValue(i, 0);
        if (!isNA(previous) && !isNA(current) && current > previous) continue;
        if (result == 1 && firstBad != nullptr) *firstBad = current;
        result = 0;
        if (!fix) return 0;
        if (double* cell = cellAddress(i, 0)) *cell = previous + step;
    }
    return result;
}

Vector* var_list::stackValues(const sample& s, int keepNA, Vector* counts,
                              vstringArray* names) const {
    if (errorPending()) return nullptr;
    const SampleSpan span = sampleSpan(s);
    const std::int64_t cells = std::int64_t(count()) * span.included;
    if (cells == 0) {
        raiseError(err::InsufficientObservations);
        return nullptr;
    }
    if (cells > MaxStackedObservations) {
        raiseError(err::TooManyObservationsToJoin);
        return nullptr;
    }
    std::vector<double> perMember(static_cast<std::size_t>(count()), 0.0);
    auto* stacked = new Vector(static_cast<int>(cells));
    if (errorPending() || stacked->elements() == nullptr) {
        delete stacked;
        return nullptr;
    }
    if (names != nullptr) names->resize(count());
    double* out = stacked->elements();
    std::int64_t k = 0;
    for (int i = 0; i < count(); ++i) {
        const MemberEntry& e = entries_[static_cast<std::size_t>(i)];
        if (names != nullptr) names->set(e.label, i);
        std::int64_t n = 0;
        const double* data = memberCells(e.object, n);
        std::int64_t taken = 0;
        forEachRun(span, 0, span.count, [&](std::int64_t b, std::int64_t end) {
            for (std::int64_t t = b; t < end; ++t) {
                const std::int64_t at = t + e.offset;
                const double v = data != nullptr && at >= 0 && at < n ? data[at] : NA;
                if (!keepNA && isNA(v)) continue;
                out[k++] = v;
                ++taken;
            }
            return true;
        });
        perMember[static_cast<std::size_t>(i)] = double(taken);
    }
    if (k == 0) raiseError(err::InsufficientObservations);
    if (!errorPending()) stacked->resize(1, static_cast<int>(k), NA, 1);
    if (!errorPending() && counts != nullptr) {
        counts->resize(1, count(), NA, 0);
        if (!errorPending()) std::copy(perMember.begin(), perMember.end(), counts->elements());
    }
    if (errorPending()) {
        delete stacked;
        return nullptr;
    }
    return stacked;
}

void var_list::assignFromMatrix(const nvMatrix& matrix, const sample& s) {
    if (errorPending()) return;
    const SampleSpan span = sampleSpan(s);
    const bool rowsMatch = matrix.rowCount() == span.included;
    if (!rowsMatch || matrix.columnCount() != count()) {
        raiseErrorArgs(rowsMatch ? err::ColumnsNotSeriesCount : err::NotSampleLength, matrix.name(),
                       vstring());
        return;
    }
    int j = 0;
    forEachRun(span, 0, span.count, [&](std::int64_t b, std::int64_t end) {
        for (std::int64_t t = b; t < end; ++t, ++j)
            for (int c = 0; c < count(); ++c)
                if (double* cell = cellAddress(c, static_cast<int>(t)))
                    *cell = matrix.cellValueOrNA(c, j);
        return true;
    });
    markMembersModified();
}

// ---------------------------------------------------------------------------
// Coefficient lists

coef_list::coef_list(int capacity) : var_list(TypeCoef, capacity) {}

coef_list::coef_list(const vstring& text) : var_list(TypeCoef, 30) {
    addEntries(text, 0, 0, 1);
}

void coef_list::addCoefElements(int n, int start) {
    if (errorPending() || n <= 0) return;
    setCapacity(count() + n);
    for (int k = start; k < start + n && !errorPending(); ++k) {
        vstring word("C");
        word.appendIndex(k);
        addEntry(word, 0, 0, AtListEnd, 1, 0);
    }
}

// ---------------------------------------------------------------------------
// The list as the sample adjustment reads it

SampleDataMember sampleMemberOf(const nobject& object, int lag) {
    SampleDataMember member;
    member.offset = lag;
    member.dataShift = lag;
    member.source = &object;
    if (const auto* numeric = dynamic_cast<const BaseMatrix*>(&object)) {
        member.data = numeric->cells();
        member.length = numeric->rowCount();
    }
    return member;
}

SampleDataList sampleDataOf(const var_list& list) {
    SampleDataList data;
    data.members.reserve(static_cast<std::size_t>(list.count()));
    for (int i = 0; i < list.count(); ++i) {
        const nobject* item = list.memberAt(i);
        if (item == nullptr) {
            SampleDataMember none;
            none.offset = list.memberLag(i);
            data.members.push_back(none);
            continue;
        }
        data.members.push_back(sampleMemberOf(*item, list.memberLag(i)));
    }
    return data;
}
