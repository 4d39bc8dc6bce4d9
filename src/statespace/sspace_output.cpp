// sspace_output.cpp - the estimation output table of a state space object.
#include "statespace/state_space.h"

#include "statespace/ss_handler.h"

#include "estimation/derivative_views.h"
#include "core/engine_clock.h"
#include "core/error_codes.h"
#include "core/na.h"
#include "core/kept_unless_error.h"
#include "core/pending_error.h"
#include "core/text_utils.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "table/table_cells.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace cellalign;

// Estimate, root of a variance, z statistic and p-value from column 1 on.
void statisticRow(Table& table, int row, const std::string& label, double value,
                  double variance) {
    std::string upper(label);
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    table.setCellTextC(0, row, upper.c_str());
    const double se = isNA(variance) ? NA : std::sqrt(variance > 0 ? variance : 0.0);
    double z = NA;
    const double p = zTestPValue(value, se, z, 0);
    table.setCellNumber(1, row, value, -9);
    table.setCellNumber(2, row, se, -9);
    table.setCellNumber(3, row, z, -9);
    table.setCellNumber(4, row, p, 6.4);
}

void headerRow(Table& table, int& row, const char* first) {
    lineRow(table, row);
    table.setCellTextAlignedC(1, row, first, Right);
    table.setCellTextAlignedC(2, row, first[0] == 'C' ? "Std. Error" : "Root MSE", Right);
    table.setCellTextAlignedC(3, row, "z-Statistic", Right);
    table.setCellTextAlignedC(4, row, "Prob.  ", Right);
    ++row;
    lineRow(table, row);
}

} // namespace

nobject* StateSpace::makeOutputTable() {
    if (errorPending()) return nullptr;
    if (estimated != 1) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("Sspace"), vstring());
        return nullptr;
    }
    const int k = coefs != nullptr ? coefs->length() : 0;
    const int m = finalState != nullptr ? finalState->length() : 0;
    const int rows = (stateCount + signalCount + varianceLineCount) * 7 + k + 40;
    auto* table = new DenseTable(5, rows, 110, 0);
    table->setColumnWidth(0, 180);
    table->setColumnWidth(4, 90);
    int row = 0;
    if (isNamed()) {
        vstring name(nameText());
        name.toOutputCase();
        vstring head("Sspace: ");
        head.append(name.text());
        table->setCellTextAligned(0, row++, head, Left);
    } else {
        table->setCellTextAlignedC(0, row++, "Sspace: Untitled", Left);
    }
    bool first = true;
    for (int i = 0; i < messageCount && i < StateSpaceMessageLimit; ++i) {
        const vstring& message = messages[std::size_t(i)];
        if (message.empty()) continue;
        table->writeWrappedText(row, message);
        ++row;
        if (first) {
            first = false;
            const std::tm when = engineLocalTime(estimationTime);
            char text[64];
            std::snprintf(text, sizeof text, "Date: %02d/%02d/%02d   Time: %02d:%02d",
                          when.tm_mon + 1, when.tm_mday, when.tm_year % 100, when.tm_hour,
                          when.tm_min);
            table->setCellTextAlignedC(0, row++, text, Left);
        }
    }
    if (k > 0) {
        headerRow(*table, row, "Coefficient");
        const std::vector<std::string> names = blankSeparatedWords(coefficientNames.text());
        for (int j = 0; j < k; ++j, ++row) {
            const double v =
                coefCov != nullptr && coefCov->rowCount() == k ? *coefCov->cellAddress(j, j) : NA;
            statisticRow(*table, row, std::size_t(j) < names.size() ? names[std::size_t(j)] : "",
                         coefs->elements()[j], v);
        }
    }
    headerRow(*table, row, "Final State");
    const std::vector<std::string> states = blankSeparatedWords(stateNames.text());
    for (int i = 0; i < m; ++i, ++row) {
        const double v = finalStateCov != nullptr && finalStateCov->rowCount() == m
                             ? *finalStateCov->cellAddress(i, i)
                             : NA;
        statisticRow(*table, row, std::size_t(i) < states.size() ? states[std::size_t(i)] : "",
                     finalState->elements()[i], v);
    }
    lineRow(*table, row);
    const double L = logLikelihood;
    const double T = validObs;
    const bool criteria = !isNA(L) && T >= 1;
    const char* labels[3] = {"Log likelihood", "Parameters", "Diffuse priors"};
    const char* criteriaLabels[3] = {"     Akaike info criterion", "     Schwarz criterion",
                                     "     Hannan-Quinn criter."};
    const double values[3] = {L, double(k), double(diffuseCount)};
    const double criteriaValues[3] = {
        criteria ? (2.0 * k - 2 * L) / T : NA, criteria ? (-2 * L + k * std::log(T)) / T : NA,
        criteria ? (-2 * L + 2.0 * k * std::log(std::log(T))) / T : NA};
    for (int i = 0; i < 3; ++i, ++row) {
        table->setCellTextC(0, row, labels[i]);
        table->setCellNumber(1, row, values[i], i == 0 ? -9 : 9);
        table->setCellTextC(2, row, criteriaLabels[i]);
        table->setCellNumber(4, row, criteriaValues[i], -9);
    }
    lineRow(*table, row);
    table->hideRowsFrom(row);
    return keptUnlessError(table);
}

// View 16 (GRADS): the sums and means of the per-observation derivatives of
// the log likelihood at the estimates, and the Newton direction they give.
nobject* StateSpace::gradientSummary() {
    if (errorPending()) return nullptr;
    if (coefficientCount == 0) {
        if (estimated == 1)
            raiseErrorArgs(err::NoCoefficientsSpecified, vstring(), vstring("in state space"));
        else
            raiseErrorArgs(err::EstimatesNotValid, vstring("Sspace"),
                           vstring(". Please initialize sspace."));
        return nullptr;
    }
    if (installEstimatedCoefs(true) == 0) {
        restoreSavedCoefs();
        return nullptr;
    }
    DenseTable* table = nullptr;
    {
        SSHandler handler(*this, 0);
        if (!errorPending()) table = handler.gradientTable();
    }
    // The coefficient vectors get their values back whatever happened.
    {
        GlobalErrorHolder held;
        restoreSavedCoefs();
    }
    return keptUnlessError(table);
}

DenseTable* SSHandler::gradientTable() {
    if (errorPending()) return nullptr;
    const int k = coefficientCount;
    if (k == 0) {
        raiseErrorArgs(err::NoCoefficientsSpecified, vstring(), vstring("in state space"));
        return nullptr;
    }
    allocateWork();
    Vector g(k + 1);
    g.elements()[0] = observations();
    gradientSums(g, 1);
    if (errorPending()) return nullptr;
    std::vector<double> direction(std::size_t(k), NA);
    if (space.coefCov != nullptr && space.coefCov->rowCount() == k)
        for (int i = 0; i < k; ++i) {
            double sum = 0;
            for (int j = 0; j < k; ++j) {
                const double v = i >= j ? *space.coefCov->cellAddress(j, i)
                                        : *space.coefCov->cellAddress(i, j);
                sum += v * g.elements()[j + 1];
            }
            direction[std::size_t(i)] = sum;
        }
    auto* table = new DenseTable(4, k + 10, 110, 0);
    table->setColumnWidth(0, 150);
    int row = 0;
    vstring head("Gradients of the objective function at ");
    head.append(space.estimated == 1 ? "estimated parameters"
                                     : "current parameters (invalid estimates)");
    table->writeWrappedText(row, head);
    ++row;
    vstring name("Sspace: ");
    if (space.isNamed()) {
        vstring n(space.nameText());
        n.toOutputCase();
        name.append(n.text());
    } else {
        name.append("Untitled");
    }
    table->setCellTextAligned(0, row++, name, Left);
    table->setCellTextAlignedC(0, row++, "Method: Maximum likelihood", Left);
    vstring computed("Computed using ");
    computed.append(space.fastDerivs == 1 ? "fast" : "accurate");
    computed.append(" numeric derivatives");
    table->setCellTextAligned(0, row++, computed, Left);
    gradientSummaryHeading(*table, row, "Sum  ", "Mean  ");
    const std::vector<std::string> names = blankSeparatedWords(space.coefficientNames.text());
    const double n = g.elements()[0];
    for (int j = 0; j < k; ++j, ++row) {
        table->setCellTextAlignedC(
            0, row, std::size_t(j) < names.size() ? names[std::size_t(j)].c_str() : "", Centred);
        const double sum = g.elements()[j + 1];
        table->setCellNumberAligned(1, row, sum, -9, Right);
        table->setCellNumberAligned(2, row, n > 0 ? sum / n : NA, -9, Right);
        table->setCellNumberAligned(3, row, direction[std::size_t(j)], -9, Right);
    }
    lineRow(*table, row);
    table->hideRowsFrom(row);
    return keptUnlessError(table);
}
