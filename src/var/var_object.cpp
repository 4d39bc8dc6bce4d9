// var_object.cpp - the VAR's life cycle, copies, model link and record 36.
//
// Record 36 has a fixed part of 558 bytes: the 21 links of the texts, the
// result matrices and the header lines, eleven 16-bit counts and flags, the
// 32-bit observation count and estimation time, eight links of the attached
// objects and the inverse moments, and three 16-bit counts (lag count,
// largest lag, correlogram lags). Files up to version 800429 end before the
// eight links; version 800430 has seven of them (no inverse moments).
//
// The reader trusts nothing: counts must be in range and agree with the
// shapes of the linked matrices and with the lag text, else error 51, so a
// damaged record never reaches the views with a matrix smaller than the
// counts that index it.
#include "var/var.h"
#include "var/var_impulse.h"
#include "var/var_johansen_spec.h"
#include "var/var_svar.h"

#include "core/engine_services.h"
#include "core/disk_buffer.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/sample.h"
#include "core/text_object.h"
#include "core/views.h"
#include "core/work_io_file.h"
#include "numeric/matrix.h"
#include "numeric/simulation_coef.h"
#include "var/lag_text.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

template <class T> std::unique_ptr<T> copyOf(const std::unique_ptr<T>& m) {
    if (!m) return nullptr;
    return std::make_unique<T>(*static_cast<const nobject*>(m.get()));
}

std::unique_ptr<TextObject> copyText(const std::unique_ptr<TextObject>& text) {
    if (!text) return nullptr;
    auto made = std::make_unique<TextObject>();
    made->windowOwned = 0;
    made->setText(text->text(), text->textLength());
    return made;
}

template <class T> std::unique_ptr<T> takeAs(object* item) {
    auto* typed = dynamic_cast<T*>(item);
    if (typed == nullptr) delete item;
    return std::unique_ptr<T>(typed);
}

void damaged() {
    raiseErrorIfNone(err::NotWorkfileFormat);
}

void putText(diskBuffer& record, const vstring& text) {
    if (text.empty())
        record.putLink(DiskLink{});
    else
        record.putString(text, RecordClassCommandString);
}

} // namespace

VAR::VAR() {
    allocData(0);
    if (workfile* wf = currentWorkfile())
        if (const sample* s = wf->currentSample()) sampleText = s->text;
}

VAR::~VAR() {
    reset();
    if (isNamed()) removeFromWorkfile();
}

void VAR::clearResults() {
    residualCovariance.reset();
    coefficients.reset();
    standardErrors.reset();
    equationSums.reset();
    normalizedRelations.reset();
    normalizedRelationSE.reset();
    restrictedMatrices[0].reset();
    restrictedMatrices[1].reset();
    inverseMoments.reset();
    impulseSettings.reset();
    svarResults.reset();
    for (vstring& line : headerLines)
        line.clear();
    headerLineCount = 3;
    equationCount = 0;
    regressorCount = 0;
}

void VAR::reset() {
    clearResults();
    johansenSpec.reset();
}

void VAR::moveStateTo(VAR& target) {
    target.clearResults();
    copyPlainStateTo(target);
    target.coefficients = std::move(coefficients);
    target.impulseSettings = std::move(impulseSettings);
    if (target.impulseSettings != nullptr) target.impulseSettings->owner = &target;
    target.svarResults = std::move(svarResults);
    if (target.svarResults != nullptr) target.svarResults->ownerVar = &target;
    target.standardErrors = std::move(standardErrors);
    target.equationSums = std::move(equationSums);
    target.normalizedRelations = std::move(normalizedRelations);
    target.normalizedRelationSE = std::move(normalizedRelationSE);
    target.residualCovariance = std::move(residualCovariance);
    target.regressorCount = std::exchange(regressorCount, 0);
    target.restrictedMatrices[0] = std::move(restrictedMatrices[0]);
    target.restrictedMatrices[1] = std::move(restrictedMatrices[1]);
    target.inverseMoments = std::move(inverseMoments);
}

void VAR::copyPlainStateTo(VAR& target) const {
    target.varType = varType;
    target.endogenousText = endogenousText;
    target.exogenousText = exogenousText;
    target.sampleText = sampleText;
    target.lagText = lagText;
    target.trendCase = trendCase;
    target.cointRank = cointRank;
    target.endogenousNames = endogenousNames;
    target.regressorNames = regressorNames;
    target.cointVariableNames = cointVariableNames;
    for (int i = 0; i < 3; ++i)
        target.impulseTexts[i] = impulseTexts[i];
    target.irfPeriods = irfPeriods;
    target.irfAsTable = irfAsTable;
    target.irfAsMultipleGraphs = irfAsMultipleGraphs;
    target.irfIsImpulse = irfIsImpulse;
    target.equationCount = equationCount;
    target.observationCount = observationCount;
    target.estimationTimeStamp = estimationTimeStamp;
    target.headerLineCount = headerLineCount;
    for (int i = 0; i < headerLineCount && i < VarHeaderLines; ++i)
        target.headerLines[i] = headerLines[i];
    target.estimated = estimated;
    target.lagCount = lagCount;
    target.maxLag = maxLag;
    target.normalityFactor = normalityFactor;
    target.correlogramForm = correlogramForm;
    target.correlogramLags = correlogramLags;
    target.portmanteauLags = portmanteauLags;
    target.serialLMLags = serialLMLags;
    target.lagCriteriaMaxLag = lagCriteriaMaxLag;
}

VAR* VAR::duplicate() const {
    auto* made = new VAR;
    copyPlainStateTo(*made);
    made->coefficients = copyOf(coefficients);
    made->standardErrors = copyOf(standardErrors);
    made->equationSums = copyOf(equationSums);
    made->normalizedRelations = copyOf(normalizedRelations);
    made->normalizedRelationSE = copyOf(normalizedRelationSE);
    made->residualCovariance = copyOf(residualCovariance);
    made->inverseMoments = copyOf(inverseMoments);
    made->restrictedMatrices[0] = copyOf(restrictedMatrices[0]);
    made->restrictedMatrices[1] = copyOf(restrictedMatrices[1]);
    if (impulseSettings != nullptr) {
        made->impulseSettings = std::make_unique<ImpRsp>(*impulseSettings);
        made->impulseSettings->owner = made;
    }
    if (svarResults != nullptr) {
        made->svarResults = std::make_unique<SVARresults>(*svarResults);
        made->svarResults->ownerVar = made;
    }
    made->svarRestrictionText = copyText(svarRestrictionText);
    made->cointRestrictionText = copyText(cointRestrictionText);
    if (johansenSpec != nullptr) made->johansenSpec = std::make_unique<JohansenSpec>(*johansenSpec);
    made->regressorCount = regressorCount;
    if (estimated) made->setCurrentView(1);
    return made;
}

nobject* VAR::copy(const vstring& newName) {
    if (errorPending()) return nullptr;
    VAR* made = duplicate();
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return storeNamedResult(this, made, newName);
}

std::uint32_t VAR::estimationTime() const {
    return estimated ? static_cast<std::uint32_t>(estimationTimeStamp) : 0;
}

double VAR::equationStdError(int index) const {
    if (errorPending() || !estimated || equationSums == nullptr || index < 0 ||
        index >= equationCount)
        return NA;
    const int df = observationCount - regressorCount;
    if (df <= 0) return NA;
    return std::sqrt(*equationSums->cellAddress(index, 2) / df);
}

nobject* VAR::makeSimulationCoef(int index) {
    if (errorPending() || !estimated || coefficients == nullptr || index < 0 ||
        index >= equationCount || coefficients->columnCount() <= index)
        return nullptr;
    const int k = coefficients->rowCount();
    std::vector<double> values(std::size_t(std::max(k, 0)));
    for (int j = 0; j < k; ++j)
        values[std::size_t(j)] = *coefficients->cellAddress(index, j);
    auto made = std::make_unique<SimulationCoef>(values.data(), k);
    std::unique_ptr<TriangularMatrix> covariance(equationCoefCovariance(index));
    if (covariance != nullptr && !errorPending()) made->setCovariance(*covariance);
    if (errorPending()) return nullptr;
    return made.release();
}

TBaseWindow* VAR::makeWindow(TBaseWindow*) {
    auto* make = windowServices().makeVARWindow;
    return make != nullptr ? make(*this) : nullptr;
}

int VAR::viewMenuIndex() const {
    if (!estimated) return 30;
    return varType == 1 ? 87 : 6;
}

int VAR::procMenuIndex() const {
    if (!estimated) return 31;
    return varType == 1 ? 88 : 7;
}

int VAR::currentViewNumber() const {
    const int n = currentView();
    if (n >= 0 && n < 13) return n;
    return estimated ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Record 36

int VAR::save(workIOFile& file) {
    if (errorPending()) return 0;
    DiskLink& target = file.saveTarget();
    if (impulseSettings != nullptr) {
        // The record's mirror of the impulse settings.
        const ImpRsp& s = *impulseSettings;
        impulseTexts[0] = s.order;
        impulseTexts[1] = s.responses;
        impulseTexts[2] = s.impulses;
        irfPeriods = s.periods;
        irfAsTable = s.displayForm == 2;
        irfAsMultipleGraphs = s.displayForm == 1;
        irfIsImpulse = s.viewKind != 1;
        irfRepetitions = s.repetitions;
        irfErrorMethod = s.factorization != 0 ? 0 : (s.seMethod == 1 || s.seMethod == 2) ? s.seMethod : 0;
    }
    if (johansenSpec != nullptr) {
        cointRank = johansenSpec->cointRank;
        trendCase = johansenSpec->trendCase;
    }
    if (!estimated) {
        // The counts of a VAR without estimates are written as its lag
        // text gives them, so the record is consistent when read back.
        std::vector<int> lags;
        parseLagIntervals(lagText, lags);
        if (errorPending()) {
            clearError();
        } else {
            lagCount = static_cast<int>(lags.size());
            maxLag = lags.empty() ? 0 : lags.back();
        }
    }
    diskBuffer record(file, RecordClassVar, VarRecordSize);
    putText(record, endogenousText);
    putText(record, exogenousText);
    putText(record, sampleText);
    putText(record, lagText);
    for (const vstring& text : impulseTexts)
        putText(record, text);
    putText(record, endogenousNames);
    putText(record, regressorNames);
    putText(record, cointVariableNames);
    record.putObject(coefficients.get());
    record.putObject(equationSums.get());
    record.putObject(standardErrors.get());
    record.putObject(residualCovariance.get());
    record.putObject(normalizedRelations.get());
    record.putObject(normalizedRelationSE.get());
    for (const vstring& line : headerLines)
        putText(record, line);
    for (int value : {varType, cointRank, trendCase, irfPeriods, irfAsTable, irfAsMultipleGraphs,
                      irfIsImpulse, regressorCount, headerLineCount, equationCount, estimated})
        record.putShort(static_cast<std::int16_t>(value));
    record.putInt(observationCount);
    record.putInt(estimationTimeStamp);
    record.putObject(svarResults.get());
    record.putObject(johansenSpec.get());
    record.putObject(impulseSettings.get());
    record.putObject(svarRestrictionText.get());
    record.putObject(cointRestrictionText.get());
    record.putObject(restrictedMatrices[0].get());
    record.putObject(restrictedMatrices[1].get());
    record.putObject(inverseMoments.get());
    for (int value : {lagCount, maxLag, correlogramLags})
        record.putShort(static_cast<std::int16_t>(value));
    if (errorPending()) return 0;
    record.writeRecord(target);
    return errorPending() ? 0 : 1;
}

VAR::VAR(diskBuffer& record, workIOFile& file) {
    allocData(0);
    if (!errorPending()) readRecord(record, file);
    if (!errorPending() && !estimated) setCurrentView(0);
}

namespace {

bool shaped(const BaseMatrix* m, int columns, int rows) {
    return m == nullptr || (m->columnCount() == columns && m->rowCount() == rows);
}

} // namespace

void VAR::readRecord(diskBuffer& record, workIOFile& file) {
    const int version = file.version();
    const bool tail = version > LastVersionWithoutVarTail;
    const bool withInverse = version > LastVersionWithoutInverseMoments;
    const std::int64_t head = 21 * RecordLinkSize + 11 * 2 + 2 * 4;
    const std::int64_t need =
        head + (tail ? (withInverse ? 8 : 7) * std::int64_t(RecordLinkSize) + 3 * 2 : 0);
    if (record.size() < need) {
        damaged();
        return;
    }
    record.setPosition(0);
    endogenousText = record.getString();
    exogenousText = record.getString();
    sampleText = record.getString();
    lagText = record.getString();
    for (vstring& text : impulseTexts)
        text = record.getString();
    endogenousNames = record.getString();
    regressorNames = record.getString();
    cointVariableNames = record.getString();
    coefficients = takeAs<Matrix>(record.getObject());
    equationSums = takeAs<Matrix>(record.getObject());
    standardErrors = takeAs<Matrix>(record.getObject());
    residualCovariance = takeAs<TriangularMatrix>(record.getObject());
    normalizedRelations = takeAs<Matrix>(record.getObject());
    normalizedRelationSE = takeAs<Matrix>(record.getObject());
    for (vstring& line : headerLines)
        line = record.getString();
    int* shorts[] = {&varType,     &cointRank,      &trendCase,       &irfPeriods,
                     &irfAsTable,  &irfAsMultipleGraphs, &irfIsImpulse, &regressorCount,
                     &headerLineCount, &equationCount, &estimated};
    for (int* field : shorts)
        *field = record.getShort();
    observationCount = record.getInt();
    estimationTimeStamp = record.getInt();
    if (errorPending()) return;
    if (tail) {
        // The tail's five links: the structural results, the Johansen
        // settings, the impulse settings and the two restriction texts.
        for (int i = 0; i < 5 && !errorPending(); ++i) {
            const std::int64_t at = record.position();
            const DiskLink link = record.getLink();
            if (link.isEmpty()) continue;
            record.setPosition(at);
            object* item = record.getObject();
            if (errorPending()) {
                delete item;
                break;
            }
            bool ok = false;
            if (i == 0) {
                svarResults = takeAs<SVARresults>(item);
                ok = svarResults != nullptr;
                if (ok) svarResults->ownerVar = this;
            } else if (i == 1) {
                johansenSpec = takeAs<JohansenSpec>(item);
                ok = johansenSpec != nullptr;
            } else if (i == 2) {
                impulseSettings = takeAs<ImpRsp>(item);
                ok = impulseSettings != nullptr;
                if (ok) impulseSettings->owner = this;
            } else {
                std::unique_ptr<TextObject> text = takeAs<TextObject>(item);
                ok = text != nullptr;
                if (ok) {
                    text->windowOwned = 0;
                    (i == 3 ? svarRestrictionText : cointRestrictionText) = std::move(text);
                }
            }
            if (!ok) damaged();
            if (errorPending()) break;
        }
        if (errorPending()) return;
        restrictedMatrices[0] = takeAs<Matrix>(record.getObject());
        restrictedMatrices[1] = takeAs<Matrix>(record.getObject());
        if (withInverse) inverseMoments = takeAs<TriangularMatrix>(record.getObject());
        lagCount = record.getShort();
        maxLag = record.getShort();
        correlogramLags = record.getShort();
    }
    if (errorPending()) return;

    // The lag text decides the lag counts; a stored count that disagrees
    // is damage.
    std::vector<int> lags;
    parseLagIntervals(lagText, lags);
    if (errorPending()) {
        clearError();
        damaged();
        return;
    }
    const int expectedCount = static_cast<int>(lags.size());
    const int expectedMax = lags.empty() ? 0 : lags.back();
    if (!tail) {
        lagCount = expectedCount;
        maxLag = expectedMax;
        if (varType == 1) estimated = 0;
        johansenSpec = std::make_unique<JohansenSpec>(this);
    } else if (!estimated) {
        // Without estimates nothing is indexed by the counts: they follow
        // the lag text (a new VAR keeps its default text "1 2" with counts
        // of 0, and files saved so must open).
        lagCount = expectedCount;
        maxLag = expectedMax;
    } else if (lagCount != expectedCount || maxLag != expectedMax) {
        damaged();
        return;
    }
    const int n = equationCount;
    const int k = regressorCount;
    if (varType < 0 || varType > 2 || n < 0 || n > VarEndogenousLimit || k < 0 ||
        headerLineCount < 0 || headerLineCount > VarHeaderLines || observationCount < 0 ||
        (estimated != 0 && estimated != 1) || correlogramLags < 0) {
        damaged();
        return;
    }
    if (estimated) {
        if (coefficients == nullptr || equationSums == nullptr || standardErrors == nullptr) {
            damaged();
            return;
        }
        // An unrestricted VAR has n lags per listed lag and the exogenous
        // regressors; a VEC adds its relations first.
        const int lagged = (varType == 1 ? cointRank : 0) + n * expectedCount;
        const bool consistent =
            shaped(coefficients.get(), n, k) && shaped(standardErrors.get(), n, k) &&
            shaped(equationSums.get(), n, 3) && shaped(residualCovariance.get(), n, n) &&
            shaped(inverseMoments.get(), k, k) && (varType == 1 || k >= lagged) &&
            static_cast<int>(blankWords(endogenousNames.text()).size()) == n &&
            static_cast<int>(blankWords(regressorNames.text()).size()) >= k;
        // A VEC's rank is a count of its relations: below the number of
        // equations, carried by the stored relations and the regressors.
        const bool rankHeld =
            varType != 1 || (cointRank >= 0 && cointRank < n && cointRank <= k &&
                             (cointRank == 0 || (normalizedRelations != nullptr &&
                                                 normalizedRelations->columnCount() >= cointRank)));
        if (!consistent || !rankHeld) {
            damaged();
            return;
        }
    }
    // Structural results belong to an estimated VAR of the same order.
    if (svarResults != nullptr && svarResults->aMatrix != nullptr &&
        (!estimated || svarResults->aMatrix->rowCount() != n)) {
        damaged();
        return;
    }
}

namespace {

// The reader of a record class whose object reads itself from its record
// alone.
template <class T> object* readFromRecord(diskBuffer& record, workIOFile&, object*) {
    if (errorPending()) return nullptr;
    return madeUnlessError(new T(record));
}

} // namespace

void installVarServices() {
    setRecordReader(RecordClassVar, [](diskBuffer& record, workIOFile& file, object*) -> object* {
        if (errorPending()) return nullptr;
        return madeUnlessError(new VAR(record, file));
    });
    setRecordReader(RecordClassJohansenSpec, readFromRecord<JohansenSpec>);
    setRecordReader(RecordClassImpulseResponse, readFromRecord<ImpRsp>);
    setRecordReader(RecordClassSvarResults, readFromRecord<SVARresults>);
}
