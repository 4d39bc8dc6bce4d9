// var_relations.cpp - the normalised cointegrating relations of every rank after the handler's
// Johansen eigen analysis.
//
// With beta the eigenvectors (r x r, beta' S11 beta = I, S the sums over
// the T sample observations), the h relations of rank h normalised on the
// first h level terms are btilde = beta_h B^-1, B the leading h x h block
// of beta_h. Their deterministic terms outside the eigen problem are the
// negated least-squares coefficients of the relation's value on those
// terms; since the value is btilde_m applied to the lagged levels, the
// regression needs only the cross moments of the levels and the terms,
// which one pass over the sample gives for every rank at once.
//
// The standard error of the free coefficient i >= h of relation m is
// sqrt(A(i, i) W(m, m) / T) with
//
//   P = I - btilde H',  A = P (sum_{a >= h} beta_a beta_a') P',
//   alpha = S01 beta_h beta_h' H,  W = (alpha' Sigma_h^-1 alpha)^-1,
//   Sigma_h = S00 - (S01 beta_h)(S01 beta_h)',
//
// H the first h columns of the identity; the sums' scale cancels.
#include "var/var_handler.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/matrix.h"
#include "platform/linalg.h"
#include "var/johansen_linear.h"
#include "numeric/dense_kernels.h"
#include "var/var.h"
#include "var/var_data.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double SingularShare = 1e-11;
constexpr int BlockRows = 1024;
// Normalised entries of smaller magnitude are rounding of an exact 0.
constexpr double UnitCleanUp = 0.1;

int relationColumn(int h, int m) { return h * (h - 1) / 2 + m; }

// btilde (r x h) = beta_h B^-1, B the leading h x h block of beta (r x r);
// false with error 15 pending when B is singular.
bool normalisedBlock(const std::vector<double>& beta, int r, int h, std::vector<double>& out) {
    std::vector<double> block(std::size_t(h) * h), inverse;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < h; ++i)
            block[std::size_t(j) * h + i] = beta[std::size_t(j) * r + i];
    if (!dense::luInvertBySolves(block, h, inverse, dense::conditionAboveRounding)) {
        raiseError(err::NearSingularMatrix);
        return false;
    }
    std::vector<double> leading(beta.begin(), beta.begin() + std::ptrdiff_t(h) * r);
    out = jl::multiply(leading, r, h, inverse, h);
    return true;
}

} // namespace

void VARhandler::computeRelationDeterministics() {
    if (errorPending()) return;
    const int k = equationCount;
    const int r = levelTermCount;
    const int n = int(data.levels.size()) - r;
    deterministicCount = std::max(n, 0);
    relationDeterministics.assign(std::size_t(deterministicCount) * (r * (r - 1) / 2), 0.0);
    if (n <= 0 || k < 2) return;
    if (int(cointVectors.size()) != r * r || data.estSample == nullptr) {
        raiseError(err::InternalError);
        return;
    }
    // G = D'D and LD = L'D over the sample, D the terms after the first r
    // members of the level group (C; @TREND then C for case E).
    const std::vector<VarColumn> terms(data.levels.begin() + r, data.levels.end());
    const std::vector<VarColumn> levels(data.levels.begin(), data.levels.begin() + r);
    std::vector<double> gram(std::size_t(n) * n, 0.0), cross(std::size_t(r) * n, 0.0);
    std::vector<double> dBlock(std::size_t(BlockRows) * n), lBlock(std::size_t(BlockRows) * r);
    for (const auto& run : data.runs())
        for (int t = run.first; t <= run.second; t += BlockRows) {
            const int count = std::min(BlockRows, run.second - t + 1);
            gatherVarColumns(terms, t, count, dBlock.data(), BlockRows);
            gatherVarColumns(levels, t, count, lBlock.data(), BlockRows);
            linalg::gemm(true, false, n, n, count, 1.0, dBlock.data(), BlockRows, dBlock.data(),
                         BlockRows, 1.0, gram.data(), n);
            linalg::gemm(true, false, r, n, count, 1.0, lBlock.data(), BlockRows, dBlock.data(),
                         BlockRows, 1.0, cross.data(), r);
        }
    if (!dense::choleskyLower<dense::ColumnMajor>(gram.data(), n, dense::RelativePivot{SingularShare}, true)) {
        raiseError(err::NearSingularMatrix);
        return;
    }
    for (int h = 1; h < k; ++h) {
        std::vector<double> btilde;
        if (!normalisedBlock(cointVectors, r, h, btilde)) return;
        // w = (L'D)' btilde_m for every m, then x = G^-1 w.
        std::vector<double> w(std::size_t(n) * h, 0.0);
        for (int m = 0; m < h; ++m)
            for (int b = 0; b < n; ++b) {
                double s = 0;
                for (int i = 0; i < r; ++i)
                    s += cross[std::size_t(b) * r + i] * btilde[std::size_t(m) * r + i];
                w[std::size_t(m) * n + b] = s;
            }
        jl::lowerSolveColumns(gram, n, w, h);
        jl::lowerTransposeSolveColumns(gram, n, w, h);
        for (int m = 0; m < h; ++m)
            for (int b = 0; b < n; ++b)
                relationDeterministics[std::size_t(relationColumn(h, m)) * n + b] =
                    -w[std::size_t(m) * n + b];
    }
}

void VARhandler::computeNormalizedRelations(const std::vector<double>& s01) {
    if (errorPending()) return;
    const int k = equationCount;
    const int r = levelTermCount;
    const int n = deterministicCount;
    const int rows = r + n;
    const int T = data.estSample != nullptr ? data.estSample->includedCount : 0;
    if (int(cointVectors.size()) != r * r || int(s01.size()) != k * r || T < 1) {
        raiseError(err::InternalError);
        return;
    }
    auto relations = std::make_unique<Matrix>(r * (r - 1) / 2, rows);
    auto errors = std::make_unique<Matrix>(k * (k - 1) / 2, rows);
    if (errorPending()) return;
    Matrix* relationsAt = relations.get();
    Matrix* errorsAt = errors.get();
    owner.normalizedRelations = std::move(relations);
    owner.normalizedRelationSE = std::move(errors);
    for (int c = 0; c < relationsAt->columnCount(); ++c)
        for (int i = 0; i < rows; ++i)
            *relationsAt->cellAddress(c, i) = 0.0;
    for (int c = 0; c < errorsAt->columnCount(); ++c)
        for (int i = 0; i < rows; ++i)
            *errorsAt->cellAddress(c, i) = 0.0;
    if (logDetByRank.empty()) logDetByRank.assign(std::size_t(k) + 1, NA);
    const double kLogT = k * std::log(double(T));

    // Sigma_h = S00 - (S01 beta_h)(S01 beta_h)', one outer product per rank.
    std::vector<double> sigma = s00Moments;
    auto addRelation = [&](int g) {
        const double* c = s01Beta.data() + std::size_t(g) * k;
        for (int j = 0; j < k; ++j)
            for (int i = 0; i < k; ++i)
                sigma[std::size_t(j) * k + i] -= c[i] * c[j];
    };
    for (int h = 1; h < k; ++h) {
        addRelation(h - 1);
        std::vector<double> btilde;
        if (!normalisedBlock(cointVectors, r, h, btilde)) return;
        for (int m = 0; m < h; ++m) {
            const int c = relationColumn(h, m);
            for (int i = 0; i < r; ++i) {
                double v = btilde[std::size_t(m) * r + i];
                if (i < h && std::fabs(v) < UnitCleanUp) v = 0.0;
                *relationsAt->cellAddress(c, i) = v;
            }
            for (int b = 0; b < n; ++b)
                *relationsAt->cellAddress(c, r + b) =
                    relationDeterministics[std::size_t(c) * n + b];
        }
        logDetByRank[std::size_t(h)] = jl::logDetSymmetric(sigma, k);
        if (!isNA(logDetByRank[std::size_t(h)])) logDetByRank[std::size_t(h)] -= kLogT;
        std::vector<double> sigmaInverse;
        if (!dense::luInvertBySolves(sigma, k, sigmaInverse, dense::conditionAboveRounding)) {
            raiseError(err::NearSingularMatrix);
            return;
        }
        // alpha (k x h) = S01 beta_h times the first h rows of beta_h'.
        std::vector<double> alpha(std::size_t(k) * h, 0.0);
        for (int j = 0; j < h; ++j)
            for (int g = 0; g < h; ++g) {
                const double bjg = cointVectors[std::size_t(g) * r + j];
                const double* c = s01Beta.data() + std::size_t(g) * k;
                for (int l = 0; l < k; ++l)
                    alpha[std::size_t(j) * k + l] += c[l] * bjg;
            }
        const std::vector<double> sa = jl::multiply(sigmaInverse, k, k, alpha, h);
        const std::vector<double> ata = jl::multiply(jl::transpose(alpha, k, h), h, k, sa, h);
        std::vector<double> w;
        if (!dense::luInvertBySolves(ata, h, w, dense::conditionAboveRounding)) {
            raiseError(err::NearSingularMatrix);
            return;
        }
        // The diagonal of A = P Q P' for the free rows: row i of P is e_i'
        // less btilde's row i over the first h columns, so P beta_a is
        // beta_a - btilde (beta_a's first h entries).
        std::vector<double> diagonal(std::size_t(r), 0.0);
        for (int a = h; a < r; ++a) {
            const double* ba = cointVectors.data() + std::size_t(a) * r;
            for (int i = h; i < r; ++i) {
                double v = ba[i];
                for (int j = 0; j < h; ++j)
                    v -= btilde[std::size_t(j) * r + i] * ba[j];
                diagonal[std::size_t(i)] += v * v;
            }
        }
        for (int m = 0; m < h; ++m) {
            const int c = relationColumn(h, m);
            const double wm = w[std::size_t(m) * h + m];
            for (int i = h; i < r; ++i) {
                const double v = diagonal[std::size_t(i)] * wm;
                *errorsAt->cellAddress(c, i) = v >= 0 ? std::sqrt(v / T) : NA;
            }
        }
    }
    if (k >= 1) {
        addRelation(k - 1);
        logDetByRank[std::size_t(k)] = jl::logDetSymmetric(sigma, k);
        if (!isNA(logDetByRank[std::size_t(k)])) logDetByRank[std::size_t(k)] -= kLogT;
    }
}
