// simulation_coef.h - the coefficient vector of an estimated object for stochastic simulation.
//
// A SimulationCoef is a coefficient vector (type 43) that keeps, beside its
// cells, the estimates it was made from (the base values) and the lower
// Cholesky factor L of their covariance. A draw sets the cells to
// base + L z, z a vector of standard normal deviates from the engine's one
// random number generator (numeric/random.h), so a seeded run draws the same
// coefficients again; `restoreBaseValues` puts the estimates back. Without a
// factor (no covariance given, or one that is not positive definite within
// the tolerance) a draw answers -1 and changes nothing.
#pragma once

#include "numeric/matrix.h"

#include <memory>
#include <vector>

class SimulationCoef : public coefficient {
  public:
    // The tolerance of the factor's pivot test (TriangularMatrix::choleskyFactor).
    static constexpr double FactorTolerance = 1e-11;

    // n cells holding the estimates, which become the base values; no factor.
    SimulationCoef(const double* estimates, int n);
    SimulationCoef(const SimulationCoef&) = delete;
    SimulationCoef& operator=(const SimulationCoef&) = delete;
    ~SimulationCoef() override;

    // Keeps the lower Cholesky factor of the covariance for the draws. A
    // covariance of another order, with a missing value, or not positive
    // definite within the tolerance sets nothing (a factor set before is
    // dropped) and raises no error; true when the factor was set. Nothing
    // while an error is pending.
    bool setCovariance(const TriangularMatrix& covariance);
    // The cells become the base values plus L z; 0, or -1 (nothing drawn)
    // without a factor or while an error is pending. The draw number is
    // the simulation's repetition; every draw takes fresh deviates.
    int drawSimulatedValues(int draw) override;
    // The cells take the base values again.
    void restoreBaseValues() override;

    // The factor (the lower triangle, packed); null when none is set.
    const TriangularMatrix* factor() const { return factor_.get(); }
    const std::vector<double>& baseValues() const { return base_; }

  private:
    std::vector<double> base_;
    std::unique_ptr<TriangularMatrix> factor_;
    std::vector<double> deviates_;
};
