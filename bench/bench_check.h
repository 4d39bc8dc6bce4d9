// bench_check.h - the check a benchmark makes of its result before timing:
// a wrong result stops the run, so no figure is ever taken of wrong work.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace benchsupport {

inline void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

} // namespace benchsupport
