// ss_spec.h - the system matrices of a state space model and its default initial state.
//
//   y(t) = c(t) + Z(t) a(t) + e(t),        var e = H(t)
//   a(t) = d(t) + T(t) a(t-1) + u(t),      var u = Q(t), cov(u, e) = G(t)
//
// Each member is an expression matrix (expr/update_matrix.h): its cells are
// numbers or formulas of coefficients and series, evaluated at a stored
// observation plus an offset. Columns of Z and T follow the state equations
// in the order of the text. The default initial state is the stationary
// solution of the state equations when they do not vary over time:
// a0 = (I - T)^-1 d and vec P0 = (I - T kron T)^-1 vec Q; a singular system
// gives a0 = 0 and P0 = 0 with NA (diffuse) on the diagonal.
#pragma once

#include "expr/update_matrix.h"

#include <cstdint>
#include <vector>

class ss_spec {
  public:
    // Error 703 for fewer than one state or signal.
    ss_spec(int states, int signals);
    ss_spec(const ss_spec&) = delete;
    ss_spec& operator=(const ss_spec&) = delete;

    // Every cell unset (NA), every flag 0.
    void reset();
    // After the equations are written: unset cells of a0 become 0, of P0
    // NA, of the seven system members 0; the variance flags are set.
    void finishSetUp();
    // 1 when any member has formulas: all formulas at their observation.
    int evaluateFormulas();
    // 1 when any formula was evaluated: the system members at their stored
    // observation plus the offset.
    int evaluateFormulasAt(int offset);
    // 1 when the values are usable; else 0 with 704 (a missing value) or
    // 705 (a negative variance) pending. Without checkAll only the members
    // whose formulas vary are checked.
    int checkValues(int checkAll);
    // Recomputes a0 and P0 from the stationary solution (when the members
    // have formulas, or with force); 1 when done.
    int prepareInitialState(int force);
    int steadyStateMean();
    int steadyStateVariance();

    int nSignals = 0;
    int nStates = 0;
    UpdateVector stateConstant;           // d
    UpdateMatrix transition;              // T, m x m
    UpdateTriangularMatrix stateVariance; // Q
    UpdateVector signalConstant;          // c
    UpdateMatrix signalLoading;           // Z, p x m
    UpdateTriangularMatrix signalVariance; // H
    UpdateMatrix crossCovariance;         // G, m x p
    UpdateVector initialMean;             // a0
    UpdateTriangularMatrix initialVariance; // P0
    std::vector<std::int16_t> signalHasVariance;
    std::vector<std::int16_t> stateHasVariance;
    int hasCrossCovariance = 0;
    int hasNonzeroVariance = 0;

  private:
    bool timeInvariant() const;
    void setDiffuseVariance();
};
