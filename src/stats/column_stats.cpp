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

// Runs f(lanes, x, lane) over every non-NA value of the blocks and counts
// the NA values into lanes.missing. Each block accumulates into lanes of
// its own, merged into the total at its end: local accumulators stay in
// registers, and four lanes let the additions of neighbouring values
// overlap. A group of four holding an NA is taken value by value, so one
// NA does not slow the rest of its block.
template <class Lanes, class Blocks, class F> Lanes accumulate(const Blocks& blocks, F&& f) {
    Lanes total;
    blocks([&](const double* p, std::int64_t count) {
        Lanes local;
        std::int64_t i = 0;
        for (; i + 4 <= count; i += 4) {
            const double a = p[i], b = p[i + 1], c = p[i + 2], d = p[i + 3];
            // x - x is +0 for every finite x and NaN for an NA (a NaN or an
            // infinity: all exponent bits set), so one comparison tests four.
            if (!(((a - a) + (b - b)) + ((c - c) + (d - d)) == 0)) {
                for (int k = 0; k < 4; ++k) {
                    if (isNA(p[i + k]))
                        ++local.missing;
                    else
                        f(local, p[i + k], 0);
                }
                continue;
            }
            f(local, a, 0);
            f(local, b, 1);
            f(local, c, 2);
            f(local, d, 3);
        }
        for (; i < count; ++i) {
            if (isNA(p[i]))
                ++local.missing;
            else
                f(local, p[i], 0);
        }
        local.values = count;
        total.merge(local);
    });
    return total;
}

// Sums of four lanes, added pairwise at the end.
struct Lanes4 {
    double v[4] = {0, 0, 0, 0};
    double total() const { return (v[0] + v[1]) + (v[2] + v[3]); }
};

// The sums of the values and of their squares, lane by lane.
struct SumLanes {
    Lanes4 sum, squares;
    std::int64_t values = 0, missing = 0;
    void merge(const SumLanes& o) {
        for (int k = 0; k < 4; ++k) {
            sum.v[k] += o.sum.v[k];
            squares.v[k] += o.squares.v[k];
        }
        values += o.values;
        missing += o.missing;
    }
};

// The lanes of the sums of value(x) and of its squares over the values.
template <class Blocks, class Value> SumLanes sumLanes(const Blocks& blocks, Value value) {
    return accumulate<SumLanes>(blocks, [value](SumLanes& l, double x, int k) {
        const double v = value(x);
        l.sum.v[k] += v;
        l.squares.v[k] += v * v;
    });
}

struct LargestLanes {
    double big[4] = {0, 0, 0, 0};
    std::int64_t values = 0, missing = 0;
    void merge(const LargestLanes& o) {
        for (int k = 0; k < 4; ++k)
            big[k] = std::max(big[k], o.big[k]);
    }
};

struct FirstPass {
    std::int64_t n = 0;
    double sum = 0, squares = 0;
    bool naEntered = false;
};

// The scaling of the values: none (the usual case, one multiplication per
// value less), or by a power of two.
struct Unscaled {
    double operator()(double x) const { return x; }
};
struct ScaledBy {
    double scale;
    double operator()(double x) const { return x * scale; }
};

template <class Blocks, class Scale>
FirstPass firstPass(const Blocks& blocks, int includeNA, Scale scale) {
    const SumLanes lanes = sumLanes(blocks, scale);
    FirstPass r;
    r.n = lanes.values - lanes.missing;
    if (includeNA && lanes.missing > 0) {
        r.naEntered = true;
        r.n = lanes.values;
    }
    r.sum = lanes.sum.total();
    r.squares = lanes.squares.total();
    return r;
}

// The largest magnitude among the values.
template <class Blocks> double largestMagnitude(const Blocks& blocks) {
    const LargestLanes lanes =
        accumulate<LargestLanes>(blocks, [](LargestLanes& l, double x, int k) {
            l.big[k] = std::max(l.big[k], std::fabs(x));
        });
    return std::max(std::max(lanes.big[0], lanes.big[1]), std::max(lanes.big[2], lanes.big[3]));
}

// The sum of deviations from m and of their squares, over the scaled values.
template <class Blocks, class Scale>
void deviationPass(const Blocks& blocks, Scale scale, double m, double& deviations,
                   double& squares) {
    const SumLanes lanes = sumLanes(blocks, [scale, m](double x) { return scale(x) - m; });
    deviations = lanes.sum.total();
    squares = lanes.squares.total();
}

struct HigherLanes {
    Lanes4 t, f;
    double lo[4] = {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
    double hi[4] = {-DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX};
    std::int64_t values = 0, missing = 0;
    void merge(const HigherLanes& o) {
        for (int k = 0; k < 4; ++k) {
            t.v[k] += o.t.v[k];
            f.v[k] += o.f.v[k];
            lo[k] = std::min(lo[k], o.lo[k]);
            hi[k] = std::max(hi[k], o.hi[k]);
        }
    }
};

// Extremes (of the values themselves) and the sums of cubed and fourth
// powers of deviations (of the scaled values) from m.
template <class Blocks, class Scale>
void higherPass(const Blocks& blocks, Scale scale, double m, double& minimum, double& maximum,
                double& cubes, double& fourths) {
    const HigherLanes lanes =
        accumulate<HigherLanes>(blocks, [scale, m](HigherLanes& l, double x, int k) {
            // Two lanes of extremes, to leave registers for the sums.
            l.lo[k & 1] = std::min(l.lo[k & 1], x);
            l.hi[k & 1] = std::max(l.hi[k & 1], x);
            const double v = scale(x) - m;
            const double v2 = v * v;
            l.t.v[k & 1] += v2 * v;
            l.f.v[k & 1] += v2 * v2;
        });
    minimum = std::min(std::min(lanes.lo[0], lanes.lo[1]), std::min(lanes.lo[2], lanes.lo[3]));
    maximum = std::max(std::max(lanes.hi[0], lanes.hi[1]), std::max(lanes.hi[2], lanes.hi[3]));
    cubes = lanes.t.total();
    fourths = lanes.f.total();
}

// Squares of values whose sum of squares lies inside these bounds, and the
// fourth powers of their deviations, stay finite and normal; outside them
// the values are scaled.
const double SquaresAbove = std::ldexp(1.0, 480);
const double SquaresBelow = std::ldexp(1.0, -480);

// A sum of squares of 0 may have underflowed: the largest magnitude decides.
bool needsScaling(double squares) {
    return !std::isfinite(squares) || squares > SquaresAbove || squares < SquaresBelow;
}

// The exponent e of 2^-e that brings the largest magnitude near 1.
int scaleExponent(double largest) {
    if (largest == 0 || !std::isfinite(largest)) return 0;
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
    FirstPass p = firstPass(blocks, includeNA, Unscaled{});
    if (p.n > std::numeric_limits<std::int32_t>::max())
        p.n = std::numeric_limits<std::int32_t>::max();
    r.count = std::int32_t(p.n);
    if (p.n == 0) return sc;
    if (p.naEntered) {
        r.sum = r.sumSquares = r.sumSqDev = NA;
        return sc;
    }
    // Scaling by a power of two is exact; so is undoing it with ldexp,
    // which gives an infinity (NA here) only for what cannot be represented.
    const int e = needsScaling(p.squares) ? scaleExponent(largestMagnitude(blocks)) : 0;
    sc.scale = std::ldexp(1.0, -e);
    if (e != 0) p = firstPass(blocks, includeNA, ScaledBy{sc.scale});
    const double n = double(p.n);
    r.sum = finiteOrNA(std::ldexp(p.sum, e));
    r.sumSquares = finiteOrNA(std::ldexp(p.squares, 2 * e));

    const double mean0 = p.sum / n;
    double deviations = 0, squares = 0;
    if (e == 0)
        deviationPass(blocks, Unscaled{}, mean0, deviations, squares);
    else
        deviationPass(blocks, ScaledBy{sc.scale}, mean0, deviations, squares);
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
    if (sc.scale == 1)
        higherPass(blocks, Unscaled{}, sc.mean, lo, hi, cubes, fourths);
    else
        higherPass(blocks, ScaledBy{sc.scale}, sc.mean, lo, hi, cubes, fourths);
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

void columnFirstMoments(DescriptiveStats& record, const series& x, const sample* s, int offset, int,
                        int includeNA) {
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
        // The index starts as 0 .. m-1, which are the positions already when
        // the selection is one run from the first value of the series.
        Index index(int(std::min<std::int64_t>(m, std::numeric_limits<int>::max())));
        if (errorPending() || index.size() != m) return;
        int* order = index.order();
        const double* base = x.values();
        const bool counting = record.count == 0 && !includeNA;
        std::int64_t k = 0;
        blocks([&](const double* p, std::int64_t count) {
            const int first = int(p - base);
            if (first != k)
                for (std::int64_t i = 0; i < count; ++i)
                    order[k + i] = first + int(i);
            if (counting)
                for (std::int64_t i = 0; i < count; ++i)
                    missing += isNA(p[i]) ? 1 : 0;
            k += count;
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
    if (const series* x = asSeries(m))
        return columnFirstMoments(record, *x, s, offset, column, includeNA);
    if (errorPending() || !checkColumn(m, column)) return;
    firstMoments(record, columnBlock(m, column), includeNA);
}

void columnSums(DescriptiveStats& record, const Matrix& m, const sample* s, int offset, int column,
                int includeNA) {
    if (const series* x = asSeries(m)) return columnSums(record, *x, s, offset, column, includeNA);
    if (errorPending() || !checkColumn(m, column)) return;
    columnFirstMoments(record, m, s, offset, column, includeNA);
}

void columnHigherMoments(DescriptiveStats& record, const Matrix& m, const sample* s, int offset,
                         int column, int includeNA) {
    if (const series* x = asSeries(m))
        return columnHigherMoments(record, *x, s, offset, column, includeNA);
    if (errorPending() || !checkColumn(m, column)) return;
    higherMoments(record, columnBlock(m, column), includeNA);
}

void columnMinMax(double& minimum, double& maximum, const Matrix& m, const sample* s, int offset,
                  int column, int includeNA) {
    if (const series* x = asSeries(m))
        return columnMinMax(minimum, maximum, *x, s, offset, column, includeNA);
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
    if (const series* x = asSeries(m))
        return columnOrderStats(record, *x, s, offset, column, includeNA);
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
    onExpanded(m,
               [&](const Matrix& full) { columnSums(record, full, s, offset, column, includeNA); });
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
