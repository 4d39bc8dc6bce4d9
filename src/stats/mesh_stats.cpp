// mesh_stats.cpp - statistics of one series per cell, sub-table cell and margin cell of a mesh.
//
// Every member takes the values (one per observation of the mesh), skips
// observations outside the table and NA values, and writes an output the
// caller sized. Counts, sums, means, extremes and variances are one or two
// passes with per-cell accumulators; medians and quantiles sort nothing:
// one index grouped by cell (a counting sort of the cell numbers) and a
// selection within each group's run. The margin members of the order
// statistics and of the variance run the sub-table member once for every
// subset of the dimensions and scatter each result into the margin cells
// that keep those dimensions and total the others.
#include "stats/mesh.h"

#include "core/na.h"

#include <algorithm>
#include <cmath>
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

void counts(const double* x, const Mesh& mesh, const std::int16_t* selection, int* out, bool na) {
    const SlotMap slot(mesh, selection);
    std::fill(out, out + slot.size(), 0);
    const int* cells = mesh.cells();
    for (int i = 0; i < mesh.obsCount(); ++i)
        if (cells[i] >= 0 && isNA(x[i]) == na) ++out[slot(cells[i])];
}

void sums(const double* x, const Mesh& mesh, const std::int16_t* selection, double* out) {
    const SlotMap slot(mesh, selection);
    std::fill(out, out + slot.size(), NA);
    const int* cells = mesh.cells();
    for (int i = 0; i < mesh.obsCount(); ++i) {
        if (cells[i] < 0 || isNA(x[i])) continue;
        double& s = out[slot(cells[i])];
        s = isNA(s) ? x[i] : s + x[i];
    }
}

// Sum divided by count, then the mean deviation added back (two passes).
void means(const double* x, const Mesh& mesh, const std::int16_t* selection, double* out,
           bool refine) {
    const SlotMap slot(mesh, selection);
    const int n = slot.size();
    std::vector<int> count(static_cast<std::size_t>(n), 0);
    std::vector<double> sum(static_cast<std::size_t>(n), 0.0);
    const int* cells = mesh.cells();
    for (int i = 0; i < mesh.obsCount(); ++i) {
        if (cells[i] < 0 || isNA(x[i])) continue;
        const int k = slot(cells[i]);
        ++count[k];
        sum[k] += x[i];
    }
    for (int k = 0; k < n; ++k) out[k] = count[k] >= 1 ? sum[k] / count[k] : NA;
    if (!refine) return;
    std::fill(sum.begin(), sum.end(), 0.0);
    for (int i = 0; i < mesh.obsCount(); ++i) {
        if (cells[i] < 0 || isNA(x[i])) continue;
        const int k = slot(cells[i]);
        sum[k] += x[i] - out[k];
    }
    for (int k = 0; k < n; ++k)
        if (count[k] >= 1) out[k] += sum[k] / count[k];
}

void variances(const double* x, const Mesh& mesh, const std::int16_t* selection, double* out,
               int divisorFlag, int rootFlag) {
    const SlotMap slot(mesh, selection);
    const int n = slot.size();
    std::vector<double> mean(static_cast<std::size_t>(n));
    means(x, mesh, selection, mean.data(), selection == nullptr);
    std::vector<double> s(static_cast<std::size_t>(n), 0.0), q(static_cast<std::size_t>(n), 0.0);
    std::vector<int> count(static_cast<std::size_t>(n), 0);
    const int* cells = mesh.cells();
    for (int i = 0; i < mesh.obsCount(); ++i) {
        if (cells[i] < 0 || isNA(x[i])) continue;
        const int k = slot(cells[i]);
        const double d = x[i] - mean[k];
        s[k] += d;
        q[k] += d * d;
        ++count[k];
    }
    for (int k = 0; k < n; ++k) {
        const int divisor = divisorFlag != 0 ? count[k] - 1 : count[k];
        double v = NA;
        if (divisor >= 1) v = (q[k] - s[k] * s[k] / count[k]) / divisor;
        if (rootFlag != 0 && !isNA(v)) v = std::sqrt(v);
        out[k] = v;
    }
}

void extremes(const double* x, const Mesh& mesh, const std::int16_t* selection, double* out,
              bool maximum) {
    const SlotMap slot(mesh, selection);
    std::fill(out, out + slot.size(), NA);
    const int* cells = mesh.cells();
    for (int i = 0; i < mesh.obsCount(); ++i) {
        if (cells[i] < 0 || isNA(x[i])) continue;
        double& v = out[slot(cells[i])];
        if (isNA(v) || (maximum ? x[i] > v : x[i] < v)) v = x[i];
    }
}

// Median (method < 0) or quantile of every non-empty cell or sub-cell.
void orderStatistic(const double* x, const Mesh& mesh, const std::int16_t* selection,
                    double* out, double p, int method) {
    const SlotMap slot(mesh, selection);
    std::fill(out, out + slot.size(), NA);
    const Index index = selection == nullptr ? mesh.cellIndex() : mesh.subCellIndex(selection);
    const int* order = index.order();
    const std::int16_t* marks = index.marks();
    const int* cells = mesh.cells();
    int begin = 0;
    for (int i = 0; i < index.size(); ++i) {
        if (marks[i] != 1) continue;
        const int* run = order + begin;
        const int length = i - begin + 1;
        out[slot(cells[run[0]])] = method < 0 ? indexedMedian(run, length, x)
                                              : indexedQuantile(run, length, x, method, p);
        begin = i + 1;
    }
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
    std::vector<double> s3(static_cast<std::size_t>(n), 0.0), s4(static_cast<std::size_t>(n), 0.0);
    const int* cells = mesh.cells();
    for (int i = 0; i < mesh.obsCount(); ++i) {
        if (cells[i] < 0 || isNA(x[i])) continue;
        const int k = slot(cells[i]);
        const double d = x[i] - mean[k];
        const double d2 = d * d;
        s3[k] += d2 * d;
        s4[k] += d2 * d2;
    }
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
    std::vector<int> count(static_cast<std::size_t>(mesh.marginCellCount()));
    countByMargin(x, mesh, count.data());
    sumByMargin(x, mesh, out);
    for (int i = 0; i < mesh.marginCellCount(); ++i)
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
