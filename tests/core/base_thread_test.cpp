// base_thread_test.cpp - the worker thread's start, pause, resume, stop and wait.
//
// The task counts its steps and passes a checkpoint before each; a step
// limit bounds every task, so a broken stop shows as a wrong count rather
// than a hang. The owner side waits only through the thread's own calls.
#include "core/base_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class CountingThread : public BaseThread {
  public:
    explicit CountingThread(int limit, int priority = 0) : BaseThread(priority), limit_(limit) {}
    ~CountingThread() override { wait(); }
    int run() override {
        for (int i = 0; i < limit_; ++i) {
            if (checkpoint()) return -steps.load();
            steps.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return steps.load();
    }
    std::atomic<int> steps{0};

  private:
    int limit_;
};

// A task that never reaches a checkpoint.
class NoCheckpointThread : public BaseThread {
  public:
    ~NoCheckpointThread() override { wait(); }
    int run() override { return 7; }
};

TEST(BaseThread, RunsToTheEndAndFinishes) {
    CountingThread t(20, ThreadPriorityBelowNormal);
    EXPECT_EQ(t.state(), ThreadCreated);
    t.start(false);
    t.wait();
    EXPECT_EQ(t.state(), ThreadFinished);
    EXPECT_EQ(t.result(), 20);
    EXPECT_EQ(t.steps.load(), 20);
}

TEST(BaseThread, StopOfANeverStartedThreadEndsItAtItsFirstCheckpoint) {
    CountingThread t(1000000);
    t.stop();
    EXPECT_EQ(t.state(), ThreadStopped);
    EXPECT_EQ(t.steps.load(), 0);
    EXPECT_EQ(t.result(), 0);
}

TEST(BaseThread, StartWithTheWaitFlagReturnsPausedAtTheFirstCheckpoint) {
    CountingThread t(1000000);
    t.start(true);
    EXPECT_EQ(t.state(), ThreadPaused);
    EXPECT_EQ(t.steps.load(), 0);
    t.resume();
    while (t.steps.load() < 3)
        std::this_thread::yield();
    t.stop();
    EXPECT_EQ(t.state(), ThreadStopped);
    EXPECT_GE(t.steps.load(), 3);
    EXPECT_LT(t.steps.load(), 1000000);
}

TEST(BaseThread, StopOfAPausedThreadResumesItAndWaitsForTheEnd) {
    CountingThread t(1000000);
    t.start(false);
    while (t.steps.load() < 2)
        std::this_thread::yield();
    t.pause();
    ASSERT_EQ(t.state(), ThreadPaused);
    const int atPause = t.steps.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(t.steps.load(), atPause); // parked: no step while paused
    t.stop();
    EXPECT_EQ(t.state(), ThreadStopped);
    EXPECT_EQ(t.result(), -atPause);
}

TEST(BaseThread, StopAndWaitOnAFinishedThreadReturnAtOnce) {
    CountingThread t(3);
    t.start(false);
    t.wait();
    ASSERT_EQ(t.state(), ThreadFinished);
    t.stop();
    t.wait();
    EXPECT_EQ(t.state(), ThreadFinished);
    EXPECT_EQ(t.result(), 3);
}

TEST(BaseThread, WaitsForAPauseEndWhenTheTaskEndsWithoutACheckpoint) {
    NoCheckpointThread t;
    t.start(true); // would hang if only a pause could end the wait
    t.wait();
    EXPECT_EQ(t.state(), ThreadFinished);
    EXPECT_EQ(t.result(), 7);
    t.pause(); // not running: nothing to wait for
    t.resume();
}

TEST(BaseThread, WaitOnANeverStartedThreadReturnsAtOnce) {
    CountingThread t(5);
    t.wait();
    EXPECT_EQ(t.state(), ThreadCreated);
}

} // namespace
