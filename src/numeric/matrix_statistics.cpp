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
// deviation rescales it to divisor n - 1. Medians and quantiles select the
// order statistics they need in a copy of the non-NA values rather than
// sorting all of them. Every statistic returns NA while an error is pending.
#include "numeric/matrix.h"

#include "core/na.h"
#include "core/pending_error.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace {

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

// The k-th smallest value (0-based) of x, which is reordered.
double orderStatistic(std::vector<double>& x, std::size_t k) {
    std::nth_element(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(k), x.end());
    return x[k];
}

// The smallest value of x from position k on (x already split at k - 1).
double smallestFrom(const std::vector<double>& x, std::size_t k) {
    return *std::min_element(x.begin() + static_cast<std::ptrdiff_t>(k), x.end());
}

double medianOfValues(std::vector<double>& x) {
    const std::size_t m = x.size();
    if (m == 0) return NA;
    const std::size_t k = (m - 1) / 2;
    const double low = orderStatistic(x, k);
    if (m % 2 == 1) return low;
    return (low + smallestFrom(x, k + 1)) / 2;
}

// The 1-based position of probability p among m values: 0 Cleveland, 1
// ordinary, 2 van der Waerden, 3 Blom, 4 Tukey.
double quantilePosition(int method, double m, double p) {
    switch (method) {
    case 0:
        return m * p + 0.5;
    case 1:
        return m * p;
    case 2:
        return (m + 1) * p;
    case 3:
        return (m + 0.25) * p + 0.375;
    case 4:
        return (m + 1.0 / 3.0) * p + 1.0 / 3.0;
    default:
        raiseErrorIfNone(InternalError);
        return 0.0;
    }
}

// A position outside the values gives NA; a fractional position
// interpolates between its two neighbouring order statistics.
double quantileOfValues(std::vector<double>& x, double p, int method) {
    const std::size_t m = x.size();
    if (m == 0) return NA;
    const double d = quantilePosition(method, double(m), p) - 1;
    if (errorPending()) return NA;
    if (d < 0 || d > double(m - 1)) return NA;
    const double whole = std::floor(d);
    const double f = d - whole;
    const auto k = static_cast<std::size_t>(whole);
    const double low = orderStatistic(x, k);
    if (std::fabs(f) <= 0x1p-52 || k + 1 >= m) return low;
    return (1 - f) * low + f * smallestFrom(x, k + 1);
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
    return errorPending() ? NA : sumOf(*this, false);
}

double BaseMatrix::sumOfSquares(int) const {
    return errorPending() ? NA : sumOfSquaresOf(*this, false);
}

double BaseMatrix::countNonNA(int) const {
    return errorPending() ? NA : countOf(*this, false);
}

double BaseMatrix::mean(int) const {
    if (errorPending()) return NA;
    const double n = countOf(*this, false);
    return n > 0 ? sumOf(*this, false) / n : NA;
}

double BaseMatrix::median(int) const {
    return errorPending() ? NA : medianOf(*this, false);
}

double BaseMatrix::variance(int) const {
    return errorPending() ? NA : varianceOf(*this, false);
}

double BaseMatrix::stdev(int) const {
    if (errorPending()) return NA;
    return stdevOf(countOf(*this, false), varianceOf(*this, false));
}

double BaseMatrix::quantile(double p, int, int method) const {
    return errorPending() ? NA : quantileOf(*this, false, p, method);
}

// ---------------------------------------------------------------------------
// TriangularMatrix: the full matrix of the packed store

double TriangularMatrix::sum(int) const {
    return errorPending() ? NA : sumOf(*this, true);
}

double TriangularMatrix::sumOfSquares(int) const {
    return errorPending() ? NA : sumOfSquaresOf(*this, true);
}

double TriangularMatrix::countNonNA(int) const {
    return errorPending() ? NA : countOf(*this, true);
}

double TriangularMatrix::mean(int) const {
    if (errorPending()) return NA;
    const double n = countOf(*this, true);
    return n > 0 ? sumOf(*this, true) / n : NA;
}

double TriangularMatrix::median(int) const {
    return errorPending() ? NA : medianOf(*this, true);
}

double TriangularMatrix::variance(int) const {
    return errorPending() ? NA : varianceOf(*this, true);
}

double TriangularMatrix::stdev(int) const {
    if (errorPending()) return NA;
    return stdevOf(countOf(*this, true), varianceOf(*this, true));
}

double TriangularMatrix::quantile(double p, int, int method) const {
    return errorPending() ? NA : quantileOf(*this, true, p, method);
}
