// limited_view_parts.cpp - the handler scope, table rules and specification words of the limited
// dependent views.
#include "estimation/limited_view_parts.h"

#include "core/pending_error.h"
#include "core/text_utils.h"
#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "table/dense_table.h"

namespace limitedview {

void rule(Table& table, int& row) {
    if (!table.checkIndexForWrite(0, row, 0)) return;
    table.setRowLine(row);
    ++row;
}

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
