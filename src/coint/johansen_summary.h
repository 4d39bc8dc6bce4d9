// johansen_summary.h - the Johansen test summary over the five trend models.
//
// For one set of series the summary runs the handler's Johansen analysis
// once per trend model (codes 0 to 4, with the window messages processed
// before each), and tabulates by rank j = 0 .. k and model:
//
//   LL(j)  = -(T/2) (k ln 2pi + ln det(S00/T) + sum_{g<j} ln(1 - lambda_g) + k)
//   AIC(j) = k (1 + ln 2pi) + L(j) + 2 p(j) / T
//   SC(j)  = k (1 + ln 2pi) + L(j) + p(j) ln T / T
//
// with L(0) = ln det(S00/T) and L(j) = ln det(Sigma_j / T) for j >= 1,
// Sigma_j = S00 - (S01 beta_j)(S01 beta_j)' (sums), and p(j) the number of
// parameters of the model at rank j. Up to 11 series the ranks that the
// trace and maximum-eigenvalue tests select at the 5% level are shown too.
#pragma once

#include "core/sample.h"

#include <memory>
#include <vector>

class DenseTable;
class VAR;

// The numbers of the summary, by trend code 0 .. 4 (not table order).
struct JohansenSummaryValues {
    int seriesCount = 0;      // k
    int lagCount = 0;         // I, the lagged differences
    int observationCount = 0; // T
    std::vector<double> logLikelihood[5]; // rank 0 .. k
    std::vector<double> akaike[5];
    std::vector<double> schwarz[5];
    int traceRank[5] = {};   // -1 when not selected (more than 11 series)
    int maxEigenRank[5] = {};
    std::unique_ptr<sample> usedSample;
};

// The five models of the VAR's series, lags and exogenous list; false with
// the error pending (a break between models included). The VAR's trend
// case is left at the last code run.
bool computeJohansenSummary(VAR& var, JohansenSummaryValues& out);

// The table "Johansen Cointegration Test Summary" (the caller owns it), or
// null with the error pending.
DenseTable* johansenLRTables(VAR& var);
