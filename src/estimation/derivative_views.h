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

class Equation;
class nobject;
class vstring;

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
