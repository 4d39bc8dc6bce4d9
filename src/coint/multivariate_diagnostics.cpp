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
#include "numeric/dense_kernels.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "platform/worker_pool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

constexpr std::size_t Grain = 1 << 16;
constexpr double CholeskyTolerance = 1e-11;
constexpr dense::Layout RowMajor = dense::Layout::RowMajor;

double& cell(Matrix& m, int row, int column) {
    return *m.cellAddress(column, row);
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
    if (!dense::luInvertOrRefuse(a, K)) return;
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
        return dense::luDeterminant(s, K);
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
        if (!dense::choleskyLowerOrRefuse<RowMajor>(zz, P, CholeskyTolerance)) return;
        for (int j = 0; j < K; ++j)
            dense::choleskySolve<RowMajor>(zz.data(), P, beta.data() + std::size_t(j) * P);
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

// ---------------------------------------------------------------------------
// Normality

namespace {

void normalityTotals(Matrix& out, int K) {
    double skew = 0, kurt = 0;
    for (int i = 0; i < K; ++i) {
        skew += cell(out, i, 1);
        kurt += cell(out, i, 3);
    }
    cell(out, K, 1) = skew;
    cell(out, K, 3) = kurt;
    cell(out, K, 2) = NA;
}

} // namespace

std::vector<double> multivariateDiagnostics::adjustedCovariance(double a) {
    std::vector<double> sigma = zeroLag();
    if (a > 0)
        for (double& v : sigma)
            v *= double(T) / (double(T) - a);
    return sigma;
}

void multivariateDiagnostics::standardizedMoments(Matrix& out, const std::vector<double>& P,
                                                  std::vector<double>& W) {
    const int K = seriesCount();
    W.assign(std::size_t(T) * K, 0.0);
    std::vector<double> s(static_cast<std::size_t>(K), 0.0), k(static_cast<std::size_t>(K), 0.0);
    std::size_t row = 0;
    for (int t = 0; t < N; ++t) {
        if (!included[std::size_t(t)]) continue;
        double* w = W.data() + row * std::size_t(K);
        for (int i = 0; i < K; ++i) {
            double v = 0;
            for (int j = 0; j < K; ++j)
                v += P[std::size_t(i) * K + j] * u[std::size_t(j)][std::size_t(t)];
            w[i] = v;
            const double v2 = v * v;
            s[std::size_t(i)] += v2 * v;
            k[std::size_t(i)] += v2 * v2;
        }
        ++row;
    }
    for (int i = 0; i < K; ++i) {
        cell(out, i, 0) = s[std::size_t(i)] / T;
        cell(out, i, 2) = k[std::size_t(i)] / T;
    }
}

void multivariateDiagnostics::normalityTestByFactor(Matrix& out, double a, const Matrix* factor) {
    if (errorPending()) return;
    const int K = seriesCount();
    out.resize(4, K + 1, NA, 0);
    if (errorPending()) return;
    std::vector<double> P(static_cast<std::size_t>(K) * K, 0.0);
    if (factor != nullptr) {
        if (factor->columnCount() != K || factor->rowCount() != K) {
            raiseError(err::MatrixSizeMismatch);
            return;
        }
        for (int i = 0; i < K; ++i)
            for (int j = 0; j < K; ++j)
                P[std::size_t(i) * K + j] = *factor->cellAddress(j, i);
    } else {
        P = adjustedCovariance(a);
        if (!dense::choleskyLowerOrRefuse<RowMajor>(P, K, CholeskyTolerance, true)) return;
    }
    if (!dense::invertThroughMatrix(P.data(), K, RowMajor)) return;
    std::vector<double> W;
    standardizedMoments(out, P, W);
    for (int i = 0; i < K; ++i) {
        const double s = cell(out, i, 0), k = cell(out, i, 2);
        cell(out, i, 1) = T * s * s / 6.0;
        cell(out, i, 3) = T * (k - 3.0) * (k - 3.0) / 24.0;
    }
    normalityTotals(out, K);
    cell(out, K, 0) = NA;
}

void multivariateDiagnostics::normalityTestBySquareRoot(Matrix& out, double a, bool covariance) {
    if (errorPending()) return;
    const int K = seriesCount();
    out.resize(4, K + 1, NA, 0);
    if (errorPending()) return;
    std::vector<double> sigma = adjustedCovariance(a);
    std::vector<double> scale(static_cast<std::size_t>(K), 1.0);
    if (!covariance) {
        for (int i = 0; i < K; ++i) {
            const double d = sigma[std::size_t(i) * K + i];
            if (!(d > 0)) {
                raiseError(err::NearSingularMatrix);
                return;
            }
            scale[std::size_t(i)] = 1.0 / std::sqrt(d);
        }
        for (int i = 0; i < K; ++i)
            for (int j = 0; j < K; ++j)
                sigma[std::size_t(i) * K + j] *= scale[std::size_t(i)] * scale[std::size_t(j)];
    }
    std::vector<double> P;
    if (!dense::inverseSquareRoot(sigma, K, CholeskyTolerance, P)) return;
    if (!covariance)
        for (int i = 0; i < K; ++i)
            for (int j = 0; j < K; ++j)
                P[std::size_t(i) * K + j] *= scale[std::size_t(j)];
    std::vector<double> W;
    standardizedMoments(out, P, W);
    const double n = T;
    if (covariance) {
        // Small-sample corrected components.
        const double mu = 3 * (n - 1) / (n + 1);
        const double vs = 6 * (n - 2) / ((n + 1) * (n + 3));
        const double vk = 24 * n * (n - 2) * (n - 3) / ((n + 1) * (n + 1) * (n + 3) * (n + 5));
        for (int i = 0; i < K; ++i) {
            const double s = cell(out, i, 0), k = cell(out, i, 2);
            cell(out, i, 1) = s * s / vs;
            cell(out, i, 3) = (k - mu) * (k - mu) / vk;
        }
        normalityTotals(out, K);
        // The joint statistic from the marginal and cross moments of W.
        auto w = [&](std::size_t row, int i) { return W[row * std::size_t(K) + std::size_t(i)]; };
        auto m3 = [&](int a1, int b1, int c1) {
            double sum = 0;
            for (std::size_t r = 0; r < std::size_t(T); ++r)
                sum += w(r, a1) * w(r, b1) * w(r, c1);
            return sum / n;
        };
        auto m4 = [&](int a1, int b1, int c1, int d1) {
            double sum = 0;
            for (std::size_t r = 0; r < std::size_t(T); ++r)
                sum += w(r, a1) * w(r, b1) * w(r, c1) * w(r, d1);
            return sum / n;
        };
        double joint = 0;
        for (int i = 0; i < K; ++i) {
            const double s = cell(out, i, 0), k = cell(out, i, 2);
            joint += s * s / 6.0 + (k - 3) * (k - 3) / 24.0;
        }
        for (int i = 0; i < K; ++i)
            for (int j = 0; j < K; ++j) {
                if (i == j) continue;
                const double a3 = m3(i, i, j), a4 = m4(i, i, i, j);
                joint += a3 * a3 / 2.0 + a4 * a4 / 6.0;
            }
        for (int i = 0; i < K; ++i)
            for (int j = i + 1; j < K; ++j) {
                const double b4 = m4(i, i, j, j) - 1.0;
                joint += b4 * b4 / 4.0;
                for (int l = j + 1; l < K; ++l) {
                    const double c3 = m3(i, j, l);
                    joint += c3 * c3;
                    for (int r = l + 1; r < K; ++r) {
                        const double d4 = m4(i, j, l, r);
                        joint += d4 * d4;
                    }
                }
            }
        for (int i = 0; i < K; ++i)
            for (int j = 0; j < K; ++j)
                for (int l = j + 1; l < K; ++l) {
                    if (j == i || l == i) continue;
                    const double e4 = m4(i, i, j, l);
                    joint += e4 * e4 / 2.0;
                }
        cell(out, K, 0) = n * joint;
        return;
    }
    // The normalised skewness and kurtosis of the correlation choice.
    const double beta = 3 * (n * n + 27 * n - 70) * (n + 1) * (n + 3) /
                        ((n - 2) * (n + 5) * (n + 7) * (n + 9));
    const double omega2 = std::sqrt(2 * (beta - 1)) - 1;
    const double delta = 1 / std::sqrt(std::log(omega2) / 2);
    const double lambda = std::sqrt((omega2 - 1) * (n + 1) * (n + 3) / (12 * (n - 2)));
    const double dk = (n - 3) * (n + 1) * (n * n + 15 * n - 4);
    const double ca = (n - 2) * (n + 5) * (n + 7) * (n * n + 27 * n - 70) / (6 * dk);
    const double cc = (n - 7) * (n + 5) * (n + 7) * (n * n + 2 * n - 5) / (6 * dk);
    const double kappa = (n + 5) * (n + 7) * (n * n * n + 37 * n * n + 11 * n - 313) / (12 * dk);
    for (int i = 0; i < K; ++i) {
        const double s = cell(out, i, 0), k = cell(out, i, 2);
        const double y = lambda * s;
        const double z1 = delta * std::log(y + std::sqrt(y * y + 1));
        cell(out, i, 1) = z1 * z1;
        const double alpha = ca + cc * s * s;
        const double chi = 2 * kappa * (k - 1 - s * s);
        // The real cube root, also of a negative ratio.
        const double z2 = (std::cbrt(chi / (2 * alpha)) - 1 + 1 / (9 * alpha)) * 3 * std::sqrt(alpha);
        cell(out, i, 3) = z2 * z2;
    }
    normalityTotals(out, K);
    cell(out, K, 0) = NA;
}

// ---------------------------------------------------------------------------
// White's test

void multivariateDiagnostics::whiteTest(const std::vector<const double*>& regressors, Matrix& out,
                                        std::string& names, bool crossTerms) {
    names.clear();
    if (errorPending()) return;
    const int K = seriesCount();
    const int G = K * (K + 1) / 2;
    out.resize(5, G + 1, NA, 0);
    if (errorPending()) return;

    // The test's observations: the engine's less those where a regressor is NA.
    std::vector<int> rows;
    for (int t = 0; t < N; ++t) {
        if (!included[std::size_t(t)]) continue;
        bool ok = true;
        for (const double* x : regressors)
            ok = ok && x != nullptr && !isNA(x[t]);
        if (ok) rows.push_back(t);
    }
    const int n = int(rows.size());
    if (n < 1) {
        raiseError(err::InsufficientObservations);
        return;
    }

    // Columns over the test's rows, demeaned.
    using Column = std::vector<double>;
    auto demeaned = [n](Column c) {
        double sum = 0;
        for (double v : c)
            sum += v;
        const double mean = sum / n;
        for (double& v : c)
            v -= mean;
        return c;
    };
    std::vector<Column> products;
    auto product = [&](int i, int j) {
        Column c(static_cast<std::size_t>(n));
        for (int r = 0; r < n; ++r) {
            const std::size_t t = std::size_t(rows[std::size_t(r)]);
            c[std::size_t(r)] = u[std::size_t(i)][t] * u[std::size_t(j)][t];
        }
        products.push_back(demeaned(std::move(c)));
    };
    for (int i = 0; i < K; ++i) {
        product(i, i);
        names += (i == 0 ? "res" : " res") + std::to_string(i + 1) + "*res" + std::to_string(i + 1);
    }
    for (int i = 1; i < K; ++i)
        for (int j = 0; j < i; ++j) {
            product(i, j);
            names += " res" + std::to_string(i + 1) + "*res" + std::to_string(j + 1);
        }

    // S_v^-1, the inverse moment matrix of the demeaned products.
    std::vector<double> sv(static_cast<std::size_t>(G) * G);
    for (int a = 0; a < G; ++a)
        for (int b = 0; b <= a; ++b) {
            double s = 0;
            for (int r = 0; r < n; ++r)
                s += products[std::size_t(a)][std::size_t(r)] * products[std::size_t(b)][std::size_t(r)];
            sv[std::size_t(a) * G + b] = sv[std::size_t(b) * G + a] = s / n;
        }
    {
        std::vector<double> factor = sv;
        if (dense::choleskyLower<RowMajor>(factor.data(), G, dense::RelativePivot{CholeskyTolerance})) {
            std::vector<double> inverse(static_cast<std::size_t>(G) * G, 0.0);
            for (int c = 0; c < G; ++c) {
                double* e = inverse.data() + std::size_t(c) * G;
                e[c] = 1.0;
                dense::choleskySolve<RowMajor>(factor.data(), G, e);
            }
            sv = std::move(inverse);
        } else if (!dense::invertThroughMatrix(sv.data(), G, RowMajor)) {
            return;
        }
    }

    // The regressors: levels, squares, and the cross products, demeaned.
    const int m = int(regressors.size());
    std::vector<Column> w;
    auto regressor = [&](int i, int j) {
        Column c(static_cast<std::size_t>(n));
        for (int r = 0; r < n; ++r) {
            const int t = rows[std::size_t(r)];
            c[std::size_t(r)] = j < 0 ? regressors[std::size_t(i)][t]
                                      : regressors[std::size_t(i)][t] * regressors[std::size_t(j)][t];
        }
        w.push_back(demeaned(std::move(c)));
    };
    for (int i = 0; i < m; ++i)
        regressor(i, -1);
    for (int i = 0; i < m; ++i)
        regressor(i, i);
    if (crossTerms)
        for (int i = 1; i < m; ++i)
            for (int j = 0; j < i; ++j)
                regressor(i, j);

    // Q = W'W, factored with collinear regressors dropped: a column whose
    // pivot fails against those kept before it goes.
    std::vector<int> kept;
    std::vector<double> q; // row-major over the kept columns, lower factor
    for (int c = 0; c < int(w.size()); ++c) {
        const int d = int(kept.size());
        std::vector<double> row(static_cast<std::size_t>(d) + 1);
        for (int k = 0; k < d; ++k) {
            double s = 0;
            const Column& a = w[std::size_t(kept[std::size_t(k)])];
            for (int r = 0; r < n; ++r)
                s += a[std::size_t(r)] * w[std::size_t(c)][std::size_t(r)];
            row[std::size_t(k)] = s;
        }
        double diagonal = 0;
        for (int r = 0; r < n; ++r)
            diagonal += w[std::size_t(c)][std::size_t(r)] * w[std::size_t(c)][std::size_t(r)];
        // The new row of L: solve L l = row, then the pivot.
        double rest = diagonal;
        for (int k = 0; k < d; ++k) {
            double s = row[std::size_t(k)];
            for (int j = 0; j < k; ++j)
                s -= q[std::size_t(k) * (w.size()) + j] * row[std::size_t(j)];
            row[std::size_t(k)] = s / q[std::size_t(k) * (w.size()) + k];
            rest -= row[std::size_t(k)] * row[std::size_t(k)];
        }
        if (!(diagonal > 0) || !(rest / diagonal >= 1e-9)) continue;
        q.resize(std::size_t(d + 1) * w.size(), 0.0);
        for (int k = 0; k < d; ++k)
            q[std::size_t(d) * w.size() + k] = row[std::size_t(k)];
        q[std::size_t(d) * w.size() + d] = std::sqrt(rest);
        kept.push_back(c);
    }
    const int d = int(kept.size());
    const std::size_t stride = w.size();
    const double l = double(n) - d - 1;
    const bool meaningful = d > 0 && l > 0;

    std::vector<Column> e(static_cast<std::size_t>(G));
    for (int g = 0; g < G; ++g) {
        const Column& v = products[std::size_t(g)];
        std::vector<double> beta(static_cast<std::size_t>(d));
        for (int k = 0; k < d; ++k) {
            double s = 0;
            const Column& a = w[std::size_t(kept[std::size_t(k)])];
            for (int r = 0; r < n; ++r)
                s += a[std::size_t(r)] * v[std::size_t(r)];
            beta[std::size_t(k)] = s;
        }
        for (int k = 0; k < d; ++k) {
            double s = beta[std::size_t(k)];
            for (int j = 0; j < k; ++j)
                s -= q[std::size_t(k) * stride + j] * beta[std::size_t(j)];
            beta[std::size_t(k)] = s / q[std::size_t(k) * stride + k];
        }
        for (int k = d - 1; k >= 0; --k) {
            double s = beta[std::size_t(k)];
            for (int j = k + 1; j < d; ++j)
                s -= q[std::size_t(j) * stride + k] * beta[std::size_t(j)];
            beta[std::size_t(k)] = s / q[std::size_t(k) * stride + k];
        }
        Column& res = e[std::size_t(g)];
        res = v;
        for (int k = 0; k < d; ++k) {
            const Column& a = w[std::size_t(kept[std::size_t(k)])];
            const double b = beta[std::size_t(k)];
            for (int r = 0; r < n; ++r)
                res[std::size_t(r)] -= b * a[std::size_t(r)];
        }
        double tss = 0, rss = 0;
        for (int r = 0; r < n; ++r) {
            tss += v[std::size_t(r)] * v[std::size_t(r)];
            rss += res[std::size_t(r)] * res[std::size_t(r)];
        }
        const double r2 = 1 - rss / tss;
        const double f = (tss / rss - 1) * l / d;
        cell(out, g, 0) = std::isfinite(r2) ? r2 : NA;
        cell(out, g, 1) = meaningful && std::isfinite(f) ? f : NA;
        cell(out, g, 2) = meaningful && std::isfinite(f) ? fDistUpperTail(f, d, l) : NA;
        cell(out, g, 3) = std::isfinite(r2) ? n * r2 : NA;
        cell(out, g, 4) = d > 0 && std::isfinite(r2) ? chisqUpperTail(n * r2, d) : NA;
    }

    // The joint statistic: T (G - tr(S_e S_v^-1)).
    double trace = 0;
    for (int a = 0; a < G; ++a)
        for (int b = 0; b < G; ++b) {
            double s = 0;
            for (int r = 0; r < n; ++r)
                s += e[std::size_t(a)][std::size_t(r)] * e[std::size_t(b)][std::size_t(r)];
            trace += s / n * sv[std::size_t(b) * G + a];
        }
    cell(out, G, 0) = double(n) * (G - trace);
    cell(out, G, 1) = double(G) * d;
    cell(out, G, 2) = d;
    cell(out, G, 3) = l;
    cell(out, G, 4) = d;
}
