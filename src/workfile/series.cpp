// series.cpp - construction of series, their range changes, copies, FILL and the trend.
//
// A series' block is a one-column `Vector`: the object header, n doubles
// and the pointer of room for the column table. Construction gives it the
// active workfile's length; a range change moves the values in place (one
// block move) after or before reallocating the block, so the header and with
// it the name, label, window and dependency record stay with the object.
// The statistics are in series_stats.cpp, term texts in series_terms.cpp.
#include "workfile/series.h"

#include "core/kept_unless_error.h"
#include "core/engine_services.h"
#include "workfile/formula_series.h"
#include "workfile/series_conversions.h"
#include "workfile/frequency_conversion.h"

#include "core/dates.h"
#include "core/keyword_table.h"
#include "core/dependency.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/names.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/settings.h"
#include "core/views.h"
#include "numeric/fill.h"
#include "core/shell_services.h"
#include "workfile/workfile_list.h"
#include "workfile/object_records.h"
#include "core/sample_runs.h"
#include "core/text_utils.h"
#include "workfile/workfile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The column table's room behind the values: one pointer for one column.
constexpr std::int64_t TableRoom = sizeof(double*);

std::int64_t valueBytes(std::int64_t n) {
    return n * std::int64_t(sizeof(double)) + TableRoom;
}

} // namespace

// ---------------------------------------------------------------------------
// What the series reads of the workfile and its samples

int activeObservationCount() {
    const workfile* wf = currentWorkfile();
    return wf != nullptr ? wf->observationCount() : 0;
}

const basedate* activeDateBase() {
    const workfile* wf = currentWorkfile();
    return wf != nullptr ? wf->dateBase() : nullptr;
}

const sample* findSampleObject(const vstring& name) {
    const workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    vstring upper;
    upper.assignUpper(name.c_str());
    nobject* found = wf->findObject(upper.c_str(), TypeSample, true);
    return found != nullptr ? dynamic_cast<const sample*>(found) : nullptr;
}

// The workfile makes its special series through these.
namespace {

nobject* makeSeriesService(int n, double value) {
    return keptUnlessError(series::makeUnnamed(n, value));
}

void fillSeriesService(nobject& target, double value) {
    if (auto* s = dynamic_cast<series*>(&target)) s->fill(value);
}

nobject* makeFormulaSeriesService(const vstring& text, int kind) {
    auto* made = new series(kind, text);
    if (!errorPending()) {
        if (workfile* wf = currentWorkfile();
            wf != nullptr && wf->formulas() != nullptr && wf->formulas()->indexOf(made) < 0)
            wf->formulas()->insert(made, false);
    }
    return keptUnlessError(made);
}

} // namespace

void installSeriesServices() {
    seriesServices().makeSeries = makeSeriesService;
    seriesServices().fillSeries = fillSeriesService;
    seriesServices().makeFormulaSeries = makeFormulaSeriesService;
    conversionServices().convertWithSeries = convertWithSeries;
}

namespace {
// Writes value into v[0, n). Eight stores a round keep the loop at the speed
// of memory wherever the code lands; a loop of one store a round runs at one
// or two cycles a value depending on its place in the code.
void fillValues(double* v, std::int64_t n, double value) {
    std::int64_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k)
            v[i + k] = value;
    for (; i < n; ++i)
        v[i] = value;
}
} // namespace

// ---------------------------------------------------------------------------
// Construction

int series::dataRecordClass() const {
    return seriesRecordClass;
}

int series::rename(const vstring& newName, int check, int listed) {
    if (!renameCore(*this, newName, check, listed)) return 0;
    if (isNamed()) {
        counted = 0;
        references = 0;
    }
    resolvePlaceholder(*this);
    return 1;
}

series::series(const vstring& name, int check, int listed)
    : Vector(activeObservationCount(), CellStart::Unset) {
    if (errorPending()) return;
    const bool constant = std::strcmp(name.c_str(), ConstantSeriesName) == 0;
    makeValues(rowCount(), constant ? 1.0 : NA);
    initDisplayOption();
    if (!errorPending()) rename(name, check, listed);
}

series::series(bool single) : Vector(single ? 1 : activeObservationCount(), CellStart::Unset) {
    if (errorPending()) return;
    makeValues(rowCount(), NA);
    if (!single) initDisplayOption();
}

// The copies write each observation once: the source's values where it has
// them, NA elsewhere.
series::series(const series& source) : Vector(activeObservationCount(), CellStart::Unset) {
    if (errorPending() || data == nullptr) return;
    const int n = std::max(std::min(rowCount(), source.rowCount()), 0);
    if (n > 0) std::memcpy(values(), source.values(), std::size_t(n) * sizeof(double));
    fillValues(values() + n, std::int64_t(std::max(rowCount(), n)) - n, NA);
    setConversionMethod(source.conversionMethod());
}

series::series(const series& source, int shift)
    : Vector(activeObservationCount(), CellStart::Unset) {
    if (errorPending() || data == nullptr) return;
    // Observation t takes source observation t + shift.
    const std::int64_t n = std::max(rowCount(), 0);
    const std::int64_t lo = std::clamp<std::int64_t>(-std::int64_t(shift), 0, n);
    const std::int64_t hi =
        std::clamp<std::int64_t>(std::int64_t(source.rowCount()) - shift, lo, n);
    double* v = values();
    fillValues(v, lo, NA);
    if (hi > lo)
        std::memcpy(v + lo, source.values() + lo + shift, std::size_t(hi - lo) * sizeof(double));
    fillValues(v + hi, n - hi, NA);
}

series::series(int kind, const vstring& formula)
    : Vector(activeObservationCount(), CellStart::Unset) {
    if (errorPending()) return;
    makeValues(rowCount(), NA);
    initDisplayOption();
    // Expressions hold formula series through counted references.
    counted = 1;
    references = 0;
    formula_.assign(formula);
    // The record compiles the formula and computes the values over the
    // observations it can be computed for.
    makeDependencySpec(formula, kind);
    if (!errorPending())
        if (const dependencySpec* record = header()->dependencies) formula_.assign(record->text);
}

dependencySpec* series::makeDependencySpec(const vstring& text, int kind) {
    // A plain record is asked for when the series becomes a source; a
    // formula or link record already there serves as it is.
    if (kind == FormulaKind::None)
        return seriesRecordOf(*this) != nullptr ? header()->dependencies
                                                : nobject::makeDependencySpec(text, kind);
    ObjectHeader* h = header();
    if (h == nullptr) {
        raiseErrorIfNone(err::InternalError);
        return nullptr;
    }
    if (errorPending()) return nullptr;
    auto* record = seriesRecordOf(*this);
    if (record == nullptr) {
        // A plain record made for links so far gives way to the formula's.
        deleteDependencySpec(*this);
        record = new seriesDependencySpec(*this, text, kind);
        h->dependencies = record;
    } else {
        record->text.assign(text);
        record->kind = kind;
    }
    record->build();
    if (errorPending()) {
        deleteDependencySpec(*this);
        return nullptr;
    }
    return record;
}

int series::isLinked() const {
    const seriesDependencySpec* record = seriesRecordOf(*this);
    return record != nullptr && record->isLink() ? 1 : 0;
}

int series::collectDependencies(objectList& list, int flag, int includePlaceholders) {
    const seriesDependencySpec* record = seriesRecordOf(*this);
    if (record != nullptr && record->formula != nullptr && record->sources.count > 0)
        return record->formula->collectDependencies(list, flag, includePlaceholders);
    list.insert(this, false);
    return 1;
}

const vstring& series::formulaText() const {
    if (!isNamed())
        if (const seriesDependencySpec* record = seriesRecordOf(*this)) return record->text;
    return formula_;
}

series::series(SizedTag, int n, double value) : Vector(n, CellStart::Unset) {
    if (errorPending()) return;
    makeValues(rowCount(), value);
    initDisplayOption();
}

series::series(UnfilledTag, int n) : Vector(n, CellStart::Unset) {
    if (errorPending()) return;
    initDisplayOption();
}

series* series::makeUnnamed(int n, double value) {
    return new series(SizedTag{}, n, value);
}

series* series::makeUnnamedUnfilled(int n) {
    return new series(UnfilledTag{}, n);
}

series::~series() {
    forgetKeptSortedValues(*this);
    if (block == nullptr) return;
    GlobalErrorHolder keep;
    if (!isNamed()) {
        if (workfile* wf = currentWorkfile(); wf != nullptr && wf->formulas() != nullptr)
            wf->formulas()->remove(this);
    }
    unlinkForDelete(*this);
}

void series::makeValues(int n, double value) {
    if (errorPending() || data == nullptr) return;
    fillValues(values(), std::max(n, 0), value);
}

void series::initDisplayOption() {
    setDisplayOption(0, quarixIni != nullptr ? quarixIni->seriesTable : 0);
}

std::uint16_t series::conversionMethod() const {
    const ObjectHeader* h = header();
    return h != nullptr ? static_cast<std::uint16_t>(h->conversionCode) : 0;
}

void series::setConversionMethod(std::uint16_t word) {
    if (ObjectHeader* h = header()) h->conversionCode = static_cast<std::int16_t>(word);
}

void series::setConversionFromText(const vstring& text) {
    if (errorPending()) return;
    const std::uint16_t word = parseConversionOptions(text);
    if (!errorPending()) setConversionMethod(word);
}

bool series::isConstantSeries() const {
    return std::strcmp(nameText(), ConstantSeriesName) == 0;
}

// ---------------------------------------------------------------------------
// Identity

vstring& series::name() const {
    if (!isNamed()) {
        if (const ObjectHeader* h = header(); h != nullptr && h->dependencies != nullptr)
            return nextTempString().assign(h->dependencies->text);
        if (!formula_.empty()) return nextTempString().assign(formula_);
    }
    return nobject::name();
}

int series::isUnnamedDependent() const {
    const ObjectHeader* h = header();
    return h != nullptr && h->dependencies != nullptr && h->name[0] == '\0' ? 1 : 0;
}

double* series::cellAddress(int, int row) const {
    return data != nullptr ? values() + row : nullptr;
}

// ---------------------------------------------------------------------------
// Range change

int series::adjustToRange() {
    if (errorPending()) return 0;
    forgetKeptSortedValues(*this);
    // A formula series is computed again over the new range; a link keeps
    // its values by date, as a stored series does.
    if (isUnnamedDependent() && !isLinked()) return refitFormulaToRange();
    const RangeChange* change = rangeChangeInProgress();
    if (change == nullptr || data == nullptr) return 1;
    // Old observation j moves to j + k, k being where the old range's first
    // date falls in the new range.
    const std::int64_t k = -std::int64_t(change->offset);
    const std::int64_t oldN = rowCount();
    const std::int64_t newN = change->newCount;
    const std::int64_t lo = std::max<std::int64_t>(0, -k);
    const std::int64_t hi = std::min<std::int64_t>(oldN, newN - k);
    // A longer block is made before the values move, a shorter one after.
    if (newN > oldN && resizeData(valueBytes(newN)) == nullptr) {
        raiseErrorIfNone(err::OutOfMemory);
        return 0;
    }
    double* v = values();
    if (hi > lo) {
        std::memmove(v + lo + k, v + lo, std::size_t(hi - lo) * sizeof(double));
        std::fill(v, v + lo + k, NA);
        std::fill(v + hi + k, v + newN, NA);
    } else {
        std::fill_n(v, newN, NA);
    }
    if (newN < oldN && resizeData(valueBytes(newN)) == nullptr) {
        raiseErrorIfNone(err::OutOfMemory);
        return 0;
    }
    setDimensions(1, int(newN), int(newN));
    markModified();
    return errorPending() ? 0 : 1;
}

int series::refitFormulaToRange() {
    if (errorPending()) return 0;
    const RangeChange* change = rangeChangeInProgress();
    const std::int64_t newN = change != nullptr ? change->newCount : activeObservationCount();
    if (resizeData(valueBytes(newN)) == nullptr) {
        raiseErrorIfNone(err::OutOfMemory);
        return 0;
    }
    setDimensions(1, int(newN), int(newN));
    std::fill_n(values(), newN, NA);
    // The formula is evaluated again over its range in the new length.
    if (seriesDependencySpec* record = seriesRecordOf(*this)) record->refitToRange();
    return errorPending() ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Assignment and copies

BaseMatrix* series::assignOverSample(const nobject& source) {
    if (errorPending() || &source == this) return this;
    const int type = source.typeCode();
    if (type == TypeSeries) {
        const auto& from = static_cast<const series&>(source);
        if (from.rowCount() != rowCount()) {
            raiseError(err::MatrixResizeNotAllowed);
            return this;
        }
        if (rowCount() > 0)
            std::memcpy(values(), from.values(), std::size_t(rowCount()) * sizeof(double));
        markModified();
        return this;
    }
    const auto* matrix = dynamic_cast<const BaseMatrix*>(&source);
    if (matrix == nullptr || (type != TypeMatrix && type != TypeVector)) {
        vstring what(source.typeName());
        if (source.isNamedObject() && static_cast<const nobject&>(source).isNamed()) {
            what.appendChar(' ');
            what.appendText(source.nameText());
        }
        vstring target(typeName());
        if (isNamed()) {
            target.appendChar(' ');
            target.appendText(nameText());
        }
        raiseErrorArgs(err::AssignedTo, what, target);
        return this;
    }
    if (matrix->columnCount() > 1 && matrix->rowCount() > 1) {
        raiseError(err::NotOneDimensional);
        return this;
    }
    const sample* s = activeSample();
    if (s == nullptr) {
        raiseError(err::IllegalSampleSpecification);
        return this;
    }
    const SampleSpan span = sampleSpan(*s);
    const std::int64_t count = matrix->cellCount();
    if (count > span.included) {
        raiseErrorArgs(err::NotSampleLength, vstring(source.nameText()), vstring());
        return this;
    }
    // The values go in order to the included observations.
    const double* from = matrix->cells();
    std::int64_t i = 0;
    forEachRun(span, 0, rowCount(), [&](std::int64_t b, std::int64_t e) {
        const std::int64_t take = std::min(e - b, count - i);
        if (take <= 0) return false;
        std::memcpy(values() + b, from + i, std::size_t(take) * sizeof(double));
        i += take;
        return i < count;
    });
    markModified();
    vstring history("Converted from ");
    if (source.nameText()[0] != '\0') {
        history.appendText("the matrix/vector ");
        history.appendText(source.nameText());
    } else {
        history.appendText("a matrix or vector");
    }
    if (autoLabelOn()) appendLabelHistory(*this, history, s);
    return this;
}

nobject* series::copy(const vstring& newName) {
    if (errorPending()) return nullptr;
    auto* made = new series(*this);
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return storeNamedResult(this, made, newName);
}

void series::copyOver(const series& source, const sample& s, int lag) {
    if (errorPending() || &source == this) return;
    const SampleSpan span = sampleSpan(s);
    double* to = values();
    const double* from = source.values();
    const std::int64_t n = std::min(rowCount(), source.rowCount());
    // Observations whose source t + lag falls outside the range get NA.
    forEachRun(span, 0, rowCount(), [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t t = b; t < e;) {
            const std::int64_t src = t + lag;
            if (src < 0 || src >= n) {
                to[t++] = NA;
                continue;
            }
            const std::int64_t stop = std::min(e, n - lag);
            std::memcpy(to + t, from + src, std::size_t(stop - t) * sizeof(double));
            t = stop;
        }
        return true;
    });
    markModified();
}

// ---------------------------------------------------------------------------
// FILL

int series::fillFromText(const vstring& valuesText, const vstring& optionsText) {
    if (errorPending()) return 0;
    // The order of the cells belongs to matrices: a series fills observations.
    if (hasFillOption('B', optionsText)) {
        raiseError(err::FillOptionNotAvailable);
        return 0;
    }
    const bool loop = hasFillOption('L', optionsText) != 0;
    const sample* chosen = nullptr;
    if (hasFillOption('S', optionsText)) {
        const vstring name = fillOptionValue('S', optionsText);
        chosen = name.empty() ? activeSample() : findSampleObject(name);
        if (chosen == nullptr) {
            if (errorPending()) return 0;
            if (name.empty())
                raiseError(err::IllegalSampleSpecification);
            else
                raiseErrorArgs(err::NotDefined, name, vstring());
            return 0;
        }
    }
    const std::int64_t n = rowCount();
    std::int64_t start = 0;
    if (hasFillOption('O', optionsText)) {
        const vstring startText = fillOptionValue('O', optionsText);
        const basedate* base = chosen != nullptr ? sampleDateBase(*chosen) : activeDateBase();
        if (startText.empty() || base == nullptr) {
            raiseError(err::InvalidStartingObservation);
            return 0;
        }
        start = base->parseDateText(startText.text());
        if (errorPending()) return 0;
        if (start < 0 || start >= n) {
            raiseError(err::InvalidCoefficientOrMatrixIndex);
            return 0;
        }
    }
    FillItems items(valuesText, loop);
    if (errorPending()) return 0;
    const std::int16_t* flags = chosen != nullptr ? sampleFlags(*chosen) : nullptr;
    const std::int64_t flagCount = chosen != nullptr ? sampleSpan(*chosen).count : 0;
    double* v = values();
    double value;
    for (std::int64_t t = start; t < n; ++t) {
        if (chosen != nullptr && (t >= flagCount || flags[t] != 1)) continue;
        if (!items.next(value)) break;
        v[t] = value;
    }
    items.finish();
    // Formula series and groups that read the series hear of the change.
    notifyDependents(*this, 1);
    return errorPending() ? 0 : 1;
}

// ---------------------------------------------------------------------------
// The trend and the GENR copy (the database link is database_link.cpp)

series* makeTrendSeries() {
    if (errorPending()) return nullptr;
    const basedate* base = activeDateBase();
    if (base == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    auto* trend = new series(false);
    if (!errorPending()) {
        double* v = trend->values();
        for (int t = 0; t < trend->rowCount(); ++t)
            v[t] = t;
        vstring name("@TREND(");
        name.append(base->formatObs(0, 1, 0, dayFirstSetting()));
        name.appendChar(')');
        trend->rename(name, 0, 0);
    }
    if (errorPending() || !trend->isNamed()) {
        delete trend;
        return nullptr;
    }
    return trend;
}

series* series::makeCopyAs(const vstring& newName, const vstring& newDisplayName,
                           TBaseWindow* window) {
    if (errorPending()) return nullptr;
    auto* made = new series(newName, 1, 1);
    if (!errorPending() && !newDisplayName.empty())
        setLabelField(*made, LabelDisplayName, newDisplayName);
    if (errorPending()) {
        delete made;
        reportError();
        return nullptr;
    }
    vstring question("Genr ");
    question.append(newName);
    question.appendText(" = ");
    question.append(name());
    if (askQuestion("YNQuestion", question) != ui::IdYes) {
        delete made;
        return nullptr;
    }
    const sample* s = activeSample();
    if (s == nullptr) {
        raiseError(err::IllegalSampleSpecification);
        delete made;
        return nullptr;
    }
    made->copyOver(*this, *s, 0);
    vstring history(lowerCased(name().c_str()).c_str());
    appendLabelHistory(*made, history, s);
    if (window != nullptr) {
        // The window it was called from gives way to the new series.
        made->show(0, 1);
    }
    return made;
}
