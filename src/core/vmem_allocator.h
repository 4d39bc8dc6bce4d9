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
// A range given back may instead be kept for reuse, when the page policy
// allows it: it keeps its committed pages and is owned by the reuse cache
// (reported as "Reuse Cache"); it sits on a list from the most recently kept
// to the oldest and in a bin of ranges of about its size. The committed bytes
// of kept ranges never exceed the policy's bound; keeping one more gives the
// oldest back to the system first. A request for a range takes a kept range
// of about its size before any other (its pages are already committed and
// touched), and every kept range goes back to the system before a request is
// refused for want of memory. The classic policy keeps nothing and commits
// page by page.
//
// One lock guards the allocator and every allocator built on it; it may be
// entered again by the thread that holds it.
#pragma once

#include "core/allocator.h"

#include <atomic>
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
// n rounded up to a multiple of step (a multiple of the page size).
constexpr std::int64_t roundUpTo(std::int64_t n, std::int64_t step) {
    return (n + step - 1) / step * step;
}

// How eagerly pages are committed and given back.
struct PagePolicy {
    // A cell block commits in steps of this many bytes (a multiple of the
    // page size) as its top rises.
    std::int64_t commitStep = PageSize;
    // A cell block whose top falls decommits only when more than this many
    // committed bytes lie above the top; it keeps the pages up to the top
    // rounded up to commitStep.
    std::int64_t trimSlack = PageSize;
    // Committed bytes of given-back ranges kept for reuse, at most; also at
    // most 1/RetainShareOfCommitLimit of the commit limit (platform/vmem.h).
    std::int64_t retainLimit = 0;
};
constexpr std::int64_t RetainShareOfCommitLimit = 16;
// Page by page, nothing kept: every page is committed when the top reaches
// it and decommitted when the top falls a page below it.
constexpr PagePolicy ClassicPolicy{};
// The process-wide policy: 64 KiB steps; no cell block of the usual sizes
// (64 to 512 KiB) decommits while in use; up to 256 MiB kept for reuse.
constexpr PagePolicy ReusePolicy{std::int64_t(64) << 10, std::int64_t(1) << 20,
                                 std::int64_t(256) << 20};
// A request looks at up to this many kept ranges of each size bin, newest
// first, from its own size upward, for the smallest of at least its size and
// at most twice it (or at most WholeRangeSlack larger); a kept range more than
// WholeRangeSlack larger is split, and its rest stays kept.
constexpr std::int64_t ReuseProbes = 64;
// The owner name of kept ranges.
inline constexpr const char* ReuseCacheName = "Reuse Cache";
// `base` scaled by reservation / ClassicReservation, rounded up, at least base.
std::int64_t scaledCapacity(std::int64_t base, std::int64_t reservation);
// The size tried after a reservation of `size` failed; 0 when none is.
std::int64_t nextReservationAttempt(std::int64_t size);
// The start-up reservation when `room` bytes of address space are left under
// the process's address-space limit (platform::addressSpaceRoom): at most
// DefaultReservation and at most half the room, leaving 3 GiB where the room
// allows and always a quarter of it, so that the threads and buffers of the
// libraries beside the engine still find address space. Page-rounded.
std::int64_t reservationWithin(std::int64_t room);

// The allocator lock: a critical section that the thread holding it may
// enter again. Every string and object block passes through it twice (make
// and release), nearly always with no other thread about, so entering costs
// one atomic exchange and leaving one plain store. A thread that finds it
// held spins briefly, then yields, then sleeps in short naps until it is free:
// the holder keeps it for a few hundred instructions or one system call.
class AllocatorLock {
  public:
    void enter() {
        const void* self = thisThread();
        if (owner_.load(std::memory_order_relaxed) == self) {
            ++depth_;
            return;
        }
        if (held_.exchange(true, std::memory_order_acquire)) waitAndTake();
        owner_.store(self, std::memory_order_relaxed);
        depth_ = 1;
    }
    void leave() {
        if (--depth_ > 0) return;
        owner_.store(nullptr, std::memory_order_relaxed);
        held_.store(false, std::memory_order_release);
    }

  private:
    // A token of the calling thread: the address of a thread-local byte.
    static const void* thisThread() {
        static thread_local const char marker = 0;
        return &marker;
    }
    void waitAndTake();

    std::atomic<bool> held_{false};
    std::atomic<const void*> owner_{nullptr}; // only its holder sets it to itself
    std::int64_t depth_ = 0;                  // touched only by the holder
};

class AllocatorGuard {
  public:
    explicit AllocatorGuard(AllocatorLock& lock) : lock_(lock) { lock_.enter(); }
    ~AllocatorGuard() { lock_.leave(); }
    AllocatorGuard(const AllocatorGuard&) = delete;
    AllocatorGuard& operator=(const AllocatorGuard&) = delete;

  private:
    AllocatorLock& lock_;
};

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

// The descriptor of a range kept for reuse: a plain range with its place in
// the list from newest to oldest. Its free-list links hold its place in the
// list of kept ranges of about its size.
struct KeptRange : MemBlock {
    KeptRange* newer = nullptr;
    KeptRange* older = nullptr;
};

// The owner of ranges kept for reuse; it serves no requests itself.
class ReuseCache : public Allocator {
  public:
    void* allocate(std::int64_t) override { return nullptr; }
    void* reallocate(void*, std::int64_t) override { return nullptr; }
    void release(void*) override {}
    const char* allocatorName() const override { return memory::ReuseCacheName; }
};

class VMemAllocator {
  public:
    // Reserves reservationSize bytes (rounded up to pages), stepping down on
    // failure (memory::nextReservationAttempt), with a head area for
    // tableCapacity ranges. Without a reservation every range request fails.
    // reserve replaces the system call, for tests; null uses the system.
    VMemAllocator(std::int64_t reservationSize, std::int64_t tableCapacity,
                  AddressSpaceReserver reserve = nullptr,
                  const memory::PagePolicy& policy = memory::ClassicPolicy);
    ~VMemAllocator();
    VMemAllocator(const VMemAllocator&) = delete;
    VMemAllocator& operator=(const VMemAllocator&) = delete;

    memory::AllocatorLock& lock() const { return lock_; }

    // Makes a descriptor of class Block in a slot, with a range of n bytes
    // (rounded up; the first page committed). Null when the descriptor area,
    // the table or the address space is exhausted.
    template <class Block, class... Args> Block* createBlock(std::int64_t n, Args&&... args) {
        memory::AllocatorGuard guard(lock_);
        void* slot = takeDescriptorSlot();
        // Kept ranges hold descriptors; giving them back may free some.
        if (!slot && releaseRetained()) slot = takeDescriptorSlot();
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
    // Gives a block's range back (it is kept for reuse, or becomes free or
    // returns to the untouched part); the block's descriptor object ends here.
    void destroyBlock(MemBlock* block) { releaseRange(block, true); }
    // As destroyBlock, but the range is never kept.
    void discardBlock(MemBlock* block) { releaseRange(block, false); }

    // Hands out a range of n bytes (rounded up) to descriptor d: a kept range
    // of about that size, else first fit in the free list, else at the end.
    // At least its first page is committed. d or null.
    MemBlock* reserveRange(std::int64_t n, MemBlock* d);
    // Keeps d's range for reuse when mayKeep is set and the policy's bound
    // allows; otherwise decommits it and frees it, merging with free
    // neighbours.
    void releaseRange(MemBlock* d, bool mayKeep = true);
    // Gives every kept range back to the system; false when none was kept.
    bool releaseRetained();
    // After a refused commit of bytes: gives back the oldest kept ranges that
    // make room for it under the commit limit, or every kept range when the
    // limit was not the reason; false, keeping them all, when no kept range
    // was there or giving them all back would not make room either.
    bool releaseRetainedFor(std::int64_t bytes);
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

    const memory::PagePolicy& policy() const { return policy_; }
    // A new policy; ranges kept beyond its bound go back at once.
    void setPolicy(const memory::PagePolicy& policy);
    // The committed bytes that may be kept for reuse now.
    std::int64_t retainBudget() const;
    std::int64_t retainedBytes() const { return retainedBytes_; }
    std::int64_t retainedCount() const { return retainedCount_; }
    bool isRetained(const MemBlock* b) const { return b->owner == &reuseCache_; }

  private:
    void unlinkFree(MemBlock* d);
    void linkFreeAfterRover(MemBlock* d);
    // Kept ranges sit in bins by page count, four to each power of two.
    static constexpr int KeptBinCount = 256;
    static int keptBin(std::int64_t size);
    void binInsert(KeptRange* k);
    void binRemove(KeptRange* k);
    void linkKept(KeptRange* k);
    void unlinkKept(KeptRange* k);
    // Takes the range at table index i out of the table and its descriptor back.
    void dropRange(std::int64_t i);
    // Hands a kept range of about n bytes to d; null when none fits.
    MemBlock* reuseRange(std::int64_t n, MemBlock* d);
    MemBlock* reserveUnused(std::int64_t n, MemBlock* d);
    // Decommits the ownerless range at table index i and frees it.
    void freeAt(std::int64_t i);
    // Gives the kept range k back to the system.
    void evict(KeptRange* k);
    void evictBeyond(std::int64_t budget);

    mutable memory::AllocatorLock lock_;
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
    memory::PagePolicy policy_;
    ReuseCache reuseCache_;
    KeptRange* keptBins_[KeptBinCount] = {}; // each circular through nextFree
    KeptRange* newestKept_ = nullptr;        // circular through older
    std::int64_t retainedBytes_ = 0;
    std::int64_t retainedCount_ = 0;
};
