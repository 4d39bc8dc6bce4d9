// correlogram_bench.cpp - the correlogram of 1,000,000 observations to 36 lags, with its table.
//
// N = 1,000,000 values of an AR(1) with coefficient 0.6 and normal shocks
// from a fixed seed. BM_CorrelogramTable times what x.correl 36 builds: the
// whole IdentTable (working sample, cross products, Q, probabilities,
// partial autocorrelations, cells and bars); BM_CorrelogramKernel the
// numbers alone. Goal: the table under 30 ms (statsmodels acf with 36 lags
// and qstat takes about 0.3 s here). Before timing, the autocorrelations
// are checked against a long-double computation made here, and the partial
// autocorrelations against the Durbin-Levinson recursion on them.
#include "bench_check.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "stats/seriesviews.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using benchsupport::check;

constexpr int N = 1000000;
constexpr int Lags = 36;

class BenchSeries {
  public:
    BenchSeries() {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        if (wf_->create(FreqUndated, vstring("1"), vstring(std::to_string(N).c_str())) != 1)
            std::abort();
        x_ = new series(vstring("X"), 1, 1);
        std::mt19937_64 generator(20261229);
        std::normal_distribution<double> normal(0, 1);
        double y = 0;
        for (int t = 0; t < N; ++t) {
            y = 0.6 * y + normal(generator);
            x_->values()[t] = 10 + y;
        }
        checkOnce();
    }
    ~BenchSeries() {
        WorkfileList::forget(wf_);
        delete wf_;
    }
    series& x() const { return *x_; }

  private:
    void checkOnce() const {
        const double* v = x_->values();
        long double sum = 0;
        for (int t = 0; t < N; ++t)
            sum += v[t];
        const long double mean = sum / N;
        std::vector<long double> s(Lags + 1, 0);
        for (int j = 0; j <= Lags; ++j)
            for (int t = j; t < N; ++t)
                s[j] += (v[t] - mean) * (v[t - j] - mean);
        IdentTable table(*x_, Lags, 0, nullptr, 0);
        check(!errorPending(), "no error");
        check(table.lagCount == Lags, "lags");
        std::vector<double> r(Lags + 1);
        for (int j = 1; j <= Lags; ++j) {
            r[j] = double(s[j] / s[0]);
            check(std::fabs(table.values().ac[j - 1] - r[j]) < 1e-12, "autocorrelation");
        }
        check(std::fabs(r[1] - 0.6) < 0.01, "AR(1) coefficient");
        // Durbin-Levinson on r.
        std::vector<double> phi(Lags + 1, 0), prev(Lags + 1, 0);
        for (int k = 1; k <= Lags; ++k) {
            double num = r[k], den = 1;
            for (int j = 1; j < k; ++j) {
                num -= prev[j] * r[k - j];
                den -= prev[j] * r[j];
            }
            phi[k] = num / den;
            for (int j = 1; j < k; ++j)
                phi[j] = prev[j] - phi[k] * prev[k - j];
            check(std::fabs(table.values().pac[k - 1] - phi[k]) < 1e-10, "partial autocorrelation");
            prev = phi;
        }
    }

    workfile* wf_ = nullptr;
    series* x_ = nullptr;
};

BenchSeries& benchSeries() {
    static BenchSeries data;
    return data;
}

void BM_CorrelogramTable(benchmark::State& state) {
    series& x = benchSeries().x();
    for (auto _ : state) {
        auto table = std::make_unique<IdentTable>(x, Lags, 0, nullptr, 0);
        check(!errorPending(), "table");
        benchmark::DoNotOptimize(table.get());
    }
    state.counters["N"] = N;
    state.counters["goal_ms"] = 30;
}
BENCHMARK(BM_CorrelogramTable)->Unit(benchmark::kMillisecond);

void BM_CorrelogramKernel(benchmark::State& state) {
    series& x = benchSeries().x();
    for (auto _ : state) {
        CorrelogramValues values;
        computeCorrelogram(x.values(), nullptr, 0, N - 1, Lags, 0, values);
        benchmark::DoNotOptimize(values.ac.data());
    }
    state.counters["N"] = N;
}
BENCHMARK(BM_CorrelogramKernel)->Unit(benchmark::kMillisecond);

} // namespace
