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
#include <vector>

namespace {

using benchsupport::check;

constexpr int N = 1000000;

// A series of n normal draws in a workfile of its own, made current; kept
// for the next benchmark of the same size.
series& sizedSeries(int n) {
    struct Made {
        int size;
        workfile* wf;
        series* x;
    };
    static std::vector<Made> made;
    for (const Made& m : made)
        if (m.size == n) {
            setCurrentWorkfile(m.wf);
            return *m.x;
        }
    static const bool installed = (installEngineServices(), true);
    (void)installed;
    clearError();
    auto* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    if (wf->create(FreqUndated, vstring("1"), vstring(std::to_string(n).c_str())) != 1)
        std::abort();
    auto* s = new series(vstring("X"), 1, 1);
    std::mt19937_64 generator(20261229);
    std::normal_distribution<double> normal(100, 15);
    for (int t = 0; t < n; ++t)
        s->values()[t] = normal(generator);
    made.push_back({n, wf, s});
    return *s;
}

series& benchSeries() {
    return sizedSeries(N);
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
    series& x = sizedSeries(int(state.range(0)));
    vstring options[20];
    options[0] = vstring("512");
    ViewRequest request;
    request.object = &x;
    request.options = options;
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
    const int n = int(state.range(0));
    const double* v = sizedSeries(n).values();
    for (auto _ : state) {
        double a = 0, b = 0, c = 0, d = 0;
        int t = 0;
        for (; t + 4 <= n; t += 4) {
            a += v[t];
            b += v[t + 1];
            c += v[t + 2];
            d += v[t + 3];
        }
        for (; t < n; ++t)
            a += v[t];
        benchmark::DoNotOptimize(a + b + c + d);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * n);
}
BENCHMARK(BM_SumReference)->Arg(100000)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);

} // namespace
