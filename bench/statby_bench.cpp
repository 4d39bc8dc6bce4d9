// statby_bench.cpp - STATBY of a series of 1,000,000 observations by a classifier of 100 values.
//
// N = 1,000,000 normal draws around 100 (fixed seed, every 1000th NA),
// classified by G = t mod 100. BM_StatByView times x.statby(nov,med) g:
// the categorisation, mean, median, standard deviation and count over the
// 100 cells and the total, and the table. BM_StatByKernels times the four
// margin statistics alone on a ready mesh. Before timing, the mean and the
// median of cell 37 and the total count are checked against a direct
// computation here. Goal: the view under 30 ms (a grouped summary of mean,
// standard deviation, count and median in a data-frame library: 53 ms).
#include "bench_check.h"
#include "command/startup.h"
#include "core/dates.h"
#include "core/na.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "stats/bystat.h"
#include "stats/mesh.h"
#include "workfile/series.h"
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

class BenchData {
  public:
    BenchData() {
        static const bool installed = (installEngineServices(), true);
        (void)installed;
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        if (wf_->create(FreqUndated, vstring("1"), vstring(std::to_string(N).c_str())) != 1)
            std::abort();
        x_ = new series(vstring("X"), 1, 1);
        g_ = new series(vstring("G"), 1, 1);
        std::mt19937_64 generator(20261229);
        std::normal_distribution<double> normal(100, 15);
        for (int t = 0; t < N; ++t) {
            x_->values()[t] = t % 1000 == 999 ? NA : normal(generator);
            g_->values()[t] = t % 100;
        }
        checkOnce();
    }
    ~BenchData() {
        WorkfileList::forget(wf_);
        delete wf_;
    }
    series& x() const { return *x_; }
    series& g() const { return *g_; }

  private:
    void checkOnce() const {
        std::vector<double> cell;
        double sum = 0;
        int present = 0;
        for (int t = 0; t < N; ++t) {
            const double v = x_->values()[t];
            if (isNA(v)) continue;
            ++present;
            if (t % 100 == 37) {
                cell.push_back(v);
                sum += v;
            }
        }
        std::sort(cell.begin(), cell.end());
        const std::size_t m = cell.size();
        const double median = m % 2 ? cell[m / 2] : (cell[m / 2 - 1] + cell[m / 2]) / 2;
        LabeledMesh mesh(N);
        CategorizationRequest r;
        r.classifiers = {g_->values()};
        r.names = {vstring("G")};
        r.maxValuesApplies = false;
        categorizeClassifiers(mesh, r);
        check(!errorPending() && mesh.cellCount() == 100, "mesh");
        std::vector<double> means(101), medians(101);
        std::vector<int> counts(101);
        meanByMargin(x_->values(), mesh, means.data());
        medianByMargin(x_->values(), mesh, medians.data());
        countByMargin(x_->values(), mesh, counts.data());
        check(std::fabs(means[37] - sum / double(m)) <= 1e-12 * 100, "mean");
        check(medians[37] == median, "median");
        check(counts[100] == present, "count");
    }

    workfile* wf_ = nullptr;
    series* x_ = nullptr;
    series* g_ = nullptr;
};

BenchData& benchData() {
    static BenchData data;
    return data;
}

void BM_StatByView(benchmark::State& state) {
    BenchData& data = benchData();
    vstring options[MaxOptions];
    options[0] = vstring("NOV");
    options[1] = vstring("MED");
    for (auto _ : state) {
        std::unique_ptr<nobject> view(
            statsByClassificationView(data.x(), vstring("G"), options, nullptr));
        check(view != nullptr, "view");
        benchmark::DoNotOptimize(view.get());
    }
    state.counters["N"] = N;
    state.counters["goal_ms"] = 30;
}
BENCHMARK(BM_StatByView)->Unit(benchmark::kMillisecond);

void BM_StatByKernels(benchmark::State& state) {
    BenchData& data = benchData();
    LabeledMesh mesh(N);
    CategorizationRequest r;
    r.classifiers = {data.g().values()};
    r.names = {vstring("G")};
    r.maxValuesApplies = false;
    categorizeClassifiers(mesh, r);
    std::vector<double> v(101);
    std::vector<int> c(101);
    for (auto _ : state) {
        meanByMargin(data.x().values(), mesh, v.data());
        medianByMargin(data.x().values(), mesh, v.data());
        varianceByMargin(data.x().values(), mesh, v.data(), 1, 1);
        countByMargin(data.x().values(), mesh, c.data());
        benchmark::DoNotOptimize(v.data());
    }
    state.counters["N"] = N;
}
BENCHMARK(BM_StatByKernels)->Unit(benchmark::kMillisecond);

void BM_StatByCategorisation(benchmark::State& state) {
    BenchData& data = benchData();
    for (auto _ : state) {
        LabeledMesh mesh(N);
        CategorizationRequest r;
        r.classifiers = {data.g().values()};
        r.names = {vstring("G")};
        r.maxValuesApplies = false;
        categorizeClassifiers(mesh, r);
        benchmark::DoNotOptimize(mesh.cells());
    }
    state.counters["N"] = N;
}
BENCHMARK(BM_StatByCategorisation)->Unit(benchmark::kMillisecond);

} // namespace
