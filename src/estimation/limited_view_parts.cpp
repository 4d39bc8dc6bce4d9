// limited_view_parts.cpp - the handler scope, table rules and specification words of the limited
// dependent views.
#include "estimation/limited_view_parts.h"

#include "core/pending_error.h"
#include "core/text_utils.h"
#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "estimation/estimation_output.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"

namespace limitedview {

EstimatesScope::EstimatesScope(Equation& equation, bool limitedData) : eq(equation) {
    eq.newEstimator(1, 0, 1);
    if (errorPending() || eq.handler == nullptr) return;
    eq.handler->prepareEstimation();
    eq.coefficientList(1, list, saved);
    if (limitedData) eq.handler->prepareLimited();
    if (!errorPending()) handler = eq.handler;
}

EstimatesScope::~EstimatesScope() {
    Equation::restoreCoefficientList(list, saved);
    eq.releaseHandler();
}

bool estimatedOfFamily(const Equation& eq, int family) {
    if (errorPending()) return false;
    if (eq.familyCode != family) {
        raiseError(err::NotAvailableForMethod);
        return false;
    }
    if (!eq.hasEstimates || eq.estimates == nullptr) {
        raiseError(err::EquationEstimatesNotValid);
        return false;
    }
    return true;
}

DenseTable* newTitledTable(const Equation& eq, int columns, int rows, int width,
                           std::initializer_list<std::pair<int, int>> widths, const char* title,
                           int& row) {
    auto* table = new DenseTable(columns, rows, width, 0);
    row = 0;
    if (errorPending()) return table;
    for (const auto& [column, columnWidth] : widths)
        table->setColumnWidth(column, columnWidth);
    writeOutputHeader(eq, *table, row);
    table->setCellTextAlignedC(0, row++, title, Left);
    lineRow(*table, row, true);
    return table;
}

void writeRegressorStats(const Equation& eq, DenseTable& table, const Matrix& stats,
                         const RegressorStatsLayout& layout) {
    int row = 0;
    writeOutputHeader(eq, table, row);
    table.setCellTextAlignedC(0, row++, "Descriptive statistics for explanatory variables ", Left);
    lineRow(table, row, true);
    const std::size_t shown = layout.columns.size();
    auto block = [&](const char* title, int offset) {
        table.setCellTextAlignedC(layout.titleColumn, row++, title, Centred);
        for (std::size_t c = 0; c < layout.heads.size(); ++c)
            table.setCellTextAlignedC(static_cast<int>(c), row, layout.heads[c].c_str(),
                                      c == 0 && layout.firstHeadLeft ? Left : Centred);
        ++row;
        lineRow(table, row, true);
        for (std::size_t i = 0; i < layout.labels.size(); ++i) {
            vstring label(layout.labels[i].c_str());
            label.toOutputCase();
            table.setCellTextAligned(0, row, label, Centred);
            for (std::size_t c = 0; c < shown; ++c)
                table.setCellNumberAligned(
                    static_cast<int>(c) + 1, row,
                    *stats.cellAddress(offset + layout.columns[c], static_cast<int>(i) + 1), -9,
                    Centred);
            ++row;
        }
    };
    block("Mean", 0);
    lineRow(table, row, true);
    block("Standard Deviation", layout.sdOffset);
    lineRow(table, row, true);
    table.setCellTextAlignedC(0, row, "Observations", Centred);
    for (std::size_t c = 0; c < shown; ++c)
        table.setCellNumberAligned(static_cast<int>(c) + 1, row,
                                   *stats.cellAddress(layout.columns[c], 0), 9.0, Centred);
    ++row;
    lineRow(table, row, true);
    table.hideRowsFrom(row);
}

std::vector<std::string> specificationWords(const Equation& eq, bool stopAtStar) {
    std::vector<std::string> out;
    const vstring* names = eq.meanCoefficientNames.get();
    if (names == nullptr) return out;
    for (std::string& word : blankSeparatedWords(names->text())) {
        if (word == "@" || (stopAtStar && word == "*")) break;
        out.push_back(std::move(word));
    }
    return out;
}

} // namespace limitedview
