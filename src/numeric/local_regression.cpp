// local_regression.cpp - nearest-neighbour local polynomial regression (LOESS) and the robust
// global polynomial fit.
//
// Both fit at the observed points, in the ascending order of x that an
// index gives (positions below are positions in that order; the values
// live at the observation numbers the index holds). The local fit solves a
// weighted polynomial over each point's neighbour window; the passes after
// the first reweight the points by the bisquare of their residuals. The
// passes stop early when the median absolute residual is 0: the scaled
// residuals are then undefined and every weight would become 0, which
// would turn an exact fit into a curve of NA; the last fit is kept.
// Subsampling fits only points at least delta apart and interpolates the
// others linearly in x.
#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "numeric/kernel_smoothing.h"
#include "numeric/matrix.h"
#include "numeric/sort_index.h"
#include "numeric/transforms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

bool validRange(const Index& index, int n, int start, int count) {
    if (start < 0 || count < 1 || start + count > index.size() || index.size() > n) {
        raiseError(err::InvalidCoefficientOrMatrixIndex);
        return false;
    }
    return true;
}

} // namespace

double bisquareWeights(const Vector& residuals, Vector& weights, const Index& index, int start,
                       int count) {
    if (errorPending()) return NA;
    const int n = residuals.length();
    if (weights.length() != n) {
        raiseError(err::MatrixSizeMismatch);
        return NA;
    }
    if (!validRange(index, n, start, count)) return NA;
    const int* order = index.order();
    const double* r = residuals.cells();
    double* w = weights.cells();
    for (int p = start; p < start + count; ++p)
        w[order[p]] = std::fabs(r[order[p]]);
    const double median = weights.columnMedianOver(index, start, count, 0);
    if (errorPending()) return NA;
    for (int p = start; p < start + count; ++p) {
        const double u = w[order[p]] / (6.0 * median);
        w[order[p]] = isNA(u) || std::isnan(u) || u >= 1.0 ? 0.0 : (1.0 - u * u) * (1.0 - u * u);
    }
    return median;
}

int symmetricNeighborWindow(int& length, int k, const Index& index, int j) {
    const int half = k / 2 - 1;
    const int start = std::max(0, j - half);
    const int end = std::min(index.size() - 1, j + half);
    length = end - start + 1;
    if (half < 0 || length < 1) raiseErrorIfNone(err::InvalidCoefficientOrMatrixIndex);
    return start;
}

int Vector::nearestWindowStart(double x0, int k, const Index& index, int j) const {
    const int N = index.size();
    const int* order = index.order();
    const double* x = cells();
    int i = std::max(0, j - k + 1);
    const int last = std::min(j, N - k);
    while (i < last && x[order[i + k]] - x0 < x0 - x[order[i]])
        ++i;
    return i;
}

int Vector::nearestNeighborWindow(int& length, double x0, int k, const Index& index, int j) const {
    const int N = index.size();
    const int* order = index.order();
    const double* x = cells();
    int start = nearestWindowStart(x0, k, index, j);
    int end = start + k - 1;
    const double dmax = std::max(x0 - x[order[start]], x[order[end]] - x0);
    while (start > 0 && x0 - x[order[start - 1]] == dmax)
        --start;
    while (end + 1 < N && x[order[end + 1]] - x0 == dmax)
        ++end;
    length = end - start + 1;
    return start;
}

int Vector::localPolynomialCoefficients(Vector& coefficients, PolynomialBasis& basis,
                                        const Vector& x, const Vector& weights, int degree,
                                        int tricube, double x0, const Index& index, int start,
                                        int count) const {
    if (errorPending()) return 0;
    if (pumpMessages() != 0) return 0;
    const int n = length();
    if (x.length() != n || weights.length() != n || degree < 0 ||
        degree > MaxPolynomialDegree || coefficients.length() != degree + 1) {
        raiseError(err::MatrixSizeMismatch);
        return 0;
    }
    if (!validRange(index, n, start, count)) return 0;
    const int* order = index.order();
    const double* xv = x.cells();
    const double* yv = cells();
    const double* rw = weights.cells();
    const double lo = xv[order[start]], hi = xv[order[start + count - 1]];
    basis = basisForRange(lo, hi);
    const double dmax = std::max(x0 - lo, hi - x0);
    const int ns = 2 * degree + 1, nt = degree + 1;
    double S[2 * MaxPolynomialDegree + 1] = {}, T[MaxPolynomialDegree + 1] = {};
    for (int p = start; p < start + count; ++p) {
        const int i = order[p];
        double w = rw[i];
        if (tricube && dmax != 0.0) {
            const double u = std::fabs(xv[i] - x0) / dmax;
            const double v = u >= 1.0 ? 0.0 : 1.0 - u * u * u;
            w *= v * v * v;
        }
        const double z = basis.at(xv[i]);
        double pw = w;
        for (int q = 0; q < ns; ++q) {
            S[q] += pw;
            if (q < nt) T[q] += pw * yv[i];
            pw *= z;
        }
    }
    return solveMomentSystem(coefficients.cells(), T, S, nt);
}

int Vector::markFitPoints(std::int16_t* marks, int markCount, double delta, const Index& index,
                          int start, int count) const {
    if (errorPending()) return 0;
    if (markCount != length()) {
        raiseError(err::MatrixSizeMismatch);
        return 0;
    }
    if (!validRange(index, length(), start, count)) return 0;
    const int* order = index.order();
    const double* x = cells();
    for (int p = start; p < start + count; ++p)
        marks[order[p]] = 1;
    if (delta == 0.0) return count;
    int marked = count;
    double last = x[order[start]];
    for (int p = start + 1; p < start + count - 1; ++p) {
        if (x[order[p + 1]] <= last + delta) {
            marks[order[p]] = 0;
            --marked;
        } else {
            last = x[order[p]];
        }
    }
    return marked;
}

void Vector::loessFit(Vector& fitted, const Vector& x, int degree, int k, int iterations,
                      int tricube, double delta, const Index& index, int symmetric) const {
    if (errorPending()) return;
    const int n = length();
    const int N = index.size();
    if (fitted.length() != n || x.length() != n || N > n) {
        raiseError(err::MatrixSizeMismatch);
        return;
    }
    if (N < 1 || k < 1 || k > N) {
        raiseError(err::InvalidCoefficientOrMatrixIndex);
        return;
    }
    if (degree < 0 || degree > MaxPolynomialDegree) {
        raiseError(err::InvalidCoefficientOrMatrixIndex);
        return;
    }
    Vector robust(n), residuals(n), coefficients(degree + 1);
    std::fill(robust.cells(), robust.cells() + n, 1.0);
    std::vector<std::int16_t> marks(std::size_t(n), 1);
    x.markFitPoints(marks.data(), n, delta, index, 0, N);
    const int* order = index.order();
    const double* xv = x.cells();
    const double* yv = cells();
    double* fv = fitted.cells();
    PolynomialBasis basis;
    for (int pass = 0;; ++pass) {
        if (pumpMessages() != 0) return;
        for (int j = 0; j < N && !errorPending(); ++j) {
            const int i = order[j];
            if (marks[std::size_t(i)] == 0) continue;
            const double x0 = xv[i];
            int len = 0;
            const int start = symmetric ? symmetricNeighborWindow(len, k, index, j)
                                        : x.nearestNeighborWindow(len, x0, k, index, j);
            if (errorPending()) break;
            const int m = localPolynomialCoefficients(coefficients, basis, x, robust, degree,
                                                      tricube, x0, index, start, len);
            if (errorPending()) break;
            fv[i] = polynomialValue(coefficients.cells(), std::max(m, 1), basis.at(x0));
        }
        if (delta != 0.0 && !errorPending())
            interpolateFitAlongOrder(fitted, x, marks.data(), n, index, 0, N);
        if (pass >= iterations || errorPending()) return;
        double* rv = residuals.cells();
        for (int i = 0; i < n; ++i)
            rv[i] = yv[i] - fv[i];
        const double median = bisquareWeights(residuals, robust, index, 0, N);
        if (errorPending() || !(median > 0.0)) return;
    }
}

int Vector::robustPolynomialCoefficients(Vector& coefficients, PolynomialBasis& basis,
                                         const Vector& x, int degree, int iterations,
                                         const Index& index, int start, int count) const {
    if (errorPending()) return 0;
    const int n = length();
    if (x.length() != n || index.size() > n) {
        raiseError(err::MatrixSizeMismatch);
        return 0;
    }
    if (!validRange(index, n, start, count)) return 0;
    const double x0 = x.cells()[index.order()[start]];
    Vector robust(n), residuals(n), fit(n);
    std::fill(robust.cells(), robust.cells() + n, 1.0);
    const int* order = index.order();
    const double* yv = cells();
    int m = 0;
    for (int pass = 0;; ++pass) {
        if (pumpMessages() != 0) return m;
        m = localPolynomialCoefficients(coefficients, basis, x, robust, degree, 0, x0, index, start,
                                        count);
        if (errorPending() || pass >= iterations) return m;
        x.evaluatePolynomial(fit, coefficients, index, start, count, basis);
        for (int p = start; p < start + count; ++p)
            residuals.cells()[order[p]] = yv[order[p]] - fit.cells()[order[p]];
        const double median = bisquareWeights(residuals, robust, index, start, count);
        if (errorPending() || !(median > 0.0)) return m;
    }
}

void Vector::robustPolynomialFit(Vector& fitted, const Vector& x, int degree, int iterations,
                                 const Index& index) const {
    if (errorPending()) return;
    const int n = length();
    if (fitted.length() != n || x.length() != n || index.size() > n) {
        raiseError(err::MatrixSizeMismatch);
        return;
    }
    if (degree < 0 || degree > MaxPolynomialDegree) {
        raiseError(err::InvalidCoefficientOrMatrixIndex);
        return;
    }
    Vector coefficients(degree + 1);
    PolynomialBasis basis;
    robustPolynomialCoefficients(coefficients, basis, x, degree, iterations, index, 0,
                                 index.size());
    if (errorPending()) return;
    x.evaluatePolynomial(fitted, coefficients, index, 0, index.size(), basis);
}
