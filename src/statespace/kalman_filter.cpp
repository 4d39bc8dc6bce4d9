// kalman_filter.cpp - the forward recursion, the log likelihood, the initial state and the
// stored filter moments.
//
// The step works on the system values in place (the holders of ss_spec),
// with full column-major work matrices sized once; the observed signals of
// an observation are addressed through `observedSignals`, so a partly
// missing observation selects rows of Z and columns of G without copying
// them. When no system value changes from one observation to the next and
// the last check raised nothing, the evaluation and the check are done at
// the first observation only.
#include "statespace/kalman_filter.h"

#include "statespace/ss_spec.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "numeric/compensated_sum.h"
#include "numeric/small_symmetric.h"
#include "workfile/member_list.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <new>
#include <string>
#include <type_traits>

namespace {

constexpr double DiffuseFactor = 1e6;
constexpr double CholeskyTolerance = 1e-11;
// ln 2 pi as ln pi + ln 2.
const double Log2Pi = 1.1447298858494002 + 0.6931471805599453;

constexpr std::uint32_t UpdateBits = 0x23e00;
constexpr std::uint32_t ResidualBits = 0x20800;
constexpr std::uint32_t FilteredVarianceBits = 0x23000;
constexpr std::uint32_t SignalVectorBits = 0x8 | 0x40 | 0x80;
constexpr std::uint32_t SignalSymmetricBits = 0x10 | 0x20;
constexpr std::uint32_t ExtendedBits = 0x4000 | 0x8000 | 0x10000;

int bitIndex(std::uint32_t bit) {
    if (bit == 0 || (bit & (bit - 1)) != 0) return -1;
    const int i = std::countr_zero(bit);
    return i < KalmanBit::MomentBits ? i : -1;
}

// The determinant of the packed symmetric s of order q; 0 when it is not
// positive definite (work: q x q twice).
double determinantPacked(const double* s, int q, double* work) {
    if (q == 1) return s[0];
    if (q == 2) return s[0] > 0.0 ? s[0] * s[2] - s[1] * s[1] : 0.0;
    double* full = work;
    double* l = work + q * q;
    kalmankernel::unpack(s, q, full);
    if (!smallsym::cholesky(full, q, l, CholeskyTolerance)) return 0.0;
    double det = 1.0;
    for (int i = 0; i < q; ++i)
        det *= l[i + i * q] * l[i + i * q];
    return det;
}

// x' S x for the packed symmetric s of order q.
double quadPacked(const double* s, const double* x, int q) {
    double diagonal = 0.0, off = 0.0;
    for (int j = 0; j < q; ++j) {
        const double* column = s + kalmankernel::packedIndex(j, j, q);
        diagonal += column[0] * x[j] * x[j];
        for (int i = j + 1; i < q; ++i)
            off += column[i - j] * x[i] * x[j];
    }
    return diagonal + 2.0 * off;
}

// Offsets of the parts of a set of system values (m states, p signals).
struct SystemLayout {
    int c, Z, H, d, T, Q, G, a0, P0, count;
    SystemLayout(int m, int p) {
        c = 0;
        Z = c + p;
        H = Z + p * m;
        d = H + p * p;
        T = d + m;
        Q = T + m * m;
        G = Q + m * m;
        a0 = G + m * p;
        P0 = a0 + m;
        count = P0 + m * m;
    }
};

// The prediction of the step (M states, or m when M is 0), shared by the
// general step, the step of one signal and the likelihood pass, and
// inlined into each (a call per observation costs the small steps dearly):
//   an := d + T a + K v (k gain columns),
//   TP := T P,  Pn := T P T' + Q - KF K' (Q packed, KF the gain times F),
// the lower triangle computed and mirrored.
template <int M>
[[gnu::always_inline]] inline void advanceState(const double* d, const double* T, const double* a,
                                                const double* K, const double* v, int mDynamic,
                                                int k, double* __restrict an) {
    const int m = M > 0 ? M : mDynamic;
    for (int h = 0; h < m; ++h) {
        double x = d[h];
        for (int l = 0; l < m; ++l)
            x += T[h + l * m] * a[l];
        for (int i = 0; i < k; ++i)
            x += K[h + i * m] * v[i];
        an[h] = x;
    }
}

template <int M>
[[gnu::always_inline]] inline void advanceVariance(const double* T, const double* P,
                                                   const double* Q, const double* KF,
                                                   const double* K, int mDynamic, int k,
                                                   double* __restrict TP, double* __restrict Pn) {
    const int m = M > 0 ? M : mDynamic;
    for (int l = 0; l < m; ++l)
        for (int h = 0; h < m; ++h) {
            double x = 0.0;
            for (int j = 0; j < m; ++j)
                x += T[h + j * m] * P[j + l * m];
            TP[h + l * m] = x;
        }
    for (int j = 0; j < m; ++j)
        for (int i = j; i < m; ++i) {
            double x = 0.0;
            for (int l = 0; l < m; ++l)
                x += TP[i + l * m] * T[j + l * m];
            x += Q[kalmankernel::packedIndex(i, j, m)];
            for (int l = 0; l < k; ++l)
                x -= KF[i + l * m] * K[j + l * m];
            Pn[i + j * m] = Pn[j + i * m] = x;
        }
}

// One state and one observed signal without a cross covariance: the next
// variance T^2 P H / F + Q. It equals T^2 (P - P^2 Z^2 / F) + Q, but that
// difference cancels where P dwarfs H (a diffuse start of 1e6 times the
// model's variances keeps only six of H's digits in it); P H / F keeps all.
template <int M>
[[gnu::always_inline]] inline void oneStateVariance(const double* T, const double* P,
                                                    const double* Q, double H, double Fi,
                                                    double* __restrict Pn) {
    if constexpr (M == 1) Pn[0] = T[0] * T[0] * (P[0] * (H * Fi)) + Q[0];
}

// One signal: PZt := P Z' and the innovation variance Z P Z' + H.
template <int M>
[[gnu::always_inline]] inline double oneSignalVariance(const double* P, const double* Z, double H,
                                                      int mDynamic, double* __restrict PZt) {
    const int m = M > 0 ? M : mDynamic;
    double Ff = H;
    for (int h = 0; h < m; ++h) {
        double x = 0.0;
        for (int l = 0; l < m; ++l)
            x += P[h + l * m] * Z[l];
        PZt[h] = x;
        Ff += Z[h] * x;
    }
    return Ff;
}

// One signal: K := T (P Z' / F) + G / F (G only with a cross covariance).
template <int M>
[[gnu::always_inline]] inline void oneSignalGain(const double* T, const double* UG, const double* G,
                                                 double Fi, bool cross, int mDynamic,
                                                 double* __restrict K) {
    const int m = M > 0 ? M : mDynamic;
    for (int h = 0; h < m; ++h) {
        double x = 0.0;
        for (int l = 0; l < m; ++l)
            x += T[h + l * m] * UG[l];
        K[h] = cross ? x + G[h] * Fi : x;
    }
}

} // namespace

namespace kalmankernel {

void pack(const double* full, int q, double* out) {
    int k = 0;
    for (int j = 0; j < q; ++j)
        for (int i = j; i < q; ++i)
            out[k++] = full[i + j * q];
}

void unpack(const double* packed, int q, double* full) {
    int k = 0;
    for (int j = 0; j < q; ++j)
        for (int i = j; i < q; ++i) {
            full[i + j * q] = packed[k];
            full[j + i * q] = packed[k];
            ++k;
        }
}

void sandwich(const double* A, const double* B, int n, const double* base, double* ab,
              double* out) {
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            double x = 0.0;
            for (int l = 0; l < n; ++l)
                x += A[i + l * n] * B[l + j * n];
            ab[i + j * n] = x;
        }
    for (int j = 0; j < n; ++j)
        for (int i = j; i < n; ++i) {
            double x;
            if (base == nullptr) {
                x = 0.0;
                for (int l = 0; l < n; ++l)
                    x += ab[i + l * n] * A[l + j * n];
            } else {
                x = base[i + j * n];
                for (int l = 0; l < n; ++l)
                    x -= ab[i + l * n] * A[l + j * n];
            }
            out[i + j * n] = out[j + i * n] = x;
        }
}

void diagonalRoots(const double* full, int q, double* out) {
    for (int i = 0; i < q; ++i) {
        const double x = full[i + i * q];
        out[i] = isNA(x) ? NA : std::sqrt(std::max(x, 0.0));
    }
}

} // namespace kalmankernel

using kalmankernel::packedIndex;

// ---------------------------------------------------------------------------
// Construction and allocation

kalman_filter::kalman_filter(const Matrix& dataMatrix, ss_spec& system)
    : data(dataMatrix), spec(system) {
    if (errorPending()) return;
    m_ = spec.nStates;
    p_ = spec.nSignals;
    n_ = data.rowCount();
    if (m_ < 1 || p_ < 1 || data.columnCount() != p_) {
        raiseError(err::MatrixSizeMismatch);
        m_ = p_ = n_ = 0;
        return;
    }
    allocate();
    if (errorPending()) return;
    invariant_ = spec.transition.isTimeInvariant() && spec.stateConstant.isTimeInvariant() &&
                 spec.stateVariance.isTimeInvariant() && spec.signalLoading.isTimeInvariant() &&
                 spec.signalConstant.isTimeInvariant() && spec.signalVariance.isTimeInvariant() &&
                 spec.crossCovariance.isTimeInvariant();
    double s = 1.0;
    for (int i = 0; i < m_; ++i) {
        const double q = spec.stateVariance.value(i, i);
        if (!isNA(q)) s = std::max(s, q);
    }
    for (int j = 0; j < p_; ++j) {
        const double h = spec.signalVariance.value(j, j);
        if (!isNA(h)) s = std::max(s, h);
    }
    initialState.fill(0.0);
    initialStateVariance.fill(0.0);
    for (int i = 0; i < m_; ++i)
        initialStateVariance.cells()[packedIndex(i, i, m_)] = DiffuseFactor * s;
    diffuseCount = m_;
}

kalman_filter::~kalman_filter() {
    GlobalErrorHolder holder;
    clearOutputs();
}

void kalman_filter::allocate() {
    clearOutputs();
    const std::size_t m = std::size_t(m_), p = std::size_t(p_);
    try {
        a_.assign(m, 0.0);
        P_.assign(m * m, 0.0);
        aNext_.assign(m, 0.0);
        TP_.assign(m * m, 0.0);
        Pnext_.assign(m * m, 0.0);
        u_.assign(m, 0.0);
        work_.assign(m * p, 0.0);
        predictedSignal_.assign(p, 0.0);
        v_.assign(p, 0.0);
        PZt_.assign(m * p, 0.0);
        Ffull_.assign(p * p, 0.0);
        F_.assign(p * p, 0.0);
        Finv_.assign(p * p, 0.0);
        updateGain_.assign(m * p, 0.0);
        gain_.assign(m * p, 0.0);
        filteredState_.assign(m, 0.0);
        filteredResidual_.assign(p, 0.0);
        filteredVariance_.assign(m * m, 0.0);
        const std::size_t widest = std::max({m * p, m * (m + 1) / 2, p * (p + 1) / 2, m, p});
        packed_.assign(widest, 0.0);
        roots_.assign(std::max(m, p), 0.0);
        chol_.assign(2 * p * p, 0.0);
        diffuse_.assign(m, 0);
        missingCounts.assign(std::size_t(n_), 0);
        observedSignals.resize(p);
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
        return;
    }
    initialState.resize(1, m_, 0.0, 0);
    initialStateVariance.resizePacked(m_, 0.0, 0);
    if (errorPending()) return;

    // The counts in locals: stores through the count array would otherwise
    // reload the sizes at every observation.
    const double* y = data.cells();
    int* counts = missingCounts.data();
    const int n = n_;
    const int signals = p_;
    int valid = 0, partial = 0;
    if (signals == 1) {
        for (int t = 0; t < n; ++t) {
            const int count = isNA(y[t]) ? 1 : 0;
            counts[t] = count;
            valid += 1 - count;
        }
    } else {
        for (int t = 0; t < n; ++t) {
            int count = 0;
            for (int s = 0; s < signals; ++s)
                if (isNA(y[std::size_t(s) * std::size_t(n) + std::size_t(t)])) ++count;
            counts[t] = count;
            if (count < signals) ++valid;
            if (count > 0 && count < signals) ++partial;
        }
    }
    validObs = valid;
    partialObs = partial;
    for (int s = 0; s < p_; ++s)
        observedSignals[std::size_t(s)] = s;
    observedCount = p_;
    spec.prepareInitialState(1);
}

// ---------------------------------------------------------------------------
// Initial state

void kalman_filter::setInitialState(const Vector& mean, const TriangularMatrix& variance,
                                    int scaleByVariances) {
    if (errorPending()) return;
    stale = 1;
    ++runCount_;
    const int m = m_;
    if (mean.cellCount() < m || variance.rowCount() != m) {
        raiseError(err::MatrixSizeError);
        return;
    }
    double* a0 = initialState.cells();
    for (int i = 0; i < m; ++i)
        a0[i] = mean.cells()[i];
    double s = 1.0;
    if (scaleByVariances == 1) {
        for (int i = 0; i < m; ++i) {
            const double q = spec.stateVariance.value(i, i);
            if (!isNA(q)) s = std::max(s, q);
        }
        for (int j = 0; j < p_; ++j) {
            const double h = spec.signalVariance.value(j, j);
            if (!isNA(h)) s = std::max(s, h);
        }
    }
    const double* given = variance.cells();
    diffuseCount = 0;
    for (int i = 0; i < m; ++i) {
        diffuse_[std::size_t(i)] = isNA(given[packedIndex(i, i, m)]) ? 1 : 0;
        diffuseCount += diffuse_[std::size_t(i)];
    }
    double* p0 = initialStateVariance.cells();
    for (int i = 0; i < m; ++i) {
        const bool di = diffuse_[std::size_t(i)] != 0;
        p0[packedIndex(i, i, m)] = di ? DiffuseFactor * s : given[packedIndex(i, i, m)];
        for (int j = 0; j < i; ++j)
            p0[packedIndex(i, j, m)] =
                di || diffuse_[std::size_t(j)] ? 0.0 : given[packedIndex(i, j, m)];
    }
    for (int i = 0; i < m && !errorPending(); ++i) {
        if (isNA(a0[i])) {
            const std::string detail = "in initial state element" + std::to_string(i + 1);
            raiseErrorArgs(err::MissingValueFound, vstring(), vstring(detail.c_str()));
            break;
        }
        for (int j = 0; j <= i; ++j) {
            const double x = p0[packedIndex(i, j, m)];
            if (isNA(x) || (j == i && x < 0)) {
                const std::string detail = "in initial state covariance element (" +
                                           std::to_string(i + 1) + "," + std::to_string(j + 1) +
                                           ")";
                raiseErrorArgs(err::MissingOrNegativeVariance, vstring(), vstring(detail.c_str()));
                break;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The recursion

void kalman_filter::run(std::uint32_t mask) {
    if (errorPending()) return;
    if ((mask & ~outputMask) == 0 && stale == 0) return;
    setStatusLineText("Running Kalman filter...");
    runRange(mask, 0, n_);
}

void kalman_filter::runRange(std::uint32_t mask, int first, int last) {
    if (errorPending()) return;
    requestOutputs(mask, n_);
    runObservations(first, last);
}

void kalman_filter::runObservations(int first, int last) {
    // A filter whose construction failed has no system to run.
    if (errorPending() || m_ < 1) return;
    first = std::clamp(first, 0, n_);
    last = std::clamp(last, first, n_);
    start(first);
    const int interval = 10000 / m_;
    for (int t = first; t < last && !errorPending(); ++t) {
        if ((interval == 0 || t % interval == 0) && pumpMessages() != 0) break;
        step(t);
    }
    clearStatusLine();
    if (!errorPending()) {
        stale = 0;
        ++runCount_;
    } else {
        // The moments of a run broken off are incomplete: the next request
        // runs again whatever its bits.
        stale = 1;
    }
}

void kalman_filter::start(int first) {
    const int m = m_;
    std::copy_n(initialState.cells(), m, a_.data());
    kalmankernel::unpack(initialStateVariance.cells(), m, P_.data());
    moments_.store(KalmanBit::PredState, first, a_.data(), m);
    moments_.storePacked(KalmanBit::PredStateCov, first, P_.data(), m);
    moments_.storeRoots(KalmanBit::PredStateSe, first, P_.data(), m);
}

void kalman_filter::prepareSystem(int t, bool clearAlways) {
    if (errorPending()) return;
    if (t != 0 && invariant_ && checkedClean_) return;
    spec.evaluateFormulasAt(t);
    spec.checkValues(t == 0 ? 1 : 0);
    checkedClean_ = !errorPending();
    const int code = pendingErrorCode();
    if ((code == err::MissingValueFound || code == err::MissingOrNegativeVariance) &&
        (clearAlways || missingCounts[std::size_t(t)] > 0))
        clearError();
}

void kalman_filter::prepareObservation(int t) {
    if (errorPending()) return;
    prepareSystem(t, false);
    if (!errorPending() && partialObs > 0) mapObservedSignals(t);
}

void kalman_filter::mapObservedSignals(int t) {
    if (errorPending() || t < 0 || t >= n_) return;
    const int missing = missingCounts[std::size_t(t)];
    if (missing > 0 && missing < p_) {
        const double* y = data.cells() + t;
        int k = 0;
        for (int s = 0; s < p_; ++s)
            if (!isNA(y[std::size_t(s) * std::size_t(n_)])) observedSignals[std::size_t(k++)] = s;
        observedCount = k;
        for (int i = k; i < p_; ++i)
            observedSignals[std::size_t(i)] = -1;
    } else {
        for (int s = 0; s < p_; ++s)
            observedSignals[std::size_t(s)] = s;
        observedCount = p_;
    }
}

int kalman_filter::observedAt(int t) const {
    const int missing = missingCounts[std::size_t(t)];
    return missing > 0 && missing < p_ ? p_ - missing : p_;
}

void kalman_filter::step(int t) {
    if (p_ == 1) {
        switch (m_) {
        case 1:
            stepOneSignal<1>(t);
            return;
        case 2:
            stepOneSignal<2>(t);
            return;
        case 3:
            stepOneSignal<3>(t);
            return;
        default:
            stepOneSignal<0>(t);
            return;
        }
    }
    prepareObservation(t);
    if (errorPending()) return;
    const int m = m_, p = p_, k = observedCount;
    const std::size_t n = std::size_t(n_);
    const bool allMissing = missingCounts[std::size_t(t)] == p;
    const double* Z = spec.signalLoading.values.cells();   // p x m
    const double* c = spec.signalConstant.values.cells();  // p
    const double* H = spec.signalVariance.values.cells();  // packed p
    const double* T = spec.transition.values.cells();      // m x m
    const double* d = spec.stateConstant.values.cells();   // m
    const double* Q = spec.stateVariance.values.cells();   // packed m
    const double* G = spec.crossCovariance.values.cells(); // m x p
    const int* obs = observedSignals.data();
    const double* y = data.cells() + t;
    double* a = a_.data();
    double* P = P_.data();
    double* yhat = predictedSignal_.data();
    double* v = v_.data();
    double* PZt = PZt_.data();
    double* Ff = Ffull_.data();
    double* F = F_.data();
    double* Fi = Finv_.data();
    double* UG = updateGain_.data();
    double* K = gain_.data();

    // Innovation.
    for (int s = 0; s < p; ++s) {
        double x = c[s];
        for (int j = 0; j < m; ++j)
            x += Z[s + j * p] * a[j];
        yhat[s] = x;
    }
    moments_.store(KalmanBit::PredSignal, t, yhat, p);
    if (allMissing) {
        std::fill_n(v, p, 0.0);
    } else {
        for (int i = 0; i < k; ++i)
            v[i] = y[std::size_t(obs[i]) * n] - yhat[obs[i]];
    }
    moments_.store(KalmanBit::PredErr, t, v, k);

    for (int s = 0; s < p; ++s)
        for (int h = 0; h < m; ++h) {
            double x = 0.0;
            for (int l = 0; l < m; ++l)
                x += P[h + l * m] * Z[s + l * p];
            PZt[h + s * m] = x;
        }
    for (int u = 0; u < p; ++u)
        for (int s = u; s < p; ++s) {
            double x = 0.0;
            for (int h = 0; h < m; ++h)
                x += Z[s + h * p] * PZt[h + u * m];
            x += H[packedIndex(s, u, p)];
            Ff[s + u * p] = Ff[u + s * p] = x;
        }
    if (allMissing) {
        std::fill_n(F, k * k, 0.0);
        std::fill_n(Fi, k * k, 0.0);
        std::fill_n(UG, m * k, 0.0);
    } else {
        for (int j = 0; j < k; ++j)
            for (int i = 0; i < k; ++i)
                F[i + j * k] = Ff[obs[i] + obs[j] * p];
        if (!smallsym::invert(F, k, Fi, chol_.data(), CholeskyTolerance)) {
            raiseError(err::NearSingularMatrix);
            return;
        }
        for (int i = 0; i < k; ++i)
            for (int h = 0; h < m; ++h) {
                double x = 0.0;
                for (int j = 0; j < k; ++j)
                    x += PZt[h + obs[j] * m] * Fi[j + i * k];
                UG[h + i * m] = x;
            }
    }
    moments_.storePacked(KalmanBit::PredSignalCov, t, Ff, p);
    moments_.storeRoots(KalmanBit::PredSignalSe, t, Ff, p);
    moments_.storePacked(KalmanBit::PredErrCov, t, F, k);
    moments_.storePacked(KalmanBit::PredErrCovInv, t, Fi, k);
    if (outputMask & (KalmanBit::PredErrSe | KalmanBit::PredErrStd)) {
        double* sd = roots_.data();
        kalmankernel::diagonalRoots(F, k, sd);
        moments_.store(KalmanBit::PredErrSe, t, sd, k);
        if (outputMask & KalmanBit::PredErrStd) {
            double* z = packed_.data();
            for (int i = 0; i < k; ++i)
                z[i] = isNA(sd[i]) || !(sd[i] > 0.0) ? NA : v[i] / sd[i];
            moments_.store(KalmanBit::PredErrStd, t, z, k);
        }
    }
    for (int i = 0; i < k; ++i)
        for (int h = 0; h < m; ++h) {
            double x = 0.0;
            for (int l = 0; l < m; ++l)
                x += T[h + l * m] * UG[l + i * m];
            K[h + i * m] = x;
        }
    if (spec.hasCrossCovariance)
        for (int i = 0; i < k; ++i)
            for (int h = 0; h < m; ++h) {
                double x = 0.0;
                for (int j = 0; j < k; ++j)
                    x += G[h + obs[j] * m] * Fi[j + i * k];
                K[h + i * m] += x;
            }
    moments_.store(KalmanBit::CurrGain, t, K, m * k);

    // Update.
    if (outputMask & UpdateBits) {
        double* u = u_.data();
        double* fs = filteredState_.data();
        for (int h = 0; h < m; ++h) {
            double x = 0.0;
            for (int i = 0; i < k; ++i)
                x += UG[h + i * m] * v[i];
            u[h] = x;
            fs[h] = a[h] + x;
        }
        moments_.store(KalmanBit::PredStateErr, t, u, m);
        moments_.store(KalmanBit::CurrState, t, fs, m);
        if (outputMask & ResidualBits) {
            double* fr = filteredResidual_.data();
            for (int s = 0; s < p; ++s) {
                const double ys = y[std::size_t(s) * n];
                if (isNA(ys)) {
                    fr[s] = NA;
                    continue;
                }
                double x = c[s];
                for (int j = 0; j < m; ++j)
                    x += Z[s + j * p] * fs[j];
                fr[s] = ys - x;
            }
            moments_.store(KalmanBit::CurrErr, t, fr, p);
        }
        if (outputMask & FilteredVarianceBits) {
            double* UF = work_.data(); // UG F, m x k
            for (int i = 0; i < k; ++i)
                for (int h = 0; h < m; ++h) {
                    double x = 0.0;
                    for (int j = 0; j < k; ++j)
                        x += UG[h + j * m] * F[j + i * k];
                    UF[h + i * m] = x;
                }
            double* FV = filteredVariance_.data();
            for (int j = 0; j < m; ++j)
                for (int i = j; i < m; ++i) {
                    double x = P[i + j * m];
                    for (int l = 0; l < k; ++l)
                        x -= UF[i + l * m] * UG[j + l * m];
                    FV[i + j * m] = FV[j + i * m] = x;
                }
            moments_.storePacked(KalmanBit::CurrStateCov, t, FV, m);
            moments_.storeRoots(KalmanBit::CurrStateSe, t, FV, m);
        }
    }

    // Prediction.
    advanceState<0>(d, T, a, K, v, m, k, aNext_.data());
    double* KF = work_.data(); // K F, m x k
    for (int i = 0; i < k; ++i)
        for (int h = 0; h < m; ++h) {
            double x = 0.0;
            for (int j = 0; j < k; ++j)
                x += K[h + j * m] * F[j + i * k];
            KF[h + i * m] = x;
        }
    advanceVariance<0>(T, P, Q, KF, K, m, k, TP_.data(), Pnext_.data());
    a_.swap(aNext_);
    P_.swap(Pnext_);
    moments_.store(KalmanBit::PredState, t + 1, a_.data(), m);
    moments_.storePacked(KalmanBit::PredStateCov, t + 1, P_.data(), m);
    moments_.storeRoots(KalmanBit::PredStateSe, t + 1, P_.data(), m);
}

// The step of one signal: k is 1 (F, its inverse and the gains are
// scalars and vectors), and with M > 0 the state loops have fixed lengths.
template <int M> void kalman_filter::stepOneSignal(int t) {
    prepareObservation(t);
    if (errorPending()) return;
    const int m = M > 0 ? M : m_;
    const bool allMissing = missingCounts[std::size_t(t)] == 1;
    const double* Z = spec.signalLoading.values.cells(); // 1 x m
    const double c = spec.signalConstant.values.cells()[0];
    const double H = spec.signalVariance.values.cells()[0];
    const double* T = spec.transition.values.cells();
    const double* d = spec.stateConstant.values.cells();
    const double* Q = spec.stateVariance.values.cells();
    const double* G = spec.crossCovariance.values.cells(); // m x 1
    const double y = data.cells()[t];
    double* a = a_.data();
    double* P = P_.data();
    double* PZt = PZt_.data();
    double* UG = updateGain_.data();
    double* K = gain_.data();
    const std::uint32_t mask = outputMask;

    double yhat = c;
    for (int j = 0; j < m; ++j)
        yhat += Z[j] * a[j];
    const double v = allMissing ? 0.0 : y - yhat;
    const double Ff = oneSignalVariance<M>(P, Z, H, m, PZt);
    double F = 0.0, Fi = 0.0;
    if (allMissing) {
        for (int h = 0; h < m; ++h)
            UG[h] = 0.0;
    } else {
        F = Ff;
        if (isNA(F) || F == 0.0) {
            raiseError(err::NearSingularMatrix);
            return;
        }
        Fi = 1.0 / F;
        for (int h = 0; h < m; ++h)
            UG[h] = PZt[h] * Fi;
    }
    v_[0] = v;
    Ffull_[0] = Ff;
    F_[0] = F;
    Finv_[0] = Fi;
    predictedSignal_[0] = yhat;
    if (mask & 0xff) {
        moments_.store(KalmanBit::PredSignal, t, &yhat, 1);
        moments_.store(KalmanBit::PredSignalCov, t, &Ff, 1);
        moments_.storeRoots(KalmanBit::PredSignalSe, t, &Ff, 1);
        moments_.store(KalmanBit::PredErr, t, &v, 1);
        moments_.store(KalmanBit::PredErrCov, t, &F, 1);
        moments_.store(KalmanBit::PredErrCovInv, t, &Fi, 1);
        if (mask & (KalmanBit::PredErrSe | KalmanBit::PredErrStd)) {
            double sd;
            kalmankernel::diagonalRoots(&F, 1, &sd);
            moments_.store(KalmanBit::PredErrSe, t, &sd, 1);
            const double z = isNA(sd) || !(sd > 0.0) ? NA : v / sd;
            moments_.store(KalmanBit::PredErrStd, t, &z, 1);
        }
    }
    oneSignalGain<M>(T, UG, G, Fi, spec.hasCrossCovariance != 0, m, K);
    moments_.store(KalmanBit::CurrGain, t, K, m);

    if (mask & UpdateBits) {
        double* u = u_.data();
        double* fs = filteredState_.data();
        for (int h = 0; h < m; ++h) {
            u[h] = UG[h] * v;
            fs[h] = a[h] + u[h];
        }
        moments_.store(KalmanBit::PredStateErr, t, u, m);
        moments_.store(KalmanBit::CurrState, t, fs, m);
        if (mask & ResidualBits) {
            double x = c;
            for (int j = 0; j < m; ++j)
                x += Z[j] * fs[j];
            filteredResidual_[0] = isNA(y) ? NA : y - x;
            moments_.store(KalmanBit::CurrErr, t, filteredResidual_.data(), 1);
        }
        if (mask & FilteredVarianceBits) {
            double* FV = filteredVariance_.data();
            for (int j = 0; j < m; ++j)
                for (int i = j; i < m; ++i)
                    FV[i + j * m] = FV[j + i * m] = P[i + j * m] - UG[i] * F * UG[j];
            moments_.storePacked(KalmanBit::CurrStateCov, t, FV, m);
            moments_.storeRoots(KalmanBit::CurrStateSe, t, FV, m);
        }
    }

    advanceState<M>(d, T, a, K, &v, m, 1, aNext_.data());
    double* KF = work_.data(); // K F
    for (int h = 0; h < m; ++h)
        KF[h] = K[h] * F;
    advanceVariance<M>(T, P, Q, KF, K, m, 1, TP_.data(), Pnext_.data());
    if (!allMissing && spec.hasCrossCovariance == 0)
        oneStateVariance<M>(T, P, Q, H, Fi, Pnext_.data());
    a_.swap(aNext_);
    P_.swap(Pnext_);
    if (mask & ExtendedBits) {
        moments_.store(KalmanBit::PredState, t + 1, a_.data(), m);
        moments_.storePacked(KalmanBit::PredStateCov, t + 1, P_.data(), m);
        moments_.storeRoots(KalmanBit::PredStateSe, t + 1, P_.data(), m);
    }
}

void kalman_filter::predictSignal(const double* state, double* out) const {
    const double* Z = spec.signalLoading.values.cells();
    const double* c = spec.signalConstant.values.cells();
    for (int s = 0; s < p_; ++s) {
        double x = c[s];
        for (int j = 0; j < m_; ++j)
            x += Z[s + j * p_] * state[j];
        out[s] = x;
    }
}

void kalman_filter::predictState(const double* state, double* out) const {
    const double* T = spec.transition.values.cells();
    const double* d = spec.stateConstant.values.cells();
    for (int h = 0; h < m_; ++h) {
        double x = d[h];
        for (int l = 0; l < m_; ++l)
            x += T[h + l * m_] * state[l];
        out[h] = x;
    }
}

// ---------------------------------------------------------------------------
// Log likelihood

double kalman_filter::logLikelihood(Vector* contributions) {
    if (errorPending() || m_ < 1) return NA;
    const std::uint32_t storedBits = KalmanBit::PredErr | KalmanBit::PredErrCovInv;
    const int useStored = (outputMask & storedBits) == storedBits && stale == 0 ? 1 : 0;
    const auto fastPass = [this](double* terms, TermSum& total) {
        switch (m_) {
        case 1:
            return likelihoodOneSignal<1>(terms, total, NoAfterStep(), nullptr, 0, nullptr);
        case 2:
            return likelihoodOneSignal<2>(terms, total, NoAfterStep(), nullptr, 0, nullptr);
        case 3:
            return likelihoodOneSignal<3>(terms, total, NoAfterStep(), nullptr, 0, nullptr);
        default:
            return 0;
        }
    };
    return sumTerms(contributions, useStored, NoAfterStep(), fastPass);
}

// The sum of the likelihood terms, compensated: the likelihood's resolution
// is the optimiser's at a tight criterion, and a plain running sum rounds
// at every term.
struct kalman_filter::TermSum : CompensatedSum {
    bool failed = false;
    double value() const { return failed || isNA(sum) ? -DBL_MAX : total(); }
};

bool kalman_filter::likelihoodAndErrorSums(double& likelihood, kalmankernel::ErrorSums& sums) {
    if (errorPending() || m_ < 1 || m_ > 3 || p_ != 1 || !invariant_) return false;
    setStatusLineText("Running Kalman filter...");
    start(0);
    TermSum total;
    // The standardized error as the step stores it (@PRED_ERRSTD).
    sums = kalmankernel::ErrorSums();
    const double* y = data.cells();
    const auto standardize = [&sums, y](int t, double v, double F) {
        double sd;
        kalmankernel::diagonalRoots(&F, 1, &sd);
        sums.add(y[t], isNA(sd) || !(sd > 0.0) ? NA : v / sd);
    };
    int done = 0;
    switch (m_) {
    case 1:
        done = likelihoodOneSignal<1>(nullptr, total, standardize, nullptr, 0, nullptr);
        break;
    case 2:
        done = likelihoodOneSignal<2>(nullptr, total, standardize, nullptr, 0, nullptr);
        break;
    default:
        done = likelihoodOneSignal<3>(nullptr, total, standardize, nullptr, 0, nullptr);
        break;
    }
    clearStatusLine();
    if (errorPending() || done < n_) return false;
    likelihood = total.value();
    return true;
}

template <class AfterStep, class FastPass>
double kalman_filter::sumTerms(Vector* contributions, int useStored, AfterStep afterStep,
                               FastPass fastPass) {
    double* terms = nullptr;
    if (contributions != nullptr) {
        if (contributions->cellCount() < n_ + 1) {
            raiseError(err::MatrixSizeMismatch);
            return NA;
        }
        terms = contributions->cells();
        std::fill_n(terms, n_ + 1, NA);
        terms[0] = 0.0;
    }
    // A pass that recomputes stores nothing: the filter stays stale, and the
    // moments a run stored for the same initial state stay as they were.
    const std::uint32_t storedMask = outputMask;
    if (useStored == 0) {
        outputMask = 0;
        start(0);
    }
    TermSum total;
    // The pass in registers where it applies; the general step goes on
    // from where it stops.
    int t = useStored == 0 && p_ == 1 && invariant_ ? fastPass(terms, total) : 0;
    const int interval = 1000 / (m_ * m_);
    for (; t < n_ && !errorPending(); ++t) {
        if ((interval == 0 || t % interval == 0) && pumpMessages() != 0) break;
        bool failed = false;
        const double term = logLikelihoodAt(t, useStored, failed);
        if (errorPending()) break;
        if (terms != nullptr) terms[t + 1] = term;
        if (failed)
            total.failed = true;
        else if (missingCounts[std::size_t(t)] < p_)
            total.add(term);
        afterStep(t, failed);
    }
    outputMask = storedMask;
    // A break stops the sum part way: no likelihood then.
    if (errorPending()) return NA;
    return total.value();
}

// The likelihood pass of one signal and a time-invariant system that stores
// nothing, with the scores of k coefficients when asked (k > 0, the
// derivative state in dState_ and dVariance_ as logLikelihoodScores set it
// up): the step of stepOneSignal<M>, the score update of scoreStep<M> and
// the term of logLikelihoodAt with the same operations in the same order,
// on state held in registers. Once the variance recursion reaches its fixed
// point (P(t + 1), and every derivative of it, equal to the last bit to
// those of t, or of one of the CycleLimit - 1 observations before t where
// the last bits run through a short cycle) F, its inverse, the gain, the
// log of the inverse and the derivatives of F and of the gain repeat the
// cycle's values until an observation without its signal, so only the
// state, the innovation and their derivatives are computed there. Returns
// the observations done: n, or fewer where the first evaluation of the
// system raised an error or a term cannot be formed (the general pass then
// goes on from there, with the state and its derivatives where they are).
template <int M, class Sink>
int kalman_filter::likelihoodOneSignal(double* terms, TermSum& total, Sink sink,
                                       const double* derivatives, int k, double* const* scores) {
    prepareSystem(0, false);
    if (errorPending() || !checkedClean_) {
        clearError();
        return 0;
    }
    constexpr int m = M;
    const SystemLayout at(m, 1);
    const double* Zp = spec.signalLoading.values.cells();
    const double c = spec.signalConstant.values.cells()[0];
    const double H = spec.signalVariance.values.cells()[0];
    const double* Tp = spec.transition.values.cells();
    const double* dp = spec.stateConstant.values.cells();
    const double* Qp = spec.stateVariance.values.cells();
    const double* Gp = spec.crossCovariance.values.cells();
    const bool cross = spec.hasCrossCovariance != 0;
    double Z[m], T[m * m], d[m], G[m], a[m], P[m * m];
    for (int h = 0; h < m; ++h) {
        Z[h] = Zp[h];
        d[h] = dp[h];
        G[h] = Gp[h];
        a[h] = a_[std::size_t(h)];
        for (int l = 0; l < m; ++l) {
            T[h + l * m] = Tp[h + l * m];
            P[h + l * m] = P_[std::size_t(h + l * m)];
        }
    }
    const double* y = data.cells();
    const int* missing = missingCounts.data();
    const int interval = 1000 / (m * m);
    // A phase of the settled recursion: its variance and the values read
    // from it; per coefficient (k of them) the derivative of the variance
    // in dVariance_'s layout and, after it, dF and dK (scoreUpdate's record).
    struct Phase {
        double P[m * m];
        double F, Fi, logFi, K[m];
        double* dP;
        double* record;
    };
    const std::size_t derivativeVariance = std::size_t(k) * std::size_t(m * m);
    const std::size_t perPhase = derivativeVariance + std::size_t(k) * std::size_t(m + 1);
    // The phases of the last observed observations, in a ring (the newest
    // at `newest`, `kept` of them since the last observation without its
    // signal), and the phase of an observation without it.
    constexpr int CycleLimit = 8;
    try {
        phaseWork_.assign(std::size_t(CycleLimit + 1) * perPhase, 0.0);
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
        return 0;
    }
    Phase ring[CycleLimit] = {}, unobserved = {};
    for (int i = 0; i <= CycleLimit; ++i) {
        Phase& x = i < CycleLimit ? ring[i] : unobserved;
        x.dP = phaseWork_.data() + std::size_t(i) * perPhase;
        x.record = x.dP + derivativeVariance;
    }
    int newest = CycleLimit - 1, kept = 0;
    // The settled recursion: its phases in order, period of them in the ring.
    const Phase* cycle[CycleLimit] = {};
    double* dA = dState_.data();
    double* dV = dVariance_.data();
    const char* parts = movesVariance_.data();
    int period = 0, phase = 0;
    double F = 0.0, Fi = 0.0, K[m] = {};
    int t = 0;
    for (; t < n_; ++t) {
        if ((interval == 0 || t % interval == 0) && pumpMessages() != 0) break;
        const bool allMissing = missing[t] == 1;
        if (period > 0 && !allMissing) {
            const Phase& now = *cycle[phase];
            phase = phase + 1 == period ? 0 : phase + 1;
            double yhat = c;
            for (int j = 0; j < m; ++j)
                yhat += Z[j] * a[j];
            const double v = y[t] - yhat;
            const double term = (now.logFi - Log2Pi - (0.0 + now.Fi * v * v)) * 0.5;
            if (terms != nullptr) terms[t + 1] = term;
            total.add(term);
            sink(t, v, now.F);
            for (int j = 0; j < k; ++j) {
                // scoreUpdate's state part, with dF and dK of the phase.
                const double* D = derivatives + std::size_t(j) * std::size_t(at.count);
                const double* dZ = D + at.Z;
                const double* dd = D + at.d;
                const double* dT = D + at.T;
                const bool withZ = (parts[j] & MovesLoading) != 0;
                const bool withT = (parts[j] & MovesTransition) != 0;
                const double* r = now.record + std::size_t(j) * std::size_t(m + 1);
                const double dF = r[0];
                const double* dK = r + 1;
                double* da = dA + std::size_t(j) * std::size_t(m);
                double dv = -D[at.c];
                for (int h = 0; h < m; ++h)
                    dv -= Z[h] * da[h];
                if (withZ)
                    for (int h = 0; h < m; ++h)
                        dv -= dZ[h] * a[h];
                scores[j][t] = -0.5 * now.Fi * (dF * (1.0 - v * v * now.Fi) + 2.0 * v * dv);
                double an[m];
                for (int h = 0; h < m; ++h) {
                    double x = dd[h] + dK[h] * v + now.K[h] * dv;
                    for (int l = 0; l < m; ++l)
                        x += T[h + l * m] * da[l];
                    if (withT)
                        for (int l = 0; l < m; ++l)
                            x += dT[h + l * m] * a[l];
                    an[h] = x;
                }
                for (int h = 0; h < m; ++h)
                    da[h] = an[h];
            }
            double an[m];
            advanceState<M>(d, T, a, now.K, &v, m, 1, an);
            for (int h = 0; h < m; ++h)
                a[h] = an[h];
            continue;
        }
        if (allMissing) sink(t, 0.0, 0.0);
        if (period > 0) {
            // An observation without its signal leaves the settled recursion
            // at the variances of its phase.
            std::copy_n(cycle[phase]->P, m * m, P);
            std::copy_n(cycle[phase]->dP, derivativeVariance, dV);
            period = 0;
            phase = 0;
        }
        Phase& here = allMissing ? unobserved : ring[(newest + 1) % CycleLimit];
        double yhat = c;
        for (int j = 0; j < m; ++j)
            yhat += Z[j] * a[j];
        const double v = allMissing ? 0.0 : y[t] - yhat;
        double PZt[m], UG[m];
        const double Ff = oneSignalVariance<M>(P, Z, H, m, PZt);
        if (allMissing) {
            F = Fi = 0.0;
            for (int h = 0; h < m; ++h)
                UG[h] = 0.0;
        } else {
            F = Ff;
            if (isNA(F) || F == 0.0) break; // the general pass takes it from here
            Fi = 1.0 / F;
            // A term that cannot be formed: the general pass goes on.
            if (!(Fi > 0.0)) break;
            for (int h = 0; h < m; ++h)
                UG[h] = PZt[h] * Fi;
        }
        oneSignalGain<M>(T, UG, G, Fi, cross, m, K);
        double an[m], KF[m], TP[m * m], Pn[m * m];
        advanceState<M>(d, T, a, K, &v, m, 1, an);
        for (int h = 0; h < m; ++h)
            KF[h] = K[h] * F;
        advanceVariance<M>(T, P, Qp, KF, K, m, 1, TP, Pn);
        if (!allMissing && !cross) oneStateVariance<M>(T, P, Qp, H, Fi, Pn);
        std::copy_n(P, m * m, here.P);
        std::copy_n(dV, derivativeVariance, here.dP);
        if (k > 0)
            scoreUpdate<M>(t, derivatives, k, scores, m, Z, T, a, P, TP, PZt, K,
                           allMissing ? 0.0 : v, Fi, !allMissing, here.record);
        if (!allMissing) {
            // The term of logLikelihoodAt for one observed signal.
            const double lf = std::log(Fi);
            const double term = (lf - Log2Pi - (0.0 + Fi * v * v)) * 0.5;
            if (terms != nullptr) terms[t + 1] = term;
            total.add(term);
            sink(t, v, F);
            here.F = F;
            here.Fi = Fi;
            here.logFi = lf;
            std::copy_n(K, m, here.K);
            newest = (newest + 1) % CycleLimit;
            kept = std::min(kept + 1, CycleLimit);
            // The next variances repeat those of `lag` observations back:
            // from here the recursion runs through the same values, the
            // phases of the lag observations up to t over and over.
            const auto repeats = [&](const Phase& x) {
                return std::equal(Pn, Pn + m * m, x.P) &&
                       std::equal(dV, dV + derivativeVariance, x.dP);
            };
            for (int lag = 1; lag <= kept; ++lag) {
                const int first = (newest - lag + 1 + CycleLimit) % CycleLimit;
                if (!repeats(ring[first])) continue;
                for (int i = 0; i < lag; ++i) cycle[i] = &ring[(first + i) % CycleLimit];
                period = lag;
                break;
            }
        } else {
            kept = 0;
        }
        for (int h = 0; h < m; ++h) {
            a[h] = an[h];
            for (int l = 0; l < m; ++l)
                P[h + l * m] = Pn[h + l * m];
        }
    }
    if (period > 0) {
        std::copy_n(cycle[phase]->P, m * m, P);
        std::copy_n(cycle[phase]->dP, derivativeVariance, dV);
    }
    for (int h = 0; h < m; ++h) {
        a_[std::size_t(h)] = a[h];
        for (int l = 0; l < m; ++l)
            P_[std::size_t(h + l * m)] = P[h + l * m];
    }
    return t;
}

// ---------------------------------------------------------------------------
// Scores

namespace {


void unpackInto(const double* packed, int q, double* full) {
    kalmankernel::unpack(packed, q, full);
}

} // namespace

int kalman_filter::systemValueCount() const {
    return SystemLayout(m_, p_).count;
}

void kalman_filter::systemValues(double* out) {
    if (errorPending() || m_ < 1) return;
    const int m = m_, p = p_;
    const SystemLayout at(m, p);
    spec.evaluateFormulasAt(0);
    if (errorPending()) return;
    std::copy_n(spec.signalConstant.values.cells(), p, out + at.c);
    std::copy_n(spec.signalLoading.values.cells(), p * m, out + at.Z);
    unpackInto(spec.signalVariance.values.cells(), p, out + at.H);
    std::copy_n(spec.stateConstant.values.cells(), m, out + at.d);
    std::copy_n(spec.transition.values.cells(), m * m, out + at.T);
    unpackInto(spec.stateVariance.values.cells(), m, out + at.Q);
    std::copy_n(spec.crossCovariance.values.cells(), m * p, out + at.G);
    std::copy_n(initialState.cells(), m, out + at.a0);
    unpackInto(initialStateVariance.cells(), m, out + at.P0);
}

double kalman_filter::logLikelihoodScores(const double* derivatives, int k, double* const* scores,
                                          Vector* contributions) {
    if (errorPending() || m_ < 1) return NA;
    if (!scoresApply() || k < 1) {
        raiseError(err::InternalError);
        return NA;
    }
    const int m = m_;
    const SystemLayout at(m, p_);
    try {
        dState_.assign(std::size_t(k) * std::size_t(m), 0.0);
        dVariance_.assign(std::size_t(k) * std::size_t(m * m), 0.0);
        dWork_.assign(std::size_t(4 * m + 2 * m * m), 0.0);
        movesVariance_.assign(std::size_t(k), 0);
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
        return NA;
    }
    // A coefficient that moves no variance, gain or loading leaves P(t)
    // where it is: its recursion runs on the state alone.
    for (int j = 0; j < k; ++j) {
        const double* Dj = derivatives + std::size_t(j) * std::size_t(at.count);
        std::copy_n(Dj + at.a0, m, dState_.data() + std::size_t(j) * std::size_t(m));
        std::copy_n(Dj + at.P0, m * m, dVariance_.data() + std::size_t(j) * std::size_t(m * m));
        const auto any = [Dj](int from, int to) {
            for (int i = from; i < to; ++i)
                if (Dj[i] != 0.0) return true;
            return false;
        };
        char parts = 0;
        if (any(at.Z, at.H)) parts |= MovesLoading;
        if (any(at.T, at.Q)) parts |= MovesTransition;
        if (any(at.H, at.d) || any(at.Q, at.a0) || any(at.P0, at.count)) parts |= MovesOther;
        movesVariance_[std::size_t(j)] = parts;
    }
    const auto after = [&](int t, bool failed) {
        if (failed) {
            for (int j = 0; j < k; ++j) scores[j][t] = NA;
            return;
        }
        switch (m) {
        case 1:
            scoreStep<1>(t, derivatives, k, scores);
            return;
        case 2:
            scoreStep<2>(t, derivatives, k, scores);
            return;
        case 3:
            scoreStep<3>(t, derivatives, k, scores);
            return;
        default:
            scoreStep<0>(t, derivatives, k, scores);
            return;
        }
    };
    const auto fastPass = [&](double* terms, TermSum& total) {
        switch (m) {
        case 1:
            return likelihoodOneSignal<1>(terms, total, NoAfterStep(), derivatives, k, scores);
        case 2:
            return likelihoodOneSignal<2>(terms, total, NoAfterStep(), derivatives, k, scores);
        case 3:
            return likelihoodOneSignal<3>(terms, total, NoAfterStep(), derivatives, k, scores);
        default:
            return 0;
        }
    };
    return sumTerms(contributions, 0, after, fastPass);
}

// One observation of the score recursion, after the filter's step at t:
// aNext_ and Pnext_ hold a(t) and P(t), TP_ holds T P(t), PZt_ P(t) Z', v_,
// F_ and Finv_ the innovation and its variance, gain_ K(t). With
// M = T P Z' + G = K F the recursion differentiates
//   v = y - c - Z a,  F = Z P Z' + H,  K = M / F,
//   a' = d + T a + K v,  P' = T P T' + Q - K F K'
// into
//   dv = -dc - dZ a - Z da,  dF = dZ P Z' + Z dP Z' + Z P dZ' + dH,
//   dM = dT P Z' + T (dP Z' + P dZ') + dG,  dK = (dM - K dF) / F,
//   da' = dd + dT a + T da + dK v + K dv,
//   dP' = dT P T' + T P dT' + T dP T' + dQ - dM K' - K dM' + K dF K',
// and the term -(ln F + v^2 / F) / 2 into -(dF (1 - v^2 / F) / F + 2 v dv / F) / 2.
template <int M>
void kalman_filter::scoreStep(int t, const double* derivatives, int k, double* const* scores) {
    const bool observed = missingCounts[std::size_t(t)] == 0;
    scoreUpdate<M>(t, derivatives, k, scores, m_, spec.signalLoading.values.cells(),
                   spec.transition.values.cells(), aNext_.data(), Pnext_.data(), TP_.data(),
                   PZt_.data(), gain_.data(), observed ? v_[0] : 0.0, observed ? Finv_[0] : 0.0,
                   observed, nullptr);
}

template <int M>
void kalman_filter::scoreUpdate(int t, const double* derivatives, int k, double* const* scores,
                                int mDynamic, const double* Z, const double* T, const double* a,
                                const double* P, const double* TP, const double* PZt,
                                const double* K, double v, double Fi, bool observed,
                                double* record) {
    const int m = M > 0 ? M : mDynamic;
    const SystemLayout at(m, 1);
    double* dPZ = dWork_.data();
    double* dM = dPZ + m;
    double* dK = dM + m;
    double* an = dK + m;
    double* W = an + m;      // T dP, m x m
    double* X = W + m * m;   // dT P T', m x m
    for (int j = 0; j < k; ++j) {
        const double* D = derivatives + std::size_t(j) * std::size_t(at.count);
        const double* dZ = D + at.Z;
        const double* dd = D + at.d;
        const double* dT = D + at.T;
        const char parts = movesVariance_[std::size_t(j)];
        const bool moves = parts != 0;
        const bool withZ = (parts & MovesLoading) != 0;
        const bool withT = (parts & MovesTransition) != 0;
        double* da = dState_.data() + std::size_t(j) * std::size_t(m);
        double* dP = dVariance_.data() + std::size_t(j) * std::size_t(m * m);
        double dv = 0.0, dF = 0.0;
        if (observed) {
            dv = -D[at.c];
            for (int h = 0; h < m; ++h)
                dv -= Z[h] * da[h];
            if (withZ)
                for (int h = 0; h < m; ++h)
                    dv -= dZ[h] * a[h];
        }
        if (moves) {
            for (int h = 0; h < m; ++h) {
                double x = 0.0;
                for (int l = 0; l < m; ++l)
                    x += dP[h + l * m] * Z[l];
                if (withZ)
                    for (int l = 0; l < m; ++l)
                        x += P[h + l * m] * dZ[l];
                dPZ[h] = x;
            }
            if (observed) {
                dF = D[at.H];
                for (int h = 0; h < m; ++h)
                    dF += Z[h] * dPZ[h];
                if (withZ)
                    for (int h = 0; h < m; ++h)
                        dF += dZ[h] * PZt[h];
            }
            for (int h = 0; h < m; ++h) {
                double x = observed ? D[at.G + h] : 0.0;
                for (int l = 0; l < m; ++l)
                    x += T[h + l * m] * dPZ[l];
                if (withT)
                    for (int l = 0; l < m; ++l)
                        x += dT[h + l * m] * PZt[l];
                dM[h] = x;
                dK[h] = observed ? (x - K[h] * dF) * Fi : 0.0;
            }
        } else {
            for (int h = 0; h < m; ++h)
                dK[h] = 0.0;
        }
        scores[j][t] = observed ? -0.5 * Fi * (dF * (1.0 - v * v * Fi) + 2.0 * v * dv) : 0.0;
        if (record != nullptr) {
            // The settled recursion reads dF and dK of each coefficient again.
            double* r = record + std::size_t(j) * std::size_t(m + 1);
            r[0] = dF;
            for (int h = 0; h < m; ++h)
                r[1 + h] = dK[h];
        }

        for (int h = 0; h < m; ++h) {
            double x = dd[h] + dK[h] * v + K[h] * dv;
            for (int l = 0; l < m; ++l)
                x += T[h + l * m] * da[l];
            if (withT)
                for (int l = 0; l < m; ++l)
                    x += dT[h + l * m] * a[l];
            an[h] = x;
        }
        for (int h = 0; h < m; ++h)
            da[h] = an[h];
        if (!moves) continue;

        for (int l = 0; l < m; ++l)
            for (int h = 0; h < m; ++h) {
                double w = 0.0;
                for (int i = 0; i < m; ++i)
                    w += T[h + i * m] * dP[i + l * m];
                W[h + l * m] = w;
            }
        if (withT)
            for (int l = 0; l < m; ++l)
                for (int h = 0; h < m; ++h) {
                    double x = 0.0;
                    for (int i = 0; i < m; ++i)
                        x += dT[h + i * m] * TP[l + i * m];
                    X[h + l * m] = x;
                }
        const double* dQ = D + at.Q;
        const double dPNow = dP[0];
        // dP is read through W only from here, so it takes the new values in place.
        for (int l = 0; l < m; ++l)
            for (int h = l; h < m; ++h) {
                double y = dQ[h + l * m];
                if (withT) y += X[h + l * m] + X[l + h * m];
                for (int i = 0; i < m; ++i)
                    y += W[h + i * m] * T[l + i * m];
                if (observed) y += K[h] * dF * K[l] - dM[h] * K[l] - K[h] * dM[l];
                dP[h + l * m] = dP[l + h * m] = y;
            }
        if (m == 1 && observed && spec.hasCrossCovariance == 0) {
            // The derivative of the next variance T^2 P H / F + Q in a form
            // without the cancellation of P - P^2 Z^2 / F (see
            // oneStateVariance): with F = Z^2 P + H, the filtered variance
            // P H / F moves by dP (H/F)^2 + dH (Z P/F)^2 - 2 Z dZ P^2 H / F^2.
            const double H = spec.signalVariance.values.cells()[0];
            const double p0 = P[0], z = Z[0], tr = T[0];
            const double hf = H * Fi, pf = p0 * Fi;
            const double filtered = p0 * hf;
            double dFiltered = dPNow * hf * hf + D[at.H] * z * z * pf * pf;
            if (withZ) dFiltered -= 2 * z * dZ[0] * pf * pf * H;
            double y = dQ[0] + tr * tr * dFiltered;
            if (withT) y += 2 * tr * dT[0] * filtered;
            dP[0] = y;
        }
    }
}

double kalman_filter::logLikelihoodAt(int t, int useStored, bool& failed) {
    if (useStored == 0) {
        step(t);
        if (errorPending()) {
            clearError();
            failed = true;
            return NA;
        }
    }
    const int k = useStored == 0 ? observedCount : observedAt(t);
    if (missingCounts[std::size_t(t)] == p_) return NA;
    const double* fi;
    const double* v;
    if (useStored == 1) {
        fi = storedRow(KalmanBit::PredErrCovInv, t);
        v = storedRow(KalmanBit::PredErr, t);
    } else {
        kalmankernel::pack(Finv_.data(), k, packed_.data());
        fi = packed_.data();
        v = v_.data();
    }
    const double det = determinantPacked(fi, k, chol_.data());
    if (isNA(det) || !(det > 0.0)) {
        failed = true;
        return NA;
    }
    const double q = quadPacked(fi, v, k);
    return (std::log(det) - k * Log2Pi - q) * 0.5;
}

// ---------------------------------------------------------------------------
// Stored moments

int kalman_filter::rowWidth(std::uint32_t bit) const {
    const int m = m_, p = p_;
    switch (bit) {
    case 0x1:
    case 0x4:
    case 0x8:
    case 0x40:
    case 0x80:
    case 0x800:
        return p;
    case 0x2:
    case 0x10:
    case 0x20:
        return p * (p + 1) / 2;
    case 0x100:
        return m * p;
    case 0x200:
    case 0x400:
    case 0x2000:
    case 0x4000:
    case 0x10000:
        return m;
    case 0x1000:
    case 0x8000:
        return m * (m + 1) / 2;
    default:
        return 0;
    }
}

void kalman_filter::requestOutputs(std::uint32_t mask, int count) {
    if (errorPending() || mask == 0) return;
    const std::uint32_t added = mask & ~outputMask;
    outputMask |= mask;
    if (added == 0) return;
    moments_.request(added, count, ExtendedBits, 0,
                     [this](std::uint32_t bit) { return rowWidth(bit); });
}

void kalman_filter::clearOutputs() {
    moments_.clear();
}

const double* kalman_filter::storedRow(std::uint32_t bit, int t) const {
    return moments_.stored(bit, t);
}

void kalman_filter::storeVector(std::uint32_t bit, int t, const double* source) {
    if (errorPending()) return;
    constexpr std::uint32_t vectors =
        0x1 | 0x4 | 0x8 | 0x40 | 0x80 | 0x200 | 0x400 | 0x800 | 0x2000 | 0x4000 | 0x10000;
    if ((bit & vectors) == 0 || bitIndex(bit) < 0) {
        raiseError(err::InternalError);
        return;
    }
    moments_.store(bit, t, source, (bit & SignalVectorBits) ? observedCount : rowWidth(bit));
}

void kalman_filter::storeSymmetric(std::uint32_t bit, int t, const double* source) {
    if (errorPending()) return;
    constexpr std::uint32_t symmetric = 0x2 | 0x10 | 0x20 | 0x1000 | 0x8000;
    if ((bit & symmetric) == 0 || bitIndex(bit) < 0) {
        raiseError(err::InternalError);
        return;
    }
    const int k = observedCount;
    moments_.store(bit, t, source, (bit & SignalSymmetricBits) ? k * (k + 1) / 2 : rowWidth(bit));
}

void kalman_filter::storeGain(std::uint32_t bit, int t, const double* source) {
    if (errorPending()) return;
    if (bit != KalmanBit::CurrGain) {
        raiseError(err::InternalError);
        return;
    }
    moments_.store(bit, t, source, m_ * observedCount);
}

void kalman_filter::writeMappedRow(std::uint32_t bit, int t, double* out, int width) {
    const double* stored = storedRow(bit, t);
    if (stored == nullptr) {
        std::fill_n(out, width, NA);
        return;
    }
    if ((bit & (SignalVectorBits | SignalSymmetricBits | KalmanBit::CurrGain)) == 0) {
        std::copy_n(stored, width, out);
        return;
    }
    const int p = p_, m = m_;
    const bool allMissing = missingCounts[std::size_t(t)] == p;
    mapObservedSignals(t);
    const int k = observedCount;
    const int* obs = observedSignals.data();
    if (bit & SignalVectorBits) {
        std::fill_n(out, width, NA);
        if (allMissing) return;
        for (int i = 0; i < k; ++i)
            out[obs[i]] = stored[i];
    } else if (bit & SignalSymmetricBits) {
        std::fill_n(out, width, NA);
        for (int j = 0; j < k; ++j)
            for (int i = j; i < k; ++i)
                out[packedIndex(obs[i], obs[j], p)] = stored[packedIndex(i, j, k)];
    } else {
        std::fill_n(out, width, 0.0);
        for (int i = 0; i < k; ++i)
            for (int h = 0; h < m; ++h)
                out[obs[i] * m + h] = stored[h + i * m];
    }
}

void kalman_filter::copyRow(Matrix& matrix, int t, const double* source, int width, int rowOffset) {
    if (errorPending()) return;
    const int r = t + rowOffset;
    const int rows = matrix.rowCount();
    if (r < 0 || r >= rows) return;
    const int columns = std::min(width, matrix.columnCount());
    double* cells = matrix.cells();
    for (int j = 0; j < columns; ++j)
        cells[std::size_t(j) * std::size_t(rows) + std::size_t(r)] = source[j];
}

void kalman_filter::copyRowToGroup(var_list& group, int t, const double* source, int width,
                                   int offset) {
    if (errorPending()) return;
    const int columns = std::min(width, group.count());
    for (int j = 0; j < columns; ++j)
        if (double* cell = group.cellAddress(j, t + offset)) *cell = source[j];
}

void kalman_filter::copyMoment(std::uint32_t bit, Matrix& matrix, int rowOffset) {
    if (errorPending()) return;
    const int width = rowWidth(bit);
    if (width == 0) {
        raiseError(err::InternalError);
        return;
    }
    run(bit);
    if (errorPending() || pumpMessages() != 0) return;
    if (rowOffset < 0 || matrix.rowCount() < n_ + rowOffset) {
        raiseError(err::MatrixSizeMismatch);
        return;
    }
    std::vector<double>& buffer = packed_;
    for (int t = 0; t < n_ && !errorPending(); ++t) {
        writeMappedRow(bit, t, buffer.data(), width);
        copyRow(matrix, t, buffer.data(), width, rowOffset);
    }
}

void kalman_filter::copyMomentToGroup(std::uint32_t bit, var_list& group, int offset) {
    if (errorPending()) return;
    const int width = rowWidth(bit);
    if (width == 0) {
        raiseError(err::InternalError);
        return;
    }
    run(bit);
    if (errorPending() || pumpMessages() != 0) return;
    std::vector<double>& buffer = packed_;
    for (int t = 0; t < n_ && !errorPending(); ++t) {
        writeMappedRow(bit, t, buffer.data(), width);
        copyRowToGroup(group, t, buffer.data(), width, offset);
    }
}
