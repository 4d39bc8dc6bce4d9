// unitroot_bench.cpp - the ADF test of a series of 100,000 observations with the lag chosen by
// SIC from 0 to 24, its table included.
//
// X is a random walk of fixed-seed normal steps with an AR(2) part in its
// differences, so the search has lags to find. BM_AdfSicLag24 times what
// x.uroot(adf, maxlag=24) builds: the lag search (one cross-product matrix
// of the lag-24 model, each smaller model its leading block), the test
// equation and its output table. Before timing, the chosen lag (2, the
// true order) and the statistic's range are checked.
#include "bench_check.h"
#include "command/startup.h"
#include "core/dates.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "stats/unitroot.h"
#include "table/table.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

using benchsupport::check;

constexpr int N = 100000;

class BenchSeries {
  public:
    BenchSeries() {
        static const bool installed = (installEngineServices(), true);
        (void)installed;
        programFolder = QUARIX_URCTAB_FOLDER;
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        if (wf_->create(FreqUndated, vstring("1"), vstring(std::to_string(N).c_str())) != 1)
            std::abort();
        x_ = new series(vstring("X"), 1, 1);
        std::mt19937_64 generator(20261229);
        std::normal_distribution<double> normal(0, 1);
        double level = 0, d1 = 0, d2 = 0;
        for (int t = 0; t < N; ++t) {
            const double d = 0.4 * d1 - 0.3 * d2 + normal(generator);
            level += d;
            d2 = d1;
            d1 = d;
            x_->values()[t] = level;
        }
    }
    ~BenchSeries() {
        WorkfileList::forget(wf_);
        delete wf_;
    }
    series& x() const { return *x_; }

  private:
    workfile* wf_ = nullptr;
    series* x_ = nullptr;
};

Table* adf(series& x, int& lag, double& tau) {
    vstring options[CommandOptionCount];
    options[0] = vstring("ADF");
    options[1] = vstring("MAXLAG=24");
    UnitRootTest test(x, *currentWorkfile()->currentSample());
    if (test.parseOptions(options) != 0) return nullptr;
    Table* table = test.run();
    lag = test.lag;
    tau = test.statistic;
    return table;
}

void BM_AdfSicLag24(benchmark::State& state) {
    static BenchSeries data;
    int lag = -1;
    double tau = NA;
    std::unique_ptr<Table> first(adf(data.x(), lag, tau));
    check(first != nullptr && !errorPending(), "the ADF table is built");
    check(lag == 2, "SIC chooses the true lag 2");
    check(tau > -5 && tau < 2, "the statistic of a random walk");
    for (auto _ : state) {
        std::unique_ptr<Table> table(adf(data.x(), lag, tau));
        benchmark::DoNotOptimize(table.get());
    }
}
BENCHMARK(BM_AdfSicLag24)->Unit(benchmark::kMillisecond);

} // namespace
