// ss_structure.cpp - the system matrices of a state space object as text or values, its Wald
// test, the group of its signal variables, and the text of its estimated equations.
//
// Every operation that evaluates the specification runs in one frame: the
// estimates (when there are any) go into the workfile's coefficient
// vectors, a handler is built and freed again, and the values the vectors
// held go back, also when the work failed.
#include "statespace/state_space.h"

#include "statespace/ss_handler.h"
#include "statespace/ss_series.h"
#include "statespace/ss_spec.h"
#include "statespace/sspace_parser.h"

#include "core/dates.h"
#include "core/dialogs.h"
#include "core/error_codes.h"
#include "core/kept_unless_error.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/text_object.h"
#include "core/text_utils.h"
#include "estimation/equation_representations.h"
#include "estimation/sample_obs_dialog.h"
#include "estimation/wald_test.h"
#include "graph/graph_kinds.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "table/spreadsheet.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <memory>
#include <string>
#include <vector>

namespace {

void notEstimated() {
    raiseErrorArgs(err::EstimatesNotValid, vstring("Sspace"), vstring());
}

} // namespace

// ---------------------------------------------------------------------------
// System matrices

bool SSHandler::systemReadyAt(int offset) {
    if (errorPending()) return false;
    spec->prepareInitialState(1);
    spec->evaluateFormulasAt(offset);
    return !errorPending();
}

void SSHandler::systemCoefText(std::vector<std::string>& strings, int offset) {
    if (!systemReadyAt(offset)) return;
    const int m = spec->nStates;
    const int n = spec->nSignals;
    const int rows = m + n;
    strings.assign(std::size_t(rows) * std::size_t(m + 1), std::string());
    auto at = [&](int r, int c) -> std::string& { return strings[std::size_t(r + c * rows)]; };
    for (int i = 0; i < m; ++i) {
        at(i, 0) = spec->stateConstant.cellText(i).text();
        for (int j = 0; j < m; ++j)
            at(i, j + 1) = spec->transition.cellText(i, j).text();
    }
    for (int i = 0; i < n; ++i) {
        at(m + i, 0) = spec->signalConstant.cellText(i).text();
        for (int j = 0; j < m; ++j)
            at(m + i, j + 1) = spec->signalLoading.cellText(i, j).text();
    }
}

void SSHandler::systemCovText(std::vector<std::string>& strings, int offset) {
    if (!systemReadyAt(offset)) return;
    const int m = spec->nStates;
    const int n = spec->nSignals;
    const int rows = m + n;
    strings.assign(std::size_t(rows) * std::size_t(rows), std::string());
    auto at = [&](int r, int c) -> std::string& { return strings[std::size_t(r + c * rows)]; };
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            at(i, j) = spec->stateVariance.cellText(i, j).text();
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            const std::string g = spec->crossCovariance.cellText(i, j).text();
            at(i, m + j) = g;
            at(m + j, i) = g;
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            at(m + i, m + j) = spec->signalVariance.cellText(i, j).text();
}

void SSHandler::systemCoefValues(Matrix& target, int offset) {
    if (!systemReadyAt(offset)) return;
    const int m = spec->nStates;
    const int n = spec->nSignals;
    for (int i = 0; i < m; ++i) {
        *target.cellAddress(0, i) = spec->stateConstant.value(i);
        for (int j = 0; j < m; ++j)
            *target.cellAddress(j + 1, i) = spec->transition.value(i, j);
    }
    for (int i = 0; i < n; ++i) {
        *target.cellAddress(0, m + i) = spec->signalConstant.value(i);
        for (int j = 0; j < m; ++j)
            *target.cellAddress(j + 1, m + i) = spec->signalLoading.value(i, j);
    }
}

void SSHandler::systemCovValues(TriangularMatrix& target, int offset) {
    if (!systemReadyAt(offset)) return;
    const int m = spec->nStates;
    const int n = spec->nSignals;
    // The packed store holds (i, j) with i >= j once.
    for (int j = 0; j < m; ++j)
        for (int i = j; i < m; ++i)
            *target.cellAddress(j, i) = spec->stateVariance.value(i, j);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j)
            *target.cellAddress(i, m + j) = spec->crossCovariance.value(i, j);
    for (int j = 0; j < n; ++j)
        for (int i = j; i < n; ++i)
            *target.cellAddress(m + j, m + i) = spec->signalVariance.value(i, j);
}

bool SSHandler::systemIsTimeInvariant(bool coefficients) const {
    if (coefficients)
        return spec->signalConstant.isTimeInvariant() && spec->stateConstant.isTimeInvariant() &&
               spec->transition.isTimeInvariant() && spec->signalLoading.isTimeInvariant();
    return spec->stateVariance.isTimeInvariant() && spec->signalVariance.isTimeInvariant() &&
           spec->crossCovariance.isTimeInvariant();
}

nobject* StateSpace::structureTable(bool coefficients, bool symbolic, const vstring& dateText) {
    if (errorPending()) return nullptr;
    vstring title(coefficients ? "Structural Coefficient " : "Structural Covariance ");
    title.append(symbolic ? "Description" : "Values ");
    std::vector<std::string> strings;
    std::unique_ptr<Matrix> coefValues;
    std::unique_ptr<TriangularMatrix> covValues;
    int rows = 0;
    int columns = 0;
    bool cancelled = false;
    runAtEstimates(*this, [&](SSHandler& handler) {
        const int m = handler.spec->nStates;
        const int n = handler.spec->nSignals;
        rows = m + n;
        columns = coefficients ? m + 1 : m + n;
        if (symbolic) {
            if (coefficients)
                handler.systemCoefText(strings, 0);
            else
                handler.systemCovText(strings, 0);
            return;
        }
        const int first = handler.estSample->first;
        int t = first;
        if (!handler.systemIsTimeInvariant(coefficients)) {
            workfile* wf = currentWorkfile();
            const basedate* base = wf != nullptr ? wf->dateBase() : nullptr;
            if (!dateText.empty()) {
                if (base == nullptr) {
                    raiseError(err::NoWorkfile);
                    return;
                }
                t = base->parseDate(dateText);
                if (errorPending()) return;
            } else if (!programRunning()) {
                if (runModalDialog(new SampleObsDialog(ui::NoWindow, t), false) != ui::IdOk) {
                    cancelled = true;
                    return;
                }
                t = parseWorkfileDate(sampleObsTransfer.text);
                if (errorPending()) return;
            }
            if (wf == nullptr || t < 0 || t >= wf->observationCount()) {
                raiseError(err::IllegalSampleSpecification);
                return;
            }
            std::string date = base != nullptr ? std::string(base->formatObs(t).text())
                                                : std::to_string(t + 1);
            if (base != nullptr && base->isDated()) date = "\"" + date + "\"";
            title.append(("(t = " + date + ")").c_str());
        }
        if (coefficients) {
            coefValues = std::make_unique<Matrix>(columns, rows);
            if (!errorPending()) handler.systemCoefValues(*coefValues, t - first);
        } else {
            covValues = std::make_unique<TriangularMatrix>(rows);
            if (!errorPending()) handler.systemCovValues(*covValues, t - first);
        }
    });
    if (errorPending() || cancelled) return nullptr;

    vstring columnLabels;
    vstring rowLabels;
    if (coefficients) {
        std::vector<std::string> states = blankSeparatedWords(stateNames.text());
        std::vector<std::string> cols{"CONST"};
        std::vector<std::string> rowWords;
        for (const std::string& s : states) {
            cols.push_back(s);
            rowWords.push_back(s + "(1)");
        }
        for (const std::string& s : blankSeparatedWords(signalDependents.text()))
            rowWords.push_back(s);
        columnLabels = joinedByBlanks(cols).c_str();
        rowLabels = joinedByBlanks(rowWords).c_str();
    } else {
        columnLabels = specNames;
        rowLabels = specNames;
    }
    nobject* table = nullptr;
    if (symbolic) {
        auto* t = new VStringMatrixTable(strings, columns, rows, columnLabels, rowLabels, title, 1);
        if (!errorPending()) t->autoFitColumns(350);
        table = t;
    } else if (coefficients) {
        table = new LabeledMatrixTable(coefValues.release(), currentWorkfile(), columnLabels,
                                       rowLabels, title, 1);
    } else {
        table = new LabeledMatrixTable(covValues.release(), currentWorkfile(), columnLabels,
                                       rowLabels, title, 1);
    }
    return keptUnlessError(table);
}

// ---------------------------------------------------------------------------
// Wald test

nobject* StateSpace::waldView(const vstring& restrictions) {
    if (errorPending()) return nullptr;
    if (estimated != 1) {
        notEstimated();
        return nullptr;
    }
    if (coefficientCount == 0) {
        raiseErrorArgs(err::NoCoefficientsSpecified, vstring(), vstring("in state space"));
        return nullptr;
    }
    if (coefCov == nullptr) {
        notEstimated();
        return nullptr;
    }
    vstring subtitle("SSpace: ");
    subtitle.append(isNamed() ? nameText() : "Untitled");
    installEstimatedCoefs(true);
    DenseTable* table = nullptr;
    if (!errorPending())
        table = ::waldTest(restrictions, *coefCov, coefficientNames, 0, &subtitle);
    {
        const GlobalErrorHolder held;
        restoreSavedCoefs();
    }
    return keptUnlessError(table);
}

// ---------------------------------------------------------------------------
// The signal variables

series_list* StateSpace::signalGroup() {
    if (errorPending()) return nullptr;
    commitEdits();
    parseSpecification();
    if (errorPending()) return nullptr;
    auto* group = new series_list(30);
    group->addNames(signalDependents, 0, 1, 1, 0, 0);
    if (errorPending()) {
        delete group;
        return nullptr;
    }
    return group;
}

void StateSpace::makeEndog(const vstring& name) {
    series_list* group = signalGroup();
    if (group == nullptr) return;
    keepMadeGroup(group, name);
}

nobject* StateSpace::endogSheet() {
    series_list* group = signalGroup();
    if (group == nullptr) return nullptr;
    return keptUnlessError(new GroupSpreadSheet(group, currentWorkfile(), 1));
}

nobject* StateSpace::endogGraph() {
    series_list* group = signalGroup();
    if (group == nullptr) return nullptr;
    workfile* wf = currentWorkfile();
    return keptUnlessError(new DynamicMultipleGraph(
        group, GraphTypeLine, nullptr, wf != nullptr ? wf->currentSample() : nullptr, 1));
}

// ---------------------------------------------------------------------------
// The estimated equations as text

TextObject* StateSpace::representationText(int mode) {
    if (errorPending()) return nullptr;
    if (estimated != 1) {
        notEstimated();
        return nullptr;
    }
    commitEdits();
    installEstimatedCoefs(true);
    auto made = std::make_unique<TextObject>();
    for (const vstring* line = firstLine(false); line != nullptr && !errorPending();
         line = nextLine(false)) {
        vstring upperLine;
        upperLine.assignUpper(line->text());
        const char* rest = nullptr;
        const vstring word = sspace::firstWord(upperLine.text(), &rest);
        if (!sspace::isSpecificationWord(word)) continue;
        // Variance lines, error names and priors are no equations.
        const std::string w(word.text());
        if (w == "@EVAR" || w == "@ENAME" || w == "@MPRIOR" || w == "@VPRIOR") continue;
        const vstring equation(w == "@STATE" || w == "@SIGNAL" ? rest : upperLine.text());
        vstring left, right, term, list;
        sspace::splitEquationText(equation, left, right, term, list);
        if (errorPending()) break;
        vstring joined(left);
        joined.append(" = ");
        joined.append(right.text());
        vstring replaced = substituteCoefficients(joined, coefficientNames, mode != 0);
        trimLeft(replaced);
        made->appendLine(replaced);
        made->appendLine(vstring());
    }
    {
        const GlobalErrorHolder held;
        restoreSavedCoefs();
    }
    if (errorPending()) return nullptr;
    return made.release();
}
