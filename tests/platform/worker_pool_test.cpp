// worker_pool_test.cpp - the worker pool: every chunk runs once, reductions
// do not depend on the number of threads, nested and failing jobs.
#include "platform/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <set>
#include <thread>
#include <new>
#include <numeric>
#include <vector>

using namespace platform;

namespace {

// Restores the default number of threads after each test.
class WorkerPoolTest : public ::testing::Test {
protected:
    void TearDown() override { setWorkerCount(0); }
};

TEST_F(WorkerPoolTest, EveryChunkRunsExactlyOnceForAnyThreadCount) {
    for (std::size_t threads : {1u, 2u, 3u, 8u, 16u}) {
        setWorkerCount(threads);
        for (std::size_t chunks : {0u, 1u, 2u, 7u, 1000u}) {
            std::vector<std::atomic<int>> runs(chunks);
            parallelChunks(chunks, [&](std::size_t c) { runs[c].fetch_add(1); });
            for (std::size_t c = 0; c < chunks; ++c)
                EXPECT_EQ(runs[c].load(), 1) << threads << " threads, chunk " << c << " of " << chunks;
        }
    }
}

// Chunks that each hold their thread a while, so that every thread allowed
// in would take some: no more threads run chunks than the cap or than the
// chunks, and every chunk still runs once.
TEST_F(WorkerPoolTest, AJobRunsOnNoMoreThreadsThanItsCapAndItsChunks) {
    setWorkerCount(8);
    struct Case {
        std::size_t chunks, cap, most;
    } cases[] = {{64, 2, 2}, {64, 3, 3}, {64, 1, 1}, {64, 20, 8}};
    for (const Case& k : cases) {
        std::mutex m;
        std::set<std::thread::id> threads;
        std::vector<std::atomic<int>> runs(k.chunks);
        parallelChunks(k.chunks, [&](std::size_t c) {
            runs[c].fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            std::lock_guard lock(m);
            threads.insert(std::this_thread::get_id());
        }, k.cap);
        EXPECT_LE(threads.size(), k.most) << k.chunks << " chunks, cap " << k.cap;
        for (std::size_t c = 0; c < k.chunks; ++c)
            EXPECT_EQ(runs[c].load(), 1) << k.chunks << " chunks, cap " << k.cap << ", chunk " << c;
    }
}

TEST_F(WorkerPoolTest, ParallelForCoversTheRangeWithFixedChunks) {
    setWorkerCount(4);
    // n not a multiple of the grain, a grain larger than n, an empty range.
    for (auto [n, grain] : std::vector<std::pair<std::size_t, std::size_t>>{
             {10007, 100}, {5, 100}, {0, 100}, {100, 1}}) {
        std::vector<int> hits(n, 0);
        parallelFor(n, grain, [&](std::size_t b, std::size_t e) {
            EXPECT_LE(e - b, grain);
            EXPECT_EQ(b % grain, 0u);
            for (std::size_t i = b; i < e; ++i)
                ++hits[i];
        });
        EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), static_cast<long>(n));
    }
}

TEST_F(WorkerPoolTest, ReductionIsTheSameOnEveryThreadCount) {
    // Terms of very different sizes make the sum depend on the order of
    // addition; the fixed chunks keep it the same for any number of threads.
    const std::size_t n = 1'000'003;
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = std::ldexp(1.0 + static_cast<double>(i % 97), static_cast<int>(i % 61) - 30);
    auto sum = [&] {
        return parallelReduce(
            n, 4096, 0.0,
            [&](std::size_t b, std::size_t e) { return std::accumulate(x.begin() + b, x.begin() + e, 0.0); },
            [](double a, double b) { return a + b; });
    };
    setWorkerCount(1);
    const double serial = sum();
    // The fold is chunk by chunk in order: check it against a hand fold.
    double byHand = 0;
    for (std::size_t b = 0; b < n; b += 4096)
        byHand += std::accumulate(x.begin() + b, x.begin() + std::min(n, b + 4096), 0.0);
    EXPECT_EQ(serial, byHand);
    for (std::size_t threads : {2u, 5u, 15u}) {
        setWorkerCount(threads);
        for (int run = 0; run < 3; ++run)
            EXPECT_EQ(sum(), serial) << threads << " threads";
    }
}

TEST_F(WorkerPoolTest, ANestedJobRunsOnTheCallingThread) {
    setWorkerCount(4);
    std::atomic<int> inner{0};
    parallelChunks(8, [&](std::size_t) {
        parallelChunks(10, [&](std::size_t) { inner.fetch_add(1); });
    });
    EXPECT_EQ(inner.load(), 80);
}

TEST_F(WorkerPoolTest, AFailingChunkReachesTheCallerAndThePoolGoesOn) {
    setWorkerCount(4);
    EXPECT_THROW(parallelChunks(64,
                                [&](std::size_t c) {
                                    if (c == 17)
                                        throw std::bad_alloc();
                                }),
                 std::bad_alloc);
    std::atomic<int> runs{0};
    parallelChunks(64, [&](std::size_t) { runs.fetch_add(1); });
    EXPECT_EQ(runs.load(), 64);
}

} // namespace
