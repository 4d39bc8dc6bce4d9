// derivative_views.h - an equation's gradient and derivative views and the MAKEGRADS and
// MAKEDERIVS procedures.
//
// All of them work at the coefficients' current values inside a fresh
// handler and leave the coefficient values as they found them. Gradients
// are those of the objective: the sum of squared (weighted) residuals for
// the least-squares families, the log likelihood for binary, count and ARCH
// models. Derivatives are those of the residual (dependent minus the right
// side) by the structural coefficients, for the least-squares families and
// ARCH.
#pragma once

#include <memory>
#include <vector>

class Equation;
class Table;
class nobject;
class sample;
class series_list;
class vstring;

// The view of a model's gradient or derivative series (equations, LOGL and
// state space objects share it): with sheet, a spreadsheet of the group
// over rows under the title (its date column hidden unless dateColumn);
// else a multiple graph page over the rows where no member is missing,
// which takes the group with it. Null with the error pending.
nobject* seriesGroupView(std::unique_ptr<series_list> group, std::unique_ptr<sample> rows,
                         bool sheet, const vstring& title, bool dateColumn = true);
// Leaves out of rows the observations where a member of the group is
// missing (or beyond its series).
void dropRowsWithMissing(const series_list& group, sample& rows);

// The heading of a gradient summary table between two rules from row on:
// Coefficient, the sum and mean words as each object pads them, Newton Dir.
// and, when given, the derivative method's column word.
void gradientSummaryHeading(Table& table, int& row, const char* sum, const char* mean,
                            const char* method = nullptr);

// The summary table: the gradient (sum, mean over the estimation sample's
// observations and the Newton direction) or the derivative expressions.
nobject* derivativeTableView(Equation& equation, bool gradients);
// A spreadsheet (sheet) or a multiple graph of the per-observation gradient
// or derivative series, held by a temporary group the view owns.
nobject* derivativeGroupView(Equation& equation, bool gradients, bool sheet);
// MAKEGRADS and MAKEDERIVS: the series named by the words of the names text
// (then GRAD01 ... or DERIV01 ... for the rest) in a new group; with option
// strings (null from the menu) N= names the group.
void makeDerivativeGroup(Equation& equation, bool gradients, const vstring& names,
                         const vstring* options);

// The columns of an equation's least-squares fit (LS and TSLS) at the
// coefficients' current values, over the rows first..last of its
// estimation sample (NA in the rows it excludes): the residual e (the
// innovations with ARMA terms) and one column per coefficient: the
// regressor (its first-stage fit for TSLS), the derivative of the right
// side of an explicit equation (its fit on the instruments for TSLS), or
// with ARMA terms the derivative of the fitted value by every coefficient.
// Unweighted. False with the error pending.
struct FitColumns {
    int first = 0;
    int last = -1;
    int columns = 0;
    std::vector<double> e;
    // Column-major: column j, row t - first.
    std::vector<double> x;
    double at(int column, int t) const {
        return x[static_cast<std::size_t>(column) * static_cast<std::size_t>(last - first + 1) +
                 static_cast<std::size_t>(t - first)];
    }
};
bool equationFitColumns(Equation& equation, FitColumns& out);
