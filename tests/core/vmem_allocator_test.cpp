// vmem_allocator_test.cpp - the address-space allocator: reservation fallback, ranges, free list.
#include "core/vmem_allocator.h"

#include "platform/vmem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::int64_t KiB = 1024;
constexpr std::int64_t MiB = 1024 * KiB;
constexpr std::int64_t GiB = 1024 * MiB;

// An owner for ranges handed out directly.
class Owner : public Allocator {
  public:
    void* allocate(std::int64_t) override { return nullptr; }
    void* reallocate(void*, std::int64_t) override { return nullptr; }
    void release(void*) override {}
    const char* allocatorName() const override { return "Owner"; }
};

std::vector<std::int64_t> attempts;
std::int64_t largestGranted = 0;

void* refuseAll(std::size_t size) {
    attempts.push_back(static_cast<std::int64_t>(size));
    return nullptr;
}

void* grantUpToLimit(std::size_t size) {
    attempts.push_back(static_cast<std::int64_t>(size));
    if (static_cast<std::int64_t>(size) > largestGranted) return nullptr;
    return platform::reserveAddressSpace(size);
}

TEST(ReservationFallback, StepsDownUntilTheFloor) {
    struct Case {
        std::int64_t requested;
        std::vector<std::int64_t> expected;
    };
    const std::vector<Case> cases = {
        // The classic start-up size: at most five attempts.
        {0x58FFFFFF, {0x59000000, 0x49000001, 0x39000002, 0x29000003, 0x19000004}},
        // 64 GiB halves down to the classic size, then steps as above.
        {64 * GiB,
         {64 * GiB, 32 * GiB, 16 * GiB, 8 * GiB, 4 * GiB, 2 * GiB, 0x59000000, 0x49000001,
          0x39000002, 0x29000003, 0x19000004}},
        {0x30000000, {0x30000000, 0x20000001, 0x10000002}},
        // At or below the floor a failure is final.
        {0x1FFFF000, {0x1FFFF000}},
        {1 * MiB, {1 * MiB}},
    };
    for (const Case& c : cases) {
        attempts.clear();
        VMemAllocator space(c.requested, 64, refuseAll);
        EXPECT_EQ(attempts, c.expected) << c.requested;
        EXPECT_FALSE(space.hasReservation());
        Owner owner;
        EXPECT_EQ(space.createBlock<MemBlock>(4096, &owner), nullptr);
    }
}

TEST(ReservationFallback, KeepsTheFirstSizeGranted) {
    attempts.clear();
    largestGranted = 0x30000000;
    VMemAllocator space(64 * GiB, 64, grantUpToLimit);
    ASSERT_TRUE(space.hasReservation());
    EXPECT_EQ(attempts.back(), 0x29000003);
    EXPECT_EQ(space.reservedSize(), 0x29001000);
    // Head area: 64 entries of 136 bytes, rounded up to pages.
    EXPECT_EQ(space.blockSpaceSize(), 0x29001000 - 12288);
}

TEST(ReservationFallback, CapacitiesScaleWithTheReservation) {
    EXPECT_EQ(memory::scaledCapacity(16384, 0x59000000), 16384);
    EXPECT_EQ(memory::scaledCapacity(16384, 1 * MiB), 16384);
    EXPECT_EQ(memory::scaledCapacity(3072, 2 * memory::ClassicReservation), 6144);
    // 16384 * 64 GiB / 0x59000000 = 754032.18..., rounded up.
    EXPECT_EQ(memory::scaledCapacity(16384, 64 * GiB), 754033);
}

// Under an address-space limit the start-up reservation takes at most half
// the room left, leaves 3 GiB where it can and a quarter always.
TEST(ReservationFallback, StartupReservationLeavesRoomUnderALimit) {
    const struct {
        std::int64_t room, reservation;
    } cases[] = {
        {0, 0},
        {1 * MiB + 1, 256 * 1024},        // a quarter of the room, page-rounded
        {100 * MiB, 25 * MiB},            // the room keeps three quarters
        {3584 * MiB, 896 * MiB},          // still three quarters, under 3 GiB
        {4 * GiB, 1 * GiB},               // 3 GiB left
        {8 * GiB, 4 * GiB},               // half
        {1024 * GiB, memory::DefaultReservation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        EXPECT_EQ(memory::reservationWithin(c.room), c.reservation);
    }
}

// A small reservation: 1 MiB with a head area of 12288 bytes (64 * 136
// rounded up), which holds 90 descriptor slots and 90 table entries.
class Ranges : public ::testing::Test {
  protected:
    VMemAllocator space{1 * MiB, 64};
    Owner owner;

    MemBlock* take(std::int64_t n) { return space.createBlock<MemBlock>(n, &owner); }
};

TEST_F(Ranges, LayoutOfTheReservation) {
    ASSERT_TRUE(space.hasReservation());
    EXPECT_EQ(space.reservedSize(), 1 * MiB);
    EXPECT_EQ(space.blockSpaceSize(), 1 * MiB - 12288);
    EXPECT_EQ(space.tableCapacity(), 90);
    EXPECT_EQ(space.handedOut(), 0);
}

TEST_F(Ranges, HandedOutInPagesAtTheEnd) {
    MemBlock* a = take(5000);
    MemBlock* b = take(1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->start, space.blockSpaceStart());
    EXPECT_EQ(a->size, 8192);
    EXPECT_EQ(b->start, a->start + 8192);
    EXPECT_EQ(b->size, 4096);
    EXPECT_EQ(space.handedOut(), 12288);
    // The first page is committed and writable.
    EXPECT_EQ(a->committed, 4096);
    std::memset(a->start, 0x5A, 4096);
    EXPECT_EQ(space.findRange(a->start + 4095), a);
    EXPECT_EQ(space.findRange(b->start + 4095), b);
    EXPECT_EQ(space.findRange(b->start + 4096), nullptr);
}

TEST_F(Ranges, ReleasingTheHighestRangeReturnsAddressSpace) {
    MemBlock* a = take(8192);
    MemBlock* b = take(8192);
    space.destroyBlock(b);
    EXPECT_EQ(space.handedOut(), 8192);
    EXPECT_EQ(space.freeCount(), 0);
    EXPECT_EQ(space.rangeCount(), 1);
    space.destroyBlock(a);
    EXPECT_EQ(space.handedOut(), 0);
    EXPECT_EQ(space.rangeCount(), 0);
    EXPECT_EQ(space.descriptorsInUse(), 0);
}

TEST_F(Ranges, ReleasingALowerRangeKeepsItFreeUntilTheTopGoes) {
    MemBlock* a = take(8192);
    MemBlock* b = take(8192);
    space.destroyBlock(a);
    EXPECT_EQ(space.handedOut(), 16384);
    EXPECT_EQ(space.freeCount(), 1);
    EXPECT_EQ(space.freeBytes(), 8192);
    space.destroyBlock(b);
    EXPECT_EQ(space.handedOut(), 0);
    EXPECT_EQ(space.freeCount(), 0);
    EXPECT_EQ(space.freeBytes(), 0);
    EXPECT_EQ(space.rangeCount(), 0);
}

TEST_F(Ranges, NeighbouringFreeRangesMergeInEitherOrder) {
    for (bool lowerFirst : {true, false}) {
        MemBlock* a = take(8192);
        MemBlock* b = take(8192);
        MemBlock* c = take(8192);
        MemBlock* top = take(4096);
        char* bStart = b->start;
        space.destroyBlock(lowerFirst ? b : c);
        space.destroyBlock(lowerFirst ? c : b);
        EXPECT_EQ(space.freeCount(), 1) << lowerFirst;
        EXPECT_EQ(space.freeBytes(), 16384) << lowerFirst;
        EXPECT_EQ(space.rangeCount(), 3) << lowerFirst;
        MemBlock* merged = space.findRange(bStart + 16383);
        ASSERT_NE(merged, nullptr);
        EXPECT_TRUE(merged->isFree());
        EXPECT_EQ(merged->start, bStart);
        space.destroyBlock(a); // merges with the free range after it
        EXPECT_EQ(space.freeCount(), 1);
        EXPECT_EQ(space.freeBytes(), 24576);
        space.destroyBlock(top);
        EXPECT_EQ(space.rangeCount(), 0);
        EXPECT_EQ(space.handedOut(), 0);
    }
}

TEST_F(Ranges, FreeRangeTakenWholeOrSplit) {
    // The free range is 20480 bytes; a range more than 8192 bytes larger
    // than the (page-rounded) request is split, otherwise taken whole.
    struct Case {
        std::int64_t request;
        std::int64_t size;      // of the new range
        std::int64_t freeCount; // free ranges afterwards
    };
    const Case cases[] = {
        {12288, 20480, 0}, // 8192 larger: whole
        {12287, 20480, 0}, // rounds up to 12288: whole
        {8192, 8192, 1},   // 12288 larger: split
        {8193, 20480, 0},  // rounds up to 12288: whole
        {20480, 20480, 0},
    };
    for (const Case& c : cases) {
        MemBlock* a = take(20480);
        MemBlock* guard = take(4096);
        char* freeStart = a->start;
        space.destroyBlock(a);
        MemBlock* n = take(c.request);
        ASSERT_NE(n, nullptr) << c.request;
        EXPECT_EQ(n->start, freeStart) << c.request;
        EXPECT_EQ(n->size, c.size) << c.request;
        EXPECT_EQ(space.freeCount(), c.freeCount) << c.request;
        EXPECT_EQ(space.freeBytes(), 20480 - c.size) << c.request;
        EXPECT_EQ(space.handedOut(), 24576) << c.request;
        if (c.freeCount) {
            MemBlock* rest = space.findRange(freeStart + c.size);
            ASSERT_NE(rest, nullptr);
            EXPECT_TRUE(rest->isFree());
            EXPECT_EQ(rest->size, 20480 - c.size);
        }
        space.destroyBlock(n);
        space.destroyBlock(guard);
        ASSERT_EQ(space.rangeCount(), 0);
    }
}

TEST_F(Ranges, ReleasedPagesAreDecommitted) {
    MemBlock* a = take(8192);
    MemBlock* guard = take(4096);
    ASSERT_TRUE(a->commitTo(8192, false));
    std::memset(a->start, 0x77, 8192);
    space.destroyBlock(a);
    MemBlock* again = take(8192);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->commitTo(8192, false));
    std::vector<char> zero(8192, 0);
    EXPECT_EQ(std::memcmp(again->start, zero.data(), 8192), 0);
    space.destroyBlock(again);
    space.destroyBlock(guard);
}

TEST_F(Ranges, CommitAndTrim) {
    MemBlock* a = take(16384);
    ASSERT_TRUE(a->commitTo(9000, false));
    EXPECT_EQ(a->committed, 12288);
    ASSERT_TRUE(a->commitTo(100, false)); // less asked without trim: unchanged
    EXPECT_EQ(a->committed, 12288);
    ASSERT_TRUE(a->commitTo(100, true));
    EXPECT_EQ(a->committed, 4096);
    ASSERT_TRUE(a->commitTo(1 << 30, false)); // never past the range
    EXPECT_EQ(a->committed, 16384);
    space.destroyBlock(a);
}

TEST_F(Ranges, ExhaustionAndBadSizes) {
    const std::int64_t all = space.blockSpaceSize();
    for (std::int64_t bad : {std::int64_t(-1), all + 1, INT64_MAX, INT64_MIN})
        EXPECT_EQ(take(bad), nullptr) << bad;
    EXPECT_EQ(space.rangeCount(), 0);
    MemBlock* a = take(all - 4096);
    ASSERT_NE(a, nullptr);
    MemBlock* b = take(4096);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(take(1), nullptr);
    space.destroyBlock(b);
    EXPECT_NE(take(4096), nullptr);
    EXPECT_EQ(space.handedOut(), all);
}

TEST_F(Ranges, AFullTableCountsAsExhaustedAddressSpace) {
    std::vector<MemBlock*> blocks;
    for (int i = 0; i < 90; ++i) {
        MemBlock* b = take(4096);
        ASSERT_NE(b, nullptr) << i;
        blocks.push_back(b);
    }
    EXPECT_EQ(take(4096), nullptr);
    EXPECT_LT(space.handedOut(), space.blockSpaceSize());
    // A free range keeps its descriptor, so one freed range gives no room;
    // merging two frees a descriptor, and taking the merged range whole
    // needs no new entry.
    space.destroyBlock(blocks[10]);
    EXPECT_EQ(take(4096), nullptr);
    space.destroyBlock(blocks[11]);
    MemBlock* whole = take(4096);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->size, 8192);
    EXPECT_EQ(space.freeCount(), 0);
}

} // namespace
