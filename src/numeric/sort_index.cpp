// sort_index.cpp - the sort index and its kernels: sorts, selection, medians, quantiles.
//
// The sort of a run of positions by key puts the NA keys first, in their
// earlier order, and sorts the rest as (key, position) pairs, so that the
// comparisons read contiguous memory instead of looking keys up at random.
// Runs longer than RadixMinimum go through a radix sort on the keys' bits
// mapped to unsigned order, in passes of 8 bits from the lowest digit up (a
// digit every key shares is skipped); a run of 65,536 or more is first split
// by its two highest varying digits, so that the lower passes work on
// pieces that stay in the cache. The split and the pieces run on the worker
// pool (chunks of the run count and move their keys to starts worked out
// per chunk, groups of pieces sort on their own), and so do the passes
// that map keys, turn runs round and mark key changes; a stable sort has
// one result, so it is the same whatever the number of threads. Shorter
// runs go
// through quicksort with median-of-three pivots and an explicit stack (the
// larger part is pushed, so the stack depth stays below 64), finished by
// insertion sort on runs of at most eight elements; ties are broken by the
// place before the sort. Both sorts are therefore stable, and so is the
// descending order (each sorted group is turned round, then every run of
// ties back): tied keys keep the order they had, whichever the direction.
// Both treat -0 and +0 as one key, as the group boundaries do.
//
// Medians and quantiles select: a deterministic sample of the values (a
// stride over the positions, so the random stream is not touched) brackets
// the wanted order statistics, one pass counts the values below the bracket
// and copies those inside it, and a selection over the copies finishes.
// When the bracket misses (an unlucky sample, heavy ties) the selection
// runs over every value instead, so the answer never depends on the sample.
#include "numeric/sort_index.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/flag_array.h"
#include "numeric/matrix.h"
#include "numeric/random.h"
#include "platform/worker_pool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Sorting

// A position with its key and its place before the sort; the place breaks
// ties, which makes the quicksort stable like the radix sort.
struct KeyedPosition {
    double key;
    int position;
    int place;
};

constexpr int InsertionMaximum = 8; // r - l below this: insertion sort
constexpr int RadixMinimum = 1024;

// Quicksort of a[0..n-1] by less(x, y), explicit stack, insertion sort on
// short ranges.
template <class T, class Less> void quickSort(T* a, int n, Less less) {
    if (n < 2) return;
    struct Range {
        int l, r;
    };
    Range stack[64];
    int top = 0;
    int l = 0, r = n - 1;
    for (;;) {
        if (r - l < InsertionMaximum) {
            for (int k = l + 1; k <= r; ++k) {
                T v = a[k];
                int i = k - 1;
                for (; i >= l && less(v, a[i]); --i)
                    a[i + 1] = a[i];
                a[i + 1] = v;
            }
            if (top == 0) return;
            --top;
            l = stack[top].l;
            r = stack[top].r;
            continue;
        }
        std::swap(a[l], a[l + 2]);
        std::swap(a[l + (r - l) / 2], a[l + 1]);
        if (less(a[r], a[l + 1])) std::swap(a[l + 1], a[r]);
        if (less(a[r], a[l])) std::swap(a[l], a[r]);
        if (less(a[l], a[l + 1])) std::swap(a[l + 1], a[l]);
        // Now a[l + 1] <= pivot = a[l] <= a[r]: both ends stop the scans.
        const T pivot = a[l];
        int i = l + 1, j = r;
        for (;;) {
            do
                ++i;
            while (less(a[i], pivot));
            do
                --j;
            while (less(pivot, a[j]));
            if (j < i) break;
            std::swap(a[i], a[j]);
        }
        // The pivot goes between the parts: l..j-1 <= pivot <= j+1..r.
        std::swap(a[l], a[j]);
        if (r - j >= j - l) {
            stack[top++] = {j + 1, r};
            r = j - 1;
        } else {
            stack[top++] = {l, j - 1};
            l = j + 1;
        }
    }
}

inline bool keyLess(const KeyedPosition& x, const KeyedPosition& y) {
    return x.key < y.key || (x.key == y.key && x.place < y.place);
}

// The bits of a double mapped so that unsigned order is numeric order; -0
// maps as +0, and every NA to 0, below every finite number (whose mapped
// bits are at least those of -DBL_MAX, 0x0010...).
inline std::uint64_t orderedBits(double x) {
    if (isNA(x)) return 0;
    if (x == 0) x = 0;
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return (b >> 63) != 0 ? ~b : b | 0x8000000000000000ULL;
}

// Scratch space of the radix sort: two key arrays, one position array and
// the bucket starts of the split. Space for up to RetainedScratch elements
// is kept between sorts (20 bytes an element, and 4.25 MB of bucket starts
// once a run has been split), so that repeated sorts of a workfile's
// observations do not pay for fresh pages each time; a larger sort takes
// space for itself only.
constexpr std::size_t RetainedScratch = std::size_t(1) << 20;

// Buckets of the split of a long run by its two highest varying digits.
constexpr int SplitBuckets = 1 << 16;
// The split counts and moves the run in at most this many chunks (one a
// thread), one row of bucket starts each.
constexpr int SplitChunks = 16;
// The pieces of a split are sorted in about this many groups of buckets
// holding similar numbers of elements.
constexpr int PieceGroups = 64;
// Elements of a chunk of the passes the worker pool runs: a run up to this
// long sorts on the calling thread alone.
constexpr int ParallelGrain = 1 << 16;

struct RadixScratch {
    std::unique_ptr<std::uint64_t[]> keys1, keys2;
    std::unique_ptr<int[]> positions;
    // SplitChunks rows of SplitBuckets, then SplitBuckets + 1 piece starts;
    // made on first use.
    std::unique_ptr<std::uint32_t[]> starts;
    std::size_t capacity = 0;

    std::uint32_t* splitStarts() {
        if (!starts)
            starts.reset(new (std::nothrow)
                             std::uint32_t[std::size_t(SplitChunks + 1) * SplitBuckets + 1]);
        return starts.get();
    }

    // Space for n elements: both key arrays, and the positions when asked.
    bool reserve(std::size_t n, bool withPositions) {
        if (n <= capacity && (positions || !withPositions)) return true;
        release();
        keys1.reset(new (std::nothrow) std::uint64_t[n]);
        keys2.reset(new (std::nothrow) std::uint64_t[n]);
        if (withPositions) positions.reset(new (std::nothrow) int[n]);
        capacity = keys1 && keys2 && (positions || !withPositions) ? n : 0;
        if (capacity == 0) release();
        return capacity != 0;
    }
    void release() {
        keys1.reset();
        keys2.reset();
        positions.reset();
        capacity = 0;
    }
};

RadixScratch retainedScratch;

// The scratch space for a sort of n elements: the retained space up to
// RetainedScratch, else `own`, which the caller keeps for as long as it
// reads the sorted keys the sort leaves there.
RadixScratch& scratchFor(int n, RadixScratch& own) {
    return std::size_t(n) <= RetainedScratch ? retainedScratch : own;
}

// Reserves the scratch space for n elements (the retained space always
// with positions, so that it serves every later sort); false with error 4
// pending.
bool reserveScratch(RadixScratch& scratch, int n, bool withPositions) {
    if (scratch.reserve(std::size_t(n), withPositions || &scratch == &retainedScratch))
        return true;
    raiseErrorIfNone(err::OutOfMemory);
    return false;
}

constexpr int RadixBits = 8, RadixBuckets = 1 << RadixBits, RadixDigits = 8;
// Runs at least this long are split by their two highest varying digits
// first, so that the passes over the lower digits work on pieces that stay
// in the cache.
constexpr int SplitMinimum = 1 << 16;
// Pieces at most this long are finished by insertion sort.
constexpr int InsertionPiece = 48;

using DigitCounts = std::uint32_t[RadixDigits][RadixBuckets];

inline int digitOf(std::uint64_t key, int d) {
    return int((key >> (RadixBits * d)) & (RadixBuckets - 1));
}

// The bits some keys have and others lack: the union and the intersection
// of a run's keys.
struct KeyBits {
    std::uint64_t any = 0;
    std::uint64_t all = ~std::uint64_t(0);
    void add(std::uint64_t key) {
        any |= key;
        all &= key;
    }
    std::uint64_t varying() const { return any & ~all; }
};

KeyBits joinKeyBits(KeyBits a, const KeyBits& b) {
    a.any |= b.any;
    a.all &= b.all;
    return a;
}

// The highest digit in which keys differ; -1 when they are all equal.
int highestVaryingDigit(std::uint64_t varying) {
    for (int d = RadixDigits - 1; d >= 0; --d)
        if (digitOf(varying, d) != 0) return d;
    return -1;
}

// Stable LSD passes over digits 0 .. digits-1 (counts h, not yet summed),
// from the A arrays into the B arrays and back; a digit every key shares is
// skipped. The positions move with the keys when WithPositions is set. True
// when the result ends in the B arrays.
template <bool WithPositions>
bool lsdPasses(std::uint64_t* keyA, int* posA, std::uint64_t* keyB, int* posB, int n, int digits,
               DigitCounts& h) {
    bool inB = false;
    for (int d = 0; d < digits; ++d) {
        std::uint32_t* hd = h[d];
        bool trivial = false;
        std::uint32_t sum = 0;
        for (int b = 0; b < RadixBuckets; ++b) {
            const std::uint32_t c = hd[b];
            if (c == std::uint32_t(n)) trivial = true;
            hd[b] = sum;
            sum += c;
        }
        if (trivial) continue;
        for (int i = 0; i < n; ++i) {
            const std::uint64_t key = keyA[i];
            const std::uint32_t j = hd[digitOf(key, d)]++;
            keyB[j] = key;
            if constexpr (WithPositions) posB[j] = posA[i];
        }
        std::swap(keyA, keyB);
        std::swap(posA, posB);
        inB = !inB;
    }
    return inB;
}

// Sorts a piece of a split by its digits below `digits` (the ones above
// are shared), from the A arrays, leaving it sorted in the B arrays: short
// pieces by insertion, the others by LSD passes.
template <bool WithPositions>
void sortPieceInto(std::uint64_t* keyA, int* posA, std::uint64_t* keyB, int* posB, int m,
                   int digits) {
    bool inB = false;
    if (m <= InsertionPiece) {
        for (int k = 1; k < m; ++k) {
            const std::uint64_t key = keyA[k];
            int pos = 0;
            if constexpr (WithPositions) pos = posA[k];
            int i = k - 1;
            for (; i >= 0 && keyA[i] > key; --i) {
                keyA[i + 1] = keyA[i];
                if constexpr (WithPositions) posA[i + 1] = posA[i];
            }
            keyA[i + 1] = key;
            if constexpr (WithPositions) posA[i + 1] = pos;
        }
    } else {
        DigitCounts h = {};
        for (int i = 0; i < m; ++i)
            for (int d = 0; d < digits; ++d)
                ++h[d][digitOf(keyA[i], d)];
        inB = lsdPasses<WithPositions>(keyA, posA, keyB, posB, m, digits, h);
    }
    if (!inB) {
        std::memcpy(keyB, keyA, std::size_t(m) * sizeof(std::uint64_t));
        if constexpr (WithPositions) std::memcpy(posB, posA, std::size_t(m) * sizeof(int));
    }
}

// Stable radix sort of the keys in keyA (with the positions in posA when
// WithPositions is set), in passes of 8 bits (256 buckets keep the
// scatter's write streams few); keyB and posB are scratch of n elements,
// and `starts` the split's bucket starts (needed from SplitMinimum keys).
// A long run is first split by its two highest varying digits into 65,536
// pieces, each then sorted by the digits below them, in the cache. The
// split counts and moves the run chunk by chunk and the pieces are sorted
// group by group on the worker pool; the order is the one stable order of
// the keys whatever the number of threads. True when the result ends in
// the B arrays (only for runs not split).
template <bool WithPositions>
bool sortMappedKeys(std::uint64_t* keyA, int* posA, std::uint64_t* keyB, int* posB, int n,
                    std::uint64_t varying, std::uint32_t* starts) {
    const int top = highestVaryingDigit(varying);
    if (top < 0) return false; // all keys equal: the order stays
    if (n < SplitMinimum || top <= 1) {
        DigitCounts h = {};
        for (int i = 0; i < n; ++i)
            for (int d = 0; d <= top; ++d)
                ++h[d][digitOf(keyA[i], d)];
        return lsdPasses<WithPositions>(keyA, posA, keyB, posB, n, top + 1, h);
    }
    // Split by the two highest varying digits (16 bits) into keyB / posB:
    // chunk c counts its keys into row c, the rows become each chunk's
    // starts in every bucket, and each chunk moves its keys to its starts.
    const int shift = RadixBits * (top - 1);
    const auto bucketOf = [shift](std::uint64_t key) {
        return std::size_t((key >> shift) & (SplitBuckets - 1));
    };
    // As many chunks as threads (up to SplitChunks): the order is the one
    // stable order whatever the chunks, and each chunk's row of starts costs
    // a pass over SplitBuckets counts.
    const std::size_t count = std::size_t(n);
    const std::size_t ways =
        std::clamp<std::size_t>(platform::workerCount(), 1, std::size_t(SplitChunks));
    const std::size_t grain = std::max<std::size_t>(ParallelGrain, (count + ways - 1) / ways);
    const std::size_t chunks = platform::chunkCount(count, grain);
    std::uint32_t* rows = starts;
    std::uint32_t* pieceStart = starts + std::size_t(SplitChunks) * SplitBuckets;
    // The bodies take copies of the pointers, so that their stores are not
    // taken to change them.
    platform::parallelFor(count, grain, [=](std::size_t begin, std::size_t end) {
        std::uint32_t* row = rows + begin / grain * SplitBuckets;
        std::fill(row, row + SplitBuckets, 0);
        for (std::size_t i = begin; i < end; ++i)
            ++row[bucketOf(keyA[i])];
    });
    constexpr std::size_t BucketGrain = 4096;
    platform::parallelFor(SplitBuckets, BucketGrain, [=](std::size_t begin, std::size_t end) {
        for (std::size_t b = begin; b < end; ++b) {
            std::uint32_t total = 0;
            for (std::size_t c = 0; c < chunks; ++c)
                total += rows[c * SplitBuckets + b];
            pieceStart[b + 1] = total;
        }
    });
    pieceStart[0] = 0;
    for (std::size_t b = 0; b < SplitBuckets; ++b)
        pieceStart[b + 1] += pieceStart[b];
    platform::parallelFor(SplitBuckets, BucketGrain, [=](std::size_t begin, std::size_t end) {
        for (std::size_t b = begin; b < end; ++b) {
            std::uint32_t next = pieceStart[b];
            for (std::size_t c = 0; c < chunks; ++c) {
                const std::uint32_t here = rows[c * SplitBuckets + b];
                rows[c * SplitBuckets + b] = next;
                next += here;
            }
        }
    });
    platform::parallelFor(count, grain, [=](std::size_t begin, std::size_t end) {
        std::uint32_t* row = rows + begin / grain * SplitBuckets;
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint32_t j = row[bucketOf(keyA[i])]++;
            keyB[j] = keyA[i];
            if constexpr (WithPositions) posB[j] = posA[i];
        }
    });
    // Each piece by the digits below, from its part of keyB / posB into its
    // part of keyA / posA, in groups of buckets of about n / PieceGroups
    // elements (a group closes once it holds that many).
    int cut[PieceGroups + 2];
    int groups = 0;
    cut[0] = 0;
    const std::uint32_t target = std::uint32_t(std::max(1, n / PieceGroups));
    for (int b = 0; b < SplitBuckets; ++b)
        if (pieceStart[b + 1] - pieceStart[cut[groups]] >= target) cut[++groups] = b + 1;
    if (cut[groups] < SplitBuckets) cut[++groups] = SplitBuckets;
    platform::parallelChunks(std::size_t(groups), [=, &cut](std::size_t g) {
        for (int b = cut[g]; b < cut[g + 1]; ++b) {
            const std::uint32_t first = pieceStart[b];
            const int m = int(pieceStart[b + 1] - first);
            if (m > 0)
                sortPieceInto<WithPositions>(keyB + first, WithPositions ? posB + first : nullptr,
                                             keyA + first, WithPositions ? posA + first : nullptr,
                                             m, top - 1);
        }
    });
    return false;
}

// Stable radix sort of positions[0..n-1] by their keys, NA keys first
// (sortMappedKeys). Returns the sorted mapped keys (in the scratch space,
// valid until its next sort or its end), or null with error 4 pending.
std::uint64_t* radixSortPositions(int* positions, int n, const double* keys,
                                  RadixScratch& scratch) {
    if (!reserveScratch(scratch, n, true)) return nullptr;
    std::uint32_t* starts = nullptr;
    if (n >= SplitMinimum && (starts = scratch.splitStarts()) == nullptr) {
        raiseErrorIfNone(err::OutOfMemory);
        return nullptr;
    }
    std::uint64_t* k1 = scratch.keys1.get();
    std::uint64_t* k2 = scratch.keys2.get();
    int* p2 = scratch.positions.get();
    const KeyBits bits = platform::parallelReduce(
        std::size_t(n), ParallelGrain, KeyBits{},
        [k1, positions, keys](std::size_t begin, std::size_t end) {
            KeyBits part;
            for (std::size_t i = begin; i < end; ++i) {
                const std::uint64_t b = orderedBits(keys[positions[i]]);
                k1[i] = b;
                part.add(b);
            }
            return part;
        },
        joinKeyBits);
    if (!sortMappedKeys<true>(k1, positions, k2, p2, n, bits.varying(), starts)) return k1;
    std::memcpy(positions, p2, std::size_t(n) * sizeof(int));
    return k2;
}

// Sorts a short run (below RadixMinimum): NA keys to the front in their
// order, then the rest as pairs by quicksort.
void sortShortRun(int* positions, int n, const double* keys) {
    KeyedPosition pairs[RadixMinimum];
    int w = 0, m = 0;
    for (int i = 0; i < n; ++i)
        if (isNA(keys[positions[i]]))
            positions[w++] = positions[i];
        else {
            const double k = keys[positions[i]];
            pairs[m] = {k == 0 ? 0.0 : k, positions[i], m};
            ++m;
        }
    quickSort(pairs, m, keyLess);
    for (int i = 0; i < m; ++i)
        positions[w + i] = pairs[i].position;
}

// Moves the positions with NA keys to the front in their order; returns
// how many there are. The others keep their relative order too.
int partitionNA(int* positions, int n, const double* keys) {
    int w = 0;
    for (int i = 0; i < n; ++i)
        if (isNA(keys[positions[i]])) {
            const int p = positions[i];
            std::memmove(positions + w + 1, positions + w, std::size_t(i - w) * sizeof(int));
            positions[w++] = p;
        }
    return w;
}

// partitionNA without the quadratic worst case: one scratch pass.
int partitionNAStable(int* positions, int n, const double* keys) {
    int naCount = 0;
    for (int i = 0; i < n; ++i)
        naCount += isNA(keys[positions[i]]) ? 1 : 0;
    if (naCount == 0 || naCount == n) return naCount;
    if (naCount <= 8) return partitionNA(positions, n, keys);
    std::vector<int> rest;
    try {
        rest.reserve(std::size_t(n - naCount));
    } catch (const std::bad_alloc&) {
        raiseErrorIfNone(err::OutOfMemory);
        return 0;
    }
    int w = 0;
    for (int i = 0; i < n; ++i) {
        const int p = positions[i];
        if (isNA(keys[p]))
            positions[w++] = p;
        else
            rest.push_back(p);
    }
    std::memcpy(positions + w, rest.data(), rest.size() * sizeof(int));
    return naCount;
}

// Turns a sorted run round, then each run of tied keys back, so that the
// descending order keeps ties in their earlier order as the ascending one does.
void reverseKeepingTies(int* positions, int n, const double* keys) {
    std::reverse(positions, positions + n);
    int start = 0;
    for (int i = 1; i <= n; ++i)
        if (i == n || !naEqual(keys[positions[i]], keys[positions[start]])) {
            std::reverse(positions + start, positions + i);
            start = i;
        }
}

// Sorts one group and marks where its key changes (a mark already set
// stays); returns the number of new marks. A long group reads the key
// changes off the sorted keys the radix sort leaves, so the keys are not
// looked up again in the new, scattered order.
int sortAndMarkGroup(int* positions, std::int16_t* marks, int n, const double* keys,
                     int descending) {
    if (n < RadixMinimum) {
        sortShortRun(positions, n, keys);
        if (descending) reverseKeepingTies(positions, n, keys);
        return markKeyBoundaries(positions, marks, n, keys);
    }
    RadixScratch own;
    std::uint64_t* sorted = radixSortPositions(positions, n, keys, scratchFor(n, own));
    if (sorted == nullptr) return 0;
    if (descending) {
        // The whole run turned round, then each run of tied keys back; a
        // chunk turns the runs that start in it.
        const std::size_t count = std::size_t(n);
        platform::parallelFor(count / 2, ParallelGrain, [=](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                std::swap(positions[i], positions[count - 1 - i]);
                std::swap(sorted[i], sorted[count - 1 - i]);
            }
        });
        platform::parallelFor(count, ParallelGrain, [=](std::size_t begin, std::size_t end) {
            std::size_t i = begin;
            while (i > 0 && i < end && sorted[i] == sorted[i - 1])
                ++i;
            while (i < end) {
                std::size_t j = i + 1;
                while (j < count && sorted[j] == sorted[i])
                    ++j;
                std::reverse(positions + i, positions + j);
                i = j;
            }
        });
    }
    return platform::parallelReduce(
        std::size_t(n - 1), ParallelGrain, 0,
        [marks, sorted](std::size_t begin, std::size_t end) {
            int added = 0;
            for (std::size_t i = begin; i < end; ++i)
                if (marks[i] == 0 && sorted[i] != sorted[i + 1]) {
                    marks[i] = 1;
                    ++added;
                }
            return added;
        },
        [](int a, int b) { return a + b; });
}

// Calls f(first, count) for every group of two or more elements.
template <class F> void forEachGroup(const std::int16_t* marks, int n, F&& f) {
    int start = 0;
    for (int i = 0; i < n; ++i)
        if (marks[i] != 0 || i == n - 1) {
            if (i > start) f(start, i - start + 1);
            start = i + 1;
        }
}

// ---------------------------------------------------------------------------
// Selection over the values some positions pick

// The k-th smallest (k from 0) of the m non-NA values some positions pick,
// and the (k+1)-th when k + 1 < m.
struct Selected {
    std::int64_t m = 0;
    std::int64_t k = -1; // -1: kOf wanted none
    double lower = 0;
    double upper = 0;
};

bool gatherNonNA(const int* positions, int n, const double* values, std::vector<double>& out) {
    try {
        out.clear();
        out.reserve(std::size_t(n));
    } catch (const std::bad_alloc&) {
        raiseErrorIfNone(err::OutOfMemory);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const double v = values[positions[i]];
        if (!isNA(v)) out.push_back(v);
    }
    return true;
}

// Selects within v, whose first smallest value has rank `offset` among all.
void selectIn(std::vector<double>& v, std::int64_t offset, Selected& s) {
    const std::size_t j = std::size_t(s.k - offset);
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(j), v.end());
    s.lower = v[j];
    if (s.k + 1 < s.m) s.upper = *std::min_element(v.begin() + std::ptrdiff_t(j) + 1, v.end());
}

template <class KOf>
bool selectFromAll(const int* positions, int n, const double* values, KOf& kOf, Selected& s) {
    std::vector<double> all;
    if (!gatherNonNA(positions, n, values, all)) return false;
    s.m = std::int64_t(all.size());
    s.k = kOf(s.m);
    if (s.k >= 0) selectIn(all, 0, s);
    return true;
}

constexpr int SampleSize = 8192;
constexpr int DirectMaximum = 4 * SampleSize;

// kOf(m) gives the wanted k for m non-NA values (or -1 for none). The count
// m is found in the same pass that brackets the order statistics.
template <class KOf>
bool selectOrderStatistic(const int* positions, int n, const double* values, KOf kOf, Selected& s) {
    if (n <= DirectMaximum) return selectFromAll(positions, n, values, kOf, s);
    // A sample at a fixed stride: its NA share estimates m, its order the
    // value at the wanted fraction.
    std::vector<double> picked;
    std::vector<double> inside;
    try {
        picked.reserve(SampleSize);
    } catch (const std::bad_alloc&) {
        raiseErrorIfNone(err::OutOfMemory);
        return false;
    }
    for (int j = 0; j < SampleSize; ++j) {
        const double v = values[positions[std::int64_t(j) * n / SampleSize]];
        if (!isNA(v)) picked.push_back(v);
    }
    if (picked.size() < 64) return selectFromAll(positions, n, values, kOf, s);
    const std::int64_t mGuess = std::int64_t(picked.size()) * n / SampleSize;
    const std::int64_t kGuess = kOf(mGuess);
    if (kGuess < 0) return selectFromAll(positions, n, values, kOf, s);
    std::sort(picked.begin(), picked.end());
    const double size = double(picked.size());
    const double q = double(kGuess) / double(std::max<std::int64_t>(mGuess - 1, 1));
    const double centre = q * (size - 1);
    const double margin = 3.5 * std::sqrt(size * std::max(q * (1 - q), 0.01)) + 4;
    const double lo = centre - margin <= 0 ? -HUGE_VAL : picked[std::size_t(centre - margin)];
    const double hi =
        centre + margin + 1 >= size - 1 ? HUGE_VAL : picked[std::size_t(centre + margin + 1)];
    // Room for four times the share of values the bracket should catch.
    const std::size_t limit =
        std::size_t(std::min<double>(double(n), 4 * (2 * margin + 2) / size * double(n) + 1024));
    try {
        inside.resize(limit + 1);
    } catch (const std::bad_alloc&) {
        raiseErrorIfNone(err::OutOfMemory);
        return false;
    }
    std::int64_t below = 0, missing = 0;
    std::size_t count = 0;
    double* in = inside.data();
    // Branch-free: a value is always written and kept only when inside.
    for (int i = 0; i < n; ++i) {
        const double v = values[positions[i]];
        const bool na = isNA(v);
        missing += na;
        below += !na & (v < lo);
        in[count] = v;
        count += !na & (v >= lo) & (v <= hi);
        if (count == limit) return selectFromAll(positions, n, values, kOf, s);
    }
    s.m = std::int64_t(n) - missing;
    s.k = kOf(s.m);
    if (s.k < 0) return true;
    const std::int64_t last = s.k + (s.k + 1 < s.m ? 1 : 0);
    if (s.k < below || last >= below + std::int64_t(count))
        return selectFromAll(positions, n, values, kOf, s);
    inside.resize(count);
    selectIn(inside, below, s);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Index: construction

bool Index::allocate(int n) {
    if (!order_.setCapacity(n) || !marks_.setCapacity(n)) {
        order_.setCapacity(0);
        marks_.setCapacity(0);
        n_ = groups_ = 0;
        return false;
    }
    n_ = n;
    return true;
}

Index::Index(int n) {
    if (n <= 0 || errorPending() || !allocate(n)) return;
    fillIndexOrder(order(), marks(), n, nullptr, n, 0);
    groups_ = 1;
}

Index::Index(const sample* s) {
    if (s == nullptr || errorPending() || s->includedCount <= 0 || s->flags() == nullptr) return;
    if (!allocate(s->includedCount)) return;
    const int filled = fillIndexOrder(order(), marks(), n_, s->flags(),
                                      std::min(s->last + 1, s->obsCount), s->first);
    if (filled != n_) { // counts out of step with the flags: keep what was found
        n_ = filled;
        if (n_ > 0) {
            std::memset(marks(), 0, std::size_t(n_) * sizeof(std::int16_t));
            marks()[n_ - 1] = 1;
        }
    }
    groups_ = n_ > 0 ? 1 : 0;
}

Index::Index(const Index& other) {
    if (errorPending() || other.n_ == 0 || !allocate(other.n_)) return;
    std::memcpy(order(), other.order(), std::size_t(n_) * sizeof(int));
    std::memcpy(marks(), other.marks(), std::size_t(n_) * sizeof(std::int16_t));
    groups_ = other.groups_;
}

Index::Index(const Index& other, int first, int count) {
    if (errorPending() || first < 0 || first >= other.n_) return;
    count = std::min(count, other.n_ - first);
    if (count <= 0 || !allocate(count)) return;
    std::memcpy(order(), other.order() + first, std::size_t(n_) * sizeof(int));
    std::memcpy(marks(), other.marks() + first, std::size_t(n_) * sizeof(std::int16_t));
    recountGroups();
}

Index::Index(const std::int32_t* codes, int count, int categories, int grouped) {
    if (errorPending() || codes == nullptr || count <= 0) return;
    int taken = 0;
    for (int i = 0; i < count; ++i) {
        if (codes[i] >= categories) {
            raiseError(err::InternalError);
            return;
        }
        taken += codes[i] >= 0 ? 1 : 0;
    }
    if (taken == 0 || !allocate(taken)) return;
    std::memset(marks(), 0, std::size_t(n_) * sizeof(std::int16_t));
    if (!grouped) {
        int w = 0;
        for (int i = 0; i < count; ++i)
            if (codes[i] >= 0) order()[w++] = i;
        marks()[n_ - 1] = 1;
        groups_ = 1;
        return;
    }
    std::vector<int> starts;
    try {
        starts.assign(std::size_t(categories) + 1, 0);
    } catch (const std::bad_alloc&) {
        raiseErrorIfNone(err::OutOfMemory);
        n_ = 0;
        return;
    }
    for (int i = 0; i < count; ++i)
        if (codes[i] >= 0) ++starts[std::size_t(codes[i]) + 1];
    for (int c = 0; c < categories; ++c)
        starts[std::size_t(c) + 1] += starts[std::size_t(c)];
    groups_ = 0;
    for (int c = 0; c < categories; ++c)
        if (starts[std::size_t(c) + 1] > starts[std::size_t(c)]) {
            marks()[starts[std::size_t(c) + 1] - 1] = 1;
            ++groups_;
        }
    for (int i = 0; i < count; ++i)
        if (codes[i] >= 0) order()[starts[std::size_t(codes[i])]++] = i;
}

void Index::recountGroups() {
    int g = 0;
    for (int i = 0; i < n_; ++i)
        g += marks()[i] != 0 ? 1 : 0;
    groups_ = g;
}

// ---------------------------------------------------------------------------
// Index: groups

int Index::groupStart(int k) const {
    if (n_ == 0 || k < 0 || k > groups_) return -1;
    if (k == 0) return 0;
    if (k == groups_) return n_;
    const int end = groupEnd(k - 1);
    return end < 0 ? -1 : end + 1;
}

int Index::groupEnd(int k) const {
    if (n_ == 0 || k < 0 || k >= groups_) return -1;
    int p = findNextFlagged(marks(), n_, 0);
    for (int g = 0; g < k && p >= 0; ++g)
        p = findNextFlagged(marks(), n_, p + 1);
    return p;
}

// The end of the group holding position p, then k groups further; -1 when
// the walk runs past the last element.
static int groupEndFrom(const std::int16_t* marks, int n, int p, int k) {
    p = findNextFlagged(marks, n, p);
    for (int g = 0; g < k && p >= 0; ++g)
        p = findNextFlagged(marks, n, p + 1);
    return p;
}

int Index::nextGroupStart(int p, int k) const {
    if (p < 0 || p >= n_ || k < 0) return -1;
    const int end = groupEndFrom(marks(), n_, p, k);
    return end >= 0 && end + 1 < n_ ? end + 1 : -1;
}

int Index::nextGroupEnd(int p, int k) const {
    if (p + 1 < 0 || p + 1 >= n_ || k < 0) return -1;
    return groupEndFrom(marks(), n_, p + 1, k);
}

double Index::tieCubeSum() const {
    double sum = 0;
    int start = 0;
    for (int i = 0; i < n_; ++i)
        if (marks()[i] == 1) {
            const double t = i - start + 1;
            if (t > 1) sum += t * t * t - t;
            start = i + 1;
        }
    return sum;
}

void Index::groupSizes(int* sizes) const {
    int start = 0, g = 0;
    for (int i = 0; i < n_; ++i)
        if (marks()[i] != 0) {
            sizes[g++] = i - start + 1;
            start = i + 1;
        }
}

// ---------------------------------------------------------------------------
// Index: ordering

void Index::sortByKey(const double* keys, int descending, int tieMode) {
    if (keys == nullptr) {
        raiseErrorIfNone(err::InternalError);
        return;
    }
    if (errorPending() || n_ == 0) return;
    groups_ += sortGroupsByKey(order(), marks(), n_, keys, descending);
    if (errorPending()) return;
    if (tieMode == TieMode::ByPosition)
        orderTiesByObs();
    else if (tieMode == TieMode::Random)
        shuffleTies();
}

void Index::sortByVector(const Vector& v, int descending, int tieMode) {
    sortByKey(v.elements(), descending, tieMode);
}

void Index::sortWithinGroups(const Vector& v, int descending) {
    if (v.elements() == nullptr) {
        raiseErrorIfNone(err::InternalError);
        return;
    }
    if (errorPending() || n_ == 0) return;
    sortWithinGroupsByKey(order(), marks(), n_, v.elements(), descending);
}

void Index::orderTiesByObs() {
    if (errorPending() || n_ == 0) return;
    sortGroupsByPosition(order(), marks(), n_);
}

void Index::shuffleTies() {
    if (errorPending() || n_ == 0) return;
    shuffleGroups(order(), marks(), n_);
}

void Index::siegelTukeyOrder(Index& target) const {
    if (errorPending()) return;
    if (target.n_ != n_) {
        raiseError(err::InternalError);
        return;
    }
    if (n_ == 0) return;
    const int* o = order();
    int* t = target.order();
    int w = 0;
    t[w++] = o[0];
    int top = n_ - 1, bottom = 1;
    while (top >= bottom) {
        for (int s = 0; s < 2 && top >= bottom; ++s)
            t[w++] = o[top--];
        for (int s = 0; s < 2 && top >= bottom; ++s)
            t[w++] = o[bottom++];
    }
    for (int i = 0; i < n_; ++i)
        target.marks()[i] = 1;
}

// ---------------------------------------------------------------------------
// Kernels

void gatherByIndex(double* destination, const double* source, const int* positions, int n) {
    for (int i = 0; i < n; ++i)
        destination[i] = source[positions[i]];
}

void scatterByIndex(double* destination, const double* source, const int* positions, int n) {
    for (int i = 0; i < n; ++i)
        destination[positions[i]] = source[i];
}

namespace {

// space[i] := column[positions[i]] for i in [begin, end). The pointers come
// by value, so that the stores are not taken to change them.
void gatherChunk(std::uint64_t* space, const double* column, const int* positions,
                 std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i)
        std::memcpy(space + i, column + positions[i], sizeof(double));
}

} // namespace

bool reorderByIndex(double* const* columns, int count, const int* positions, int n) {
    if (errorPending()) return false;
    if (n <= 0 || count <= 0) return true;
    const std::size_t total = std::size_t(n);
    if (total <= RetainedScratch) {
        // Both key arrays of the sort's retained space: one job gathers a
        // column into one while the column before goes back from the other.
        if (!reserveScratch(retainedScratch, n, true)) return false;
        std::uint64_t* const space[2] = {retainedScratch.keys1.get(), retainedScratch.keys2.get()};
        for (int c = 0; c <= count; ++c) {
            double* gathered = c < count ? columns[c] : nullptr;
            double* back = c > 0 ? columns[c - 1] : nullptr;
            std::uint64_t* into = space[c % 2];
            const std::uint64_t* from = space[(c + 1) % 2];
            platform::parallelFor(total, ParallelGrain, [=](std::size_t begin, std::size_t end) {
                if (gathered != nullptr) gatherChunk(into, gathered, positions, begin, end);
                if (back != nullptr)
                    std::memcpy(back + begin, from + begin, (end - begin) * sizeof(double));
            });
        }
        return true;
    }
    // Space of n values for this call: each column is gathered, then copied back.
    std::unique_ptr<std::uint64_t[]> own(new (std::nothrow) std::uint64_t[total]);
    std::uint64_t* space = own.get();
    if (space == nullptr) {
        raiseErrorIfNone(err::OutOfMemory);
        return false;
    }
    for (int c = 0; c < count; ++c) {
        double* column = columns[c];
        platform::parallelFor(total, ParallelGrain, [=](std::size_t begin, std::size_t end) {
            gatherChunk(space, column, positions, begin, end);
        });
        platform::parallelFor(total, ParallelGrain, [=](std::size_t begin, std::size_t end) {
            std::memcpy(column + begin, space + begin, (end - begin) * sizeof(double));
        });
    }
    return true;
}

bool sortKeys(std::uint64_t* keys, int n) {
    if (errorPending()) return false;
    if (n < 2) return true;
    if (n < RadixMinimum) {
        std::sort(keys, keys + n);
        return true;
    }
    // The other key array: the retained one, or one of n keys for this sort.
    RadixScratch own;
    RadixScratch& scratch = scratchFor(n, own);
    std::unique_ptr<std::uint64_t[]> mine;
    std::uint64_t* other = nullptr;
    if (&scratch == &retainedScratch) {
        if (!reserveScratch(scratch, n, true)) return false;
        other = scratch.keys2.get();
    } else {
        mine.reset(new (std::nothrow) std::uint64_t[std::size_t(n)]);
        other = mine.get();
    }
    std::uint32_t* starts = nullptr;
    if (other == nullptr || (n >= SplitMinimum && (starts = scratch.splitStarts()) == nullptr)) {
        raiseErrorIfNone(err::OutOfMemory);
        return false;
    }
    const KeyBits bits = platform::parallelReduce(
        std::size_t(n), ParallelGrain, KeyBits{},
        [keys](std::size_t begin, std::size_t end) {
            KeyBits part;
            for (std::size_t i = begin; i < end; ++i)
                part.add(keys[i]);
            return part;
        },
        joinKeyBits);
    if (sortMappedKeys<false>(keys, nullptr, other, nullptr, n, bits.varying(), starts))
        std::memcpy(keys, other, std::size_t(n) * sizeof(std::uint64_t));
    return true;
}

int fillIndexOrder(int* order, std::int16_t* marks, int n, const std::int16_t* flags, int end,
                   int start) {
    if (n <= 0) return 0;
    int filled = n;
    if (flags == nullptr) {
        for (int i = 0; i < n; ++i)
            order[i] = i;
    } else {
        int p = std::max(start, 0);
        for (int i = 0; i < n; ++i, ++p) {
            while (p < end && flags[p] == 0)
                ++p;
            if (p >= end) {
                filled = i;
                break;
            }
            order[i] = p;
        }
    }
    std::memset(marks, 0, std::size_t(n) * sizeof(std::int16_t));
    if (filled > 0) marks[filled - 1] = 1;
    return filled;
}

int markKeyBoundaries(const int* order, std::int16_t* marks, int n, const double* keys) {
    int added = 0;
    for (int i = 0; i + 1 < n; ++i)
        if (marks[i] == 0 && !naEqual(keys[order[i]], keys[order[i + 1]])) {
            marks[i] = 1;
            ++added;
        }
    return added;
}

int sortGroupsByKey(int* order, std::int16_t* marks, int n, const double* keys, int descending) {
    // Group by group: the boundaries between groups are marked already, so
    // marking inside each group marks what a pass over all would.
    int added = 0;
    forEachGroup(marks, n, [&](int first, int count) {
        if (errorPending()) return;
        added += sortAndMarkGroup(order + first, marks + first, count, keys, descending);
    });
    return errorPending() ? 0 : added;
}

void sortWithinGroupsByKey(int* order, const std::int16_t* marks, int n, const double* keys,
                           int descending) {
    forEachGroup(marks, n, [&](int first, int count) {
        if (errorPending()) return;
        indirectSort(order + first, count, keys);
        if (descending) reverseKeepingTies(order + first, count, keys);
    });
}

void sortGroupsByPosition(int* order, const std::int16_t* marks, int n) {
    forEachGroup(marks, n, [&](int first, int count) { sortInts(order + first, count); });
}

void shuffleGroups(int* order, const std::int16_t* marks, int n) {
    forEachGroup(marks, n, [&](int first, int count) { shuffleInts(order + first, count); });
}

void indirectSort(int* positions, int n, const double* keys) {
    if (n < 2 || errorPending()) return;
    if (n >= RadixMinimum) {
        RadixScratch own;
        radixSortPositions(positions, n, keys, scratchFor(n, own));
    } else {
        sortShortRun(positions, n, keys);
    }
}

int indirectSelect(int* positions, int n, const double* keys, int k) {
    if (errorPending() || n <= 0) return -1;
    const int naCount = partitionNAStable(positions, n, keys);
    const int m = n - naCount;
    if (errorPending() || k < 0 || k >= m) return -1;
    int* rest = positions + naCount;
    std::nth_element(rest, rest + k, rest + m, [keys](int a, int b) { return keys[a] < keys[b]; });
    return rest[k];
}

void arrangeForInterpolation(int* positions, int n, const double* keys, int k, int naCount) {
    if (errorPending()) return;
    const int m = n - naCount;
    if (k < 0 || k >= m) return;
    int* rest = positions + naCount;
    if (k < n / 2 && k + 1 < m) {
        indirectSelect(positions, n, keys, k + 1);
        int largest = 0;
        for (int i = 1; i <= k; ++i)
            if (keys[rest[i]] > keys[rest[largest]]) largest = i;
        std::swap(rest[largest], rest[k]);
    } else {
        indirectSelect(positions, n, keys, k);
        if (k >= m - 1) return;
        int smallest = k + 1;
        for (int i = k + 2; i < m; ++i)
            if (keys[rest[i]] < keys[rest[smallest]]) smallest = i;
        std::swap(rest[smallest], rest[k + 1]);
    }
}

double indexedMedian(const int* positions, int n, const double* values) {
    if (errorPending() || n <= 0) return NA;
    const auto kOf = [](std::int64_t m) -> std::int64_t { return m > 0 ? (m - 1) / 2 : -1; };
    Selected s;
    if (!selectOrderStatistic(positions, n, values, kOf, s) || s.k < 0) return NA;
    if (s.m % 2 == 1) return s.lower;
    const double mean = (s.lower + s.upper) / 2;
    return std::isfinite(mean) ? mean : s.lower / 2 + s.upper / 2;
}

double quantilePosition(int method, std::int64_t m, double p) {
    const double mm = double(m);
    switch (method) {
    case QuantileMethod::Cleveland:
        return mm * p + 0.5;
    case QuantileMethod::Ordinary:
        return mm * p;
    case QuantileMethod::VanDerWaerden:
        return (mm + 1) * p;
    case QuantileMethod::Blom:
        return (mm + 0.25) * p + 0.375;
    case QuantileMethod::Tukey:
        return (mm + 1.0 / 3.0) * p + 1.0 / 3.0;
    default:
        raiseErrorIfNone(err::InternalError);
        return 0;
    }
}

double indexedQuantile(const int* positions, int n, const double* values, int method, double p) {
    if (errorPending()) return NA;
    if (method < QuantileMethod::Cleveland || method > QuantileMethod::Tukey) {
        quantilePosition(method, 0, p);
        return NA;
    }
    if (n <= 0 || std::isnan(p)) return NA;
    // The last call of kOf is made with the exact count, so the fraction
    // left behind is the one of the answer.
    double fraction = 0;
    const auto kOf = [&](std::int64_t m) -> std::int64_t {
        if (m <= 0) return -1;
        const double d = quantilePosition(method, m, p) - 1;
        if (!(d >= 0 && d <= double(m - 1))) return -1;
        const double whole = std::floor(d);
        fraction = d - whole;
        return std::int64_t(whole);
    };
    Selected s;
    if (!selectOrderStatistic(positions, n, values, kOf, s) || s.k < 0) return NA;
    if (std::fabs(fraction) > 0x1p-52 && s.k + 1 < s.m)
        return (1 - fraction) * s.lower + fraction * s.upper;
    return s.lower;
}

void sortInts(int* a, int n) {
    quickSort(a, n, [](int x, int y) { return x < y; });
}

void reverseInts(int* a, int n) {
    std::reverse(a, a + std::max(n, 0));
}

int randomInteger(int i) {
    if (i <= 0) return 0;
    const int j = int(uniformDraw() * (double(i) + 1));
    return j > i ? i : j;
}

void shuffleInts(int* a, int n) {
    for (int i = n - 1; i >= 1; --i)
        std::swap(a[i], a[randomInteger(i)]);
}

std::int32_t classifyByCutPoints(double x, const double* cuts, int m) {
    if (isNA(x)) return 0;
    if (m <= 0) return 1;
    if (x >= cuts[m - 1]) return m + 1;
    int lo = 0, hi = m - 1; // smallest i with x < c[i] lies in lo..hi
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (x < cuts[mid])
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo + 1;
}
