// memory_manager.cpp - the object allocator's size classes and the process-wide allocators.
//
// The object allocator sends a request to one of three multi-block
// allocators by size and writes the size in the word before the result, so
// release and bufferObject::blockSize find the class again without a search.
// A block above 31,744 bytes gets a range of its own, under the allocator lock;
// given back, the range may be kept for reuse by the address space (its pages
// then hold what the last object left in them, as a reused cell does).
//
// The process-wide instances are built together on first use, in static
// storage, and never destroyed: strings and buffers of other static objects
// may be released at exit after any destructor of ours would have run, and the
// system takes the reservation back when the process ends.
#include "core/memory_manager.h"

#include "core/object.h"
#include "core/pending_error.h"
#include "platform/vmem.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr std::int64_t SmallBlockSize = 65536;
constexpr std::int64_t MediumBlockSize = 131072;
constexpr std::int64_t LargeBlockSize = 524288;
constexpr std::int64_t StringBlockSize = 65536;
constexpr int ObjectGranularity = 8;
constexpr int ObjectSplitMinimum = 32;
constexpr int StringGranularity = 4;
constexpr int StringSplitMinimum = 16;
constexpr std::int64_t SmallCapacity = 2048;
constexpr std::int64_t ClassCapacity = 3072;
constexpr std::int64_t StringCapacity = 3072;

// Under AddressSanitizer every object block gets a poisoned red zone after
// the bytes asked for, so that a write past a matrix's cells is reported
// where it happens instead of corrupting the allocator's boundary tags
// (the pools are one system allocation to the sanitizer, which sees no
// edge between their cells). Release builds have no red zone.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::int64_t RedZone = QuarixObjectAllocator::RedZoneBytes;
void poisonRedZone(void* p, std::int64_t n) {
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(p) + n, RedZone);
}
void unpoisonRedZone(void* p, std::int64_t n) {
    ASAN_UNPOISON_MEMORY_REGION(static_cast<char*>(p) + n, RedZone);
}
#else
constexpr std::int64_t RedZone = 0;
void poisonRedZone(void*, std::int64_t) {}
void unpoisonRedZone(void*, std::int64_t) {}
#endif

std::int32_t sizeWordBefore(const void* p) {
    std::int32_t w;
    std::memcpy(&w, static_cast<const char*>(p) - 4, sizeof w);
    return w;
}

void setSizeWordBefore(void* p, std::int64_t n) {
    auto w = static_cast<std::int32_t>(
        std::min<std::int64_t>(n, std::numeric_limits<std::int32_t>::max()));
    std::memcpy(static_cast<char*>(p) - 4, &w, sizeof w);
}

MemBlock* singleBlockOf(const void* p) {
    MemBlock* d;
    std::memcpy(&d, static_cast<const char*>(p) - QuarixSingleObjectBlock::HeaderSize, sizeof d);
    return d;
}

} // namespace

QuarixObjectAllocator::QuarixObjectAllocator(VMemAllocator& space, std::int64_t capacityReservation)
    : space_(space),
      small_(space, "Object Small", SmallBlockSize, ObjectGranularity,
             memory::scaledCapacity(SmallCapacity, capacityReservation), ObjectSplitMinimum),
      medium_(space, "Object Medium", MediumBlockSize, ObjectGranularity,
              memory::scaledCapacity(ClassCapacity, capacityReservation), ObjectSplitMinimum),
      large_(space, "Object Large", LargeBlockSize, ObjectGranularity,
             memory::scaledCapacity(ClassCapacity, capacityReservation), ObjectSplitMinimum) {}

MultiBlockListAllocator& QuarixObjectAllocator::classFor(std::int64_t n) {
    if (n <= SmallLimit) return small_;
    if (n <= MediumLimit) return medium_;
    return large_;
}

void* QuarixObjectAllocator::allocate(std::int64_t n) {
    if (n < 0) {
        raiseError(err::OutOfMemory);
        return nullptr;
    }
    if (n > LargeLimit) return allocateSingle(n);
    void* p = classFor(n).allocate(n + RedZone);
    if (p) {
        setSizeWordBefore(p, n);
        poisonRedZone(p, n);
    }
    return p;
}

void* QuarixObjectAllocator::allocateSingle(std::int64_t n) {
    memory::AllocatorGuard guard(space_.lock());
    constexpr std::int64_t H = QuarixSingleObjectBlock::HeaderSize;
    QuarixSingleObjectBlock* b = nullptr;
    if (n <= space_.blockSpaceSize() - H) {
        b = space_.createBlock<QuarixSingleObjectBlock>(n + H + RedZone, this);
        // A refused commit may pass once the ranges kept for reuse are gone.
        if (b && !b->commitTo(n + H + RedZone, false) &&
            !(space_.releaseRetainedFor(memory::roundUpToPage(n + H + RedZone) - b->committed) &&
              b->commitTo(n + H + RedZone, false))) {
            space_.discardBlock(b);
            b = nullptr;
        }
    }
    if (!b) {
        raiseError(err::OutOfMemory);
        return nullptr;
    }
    b->used = n;
    b->cellCount = 1;
    MemBlock* self = b;
    std::memcpy(b->start, &self, sizeof self);
    std::memset(b->start + sizeof self, 0, 4);
    char* p = b->start + H;
    setSizeWordBefore(p, n);
    poisonRedZone(p, n);
    return p;
}

bool QuarixObjectAllocator::canHold(std::int64_t n) {
    if (n < 0) return false;
    if (n <= LargeLimit) return true;
    constexpr std::int64_t H = QuarixSingleObjectBlock::HeaderSize;
    memory::AllocatorGuard guard(space_.lock());
    if (n > space_.blockSpaceSize() - H) return false;
    const std::size_t limit = platform::commitLimit();
    const std::size_t used = platform::committedBytes();
    const auto room = static_cast<std::int64_t>(
        std::min<std::size_t>(limit > used ? limit - used : 0, std::size_t(1) << 62));
    return memory::roundUpToPage(n + H) <= room + space_.retainedBytes();
}

void QuarixObjectAllocator::release(void* p) {
    if (!p) return;
    const std::int32_t w = sizeWordBefore(p);
    if (w <= LargeLimit) {
        unpoisonRedZone(p, w);
        classFor(w).release(p);
        return;
    }
    memory::AllocatorGuard guard(space_.lock());
    MemBlock* d = singleBlockOf(p);
    unpoisonRedZone(p, d->used);
    assert(d->owner == this && d->start + QuarixSingleObjectBlock::HeaderSize == p);
    space_.destroyBlock(d);
}

std::int64_t QuarixObjectAllocator::requestedSize(const void* p) {
    if (!p) return 0;
    const std::int32_t w = sizeWordBefore(p);
    return w <= LargeLimit ? w : singleBlockOf(p)->used;
}

void* QuarixObjectAllocator::reallocate(void* p, std::int64_t n) {
    if (!p) return allocate(n);
    void* q = allocate(n);
    if (!q) return nullptr;
    std::memcpy(q, p, static_cast<std::size_t>(std::min(n, requestedSize(p))));
    release(p);
    return q;
}

void QuarixObjectAllocator::allocateBuffer(std::int64_t n, bufferObject& object) {
    if (n < 0) {
        raiseError(err::OutOfMemory);
        return;
    }
    release(object.block);
    object.block = object.data = nullptr;
    if (n == 0) return;
    object.block = static_cast<char*>(allocate(n));
    if (object.block) object.data = object.block + ObjectHeaderSize;
}

void QuarixObjectAllocator::reallocateBuffer(std::int64_t n, bufferObject& object) {
    if (!object.block || n == 0) return allocateBuffer(n, object);
    auto* p = static_cast<char*>(reallocate(object.block, n));
    if (!p) return;
    object.block = p;
    object.data = p + ObjectHeaderSize;
}

std::int64_t bufferObject::blockSize() const {
    return QuarixObjectAllocator::requestedSize(block);
}

namespace {

// The engine's own instances commit in steps and keep given-back ranges for
// reuse (memory::ReusePolicy); an address space made elsewhere keeps the
// classic page-by-page policy unless it is given another.
// Under an address-space limit the reservation leaves room for the rest of
// the process (memory::reservationWithin).
std::int64_t startupReservation() {
    const std::size_t room = platform::addressSpaceRoom();
    if (room >= std::size_t(std::numeric_limits<std::int64_t>::max())) return memory::DefaultReservation;
    return memory::reservationWithin(static_cast<std::int64_t>(room));
}

struct GlobalAllocators {
    std::int64_t reservation = startupReservation();
    VMemAllocator space{reservation,
                        memory::scaledCapacity(memory::ClassicTableCapacity, reservation), nullptr,
                        memory::ReusePolicy};
    MultiBlockListAllocator strings{space,
                                    "String",
                                    StringBlockSize,
                                    StringGranularity,
                                    memory::scaledCapacity(StringCapacity, space.reservedSize()),
                                    StringSplitMinimum};
    QuarixObjectAllocator objects{space, space.reservedSize()};
};

GlobalAllocators& globals() {
    alignas(GlobalAllocators) static unsigned char storage[sizeof(GlobalAllocators)];
    static GlobalAllocators* instance = new (storage) GlobalAllocators();
    return *instance;
}

} // namespace

VMemAllocator& addressSpaceAllocator() {
    return globals().space;
}
Allocator& stringAllocator() {
    return globals().strings;
}
QuarixObjectAllocator& objectAllocator() {
    return globals().objects;
}
