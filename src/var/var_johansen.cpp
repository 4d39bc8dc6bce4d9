// var_johansen.cpp - the handler's Johansen eigen analysis of a VEC and the shared eigen solver.
//
// The partialling out reads the columns of the handler's groups in blocks
// of consecutive sample observations: X'X and X'Y are block cross products
// (syrk, gemm), the residuals Y - X b are formed block by block straight
// into the T-row residual matrices. The eigen problem is reduced to a
// symmetric one with the Cholesky factors L L' = S11 and C C' = S00:
// M = L^-1 S10 S00^-1 S01 L^-T = U'U with U = C^-1 S01 L^-T, solved by the
// symmetric eigen routine; V = L^-T W then gives the eigenvectors of the
// original problem with V' S11 V = I.
#include "var/var_handler.h"

#include "core/pending_error.h"
#include "core/sample.h"
#include "platform/linalg.h"
#include "var/johansen_linear.h"
#include "numeric/dense_kernels.h"
#include "var/var.h"
#include "var/var_data.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double SingularShare = 1e-11;
constexpr int BlockRows = 1024;

} // namespace

bool solveJohansenEigen(const std::vector<double>& s00, const std::vector<double>& s01,
                        const std::vector<double>& s11, int n, int p, JohansenEigenSystem& out) {
    if (errorPending()) return false;
    std::vector<double> L = s11, C = s00;
    if (!dense::choleskyLower<dense::ColumnMajor>(L.data(), p, dense::RelativePivot{SingularShare}, true) || !dense::choleskyLower<dense::ColumnMajor>(C.data(), n, dense::RelativePivot{SingularShare}, true)) {
        raiseError(err::NearSingularMatrix);
        return false;
    }
    out.logDetS00 = 0;
    for (int i = 0; i < n; ++i)
        out.logDetS00 += 2 * std::log(C[std::size_t(i) * n + i]);
    std::vector<double> U = s01;
    jl::lowerSolveColumns(C, n, U, p);               // C^-1 S01
    std::vector<double> Ut = jl::transpose(U, n, p); // p x n
    jl::lowerSolveColumns(L, p, Ut, n);              // L^-1 S10 C^-T
    std::vector<double> M(std::size_t(p) * p, 0.0);
    linalg::syrk(false, p, n, 1.0, Ut.data(), p, 0.0, M.data(), p);
    for (int j = 0; j < p; ++j)
        for (int i = 0; i < j; ++i)
            M[std::size_t(j) * p + i] = M[std::size_t(i) * p + j];
    const std::size_t pp = static_cast<std::size_t>(p);
    std::vector<double> w(pp), z(pp * pp);
    if (dense::symmetricEigenAscending(M.data(), p, w.data(), z.data()) != 0) {
        raiseError(err::NearSingularMatrix);
        return false;
    }
    // Descending order by exchange: a pair is swapped only when the later
    // value is strictly greater, so equal eigenvalues keep their order.
    for (int i = 0; i + 1 < p; ++i)
        for (int j = i + 1; j < p; ++j)
            if (w[std::size_t(j)] > w[std::size_t(i)]) {
                std::swap(w[std::size_t(i)], w[std::size_t(j)]);
                std::swap_ranges(z.begin() + std::ptrdiff_t(i) * p,
                                 z.begin() + std::ptrdiff_t(i + 1) * p,
                                 z.begin() + std::ptrdiff_t(j) * p);
            }
    // The entry of largest magnitude of each vector is positive.
    for (int j = 0; j < p; ++j) {
        double* v = z.data() + std::size_t(j) * p;
        int big = 0;
        for (int i = 1; i < p; ++i)
            if (std::fabs(v[i]) > std::fabs(v[big])) big = i;
        if (v[big] < 0)
            for (int i = 0; i < p; ++i)
                v[i] = -v[i];
    }
    jl::lowerTransposeSolveColumns(L, p, z, p); // V = L^-T W
    out.eigenvalues = std::move(w);
    out.vectors = std::move(z);
    out.s01Vectors = jl::multiply(s01, n, p, out.vectors, p);
    return true;
}

VARhandler::VARhandler(VAR& v, VarData& d) : owner(v), data(d) {}

void VARhandler::freeWork() {
    eigenvalues.clear();
    cointVectors.clear();
    s01Beta.clear();
    s00Moments.clear();
    s11Moments.clear();
    s01Moments.clear();
    logDetS00 = 0;
    relationDeterministics.clear();
    deterministicCount = 0;
    logDetByRank.clear();
}

void VARhandler::runJohansen(bool relationsByRank) {
    if (errorPending()) return;
    freeWork();
    owner.clearResults();
    if (!setupVecRegressors()) return;
    solveJohansenEigenproblem(s01Moments);
    if (!relationsByRank) return;
    computeRelationDeterministics();
    computeNormalizedRelations(s01Moments);
}

void VARhandler::partialOutRegressors(int m, const std::vector<VarColumn>& group,
                                      std::vector<double>& out,
                                      const std::vector<double>& factor) const {
    if (errorPending()) return;
    const int k = regressorCount;
    const std::vector<VarColumn> y(group.begin(), group.begin() + m);
    const std::vector<std::pair<int, int>> runs = data.runs();
    const std::vector<VarColumn> x(data.regressors.begin(), data.regressors.begin() + k);
    std::vector<double> xBlock(std::size_t(BlockRows) * std::max(k, 1));
    std::vector<double> b(std::size_t(std::max(k, 1)) * m, 0.0);
    if (k > 0) {
        // X'Y, then b = (X'X)^-1 X'Y from the factor.
        std::vector<double> yBlock(std::size_t(BlockRows) * m);
        for (const auto& run : runs)
            for (int t = run.first; t <= run.second; t += BlockRows) {
                const int count = std::min(BlockRows, run.second - t + 1);
                gatherVarColumns(x, t, count, xBlock.data(), BlockRows);
                gatherVarColumns(y, t, count, yBlock.data(), BlockRows);
                linalg::gemm(true, false, k, m, count, 1.0, xBlock.data(), BlockRows, yBlock.data(),
                             BlockRows, 1.0, b.data(), k);
            }
        jl::lowerSolveColumns(factor, k, b, m);
        jl::lowerTransposeSolveColumns(factor, k, b, m);
    }
    // The residuals straight into the rows of the output.
    const int T = data.estSample->includedCount;
    out.assign(std::size_t(T) * m, 0.0);
    int row = 0;
    for (const auto& run : runs)
        for (int t = run.first; t <= run.second; t += BlockRows) {
            const int count = std::min(BlockRows, run.second - t + 1);
            double* into = out.data() + row;
            gatherVarColumns(y, t, count, into, T);
            if (k > 0) {
                gatherVarColumns(x, t, count, xBlock.data(), BlockRows);
                linalg::gemm(false, false, count, m, k, -1.0, xBlock.data(), BlockRows, b.data(), k,
                             1.0, into, T);
            }
            row += count;
        }
}

void VARhandler::solveJohansenEigenproblem(std::vector<double>& s01) {
    if (errorPending()) return;
    const int T = data.estSample != nullptr ? data.estSample->includedCount : 0;
    const int lags = static_cast<int>(data.lags.size());
    const int k = equationCount;
    const int p = levelTermCount;
    s01Beta.assign(std::size_t(k) * p, 0.0);
    s00Moments.assign(std::size_t(k) * k, 0.0);
    if (T < k * (lags + 2) + 3 || int(data.levels.size()) < p || int(data.dependents.size()) < k) {
        raiseError(err::InsufficientObservations);
        return;
    }
    // X'X of the short-run regressors over the sample, factorized once for
    // both passes.
    std::vector<double> factor;
    const int q = regressorCount;
    if (q > 0) {
        factor.assign(std::size_t(q) * q, 0.0);
        std::vector<double> block(std::size_t(BlockRows) * q);
        const std::vector<VarColumn> x(data.regressors.begin(), data.regressors.begin() + q);
        for (const auto& run : data.runs())
            for (int t = run.first; t <= run.second; t += BlockRows) {
                const int count = std::min(BlockRows, run.second - t + 1);
                gatherVarColumns(x, t, count, block.data(), BlockRows);
                linalg::syrk(true, q, count, 1.0, block.data(), BlockRows, 1.0, factor.data(), q);
            }
        for (int j = 0; j < q; ++j)
            for (int i = 0; i < j; ++i)
                factor[std::size_t(j) * q + i] = factor[std::size_t(i) * q + j];
        if (!dense::choleskyLower<dense::ColumnMajor>(factor.data(), q, dense::RelativePivot{SingularShare}, true)) {
            raiseError(err::NearSingularMatrix);
            return;
        }
    }
    std::vector<double> r0, r1;
    partialOutRegressors(k, data.dependents, r0, factor);
    partialOutRegressors(p, data.levels, r1, factor);
    if (errorPending()) return;
    s11Moments.assign(std::size_t(p) * p, 0.0);
    s01.assign(std::size_t(k) * p, 0.0);
    linalg::syrk(true, k, T, 1.0, r0.data(), T, 0.0, s00Moments.data(), k);
    linalg::syrk(true, p, T, 1.0, r1.data(), T, 0.0, s11Moments.data(), p);
    for (int j = 0; j < k; ++j)
        for (int i = 0; i < j; ++i)
            s00Moments[std::size_t(j) * k + i] = s00Moments[std::size_t(i) * k + j];
    for (int j = 0; j < p; ++j)
        for (int i = 0; i < j; ++i)
            s11Moments[std::size_t(j) * p + i] = s11Moments[std::size_t(i) * p + j];
    linalg::gemm(true, false, k, p, T, 1.0, r0.data(), T, r1.data(), T, 0.0, s01.data(), k);
    JohansenEigenSystem system;
    if (!solveJohansenEigen(s00Moments, s01, s11Moments, k, p, system)) return;
    eigenvalues = std::move(system.eigenvalues);
    cointVectors = std::move(system.vectors);
    s01Beta = std::move(system.s01Vectors);
    logDetS00 = system.logDetS00;
}
