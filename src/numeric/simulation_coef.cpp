// simulation_coef.cpp - the factor, the draws and the restore of simulation coefficients.
#include "numeric/simulation_coef.h"

#include "core/pending_error.h"
#include "numeric/random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

SimulationCoef::SimulationCoef(const double* estimates, int n) : coefficient(std::max(n, 0)) {
    if (errorPending() || n <= 0) return;
    base_.assign(estimates, estimates + n);
    std::copy(base_.begin(), base_.end(), elements());
}

SimulationCoef::~SimulationCoef() {
    factor_.reset();
    base_.clear();
}

bool SimulationCoef::setCovariance(const TriangularMatrix& covariance) {
    if (errorPending()) return false;
    factor_.reset();
    const int n = length();
    if (n <= 0 || covariance.rowCount() != n) return false;
    auto made = std::make_unique<TriangularMatrix>(static_cast<const nobject&>(covariance));
    if (errorPending()) {
        clearError();
        return false;
    }
    if (made->choleskyFactor(0, FactorTolerance) != -1) {
        // Not positive definite: the draws stay unavailable, and the
        // caller's work goes on.
        clearError();
        return false;
    }
    const std::int64_t cells = std::int64_t(n) * (n + 1) / 2;
    const double* l = made->cells();
    for (std::int64_t i = 0; i < cells; ++i)
        if (!std::isfinite(l[i])) return false;
    factor_ = std::move(made);
    deviates_.assign(std::size_t(n), 0.0);
    return true;
}

int SimulationCoef::drawSimulatedValues(int /*draw*/) {
    if (errorPending() || factor_ == nullptr) return -1;
    const int n = length();
    drawStandardNormals(deviates_.data(), deviates_.size());
    double* out = elements();
    std::copy(base_.begin(), base_.end(), out);
    // L is packed by columns: column j holds rows j..n-1, so each z_j adds
    // one contiguous run.
    const double* l = factor_->cells();
    for (int j = 0; j < n; ++j) {
        const double z = deviates_[std::size_t(j)];
        for (int i = j; i < n; ++i)
            out[i] += *l++ * z;
    }
    markModified();
    return 0;
}

void SimulationCoef::restoreBaseValues() {
    std::copy(base_.begin(), base_.end(), elements());
    markModified();
}
