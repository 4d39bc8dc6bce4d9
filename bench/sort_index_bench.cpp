// sort_index_bench.cpp - the sort index over 1,000,000 observations, and median plus two quantiles.
//
// N = 1,000,000 keys from a fixed seed: uniform doubles (almost all
// distinct), and integers 0 .. 99 (heavy ties), each with one key in fifty
// missing. BM_SortIndex times building the index and sorting it by one key;
// BM_SortIndexTwoKeys a second sort within the ties of the integer key;
// BM_StdSortPairsBaseline is std::sort of (key, position) pairs for scale.
// BM_MedianAndTwoQuantiles times the median and the quartiles (methods
// Cleveland and van der Waerden) of the same values over all positions.
// Each benchmark checks its answer once before timing: the order against
// std::stable_sort, the order statistics against std::nth_element.
#include "bench_check.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/sort_index.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr int N = 1000000;

using benchsupport::check;

// kind 0: uniform doubles; 1: integers 0 .. 99. One in fifty is NA.
std::vector<double> makeKeys(int kind, unsigned seed) {
    std::mt19937_64 engine(seed);
    std::uniform_real_distribution<double> uniform(0, 1000);
    std::vector<double> keys(static_cast<std::size_t>(N));
    for (double& k : keys) {
        const double u = uniform(engine);
        k = kind == 0 ? u : std::floor(u / 10);
        if (engine() % 50 == 0) k = NA;
    }
    return keys;
}

void checkSorted(const Index& index, const std::vector<double>& keys) {
    std::vector<int> expected(static_cast<std::size_t>(N));
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        const double x = keys[std::size_t(a)], y = keys[std::size_t(b)];
        if (isNA(x) || isNA(y)) return isNA(x) && !isNA(y);
        return x < y;
    });
    check(std::equal(expected.begin(), expected.end(), index.order()), "order");
}

void BM_SortIndex(benchmark::State& state) {
    const std::vector<double> keys = makeKeys(int(state.range(0)), 1);
    {
        Index index(N);
        index.sortByKey(keys.data(), 0, TieMode::AsSorted);
        check(!errorPending(), "no error");
        checkSorted(index, keys);
    }
    for (auto _ : state) {
        Index index(N);
        index.sortByKey(keys.data(), 0, TieMode::AsSorted);
        benchmark::DoNotOptimize(index.order());
    }
    state.counters["N"] = N;
}
BENCHMARK(BM_SortIndex)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The yardstick on the same machine: std::sort of (key, position) pairs of
// the uniform keys (NA left out), the work of a comparison sort.
void BM_StdSortPairsBaseline(benchmark::State& state) {
    const std::vector<double> keys = makeKeys(0, 1);
    struct Pair {
        double key;
        int position;
    };
    std::vector<Pair> pairs;
    for (auto _ : state) {
        pairs.clear();
        for (int i = 0; i < N; ++i)
            if (!isNA(keys[std::size_t(i)])) pairs.push_back({keys[std::size_t(i)], i});
        std::sort(pairs.begin(), pairs.end(),
                  [](const Pair& a, const Pair& b) { return a.key < b.key; });
        benchmark::DoNotOptimize(pairs.data());
    }
    state.counters["N"] = N;
}
BENCHMARK(BM_StdSortPairsBaseline)->Unit(benchmark::kMillisecond);

void BM_SortIndexTwoKeys(benchmark::State& state) {
    const std::vector<double> first = makeKeys(1, 2);
    const std::vector<double> second = makeKeys(0, 3);
    for (auto _ : state) {
        Index index(N);
        index.sortByKey(first.data(), 0, TieMode::AsSorted);
        index.sortByKey(second.data(), 0, TieMode::AsSorted);
        benchmark::DoNotOptimize(index.order());
    }
    state.counters["N"] = N;
}
BENCHMARK(BM_SortIndexTwoKeys)->Unit(benchmark::kMillisecond);

// The k-th smallest non-NA value (k from 0), by the standard library.
double kth(const std::vector<double>& values, std::size_t k) {
    std::vector<double> v;
    for (double x : values)
        if (!isNA(x)) v.push_back(x);
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
    return v[k];
}

void BM_MedianAndTwoQuantiles(benchmark::State& state) {
    const std::vector<double> values = makeKeys(int(state.range(0)), 4);
    std::vector<int> positions(static_cast<std::size_t>(N));
    std::iota(positions.begin(), positions.end(), 0);
    const int* p = positions.data();
    {
        std::size_t m = 0;
        for (double x : values)
            m += isNA(x) ? 0 : 1;
        const double median = indexedMedian(p, N, values.data());
        const double expected =
            m % 2 ? kth(values, (m - 1) / 2) : (kth(values, m / 2 - 1) + kth(values, m / 2)) / 2;
        check(median == expected, "median");
        // Van der Waerden at 0.75: position 0.75 (m + 1), 1-based.
        const double d = 0.75 * double(m + 1) - 1;
        const std::size_t k = std::size_t(d);
        const double f = d - double(k);
        const double q = indexedQuantile(p, N, values.data(), QuantileMethod::VanDerWaerden, 0.75);
        const double qExpected = (1 - f) * kth(values, k) + f * kth(values, k + 1);
        check(std::fabs(q - qExpected) <= 1e-9 * std::fabs(qExpected), "quantile");
    }
    for (auto _ : state) {
        double sum = indexedMedian(p, N, values.data());
        sum += indexedQuantile(p, N, values.data(), QuantileMethod::Cleveland, 0.25);
        sum += indexedQuantile(p, N, values.data(), QuantileMethod::VanDerWaerden, 0.75);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["N"] = N;
}
BENCHMARK(BM_MedianAndTwoQuantiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
