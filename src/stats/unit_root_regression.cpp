// unit_root_regression.cpp - differencing, OLS and GLS detrending, the Dickey-Fuller regressor
// columns, least squares from moments, the lag search and the long-run variances of the unit
// root tests.
//
// Everything works on workfile observations: a series is its array of n
// values (NA where missing), a sample its flag array. The regressor list of
// a Dickey-Fuller regression is built as columns over the observations at
// which every member has a value (the "compacted rows"), so the cross
// products and the residual passes run over contiguous arrays.
#include "stats/unit_root_internal.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/dense_kernels.h"
#include "platform/linalg.h"
#include "platform/worker_pool.h"
#include "workfile/series.h"
#include "stats/unitroot.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

bool included(const sample& s, int t) {
    return s.isIncluded(t);
}

} // namespace

// ---------------------------------------------------------------------------
// Differencing and detrending

void differenceInto(const double* src, double* dst, const sample& s, int d) {
    if (errorPending()) return;
    if (d < 0 || d > 2) {
        raiseErrorTexts(err::NotYetImplemented, nullptr, "dd>2");
        return;
    }
    if (s.includedCount <= 0 && s.flags() == nullptr) return;
    for (int t = s.first + d; t <= s.last; ++t) {
        if (d == 0) dst[t] = src[t];
        else if (d == 1) dst[t] = (isNA(src[t]) || isNA(src[t - 1])) ? NA : src[t] - src[t - 1];
        else
            dst[t] = (isNA(src[t]) || isNA(src[t - 1]) || isNA(src[t - 2]))
                         ? NA
                         : src[t] - 2 * src[t - 1] + src[t - 2];
    }
    if (d == 0 && s.first <= s.last) dst[s.first] = src[s.first];
}

int countTestObservations(const double* y, int n, const sample& s, int d) {
    if (errorPending() || y == nullptr || d < 0) return -1;
    std::vector<double> z(static_cast<std::size_t>(n), NA);
    differenceInto(y, z.data(), s, d);
    if (errorPending()) return -1;
    int count = 0;
    for (int t = s.first; t <= s.last && t < n; ++t)
        if (included(s, t) && !isNA(z[t])) ++count;
    return count;
}

bool solveBorderedMoments(const double* m, int ld, int k, double tolerance, double* b,
                          std::vector<double>& work) {
    // m: the (k+1) x (k+1) symmetric block (column-major, leading dimension
    // ld, both triangles filled); row and column 0 belong to the dependent
    // variable. work takes the trailing k x k block and its factor, b the k
    // coefficients.
    work.assign(static_cast<std::size_t>(k) * k, 0.0);
    for (int j = 0; j < k; ++j)
        for (int i = j; i < k; ++i)
            work[static_cast<std::size_t>(j) * k + i] = m[static_cast<std::size_t>(j + 1) * ld + (i + 1)];
    if (!dense::choleskyLower<dense::ColumnMajor>(work.data(), k, dense::RelativePivot{tolerance})) {
        raiseErrorIfNone(err::NearSingularMatrix);
        return false;
    }
    for (int i = 0; i < k; ++i)
        b[i] = m[i + 1]; // column 0, row i + 1
    dense::choleskySolve<dense::ColumnMajor>(work.data(), k, b);
    return true;
}

void crossProducts(const RegressorColumns& c, std::vector<double>& m) {
    // The columns side by side (T x K, column-major) and one symmetric
    // rank-k update through BLAS.
    const int K = c.count();
    const int T = c.rows();
    m.assign(static_cast<std::size_t>(K) * K, 0.0);
    if (T == 0) return;
    std::vector<double> copy;
    const double* a = c.packedCount > 0 ? c.packed.data() : nullptr;
    if (a == nullptr) {
        copy.resize(static_cast<std::size_t>(K) * T);
        for (int j = 0; j < K; ++j)
            std::copy(c.columns[j].begin(), c.columns[j].end(),
                      copy.begin() + static_cast<std::ptrdiff_t>(j) * T);
        a = copy.data();
    }
    linalg::syrk(true, K, T, 1.0, a, T, 0.0, m.data(), K);
    for (int j = 0; j < K; ++j)
        for (int i = j + 1; i < K; ++i)
            m[static_cast<std::size_t>(i) * K + j] = m[static_cast<std::size_t>(j) * K + i];
}

namespace {

// The sums of squared residuals of every model over rows [begin, end), a
// block of rows at a time so the block stays in cache while each model is
// fitted; four regressors a sweep.
void modelSumsOverRows(const RegressorColumns& c, const std::vector<int>& sizes,
                       const std::vector<std::vector<double>>& b, int begin, int end,
                       double* out) {
    constexpr int Block = 512;
    const std::size_t models = sizes.size();
    for (std::size_t m = 0; m < models; ++m)
        out[m] = 0;
    double r[Block];
    for (int start = begin; start < end; start += Block) {
        const int n = std::min(Block, end - start);
        const double* y = c.col(0) + start;
        for (std::size_t m = 0; m < models; ++m) {
            const double* coef = b[m].data();
            const int k = sizes[m];
            for (int t = 0; t < n; ++t)
                r[t] = y[t];
            int j = 0;
            for (; j + 4 <= k; j += 4) {
                const double* x0 = c.col(j + 1) + start;
                const double* x1 = c.col(j + 2) + start;
                const double* x2 = c.col(j + 3) + start;
                const double* x3 = c.col(j + 4) + start;
                const double b0 = coef[j], b1 = coef[j + 1], b2 = coef[j + 2], b3 = coef[j + 3];
                for (int t = 0; t < n; ++t)
                    r[t] -= b0 * x0[t] + b1 * x1[t] + b2 * x2[t] + b3 * x3[t];
            }
            for (; j < k; ++j) {
                const double* x = c.col(j + 1) + start;
                const double bj = coef[j];
                for (int t = 0; t < n; ++t)
                    r[t] -= bj * x[t];
            }
            double sum = 0;
            for (int t = 0; t < n; ++t)
                sum += r[t] * r[t];
            out[m] += sum;
        }
    }
}

} // namespace

void residualSumsOfSquares(const RegressorColumns& c, const std::vector<int>& sizes,
                           const std::vector<std::vector<double>>& b, std::vector<double>& ssr) {
    // Chunks of a fixed size on the worker pool, their partial sums added
    // in chunk order: the same result on any number of cores.
    constexpr int Grain = 16384;
    const int T = c.rows();
    const std::size_t models = sizes.size();
    const std::size_t chunks = platform::chunkCount(static_cast<std::size_t>(T), Grain);
    std::vector<double> partial(chunks * models, 0.0);
    platform::parallelFor(static_cast<std::size_t>(T), Grain, [&](std::size_t begin, std::size_t end) {
        modelSumsOverRows(c, sizes, b, static_cast<int>(begin), static_cast<int>(end),
                          partial.data() + (begin / Grain) * models);
    });
    ssr.assign(models, 0.0);
    for (std::size_t k = 0; k < chunks; ++k)
        for (std::size_t m = 0; m < models; ++m)
            ssr[m] += partial[k * models + m];
}

double residualSumOfSquares(const RegressorColumns& c, int k, const double* b,
                            std::vector<double>& work) {
    const int T = c.rows();
    work.assign(c.col(0), c.col(0) + T);
    double* r = work.data();
    for (int j = 0; j < k; ++j) {
        const double* x = c.col(j + 1);
        const double bj = b[j];
        for (int t = 0; t < T; ++t)
            r[t] -= bj * x[t];
    }
    double ssr = 0;
    for (int t = 0; t < T; ++t)
        ssr += r[t] * r[t];
    return ssr;
}

bool regressColumns(const RegressorColumns& c, double tolerance, std::vector<double>& b,
                    double& ssr, std::vector<double>* residuals) {
    if (errorPending()) return false;
    const int k = c.count() - 1;
    if (c.rows() < k || k < 0) {
        raiseError(err::InsufficientObservations);
        return false;
    }
    std::vector<double> m, work;
    crossProducts(c, m);
    b.assign(static_cast<std::size_t>(k), 0.0);
    if (k > 0 && !solveBorderedMoments(m.data(), c.count(), k, tolerance, b.data(), work))
        return false;
    ssr = residualSumOfSquares(c, k, b.data(), work);
    if (residuals != nullptr) residuals->swap(work);
    return true;
}

namespace {

// Columns of deterministic terms: 1, (t - origin) / scale, its square. The
// trend is scaled, which leaves the fitted values and residuals unchanged
// and keeps the cross products of long samples well conditioned.
double trendValue(int t, int origin, double scale) {
    return (t - origin) / scale;
}

} // namespace

void olsDetrend(const double* y, int n, int d, const sample& s, int exog,
                std::vector<double>& out) {
    out.assign(static_cast<std::size_t>(n), NA);
    if (errorPending()) return;
    std::vector<double> z(static_cast<std::size_t>(n), NA);
    differenceInto(y, z.data(), s, d);
    if (errorPending()) return;
    if (exog == 0) {
        for (int t = s.first; t <= s.last; ++t)
            out[t] = z[t];
        return;
    }
    const int m = exog;
    RegressorColumns c;
    c.columns.resize(static_cast<std::size_t>(m) + 1);
    const double scale = std::max(1, s.last - s.first);
    for (int t = s.first; t <= s.last; ++t) {
        if (!included(s, t) || isNA(z[t])) continue;
        c.obs.push_back(t);
        c.columns[0].push_back(z[t]);
        c.columns[1].push_back(1.0);
        const double tr = trendValue(t, s.first, scale);
        if (m >= 2) c.columns[2].push_back(tr);
        if (m >= 3) c.columns[3].push_back(tr * tr);
    }
    std::vector<double> b, e;
    double ssr = 0;
    if (!regressColumns(c, 1e-11, b, ssr, &e)) return;
    for (int i = 0; i < c.rows(); ++i)
        out[c.obs[i]] = e[i];
}

bool glsDetrend(const double* y, int n, int d, const sample& s, int m, double& alpha,
                std::vector<double>* out, const double* cbar, double* ssr) {
    if (errorPending()) return false;
    std::vector<double> z(static_cast<std::size_t>(n), NA);
    differenceInto(y, z.data(), s, d);
    if (errorPending()) return false;
    if (m == 0) {
        if (out != nullptr) *out = z;
        return true;
    }
    int T = 0;
    for (int t = s.first; t <= s.last; ++t)
        if (included(s, t) && !isNA(z[t])) ++T;
    if (T <= 0) {
        raiseError(err::InsufficientObservations);
        return false;
    }
    const double c = cbar != nullptr ? *cbar : (m == 1 ? -7.0 : -13.5);
    alpha = 1.0 + c / T;
    int t0 = -1;
    for (int t = s.first; t <= s.last; ++t)
        if (!isNA(z[t])) {
            t0 = t;
            break;
        }
    if (t0 < 0) {
        raiseError(err::InsufficientObservations);
        return false;
    }
    // The quasi-differenced list over the included observations at which
    // every member has a value.
    RegressorColumns q;
    q.columns.resize(static_cast<std::size_t>(m) + 1);
    for (int t = t0; t <= s.last; ++t) {
        if (!included(s, t)) continue;
        double v;
        double cols[3];
        if (t == t0) {
            v = z[t];
            cols[0] = cols[1] = cols[2] = 1.0;
        } else {
            if (isNA(z[t]) || isNA(z[t - 1])) continue;
            const double b = t - t0 + 1;
            v = z[t] - alpha * z[t - 1];
            cols[0] = 1 - alpha;
            cols[1] = b - alpha * (b - 1);
            cols[2] = b * b - alpha * (b - 1) * (b - 1);
        }
        if (isNA(v)) continue;
        q.obs.push_back(t);
        q.columns[0].push_back(v);
        for (int j = 0; j < m; ++j)
            q.columns[j + 1].push_back(cols[j]);
    }
    if (q.rows() < m) {
        raiseError(err::InsufficientObservations);
        return false;
    }
    std::vector<double> beta, e;
    double s2 = 0;
    if (!regressColumns(q, 1e-11, beta, s2, &e)) return false;
    if (out != nullptr) {
        out->assign(static_cast<std::size_t>(n), NA);
        for (int i = 0; i < q.rows(); ++i) {
            const int t = q.obs[i];
            const double b = t - t0 + 1;
            double v = z[t] - beta[0];
            if (m > 1) v -= beta[1] * b;
            if (m > 2) v -= beta[2] * b * b;
            (*out)[t] = v;
        }
    }
    if (ssr != nullptr) *ssr = s2;
    return true;
}

// ---------------------------------------------------------------------------
// The Dickey-Fuller regressor columns

bool buildTestColumns(const double* y, int n, int d, bool gls, int exog, int p, const sample& s,
                      int kind, std::vector<double>& working, RegressorColumns& c) {
    if (errorPending()) return false;
    if (gls) {
        double alpha = 0;
        if (!glsDetrend(y, n, d, s, exog, alpha, &working, nullptr, nullptr)) return false;
    } else {
        olsDetrend(y, n, d, s, exog, working);
        if (errorPending()) return false;
    }
    const int det = (gls || kind == 6) ? 0 : exog;
    c.deterministic = det;
    c.lags = p;
    c.columns.clear();
    c.obs.clear();
    const double* w = working.data();
    // D(w) once; a row needs D(w) at t and its p lags, and w(t - 1). The
    // run of consecutive D(w) values ending at t - 1 says whether the lags
    // are there without looking at each.
    std::vector<double> dw(static_cast<std::size_t>(n), NA);
    for (int t = std::max(s.first, 1); t <= s.last; ++t)
        if (!isNA(w[t]) && !isNA(w[t - 1])) dw[t] = w[t] - w[t - 1];
    int run = 0; // consecutive D(w) values up to t - 1
    for (int t = s.first; t <= s.last; ++t) {
        if (included(s, t) && !isNA(dw[t]) && run >= p) c.obs.push_back(t);
        run = isNA(dw[t]) ? 0 : run + 1;
    }
    const std::size_t T = c.obs.size();
    c.packedCount = 2 + det + p;
    c.packed.resize(T * static_cast<std::size_t>(c.packedCount));
    const double scale = std::max(1, s.last - s.first);
    double* y0 = c.col(0);
    double* level = c.col(1);
    for (std::size_t i = 0; i < T; ++i) {
        const int t = c.obs[i];
        y0[i] = dw[t];
        level[i] = w[t - 1];
    }
    if (det >= 1) std::fill(c.col(2), c.col(2) + T, 1.0);
    if (det >= 2) {
        double* trend = c.col(3);
        for (std::size_t i = 0; i < T; ++i)
            trend[i] = trendValue(c.obs[i], s.first, scale);
    }
    if (det >= 3) {
        double* square = c.col(4);
        for (std::size_t i = 0; i < T; ++i) {
            const double tr = trendValue(c.obs[i], s.first, scale);
            square[i] = tr * tr;
        }
    }
    for (int lag = 1; lag <= p; ++lag) {
        double* column = c.col(1 + det + lag);
        for (std::size_t i = 0; i < T; ++i)
            column[i] = dw[c.obs[i] - lag];
    }
    return true;
}

// ---------------------------------------------------------------------------
// Criteria

double infoCriterionAIC(double T, double k, double s2) {
    if (T < 0 || k < 0 || s2 < 0 || isNA(s2)) return NA;
    return std::log(s2) + 2 * k / T;
}
double infoCriterionSIC(double T, double k, double s2) {
    if (T < 0 || k < 0 || s2 < 0 || isNA(s2)) return NA;
    return std::log(s2) + k * std::log(T) / T;
}
double infoCriterionHQ(double T, double k, double s2) {
    if (T < 0 || k < 0 || s2 < 0 || isNA(s2)) return NA;
    return std::log(s2) + 2 * k * std::log(std::log(T)) / T;
}
double infoCriterionMAIC(double T, double k, double s2, double tau) {
    if (T < 0 || k < 0 || s2 < 0 || tau < 0 || isNA(s2) || isNA(tau)) return NA;
    return std::log(s2) + 2 * (k + tau) / T;
}
double infoCriterionMSIC(double T, double k, double s2, double tau) {
    if (T < 0 || k < 0 || s2 < 0 || tau < 0 || isNA(s2) || isNA(tau)) return NA;
    return std::log(s2) + (k + tau) * std::log(T) / T;
}
double infoCriterionMHQ(double T, double k, double s2, double tau) {
    if (T < 0 || k < 0 || s2 < 0 || tau < 0 || isNA(s2) || isNA(tau)) return NA;
    return std::log(s2) + 2 * (k + tau) * std::log(std::log(T)) / T;
}

const char* infoCriterionName(int code) {
    switch (code) {
    case 1: return "AIC";
    case 2: return "SIC";
    case 3: return "HQ";
    case 4: return "Modified AIC";
    case 5: return "Modified SIC";
    case 6: return "Modified HQ";
    default: return "";
    }
}

const char* spectralMethodName(int code) {
    switch (code) {
    case 0: return "Truncated kernel";
    case 1: return "Tukey-Hanning kernel";
    case 2: return "Bartlett kernel";
    case 3: return "Parzen kernel";
    case 4: return "Quadratic Spectral kernel";
    case 5: return "Spectral OLS autoregression";
    case 6: return "Spectral OLS-detrended AR";
    case 7: return "Spectral GLS-detrended AR";
    default: return "unknown";
    }
}

// ---------------------------------------------------------------------------
// Lag selection

int UnitRootTest::selectLag(int exog, bool gls, int kind) {
    if (errorPending() || y == nullptr) return -1;
    const int n = y->observationCount();
    const double* values = y->values();
    if (minLag < 0) minLag = 0;
    if (maxLag < minLag) {
        const int T = countTestObservations(values, n, testSample, differenceOrder);
        if (errorPending()) return -1;
        if (T < 1) {
            raiseError(err::InsufficientObservations);
            return -1;
        }
        maxLag = static_cast<int>(12.0 * std::pow(T / 100.0, 0.25));
        if (maxLag < minLag) {
            raiseError(err::InvalidLagRange);
            return -1;
        }
    }
    if (infoCriterion < 1 || infoCriterion > 6) {
        raiseErrorTexts(err::InternalError, nullptr, "unknown info_type");
        return -1;
    }
    sample widened(testSample);
    if (errorPending()) return -1;
    widened.extendForLags(maxLag + differenceOrder + 1, nullptr, 0);
    std::vector<double> working;
    RegressorColumns c;
    if (!buildTestColumns(values, n, differenceOrder, gls, exog, maxLag, widened, kind, working, c))
        return -1;
    const int T = c.rows();
    const int K = c.count() - 1;
    if (T <= K) {
        raiseError(err::InsufficientObservations);
        return -1;
    }
    std::vector<double> m;
    crossProducts(c, m);
    const int ld = c.count();
    const double m11 = m[static_cast<std::size_t>(1) * ld + 1];
    // Each candidate's coefficients from the leading block of M, then
    // every candidate's sum of squared residuals from the data.
    const int models = maxLag - minLag + 1;
    std::vector<int> sizes(static_cast<std::size_t>(models));
    std::vector<std::vector<double>> b(static_cast<std::size_t>(models));
    std::vector<double> chol;
    for (int j = minLag; j <= maxLag; ++j) {
        const int i = K - (maxLag - j);
        std::vector<double>& bj = b[static_cast<std::size_t>(j - minLag)];
        bj.assign(static_cast<std::size_t>(i), 0.0);
        sizes[static_cast<std::size_t>(j - minLag)] = i;
        if (!solveBorderedMoments(m.data(), ld, i, 1e-6, bj.data(), chol)) return -1;
    }
    std::vector<double> ssrs;
    residualSumsOfSquares(c, sizes, b, ssrs);
    double best = 1e200;
    int chosen = -1;
    for (int j = minLag; j <= maxLag; ++j) {
        const std::size_t at = static_cast<std::size_t>(j - minLag);
        const int i = sizes[at];
        const double ssr = ssrs[at];
        if (isNA(ssr)) {
            raiseErrorTexts(err::InternalError, nullptr, "NA sum of squared residuals");
            return -1;
        }
        const double s2 = ssr / T;
        if (isNA(s2) || s2 < 1e-100) {
            raiseError(err::ZeroVariance);
            return -1;
        }
        const double tau = b[at][0] * b[at][0] * m11 / s2;
        double value = NA;
        switch (infoCriterion) {
        case 1: value = infoCriterionAIC(T, i, s2); break;
        case 2: value = infoCriterionSIC(T, i, s2); break;
        case 3: value = infoCriterionHQ(T, i, s2); break;
        case 4: value = infoCriterionMAIC(T, i, s2, tau); break;
        case 5: value = infoCriterionMSIC(T, i, s2, tau); break;
        case 6: value = infoCriterionMHQ(T, i, s2, tau); break;
        }
        if (j == minLag || value < best) {
            best = value;
            chosen = j;
        }
    }
    return chosen;
}

// ---------------------------------------------------------------------------
// Kernels and bandwidths

double sampleAutocovariance(const double* u, const sample& s, double T, int j) {
    if (j < 0) j = -j;
    double sum = 0;
    for (int t = s.first + j; t <= s.last; ++t)
        if (included(s, t) && included(s, t - j)) sum += u[t] * u[t - j];
    return sum / T;
}

double kernelWeight(int kernel, double x) {
    const double a = std::fabs(x);
    switch (kernel) {
    case 0: return x <= 1 ? 1.0 : 0.0;
    case 1: return a <= 1 ? (1 + std::cos(Pi * x)) / 2 : 0.0;
    case 2: return x <= 1 ? 1 - a : 0.0;
    case 3:
        if (x >= 0 && x < 0.5) return 1 - 6 * x * x + 6 * a * a * a;
        if (x >= 0.5 && x < 1) return 2 * (1 - a) * (1 - a) * (1 - a);
        return 0.0;
    case 4: {
        if (x == 0) return 1.0;
        const double y = 6 * Pi * x / 5;
        return 25 / (12 * Pi * Pi * x * x) * (std::sin(y) / y - std::cos(y));
    }
    default: return NA;
    }
}

double kernelSpectrumAtZero(const double* u, const sample& s, double T, double b, int kernel) {
    if (errorPending() || u == nullptr) return NA;
    if (kernel < 0 || kernel > 4) {
        raiseErrorTexts(err::InternalError, nullptr, "unknown kernel type");
        return NA;
    }
    double total = sampleAutocovariance(u, s, T, 0);
    if (kernel == 4) {
        if (b > 0) {
            // Every lag 1 .. T - 1: the autocovariances in one pass over the
            // included observations would be quadratic; the sum runs over
            // the lags the sample can pair.
            const int last = std::min(static_cast<int>(T) - 1, s.last - s.first);
            for (int j = 1; j <= last; ++j)
                total += 2 * kernelWeight(4, j / b) * sampleAutocovariance(u, s, T, j);
        }
        return total;
    }
    const int lags = static_cast<int>(b);
    const double divisor = kernel == 0 ? b : b + 1;
    for (int j = 1; j <= lags; ++j)
        total += 2 * kernelWeight(kernel, j / divisor) * sampleAutocovariance(u, s, T, j);
    return total;
}

void fitAR1(const double* u, const sample& s, double T, double& rho, double& sigma2) {
    double num = 0, den = 0;
    for (int t = s.first; t < s.last; ++t)
        if (included(s, t) && included(s, t + 1)) {
            num += u[t] * u[t + 1];
            den += u[t] * u[t];
        }
    rho = den != 0 ? num / den : NA;
    sigma2 = NA;
    if (isNA(rho)) return;
    double sum = 0;
    for (int t = s.first + 1; t <= s.last; ++t)
        if (included(s, t) && included(s, t - 1)) {
            const double e = u[t] - rho * u[t - 1];
            sum += e * e;
        }
    sigma2 = sum / (T - 1);
}

double andrewsBandwidth(double rho, double sigma2, double T, int kernel) {
    (void)sigma2;
    if (errorPending()) return NA;
    static const double constants[] = {0.6611, 1.7462, 1.1447, 2.6614, 1.3221};
    if (kernel < 0 || kernel > 4) {
        raiseErrorTexts(err::InternalError, nullptr, "unknown kernel type");
        return NA;
    }
    if (isNA(rho)) return NA;
    const double c = constants[kernel];
    if (kernel == 2) {
        const double alpha = 4 * rho * rho / ((1 - rho) * (1 - rho) * (1 + rho) * (1 + rho));
        return c * std::cbrt(alpha * T);
    }
    const double alpha = 4 * rho * rho / std::pow(1 - rho, 4);
    return c * std::pow(alpha * T, 0.2);
}

int NeweyWestLagSelectionParameter(double T, int kernel) {
    double e;
    switch (kernel) {
    case 2: e = 2.0 / 9.0; break;
    case 3: e = 4.0 / 25.0; break;
    case 4: e = 2.0 / 25.0; break;
    default:
        raiseErrorTexts(err::InternalError, nullptr,
                        "unknown kernel type in NeweyWestLagSelectionParameter()");
        return -1;
    }
    return static_cast<int>(std::floor(4 * std::pow(T / 100.0, e)));
}

double NeweyWestBandWidth(const double* u, const sample& s, double T, int kernel) {
    if (errorPending() || T < 1) return NA;
    const int n = NeweyWestLagSelectionParameter(T, kernel);
    if (errorPending()) return NA;
    std::vector<double> sigma(static_cast<std::size_t>(n) + 1);
    for (int j = 0; j <= n; ++j)
        sigma[j] = sampleAutocovariance(u, s, 1.0, j);
    double s0 = sigma[0], sj = 0;
    for (int j = 1; j <= n; ++j) {
        s0 += 2 * sigma[j];
        sj += (kernel == 2 ? j : double(j) * j) * sigma[j];
    }
    sj *= 2;
    const double g = (sj / s0) * (sj / s0);
    if (isNA(g)) return NA;
    double b;
    if (kernel == 2) b = std::floor(1.1447 * std::cbrt(g) * std::cbrt(T));
    else if (kernel == 3) b = std::floor(2.6614 * std::pow(g, 0.2) * std::pow(T, 0.2));
    else b = 1.3221 * std::pow(g, 0.2) * std::pow(T, 0.2);
    if (T <= b) b = T - 1;
    return b;
}

double kernelLongRunVariance(const double* u, const sample& s, double T, double& b, int kernel,
                             int method) {
    if (errorPending() || u == nullptr) return NA;
    if (!(b >= 0) || isNA(b)) {
        if (method == 2) {
            b = NeweyWestBandWidth(u, s, T, kernel);
        } else if (method == 1) {
            double rho = NA, sigma2 = NA;
            fitAR1(u, s, T, rho, sigma2);
            b = andrewsBandwidth(rho, sigma2, T, kernel);
        } else {
            raiseError(err::NotYetImplemented);
            b = NA;
        }
        if (errorPending() || isNA(b)) return NA;
    }
    return kernelSpectrumAtZero(u, s, T, b, kernel);
}

// ---------------------------------------------------------------------------
// Autoregressive spectra

double UnitRootTest::arSpectralDensity(const sample& s, int exog, int code, double* residualVar) {
    if (errorPending() || y == nullptr || code < 5 || code > 7) return NA;
    const bool gls = code == 7;
    if (bandwidth < 0) {
        const int chosen = selectLag(exog, gls, code);
        if (errorPending() || chosen < 0) return NA;
        bandwidth = chosen;
    }
    const int p = static_cast<int>(bandwidth);
    const int n = y->observationCount();
    std::vector<double> working;
    RegressorColumns c;
    if (!buildTestColumns(y->values(), n, differenceOrder, gls, exog, p, s, code, working, c))
        return NA;
    const int T = c.rows();
    if (T < p + 1) {
        vstring text("for autoregressive spectral estimation with ");
        text.appendText(std::to_string(p).c_str());
        text.appendText(" lags");
        raiseErrorArgs(err::InsufficientObservations, vstring(), text);
        return NA;
    }
    std::vector<double> b;
    double ssr = NA;
    if (!regressColumns(c, 1e-6, b, ssr, nullptr)) return NA;
    if (isNA(ssr) || ssr < 0 || T < 1) {
        raiseErrorTexts(err::InternalError, nullptr, "autoregressive spectral estimate");
        return NA;
    }
    const double s2 = ssr / T;
    double L = 1;
    for (int i = 1; i <= p; ++i)
        L -= b[static_cast<std::size_t>(c.deterministic + i)];
    if (residualVar != nullptr) *residualVar = s2;
    return s2 / (L * L);
}

double UnitRootTest::zeroFrequencySpectrum(const std::vector<double>& detrended) {
    (void)detrended;
    if (errorPending()) return NA;
    if (spectralMethod >= 5 && spectralMethod <= 7) {
        longRunVariance = arSpectralDensity(testSample, exogenous, spectralMethod, nullptr);
        return longRunVariance;
    }
    const int n = y->observationCount();
    std::vector<double> working;
    RegressorColumns c;
    if (!buildTestColumns(y->values(), n, differenceOrder, false, exogenous, 0, testSample,
                          unitroot::DickeyFullerKind, working, c))
        return NA;
    std::vector<double> b, e;
    double ssr = 0;
    if (!regressColumns(c, 1e-11, b, ssr, &e)) return NA;
    std::vector<double> u(static_cast<std::size_t>(n), NA);
    sample used(testSample);
    if (errorPending()) return NA;
    std::int16_t* f = used.flags();
    for (int t = used.first; t <= used.last; ++t)
        f[t] = 0;
    for (int i = 0; i < c.rows(); ++i) {
        u[c.obs[i]] = e[i];
        f[c.obs[i]] = 1;
    }
    used.recount();
    longRunVariance =
        kernelLongRunVariance(u.data(), used, c.rows(), bandwidth, spectralMethod, bandwidthMethod);
    return longRunVariance;
}
