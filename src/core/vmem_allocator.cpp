// vmem_allocator.cpp - the address-space allocator: reservation, descriptor slots, ranges.
//
// Ranges are handed out first fit from a circular free list that starts at a
// rover, or else at the end of the ranges handed out. Released ranges are
// decommitted, merged with free neighbours, and dropped from the end of the
// table when they lie at the top, so the untouched part of the reservation
// grows back. A range's descriptor object is replaced in place by a plain
// `MemBlock` while the range is free.
#include "core/vmem_allocator.h"

#include "platform/vmem.h"

#include <algorithm>
#include <cassert>
#include <cstring>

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

} // namespace memory

using memory::PageSize;
using memory::roundUpToPage;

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
                             AddressSpaceReserver reserve) {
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
    if (base_) platform::releaseAddressSpace(base_, static_cast<std::size_t>(reservedSize_));
}

void* VMemAllocator::takeDescriptorSlot() {
    platform::CriticalGuard guard(lock_);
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
    platform::CriticalGuard guard(lock_);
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
    platform::CriticalGuard guard(lock_);
    if (!base_ || n < 0 || n > blockSpaceSize_) return nullptr;
    n = roundUpToPage(std::max(n, PageSize));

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

void VMemAllocator::releaseRange(MemBlock* d) {
    platform::CriticalGuard guard(lock_);
    std::int64_t i = table_.find(d->start);
    assert(i >= 0 && table_.items[i] == d);
    if (i < 0) return;

    char* s = d->start;
    const std::int64_t size = d->size;
    if (d->committed > 0) platform::decommitPages(s, static_cast<std::size_t>(d->committed));
    d->~MemBlock();
    MemBlock* f = new (d) MemBlock();
    f->start = s;
    f->size = size;
    table_.items[i] = f;
    freeBytes_ += size;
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

MemBlock* VMemAllocator::findRange(const void* address) const {
    platform::CriticalGuard guard(lock_);
    std::int64_t i = table_.find(address);
    return i < 0 ? nullptr : table_.items[i];
}
