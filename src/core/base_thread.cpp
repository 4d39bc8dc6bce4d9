// base_thread.cpp - the worker thread's start, pause, stop and checkpoint protocol.
#include "core/base_thread.h"

#include "platform/sync.h"

#include <cassert>

namespace {
thread_local bool workerThread = false;
} // namespace

bool onWorkerThread() {
    return workerThread;
}

BaseThread::BaseThread(int priority) : priority_(priority) {}

BaseThread::~BaseThread() {
    // The owner waits before deleting; a task still running here would run
    // on in a half-destroyed object.
    assert(!thread_.joinable() && "a BaseThread is deleted only after stop or wait");
    if (thread_.joinable()) {
        stopRequested_.store(1, std::memory_order_release);
        resume();
        thread_.join();
    }
}

void BaseThread::setState(int state) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_.store(state, std::memory_order_release);
    }
    changed_.notify_all();
}

int BaseThread::execute() {
    const int answer = run();
    setState(stopRequested() ? ThreadStopped : ThreadFinished);
    return answer;
}

void BaseThread::start(bool waitForPause) {
    if (launched_) return;
    launched_ = true;
    if (waitForPause) pauseRequested_.store(1, std::memory_order_release);
    setState(ThreadRunning);
    thread_ = std::thread([this] {
        workerThread = true;
        platform::setCurrentThreadPriority(priority_);
        result_ = execute();
    });
    if (!waitForPause) return;
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return state() != ThreadRunning; });
}

void BaseThread::pause() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (state() != ThreadRunning) return;
    pauseRequested_.store(1, std::memory_order_release);
    changed_.wait(lock, [this] { return state() != ThreadRunning; });
}

void BaseThread::resume() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state() != ThreadPaused) return;
        resumeSignalled_ = true;
    }
    changed_.notify_all();
}

void BaseThread::stop() {
    int now;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        now = state();
        if (now == ThreadFinished || now == ThreadStopped) return;
        stopRequested_.store(1, std::memory_order_release);
        if (now == ThreadPaused) resumeSignalled_ = true;
    }
    changed_.notify_all();
    if (now == ThreadCreated) start(false);
    wait();
}

void BaseThread::wait() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool BaseThread::checkpoint() {
    if (pauseRequested_.load(std::memory_order_acquire) != 0) {
        std::unique_lock<std::mutex> lock(mutex_);
        pauseRequested_.store(0, std::memory_order_release);
        // A stop asked for meanwhile is not held up by the pause.
        if (stopRequested()) return true;
        state_.store(ThreadPaused, std::memory_order_release);
        changed_.notify_all();
        changed_.wait(lock, [this] { return resumeSignalled_; });
        resumeSignalled_ = false;
        state_.store(ThreadRunning, std::memory_order_release);
        changed_.notify_all();
    }
    return stopRequested();
}
