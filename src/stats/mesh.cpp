// mesh.cpp - the categorisation mesh: dimensions, labels, margins and the categorisation rule.
//
// Cells are numbered in mixed radix, dimension 0 fastest; the margin layout
// uses radix n(d) + 1 with the total at position n(d). Every conversion is
// digit arithmetic on those radices. Distinct values come from one sort of
// the included observations by hashing, then one radix sort of the distinct
// values alone.
#include "stats/mesh.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "workfile/member_list.h"
#include "workfile/series.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <string>

namespace {

constexpr std::int64_t CellLimit = 2147483647;

} // namespace

// ---------------------------------------------------------------------------
// Labels

vstring CategoryLabel::text() const {
    switch (kind) {
    case 0:
        if (isNA(first)) return vstring("NA");
        if (first >= -2147483648.0 && first <= 2147483647.0 && std::floor(first) == first)
            return vstring(intToString(static_cast<int>(first)));
        return vstring(formatNumber(first, -9));
    case 1:
        return vstring(formatNumber(first, -9));
    default: {
        std::string t = "[";
        t += numberToString(first).text();
        t += ", ";
        t += numberToString(second).text();
        t += ")";
        return vstring(t.c_str());
    }
    }
}

// ---------------------------------------------------------------------------
// Construction and queries

Mesh::Mesh(int n) {
    cells_.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
}

Mesh::Mesh(const std::int16_t* flags, int n) {
    cells_.assign(static_cast<std::size_t>(std::max(n, 0)), -1);
    for (int i = 0; i < n; ++i)
        if (flags[i] == 1) cells_[i] = 0;
}

Mesh::Mesh(const sample* s) {
    if (s == nullptr) return;
    const int n = std::max(s->obsCount, 0);
    cells_.assign(static_cast<std::size_t>(n), -1);
    const std::int16_t* flags = s->flags();
    if (flags == nullptr || s->includedCount <= 0) return;
    for (int i = std::max(s->first, 0); i <= s->last && i < n; ++i)
        if (flags[i] == 1) cells_[i] = 0;
}

int Mesh::stride(int d) const {
    std::int64_t s = 1;
    for (int e = 0; e < d; ++e) s *= counts_[e];
    return static_cast<int>(s);
}

int Mesh::marginStride(int d) const {
    std::int64_t s = 1;
    for (int e = 0; e < d; ++e) s *= counts_[e] + 1;
    return static_cast<int>(s);
}

int Mesh::includedCount() const {
    int n = 0;
    for (int c : cells_) n += c >= 0 ? 1 : 0;
    return n;
}

void Mesh::cellCounts(int* out) const {
    std::fill(out, out + cellCount_, 0);
    for (int c : cells_)
        if (c >= 0) ++out[c];
}

void Mesh::categoryCounts(int* out, int d) const {
    const int n = counts_[d], s = stride(d);
    std::fill(out, out + n, 0);
    if (n <= 0) return;
    if (cellCount_ <= obsCount()) {
        // Count the cells first: one division per cell, not per observation.
        std::vector<int> perCell(static_cast<std::size_t>(cellCount_));
        cellCounts(perCell.data());
        for (int c = 0; c < cellCount_; ++c) out[(c / s) % n] += perCell[c];
        return;
    }
    for (int c : cells_)
        if (c >= 0) ++out[(c / s) % n];
}

template <typename Map>
void Mesh::renumber(Map map) {
    // A table of the new number of every cell when there are fewer cells
    // than observations, so the per-observation work is one lookup.
    if (cellCount_ <= obsCount()) {
        std::vector<int> table(static_cast<std::size_t>(cellCount_));
        for (int c = 0; c < cellCount_; ++c) table[c] = map(c);
        for (int& c : cells_)
            if (c >= 0) c = table[c];
        return;
    }
    for (int& c : cells_)
        if (c >= 0) c = map(c);
}

void Mesh::recomputeTotals() {
    std::int64_t cells = 1, margins = 1;
    for (int n : counts_) {
        cells *= n;
        margins *= n + 1;
    }
    cellCount_ = static_cast<std::int32_t>(cells);
    marginCellCount_ = static_cast<std::int32_t>(margins);
}

// ---------------------------------------------------------------------------
// Adding dimensions

bool Mesh::addDimension(int n) {
    if (n < 0) return false;
    if (std::int64_t(cellCount_) * n > CellLimit) return false;
    if (std::int64_t(marginCellCount_) * (n + 1) > CellLimit) return false;
    counts_.push_back(n);
    cellCount_ *= n;
    marginCellCount_ *= n + 1;
    return true;
}

namespace {

// The distinct non-NA values of the included observations: an open
// addressing table from the value's bits to its first-seen number.
class DistinctValues {
  public:
    explicit DistinctValues(int expected) { grow(std::max(64, expected / 8)); }
    int idOf(double x) {
        if (x == 0) x = 0; // -0 and +0 are one value
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
        std::size_t h = hash(bits);
        for (;;) {
            Slot& slot = slots_[h];
            if (slot.id < 0) {
                slot.bits = bits;
                slot.id = static_cast<int>(values_.size());
                values_.push_back(x);
                if (values_.size() * 2 > slots_.size()) grow(slots_.size() * 2);
                return static_cast<int>(values_.size()) - 1;
            }
            if (slot.bits == bits) return slot.id;
            h = (h + 1) & mask_;
        }
    }
    const std::vector<double>& values() const { return values_; }

  private:
    struct Slot {
        std::uint64_t bits = 0;
        int id = -1;
    };
    std::size_t hash(std::uint64_t bits) const {
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> shift_);
    }
    void grow(std::size_t atLeast) {
        std::size_t size = 64;
        int logSize = 6;
        while (size < atLeast) {
            size *= 2;
            ++logSize;
        }
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(size, Slot());
        mask_ = size - 1;
        shift_ = 64 - logSize;
        for (const Slot& s : old) {
            if (s.id < 0) continue;
            std::size_t h = hash(s.bits);
            while (slots_[h].id >= 0) h = (h + 1) & mask_;
            slots_[h] = s;
        }
    }
    std::vector<Slot> slots_;
    std::vector<double> values_;
    std::size_t mask_ = 0;
    int shift_ = 58;
};

} // namespace

void Mesh::addClassifierValues(std::vector<double>& values, const double* x) {
    if (errorPending()) return;
    // One pass numbers the distinct values as they come, one radix sort of
    // the distinct values alone orders them, one pass writes the cells.
    const int n = obsCount();
    std::vector<int> seen;
    std::vector<int> rank;
    std::vector<std::uint64_t> keys;
    try {
        seen.assign(static_cast<std::size_t>(n), -1);
        DistinctValues distinct(n);
        for (int i = 0; i < n; ++i) {
            if (cells_[i] < 0) continue;
            if (!isNA(x[i])) seen[i] = distinct.idOf(x[i]);
        }
        const std::vector<double>& found = distinct.values();
        const int k = static_cast<int>(found.size());
        keys.resize(found.size());
        for (int j = 0; j < k; ++j) keys[j] = sortableBits(found[j]);
        if (!sortKeys(keys.data(), k)) return;
        const int old = cellCount_;
        if (!addDimension(k + 1)) {
            raiseError(err::TooManyCategories);
            return;
        }
        values.assign(static_cast<std::size_t>(k + 1), NA);
        for (int j = 0; j < k; ++j) values[j + 1] = fromSortableBits(keys[j]);
        // The rank of each first-seen number: its value's place in the order.
        rank.resize(found.size());
        for (int j = 0; j < k; ++j) {
            const std::uint64_t b = sortableBits(found[j]);
            rank[j] = static_cast<int>(std::lower_bound(keys.begin(), keys.end(), b) - keys.begin());
        }
        for (int i = 0; i < n; ++i)
            if (seen[i] >= 0) cells_[i] += (rank[seen[i]] + 1) * old;
    } catch (const std::bad_alloc&) {
        raiseErrorIfNone(err::OutOfMemory);
        return;
    }
}

void Mesh::addClassifier(const double* x) {
    std::vector<double> values;
    addClassifierValues(values, x);
}

void Mesh::addBinnedClassifier(const double* x, const double* edges, int m) {
    if (errorPending()) return;
    const int old = cellCount_;
    if (!addDimension(m + 2)) {
        raiseError(err::TooManyCategories);
        return;
    }
    const int n = obsCount();
    for (int i = 0; i < n; ++i)
        if (cells_[i] >= 0) cells_[i] += findBin(x[i], edges, m) * old;
}

void Mesh::addNiceBins(const double* x, int bins, double& start, int& multiplier, int& exponent,
                       int& count) {
    double lo = 0, hi = 0;
    bool any = false;
    for (int i = 0; i < obsCount(); ++i) {
        if (isNA(x[i])) continue;
        if (!any || x[i] < lo) lo = x[i];
        if (!any || x[i] > hi) hi = x[i];
        any = true;
    }
    if (!any || lo == hi) {
        start = any ? lo : 0;
        multiplier = 1;
        exponent = 0;
        count = 1;
    } else {
        const double b = std::max(bins, 1);
        const double range = hi - lo;
        int e = static_cast<int>(std::floor(std::log10(range)));
        double r = range / std::pow(10.0, e);
        int m = 1;
        if (b < 0.2 * r) {
            e += 1;
        } else if (b < 0.5 * r) {
            m = 5;
        } else if (b < r) {
            m = 2;
        } else {
            while (b > r) {
                if (b < 2 * r) break;
                if (b < 5 * r) {
                    e -= 1;
                    m = 5;
                    break;
                }
                if (b < 10 * r) {
                    e -= 1;
                    m = 2;
                    break;
                }
                e -= 1;
                r *= 10;
            }
        }
        const double scale = std::pow(10.0, e);
        start = std::floor(lo / m / scale);
        count = static_cast<int>(std::ceil(hi / m / scale) - start);
        multiplier = m;
        exponent = e;
    }
    std::vector<double> edges(static_cast<std::size_t>(std::max(count, 0)));
    const double scale = std::pow(10.0, exponent);
    for (int i = 0; i < count; ++i) edges[i] = scale * ((i + 1 + start) * multiplier);
    addBinnedClassifier(x, edges.data(), count);
}

void Mesh::addEqualBins(const double* x, double start, double width, int count) {
    std::vector<double> edges(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) edges[i] = start + width * i;
    addBinnedClassifier(x, edges.data(), count);
}

void Mesh::addQuantileClassifier(const double* x, int groups) {
    if (errorPending()) return;
    Index index = cellIndex();
    if (errorPending()) return;
    const int old = cellCount_;
    if (!addDimension(groups + 1)) {
        raiseError(err::TooManyCategories);
        return;
    }
    int* order = index.order();
    const std::int16_t* marks = index.marks();
    sortWithinGroupsByKey(order, marks, index.size(), x, 0);
    int begin = 0;
    for (int i = 0; i < index.size(); ++i) {
        if (marks[i] != 1) continue;
        int na = 0;
        while (begin + na <= i && isNA(x[order[begin + na]])) ++na;
        const int m = i - begin + 1 - na;
        for (int t = 0; t < m; ++t) {
            const int category = static_cast<int>(std::floor(double(t) / m * groups)) + 1;
            cells_[order[begin + na + t]] += category * old;
        }
        begin = i + 1;
    }
}

void Mesh::addCategoryDimension(const int* categories, int n) {
    if (errorPending()) return;
    const int old = cellCount_;
    if (!addDimension(n)) {
        raiseError(err::TooManyCategories);
        return;
    }
    for (int i = 0; i < obsCount(); ++i)
        if (cells_[i] >= 0) cells_[i] += categories[i] * old;
}

void Mesh::addGroupDimension(const std::vector<int>& counts) {
    if (errorPending()) return;
    std::int64_t total = 0;
    for (int c : counts) total += std::max(c, 0);
    if (total != obsCount() || counts.size() >= std::size_t(INT_MAX)) {
        raiseError(err::InternalError);
        return;
    }
    std::vector<int> categories;
    categories.reserve(static_cast<std::size_t>(total));
    for (std::size_t i = 0; i < counts.size(); ++i)
        categories.insert(categories.end(), static_cast<std::size_t>(std::max(counts[i], 0)),
                          static_cast<int>(i) + 1);
    addCategoryDimension(categories.data(), static_cast<int>(counts.size()) + 1);
}

// ---------------------------------------------------------------------------
// Removing

void Mesh::removeDimension(int d) {
    const int s = stride(d), n = counts_[d];
    if (std::int64_t(s) * n > 0) renumber([&](int c) { return c % s + s * (c / (s * n)); });
    counts_.erase(counts_.begin() + d);
    recomputeTotals();
}

void Mesh::removeCategory(int d, int k) {
    const int s = stride(d), n = counts_[d];
    if (std::int64_t(s) * n > 0)
        renumber([&](int c) {
            const int category = (c / s) % n;
            if (category == k) return -1;
            return c % s + s * (category - (category > k ? 1 : 0) + (n - 1) * (c / (s * n)));
        });
    counts_[d] = n - 1;
    recomputeTotals();
}

void Mesh::dropNACategory() {
    naDropped_ = 1;
    const int dims = dimensionCount();
    renumber([&](int c) {
        int rest = c, cell = 0;
        std::int64_t mult = 1;
        for (int d = 0; d < dims; ++d) {
            const int category = rest % counts_[d];
            rest /= counts_[d];
            if (category == 0) return -1;
            cell += static_cast<int>((category - 1) * mult);
            mult *= counts_[d] - 1;
        }
        return cell;
    });
    for (int& n : counts_) n = std::max(n - 1, 0);
    recomputeTotals();
}

// ---------------------------------------------------------------------------
// Sub-tables and the margin layout

int Mesh::subCellCount(const std::int16_t* selection) const {
    std::int64_t n = 1;
    for (int d = 0; d < dimensionCount(); ++d)
        if (selection[d] != 0) n *= counts_[d];
    return static_cast<int>(n);
}

int Mesh::subMarginCellCount(const std::int16_t* selection) const {
    std::int64_t n = 1;
    for (int d = 0; d < dimensionCount(); ++d)
        if (selection[d] != 0) n *= counts_[d] + 1;
    return static_cast<int>(n);
}

int Mesh::freeCellCount(const std::int16_t* a, const std::int16_t* b) const {
    std::int64_t n = 1;
    for (int d = 0; d < dimensionCount(); ++d)
        if (a[d] == 0 && b[d] == 0) n *= counts_[d];
    return static_cast<int>(n);
}

int Mesh::subCellOf(const std::int16_t* selection, int cell) const {
    int result = 0, mult = 1;
    for (int d = 0; d < dimensionCount(); ++d) {
        const int c = cell % counts_[d];
        cell /= counts_[d];
        if (selection[d] != 0) {
            result += c * mult;
            mult *= counts_[d];
        }
    }
    return result;
}

void Mesh::subCellMap(int* out, const std::int16_t* selection) const {
    for (int cell = 0; cell < cellCount_; ++cell) out[cell] = subCellOf(selection, cell);
}

int Mesh::marginCellOf(int cell) const {
    int result = 0, mult = 1;
    for (int d = 0; d < dimensionCount(); ++d) {
        result += (cell % counts_[d]) * mult;
        cell /= counts_[d];
        mult *= counts_[d] + 1;
    }
    return result;
}

int Mesh::marginCellOfSubCell(const std::int16_t* selection, int subCell) const {
    int result = 0, mult = 1;
    for (int d = 0; d < dimensionCount(); ++d) {
        int p = counts_[d];
        if (selection[d] != 0) {
            p = subCell % counts_[d];
            subCell /= counts_[d];
        }
        result += p * mult;
        mult *= counts_[d] + 1;
    }
    return result;
}

int Mesh::marginCellOfCell(const std::int16_t* selection, int cell) const {
    int result = 0, mult = 1;
    for (int d = 0; d < dimensionCount(); ++d) {
        const int c = cell % counts_[d];
        cell /= counts_[d];
        result += (selection[d] != 0 ? c : counts_[d]) * mult;
        mult *= counts_[d] + 1;
    }
    return result;
}

int Mesh::projectMarginCell(const std::int16_t* selection, int marginCell) const {
    int result = 0, mult = 1;
    for (int d = 0; d < dimensionCount(); ++d) {
        int p = marginCell % (counts_[d] + 1);
        marginCell /= counts_[d] + 1;
        if (selection[d] == 0) p = counts_[d];
        result += p * mult;
        mult *= counts_[d] + 1;
    }
    return result;
}

void Mesh::marginCellMembers(std::int16_t* out, int marginCell) const {
    for (int cell = 0; cell < cellCount_; ++cell) {
        int c = cell, m = marginCell;
        std::int16_t member = 1;
        for (int d = 0; d < dimensionCount() && member; ++d) {
            const int category = c % counts_[d], p = m % (counts_[d] + 1);
            c /= counts_[d];
            m /= counts_[d] + 1;
            if (p != counts_[d] && p != category) member = 0;
        }
        out[cell] = member;
    }
}

int Mesh::meetMarginCells(int a, int b) const {
    int result = 0, mult = 1;
    for (int d = 0; d < dimensionCount(); ++d) {
        const int n = counts_[d];
        const int pa = a % (n + 1), pb = b % (n + 1);
        a /= n + 1;
        b /= n + 1;
        int p = pb;
        if (pa != n) {
            if (pb != n && pb != pa) return -1;
            p = pa;
        }
        result += p * mult;
        mult *= n + 1;
    }
    return result;
}

Index Mesh::includedIndex() const {
    return Index(cells_.data(), obsCount(), std::max(cellCount_, 1), 0);
}

Index Mesh::cellIndex() const {
    return Index(cells_.data(), obsCount(), std::max(cellCount_, 1), 1);
}

Index Mesh::subCellIndex(const std::int16_t* selection) const {
    std::vector<int> map(static_cast<std::size_t>(cellCount_));
    subCellMap(map.data(), selection);
    std::vector<int> codes(cells_.size());
    for (std::size_t i = 0; i < cells_.size(); ++i)
        codes[i] = cells_[i] >= 0 ? map[cells_[i]] : -1;
    return Index(codes.data(), obsCount(), std::max(subCellCount(selection), 1), 1);
}

void Mesh::expandToMargins(double* margins, const double* perCell) const {
    for (int cell = 0; cell < cellCount_; ++cell) margins[marginCellOf(cell)] = perCell[cell];
}

void Mesh::expandCountsToMargins(int* margins, const int* perCell) const {
    for (int cell = 0; cell < cellCount_; ++cell) margins[marginCellOf(cell)] = perCell[cell];
}

void Mesh::collapseFromMargins(double* perCell, const double* margins) const {
    for (int cell = 0; cell < cellCount_; ++cell) perCell[cell] = margins[marginCellOf(cell)];
}

void Mesh::collapseCountsFromMargins(int* perCell, const int* margins) const {
    for (int cell = 0; cell < cellCount_; ++cell) perCell[cell] = margins[marginCellOf(cell)];
}

void Mesh::scatterSubCells(const std::int16_t* selection, double* margins,
                           const double* perSubCell, int n) const {
    for (int i = 0; i < n; ++i) margins[marginCellOfSubCell(selection, i)] = perSubCell[i];
}

void Mesh::scatterSubCellCounts(const std::int16_t* selection, int* margins,
                                const int* perSubCell, int n) const {
    for (int i = 0; i < n; ++i) margins[marginCellOfSubCell(selection, i)] = perSubCell[i];
}

void Mesh::gatherSubCells(const std::int16_t* selection, double* perSubCell,
                          const double* margins, int n) const {
    for (int i = 0; i < n; ++i) perSubCell[i] = margins[marginCellOfSubCell(selection, i)];
}

template <typename T, typename Add>
void Mesh::foldMargins(T* margins, T start, Add add) const {
    for (int d = 0; d < dimensionCount(); ++d) {
        const int n = counts_[d];
        const int s = marginStride(d);
        const int run = s * (n + 1);
        for (int base = 0; base < marginCellCount_; base += run)
            for (int j = 0; j < s; ++j) {
                T total = start;
                for (int k = 0; k < n; ++k) total = add(total, margins[base + j + k * s]);
                margins[base + j + n * s] = total;
            }
    }
}

void Mesh::marginSums(double* margins) const {
    foldMargins<double>(margins, NA, [](double total, double v) {
        if (isNA(v)) return total;
        return isNA(total) ? v : total + v;
    });
}

void Mesh::marginCountSums(int* margins) const {
    foldMargins<int>(margins, 0, [](int total, int v) { return total + v; });
}

void Mesh::subCellCounts(int* out, const std::int16_t* selection) const {
    std::vector<int> map(static_cast<std::size_t>(cellCount_));
    subCellMap(map.data(), selection);
    std::fill(out, out + subCellCount(selection), 0);
    for (int c : cells_)
        if (c >= 0) ++out[map[c]];
}

void Mesh::marginCounts(int* out) const {
    std::vector<int> perCell(static_cast<std::size_t>(cellCount_));
    cellCounts(perCell.data());
    std::fill(out, out + marginCellCount_, 0);
    expandCountsToMargins(out, perCell.data());
    marginCountSums(out);
}

template <typename T>
void Mesh::layerSliceOf(T* out, int n, const T* margins, const std::int16_t* selection,
                        int position) const {
    // The free dimensions run over their categories, the first fastest.
    const int dims = dimensionCount();
    std::vector<int> fixed(static_cast<std::size_t>(dims), 0);
    for (int d = 0; d < dims; ++d)
        if (selection[d] != 0) {
            fixed[d] = position % (counts_[d] + 1);
            position /= counts_[d] + 1;
        }
    for (int i = 0; i < n; ++i) {
        int rest = i, m = 0, mult = 1;
        for (int d = 0; d < dims; ++d) {
            int p = fixed[d];
            if (selection[d] == 0) {
                p = counts_[d] > 0 ? rest % counts_[d] : 0;
                rest = counts_[d] > 0 ? rest / counts_[d] : 0;
            }
            m += p * mult;
            mult *= counts_[d] + 1;
        }
        out[i] = margins[m];
    }
}

void Mesh::layerSliceCounts(int* out, int n, const int* margins, const std::int16_t* selection,
                            int position) const {
    layerSliceOf(out, n, margins, selection, position);
}

void Mesh::layerSlice(double* out, int n, const double* margins, const std::int16_t* selection,
                      int position) const {
    layerSliceOf(out, n, margins, selection, position);
}

void Mesh::mixedSliceCounts(int* out, const int* margins, const std::int16_t* a,
                            const std::int16_t* b, int position) const {
    const int dims = dimensionCount();
    std::vector<int> fixed(static_cast<std::size_t>(dims), 0);
    for (int d = 0; d < dims; ++d) {
        if (a[d] != 0 && b[d] != 0) {
            fixed[d] = position % (counts_[d] + 1);
            position /= counts_[d] + 1;
        } else if (a[d] != 0) {
            fixed[d] = counts_[d];
        }
    }
    const int n = freeCellCount(a, b);
    for (int i = 0; i < n; ++i) {
        int rest = i, m = 0, mult = 1;
        for (int d = 0; d < dims; ++d) {
            int p = fixed[d];
            if (a[d] == 0 && b[d] == 0) {
                p = counts_[d] > 0 ? rest % counts_[d] : 0;
                rest = counts_[d] > 0 ? rest / counts_[d] : 0;
            }
            m += p * mult;
            mult *= counts_[d] + 1;
        }
        out[i] = margins[m];
    }
}

// ---------------------------------------------------------------------------
// Independence

void Mesh::expectedCounts(double* out, const std::int16_t* selection) const {
    const int dims = dimensionCount();
    std::vector<int> m(static_cast<std::size_t>(marginCellCount_));
    marginCounts(m.data());
    for (int i = 0; i < marginCellCount_; ++i) out[i] = m[projectMarginCell(selection, i)];
    std::vector<std::int16_t> with(selection, selection + dims);
    for (int t = 0; t < dims; ++t) {
        if (selection[t] != 0) continue;
        with.assign(selection, selection + dims);
        with[t] = 1;
        for (int i = 0; i < marginCellCount_; ++i) {
            if (isNA(out[i])) continue;
            const int base = m[projectMarginCell(selection, i)];
            out[i] = base >= 1 ? out[i] * m[projectMarginCell(with.data(), i)] / base : NA;
        }
    }
}

void Mesh::independenceExpected(double* out, int* nonEmpty) const {
    const double n = includedCount();
    std::fill(out, out + cellCount_, 1.0);
    for (int d = 0; d < dimensionCount(); ++d) {
        std::vector<int> counts(static_cast<std::size_t>(counts_[d]));
        categoryCounts(counts.data(), d);
        nonEmpty[d] = 0;
        for (int c : counts) nonEmpty[d] += c > 0 ? 1 : 0;
        const int s = stride(d);
        for (int cell = 0; cell < cellCount_; ++cell)
            out[cell] *= counts[(cell / s) % counts_[d]] / n;
    }
    for (int cell = 0; cell < cellCount_; ++cell) out[cell] *= n;
}

void Mesh::chiSquareIndependence(double& pearson, double& yates, int& df) const {
    std::vector<int> observed(static_cast<std::size_t>(cellCount_));
    std::vector<double> expected(static_cast<std::size_t>(cellCount_));
    std::vector<int> nonEmpty(static_cast<std::size_t>(dimensionCount()));
    cellCounts(observed.data());
    independenceExpected(expected.data(), nonEmpty.data());
    pearson = 0;
    yates = 0;
    for (int cell = 0; cell < cellCount_; ++cell) {
        const double e = expected[cell];
        if (!(e > 0)) continue;
        const double diff = observed[cell] - e;
        pearson += diff * diff / e;
        const double corrected = std::fabs(diff) - 0.5;
        yates += corrected * corrected / e;
    }
    df = 1;
    for (int k : nonEmpty) df *= k - 1;
}

void Mesh::marginCellOrder(int* out) const {
    const int dims = dimensionCount();
    std::vector<std::int16_t> flags(static_cast<std::size_t>(std::max(dims, 1)), 0);
    int w = 0;
    for (int k = 0; k <= dims; ++k) {
        setFirstFlags(flags.data(), dims, k);
        do {
            const int n = subCellCount(flags.data());
            for (int i = 0; i < n; ++i) out[w++] = marginCellOfSubCell(flags.data(), i);
        } while (k > 0 && nextFlagCombination(flags.data(), dims) != 0);
    }
}

void setFirstFlags(std::int16_t* flags, int n, int k) {
    for (int i = 0; i < n; ++i) flags[i] = i < k ? 1 : 0;
}

int nextFlagCombination(std::int16_t* flags, int n) {
    // The last 1 that has a 0 after it moves one place on; the ones after it
    // gather right behind it.
    int ones = 0;
    for (int i = n - 1; i >= 0; --i) {
        if (flags[i] == 0) continue;
        if (i + 1 < n && flags[i + 1] == 0) {
            flags[i] = 0;
            for (int j = i + 1; j < n; ++j) flags[j] = j <= i + 1 + ones ? 1 : 0;
            return 1;
        }
        ++ones;
    }
    std::fill(flags, flags + n, 0);
    return 0;
}

// ---------------------------------------------------------------------------
// The size question

bool Mesh::confirmCellCount(int threshold, int secondThreshold, const char* caption) const {
    if (errorPending()) return false;
    if (cellCount_ <= threshold) return true;
    if (programRunning()) {
        raiseError(err::TooManyUniqueObservations);
        return false;
    }
    std::string text = caption;
    text += " contains " + std::to_string(cellCount_) +
            " unique observations. Do you wish to continue?";
    if (askQuestion("YNQuestion", vstring(text.c_str())) == 7) {
        raiseError(err::SilentStop);
        return false;
    }
    if (cellCount_ > secondThreshold) {
        const char* again = "This procedure may take considerable time. Are your REALLY sure you "
                            "wish to continue?";
        if (askQuestion("YNQuestion", vstring(again)) == 7) {
            raiseError(err::SilentStop);
            return false;
        }
    }
    return !errorPending();
}

// ---------------------------------------------------------------------------
// LabeledMesh

int LabeledMesh::labelOffset(int d) const {
    int offset = 0;
    for (int e = 0; e < d; ++e) offset += counts_[e];
    return offset;
}

void LabeledMesh::addClassifier(const double* x, const vstring& name) {
    if (errorPending()) return;
    std::vector<double> values;
    Mesh::addClassifierValues(values, x);
    if (errorPending()) return;
    bool whole = true;
    for (double v : values)
        if (!isNA(v) && std::floor(v) != v) whole = false;
    names_.push_back(name);
    for (double v : values) labels_.push_back(CategoryLabel{whole ? 0 : 1, v, NA});
}

void LabeledMesh::addBinnedClassifier(const double* x, int bins, const vstring& name) {
    if (errorPending()) return;
    double start = 0;
    int multiplier = 1, exponent = 0, count = 0;
    Mesh::addNiceBins(x, bins, start, multiplier, exponent, count);
    names_.push_back(name);
    labels_.push_back(CategoryLabel{1, NA, NA});
    const double scale = std::pow(10.0, exponent);
    for (int i = 0; i <= count; ++i)
        labels_.push_back(CategoryLabel{2, scale * ((start + i) * multiplier),
                                        scale * ((start + i + 1) * multiplier)});
}

void LabeledMesh::addGroupDimension(const std::vector<int>& counts, const vstring& name) {
    if (errorPending()) return;
    Mesh::addGroupDimension(counts);
    if (errorPending()) return;
    names_.push_back(name);
    labels_.push_back(CategoryLabel{0, NA, NA});
    for (std::size_t i = 0; i < counts.size(); ++i)
        labels_.push_back(CategoryLabel{0, double(i + 1), NA});
}

void LabeledMesh::removeLabelsOf(int d) {
    const int offset = labelOffset(d);
    labels_.erase(labels_.begin() + offset, labels_.begin() + offset + counts_[d]);
}

void LabeledMesh::removeDimension(int d) {
    removeLabelsOf(d);
    names_.erase(names_.begin() + d);
    Mesh::removeDimension(d);
}

void LabeledMesh::removeCategory(int d, int k) {
    labels_.erase(labels_.begin() + labelOffset(d) + k);
    Mesh::removeCategory(d, k);
}

void LabeledMesh::dropNACategory() {
    for (int d = dimensionCount() - 1; d >= 0; --d)
        if (counts_[d] > 0) labels_.erase(labels_.begin() + labelOffset(d));
    Mesh::dropNACategory();
}

void LabeledMesh::removeEmptyCategories() {
    for (int d = 0; d < dimensionCount(); ++d) {
        std::vector<int> counts(static_cast<std::size_t>(counts_[d]));
        categoryCounts(counts.data(), d);
        for (int k = counts_[d] - 1; k >= 0; --k)
            if (counts[k] == 0) removeCategory(d, k);
    }
}

void LabeledMesh::removeCategoriesWithoutValues(const double* values) {
    for (int d = 0; d < dimensionCount(); ++d) {
        std::vector<int> counts(static_cast<std::size_t>(counts_[d]));
        countByCategory(values, *this, d, counts.data());
        for (int k = counts_[d] - 1; k >= 0; --k)
            if (counts[k] == 0) removeCategory(d, k);
    }
}

// ---------------------------------------------------------------------------
// The categorisation rule

const double* valuesOver(const series& x, int n, std::vector<double>& store) {
    if (x.observationCount() >= n) return x.values();
    store.assign(static_cast<std::size_t>(std::max(n, 0)), NA);
    const int m = std::min(n, x.observationCount());
    if (m > 0) std::copy(x.values(), x.values() + m, store.begin());
    return store.data();
}

std::string addGroupClassifiers(const var_list& group, int n, CategorizationRequest& request,
                                std::vector<std::vector<double>>& stores) {
    stores.assign(static_cast<std::size_t>(std::max(group.count(), 0)), {});
    std::string names;
    for (int i = 0; i < group.count(); ++i) {
        const auto* member = dynamic_cast<const series*>(group.memberAt(i));
        if (member == nullptr) {
            raiseError(err::InternalError);
            return std::string();
        }
        request.classifiers.push_back(valuesOver(*member, n, stores[static_cast<std::size_t>(i)]));
        const vstring name = group.memberName(i);
        request.names.push_back(name);
        if (!names.empty()) names += " and ";
        names += name.text();
    }
    return names;
}

void categorizeClassifiers(LabeledMesh& mesh, const CategorizationRequest& request) {
    if (errorPending()) return;
    const double n = mesh.includedCount();
    for (std::size_t i = 0; i < request.classifiers.size(); ++i) {
        if (pumpMessages() != 0) return;
        mesh.addClassifier(request.classifiers[i], request.names[i]);
        if (pumpMessages() != 0) return;
        const int d = mesh.dimensionCount() - 1;
        const int c = mesh.categoryCount(d);
        const bool tooMany = request.maxValuesApplies && request.maxValues < c;
        const bool tooThin = request.minAverageApplies && !(n / c >= request.minAverage);
        if (tooMany || tooThin) {
            mesh.removeDimension(d);
            mesh.addBinnedClassifier(request.classifiers[i], request.bins, request.names[i]);
            if (errorPending()) return;
        }
    }
    if (!request.keepNA) mesh.dropNACategory();
    if (mesh.includedCount() == 0) {
        raiseError(err::InsufficientObservations);
        return;
    }
    mesh.removeEmptyCategories();
}
