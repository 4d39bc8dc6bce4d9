// distributions_bench.cpp - per-call cost of the distribution functions the series evaluator and
// the estimators call per observation.
//
// Each benchmark evaluates one function over N = 4096 arguments spread over
// its range (fixed, no random draws) and reports calls per second. Before
// timing, one call is checked against a published value.
#include "bench_check.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/distributions.h"
#include "numeric/gamma_functions.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int N = 4096;

using benchsupport::check;

// N points evenly spaced over the open interval (low, high).
std::vector<double> grid(double low, double high) {
    std::vector<double> v(N);
    for (int i = 0; i < N; ++i)
        v[i] = low + (high - low) * (i + 0.5) / N;
    return v;
}

template <typename F> void runOver(benchmark::State& state, const std::vector<double>& args, F f) {
    for (auto _ : state) {
        double sum = 0.0;
        for (double a : args)
            sum += f(a);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(args.size()));
    clearError();
}

void BM_NormalCdf(benchmark::State& state) {
    check(std::fabs(normalCdf(1.96) - 0.97500210485177952) < 1e-15, "normalCdf(1.96)");
    runOver(state, grid(-8.0, 8.0), [](double x) { return normalCdf(x); });
}
BENCHMARK(BM_NormalCdf);

void BM_NormalQuantile(benchmark::State& state) {
    check(std::fabs(normalQuantile(0.975) - 1.959963984540054) < 1e-15, "normalQuantile(0.975)");
    runOver(state, grid(0.0, 1.0), [](double p) { return normalQuantile(p); });
}
BENCHMARK(BM_NormalQuantile);

void BM_LogGamma(benchmark::State& state) {
    check(std::fabs(logGamma(0.5) - 0.5723649429247001) < 1e-15, "logGamma(0.5)");
    runOver(state, grid(0.0, 50.0), [](double x) { return logGamma(x); });
}
BENCHMARK(BM_LogGamma);

void BM_IncompleteGammaP(benchmark::State& state) {
    check(std::fabs(incompleteGammaP(3.0, 2.0) - 0.32332358381693654) < 1e-14, "P(3, 2)");
    runOver(state, grid(0.0, 20.0), [](double x) { return incompleteGammaP(5.0, x); });
}
BENCHMARK(BM_IncompleteGammaP);

void BM_TTwoSidedTail(benchmark::State& state) {
    check(std::fabs(tCdf(-1.0, 1.0) - 0.25) < 1e-15, "tCdf(-1, 1)");
    runOver(state, grid(-6.0, 6.0), [](double t) { return tTwoSidedTail(t, 25.0); });
}
BENCHMARK(BM_TTwoSidedTail);

void BM_ChisqQuantile(benchmark::State& state) {
    check(std::fabs(chisqQuantile(0.95, 1.0) - 3.841458820694124) < 1e-12,
          "chisqQuantile(0.95, 1)");
    runOver(state, grid(0.0, 1.0), [](double p) { return chisqQuantile(p, 4.0); });
}
BENCHMARK(BM_ChisqQuantile);

void BM_TQuantile(benchmark::State& state) {
    check(std::fabs(tQuantile(0.975, 10.0) - 2.2281388519862744) < 1e-12, "tQuantile(0.975, 10)");
    runOver(state, grid(0.0, 1.0), [](double p) { return tQuantile(p, 10.0); });
}
BENCHMARK(BM_TQuantile);

} // namespace
