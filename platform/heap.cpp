// heap.cpp - the C heap's thresholds through mallopt.
#include "platform/heap.h"

#include <malloc.h>
#include <sys/resource.h>

namespace platform {

void keepFreedHeapMemory() {
    rlimit r{};
    if (getrlimit(RLIMIT_AS, &r) == 0 && r.rlim_cur != RLIM_INFINITY) return;
    constexpr int MappedFrom = 32 << 20;
    constexpr int KeptAtTop = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, MappedFrom);
    mallopt(M_TRIM_THRESHOLD, KeptAtTop);
}

} // namespace platform
