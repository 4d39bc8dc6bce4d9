// mesh_stats.cpp - statistics of one series per cell, sub-table cell and margin cell of a mesh.
//
// Every member takes the values (one per observation of the mesh), skips
// observations outside the table and NA values, and writes an output the
// caller sized. Counts, sums, means, extremes and variances are one or two
// passes with per-cell accumulators; medians and quantiles sort nothing:
// the values grouped by cell (a counting sort of the cell numbers) and a
// selection within each group's run. The margin members of the order
// statistics and of the variance run the sub-table member once for every
// subset of the dimensions and scatter each result into the margin cells
// that keep those dimensions and total the others.
#include "stats/mesh.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "platform/worker_pool.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

// Cell number to output slot: the cell itself, or its sub-table cell.
class SlotMap {
  public:
    SlotMap(const Mesh& mesh, const std::int16_t* selection) {
        if (selection == nullptr) {
            size_ = mesh.cellCount();
            return;
        }
        size_ = mesh.subCellCount(selection);
        map_.resize(static_cast<std::size_t>(mesh.cellCount()));
        mesh.subCellMap(map_.data(), selection);
    }
    int size() const { return size_; }
    int operator()(int cell) const { return map_.empty() ? cell : map_[cell]; }

  private:
    std::vector<int> map_;
    int size_ = 0;
};

// Passes over the observations accumulate per slot. Past one chunk of
// observations (and for tables of a moderate number of slots) each fixed
// chunk accumulates into its own partials on the worker pool and the
// partials are folded in chunk order: the split never depends on the
// number of threads, so neither does any sum.
constexpr std::size_t PassGrain = std::size_t(1) << 16;
constexpr int MaxChunkedSlots = 4096;

template <class Acc, class Body>
void overObservations(const Mesh& mesh, Acc& acc, Body body) {
    const std::size_t n = static_cast<std::size_t>(mesh.obsCount());
    const std::size_t chunks = platform::chunkCount(n, PassGrain);
    if (chunks <= 1 || acc.slots() > MaxChunkedSlots) {
        body(std::size_t(0), n, acc);
        return;
    }
    std::vector<Acc> partial;
    try {
        partial.assign(chunks, acc.emptyLike());
    } catch (const std::bad_alloc&) {
        raiseErrorIfNone(err::OutOfMemory);
        return;
    }
    platform::parallelFor(n, PassGrain, [&](std::size_t b, std::size_t e) {
        body(b, e, partial[b / PassGrain]);
    });
    for (const Acc& p : partial) acc.fold(p);
}

struct Counts {
    std::vector<int> n;
    explicit Counts(int slots) : n(static_cast<std::size_t>(slots), 0) {}
    int slots() const { return static_cast<int>(n.size()); }
    Counts emptyLike() const { return Counts(slots()); }
    void fold(const Counts& p) {
        for (std::size_t k = 0; k < n.size(); ++k) n[k] += p.n[k];
    }
};

struct SumsAndCounts {
    std::vector<double> sum;
    std::vector<int> n;
    explicit SumsAndCounts(int slots)
        : sum(static_cast<std::size_t>(slots), 0.0), n(static_cast<std::size_t>(slots), 0) {}
    int slots() const { return static_cast<int>(n.size()); }
    SumsAndCounts emptyLike() const { return SumsAndCounts(slots()); }
    void fold(const SumsAndCounts& p) {
        for (std::size_t k = 0; k < n.size(); ++k) {
            sum[k] += p.sum[k];
            n[k] += p.n[k];
        }
    }
};

struct Deviations {
    std::vector<double> s, q;
    std::vector<int> n;
    explicit Deviations(int slots)
        : s(static_cast<std::size_t>(slots), 0.0), q(static_cast<std::size_t>(slots), 0.0),
          n(static_cast<std::size_t>(slots), 0) {}
    int slots() const { return static_cast<int>(n.size()); }
    Deviations emptyLike() const { return Deviations(slots()); }
    void fold(const Deviations& p) {
        for (std::size_t k = 0; k < n.size(); ++k) {
            s[k] += p.s[k];
            q[k] += p.q[k];
            n[k] += p.n[k];
        }
    }
};

struct Extremes {
    std::vector<double> v;
    bool maximum;
    Extremes(int slots, bool max) : v(static_cast<std::size_t>(slots), NA), maximum(max) {}
    int slots() const { return static_cast<int>(v.size()); }
    Extremes emptyLike() const { return Extremes(slots(), maximum); }
    void take(std::size_t k, double x) {
        if (isNA(v[k]) || (maximum ? x > v[k] : x < v[k])) v[k] = x;
    }
    void fold(const Extremes& p) {
        for (std::size_t k = 0; k < v.size(); ++k)
            if (!isNA(p.v[k])) take(k, p.v[k]);
    }
};

void counts(const double* x, const Mesh& mesh, const std::int16_t* selection, int* out, bool na) {
    const SlotMap slot(mesh, selection);
    Counts acc(slot.size());
    const int* cells = mesh.cells();
    overObservations(mesh, acc, [&](std::size_t b, std::size_t e, Counts& a) {
        for (std::size_t i = b; i < e; ++i)
            if (cells[i] >= 0 && isNA(x[i]) == na) ++a.n[slot(cells[i])];
    });
    std::copy(acc.n.begin(), acc.n.end(), out);
}

// Sums and non-NA counts of every slot.
SumsAndCounts sumsAndCounts(const double* x, const Mesh& mesh, const SlotMap& slot) {
    SumsAndCounts acc(slot.size());
    const int* cells = mesh.cells();
    overObservations(mesh, acc, [&](std::size_t b, std::size_t e, SumsAndCounts& a) {
        for (std::size_t i = b; i < e; ++i) {
            if (cells[i] < 0 || isNA(x[i])) continue;
            const int k = slot(cells[i]);
            a.sum[k] += x[i];
            ++a.n[k];
        }
    });
    return acc;
}

void sums(const double* x, const Mesh& mesh, const std::int16_t* selection, double* out) {
    const SlotMap slot(mesh, selection);
    const SumsAndCounts acc = sumsAndCounts(x, mesh, slot);
    for (int k = 0; k < slot.size(); ++k) out[k] = acc.n[k] > 0 ? acc.sum[k] : NA;
}

// Sum divided by count, then (refine) the mean deviation added back.
void means(const double* x, const Mesh& mesh, const std::int16_t* selection, double* out,
           bool refine) {
    const SlotMap slot(mesh, selection);
    const int n = slot.size();
    const SumsAndCounts acc = sumsAndCounts(x, mesh, slot);
    for (int k = 0; k < n; ++k) out[k] = acc.n[k] >= 1 ? acc.sum[k] / acc.n[k] : NA;
    if (!refine) return;
    SumsAndCounts correction(n);
    const int* cells = mesh.cells();
    overObservations(mesh, correction, [&](std::size_t b, std::size_t e, SumsAndCounts& a) {
        for (std::size_t i = b; i < e; ++i) {
            if (cells[i] < 0 || isNA(x[i])) continue;
            const int k = slot(cells[i]);
            a.sum[k] += x[i] - out[k];
        }
    });
    for (int k = 0; k < n; ++k)
        if (acc.n[k] >= 1) out[k] += correction.sum[k] / acc.n[k];
}

void variances(const double* x, const Mesh& mesh, const std::int16_t* selection, double* out,
               int divisorFlag, int rootFlag) {
    const SlotMap slot(mesh, selection);
    const int n = slot.size();
    std::vector<double> mean(static_cast<std::size_t>(n));
    means(x, mesh, selection, mean.data(), selection == nullptr);
    Deviations acc(n);
    const int* cells = mesh.cells();
    overObservations(mesh, acc, [&](std::size_t b, std::size_t e, Deviations& a) {
        for (std::size_t i = b; i < e; ++i) {
            if (cells[i] < 0 || isNA(x[i])) continue;
            const int k = slot(cells[i]);
            const double d = x[i] - mean[k];
            a.s[k] += d;
            a.q[k] += d * d;
            ++a.n[k];
        }
    });
    for (int k = 0; k < n; ++k) {
        const int count = acc.n[k];
        const int divisor = divisorFlag != 0 ? count - 1 : count;
        double v = NA;
        if (divisor >= 1) v = (acc.q[k] - acc.s[k] * acc.s[k] / count) / divisor;
        if (rootFlag != 0 && !isNA(v)) v = std::sqrt(v);
        out[k] = v;
    }
}

void extremes(const double* x, const Mesh& mesh, const std::int16_t* selection, double* out,
              bool maximum) {
    const SlotMap slot(mesh, selection);
    Extremes acc(slot.size(), maximum);
    const int* cells = mesh.cells();
    overObservations(mesh, acc, [&](std::size_t b, std::size_t e, Extremes& a) {
        for (std::size_t i = b; i < e; ++i)
            if (cells[i] >= 0 && !isNA(x[i])) a.take(static_cast<std::size_t>(slot(cells[i])), x[i]);
    });
    std::copy(acc.v.begin(), acc.v.end(), out);
}

// Runs longer than this are selected from a sample's bracket.
constexpr int LongRun = 65536;

// The median (method < 0) or the quantile of m values, which it reorders;
// the order statistics and their interpolation are those of indexedMedian
// and indexedQuantile.
double orderStatisticOf(double* v, int m, double p, int method) {
    if (m <= 0) return NA;
    std::int64_t k = 0;
    double fraction = 0;
    if (method < 0) {
        k = (m - 1) / 2;
    } else {
        const double d = quantilePosition(method, m, p) - 1;
        if (!(d >= 0 && d <= double(m - 1))) return NA;
        const double whole = std::floor(d);
        fraction = d - whole;
        k = static_cast<std::int64_t>(whole);
    }
    std::nth_element(v, v + k, v + m);
    const double lower = v[k];
    const bool twoValues = method < 0 ? m % 2 == 0 : std::fabs(fraction) > 0x1p-52;
    if (!twoValues || k + 1 >= m) return lower;
    const double upper = *std::min_element(v + k + 1, v + m);
    if (method >= 0) return (1 - fraction) * lower + fraction * upper;
    const double mean = (lower + upper) / 2;
    return std::isfinite(mean) ? mean : lower / 2 + upper / 2;
}

// Median (method < 0) or quantile of every non-empty cell or sub-cell: the
// non-NA values are grouped by slot in one counting pass, and each slot's
// run is selected on its own (on the worker pool: slots are independent,
// so the result does not depend on the number of threads).
void orderStatistic(const double* x, const Mesh& mesh, const std::int16_t* selection,
                    double* out, double p, int method) {
    const SlotMap slot(mesh, selection);
    const int n = slot.size();
    std::fill(out, out + n, NA);
    if (errorPending()) return;
    if (method >= 0) {
        if (method < QuantileMethod::Cleveland || method > QuantileMethod::Tukey) {
            quantilePosition(method, 0, p); // raises the internal error
            return;
        }
        if (std::isnan(p)) return;
    }
    const int* cells = mesh.cells();
    std::vector<int> start;
    std::vector<double> grouped;
    try {
        start.assign(static_cast<std::size_t>(n) + 1, 0);
        for (int i = 0; i < mesh.obsCount(); ++i)
            if (cells[i] >= 0 && !isNA(x[i])) ++start[static_cast<std::size_t>(slot(cells[i])) + 1];
        for (int k = 0; k < n; ++k) start[k + 1] += start[k];
        grouped.resize(static_cast<std::size_t>(start[n]));
        std::vector<int> at(start.begin(), start.end() - 1);
        for (int i = 0; i < mesh.obsCount(); ++i)
            if (cells[i] >= 0 && !isNA(x[i])) grouped[at[slot(cells[i])]++] = x[i];
    } catch (const std::bad_alloc&) {
        raiseErrorIfNone(err::OutOfMemory);
        return;
    }
    // Long runs go to the sort index's selection, which brackets the wanted
    // order statistics from a sample in one pass; short ones are selected
    // in place, on the worker pool.
    std::vector<int> positions;
    for (int k = 0; k < n; ++k) {
        const int m = start[k + 1] - start[k];
        if (m <= LongRun) continue;
        try {
            positions.resize(static_cast<std::size_t>(m));
        } catch (const std::bad_alloc&) {
            raiseErrorIfNone(err::OutOfMemory);
            return;
        }
        std::iota(positions.begin(), positions.end(), 0);
        const double* run = grouped.data() + start[k];
        out[k] = method < 0 ? indexedMedian(positions.data(), m, run)
                            : indexedQuantile(positions.data(), m, run, method, p);
    }
    platform::parallelFor(static_cast<std::size_t>(n), 8, [&](std::size_t b, std::size_t e) {
        for (std::size_t k = b; k < e; ++k) {
            const int m = start[k + 1] - start[k];
            if (m <= LongRun) out[k] = orderStatisticOf(grouped.data() + start[k], m, p, method);
        }
    });
}

void skewKurt(const double* x, double* skew, double* kurt, const Mesh& mesh,
              const std::int16_t* selection) {
    const SlotMap slot(mesh, selection);
    const int n = slot.size();
    std::vector<double> mean(static_cast<std::size_t>(n)), variance(static_cast<std::size_t>(n));
    std::vector<int> count(static_cast<std::size_t>(n));
    counts(x, mesh, selection, count.data(), false);
    means(x, mesh, selection, mean.data(), selection == nullptr);
    variances(x, mesh, selection, variance.data(), 1, 0);
    Deviations powers(n); // s: third powers, q: fourth powers
    const int* cells = mesh.cells();
    overObservations(mesh, powers, [&](std::size_t b, std::size_t e, Deviations& a) {
        for (std::size_t i = b; i < e; ++i) {
            if (cells[i] < 0 || isNA(x[i])) continue;
            const int k = slot(cells[i]);
            const double d = x[i] - mean[k];
            const double d2 = d * d;
            a.s[k] += d2 * d;
            a.q[k] += d2 * d2;
        }
    });
    const std::vector<double>& s3 = powers.s;
    const std::vector<double>& s4 = powers.q;
    for (int k = 0; k < n; ++k) {
        const double v = variance[k];
        double sk = NA, ku = NA;
        if (count[k] >= 2 && !isNA(v) && v > 0) {
            const double sd = std::sqrt(v);
            sk = s3[k] / (count[k] - 1) / (sd * v);
            ku = s4[k] / (count[k] - 1) / (v * v);
        }
        if (skew != nullptr) skew[k] = sk;
        if (kurt != nullptr) kurt[k] = ku;
    }
}

// Runs the sub-table member for every subset of the dimensions and puts
// each result into its margin cells.
template <typename SubCell>
void bySubsets(const Mesh& mesh, double* out, SubCell subCell) {
    const int dims = mesh.dimensionCount();
    std::fill(out, out + mesh.marginCellCount(), NA);
    std::vector<std::int16_t> selection(static_cast<std::size_t>(std::max(dims, 1)), 0);
    std::vector<double> values;
    for (int mask = 0; mask < (1 << dims); ++mask) {
        for (int d = 0; d < dims; ++d) selection[d] = (mask >> d) & 1;
        const int n = mesh.subCellCount(selection.data());
        values.assign(static_cast<std::size_t>(n), NA);
        subCell(selection.data(), values.data());
        mesh.scatterSubCells(selection.data(), out, values.data(), n);
    }
}

} // namespace

void countByCell(const double* x, const Mesh& mesh, int* out) {
    counts(x, mesh, nullptr, out, false);
}
void countBySubCell(const double* x, const Mesh& mesh, const std::int16_t* selection, int* out) {
    counts(x, mesh, selection, out, false);
}
void countNAByCell(const double* x, const Mesh& mesh, int* out) {
    counts(x, mesh, nullptr, out, true);
}
void countNABySubCell(const double* x, const Mesh& mesh, const std::int16_t* selection,
                      int* out) {
    counts(x, mesh, selection, out, true);
}

static void countsByMargin(const double* x, const Mesh& mesh, int* out, bool na) {
    std::vector<int> perCell(static_cast<std::size_t>(mesh.cellCount()));
    counts(x, mesh, nullptr, perCell.data(), na);
    std::fill(out, out + mesh.marginCellCount(), 0);
    mesh.expandCountsToMargins(out, perCell.data());
    mesh.marginCountSums(out);
}
void countByMargin(const double* x, const Mesh& mesh, int* out) {
    countsByMargin(x, mesh, out, false);
}
void countNAByMargin(const double* x, const Mesh& mesh, int* out) {
    countsByMargin(x, mesh, out, true);
}

void countByCategory(const double* x, const Mesh& mesh, int d, int* out) {
    const int n = mesh.categoryCount(d), s = mesh.stride(d);
    std::fill(out, out + n, 0);
    const int* cells = mesh.cells();
    for (int i = 0; i < mesh.obsCount(); ++i)
        if (cells[i] >= 0 && !isNA(x[i])) ++out[(cells[i] / s) % n];
}

void sumByCell(const double* x, const Mesh& mesh, double* out) {
    sums(x, mesh, nullptr, out);
}
void sumBySubCell(const double* x, const Mesh& mesh, const std::int16_t* selection, double* out) {
    sums(x, mesh, selection, out);
}
void sumByMargin(const double* x, const Mesh& mesh, double* out) {
    std::vector<double> perCell(static_cast<std::size_t>(mesh.cellCount()));
    sums(x, mesh, nullptr, perCell.data());
    std::fill(out, out + mesh.marginCellCount(), NA);
    mesh.expandToMargins(out, perCell.data());
    mesh.marginSums(out);
}

void meanByCell(const double* x, const Mesh& mesh, double* out) {
    means(x, mesh, nullptr, out, true);
}
void meanBySubCell(const double* x, const Mesh& mesh, const std::int16_t* selection,
                   double* out) {
    means(x, mesh, selection, out, false);
}
void meanByMargin(const double* x, const Mesh& mesh, double* out) {
    // The counts and sums of the cells in one pass, then their totals.
    const int margins = mesh.marginCellCount();
    const SlotMap slot(mesh, nullptr);
    SumsAndCounts cells = sumsAndCounts(x, mesh, slot);
    for (int k = 0; k < slot.size(); ++k)
        if (cells.n[k] == 0) cells.sum[k] = NA;
    std::vector<int> count(static_cast<std::size_t>(margins), 0);
    std::fill(out, out + margins, NA);
    mesh.expandCountsToMargins(count.data(), cells.n.data());
    mesh.marginCountSums(count.data());
    mesh.expandToMargins(out, cells.sum.data());
    mesh.marginSums(out);
    for (int i = 0; i < margins; ++i)
        out[i] = count[i] > 0 && !isNA(out[i]) ? out[i] / count[i] : NA;
}

void varianceByCell(const double* x, const Mesh& mesh, double* out, int divisorFlag,
                    int rootFlag) {
    variances(x, mesh, nullptr, out, divisorFlag, rootFlag);
}
void varianceBySubCell(const double* x, const Mesh& mesh, const std::int16_t* selection,
                       double* out, int divisorFlag, int rootFlag) {
    variances(x, mesh, selection, out, divisorFlag, rootFlag);
}
void varianceByMargin(const double* x, const Mesh& mesh, double* out, int divisorFlag,
                      int rootFlag) {
    bySubsets(mesh, out, [&](const std::int16_t* sel, double* v) {
        variances(x, mesh, sel, v, divisorFlag, rootFlag);
    });
}

void minByCell(const double* x, const Mesh& mesh, double* out) {
    extremes(x, mesh, nullptr, out, false);
}
void minBySubCell(const double* x, const Mesh& mesh, const std::int16_t* selection, double* out) {
    extremes(x, mesh, selection, out, false);
}
void minByMargin(const double* x, const Mesh& mesh, double* out) {
    bySubsets(mesh, out,
              [&](const std::int16_t* sel, double* v) { extremes(x, mesh, sel, v, false); });
}
void maxByCell(const double* x, const Mesh& mesh, double* out) {
    extremes(x, mesh, nullptr, out, true);
}
void maxBySubCell(const double* x, const Mesh& mesh, const std::int16_t* selection, double* out) {
    extremes(x, mesh, selection, out, true);
}
void maxByMargin(const double* x, const Mesh& mesh, double* out) {
    bySubsets(mesh, out,
              [&](const std::int16_t* sel, double* v) { extremes(x, mesh, sel, v, true); });
}

void medianByCell(const double* x, const Mesh& mesh, double* out) {
    orderStatistic(x, mesh, nullptr, out, 0.5, -1);
}
void medianBySubCell(const double* x, const Mesh& mesh, const std::int16_t* selection,
                     double* out) {
    orderStatistic(x, mesh, selection, out, 0.5, -1);
}
void medianByMargin(const double* x, const Mesh& mesh, double* out) {
    bySubsets(mesh, out, [&](const std::int16_t* sel, double* v) {
        orderStatistic(x, mesh, sel, v, 0.5, -1);
    });
}
void quantileByCell(const double* x, const Mesh& mesh, double* out, double p, int method) {
    orderStatistic(x, mesh, nullptr, out, p, method);
}
void quantileBySubCell(const double* x, const Mesh& mesh, const std::int16_t* selection,
                       double* out, double p, int method) {
    orderStatistic(x, mesh, selection, out, p, method);
}
void quantileByMargin(const double* x, const Mesh& mesh, double* out, double p, int method) {
    bySubsets(mesh, out, [&](const std::int16_t* sel, double* v) {
        orderStatistic(x, mesh, sel, v, p, method);
    });
}

void skewKurtByCell(const double* x, double* skew, double* kurt, const Mesh& mesh) {
    skewKurt(x, skew, kurt, mesh, nullptr);
}
void skewKurtBySubCell(const double* x, double* skew, double* kurt, const Mesh& mesh,
                       const std::int16_t* selection) {
    skewKurt(x, skew, kurt, mesh, selection);
}
void skewKurtByMargin(const double* x, double* skew, double* kurt, const Mesh& mesh) {
    std::vector<double> k(static_cast<std::size_t>(mesh.marginCellCount()));
    bySubsets(mesh, skew != nullptr ? skew : k.data(), [&](const std::int16_t* sel, double* v) {
        skewKurt(x, v, nullptr, mesh, sel);
    });
    bySubsets(mesh, kurt != nullptr ? kurt : k.data(), [&](const std::int16_t* sel, double* v) {
        skewKurt(x, nullptr, v, mesh, sel);
    });
}
