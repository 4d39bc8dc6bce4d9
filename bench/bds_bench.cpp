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
#include "bench_check.h"
#include "stats/bds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

void BM_BdsRolling(benchmark::State& state) { run(state, 20000, true); }
void BM_BdsFull(benchmark::State& state) { run(state, 2000, false); }
BENCHMARK(BM_BdsRolling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BdsFull)->Unit(benchmark::kMillisecond);

} // namespace
