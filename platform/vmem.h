// vmem.h - virtual memory: reserve, commit, decommit and release address space.
//
// The memory manager reserves one large range of address space at start-up
// and commits its pages as cells are cut from it. Reserved pages carry no
// access and no backing store; committing makes them readable and writable
// (zero-filled on first touch), decommitting gives their memory back to the
// system and makes them inaccessible again. Sizes and addresses passed in are
// multiples of the page size.
#pragma once

#include <cstddef>

namespace platform {

constexpr std::size_t PageSize = 4096;

// Reserves size bytes of address space; null when the system refuses.
void* reserveAddressSpace(std::size_t size);
// Makes [address, address + size) readable and writable; false on failure.
bool commitPages(void* address, std::size_t size);
// Returns the memory of [address, address + size) and removes access.
bool decommitPages(void* address, std::size_t size);
// Gives back a whole reservation.
void releaseAddressSpace(void* address, std::size_t size);

} // namespace platform
