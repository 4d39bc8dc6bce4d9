// bds_bench.cpp - the counting and statistics of the BDS test, M = 6, epsilon from the fraction
// of pairs 0.7.
//
// Uniform draws (fixed seed). BM_BdsRolling times the rolling method over
// 20,000 observations (the view's choice there: the full method would hold
// 50 MB of rows), BM_BdsFull the full method over 2,000; each includes the
// epsilon search and the statistics. Before timing, both methods are
// checked to give the same counts on 20,000 observations and a direct
// enumeration on 300. Goal: under 60 ms each (statsmodels' bds takes 53 s
// on 20,000 observations and 3 s on 5,000).
//
// BM_BdsLarge counts as the view does (the 8 MB limit, so the rolling
// method) over 100,000, 200,000, 400,000 and 1,000,000 observations, once
// each. Goal: at most 5 s at 1,000,000 on the default number of threads
// (compare QUARIX_THREADS=1 for one). BM_BdsScaling then fits t = a + b n^2
// to the three smaller sizes by least squares and reports the time at 10^6
// over the fit's prediction. Goal: at most 2. The fit is in n^2 because
// that is what the counting needs: at a fixed fraction of pairs within
// epsilon the pairs within epsilon number about 0.35 n^2, and every one of
// them must be looked at in each dimension 2 .. M (no exact count of pairs
// of m-histories within epsilon below n k, with k, the pairs per
// observation, proportional to n, is known); the bit rows do it 64 pairs to
// a word. A fit in n log n or n would call the counting itself too slow;
// one that bends upward at 10^6 (tiles falling out of cache, a walk per
// small block) is what it catches.
#include "bench_check.h"
#include "quiet_engine.h"
#include "stats/bds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace {

using benchsupport::check;

constexpr int M = 6;

struct Data {
    std::vector<double> x;
    std::vector<int> order;
    explicit Data(int n) : x(static_cast<std::size_t>(n)), order(static_cast<std::size_t>(n)) {
        std::mt19937_64 generator(20261230);
        std::uniform_real_distribution<double> uniform(0, 1);
        for (double& v : x) v = uniform(generator);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return x[a] < x[b]; });
    }
    int n() const { return static_cast<int>(x.size()); }
};

double directHistories(const Data& d, int m, double eps) {
    double count = 0;
    const int n = d.n();
    for (int s = 0; s + m - 1 < n; ++s)
        for (int t = s + 1; t + m - 1 < n; ++t) {
            bool close = true;
            for (int k = 0; k < m && close; ++k) close = std::fabs(d.x[s + k] - d.x[t + k]) <= eps;
            count += close;
        }
    return count;
}

void checkOnce() {
    static const bool checked = [] {
        const Data big(20000);
        const double eps = bdsEpsilon(big.x.data(), big.order.data(), big.n(), BdsMethod::PairsFraction, 0.7);
        BdsCounts full, rolling;
        check(countCorrelationIntegralsFull(big.x.data(), big.order.data(), big.n(), M, eps, full) == 1, "full");
        check(countCorrelationIntegralsRolling(big.x.data(), big.order.data(), big.n(), M, eps, rolling) == 1,
              "rolling");
        check(full.r == rolling.r && full.pairs == rolling.pairs && full.triples == rolling.triples,
              "methods agree");
        const Data small(300);
        BdsCounts c;
        check(countCorrelationIntegralsRolling(small.x.data(), small.order.data(), 300, M, 0.3, c) == 1, "small");
        for (int m = 2; m <= M; ++m) check(c.r[m - 1] == directHistories(small, m, 0.3), "enumeration");
        return true;
    }();
    (void)checked;
}

void run(benchmark::State& state, int n, bool rolling) {
    checkOnce();
    const Data d(n);
    std::vector<double> results;
    for (auto _ : state) {
        const double eps = bdsEpsilon(d.x.data(), d.order.data(), n, BdsMethod::PairsFraction, 0.7);
        BdsCounts c;
        const int ok = rolling ? countCorrelationIntegralsRolling(d.x.data(), d.order.data(), n, M, eps, c)
                               : countCorrelationIntegralsFull(d.x.data(), d.order.data(), n, M, eps, c);
        check(ok == 1, "count");
        bdsStatistics(nullptr, n, M, eps, c, nullptr, results);
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["N"] = n;
    state.counters["goal_ms"] = 60;
}

// Seconds of one count at each large size, filled in as they run.
double largeSeconds[4] = {0, 0, 0, 0};
constexpr int LargeSizes[4] = {100000, 200000, 400000, 1000000};

void BM_BdsLarge(benchmark::State& state) {
    startQuietEngine(); // the progress on the status line goes nowhere
    const int index = static_cast<int>(state.range(0));
    const int n = LargeSizes[index];
    const Data d(n);
    const double eps = bdsEpsilon(d.x.data(), d.order.data(), n, BdsMethod::PairsFraction, 0.7);
    for (auto _ : state) {
        BdsCounts c;
        const auto start = std::chrono::steady_clock::now();
        check(countCorrelationIntegrals(d.x.data(), d.order.data(), n, M, eps, c, 8388608) == 1, "count");
        largeSeconds[index] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Every pair of distinct observations is counted once in r[M].
        check(c.r[M] > 0 && c.r[M] <= double(n) * (n - 1) / 2, "pairs");
        benchmark::DoNotOptimize(c.r.data());
    }
    state.counters["N"] = n;
    if (n == 1000000) state.counters["goal_s"] = 5;
}

void BM_BdsScaling(benchmark::State& state) {
    // Least squares of t on (1, n^2) over the three smaller sizes.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < 3; ++i) {
        const double x = double(LargeSizes[i]) * LargeSizes[i];
        sx += x;
        sy += largeSeconds[i];
        sxx += x * x;
        sxy += x * largeSeconds[i];
    }
    const double b = (3 * sxy - sx * sy) / (3 * sxx - sx * sx);
    const double a = (sy - b * sx) / 3;
    const double big = double(LargeSizes[3]) * LargeSizes[3];
    const double predicted = a + b * big;
    for (auto _ : state) benchmark::DoNotOptimize(predicted);
    state.counters["seconds_at_1e6"] = largeSeconds[3];
    state.counters["fit_at_1e6"] = predicted;
    state.counters["ratio"] = predicted > 0 ? largeSeconds[3] / predicted : 0;
    state.counters["goal_ratio"] = 2;
}

void BM_BdsRolling(benchmark::State& state) { run(state, 20000, true); }
void BM_BdsFull(benchmark::State& state) { run(state, 2000, false); }
BENCHMARK(BM_BdsRolling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BdsFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BdsLarge)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_BdsScaling)->Iterations(1);

} // namespace
