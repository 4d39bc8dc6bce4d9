// base_thread.h - a worker thread that runs one long task with a cooperative stop and pause.
//
// A `BaseThread` runs its task (`run`, supplied by a subclass) on a thread
// of its own while the thread that owns the object (the user-interface
// thread) goes on. The task calls `checkpoint` between its steps: there it
// parks while a pause is asked for, and it learns that it should stop, after
// which it ends as soon as it can. Nothing interrupts a task between two
// checkpoints, so a task must reach one regularly.
//
// States: created (0) -> start -> running (1) <-> paused (2) at checkpoints
// -> finished (3) when the task returns, or stopped (4) when it returns
// after a stop request. `stop` of a thread never started starts it with the
// stop already asked for, so the task ends at its first checkpoint.
//
// Two threads touch the object: the owner calls start, pause, resume, stop
// and wait; the worker calls checkpoint and, through the thread's entry,
// execute. The flags are atomic words; every change of state happens under
// one lock whose condition wakes the side that waits for it. Waits have no
// time limit, but none can hang on a task that ended without reaching a
// checkpoint: a wait for a pause also ends when the task ends.
//
// The owner deletes the object, and only after `stop` or `wait` has
// returned (they join the thread); the destructor neither stops nor waits
// for a task still running: the subclass's part would be gone under it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

enum BaseThreadState : std::int32_t {
    ThreadCreated = 0,
    ThreadRunning = 1,
    ThreadPaused = 2,
    ThreadFinished = 3,
    ThreadStopped = 4,
};

// True on the thread of a running BaseThread task: the process-wide text
// scratch belongs to the user-interface thread, and routines that would
// build text in it use a buffer of the thread's own instead.
bool onWorkerThread();

// The priority of a worker below the user-interface thread's.
inline constexpr int ThreadPriorityBelowNormal = -1;

class BaseThread {
  public:
    // A thread in state 0 that runs at the priority (0 normal, below 0 lower)
    // once started.
    explicit BaseThread(int priority = 0);
    virtual ~BaseThread();
    BaseThread(const BaseThread&) = delete;
    BaseThread& operator=(const BaseThread&) = delete;

    // The task; runs on the worker thread.
    virtual int run() = 0;
    // The thread's entry: runs the task and sets the state to 4 when a stop
    // was asked for, else to 3. Returns the task's result.
    virtual int execute();

    // Starts a created thread (later calls do nothing). With waitForPause
    // the task is asked to pause at its first checkpoint and start returns
    // once it has (or once the task ended without reaching one).
    void start(bool waitForPause);
    // A running task pauses at its next checkpoint; returns once it has (or
    // once the task ended).
    void pause();
    // Lets a paused task go on.
    void resume();
    // Asks the task to stop (starting it when never started, resuming it
    // when paused) and returns once the thread has ended. A finished thread
    // returns at once.
    void stop();
    // Returns once the thread has ended; at once when it never started.
    void wait();
    // Called by the task between its steps: parks while a pause is asked
    // for; true when the task is to stop.
    bool checkpoint();

    int state() const { return state_.load(std::memory_order_acquire); }
    bool stopRequested() const { return stopRequested_.load(std::memory_order_acquire) != 0; }
    // The task's result once the thread has ended.
    int result() const { return result_; }

  private:
    void setState(int state);

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<std::int32_t> state_{ThreadCreated};
    std::atomic<std::int32_t> pauseRequested_{0};
    std::atomic<std::int32_t> stopRequested_{0};
    bool resumeSignalled_ = false;  // under mutex_
    bool launched_ = false;         // owner only
    int priority_;
    int result_ = 0;
};
