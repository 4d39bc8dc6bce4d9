// memory_manager_test.cpp - the object allocator, the process-wide allocators and the report.
#include "core/memory_manager.h"

#include "core/object.h"
#include "core/pending_error.h"
#include "platform/vmem.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t MiB = 1024 * 1024;

class ObjectClasses : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }

    VMemAllocator space{8 * MiB, 256};
    QuarixObjectAllocator objects{space};
};

TEST_F(ObjectClasses, SizeClassBoundaries) {
    enum Class { Small, Medium, Large, Single };
    struct Case {
        std::int64_t n;
        Class expected;
    };
    const Case cases[] = {{0, Small},    {128, Small},   {129, Medium},  {4096, Medium},
                          {4097, Large}, {31744, Large}, {31745, Single}};
    for (const Case& c : cases) {
        void* p = objects.allocate(c.n);
        ASSERT_NE(p, nullptr) << c.n;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u) << c.n;
        EXPECT_EQ(objects.smallClass().owns(p), c.expected == Small) << c.n;
        EXPECT_EQ(objects.mediumClass().owns(p), c.expected == Medium) << c.n;
        EXPECT_EQ(objects.largeClass().owns(p), c.expected == Large) << c.n;
        const MemBlock* range = space.findRange(p);
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(range->owner == &objects, c.expected == Single) << c.n;
        // The word before the pointer holds the size asked for.
        std::int32_t word;
        std::memcpy(&word, static_cast<char*>(p) - 4, 4);
        EXPECT_EQ(word, c.n);
        EXPECT_EQ(QuarixObjectAllocator::requestedSize(p), c.n);
        objects.release(p);
    }
    EXPECT_EQ(objects.smallClass().blockAt(0).cellCount, 0);
    EXPECT_EQ(objects.mediumClass().blockAt(0).cellCount, 0);
    EXPECT_EQ(objects.largeClass().blockAt(0).cellCount, 0);
    EXPECT_FALSE(errorPending());
}

TEST_F(ObjectClasses, ClassesHaveTheirBlockSizes) {
    EXPECT_EQ(objects.smallClass().blockAt(0).size, 65536);
    EXPECT_EQ(objects.mediumClass().blockAt(0).size, 131072);
    EXPECT_EQ(objects.largeClass().blockAt(0).size, 524288);
    EXPECT_STREQ(objects.smallClass().allocatorName(), "Object Small");
    EXPECT_STREQ(objects.mediumClass().allocatorName(), "Object Medium");
    EXPECT_STREQ(objects.largeClass().allocatorName(), "Object Large");
    EXPECT_STREQ(objects.allocatorName(), "Object");
    // A 10-byte object takes a 24-byte cell (g = 8); under AddressSanitizer
    // its red zone comes on top.
    const std::int64_t top = objects.smallClass().blockAt(0).top();
    void* p = objects.allocate(10);
    EXPECT_EQ(objects.smallClass().blockAt(0).top() - top,
              objects.smallClass().cellSizeFor(10 + QuarixObjectAllocator::RedZoneBytes));
    EXPECT_EQ(QuarixObjectAllocator::RedZoneBytes == 0 ? 24 : 40,
              objects.smallClass().blockAt(0).top() - top);
    objects.release(p);
}

TEST_F(ObjectClasses, LargeObjectGetsAFullyCommittedRangeOfItsOwn) {
    const std::int64_t before = space.handedOut();
    auto* p = static_cast<char*>(objects.allocate(100000));
    ASSERT_NE(p, nullptr);
    const MemBlock* range = space.findRange(p);
    EXPECT_EQ(range->start + 16, p);
    EXPECT_EQ(range->size, 102400); // 100,016 bytes in pages
    EXPECT_EQ(range->committed, 102400);
    EXPECT_EQ(range->used, 100000);
    std::memset(p, 0x3C, 100000);
    EXPECT_EQ(space.handedOut(), before + 102400);
    objects.release(p);
    EXPECT_EQ(space.handedOut(), before);
}

TEST_F(ObjectClasses, ReallocateMovesAcrossClassesKeepingTheBytes) {
    std::vector<std::int64_t> sizes = {16, 200, 5000, 40000, 300000, 40000, 5000, 200, 16};
    auto* p = static_cast<unsigned char*>(objects.allocate(8));
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<unsigned char>(i + 1);
    for (std::int64_t n : sizes) {
        p = static_cast<unsigned char*>(objects.reallocate(p, n));
        ASSERT_NE(p, nullptr) << n;
        EXPECT_EQ(QuarixObjectAllocator::requestedSize(p), n);
        for (int i = 0; i < 8; ++i)
            ASSERT_EQ(p[i], i + 1) << n;
        std::memset(p + 8, 0xEE, static_cast<std::size_t>(n - 8));
    }
    objects.release(p);
    EXPECT_FALSE(errorPending());
}

TEST_F(ObjectClasses, BadSizesGiveOutOfMemoryAndNull) {
    const std::int64_t before = space.handedOut();
    for (std::int64_t bad :
         {std::int64_t(-1), INT64_MIN, INT64_MAX, INT64_MAX - 8, std::int64_t(1) << 62, 64 * MiB}) {
        clearError();
        EXPECT_EQ(objects.allocate(bad), nullptr) << bad;
        EXPECT_EQ(pendingErrorCode(), err::OutOfMemory) << bad;
    }
    auto* p = static_cast<char*>(objects.allocate(50));
    std::memcpy(p, "kept", 4);
    for (std::int64_t bad : {std::int64_t(-1), INT64_MAX}) {
        clearError();
        EXPECT_EQ(objects.reallocate(p, bad), nullptr);
        EXPECT_EQ(pendingErrorCode(), err::OutOfMemory);
        EXPECT_EQ(std::memcmp(p, "kept", 4), 0);
    }
    objects.release(p);
    EXPECT_EQ(space.handedOut(), before);
}

TEST(ObjectExhaustion, RequestBeyondTheMachinesMemoryIsRefusedBeforeItIsTouched) {
    // The process-wide reservation is far larger than the machine's memory: a
    // block that fits the address space but not the memory must fail with
    // error 4 rather than be handed out and kill the process when filled.
    clearError();
    objectAllocator().release(objectAllocator().allocate(16));  // built and warm
    const std::size_t committed = platform::committedBytes();
    platform::setCommitLimit(committed + 64 * MiB);
    void* p = objectAllocator().allocate(256 * MiB);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::OutOfMemory);
    clearError();
    // Within the limit the same path serves the request.
    void* q = objectAllocator().allocate(16 * MiB);
    ASSERT_NE(q, nullptr);
    EXPECT_GE(platform::committedBytes(), committed + 16 * MiB);
    objectAllocator().release(q);
    EXPECT_EQ(platform::committedBytes(), committed);
    platform::setCommitLimit(0);
    clearError();
}

TEST(ObjectExhaustion, SmallReservationRunsOutWithError4) {
    clearError();
    // 2 MiB: the three class tables and first blocks take 768 KiB of it.
    VMemAllocator space(2 * MiB, 64);
    QuarixObjectAllocator objects(space);
    EXPECT_EQ(objects.allocate(2 * MiB), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::OutOfMemory);

    for (std::int64_t n : {std::int64_t(30000), std::int64_t(50000), std::int64_t(100)}) {
        clearError();
        std::vector<void*> held;
        while (void* p = objects.allocate(n))
            held.push_back(p);
        EXPECT_EQ(pendingErrorCode(), err::OutOfMemory) << n;
        EXPECT_GT(held.size(), 1u) << n;
        for (void* p : held)
            objects.release(p);
    }
    clearError();
    EXPECT_NE(objects.allocate(50000), nullptr);
    EXPECT_FALSE(errorPending());
}

// Every allocator operation holds one lock: two threads allocate, fill,
// check and release at once through the same allocators.
TEST(AllocatorLock, TwoThreadsAllocateAtOnce) {
    clearError();
    VMemAllocator space(512 * MiB, 4096);
    MultiBlockListAllocator strings(space, "String", 65536, 4, 3072, 16);
    QuarixObjectAllocator objects(space);
    const std::int64_t inUse = space.handedOut() - space.freeBytes();

    auto work = [&](unsigned seed, bool& ok) {
        std::mt19937 rng(seed);
        struct Held {
            unsigned char* p;
            std::int64_t n;
            bool string;
            unsigned char tag;
        };
        std::vector<Held> held;
        const std::int64_t limits[] = {128, 4096, 31744, 80000};
        for (int i = 0; i < 20000 && ok; ++i) {
            if (held.size() >= 64 || (!held.empty() && rng() % 2)) {
                std::size_t k = rng() % held.size();
                Held h = held[k];
                held[k] = held.back();
                held.pop_back();
                const std::int64_t checked = std::min<std::int64_t>(h.n, 64);
                for (std::int64_t j = 0; j < checked; ++j)
                    ok = ok && h.p[j] == h.tag;
                ok = ok && h.p[h.n - 1] == h.tag;
                if (h.string)
                    strings.release(h.p);
                else
                    objects.release(h.p);
                continue;
            }
            const bool string = rng() % 4 == 0;
            const std::int64_t limit = limits[string ? 1 : (rng() % 16 == 0 ? 3 : rng() % 3)];
            const std::int64_t n = 1 + static_cast<std::int64_t>(rng() % limit);
            void* p = string ? strings.allocate(n) : objects.allocate(n);
            if (!p) {
                ok = false;
                break;
            }
            const auto tag = static_cast<unsigned char>(rng());
            auto* bytes = static_cast<unsigned char*>(p);
            std::memset(bytes, tag, static_cast<std::size_t>(std::min<std::int64_t>(n, 64)));
            bytes[n - 1] = tag;
            held.push_back({bytes, n, string, tag});
        }
        for (const Held& h : held) {
            if (h.string)
                strings.release(h.p);
            else
                objects.release(h.p);
        }
    };
    bool ok1 = true, ok2 = true;
    std::thread t1(work, 1u, std::ref(ok1));
    std::thread t2(work, 2u, std::ref(ok2));
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(strings.blockCount(), 1);
    EXPECT_EQ(strings.blockAt(0).cellCount, 0);
    EXPECT_EQ(objects.smallClass().blockAt(0).cellCount, 0);
    EXPECT_EQ(objects.largeClass().blockAt(0).cellCount, 0);
    // Every range but each class's first block went back. A class block made
    // while the threads ran may have taken a free range up to 8192 bytes
    // larger than it asked for (a free range that close in size is taken
    // whole), and it may be the one block the class keeps: so the address
    // space in use may end up to 8192 bytes per allocator above the start.
    const std::int64_t after = space.handedOut() - space.freeBytes();
    EXPECT_GE(after, inUse);
    EXPECT_LE(after, inUse + 4 * 8192);
}

// A buffer object outside the engine's object tree, for the buffer entries.
TEST(ObjectBuffers, AllocateAndResizeTheBlockOfABufferObject) {
    clearError();
    QuarixObjectAllocator& objects = objectAllocator();
    bufferObject b;
    objects.allocateBuffer(0, b);
    EXPECT_EQ(b.block, nullptr);
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.blockSize(), 0);

    objects.allocateBuffer(300, b);
    ASSERT_NE(b.block, nullptr);
    EXPECT_EQ(b.data, b.block + ObjectHeaderSize);
    EXPECT_EQ(b.blockSize(), 300);
    for (int i = 0; i < 300; ++i)
        b.block[i] = static_cast<char>(i);

    objects.reallocateBuffer(40000, b);
    ASSERT_NE(b.block, nullptr);
    EXPECT_EQ(b.data, b.block + ObjectHeaderSize);
    EXPECT_EQ(b.blockSize(), 40000);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(b.block[i], static_cast<char>(i));

    objects.reallocateBuffer(200, b);
    EXPECT_EQ(b.blockSize(), 200);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(b.block[i], static_cast<char>(i));

    // A refused size leaves the block as it was.
    char* old = b.block;
    objects.reallocateBuffer(-1, b);
    EXPECT_EQ(pendingErrorCode(), err::OutOfMemory);
    EXPECT_EQ(b.block, old);
    EXPECT_EQ(b.blockSize(), 200);
    clearError();
    objects.allocateBuffer(INT64_MAX, b);
    EXPECT_EQ(pendingErrorCode(), err::OutOfMemory);
    EXPECT_EQ(b.block, nullptr);
    EXPECT_EQ(b.data, nullptr);
    clearError();

    objects.allocateBuffer(500, b);
    objects.reallocateBuffer(0, b);
    EXPECT_EQ(b.block, nullptr);
    EXPECT_EQ(b.data, nullptr);
}

TEST(ProcessAllocators, ShareOneAddressSpace) {
    VMemAllocator& space = addressSpaceAllocator();
    ASSERT_TRUE(space.hasReservation());
    EXPECT_EQ(space.reservedSize(), memory::DefaultReservation);
    EXPECT_STREQ(stringAllocator().allocatorName(), "String");
    EXPECT_EQ(&objectAllocator().space(), &space);
    void* s = stringAllocator().allocate(10);
    void* o = objectAllocator().allocate(40000);
    ASSERT_TRUE(s && o);
    EXPECT_EQ(space.findRange(s)->owner, &stringAllocator());
    EXPECT_EQ(space.findRange(o)->owner, &objectAllocator());
    stringAllocator().release(s);
    objectAllocator().release(o);
}

std::string address(const char* p) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(p));
}

class NoName : public Allocator {
  public:
    void* allocate(std::int64_t) override { return nullptr; }
    void* reallocate(void*, std::int64_t) override { return nullptr; }
    void release(void*) override {}
    const char* allocatorName() const override { return ""; }
};

TEST(MemoryReport, SummaryGroupsAndOneEntryPerRange) {
    clearError();
    // 4 MiB with a 12,288-byte head area: 4,182,016 bytes of block space.
    VMemAllocator space(4 * MiB, 64);
    // Range 0: the table (3072 entries, 24,576 bytes); range 1: the first block.
    MultiBlockListAllocator strings(space, "String", 65536, 4, 3072, 16);
    void* s = strings.allocate(10); // one 20-byte cell: top 24
    NoName anonymous;
    MemBlock* x = space.createBlock<MemBlock>(8192, &anonymous);
    MemBlock* y = space.createBlock<MemBlock>(4096, &anonymous);
    ASSERT_TRUE(s && x && y);
    char* x0 = x->start;
    space.destroyBlock(x); // range 2 is free
    char* b0 = space.blockSpaceStart();
    char* b1 = b0 + 24576;
    char* y0 = x0 + 8192;

    const std::string expected = "Total Address Space: \t4182016\n"
                                 "Address Space In Use: \t94208\n"
                                 "Committed Memory:    \t12288\n"
                                 "Committed Mem In Use: \t4120\n"
                                 "====================================================\n"
                                 "Block Allocation\n"
                                 "        Blocks    -  Allocated: 4,  Free: 1\n"
                                 "        AdSpace - Allocated: 102400,  Free: 8192\n"
                                 "====================================================\n"
                                 "Allocation within 3 Blocks\n"
                                 "        Address Space: 94208,  Committed: 12288\n"
                                 "        Memory  -  Allocated : 4120,  Used: 4120,  Free: 0\n"
                                 "        Objects  -  Allocated: 2,  Used: 2,  Free: 0\n"
                                 "   String Allocation within 1 Blocks\n"
                                 "        Address Space: 65536,  Committed: 4096\n"
                                 "        Memory  -  Allocated : 24,  Used: 24,  Free: 0\n"
                                 "        Objects  -  Allocated: 1,  Used: 1,  Free: 0\n"
                                 "   Object Allocation within 0 Blocks\n"
                                 "        Address Space: 0,  Committed: 0\n"
                                 "        Memory  -  Allocated : 0,  Used: 0,  Free: 0\n"
                                 "        Objects  -  Allocated: 0,  Used: 0,  Free: 0\n"
                                 "   Allocator Overhead within 1 Blocks\n"
                                 "        Address Space: 24576,  Committed: 4096\n"
                                 "        Block Arrays : 1\n"
                                 "====================================================\n"
                                 "Block 0 : String (Block Array)\n"
                                 "        Location: " +
                                 address(b0) + " - " + address(b0 + 24575) +
                                 "\n"
                                 "        Address Space: 24576, Committed 4096\n"
                                 "Block 1 : String\n"
                                 "        Location: " +
                                 address(b1) + " - " + address(b1 + 65535) +
                                 "\n"
                                 "        Address Space: 65536, Committed 4096\n"
                                 "        Memory - Allocated: 24,  Free 0\n"
                                 "        Objects - Allocated: 1,  Free: 0\n"
                                 "Block 2 : Free\n"
                                 "        Location: " +
                                 address(x0) + " - " + address(x0 + 8191) +
                                 "\n"
                                 "        Address Space: 8192, Committed 0\n"
                                 "Block 3 : unidentified\n"
                                 "        Location: " +
                                 address(y0) + " - " + address(y0 + 4095) +
                                 "\n"
                                 "        Address Space: 4096, Committed 4096\n"
                                 "        Memory - Allocated: 0,  Free 0\n"
                                 "        Objects - Allocated: 0,  Free: 0\n";
    EXPECT_EQ(memoryReportText(space), expected);
    space.destroyBlock(y);
    strings.release(s);
}

TEST(MemoryReport, RangeEntriesOnlyWhileTheSnapshotFits) {
    // With one range the snapshot takes a page: entries need 4096 + 131,072
    // bytes of block space left unreserved.
    struct Case {
        std::int64_t left;
        bool entries;
    };
    const Case cases[] = {{135168, true}, {131072, false}, {0, false}};
    for (const Case& c : cases) {
        VMemAllocator space(1 * MiB, 64);
        NoName owner;
        MemBlock* b = space.createBlock<MemBlock>(space.blockSpaceSize() - c.left, &owner);
        ASSERT_NE(b, nullptr);
        const std::string text = memoryReportText(space);
        EXPECT_EQ(text.find("Block 0 : unidentified\n") != std::string::npos, c.entries) << c.left;
        EXPECT_NE(text.find("Allocation within 1 Blocks\n"), std::string::npos);
        space.destroyBlock(b);
    }
}

class RecordingUi : public ui::UserInterface {
  public:
    void beep() override {}
    void setStatusLine(std::string_view) override {}
    void clearStatusLine() override {}
    int askQuestion(std::string_view, std::string_view) override { return ui::IdOk; }
    int runDialog(std::string_view) override { return ui::IdCancel; }
    bool pollUserBreak() override { return false; }
    ui::TextWindowId openTextWindow(std::string_view, std::string_view) override { return 0; }
    void appendToTextWindow(ui::TextWindowId, std::string_view) override {}
    void showText(std::string_view title, std::string_view text) override {
        events.push_back("show " + std::string(title));
        shown = text;
    }
    void focusCommandWindow() override { events.push_back("focus"); }

    std::vector<std::string> events;
    std::string shown;
};

TEST(MemoryReport, ShownInAWindowThenFocusReturnsToTheCommandWindow) {
    RecordingUi recorder;
    ui::install(&recorder);
    reportMemoryUsage(false);
    EXPECT_TRUE(recorder.events.empty());
    reportMemoryUsage(true);
    ui::install(nullptr);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"show Memory", "focus"}));
    EXPECT_EQ(recorder.shown.rfind("Total Address Space: \t", 0), 0u);
    EXPECT_NE(recorder.shown.find("   String Allocation within "), std::string::npos);
    EXPECT_NE(recorder.shown.find(" : Object Small\n"), std::string::npos);
}

} // namespace
