// kalman_filter.h - the forward Kalman recursion of a state space model, its Gaussian log
// likelihood, its initial state and the per-observation moments it keeps.
//
// Model (ss_spec.h), m states, p signals, n observations of the sample:
//   y(t) = c + Z a(t) + e(t),            var e = H
//   a(t + 1) = d + T a(t) + u(t),        var u = Q, cov(u(t), e(t)) = G
// The signal equation of observation t and the transition from t to t + 1
// both use the system matrices evaluated at t. a(t) and P(t) are the
// one-step-ahead predicted state and variance for observation t; the
// initial state is a(0) and P(0) themselves, no transition is applied
// before the first observation.
//
// Missing signals are NA cells of the data (n rows by p columns). At an
// observation with k of its p signals observed (0 < k < p) the innovation,
// its variance and the gains have k elements, rows and columns, in the
// order of the observed signals (`observedSignals`); an observation with
// every signal missing runs with k = p and zero innovation, variance and
// gain, so that it only advances the state.
//
// Moments are kept per output bit (the table of bits below) in one array of
// rows per bit: row t of a bit is its moment at observation t, laid out as
// its stored object would be (vectors element by element, symmetric
// matrices as their lower triangle packed by columns, (i, j) at
// i + j q - j(j + 1)/2, the gain column by column). The moments over the
// observed signals (0x8, 0x10, 0x20, 0x40, 0x80, 0x100) hold their k values
// at the front of a row of full width; the copy operations lay them out over
// all p signals. 0x4000, 0x8000 and 0x10000 have n + 1 rows, the last the
// prediction for the observation after the sample.
//
// The filter is stale after every change of its initial state and after a
// run that an error broke off: the next run recomputes every observation. `runCount` advances at
// every change of the initial state and at every completed run, so that a smoother can tell moments
// of an earlier run from current ones.
//
// Work storage is sized once at construction: a run allocates nothing per
// observation. Every operation returns at once while an error is pending.
#pragma once

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <new>
#include <vector>

class ss_spec;
class var_list;

namespace KalmanBit {
constexpr std::uint32_t PredSignal = 0x1;      // @PRED_SIGNAL     c + Z a(t), p
constexpr std::uint32_t PredSignalCov = 0x2;   // @PRED_SIGNALCOV  Z P Z' + H, symmetric p
constexpr std::uint32_t PredSignalSe = 0x4;    // @PRED_SIGNALSE   p
constexpr std::uint32_t PredErr = 0x8;         // @PRED_ERR        v(t), k
constexpr std::uint32_t PredErrCov = 0x10;     // @PRED_ERRCOV     F(t), symmetric k
constexpr std::uint32_t PredErrCovInv = 0x20;  // @PRED_ERRCOVINV  F(t)^-1, symmetric k
constexpr std::uint32_t PredErrSe = 0x40;      // @PRED_ERRSE      k
constexpr std::uint32_t PredErrStd = 0x80;     // @PRED_ERRSTD     k
constexpr std::uint32_t CurrGain = 0x100;      // @CURR_GAIN       K(t), m x k
constexpr std::uint32_t PredStateErr = 0x200;  // @PRED_STATEERR   P Z' F^-1 v, m
constexpr std::uint32_t CurrState = 0x400;     // @CURR_STATE      m
constexpr std::uint32_t CurrErr = 0x800;       // @CURR_ERR        p
constexpr std::uint32_t CurrStateCov = 0x1000; // @CURR_STATECOV   symmetric m
constexpr std::uint32_t CurrStateSe = 0x2000;  // @CURR_STATESE    m
constexpr std::uint32_t PredState = 0x4000;    // @PRED_STATE      m, n + 1 rows
constexpr std::uint32_t PredStateCov = 0x8000; // @PRED_STATECOV   symmetric m, n + 1 rows
constexpr std::uint32_t PredStateSe = 0x10000; // @PRED_STATESE    m, n + 1 rows
constexpr std::uint32_t UpdateOnly = 0x20000;  // no moment: the update step runs
constexpr int MomentBits = 17;
} // namespace KalmanBit

// Shared small kernels of the filter and the smoother (kalman_filter.cpp).
namespace kalmankernel {
// Packed position of (i, j), i >= j, of a symmetric matrix of order q.
inline int packedIndex(int i, int j, int q) {
    return i + j * q - j * (j + 1) / 2;
}
// out (packed, order q) := the lower triangle of the full q x q matrix.
void pack(const double* full, int q, double* out);
// full := the symmetric q x q matrix of the packed one.
void unpack(const double* packed, int q, double* full);
// Square roots of the diagonal of a full q x q matrix: negative as 0, NA stays NA.
void diagonalRoots(const double* full, int q, double* out);
// out := A B A (A symmetric, all full n x n): the product A B in ab, then
// out's lower triangle mirrored; with base, out := base - A B A instead.
void sandwich(const double* A, const double* B, int n, const double* base, double* ab,
              double* out);

// The sums over one signal's observations of the statistics a state space
// object keeps: of the data where observed (sum, count), of the squared
// standardized errors where they exist (the residual moment) and where both
// exist (the signal's sum of squares), added observation by observation.
struct ErrorSums {
    double sum = 0, ssr = 0, squaredErrors = 0;
    int count = 0, errors = 0;
    void add(double y, double z) {
        const bool hasError = !isNA(z);
        if (hasError) {
            squaredErrors += z * z;
            ++errors;
        }
        if (isNA(y)) return;
        sum += y;
        ++count;
        if (hasError) ssr += z * z;
    }
};

// The stored moments of the filter or the smoother: one list of rows per
// output bit (Bits of them), row t holding the bit's `width` doubles. The
// owner's mask says which bits are stored; a store to a bit outside it, or
// while an error is pending, does nothing.
template <int Bits> class MomentRows {
  public:
    explicit MomentRows(std::uint32_t& mask) : mask_(mask) {}
    MomentRows(const MomentRows&) = delete;
    MomentRows& operator=(const MomentRows&) = delete;

    // Makes the rows of each bit of added (but skip): widthOf(bit) doubles
    // in count rows, one row more for the bits of extended, all 0. A bit
    // whose rows cannot be had leaves the mask, with error 12 pending.
    template <class Width>
    void request(std::uint32_t added, int count, std::uint32_t extended, std::uint32_t skip,
                 Width widthOf) {
        for (int b = 0; b < Bits && !errorPending(); ++b) {
            const std::uint32_t bit = 1u << b;
            if ((added & bit) == 0 || (skip & bit) != 0) continue;
            List& list = lists_[std::size_t(b)];
            list.width = widthOf(bit);
            list.rows = count + ((bit & extended) ? 1 : 0);
            try {
                list.values.assign(std::size_t(list.rows) * std::size_t(list.width), 0.0);
            } catch (const std::bad_alloc&) {
                list.rows = 0;
                mask_ &= ~bit;
                raiseError(err::OutOfMemory);
            }
        }
    }
    // Frees the rows of the stored bits of mask and takes them off the mask.
    void release(std::uint32_t mask) {
        for (int b = 0; b < Bits; ++b)
            if ((mask & mask_ & (1u << b)) != 0) {
                std::vector<double>().swap(lists_[std::size_t(b)].values);
                lists_[std::size_t(b)].rows = 0;
            }
        mask_ &= ~mask;
    }
    // Frees every list; the mask becomes 0.
    void clear() {
        for (List& list : lists_) {
            std::vector<double>().swap(list.values);
            list.rows = 0;
            list.width = 0;
        }
        mask_ = 0;
    }
    // Row t of the bit (null for another bit or a row outside the list).
    double* row(std::uint32_t bit, int t) {
        if (bit == 0 || (bit & (bit - 1)) != 0) return nullptr;
        const int b = std::countr_zero(bit);
        if (b >= Bits) return nullptr;
        List& list = lists_[std::size_t(b)];
        if (t < 0 || t >= list.rows) return nullptr;
        return list.values.data() + std::size_t(t) * std::size_t(list.width);
    }
    // The row when the bit is stored, else null.
    const double* stored(std::uint32_t bit, int t) const {
        if ((mask_ & bit) == 0) return nullptr;
        return const_cast<MomentRows*>(this)->row(bit, t);
    }
    // The stores are called at every observation of a run: kept inline.
    [[gnu::always_inline]] void store(std::uint32_t bit, int t, const double* source, int count) {
        if ((mask_ & bit) == 0 || errorPending()) return;
        if (double* r = row(bit, t)) std::copy_n(source, count, r);
    }
    // The lower triangle, packed, of the full matrix of the order.
    void storePacked(std::uint32_t bit, int t, const double* full, int order) {
        if ((mask_ & bit) == 0 || errorPending()) return;
        if (double* r = row(bit, t)) pack(full, order, r);
    }
    // The square roots of the full matrix's diagonal.
    void storeRoots(std::uint32_t bit, int t, const double* full, int order) {
        if ((mask_ & bit) == 0 || errorPending()) return;
        if (double* r = row(bit, t)) diagonalRoots(full, order, r);
    }

  private:
    struct List {
        std::vector<double> values;
        int width = 0; // stored doubles per row
        int rows = 0;
    };
    std::uint32_t& mask_;
    std::array<List, Bits> lists_;
};
} // namespace kalmankernel

class kalman_filter {
  public:
    // data: n rows by p columns, not owned; spec: the system, not owned.
    // The initial state starts at 0 with every state diffuse (1e6 s).
    kalman_filter(const Matrix& data, ss_spec& spec);
    ~kalman_filter();
    kalman_filter(const kalman_filter&) = delete;
    kalman_filter& operator=(const kalman_filter&) = delete;

    // ---- the recursion ----
    // Makes sure the moments of every bit of mask are stored for all
    // observations: reruns the sample when a bit is new or the filter is stale.
    void run(std::uint32_t mask);
    // Adds mask to the stored bits and runs observations first .. last - 1.
    void runRange(std::uint32_t mask, int first, int last);
    // Runs observations first .. last - 1 from the initial state.
    void runObservations(int first, int last);
    // The Gaussian log likelihood; contributions (n + 1 elements, when
    // given) gets 0 in element 0 and each observation's term in element
    // t + 1 (NA for an observation without signals). -DBL_MAX, with no
    // error left pending, when a term cannot be formed (a singular or not
    // positive definite F, a missing system value at an observed point).
    double logLikelihood(Vector* contributions);
    // ---- scores ----
    // Whether the score recursion applies: one signal, and no system value
    // changes from one observation to the next.
    bool scoresApply() const { return m_ > 0 && p_ == 1 && invariant_; }
    // Doubles in one set of system values (`systemValues`).
    int systemValueCount() const;
    // out := the system at the first observation (the formulas evaluated
    // there) and the initial state, in this order and full column-major:
    // c (p), Z (p x m), H (p x p), d (m), T (m x m), Q (m x m), G (m x p),
    // a(0) (m), P(0) (m x m).
    void systemValues(double* out);
    // The log likelihood and its contributions as `logLikelihood` gives
    // them, and for each of k coefficients the derivative of each
    // observation's term: scores[j][t] for observation t. derivatives holds
    // k sets of system values (`systemValues`' layout), set j the
    // derivatives of the system and initial state by coefficient j. The
    // derivatives follow the recursion of the filter itself (analytic
    // differentiation of the innovation, its variance, the gain and the
    // predicted state and variance). 0 at an observation without a
    // signal; NA where a term cannot be formed. Only where `scoresApply`.
    double logLikelihoodScores(const double* derivatives, int k, double* const* scores,
                               Vector* contributions);

    // The log likelihood as `logLikelihood` gives it and the sums of the
    // signal's data and standardized one-step errors (as @PRED_ERRSTD holds
    // them) observation after observation, in one pass from the initial
    // state that stores nothing; a(n) and P(n) are left as a run leaves
    // them. False where the filter has no such pass (more than one signal or
    // three states, a system that moves) or the pass met a term it cannot
    // form: a run then gives the same with its errors.
    bool likelihoodAndErrorSums(double& likelihood, kalmankernel::ErrorSums& sums);

    // out := Z state + c and out := T state + d with the matrices last evaluated.
    void predictSignal(const double* state, double* out) const;
    void predictState(const double* state, double* out) const;

    // Evaluates and checks the system matrices at observation t (704 and
    // 705 are cleared at an observation with a missing signal) and maps its
    // observed signals.
    void prepareObservation(int t);
    // observedSignals and observedCount for observation t.
    void mapObservedSignals(int t);
    // Kept for the callers of the preparation; the observed rows are
    // addressed through observedSignals, so there is nothing to free.
    void freeReducedSystem() {}
    // The evaluation and check alone; with clearAlways 704 and 705 are
    // cleared whatever the signals of t (the smoother's forward pass).
    void prepareSystem(int t, bool clearAlways);

    // ---- initial state ----
    // a(0) := mean; P(0) := variance, where an NA diagonal element makes
    // its state diffuse: variance 1e6 s (s the larger of 1 and the largest
    // diagonal element of Q and H, with scaleByVariances) and no covariance
    // with other states. Errors 704 (an NA mean) and 705 (an NA or negative
    // variance of non-diffuse states); 19 for a mean of fewer than m
    // elements or a variance of another order. Makes the filter stale.
    void setInitialState(const Vector& mean, const TriangularMatrix& variance,
                         int scaleByVariances);

    // ---- stored moments ----
    void requestOutputs(std::uint32_t mask, int count);
    // Stores source (the bit's row layout) as the moment of t when the bit
    // is stored; error 500 for a bit outside the table.
    void storeVector(std::uint32_t bit, int t, const double* source);
    void storeSymmetric(std::uint32_t bit, int t, const double* source);
    void storeGain(std::uint32_t bit, int t, const double* source);
    void clearOutputs();
    // Row t + rowOffset of matrix := the moment of observation t, for every
    // observation, laid out over all signals; the filter runs first. Error
    // 16 when the matrix has fewer rows than that; a row never goes past
    // the matrix's columns.
    void copyMoment(std::uint32_t bit, Matrix& matrix, int rowOffset);
    // The same into the group: column j to member j at observation t + offset.
    void copyMomentToGroup(std::uint32_t bit, var_list& group, int offset);
    // The plain row writers (the filter's and the smoother's).
    static void copyRow(Matrix& matrix, int t, const double* source, int width, int rowOffset);
    static void copyRowToGroup(var_list& group, int t, const double* source, int width, int offset);
    // Width of a bit's row in a copy (over all signals); 0 for no moment.
    int rowWidth(std::uint32_t bit) const;
    // The stored row of observation t (0 .. n, n only for the three n + 1
    // bits), null when the bit is not stored.
    const double* storedRow(std::uint32_t bit, int t) const;

    // ---- state ----
    int states() const { return m_; }
    int signals() const { return p_; }
    int observations() const { return n_; }
    int validObs = 0;   // observations with at least one observed signal
    int partialObs = 0; // observations with some, not all, signals missing
    int diffuseCount = 0;
    int stale = 1;
    std::uint32_t outputMask = 0;
    std::uint64_t runCount() const { return runCount_; }
    int missingCount(int t) const { return missingCounts[std::size_t(t)]; }
    int observedCount = 0;
    std::vector<int> observedSignals;

    Vector initialState;                   // a(0), m
    TriangularMatrix initialStateVariance; // P(0), m
    // a(t) and P(t) (full m x m, column-major) while observation t runs;
    // a(t + 1) and P(t + 1) after it, a(n) and P(n) after a whole run.
    const double* predictedState() const { return a_.data(); }
    const double* predictedVariance() const { return P_.data(); }
    // The updated moments of the last observation processed (bits 0x23e00).
    const double* filteredState() const { return filteredState_.data(); }
    const double* filteredResidual() const { return filteredResidual_.data(); }
    const double* filteredVariance() const { return filteredVariance_.data(); }

    const Matrix& data;
    ss_spec& spec;

  private:
    struct NoAfterStep {
        void operator()(int, bool) const {}
        void operator()(int, double, double) const {}
    };
    struct TermSum;
    void allocate();
    void start(int first);
    void step(int t);
    template <int M> void stepOneSignal(int t);
    // NA with failed set when the term cannot be formed (an error of the
    // step, cleared, or a determinant that is not positive).
    double logLikelihoodAt(int t, int useStored, bool& failed);
    // The sum of the terms over the sample (as `logLikelihood`), calling
    // afterStep(t, failed) after each observation the recursion ran.
    template <class AfterStep, class FastPass>
    double sumTerms(Vector* contributions, int useStored, AfterStep afterStep, FastPass fastPass);
    template <int M, class Sink>
    int likelihoodOneSignal(double* terms, TermSum& total, Sink sink, const double* derivatives,
                            int k, double* const* scores);
    template <int M>
    void scoreUpdate(int t, const double* derivatives, int k, double* const* scores, int mDynamic,
                     const double* Z, const double* T, const double* a, const double* P,
                     const double* TP, const double* PZt, const double* K, double v, double Fi,
                     bool observed, double* record);
    template <int M> void scoreStep(int t, const double* derivatives, int k, double* const* scores);
    int observedAt(int t) const;
    void writeMappedRow(std::uint32_t bit, int t, double* out, int width);

    int m_ = 0;
    int p_ = 0;
    int n_ = 0;
    std::uint64_t runCount_ = 0;
    bool invariant_ = false;    // no system value changes from one observation to the next
    bool checkedClean_ = false; // the last check of the system values raised nothing
    std::vector<int> missingCounts;
    kalmankernel::MomentRows<KalmanBit::MomentBits> moments_{outputMask};

    // Work storage (full matrices column-major), sized once.
    std::vector<double> a_, P_;             // a(t), P(t)
    std::vector<double> predictedSignal_;   // p
    std::vector<double> v_;                 // k
    std::vector<double> PZt_;               // P Z', m x p
    std::vector<double> Ffull_;             // p x p
    std::vector<double> F_, Finv_;          // k x k
    std::vector<double> updateGain_, gain_; // m x k
    std::vector<double> filteredState_, filteredResidual_, filteredVariance_;
    std::vector<double> aNext_, TP_, Pnext_; // m, m x m, m x m
    std::vector<double> u_, work_;           // m, m x p
    std::vector<double> packed_, roots_;     // one stored row
    std::vector<double> chol_;               // 2 p x p
    std::vector<char> diffuse_;              // m
    // The score recursion: per coefficient the derivatives of a(t) and P(t)
    // and whether the coefficient moves any variance.
    std::vector<double> dState_, dVariance_, dWork_, phaseWork_;
    std::vector<char> movesVariance_; // the parts below that a coefficient moves
    static constexpr char MovesLoading = 1, MovesTransition = 2, MovesOther = 4;
};

