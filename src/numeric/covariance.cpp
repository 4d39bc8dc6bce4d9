// covariance.cpp - covariance and correlation matrices, lagged cross-covariances, cross moments.
//
// The columns of a matrix are variables and its rows observations. Every
// routine here drops incomplete observations listwise (a row with an NA in
// any column is left out of every entry) and divides by the number of rows
// used, so the moments are population moments. They feed "@COV" and "@COR",
// the covariance views, the multivariate diagnostics and several estimators.
//
// Means take two passes: mean0 over the usable rows, then the sum d of the
// deviations from mean0, which gives the corrected mean mean0 + d / m; the
// cross products are taken about the corrected means and corrected once
// more by d_i d_j / m. The mean passes walk the columns' cells directly. For
// the cross products the deviations of the usable rows are gathered, a block
// of rows at a time, into contiguous memory, and the block's cross products
// of all the pairs are added by one BLAS call (syrk, or gemm for the lagged
// form). With no usable row every entry is NA and no error is raised.
#include "numeric/matrix.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/conversions.h"
#include "numeric/scalar.h"
#include "platform/linalg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <vector>

namespace {

// Per-column moments over the usable rows: the first-pass mean, the sum of
// deviations from it, and the corrected mean.
struct ColumnMoments {
    double deviationSum = 0.0;
    double mean = 0.0;
};

// Moments of one column over the rows flagged usable; values read at
// column[t - shift].
ColumnMoments momentsOf(const double* column, const std::vector<char>& usable, double m,
                        std::int64_t shift) {
    const std::int64_t n = static_cast<std::int64_t>(usable.size());
    double total = 0.0;
    for (std::int64_t t = 0; t < n; ++t)
        if (usable[t]) total += column[t - shift];
    const double mean0 = total / m;
    double d = 0.0;
    for (std::int64_t t = 0; t < n; ++t)
        if (usable[t]) d += column[t - shift] - mean0;
    return {d, mean0 + d / m};
}

// (S - d_p d_q / m) / m, S the cross products about the corrected means.
double correctedMoment(double s, const ColumnMoments& mp, const ColumnMoments& mq, double m) {
    return (s - mp.deviationSum * mq.deviationSum / m) / m;
}

// Rows of one gathered block: about 64 KB of deviations.
std::int64_t blockRowsFor(std::int64_t k) {
    return std::max<std::int64_t>(64, 8192 / std::max<std::int64_t>(k, 1));
}

// block (column-major, blockRows per column) := the deviations from the
// corrected means of the usable rows t0 <= t < t1, read at row t - shift.
// Returns the number of rows gathered.
std::int64_t gatherDeviations(const Matrix& x, const std::vector<ColumnMoments>& moments,
                              const std::vector<char>& usable, std::int64_t t0, std::int64_t t1,
                              std::int64_t shift, double* block, std::int64_t blockRows) {
    const std::int64_t k = x.columnCount();
    const std::int64_t rows = x.rowCount();
    std::int64_t filled = 0;
    for (std::int64_t c = 0; c < k; ++c) {
        const double* column = x.cells() + c * rows;
        const double mean = moments[std::size_t(c)].mean;
        double* to = block + c * blockRows;
        filled = 0;
        for (std::int64_t t = t0; t < t1; ++t)
            if (usable[std::size_t(t)]) to[filled++] = column[t - shift] - mean;
    }
    return filled;
}

// sums (k x k, column-major) := the cross products about the corrected means
// of the columns at row t (current) with the columns at row t - shift
// (lagged), over the usable rows. With shift 0 only the lower triangle is
// formed (syrk); otherwise the full matrix, current variables in the rows.
bool crossProducts(const Matrix& x, const std::vector<ColumnMoments>& current,
                   const std::vector<ColumnMoments>& lagged, const std::vector<char>& usable,
                   std::int64_t shift, std::vector<double>& sums) {
    const std::int64_t k = x.columnCount();
    const std::int64_t n = x.rowCount();
    const std::int64_t blockRows = blockRowsFor(k);
    std::vector<double> cur, lag;
    try {
        sums.assign(std::size_t(k * k), 0.0);
        cur.resize(std::size_t(k * blockRows));
        if (shift != 0) lag.resize(std::size_t(k * blockRows));
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
        return false;
    }
    for (std::int64_t t0 = shift; t0 < n; t0 += blockRows) {
        const std::int64_t t1 = std::min(n, t0 + blockRows);
        const std::int64_t filled =
            gatherDeviations(x, current, usable, t0, t1, 0, cur.data(), blockRows);
        if (filled == 0) continue;
        if (shift == 0) {
            linalg::syrk(true, int(k), int(filled), 1.0, cur.data(), int(blockRows), 1.0,
                         sums.data(), int(k));
        } else {
            gatherDeviations(x, lagged, usable, t0, t1, shift, lag.data(), blockRows);
            linalg::gemm(true, false, int(k), int(k), int(filled), 1.0, cur.data(), int(blockRows),
                         lag.data(), int(blockRows), 1.0, sums.data(), int(k));
        }
    }
    return true;
}

// Flags of the usable rows, or false with error 4 when they cannot be kept.
bool makeFlags(std::vector<char>& flags, std::int64_t n) {
    try {
        flags.assign(static_cast<std::size_t>(n), 0);
        return true;
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
        return false;
    }
}

const double* columnOf(const Matrix& x, std::int64_t c) {
    return x.cells() + c * x.rowCount();
}

} // namespace

// ---------------------------------------------------------------------------
// Covariance and correlation matrices

TriangularMatrix* Matrix::covarianceMatrix(const sample*) const {
    if (errorPending()) return nullptr;
    const std::int64_t k = columnCount();
    const std::int64_t n = rowCount();
    auto* result = new TriangularMatrix(static_cast<int>(k));
    std::vector<char> usable;
    if (!errorPending()) result->fillNA();
    if (errorPending() || !makeFlags(usable, n)) {
        delete result;
        return nullptr;
    }
    std::int64_t m = 0;
    for (std::int64_t t = 0; t < n; ++t) {
        bool complete = true;
        for (std::int64_t c = 0; c < k && complete; ++c)
            complete = !isNA(columnOf(*this, c)[t]);
        usable[t] = complete;
        m += complete;
    }
    if (m == 0) return result;
    std::vector<ColumnMoments> moments(static_cast<std::size_t>(k));
    for (std::int64_t c = 0; c < k; ++c)
        moments[c] = momentsOf(columnOf(*this, c), usable, double(m), 0);
    std::vector<double> sums;
    if (!crossProducts(*this, moments, moments, usable, 0, sums)) {
        delete result;
        return nullptr;
    }
    double* out = result->cells();
    for (std::int64_t i = 0; i < k; ++i)
        for (std::int64_t j = i; j < k; ++j)
            out[result->cellIndex(int(i), int(j))] =
                correctedMoment(sums[std::size_t(i * k + j)], moments[i], moments[j], double(m));
    return result;
}

TriangularMatrix* TriangularMatrix::covarianceMatrix(const sample* smpl) const {
    if (errorPending()) return nullptr;
    Matrix* full = expandToMatrix(*this, nullptr);
    if (full == nullptr || errorPending()) {
        delete full;
        return nullptr;
    }
    TriangularMatrix* result = full->covarianceMatrix(smpl);
    delete full;
    return result;
}

TriangularMatrix* TriangularMatrix::covToCorrelation(const TriangularMatrix& s) {
    if (errorPending()) return nullptr;
    const int n = s.rowCount();
    auto* result = new TriangularMatrix(n);
    if (errorPending()) {
        delete result;
        return nullptr;
    }
    const double* from = s.cells();
    double* to = result->cells();
    for (int j = 0; j < n; ++j) {
        const double sjj = from[s.cellIndex(j, j)];
        for (int i = j; i < n; ++i) {
            const double a = from[s.cellIndex(i, i)] * sjj;
            const std::int64_t at = s.cellIndex(j, i);
            to[at] = !isNA(a) && a > 0 ? from[at] / std::sqrt(a) : NA;
        }
    }
    return result;
}

TriangularMatrix* nvMatrix::correlationMatrix(const sample* smpl) const {
    if (errorPending()) return nullptr;
    TriangularMatrix* covariance = covarianceMatrix(smpl);
    if (covariance == nullptr || errorPending()) {
        delete covariance;
        return nullptr;
    }
    TriangularMatrix* result = TriangularMatrix::covToCorrelation(*covariance);
    delete covariance;
    return result;
}

TriangularMatrix* nvMatrix::covarianceOrCorrelation(int correlation, const sample* smpl) const {
    return correlation ? correlationMatrix(smpl) : covarianceMatrix(smpl);
}

Scalar* Vector::covarianceWith(const nvMatrix& other, int, int, const sample*,
                               int correlation) const {
    if (errorPending()) return nullptr;
    const auto* y = dynamic_cast<const BaseMatrix*>(&other);
    if (y != nullptr && y->cellCount() != cellCount()) {
        raiseError(err::MatrixSizeMismatch);
        return nullptr;
    }
    if (y == nullptr || other.typeCode() != TypeVector) {
        raiseError(err::TypeMismatch);
        return nullptr;
    }
    // The two vectors' elements side by side; copied directly, so row
    // vectors pair their elements as column vectors do.
    const int n = cellCount();
    Matrix pair(2, n);
    if (errorPending()) return nullptr;
    std::copy(cells(), cells() + n, pair.cells());
    std::copy(y->cells(), y->cells() + n, pair.cells() + n);
    TriangularMatrix* moments = pair.covarianceOrCorrelation(correlation, nullptr);
    const double value = moments != nullptr ? moments->cells()[moments->cellIndex(0, 1)] : NA;
    delete moments;
    if (errorPending()) return nullptr;
    auto* result = new Scalar(value);
    if (errorPending()) {
        delete result;
        return nullptr;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Lagged cross-covariances and cross moments

void Matrix::laggedCrossCovariance(const Matrix& x, Matrix& out, int lag) {
    if (errorPending()) return;
    const std::int64_t k = x.columnCount();
    const std::int64_t n = x.rowCount();
    const std::int64_t shift = std::llabs(static_cast<long long>(lag));
    // Computed aside first, so that out may be x itself.
    std::vector<char> usable;
    std::vector<double> values;
    std::vector<ColumnMoments> current, lagged;
    try {
        values.assign(static_cast<std::size_t>(k * k), NA);
        current.resize(static_cast<std::size_t>(k));
        lagged.resize(static_cast<std::size_t>(k));
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
        return;
    }
    if (!makeFlags(usable, n)) return;
    std::int64_t m = 0;
    for (std::int64_t t = shift; t < n; ++t) {
        bool complete = true;
        for (std::int64_t c = 0; c < k && complete; ++c)
            complete = !isNA(columnOf(x, c)[t]) && !isNA(columnOf(x, c)[t - shift]);
        usable[t] = complete;
        m += complete;
    }
    if (m > 0) {
        for (std::int64_t c = 0; c < k; ++c) {
            current[c] = momentsOf(columnOf(x, c), usable, double(m), 0);
            lagged[c] = momentsOf(columnOf(x, c), usable, double(m), shift);
        }
        std::vector<double> sums;
        if (!crossProducts(x, current, lagged, usable, shift, sums)) return;
        for (std::int64_t q = 0; q < k; ++q) {
            for (std::int64_t p = 0; p < k; ++p) {
                // Lag 0 forms the lower triangle only: the mirror serves above it.
                const std::int64_t at = shift == 0 && p < q ? p * k + q : q * k + p;
                values[q * k + p] =
                    correctedMoment(sums[std::size_t(at)], current[p], lagged[q], double(m));
            }
        }
    }
    out.resize(static_cast<int>(k), static_cast<int>(k), 0.0, 0);
    if (errorPending()) return;
    std::copy(values.begin(), values.end(), out.cells());
    out.markModified();
}

namespace {

// (1/n) sum over the rows of the product of the listed columns; error 119
// for a column outside the matrix.
double crossProductMean(const Matrix& x, std::initializer_list<int> columns) {
    if (errorPending()) return NA;
    const std::int64_t n = x.rowCount();
    for (int c : columns) {
        if (c < 0 || c >= x.columnCount()) {
            raiseError(err::MatrixIndexOutOfRange);
            return NA;
        }
    }
    if (n == 0) return NA;
    double total = 0.0;
    for (std::int64_t t = 0; t < n; ++t) {
        double product = 1.0;
        for (int c : columns)
            product *= columnOf(x, c)[t];
        total += product;
    }
    return isNA(total) ? NA : total / double(n);
}

} // namespace

double Matrix::thirdCrossMoment(const Matrix& x, int a, int b, int c) {
    return crossProductMean(x, {a, b, c});
}

double Matrix::fourthCrossMoment(const Matrix& x, int a, int b, int c, int d) {
    return crossProductMean(x, {a, b, c, d});
}
