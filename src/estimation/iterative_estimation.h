// iterative_estimation.h - what the iteratively fitted equations share: the SHOWOPTS
// messages, the cross products of the residual and its derivatives, the
// coefficient cells the optimiser moves, and the inverse of a small square
// array.
//
// Nonlinear least squares, ARMA, ARCH and the limited dependent models all
// report their settings the same way when SHOWOPTS is given: one message
// with the convergence tolerance and the kind of derivatives, one with the
// start value of every coefficient. Each estimator says only which words
// describe its derivatives.
#pragma once

#include <string>
#include <vector>

class EqHandler;
class TriangularMatrix;

// A number as the settings messages write it: general form in width 8,
// without the leading blanks.
std::string settingText(double x);

// True when no error is pending and the equation's options ask for the
// settings messages.
bool settingsWanted(EqHandler& handler);

// Adds "Estimation settings: tol=<tolerance>, derivs=<derivatives>" and
// "Initial Values: <name>=<value>, ..." to the equation's results.
void addSettingsMessages(EqHandler& handler, const std::string& derivatives);

// The criterion of a residual fit: the sum of squared residuals at the
// current coefficients (NA, with no criterion, when it cannot be formed);
// *criterion is its negative.
double residualSumCriterion(EqHandler& handler, double* criterion);

// The cross products of the residual (column 0) and
// its derivatives with respect to the structural coefficients over the
// derivative sample, each row scaled by the weight series when `weighted`
// and the equation has one. A missing derivative marks the maximizer's
// derivatives failed and gives false, as does a pending error; otherwise
// `sums` holds the lower part (p x p, column-major) with p the structural
// coefficient count + 1.
bool derivativeCrossProducts(EqHandler& handler, bool weighted, std::vector<double>& sums,
                             int& p);

// Copies the lower part of the p x p column-major sums into m.
void storeCrossProducts(const std::vector<double>& sums, int p, TriangularMatrix& m);

// Points the handler's coefficient cells at the coefficients' values, in
// order; raises `missingError` and gives false when one has no cell.
bool bindCoefficientCells(EqHandler& handler, int missingError);
