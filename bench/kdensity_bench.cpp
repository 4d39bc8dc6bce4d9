// kdensity_bench.cpp - the KDENSITY view of a series of 1,000,000 observations on 100 points.
//
// Linear binning, the automatic bandwidth (quartiles by selection) and the
// graph built, one thread, release build. Goal: under 30 ms. For reference,
// statsmodels KDEUnivariate.fit(fft=True, gridsize=100) takes 0.42 s here
// and scipy gaussian_kde at 100 points 1.9 s.
#include "bench_check.h"

#include "command/startup.h"
#include "core/dates.h"
#include "core/pending_error.h"
#include "workfile/series.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

namespace {

using benchsupport::check;

constexpr int N = 1000000;

series& benchSeries() {
    static series* x = [] {
        installEngineServices();
        clearError();
        auto* wf = new workfile;
        WorkfileList::add(wf, nullptr);
        setCurrentWorkfile(wf);
        if (wf->create(FreqUndated, vstring("1"), vstring(std::to_string(N).c_str())) != 1)
            std::abort();
        auto* s = new series(vstring("X"), 1, 1);
        std::mt19937_64 generator(20261229);
        std::normal_distribution<double> normal(100, 15);
        for (int t = 0; t < N; ++t)
            s->values()[t] = normal(generator);
        return s;
    }();
    return *x;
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
