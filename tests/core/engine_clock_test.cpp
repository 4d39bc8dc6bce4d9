// engine_clock_test.cpp - the fixed test time, the wait for a new second, the test hook.
#include "core/engine_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

const bool utcZone = [] {
    setenv("TZ", "UTC", 1);
    tzset();
    return true;
}();

// 2000-01-01 00:00:00 UTC: 10,957 days after 1970.
constexpr std::int64_t Midnight2000 = 10957LL * 86400;

TEST(EngineClockTest, FixedTimeTexts) {
    struct Case {
        const char* text;
        bool valid;
        std::int64_t seconds;
    };
    const Case cases[] = {
        {"2000-01-01T12:00:00", true, Midnight2000 + 12 * 3600},
        {"2000-01-01 23:59:59", true, Midnight2000 + 86399},
        {"2000-03-01", true, Midnight2000 + 60 * 86400}, // 2000 is a leap year
        {"1970-01-01T00:00:00", true, 0},
        {"2000-13-01T00:00:00", false, 0},
        {"2000-01-01X12:00:00", false, 0},
        {"2000-01-01T25:00:00", false, 0},
        {"2000-01-01junk", false, 0},
        {"noon", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        std::int64_t seconds = -1;
        EXPECT_EQ(parseFixedTime(c.text, seconds), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(seconds, c.seconds) << c.text;
        }
    }
}

TEST(EngineClockTest, EnvironmentFixesTheClock) {
    setenv("QUARIX_FIXED_TIME", "2000-01-01T12:00:00", 1);
    resetFixedClock();
    EXPECT_EQ(engineTimeSeconds(), Midnight2000 + 12 * 3600);
    EXPECT_EQ(engineTimeSeconds(), Midnight2000 + 12 * 3600);
    const std::tm local = engineLocalTime(engineTimeSeconds());
    EXPECT_EQ(local.tm_year, 100);
    EXPECT_EQ(local.tm_hour, 12);
}

std::int64_t hookReadings = 0;
std::int64_t countingClock() {
    return ++hookReadings < 4 ? 500 : 501;
}

TEST(EngineClockTest, HookAnswersAndWaitsPollIt) {
    hookReadings = 0;
    EngineClockHook previous = setEngineClockHook(countingClock);
    EXPECT_EQ(engineTimeSeconds(), 500);
    EXPECT_EQ(waitForSecondAfter(500), 501);
    EXPECT_EQ(hookReadings, 4);
    EXPECT_EQ(setEngineClockHook(previous), countingClock);
}

TEST(EngineClockTest, WaitingUnderAFixedClockMovesItOn) {
    setenv("QUARIX_FIXED_TIME", "2000-01-01T12:00:00", 1);
    resetFixedClock();
    const std::int64_t fixed = engineTimeSeconds();
    EXPECT_EQ(fixed, Midnight2000 + 12 * 3600);
    EXPECT_EQ(waitForSecondAfter(fixed), fixed + 1);
    EXPECT_EQ(engineTimeSeconds(), fixed + 1);
    // Waiting for a second the clock has already left returns at once.
    EXPECT_EQ(waitForSecondAfter(fixed), fixed + 1);
    // The reset undoes the move.
    resetFixedClock();
    EXPECT_EQ(engineTimeSeconds(), fixed);
}

} // namespace
