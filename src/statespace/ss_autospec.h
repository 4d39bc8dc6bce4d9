// ss_autospec.h - the "Auto-Specification" sheet of a state space object: its record, the
// lines it writes and the hook through which the window layer shows it.
//
// The sheet's three pages ("SSpecRegression", "SSpecStochastic",
// "SSpecVariance") transfer to one record. From it a whole specification
// is written: one signal line per dependent variable with fixed
// coefficients, states as the coefficients of recursive and stochastic
// regressors and an ARMA error block, then the state lines, then (when an
// error needs a name) the variance lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AutoSpecTransfer {
    char dependents[1024] = {};   // 758
    char fixed[1024] = {};        // 759
    char recursive[1024] = {};    // 763
    char arOrder[6] = {};         // 761
    char maOrder[6] = {};         // 762
    char baseName[16] = {};       // 760
    char constantMean[1024] = {}; // 764
    char ar1[1024] = {};          // 765
    char randomWalk[1024] = {};   // 766
    char drift[1024] = {};        // 767
    // Signal variance: Identity, Common Diagonal, Diagonal, Unrestricted.
    std::int32_t signalIdentity = 0, signalCommon = 0, signalDiagonal = 0, signalUnrestricted = 0;
    // State variance, the same four.
    std::int32_t stateIdentity = 0, stateCommon = 0, stateDiagonal = 0, stateUnrestricted = 0;
    // Signal/state covariance: None, Unrestricted.
    std::int32_t covarianceNone = 0, covarianceUnrestricted = 0;
};

// Control ids of the three pages.
namespace autospec {
constexpr int Dependents = 758, Fixed = 759, BaseName = 760, ArOrder = 761, MaOrder = 762,
              Recursive = 763, ConstantMean = 764, Ar1 = 765, RandomWalk = 766, Drift = 767;
constexpr int SignalIdentity = 742, SignalCommon = 746, SignalDiagonal = 743,
              SignalUnrestricted = 744;
constexpr int StateIdentity = 747, StateCommon = 751, StateDiagonal = 748,
              StateUnrestricted = 749;
constexpr int CovarianceNone = 752, CovarianceUnrestricted = 753;
} // namespace autospec

// Clears the record and gives it the sheet's defaults: orders "0", base
// name "c", diagonal variances, no covariance.
void setAutoSpecDefaults(AutoSpecTransfer& record);

// The variance choice of a kind as 0 Identity, 1 Common Diagonal,
// 2 Diagonal, 3 Unrestricted (Diagonal when no button is set).
int autoSpecSignalVariance(const AutoSpecTransfer& record);
int autoSpecStateVariance(const AutoSpecTransfer& record);

// The lines of the specification for the record with the AR order p and
// the MA order q already read.
std::vector<std::string> autoSpecificationLines(const AutoSpecTransfer& record, int p, int q);

// The sheet as the window layer shows it: the record in, what the user left
// in it out; 1 for OK. Without one installed the view answers not
// available.
using AutoSpecSheetFunction = int (*)(AutoSpecTransfer& record);
void installAutoSpecSheet(AutoSpecSheetFunction sheet);
// 1 OK, 2 Cancel; -1 when no sheet is installed.
int runAutoSpecSheet(AutoSpecTransfer& record);
