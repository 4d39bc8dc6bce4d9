// linalg_openblas.h - what the two files over OpenBLAS share (platform/ only).
#pragma once

namespace linalg::detail {

// Sets OpenBLAS to one thread, once: the same inputs give the same bits on
// any machine, and the engine's matrices are small next to a thread start.
void singleThreaded();

} // namespace linalg::detail
