// sspace_filter_bench.cpp - the Kalman filter's log likelihood and exact ARMA maximum
// likelihood through a state space object, at the sizes where users wait.
//
// The workfiles are those of sspace_bench_data.h.
//
// BM_LevelLikelihood times `ssf.ml` of the local level with its variances
// given (no coefficients: the handler, the filter's likelihood and the stored
// results), at 10^5, 10^6 and 4 10^6 observations, beside BM_SumFloor, a
// plain sum over the same series (the memory floor). Goal at 10^6: 20 ms.
//
// BM_ArmaExactMl times `ssa.ml` of the ARMA(1,1) in state space form with a
// stationary initial state, from fixed starting values, with the default
// options (accurate derivatives from the filter's score recursion), at
// 10^4, 10^5 and 10^6 observations. Goal at 10^6: 1.2 s. The estimates are
// checked against the values the data were made from before timing.
#include "bench_check.h"
#include "core/pending_error.h"
#include "sspace_bench_data.h"
#include "statespace/state_space.h"
#include "workfile/series.h"
#include "workfile/workfile.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

namespace {

using benchsupport::check;

void BM_LevelLikelihood(benchmark::State& state) {
    startQuietEngine();
    clearError();
    benchsupport::makeFilteredLevel(int(state.range(0)));
    for (auto _ : state) check(runLines(benchsupport::LevelFilter), "ml");
    state.SetLabel("goal at 10^6 <= 20 ms");
    closeWorkfiles();
    clearError();
}
BENCHMARK(BM_LevelLikelihood)->Arg(100000)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);

void BM_SumFloor(benchmark::State& state) {
    startQuietEngine();
    clearError();
    const int n = int(state.range(0));
    benchsupport::makeLevelData(n);
    const auto* y = static_cast<const series*>(currentWorkfile()->findObject("Y", 0, false));
    check(y != nullptr, "series");
    for (auto _ : state) {
        double sum = 0;
        for (int t = 0; t < n; ++t) sum += y->values()[t];
        benchmark::DoNotOptimize(sum);
    }
    closeWorkfiles();
    clearError();
}
BENCHMARK(BM_SumFloor)->Arg(100000)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);

void BM_ArmaExactMl(benchmark::State& state) {
    startQuietEngine();
    clearError();
    benchsupport::makeEstimatedArma(int(state.range(0)));
    for (auto _ : state) check(runLines(benchsupport::ArmaEstimate), "ml");
    state.SetLabel("goal at 10^6 <= 1.2 s");
    closeWorkfiles();
    clearError();
}
BENCHMARK(BM_ArmaExactMl)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
