// ss_spec.cpp - the system matrices: life cycle, value checks and the stationary initial state.
#include "statespace/ss_spec.h"

#include "core/na.h"
#include "core/pending_error.h"

#include <string>

namespace {

void nonPositive(int n, const char* what) {
    const std::string detail = "(" + std::to_string(n) + ") of " + what + " is not allowed";
    raiseErrorArgs(err::NonPositiveNumber, vstring(), vstring(detail.c_str()));
}

void missing(const char* detail) {
    raiseErrorArgs(err::MissingValueFound, vstring(), vstring(detail));
}

void negativeVariance(const char* side, int equation) {
    const std::string detail = std::string("in ") + side + "equation " + std::to_string(equation);
    raiseErrorArgs(err::MissingOrNegativeVariance, vstring(), vstring(detail.c_str()));
}

bool nonzeroVariance(int kind, double value) {
    if (kind == KindNoValue) return false;
    if (kind != KindConstant) return true;
    return !isNA(value) && value != 0;
}

} // namespace

ss_spec::ss_spec(int states, int signals) : nSignals(signals), nStates(states) {
    if (states < 1) nonPositive(states, "states");
    if (signals < 1) {
        clearError();
        nonPositive(signals, "signals");
    }
    if (errorPending()) return;
    const int m = states;
    const int p = signals;
    stateConstant.resize(m);
    transition.resize(m, m);
    stateVariance.resize(m);
    signalConstant.resize(p);
    signalLoading.resize(p, m);
    signalVariance.resize(p);
    crossCovariance.resize(m, p);
    initialMean.resize(m);
    initialVariance.resize(m);
    reset();
}

void ss_spec::reset() {
    if (errorPending()) return;
    for (UpdateVector* v : {&stateConstant, &signalConstant, &initialMean})
        v->cells().resetCells();
    for (UpdateMatrix* v : {&transition, &signalLoading, &crossCovariance})
        v->cells().resetCells();
    for (UpdateTriangularMatrix* v : {&stateVariance, &signalVariance, &initialVariance})
        v->cells().resetCells();
    signalHasVariance.assign(std::size_t(nSignals), 0);
    stateHasVariance.assign(std::size_t(nStates), 0);
    hasCrossCovariance = 0;
    hasNonzeroVariance = 0;
}

void ss_spec::finishSetUp() {
    if (errorPending()) return;
    initialMean.fillUnset(0);
    initialVariance.fillUnset(NA);
    for (UpdateVector* v : {&stateConstant, &signalConstant})
        v->fillUnset(0);
    for (UpdateMatrix* v : {&transition, &signalLoading, &crossCovariance})
        v->fillUnset(0);
    for (UpdateTriangularMatrix* v : {&stateVariance, &signalVariance})
        v->fillUnset(0);
    hasNonzeroVariance = 0;
    for (int i = 0; i < nSignals; ++i) {
        signalHasVariance[std::size_t(i)] =
            nonzeroVariance(signalVariance.cellKind(i, i), signalVariance.value(i, i)) ? 1 : 0;
        if (signalHasVariance[std::size_t(i)]) hasNonzeroVariance = 1;
    }
    for (int i = 0; i < nStates; ++i) {
        stateHasVariance[std::size_t(i)] =
            nonzeroVariance(stateVariance.cellKind(i, i), stateVariance.value(i, i)) ? 1 : 0;
        if (stateHasVariance[std::size_t(i)]) hasNonzeroVariance = 1;
    }
}

int ss_spec::evaluateFormulas() {
    if (errorPending()) return 0;
    int any = 0;
    for (UpdateVector* v : {&stateConstant, &signalConstant, &initialMean})
        any |= v->evaluateFormulas() != 0 ? 1 : 0;
    for (UpdateMatrix* v : {&transition, &signalLoading, &crossCovariance})
        any |= v->evaluateFormulas() != 0 ? 1 : 0;
    for (UpdateTriangularMatrix* v : {&stateVariance, &signalVariance, &initialVariance})
        any |= v->evaluateFormulas() != 0 ? 1 : 0;
    return any;
}

int ss_spec::evaluateFormulasAt(int offset) {
    if (errorPending()) return 0;
    int any = 0;
    for (UpdateVector* v : {&stateConstant, &signalConstant})
        any |= v->evaluateAt(offset) != 0 ? 1 : 0;
    for (UpdateMatrix* v : {&transition, &signalLoading, &crossCovariance})
        any |= v->evaluateAt(offset) != 0 ? 1 : 0;
    for (UpdateTriangularMatrix* v : {&stateVariance, &signalVariance})
        any |= v->evaluateAt(offset) != 0 ? 1 : 0;
    return any;
}

int ss_spec::checkValues(int checkAll) {
    if (errorPending()) return 0;
    const int m = nStates;
    const int p = nSignals;
    const auto scanMatrix = [&](const UpdateMatrix& x, int rows, int cols, const char* detail) {
        if (!checkAll && x.isConstant()) return;
        for (int j = 0; j < cols; ++j)
            for (int i = 0; i < rows; ++i)
                if (isNA(x.value(i, j))) {
                    missing(detail);
                    return;
                }
    };
    const auto scanVector = [&](const UpdateVector& x, int n, const char* detail) {
        if (!checkAll && x.isConstant()) return;
        for (int i = 0; i < n; ++i)
            if (isNA(x.value(i))) {
                missing(detail);
                return;
            }
    };
    const auto scanSymmetric = [&](const UpdateTriangularMatrix& x, int n, const char* detail) {
        if (!checkAll && x.isConstant()) return;
        for (int j = 0; j < n; ++j)
            for (int i = j; i < n; ++i)
                if (isNA(x.value(i, j))) {
                    missing(detail);
                    return;
                }
    };
    scanMatrix(transition, m, m, "in state transition matrix");
    if (!errorPending()) scanVector(stateConstant, m, "in state innovation vector");
    if (!errorPending()) scanSymmetric(stateVariance, m, "in state variance matrix");
    if (!errorPending()) scanVector(initialMean, m, "in initial state vector");
    if (errorPending()) return 0;
    if (checkAll || !stateVariance.isConstant())
        for (int i = 0; i < m && !errorPending(); ++i)
            if (!(stateVariance.value(i, i) >= 0)) negativeVariance("state ", i + 1);
    if (errorPending()) return 0;
    scanMatrix(signalLoading, p, m, "in signal transition matrix");
    if (!errorPending()) scanVector(signalConstant, p, "in signal innovation vector");
    if (!errorPending()) scanSymmetric(signalVariance, p, "in signal variance matrix");
    if (errorPending()) return 0;
    if (checkAll || !signalVariance.isConstant())
        for (int i = 0; i < p && !errorPending(); ++i)
            if (!(signalVariance.value(i, i) >= 0)) negativeVariance("signal ", i + 1);
    if (errorPending()) return 0;
    if (checkAll || !crossCovariance.isConstant()) {
        for (int j = 0; j < p && !errorPending(); ++j)
            for (int i = 0; i < m; ++i) {
                const double g = crossCovariance.value(i, j);
                if (isNA(g)) {
                    missing("in state/signal covariance matrix");
                    break;
                }
                if (g != 0) hasCrossCovariance = 1;
            }
    }
    return errorPending() ? 0 : 1;
}

bool ss_spec::timeInvariant() const {
    return transition.isTimeInvariant() && stateConstant.isTimeInvariant() &&
           stateVariance.isTimeInvariant();
}

int ss_spec::prepareInitialState(int force) {
    if (errorPending()) return 0;
    if (evaluateFormulas() == 0 && force != 1) return 0;
    steadyStateMean();
    steadyStateVariance();
    initialMean.evaluateFormulas();
    initialVariance.evaluateFormulas();
    return errorPending() ? 0 : 1;
}

int ss_spec::steadyStateMean() {
    if (errorPending() || !timeInvariant()) return 0;
    const int m = nStates;
    bool allZero = true;
    for (int i = 0; i < m; ++i)
        if (stateConstant.value(i) != 0) allZero = false;
    if (allZero) {
        for (int i = 0; i < m; ++i)
            initialMean.storeValue(0, i);
        return 1;
    }
    Matrix a(m, m);
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i)
            *a.cellAddress(j, i) = (i == j ? 1.0 : 0.0) - transition.value(i, j);
    a.invertInPlace();
    if (errorPending()) {
        clearError();
        for (int i = 0; i < m; ++i)
            initialMean.storeValue(0, i);
        return 1;
    }
    for (int i = 0; i < m; ++i) {
        double s = 0;
        for (int j = 0; j < m; ++j)
            s += *a.cellAddress(j, i) * stateConstant.value(j);
        initialMean.storeValue(s, i);
    }
    return 1;
}

void ss_spec::setDiffuseVariance() {
    for (int j = 0; j < nStates; ++j)
        for (int i = j; i < nStates; ++i)
            initialVariance.storeValue(i == j ? NA : 0.0, i, j);
}

int ss_spec::steadyStateVariance() {
    if (errorPending() || !timeInvariant()) return 0;
    const int m = nStates;
    const int n = m * m;
    // B = I - T kron T, indexed by vec positions (column-major: q m + r).
    Matrix b(n, n);
    for (int j1 = 0; j1 < m; ++j1)
        for (int i1 = 0; i1 < m; ++i1) {
            const double t1 = transition.value(i1, j1);
            for (int j2 = 0; j2 < m; ++j2)
                for (int i2 = 0; i2 < m; ++i2) {
                    // (T kron T)(i1 m + i2, j1 m + j2) = T(i1, j1) T(i2, j2)
                    const int row = i1 * m + i2;
                    const int col = j1 * m + j2;
                    const double identity = row == col ? 1.0 : 0.0;
                    *b.cellAddress(col, row) = identity - t1 * transition.value(i2, j2);
                }
        }
    b.invertInPlace();
    if (errorPending()) {
        clearError();
        setDiffuseVariance();
        return 1;
    }
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int q = 0; q < m; ++q)
        for (int r = 0; r < m; ++r)
            v[std::size_t(q * m + r)] = stateVariance.value(r, q);
    std::vector<double> w(std::size_t(n), 0.0);
    for (int col = 0; col < n; ++col) {
        const double x = v[std::size_t(col)];
        if (x == 0) continue;
        const double* column = b.cellAddress(col, 0);
        for (int row = 0; row < n; ++row)
            w[std::size_t(row)] += column[row] * x;
    }
    bool usable = true;
    for (int q = 0; q < m; ++q)
        if (!(w[std::size_t(q * m + q)] >= 0)) usable = false;
    if (!usable) {
        setDiffuseVariance();
        return 1;
    }
    for (int q = 0; q < m; ++q)
        for (int r = q; r < m; ++r)
            initialVariance.storeValue(w[std::size_t(q * m + r)], r, q);
    return 1;
}
