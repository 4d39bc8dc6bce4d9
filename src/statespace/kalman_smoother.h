// kalman_smoother.h - the backward pass of a state space model: smoothed states, signals and
// disturbances with their variances, from the stored moments of its Kalman filter.
//
// Notation of kalman_filter.h. Going back from the last observation with
// r = 0 and N = 0, at observation t:
//   e(t) = F^-1 v - K' r(t)                       the signal cumulant
//   r(t - 1) = T' r(t) + Z' e(t)                  the state cumulant
//   N(t - 1) = (T - K Z)' N(t) (T - K Z) + Z' F^-1 Z
//   D(t) = K' N(t) K + F^-1
//   smoothed disturbances (Q r + G e, G' r + H e), with the variance
//   S = W M W of the estimates, W = [Q G; G' H], M = [N -N K; -K' N D]
//   smoothed state a(t) + P(t) r(t - 1), variance P - P N(t - 1) P
// K, v and F^-1 are laid out over all p signals (zero at missing ones).
// The moments are kept per output bit as the filter keeps its own (rows of
// the bit's layout); 0x1000, 0x2000 and 0x4000 have n + 1 rows, the last
// the filter's prediction after the sample. 0x10 has no storage: its rows
// are zeros.
//
// A request for means only (no bit of the variance mask) runs the backward
// pass for the disturbances alone and builds states and signals by one
// forward pass from the smoothed initial state.
//
// The smoother recomputes when a requested bit is new, when its filter is
// stale, or when the filter's run count differs from the one of its last
// pass (so a coefficient change is never answered with the moments of the
// old coefficients). Work storage is sized once.
#pragma once

#include "statespace/kalman_filter.h"

#include <array>
#include <cstdint>
#include <vector>

namespace SmoothBit {
constexpr std::uint32_t StateCumulant = 0x1;     // @SM_R            m
constexpr std::uint32_t SignalCumulant = 0x2;    // @SM_E            p
constexpr std::uint32_t StateCumulantVar = 0x4;  // @SM_N            symmetric m
constexpr std::uint32_t SignalCumulantVar = 0x8; // @SM_D            symmetric p
constexpr std::uint32_t Derivative = 0x10;       // @SM_DERIV        zeros
constexpr std::uint32_t Signal = 0x20;           // @SM_SIGNAL       p
constexpr std::uint32_t SignalCov = 0x40;        // @SM_SIGNALCOV    symmetric p
constexpr std::uint32_t SignalSe = 0x80;         // @SM_SIGNALSE     p
constexpr std::uint32_t SignalErr = 0x100;       // @SM_SIGNALERR    p
constexpr std::uint32_t SignalErrCov = 0x200;    // @SM_SIGNALERRCOV symmetric p
constexpr std::uint32_t SignalErrSe = 0x400;     // @SM_SIGNALERRSE  p
constexpr std::uint32_t SignalErrStd = 0x800;    // @SM_SIGNALERRSTD p
constexpr std::uint32_t State = 0x1000;          // @SM_STATE        m, n + 1 rows
constexpr std::uint32_t StateCov = 0x2000;       // @SM_STATECOV     symmetric m, n + 1
constexpr std::uint32_t StateSe = 0x4000;        // @SM_STATESE      m, n + 1 rows
constexpr std::uint32_t StateErr = 0x8000;       // @SM_STATEERR     m
constexpr std::uint32_t StateErrCov = 0x10000;   // @SM_STATEERRCOV  symmetric m
constexpr std::uint32_t StateErrSe = 0x20000;    // @SM_STATEERRSE   m
constexpr std::uint32_t StateErrStd = 0x40000;   // @SM_STATEERRSTD  m
constexpr std::uint32_t CrossErrCov = 0x80000;   // @SM_CROSSERRCOV  m x p
constexpr std::uint32_t VarianceMask = 0x4 | 0x8 | 0x40 | 0x80 | 0x200 | 0x400 | 0x800 | 0x2000 |
                                       0x4000 | 0x10000 | 0x20000 | 0x40000 | 0x80000;
constexpr int MomentBits = 20;
} // namespace SmoothBit

class kalman_smoother {
  public:
    explicit kalman_smoother(kalman_filter& filter);
    ~kalman_smoother();
    kalman_smoother(const kalman_smoother&) = delete;
    kalman_smoother& operator=(const kalman_smoother&) = delete;

    // Makes sure the moments of mask are stored (the entry of all callers).
    void smooth(std::uint32_t mask);
    // Row t + rowOffset of matrix := the moment of t, t = 0 .. n - 1, after
    // smooth (bit). Error 500 for a bit outside the table, 16 for a matrix
    // with too few rows; a row never goes past the matrix's columns.
    void copyMoment(std::uint32_t bit, Matrix& matrix, int rowOffset);
    void copyMomentToGroup(std::uint32_t bit, var_list& group, int offset);
    void requestOutputs(std::uint32_t mask);
    void clearOutputs();
    // Drops the stored moments of the bits of mask.
    void releaseOutputs(std::uint32_t mask);
    int rowWidth(std::uint32_t bit) const;
    // The stored row of observation t (n for the three n + 1 bits); null
    // when the bit is not stored (always for 0x10).
    const double* storedRow(std::uint32_t bit, int t) const;

    std::uint32_t outputMask = 0;
    // The cumulant r and its variance N after the first observation: the
    // smoothed initial state is a(0) + P(0) r0.
    const double* initialCumulant() const { return r0_.data(); }
    const double* initialCumulantVariance() const { return N0_.data(); }

    kalman_filter& filter;

  private:

    bool needsPass(std::uint32_t mask) const;
    void run(std::uint32_t mask);
    void smoothMeans(std::uint32_t mask);
    void forwardRecursion(const double* x0);
    void prepare(int t);
    void backwardStep(int t);
    void storeStandardized(std::uint32_t bit, int t, const double* x, const double* full,
                           int order);

    int m_ = 0;
    int p_ = 0;
    int n_ = 0;
    bool passed_ = false;
    std::uint64_t lastRunCount_ = 0;
    kalmankernel::MomentRows<SmoothBit::MomentBits> moments_{outputMask};

    // Work storage (full matrices column-major), sized once.
    std::vector<double> r_, rNext_, e_;            // m, m, p
    std::vector<double> N_, Nnext_;                // m x m
    std::vector<double> r0_, N0_;                  // m, m x m
    std::vector<double> K_, v_, Finv_;             // m x p, p, p x p
    std::vector<double> NK_, D_, L_, NL_;          // m x p, p x p, m x m, m x m
    std::vector<double> Omega_, M_, OM_, S_;       // (m + p)^2 each
    std::vector<double> stateErr_, signalErr_;     // m, p
    std::vector<double> a_, P_, PN_, V_, x_, sig_; // m, m x m, m x m, m x m, m, p
    std::vector<double> ZV_, ZVZ_;                 // p x m, p x p
    std::vector<double> rowBuffer_;                // one row of the widest bit
    std::vector<double> scratch_;                  // max(m, p)
};
