// engine_clock.h - the one place where the engine reads the clock.
//
// Every time stamp, output header and file time the engine makes comes from
// engineTimeSeconds(). QUARIX_FIXED_TIME ("2000-01-01T12:00:00", read as
// local wall-clock time) fixes the clock so runs are reproducible; a fixed
// clock stands still except when a caller has to wait for the next second,
// which moves it on by one second. Tests may install a clock of their own.
#pragma once

#include <cstdint>
#include <ctime>

// Seconds since 1970-01-01 00:00 UTC.
std::int64_t engineTimeSeconds();

// A count of milliseconds for timing work (1000 counts per second) from a
// monotonic clock whose origin is arbitrary; only differences of counts
// mean anything. A fixed clock or a test clock gives its seconds times 1000,
// so it stands still as they do.
std::int64_t engineMillisecondCount();

// Waits until the clock shows a second other than `second` and returns the
// new reading. A fixed clock is moved on instead of waited for.
std::int64_t waitForSecondAfter(std::int64_t second);

// The local calendar time of a reading (thread-safe).
std::tm engineLocalTime(std::int64_t seconds);

// Reads a fixed-time text "YYYY-MM-DDTHH:MM:SS" (a blank may stand for the
// T; the time of day may be left out) as local time. False for any other text.
bool parseFixedTime(const char* text, std::int64_t& seconds);

// Puts a fixed clock back on the time QUARIX_FIXED_TIME states, undoing the
// seconds that waits have moved it on (the clock of a fresh process). The
// variable is read again at the next reading, so a change of it takes
// effect after this call.
void resetFixedClock();

// A test clock: installed, it answers every reading (and the waits poll it);
// null restores the fixed or system clock. Returns the previous hook.
using EngineClockHook = std::int64_t (*)();
EngineClockHook setEngineClockHook(EngineClockHook hook);
