// memory_bench.cpp - the object and string allocators against malloc, by size class.
//
// Each run allocates a batch of N = 1024 blocks with sizes drawn (seed 42)
// from one size class, writes one byte into each, and releases them in a
// shuffled order; the same plan runs against malloc/free. Before timing, the
// plan is run once through the allocator and every result checked (not
// null, aligned to 8 bytes (4 for strings, whose granularity is 4), the size
// word as asked, no two blocks overlapping).
#include "core/memory_manager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int N = 1024;

struct SizeClass {
    const char* name;
    std::int64_t low, high;
};
const SizeClass Classes[] = {
    {"small", 1, 128},
    {"medium", 129, 4096},
    {"large", 4097, 31744},
    {"single", 31745, 200000},
};

struct Plan {
    std::vector<std::int64_t> sizes;
    std::vector<int> releaseOrder;
};

Plan makePlan(const SizeClass& c) {
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<std::int64_t> size(c.low, c.high);
    Plan plan;
    for (int i = 0; i < N; ++i)
        plan.sizes.push_back(size(rng));
    plan.releaseOrder.resize(N);
    std::iota(plan.releaseOrder.begin(), plan.releaseOrder.end(), 0);
    std::shuffle(plan.releaseOrder.begin(), plan.releaseOrder.end(), rng);
    return plan;
}

void checkOnce(Allocator& a, const Plan& plan, bool sizeWord) {
    std::vector<std::pair<char*, std::int64_t>> blocks;
    for (std::int64_t n : plan.sizes) {
        auto* p = static_cast<char*>(a.allocate(n));
        if (!p || reinterpret_cast<std::uintptr_t>(p) % (sizeWord ? 8 : 4) != 0 ||
            (sizeWord && QuarixObjectAllocator::requestedSize(p) != n)) {
            std::fprintf(stderr, "memory_bench: bad block for %lld bytes\n",
                         static_cast<long long>(n));
            std::abort();
        }
        blocks.emplace_back(p, n);
    }
    std::vector<std::pair<char*, std::int64_t>> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i - 1].first + sorted[i - 1].second > sorted[i].first) {
            std::fprintf(stderr, "memory_bench: overlapping blocks\n");
            std::abort();
        }
    }
    for (int k : plan.releaseOrder)
        a.release(blocks[static_cast<std::size_t>(k)].first);
}

void runAllocator(benchmark::State& state, Allocator& a, bool sizeWord) {
    const Plan plan = makePlan(Classes[state.range(0)]);
    checkOnce(a, plan, sizeWord);
    std::vector<char*> blocks(N);
    for (auto _ : state) {
        for (int i = 0; i < N; ++i) {
            blocks[static_cast<std::size_t>(i)] = static_cast<char*>(a.allocate(plan.sizes[i]));
            blocks[static_cast<std::size_t>(i)][0] = 1;
        }
        benchmark::ClobberMemory();
        for (int k : plan.releaseOrder)
            a.release(blocks[static_cast<std::size_t>(k)]);
    }
    state.SetItemsProcessed(state.iterations() * N);
    state.SetLabel(Classes[state.range(0)].name);
}

void BM_ObjectAllocator(benchmark::State& state) {
    runAllocator(state, objectAllocator(), true);
}

void BM_StringAllocator(benchmark::State& state) {
    runAllocator(state, stringAllocator(), false);
}

void BM_Malloc(benchmark::State& state) {
    const Plan plan = makePlan(Classes[state.range(0)]);
    std::vector<char*> blocks(N);
    for (auto _ : state) {
        for (int i = 0; i < N; ++i) {
            blocks[static_cast<std::size_t>(i)] =
                static_cast<char*>(std::malloc(static_cast<std::size_t>(plan.sizes[i])));
            blocks[static_cast<std::size_t>(i)][0] = 1;
        }
        benchmark::ClobberMemory();
        for (int k : plan.releaseOrder)
            std::free(blocks[static_cast<std::size_t>(k)]);
    }
    state.SetItemsProcessed(state.iterations() * N);
    state.SetLabel(Classes[state.range(0)].name);
}

} // namespace

BENCHMARK(BM_ObjectAllocator)->DenseRange(0, 3);
BENCHMARK(BM_Malloc)->DenseRange(0, 3);
BENCHMARK(BM_StringAllocator)->DenseRange(0, 1);
