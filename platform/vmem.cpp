// vmem.cpp - virtual memory over mmap, mprotect and madvise.
#include "platform/vmem.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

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
} // namespace

std::size_t commitLimit() {
    std::size_t l = limitOverride.load();
    if (l) return l;
    static const std::size_t physical = physicalMemory();
    return physical;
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

} // namespace platform
