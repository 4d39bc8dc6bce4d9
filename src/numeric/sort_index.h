// sort_index.h - the sort index: a permutation of positions split into tie groups, and its kernels.
//
// `Index` is the one way the engine orders observations or elements. It
// never moves data: it holds the positions (`order`) and one mark per
// element (`marks`, 1 on the last element of each group). Sorting by a key
// refines every group on its own and splits it where the key changes, so
// sorts by several keys in turn give a lexicographic order and the groups
// that remain are the runs of tied keys. Missing keys are ordered, never
// dropped: ascending they come first in their group and form one run of
// their own (NA equals NA only); descending they come last.
//
// Invariants: when n > 0 the last element is marked, and the group count
// equals the number of marks. An index built while an error is pending, or
// over nothing, is empty (n = 0, no groups). Every operation returns at once
// while an error is pending.
//
// The kernels below the class work on raw arrays (positions i32, keys and
// values double, marks i16): sorting, selection, shuffling, gather and
// scatter, medians and quantiles of the values some positions pick, and the
// bins of sorted cut points. The sort moves (key, position) pairs, not
// positions that look their keys up, and sorts large runs by radix (linear),
// short ones by quicksort with an explicit stack finished by insertion
// sort; both are stable. Medians and quantiles select instead of sorting.
// Long sorts and reorderings share their work out to the worker pool; the
// result is the same whatever the number of threads. The kernels are
// called from the engine thread only (shuffles draw from the one
// generator, and the sort keeps its scratch space between calls).
#pragma once

#include "core/containers.h"

#include <bit>
#include <cstdint>

class sample;
class Vector;

// Quantile methods of `quantilePosition` and of the plotting positions.
namespace QuantileMethod {
constexpr int Cleveland = 0;
constexpr int Ordinary = 1;
constexpr int VanDerWaerden = 2;
constexpr int Blom = 3;
constexpr int Tukey = 4;
} // namespace QuantileMethod

// Tie modes of `Index::sortByKey`.
namespace TieMode {
constexpr int AsSorted = 0;   // the order the sort leaves: ties keep their earlier order
constexpr int ByPosition = 1; // ascending position within a tie group
constexpr int Random = 2;     // shuffled with the current generator
} // namespace TieMode

class Index {
  public:
    // Order 0 .. n-1, one group; empty when n <= 0 or an error is pending.
    explicit Index(int n);
    // The observations the sample includes, ascending, one group; empty
    // when the sample is null, includes nothing or an error is pending.
    explicit Index(const sample* s);
    Index(const Index& other);
    // Elements first .. first+count-1 of the other index (clipped to it);
    // the group count is the number of marks in that run.
    Index(const Index& other, int first, int count);
    // The positions 0 .. count-1 whose code is 0 or more, ascending. With
    // grouped set: a stable counting sort by code, one group per code that
    // occurs, in ascending code order. Codes must lie below categories; a
    // code at or above it is internal error 500 (empty index).
    Index(const std::int32_t* codes, int count, int categories, int grouped);
    ~Index() = default;
    Index& operator=(const Index&) = delete;

    int size() const { return n_; }
    int groupCount() const { return groups_; }
    int* order() { return order_.items(); }
    const int* order() const { return order_.items(); }
    std::int16_t* marks() { return marks_.items(); }
    const std::int16_t* marks() const { return marks_.items(); }

    // First element of group k; n when k is the group count; -1 beyond.
    int groupStart(int k) const;
    // First element of the group k groups after the group that follows the
    // end of p's group; -1 past the last element.
    int nextGroupStart(int p, int k) const;
    // Last element of group k; -1 when there is none.
    int groupEnd(int k) const;
    // Last element of the group that holds p + 1, then k groups further;
    // -1 when there is none.
    int nextGroupEnd(int p, int k) const;
    // sizes[g] := the size of group g, for every group.
    void groupSizes(int* sizes) const;
    // The tie correction of the rank tests: the sum over the groups of
    // t > 1 elements of t^3 - t.
    double tieCubeSum() const;

    // Refines every group by the keys (one double per position; internal
    // error 500 when null), then applies the tie mode.
    void sortByKey(const double* keys, int descending, int tieMode);
    void sortByVector(const Vector& v, int descending, int tieMode);
    // Sorts inside every group by the vector's values; groups stay as they are.
    void sortWithinGroups(const Vector& v, int descending);
    void orderTiesByObs();
    void shuffleTies();
    // Fills the target's order with this index's order in Siegel-Tukey
    // sequence (lowest, highest, second highest, second lowest, third
    // lowest, ...) and marks every target element; the target's group
    // count is left as it was. Internal error 500 when the sizes differ.
    void siegelTukeyOrder(Index& target) const;

    // Recounts the groups from the marks (after a caller set marks itself).
    void recountGroups();

  private:
    bool allocate(int n);

    int n_ = 0;
    int groups_ = 0;
    Array<int> order_;
    Array<std::int16_t> marks_;
};

// ---- kernels on raw arrays ----

// destination[i] := source[positions[i]] for i < n.
void gatherByIndex(double* destination, const double* source, const int* positions, int n);
// destination[positions[i]] := source[i] for i < n.
void scatterByIndex(double* destination, const double* source, const int* positions, int n);
// Reorders each of the columns (n values each) by the positions, a
// permutation of 0 .. n-1: value i becomes the value at positions[i]
// before. Long columns are gathered on the worker pool through scratch
// space of n values; false with error 4 pending when there is none (the
// columns stay as they were), or at once while an error is pending.
bool reorderByIndex(double* const* columns, int count, const int* positions, int n);
// The bits of a number whose unsigned order is its numeric order, -0 just
// below +0 (not for NA), and the number back from them.
inline std::uint64_t sortableBits(double x) {
    const std::uint64_t b = std::bit_cast<std::uint64_t>(x);
    return (b >> 63) != 0 ? ~b : b | 0x8000000000000000ULL;
}
inline double fromSortableBits(std::uint64_t b) {
    return std::bit_cast<double>((b >> 63) != 0 ? b & 0x7FFFFFFFFFFFFFFFULL : ~b);
}
// Sorts n keys ascending by radix, long runs on the worker pool, through
// scratch space of n keys; false with error 4 pending when there is none,
// or at once while an error is pending.
bool sortKeys(std::uint64_t* keys, int n);
// With flags: order[i] := the next position below end at or after start
// whose flag is not 0, each after the one before; without: order[i] := i.
// Marks all 0, then marks[n-1] := 1. Returns the number of positions filled.
int fillIndexOrder(int* order, std::int16_t* marks, int n, const std::int16_t* flags, int end,
                   int start);
// Marks every i < n-1 whose keys at order[i] and order[i+1] differ (NA
// equals NA only) and is not yet marked; returns the number of new marks.
int markKeyBoundaries(const int* order, std::int16_t* marks, int n, const double* keys);
// sortWithinGroupsByKey, then markKeyBoundaries.
int sortGroupsByKey(int* order, std::int16_t* marks, int n, const double* keys, int descending);
// Sorts every group of two or more elements by key (NA keys first), then
// turns it round when descending (NA keys last); in both directions tied
// keys keep their earlier order.
void sortWithinGroupsByKey(int* order, const std::int16_t* marks, int n, const double* keys,
                           int descending);
void sortGroupsByPosition(int* order, const std::int16_t* marks, int n);
void shuffleGroups(int* order, const std::int16_t* marks, int n);
// Sorts the positions by their keys, NA keys first (in their earlier order).
void indirectSort(int* positions, int n, const double* keys);
// Moves the NA keys to the front and arranges the rest so that the k-th
// smallest non-NA key (k from 0) stands in place k among them, no larger
// key before it and no smaller after it; returns its position, or -1 when
// there are not k+1 non-NA keys.
int indirectSelect(int* positions, int n, const double* keys, int k);
// With the naCount NA positions in front: leaves the k-th and (k+1)-th
// smallest non-NA keys in places k and k+1 after them.
void arrangeForInterpolation(int* positions, int n, const double* keys, int k, int naCount);
// Median of the non-NA values the positions pick; NA when there are none.
// The positions are read, not rearranged.
double indexedMedian(const int* positions, int n, const double* values);
// 1-based order-statistic position of probability p among m values by the
// method (QuantileMethod); internal error 500 and 0 for another method.
double quantilePosition(int method, std::int64_t m, double p);
// Quantile of the non-NA values the positions pick, interpolated between
// neighbouring order statistics; NA when there are none or the position
// falls outside them. The positions are read, not rearranged.
double indexedQuantile(const int* positions, int n, const double* values, int method, double p);
void sortInts(int* a, int n);
void reverseInts(int* a, int n);
// Fisher-Yates with `randomInteger` from the current generator.
void shuffleInts(int* a, int n);
// A uniform integer 0 .. i from the current generator.
int randomInteger(int i);
// 0 for NA; 1 when m is 0; otherwise the number of the bin of x among
// (-inf, c[0]), [c[0], c[1]), ..., [c[m-1], +inf), numbered 1 .. m+1.
std::int32_t classifyByCutPoints(double x, const double* cuts, int m);
// The category of a value among ascending bin edges: 0 for NA, else 1 +
// the number of edges at or below the value (the categorisation mesh's name
// for classifyByCutPoints).
inline std::int32_t findBin(double x, const double* edges, int m) {
    return classifyByCutPoints(x, edges, m);
}
