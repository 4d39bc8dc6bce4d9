// sync.h - critical sections, threads and auto-reset events.
//
// The engine's one allocator lock, the worker thread of the graph painter and
// its two events are built on these. A CriticalSection may be entered again
// by the thread that holds it, as the engine expects of a critical section.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class CriticalSection {
public:
    void enter() { mutex_.lock(); }
    void leave() { mutex_.unlock(); }
    bool tryEnter() { return mutex_.try_lock(); }

private:
    std::recursive_mutex mutex_;
};

// Holds a critical section for the lifetime of the guard.
class CriticalGuard {
public:
    explicit CriticalGuard(CriticalSection& section) : section_(section) { section_.enter(); }
    ~CriticalGuard() { section_.leave(); }
    CriticalGuard(const CriticalGuard&) = delete;
    CriticalGuard& operator=(const CriticalGuard&) = delete;

private:
    CriticalSection& section_;
};

// An event that releases one waiter and then resets itself.
class AutoResetEvent {
public:
    void set();
    // Waits until the event is set; with timeoutMs >= 0 gives up after that
    // many milliseconds. True when the event was set.
    bool wait(long timeoutMs = -1);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_ = false;
};

// Sets the calling thread's scheduling priority: 0 normal, below 0 lower
// (each step one niceness step of five). Raising it above normal needs
// privileges the program does not ask for, so a priority above 0 is normal.
void setCurrentThreadPriority(int priority);

} // namespace platform
