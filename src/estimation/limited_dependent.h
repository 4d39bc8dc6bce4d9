// limited_dependent.h - helpers the binary and count estimators share.
//
// The binary (logit, probit, extreme value) and count (Poisson, negative
// binomial, exponential, normal and negative binomial QML) estimators of
// `EqHandler` maximise their log likelihood with the shared `Maximizer`.
// Each fills the bordered information record: (0, 0) the observation
// count, row 0 the gradient, the trailing block minus the Hessian or the
// outer product of the scores. These helpers work on small dense k x k
// matrices (column-major, full) for the start values and the robust
// covariances.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

class EqHandler;
class summary_stat;
class TriangularMatrix;

namespace limited {

// Solves A x = b for a symmetric positive definite A (k x k, full,
// column-major) through its Cholesky factor; false when a pivot is not
// above tolerance times its diagonal (A and b are then unspecified).
bool solvePositiveDefinite(std::vector<double> a, std::vector<double>& b, int k, double tolerance);
// The k x k block of a bordered packed matrix (rows and columns 1..k) as a
// full column-major matrix, and back into a k x k packed matrix.
std::vector<double> blockOf(const TriangularMatrix& m, int k);
void storeSymmetric(TriangularMatrix& target, const std::vector<double>& a, int k);
// The bordered information of order k + 1 from its terms: info[0] the
// count, then the gradient (k), then the k x k block by rows from the
// diagonal on; true when an entry is NA.
bool storeInformation(TriangularMatrix& target, const std::vector<double>& info, int k);
// A B A for k x k full matrices.
std::vector<double> sandwich(const std::vector<double>& a, const std::vector<double>& b, int k);

// Straight lines through the inverse Mills ratios near the normal point
// whose upper tail is 1 - r0: slope c0 and intercept a0 of
// -phi(h)/(1 - Phi(h)) and c1, a1 of phi(h)/Phi(h) over a grid of 21
// points h0 - 2 .. h0 + 2 in steps of 0.2 with normal weights. h0 is the
// returned centre.
double millsRatioLinearization(double r0, double& c0, double& c1, double& a0, double& a1);

// Raises the error of a likelihood that is not positive at observation t of
// the handler's estimation sample.
void raiseNonPositive(const EqHandler& h, int t);
// The end of a pass over the observations that stopped at `failed` (-1:
// none): false with raiseNonPositive's error there or with the error
// pending, true otherwise.
bool passCompleted(const EqHandler& h, int failed);

// The fit statistics of a likelihood fit from its residuals, with their
// sum of squares (summed by chunks of the sample, in chunk order) standing
// for the least-squares one.
void residualFitStatistics(EqHandler& h);
// residualFitStatistics, then the log likelihood ll and NA for each of the
// statistics a likelihood fit does not have; the residuals are marked
// modified. The equation's statistics, or null with an error pending.
summary_stat* likelihoodFitStatistics(EqHandler& h, double ll, std::initializer_list<int> absent);

} // namespace limited

// The generalized residual of a binary model, f (y - p) / (p (1 - p)), at
// index xb for the response 1 (one) or 0: f/p or -f/(1 - p), each from its
// own tail, so it stays finite where p rounds to 0 or 1; NA for any
// method but the binary ones (3 logistic, 4 normal, 26 extreme value).
double binaryGeneralizedResidual(int methodCode, double xb, bool one);

// ψ(y + q) - ψ(q) - ln(1 + e m), the negative binomial's shape score of an
// observation with count y and mean m at the dispersion e = 1/q, up to the
// factor -q and the generalized residual; the digamma difference formed
// without cancellation as e goes to 0 (digammaIncrease).
double negbinShapeDigamma(double y, double m, double e, double q);

namespace limited {
// 1'S (S'S)^-1 S'1 from the m x m cross product S'S (full, column-major)
// and S'1, leaving out each column whose pivot falls below tolerance times
// its diagonal (a column collinear with those before it); NA when no
// column is left.
double quadraticFormOfOnes(std::vector<double> cross, const std::vector<double>& ones, int m,
                           double tolerance);
} // namespace limited

#include "core/pending_error.h"
#include "platform/worker_pool.h"

#include <algorithm>
#include <cstring>

namespace limited {

// Observations per chunk of a pass over the sample: a sample shorter than
// this is one chunk, summed in observation order. Small enough that the
// chunks of a large sample spread evenly over the workers.
constexpr int PassGrain = 8192;

// Observations whose terms the blocked kernels of a pass take together.
constexpr int KernelBlock = 256;

// out[i] = sum over j < columns of b[j] x[j][first + i] for i < n, each
// sum formed in the order of j from 0, as one observation at a time would
// form it; the observations of the block run side by side.
inline void indexBlock(const double* const* x, const double* b, int columns, int first, int n,
                       double* out) {
    // Four observations in two pairs of lanes: each lane adds its products
    // in the order of j, so the sums are those of the plain loop.
    using Two = double __attribute__((vector_size(16)));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        Two a = {0.0, 0.0}, c = {0.0, 0.0};
        for (int j = 0; j < columns; ++j) {
            const Two bj = {b[j], b[j]};
            const double* xj = x[j] + first + i;
            Two u, v;
            std::memcpy(&u, xj, sizeof u);
            std::memcpy(&v, xj + 2, sizeof v);
            a += bj * u;
            c += bj * v;
        }
        std::memcpy(out + i, &a, sizeof a);
        std::memcpy(out + i + 2, &c, sizeof c);
    }
    for (; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < columns; ++j)
            sum += b[j] * x[j][first + i];
        out[i] = sum;
    }
}

// The rows of a block of observations side by side: xt[i * k + j] is
// x[j][first + i] for i < n, j < k.
inline void transposeBlock(const double* const* x, int k, int first, int n, double* xt) {
    for (int j = 0; j < k; ++j) {
        const double* xj = x[j] + first;
        for (int i = 0; i < n; ++i)
            xt[static_cast<std::size_t>(i) * k + j] = xj[i];
    }
}

// cell[l] += (src[l] a) b for l < n, two cells to a pair of lanes (each
// lane the same two roundings as the plain statement).
inline void addScaled(double* cell, const double* src, double a, double b, int n) {
    using Two = double __attribute__((vector_size(16)));
    const Two va = {a, a}, vb = {b, b};
    int l = 0;
    for (; l + 2 <= n; l += 2) {
        Two c, v;
        std::memcpy(&c, cell + l, sizeof c);
        std::memcpy(&v, src + l, sizeof v);
        c += (v * va) * vb;
        std::memcpy(cell + l, &c, sizeof c);
    }
    for (; l < n; ++l)
        cell[l] += (src[l] * a) * b;
}

// The curvature block of a run of n observations (rows xt of width m, as
// transposeBlock lays them out, weights w): cell (j, l), l >= j, of the
// block at cells[j * stride + l] takes (w x_j) x_l observation after
// observation, as a plain loop over the observations would add them.
inline void addRowWeighted(const double* xt, const double* w, int n, int m, double* cells,
                           int stride) {
    for (int i = 0; i < n; ++i) {
        const double* row = xt + static_cast<std::size_t>(i) * m;
        for (int j = 0; j < m; ++j)
            addScaled(cells + static_cast<std::size_t>(j) * stride + j, row + j, 1.0,
                      w[i] * row[j], m - j);
    }
}

// Runs body(partial, first, last) over the sample's runs of observations in
// chunks of PassGrain observations on the worker pool, one Partial per
// chunk, and returns the partials in chunk order (the caller folds them in
// that order, so sums are the same on any number of threads). The body
// must be pure work: no pending error, no object state.
template <class Partial, class Body>
std::vector<Partial> chunkedPass(const std::vector<std::pair<int, int>>& runs, const Partial& init,
                                 Body&& body) {
    if (runs.empty()) return {};
    const int first = runs.front().first;
    const int last = runs.back().second;
    const std::size_t chunks =
        platform::chunkCount(static_cast<std::size_t>(last - first + 1), PassGrain);
    std::vector<Partial> parts(chunks, init);
    platform::parallelChunks(chunks, [&](std::size_t chunk) {
        const int lo = first + static_cast<int>(chunk) * PassGrain;
        const int hi = std::min(last, lo + PassGrain - 1);
        auto run =
            std::lower_bound(runs.begin(), runs.end(), lo,
                             [](const std::pair<int, int>& r, int t) { return r.second < t; });
        for (; run != runs.end() && run->first <= hi; ++run)
            body(parts[chunk], std::max(run->first, lo), std::min(run->second, hi));
    });
    return parts;
}

// The same chunks, on the worker pool when `parallel`, otherwise on this
// thread chunk after chunk, stopping after the chunk that raised an error
// (a body that may raise an error must run here); the partials come back
// in chunk order either way, so both roads give the same sums.
template <class Partial, class Body>
std::vector<Partial> chunkedPassOn(bool parallel, const std::vector<std::pair<int, int>>& runs,
                                   const Partial& init, Body&& body) {
    if (parallel) return chunkedPass(runs, init, body);
    std::vector<Partial> parts;
    if (runs.empty()) return parts;
    auto run = runs.begin();
    for (int lo = runs.front().first; lo <= runs.back().second && !errorPending();
         lo += PassGrain) {
        const int hi = std::min(runs.back().second, lo + PassGrain - 1);
        parts.push_back(init);
        while (run != runs.end() && run->second < lo)
            ++run;
        for (auto r = run; r != runs.end() && r->first <= hi; ++r)
            body(parts.back(), std::max(r->first, lo), std::min(r->second, hi));
    }
    return parts;
}

} // namespace limited
