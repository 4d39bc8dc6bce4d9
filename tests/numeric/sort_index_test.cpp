// sort_index_test.cpp - the sort index: tie groups, several keys, tie modes, Siegel-Tukey order,
// selection, medians and quantiles over positions, and the cut-point bins.
//
// Expected orders and order statistics are worked out by hand on small
// fixtures; the large fixtures are permutations of known values (so the
// k-th smallest is known without sorting) or are checked against the
// standard library's stable sort.
#include "numeric/sort_index.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/random.h"
#include "platform/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace {

std::vector<int> orderOf(const Index& index) {
    return std::vector<int>(index.order(), index.order() + index.size());
}

std::vector<int> marksOf(const Index& index) {
    return std::vector<int>(index.marks(), index.marks() + index.size());
}

std::vector<int> identity(int n) {
    std::vector<int> p(static_cast<std::size_t>(n));
    std::iota(p.begin(), p.end(), 0);
    return p;
}

class SortIndexTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

// [3, NA, 1, 3]: NA first and alone, then 1, then the two 3s as one group;
// descending turns every group round, so NA comes last.
TEST_F(SortIndexTest, MissingKeysFormOneGroupAtTheFrontOrTheBack) {
    const double keys[] = {3, NA, 1, 3};
    Index up(4);
    up.sortByKey(keys, 0, TieMode::ByPosition);
    EXPECT_EQ(orderOf(up), (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(marksOf(up), (std::vector<int>{1, 1, 0, 1}));
    EXPECT_EQ(up.groupCount(), 3);

    Index down(4);
    down.sortByKey(keys, 1, TieMode::ByPosition);
    EXPECT_EQ(orderOf(down), (std::vector<int>{0, 3, 2, 1}));
    EXPECT_EQ(down.groupCount(), 3);
}

// Sorting by [2, 1, 2, 1] and then [5, 6, 4, 6]: the first key splits
// {1, 3} from {0, 2}; the second splits {2} (4) from {0} (5) and leaves 1
// and 3 tied.
TEST_F(SortIndexTest, LaterKeysOrderWithinEarlierTies) {
    const double first[] = {2, 1, 2, 1};
    const double second[] = {5, 6, 4, 6};
    Index index(4);
    index.sortByKey(first, 0, TieMode::AsSorted);
    index.sortByKey(second, 0, TieMode::ByPosition);
    EXPECT_EQ(orderOf(index), (std::vector<int>{1, 3, 2, 0}));
    EXPECT_EQ(marksOf(index), (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(index.groupCount(), 3);
}

// -0 and +0 are one key.
TEST_F(SortIndexTest, SignedZerosTie) {
    const double keys[] = {0.0, -0.0, -1, 0.0};
    Index index(4);
    index.sortByKey(keys, 0, TieMode::ByPosition);
    EXPECT_EQ(orderOf(index), (std::vector<int>{2, 0, 1, 3}));
    EXPECT_EQ(index.groupCount(), 2);
}

// Tie mode 1 puts ties in position order, tie mode 2 shuffles them with the
// current generator: the same seed gives the same order again.
TEST_F(SortIndexTest, TieModes) {
    std::vector<double> keys(40);
    for (int i = 0; i < 40; ++i)
        keys[std::size_t(i)] = i % 2; // twenty 0s, twenty 1s
    Index byPosition(40);
    byPosition.sortByKey(keys.data(), 0, TieMode::ByPosition);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(byPosition.order()[i], 2 * i);
        EXPECT_EQ(byPosition.order()[20 + i], 2 * i + 1);
    }

    const auto shuffled = [&](int seed) {
        seedRandom(seed);
        Index index(40);
        index.sortByKey(keys.data(), 0, TieMode::Random);
        return orderOf(index);
    };
    const std::vector<int> a = shuffled(12345);
    EXPECT_EQ(shuffled(12345), a);
    EXPECT_NE(shuffled(54321), a);
    EXPECT_NE(a, orderOf(byPosition));
    // Still sorted: the first twenty are the even positions.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(a[std::size_t(i)] % 2, 0);
}

// Tie mode 0 keeps ties in their earlier order, ascending and descending,
// in short runs (quicksort) and long ones (radix); a second key keeps the
// order the first left within its ties.
TEST_F(SortIndexTest, TiesKeepTheirOrder) {
    for (int n : {12, 3000, 70000}) {
        SCOPED_TRACE(n);
        std::vector<double> keys(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            keys[std::size_t(i)] = i % 3 == 0 ? NA : (i * 7) % 5;
        for (int descending : {0, 1}) {
            Index index(n);
            index.sortByKey(keys.data(), descending, TieMode::AsSorted);
            for (int i = 0; i + 1 < n; ++i) {
                const double a = keys[std::size_t(index.order()[i])];
                const double b = keys[std::size_t(index.order()[i + 1])];
                if (naEqual(a, b)) {
                    EXPECT_LT(index.order()[i], index.order()[i + 1]) << i;
                } else if (!isNA(a) && !isNA(b)) {
                    EXPECT_EQ(a < b, descending == 0) << i;
                }
            }
            EXPECT_EQ(isNA(keys[std::size_t(index.order()[descending ? n - 1 : 0])]), true);
        }
    }
    // By [1, 1, 1, 1] and then [2, 1, 2, 1], both descending: the 2s (0, 2)
    // before the 1s (1, 3), each pair in position order.
    const double same[] = {1, 1, 1, 1};
    const double second[] = {2, 1, 2, 1};
    Index index(4);
    index.sortByKey(same, 1, TieMode::AsSorted);
    index.sortByKey(second, 1, TieMode::AsSorted);
    EXPECT_EQ(orderOf(index), (std::vector<int>{0, 2, 1, 3}));
}

// Lowest, highest, second highest, second lowest, third lowest, third highest.
TEST_F(SortIndexTest, SiegelTukeyOrder) {
    struct Case {
        int n;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {1, {0}}, {2, {0, 1}}, {3, {0, 2, 1}}, {6, {0, 5, 4, 1, 2, 3}}, {7, {0, 6, 5, 1, 2, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Index sorted(c.n);
        Index target(c.n);
        sorted.siegelTukeyOrder(target);
        EXPECT_EQ(orderOf(target), c.expected);
        EXPECT_EQ(marksOf(target), std::vector<int>(std::size_t(c.n), 1));
    }
    Index a(3), b(4);
    a.siegelTukeyOrder(b);
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
}

// The walk over groups, and the group arithmetic at the edges.
TEST_F(SortIndexTest, GroupWalk) {
    const double keys[] = {1, 1, 2, 3, 3, 3};
    Index index(6);
    index.sortByKey(keys, 0, TieMode::ByPosition);
    ASSERT_EQ(index.groupCount(), 3);
    std::vector<std::pair<int, int>> walked;
    int start = index.groupStart(0), end = index.groupEnd(0);
    while (start != -1) {
        walked.emplace_back(start, end);
        start = index.nextGroupStart(start, 0);
        end = index.nextGroupEnd(end, 0);
    }
    EXPECT_EQ(walked, (std::vector<std::pair<int, int>>{{0, 1}, {2, 2}, {3, 5}}));
    EXPECT_EQ(index.groupStart(3), 6);
    EXPECT_EQ(index.groupStart(4), -1);
    EXPECT_EQ(index.groupEnd(3), -1);
    EXPECT_EQ(index.nextGroupStart(0, 1), 3);
    EXPECT_EQ(index.nextGroupEnd(0, 1), 2);
    EXPECT_EQ(index.nextGroupEnd(1, 1), 5);
    int sizes[3] = {};
    index.groupSizes(sizes);
    EXPECT_EQ(std::vector<int>(sizes, sizes + 3), (std::vector<int>{2, 1, 3}));

    Index part(index, 1, 3); // elements 1..3: end of group 0, group 1, start of group 2
    EXPECT_EQ(orderOf(part), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(part.groupCount(), 2);
    Index copy(index);
    EXPECT_EQ(orderOf(copy), orderOf(index));
    EXPECT_EQ(copy.groupCount(), 3);

    Index empty(0);
    EXPECT_EQ(empty.size(), 0);
    EXPECT_EQ(empty.groupCount(), 0);
    EXPECT_EQ(empty.groupStart(0), -1);
}

// An index over a sample takes the included observations in order.
TEST_F(SortIndexTest, IndexOverASample) {
    sample s(FreqUndated, "1", 8);
    s.setRange(1, 6);
    s.setFlagsFromRange();
    s.flags()[3] = 0;
    s.recount();
    Index index(&s);
    EXPECT_EQ(orderOf(index), (std::vector<int>{1, 2, 4, 5, 6}));
    EXPECT_EQ(index.groupCount(), 1);
    EXPECT_EQ(Index(static_cast<const sample*>(nullptr)).size(), 0);
}

// Codes per position: negative codes are left out; grouped, a stable
// counting sort by code with one group per code present.
TEST_F(SortIndexTest, IndexFromCodes) {
    const std::int32_t codes[] = {2, -1, 0, 2, 0, 3};
    Index plain(codes, 6, 4, 0);
    EXPECT_EQ(orderOf(plain), (std::vector<int>{0, 2, 3, 4, 5}));
    EXPECT_EQ(plain.groupCount(), 1);
    Index grouped(codes, 6, 4, 1);
    EXPECT_EQ(orderOf(grouped), (std::vector<int>{2, 4, 0, 3, 5}));
    EXPECT_EQ(marksOf(grouped), (std::vector<int>{0, 1, 0, 1, 1}));
    EXPECT_EQ(grouped.groupCount(), 3);

    const std::int32_t none[] = {-1, -5};
    Index empty(none, 2, 4, 1);
    EXPECT_EQ(empty.size(), 0);
    EXPECT_EQ(empty.groupCount(), 0);
}

TEST_F(SortIndexTest, MissingKeyArrayIsAnInternalError) {
    Index index(3);
    index.sortByKey(nullptr, 0, 0);
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();
    raiseError(err::SyntaxError);
    Index none(5);
    EXPECT_EQ(none.size(), 0);
}

// Long runs go through the radix sort, short ones through quicksort; both
// must give the standard library's order of keys (ties may differ), NA
// first, and one group per distinct key.
TEST_F(SortIndexTest, SortsLikeTheStandardLibrary) {
    std::mt19937 engine(7);
    for (int n : {2, 9, 17, 500, 1023, 1024, 5000, 70000}) {
        for (int distinct : {3, 1000000}) {
            SCOPED_TRACE(testing::Message() << n << " " << distinct);
            std::vector<double> keys(static_cast<std::size_t>(n));
            for (double& k : keys) {
                const int r = int(engine() % unsigned(distinct));
                k = r % 97 == 5 ? NA : (r - distinct / 2) * 0.25;
            }
            Index index(n);
            index.sortByKey(keys.data(), 0, TieMode::AsSorted);
            std::vector<double> expected;
            int naCount = 0;
            for (double k : keys)
                if (isNA(k))
                    ++naCount;
                else
                    expected.push_back(k);
            std::sort(expected.begin(), expected.end());
            std::vector<int> seen(std::size_t(n), 0);
            for (int i = 0; i < n; ++i) {
                const double k = keys[std::size_t(index.order()[i])];
                ++seen[std::size_t(index.order()[i])];
                if (i < naCount)
                    EXPECT_TRUE(isNA(k)) << i;
                else
                    ASSERT_EQ(k, expected[std::size_t(i - naCount)]) << i;
            }
            EXPECT_EQ(seen, std::vector<int>(std::size_t(n), 1));
            const std::size_t distinctKeys =
                std::size_t(std::unique(expected.begin(), expected.end()) - expected.begin());
            EXPECT_EQ(index.groupCount(), int(distinctKeys) + (naCount > 0 ? 1 : 0));
        }
    }
}

// The workfile's limit, 4,000,000 keys: more than the sort keeps scratch
// space for between sorts, so it works in space of its own. Distinct keys
// (i * 7919 mod n) / 2 - 1e6 put at place k the position whose key is
// k / 2 - 1e6. Tied keys (i / 5) mod 400, NA at every fifth position, must
// come in the order of (NA first ascending, last descending; then the key;
// then the position), which with every position seen once fixes the order.
TEST_F(SortIndexTest, SortsTheWorkfileLimit) {
    constexpr int n = 4000000;
    std::vector<double> distinct(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        distinct[std::size_t(i)] = double(std::int64_t(i) * 7919 % n) / 2 - 1e6;
    {
        Index index(n);
        index.sortByKey(distinct.data(), 0, TieMode::AsSorted);
        ASSERT_FALSE(errorPending());
        ASSERT_EQ(index.size(), n);
        EXPECT_EQ(index.groupCount(), n);
        for (int k = 0; k < n; ++k)
            if (distinct[std::size_t(index.order()[k])] != double(k) / 2 - 1e6) {
                ADD_FAILURE() << "place " << k;
                break;
            }
    }

    std::vector<double> tied(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        tied[std::size_t(i)] = i % 5 == 0 ? NA : double((i / 5) % 400);
    for (int descending : {0, 1}) {
        SCOPED_TRACE(descending);
        Index index(n);
        index.sortByKey(tied.data(), descending, TieMode::AsSorted);
        ASSERT_FALSE(errorPending());
        ASSERT_EQ(index.size(), n);
        EXPECT_EQ(index.groupCount(), 401);
        // NA ranks below every key ascending and above every key descending.
        const auto rank = [&](int p) {
            const double k = tied[std::size_t(p)];
            if (isNA(k)) return descending ? 400.0 : -1.0;
            return descending ? 399 - k : k;
        };
        std::vector<char> seen(std::size_t(n), 0);
        int wrong = 0, marksWrong = 0;
        for (int k = 0; k < n; ++k) {
            const int p = index.order()[k];
            seen[std::size_t(p)] = 1;
            if (k + 1 == n) break;
            const int q = index.order()[k + 1];
            const bool before = rank(p) < rank(q) || (rank(p) == rank(q) && p < q);
            wrong += before ? 0 : 1;
            marksWrong += (index.marks()[k] != 0) == (rank(p) != rank(q)) ? 0 : 1;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(marksWrong, 0);
        EXPECT_EQ(index.marks()[n - 1], 1);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), n);
        // Ascending: NA at 0 first; the first 0 key at position 1; the last
        // 399 at position 3,999,999. Descending: the first 399 at 1,996 (1,995
        // is NA), the last NA at 3,999,995.
        if (descending == 0) {
            EXPECT_EQ(index.order()[0], 0);
            EXPECT_EQ(index.order()[n / 5], 1);
            EXPECT_EQ(index.order()[n - 1], n - 1);
        } else {
            EXPECT_EQ(index.order()[0], 1996);
            EXPECT_EQ(index.order()[n - 1], n - 5);
        }
    }
}

// The sortable bits order numbers as numbers, -0 just below +0, and give
// them back bit for bit; NA is never mapped.
TEST_F(SortIndexTest, SortableBitsKeepOrderAndValue) {
    const double ascending[] = {-HUGE_VAL, -1.7976931348623157e308, -1, -4.9e-324, -0.0, 0.0,
                                4.9e-324,  2.2250738585072014e-308, 1,  1.5,       HUGE_VAL};
    for (std::size_t i = 0; i < std::size(ascending); ++i) {
        const std::uint64_t b = sortableBits(ascending[i]);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(fromSortableBits(b)),
                  std::bit_cast<std::uint64_t>(ascending[i]))
            << i;
        if (i > 0) {
            EXPECT_LT(sortableBits(ascending[i - 1]), b) << i;
        }
    }
}

// sortKeys at the workfile's limit: the sortable bits of 4,000,000 numbers
// (i * 7919 mod n) / 2 - 1e6 in scattered order come out as k / 2 - 1e6 at
// place k, with one thread and with seven; short and middling runs (the
// split starts at 65,536) come out as the standard library sorts them.
TEST_F(SortIndexTest, SortKeysAtTheLimit) {
    constexpr int n = 4000000;
    for (std::size_t threads : {1, 7}) {
        SCOPED_TRACE(threads);
        platform::setWorkerCount(threads);
        std::vector<std::uint64_t> keys(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            keys[std::size_t(i)] = sortableBits(double(std::int64_t(i) * 7919 % n) / 2 - 1e6);
        ASSERT_TRUE(sortKeys(keys.data(), n));
        int wrong = 0;
        for (int k = 0; k < n; ++k)
            wrong += fromSortableBits(keys[std::size_t(k)]) == double(k) / 2 - 1e6 ? 0 : 1;
        EXPECT_EQ(wrong, 0);
    }
    platform::setWorkerCount(0);
    std::mt19937_64 engine(3);
    for (int size : {0, 1, 5, 1500, 70000, 300000}) {
        SCOPED_TRACE(size);
        std::vector<std::uint64_t> keys(static_cast<std::size_t>(size));
        for (auto& k : keys)
            k = engine() % 4 == 0 ? engine() % 50 : engine(); // ties among small keys
        std::vector<std::uint64_t> expected = keys;
        std::sort(expected.begin(), expected.end());
        ASSERT_TRUE(sortKeys(keys.data(), size));
        EXPECT_TRUE(keys == expected);
    }
}

TEST_F(SortIndexTest, SortInts) {
    std::vector<int> a = {5, -2, 9, 9, 0, 3, 1, 8, 7, 6, 4, 2, -7, 11};
    std::vector<int> expected = a;
    std::sort(expected.begin(), expected.end());
    sortInts(a.data(), int(a.size()));
    EXPECT_EQ(a, expected);
    reverseInts(a.data(), 3);
    EXPECT_EQ(std::vector<int>(a.begin(), a.begin() + 3), (std::vector<int>{0, -2, -7}));
}

// The k-th smallest non-NA key lands in place k after the NAs; the
// interpolation arrangement leaves the k-th and (k+1)-th side by side.
TEST_F(SortIndexTest, SelectionKernels) {
    const double keys[] = {50, NA, 10, 40, NA, 30, 20};
    for (int k = 0; k < 5; ++k) {
        std::vector<int> p = identity(7);
        const int at = indirectSelect(p.data(), 7, keys, k);
        EXPECT_EQ(keys[at], 10.0 * (k + 1));
        EXPECT_TRUE(isNA(keys[p[0]]) && isNA(keys[p[1]]));
        EXPECT_EQ(p[std::size_t(2 + k)], at);
        for (int i = 2; i < 7; ++i)
            EXPECT_EQ(keys[p[std::size_t(i)]] < keys[at], i < 2 + k);
    }
    std::vector<int> p = identity(7);
    EXPECT_EQ(indirectSelect(p.data(), 7, keys, 5), -1);
    for (int k = 0; k < 4; ++k) {
        std::vector<int> q = identity(7);
        indirectSelect(q.data(), 7, keys, 0); // puts the NAs in front
        arrangeForInterpolation(q.data(), 7, keys, k, 2);
        EXPECT_EQ(keys[q[std::size_t(2 + k)]], 10.0 * (k + 1));
        EXPECT_EQ(keys[q[std::size_t(3 + k)]], 10.0 * (k + 2));
    }
}

TEST_F(SortIndexTest, SmallMediansAndQuantiles) {
    const std::vector<int> p3 = identity(3);
    const double allNA[] = {NA, NA, NA};
    EXPECT_TRUE(isNA(indexedMedian(p3.data(), 3, allNA)));
    const double some[] = {NA, 4, 1};
    EXPECT_EQ(indexedMedian(p3.data(), 3, some), 2.5);
    const double odd[] = {7, NA, 3, 9, 1};
    const std::vector<int> p5 = identity(5);
    EXPECT_EQ(indexedMedian(p5.data(), 5, odd), 5.0); // 1 3 7 9
    // Only the positions given count: 3, 9, 1.
    const int picked[] = {2, 3, 4};
    EXPECT_EQ(indexedMedian(picked, 3, odd), 3.0);

    const double four[] = {4, 1, 3, 2};
    const std::vector<int> p4 = identity(4);
    EXPECT_EQ(indexedQuantile(p4.data(), 4, four, QuantileMethod::VanDerWaerden, 0.5), 2.5);
    EXPECT_TRUE(isNA(indexedQuantile(p4.data(), 4, four, QuantileMethod::Ordinary, 0.2)));
    EXPECT_EQ(indexedQuantile(p4.data(), 4, four, QuantileMethod::Ordinary, 0.25), 1.0);
}

// Every method over [NA, 40, 10, 30, 20] (m = 4) at p = 0.3, and the ends.
// Position d = position - 1 from the method's formula; the k-th smallest is
// 10 (k + 1), so the quantile is 10 + 10 d inside the range.
TEST_F(SortIndexTest, QuantileMethods) {
    const double values[] = {NA, 40, 10, 30, 20};
    const std::vector<int> p = identity(5);
    struct Case {
        int method;
        double p;
        double expected; // NA: outside the order statistics
    };
    const Case cases[] = {
        {QuantileMethod::Cleveland, 0.3, 17},                        // 4(.3) + .5 = 1.7
        {QuantileMethod::Ordinary, 0.3, 12},                         // 1.2
        {QuantileMethod::VanDerWaerden, 0.3, 15},                    // 5(.3) = 1.5
        {QuantileMethod::Blom, 0.3, 16.5},                           // 4.25(.3) + .375 = 1.65
        {QuantileMethod::Tukey, 0.3, 10 + 10 * (1.3 + 1.0 / 3 - 1)}, // (13/3)(.3) + 1/3
        {QuantileMethod::Cleveland, 0, NA},                          // .5
        {QuantileMethod::Cleveland, 1, NA},                          // 4.5
        {QuantileMethod::Ordinary, 1, 40},                           // 4
        {QuantileMethod::Ordinary, 0.5, 20},                         // 2, no interpolation
        {QuantileMethod::VanDerWaerden, 0.8, 40},                    // 4
        {QuantileMethod::VanDerWaerden, 0.1, NA},                    // .5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.method << " " << c.p);
        const double q = indexedQuantile(p.data(), 5, values, c.method, c.p);
        if (isNA(c.expected))
            EXPECT_TRUE(isNA(q)) << q;
        else
            EXPECT_NEAR(q, c.expected, 1e-12);
    }
    EXPECT_TRUE(isNA(indexedQuantile(p.data(), 5, values, 5, 0.5)));
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();
    EXPECT_EQ(quantilePosition(-1, 4, 0.5), 0.0);
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
}

// Large inputs go through the sampled bracket. The values are a shuffled
// 1 .. m with NAs between them, so the k-th smallest (from 0) is k + 1 and
// every quantile is 1 + (position - 1). Patterns that defeat the sample
// (ties everywhere, a period equal to the sample stride) fall back to a
// selection over everything and must give the same exact answers.
TEST_F(SortIndexTest, LargeMediansAndQuantiles) {
    std::mt19937 engine(11);
    for (int m : {40001, 100000, 250001}) {
        SCOPED_TRACE(m);
        std::vector<double> values;
        for (int i = 1; i <= m; ++i)
            values.push_back(i);
        for (int i = 0; i < m / 3; ++i)
            values.push_back(NA);
        std::shuffle(values.begin(), values.end(), engine);
        const int n = int(values.size());
        const std::vector<int> p = identity(n);
        const double median = m % 2 == 1 ? (m + 1) / 2 : (m + 1) / 2.0;
        EXPECT_EQ(indexedMedian(p.data(), n, values.data()), median);
        const double mm = m;
        struct Case {
            int method;
            double p;
            double position;
        };
        const Case cases[] = {
            {QuantileMethod::Cleveland, 0.25, mm * 0.25 + 0.5},
            {QuantileMethod::Ordinary, 0.9, mm * 0.9},
            {QuantileMethod::VanDerWaerden, 0.01, (mm + 1) * 0.01},
            {QuantileMethod::Blom, 0.75, (mm + 0.25) * 0.75 + 0.375},
            {QuantileMethod::Tukey, 0.999, (mm + 1.0 / 3) * 0.999 + 1.0 / 3},
            {QuantileMethod::Ordinary, 1.0, mm},
        };
        for (const Case& c : cases)
            EXPECT_NEAR(indexedQuantile(p.data(), n, values.data(), c.method, c.p), c.position,
                        1e-6 * mm)
                << c.method << " " << c.p;
    }

    // Ties: 60000 values 5 and one 1, one 9. The median is 5.
    std::vector<double> ties(60002, 5.0);
    ties[17] = 1;
    ties[40000] = 9;
    const std::vector<int> pt = identity(60002);
    EXPECT_EQ(indexedMedian(pt.data(), 60002, ties.data()), 5.0);
    EXPECT_EQ(indexedQuantile(pt.data(), 60002, ties.data(), QuantileMethod::Ordinary, 1.0), 9.0);

    // A period of 8192 puts only one value of each period into the stride
    // sample; the lower half of each period is 0 .. 4095, the upper half
    // 1e6 + 0 .. 4095. The median lies between the halves.
    const int n = 8192 * 6;
    std::vector<double> periodic(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int r = i % 8192;
        periodic[std::size_t(i)] = r < 4096 ? r : 1e6 + (r - 4096);
    }
    const std::vector<int> pp = identity(n);
    EXPECT_EQ(indexedMedian(pp.data(), n, periodic.data()), (4095 + 1e6) / 2);
}

TEST_F(SortIndexTest, ShuffleIsReproducibleAfterSeeding) {
    seedRandom(99);
    std::vector<int> a = identity(20);
    shuffleInts(a.data(), 20);
    seedRandom(99);
    std::vector<int> b = identity(20);
    shuffleInts(b.data(), 20);
    EXPECT_EQ(a, b);
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, identity(20));
    EXPECT_NE(a, identity(20));
    for (int i = 0; i < 200; ++i) {
        const int r = randomInteger(3);
        EXPECT_TRUE(r >= 0 && r <= 3);
    }
}

TEST_F(SortIndexTest, CutPointBins) {
    const double cuts[] = {1, 3};
    struct Case {
        double x;
        int bin;
    };
    const Case cases[] = {{0.5, 1}, {1, 2}, {2.9, 2}, {3, 3}, {1e9, 3}, {-1e9, 1}, {NA, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(classifyByCutPoints(c.x, cuts, 2), c.bin) << c.x;
    EXPECT_EQ(classifyByCutPoints(5, cuts, 0), 1);
    const double many[] = {0, 10, 20, 30, 40, 50};
    EXPECT_EQ(classifyByCutPoints(35, many, 6), 5);
    EXPECT_EQ(classifyByCutPoints(-1, many, 6), 1);
}

TEST_F(SortIndexTest, GatherScatterAndFill) {
    const double source[] = {10, 20, 30, 40};
    const int positions[] = {3, 0, 2};
    double out[3] = {};
    gatherByIndex(out, source, positions, 3);
    EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{40, 10, 30}));
    double back[4] = {0, 0, 0, 0};
    scatterByIndex(back, out, positions, 3);
    EXPECT_EQ(std::vector<double>(back, back + 4), (std::vector<double>{10, 0, 30, 40}));

    const std::int16_t flags[] = {0, 1, 1, 0, 1, 1};
    int order[3];
    std::int16_t marks[3];
    EXPECT_EQ(fillIndexOrder(order, marks, 3, flags, 6, 2), 3);
    EXPECT_EQ(std::vector<int>(order, order + 3), (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(std::vector<int>(marks, marks + 3), (std::vector<int>{0, 0, 1}));
}

} // namespace
