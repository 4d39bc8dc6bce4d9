// cell_allocator.cpp - cells with boundary tags in one range, and the multi-block allocator.
//
// The single-block allocator keeps no lock of its own: it is reached only
// through a multi-block allocator, which holds the allocator lock for the
// whole of each operation. Searches are bounded (32 probes in the current
// block, 24 in each of at most 48 others) before a block is added; the
// 1000-probe sweep runs only when the address space is exhausted.
#include "core/cell_allocator.h"

#include "core/pending_error.h"

#include <algorithm>
#include <cassert>
#include <cstring>

static_assert(sizeof(SingleBlockListAllocator) <= memory::DescriptorSlotSize);
static_assert(sizeof(MemBlock) <= memory::DescriptorSlotSize);

namespace {
constexpr std::int64_t MinimumCell = 16;
constexpr std::int64_t CurrentBlockProbes = 32;
constexpr std::int64_t OtherBlockProbes = 24;
constexpr std::int64_t OtherBlockVisits = 48;
constexpr std::int64_t SweepProbes = 1000;
// A block must hold the leading granule, the cell and the top marker.
constexpr std::int64_t BlockSlack = 16;

// The smallest multiple of g not below n + g + 4, at least MinimumCell. Every
// granularity in use is a power of two, which rounds with a mask.
std::int64_t cellSize(std::int64_t n, std::int64_t g) {
    const std::int64_t raw = n + g + 4 + g - 1;
    return std::max((g & (g - 1)) == 0 ? raw & ~(g - 1) : raw / g * g, MinimumCell);
}

// A policy size as a block keeps it: whole pages, 4 KiB to 1 GiB.
std::int32_t policyBytes(std::int64_t n) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        memory::roundUpToPage(n), memory::PageSize, std::int64_t(1) << 30));
}
} // namespace

SingleBlockListAllocator::SingleBlockListAllocator(Allocator* blockOwner, int granularity,
                                                   int splitMinimum,
                                                   const memory::PagePolicy& policy)
    : MemBlock(blockOwner), granularity_(std::max(granularity, 4)), overhead_(granularity_ + 4),
      splitMinimum_(static_cast<std::int16_t>(splitMinimum)),
      commitStep_(policyBytes(policy.commitStep)), trimSlack_(policyBytes(policy.trimSlack)) {}

std::int32_t SingleBlockListAllocator::load(std::int64_t offset) const {
    std::int32_t v;
    std::memcpy(&v, start + offset, sizeof v);
    return v;
}

void SingleBlockListAllocator::store(std::int64_t offset, std::int32_t value) {
    std::memcpy(start + offset, &value, sizeof value);
}

void SingleBlockListAllocator::setSize(std::int64_t cell, std::int32_t size) {
    store(cell, size);
    store(cell + (size < 0 ? -std::int64_t(size) : size) - 4, size);
}

std::uint32_t SingleBlockListAllocator::nextOf(std::uint32_t cell) const {
    return static_cast<std::uint32_t>(load(cell + 4));
}

std::uint32_t SingleBlockListAllocator::prevOf(std::uint32_t cell) const {
    return static_cast<std::uint32_t>(load(cell + 8));
}

void SingleBlockListAllocator::setLinks(std::uint32_t cell, std::uint32_t next,
                                        std::uint32_t prev) {
    store(cell + 4, static_cast<std::int32_t>(next));
    store(cell + 8, static_cast<std::int32_t>(prev));
}

void SingleBlockListAllocator::unlink(std::uint32_t cell) {
    std::uint32_t next = nextOf(cell), prev = prevOf(cell);
    if (next == cell) {
        rover_ = 0;
        return;
    }
    store(prev + 4, static_cast<std::int32_t>(next));
    store(next + 8, static_cast<std::int32_t>(prev));
    if (rover_ == cell) rover_ = next;
}

void SingleBlockListAllocator::linkBefore(std::uint32_t at, std::uint32_t cell) {
    std::uint32_t prev = prevOf(at);
    setLinks(cell, at, prev);
    store(prev + 4, static_cast<std::int32_t>(cell));
    store(at + 8, static_cast<std::int32_t>(cell));
}

void SingleBlockListAllocator::initialiseCells() {
    used = granularity_;
    store(granularity_ - 4, 0);
    store(granularity_, 0);
    cellCount = freeCellCount = freeBytes = 0;
    rover_ = 0;
}

std::int64_t SingleBlockListAllocator::cellSizeFor(std::int64_t n) const {
    return cellSize(n, granularity_);
}

std::int64_t SingleBlockListAllocator::cellSizeAt(const void* p) const {
    return load(static_cast<const char*>(p) - start - granularity_);
}

void* SingleBlockListAllocator::allocateCell(std::int64_t c, std::int64_t probes) {
    const std::int64_t looks = std::min(probes, freeCellCount);
    std::uint32_t cell = rover_;
    std::uint32_t last = rover_;
    for (std::int64_t i = 0; i < looks; ++i) {
        const std::int64_t f = -std::int64_t(load(cell));
        if (f >= c) {
            if (f < c + splitMinimum_) {
                setSize(cell, static_cast<std::int32_t>(f));
                unlink(cell);
                --freeCellCount;
                freeBytes -= f;
            } else {
                // The free remainder keeps the cell's place in the list.
                const std::uint32_t rest = cell + static_cast<std::uint32_t>(c);
                const std::uint32_t next = nextOf(cell), prev = prevOf(cell);
                if (next == cell) {
                    setLinks(rest, rest, rest);
                } else {
                    setLinks(rest, next, prev);
                    store(prev + 4, static_cast<std::int32_t>(rest));
                    store(next + 8, static_cast<std::int32_t>(rest));
                }
                setSize(rest, static_cast<std::int32_t>(c - f));
                setSize(cell, static_cast<std::int32_t>(c));
                rover_ = rest;
                ++cellCount;
                freeBytes -= c;
            }
            return start + cell + granularity_;
        }
        last = cell;
        cell = nextOf(cell);
    }
    if (looks > 0) rover_ = last;

    const std::int64_t t = used;
    const std::int64_t need = t + c + 4;
    if (need > size) return nullptr;
    if (need > committed) {
        // A whole step when the system grants it, else just the pages needed.
        const std::int64_t step = std::min(size, memory::roundUpTo(need, commitStep_));
        if (!commitTo(step, false) && !commitTo(need, false)) return nullptr;
    }
    setSize(t, static_cast<std::int32_t>(c));
    store(t + c, 0);
    used = t + c;
    ++cellCount;
    return start + t + granularity_;
}

void SingleBlockListAllocator::releaseCell(void* p) {
    const auto cell = static_cast<std::uint32_t>(static_cast<char*>(p) - start - granularity_);
    const std::int64_t c = load(cell);
    assert(c > 0);
    freeBytes += c;
    std::uint32_t merged = cell;
    std::int64_t mc = c;
    if (freeCellCount > 0) {
        const std::int32_t before = load(cell - 4);
        if (before < 0) {
            merged = cell - static_cast<std::uint32_t>(-before);
            mc += -std::int64_t(before);
            --cellCount;
            --freeCellCount;
        } else {
            linkBefore(rover_, cell);
        }
    } else {
        setLinks(cell, cell, cell);
        rover_ = cell;
    }

    std::int32_t after = load(merged + mc);
    if (after < 0) {
        unlink(static_cast<std::uint32_t>(merged + mc));
        mc += -std::int64_t(after);
        --cellCount;
        --freeCellCount;
        after = load(merged + mc);
    }
    if (after != 0) {
        setSize(merged, static_cast<std::int32_t>(-mc));
        ++freeCellCount;
        rover_ = merged;
        return;
    }

    // The merged cell lay at the top: give it back to the top.
    --cellCount;
    freeBytes -= mc;
    used = merged;
    const std::uint32_t prev = prevOf(merged);
    if (prev == merged) {
        rover_ = 0;
    } else {
        unlink(merged);
        rover_ = prev;
    }
    store(merged, 0);
    if (committed - (used + 4) > trimSlack_)
        commitTo(memory::roundUpTo(used + 4, commitStep_), true);
}

void* SingleBlockListAllocator::allocate(std::int64_t n) {
    void* p = nullptr;
    if (n >= 0 && n <= MultiBlockListAllocator::MaxRequest)
        p = allocateCell(cellSizeFor(n), CurrentBlockProbes);
    if (!p) raiseError(err::OutOfMemory);
    return p;
}

void* SingleBlockListAllocator::reallocate(void* p, std::int64_t n) {
    if (!p) return allocate(n);
    const std::int64_t old = cellSizeAt(p) - overhead_;
    void* q = allocate(n);
    if (!q) return nullptr;
    std::memcpy(q, p, static_cast<std::size_t>(std::min(n, old)));
    releaseCell(p);
    return q;
}

void SingleBlockListAllocator::release(void* p) {
    if (p) releaseCell(p);
}

MultiBlockListAllocator::MultiBlockListAllocator(VMemAllocator& space, const char* name,
                                                 std::int64_t blockSize, int granularity,
                                                 std::int64_t capacity, int splitMinimum)
    : space_(space), blockSize_(blockSize), granularity_(std::max(granularity, 4)),
      splitMinimum_(splitMinimum), capacity_(std::max<std::int64_t>(capacity, 1)) {
    std::strncpy(name_, name ? name : "", sizeof name_ - 1);
    memory::AllocatorGuard guard(space_.lock());
    MemBlock* table =
        space_.createBlock<MemBlock>(capacity_ * std::int64_t(sizeof(MemBlock*)), this);
    if (!table) return;
    table->used = -1;
    blocks_.items = reinterpret_cast<MemBlock**>(table->start);
    blocks_.tableBlock = table;
    blocks_.capacity = capacity_;
    std::int64_t index;
    addBlock(blockSize_, index);
}

MultiBlockListAllocator::~MultiBlockListAllocator() {
    memory::AllocatorGuard guard(space_.lock());
    while (blocks_.count > 0) {
        MemBlock* b = blocks_.items[blocks_.count - 1];
        blocks_.removeAt(blocks_.count - 1);
        space_.destroyBlock(b);
    }
    if (blocks_.tableBlock) space_.destroyBlock(blocks_.tableBlock);
}

SingleBlockListAllocator* MultiBlockListAllocator::block(std::int64_t i) const {
    return static_cast<SingleBlockListAllocator*>(blocks_.items[i]);
}

const SingleBlockListAllocator& MultiBlockListAllocator::blockAt(std::int64_t i) const {
    return *block(i);
}

std::int64_t MultiBlockListAllocator::cellSizeFor(std::int64_t n) const {
    return cellSize(n, granularity_);
}

std::int64_t MultiBlockListAllocator::usableSize(const void* p) const {
    memory::AllocatorGuard guard(space_.lock());
    std::int64_t i = blocks_.find(p);
    return i < 0 ? 0 : block(i)->cellSizeAt(p) - granularity_ - 4;
}

bool MultiBlockListAllocator::owns(const void* p) const {
    memory::AllocatorGuard guard(space_.lock());
    return blocks_.find(p) >= 0;
}

SingleBlockListAllocator* MultiBlockListAllocator::addBlock(std::int64_t size,
                                                            std::int64_t& index) {
    if (!blocks_.items || blocks_.count >= capacity_) return nullptr;
    auto* b = space_.createBlock<SingleBlockListAllocator>(size, this, granularity_, splitMinimum_,
                                                           space_.policy());
    if (!b) return nullptr;
    b->initialiseCells();
    index = blocks_.insertionPoint(b->start);
    if (!blocks_.insertAt(index, b)) {
        space_.destroyBlock(b);
        return nullptr;
    }
    return b;
}

void* MultiBlockListAllocator::cutFromNewBlock(std::int64_t size, std::int64_t c) {
    std::int64_t index = 0;
    SingleBlockListAllocator* b = addBlock(size, index);
    if (!b) return nullptr;
    if (void* p = b->allocateCell(c, 0)) {
        current_ = index;
        return p;
    }
    // Only a refused commit gets here; the empty block goes back at once.
    blocks_.removeAt(index);
    space_.discardBlock(b);
    return nullptr;
}

void* MultiBlockListAllocator::allocate(std::int64_t n) {
    memory::AllocatorGuard guard(space_.lock());
    if (n < 0 || n > MaxRequest) {
        raiseError(err::OutOfMemory);
        return nullptr;
    }
    bool raised = false;
    const bool mayGrow = blocks_.items && blocks_.count < capacity_;
    if (!mayGrow) {
        raiseError(err::OutOfMemory);
        raised = true;
    }
    const std::int64_t c = cellSizeFor(n);
    const std::int64_t count = blocks_.count;

    if (count > 0) {
        if (current_ >= count) current_ = 0;
        if (void* p = block(current_)->allocateCell(c, CurrentBlockProbes)) return p;
        const std::int64_t visits = std::min(count, OtherBlockVisits);
        for (std::int64_t i = 0; i < visits; ++i) {
            searchPosition_ = (searchPosition_ + 1) % count;
            if (searchPosition_ == current_) continue;
            if (void* p = block(searchPosition_)->allocateCell(c, OtherBlockProbes)) {
                current_ = searchPosition_;
                return p;
            }
        }
    }

    if (mayGrow) {
        const std::int64_t size = std::max(blockSize_, c + BlockSlack);
        if (void* p = cutFromNewBlock(size, c)) return p;
        // A refused commit may pass once the ranges kept for reuse are gone.
        if (space_.releaseRetainedFor(memory::roundUpTo(c + BlockSlack, memory::PageSize)))
            if (void* p = cutFromNewBlock(size, c)) return p;
        // The address space is exhausted: sweep every block thoroughly.
        for (std::int64_t j = 0; j < count; ++j) {
            const std::int64_t i = (searchPosition_ + j) % count;
            if (void* p = block(i)->allocateCell(c, SweepProbes)) {
                current_ = i;
                return p;
            }
        }
        raiseError(err::OutOfMemory);
        raised = true;
        if (void* p = cutFromNewBlock(c + BlockSlack, c)) return p;
    }
    if (!raised) raiseError(err::OutOfMemory);
    return nullptr;
}

void MultiBlockListAllocator::release(void* p) {
    if (!p) return;
    memory::AllocatorGuard guard(space_.lock());
    // Most releases fall in the block that serves the allocations.
    const std::int64_t i = current_ < blocks_.count && blocks_.items[current_]->contains(p)
                               ? current_
                               : blocks_.find(p);
    assert(i >= 0);
    if (i < 0) return;
    SingleBlockListAllocator* b = block(i);
    b->releaseCell(p);
    if (b->cellCount == 0 && blocks_.count > 1) {
        blocks_.removeAt(i);
        space_.destroyBlock(b);
        if (current_ >= blocks_.count) current_ = 0;
        if (searchPosition_ >= blocks_.count) searchPosition_ = 0;
    }
}

void* MultiBlockListAllocator::reallocate(void* p, std::int64_t n) {
    memory::AllocatorGuard guard(space_.lock());
    if (!p) return allocate(n);
    const std::int64_t old = usableSize(p);
    void* q = allocate(n);
    if (!q) return nullptr;
    std::memcpy(q, p, static_cast<std::size_t>(std::min(n, old)));
    release(p);
    return q;
}
