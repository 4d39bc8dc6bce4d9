// memory_reuse_test.cpp - commit steps, decommit slack, ranges kept for reuse and their bound.
//
// The spaces here are made with a page policy of their own, so that the
// figures are small enough to work by hand; the last tests look at the
// process-wide allocators, which follow memory::ReusePolicy.
#include "core/memory_manager.h"

#include "core/pending_error.h"
#include "platform/vmem.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t KiB = 1024;
constexpr std::int64_t MiB = 1024 * KiB;

class Owner : public Allocator {
  public:
    void* allocate(std::int64_t) override { return nullptr; }
    void* reallocate(void*, std::int64_t) override { return nullptr; }
    void release(void*) override {}
    const char* allocatorName() const override { return "Owner"; }
};

// Keeps up to 192 KiB; cell blocks commit in 16 KiB steps and decommit when
// more than 32 KiB lie above their top.
constexpr memory::PagePolicy SmallReuse{16 * KiB, 32 * KiB, 192 * KiB};

class KeptRanges : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }

    // A range of n bytes with every page committed and written.
    MemBlock* takeCommitted(std::int64_t n, unsigned char fill = 0x5A) {
        MemBlock* b = space.createBlock<MemBlock>(n, &owner);
        EXPECT_NE(b, nullptr);
        if (!b) return nullptr;
        EXPECT_TRUE(b->commitTo(n, false));
        std::memset(b->start, fill, static_cast<std::size_t>(b->committed));
        return b;
    }

    VMemAllocator space{16 * MiB, 256, nullptr, SmallReuse};
    Owner owner;
};

TEST_F(KeptRanges, AGivenBackRangeKeepsItsPagesAndServesTheNextRequestOfItsSize) {
    MemBlock* a = takeCommitted(64 * KiB);
    MemBlock* guard = takeCommitted(4 * KiB);
    char* start = a->start;
    const std::int64_t handedOut = space.handedOut();
    const std::size_t committed = platform::committedBytes();

    space.destroyBlock(a);
    EXPECT_EQ(space.retainedCount(), 1);
    EXPECT_EQ(space.retainedBytes(), 64 * KiB);
    EXPECT_EQ(space.handedOut(), handedOut);
    EXPECT_EQ(space.freeCount(), 0);
    EXPECT_EQ(platform::committedBytes(), committed);
    const MemBlock* kept = space.findRange(start);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(space.isRetained(kept));
    EXPECT_FALSE(kept->isFree());
    EXPECT_STREQ(kept->owner->allocatorName(), "Reuse Cache");

    // The same size comes back on the same pages, with nothing committed
    // anew and the old bytes still there (a reused block is not cleared).
    MemBlock* again = space.createBlock<MemBlock>(64 * KiB, &owner);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->start, start);
    EXPECT_EQ(again->size, 64 * KiB);
    EXPECT_EQ(again->committed, 64 * KiB);
    EXPECT_EQ(static_cast<unsigned char>(again->start[64 * KiB - 1]), 0x5A);
    EXPECT_EQ(space.retainedCount(), 0);
    EXPECT_EQ(space.retainedBytes(), 0);
    EXPECT_EQ(platform::committedBytes(), committed);
    space.destroyBlock(again);
    space.destroyBlock(guard);
}

TEST_F(KeptRanges, AKeptRangeServesRequestsUpToTwiceSmallerAndIsSplitBeyondTheSlack) {
    // One kept range of 64 KiB, fully committed, between two ranges in use.
    struct Case {
        std::int64_t request;
        bool reused;
        std::int64_t size;     // of the range handed out
        std::int64_t keptRest; // committed bytes left kept
    };
    const Case cases[] = {
        {64 * KiB, true, 64 * KiB, 0},
        {60 * KiB, true, 64 * KiB, 0},                // 4 KiB over: taken whole
        {56 * KiB, true, 64 * KiB, 0},                // 8 KiB over: taken whole
        {52 * KiB, true, 52 * KiB, 12 * KiB},         // 12 KiB over: split
        {32 * KiB, true, 32 * KiB, 32 * KiB},         // exactly twice: split
        {32 * KiB - 4096, false, 28 * KiB, 64 * KiB}, // more than twice
        {68 * KiB, false, 68 * KiB, 64 * KiB},        // too small
    };
    for (const Case& c : cases) {
        MemBlock* before = takeCommitted(4 * KiB);
        MemBlock* a = takeCommitted(64 * KiB);
        MemBlock* after = takeCommitted(4 * KiB);
        char* start = a->start;
        space.destroyBlock(a);
        ASSERT_EQ(space.retainedBytes(), 64 * KiB);

        MemBlock* n = space.createBlock<MemBlock>(c.request, &owner);
        ASSERT_NE(n, nullptr) << c.request;
        EXPECT_EQ(n->start == start, c.reused) << c.request;
        EXPECT_EQ(n->size, c.size) << c.request;
        if (c.reused) {
            EXPECT_EQ(n->committed, c.size) << c.request;
        }
        EXPECT_EQ(space.retainedBytes(), c.keptRest) << c.request;
        if (c.reused && c.keptRest > 0) {
            const MemBlock* rest = space.findRange(start + c.size);
            ASSERT_NE(rest, nullptr);
            EXPECT_TRUE(space.isRetained(rest));
            EXPECT_EQ(rest->size, 64 * KiB - c.size);
            EXPECT_EQ(rest->committed, 64 * KiB - c.size);
        }
        for (MemBlock* b : {n, before, after})
            space.destroyBlock(b);
        space.releaseRetained();
        ASSERT_EQ(space.rangeCount(), 0) << c.request;
        ASSERT_EQ(space.handedOut(), 0) << c.request;
    }
}

TEST_F(KeptRanges, TheBoundIsKeptByGivingTheOldestBack) {
    const std::size_t base = platform::committedBytes();
    std::vector<MemBlock*> blocks;
    std::vector<char*> starts;
    for (int i = 0; i < 5; ++i) {
        blocks.push_back(takeCommitted(64 * KiB));
        starts.push_back(blocks.back()->start);
    }
    MemBlock* guard = takeCommitted(4 * KiB);
    const std::size_t held = platform::committedBytes();
    EXPECT_EQ(held - base, 5 * 64 * KiB + 4 * KiB);

    for (MemBlock* b : blocks)
        space.destroyBlock(b);
    // 192 KiB: the last three given back are kept, the first two went back
    // to the system (and merged into one free range).
    EXPECT_EQ(space.retainedCount(), 3);
    EXPECT_EQ(space.retainedBytes(), 192 * KiB);
    EXPECT_EQ(held - platform::committedBytes(), std::size_t(2 * 64 * KiB));
    EXPECT_EQ(space.freeCount(), 1);
    EXPECT_EQ(space.freeBytes(), 128 * KiB);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(space.isRetained(space.findRange(starts[i])), i >= 2) << i;

    // A range committed beyond the bound is never kept.
    MemBlock* big = takeCommitted(256 * KiB);
    const std::size_t withBig = platform::committedBytes();
    space.destroyBlock(big);
    EXPECT_EQ(withBig - platform::committedBytes(), std::size_t(256 * KiB));
    EXPECT_EQ(space.retainedBytes(), 192 * KiB);

    // A tighter policy gives back what no longer fits, oldest first.
    space.setPolicy({16 * KiB, 32 * KiB, 64 * KiB});
    EXPECT_EQ(space.retainedCount(), 1);
    EXPECT_TRUE(space.isRetained(space.findRange(starts[4])));
    EXPECT_TRUE(space.releaseRetained());
    EXPECT_FALSE(space.releaseRetained());
    EXPECT_EQ(space.retainedBytes(), 0);
    EXPECT_EQ(platform::committedBytes() - base, std::size_t(4 * KiB));
    space.destroyBlock(guard);
    space.releaseRetained();
    EXPECT_EQ(space.handedOut(), 0);
}

TEST_F(KeptRanges, AClassicSpaceKeepsNothing) {
    VMemAllocator classic(4 * MiB, 64);
    MemBlock* a = classic.createBlock<MemBlock>(64 * KiB, &owner);
    ASSERT_TRUE(a && a->commitTo(64 * KiB, false));
    MemBlock* guard = classic.createBlock<MemBlock>(4 * KiB, &owner);
    const std::size_t committed = platform::committedBytes();
    classic.destroyBlock(a);
    EXPECT_EQ(classic.retainedCount(), 0);
    EXPECT_EQ(committed - platform::committedBytes(), std::size_t(64 * KiB));
    EXPECT_EQ(classic.freeCount(), 1);
    classic.destroyBlock(guard);
}

TEST_F(KeptRanges, KeptPagesGoBackBeforeARangeIsRefused) {
    MemBlock* kept = takeCommitted(64 * KiB);
    MemBlock* guard = takeCommitted(4 * KiB);
    space.destroyBlock(kept);
    ASSERT_EQ(space.retainedBytes(), 64 * KiB);
    // With no commit left, a range of another size can have its first page
    // only once the kept range has gone back.
    platform::setCommitLimit(platform::committedBytes());
    MemBlock* b = space.createBlock<MemBlock>(256 * KiB, &owner);
    platform::setCommitLimit(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->committed, 4096);
    EXPECT_EQ(space.retainedCount(), 0);
    space.destroyBlock(b);
    space.destroyBlock(guard);
}

TEST_F(KeptRanges, ALargeObjectGivesBackTheOldestKeptPagesItNeedsAndNoMore) {
    // Objects of 40, 60 and 100 KiB take ranges of 44, 64 and 104 KiB (16
    // bytes of header, in pages). A new one of 150 KiB takes 152 KiB: its
    // first page, then 148 KiB more.
    struct Case {
        std::vector<std::int64_t> kept; // objects given back, oldest first
        std::int64_t room;              // commit left under the limit
        std::int64_t request;
        bool made;
        std::int64_t keptAfter;
    };
    const Case cases[] = {
        {{100 * KiB}, 100 * KiB, 150 * KiB, true, 0},
        // 32 KiB short: the oldest (44 KiB) goes, the newer one stays.
        {{40 * KiB, 60 * KiB}, 120 * KiB, 150 * KiB, true, 64 * KiB},
        // Even with every kept page back it would not fit: all stay.
        {{100 * KiB}, 100 * KiB, 1 * MiB, false, 104 * KiB},
    };
    QuarixObjectAllocator objects(space);
    for (const Case& c : cases) {
        clearError();
        std::vector<void*> held;
        for (std::int64_t n : c.kept)
            held.push_back(objects.allocate(n));
        for (void* p : held)
            objects.release(p);
        platform::setCommitLimit(platform::committedBytes() + c.room);
        void* p = objects.allocate(c.request);
        platform::setCommitLimit(0);
        EXPECT_EQ(p != nullptr, c.made) << c.request;
        EXPECT_EQ(pendingErrorCode(), c.made ? 0 : 4) << c.request;
        EXPECT_EQ(space.retainedBytes(), c.keptAfter) << c.request;
        if (p) objects.release(p);
        space.releaseRetained();
    }
    clearError();
}

// ---------------------------------------------------------------------------
// Cell blocks under the policy

class SteppedCells : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }

    VMemAllocator space{16 * MiB, 256, nullptr, SmallReuse};
    MultiBlockListAllocator strings{space, "String", 65536, 4, 3072, 16};
    const SingleBlockListAllocator& first() const { return strings.blockAt(0); }
};

TEST_F(SteppedCells, PagesAreCommittedInStepsAndDecommittedOnlyPastTheSlack) {
    // 4000 bytes take a 4008-byte cell (g = 4): with m cells the top is
    // 4 + 4008 m. The first page came with the range; past it the block
    // commits top + 4 rounded up to 16 KiB.
    const std::int64_t rising[] = {4096,     16 * KiB, 16 * KiB, 16 * KiB, 32 * KiB,
                                   32 * KiB, 32 * KiB, 32 * KiB, 48 * KiB, 48 * KiB};
    std::vector<void*> cells;
    for (int m = 1; m <= 10; ++m) {
        cells.push_back(strings.allocate(4000));
        ASSERT_EQ(first().top(), 4 + 4008 * m);
        EXPECT_EQ(first().committed, rising[m - 1]) << m;
    }
    ASSERT_EQ(first().committed, 48 * KiB);
    // Falling, it keeps 48 KiB until more than 32 KiB lie above top + 4:
    // with 4 cells left (top + 4 = 16,040) 33,112 bytes do, and it trims to
    // the top rounded up to a step.
    struct Step {
        int cellsLeft;
        std::int64_t committed;
    };
    const Step steps[] = {{9, 48 * KiB}, {8, 48 * KiB}, {7, 48 * KiB}, {6, 48 * KiB},
                          {5, 48 * KiB}, {4, 16 * KiB}, {3, 16 * KiB}, {2, 16 * KiB},
                          {1, 16 * KiB}, {0, 16 * KiB}};
    for (const Step& s : steps) {
        strings.release(cells.back());
        cells.pop_back();
        EXPECT_EQ(first().top(), 4 + 4008 * s.cellsLeft);
        EXPECT_EQ(first().committed, s.committed) << s.cellsLeft;
    }
}

TEST_F(SteppedCells, AnEmptyBlockIsKeptAndServesTheNextBlock) {
    std::vector<void*> cells;
    while (strings.blockCount() < 2)
        cells.push_back(strings.allocate(4000));
    const SingleBlockListAllocator& second = strings.blockAt(1);
    char* secondStart = second.start;
    const std::int64_t secondCommitted = second.committed;
    void* last = cells.back();
    cells.pop_back();

    // The second block's only cell goes: the block leaves the allocator and
    // its range is kept with its pages.
    strings.release(last);
    EXPECT_EQ(strings.blockCount(), 1);
    const MemBlock* kept = space.findRange(secondStart);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(space.isRetained(kept));
    EXPECT_EQ(kept->committed, secondCommitted);
    const std::size_t committed = platform::committedBytes();

    // The next block is the same range, with no page committed anew.
    void* again = strings.allocate(4000);
    EXPECT_EQ(strings.blockCount(), 2);
    EXPECT_EQ(strings.blockAt(1).start, secondStart);
    EXPECT_EQ(again, last);
    EXPECT_EQ(platform::committedBytes(), committed);
    EXPECT_EQ(space.retainedCount(), 0);
    strings.release(again);
    for (void* p : cells)
        strings.release(p);
    EXPECT_FALSE(errorPending());
}

// ---------------------------------------------------------------------------
// The report after churn

// The report's figures by line head: "Committed Memory" -> {value}; a group
// line "Address Space: a,  Committed: c" under a head -> {a, c}.
struct Report {
    std::map<std::string, std::vector<std::int64_t>> figures;
    std::int64_t keptEntries = 0;
};

std::vector<std::int64_t> numbersIn(const std::string& line) {
    std::vector<std::int64_t> out;
    std::string digits;
    for (char ch : line + " ") {
        if (ch >= '0' && ch <= '9') {
            digits += ch;
        } else if (!digits.empty()) {
            out.push_back(std::stoll(digits));
            digits.clear();
        }
    }
    return out;
}

Report parse(const std::string& text) {
    Report r;
    std::istringstream in(text);
    std::string line, group;
    while (std::getline(in, line)) {
        if (line == "Block Allocation") {
            group = line;
            continue;
        }
        if (line.rfind("Block ", 0) == 0 && std::isdigit(static_cast<unsigned char>(line[6]))) {
            group = "entries";
            if (line.find(" : Reuse Cache") != std::string::npos) ++r.keptEntries;
            continue;
        }
        if (group == "entries") continue;
        const std::size_t within = line.find(" within ");
        if (within != std::string::npos) {
            group = line.substr(0, within);
            r.figures[group + " ranges"] = numbersIn(line.substr(within));
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string head = line.substr(0, colon);
        head.erase(0, head.find_first_not_of(' '));
        r.figures[group.empty() ? head : group + " / " + head] = numbersIn(line.substr(colon));
    }
    return r;
}

TEST(ReportAfterChurn, FiguresAddUpAndShowTheKeptRanges) {
    clearError();
    VMemAllocator space(256 * MiB, 4096, nullptr, {64 * KiB, 1 * MiB, 8 * MiB});
    MultiBlockListAllocator strings(space, "String", 65536, 4, 3072, 16);
    QuarixObjectAllocator objects(space);

    std::mt19937 rng(7);
    struct Held {
        void* p;
        bool string;
    };
    std::vector<Held> held;
    const std::int64_t limits[] = {128, 4096, 31744, 400000};
    auto check = [&](const char* when) {
        const Report r = parse(memoryReportText(space));
        const auto& f = r.figures;
        // Every owned range is in exactly one of the groups.
        const std::int64_t committed = f.at("Committed Memory")[0];
        EXPECT_EQ(committed, f.at("   String Allocation / Address Space")[1] +
                                 f.at("   Object Allocation / Address Space")[1] +
                                 f.at("   Allocator Overhead / Address Space")[1] +
                                 f.at("   Kept For Reuse / Address Space")[1])
            << when;
        EXPECT_EQ(f.at("Allocation / Address Space")[1], committed) << when;
        EXPECT_EQ(f.at("Address Space In Use")[0], f.at("Allocation / Address Space")[0]) << when;
        EXPECT_EQ(f.at("Block Allocation / AdSpace - Allocated")[0] -
                      f.at("Block Allocation / AdSpace - Allocated")[1],
                  f.at("Address Space In Use")[0])
            << when;
        // What is in use never exceeds what is committed; the kept ranges
        // are the ones the space keeps, within the bound.
        EXPECT_LE(f.at("Committed Mem In Use")[0], committed) << when;
        EXPECT_EQ(f.at("   Kept For Reuse ranges")[0], space.retainedCount()) << when;
        EXPECT_EQ(f.at("   Kept For Reuse / Address Space")[1], space.retainedBytes()) << when;
        EXPECT_EQ(f.at("   Kept For Reuse / Bound")[0], space.retainBudget()) << when;
        EXPECT_LE(space.retainedBytes(), space.retainBudget()) << when;
        EXPECT_EQ(r.keptEntries, space.retainedCount()) << when;
        return r;
    };

    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 3000; ++i) {
            if (held.size() >= 400 || (!held.empty() && rng() % 5 < 2)) {
                const std::size_t k = rng() % held.size();
                (held[k].string ? static_cast<Allocator&>(strings) : objects).release(held[k].p);
                held[k] = held.back();
                held.pop_back();
                continue;
            }
            const bool string = rng() % 4 == 0;
            const std::int64_t n = 1 + static_cast<std::int64_t>(rng() % limits[rng() % 4]);
            void* p = string ? strings.allocate(n) : objects.allocate(n);
            ASSERT_NE(p, nullptr);
            static_cast<char*>(p)[n - 1] = 1;
            held.push_back({p, string});
        }
        check("while held");
        for (const Held& h : held)
            (h.string ? static_cast<Allocator&>(strings) : objects).release(h.p);
        held.clear();
        const Report r = check("after release");
        EXPECT_GT(space.retainedCount(), 0);
        // With every cell given back, what is in use is each class's first
        // block's leading granule (4 for strings, 8 for each object class)
        // and the block tables.
        EXPECT_EQ(r.figures.at("Committed Mem In Use")[0],
                  4 + 3 * 8 + r.figures.at("   Allocator Overhead / Address Space")[1]);
    }
    EXPECT_FALSE(errorPending());
}

TEST(ReportAfterChurn, AClassicSpaceShowsNoKeptGroup) {
    VMemAllocator classic(4 * MiB, 64);
    EXPECT_EQ(memoryReportText(classic).find("Kept For Reuse"), std::string::npos);
    VMemAllocator keeping(4 * MiB, 64, nullptr, SmallReuse);
    const std::string text = memoryReportText(keeping);
    EXPECT_NE(text.find("   Allocator Overhead within 0 Blocks\n"
                        "        Address Space: 0,  Committed: 0\n"
                        "        Block Arrays : 0\n"
                        "   Kept For Reuse within 0 Blocks\n"
                        "        Address Space: 0,  Committed: 0\n"
                        "        Bound: 196608\n"
                        "=================================================="),
              std::string::npos)
        << text;
}

// ---------------------------------------------------------------------------
// The lock and the process-wide allocators

TEST(AllocatorLockTest, ExcludesOtherThreadsAndMayBeEnteredAgain) {
    memory::AllocatorLock lock;
    std::int64_t counter = 0; // plain: only the lock keeps the increments whole
    auto work = [&] {
        for (int i = 0; i < 200000; ++i) {
            memory::AllocatorGuard outer(lock);
            memory::AllocatorGuard inner(lock);
            counter = counter + 1;
        }
    };
    std::thread a(work), b(work), c(work);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(counter, 600000);
}

TEST(ProcessWideReuse, ALargeObjectsRangeIsReusedWithoutNewCommits) {
    clearError();
    QuarixObjectAllocator& objects = objectAllocator();
    ASSERT_GT(objects.space().policy().retainLimit, 0);
    void* p = objects.allocate(3 * MiB);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0x21, 3 * MiB);
    objects.release(p);
    const std::size_t committed = platform::committedBytes();
    void* q = objects.allocate(3 * MiB);
    EXPECT_EQ(q, p);
    EXPECT_EQ(platform::committedBytes(), committed);
    objects.release(q);
    EXPECT_NE(memoryReportText(objects.space()).find("   Kept For Reuse within "),
              std::string::npos);
    EXPECT_FALSE(errorPending());
}

TEST(ProcessWideReuse, FreedMemoryBeyondTheBoundGoesBackToTheSystem) {
    clearError();
    QuarixObjectAllocator& objects = objectAllocator();
    VMemAllocator& space = objects.space();
    const std::int64_t bound = space.retainBudget();
    ASSERT_GT(bound, 0);
    // Twice the bound in objects of 8 MiB, all given back; the first round
    // leaves the descriptor pages it needed committed, so the second is
    // measured against it.
    auto round = [&] {
        std::vector<void*> held;
        for (std::int64_t made = 0; made < 2 * bound; made += 8 * MiB) {
            void* p = objects.allocate(8 * MiB);
            ASSERT_NE(p, nullptr);
            static_cast<char*>(p)[8 * MiB - 1] = 1;
            held.push_back(p);
        }
        for (void* p : held)
            objects.release(p);
    };
    round();
    space.releaseRetained();
    const std::size_t base = platform::committedBytes();
    round();
    EXPECT_LE(space.retainedBytes(), bound);
    EXPECT_GT(space.retainedBytes(), bound / 2);
    EXPECT_EQ(platform::committedBytes() - base, std::size_t(space.retainedBytes()));
    space.releaseRetained();
    EXPECT_EQ(platform::committedBytes(), base);
}

} // namespace
