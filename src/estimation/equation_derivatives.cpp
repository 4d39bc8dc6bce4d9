// equation_derivatives.cpp - derivatives of an explicit specification's right side by its
// coefficients.
//
// The derivative matrix has one row per observation from the sample's first
// to its last observation (row 0 is the first) and offset + k columns:
// column offset + i the derivative by coefficient i, with offset 1 column 0
// the residual. Rows the sample excludes hold 0. Analytic derivatives come
// from the symbolic layer once per handler; a derivative that is a number
// or a formula of the data alone is written when the fixed columns are
// (re)computed (outside an optimiser, or at its first iteration) and kept.
// Every other column is computed at each call: a coefficient-dependent
// formula, or the numeric derivative, which perturbs the coefficient's own
// cell and evaluates the compiled right side (two evaluations per
// observation for fast derivatives, four for accurate ones).
#include "estimation/eq_handler.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "estimation/equation.h"
#include "expr/expression_compiler.h"
#include "expr/stack_evaluator.h"
#include "expr/symbolic_services.h"
#include "numeric/maximizer.h"

#include <cmath>
#include <string>

namespace {

// The column's cells, rows from the sample's first observation.
double* columnCells(Matrix& matrix, int column) {
    return matrix.cellAddress(column, 0);
}

} // namespace

void EqHandler::prepareAnalyticDerivatives(int libraryFlag) {
    (void)libraryFlag; // the workfile-name table of the symbolic layer takes flag 0
    if (errorPending() || derivativesPrepared || structuralCoefCount == 0) return;
    derivativesPrepared = true;
    firstDerivatives.assign(static_cast<std::size_t>(structuralCoefCount), DerivativeElement{});
    std::vector<std::string> names;
    for (int i = 0; i < structuralCoefCount; ++i)
        names.emplace_back(coefficients[static_cast<std::size_t>(i)].name.text());
    const std::vector<TextDerivative> found = derivativeTexts(explicitText, names);
    if (errorPending()) return;
    for (int i = 0; i < structuralCoefCount; ++i) {
        const TextDerivative& d = found[static_cast<std::size_t>(i)];
        if (!d.available || d.kind == 0) continue;
        if (d.kind != 2 && analyticDerivatives == 0) continue;
        DerivativeElement& element = firstDerivatives[static_cast<std::size_t>(i)];
        element.kind = d.kind;
        element.text = vstring(d.text.c_str());
        if (d.kind == 2) {
            // A number: its value once, at the first observation.
            RPNequation constant;
            parseAndCompile(constant, element.text, 0);
            if (errorPending()) {
                clearError();
                element = DerivativeElement{};
                continue;
            }
            constant.bindData();
            element.number = evaluateAt(constant, 0);
            if (errorPending()) {
                clearError();
                element = DerivativeElement{};
            }
        }
    }
}

double EqHandler::derivativeMatrix(int offset, Matrix* matrix, const sample* rowSample) {
    if (pumpMessages() != 0) return NA;
    const sample* over = rowSample != nullptr ? rowSample : derivativeSample();
    if (over == nullptr || residualCode == nullptr) {
        raiseErrorIfNone(err::SpecificationIncomplete);
        return NA;
    }
    const int rows = over->last - over->first + 1;
    if (matrix == nullptr) {
        if (derivatives == nullptr) {
            derivatives =
                std::make_unique<Matrix>(offset + structuralCoefCount, rows > 0 ? rows : 0);
            if (errorPending()) return NA;
        }
        matrix = derivatives.get();
    }
    if (maximizer == nullptr || maximizer->iteration == 1)
        fillFixedDerivatives(*matrix, *over, offset);
    for (int i = 0; i < structuralCoefCount && !errorPending(); ++i)
        evaluateDerivative(*matrix, offset + i, *over, i, 0);
    if (errorPending()) return NA;
    if (offset == 1) return residualSumOfSquares(*matrix, *over);
    return NA;
}

void EqHandler::fillFixedDerivatives(Matrix& matrix, const sample& over, int offset) {
    prepareAnalyticDerivatives(0);
    if (errorPending()) return;
    matrix.fill(0.0);
    for (int i = 0; i < structuralCoefCount && !errorPending(); ++i)
        evaluateFixedDerivative(matrix, offset + i, over, i);
}

void EqHandler::evaluateFormulaColumn(Matrix& matrix, int column, const sample& over,
                                      const vstring& text, bool perObservation) {
    RPNequation formula;
    parseAndCompile(formula, text, 0);
    if (errorPending()) return;
    formula.bindData();
    double* cells = columnCells(matrix, column);
    if (cells == nullptr) return;
    const double once = perObservation ? 0.0 : evaluateAt(formula, over.first);
    for (int t = over.first; t <= over.last && !errorPending(); ++t) {
        if (!over.isIncluded(t)) continue;
        cells[t - over.first] = perObservation ? evaluateAt(formula, t) : once;
    }
}

void EqHandler::evaluateFixedDerivative(Matrix& matrix, int column, const sample& over, int index) {
    if (errorPending() || index < 0 || index >= static_cast<int>(firstDerivatives.size())) return;
    const DerivativeElement& element = firstDerivatives[static_cast<std::size_t>(index)];
    if (element.kind == 2) {
        double* cells = columnCells(matrix, column);
        if (cells == nullptr) return;
        for (int t = over.first; t <= over.last; ++t) {
            if (over.isIncluded(t)) cells[t - over.first] = element.number;
        }
    } else if (element.kind == 4) {
        evaluateFormulaColumn(matrix, column, over, element.text, true);
    }
}

double EqHandler::numericStep(int index, double b) const {
    double h = std::fabs(b) * 1e-5;
    if (!(h > 1e-9)) h = 1e-9;
    if (maximizer != nullptr && maximizer->iteration > 2 && maximizer->change < 0.2 &&
        index < maximizer->direction.length()) {
        const double d = std::fabs(maximizer->direction.elements()[index]);
        h = std::max(h * 0.1, d * 0.5);
    }
    return h;
}

void EqHandler::evaluateDerivative(Matrix& matrix, int column, const sample& over, int index,
                                   int withFixed) {
    if (errorPending() || index < 0 || index >= structuralCoefCount) return;
    const DerivativeElement* element = index < static_cast<int>(firstDerivatives.size())
                                           ? &firstDerivatives[static_cast<std::size_t>(index)]
                                           : nullptr;
    if (element != nullptr && element->kind != 0) {
        if (withFixed) evaluateFixedDerivative(matrix, column, over, index);
        if (element->isFixed()) return;
        evaluateFormulaColumn(matrix, column, over, element->text, element->kind == 5);
        return;
    }

    double* cell = coefficients[static_cast<std::size_t>(index)].cell();
    double* cells = columnCells(matrix, column);
    if (cell == nullptr || cells == nullptr) {
        raiseErrorIfNone(err::SpecificationIncomplete);
        return;
    }
    const double b = *cell;
    const double h = numericStep(index, b);
    residualCode->bindData();
    for (int t = over.first; t <= over.last && !errorPending(); ++t) {
        if (!over.isIncluded(t)) continue;
        *cell = b + h;
        const double f1 = evaluateAt(*residualCode, t);
        *cell = b - h;
        const double f2 = evaluateAt(*residualCode, t);
        cells[t - over.first] = isNA(f1) || isNA(f2) ? NA : (f1 - f2) / (2 * h);
    }
    if (fastDerivatives == 0) {
        for (int t = over.first; t <= over.last && !errorPending(); ++t) {
            if (!over.isIncluded(t)) continue;
            const double d1 = cells[t - over.first];
            *cell = b + h * 0.5;
            const double f3 = evaluateAt(*residualCode, t);
            *cell = b - h * 0.5;
            const double f4 = evaluateAt(*residualCode, t);
            cells[t - over.first] =
                isNA(d1) || isNA(f3) || isNA(f4) ? NA : (4 * ((f3 - f4) / h) - d1) * (1.0 / 3);
        }
    }
    *cell = b;
}

double EqHandler::residualSumOfSquares(Matrix& matrix, const sample& over) {
    if (errorPending() || dependentCode == nullptr) return NA;
    double* cells = columnCells(matrix, 0);
    if (cells == nullptr) return NA;
    double sum = 0.0;
    for (int t = over.first; t <= over.last && !errorPending(); ++t) {
        if (!over.isIncluded(t)) continue;
        const double y = evaluateAt(*dependentCode, t);
        const double f = evaluateAt(*residualCode, t);
        const double e = isNA(y) || isNA(f) ? NA : y - f;
        cells[t - over.first] = e;
        if (!isNA(e)) sum += e * e;
    }
    return errorPending() ? NA : sum;
}
