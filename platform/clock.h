// clock.h - a cheap reading of the monotonic clock, for deciding when periodic work is due.
//
// The count advances with the system's timer tick (one to a few
// milliseconds) and reading it costs no read of the hardware timer, so a
// loop may ask it on every pass to decide whether a slower task (the
// message pump) is due. Only differences of readings mean anything.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds of the coarse monotonic clock.
std::int64_t coarseMilliseconds();

} // namespace platform
