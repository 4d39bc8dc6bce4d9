// clock.cpp - the coarse monotonic clock (the tick-updated reading of the kernel).
#include "platform/clock.h"

#include <time.h>

namespace platform {

std::int64_t coarseMilliseconds() {
#ifdef CLOCK_MONOTONIC_COARSE
    constexpr clockid_t Clock = CLOCK_MONOTONIC_COARSE;
#else
    constexpr clockid_t Clock = CLOCK_MONOTONIC;
#endif
    timespec now{};
    clock_gettime(Clock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace platform
