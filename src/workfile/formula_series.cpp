// formula_series.cpp - building, recomputing and following the sources of formula and link series.
//
// The record's owner is always a series. Whole recomputation runs the
// compiled formula over the computable range in column blocks; a change of
// one source observation recomputes only the observations that read it (one
// per operand of that source, at observation minus the operand's lag).
// Calls walk the owner's dependents the way core/dependency.cpp does: the
// owner's record is read again after each call, as a call may change it.
#include "workfile/formula_series.h"

#include "core/engine_services.h"
#include "core/file_names.h"
#include "core/names.h"
#include "core/pending_error.h"
#include "core/text_utils.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cstring>

namespace {

bool isPlaceholderObject(const object* item) {
    return item != nullptr && item->typeCode() == TypePlaceholder;
}

// The database part's base name (no folder, no extension) holds a blank:
// such a text is no database reference but an expression.
bool databaseNameHasBlank(const vstring& database) {
    if (database.empty()) return false;
    vstring base(database);
    toBaseName(base);
    return std::strchr(base.text(), ' ') != nullptr;
}

} // namespace

seriesDependencySpec::seriesDependencySpec(series& ownerSeries, const vstring& specText,
                                           int recordKind)
    : dependencySpec(ownerSeries, specText), kind(recordKind) {}

seriesDependencySpec::~seriesDependencySpec() {
    delete formula;
    formula = nullptr;
}

series& seriesDependencySpec::target() const {
    return static_cast<series&>(*owner);
}

seriesDependencySpec* seriesRecordOf(const nobject& object) {
    return dynamic_cast<seriesDependencySpec*>(dependencyRecord(object));
}

void seriesDependencySpec::takeRange() {
    if (formula == nullptr) return;
    first = -formula->smallestLag();
    last = target().observationCount() - formula->largestLead() - 1;
}

void seriesDependencySpec::build() {
    if (errorPending()) return;
    vstring objectName, database;
    splitDatabaseName(text, objectName, database);
    if (kind == FormulaKind::AutomaticPropagating) {
        propagate_ = true;
        kind = FormulaKind::Automatic;
    }
    bool isFormula = kind == FormulaKind::Formula;
    if (kind == FormulaKind::Automatic)
        isFormula = checkObjectName(objectName, false) != 0 || databaseNameHasBlank(database);

    if (isFormula) {
        kind = FormulaKind::Formula;
        delete formula;
        formula = nullptr;
        if (expressionServices().compileFormula == nullptr) {
            raiseError(err::NotYetImplemented);
            return;
        }
        formula = expressionServices().compileFormula(text, propagate_ ? 1 : 0);
        if (errorPending() || formula == nullptr) {
            delete formula;
            formula = nullptr;
            raiseErrorIfNone(err::InternalError);
            return;
        }
        if (workfile* wf = currentWorkfile();
            wf != nullptr && wf->formulas() != nullptr && wf->formulas()->indexOf(owner) < 0)
            wf->formulas()->insert(owner, false);
        relink();
        takeRange();
        text.assign(formula->text());
        ModificationStamp now;
        stampTime(now);
        sourceChanged(now, 1);
        return;
    }

    // A link: nothing is computed; the values come from the database.
    resolveLink(objectName, database);
}

void seriesDependencySpec::refitToRange() {
    if (errorPending() || formula == nullptr) return;
    takeRange();
    ModificationStamp now;
    stampTime(now);
    sourceChanged(now, 0);
}

int seriesDependencySpec::relink() {
    unlinkSources();
    if (active && formula != nullptr) linkOperands(*formula);
    return 1;
}

void seriesDependencySpec::sourceChanged(ModificationStamp stamp, int refreshNow) {
    if (errorPending() || formula == nullptr) return;
    if (stamp < owner->modificationStamp()) return; // the series changed after the source
    series& s = target();
    if (!active) {
        s.fillNA();
        owner->markModified();
        return;
    }
    const int n = s.observationCount();
    const int from = first < 0 ? 0 : first;
    const int to = last < n ? last : n - 1;
    if (from <= to) formula->evaluateRange(s.values(), from, to);
    owner->markModified();
    refreshViews(refreshNow);
    const ModificationStamp mine = owner->modificationStamp();
    forEachDependentRecord(*owner,
                           [&](dependencySpec& record) { record.sourceChanged(mine, refreshNow); });
}

int seriesDependencySpec::sourceValueChanged(nobject& source, int observation, int refresh) {
    if (formula == nullptr || source.modificationStamp() < owner->modificationStamp()) return 0;
    int recomputed = 0;
    if (active && formula->readsWholeSeries()) {
        // A statistic of the source moved: every observation is computed again.
        ModificationStamp now;
        stampTime(now);
        sourceChanged(now, refresh);
        return 1;
    }
    if (active) {
        series& s = target();
        const int n = s.observationCount();
        for (int i = 0; i < formula->operandCount(); ++i) {
            if (formula->operandObject(i) != &source) continue;
            const int t = observation - formula->operandLag(i);
            if (t < first || t > last || t < 0 || t >= n) continue;
            s.values()[t] = formula->evaluateOne(t);
            owner->markModified();
            refreshViews(refresh);
            notifyValueChanged(*owner, t, refresh);
            recomputed = 1;
        }
    }
    forEachDependentRecord(*owner, [&](dependencySpec& record) {
        if (record.sourceValueChanged(source, observation, refresh)) recomputed = 1;
    });
    return recomputed;
}

int seriesDependencySpec::sourceRenamed(nobject& source) {
    if (formula == nullptr || source.modificationStamp() < owner->modificationStamp()) return 0;
    const vstring newName(source.nameText());
    vstring oldName;
    bool changed = false;
    for (int i = 0; i < formula->operandCount(); ++i) {
        if (formula->operandObject(i) != &source) continue;
        oldName = nameWithoutLag(formula->operandText(i));
        formula->setOperandText(i, lagDiffTermText(newName, formula->operandLag(i), 0, 0));
        changed = true;
    }
    if (changed && !oldName.empty() && compareText(oldName.text(), newName.text()) != 0) {
        vstring rewritten(formula->text());
        // Each pass replaces one whole-word occurrence; a formula has fewer
        // words than characters, which bounds the passes.
        for (int pass = 0; pass <= rewritten.length(); ++pass)
            if (!replaceWord(rewritten, oldName.text(), newName.text())) break;
        formula->setText(rewritten);
        text.assign(rewritten);
        owner->markModified();
        refreshViews(1);
    }
    forEachDependentRecord(*owner, [&](dependencySpec& record) { record.sourceRenamed(source); });
    return changed ? 1 : 0;
}

int seriesDependencySpec::sourceDeleted(nobject& source) {
    if (formula != nullptr && sources.indexOf(&source) >= 0) {
        active = 0;
        replaceDeletedSource(source, *formula);
    }
    forEachDependentRecord(*owner, [&](dependencySpec& record) { record.sourceDeleted(source); });
    return 1;
}

int seriesDependencySpec::placeholderResolved(phantomDep& placeholder, nobject& resolved) {
    if (!linkInPlaceOf(placeholder, resolved)) return 0;
    for (int i = 0; i < sources.count; ++i)
        if (isPlaceholderObject(sources.at(i))) return 0;
    // Every source is back: the formula is compiled again against them.
    GlobalErrorHolder hold;
    active = 1;
    build();
    if (errorPending()) {
        active = 0;
        clearError();
        return 0;
    }
    return 1;
}

bool seriesDependencySpec::isEmpty() const {
    return kind == FormulaKind::None && sources.count == 0 && dependents.count == 0;
}
