// cell_allocator.h - cell allocators: one range cut into boundary-tagged cells, and tables of them.
//
// A `SingleBlockListAllocator` cuts one range of the address-space allocator
// into cells. All words in the range are 32-bit:
//
//   offset g-4: 0 (no cell before the first)
//   cell:  | header g bytes | user bytes ... | trailer 4 |
//   top:   a header word of 0 (no cell follows)
//
// The first header word and the trailer hold the cell size, positive while
// the cell is in use and negated while it is free. A cell for n bytes is the
// smallest multiple of the granularity g not below n + g + 4, and at least 16
// bytes so that a free cell can hold its two list links (32-bit offsets from
// the range start, next then previous, in the words after its size word).
// Free cells form a circular list entered at a rover; neighbouring free cells
// are always merged, and a free cell at the top is given back to the top at
// once. Pages are committed in steps of the page policy's commit step as the
// top rises, and decommitted when more than the policy's slack lies committed
// above the top (vmem_allocator.h; classically a page each way).
//
// A `MultiBlockListAllocator` keeps a table of such blocks sorted by address
// (in a range of its own), tries the current block first, then a bounded
// round-robin over the others, and adds a block when none has room. Every
// operation holds the allocator lock of the address-space allocator.
#pragma once

#include "core/allocator.h"
#include "core/vmem_allocator.h"

#include <cstdint>

class SingleBlockListAllocator : public MemBlock, public Allocator {
  public:
    SingleBlockListAllocator(Allocator* blockOwner, int granularity, int splitMinimum,
                             const memory::PagePolicy& policy = memory::ClassicPolicy);
    ~SingleBlockListAllocator() override = default;

    // A cell for n bytes, looking at up to 32 free cells; null when no room.
    void* allocate(std::int64_t n) override;
    void* reallocate(void* p, std::int64_t n) override;
    void release(void* p) override;
    const char* allocatorName() const override { return ""; }

    // Lays out an empty block; the range must be reserved (first page committed).
    void initialiseCells();
    // A cell of c bytes (a valid cell size), looking at up to probes free cells.
    void* allocateCell(std::int64_t c, std::int64_t probes);
    void releaseCell(void* p);
    // The size of the cell whose user pointer is p.
    std::int64_t cellSizeAt(const void* p) const;
    std::int64_t cellSizeFor(std::int64_t n) const;
    std::int64_t top() const { return used; }
    int granularity() const { return granularity_; }

  private:
    std::int32_t load(std::int64_t offset) const;
    void store(std::int64_t offset, std::int32_t value);
    void setSize(std::int64_t cell, std::int32_t size);
    std::uint32_t nextOf(std::uint32_t cell) const;
    std::uint32_t prevOf(std::uint32_t cell) const;
    void setLinks(std::uint32_t cell, std::uint32_t next, std::uint32_t prev);
    void unlink(std::uint32_t cell);
    void linkBefore(std::uint32_t at, std::uint32_t cell);

    int granularity_;
    int overhead_; // g + 4: header and trailer
    std::int16_t splitMinimum_;
    std::uint32_t rover_ = 0; // offset of a free cell; 0 when none
    std::int32_t commitStep_; // the page policy, as it was when the block was made
    std::int32_t trimSlack_;
};

class MultiBlockListAllocator : public Allocator {
  public:
    // Creates the block table (capacity entries) and the first block. When
    // the address space refuses either, every allocation fails with error 4.
    MultiBlockListAllocator(VMemAllocator& space, const char* name, std::int64_t blockSize,
                            int granularity, std::int64_t capacity, int splitMinimum);
    // Gives every block and the table back to the address space.
    ~MultiBlockListAllocator() override;

    void* allocate(std::int64_t n) override;
    void* reallocate(void* p, std::int64_t n) override;
    void release(void* p) override;
    const char* allocatorName() const override { return name_; }

    // The largest request a cell can serve.
    static constexpr std::int64_t MaxRequest = 0x7FFF0000;
    std::int64_t cellSizeFor(std::int64_t n) const;
    // Bytes a caller may use in the cell at p.
    std::int64_t usableSize(const void* p) const;
    bool owns(const void* p) const;
    std::int64_t blockCount() const { return blocks_.count; }
    std::int64_t capacity() const { return capacity_; }
    const SingleBlockListAllocator& blockAt(std::int64_t i) const;
    const MemBlock* tableBlock() const { return blocks_.tableBlock; }

  private:
    SingleBlockListAllocator* block(std::int64_t i) const;
    // A new block of size bytes in the table, or null.
    SingleBlockListAllocator* addBlock(std::int64_t size, std::int64_t& index);
    void* cutFromNewBlock(std::int64_t size, std::int64_t c);

    VMemAllocator& space_;
    BlockArray blocks_;
    std::int64_t blockSize_;
    int granularity_;
    int splitMinimum_;
    std::int64_t current_ = 0;
    std::int64_t capacity_;
    std::int64_t searchPosition_ = 0;
    char name_[32] = {};
};
