// estimation_output.h - the estimation output table of an equation.
//
// Every estimated equation shows its results as one table: the header
// (dependent variable, method, date and time of the estimation, the sample
// lines of the estimates' messages), the coefficient block (label,
// coefficient, standard error, t- or z-statistic, two-sided probability), a
// second block for variance, limit-point, distribution or mixture
// parameters, the summary statistics in two columns, the observation counts
// of binary and censored models and the inverted ARMA roots.
//
// The table is an `ExtendedRegTable` of five columns (widths 19, 10, 11, 11
// and 9 characters), six when the estimates hold a PDL lag distribution.
// The results come from the equation's `EqEstimates`; the row labels from
// its representation texts: the term names (`meanCoefficientNames`) with
// the second-block names (`varianceCoefficientNames`) after a "*", or the
// coefficient names of an explicit equation.
//
// The auxiliary matrix of the estimates is read by family: binary models
// hold the counts of observations with dependent 0 and 1 (elements 0 and 1),
// censored models the left-censored, uncensored and right-censored counts
// (elements 0 to 2); the other families the inverted ARMA roots, one row per
// root and four columns: AR real and imaginary part, MA real and imaginary
// part. Each root list ends at its first root whose real part is 0.
#pragma once

#include "core/vstring.h"
#include "table/dense_table.h"

class Equation;

class ExtendedRegTable : public DenseTable {
  public:
    // Sized for the equation with the extra rows the caller asks for.
    ExtendedRegTable(const Equation& equation, int extraRows);
    ~ExtendedRegTable() override = default;
};

// The test statistic of estimate k (0-based) and its two-sided probability
// as the output table shows them: a z-statistic for the likelihood
// families, else a t-statistic with n - k degrees of freedom (without a
// probability when none are left); both NA without estimates, when the
// estimate or its standard error is missing, and when the standard error
// is 0 (an exact fit).
void coefficientTest(const Equation& equation, int k, double& statistic, double& probability);

// The number of columns and rows an output table of the equation is made with.
int outputTableColumns(const Equation& equation);
int outputTableRows(const Equation& equation, int extraRows);

// The header rows (dependent variable, method, date and time, the first
// three message lines) written from row on; row ends after them.
void writeOutputHeader(const Equation& equation, Table& table, int& row);

// Builds the output into the table (a new ExtendedRegTable when null) from
// row on. Error 53 when the equation has no valid estimates: the caller's
// table is handed back untouched (null when none was given). Any other error
// during the build deletes the table, also one passed in, and answers null.
DenseTable* buildEstimationOutputTable(const Equation& equation, DenseTable* table, int& row);

// The text of one root cell: "      -.25" for a real root, "   .50+.30i"
// for a complex one.
vstring formatSignedNumber(double real, double imaginary);

// The label of a statistic of the summary block (indexes 0 to 12), "" for
// any other index.
const char* summaryStatisticLabel(int index);
