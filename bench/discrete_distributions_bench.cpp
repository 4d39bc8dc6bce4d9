// discrete_distributions_bench.cpp - per-call cost of the discrete quantiles, the draws and the
// Bessel function.
//
// The quantiles run over N = 4096 probabilities evenly spaced in (0, 1),
// so the cost includes the search from the normal approximation; the draws
// take N draws per iteration from the generator seeded with 12345, below
// and above the thresholds where counting gives way to rejection. Before
// timing, one value is checked against a hand-computed or published one.
#include "bench_check.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/beta_functions.h"
#include "numeric/discrete_distributions.h"
#include "numeric/random.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int N = 4096;

using benchsupport::check;

std::vector<double> probabilities() {
    std::vector<double> v(N);
    for (int i = 0; i < N; ++i)
        v[i] = (i + 0.5) / N;
    return v;
}

template <typename F> void runOver(benchmark::State& state, F f) {
    const std::vector<double> args = probabilities();
    for (auto _ : state) {
        double sum = 0.0;
        for (double a : args)
            sum += f(a);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(args.size()));
    clearError();
}

template <typename F> void runDraws(benchmark::State& state, F f) {
    seedRandom(12345);
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < N; ++i)
            sum += f();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * N);
    clearError();
}

void BM_BinomialQuantile(benchmark::State& state) {
    check(binomialQuantile(0.5, 10, 0.3) == 3.0, "binomialQuantile(0.5, 10, 0.3)");
    runOver(state, [](double q) { return binomialQuantile(q, 1000, 0.3); });
}
BENCHMARK(BM_BinomialQuantile);

void BM_PoissonQuantile(benchmark::State& state) {
    check(poissonQuantile(0.5, 20) == 20.0, "poissonQuantile(0.5, 20)");
    runOver(state, [](double q) { return poissonQuantile(q, 40); });
}
BENCHMARK(BM_PoissonQuantile);

void BM_NegBinomialQuantile(benchmark::State& state) {
    check(negBinomialQuantile(0.95, 4, 0.6) == 7.0, "negBinomialQuantile(0.95, 4, 0.6)");
    runOver(state, [](double q) { return negBinomialQuantile(q, 10, 0.1); });
}
BENCHMARK(BM_NegBinomialQuantile);

void BM_BinomialDraw(benchmark::State& state) {
    double n = static_cast<double>(state.range(0));
    check(binomialDraw(n, 0.3) <= n, "binomialDraw in range");
    runDraws(state, [n] { return binomialDraw(n, 0.3); });
}
BENCHMARK(BM_BinomialDraw)->Arg(10)->Arg(1000);

void BM_PoissonDraw(benchmark::State& state) {
    double m = static_cast<double>(state.range(0));
    check(poissonDraw(m) >= 0.0, "poissonDraw non-negative");
    runDraws(state, [m] { return poissonDraw(m); });
}
BENCHMARK(BM_PoissonDraw)->Arg(5)->Arg(500);

void BM_BesselK(benchmark::State& state) {
    // K_{1/2}(1) = √(π/2) e^-1.
    check(std::fabs(besselK(0.5, 1.0, 0) - 0.46106850444789454) < 1e-15, "besselK(0.5, 1)");
    runOver(state, [](double u) { return besselK(2.3, 0.1 + 10 * u, 1); });
}
BENCHMARK(BM_BesselK);

} // namespace
