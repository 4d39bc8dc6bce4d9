// worker_pool.h - one pool of worker threads that runs a job split into chunks.
//
// A job is a number of chunks and a body that runs one chunk. The calling
// thread hands the job to the pool, takes part in it itself, and returns
// when every chunk has run. Which thread runs which chunk is not fixed, so a
// body must depend only on its chunk number; results that are combined
// (sums, cross products) are kept per chunk and combined by the caller in
// chunk order, which makes them the same on every run and every core count.
// `parallelFor` and `parallelReduce` split a range into chunks of a fixed
// size for that reason: the split never depends on the number of workers.
//
// The pool starts its threads on the first job that has more than one chunk
// and keeps them waiting on a condition variable afterwards, so a program
// that never runs such a job pays nothing for it. One job runs at a time: a
// job started while another is running (from a second thread, or from
// inside a body) runs on the calling thread alone.
//
// A body runs pure work on memory its chunk owns: it must not report an
// error through the pending error, touch an object's state or call into the
// user interface. An exception thrown by a body (an allocation failure)
// reaches the caller after every chunk has finished or been skipped.
//
// The number of threads is the number of processors the process may run on,
// or the value of the environment variable QUARIX_THREADS; `setWorkerCount`
// changes it (tests compare one thread with many).
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace platform {

// Threads that take part in a job, the caller included (at least 1).
std::size_t workerCount();
// Sets the number of threads for later jobs; 0 restores the default.
void setWorkerCount(std::size_t count);

// Runs body(chunk) for every chunk in [0, chunks), on at most maxThreads
// threads (0: on every thread). A job of a few short chunks sets a cap: a
// worker woken for it costs about as much as a chunk's work.
void parallelChunks(std::size_t chunks, const std::function<void(std::size_t chunk)>& body,
                    std::size_t maxThreads = 0);

// Number of chunks of `grain` items (the last one may be shorter) in n items.
inline std::size_t chunkCount(std::size_t n, std::size_t grain) {
    return grain == 0 ? (n > 0 ? 1 : 0) : (n + grain - 1) / grain;
}

// Runs body(begin, end) over [0, n) in chunks of `grain` items, on at most
// maxThreads threads (0: every thread).
inline void parallelFor(std::size_t n, std::size_t grain,
                        const std::function<void(std::size_t begin, std::size_t end)>& body,
                        std::size_t maxThreads = 0) {
    const std::size_t chunks = chunkCount(n, grain);
    if (chunks <= 1) {
        if (n > 0)
            body(0, n);
        return;
    }
    parallelChunks(chunks, [&](std::size_t c) {
        const std::size_t begin = c * grain;
        body(begin, begin + grain < n ? begin + grain : n);
    }, maxThreads);
}

// Computes map(begin, end) for every chunk of `grain` items of [0, n) and
// folds the partial results in chunk order: combine(combine(init, p0), p1)...
// The result is the same whatever the number of threads.
template <class T, class Map, class Combine>
T parallelReduce(std::size_t n, std::size_t grain, T init, Map map, Combine combine) {
    const std::size_t chunks = chunkCount(n, grain);
    std::vector<T> partial(chunks);
    parallelFor(n, grain, [&](std::size_t begin, std::size_t end) {
        partial[grain == 0 ? 0 : begin / grain] = map(begin, end);
    });
    for (auto& p : partial)
        init = combine(std::move(init), std::move(p));
    return init;
}

} // namespace platform
