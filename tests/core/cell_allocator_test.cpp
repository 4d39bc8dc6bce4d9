// cell_allocator_test.cpp - cells with boundary tags and the multi-block allocator.
#include "core/cell_allocator.h"

#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::int64_t MiB = 1024 * 1024;

class Cells : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }

    VMemAllocator space{4 * MiB, 64};
    // The string allocator's parameters: block 65,536, g = 4, split minimum 16.
    MultiBlockListAllocator strings{space, "String", 65536, 4, 3072, 16};
    const SingleBlockListAllocator& first() const { return strings.blockAt(0); }
};

TEST_F(Cells, CellSizeIsTheRequestWithHeaderAndTrailerRoundedToTheGranularity) {
    struct Case {
        int granularity;
        std::int64_t n;
        std::int64_t cell;
    };
    const Case cases[] = {
        {4, 10, 20},   {8, 10, 24},   {4, 12, 20}, {4, 13, 24},
        {8, 128, 144}, {8, 116, 128}, {4, 5, 16},  {4, 0, 16}, // room for the free-list links
        {8, 0, 16},
    };
    for (const Case& c : cases) {
        MultiBlockListAllocator a(space, "T", 65536, c.granularity, 8, 16);
        const std::int64_t before = a.blockAt(0).top();
        EXPECT_EQ(before, c.granularity);
        void* p = a.allocate(c.n);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(a.blockAt(0).top() - before, c.cell) << c.granularity << " " << c.n;
        EXPECT_EQ(a.cellSizeFor(c.n), c.cell);
        EXPECT_EQ(a.usableSize(p), c.cell - c.granularity - 4);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % c.granularity, 0u);
        a.release(p);
    }
    EXPECT_FALSE(errorPending());
}

TEST_F(Cells, AdjacentCellsMergeInEitherOrder) {
    for (bool lowerFirst : {true, false}) {
        void* a = strings.allocate(10); // 20-byte cells
        void* b = strings.allocate(10);
        void* c = strings.allocate(10);
        void* d = strings.allocate(10);
        ASSERT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 20);
        ASSERT_EQ(first().top(), 4 + 80);
        strings.release(lowerFirst ? a : b);
        strings.release(lowerFirst ? b : a);
        EXPECT_EQ(first().freeCellCount, 1);
        EXPECT_EQ(first().cellCount, 3);
        EXPECT_EQ(first().freeBytes, 40);
        EXPECT_EQ(first().top(), 84);
        // A 40-byte cell fits the merged cell exactly and reuses it.
        void* e = strings.allocate(30);
        EXPECT_EQ(e, a);
        EXPECT_EQ(first().freeCellCount, 0);
        EXPECT_EQ(first().freeBytes, 0);
        for (void* p : {e, c, d})
            strings.release(p);
        EXPECT_EQ(first().cellCount, 0);
        EXPECT_EQ(first().top(), 4);
    }
}

TEST_F(Cells, ReleasingCellsAtTheTopMovesTheTopDownPastBoth) {
    for (bool lowerFirst : {true, false}) {
        void* a = strings.allocate(10);
        void* b = strings.allocate(10);
        void* c = strings.allocate(10);
        void* d = strings.allocate(10);
        strings.release(lowerFirst ? c : d);
        strings.release(lowerFirst ? d : c);
        EXPECT_EQ(first().top(), 4 + 40) << lowerFirst;
        EXPECT_EQ(first().cellCount, 2);
        EXPECT_EQ(first().freeCellCount, 0);
        EXPECT_EQ(first().freeBytes, 0);
        strings.release(a);
        strings.release(b);
        EXPECT_EQ(first().top(), 4);
        EXPECT_EQ(first().cellCount, 0);
    }
}

TEST_F(Cells, AFreeCellAtTheTopIsGivenBackWithTheFreeCellBelowIt) {
    void* a = strings.allocate(10);
    void* b = strings.allocate(10);
    void* c = strings.allocate(10);
    strings.release(b); // free cell in the middle
    strings.release(c); // merges with b and both leave the top
    EXPECT_EQ(first().top(), 4 + 20);
    EXPECT_EQ(first().cellCount, 1);
    EXPECT_EQ(first().freeCellCount, 0);
    EXPECT_EQ(first().freeBytes, 0);
    strings.release(a);
    EXPECT_EQ(first().top(), 4);
}

TEST_F(Cells, FreeCellSplitOnlyWhenTheSplitMinimumRemains) {
    struct Case {
        std::int64_t n;         // request put into a freed 108-byte cell
        std::int64_t freeAfter; // bytes left free
        std::int64_t cellsAfter;
    };
    const Case cases[] = {
        {10, 88, 3}, // 20-byte cell: 88 >= 16 remain free, split
        {84, 16, 3}, // 92-byte cell: exactly the split minimum remains
        {85, 0, 2},  // 96-byte cell: 12 would remain, the whole cell is used
        {100, 0, 2}, // the cell exactly
    };
    for (const Case& c : cases) {
        void* a = strings.allocate(100); // 108-byte cell
        void* guard = strings.allocate(10);
        strings.release(a);
        ASSERT_EQ(first().freeBytes, 108);
        void* p = strings.allocate(c.n);
        EXPECT_EQ(p, a) << c.n;
        EXPECT_EQ(first().freeBytes, c.freeAfter) << c.n;
        EXPECT_EQ(first().cellCount, c.cellsAfter) << c.n;
        // With the whole cell used its full size comes back on release.
        EXPECT_GE(strings.usableSize(p), c.n);
        strings.release(p);
        strings.release(guard);
        ASSERT_EQ(first().cellCount, 0);
    }
}

TEST_F(Cells, ReleasedTopPagesAreDecommitted) {
    std::vector<void*> cells;
    for (int i = 0; i < 10; ++i)
        cells.push_back(strings.allocate(4000));
    EXPECT_EQ(first().committed, 40960); // top 40084 + 4, rounded up
    for (auto it = cells.rbegin(); it != cells.rend(); ++it)
        strings.release(*it);
    EXPECT_EQ(first().top(), 4);
    EXPECT_EQ(first().committed, 4096);
}

TEST_F(Cells, GrowsByBlocksAndGivesEmptyBlocksBack) {
    const std::int64_t spaceBefore = space.handedOut();
    std::vector<void*> cells;
    while (strings.blockCount() < 3) {
        void* p = strings.allocate(4000);
        ASSERT_NE(p, nullptr);
        std::memset(p, 0x11, 4000);
        cells.push_back(p);
    }
    EXPECT_EQ(space.handedOut(), spaceBefore + 2 * 65536);
    // A request bigger than a block gets a block of its own size.
    void* big = strings.allocate(100000);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(strings.blockCount(), 4);
    EXPECT_EQ(space.findRange(big)->size, 102400); // 100,008-byte cell + 16, in pages
    strings.release(big);
    EXPECT_EQ(strings.blockCount(), 3);
    for (void* p : cells)
        strings.release(p);
    // The last block always stays.
    EXPECT_EQ(strings.blockCount(), 1);
    EXPECT_EQ(strings.blockAt(0).cellCount, 0);
    EXPECT_EQ(space.handedOut() - space.freeBytes(), spaceBefore);
    EXPECT_FALSE(errorPending());
}

TEST_F(Cells, ReallocateKeepsTheContent) {
    auto* p = static_cast<char*>(strings.allocate(10));
    std::memcpy(p, "0123456789", 10);
    auto* q = static_cast<char*>(strings.reallocate(p, 3000));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(std::memcmp(q, "0123456789", 10), 0);
    auto* r = static_cast<char*>(strings.reallocate(q, 4));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::memcmp(r, "0123", 4), 0);
    strings.release(r);
    EXPECT_EQ(first().cellCount, 0);
}

TEST_F(Cells, BadSizesGiveOutOfMemoryAndNull) {
    for (std::int64_t bad : {std::int64_t(-1), INT64_MIN, INT64_MAX, INT64_MAX - 3,
                             MultiBlockListAllocator::MaxRequest + 1, std::int64_t(1) << 40}) {
        clearError();
        EXPECT_EQ(strings.allocate(bad), nullptr) << bad;
        EXPECT_EQ(pendingErrorCode(), err::OutOfMemory) << bad;
    }
    void* p = strings.allocate(10);
    clearError();
    EXPECT_EQ(strings.reallocate(p, -5), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::OutOfMemory);
    EXPECT_EQ(strings.blockCount(), 1);
    EXPECT_EQ(first().cellCount, 1); // the old cell stays
    strings.release(p);
}

TEST_F(Cells, AFullBlockTableGivesOutOfMemory) {
    MultiBlockListAllocator two(space, "Two", 65536, 8, 2, 32);
    void* a = two.allocate(40000);
    void* b = two.allocate(40000);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(two.blockCount(), 2);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(two.allocate(40000), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::OutOfMemory);
    EXPECT_EQ(two.blockCount(), 2);
    // A cell may still come from an existing block, but the full table is
    // reported all the same.
    clearError();
    EXPECT_NE(two.allocate(100), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::OutOfMemory);
}

TEST_F(Cells, ExhaustedAddressSpaceGivesOutOfMemoryAndFreedCellsServeAgain) {
    VMemAllocator small(1 * MiB, 64);
    MultiBlockListAllocator a(small, "String", 65536, 4, 3072, 16);
    std::vector<void*> cells;
    while (void* p = a.allocate(6000))
        cells.push_back(p);
    EXPECT_EQ(pendingErrorCode(), err::OutOfMemory);
    EXPECT_GT(cells.size(), 100u);
    // A cell freed in the first block is found again.
    clearError();
    a.release(cells[3]);
    void* again = a.allocate(6000);
    EXPECT_EQ(again, cells[3]);
    EXPECT_FALSE(errorPending());
    cells[3] = again;
    for (void* p : cells)
        a.release(p);
    EXPECT_EQ(a.blockCount(), 1);
}

TEST(CellAllocatorWithoutAddressSpace, EveryAllocationFails) {
    clearError();
    VMemAllocator none(0, 64);
    MultiBlockListAllocator a(none, "String", 65536, 4, 3072, 16);
    EXPECT_EQ(a.allocate(10), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::OutOfMemory);
    clearError();
}

} // namespace
