// ordered_censored_views.cpp - the views and procedures of ordered and censored equations: the
// limit points as objects (MAKELIMITS), the prediction table of an ordered model (PREDICT) and
// the regressors by censoring class (MEANS).
//
// Each builds a handler of its own for the equation's estimates, prepares
// the data as the estimation did (the same sample, categories and limits),
// reads what it needs at the estimated coefficients and releases the
// handler before it returns.
#include "estimation/equation.h"

#include "core/engine_services.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/text_utils.h"
#include "estimation/eq_handler.h"
#include "estimation/estimation_output.h"
#include "estimation/estimation_results.h"
#include "estimation/limited_view_parts.h"
#include "estimation/method_codes.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using limitedview::Centred;
using limitedview::Left;
using limitedview::Right;

// The handler of the equation's estimates.
struct EstimatesHandler : limitedview::EstimatesScope {
    explicit EstimatesHandler(Equation& equation) : EstimatesScope(equation, false) {}
};

} // namespace

void Equation::makeLimits(const vstring& givenName, int kind) {
    if (errorPending()) return;
    if (familyCode != MethodCode::OrderedFamily) {
        raiseError(err::NotAvailableForMethod);
        return;
    }
    if (kind != 0 && kind != 1) {
        raiseError(err::InvalidObjectTypeForFunction);
        return;
    }
    if (!hasEstimates || estimates == nullptr) {
        raiseError(err::EquationEstimatesNotValid);
        return;
    }
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    int k = 0, first = 0;
    {
        EstimatesHandler prepared(*this);
        if (prepared.handler == nullptr) return;
        k = prepared.handler->coefCount;
        first = prepared.handler->orderedRegressorCount;
    }
    if (errorPending()) return;
    const int limits = k - first;
    if (limits < 1 || k > estimates->length()) {
        raiseError(err::InternalError);
        return;
    }
    const TriangularMatrix* v = estimates->covariance;
    if (kind == 1 && (v == nullptr || v->columnCount() < k)) return;
    vstring name(givenName);
    trimTextBlanks(name);
    if (name.empty()) {
        vstring base(kind == 0 ? "Limits" : "vLimits");
        name = wf->newUniqueName(base, nullptr);
    }
    nobject* existing = wf->findObject(name.text(), 0, false);
    const int type = kind == 0 ? TypeCoef : TypeSym;
    if (existing != nullptr && existing->typeCode() != type) {
        raiseErrorArgs(err::ExistsWithDifferentType, name, vstring());
        return;
    }
    BaseMatrix* target = nullptr;
    if (existing != nullptr) {
        target = static_cast<BaseMatrix*>(existing);
        if (target->rowCount() != limits || target->columnCount() != (kind == 0 ? 1 : limits)) {
            raiseError(err::MatrixSizeMismatch);
            return;
        }
    } else if (kind == 0) {
        target = new coefficient(name, limits, 1, 1);
    } else {
        auto* made = new TriangularMatrix(limits);
        if (!errorPending() && !made->rename(name, 1, 1)) {
            delete made;
            return;
        }
        target = made;
    }
    if (errorPending()) return;
    if (kind == 0) {
        for (int j = 0; j < limits; ++j)
            *target->cellAddress(0, j) = estimates->elements()[first + j];
    } else {
        for (int c = 0; c < limits; ++c)
            for (int r = c; r < limits; ++r)
                *target->cellAddress(c, r) = *v->cellAddress(first + c, first + r);
    }
    target->markModified();
    std::string history = lowerCased(nameText()) + ".makelimits";
    if (kind == 1) history += "(v)";
    appendLabelHistory(*target, vstring(history.c_str()));
    if (!programRunning() && windowServices().showObject != nullptr)
        windowServices().showObject(*target, 1, 1);
}

nobject* Equation::orderedPredictionTable() {
    if (!limitedview::estimatedOfFamily(*this, MethodCode::OrderedFamily)) return nullptr;
    EstimatesHandler prepared(*this);
    if (prepared.handler == nullptr) return nullptr;
    EqHandler& h = *prepared.handler;
    const std::vector<double> counts = h.orderedPredictionCounts();
    if (errorPending()) return nullptr;
    const int J = h.categoryCount;
    int row = 0;
    auto* table = limitedview::newTitledTable(
        *this, 7, J + 12, 80, {{0, 50}, {2, 130}, {4, 130}, {6, 20}},
        "Prediction table for ordered dependent variable ", row);
    if (errorPending()) return finishedTable(table);
    table->setCellTextAlignedC(2, row, "Count of obs", Right);
    table->setCellTextAlignedC(4, row++, "Sum of all  ", Right);
    const char* heads[] = {"Value", "Count", "with Max Prob", "Error", "Probabilities", "Error"};
    for (int c = 0; c < 6; ++c)
        table->setCellTextAlignedC(c, row, heads[c], Right);
    ++row;
    lineRow(*table, row, true);
    for (int j = 0; j < J; ++j) {
        const double observed = h.categoryCounts[static_cast<std::size_t>(j)];
        const double sum = counts[static_cast<std::size_t>(j)];
        const double best = counts[static_cast<std::size_t>(J + j)];
        table->setCellNumberAligned(0, row, h.categoryValues[static_cast<std::size_t>(j)], 7, Right);
        table->setCellNumberAligned(1, row, observed, 7, Right);
        table->setCellNumberAligned(2, row, best, 7, Right);
        table->setCellNumberAligned(3, row, observed - best, 7, Right);
        table->setCellNumberAligned(4, row, sum, 7.3, Right);
        table->setCellNumberAligned(5, row, observed - sum, 7.3, Right);
        ++row;
    }
    lineRow(*table, row, true);
    table->hideRowsFrom(row);
    return finishedTable(table);
}

nobject* Equation::censoredMeansView() {
    if (!limitedview::estimatedOfFamily(*this, MethodCode::CensoredFamily)) return nullptr;
    EstimatesHandler prepared(*this);
    if (prepared.handler == nullptr) return nullptr;
    EqHandler& h = *prepared.handler;
    std::unique_ptr<Matrix> stats(h.censoringClassStatistics(0));
    if (errorPending() || stats == nullptr) return nullptr;
    const int members = static_cast<int>(h.variables.size());
    const double cL = *stats->cellAddress(0, 0);
    const double cU = *stats->cellAddress(1, 0);
    const double cR = *stats->cellAddress(2, 0);
    const int a = (cR > 0 ? 1 : 0) + (cL > 0 ? 1 : 0);
    auto* table = new DenseTable(a + 3, 2 * members + 20, 130 - 10 * a, 0);
    if (errorPending()) return finishedTable(table);
    table->setColumnWidth(0, a < 2 ? 200 : 170);
    // The classes present, in order, and their headings.
    limitedview::RegressorStatsLayout layout;
    layout.titleColumn = a == 0 ? 1 : 2;
    layout.heads = {"Variable"};
    if (cL > 0) {
        layout.columns.push_back(0);
        if (!h.truncatedSample) layout.heads.emplace_back("Dep=L");
    }
    if (cU != 0) {
        layout.columns.push_back(1);
        layout.heads.push_back(std::string(cL > 0 ? "L<" : "") + "Dep" + (cR > 0 ? "<R" : ""));
    }
    if (cR > 0) {
        layout.columns.push_back(2);
        if (!h.truncatedSample) layout.heads.emplace_back("Dep=R");
    }
    layout.columns.push_back(3);
    layout.heads.emplace_back("All");
    layout.labels.emplace_back(dependentText != nullptr ? dependentText->text() : "");
    for (const std::string& w : limitedview::specificationWords(*this, true))
        layout.labels.push_back(w);
    if (static_cast<int>(layout.labels.size()) > members)
        layout.labels.resize(static_cast<std::size_t>(std::max(members, 0)));
    layout.sdOffset = 4;
    limitedview::writeRegressorStats(*this, *table, *stats, layout);
    return finishedTable(table);
}
