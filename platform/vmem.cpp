// vmem.cpp - virtual memory over mmap, mprotect and madvise.
#include "platform/vmem.h"

#include <sys/mman.h>

namespace platform {

void* reserveAddressSpace(std::size_t size) {
    if (size == 0) return nullptr;
    void* p = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

bool commitPages(void* address, std::size_t size) {
    if (size == 0) return true;
    return mprotect(address, size, PROT_READ | PROT_WRITE) == 0;
}

bool decommitPages(void* address, std::size_t size) {
    if (size == 0) return true;
    // MADV_DONTNEED on a private anonymous mapping drops the pages; the next
    // commit sees zero-filled memory, as freshly committed memory should be.
    bool ok = madvise(address, size, MADV_DONTNEED) == 0;
    return mprotect(address, size, PROT_NONE) == 0 && ok;
}

void releaseAddressSpace(void* address, std::size_t size) {
    if (address && size) munmap(address, size);
}

} // namespace platform
