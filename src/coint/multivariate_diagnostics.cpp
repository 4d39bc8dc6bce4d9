// multivariate_diagnostics.cpp - cross-covariances, the portmanteau and the LM tests of residual columns.
//
// The lagged cross products are dot products of whole columns (the columns
// are 0 outside the sample), cut into fixed chunks summed in chunk order,
// so the result is the same on every run and every core count. The LM
// test forms Z'Z and Z'u from the regressor block, which all lags share,
// and the block of lagged residuals, which changes with the lag; the
// residuals of the auxiliary regressions are then formed row by row.
#include "coint/multivariate_diagnostics.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "platform/linalg.h"
#include "platform/worker_pool.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr std::size_t Grain = 1 << 16;
constexpr double CholeskyTolerance = 1e-11;

double& cell(Matrix& m, int row, int column) {
    return *m.cellAddress(column, row);
}

// The determinant of the n x n row-major matrix a by LU with partial
// pivoting; 0 for an exactly singular one.
double determinant(std::vector<double> a, int n) {
    double det = 1.0;
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(a[std::size_t(r) * n + c]) > std::fabs(a[std::size_t(pivot) * n + c]))
                pivot = r;
        const double d = a[std::size_t(pivot) * n + c];
        if (d == 0) return 0.0;
        if (pivot != c) {
            for (int k = 0; k < n; ++k)
                std::swap(a[std::size_t(c) * n + k], a[std::size_t(pivot) * n + k]);
            det = -det;
        }
        det *= d;
        for (int r = c + 1; r < n; ++r) {
            const double f = a[std::size_t(r) * n + c] / d;
            if (f == 0) continue;
            for (int k = c + 1; k < n; ++k)
                a[std::size_t(r) * n + k] -= f * a[std::size_t(c) * n + k];
        }
    }
    return det;
}

// Cholesky of the n x n symmetric row-major a in place (lower factor); a
// pivot d is accepted when it is a number > 0 and (d - the squares of its
// row) / d >= the tolerance. False (error 15 raised) otherwise.
bool choleskyInPlace(std::vector<double>& a, int n) {
    for (int j = 0; j < n; ++j) {
        const double stored = a[std::size_t(j) * n + j];
        double d = stored;
        for (int k = 0; k < j; ++k)
            d -= a[std::size_t(j) * n + k] * a[std::size_t(j) * n + k];
        if (!(stored > 0) || !(d / stored >= CholeskyTolerance)) {
            raiseError(err::NearSingularMatrix);
            return false;
        }
        const double l = std::sqrt(d);
        a[std::size_t(j) * n + j] = l;
        for (int i = j + 1; i < n; ++i) {
            double s = a[std::size_t(i) * n + j];
            for (int k = 0; k < j; ++k)
                s -= a[std::size_t(i) * n + k] * a[std::size_t(j) * n + k];
            a[std::size_t(i) * n + j] = s / l;
        }
    }
    return true;
}

// Solves L L' x = b with the factor of choleskyInPlace; b becomes x.
void choleskySolve(const std::vector<double>& l, int n, double* b) {
    for (int i = 0; i < n; ++i) {
        double s = b[i];
        for (int k = 0; k < i; ++k)
            s -= l[std::size_t(i) * n + k] * b[k];
        b[i] = s / l[std::size_t(i) * n + i];
    }
    for (int i = n - 1; i >= 0; --i) {
        double s = b[i];
        for (int k = i + 1; k < n; ++k)
            s -= l[std::size_t(k) * n + i] * b[k];
        b[i] = s / l[std::size_t(i) * n + i];
    }
}

// sum over i of a[i] b[i], n terms, in fixed chunks added in order.
double chunkedDot(const double* a, const double* b, std::size_t n) {
    return platform::parallelReduce(
        n, Grain, 0.0,
        [&](std::size_t begin, std::size_t end) {
            double s = 0.0;
            for (std::size_t t = begin; t < end; ++t)
                s += a[t] * b[t];
            return s;
        },
        [](double x, double y) { return x + y; });
}

} // namespace

multivariateDiagnostics::multivariateDiagnostics(std::vector<std::vector<double>> residuals)
    : u(std::move(residuals)) {
    N = u.empty() ? 0 : int(u[0].size());
    included.assign(std::size_t(N), 1);
    for (const auto& column : u)
        for (int t = 0; t < N; ++t)
            if (t >= int(column.size()) || isNA(column[std::size_t(t)])) included[std::size_t(t)] = 0;
    T = int(std::count(included.begin(), included.end(), char(1)));
    if (T < 1 || u.empty()) {
        raiseError(err::InsufficientObservations);
        return;
    }
    demeanOverSample(u, included);
    for (auto& column : u)
        for (int t = 0; t < N; ++t)
            if (!included[std::size_t(t)]) column[std::size_t(t)] = 0.0;
}

multivariateDiagnostics::~multivariateDiagnostics() = default;

void multivariateDiagnostics::demeanOverSample(std::vector<std::vector<double>>& columns,
                                               const std::vector<char>& flags) {
    const std::size_t n = flags.size();
    std::size_t count = 0;
    for (char f : flags)
        count += f ? 1 : 0;
    if (count == 0) return;
    for (auto& column : columns) {
        double sum = 0.0;
        for (std::size_t t = 0; t < n && t < column.size(); ++t)
            if (flags[t]) sum += column[t];
        const double mean = sum / double(count);
        for (std::size_t t = 0; t < n && t < column.size(); ++t)
            if (flags[t]) column[t] -= mean;
    }
}

void multivariateDiagnostics::lagged(int h, std::vector<double>& c) const {
    const int K = seriesCount();
    c.assign(std::size_t(K) * K, 0.0);
    if (h >= N) return;
    const std::size_t pairs = std::size_t(N - h);
    for (int i = 0; i < K; ++i)
        for (int j = 0; j < K; ++j)
            c[std::size_t(i) * K + j] =
                chunkedDot(u[std::size_t(i)].data() + h, u[std::size_t(j)].data(), pairs) / T;
}

const std::vector<double>& multivariateDiagnostics::zeroLag() {
    if (zeroLagCovariance == nullptr) {
        zeroLagCovariance = std::make_unique<std::vector<double>>();
        lagged(0, *zeroLagCovariance);
    }
    return *zeroLagCovariance;
}

void multivariateDiagnostics::crossCovariance(Matrix& out, int h, bool correlation) {
    if (errorPending()) return;
    const int K = seriesCount();
    const std::vector<double>& c0 = zeroLag();
    std::vector<double> c;
    if (h == 0)
        c = c0;
    else
        lagged(h, c);
    for (int i = 0; i < K; ++i)
        for (int j = 0; j < K; ++j) {
            double v = c[std::size_t(i) * K + j];
            if (correlation) {
                const double d = c0[std::size_t(i) * K + i] * c0[std::size_t(j) * K + j];
                v = d > 0 ? v / std::sqrt(d) : NA;
            }
            cell(out, i, j) = v;
        }
}

void multivariateDiagnostics::crossCorrelationTable(Matrix& out, int H, bool byVariable,
                                                    bool correlation) {
    if (errorPending()) return;
    const int K = seriesCount();
    Matrix r(K, K);
    if (errorPending()) return;
    for (int l = 0; l <= H; ++l) {
        crossCovariance(r, l, correlation);
        if (errorPending()) return;
        for (int i = 0; i < K; ++i)
            for (int j = 0; j < K; ++j)
                cell(out, byVariable ? (H + 1) * j + l : l * K + j, i) = cell(r, i, j);
    }
}

void multivariateDiagnostics::crossCorrelationsByLag(Matrix& out, int H, bool correlation) {
    if (errorPending()) return;
    const int K = seriesCount();
    Matrix r(K, K);
    if (errorPending()) return;
    for (int l = 1; l <= H; ++l) {
        crossCovariance(r, l, correlation);
        if (errorPending()) return;
        for (int c = 0; c < K * K; ++c)
            cell(out, l - 1, c) = cell(r, c % K, c / K);
    }
}

void multivariateDiagnostics::portmanteauTest(Matrix& out) {
    if (errorPending()) return;
    const int K = seriesCount();
    const int H = out.rowCount();
    // A = C_0^-1 by LU, refused below a reciprocal condition of 2^-53.
    std::vector<double> a = zeroLag(); // symmetric: row- and column-major alike
    std::vector<int> pivots(static_cast<std::size_t>(K));
    std::vector<double> work(static_cast<std::size_t>(K));
    double rcond = 0.0;
    linalg::dgeco_(a.data(), &K, &K, pivots.data(), &rcond, work.data());
    if (!(rcond >= std::ldexp(1.0, -53))) {
        raiseError(err::NearSingularMatrix);
        return;
    }
    double det[2];
    const int job = 1;
    linalg::dgedi_(a.data(), &K, &K, pivots.data(), det, work.data(), &job);
    // a now holds C_0^-1 column-major; it is symmetric up to rounding, and
    // the products below read it column-major throughout.
    auto at = [&](const std::vector<double>& m, int r, int c) { return m[std::size_t(c) * K + r]; };
    std::vector<double> c, m1(std::size_t(K) * K), m2(std::size_t(K) * K);
    double q = 0.0, adjusted = 0.0;
    for (int l = 1; l <= H; ++l) {
        lagged(l, c); // row-major C_l
        auto cl = [&](int r, int col) { return c[std::size_t(r) * K + col]; };
        // M = A C_l A C_l'; its trace is tr(C_l' A C_l A).
        for (int r = 0; r < K; ++r)
            for (int col = 0; col < K; ++col) {
                double s = 0.0;
                for (int k = 0; k < K; ++k)
                    s += at(a, r, k) * cl(k, col);
                m1[std::size_t(r) * K + col] = s;
            }
        for (int r = 0; r < K; ++r)
            for (int col = 0; col < K; ++col) {
                double s = 0.0;
                for (int k = 0; k < K; ++k)
                    s += m1[std::size_t(r) * K + k] * at(a, k, col);
                m2[std::size_t(r) * K + col] = s;
            }
        double trace = 0.0;
        for (int r = 0; r < K; ++r)
            for (int k = 0; k < K; ++k)
                trace += m2[std::size_t(r) * K + k] * cl(r, k);
        q += double(T) * trace;
        adjusted += double(T) * double(T) * trace / double(T - l);
        cell(out, l - 1, 0) = q;
        cell(out, l - 1, 1) = adjusted;
    }
}

void multivariateDiagnostics::serialCorrelationLMTest(const std::vector<const double*>& regressors,
                                                      int H, Matrix& out) {
    if (errorPending()) return;
    const int K = seriesCount();
    const int m = int(regressors.size());
    if (out.columnCount() != 1 || out.rowCount() != H) {
        out.resize(1, H, NA, 0);
        if (errorPending()) return;
    }
    // The test's sample: S less the observations with a missing regressor.
    std::vector<char> in(included);
    for (const double* x : regressors)
        for (int t = 0; t < N; ++t)
            if (in[std::size_t(t)] && isNA(x[t])) in[std::size_t(t)] = 0;
    const int Tp = int(std::count(in.begin(), in.end(), char(1)));
    const double c = double(Tp - m - K) - 0.5;
    if (c < 0) {
        raiseError(err::InsufficientObservations);
        return;
    }
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(Tp));
    for (int t = 0; t < N; ++t)
        if (in[std::size_t(t)]) rows.push_back(t);
    // det Sigma_u over S', demeaned over S'.
    auto covarianceDeterminant = [&](auto value) {
        std::vector<double> mean(std::size_t(K), 0.0), s(std::size_t(K) * K, 0.0);
        for (int t : rows)
            for (int i = 0; i < K; ++i)
                mean[std::size_t(i)] += value(i, t);
        for (auto& x : mean)
            x /= Tp;
        std::vector<double> d(static_cast<std::size_t>(K));
        for (int t : rows) {
            for (int i = 0; i < K; ++i)
                d[std::size_t(i)] = value(i, t) - mean[std::size_t(i)];
            for (int i = 0; i < K; ++i)
                for (int j = 0; j <= i; ++j)
                    s[std::size_t(i) * K + j] += d[std::size_t(i)] * d[std::size_t(j)];
        }
        for (int i = 0; i < K; ++i)
            for (int j = 0; j <= i; ++j) {
                s[std::size_t(i) * K + j] /= Tp;
                s[std::size_t(j) * K + i] = s[std::size_t(i) * K + j];
            }
        return determinant(s, K);
    };
    const double du = covarianceDeterminant([&](int i, int t) { return residual(i, t); });
    // The regressor block of Z'Z and Z'u, shared by every lag.
    const int P = m + K;
    std::vector<double> xx(std::size_t(m) * m, 0.0), xu(std::size_t(m) * K, 0.0);
    for (int a = 0; a < m; ++a)
        for (int b = 0; b <= a; ++b) {
            double s = 0.0;
            for (int t : rows)
                s += regressors[std::size_t(a)][t] * regressors[std::size_t(b)][t];
            xx[std::size_t(a) * m + b] = xx[std::size_t(b) * m + a] = s;
        }
    for (int a = 0; a < m; ++a)
        for (int j = 0; j < K; ++j) {
            double s = 0.0;
            for (int t : rows)
                s += regressors[std::size_t(a)][t] * residual(j, t);
            xu[std::size_t(a) * K + j] = s;
        }
    std::vector<double> zz(std::size_t(P) * P), beta(std::size_t(P) * K);
    for (int l = 1; l <= H; ++l) {
        if (errorPending()) return;
        auto lag = [&](int j, int t) {
            const int s = t - l;
            return s >= 0 && in[std::size_t(s)] ? residual(j, s) : 0.0;
        };
        for (int a = 0; a < m; ++a)
            for (int b = 0; b < m; ++b)
                zz[std::size_t(a) * P + b] = xx[std::size_t(a) * m + b];
        for (int a = 0; a < m; ++a)
            for (int j = 0; j < K; ++j) {
                double s = 0.0;
                for (int t : rows)
                    s += regressors[std::size_t(a)][t] * lag(j, t);
                zz[std::size_t(a) * P + m + j] = zz[std::size_t(m + j) * P + a] = s;
            }
        for (int i = 0; i < K; ++i)
            for (int j = 0; j <= i; ++j) {
                double s = 0.0;
                for (int t : rows)
                    s += lag(i, t) * lag(j, t);
                zz[std::size_t(m + i) * P + m + j] = zz[std::size_t(m + j) * P + m + i] = s;
            }
        // The right-hand sides Z'u_j: column j of beta before the solve.
        for (int j = 0; j < K; ++j) {
            double* b = beta.data() + std::size_t(j) * P;
            for (int a = 0; a < m; ++a)
                b[a] = xu[std::size_t(a) * K + j];
            for (int i = 0; i < K; ++i) {
                double s = 0.0;
                for (int t : rows)
                    s += lag(i, t) * residual(j, t);
                b[m + i] = s;
            }
        }
        if (!choleskyInPlace(zz, P)) return;
        for (int j = 0; j < K; ++j)
            choleskySolve(zz, P, beta.data() + std::size_t(j) * P);
        auto auxiliary = [&](int j, int t) {
            const double* b = beta.data() + std::size_t(j) * P;
            double e = residual(j, t);
            for (int a = 0; a < m; ++a)
                e -= regressors[std::size_t(a)][t] * b[a];
            for (int i = 0; i < K; ++i)
                e -= lag(i, t) * b[m + i];
            return e;
        };
        // E is formed once per lag, row by row, then its covariance.
        std::vector<std::vector<double>> e(std::size_t(K), std::vector<double>(std::size_t(N), 0.0));
        for (int t : rows)
            for (int j = 0; j < K; ++j)
                e[std::size_t(j)][std::size_t(t)] = auxiliary(j, t);
        const double de =
            covarianceDeterminant([&](int i, int t) { return e[std::size_t(i)][std::size_t(t)]; });
        const double ratio = du / de;
        cell(out, l - 1, 0) = ratio >= 0 ? c * std::log(ratio) : NA;
    }
}
