// random_bench.cpp - uniform and standard normal draws per second for each generator.
//
// Each benchmark selects its generator, seeds it with a fixed seed, checks
// the draws once (the published first Mersenne Twister value for seed 4357,
// values inside the unit interval for the others) and then times batches of
// N = 1,000,000 draws through uniformDraw or drawStandardNormal, the calls
// every consumer of random numbers makes. items_per_second is draws per
// second.
#include "bench_check.h"
#include "numeric/random.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int N = 1000000;

using benchsupport::check;

void seedAndCheck(int type) {
    selectRandomGenerator(type);
    seedRandom(4357);
    if (type == RandomGenerator::MersenneTwister) {
        check(std::fabs(uniformDraw() - 0.66757648) < 5e-9, "published first value");
    } else {
        for (int i = 0; i < 1000; ++i) {
            const double u = uniformDraw();
            check(u >= 0.0 && u < 1.0, "value in the unit interval");
        }
    }
    seedRandom(4357);
}

void BM_UniformDraw(benchmark::State& state) {
    seedAndCheck(int(state.range(0)));
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < N; ++i)
            sum += uniformDraw();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * N);
}

void BM_StandardNormalDraw(benchmark::State& state) {
    seedAndCheck(int(state.range(0)));
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < N; ++i)
            sum += drawStandardNormal();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * N);
}

// Argument: the generator (0 Knuth, 1 Mersenne Twister, 2 MRG32k5a).
BENCHMARK(BM_UniformDraw)->ArgName("generator")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandardNormalDraw)
    ->ArgName("generator")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);

} // namespace
