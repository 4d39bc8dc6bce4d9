// estimation_settings.cpp - the SHOWOPTS messages of the iterative estimators, and the
// cross products of an equation's residual and its derivatives.
#include "estimation/iterative_estimation.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "estimation/estimation_options.h"
#include "estimation/estimation_results.h"
#include "numeric/matrix.h"
#include "numeric/maximizer.h"

std::string settingText(double x) {
    std::string text(formatNumber(x, -8));
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

bool settingsWanted(EqHandler& handler) {
    if (errorPending()) return false;
    const EqOpTransfer record(handler.equation);
    return !errorPending() && record.showSettings;
}

void addSettingsMessages(EqHandler& handler, const std::string& derivatives) {
    EqEstimates& results = *handler.equation->estimates;
    const std::string first =
        "Estimation settings: tol=" + settingText(convergenceCriterion) + ", derivs=" + derivatives;
    results.addMessage(vstring(first.c_str()));
    std::string values = "Initial Values: ";
    for (std::size_t i = 0; i < handler.coefficients.size(); ++i) {
        const EqCoefficient& c = handler.coefficients[i];
        const double* cell = c.cell();
        if (i > 0) values += ", ";
        values += std::string(c.name.text()) + "=" + settingText(cell != nullptr ? *cell : NA);
    }
    results.addMessage(vstring(values.c_str()));
}

double residualSumCriterion(EqHandler& handler, double* criterion) {
    const double ssr = handler.nonlinearResiduals();
    if (errorPending() || isNA(ssr)) {
        *criterion = NoCriterion;
        return NA;
    }
    *criterion = -ssr;
    return ssr;
}

bool derivativeCrossProducts(EqHandler& handler, bool weighted, std::vector<double>& sums,
                             int& p) {
    handler.derivativeMatrix(1);
    if (errorPending()) return false;
    const sample& over = *handler.derivativeSample();
    const Matrix& d = *handler.derivatives;
    p = handler.structuralCoefCount + 1;
    const bool scaled = weighted && handler.hasWeights;
    sums.assign(static_cast<std::size_t>(p) * p, 0.0);
    std::vector<double> row(static_cast<std::size_t>(p));
    for (int t = over.first; t <= over.last; ++t) {
        if (!over.isIncluded(t)) continue;
        const double w = scaled ? handler.weightSeries.at(t) : 1.0;
        for (int j = 0; j < p; ++j) {
            const double v = *d.cellAddress(j, t - over.first);
            if (isNA(v)) {
                if (handler.maximizer != nullptr) handler.maximizer->derivativesFailed = 1;
                return false;
            }
            row[static_cast<std::size_t>(j)] = v * w;
        }
        for (int c = 0; c < p; ++c)
            for (int r = c; r < p; ++r)
                sums[static_cast<std::size_t>(c) * p + r] +=
                    row[static_cast<std::size_t>(c)] * row[static_cast<std::size_t>(r)];
    }
    return true;
}

void storeCrossProducts(const std::vector<double>& sums, int p, TriangularMatrix& m) {
    if (m.columnCount() != p) m.resizePacked(p, 0.0, 0);
    for (int c = 0; c < p; ++c)
        for (int r = c; r < p; ++r)
            *m.cellAddress(c, r) = sums[static_cast<std::size_t>(c) * p + r];
}

bool bindCoefficientCells(EqHandler& handler, int missingError) {
    handler.coefficientCells.cells.clear();
    for (const EqCoefficient& c : handler.coefficients) {
        double* cell = c.cell();
        if (cell == nullptr) {
            raiseError(missingError);
            return false;
        }
        handler.coefficientCells.cells.push_back(cell);
    }
    return true;
}
