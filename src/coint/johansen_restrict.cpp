// johansen_restrict.cpp - restrictions on the cointegrating and adjustment coefficients and their
// switching estimate.
//
// The restriction text is read line by line into restrictions R vec(beta) =
// r on beta and R vec(alpha') = 0 on alpha, each set then written in free
// form (vec(beta) = H phi + h, vec(alpha') = G psi) by Gauss-Jordan
// elimination with column pivoting. The estimate alternates the generalized
// least squares of beta given alpha and of alpha given beta, starting from
// beta projected into the unrestricted cointegrating space, until beta,
// alpha and the log likelihood change by at most the convergence criterion
// (relative to max(|new|, |old|, 1)) and the distance left, judged by the
// rate at which the steps shrink, is at most its square, or the iteration
// limit is reached. The LR test
// compares ln det Omega with the unrestricted one of the same rank; its
// degrees of freedom are the restrictions that bind, from the rank of the
// derivative of vec(beta alpha') with respect to (phi, psi).
#include "coint/johansen.h"

#include "var/johansen_linear.h"
#include "numeric/dense_kernels.h"
#include "coint/restriction_parser.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/text_object.h"
#include "numeric/random.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double RankTolerance = 1e-12;
// The relative rounding of one switching step's beta and alpha: the
// distance left to the maximum is not judged finer than this.
constexpr double StepRounding = 1e-13;
constexpr double CholeskyTolerance = 1e-11;
const double Epsilon = 2.220446049250313e-16;

void refuse(const char* sentence) {
    raiseErrorArgs(err::MessageInArgument, vstring(sentence), vstring());
}

using Mat = std::vector<double>;

inline double& cell(Mat& a, int rows, int i, int j) {
    return a[std::size_t(j) * std::size_t(rows) + std::size_t(i)];
}
inline double cellOf(const Mat& a, int rows, int i, int j) {
    return a[std::size_t(j) * std::size_t(rows) + std::size_t(i)];
}

Mat kronecker(const Mat& a, int ar, int ac, const Mat& b, int br, int bc) {
    const int rows = ar * br, cols = ac * bc;
    Mat out(std::size_t(rows) * cols);
    for (int i = 0; i < ar; ++i)
        for (int j = 0; j < ac; ++j)
            for (int k = 0; k < br; ++k)
                for (int l = 0; l < bc; ++l)
                    cell(out, rows, i * br + k, j * bc + l) = cellOf(a, ar, i, j) * cellOf(b, br, k, l);
    return out;
}

// Solves (m' a m) x = m' b for x by Cholesky; false when not positive definite.
bool solveProjected(const Mat& a, int n, const Mat& m, int cols, const Mat& b, Mat& x) {
    const Mat am = jl::multiply(a, n, n, m, cols);
    Mat mam = jl::multiply(jl::transpose(m, n, cols), cols, n, am, cols);
    Mat rhs = jl::multiply(jl::transpose(m, n, cols), cols, n, b, 1);
    if (!dense::choleskyLower<dense::ColumnMajor>(mam.data(), cols, dense::RelativePivot{CholeskyTolerance}, true)) return false;
    jl::lowerSolveColumns(mam, cols, rhs, 1);
    jl::lowerTransposeSolveColumns(mam, cols, rhs, 1);
    x = rhs;
    return true;
}

// Free form of R x = rhs (m restrictions on q coefficients).
bool freeForm(const Mat& r, int m, int q, const Mat& rhs, FreeForm& out) {
    if (m < 1 || q < 1) {
        raiseError(err::InternalError);
        return false;
    }
    if (jl::numericalRank(r, m, q, RankTolerance) != m) {
        raiseError(err::RestrictionsDependent);
        return false;
    }
    Mat a = r, c = rhs;
    std::vector<int> perm(static_cast<std::size_t>(q));
    for (int i = 0; i < q; ++i)
        perm[std::size_t(i)] = i;
    for (int j = 0; j < m; ++j) {
        int pivot = j;
        for (int k = j + 1; k < q; ++k)
            if (std::fabs(cell(a, m, j, k)) > std::fabs(cell(a, m, j, pivot))) pivot = k;
        if (cell(a, m, j, pivot) == 0) {
            raiseError(err::RestrictionsDependent);
            return false;
        }
        if (pivot != j) {
            for (int i = 0; i < m; ++i)
                std::swap(cell(a, m, i, j), cell(a, m, i, pivot));
            std::swap(perm[std::size_t(j)], perm[std::size_t(pivot)]);
        }
        const double d = cell(a, m, j, j);
        for (int k = 0; k < q; ++k)
            cell(a, m, j, k) /= d;
        c[std::size_t(j)] /= d;
        for (int i = j + 1; i < m; ++i) {
            const double f = cell(a, m, i, j);
            if (f == 0) continue;
            for (int k = 0; k < q; ++k)
                cell(a, m, i, k) -= f * cell(a, m, j, k);
            c[std::size_t(i)] -= f * c[std::size_t(j)];
        }
    }
    for (int j = m - 1; j >= 0; --j)
        for (int i = 0; i < j; ++i) {
            const double f = cell(a, m, i, j);
            if (f == 0) continue;
            for (int k = 0; k < q; ++k)
                cell(a, m, i, k) -= f * cell(a, m, j, k);
            c[std::size_t(i)] -= f * c[std::size_t(j)];
        }
    const int free = q - m;
    out.rows = q;
    out.columns = free;
    out.m.assign(std::size_t(q) * std::size_t(std::max(free, 0)), 0.0);
    out.h.assign(std::size_t(q), 0.0);
    for (int i = 0; i < q; ++i) {
        const int row = perm[std::size_t(i)];
        if (i < m) {
            for (int j = 0; j < free; ++j)
                cell(out.m, q, row, j) = -cell(a, m, i, m + j);
            out.h[std::size_t(row)] = c[std::size_t(i)];
        } else {
            cell(out.m, q, row, i - m) = 1.0;
        }
    }
    return true;
}

FreeForm identityForm(int q) {
    FreeForm f;
    f.rows = q;
    f.columns = q;
    f.m.assign(std::size_t(q) * q, 0.0);
    for (int i = 0; i < q; ++i)
        cell(f.m, q, i, i) = 1.0;
    f.h.assign(std::size_t(q), 0.0);
    return f;
}

// The largest relative change between two vectors; -1 for none.
double relativeChange(const Mat& now, const Mat& before) {
    if (now.empty()) return -1;
    double worst = 0;
    for (std::size_t i = 0; i < now.size() && i < before.size(); ++i) {
        const double scale = std::max({std::fabs(now[i]), std::fabs(before[i]), 1.0});
        worst = std::max(worst, std::fabs(now[i] - before[i]) / scale);
    }
    return worst;
}

// The relations whose scale no restriction fixes: the right-hand sides
// of their block of h are 0 and the columns of H that reach their block
// reach no other. Such a relation is determined only up to a factor that
// its adjustment coefficients take up; its columns of H are returned, and
// an empty list for a relation whose scale is fixed.
std::vector<std::vector<int>> scaleFreeRelations(const FreeForm& H, int r, int p) {
    std::vector<std::vector<int>> out(static_cast<std::size_t>(r));
    for (int i = 0; i < r; ++i) {
        bool free = true;
        for (int row = i * p; row < (i + 1) * p && free; ++row)
            free = H.h[std::size_t(row)] == 0.0;
        std::vector<int> own;
        for (int j = 0; j < H.columns && free; ++j) {
            bool inside = false, outside = false;
            for (int row = 0; row < H.rows; ++row) {
                if (cellOf(H.m, H.rows, row, j) == 0.0) continue;
                (row / p == i ? inside : outside) = true;
            }
            if (inside && outside) free = false;
            if (inside && !outside) own.push_back(j);
        }
        if (free) out[std::size_t(i)] = own;
    }
    return out;
}

} // namespace

bool Johansen::buildRestrictionMatrices(FreeForm& betaForm, FreeForm& alphaForm,
                                        TextObject& text) {
    if (errorPending()) return false;
    const int n = seriesCount;
    const int p = levelCount;
    LinearRestrictParser parser(n, n, p, n);
    Mat ra(std::size_t(n) * n * n * n, 0.0), rb(std::size_t(p) * n * p * n, 0.0),
        rhsB(std::size_t(p) * n, 0.0);
    const int rowsA = n * n, rowsB = p * n;
    int qa = 0, qb = 0, ma = 0, mb = 0;
    std::vector<double> form;
    text.readPosition = 0;
    for (const vstring* line = text.nextLine(false); line != nullptr; line = text.nextLine(false)) {
        parser.setText(line->text());
        while (parser.parseRestriction(form)) {
            bool alphaTouched = false, betaTouched = false;
            for (int k = 1; k <= n; ++k)
                for (int i = 1; i <= n; ++i)
                    if (form[std::size_t(k + (i - 1) * n)] != 0) {
                        alphaTouched = true;
                        ma = std::max(ma, i);
                    }
            for (int i = 1; i <= p; ++i)
                for (int j = 1; j <= n; ++j)
                    if (form[std::size_t(n * n + i + (j - 1) * p)] != 0) {
                        betaTouched = true;
                        mb = std::max(mb, i);
                    }
            if (alphaTouched && betaTouched) {
                refuse("Joint restriction on alpha and beta not allowed.");
                return false;
            }
            if (alphaTouched) {
                if (qa >= rowsA) {
                    raiseError(err::RestrictionsDependent);
                    return false;
                }
                if (form[0] != 0) {
                    refuse("Restrictions on alpha must be homogeneous (normalization free).");
                    return false;
                }
                for (int k = 1; k <= n; ++k)
                    for (int i = 1; i <= n; ++i)
                        cell(ra, rowsA, qa, (k - 1) * n + (i - 1)) =
                            form[std::size_t(k + (i - 1) * n)];
                ++qa;
            } else if (betaTouched) {
                if (qb >= rowsB) {
                    raiseError(err::RestrictionsDependent);
                    return false;
                }
                for (int i = 1; i <= p; ++i)
                    for (int j = 1; j <= n; ++j) {
                        const int column = (i - 1) * p + (j - 1);
                        if (column < p * n)
                            cell(rb, rowsB, qb, column) = form[std::size_t(n * n + i + (j - 1) * p)];
                    }
                rhsB[std::size_t(qb)] = -form[0];
                ++qb;
            }
        }
        if (parser.message != "empty expression") {
            raiseErrorArgs(err::MessageInArgument, vstring("Restriction syntax error:"),
                           vstring(parser.message.c_str()));
            return false;
        }
    }
    const int d = std::max(ma, mb);
    if (d < 1 || d >= n) {
        refuse("Restrictions contain invalid indices given specified number of cointegrating "
               "equations.");
        return false;
    }
    if (qa > n * d || qb > p * d) {
        refuse("Too many restrictions. Restrictions must be linearly independent.");
        return false;
    }
    if (qa == 0) {
        alphaForm = identityForm(n * d);
    } else {
        Mat reduced(std::size_t(qa) * n * d, 0.0);
        for (int row = 0; row < qa; ++row)
            for (int k = 0; k < n; ++k)
                for (int i = 0; i < d; ++i)
                    cell(reduced, qa, row, k * d + i) = cell(ra, rowsA, row, k * n + i);
        if (!freeForm(reduced, qa, n * d, Mat(std::size_t(qa), 0.0), alphaForm)) return false;
        std::fill(alphaForm.h.begin(), alphaForm.h.end(), 0.0);
        if (alphaForm.columns == 0) {
            refuse("Adjustment matrix cannot be restricted to a null matrix (beta not "
                   "identified).");
            return false;
        }
    }
    if (qb == 0) {
        betaForm = identityForm(p * d);
    } else {
        Mat reduced(std::size_t(qb) * p * d, 0.0);
        for (int row = 0; row < qb; ++row)
            for (int c = 0; c < p * d; ++c)
                cell(reduced, qb, row, c) = cell(rb, rowsB, row, c);
        Mat rhs(rhsB.begin(), rhsB.begin() + qb);
        if (!freeForm(reduced, qb, p * d, rhs, betaForm)) return false;
    }
    return true;
}

void Johansen::extendRestrictions(FreeForm& betaForm, FreeForm& alphaForm, int k) {
    if (errorPending()) return;
    const int n = seriesCount, p = levelCount;
    const int d = p > 0 ? betaForm.rows / p : 0;
    if (k < 1 || d + k >= n) {
        raiseError(err::InternalError);
        return;
    }
    const int s = betaForm.columns;
    FreeForm wider;
    wider.rows = p * (d + k);
    wider.columns = s + p * k;
    wider.m.assign(std::size_t(wider.rows) * wider.columns, 0.0);
    for (int j = 0; j < s; ++j)
        for (int i = 0; i < betaForm.rows; ++i)
            cell(wider.m, wider.rows, i, j) = cellOf(betaForm.m, betaForm.rows, i, j);
    for (int i = 0; i < p * k; ++i)
        cell(wider.m, wider.rows, p * d + i, s + i) = 1.0;
    wider.h = betaForm.h;
    wider.h.resize(std::size_t(wider.rows), 0.0);
    betaForm = wider;

    const int t = alphaForm.columns;
    FreeForm alphaWide;
    alphaWide.rows = n * (d + k);
    alphaWide.columns = t + n * k;
    alphaWide.m.assign(std::size_t(alphaWide.rows) * alphaWide.columns, 0.0);
    alphaWide.h.assign(std::size_t(alphaWide.rows), 0.0);
    int next = t;
    for (int series = 0; series < n; ++series) {
        for (int old = 0; old < d; ++old)
            for (int j = 0; j < t; ++j)
                cell(alphaWide.m, alphaWide.rows, series * (d + k) + old, j) =
                    cellOf(alphaForm.m, alphaForm.rows, series * d + old, j);
        for (int added = 0; added < k; ++added)
            cell(alphaWide.m, alphaWide.rows, series * (d + k) + d + added, next++) = 1.0;
    }
    alphaForm = alphaWide;
}

RestrictedResult Johansen::estimateRestricted(int r, const FreeForm& H, const FreeForm& G,
                                              int iterationLimit, double criterion) {
    RestrictedResult out;
    if (errorPending()) return out;
    const int n = seriesCount, p = levelCount;
    const int s = H.columns, t = G.columns;
    const double T = observationCount;
    // vec(S10): block i is row i of S01.
    Mat vecS10(std::size_t(p) * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < p; ++j)
            vecS10[std::size_t(i) * p + j] = cellOf(s01, n, i, j);
    const Mat s10 = jl::transpose(s01, n, p); // p x n

    auto updateOmega = [&]() {
        // Omega = S00 - Pi S10 - S01 Pi' + Pi S11 Pi', Pi = alpha beta'.
        const Mat pi = jl::multiply(alpha, n, r, jl::transpose(beta, p, r), p); // n x p
        const Mat piS10 = jl::multiply(pi, n, p, s10, n);
        const Mat piS11pi = jl::multiply(jl::multiply(pi, n, p, s11, p), n, p, jl::transpose(pi, n, p), n);
        omega = s00;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                cell(omega, n, i, j) += -cellOf(piS10, n, i, j) - cellOf(piS10, n, j, i) +
                                        cellOf(piS11pi, n, i, j);
        return jl::logDetSymmetric(omega, n);
    };
    auto betaFrom = [&](const Mat& phi) {
        beta = H.h;
        for (int j = 0; j < s; ++j)
            for (int i = 0; i < H.rows; ++i)
                beta[std::size_t(i)] += cellOf(H.m, H.rows, i, j) * phi[std::size_t(j)];
    };
    // Scales the relations of freeScale to beta_i' S11 beta_i = 1 (beta and
    // their parameters alike).
    std::vector<std::vector<int>> freeScale;
    auto fixScale = [&](Mat& phi) {
        for (int i = 0; i < int(freeScale.size()); ++i) {
            const std::vector<int>& own = freeScale[std::size_t(i)];
            if (own.empty()) continue;
            double q = 0;
            for (int a = 0; a < p; ++a)
                for (int b = 0; b < p; ++b)
                    q += cellOf(beta, p, a, i) * cellOf(s11, p, a, b) * cellOf(beta, p, b, i);
            if (!(q > 0)) continue;
            const double c = 1.0 / std::sqrt(q);
            for (int a = 0; a < p; ++a)
                cell(beta, p, a, i) *= c;
            for (int j : own)
                phi[std::size_t(j)] *= c;
        }
    };
    auto updateBeta = [&](const Mat& omegaInverse, Mat& phi) {
        if (s == 0) return true;
        const Mat oa = jl::multiply(omegaInverse, n, n, alpha, r);
        const Mat aoa = jl::multiply(jl::transpose(alpha, n, r), r, n, oa, r);
        const Mat A = kronecker(aoa, r, r, s11, p, p);
        Mat b = jl::multiply(s10, p, n, oa, r); // vec(S10 Omega^-1 alpha)
        const Mat Ah = jl::multiply(A, r * p, r * p, H.h, 1);
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] -= Ah[i];
        if (!solveProjected(A, r * p, H.m, s, b, phi)) {
            raiseError(err::NearSingularMatrix);
            return false;
        }
        return true;
    };
    auto updateAlpha = [&](const Mat& omegaInverse, Mat& psi, bool first) {
        if (t == 0) return true;
        const Mat bsb = jl::multiply(jl::transpose(beta, p, r), r, p, jl::multiply(s11, p, p, beta, r), r);
        const Mat B = kronecker(omegaInverse, n, n, bsb, r, r);
        // c = vec(beta' S10 Omega^-1), r x n.
        const Mat c = jl::multiply(jl::multiply(jl::transpose(beta, p, r), r, p, s10, n), r, n,
                                   omegaInverse, n);
        Mat solved;
        if (!solveProjected(B, n * r, G.m, t, c, solved)) {
            if (!first) {
                raiseError(err::NearSingularMatrix);
                return false;
            }
            solved.assign(std::size_t(t), 0.0);
            for (double& v : solved)
                if (std::fabs(v) < Epsilon) v = 0.01 * uniformDraw();
        }
        psi = solved;
        const Mat a = jl::multiply(G.m, G.rows, t, psi, 1); // vec(alpha')
        alpha.assign(std::size_t(n) * r, 0.0);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < r; ++i)
                cell(alpha, n, j, i) = a[std::size_t(j) * r + i];
        return true;
    };

    // Starting values from the unrestricted estimate of rank r.
    alpha.assign(s01Eigenvectors.begin(), s01Eigenvectors.begin() + std::ptrdiff_t(n) * r);
    beta.assign(eigenvectors.begin(), eigenvectors.begin() + std::ptrdiff_t(p) * r);
    const Mat bperp(eigenvectors.begin() + std::ptrdiff_t(p) * r, eigenvectors.end());
    {
        const Mat pi = jl::multiply(alpha, n, r, jl::transpose(beta, p, r), p);
        const Mat piS11pi = jl::multiply(jl::multiply(pi, n, p, s11, p), n, p, jl::transpose(pi, n, p), n);
        omega = s00;
        for (std::size_t i = 0; i < omega.size(); ++i)
            omega[i] -= piS11pi[i];
    }
    logDetUnrestricted = jl::logDetSymmetric(omega, n);
    Mat omegaInverse;
    if (!dense::choleskyInvert(omega, n, jl::SymmetricInverseShare, omegaInverse)) {
        raiseError(err::NearSingularMatrix);
        return out;
    }
    Mat phi, psi;
    if (s > 0) {
        // K = I_r (x) (Bperp' S11); phi0 solves (K H) phi = -K h in least squares.
        const int f = p - r;
        const Mat bs = jl::multiply(jl::transpose(bperp, p, f), f, p, s11, p); // f x p
        Mat eye(std::size_t(r) * r, 0.0);
        for (int i = 0; i < r; ++i)
            cell(eye, r, i, i) = 1.0;
        const Mat K = kronecker(eye, r, r, bs, f, p); // rf x rp
        const Mat KH = jl::multiply(K, r * f, r * p, H.m, s);
        Mat rhs = jl::multiply(K, r * f, r * p, H.h, 1);
        for (double& v : rhs)
            v = -v;
        phi = jl::leastSquares(KH, r * f, s, rhs);
        double largest = 0;
        for (double v : phi)
            largest = std::max(largest, std::fabs(v));
        if (!(largest >= Epsilon)) {
            if (!updateBeta(omegaInverse, phi)) return out;
        } else {
            // The minimum-norm projection sets a relation that no
            // restriction normalizes to 0; such a relation starts from its
            // unrestricted eigenvector (fitted to its own restrictions)
            // and keeps the scale beta_i' S11 beta_i = 1 from here on.
            freeScale = scaleFreeRelations(H, r, p);
            for (int i = 0; i < r; ++i) {
                const std::vector<int>& own = freeScale[std::size_t(i)];
                if (own.empty()) continue;
                Mat hi(std::size_t(p) * own.size());
                for (std::size_t a = 0; a < own.size(); ++a)
                    for (int row = 0; row < p; ++row)
                        cell(hi, p, row, int(a)) = cellOf(H.m, H.rows, i * p + row, own[a]);
                const Mat vi(eigenvectors.begin() + std::ptrdiff_t(p) * i,
                             eigenvectors.begin() + std::ptrdiff_t(p) * (i + 1));
                const Mat fit = jl::leastSquares(hi, p, int(own.size()), vi);
                for (std::size_t a = 0; a < own.size(); ++a)
                    phi[std::size_t(own[a])] = fit[a];
            }
        }
    }
    betaFrom(phi);
    fixScale(phi);
    if (t == 0) {
        refuse("Adjustment matrix cannot be restricted to a null matrix (beta not identified).");
        return out;
    }
    if (!updateAlpha(omegaInverse, psi, true)) return out;
    double logDet = updateOmega();

    // The switching converges linearly: each step shrinks the distance to
    // the maximum by a ratio rho, and a step of size d leaves about
    // d rho / (1 - rho) still to go, far more than d when rho is near 1.
    // The estimate has converged when the relative changes of beta, alpha
    // and the log likelihood are all at most the criterion C and the
    // distance left is at most C squared (the accuracy that a Newton step
    // below C would leave), but no finer than the rounding of the steps.
    // The log likelihood alone cannot tell: near the maximum it moves by
    // the square of the distance, below its rounding long before the
    // parameters settle.
    const double logLConstant = -T / 2 * n * (1 + std::log(2 * 3.14159265358979323846));
    auto logLikelihood = [&](double d) { return isNA(d) ? NA : logLConstant - T / 2 * d; };
    double previousChange = NA;
    int iterations = 0;
    bool converged = false;
    do {
        ++iterations;
        const Mat betaBefore = beta, alphaBefore = alpha;
        const double logLBefore = logLikelihood(logDet);
        if (!dense::choleskyInvert(omega, n, jl::SymmetricInverseShare, omegaInverse)) {
            raiseError(err::NearSingularMatrix);
            return out;
        }
        if (!updateBeta(omegaInverse, phi)) return out;
        betaFrom(phi);
        fixScale(phi);
        if (!updateAlpha(omegaInverse, psi, false)) return out;
        logDet = updateOmega();
        const double change =
            std::max(relativeChange(beta, betaBefore), relativeChange(alpha, alphaBefore));
        const double logL = logLikelihood(logDet);
        const double moved = isNA(logL) || isNA(logLBefore) ? NA : std::fabs(logL - logLBefore);
        const double logLChange =
            isNA(moved) ? NA : moved / std::max({std::fabs(logL), std::fabs(logLBefore), 1.0});
        // A change at the rounding of the step leaves nothing to move.
        bool settled = change <= StepRounding;
        if (!settled && !isNA(previousChange) && previousChange > 0) {
            const double ratio = change / previousChange;
            if (ratio < 1)
                settled = change * ratio / (1 - ratio) <= std::max(criterion * criterion, StepRounding);
        }
        converged = change <= criterion && !isNA(logLChange) && logLChange <= criterion && settled;
        previousChange = change;
    } while (!converged && iterations < iterationLimit);

    // Standard errors.
    if (!dense::choleskyInvert(omega, n, jl::SymmetricInverseShare, omegaInverse)) {
        raiseError(err::NearSingularMatrix);
        return out;
    }
    const double dof = T - regressorsPerEquation;
    auto root = [](double v) { return !isNA(v) && v >= 0 ? std::sqrt(v) : NA; };
    auto sandwichDiagonal = [&](const Mat& info, int q, const FreeForm& form, Mat& diagonal) {
        diagonal.assign(std::size_t(form.rows), 0.0);
        if (form.columns == 0) return true;
        const Mat im = jl::multiply(info, q, q, form.m, form.columns);
        const Mat mim = jl::multiply(jl::transpose(form.m, q, form.columns), form.columns, q, im,
                                     form.columns);
        Mat inverse;
        if (!dense::choleskyInvert(mim, form.columns, jl::SymmetricInverseShare, inverse)) return false;
        for (int l = 0; l < form.rows; ++l) {
            double v = 0;
            for (int a = 0; a < form.columns; ++a)
                for (int b = 0; b < form.columns; ++b)
                    v += cellOf(form.m, form.rows, l, a) * cellOf(inverse, form.columns, a, b) *
                         cellOf(form.m, form.rows, l, b);
            diagonal[std::size_t(l)] = v / dof;
        }
        return true;
    };
    const Mat oa = jl::multiply(omegaInverse, n, n, alpha, r);
    const Mat aoa = jl::multiply(jl::transpose(alpha, n, r), r, n, oa, r);
    const Mat bsb = jl::multiply(jl::transpose(beta, p, r), r, p, jl::multiply(s11, p, p, beta, r), r);
    Mat vb, va;
    if (!sandwichDiagonal(kronecker(aoa, r, r, s11, p, p), r * p, H, vb) ||
        !sandwichDiagonal(kronecker(omegaInverse, n, n, bsb, r, r), n * r, G, va)) {
        raiseError(err::NearSingularMatrix);
        return out;
    }
    betaSE.assign(std::size_t(p) * r, 0.0);
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < p; ++j)
            cell(betaSE, p, j, i) = root(vb[std::size_t(i) * p + j]);
    alphaSE.assign(std::size_t(n) * r, 0.0);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < r; ++i)
            cell(alphaSE, n, j, i) = root(va[std::size_t(j) * r + i]);

    // Identification and the restrictions that bind.
    const int rows = n * p;
    Mat jacobian;
    int columns = 0;
    if (s > 0) {
        Mat eyeP(std::size_t(p) * p, 0.0);
        for (int i = 0; i < p; ++i)
            cell(eyeP, p, i, i) = 1.0;
        const Mat jb = jl::multiply(kronecker(alpha, n, r, eyeP, p, p), rows, r * p, H.m, s);
        jacobian.insert(jacobian.end(), jb.begin(), jb.end());
        columns += s;
    }
    if (t > 0) {
        Mat eyeN(std::size_t(n) * n, 0.0);
        for (int i = 0; i < n; ++i)
            cell(eyeN, n, i, i) = 1.0;
        const Mat ja = jl::multiply(kronecker(eyeN, n, n, beta, p, r), rows, n * r, G.m, t);
        jacobian.insert(jacobian.end(), ja.begin(), ja.end());
        columns += t;
    }
    const int rho = columns > 0 ? jl::numericalRank(jacobian, rows, columns, RankTolerance) : 0;
    out.identified = rho == columns ? 1 : 0;
    out.degrees = (n + p - r) * r - rho;
    out.converged = converged ? 1 : 0;
    out.iterations = iterations;
    out.logDet = logDet;
    out.lrStatistic = out.degrees >= 1 && !isNA(logDet) && !isNA(logDetUnrestricted)
                          ? T * (logDet - logDetUnrestricted)
                          : NA;
    return out;
}
