// vmem_allocator.cpp - the address-space allocator: reservation, descriptor slots, ranges.
//
// Ranges are handed out from the ranges kept for reuse (the smallest that
// fits among the newest few), else first fit from a circular free list that
// starts at a rover, or else at the end of the ranges handed out. Released
// ranges are kept while the policy's bound allows (the oldest kept range goes
// back first), or else decommitted, merged with free neighbours, and dropped
// from the end of the table when they lie at the top, so the untouched part
// of the reservation grows back. A range's descriptor object is replaced in
// place by a plain `MemBlock` while the range is kept or free; the links of
// the free list hold the list of kept ranges while a range is kept.
#include "core/vmem_allocator.h"

#include "platform/vmem.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <chrono>
#include <cstring>
#include <thread>

namespace memory {

std::int64_t scaledCapacity(std::int64_t base, std::int64_t reservation) {
    if (reservation <= ClassicReservation) return base;
    // base * reservation overflows only for reservations far beyond any
    // address space; the division first keeps it exact enough there.
    if (reservation > (std::int64_t(1) << 47)) return base * (reservation / ClassicReservation + 1);
    return (base * reservation + ClassicReservation - 1) / ClassicReservation;
}

std::int64_t nextReservationAttempt(std::int64_t size) {
    if (size > ClassicReservation) return std::max(roundUpToPage(size / 2), ClassicReservation);
    if (size > FallbackFloor) return size - FallbackStep;
    return 0;
}

std::int64_t reservationWithin(std::int64_t room) {
    if (room <= 0) return 0;
    constexpr std::int64_t LeftBeside = std::int64_t(3) << 30;
    const std::int64_t left = std::min(std::max(room / 2, LeftBeside), room - room / 4);
    return std::min(DefaultReservation, (room - left) & ~(PageSize - 1));
}

void AllocatorLock::waitAndTake() {
    for (int round = 0;; ++round) {
        if (!held_.load(std::memory_order_relaxed) &&
            !held_.exchange(true, std::memory_order_acquire))
            return;
        if (round < 64)
            continue;
        else if (round < 128)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

} // namespace memory

using memory::PageSize;
using memory::roundUpToPage;

static_assert(sizeof(KeptRange) <= memory::DescriptorSlotSize);

bool MemBlock::commitTo(std::int64_t n, bool trim) {
    std::int64_t r = std::clamp<std::int64_t>(roundUpToPage(std::max<std::int64_t>(n, 0)), 0, size);
    if (r > committed) {
        if (!platform::commitPages(start + committed, static_cast<std::size_t>(r - committed)))
            return false;
        committed = r;
    } else if (r < committed && trim) {
        platform::decommitPages(start + r, static_cast<std::size_t>(committed - r));
        committed = r;
    }
    return true;
}

bool MemBlock::contains(const void* address) const {
    auto a = reinterpret_cast<std::uintptr_t>(address);
    auto s = reinterpret_cast<std::uintptr_t>(start);
    return a >= s && a - s < static_cast<std::uintptr_t>(size);
}

std::int64_t BlockArray::insertionPoint(const void* address) const {
    auto a = reinterpret_cast<std::uintptr_t>(address);
    std::int64_t lo = 0, hi = count;
    while (lo < hi) {
        std::int64_t mid = lo + (hi - lo) / 2;
        if (reinterpret_cast<std::uintptr_t>(items[mid]->start) < a)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

std::int64_t BlockArray::find(const void* address) const {
    auto a = reinterpret_cast<std::uintptr_t>(address);
    std::int64_t lo = 0, hi = count - 1;
    while (lo <= hi) {
        std::int64_t mid = lo + (hi - lo) / 2;
        const MemBlock* b = items[mid];
        if (b->contains(address)) return mid;
        if (a < reinterpret_cast<std::uintptr_t>(b->start))
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

bool BlockArray::insertAt(std::int64_t position, MemBlock* block) {
    if (count >= capacity) return false;
    if (tableBlock && !tableBlock->commitTo((count + 1) * std::int64_t(sizeof(MemBlock*)), false))
        return false;
    std::memmove(items + position + 1, items + position,
                 static_cast<std::size_t>(count - position) * sizeof(MemBlock*));
    items[position] = block;
    ++count;
    return true;
}

void BlockArray::removeAt(std::int64_t position) {
    std::memmove(items + position, items + position + 1,
                 static_cast<std::size_t>(count - position - 1) * sizeof(MemBlock*));
    --count;
}

VMemAllocator::VMemAllocator(std::int64_t reservationSize, std::int64_t tableCapacity,
                             AddressSpaceReserver reserve, const memory::PagePolicy& policy)
    : policy_(policy) {
    if (!reserve) reserve = platform::reserveAddressSpace;
    constexpr std::int64_t Limit = std::int64_t(1) << 50;
    if (reservationSize <= 0 || reservationSize > Limit || tableCapacity <= 0 ||
        tableCapacity > Limit / memory::HeadBytesPerEntry)
        return;
    const std::int64_t head = roundUpToPage(tableCapacity * memory::HeadBytesPerEntry);

    std::int64_t attempt = roundUpToPage(reservationSize);
    void* p = nullptr;
    while (attempt > 0 && !(p = reserve(static_cast<std::size_t>(attempt))))
        attempt = memory::nextReservationAttempt(attempt);
    if (!p) return;
    const std::int64_t size = roundUpToPage(attempt);
    char* base = static_cast<char*>(p);

    const std::int64_t slots = head / memory::HeadBytesPerEntry;
    char* table = base + memory::DescriptorSlotSize * slots;
    auto tableFrom = reinterpret_cast<std::uintptr_t>(table) & ~std::uintptr_t(PageSize - 1);
    char* tableEnd = table + slots * std::int64_t(sizeof(MemBlock*));
    std::int64_t tableBytes = roundUpToPage(tableEnd - reinterpret_cast<char*>(tableFrom));
    if (head >= size || !platform::commitPages(base, PageSize) ||
        !platform::commitPages(reinterpret_cast<void*>(tableFrom),
                               static_cast<std::size_t>(tableBytes))) {
        platform::releaseAddressSpace(p, static_cast<std::size_t>(size));
        return;
    }
    base_ = base;
    reservedSize_ = size;
    descriptorCommitted_ = PageSize;
    descriptorCapacity_ = slots;
    table_.items = reinterpret_cast<MemBlock**>(table);
    table_.capacity = slots;
    blockSpaceStart_ = base + head;
    blockSpaceSize_ = size - head;
}

VMemAllocator::~VMemAllocator() {
    // Kept pages are decommitted so that the commit count stays true.
    releaseRetained();
    if (base_) platform::releaseAddressSpace(base_, static_cast<std::size_t>(reservedSize_));
}

void* VMemAllocator::takeDescriptorSlot() {
    memory::AllocatorGuard guard(lock_);
    if (!base_) return nullptr;
    if (freeDescriptorList_) {
        void* slot = freeDescriptorList_;
        std::memcpy(&freeDescriptorList_, slot, sizeof(void*));
        --freeDescriptorCount_;
        return slot;
    }
    if (nextDescriptor_ >= descriptorCapacity_) return nullptr;
    const std::int64_t end = (nextDescriptor_ + 1) * memory::DescriptorSlotSize;
    if (end > descriptorCommitted_) {
        const std::int64_t grown = roundUpToPage(end);
        if (!platform::commitPages(base_ + descriptorCommitted_,
                                   static_cast<std::size_t>(grown - descriptorCommitted_)))
            return nullptr;
        descriptorCommitted_ = grown;
    }
    return base_ + memory::DescriptorSlotSize * nextDescriptor_++;
}

void VMemAllocator::returnDescriptorSlot(void* slot) {
    memory::AllocatorGuard guard(lock_);
    std::memcpy(slot, &freeDescriptorList_, sizeof(void*));
    freeDescriptorList_ = slot;
    ++freeDescriptorCount_;
}

void VMemAllocator::unlinkFree(MemBlock* d) {
    if (d->nextFree == d) {
        freeRover_ = nullptr;
    } else {
        d->prevFree->nextFree = d->nextFree;
        d->nextFree->prevFree = d->prevFree;
        if (freeRover_ == d) freeRover_ = d->nextFree;
    }
    d->nextFree = d->prevFree = nullptr;
    --freeCount_;
}

void VMemAllocator::linkFreeAfterRover(MemBlock* d) {
    if (!freeRover_) {
        d->nextFree = d->prevFree = d;
    } else {
        d->prevFree = freeRover_;
        d->nextFree = freeRover_->nextFree;
        freeRover_->nextFree->prevFree = d;
        freeRover_->nextFree = d;
    }
    ++freeCount_;
}

void VMemAllocator::dropRange(std::int64_t i) {
    MemBlock* d = table_.items[i];
    table_.removeAt(i);
    d->~MemBlock();
    returnDescriptorSlot(d);
}

MemBlock* VMemAllocator::reserveRange(std::int64_t n, MemBlock* d) {
    memory::AllocatorGuard guard(lock_);
    if (!base_ || n < 0 || n > blockSpaceSize_) return nullptr;
    n = roundUpToPage(std::max(n, PageSize));
    if (newestKept_)
        if (MemBlock* r = reuseRange(n, d)) return r;
    if (MemBlock* r = reserveUnused(n, d)) return r;
    // A refused commit or a full table may pass once the kept ranges are gone.
    if (releaseRetained()) return reserveUnused(n, d);
    return nullptr;
}

int VMemAllocator::keptBin(std::int64_t size) {
    const auto pages = static_cast<std::uint64_t>(size / PageSize);
    if (pages < 8) return static_cast<int>(pages);
    const int e = static_cast<int>(std::bit_width(pages)) - 1;
    return 8 + (e - 3) * 4 + static_cast<int>((pages >> (e - 2)) & 3);
}

void VMemAllocator::binInsert(KeptRange* k) {
    KeptRange*& head = keptBins_[keptBin(k->size)];
    if (!head) {
        k->nextFree = k->prevFree = k;
    } else {
        k->nextFree = head;
        k->prevFree = head->prevFree;
        head->prevFree->nextFree = k;
        head->prevFree = k;
    }
    head = k;
}

void VMemAllocator::binRemove(KeptRange* k) {
    KeptRange*& head = keptBins_[keptBin(k->size)];
    if (k->nextFree == k) {
        head = nullptr;
    } else {
        k->prevFree->nextFree = k->nextFree;
        k->nextFree->prevFree = k->prevFree;
        if (head == k) head = static_cast<KeptRange*>(k->nextFree);
    }
    k->nextFree = k->prevFree = nullptr;
}

void VMemAllocator::linkKept(KeptRange* k) {
    binInsert(k);
    if (!newestKept_) {
        k->newer = k->older = k;
    } else {
        k->older = newestKept_;
        k->newer = newestKept_->newer;
        newestKept_->newer->older = k;
        newestKept_->newer = k;
    }
    newestKept_ = k;
    ++retainedCount_;
    retainedBytes_ += k->committed;
}

void VMemAllocator::unlinkKept(KeptRange* k) {
    binRemove(k);
    if (k->older == k) {
        newestKept_ = nullptr;
    } else {
        k->newer->older = k->older;
        k->older->newer = k->newer;
        if (newestKept_ == k) newestKept_ = k->older;
    }
    k->newer = k->older = nullptr;
    --retainedCount_;
    retainedBytes_ -= k->committed;
}

MemBlock* VMemAllocator::reuseRange(std::int64_t n, MemBlock* d) {
    // The smallest kept range of at least n and at most the limit, among the
    // first few of each bin from n's own upward.
    const std::int64_t limit = n + std::max(n, memory::WholeRangeSlack);
    KeptRange* best = nullptr;
    const int last = keptBin(limit);
    for (int bin = keptBin(n); bin <= last && !best; ++bin) {
        KeptRange* k = keptBins_[bin];
        for (std::int64_t i = 0; k && i < memory::ReuseProbes; ++i) {
            if (k->size >= n && k->size <= limit && (!best || k->size < best->size)) best = k;
            if (best && best->size == n) break;
            k = static_cast<KeptRange*>(k->nextFree);
            if (k == keptBins_[bin]) break;
        }
    }
    if (!best) return nullptr;

    const std::int64_t position = table_.find(best->start);
    d->start = best->start;
    if (best->size - n > memory::WholeRangeSlack && table_.count < table_.capacity) {
        // The front serves the request; the rest stays kept with the
        // committed pages beyond the front, if any.
        binRemove(best);
        d->size = n;
        d->committed = std::min(best->committed, n);
        best->start += n;
        best->size -= n;
        best->committed -= d->committed;
        retainedBytes_ -= d->committed;
        binInsert(best);
        table_.insertAt(position, d);
        if (best->committed == 0) evict(best);
    } else {
        d->size = best->size;
        d->committed = best->committed;
        unlinkKept(best);
        table_.items[position] = d;
        best->~KeptRange();
        returnDescriptorSlot(best);
    }
    return d;
}

MemBlock* VMemAllocator::reserveUnused(std::int64_t n, MemBlock* d) {
    MemBlock* found = nullptr;
    MemBlock* f = freeRover_;
    for (std::int64_t i = 0; i < freeCount_; ++i, f = f->nextFree) {
        if (f->size >= n) {
            found = f;
            break;
        }
    }

    if (found) {
        const bool split = found->size - n > memory::WholeRangeSlack;
        if (split && table_.count >= table_.capacity) return nullptr;
        if (!platform::commitPages(found->start, PageSize)) return nullptr;
        const std::int64_t position = table_.find(found->start);
        d->start = found->start;
        if (split) {
            d->size = n;
            found->start += n;
            found->size -= n;
            table_.insertAt(position, d);
            freeRover_ = found;
        } else {
            d->size = found->size;
            unlinkFree(found);
            table_.items[position] = d;
            found->~MemBlock();
            returnDescriptorSlot(found);
        }
        freeBytes_ -= d->size;
    } else {
        if (table_.count >= table_.capacity || n > blockSpaceSize_ - handedOut_) return nullptr;
        char* s = blockSpaceStart_ + handedOut_;
        if (!platform::commitPages(s, PageSize)) return nullptr;
        d->start = s;
        d->size = n;
        table_.insertAt(table_.count, d);
        handedOut_ += n;
    }
    d->committed = PageSize;
    return d;
}

void VMemAllocator::releaseRange(MemBlock* d, bool mayKeep) {
    memory::AllocatorGuard guard(lock_);
    std::int64_t i = table_.find(d->start);
    assert(i >= 0 && table_.items[i] == d);
    if (i < 0) return;

    char* s = d->start;
    const std::int64_t size = d->size;
    const std::int64_t committed = d->committed;
    const std::int64_t budget = mayKeep ? retainBudget() : 0;
    d->~MemBlock();
    if (committed > 0 && committed <= budget) {
        auto* k = new (d) KeptRange();
        k->start = s;
        k->size = size;
        k->committed = committed;
        k->owner = &reuseCache_;
        table_.items[i] = k;
        linkKept(k);
        evictBeyond(budget);
        return;
    }
    MemBlock* f = new (d) MemBlock();
    f->start = s;
    f->size = size;
    f->committed = committed;
    table_.items[i] = f;
    freeAt(i);
}

void VMemAllocator::freeAt(std::int64_t i) {
    MemBlock* f = table_.items[i];
    assert(f->isFree());
    if (f->committed > 0) platform::decommitPages(f->start, static_cast<std::size_t>(f->committed));
    f->committed = 0;
    freeBytes_ += f->size;
    linkFreeAfterRover(f);
    freeRover_ = f;

    if (i > 0 && table_.items[i - 1]->isFree()) {
        MemBlock* before = table_.items[i - 1];
        before->size += f->size;
        unlinkFree(f);
        dropRange(i);
        freeRover_ = before;
        f = before;
        --i;
    }
    if (i + 1 < table_.count - 1 && table_.items[i + 1]->isFree()) {
        MemBlock* after = table_.items[i + 1];
        f->size += after->size;
        unlinkFree(after);
        dropRange(i + 1);
    }
    while (table_.count > 0 && table_.items[table_.count - 1]->isFree()) {
        MemBlock* last = table_.items[table_.count - 1];
        handedOut_ -= last->size;
        freeBytes_ -= last->size;
        unlinkFree(last);
        dropRange(table_.count - 1);
    }
}

void VMemAllocator::evict(KeptRange* k) {
    unlinkKept(k);
    const std::int64_t i = table_.find(k->start);
    char* s = k->start;
    const std::int64_t size = k->size;
    const std::int64_t committed = k->committed;
    k->~KeptRange();
    MemBlock* f = new (k) MemBlock();
    f->start = s;
    f->size = size;
    f->committed = committed;
    table_.items[i] = f;
    freeAt(i);
}

void VMemAllocator::evictBeyond(std::int64_t budget) {
    while (newestKept_ && retainedBytes_ > budget)
        evict(newestKept_->newer); // the oldest: the list is circular
}

bool VMemAllocator::releaseRetained() {
    memory::AllocatorGuard guard(lock_);
    if (!newestKept_) return false;
    evictBeyond(0);
    return true;
}

bool VMemAllocator::releaseRetainedFor(std::int64_t bytes) {
    memory::AllocatorGuard guard(lock_);
    if (!newestKept_) return false;
    const std::size_t limit = platform::commitLimit();
    const std::size_t used = platform::committedBytes();
    const auto room = static_cast<std::int64_t>(
        std::min<std::size_t>(limit > used ? limit - used : 0, std::size_t(1) << 62));
    const std::int64_t shortfall = bytes - room;
    if (shortfall > retainedBytes_) return false;
    // The oldest that make room; all of them when there was room already
    // (the limit was not what refused the commit).
    evictBeyond(shortfall > 0 ? retainedBytes_ - shortfall : 0);
    return true;
}

std::int64_t VMemAllocator::retainBudget() const {
    if (policy_.retainLimit <= 0) return 0;
    const auto share =
        static_cast<std::int64_t>(platform::commitLimit() / memory::RetainShareOfCommitLimit);
    return std::min(policy_.retainLimit, std::max<std::int64_t>(share, 0));
}

void VMemAllocator::setPolicy(const memory::PagePolicy& policy) {
    memory::AllocatorGuard guard(lock_);
    policy_ = policy;
    evictBeyond(retainBudget());
}

MemBlock* VMemAllocator::findRange(const void* address) const {
    memory::AllocatorGuard guard(lock_);
    std::int64_t i = table_.find(address);
    return i < 0 ? nullptr : table_.items[i];
}
