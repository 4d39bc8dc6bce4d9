// kdensity_bench.cpp - the KDENSITY view of a series of 1,000,000 observations on 100 points.
//
// Linear binning, the automatic bandwidth (quartiles by selection) and the
// graph built, one thread, release build. Goal: under 30 ms. For reference,
// statsmodels KDEUnivariate.fit(fft=True, gridsize=100) takes 0.42 s here
// and scipy gaussian_kde at 100 points 1.9 s.
//
// BM_KernelDensity times the same view on 512 points at 10^5, 10^6 and
// 4 10^6 observations (goal at 10^6: at most 20 ms); BM_SumReference sums
// the same values with a plain loop on one thread.
#include "bench_check.h"
#include "sized_series.h"

#include "core/pending_error.h"
#include "workfile/series.h"
#include "workfile/view_builders.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using benchsupport::check;

constexpr int N = 1000000;

series& benchSeries() {
    return benchsupport::sizedNormalSeries(N, 0);
}

void BM_KernelDensityMillion(benchmark::State& state) {
    ViewRequest request;
    request.object = &benchSeries();
    {
        std::unique_ptr<nobject> view(buildView(ViewKind::KernelDensity, request));
        check(view != nullptr && !errorPending(), "the density graph is built");
    }
    for (auto _ : state) {
        std::unique_ptr<nobject> view(buildView(ViewKind::KernelDensity, request));
        benchmark::DoNotOptimize(view.get());
    }
    state.counters["N"] = N;
    state.SetLabel("goal < 30 ms; statsmodels fft 420 ms, scipy gaussian_kde 1900 ms");
}
BENCHMARK(BM_KernelDensityMillion)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

void BM_KernelDensity(benchmark::State& state) {
    series& x = benchsupport::sizedNormalSeries(int(state.range(0)), 0);
    vstring options[20];
    const ViewRequest request = benchsupport::kernelDensityRequest(x, options);
    {
        std::unique_ptr<nobject> view(buildView(ViewKind::KernelDensity, request));
        check(view != nullptr && !errorPending(), "the density graph is built");
    }
    for (auto _ : state) {
        std::unique_ptr<nobject> view(buildView(ViewKind::KernelDensity, request));
        benchmark::DoNotOptimize(view.get());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * state.range(0));
    state.SetLabel("goal <= 20 ms at 10^6");
}
BENCHMARK(BM_KernelDensity)->Arg(100000)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);

void BM_SumReference(benchmark::State& state) {
    benchsupport::timePlainSum(state, 0);
}
BENCHMARK(BM_SumReference)->Arg(100000)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);

} // namespace
