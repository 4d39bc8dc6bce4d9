// kalman_smoother.cpp - the backward pass, the smoothed disturbances and their variances, the
// mean-only route through a forward pass, and the stored smoother moments.
//
// The products with the stacked system ([T; Z] and the disturbance
// variance [Q G; G' H]) are formed from the system values in place, which
// the filter's preparation has evaluated for the observation; a system that
// does not change over time is therefore not rebuilt either.
#include "statespace/kalman_smoother.h"

#include "statespace/ss_spec.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "workfile/member_list.h"

#include <algorithm>
#include <cmath>
#include <new>

using kalmankernel::packedIndex;

namespace {

constexpr std::uint32_t ExtendedBits = 0x1000 | 0x2000 | 0x4000;
constexpr std::uint32_t SignalErrBits = 0x200 | 0x400 | 0x800;
constexpr std::uint32_t StateErrBits = 0x10000 | 0x20000 | 0x40000;
constexpr std::uint32_t DisturbanceVarianceBits = SignalErrBits | StateErrBits | 0x80000;
constexpr std::uint32_t StateBits = 0x20 | 0x1000;
// The filter moments a pass reads: innovation, inverse variance, gain, and
// the predicted states and variances when states or variances are made.
constexpr std::uint32_t FilterBits = 0x8 | 0x20 | 0x100;
constexpr std::uint32_t FilterStateBits = 0x4000 | 0x8000;

} // namespace

kalman_smoother::kalman_smoother(kalman_filter& owner) : filter(owner) {
    if (errorPending()) return;
    m_ = filter.states();
    p_ = filter.signals();
    n_ = filter.observations();
    const std::size_t m = std::size_t(m_), p = std::size_t(p_), w = m + p;
    try {
        r_.assign(m, 0.0);
        rNext_.assign(m, 0.0);
        e_.assign(p, 0.0);
        N_.assign(m * m, 0.0);
        Nnext_.assign(m * m, 0.0);
        r0_.assign(m, 0.0);
        N0_.assign(m * m, 0.0);
        K_.assign(m * p, 0.0);
        v_.assign(p, 0.0);
        Finv_.assign(p * p, 0.0);
        NK_.assign(m * p, 0.0);
        D_.assign(p * p, 0.0);
        L_.assign(m * m, 0.0);
        NL_.assign(m * m, 0.0);
        Omega_.assign(w * w, 0.0);
        M_.assign(w * w, 0.0);
        OM_.assign(w * w, 0.0);
        S_.assign(w * w, 0.0);
        stateErr_.assign(m, 0.0);
        signalErr_.assign(p, 0.0);
        a_.assign(m, 0.0);
        P_.assign(m * m, 0.0);
        PN_.assign(m * m, 0.0);
        V_.assign(m * m, 0.0);
        x_.assign(m, 0.0);
        sig_.assign(p, 0.0);
        ZV_.assign(p * m, 0.0);
        ZVZ_.assign(p * p, 0.0);
        rowBuffer_.assign(std::max({w * (w + 1) / 2, m * p, std::size_t(1)}), 0.0);
        scratch_.assign(std::max(m, p), 0.0);
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
    }
}

kalman_smoother::~kalman_smoother() {
    GlobalErrorHolder holder;
    clearOutputs();
}

// ---------------------------------------------------------------------------
// Entry and passes

bool kalman_smoother::needsPass(std::uint32_t mask) const {
    return (mask & ~outputMask) != 0 || filter.stale != 0 || !passed_ ||
           filter.runCount() != lastRunCount_;
}

void kalman_smoother::smooth(std::uint32_t mask) {
    if (errorPending() || !needsPass(mask)) return;
    if (mask & SmoothBit::VarianceMask)
        run(mask);
    else
        smoothMeans(mask);
}

void kalman_smoother::run(std::uint32_t mask) {
    if (errorPending() || m_ < 1 || !needsPass(mask)) return;
    const std::uint32_t wanted = mask | outputMask;
    std::uint32_t filterMask = FilterBits;
    if (wanted & (SmoothBit::VarianceMask | StateBits)) filterMask |= FilterStateBits;
    filter.run(filterMask);
    if (errorPending()) return;
    requestOutputs(mask);
    if (errorPending()) return;
    // A pass broken off leaves a mix of old and new moments: the next
    // request recomputes.
    passed_ = false;
    setStatusLineText("Running Kalman smoother...");

    const int m = m_;
    std::fill(r_.begin(), r_.end(), 0.0);
    std::fill(rNext_.begin(), rNext_.end(), 0.0);
    std::fill(N_.begin(), N_.end(), 0.0);
    std::fill(Nnext_.begin(), Nnext_.end(), 0.0);
    // The prediction after the sample closes the smoothed states.
    const double* an = filter.storedRow(KalmanBit::PredState, n_);
    const double* pn = filter.storedRow(KalmanBit::PredStateCov, n_);
    if (an != nullptr && pn != nullptr) {
        std::copy_n(an, m, a_.data());
        kalmankernel::unpack(pn, m, P_.data());
    } else {
        std::copy_n(filter.predictedState(), m, a_.data());
        std::copy_n(filter.predictedVariance(), m * m, P_.data());
    }
    moments_.store(SmoothBit::State, n_, a_.data(), m);
    moments_.storePacked(SmoothBit::StateCov, n_, P_.data(), m);
    moments_.storeRoots(SmoothBit::StateSe, n_, P_.data(), m);

    const int interval = 1000 / m;
    for (int t = n_ - 1; t >= 0 && !errorPending(); --t) {
        if ((interval == 0 || t % interval == 0) && pumpMessages() != 0) break;
        prepare(t);
        if (errorPending()) break;
        backwardStep(t);
        filter.freeReducedSystem();
    }
    clearStatusLine();
    std::copy(rNext_.begin(), rNext_.end(), r0_.begin());
    std::copy(Nnext_.begin(), Nnext_.end(), N0_.begin());
    if (!errorPending()) {
        passed_ = true;
        lastRunCount_ = filter.runCount();
    }
}

void kalman_smoother::prepare(int t) {
    filter.prepareObservation(t);
    if (errorPending()) return;
    const int m = m_, p = p_;
    const int k = filter.observedCount;
    const double* gain = filter.storedRow(KalmanBit::CurrGain, t);
    const double* innovation = filter.storedRow(KalmanBit::PredErr, t);
    const double* inverse = filter.storedRow(KalmanBit::PredErrCovInv, t);
    if (gain == nullptr || innovation == nullptr || inverse == nullptr) {
        raiseError(err::InternalError);
        return;
    }
    if (k == p) {
        std::copy_n(gain, m * p, K_.data());
        std::copy_n(innovation, p, v_.data());
        kalmankernel::unpack(inverse, p, Finv_.data());
        return;
    }
    const int* obs = filter.observedSignals.data();
    std::fill(K_.begin(), K_.end(), 0.0);
    std::fill(v_.begin(), v_.end(), 0.0);
    std::fill(Finv_.begin(), Finv_.end(), 0.0);
    for (int i = 0; i < k; ++i) {
        const int s = obs[i];
        for (int h = 0; h < m; ++h)
            K_[std::size_t(h + s * m)] = gain[h + i * m];
        v_[std::size_t(s)] = innovation[i];
        for (int j = 0; j <= i; ++j) {
            const int u = obs[j];
            const double x = inverse[packedIndex(i, j, k)];
            Finv_[std::size_t(s + u * p)] = x;
            Finv_[std::size_t(u + s * p)] = x;
        }
    }
}

void kalman_smoother::backwardStep(int t) {
    const int m = m_, p = p_, w = m + p;
    const ss_spec& spec = filter.spec;
    const double* Z = spec.signalLoading.values.cells();   // p x m
    const double* H = spec.signalVariance.values.cells();  // packed p
    const double* T = spec.transition.values.cells();      // m x m
    const double* Q = spec.stateVariance.values.cells();   // packed m
    const double* G = spec.crossCovariance.values.cells(); // m x p
    const bool cross = spec.hasCrossCovariance != 0;
    const bool variances = (outputMask & SmoothBit::VarianceMask) != 0;
    double* r = r_.data();
    double* rn = rNext_.data();
    double* e = e_.data();
    const double* K = K_.data();
    const double* v = v_.data();
    const double* Fi = Finv_.data();

    // Cumulants.
    std::copy_n(rn, m, r);
    for (int s = 0; s < p; ++s) {
        double x = 0.0;
        for (int u = 0; u < p; ++u)
            x += Fi[s + u * p] * v[u];
        for (int h = 0; h < m; ++h)
            x -= K[h + s * m] * r[h];
        e[s] = x;
    }
    moments_.store(SmoothBit::StateCumulant, t, r, m);
    moments_.store(SmoothBit::SignalCumulant, t, e, p);
    for (int j = 0; j < m; ++j) {
        double x = 0.0;
        for (int h = 0; h < m; ++h)
            x += T[h + j * m] * r[h];
        for (int s = 0; s < p; ++s)
            x += Z[s + j * p] * e[s];
        rn[j] = x;
    }
    if (variances) {
        double* N = N_.data();
        std::copy(Nnext_.begin(), Nnext_.end(), N_.begin());
        double* NK = NK_.data();
        for (int s = 0; s < p; ++s)
            for (int h = 0; h < m; ++h) {
                double x = 0.0;
                for (int l = 0; l < m; ++l)
                    x += N[h + l * m] * K[l + s * m];
                NK[h + s * m] = x;
            }
        double* D = D_.data();
        for (int u = 0; u < p; ++u)
            for (int s = u; s < p; ++s) {
                double x = Fi[s + u * p];
                for (int h = 0; h < m; ++h)
                    x += K[h + s * m] * NK[h + u * m];
                D[s + u * p] = D[u + s * p] = x;
            }
        moments_.storePacked(SmoothBit::StateCumulantVar, t, N, m);
        moments_.storePacked(SmoothBit::SignalCumulantVar, t, D, p);
        // L = T - K Z; N(t - 1) = L' N L + Z' F^-1 Z.
        double* L = L_.data();
        for (int j = 0; j < m; ++j)
            for (int h = 0; h < m; ++h) {
                double x = T[h + j * m];
                for (int s = 0; s < p; ++s)
                    x -= K[h + s * m] * Z[s + j * p];
                L[h + j * m] = x;
            }
        double* NL = NL_.data();
        for (int j = 0; j < m; ++j)
            for (int h = 0; h < m; ++h) {
                double x = 0.0;
                for (int l = 0; l < m; ++l)
                    x += N[h + l * m] * L[l + j * m];
                NL[h + j * m] = x;
            }
        double* Nn = Nnext_.data();
        for (int j = 0; j < m; ++j)
            for (int i = j; i < m; ++i) {
                double x = 0.0;
                for (int h = 0; h < m; ++h)
                    x += L[h + i * m] * NL[h + j * m];
                for (int s = 0; s < p; ++s) {
                    double y = 0.0;
                    for (int u = 0; u < p; ++u)
                        y += Fi[s + u * p] * Z[u + j * p];
                    x += Z[s + i * p] * y;
                }
                Nn[i + j * m] = Nn[j + i * m] = x;
            }
    }

    // Disturbances.
    double* se = stateErr_.data();
    double* ge = signalErr_.data();
    for (int h = 0; h < m; ++h) {
        double x = 0.0;
        for (int l = 0; l < m; ++l)
            x += Q[l >= h ? packedIndex(l, h, m) : packedIndex(h, l, m)] * r[l];
        if (cross)
            for (int s = 0; s < p; ++s)
                x += G[h + s * m] * e[s];
        se[h] = x;
    }
    for (int s = 0; s < p; ++s) {
        double x = 0.0;
        if (cross)
            for (int h = 0; h < m; ++h)
                x += G[h + s * m] * r[h];
        for (int u = 0; u < p; ++u)
            x += H[u >= s ? packedIndex(u, s, p) : packedIndex(s, u, p)] * e[u];
        ge[s] = x;
    }
    moments_.store(SmoothBit::StateErr, t, se, m);
    moments_.store(SmoothBit::SignalErr, t, ge, p);

    // Variances of the smoothed disturbances: S = W M W.
    if (variances && (outputMask & DisturbanceVarianceBits)) {
        double* Om = Omega_.data();
        double* M = M_.data();
        const double* N = N_.data();
        const double* NK = NK_.data();
        const double* D = D_.data();
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < m; ++i) {
                Om[i + j * w] = Q[i >= j ? packedIndex(i, j, m) : packedIndex(j, i, m)];
                M[i + j * w] = N[i + j * m];
            }
        for (int s = 0; s < p; ++s) {
            for (int h = 0; h < m; ++h) {
                Om[h + (m + s) * w] = Om[(m + s) + h * w] = G[h + s * m];
                M[h + (m + s) * w] = M[(m + s) + h * w] = -NK[h + s * m];
            }
            for (int u = 0; u < p; ++u) {
                Om[(m + s) + (m + u) * w] = H[s >= u ? packedIndex(s, u, p) : packedIndex(u, s, p)];
                M[(m + s) + (m + u) * w] = D[s + u * p];
            }
        }
        double* S = S_.data();
        kalmankernel::sandwich(Om, M, w, nullptr, OM_.data(), S);
        if (outputMask & SignalErrBits) {
            double* block = ZVZ_.data(); // p x p
            for (int u = 0; u < p; ++u)
                for (int s = 0; s < p; ++s)
                    block[s + u * p] = S[(m + s) + (m + u) * w];
            moments_.storePacked(SmoothBit::SignalErrCov, t, block, p);
            moments_.storeRoots(SmoothBit::SignalErrSe, t, block, p);
            storeStandardized(SmoothBit::SignalErrStd, t, ge, block, p);
        }
        if (outputMask & StateErrBits) {
            double* block = V_.data(); // m x m, refilled below when needed
            for (int j = 0; j < m; ++j)
                for (int i = 0; i < m; ++i)
                    block[i + j * m] = S[i + j * w];
            moments_.storePacked(SmoothBit::StateErrCov, t, block, m);
            moments_.storeRoots(SmoothBit::StateErrSe, t, block, m);
            storeStandardized(SmoothBit::StateErrStd, t, se, block, m);
        }
        if (outputMask & SmoothBit::CrossErrCov) {
            double* block = K_.data(); // m x p; the gain is not read again at t
            for (int s = 0; s < p; ++s)
                for (int h = 0; h < m; ++h)
                    block[h + s * m] = S[h + (m + s) * w];
            moments_.store(SmoothBit::CrossErrCov, t, block, m * p);
        }
    }

    // Smoothed state and signal.
    const bool states = (outputMask & StateBits) != 0;
    if (!states && !variances) return;
    const double* at = filter.storedRow(KalmanBit::PredState, t);
    const double* pt = filter.storedRow(KalmanBit::PredStateCov, t);
    if (at == nullptr || pt == nullptr) {
        raiseError(err::InternalError);
        return;
    }
    double* P = P_.data();
    kalmankernel::unpack(pt, m, P);
    if (states) {
        double* x = x_.data();
        for (int h = 0; h < m; ++h) {
            double y = at[h];
            for (int l = 0; l < m; ++l)
                y += P[h + l * m] * rn[l];
            x[h] = y;
        }
        filter.predictSignal(x, sig_.data());
        moments_.store(SmoothBit::Signal, t, sig_.data(), p);
        moments_.store(SmoothBit::State, t, x, m);
    }
    if (variances) {
        // V = P - P N(t - 1) P.
        double* V = V_.data();
        kalmankernel::sandwich(P, Nnext_.data(), m, P, PN_.data(), V);
        if (outputMask & (SmoothBit::SignalCov | SmoothBit::SignalSe)) {
            double* ZV = ZV_.data();
            for (int j = 0; j < m; ++j)
                for (int s = 0; s < p; ++s) {
                    double y = 0.0;
                    for (int l = 0; l < m; ++l)
                        y += Z[s + l * p] * V[l + j * m];
                    ZV[s + j * p] = y;
                }
            double* ZVZ = ZVZ_.data();
            for (int u = 0; u < p; ++u)
                for (int s = u; s < p; ++s) {
                    double y = 0.0;
                    for (int l = 0; l < m; ++l)
                        y += ZV[s + l * p] * Z[u + l * p];
                    ZVZ[s + u * p] = ZVZ[u + s * p] = y;
                }
            moments_.storePacked(SmoothBit::SignalCov, t, ZVZ, p);
            moments_.storeRoots(SmoothBit::SignalSe, t, ZVZ, p);
        }
        moments_.storePacked(SmoothBit::StateCov, t, V, m);
        moments_.storeRoots(SmoothBit::StateSe, t, V, m);
    }
}

void kalman_smoother::smoothMeans(std::uint32_t mask) {
    if (errorPending() || !needsPass(mask)) return;
    run((mask & ~StateBits) | SmoothBit::StateErr | SmoothBit::SignalErr);
    if (errorPending()) return;
    const int m = m_;
    double* x0 = x_.data();
    const double* a0 = filter.initialState.cells();
    const double* p0 = filter.initialStateVariance.cells();
    for (int h = 0; h < m; ++h) {
        double y = a0[h];
        for (int l = 0; l < m; ++l)
            y += p0[l >= h ? packedIndex(l, h, m) : packedIndex(h, l, m)] * r0_[std::size_t(l)];
        x0[h] = y;
    }
    requestOutputs(StateBits);
    forwardRecursion(x0);
    releaseOutputs(
        (SmoothBit::Signal | SmoothBit::SignalErr | SmoothBit::State | SmoothBit::StateErr) &
        ~mask);
    clearStatusLine();
}

void kalman_smoother::forwardRecursion(const double* x0) {
    if (errorPending()) return;
    setStatusLineText("Running forward recursion...");
    const int m = m_;
    double* x = a_.data();
    double* next = scratch_.data();
    std::copy_n(x0, m, x);
    moments_.store(SmoothBit::State, 0, x, m);
    for (int t = 0; t < n_ && !errorPending(); ++t) {
        filter.prepareSystem(t, true);
        if (errorPending()) break;
        filter.predictSignal(x, sig_.data());
        moments_.store(SmoothBit::Signal, t, sig_.data(), p_);
        filter.predictState(x, next);
        const double* disturbance = storedRow(SmoothBit::StateErr, t);
        for (int h = 0; h < m; ++h)
            x[h] = next[h] + (disturbance != nullptr ? disturbance[h] : 0.0);
        moments_.store(SmoothBit::State, t + 1, x, m);
    }
}

// ---------------------------------------------------------------------------
// Stored moments

int kalman_smoother::rowWidth(std::uint32_t bit) const {
    const int m = m_, p = p_, w = m + p;
    switch (bit) {
    case 0x1:
    case 0x1000:
    case 0x4000:
    case 0x8000:
    case 0x20000:
    case 0x40000:
        return m;
    case 0x2:
    case 0x20:
    case 0x80:
    case 0x100:
    case 0x400:
    case 0x800:
        return p;
    case 0x4:
    case 0x2000:
    case 0x10000:
        return m * (m + 1) / 2;
    case 0x8:
    case 0x40:
    case 0x200:
        return p * (p + 1) / 2;
    case 0x10:
        return w * (w + 1) / 2;
    case 0x80000:
        return m * p;
    default:
        return 0;
    }
}

void kalman_smoother::requestOutputs(std::uint32_t mask) {
    if (errorPending() || mask == 0) return;
    const std::uint32_t added = mask & ~outputMask;
    outputMask |= mask;
    moments_.request(added, n_, ExtendedBits, SmoothBit::Derivative,
                     [this](std::uint32_t bit) { return rowWidth(bit); });
}

void kalman_smoother::clearOutputs() {
    moments_.clear();
}

void kalman_smoother::releaseOutputs(std::uint32_t mask) {
    moments_.release(mask);
}

const double* kalman_smoother::storedRow(std::uint32_t bit, int t) const {
    return moments_.stored(bit, t);
}

void kalman_smoother::storeStandardized(std::uint32_t bit, int t, const double* x,
                                        const double* full, int order) {
    if ((outputMask & bit) == 0 || errorPending()) return;
    double* r = moments_.row(bit, t);
    if (r == nullptr) return;
    kalmankernel::diagonalRoots(full, order, r);
    for (int i = 0; i < order; ++i)
        r[i] = isNA(r[i]) || !(r[i] > 0.0) ? NA : x[i] / r[i];
}

void kalman_smoother::copyMoment(std::uint32_t bit, Matrix& matrix, int rowOffset) {
    if (errorPending()) return;
    const int width = rowWidth(bit);
    if (width == 0) {
        raiseError(err::InternalError);
        return;
    }
    smooth(bit);
    if (errorPending()) return;
    if (rowOffset < 0 || matrix.rowCount() < n_ + rowOffset) {
        raiseError(err::MatrixSizeMismatch);
        return;
    }
    std::fill(rowBuffer_.begin(), rowBuffer_.end(), 0.0);
    for (int t = 0; t < n_ && !errorPending(); ++t) {
        const double* source = storedRow(bit, t);
        kalman_filter::copyRow(matrix, t, source != nullptr ? source : rowBuffer_.data(), width,
                               rowOffset);
    }
}

void kalman_smoother::copyMomentToGroup(std::uint32_t bit, var_list& group, int offset) {
    if (errorPending()) return;
    const int width = rowWidth(bit);
    if (width == 0) {
        raiseError(err::InternalError);
        return;
    }
    smooth(bit);
    if (errorPending()) return;
    std::fill(rowBuffer_.begin(), rowBuffer_.end(), 0.0);
    for (int t = 0; t < n_ && !errorPending(); ++t) {
        const double* source = storedRow(bit, t);
        kalman_filter::copyRowToGroup(group, t, source != nullptr ? source : rowBuffer_.data(),
                                      width, offset);
    }
}
