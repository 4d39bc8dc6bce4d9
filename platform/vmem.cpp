// vmem.cpp - virtual memory over mmap, mprotect and madvise.
#include "platform/vmem.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace platform {

namespace {
std::atomic<std::size_t> committed{0};
std::atomic<std::size_t> limitOverride{0};

std::size_t physicalMemory() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long page = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page <= 0) return static_cast<std::size_t>(-1);
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(page);
}

constexpr std::size_t Unlimited = std::numeric_limits<std::size_t>::max();

std::size_t addressSpaceLimit() {
    rlimit r{};
    if (getrlimit(RLIMIT_AS, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return Unlimited;
    return static_cast<std::size_t>(r.rlim_cur);
}

// The bytes mapped by the process now (the first field of /proc/self/statm,
// in pages); 0 when it cannot be read.
std::size_t mappedBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long pages = 0;
    const bool read = std::fscanf(f, "%llu", &pages) == 1;
    std::fclose(f);
    long page = sysconf(_SC_PAGESIZE);
    if (!read || page <= 0) return 0;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(page);
}
} // namespace

std::size_t commitLimit() {
    std::size_t l = limitOverride.load();
    if (l) return l;
    static const std::size_t limit = std::min(physicalMemory(), addressSpaceLimit());
    return limit;
}

std::size_t addressSpaceRoom() {
    const std::size_t limit = addressSpaceLimit();
    if (limit == Unlimited) return Unlimited;
    const std::size_t mapped = mappedBytes();
    return limit > mapped ? limit - mapped : 0;
}

void setCommitLimit(std::size_t bytes) { limitOverride = bytes; }

std::size_t committedBytes() { return committed.load(); }

void* reserveAddressSpace(std::size_t size) {
    if (size == 0) return nullptr;
    void* p = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

bool commitPages(void* address, std::size_t size) {
    if (size == 0) return true;
    std::size_t before = committed.fetch_add(size);
    if (before + size > commitLimit() || before + size < before ||
        mprotect(address, size, PROT_READ | PROT_WRITE) != 0) {
        committed.fetch_sub(size);
        return false;
    }
    return true;
}

bool decommitPages(void* address, std::size_t size) {
    if (size == 0) return true;
    // MADV_DONTNEED on a private anonymous mapping drops the pages; the next
    // commit sees zero-filled memory, as freshly committed memory should be.
    bool ok = madvise(address, size, MADV_DONTNEED) == 0;
    std::size_t c = committed.load();
    while (!committed.compare_exchange_weak(c, c - std::min(c, size))) {
    }
    return mprotect(address, size, PROT_NONE) == 0 && ok;
}

void releaseAddressSpace(void* address, std::size_t size) {
    if (address && size) munmap(address, size);
}

namespace {
constexpr std::size_t LargePage = std::size_t{1} << 21;

std::size_t roundedUp(std::size_t size, std::size_t unit) {
    return size > std::numeric_limits<std::size_t>::max() - unit ? 0 : (size + unit - 1) / unit * unit;
}
} // namespace

void* mapLargeBlock(std::size_t size) {
    const std::size_t bytes = roundedUp(size, LargePage);
    if (bytes == 0 || bytes > std::numeric_limits<std::size_t>::max() - LargePage) return nullptr;
    // One large page more than asked, so that the block can start on a
    // large page's boundary; the ends beyond the block go back at once.
    void* mapped = mmap(nullptr, bytes + LargePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + LargePage - 1) / LargePage * LargePage;
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t tail = start + bytes + LargePage - (aligned + bytes);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    auto* block = reinterpret_cast<void*>(aligned);
    madvise(block, bytes, MADV_HUGEPAGE); // advice only: small pages serve as well
    return block;
}

void releaseLargeBlock(void* address, std::size_t size) {
    const std::size_t bytes = roundedUp(size, LargePage);
    if (address && bytes) munmap(address, bytes);
}

} // namespace platform
