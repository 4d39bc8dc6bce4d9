// heap.h - how the C heap gives freed memory back to the system.
#pragma once

namespace platform {

// Lets the heap keep freed memory for reuse: blocks below 32 MiB come from
// the heap rather than from mappings of their own, and up to 64 MiB freed at
// its top stays mapped. An estimation over a large sample allocates and frees
// arrays of a series' length many times; without this the system unmaps
// them and zero-fills fresh pages on the next use, which costs as much as
// the arithmetic on them. Under an address-space limit (RLIMIT_AS) nothing
// changes, so that freed memory is room for new requests as before.
void keepFreedHeapMemory();

} // namespace platform
