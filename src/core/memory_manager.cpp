// memory_manager.cpp - PROVISIONAL stand-in: plain heap blocks behind the
// allocator entry points, until the memory manager proper replaces it.
#include "core/memory_manager.h"

#include "core/object.h"
#include "core/pending_error.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr std::int64_t MaxRequest = std::int64_t(1) << 36;

void* heapAllocate(std::int64_t n) {
    if (n < 0 || n > MaxRequest) {
        raiseError(4);
        return nullptr;
    }
    auto* p = static_cast<std::int64_t*>(std::malloc(static_cast<std::size_t>(n) + 16));
    if (!p) {
        raiseError(4);
        return nullptr;
    }
    p[1] = n;
    return p + 2;
}
void heapRelease(void* p) {
    if (p) std::free(static_cast<std::int64_t*>(p) - 2);
}
std::int64_t heapSize(void* p) { return p ? static_cast<std::int64_t*>(p)[-1] : 0; }
void* heapReallocate(void* p, std::int64_t n) {
    void* q = heapAllocate(n);
    if (!q) return nullptr;
    if (p) {
        std::int64_t old = heapSize(p);
        std::memcpy(q, p, static_cast<std::size_t>(old < n ? old : n));
        heapRelease(p);
    }
    return q;
}

class HeapStringAllocator : public Allocator {
public:
    void* allocate(std::int64_t n) override { return heapAllocate(n); }
    void* reallocate(void* p, std::int64_t n) override { return heapReallocate(p, n); }
    void release(void* p) override { heapRelease(p); }
    const char* allocatorName() const override { return "String"; }
};
} // namespace

void* QuarixObjectAllocator::allocate(std::int64_t n) { return heapAllocate(n); }
void* QuarixObjectAllocator::reallocate(void* p, std::int64_t n) { return heapReallocate(p, n); }
void QuarixObjectAllocator::release(void* p) { heapRelease(p); }

void QuarixObjectAllocator::allocateBuffer(std::int64_t n, bufferObject& object) {
    release(object.block);
    object.block = object.data = nullptr;
    if (n == 0) return;
    object.block = static_cast<char*>(allocate(n));
    if (object.block) object.data = object.block + ObjectHeaderSize;
}

void QuarixObjectAllocator::reallocateBuffer(std::int64_t n, bufferObject& object) {
    if (!object.block || n == 0) return allocateBuffer(n, object);
    char* p = static_cast<char*>(reallocate(object.block, n));
    if (!p) return;
    object.block = p;
    object.data = p + ObjectHeaderSize;
}

std::int64_t bufferObject::blockSize() const { return heapSize(block); }

Allocator& stringAllocator() {
    static HeapStringAllocator instance;
    return instance;
}

QuarixObjectAllocator& objectAllocator() {
    static QuarixObjectAllocator instance;
    return instance;
}

void reportMemoryUsage(bool) {}
