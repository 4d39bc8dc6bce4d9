// vmem_allocator.h - the address-space allocator: one reservation handed out as page ranges.
//
// `VMemAllocator` reserves one large range of address space (nothing
// committed) and hands out pieces of it, whole pages at a time, to the cell
// allocators, their block tables and the single-object blocks. Each piece is
// described by a `MemBlock` that lives in a fixed-size descriptor slot of the
// reservation's head area, never on the heap:
//
//   base                                   blockSpaceStart
//   | descriptor slots ... | range table | ranges handed out ... | untouched |
//                                         <------ handedOut ----->
//
// The range table lists every range handed out, in use or free, sorted by
// start address, so a pointer finds its range by binary search. Invariants:
// ranges tile [blockSpaceStart, blockSpaceStart + handedOut) without gaps; a
// range in use has an owner and its committed bytes form a prefix of it; a
// free range has no owner, is fully decommitted and sits on the circular free
// list; no two free ranges are neighbours (release merges them) and the last
// range is never free (free space at the end returns to the untouched part).
//
// One lock guards the allocator and every allocator built on it; it may be
// entered again by the thread that holds it.
#pragma once

#include "core/allocator.h"
#include "platform/sync.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace memory {

constexpr std::int64_t PageSize = 4096;
// Bytes of one descriptor slot: room for the largest descriptor class.
constexpr std::int64_t DescriptorSlotSize = 128;
// Head-area bytes per table entry: one descriptor slot and one table pointer.
constexpr std::int64_t HeadBytesPerEntry = DescriptorSlotSize + 8;
// A free range larger than a request by more than this is split.
constexpr std::int64_t WholeRangeSlack = 8192;

// The start-up reservation of a 32-bit process and the table that went with
// it; the fallback steps below this size and the capacities of the tables
// scale from them.
constexpr std::int64_t ClassicReservation = 0x59000000;
constexpr std::int64_t ClassicTableCapacity = 16384;
constexpr std::int64_t FallbackStep = 0x0FFFFFFF;
constexpr std::int64_t FallbackFloor = 0x1FFFFFFF;
// The reservation asked for at start-up on this platform.
constexpr std::int64_t DefaultReservation = std::int64_t(64) << 30;

constexpr std::int64_t roundUpToPage(std::int64_t n) {
    return (n + PageSize - 1) & ~(PageSize - 1);
}
// `base` scaled by reservation / ClassicReservation, rounded up, at least base.
std::int64_t scaledCapacity(std::int64_t base, std::int64_t reservation);
// The size tried after a reservation of `size` failed; 0 when none is.
std::int64_t nextReservationAttempt(std::int64_t size);

} // namespace memory

// A descriptor of one range of address space.
class MemBlock {
  public:
    MemBlock() = default;
    explicit MemBlock(Allocator* blockOwner) : owner(blockOwner) {}
    MemBlock(const MemBlock&) = delete;
    MemBlock& operator=(const MemBlock&) = delete;
    virtual ~MemBlock() = default;

    // Rounds n up to pages; commits [start, start + n) when more than the
    // committed size is asked; when less is asked and trim is set, decommits
    // the pages above n. False when the system refuses the commit.
    bool commitTo(std::int64_t n, bool trim);
    bool isFree() const { return owner == nullptr; }
    bool contains(const void* address) const;

    char* start = nullptr;
    std::int64_t size = 0;      // bytes, a multiple of the page size
    std::int64_t committed = 0; // bytes committed from the start
    // A cell block: the offset of its top. A block table: -1. A single-object
    // block: the object's size.
    std::int64_t used = 0;
    std::int64_t freeBytes = 0;     // bytes in free cells
    std::int64_t cellCount = 0;     // cells, used and free (1 for a single object)
    std::int64_t freeCellCount = 0; // free cells
    Allocator* owner = nullptr;     // null while the range is free
    MemBlock* nextFree = nullptr;   // circular free list, while free
    MemBlock* prevFree = nullptr;
};

// A table of range descriptors sorted by start address.
struct BlockArray {
    MemBlock** items = nullptr;
    MemBlock* tableBlock = nullptr; // the range that holds items, if any
    std::int64_t capacity = 0;
    std::int64_t count = 0;

    // Index of the range holding address; -1 when none does.
    std::int64_t find(const void* address) const;
    // Index at which a range starting at address belongs.
    std::int64_t insertionPoint(const void* address) const;
    // Inserts at position; false when the table is full or cannot grow.
    bool insertAt(std::int64_t position, MemBlock* block);
    bool insert(MemBlock* block) { return insertAt(insertionPoint(block->start), block); }
    void removeAt(std::int64_t position);
};

using AddressSpaceReserver = void* (*)(std::size_t size);

class VMemAllocator {
  public:
    // Reserves reservationSize bytes (rounded up to pages), stepping down on
    // failure (memory::nextReservationAttempt), with a head area for
    // tableCapacity ranges. Without a reservation every range request fails.
    // reserve replaces the system call, for tests; null uses the system.
    VMemAllocator(std::int64_t reservationSize, std::int64_t tableCapacity,
                  AddressSpaceReserver reserve = nullptr);
    ~VMemAllocator();
    VMemAllocator(const VMemAllocator&) = delete;
    VMemAllocator& operator=(const VMemAllocator&) = delete;

    platform::CriticalSection& lock() const { return lock_; }

    // Makes a descriptor of class Block in a slot, with a range of n bytes
    // (rounded up; the first page committed). Null when the descriptor area,
    // the table or the address space is exhausted.
    template <class Block, class... Args> Block* createBlock(std::int64_t n, Args&&... args) {
        platform::CriticalGuard guard(lock_);
        void* slot = takeDescriptorSlot();
        if (!slot) return nullptr;
        Block* block = new (slot) Block(std::forward<Args>(args)...);
        // The slot is recycled through the MemBlock base, so it must sit first.
        assert(static_cast<void*>(static_cast<MemBlock*>(block)) == slot);
        if (!reserveRange(n, block)) {
            block->~Block();
            returnDescriptorSlot(slot);
            return nullptr;
        }
        return block;
    }
    // Gives a block's range back (it becomes free or returns to the untouched
    // part); the block's descriptor object ends here.
    void destroyBlock(MemBlock* block) { releaseRange(block); }

    // Hands out a range of n bytes (rounded up) to descriptor d: first fit in
    // the free list, else at the end. Commits its first page. d or null.
    MemBlock* reserveRange(std::int64_t n, MemBlock* d);
    // Decommits d's range and frees it, merging with free neighbours.
    void releaseRange(MemBlock* d);
    // The range holding address, or null.
    MemBlock* findRange(const void* address) const;

    void* takeDescriptorSlot();
    void returnDescriptorSlot(void* slot);

    bool hasReservation() const { return base_ != nullptr; }
    std::int64_t reservedSize() const { return reservedSize_; }
    char* blockSpaceStart() const { return blockSpaceStart_; }
    std::int64_t blockSpaceSize() const { return blockSpaceSize_; }
    std::int64_t handedOut() const { return handedOut_; }
    std::int64_t freeBytes() const { return freeBytes_; }
    std::int64_t freeCount() const { return freeCount_; }
    std::int64_t tableCapacity() const { return table_.capacity; }
    std::int64_t rangeCount() const { return table_.count; }
    MemBlock* rangeAt(std::int64_t i) const { return table_.items[i]; }
    std::int64_t descriptorsInUse() const { return nextDescriptor_ - freeDescriptorCount_; }

  private:
    void unlinkFree(MemBlock* d);
    void linkFreeAfterRover(MemBlock* d);
    // Takes the range at table index i out of the table and its descriptor back.
    void dropRange(std::int64_t i);

    mutable platform::CriticalSection lock_;
    BlockArray table_;
    MemBlock* freeRover_ = nullptr;
    std::int64_t reservedSize_ = 0;
    char* base_ = nullptr;
    char* blockSpaceStart_ = nullptr;
    std::int64_t blockSpaceSize_ = 0;
    std::int64_t handedOut_ = 0;
    std::int64_t freeBytes_ = 0;
    std::int64_t freeCount_ = 0;
    std::int64_t descriptorCommitted_ = 0;
    std::int64_t nextDescriptor_ = 0;
    std::int64_t freeDescriptorCount_ = 0;
    std::int64_t descriptorCapacity_ = 0;
    void* freeDescriptorList_ = nullptr;
};
