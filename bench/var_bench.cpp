// var_bench.cpp - a VAR(4) of 5 series with a constant over 100,000 observations through the
// LS procedure: the data road, the QR fold, the one pass of sums, the header and the table.
//
// The series are a stable VAR(1) driven by fixed-seed uniform shocks, so
// the lag-1 coefficients are known; the estimate is checked once against
// them before timing. One thread (the fold runs on one anyway); the goal
// is under 20 ms.
#include "bench_check.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "platform/worker_pool.h"
#include "table/dense_table.h"
#include "var/var.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "quiet_engine.h"
#include "var_bench_data.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr int Observations = benchsupport::VarObservations;
constexpr int Series = benchsupport::VarSeries;

using benchsupport::check;
using benchsupport::makeVarBenchData;

void BM_VarLs(benchmark::State& state) {
    startQuietEngine();
    clearError();
    platform::setWorkerCount(1);
    makeVarBenchData();
    const vstring spec("1 4 Y1 Y2 Y3 Y4 Y5 @ C");
    VAR checked;
    checked.specifyAndEstimate(0, spec, nullptr);
    check(!errorPending() && checked.estimated == 1, "estimation");
    check(checked.regressorCount == 21 && checked.observationCount == Observations - 4, "counts");
    // Own lag 1 at row i*4, the next series' lag 1 at row ((i+1)%5)*4.
    for (int i = 0; i < Series; ++i) {
        check(std::fabs(*checked.coefficients->cellAddress(i, i * 4) - 0.5) < 0.02, "own lag");
        check(std::fabs(*checked.coefficients->cellAddress(i, ((i + 1) % Series) * 4) - 0.1) <
                  0.02,
              "cross lag");
    }
    for (auto _ : state) {
        VAR v;
        v.specifyAndEstimate(0, spec, nullptr);
        std::unique_ptr<DenseTable> table(v.estimationOutputTable());
        benchmark::DoNotOptimize(table.get());
    }
    check(!errorPending(), "last estimation");
    state.SetLabel("goal < 20 ms (one thread); statsmodels about 225 ms");
    platform::setWorkerCount(0);
    closeWorkfiles();
    clearError();
}

} // namespace

BENCHMARK(BM_VarLs)->Unit(benchmark::kMillisecond);
