// matrix_statistics.cpp - descriptive statistics of all the values of a matrix.
//
// The matrix language's "@MAX", "@MIN", "@SUM", "@SUMSQ", "@OBS", "@MEAN",
// "@MEDIAN", "@VAR", "@STDEV" and "@QUANTILE" over every stored value of a
// full matrix, vector or coefficient vector, NA values skipped. A symmetric
// matrix answers for the full matrix it stands for: each off-diagonal value
// of its packed store counts twice (the largest and smallest values are the
// same either way and come from the packed cells). The option argument
// belongs to series, which answer over their sample; matrices ignore it.
//
// The variance is the population variance (divisor n) in two passes, the
// second pass correcting the mean by the sum of deviations; the standard
// deviation rescales it to divisor n - 1. Medians and quantiles are those of
// the sort index (indexedMedian, indexedQuantile), which select the order
// statistics they need rather than sorting; the vector forms over a run of
// an ordering index serve the by-group statistics. Every statistic returns
// NA while an error is pending.
#include "numeric/matrix.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/sort_index.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace {

// Whether the matrix is a symmetric one in its packed store, whose
// statistics are those of the full matrix it stands for.
bool packed(const BaseMatrix& m) {
    return m.typeCode() == TypeSym;
}

// The stored values with their weights: 1 for every cell of a full matrix;
// for a symmetric matrix 1 on the diagonal and 2 off it. Calls f(value,
// weight) for every non-NA value.
template <class F> void forEachValue(const BaseMatrix& m, bool symmetric, F f) {
    const double* x = m.cells();
    if (x == nullptr) return;
    if (!symmetric) {
        const std::int64_t n = m.cellCount();
        for (std::int64_t i = 0; i < n; ++i)
            if (!isNA(x[i])) f(x[i], 1.0);
        return;
    }
    const std::int64_t n = m.rowCount();
    for (std::int64_t j = 0; j < n; ++j) {
        if (!isNA(*x)) f(*x, 1.0);
        ++x;
        for (std::int64_t i = j + 1; i < n; ++i, ++x)
            if (!isNA(*x)) f(*x, 2.0);
    }
}

double sumOf(const BaseMatrix& m, bool symmetric) {
    double total = 0.0;
    forEachValue(m, symmetric, [&](double v, double w) { total += w * v; });
    return total;
}

double sumOfSquaresOf(const BaseMatrix& m, bool symmetric) {
    double total = 0.0;
    forEachValue(m, symmetric, [&](double v, double w) { total += w * v * v; });
    return total;
}

double countOf(const BaseMatrix& m, bool symmetric) {
    double count = 0.0;
    forEachValue(m, symmetric, [&](double, double w) { count += w; });
    return count;
}

// Two passes: mean, then the squared deviations corrected by the sum of
// deviations, which removes most of the rounding of the first mean.
double varianceOf(const BaseMatrix& m, bool symmetric) {
    const double n = countOf(m, symmetric);
    if (n <= 0) return NA;
    const double mean = sumOf(m, symmetric) / n;
    double squares = 0.0;
    double deviations = 0.0;
    forEachValue(m, symmetric, [&](double v, double w) {
        const double d = v - mean;
        squares += w * d * d;
        deviations += w * d;
    });
    const double variance = (squares - deviations * deviations / n) / n;
    return variance < 0 ? 0.0 : variance;
}

double stdevOf(double count, double variance) {
    const std::int64_t n = static_cast<std::int64_t>(count);
    if (n <= 1 || isNA(variance)) return NA;
    return std::sqrt(variance * double(n) / double(n - 1));
}

// The non-NA values, each off-diagonal value of a symmetric matrix twice.
// False (error 4) when the copy cannot be made.
bool collectValues(const BaseMatrix& m, bool symmetric, std::vector<double>& out) {
    try {
        out.reserve(static_cast<std::size_t>(countOf(m, symmetric)));
        forEachValue(m, symmetric, [&](double v, double w) {
            out.push_back(v);
            if (w > 1) out.push_back(v);
        });
        return true;
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
        return false;
    }
}

// The median or a quantile of all the values through an index over them.
double medianOfValues(const std::vector<double>& x) {
    const int n = static_cast<int>(x.size());
    Index all(n);
    if (errorPending()) return NA;
    return indexedMedian(all.order(), n, x.data());
}

double quantileOfValues(const std::vector<double>& x, double p, int method) {
    const int n = static_cast<int>(x.size());
    Index all(n);
    if (errorPending()) return NA;
    return indexedQuantile(all.order(), n, x.data(), method, p);
}

double medianOf(const BaseMatrix& m, bool symmetric) {
    std::vector<double> x;
    if (!collectValues(m, symmetric, x)) return NA;
    return medianOfValues(x);
}

// Error 605 unless 0 <= p <= 1 (an NA p fails too).
double quantileOf(const BaseMatrix& m, bool symmetric, double p, int method) {
    if (!(p >= 0 && p <= 1)) {
        raiseError(err::ProbabilityOutOfRange);
        return NA;
    }
    std::vector<double> x;
    if (!collectValues(m, symmetric, x)) return NA;
    return quantileOfValues(x, p, method);
}

} // namespace

// ---------------------------------------------------------------------------
// BaseMatrix: full storage

double BaseMatrix::maxValue(int) const {
    if (errorPending()) return NA;
    double best = NA;
    forEachValue(*this, false, [&](double v, double) {
        if (isNA(best) || naGreater(v, best)) best = v;
    });
    return best;
}

double BaseMatrix::minValue(int) const {
    if (errorPending()) return NA;
    double best = NA;
    forEachValue(*this, false, [&](double v, double) {
        if (isNA(best) || naLess(v, best)) best = v;
    });
    return best;
}

double BaseMatrix::sum(int) const {
    return errorPending() ? NA : sumOf(*this, packed(*this));
}

double BaseMatrix::sumOfSquares(int) const {
    return errorPending() ? NA : sumOfSquaresOf(*this, packed(*this));
}

double BaseMatrix::countNonNA(int) const {
    return errorPending() ? NA : countOf(*this, packed(*this));
}

double BaseMatrix::mean(int) const {
    if (errorPending()) return NA;
    const bool symmetric = packed(*this);
    const double n = countOf(*this, symmetric);
    return n > 0 ? sumOf(*this, symmetric) / n : NA;
}

double BaseMatrix::median(int) const {
    return errorPending() ? NA : medianOf(*this, packed(*this));
}

double BaseMatrix::variance(int) const {
    return errorPending() ? NA : varianceOf(*this, packed(*this));
}

double BaseMatrix::stdev(int) const {
    if (errorPending()) return NA;
    const bool symmetric = packed(*this);
    return stdevOf(countOf(*this, symmetric), varianceOf(*this, symmetric));
}

double BaseMatrix::quantile(double p, int, int method) const {
    return errorPending() ? NA : quantileOf(*this, packed(*this), p, method);
}

// ---------------------------------------------------------------------------
// Vector: over a run of an ordering index

namespace {

// Error 33 unless the run start .. start+count-1 lies in the index, the
// index is no longer than the vector and every position of the run names
// one of its elements.
bool validRun(const Vector& v, const Index& index, int start, int count) {
    const int n = index.size();
    bool valid = start >= 0 && count > 0 && std::int64_t(start) + count <= n && n <= v.cellCount();
    for (int i = 0; valid && i < count; ++i) {
        const int position = index.order()[start + i];
        valid = position >= 0 && position < v.cellCount();
    }
    if (!valid) raiseError(err::InvalidCoefficientOrMatrixIndex);
    return valid;
}

} // namespace

double Vector::columnMedianOver(const Index& index, int start, int count, int) const {
    if (errorPending() || !validRun(*this, index, start, count)) return NA;
    return indexedMedian(index.order() + start, count, cells());
}

double Vector::columnQuantileOver(double p, int method, const Index& index, int start, int count,
                                  int) const {
    if (errorPending() || !validRun(*this, index, start, count)) return NA;
    return indexedQuantile(index.order() + start, count, cells(), method, p);
}
