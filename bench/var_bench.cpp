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

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr int Observations = 100000;
constexpr int Series = 5;

using benchsupport::check;

void makeData() {
    check(runLines("create u " + std::to_string(Observations) + "\r\n"), "workfile");
    std::uint64_t seed = 43;
    auto draw = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return double(seed >> 11) / double(1ull << 53) * 2 - 1;
    };
    series* y[Series];
    for (int i = 0; i < Series; ++i)
        y[i] = new series(vstring(("Y" + std::to_string(i + 1)).c_str()), 1, 1);
    // y_i(t) = 0.5 y_i(t-1) + 0.1 y_{i+1}(t-1) + 1 + e
    for (int i = 0; i < Series; ++i)
        y[i]->values()[0] = draw();
    for (int t = 1; t < Observations; ++t)
        for (int i = 0; i < Series; ++i)
            y[i]->values()[t] = 0.5 * y[i]->values()[t - 1] +
                                0.1 * y[(i + 1) % Series]->values()[t - 1] + 1 + draw();
}

void BM_VarLs(benchmark::State& state) {
    startQuietEngine();
    clearError();
    platform::setWorkerCount(1);
    makeData();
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
