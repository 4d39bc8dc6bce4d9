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

#include <utility>
#include <vector>

class EqHandler;
class TriangularMatrix;

namespace limited {

// Solves A x = b for a symmetric positive definite A (k x k, full,
// column-major) through its Cholesky factor; false when a pivot is not
// above tolerance times its diagonal (A and b are then unspecified).
bool solvePositiveDefinite(std::vector<double> a, std::vector<double>& b, int k, double tolerance);
// The inverse of a symmetric matrix (k x k, full) in place; false when it is
// singular (error 15 is then pending).
bool invertSymmetric(std::vector<double>& a, int k);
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

} // namespace limited

// The density f of the binary link of a method (3 logistic, 4 normal, 26
// extreme value) at x; NA for any other method.
double binaryDensity(int methodCode, double x);

namespace limited {
// 1'S (S'S)^-1 S'1 from the m x m cross product S'S (full, column-major)
// and S'1, leaving out each column whose pivot falls below tolerance times
// its diagonal (a column collinear with those before it); NA when no
// column is left.
double quadraticFormOfOnes(std::vector<double> cross, const std::vector<double>& ones, int m,
                           double tolerance);
} // namespace limited

#include "platform/worker_pool.h"

#include <algorithm>

namespace limited {

// Observations per chunk of a pass over the sample: a sample shorter than
// this is one chunk, summed in observation order.
constexpr int PassGrain = 65536;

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

} // namespace limited
