// engine_clock.cpp - the engine clock: system time, the fixed test time, a test hook.
//
// QUARIX_FIXED_TIME is read at the first reading and again after
// resetFixedClock, so a reading costs no environment look-up. A fixed clock keeps
// an offset that waitForSecondAfter moves on, so code that must see a new
// second (the stamp counter's wrap) never hangs under a fixed time.
#include "core/engine_clock.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

namespace {

std::atomic<EngineClockHook> clockHook{nullptr};
std::atomic<std::int64_t> fixedOffset{0};
std::mutex localTimeLock;

// QUARIX_FIXED_TIME as last read: read once, and again after resetFixedClock,
// so a clock reading (one per object stamp) costs no environment look-up.
enum FixedState : int { FixedUnread, FixedNone, FixedValid };
std::atomic<int> fixedState{FixedUnread};
std::atomic<std::int64_t> fixedSeconds{0};
std::mutex fixedReadLock;

// The fixed time, when QUARIX_FIXED_TIME holds a valid one.
bool fixedTime(std::int64_t& seconds) {
    int state = fixedState.load(std::memory_order_acquire);
    if (state == FixedUnread) {
        std::lock_guard<std::mutex> guard(fixedReadLock);
        state = fixedState.load(std::memory_order_acquire);
        if (state == FixedUnread) {
            const char* env = std::getenv("QUARIX_FIXED_TIME");
            std::int64_t parsed = 0;
            state = env != nullptr && env[0] != '\0' && parseFixedTime(env, parsed) ? FixedValid
                                                                                  : FixedNone;
            fixedSeconds.store(parsed);
            fixedState.store(state, std::memory_order_release);
        }
    }
    if (state != FixedValid) return false;
    seconds = fixedSeconds.load() + fixedOffset.load();
    return true;
}

// The calendar clock in whole seconds. The C library's reading is the
// system's own count of seconds, which costs no read of the hardware timer
// (a stamp of an object in a program loop reads it once a line), and agrees
// with the times the file system gives files.
std::int64_t systemSeconds() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// The monotonic clock in milliseconds.
std::int64_t steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

bool parseFixedTime(const char* text, std::int64_t& seconds) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char separator = 0;
    int consumed = 0;
    const int n = std::sscanf(text, "%4d-%2d-%2d%n%c%2d:%2d:%2d", &year, &month, &day, &consumed,
                              &separator, &hour, &minute, &second);
    if (n < 3) return false;
    if (n == 3) {
        if (text[consumed] != '\0') return false;
    } else if (n != 7 || (separator != 'T' && separator != ' ')) {
        return false;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59 ||
        year < 1970 || hour < 0 || minute < 0 || second < 0)
        return false;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    std::time_t t;
    {
        std::lock_guard<std::mutex> guard(localTimeLock);
        t = std::mktime(&tm);
    }
    if (t == static_cast<std::time_t>(-1)) return false;
    seconds = static_cast<std::int64_t>(t);
    return true;
}

std::int64_t engineTimeSeconds() {
    if (EngineClockHook hook = clockHook.load()) return hook();
    std::int64_t fixed = 0;
    if (fixedTime(fixed)) return fixed;
    return systemSeconds();
}

std::int64_t engineMillisecondCount() {
    if (EngineClockHook hook = clockHook.load()) return hook() * 1000;
    std::int64_t fixed = 0;
    if (fixedTime(fixed)) return fixed * 1000;
    return steadyMilliseconds();
}

std::int64_t waitForSecondAfter(std::int64_t second) {
    if (clockHook.load() == nullptr) {
        std::int64_t fixed = 0;
        if (fixedTime(fixed)) {
            if (fixed == second) fixedOffset.fetch_add(1);
            return engineTimeSeconds();
        }
    }
    for (;;) {
        const std::int64_t now = engineTimeSeconds();
        if (now != second) return now;
        std::this_thread::sleep_for(std::chrono::milliseconds(clockHook.load() ? 0 : 5));
    }
}

void resetFixedClock() {
    std::lock_guard<std::mutex> guard(fixedReadLock);
    fixedOffset.store(0);
    fixedState.store(FixedUnread, std::memory_order_release);
}

std::tm engineLocalTime(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::lock_guard<std::mutex> guard(localTimeLock);
    const std::tm* local = std::localtime(&t);
    return local != nullptr ? *local : std::tm{};
}

EngineClockHook setEngineClockHook(EngineClockHook hook) {
    return clockHook.exchange(hook);
}
