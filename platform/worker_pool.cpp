// worker_pool.cpp - the worker threads behind parallelChunks.
#include "platform/worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

namespace platform {
namespace {

std::size_t defaultWorkerCount() {
    if (const char* text = std::getenv("QUARIX_THREADS")) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && value >= 1 && value <= 1024)
            return static_cast<std::size_t>(value);
    }
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n >= 1)
            return static_cast<std::size_t>(n);
    }
    const unsigned n = std::thread::hardware_concurrency();
    return n >= 1 ? n : 1;
}

// True on a pool thread and on a caller while its job runs: a job started
// there runs on that thread alone.
thread_local bool insideJob = false;

class WorkerPool {
public:
    ~WorkerPool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_)
            t.join();
    }

    std::size_t count() const { return requested_.load(std::memory_order_relaxed); }
    void setCount(std::size_t n) { requested_.store(n == 0 ? defaultWorkerCount() : n); }

    void run(std::size_t chunks, const std::function<void(std::size_t)>& body, std::size_t maxThreads) {
        const std::size_t wanted = maxThreads == 0 ? count() : std::min(count(), maxThreads);
        std::unique_lock jobLock(jobMutex_, std::try_to_lock);
        if (chunks <= 1 || wanted <= 1 || insideJob || !jobLock.owns_lock()) {
            runSerially(chunks, body);
            return;
        }
        ensureThreads(wanted - 1);
        {
            std::lock_guard lock(mutex_);
            body_ = &body;
            chunks_ = chunks;
            next_.store(0, std::memory_order_relaxed);
            error_ = nullptr;
            failed_.store(false);
            // No more workers join than there are chunks beside the caller's
            // first: a worker that joins finds nothing to do, yet the caller
            // must still wait for it to leave, which on a busy machine can
            // take a whole time slice.
            limit_ = std::min(wanted, chunks) - 1;
            joined_ = 0;
            open_ = true;
        }
        for (std::size_t i = 0; i < limit_; ++i)
            wake_.notify_one();
        insideJob = true;
        work();
        insideJob = false;
        std::unique_lock lock(mutex_);
        open_ = false;
        done_.wait(lock, [&] { return inJob_ == 0; });
        body_ = nullptr;
        if (error_) {
            auto e = error_;
            error_ = nullptr;
            std::rethrow_exception(e);
        }
    }

private:
    static void runSerially(std::size_t chunks, const std::function<void(std::size_t)>& body) {
        for (std::size_t c = 0; c < chunks; ++c)
            body(c);
    }

    void ensureThreads(std::size_t n) {
        while (threads_.size() < n)
            threads_.emplace_back([this] { loop(); });
    }

    // Claims chunks until none is left; after a failure the rest is skipped.
    void work() {
        for (;;) {
            const std::size_t c = next_.fetch_add(1, std::memory_order_relaxed);
            if (c >= chunks_)
                return;
            if (failed_.load(std::memory_order_relaxed))
                continue;
            try {
                (*body_)(c);
            } catch (...) {
                std::lock_guard lock(mutex_);
                if (!error_)
                    error_ = std::current_exception();
                failed_.store(true);
            }
        }
    }

    void loop() {
        insideJob = true;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] {
                return stopping_ || (open_ && joined_ < limit_ && next_.load() < chunks_);
            });
            if (stopping_)
                return;
            ++joined_;
            ++inJob_;
            lock.unlock();
            work();
            lock.lock();
            if (--inJob_ == 0)
                done_.notify_all();
        }
    }

    std::mutex jobMutex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    std::atomic<std::size_t> requested_{defaultWorkerCount()};
    const std::function<void(std::size_t)>* body_ = nullptr;
    std::size_t chunks_ = 0;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> failed_{false};
    std::exception_ptr error_;
    std::size_t limit_ = 0;
    std::size_t joined_ = 0;
    std::size_t inJob_ = 0;
    bool open_ = false;
    bool stopping_ = false;
};

WorkerPool& pool() {
    static WorkerPool instance;
    return instance;
}

} // namespace

std::size_t workerCount() { return pool().count(); }
void setWorkerCount(std::size_t count) { pool().setCount(count); }

void parallelChunks(std::size_t chunks, const std::function<void(std::size_t)>& body, std::size_t maxThreads) {
    pool().run(chunks, body, maxThreads);
}

} // namespace platform
