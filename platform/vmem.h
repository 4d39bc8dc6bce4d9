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
// Makes [address, address + size) readable and writable; false on failure,
// and false when the pages would take the memory committed through this
// layer past the commit limit.
bool commitPages(void* address, std::size_t size);
// Returns the memory of [address, address + size) and removes access.
bool decommitPages(void* address, std::size_t size);
// Gives back a whole reservation.
void releaseAddressSpace(void* address, std::size_t size);

// A block of zero-filled memory of its own, outside any reservation, for a
// buffer of many megabytes that is written once (the staged columns of a
// file read). Where the system has large pages the block asks for them, so
// its first touch costs one fault per 2 MiB instead of one per 4 KiB. Null
// when the system refuses. `releaseLargeBlock` takes the size it was made
// with.
void* mapLargeBlock(std::size_t size);
void releaseLargeBlock(void* address, std::size_t size);

// The commit limit: unless set, the smaller of the machine's physical memory
// and the process's address-space limit (RLIMIT_AS). Committing beyond it is
// refused, so that a request larger than the memory allows is an ordinary
// failure and not the end of the process when its pages are touched.
// setCommitLimit(0) goes back to that default.
std::size_t commitLimit();
void setCommitLimit(std::size_t bytes);
// Bytes committed through this layer and not decommitted.
std::size_t committedBytes();

// The address space the process may still map: its address-space limit less
// what it has mapped now; SIZE_MAX when there is no limit. Reserved pages
// count against the limit although they hold no memory.
std::size_t addressSpaceRoom();

} // namespace platform
