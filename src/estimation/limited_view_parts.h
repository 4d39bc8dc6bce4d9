// limited_view_parts.h - what the views of binary, count, ordered and censored equations share.
//
// Each of those views builds a handler of its own for the equation's
// estimates (`EstimatesScope`), prepares the data as the estimation did,
// reads what it needs at the estimated coefficients and releases the
// handler when the scope ends; its table is kept only when no error is
// pending (`finishedTable`). The regressor means views list the specification's
// terms by their words (`specificationWords`).
#pragma once

#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "table/dense_table.h"
#include "table/table_cells.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace limitedview {

// Cell alignments of the views' tables.
using cellalign::Centred;
using cellalign::Left;
using cellalign::Right;

// A new table of a view: `columns` columns and `rows` rows `width` wide,
// the widths of some columns given as (column, width), then the output
// header and the title ruled off; `row` is the row after them. With an
// error pending the table comes back as made, for the caller's
// finishedTable.
DenseTable* newTitledTable(const Equation& eq, int columns, int rows, int width,
                           std::initializer_list<std::pair<int, int>> widths, const char* title,
                           int& row);

// The handler of the equation's estimates with its data prepared as the
// estimation prepared them (with the limited dependent data too when
// asked); handler is null (and the handler released) on an error. The
// coefficients hold the estimates until the scope ends.
struct EstimatesScope {
    Equation& eq;
    std::vector<CoefMember>* list = nullptr;
    Vector* saved = nullptr;
    EqHandler* handler = nullptr;
    EstimatesScope(Equation& equation, bool limitedData);
    ~EstimatesScope();
    EstimatesScope(const EstimatesScope&) = delete;
    EstimatesScope& operator=(const EstimatesScope&) = delete;
};

// True when the view may run: no error pending, the equation of the family
// and with estimates; otherwise false, with error NotAvailableForMethod or
// EquationEstimatesNotValid raised unless one was pending.
bool estimatedOfFamily(const Equation& eq, int family);

// The layout of a regressor statistics view: the means, then the standard
// deviations, of each regressor by class, and the observations by class.
// Column c of the table shows the statistics matrix's column
// columns[c] (means) or sdOffset + columns[c] (standard deviations); row
// i + 1 of the matrix is labels[i], row 0 holds the observations.
struct RegressorStatsLayout {
    int titleColumn = 2;
    std::vector<std::string> heads;  // "Variable" and a heading per class
    bool firstHeadLeft = false;      // "Variable" left-aligned, else centred
    std::vector<std::string> labels; // one a regressor row, in order
    std::vector<int> columns;
    int sdOffset = 0;
};

// Writes the view from the first row: the output header, the title, the
// two blocks and the observations, then hides the rows after.
void writeRegressorStats(const Equation& eq, DenseTable& table, const Matrix& stats,
                         const RegressorStatsLayout& layout);

// The words of the specification's mean terms, in order, up to a "@" word
// (and a "*" word too when stopAtStar).
std::vector<std::string> specificationWords(const Equation& eq, bool stopAtStar);

} // namespace limitedview
