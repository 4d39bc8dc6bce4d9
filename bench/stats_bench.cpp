// stats_bench.cpp - the STATS view of a series of 1,000,000 observations and the record under it.
//
// N = 1,000,000 values from a fixed-seed generator (normal draws around
// 100 with every 1000th value NA). BM_SeriesStatsRecord times the record a
// view fills (all moments, extremes and the median); BM_SeriesStatsView
// times what x.stats builds: the one-member statistics table. Before
// timing, the record is checked against a long-double reference computed
// here (mean, standard deviation, extremes, median by full sort).
//
// BM_MeanAndVariance times meanOver and varianceOver of a series (what
// @MEAN and @VAR compute) at 10^5, 10^6 and 4 10^6 observations, every
// 1000th NA (goal at 10^6: at most 3 ms for the two); BM_SumReference sums
// the same values with a plain loop on one thread.
#include "bench_check.h"
#include "command/startup.h"
#include "core/dates.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "sized_series.h"
#include "stats/groupviews.h"
#include "stats/matrixviews.h"
#include "workfile/series.h"
#include "workfile/series_views.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using benchsupport::check;

constexpr int N = 1000000;

// An active undated workfile of N observations holding the series X.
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
            x_->values()[t] = t % 1000 == 999 ? NA : normal(generator);
        checkOnce();
    }
    ~BenchSeries() {
        WorkfileList::forget(wf_);
        delete wf_;
    }
    series& x() const { return *x_; }

  private:
    void checkOnce() const {
        std::vector<double> v;
        long double sum = 0;
        for (int t = 0; t < N; ++t)
            if (!isNA(x_->values()[t])) {
                v.push_back(x_->values()[t]);
                sum += v.back();
            }
        const long double n = v.size(), mean = sum / n;
        long double ssd = 0;
        for (double a : v)
            ssd += (a - mean) * (a - mean);
        std::sort(v.begin(), v.end());
        const double median =
            v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        DescriptiveStats r;
        initDescriptiveStats(r);
        columnHigherMoments(r, *x_, nullptr, 0, 0, 0);
        columnOrderStats(r, *x_, nullptr, 0, 0, 0);
        check(!errorPending(), "no error");
        check(r.count == int(v.size()), "count");
        check(std::fabs(r.mean - double(mean)) <= 1e-12 * double(mean), "mean");
        check(std::fabs(r.stdDev - std::sqrt(double(ssd / (n - 1)))) <= 1e-10 * r.stdDev, "sd");
        check(r.minimum == v.front() && r.maximum == v.back(), "extremes");
        check(r.median == median, "median");
        check(std::fabs(r.kurtosis - 3) < 0.05 && std::fabs(r.skewness) < 0.05, "shape");
    }

    workfile* wf_ = nullptr;
    series* x_ = nullptr;
};

BenchSeries& benchSeries() {
    static BenchSeries data;
    return data;
}

void BM_SeriesStatsRecord(benchmark::State& state) {
    series& x = benchSeries().x();
    for (auto _ : state) {
        DescriptiveStats r;
        initDescriptiveStats(r);
        columnHigherMoments(r, x, nullptr, 0, 0, 0);
        columnOrderStats(r, x, nullptr, 0, 0, 0);
        benchmark::DoNotOptimize(r);
    }
    state.counters["N"] = N;
}
BENCHMARK(BM_SeriesStatsRecord)->Unit(benchmark::kMillisecond);

void BM_SeriesStatsView(benchmark::State& state) {
    series& x = benchSeries().x();
    for (auto _ : state) {
        std::unique_ptr<nobject> view(x.makeView(SeriesView::Stats, 1));
        check(view != nullptr, "view");
        benchmark::DoNotOptimize(view.get());
    }
    state.counters["N"] = N;
}
BENCHMARK(BM_SeriesStatsView)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The two halves of the record: the three moment passes, and the median.
void BM_SeriesMoments(benchmark::State& state) {
    series& x = benchSeries().x();
    for (auto _ : state) {
        DescriptiveStats r;
        initDescriptiveStats(r);
        columnHigherMoments(r, x, nullptr, 0, 0, 0);
        benchmark::DoNotOptimize(r);
    }
    state.counters["N"] = N;
}
BENCHMARK(BM_SeriesMoments)->Unit(benchmark::kMillisecond);

void BM_SeriesMedian(benchmark::State& state) {
    series& x = benchSeries().x();
    for (auto _ : state) {
        DescriptiveStats r;
        initDescriptiveStats(r);
        r.count = 1;
        columnOrderStats(r, x, nullptr, 0, 0, 0);
        benchmark::DoNotOptimize(r);
    }
    state.counters["N"] = N;
}
BENCHMARK(BM_SeriesMedian)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

void BM_MeanAndVariance(benchmark::State& state) {
    benchSeries(); // the engine's services and a workfile
    const int n = int(state.range(0));
    series& x = benchsupport::sizedNormalSeries(n, 1000);
    benchsupport::checkMeanAndVariance(x, n);
    const sample whole;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x.meanOver(whole, 0));
        benchmark::DoNotOptimize(x.varianceOver(whole, 0));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * n);
    state.SetLabel("goal <= 3 ms at 10^6");
}

void BM_SumReference(benchmark::State& state) {
    benchsupport::timePlainSum(state, 1000);
}

BENCHMARK(BM_MeanAndVariance)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(4000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumReference)->Arg(100000)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);

} // namespace
