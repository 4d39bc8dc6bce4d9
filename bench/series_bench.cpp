// series_bench.cpp - creating, filling and copying series at 1,000,000 and 4,000,000 observations.
//
// Each benchmark reports time_per_obs, the time per observation, next to a
// plain std::vector<double> copy of the same size, the bound set by memory
// bandwidth. The copy over a sample runs over the whole range (one run) and
// over a sample of 100 runs with gaps between them; a workfile of 100 series
// at each size is created, filled and copied. Every benchmark makes
// its workfile first and checks its result once before timing.
#include "bench_check.h"
#include "command/startup.h"
#include "core/dates.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// An active undated workfile of n observations for one benchmark.
class BenchWorkfile {
  public:
    explicit BenchWorkfile(int n) {
        // The services the program's start-up gives the workfile layer.
        static const bool installed = (installEngineServices(), true);
        (void)installed;
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        if (wf_->create(FreqUndated, vstring("1"), vstring(std::to_string(n).c_str())) != 1)
            std::abort();
    }
    ~BenchWorkfile() {
        WorkfileList::forget(wf_);
        delete wf_;
    }
    workfile& operator*() const { return *wf_; }
    workfile* operator->() const { return wf_; }

  private:
    workfile* wf_;
};

void perObservation(benchmark::State& state) {
    // Seconds per observation, printed with its SI prefix ("1.2n" is 1.2 ns).
    state.counters["time_per_obs"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0) * 8);
}

using benchsupport::check;

void BM_SeriesCreate(benchmark::State& state) {
    const int n = int(state.range(0));
    BenchWorkfile wf(n);
    {
        series probe(false);
        check(probe.observationCount() == n && isNA(probe.values()[n - 1]), "new series is NA");
    }
    for (auto _ : state) {
        auto* s = new series(false);
        benchmark::DoNotOptimize(s->values());
        delete s;
    }
    perObservation(state);
}

void BM_SeriesFill(benchmark::State& state) {
    const int n = int(state.range(0));
    BenchWorkfile wf(n);
    series s(false);
    s.fill(2.5);
    check(s.values()[0] == 2.5 && s.values()[n - 1] == 2.5, "fill");
    double v = 0;
    for (auto _ : state) {
        s.fill(v);
        v += 1;
        benchmark::ClobberMemory();
    }
    perObservation(state);
}

void copyOverSample(benchmark::State& state, const char* smplText) {
    const int n = int(state.range(0));
    BenchWorkfile wf(n);
    check(wf->currentSample()->setFromText(vstring(smplText), 0) == 1, "sample");
    series source(false), target(false);
    for (int t = 0; t < n; ++t)
        source.values()[t] = t;
    target.copyOver(source, *wf->currentSample(), 0);
    const sample& s = *wf->currentSample();
    check(target.countNonNAOver(s, 0) == s.includedCount, "copied count");
    check(target.values()[s.last] == s.last, "copied value");
    for (auto _ : state) {
        target.copyOver(source, *wf->currentSample(), 0);
        benchmark::ClobberMemory();
    }
    perObservation(state);
}

void BM_SeriesCopyOverWholeRange(benchmark::State& state) {
    copyOverSample(state, "@ALL");
}

// 100 runs of n/200 observations with a gap of the same length after each.
void BM_SeriesCopyOverGappedSample(benchmark::State& state) {
    const int n = int(state.range(0));
    const int run = n / 200;
    std::string text;
    for (int k = 0; k < 100; ++k) {
        const int first = 1 + 2 * k * run;
        text += std::to_string(first) + " " + std::to_string(first + run - 1) + " ";
    }
    copyOverSample(state, text.c_str());
}

// A workfile at the size given with 100 named series: each is created,
// filled and copied over a sample with a gap; time per observation of one
// series, so a time proportional to the size shows as a constant.
void BM_WorkfileHundredSeries(benchmark::State& state) {
    constexpr int SeriesCount = 100;
    const int n = int(state.range(0));
    BenchWorkfile wf(n);
    const std::string text =
        "1 " + std::to_string(n / 2) + " " + std::to_string(n / 2 + 11) + " " + std::to_string(n);
    check(wf->currentSample()->setFromText(vstring(text.c_str()), 0) == 1, "sample");
    series source(false);
    for (int t = 0; t < n; ++t)
        source.values()[t] = t;
    std::vector<series*> made(SeriesCount);
    auto round = [&] {
        for (int k = 0; k < SeriesCount; ++k) {
            made[k] = new series(vstring(("S" + std::to_string(k)).c_str()), 1, 1);
            made[k]->fill(-1);
            made[k]->copyOver(source, *wf->currentSample(), 0);
        }
    };
    auto destroy = [&] {
        for (series* s : made)
            delete s;
    };
    round();
    check(!errorPending() && made[99]->values()[n / 2] == -1 &&
              made[99]->values()[n - 1] == n - 1 && made[0]->values()[0] == 0,
          "hundred series");
    destroy();
    for (auto _ : state) {
        round();
        benchmark::ClobberMemory();
        state.PauseTiming();
        destroy();
        state.ResumeTiming();
    }
    state.counters["time_per_obs"] =
        benchmark::Counter(double(n) * SeriesCount, benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// The plain-vector counterpart of BM_SeriesCreate: fresh memory filled with NA.
void BM_VectorCreate(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0));
    check(isNA(std::vector<double>(n, NA)[n - 1]), "vector of NA");
    for (auto _ : state) {
        std::vector<double> v(n, NA);
        benchmark::DoNotOptimize(v.data());
    }
    perObservation(state);
}

void BM_VectorCopy(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0));
    std::vector<double> source(n), target(n);
    for (std::size_t t = 0; t < n; ++t)
        source[t] = double(t);
    target = source;
    check(target[n - 1] == double(n - 1), "vector copy");
    for (auto _ : state) {
        target = source;
        benchmark::ClobberMemory();
    }
    perObservation(state);
}

BENCHMARK(BM_SeriesCreate)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeriesFill)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeriesCopyOverWholeRange)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeriesCopyOverGappedSample)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkfileHundredSeries)
    ->Arg(1000000)
    ->Arg(4000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_VectorCreate)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorCopy)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);

} // namespace
