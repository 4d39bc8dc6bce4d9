// kernel_smoothing.cpp - kernels, grids, linear binning, convolution, the kernel density and the
// local polynomial kernel regression on a grid.
//
// The exact estimators walk the observations and touch only the grid points
// inside each one's window (ceil and floor keep a point on the window's
// boundary); the binned ones bin the data once and convolve the bins with
// the discrete kernel per bandwidth, so their cost after the first pass
// does not depend on n. Every estimator returns at once while an error is
// pending and gives the message pump a turn between bandwidths; a break or
// an error leaves the later columns as they were.
#include "numeric/kernel_smoothing.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "numeric/matrix.h"
#include "numeric/sort_index.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A window of more weights than this is refused (out of memory) rather than
// allocated: it means a bandwidth millions of grid steps wide.
constexpr std::int64_t MaxKernelWeights = 100000000;

bool validKernel(int kernel) {
    if (kernel >= 0 && kernel < KernelCode::Count) return true;
    raiseErrorIfNone(err::InternalError);
    return false;
}

int fitCount(int bracket) { return bracket ? 3 : 1; }

// Bandwidth of fit j: h, or 0.5 h, h, 1.5 h when bracketing.
double fitBandwidth(double h, int bracket, int j) { return bracket ? h * (0.5 * (j - 1) + 1) : h; }

// The number of fits (one, or three when bracketing) and the grid step of a
// smoothing; no fits when the result could not be prepared.
struct SmoothingGrid {
    int fits = 0;
    double step = 0;
};

// Reshapes the result to points rows and one column more than the fits and
// writes the grid into its first column.
SmoothingGrid prepareGrid(Matrix& result, int points, int bracket, double lower, double upper) {
    if (points < 1) {
        raiseErrorIfNone(err::InvalidCoefficientOrMatrixIndex);
        return {};
    }
    const int fits = fitCount(bracket);
    if (result.columnCount() != fits + 1 || result.rowCount() != points)
        if (!result.resize(fits + 1, points, 0.0, 0)) return {};
    fillGrid(result.cells(), points, lower, upper);
    if (errorPending()) return {};
    return {fits, gridStep(points, lower, upper)};
}

// The grid index range [first, last] of an observation's window.
bool windowRange(double x, double lower, double step, double halfWindow, int points, int& first,
                 int& last) {
    const double t = (x - lower) / step;
    const double lo = std::ceil(t - halfWindow), hi = std::floor(t + halfWindow);
    if (!(hi >= 0.0) || !(lo <= points - 1.0)) return false;
    first = lo < 0.0 ? 0 : int(lo);
    last = hi > points - 1.0 ? points - 1 : int(hi);
    return first <= last;
}

double* column(Matrix& m, int c) { return m.cells() + std::int64_t(c) * m.rowCount(); }
const double* column(const Matrix& m, int c) { return m.cells() + std::int64_t(c) * m.rowCount(); }

bool reshapeZeroed(Matrix& m, int columns, int rows) {
    if (m.columnCount() != columns || m.rowCount() != rows)
        if (!m.resize(columns, rows, 0.0, 0)) return false;
    std::fill(m.cells(), m.cells() + std::int64_t(columns) * rows, 0.0);
    return true;
}

// Adds v at position x of the grid with linear weights.
inline void binAt(double* out, double x, double v, int points, double lower, double step) {
    const double t = (x - lower) / step;
    const double kf = std::floor(t);
    if (!(kf >= -1.0) || !(kf <= points - 1.0)) return;
    const int k = int(kf);
    const double phi = t - kf;
    if (k >= 0 && k < points - 1) {
        out[k] += (1.0 - phi) * v;
        out[k + 1] += phi * v;
    } else if (k == points - 1) {
        out[k] += (1.0 - phi) * v;
    } else if (k == -1) {
        out[0] += phi * v;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Kernels and grids

const char* kernelName(int kernel) {
    static const char* const names[KernelCode::Count] = {
        "Epanechnikov", "Uniform", "Triangular", "Biweight", "Triweight", "Normal", "Cosinus"};
    return validKernel(kernel) ? names[kernel] : "";
}

double kernelWindowWidth(int kernel) {
    if (!validKernel(kernel)) return 0.0;
    return kernel == KernelCode::Normal ? 7.0 : 2.0;
}

double kernelValue(int kernel, double u) {
    // The callers pick the points inside the window; the normal kernel is
    // not cut here, and a boundary point a rounding step outside |u| = 1
    // still counts for the uniform kernel.
    const double a = std::fabs(u);
    if (kernel == KernelCode::Normal) return 0.3989422804014327 * std::exp(-0.5 * u * u);
    if (kernel == KernelCode::Uniform) return a <= 1.0 + 1e-12 ? 0.5 : 0.0;
    if (a >= 1.0) return 0.0;
    const double v = 1.0 - u * u;
    switch (kernel) {
    case KernelCode::Epanechnikov: return 0.75 * v;
    case KernelCode::Triangular: return 1.0 - a;
    case KernelCode::Biweight: return 0.9375 * v * v;
    case KernelCode::Triweight: return 1.09375 * v * v * v;
    case KernelCode::Cosinus: return 0.7853981633974483 * std::cos(1.5707963267948966 * u);
    default: return 0.0;
    }
}

double gridStep(int points, double lower, double upper) {
    return (upper - lower) / (points < 2 ? 1.0 : double(points - 1));
}

void fillGrid(double* grid, int points, double lower, double upper) {
    const double step = gridStep(points, lower, upper);
    for (int i = 0; i + 1 < points; ++i)
        grid[i] = lower + i * step;
    if (points > 0) grid[points - 1] = upper;
}

// ---------------------------------------------------------------------------
// Binning, weights, convolution

void Vector::linearBinCounts(Matrix& counts, int points, double lower, double step) const {
    if (errorPending()) return;
    const int columns = columnCount(), rows = rowCount();
    if (!reshapeZeroed(counts, columns, points)) return;
    for (int c = 0; c < columns; ++c) {
        const double* x = cells() + std::int64_t(c) * rows;
        double* out = column(counts, c);
        for (int i = 0; i < rows; ++i)
            binAt(out, x[i], 1.0, points, lower, step);
    }
}

void Vector::linearBinWeighted(Matrix& result, const Vector& positions, int points, double lower,
                               double step) const {
    if (errorPending()) return;
    const int columns = columnCount(), rows = rowCount();
    if (rows != positions.length()) {
        raiseError(err::MatrixSizeMismatch);
        return;
    }
    if (!reshapeZeroed(result, columns, points)) return;
    const double* x = positions.cells();
    for (int c = 0; c < columns; ++c) {
        const double* v = cells() + std::int64_t(c) * rows;
        double* out = column(result, c);
        for (int i = 0; i < rows; ++i)
            binAt(out, x[i], v[i], points, lower, step);
    }
}

void Vector::fillKernelWeights(double h, double step, int kernel) {
    if (errorPending()) return;
    const double width = kernelWindowWidth(kernel);
    if (errorPending()) return;
    const double span = std::floor(width * h / step);
    if (!(span >= 0.0) || span > 2.0 * MaxKernelWeights) {
        raiseError(span >= 0.0 ? err::OutOfMemory : err::InternalError);
        return;
    }
    const int m = int(std::int64_t(span) / 2 + 1);
    if (length() != m && !resize(1, m, 0.0, 0)) return;
    double* w = cells();
    double sum = 0.0;
    for (int k = 0; k < m; ++k) {
        w[k] = kernelValue(kernel, k * step / h);
        if (!isNA(w[k])) sum += w[k];
    }
    const double norm = 2.0 * sum - w[0];
    for (int k = 0; k < m; ++k)
        w[k] /= norm;
}

void convolveSymmetric(Matrix& result, const Matrix& binned, const Vector& weights) {
    if (errorPending()) return;
    const int columns = binned.columnCount(), rows = binned.rowCount();
    if (result.columnCount() != columns || result.rowCount() != rows)
        if (!result.resize(columns, rows, 0.0, 0)) return;
    const int m = weights.length();
    const double* w = weights.cells();
    for (int c = 0; c < columns; ++c) {
        const double* b = column(binned, c);
        double* out = column(result, c);
        for (int j = 0; j < rows; ++j) {
            double s = m > 0 ? w[0] * b[j] : 0.0;
            const int reach = std::min(m - 1, std::max(j, rows - 1 - j));
            for (int k = 1; k <= reach; ++k) {
                const bool left = j - k >= 0, right = j + k < rows;
                if (left && right)
                    s += w[k] * (b[j - k] + b[j + k]);
                else if (left)
                    s += w[k] * b[j - k];
                else
                    s += w[k] * b[j + k];
            }
            out[j] = s;
        }
    }
}

// ---------------------------------------------------------------------------
// Kernel density

void Vector::kernelDensityExact(Matrix& result, int kernel, int points, int bracket, double h,
                                double lower, double upper) const {
    if (errorPending() || !validKernel(kernel)) return;
    const SmoothingGrid plan = prepareGrid(result, points, bracket, lower, upper);
    const double step = plan.step;
    const double width = kernelWindowWidth(kernel);
    const double* grid = result.cells();
    const double* x = cells();
    const int n = length();
    for (int j = 0; j < plan.fits && !errorPending(); ++j) {
        const double hj = fitBandwidth(h, bracket, j);
        const double half = width * hj / step / 2.0;
        double* out = column(result, j + 1);
        std::fill(out, out + points, 0.0);
        for (int i = 0; i < n; ++i) {
            int first, last;
            if (!windowRange(x[i], lower, step, half, points, first, last)) continue;
            if (kernel == KernelCode::Uniform) {
                for (int g = first; g <= last; ++g)
                    out[g] += 0.5;
            } else {
                for (int g = first; g <= last; ++g)
                    out[g] += kernelValue(kernel, (grid[g] - x[i]) / hj);
            }
        }
        const double scale = 1.0 / (n * hj);
        for (int g = 0; g < points; ++g)
            out[g] *= scale;
    }
}

void Vector::kernelDensityBinned(Matrix& result, int kernel, int points, int bracket, double h,
                                 double lower, double upper) const {
    if (errorPending() || !validKernel(kernel)) return;
    const SmoothingGrid plan = prepareGrid(result, points, bracket, lower, upper);
    if (plan.fits == 0) return;
    const double step = plan.step;
    // The values as one column whatever this vector's orientation.
    const int n = length();
    Matrix bins(1, points);
    {
        double* out = bins.cells();
        const double* x = cells();
        for (int i = 0; i < n; ++i)
            binAt(out, x[i], 1.0, points, lower, step);
        const double scale = 1.0 / (n * step);
        for (int g = 0; g < points; ++g)
            out[g] *= scale;
    }
    Vector weights;
    Matrix smoothed;
    for (int j = 0; j < plan.fits; ++j) {
        if (pumpMessages() != 0) return;
        weights.fillKernelWeights(fitBandwidth(h, bracket, j), step, kernel);
        convolveSymmetric(smoothed, bins, weights);
        if (errorPending()) return;
        std::copy(smoothed.cells(), smoothed.cells() + points, column(result, j + 1));
    }
}

// ---------------------------------------------------------------------------
// Polynomial moments

PolynomialBasis basisForRange(double lo, double hi) {
    PolynomialBasis b;
    b.centre = 0.5 * (lo + hi);
    const double half = 0.5 * (hi - lo);
    b.scale = half > 0.0 && std::isfinite(half) ? half : 1.0;
    if (!std::isfinite(b.centre)) b.centre = 0.0;
    return b;
}

namespace {

// Cholesky solve of the m x m Hankel system H(p, q) = S_(p+q); error 15 when
// a pivot is not positive or falls below 1e-11 of its diagonal element.
void solveHankel(double* c, const double* T, const double* S, int m) {
    double l[(MaxPolynomialDegree + 1) * (MaxPolynomialDegree + 1)];
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j <= i; ++j) {
            double s = S[i + j];
            for (int k = 0; k < j; ++k)
                s -= l[i * m + k] * l[j * m + k];
            if (i == j) {
                if (!(s > 0.0) || s < 1e-11 * S[2 * i]) {
                    raiseError(err::NearSingularMatrix);
                    return;
                }
                l[i * m + i] = std::sqrt(s);
            } else {
                l[i * m + j] = s / l[j * m + j];
            }
        }
    }
    for (int i = 0; i < m; ++i) {
        double s = T[i];
        for (int k = 0; k < i; ++k)
            s -= l[i * m + k] * c[k];
        c[i] = s / l[i * m + i];
    }
    for (int i = m - 1; i >= 0; --i) {
        double s = c[i];
        for (int k = i + 1; k < m; ++k)
            s -= l[k * m + i] * c[k];
        c[i] = s / l[i * m + i];
    }
}

} // namespace

int solveMomentSystem(double* c, const double* T, const double* S, int m) {
    if (m < 1 || m > MaxPolynomialDegree + 1) {
        raiseErrorIfNone(err::MatrixSizeMismatch);
        return 0;
    }
    const int total = m;
    if (!(S[0] > 0.0)) {
        std::fill(c, c + total, 0.0);
        c[0] = NA;
        return 0;
    }
    do {
        clearError();
        std::fill(c, c + total, 0.0);
        if (m == 1) {
            c[0] = T[0] / S[0];
        } else if (m == 2) {
            // A relative test, like the Cholesky pivot's: one x value in the
            // window leaves b at rounding level, not exactly 0.
            const double b = S[2] - S[1] * S[1] / S[0];
            if (!(b > 1e-11 * S[2])) {
                raiseError(err::NearSingularMatrix);
            } else {
                c[1] = (T[1] - S[1] * T[0] / S[0]) / b;
                c[0] = (T[0] - c[1] * S[1]) / S[0];
            }
        } else {
            solveHankel(c, T, S, m);
        }
        if (errorPending()) {
            std::fill(c, c + total, 0.0);
            --m;
        }
    } while (m >= 1 && pendingErrorCode() == err::NearSingularMatrix);
    return m;
}

int solveMomentSystem(Vector& coefficients, const Vector& T, const Vector& S) {
    if (errorPending()) return 0;
    const int m = coefficients.length();
    if (T.length() != m || S.length() < 2 * m - 1) {
        raiseError(err::MatrixSizeMismatch);
        return 0;
    }
    return solveMomentSystem(coefficients.cells(), T.cells(), S.cells(), m);
}

double polynomialValue(const double* c, int m, double z) {
    if (m < 1 || isNA(c[0])) return NA;
    double v = c[m - 1];
    for (int i = m - 2; i >= 0; --i)
        v = v * z + c[i];
    return v;
}

void Vector::evaluatePolynomial(Vector& out, const Vector& coefficients, const Index& index,
                                int start, int count, const PolynomialBasis& basis) const {
    if (errorPending()) return;
    if (start < 0 || count < 1 || start + count > index.size() || index.size() > length()) {
        raiseError(err::InvalidCoefficientOrMatrixIndex);
        return;
    }
    if (out.length() != length()) {
        raiseError(err::MatrixSizeMismatch);
        return;
    }
    const int* order = index.order();
    const double* x = cells();
    double* o = out.cells();
    const double* c = coefficients.cells();
    const int m = coefficients.length();
    for (int p = start; p < start + count; ++p) {
        const int i = order[p];
        o[i] = polynomialValue(c, m, basis.at(x[i]));
    }
}

// ---------------------------------------------------------------------------
// Kernel regression

void Vector::binPowerSums(Matrix& result, int count, int points, double lower, double step,
                          const PolynomialBasis& basis) const {
    if (errorPending()) return;
    if (!reshapeZeroed(result, count, points)) return;
    const double* x = cells();
    const int n = length();
    for (int i = 0; i < n; ++i) {
        const double z = basis.at(x[i]);
        double power = 1.0;
        for (int p = 0; p < count; ++p) {
            binAt(column(result, p), x[i], power, points, lower, step);
            power *= z;
        }
    }
}

void Vector::binWeightedPowerSums(Matrix& result, const Vector& y, int count, int points,
                                  double lower, double step, const PolynomialBasis& basis) const {
    if (errorPending()) return;
    if (y.length() != length()) {
        raiseError(err::MatrixSizeMismatch);
        return;
    }
    if (!reshapeZeroed(result, count, points)) return;
    const double* x = cells();
    const double* v = y.cells();
    const int n = length();
    for (int i = 0; i < n; ++i) {
        const double z = basis.at(x[i]);
        double power = v[i];
        for (int p = 0; p < count; ++p) {
            binAt(column(result, p), x[i], power, points, lower, step);
            power *= z;
        }
    }
}

namespace {

bool regressionChecks(const Vector& y, const Vector& x, int kernel, int degree) {
    if (errorPending() || !validKernel(kernel)) return false;
    if (x.length() != y.length()) {
        raiseError(err::MatrixSizeMismatch);
        return false;
    }
    if (degree < 0 || degree > MaxPolynomialDegree) {
        raiseError(err::InvalidCoefficientOrMatrixIndex);
        return false;
    }
    return true;
}

PolynomialBasis dataBasis(const Vector& x) {
    const double* v = x.cells();
    const int n = x.length();
    if (n == 0) return {};
    double lo = v[0], hi = v[0];
    for (int i = 1; i < n; ++i) {
        lo = std::min(lo, v[i]);
        hi = std::max(hi, v[i]);
    }
    return basisForRange(lo, hi);
}

// What the exact and the binned local polynomial fits set up alike: the
// number of fits, the grid step, the basis of the x values and the counts
// of the moments (of the weights up to twice the degree, of the weighted y
// up to the degree); no fits after a failed check.
struct RegressionGrid : SmoothingGrid {
    PolynomialBasis basis;
    int ns = 0, nt = 0;
};

RegressionGrid prepareRegression(Matrix& result, const Vector& y, const Vector& x, int kernel,
                                 int points, int bracket, double lower, double upper, int degree) {
    RegressionGrid grid;
    if (!regressionChecks(y, x, kernel, degree)) return grid;
    static_cast<SmoothingGrid&>(grid) = prepareGrid(result, points, bracket, lower, upper);
    if (grid.fits == 0) return grid;
    grid.basis = dataBasis(x);
    grid.ns = 2 * degree + 1;
    grid.nt = degree + 1;
    return grid;
}

// The local polynomial at the grid value x from its moments t and s.
double localFitAt(const RegressionGrid& grid, const double* t, const double* s, double x) {
    double c[MaxPolynomialDegree + 1];
    const int m = solveMomentSystem(c, t, s, grid.nt);
    return polynomialValue(c, std::max(m, 1), grid.basis.at(x));
}

} // namespace

void Vector::kernelRegressionExact(Matrix& result, const Vector& x, int kernel, int points,
                                   int bracket, double h, double lower, double upper,
                                   int degree) const {
    const RegressionGrid plan =
        prepareRegression(result, *this, x, kernel, points, bracket, lower, upper, degree);
    const int ns = plan.ns, nt = plan.nt;
    const double width = kernelWindowWidth(kernel);
    std::vector<double> sums(std::size_t(points) * (ns + nt));
    const double* grid = result.cells();
    const double* xv = x.cells();
    const double* yv = cells();
    const int n = length();
    for (int j = 0; j < plan.fits; ++j) {
        if (pumpMessages() != 0) return;
        std::fill(sums.begin(), sums.end(), 0.0);
        const double hj = fitBandwidth(h, bracket, j);
        const double half = width * hj / plan.step / 2.0;
        for (int i = 0; i < n && !errorPending(); ++i) {
            int first, last;
            if (!windowRange(xv[i], lower, plan.step, half, points, first, last)) continue;
            const double z = plan.basis.at(xv[i]);
            for (int g = first; g <= last; ++g) {
                const double w = kernel == KernelCode::Uniform
                                     ? 0.5
                                     : kernelValue(kernel, (grid[g] - xv[i]) / hj);
                double* s = sums.data() + std::size_t(g) * (ns + nt);
                double pw = w;
                for (int p = 0; p < ns; ++p) {
                    s[p] += pw;
                    if (p < nt) s[ns + p] += pw * yv[i];
                    pw *= z;
                }
            }
        }
        double* out = column(result, j + 1);
        for (int g = 0; g < points && !errorPending(); ++g) {
            const double* s = sums.data() + std::size_t(g) * (ns + nt);
            out[g] = localFitAt(plan, s + ns, s, grid[g]);
        }
    }
}

void Vector::kernelRegressionBinned(Matrix& result, const Vector& x, int kernel, int points,
                                    int bracket, double h, double lower, double upper,
                                    int degree) const {
    const RegressionGrid plan =
        prepareRegression(result, *this, x, kernel, points, bracket, lower, upper, degree);
    if (plan.fits == 0) return;
    Matrix binnedS, binnedT, convS, convT;
    x.binPowerSums(binnedS, plan.ns, points, lower, plan.step, plan.basis);
    x.binWeightedPowerSums(binnedT, *this, plan.nt, points, lower, plan.step, plan.basis);
    Vector weights;
    double s[2 * MaxPolynomialDegree + 1], t[MaxPolynomialDegree + 1];
    for (int j = 0; j < plan.fits && !errorPending(); ++j) {
        if (pumpMessages() != 0) return;
        weights.fillKernelWeights(fitBandwidth(h, bracket, j), plan.step, kernel);
        convolveSymmetric(convS, binnedS, weights);
        convolveSymmetric(convT, binnedT, weights);
        if (errorPending()) return;
        double* out = column(result, j + 1);
        const double* grid = result.cells();
        for (int g = 0; g < points && !errorPending(); ++g) {
            for (int p = 0; p < plan.ns; ++p)
                s[p] = column(convS, p)[g];
            for (int p = 0; p < plan.nt; ++p)
                t[p] = column(convT, p)[g];
            out[g] = localFitAt(plan, t, s, grid[g]);
        }
    }
}
