// edf_bench.cpp - the EDFTEST view of a series of 1,000,000 observations, table included.
//
// A normal with both parameters estimated (closed form, Lilliefors and the
// coefficient probabilities) and a logistic (the iterative ML fit). Goals:
// normal under 100 ms, logistic under 200 ms, one thread, release build.
#include "bench_check.h"

#include "command/startup.h"
#include "core/dates.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "distributions/edf_view.h"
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

class BenchSeries {
  public:
    BenchSeries() {
        static const bool installed = (installEngineServices(), true);
        (void)installed;
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        if (wf_->create(FreqUndated, vstring("1"), vstring(std::to_string(N).c_str())) != 1)
            std::abort();
        x_ = new series(vstring("X"), 1, 1);
        std::mt19937_64 generator(20261229);
        std::normal_distribution<double> normal(100, 15);
        for (int t = 0; t < N; ++t)
            x_->values()[t] = normal(generator);
    }
    series& x() const { return *x_; }

  private:
    workfile* wf_ = nullptr;
    series* x_ = nullptr;
};

BenchSeries& benchSeries() {
    static BenchSeries data;
    return data;
}

void runView(benchmark::State& state, const char* type) {
    series& x = benchSeries().x();
    vstring options[20];
    options[0] = type;
    ViewRequest request;
    request.object = &x;
    request.options = options;
    {
        std::unique_ptr<nobject> view(buildView(ViewKind::EdfTest, request));
        check(view != nullptr && !errorPending(), "the view is built");
    }
    for (auto _ : state) {
        std::unique_ptr<nobject> view(buildView(ViewKind::EdfTest, request));
        benchmark::DoNotOptimize(view.get());
    }
    state.counters["N"] = N;
}

void BM_EdfTestNormal(benchmark::State& state) {
    runView(state, "TYPE=NORMAL");
}
BENCHMARK(BM_EdfTestNormal)->Unit(benchmark::kMillisecond);

void BM_EdfTestLogistic(benchmark::State& state) {
    runView(state, "TYPE=LOGISTIC");
}
BENCHMARK(BM_EdfTestLogistic)->Unit(benchmark::kMillisecond);

} // namespace
