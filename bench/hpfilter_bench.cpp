// hpfilter_bench.cpp - the Hodrick-Prescott filter of 1,000,000 observations through HPF.
//
// BM_HpFilter times the filter of x.hpf(1600) t: the estimation sample,
// the band system of five diagonals and its solve, the trend series
// written and its history line. Goal under 15 ms (statsmodels' hpfilter,
// a sparse solve, takes about 2.2 s here). BM_HpfCommand times the whole
// command in a program, the line graph of the series and the trend
// included (no goal). X is a line plus a fixed-seed wobble, so the trend
// lies close to the line; that is checked once before timing.
#include "bench_check.h"
#include "core/views.h"
#include "stats/hp_filter.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr int Observations = 1000000;

using benchsupport::check;

void makeData() {
    startQuietEngine();
    clearError();
    check(runLines("create u " + std::to_string(Observations) + "\r\n"), "workfile");
    auto* x = new series(vstring("X"), 1, 1);
    std::uint64_t seed = 7;
    for (int t = 0; t < Observations; ++t) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        x->values()[t] = 0.001 * t + (double(seed >> 11) / double(1ull << 53) - 0.5);
    }
    check(runLines("x.hpf(1600) t\r\n"), "the first run");
    auto* t = dynamic_cast<series*>(currentWorkfile()->findObject("T", 0, false));
    check(t != nullptr, "the trend exists");
    check(std::fabs(t->values()[Observations / 2] - 0.001 * (Observations / 2)) < 0.1,
          "the trend follows the line");
}

void BM_HpFilter(benchmark::State& state) {
    makeData();
    auto* x = dynamic_cast<series*>(currentWorkfile()->findObject("X", 0, false));
    vstring options[CommandOptionCount];
    options[0] = vstring("1600");
    const vstring name("T");
    for (auto _ : state)
        benchmark::DoNotOptimize(hpFilterTrend(*x, options, &name));
    check(!errorPending(), "the last run");
    state.SetLabel("goal < 15 ms; statsmodels hpfilter about 2.2 s");
    closeWorkfiles();
    clearError();
}

void BM_HpfCommand(benchmark::State& state) {
    makeData();
    for (auto _ : state)
        runLines("x.hpf(1600) t\r\n");
    check(!errorPending(), "the last run");
    state.SetLabel("the command with its graph; no goal");
    closeWorkfiles();
    clearError();
}

} // namespace

BENCHMARK(BM_HpFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HpfCommand)->Unit(benchmark::kMillisecond);
