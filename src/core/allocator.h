// allocator.h - the interface every allocator of the memory manager answers.
//
// Four virtual operations, in this order: allocate, reallocate, release and
// allocatorName. Sizes are 64-bit signed so that a negative, absurd or
// overflowing request reaches the allocator intact and is refused there: an
// allocator never throws; a request it cannot serve raises error 4 "Out of
// memory" and returns null.
#pragma once

#include <cstdint>

class Allocator {
  public:
    Allocator() = default;
    Allocator(const Allocator&) = delete;
    Allocator& operator=(const Allocator&) = delete;
    virtual ~Allocator() = default;

    virtual void* allocate(std::int64_t n) = 0;
    virtual void* reallocate(void* p, std::int64_t n) = 0;
    virtual void release(void* p) = 0;
    virtual const char* allocatorName() const = 0;
};
