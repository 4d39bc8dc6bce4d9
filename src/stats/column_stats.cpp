// column_stats.cpp - moments, extremes and medians of a series over a sample or of a matrix column.
//
// Every receiver is reduced to its selection: a list of contiguous blocks of
// doubles (the runs of included observations of a series, shifted by the
// offset and clipped to the workfile, or the one block of a matrix column),
// which the kernels below walk without knowing where the blocks came from.
// The kernels keep no state and allocate nothing; only the median builds an
// index of positions.
#include "stats/matrixviews.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/sample_runs.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "numeric/sort_index.h"
#include "workfile/series.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Magnitudes outside these bounds are scaled before squaring: the fourth
// power of anything inside stays finite and normal.
const double ScaleAbove = std::ldexp(1.0, 240);
const double ScaleBelow = std::ldexp(1.0, -240);

// A value that cannot be represented becomes NA, never an infinity.
double finiteOrNA(double x) {
    return std::isfinite(x) ? x : NA;
}

// ---- selections ----

// The blocks of a series over a sample: observation t of the sample with
// t + offset inside the series reads the value at t + offset.
struct SeriesBlocks {
    const double* values = nullptr;
    SampleSpan span;
    std::int64_t low = 0, high = 0; // bounds on t
    std::int64_t offset = 0;

    template <class F> void operator()(F&& f) const {
        if (values == nullptr) return;
        forEachRun(span, low, high, [&](std::int64_t b, std::int64_t e) {
            f(values + b + offset, e - b);
            return true;
        });
    }
};

SeriesBlocks seriesBlocks(const series& x, const sample* s, int offset) {
    SeriesBlocks blocks;
    if (s == nullptr) s = activeSample();
    if (s == nullptr || s->flags() == nullptr || x.values() == nullptr) return blocks;
    const std::int64_t n = std::min<std::int64_t>(x.length(), s->obsCount);
    blocks.values = x.values();
    blocks.span = sampleSpan(*s);
    blocks.offset = offset;
    blocks.low = -std::int64_t(offset);
    blocks.high = n - offset;
    return blocks;
}

// The one block of a matrix column.
struct ColumnBlock {
    const double* values = nullptr;
    std::int64_t rows = 0;

    template <class F> void operator()(F&& f) const {
        if (values != nullptr && rows > 0) f(values, rows);
    }
};

// A vector is one column of its elements; a matrix stores its columns one
// after another.
int columnsOf(const Matrix& m) {
    return dynamic_cast<const Vector*>(&m) != nullptr ? 1 : m.columnCount();
}

std::int64_t rowsOf(const Matrix& m) {
    if (const auto* v = dynamic_cast<const Vector*>(&m)) return v->length();
    return m.rowCount();
}

// Error 33 for a column outside the matrix; true when the column is good.
bool checkColumn(const Matrix& m, int column) {
    if (column < 0 || column >= columnsOf(m)) {
        raiseError(err::InvalidCoefficientOrMatrixIndex);
        return false;
    }
    return true;
}

ColumnBlock columnBlock(const Matrix& m, int column) {
    ColumnBlock block;
    if (m.cells() == nullptr) return block;
    block.rows = rowsOf(m);
    block.values = m.cells() + std::int64_t(column) * block.rows;
    return block;
}

// ---- kernels ----

struct FirstPass {
    std::int64_t n = 0;
    double sum = 0, squares = 0;
    double largest = 0; // the largest magnitude of a value that entered
    bool naEntered = false;
};

template <class Blocks>
FirstPass firstPass(const Blocks& blocks, int includeNA, double scale) {
    FirstPass r;
    double s0 = 0, s1 = 0, q0 = 0, q1 = 0, big = 0;
    std::int64_t n = 0;
    bool na = false;
    blocks([&](const double* p, std::int64_t count) {
        std::int64_t i = 0;
        for (; i + 2 <= count; i += 2) {
            const double a = p[i], b = p[i + 1];
            if (isNA(a) || isNA(b)) break;
            const double sa = a * scale, sb = b * scale;
            s0 += sa;
            s1 += sb;
            q0 += sa * sa;
            q1 += sb * sb;
            big = std::max(big, std::max(std::fabs(a), std::fabs(b)));
            n += 2;
        }
        for (; i < count; ++i) {
            const double a = p[i];
            if (isNA(a)) {
                if (includeNA) {
                    na = true;
                    ++n;
                }
                continue;
            }
            const double sa = a * scale;
            s0 += sa;
            q0 += sa * sa;
            big = std::max(big, std::fabs(a));
            ++n;
        }
    });
    r.n = n;
    r.sum = s0 + s1;
    r.squares = q0 + q1;
    r.largest = big;
    r.naEntered = na;
    return r;
}

// The sum of deviations from m and of their squares, over the scaled values.
template <class Blocks>
void deviationPass(const Blocks& blocks, double scale, double m, double& deviations,
                   double& squares) {
    double d0 = 0, d1 = 0, e0 = 0, e1 = 0;
    blocks([&](const double* p, std::int64_t count) {
        std::int64_t i = 0;
        for (; i + 2 <= count; i += 2) {
            const double a = p[i], b = p[i + 1];
            if (isNA(a) || isNA(b)) break;
            const double da = a * scale - m, db = b * scale - m;
            d0 += da;
            d1 += db;
            e0 += da * da;
            e1 += db * db;
        }
        for (; i < count; ++i) {
            if (isNA(p[i])) continue;
            const double d = p[i] * scale - m;
            d0 += d;
            e0 += d * d;
        }
    });
    deviations = d0 + d1;
    squares = e0 + e1;
}

// Extremes (of the values themselves) and the sums of cubed and fourth
// powers of deviations (of the scaled values) from m.
template <class Blocks>
void higherPass(const Blocks& blocks, double scale, double m, double& minimum, double& maximum,
                double& cubes, double& fourths) {
    double lo = DBL_MAX, hi = -DBL_MAX, t0 = 0, t1 = 0, f0 = 0, f1 = 0;
    blocks([&](const double* p, std::int64_t count) {
        std::int64_t i = 0;
        for (; i + 2 <= count; i += 2) {
            const double a = p[i], b = p[i + 1];
            if (isNA(a) || isNA(b)) break;
            lo = std::min(lo, std::min(a, b));
            hi = std::max(hi, std::max(a, b));
            const double da = a * scale - m, db = b * scale - m;
            const double a2 = da * da, b2 = db * db;
            t0 += a2 * da;
            t1 += b2 * db;
            f0 += a2 * a2;
            f1 += b2 * b2;
        }
        for (; i < count; ++i) {
            const double a = p[i];
            if (isNA(a)) continue;
            lo = std::min(lo, a);
            hi = std::max(hi, a);
            const double d = a * scale - m;
            const double d2 = d * d;
            t0 += d2 * d;
            f0 += d2 * d2;
        }
    });
    minimum = lo;
    maximum = hi;
    cubes = t0 + t1;
    fourths = f0 + f1;
}

// The power of two 2^-e that brings the largest magnitude near 1 (e = 0
// when squares of the values stay well inside the range of doubles).
int scaleExponent(double largest) {
    if (largest == 0 || (largest < ScaleAbove && largest > ScaleBelow)) return 0;
    int e = 0;
    std::frexp(largest, &e);
    return e;
}

// What the first moments leave for the higher ones: the scale and the
// corrected mean and variance of the scaled values.
struct Scaled {
    double scale = 1;
    double mean = 0;
    double variance = -1; // < 0: none
};

template <class Blocks>
Scaled firstMoments(DescriptiveStats& r, const Blocks& blocks, int includeNA) {
    Scaled sc;
    r.mean = r.variance = r.stdDev = NA;
    FirstPass p = firstPass(blocks, includeNA, 1.0);
    if (p.n > std::numeric_limits<std::int32_t>::max()) p.n = std::numeric_limits<std::int32_t>::max();
    r.count = std::int32_t(p.n);
    if (p.n == 0) return sc;
    if (p.naEntered) {
        r.sum = r.sumSquares = r.sumSqDev = NA;
        return sc;
    }
    // Scaling by a power of two is exact; so is undoing it with ldexp,
    // which gives an infinity (NA here) only for what cannot be represented.
    const int e = scaleExponent(p.largest);
    sc.scale = std::ldexp(1.0, -e);
    if (e != 0) p = firstPass(blocks, includeNA, sc.scale);
    const double n = double(p.n);
    r.sum = finiteOrNA(std::ldexp(p.sum, e));
    r.sumSquares = finiteOrNA(std::ldexp(p.squares, 2 * e));

    const double mean0 = p.sum / n;
    double deviations = 0, squares = 0;
    deviationPass(blocks, sc.scale, mean0, deviations, squares);
    sc.mean = mean0 + deviations / n;
    const double ssd = squares - deviations * deviations / n;
    const double v = ssd / n;
    r.mean = std::ldexp(sc.mean, e);
    r.sumSqDev = finiteOrNA(std::ldexp(ssd, 2 * e));
    if (!std::isfinite(v) || v < 0) return sc;
    sc.variance = v;
    r.variance = finiteOrNA(std::ldexp(v, 2 * e));
    if (p.n >= 2) r.stdDev = finiteOrNA(std::ldexp(std::sqrt(n * v / (n - 1)), e));
    return sc;
}

template <class Blocks>
void higherMoments(DescriptiveStats& r, const Blocks& blocks, int includeNA) {
    r.skewness = r.kurtosis = r.jarqueBera = r.minimum = r.maximum = NA;
    const Scaled sc = firstMoments(r, blocks, includeNA);
    if (errorPending() || r.count == 0) return;
    double lo = 0, hi = 0, cubes = 0, fourths = 0;
    higherPass(blocks, sc.scale, sc.mean, lo, hi, cubes, fourths);
    if (lo <= hi) {
        r.minimum = lo;
        r.maximum = hi;
    }
    // The shape statistics do not depend on the scale; they need a spread.
    if (sc.variance <= 0 || isNA(r.mean)) return;
    const double n = double(r.count);
    r.skewness = finiteOrNA((cubes / n) / (std::sqrt(sc.variance) * sc.variance));
    r.kurtosis = finiteOrNA((fourths / n) / (sc.variance * sc.variance));
    if (isNA(r.skewness) || isNA(r.kurtosis)) return;
    const double excess = r.kurtosis - 3;
    r.jarqueBera = n / 6 * (r.skewness * r.skewness + excess * excess / 4);
}

template <class Blocks> void minMax(double& minimum, double& maximum, const Blocks& blocks) {
    minimum = maximum = NA;
    double lo = DBL_MAX, hi = -DBL_MAX;
    bool any = false;
    blocks([&](const double* p, std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i) {
            const double a = p[i];
            if (isNA(a)) continue;
            any = true;
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        }
    });
    if (any) {
        minimum = lo;
        maximum = hi;
    }
}

const series* asSeries(const Matrix& m) {
    return dynamic_cast<const series*>(&m);
}

// A full copy of the symmetric matrix; null with the error pending.
Matrix* expandToMatrix(const TriangularMatrix& s) {
    const int n = s.rowCount();
    auto* full = new Matrix(n, n);
    if (errorPending()) {
        delete full;
        return nullptr;
    }
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            *full->cellAddress(c, r) = *s.cellAddress(c, r);
    return full;
}

template <class F> void onExpanded(const TriangularMatrix& s, F&& f) {
    if (errorPending()) return;
    Matrix* full = expandToMatrix(s);
    if (full == nullptr) return;
    f(*full);
    delete full;
}

} // namespace

// ---------------------------------------------------------------------------
// The record

DescriptiveStats& fillDescriptiveStats(DescriptiveStats& record, double value) {
    record.count = 0;
    record.sum = record.mean = record.variance = record.sumSquares = record.sumSqDev = value;
    record.stdDev = record.skewness = record.kurtosis = record.jarqueBera = value;
    record.minimum = record.maximum = record.median = value;
    return record;
}

DescriptiveStats& initDescriptiveStats(DescriptiveStats& record) {
    return fillDescriptiveStats(record, NA);
}

double jarqueBeraProbability(const DescriptiveStats& record) {
    if (isNA(record.jarqueBera)) return NA;
    return chisqUpperTail(record.jarqueBera, 2);
}

// ---------------------------------------------------------------------------
// Series

void columnFirstMoments(DescriptiveStats& record, const series& x, const sample* s, int offset,
                        int, int includeNA) {
    if (errorPending()) return;
    firstMoments(record, seriesBlocks(x, s, offset), includeNA);
}

void columnSums(DescriptiveStats& record, const series& x, const sample* s, int offset, int,
                int includeNA) {
    columnFirstMoments(record, x, s, offset, 0, includeNA);
}

void columnHigherMoments(DescriptiveStats& record, const series& x, const sample* s, int offset,
                         int, int includeNA) {
    if (errorPending()) return;
    higherMoments(record, seriesBlocks(x, s, offset), includeNA);
}

void columnMinMax(double& minimum, double& maximum, const series& x, const sample* s, int offset,
                  int, int) {
    if (errorPending()) return;
    minMax(minimum, maximum, seriesBlocks(x, s, offset));
}

void columnOrderStats(DescriptiveStats& record, const series& x, const sample* s, int offset, int,
                      int includeNA) {
    if (errorPending()) return;
    if (s == nullptr) s = activeSample();
    if (s == nullptr || s->includedCount <= 0) {
        fillDescriptiveStats(record, NA);
        return;
    }
    // The positions t + offset of the selected observations index the
    // series itself: the shifted values without a shifted copy.
    const SeriesBlocks blocks = seriesBlocks(x, s, offset);
    std::int64_t m = 0;
    blocks([&](const double*, std::int64_t count) { m += count; });
    std::int64_t missing = 0;
    double median = NA;
    if (m > 0) {
        Index index(int(std::min<std::int64_t>(m, std::numeric_limits<int>::max())));
        if (errorPending() || index.size() != m) return;
        int* order = index.order();
        const double* base = x.values();
        std::int64_t k = 0;
        blocks([&](const double* p, std::int64_t count) {
            const int first = int(p - base);
            for (std::int64_t i = 0; i < count; ++i) {
                order[k++] = first + int(i);
                missing += isNA(p[i]) ? 1 : 0;
            }
        });
        median = indexedMedian(order, index.size(), base);
        if (errorPending()) return;
    }
    record.median = median;
    if (record.count == 0) record.count = std::int32_t(includeNA ? m : m - missing);
}

// ---------------------------------------------------------------------------
// Matrices and vectors

void columnFirstMoments(DescriptiveStats& record, const Matrix& m, const sample* s, int offset,
                        int column, int includeNA) {
    if (const series* x = asSeries(m)) return columnFirstMoments(record, *x, s, offset, column, includeNA);
    if (errorPending() || !checkColumn(m, column)) return;
    firstMoments(record, columnBlock(m, column), includeNA);
}

void columnSums(DescriptiveStats& record, const Matrix& m, const sample* s, int offset,
                int column, int includeNA) {
    if (const series* x = asSeries(m)) return columnSums(record, *x, s, offset, column, includeNA);
    if (errorPending() || !checkColumn(m, column)) return;
    columnFirstMoments(record, m, s, offset, column, includeNA);
}

void columnHigherMoments(DescriptiveStats& record, const Matrix& m, const sample* s, int offset,
                         int column, int includeNA) {
    if (const series* x = asSeries(m)) return columnHigherMoments(record, *x, s, offset, column, includeNA);
    if (errorPending() || !checkColumn(m, column)) return;
    higherMoments(record, columnBlock(m, column), includeNA);
}

void columnMinMax(double& minimum, double& maximum, const Matrix& m, const sample* s, int offset,
                  int column, int includeNA) {
    if (const series* x = asSeries(m)) return columnMinMax(minimum, maximum, *x, s, offset, column, includeNA);
    if (errorPending() || !checkColumn(m, column)) return;
    minMax(minimum, maximum, columnBlock(m, column));
}

namespace {

// The checks of the value operations; the column's first value, or null
// with error 33 pending.
const double* checkedSelection(const Matrix& m, const Index& index, int start, int length,
                               int column) {
    if (!checkColumn(m, column)) return nullptr;
    const std::int64_t rows = rowsOf(m);
    if (start < 0 || length < 1 || std::int64_t(start) + length > index.size() ||
        index.size() > rows || m.cells() == nullptr) {
        raiseError(err::InvalidCoefficientOrMatrixIndex);
        return nullptr;
    }
    const int* order = index.order() + start;
    for (int i = 0; i < length; ++i)
        if (order[i] < 0 || order[i] >= rows) {
            raiseError(err::InvalidCoefficientOrMatrixIndex);
            return nullptr;
        }
    return m.cells() + std::int64_t(column) * rows;
}

} // namespace

// indexedMedian and indexedQuantile read the positions without moving
// them, so the caller's index needs no protective copy.
double columnMedianOver(const Matrix& m, const Index& index, int start, int length, int column) {
    if (errorPending()) return NA;
    const double* values = checkedSelection(m, index, start, length, column);
    if (values == nullptr) return NA;
    return indexedMedian(index.order() + start, length, values);
}

double columnQuantileOver(const Matrix& m, double p, int method, const Index& index, int start,
                          int length, int column) {
    if (errorPending()) return NA;
    const double* values = checkedSelection(m, index, start, length, column);
    if (values == nullptr) return NA;
    return indexedQuantile(index.order() + start, length, values, method, p);
}

void columnOrderStats(DescriptiveStats& record, const Matrix& m, const sample* s, int offset,
                      int column, int includeNA) {
    if (const series* x = asSeries(m)) return columnOrderStats(record, *x, s, offset, column, includeNA);
    if (errorPending() || !checkColumn(m, column)) return;
    const std::int64_t rows = rowsOf(m);
    const Index index(int(std::min<std::int64_t>(rows, std::numeric_limits<int>::max())));
    if (errorPending()) return;
    record.median = columnMedianOver(m, index, 0, int(rows), column);
    if (errorPending() || record.count != 0) return;
    std::int64_t n = 0;
    columnBlock(m, column)([&](const double* p, std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i)
            n += includeNA || !isNA(p[i]) ? 1 : 0;
    });
    record.count = std::int32_t(n);
}

// ---------------------------------------------------------------------------
// Symmetric matrices

void columnSums(DescriptiveStats& record, const TriangularMatrix& m, const sample* s, int offset,
                int column, int includeNA) {
    onExpanded(m, [&](const Matrix& full) { columnSums(record, full, s, offset, column, includeNA); });
}

void columnFirstMoments(DescriptiveStats& record, const TriangularMatrix& m, const sample* s,
                        int offset, int column, int includeNA) {
    onExpanded(m, [&](const Matrix& full) {
        columnFirstMoments(record, full, s, offset, column, includeNA);
    });
}

void columnHigherMoments(DescriptiveStats& record, const TriangularMatrix& m, const sample* s,
                         int offset, int column, int includeNA) {
    onExpanded(m, [&](const Matrix& full) {
        columnHigherMoments(record, full, s, offset, column, includeNA);
    });
}

void columnOrderStats(DescriptiveStats& record, const TriangularMatrix& m, const sample* s,
                      int offset, int column, int includeNA) {
    onExpanded(m, [&](const Matrix& full) {
        columnOrderStats(record, full, s, offset, column, includeNA);
    });
}

void columnMinMax(double& minimum, double& maximum, const TriangularMatrix& m, const sample* s,
                  int offset, int column, int includeNA) {
    onExpanded(m, [&](const Matrix& full) {
        columnMinMax(minimum, maximum, full, s, offset, column, includeNA);
    });
}

double columnMedianOver(const TriangularMatrix& m, const Index& index, int start, int length,
                        int column) {
    double result = NA;
    onExpanded(m, [&](const Matrix& full) {
        result = columnMedianOver(full, index, start, length, column);
    });
    return result;
}

double columnQuantileOver(const TriangularMatrix& m, double p, int method, const Index& index,
                          int start, int length, int column) {
    double result = NA;
    onExpanded(m, [&](const Matrix& full) {
        result = columnQuantileOver(full, p, method, index, start, length, column);
    });
    return result;
}
