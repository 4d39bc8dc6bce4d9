// memory_manager.h - the engine's own allocators for strings and object blocks.
//
// Strings and object blocks do not come from the general heap. One
// address-space allocator (vmem_allocator.h) reserves a large range at first
// use; the cell allocators (cell_allocator.h) cut its ranges into cells. Two
// allocators serve the rest of the engine:
//
//   stringAllocator()  "String": every vstring buffer (granularity 4)
//   objectAllocator()  the block of every bufferObject, by size class:
//                      n <= 128 "Object Small", <= 4096 "Object Medium",
//                      <= 31,744 "Object Large", above that a range of its own
//
// The word just before every pointer the object allocator returns holds the
// requested size (32-bit; for a range of its own, clamped to 2^31 - 1 with the
// full size in the range's descriptor). Pointers are 8-byte aligned. The
// bytes of a new block are undefined: a cell or a range may be reused.
//
// The process-wide address space follows memory::ReusePolicy: pages are
// committed in 64 KiB steps, blocks in use keep their pages, and empty blocks
// and the ranges of large objects given back are kept for reuse up to a bound,
// so that making and dropping objects of one size does not go to the system
// each time (vmem_allocator.h).
//
// The allocators never throw. A request they cannot serve (exhausted, or a
// negative, absurd or overflowing size) raises error 4 "Out of memory" and
// returns null. One lock guards every allocator operation, so the graph
// painter's thread may allocate while the user-interface thread does.
#pragma once

#include "core/allocator.h"
#include "core/cell_allocator.h"
#include "core/vmem_allocator.h"

#include <cstdint>
#include <string>

class bufferObject;

// One range holding one large object. Range layout: the descriptor's
// address (8 bytes), 4 bytes of 0, the 32-bit size word, then the object.
class QuarixSingleObjectBlock : public MemBlock {
  public:
    using MemBlock::MemBlock;
    static constexpr std::int64_t HeaderSize = 16;
};

class QuarixObjectAllocator : public Allocator {
  public:
    static constexpr std::int64_t SmallLimit = 128;
    static constexpr std::int64_t MediumLimit = 4096;
    static constexpr std::int64_t LargeLimit = 31744;
    // The poisoned bytes after every object block in sanitized builds (0
    // otherwise): see memory_manager.cpp.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr std::int64_t RedZoneBytes = 16;
#else
    static constexpr std::int64_t RedZoneBytes = 0;
#endif

    // The three size classes on space. Their table capacities scale with
    // capacityReservation (memory::scaledCapacity); at or below the classic
    // reservation they are the classic 2048, 3072 and 3072.
    explicit QuarixObjectAllocator(VMemAllocator& space, std::int64_t capacityReservation = 0);

    void* allocate(std::int64_t n) override;
    void* reallocate(void* p, std::int64_t n) override;
    void release(void* p) override;
    const char* allocatorName() const override { return "Object"; }

    // Gives the object a new block of n bytes (its old block released); the
    // object's data pointer is block + ObjectHeaderSize. n = 0 leaves it
    // without a block. On failure the object has no block (error 4).
    void allocateBuffer(std::int64_t n, bufferObject& object);
    // Resizes the object's block keeping min(old, n) bytes; without a block
    // or with n = 0 as allocateBuffer. On failure the old block stays.
    void reallocateBuffer(std::int64_t n, bufferObject& object);

    // Whether a block of n bytes could be had now: within the reservation's
    // range size and the commit room (platform::commitLimit), counting the
    // kept ranges that would be given back. Raises nothing.
    bool canHold(std::int64_t n);

    // The size asked for when p was allocated (0 for null).
    static std::int64_t requestedSize(const void* p);

    MultiBlockListAllocator& smallClass() { return small_; }
    MultiBlockListAllocator& mediumClass() { return medium_; }
    MultiBlockListAllocator& largeClass() { return large_; }
    VMemAllocator& space() { return space_; }

  private:
    void* allocateSingle(std::int64_t n);
    MultiBlockListAllocator& classFor(std::int64_t n);

    VMemAllocator& space_;
    MultiBlockListAllocator small_;
    MultiBlockListAllocator medium_;
    MultiBlockListAllocator large_;
};

// The process-wide instances, built together on first use (address space,
// then "String", then the object classes) and kept until the process ends.
VMemAllocator& addressSpaceAllocator();
Allocator& stringAllocator();
QuarixObjectAllocator& objectAllocator();

// The address-space report of space, as FREMEM shows it.
std::string memoryReportText(const VMemAllocator& space);
// The report of the process-wide address space; with show set, shown in a
// window of its own, the focus then going back to the command window.
void reportMemoryUsage(bool show);
