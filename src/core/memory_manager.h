// memory_manager.h - the engine's own allocators for strings and object blocks.
//
// PROVISIONAL: this header states the entry points the rest of the engine
// uses; the memory manager proper (address-space allocator, cell allocators,
// multi-block allocators and the report) replaces the stand-in behind them.
//
//   stringAllocator()  the "String" allocator: every vstring buffer
//   objectAllocator()  the object allocator: the block of every bufferObject
//
// The allocators never throw. A request they cannot serve (exhausted, or a
// negative or absurd size) raises error 4 "Out of memory" and returns null.
#pragma once

#include <cstdint>

class bufferObject;

class Allocator {
public:
    virtual ~Allocator() = default;
    virtual void* allocate(std::int64_t n) = 0;
    virtual void* reallocate(void* p, std::int64_t n) = 0;
    virtual void release(void* p) = 0;
    virtual const char* allocatorName() const = 0;
};

class QuarixObjectAllocator : public Allocator {
public:
    void* allocate(std::int64_t n) override;
    void* reallocate(void* p, std::int64_t n) override;
    void release(void* p) override;
    const char* allocatorName() const override { return "Object"; }

    // Gives the object a new block of n bytes (its old block released); the
    // object's data pointer is block + 88. n = 0 leaves it without a block.
    void allocateBuffer(std::int64_t n, bufferObject& object);
    // Resizes the object's block keeping min(old, n) bytes.
    void reallocateBuffer(std::int64_t n, bufferObject& object);
};

Allocator& stringAllocator();
QuarixObjectAllocator& objectAllocator();

// The address-space report; with show set, shown as a text window (FREMEM).
void reportMemoryUsage(bool show);
