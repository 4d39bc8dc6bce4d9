// random_bench.cpp - uniform and standard normal draws per second for each generator.
//
// Each benchmark selects its generator, seeds it with a fixed seed, checks
// the draws once (the published first Mersenne Twister value for seed 4357,
// values inside the unit interval for the others) and then times batches of
// N = 1,000,000 draws through uniformDraw or drawStandardNormal, the calls
// every consumer of random numbers makes. items_per_second is draws per
// second.
//
// The series benchmarks time what a user waits for, at 10^5, 10^6 and
// 4 10^6 observations: ten lines `series xk = nrnd` (goal at 10^6: at most
// 150 ms for the ten), one line `series y = x + nrnd`, and the run of
// deviates under them (drawStandardNormals). Beside them BM_WriteReference
// writes the same number of doubles with a plain loop, the floor a series
// of draws cannot go below.
#include "bench_check.h"
#include "numeric/random.h"
#include "workfile/series.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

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

namespace {

// An undated workfile of n observations holding X = 1, 2, ..., n.
void makeDrawWorkfile(int n) {
    startQuietEngine();
    closeWorkfiles();
    clearError();
    check(runLines("create u " + std::to_string(n) + "\r\nseries x = @trend\r\n"), "workfile");
}

const series* seriesNamed(const char* name) {
    nobject* found = currentWorkfile()->findObject(name, 0, false);
    check(found != nullptr && found->typeCode() == TypeSeries, name);
    return static_cast<const series*>(found);
}

// The series hold the draws drawStandardNormal gives one by one after the
// same seed.
void checkSeriesDraws(const char* lines, const char* name, double offset, int n) {
    check(runLines(std::string("rndseed 12345\r\n") + lines), "the draws");
    selectRandomGenerator(RandomGenerator::Knuth);
    seedRandom(12345);
    const double* v = seriesNamed(name)->values();
    for (int t = 0; t < n; ++t)
        check(v[t] == drawStandardNormal() + offset * t, "the stream of a seed");
}

void BM_TenNormalSeries(benchmark::State& state) {
    const int n = int(state.range(0));
    makeDrawWorkfile(n);
    std::string lines = "rndseed 1\r\n";
    for (int k = 1; k <= 10; ++k)
        lines += "series x" + std::to_string(k) + " = nrnd\r\n";
    checkSeriesDraws("series x1 = nrnd\r\n", "X1", 0, n);
    for (auto _ : state)
        check(runLines(lines), "ten series");
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 10 * n);
    state.SetLabel("goal <= 150 ms at 10^6");
    closeWorkfiles();
}

void BM_FormulaWithNoise(benchmark::State& state) {
    const int n = int(state.range(0));
    makeDrawWorkfile(n);
    checkSeriesDraws("series y = x + nrnd\r\n", "Y", 1.0, n);
    for (auto _ : state)
        check(runLines("series y = x + nrnd\r\n"), "formula");
    state.SetItemsProcessed(std::int64_t(state.iterations()) * n);
    closeWorkfiles();
}

void BM_NormalRun(benchmark::State& state) {
    const auto n = std::size_t(state.range(0));
    std::unique_ptr<double[]> out(new double[n]);
    selectRandomGenerator(RandomGenerator::Knuth);
    seedRandom(4357);
    for (auto _ : state) {
        drawStandardNormals(out.get(), n);
        benchmark::DoNotOptimize(out[n - 1]);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(n));
}

// Writes n doubles of a running value: the memory floor of a run of draws.
void BM_WriteReference(benchmark::State& state) {
    const auto n = std::size_t(state.range(0));
    std::unique_ptr<double[]> out(new double[n]);
    double v = 0.5;
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = v += 1e-9;
        benchmark::DoNotOptimize(out[n - 1]);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(n));
}

BENCHMARK(BM_TenNormalSeries)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(4000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulaWithNoise)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(4000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalRun)->Arg(10000)->Arg(100000)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteReference)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(4000000)
    ->Unit(benchmark::kMillisecond);

} // namespace
