// var_impulse_se.cpp - analytic (delta-method) standard errors of impulse responses.
//
// The responses Theta_s = Phi_s P are differentiated with respect to the
// lag coefficients alpha = vec(A_1, ..., A_p) of the reordered system and
// to vech(Sigma):
//   V_s = (P' (x) I) G_s Sigma_alpha G_s' (P (x) I)
//       + (I (x) Phi_s) H_P Sigma_sigma H_P' (I (x) Phi_s)' / T,
// with G_s = sum_{m < s} J (C')^{s-1-m} (x) Phi_m (C the companion matrix,
// J its first n rows), Sigma_alpha / T = (X'X)^-1 over the lag regressors
// (x) Sigma_o (zero blocks for lags not in the list), Sigma_sigma =
// 2 D+ (Sigma_o (x) Sigma_o) D+' and H_P = d vec(P) / d vech(Sigma)'.
//
// Sigma_alpha is never formed: row (i, l) of (P' (x) I) G_s is the n p x n
// matrix R with R[b][d] = sum_m (P' J C'^{s-1-m})[i][b] Phi_m[l][d], whose
// variance is tr(R' V R Sigma_o) with V the lag block of (X'X)^-1. That
// keeps the work per period at n^2 (n p)^2 n instead of (n^2 p)^2 n^2.
// One standard deviation, generalised and Cholesky factorisations add the
// covariance part; user-specified and unit factorisations have none. For
// structural impulses the covariance part is that of (vec A, vec B), with
// H_P = d vec(F) / d (vec A, vec B)', and the lag part rests on F F'.
#include "var/var_impulse.h"
#include "var/var.h"
#include "var/var_data.h"
#include "var/var_svar.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "numeric/dense_kernels.h"
#include "numeric/matrix.h"
#include "numeric/random.h"
#include "platform/worker_pool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

double& at(const Matrix& m, int row, int column) {
    return *m.cellAddress(column, row);
}

// The share of its diagonal a Cholesky pivot keeps, as in the engine's
// factorisation.
constexpr double EnginePivotShare = 1e-11;

// The vech position of (r, c), r >= c, of an n x n matrix.
int vechIndex(int n, int r, int c) {
    return c * n - c * (c - 1) / 2 + (r - c);
}

// The covariance part of the delta method: H_P = d vec(P) / d q' (N x
// width) and the asymptotic covariance B of q (width x width, T times the
// covariance of the estimate), q = vech(Sigma) (width a) or, for the
// structural factorisation, (vec A, vec B) (width 2N). False with the
// error pending.
bool covarianceParts(const VAR& v, int n, int factorization, const std::vector<double>& sigma,
                     const Matrix& factor, std::vector<double>& hp, std::vector<double>& bsig,
                     int& width) {
    const int N = n * n;
    const int na = n * (n + 1) / 2;
    Matrix derivative;
    if (!v.factorizationDerivative(factor, derivative, factorization)) return false;
    width = derivative.columnCount();
    hp.assign(std::size_t(N) * width, 0.0);
    for (int row = 0; row < N; ++row)
        for (int z = 0; z < width; ++z)
            hp[std::size_t(row) * width + z] = at(derivative, row, z);
    if (factorization == 5) {
        // T times the covariance of (vec A, vec B) at the estimates.
        const TriangularMatrix& ab = *v.svarResults->abCovariance;
        const double T = v.observationCount;
        bsig.assign(std::size_t(width) * width, 0.0);
        for (int a = 0; a < width; ++a)
            for (int b = 0; b < width; ++b)
                bsig[std::size_t(a) * width + b] = T * *ab.cellAddress(std::min(a, b), std::max(a, b));
        return true;
    }
    // Sigma_sigma = 2 D+ (Sigma (x) Sigma) D+': D+ row (r, c) is 1 at
    // vec (c, c) when r = c, else 1/2 at vec (r, c) and vec (c, r).
    struct Term {
        int row, column;
        double weight;
    };
    std::vector<std::vector<Term>> dplus(static_cast<std::size_t>(na));
    for (int c = 0; c < n; ++c)
        for (int r = c; r < n; ++r) {
            auto& terms = dplus[std::size_t(vechIndex(n, r, c))];
            if (r == c)
                terms.push_back({r, c, 1.0});
            else {
                terms.push_back({r, c, 0.5});
                terms.push_back({c, r, 0.5});
            }
        }
    bsig.assign(std::size_t(na) * na, 0.0);
    // (Sigma (x) Sigma) between vec (r1, c1) and vec (r2, c2) is
    // Sigma[c1][c2] Sigma[r1][r2].
    for (int z1 = 0; z1 < na; ++z1)
        for (int z2 = 0; z2 < na; ++z2) {
            double x = 0.0;
            for (const Term& t1 : dplus[std::size_t(z1)])
                for (const Term& t2 : dplus[std::size_t(z2)])
                    x += t1.weight * t2.weight * sigma[std::size_t(t1.column) * n + t2.column] *
                         sigma[std::size_t(t1.row) * n + t2.row];
            bsig[std::size_t(z1) * na + z2] = 2 * x;
        }
    return true;
}

// Factorisations whose impact matrix depends on estimated parameters
// beyond the lag coefficients: the residual covariance, or the structural
// A and B.
bool hasCovariancePart(int factorization) {
    return factorization == 0 || factorization == 6 || factorization == 1 || factorization == 2 ||
           factorization == 5;
}

// The residual covariance that the lag coefficients' covariance is built
// on (n x n, row-major, in the positions of the ordering): Sigma_o, or
// F F' of the structural factor. False with error 998 pending when the
// structural factor is missing.
bool coefficientSigma(const VAR& v, int factorization, std::vector<double>& sigma) {
    if (factorization != 5) return true;
    const Matrix* f = v.svarResults != nullptr ? v.svarResults->factorMatrix.get() : nullptr;
    const int n = v.equationCount;
    if (f == nullptr || f->rowCount() != n || f->columnCount() != n) {
        raiseErrorArgs(err::MessageInArgument, vstring("SVAR factorization matrix not valid."),
                       vstring());
        return false;
    }
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            double x = 0.0;
            for (int c = 0; c < n; ++c)
                x += at(*f, a, c) * at(*f, b, c);
            sigma[std::size_t(a) * n + b] = x;
        }
    return true;
}

// m' B m for a vector m of na elements and B (na x na, row-major).
double quadraticForm(const std::vector<double>& m, const std::vector<double>& b, int na) {
    double sum = 0.0;
    for (int z = 0; z < na; ++z)
        for (int z2 = 0; z2 < na; ++z2)
            sum += m[std::size_t(z)] * b[std::size_t(z) * na + z2] * m[std::size_t(z2)];
    return sum;
}

// The residual covariance Sigma_o in the positions of the ordering (n x n,
// row-major).
std::vector<double> orderedResidualCovariance(const VAR& v, const std::vector<int>& ord) {
    const int n = v.equationCount;
    std::vector<double> sigma(std::size_t(n) * n);
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            sigma[std::size_t(a) * n + b] =
                *v.residualCovariance->cellAddress(ord[std::size_t(a)], ord[std::size_t(b)]);
    return sigma;
}

// V (np x np): the (X'X)^-1 block of the lag regressors, index
// (lag - 1) n + position, zero for lags not in the list.
std::vector<double> laggedRegressorBlock(const TriangularMatrix& inverse,
                                         const std::vector<int>& lags, const std::vector<int>& ord,
                                         int n, int np) {
    const int nL = int(lags.size());
    std::vector<double> vlag(std::size_t(np) * np, 0.0);
    for (int b = 0; b < nL; ++b)
        for (int b2 = 0; b2 < nL; ++b2)
            for (int j = 0; j < n; ++j)
                for (int j2 = 0; j2 < n; ++j2)
                    vlag[std::size_t((lags[std::size_t(b)] - 1) * n + j) * np +
                         std::size_t((lags[std::size_t(b2)] - 1) * n + j2)] =
                        *inverse.cellAddress(ord[std::size_t(j)] * nL + b,
                                             ord[std::size_t(j2)] * nL + b2);
    return vlag;
}

} // namespace

bool VAR::factorizationDerivative(const Matrix& factor, Matrix& out, int factorization) const {
    if (errorPending()) return false;
    const int n = equationCount;
    const int N = n * n;
    const int na = n * (n + 1) / 2;
    if (factorization == 5) {
        // F = W^-1, W = B^-1 A, so d vec(F) = -(F' (x) F) d vec(W) with
        // d vec(W) = wJacobian d (vec A, vec B). The derivative is taken at
        // the estimates where wJacobian was formed: F0 = W0^-1 with W0 read
        // back from wJacobian = [I, -W0'] (x) Y0, Y0 = B0^-1. The stored
        // factor may have columns of the other sign (sign normalisation,
        // F = F0 D); the responses' variances are the same for both, and
        // only F0 matches the Jacobian.
        const SVARresults* s = svarResults.get();
        const Matrix* wj = s != nullptr ? s->wJacobian.get() : nullptr;
        if (s == nullptr || s->factorMatrix == nullptr || s->abCovariance == nullptr ||
            wj == nullptr || wj->rowCount() != N || wj->columnCount() != 2 * N ||
            s->abCovariance->rowCount() != 2 * N) {
            raiseErrorArgs(err::MessageInArgument, vstring("SVAR factorization matrix not valid."),
                           vstring());
            return false;
        }
        double yy = 0.0;
        for (int b = 0; b < n; ++b)
            for (int d = 0; d < n; ++d)
                yy += at(*wj, b, d) * at(*wj, b, d);
        if (!(yy > 0)) {
            raiseError(err::NearSingularMatrix);
            return false;
        }
        // W0 (row-major) from block (a, n + c) = -W0[c][a] Y0, then inverted.
        std::vector<double> f0(static_cast<std::size_t>(N));
        for (int a = 0; a < n; ++a)
            for (int c = 0; c < n; ++c) {
                double x = 0.0;
                for (int b = 0; b < n; ++b)
                    for (int d = 0; d < n; ++d)
                        x += at(*wj, a * n + b, (n + c) * n + d) * at(*wj, b, d);
                f0[std::size_t(c) * n + a] = -x / yy;
            }
        if (!dense::luInvertOrRefuse(f0, n)) return false;
        out.resize(2 * N, N, 0.0, 0);
        if (errorPending()) return false;
        // Row (i, l) of (F0' (x) F0) holds F0[j][i] F0[l][m] at vec (m, j).
        for (int i = 0; i < n; ++i)
            for (int l = 0; l < n; ++l)
                for (int col = 0; col < 2 * N; ++col) {
                    double x = 0.0;
                    for (int j = 0; j < n; ++j)
                        for (int m = 0; m < n; ++m)
                            x += f0[std::size_t(j) * n + i] * f0[std::size_t(l) * n + m] *
                                 at(*wj, j * n + m, col);
                    at(out, i * n + l, col) = -x;
                }
        return true;
    }
    out.resize(na, N, 0.0, 0);
    if (errorPending()) return false;
    if (factorization == 1 || factorization == 2) {
        if (residualCovariance == nullptr || residualCovariance->rowCount() != n) {
            raiseErrorArgs(err::EstimatesNotValid, vstring("VAR"), vstring());
            return false;
        }
        auto sigma = [&](int r, int c) { return *residualCovariance->cellAddress(r, c); };
        for (int i = 0; i < n; ++i) {
            const double sii = sigma(i, i);
            const double c = 1.0 / std::sqrt(sii);
            const int vi = vechIndex(n, i, i);
            if (factorization == 1) {
                at(out, i * n + i, vi) = c / 2;
                continue;
            }
            for (int r = 0; r < n; ++r) {
                const int row = i * n + r;
                if (r > i) at(out, row, vi + (r - i)) = c;
                if (r < i) at(out, row, vechIndex(n, i, r)) = c;
                at(out, row, vi) += r == i ? c / 2 : -c * sigma(r, i) / (2 * sii);
            }
        }
        return true;
    }
    // Cholesky: L' [L (I + K)(C (x) I) L']^-1, whose entry ((q, r), (q', r'))
    // before the inverse is [q = q'] C[r][r'] + [r = q'] C[q][r'].
    std::vector<double> m(std::size_t(na) * na, 0.0);
    for (int c1 = 0; c1 < n; ++c1)
        for (int r1 = c1; r1 < n; ++r1)
            for (int c2 = 0; c2 < n; ++c2)
                for (int r2 = c2; r2 < n; ++r2) {
                    double x = 0.0;
                    if (r1 == r2) x += at(factor, c1, c2);
                    if (c1 == r2) x += at(factor, r1, c2);
                    m[std::size_t(vechIndex(n, r1, c1)) * na + vechIndex(n, r2, c2)] = x;
                }
    if (!dense::luInvertOrRefuse(m, na)) return false;
    // The rows of L' pick vec (r, c), r >= c.
    for (int c1 = 0; c1 < n; ++c1)
        for (int r1 = c1; r1 < n; ++r1)
            for (int z = 0; z < na; ++z)
                at(out, c1 * n + r1, z) = m[std::size_t(vechIndex(n, r1, c1)) * na + z];
    return true;
}

TriangularMatrix* VAR::equationCoefCovariance(int j) {
    if (errorPending()) return nullptr;
    if (!estimated || equationSums == nullptr) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("VAR"), vstring());
        return nullptr;
    }
    if (j < 0 || j >= equationCount) {
        raiseErrorArgs(err::MessageInArgument, vstring("Equation number (0-based) out of range."),
                       vstring());
        return nullptr;
    }
    // The inverse is made once, on first demand, and kept with the VAR.
    if (inverseMoments == nullptr || inverseMoments->rowCount() != regressorCount) {
        inverseMoments = regressorInverseMoments(*this);
        if (inverseMoments == nullptr) return nullptr;
    }
    const int k = regressorCount;
    const int df = observationCount - k;
    const double scale = df > 0 ? *equationSums->cellAddress(j, 2) / df : NA;
    auto made = std::make_unique<TriangularMatrix>(k);
    if (errorPending()) return nullptr;
    for (int a = 0; a < k; ++a)
        for (int b = 0; b <= a; ++b)
            *made->cellAddress(b, a) = isNA(scale) ? NA : scale * *inverseMoments->cellAddress(b, a);
    return made.release();
}

std::int64_t VAR::impulseWorkEstimate() const {
    if (impulseSettings == nullptr) return 0;
    const ImpRsp& s = *impulseSettings;
    const std::int64_t k = equationCount;
    std::int64_t w = k * k * std::int64_t(regressorCount) * std::int64_t(s.periods);
    if (s.seMethod == 0) w = 0;
    if (s.seMethod == 2 || s.seMethod == 3) w = w * (std::int64_t(s.repetitions) / 10);
    w /= 1800;
    return std::min<std::int64_t>(w, 30000);
}

bool ImpRsp::analyticSE(const std::vector<int>& ord, const Matrix& factor, const Matrix& p,
                        Matrix& se) const {
    if (errorPending()) return false;
    const VAR& v = *owner;
    const int n = k();
    const int H = periods;
    const int N = n * n;
    se.resize(N, H, 0.0, 0);
    if (errorPending()) return false;
    if (v.coefficients == nullptr || v.residualCovariance == nullptr) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("VAR"), vstring());
        return false;
    }
    const std::vector<int> lags = v.expandLagList();
    const int nL = int(lags.size());
    const int pmax = nL > 0 ? *std::max_element(lags.begin(), lags.end()) : 0;
    const int np = n * pmax;
    const double T = v.observationCount;
    if (v.impulseWorkEstimate() != 0)
        setStatusLineText("Computing impulse response SE...    Hit F1 key to break.");

    std::unique_ptr<TriangularMatrix> inverse = regressorInverseMoments(v);
    if (inverse == nullptr) return false;
    const Matrix& coef = *v.coefficients;
    std::vector<double> sigma = orderedResidualCovariance(v, ord);
    const std::vector<double> vlag = laggedRegressorBlock(*inverse, lags, ord, n, np);
    // A_L in positions: a[(L - 1)][e][v].
    std::vector<double> a(std::size_t(pmax) * N, 0.0);
    for (int b = 0; b < nL; ++b)
        for (int e = 0; e < n; ++e)
            for (int x = 0; x < n; ++x)
                a[std::size_t(lags[std::size_t(b)] - 1) * N + std::size_t(e) * n + x] +=
                    at(coef, ord[std::size_t(x)] * nL + b, ord[std::size_t(e)]);
    // Phi_0 .. Phi_{H-1}, row-major.
    std::vector<std::vector<double>> phi(std::size_t(H), std::vector<double>(std::size_t(N), 0.0));
    for (int i = 0; i < n; ++i)
        phi[0][std::size_t(i) * n + i] = 1.0;
    for (int s = 1; s < H; ++s)
        for (int L = 1; L <= std::min(s, pmax); ++L)
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n; ++c) {
                    double sum = 0.0;
                    for (int x = 0; x < n; ++x)
                        sum += a[std::size_t(L - 1) * N + std::size_t(r) * n + x] *
                               phi[std::size_t(s - L)][std::size_t(x) * n + c];
                    phi[std::size_t(s)][std::size_t(r) * n + c] += sum;
                }
    // PQ_j = P' J (C')^j (n x np) for j = 0 .. H - 2: J (C')^{j+1} =
    // (J (C')^j) C', and (Q C')[x][c] = sum_b Q[x][b] C[c][b].
    std::vector<std::vector<double>> pq(std::size_t(std::max(0, H - 1)));
    std::vector<double> q(std::size_t(n) * np, 0.0), next(std::size_t(n) * np);
    for (int x = 0; x < n && np > 0; ++x)
        q[std::size_t(x) * np + x] = 1.0;
    for (int j = 0; j + 1 < H && np > 0; ++j) {
        auto& out = pq[std::size_t(j)];
        out.assign(std::size_t(n) * np, 0.0);
        for (int i = 0; i < n; ++i)
            for (int b = 0; b < np; ++b) {
                double sum = 0.0;
                for (int x = 0; x < n; ++x)
                    sum += at(p, x, i) * q[std::size_t(x) * np + b];
                out[std::size_t(i) * np + b] = sum;
            }
        // C[c][b]: rows 0..n-1 hold [A_1 ... A_p]; row L n + i has 1 at
        // column (L - 1) n + i.
        for (int x = 0; x < n; ++x)
            for (int c = 0; c < np; ++c) {
                double sum = 0.0;
                if (c < n) {
                    for (int b = 0; b < np; ++b)
                        sum += q[std::size_t(x) * np + b] *
                               a[std::size_t(b / n) * N + std::size_t(c) * n + (b % n)];
                } else {
                    sum = q[std::size_t(x) * np + (c - n)];
                }
                next[std::size_t(x) * np + c] = sum;
            }
        q.swap(next);
    }

    // The covariance part: H_P (N x na) and the covariance of its
    // parameters (na x na); the lag part rests on F F' for structural
    // impulses.
    int na = 0;
    const bool covariancePart = hasCovariancePart(factorization);
    std::vector<double> hp, bsig;
    if (covariancePart && !covarianceParts(v, n, factorization, sigma, factor, hp, bsig, na))
        return false;
    if (!coefficientSigma(v, factorization, sigma)) return false;

    // The accumulated forms sum the periods.
    std::vector<double> phiAcc(std::size_t(N), 0.0);
    std::vector<std::vector<double>> rAcc(std::size_t(N), std::vector<double>(std::size_t(np) * n, 0.0));
    std::vector<double> rm(std::size_t(np) * n), y(std::size_t(np) * n), mrow(static_cast<std::size_t>(na));
    bool negative = false;
    for (int s = 0; s < H; ++s) {
        if (pumpMessages() != 0 || errorPending()) return false;
        if (accumulate)
            for (int c = 0; c < N; ++c)
                phiAcc[std::size_t(c)] += phi[std::size_t(s)][std::size_t(c)];
        const std::vector<double>& phiS = accumulate ? phiAcc : phi[std::size_t(s)];
        for (int i = 0; i < n; ++i)
            for (int l = 0; l < n; ++l) {
                // R[b][d] = sum_{m < s} PQ_{s-1-m}[i][b] Phi_m[l][d].
                std::fill(rm.begin(), rm.end(), 0.0);
                for (int m = 0; m < s; ++m) {
                    const std::vector<double>& pqj = pq[std::size_t(s - 1 - m)];
                    const std::vector<double>& ph = phi[std::size_t(m)];
                    for (int b = 0; b < np; ++b) {
                        const double w = pqj[std::size_t(i) * np + b];
                        if (w == 0) continue;
                        for (int d = 0; d < n; ++d)
                            rm[std::size_t(b) * n + d] += w * ph[std::size_t(l) * n + d];
                    }
                }
                std::vector<double>& r = rAcc[std::size_t(i) * n + l];
                if (accumulate) {
                    for (std::size_t c = 0; c < rm.size(); ++c)
                        r[c] += rm[c];
                } else {
                    r = rm;
                }
                // tr(R' V R Sigma): Y = V R, then sum R'Y (x) Sigma.
                double var = 0.0;
                for (int b = 0; b < np; ++b)
                    for (int d = 0; d < n; ++d) {
                        double sum = 0.0;
                        for (int b2 = 0; b2 < np; ++b2)
                            sum += vlag[std::size_t(b) * np + b2] * r[std::size_t(b2) * n + d];
                        y[std::size_t(b) * n + d] = sum;
                    }
                for (int d = 0; d < n; ++d)
                    for (int d2 = 0; d2 < n; ++d2) {
                        double ry = 0.0;
                        for (int b = 0; b < np; ++b)
                            ry += r[std::size_t(b) * n + d] * y[std::size_t(b) * n + d2];
                        var += ry * sigma[std::size_t(d) * n + d2];
                    }
                if (covariancePart) {
                    // Row (i, l) of (I (x) Phi_s) H_P.
                    std::fill(mrow.begin(), mrow.end(), 0.0);
                    for (int c = 0; c < n; ++c) {
                        const double w = phiS[std::size_t(l) * n + c];
                        if (w == 0) continue;
                        for (int z = 0; z < na; ++z)
                            mrow[std::size_t(z)] += w * hp[std::size_t(i * n + c) * na + z];
                    }
                    var += quadraticForm(mrow, bsig, na) / T;
                }
                double& cell = at(se, s, i * n + l);
                if (isNA(var)) {
                    cell = NA;
                } else if (var < 0) {
                    // Rounding can leave a tiny negative variance.
                    cell = NA;
                    negative = true;
                } else {
                    cell = std::sqrt(var);
                }
            }
        if (negative) {
            raiseError(err::SquareRootOfNegative);
            return false;
        }
    }
    return !errorPending();
}

// ---------------------------------------------------------------------------
// Monte Carlo standard errors
//
// Each repetition draws Sigma* = (V'V / T)^-1 with V = Z U (Z: T x k
// standard normals, U'U = Sigma_o^-1), then the lag coefficients around
// the estimates with covariance Sigma* (x) (X'X)^-1 (restricted to the lag
// rows), and recomputes the responses (or shares) from them. The standard
// error is the standard deviation of the draws with divisor N. The draws
// change working arrays only: the VAR's estimates stay as they are, also
// after a break.

bool ImpRsp::monteCarloSE(const std::vector<int>& ord, const Matrix& p, Matrix& se) const {
    if (errorPending()) return false;
    const VAR& v = *owner;
    const int n = k();
    const int H = periods;
    const int N = n * n;
    const int reps = repetitions;
    se.resize(N, H, 0.0, 0);
    if (errorPending()) return false;
    if (pumpMessages() != 0 || errorPending()) return false;
    if (v.coefficients == nullptr || v.residualCovariance == nullptr) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("VAR"), vstring());
        return false;
    }
    const std::vector<int> lags = v.expandLagList();
    const int nL = int(lags.size());
    const int m = v.regressorCount;
    const int T = v.observationCount;
    if (T < 1 || n * nL > m) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("VAR"), vstring());
        return false;
    }
    // G G' = (X'X)^-1 with the regressors in the order of the positions:
    // simulation regressor x*nL + b is the VAR's ord[x]*nL + b.
    std::unique_ptr<TriangularMatrix> inverse = regressorInverseMoments(v);
    if (inverse == nullptr) return false;
    auto varIndex = [&](int i) {
        return i < n * nL ? ord[std::size_t(i / nL)] * nL + i % nL : i;
    };
    std::vector<double> g(std::size_t(m) * m);
    for (int a = 0; a < m; ++a)
        for (int b = 0; b < m; ++b)
            g[std::size_t(a) * m + b] = *inverse->cellAddress(varIndex(a), varIndex(b));
    if (!dense::choleskyLowerOrRefuse<dense::RowMajor>(g, m, EnginePivotShare, true)) return false;
    // U = L', L L' = Sigma_o^-1.
    std::vector<double> u = orderedResidualCovariance(v, ord);
    if (!dense::luInvertOrRefuse(u, n) ||
        !dense::choleskyLowerOrRefuse<dense::RowMajor>(u, n, EnginePivotShare, true))
        return false;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < a; ++b)
            std::swap(u[std::size_t(a) * n + b], u[std::size_t(b) * n + a]);
    // The estimated lag coefficients in positions: est[b][e][x].
    std::vector<double> est(std::size_t(nL) * N), drawn(std::size_t(nL) * N);
    for (int b = 0; b < nL; ++b)
        for (int e = 0; e < n; ++e)
            for (int x = 0; x < n; ++x)
                est[std::size_t(b) * N + std::size_t(e) * n + x] =
                    at(*v.coefficients, ord[std::size_t(x)] * nL + b, ord[std::size_t(e)]);

    const std::int64_t work = v.impulseWorkEstimate();
    std::vector<double> z(std::size_t(T) * n), zz(static_cast<std::size_t>(N)), sig(static_cast<std::size_t>(N)),
        c(static_cast<std::size_t>(N)), y(std::size_t(m) * n), w(std::size_t(m) * n), pd(static_cast<std::size_t>(N));
    std::vector<double> sum(std::size_t(N) * H, 0.0), sumSq(std::size_t(N) * H, 0.0);
    std::vector<double> ydraws(std::size_t(m) * n);
    std::vector<int> pairA, pairB;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b <= a; ++b) {
            pairA.push_back(a);
            pairB.push_back(b);
        }
    const std::size_t pairCount = pairA.size();
    Matrix r(N, H);
    if (errorPending()) return false;
    for (int rep = 0; rep < reps; ++rep) {
        if (pumpMessages() != 0 || errorPending()) return false;
        const bool show = work > 8 || (work >= 4 && (rep % 2 == 0 || rep % 5 == 0)) ||
                          (work >= 1 && work <= 3 && rep % 5 == 0);
        if (show)
            setStatusLineParts("Computing SE... Simulation ",
                               std::to_string(std::max(rep, 1)) + ".     Hit F1 key to break.");
        // Z column by column; Z'Z, then Sigma* = (U' Z'Z U / T)^-1.
        // The draws fill Z in the order of the columns; each cross product
        // sums over t in order, one product per chunk of the pool.
        drawStandardNormals(z.data(), z.size());
        platform::parallelFor(pairCount, 1, [&](std::size_t begin, std::size_t end) {
            for (std::size_t pr = begin; pr < end; ++pr) {
                const int a = pairA[pr];
                const int b = pairB[pr];
                const double* za = z.data() + std::size_t(a) * T;
                const double* zb = z.data() + std::size_t(b) * T;
                double s = 0.0;
                for (int t = 0; t < T; ++t)
                    s += za[t] * zb[t];
                zz[std::size_t(a) * n + b] = zz[std::size_t(b) * n + a] = s;
            }
        });
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) {
                double s = 0.0;
                for (int x = 0; x < n; ++x)
                    for (int q = 0; q < n; ++q)
                        s += u[std::size_t(x) * n + a] * zz[std::size_t(x) * n + q] *
                             u[std::size_t(q) * n + b];
                sig[std::size_t(a) * n + b] = s / T;
            }
        if (!dense::luInvertOrRefuse(sig, n)) return false;
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < a; ++b)
                sig[std::size_t(a) * n + b] = sig[std::size_t(b) * n + a] =
                    0.5 * (sig[std::size_t(a) * n + b] + sig[std::size_t(b) * n + a]);
        c = sig;
        if (!dense::choleskyLowerOrRefuse<dense::RowMajor>(c, n, EnginePivotShare, true)) return false;
        // Y column by column; W = G Y.
        drawStandardNormals(ydraws.data(), ydraws.size());
        for (int j = 0; j < n; ++j)
            for (int row = 0; row < m; ++row)
                y[std::size_t(row) * n + j] = ydraws[std::size_t(j) * m + row];
        for (int row = 0; row < m; ++row)
            for (int j = 0; j < n; ++j) {
                double s = 0.0;
                for (int q = 0; q <= row; ++q)
                    s += g[std::size_t(row) * m + q] * y[std::size_t(q) * n + j];
                w[std::size_t(row) * n + j] = s;
            }
        for (int b = 0; b < nL; ++b)
            for (int e = 0; e < n; ++e)
                for (int x = 0; x < n; ++x) {
                    double delta = 0.0;
                    for (int j = 0; j < n; ++j)
                        delta += c[std::size_t(e) * n + j] * w[std::size_t(x * nL + b) * n + j];
                    drawn[std::size_t(b) * N + std::size_t(e) * n + x] =
                        est[std::size_t(b) * N + std::size_t(e) * n + x] + delta;
                }
        // P* of the draw (row l, column i: the impact on l of shock i).
        std::fill(pd.begin(), pd.end(), 0.0);
        switch (factorization) {
        case 0:
        case 6: {
            const double scale = factorization == 6 ? std::sqrt(double(T - m) / T) : 1.0;
            for (int a = 0; a < N; ++a)
                pd[std::size_t(a)] = c[std::size_t(a)] * scale;
            break;
        }
        case 1:
            for (int i = 0; i < n; ++i)
                pd[std::size_t(i) * n + i] = std::sqrt(sig[std::size_t(i) * n + i]);
            break;
        case 4:
            for (int i = 0; i < n; ++i)
                pd[std::size_t(i) * n + i] = 1.0;
            break;
        case 2:
            for (int i = 0; i < n; ++i) {
                const double d = std::sqrt(sig[std::size_t(i) * n + i]);
                for (int l = 0; l < n; ++l)
                    pd[std::size_t(l) * n + i] = sig[std::size_t(l) * n + i] / d;
            }
            break;
        default:
            for (int l = 0; l < n; ++l)
                for (int i = 0; i < n; ++i)
                    pd[std::size_t(l) * n + i] = at(p, l, i);
            break;
        }
        // R* by the recursion of the responses.
        for (int i = 0; i < n; ++i) {
            for (int l = 0; l < n; ++l)
                at(r, 0, i * n + l) = pd[std::size_t(l) * n + i];
            for (int t = 1; t < H; ++t)
                for (int l = 0; l < n; ++l) {
                    double s = 0.0;
                    for (int b = 0; b < nL; ++b) {
                        const int lag = lags[std::size_t(b)];
                        if (lag > t) continue;
                        const double* row = &drawn[std::size_t(b) * N + std::size_t(l) * n];
                        for (int j = 0; j < n; ++j)
                            s += row[j] * at(r, t - lag, i * n + j);
                    }
                    at(r, t, i * n + l) = s;
                }
        }
        if (viewKind == 1) {
            decompose(r, nullptr, ord);
        } else if (accumulate) {
            for (int col = 0; col < N; ++col)
                for (int t = 1; t < H; ++t)
                    at(r, t, col) += at(r, t - 1, col);
        }
        for (int t = 0; t < H; ++t)
            for (int col = 0; col < N; ++col) {
                const double x = at(r, t, col);
                sum[std::size_t(t) * N + col] += x;
                sumSq[std::size_t(t) * N + col] += x * x;
            }
    }
    for (int t = 0; t < H; ++t)
        for (int col = 0; col < N; ++col) {
            const double mean = sum[std::size_t(t) * N + col] / reps;
            const double d = sumSq[std::size_t(t) * N + col] / reps - mean * mean;
            at(se, t, col) = d >= 0 ? std::sqrt(d) : NA;
        }
    return !errorPending();
}

// ---------------------------------------------------------------------------
// @LRRSPSE
//
// The long-run responses Lambda P, Lambda = (I - A_1 - ... - A_p)^-1 in the
// positions of the ordering: d vec(Lambda) / d alpha' = [Lambda' (x)
// Lambda ...] (one block per lag), so row (i, l) of (P' (x) I) times it is
// the outer product of u = column i of Lambda P (repeated per lag) and
// row l of Lambda, whose variance is (u' V u)(w' Sigma_o w). The
// covariance part follows the impulse responses with Lambda for Phi_s.

void ImpRsp::longRunResponseSEMember(Matrix& out) {
    if (errorPending()) return;
    const VAR& v = *owner;
    const int n = k();
    const int N = n * n;
    out.resize(n, n, NA, 0);
    if (errorPending()) return;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            at(out, r, c) = NA;
    if (factorization == 5) {
        // Long-run structural restrictions fix the long-run responses.
        const SVARresults* s = v.svarResults.get();
        if (s != nullptr && (s->restrictionType == 2 || s->restrictionType == 4)) return;
    }
    if (v.coefficients == nullptr || v.residualCovariance == nullptr) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("VAR"), vstring());
        return;
    }
    std::vector<int> ord;
    Matrix factor, p;
    if (!orderedCholesky(ord, factor) || !impactMatrix(p, factor)) return;
    const std::vector<int> lags = v.expandLagList();
    const int nL = int(lags.size());
    const int pmax = nL > 0 ? *std::max_element(lags.begin(), lags.end()) : 0;
    const int np = n * pmax;
    const double T = v.observationCount;
    std::unique_ptr<TriangularMatrix> inverse = regressorInverseMoments(v);
    if (inverse == nullptr) return;
    std::vector<double> sigma = orderedResidualCovariance(v, ord);
    const std::vector<double> vlag = laggedRegressorBlock(*inverse, lags, ord, n, np);
    // Lambda = (I - sum of the A_b)^-1 in positions.
    std::vector<double> lam(static_cast<std::size_t>(N), 0.0);
    for (int e = 0; e < n; ++e) {
        lam[std::size_t(e) * n + e] = 1.0;
        for (int b = 0; b < nL; ++b)
            for (int x = 0; x < n; ++x)
                lam[std::size_t(e) * n + x] -=
                    at(*v.coefficients, ord[std::size_t(x)] * nL + b, ord[std::size_t(e)]);
    }
    if (!dense::luInvertOrRefuse(lam, n)) return;
    std::vector<double> lp(static_cast<std::size_t>(N), 0.0);
    for (int b = 0; b < n; ++b)
        for (int i = 0; i < n; ++i)
            for (int m = 0; m < n; ++m)
                lp[std::size_t(b) * n + i] += lam[std::size_t(b) * n + m] * at(p, m, i);
    int na = 0;
    const bool covariancePart = hasCovariancePart(factorization);
    std::vector<double> hp, bsig;
    if (covariancePart && !covarianceParts(v, n, factorization, sigma, factor, hp, bsig, na))
        return;
    if (!coefficientSigma(v, factorization, sigma)) return;
    std::vector<double> u(static_cast<std::size_t>(np)), mrow(static_cast<std::size_t>(na));
    bool negative = false;
    for (int i = 0; i < n; ++i)
        for (int l = 0; l < n; ++l) {
            for (int L = 0; L < pmax; ++L)
                for (int b = 0; b < n; ++b)
                    u[std::size_t(L) * n + b] = lp[std::size_t(b) * n + i];
            double uvu = 0.0;
            for (int x = 0; x < np; ++x)
                for (int y = 0; y < np; ++y)
                    uvu += u[std::size_t(x)] * vlag[std::size_t(x) * np + y] * u[std::size_t(y)];
            double wsw = 0.0;
            for (int d = 0; d < n; ++d)
                for (int d2 = 0; d2 < n; ++d2)
                    wsw += lam[std::size_t(l) * n + d] * sigma[std::size_t(d) * n + d2] *
                           lam[std::size_t(l) * n + d2];
            double var = uvu * wsw;
            if (covariancePart) {
                std::fill(mrow.begin(), mrow.end(), 0.0);
                for (int c = 0; c < n; ++c)
                    for (int z = 0; z < na; ++z)
                        mrow[std::size_t(z)] +=
                            lam[std::size_t(l) * n + c] * hp[std::size_t(i * n + c) * na + z];
                var += quadraticForm(mrow, bsig, na) / T;
            }
            if (var < 0) negative = true;
            at(out, l, i) = var >= 0 ? std::sqrt(var) : NA;
        }
    if (negative) raiseError(err::SquareRootOfNegative);
}
