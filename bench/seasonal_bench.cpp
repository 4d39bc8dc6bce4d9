// seasonal_bench.cpp - seasonal adjustment methods that run inside the engine.
//
// Each section below belongs to one method; every benchmark makes its data
// with a fixed seed and checks its answer once before timing.
#include "bench_check.h"
#include "seasonal/moving_average.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using benchsupport::check;

// ---- the moving-average method ----
//
// BM_MovingAverageRatio: the ratio-to-moving-average adjustment with a
// factor series of a monthly series of 1,000,000 observations: the twelve
// factors, the adjusted series and the factor series over the whole range.
// Goal under 20 ms. The series is a level times a fixed monthly pattern
// times a small fixed-seed wobble, so the factors lie close to the pattern.

constexpr int MovingAverageObservations = 1000000;
constexpr double MonthlyPattern[12] = {0.9, 1.1, 1.2, 0.8, 1.0, 1.05, 0.95, 1.0, 1.1, 0.9, 1.0, 1.0};

void BM_MovingAverageRatio(benchmark::State& state) {
    const int n = MovingAverageObservations;
    std::vector<double> x(n), adjusted(n), factorSeries(n);
    std::uint64_t seed = 11;
    for (int t = 0; t < n; ++t) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const double wobble = 1 + 0.01 * (double(seed >> 11) / double(1ull << 53) - 0.5);
        x[t] = 500 * MonthlyPattern[t % 12] * wobble;
    }
    double factors[12];
    check(seasonal::movingAverageFactors(x.data(), 0, n - 1, 12, 1, false, factors), "the factors");
    double geometric = 0;
    for (double g : MonthlyPattern)
        geometric += std::log(g) / 12;
    for (int p = 0; p < 12; ++p)
        check(std::fabs(factors[p] - MonthlyPattern[p] / std::exp(geometric)) < 1e-3,
              "the factors follow the pattern");
    for (auto _ : state) {
        seasonal::movingAverageFactors(x.data(), 0, n - 1, 12, 1, false, factors);
        seasonal::applySeasonalFactors(x.data(), adjusted.data(), 0, n - 1, 12, 1, false, factors);
        seasonal::fillSeasonalFactors(factorSeries.data(), n, 0, 12, 1, factors);
        benchmark::DoNotOptimize(adjusted.data());
        benchmark::DoNotOptimize(factorSeries.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("goal < 20 ms");
}
BENCHMARK(BM_MovingAverageRatio)->Unit(benchmark::kMillisecond);

} // namespace
