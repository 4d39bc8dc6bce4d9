// var_tests_bench.cpp - LAGLEN(12) of a VAR of 5 series with a constant over 100,000
// observations: the data road, one fold of [X Y] for all 13 orders, the
// criteria and the table.
//
// The series are a stable VAR(1) driven by fixed-seed uniform shocks; the
// check before timing asks SC, which penalises extra lags hardest, to pick
// order 1. Goal: under 250 ms; statsmodels select_order(12) about 4.3 s.
#include "bench_check.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "var/var.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "quiet_engine.h"
#include "var_bench_data.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using benchsupport::check;
using benchsupport::makeVarBenchData;

void BM_VarLagLength(benchmark::State& state) {
    startQuietEngine();
    clearError();
    makeVarBenchData();
    VAR v;
    v.specifyAndEstimate(0, vstring("1 4 Y1 Y2 Y3 Y4 Y5 @ C"), nullptr);
    check(!errorPending() && v.estimated == 1, "estimation");
    vstring options[20];
    options[0] = vstring("12");
    {
        vstring saving[20];
        saving[0] = vstring("12");
        saving[1] = vstring("VNAME=SELECTED");
        std::unique_ptr<DenseTable> table(v.lagOrderView(saving));
        check(table != nullptr && !errorPending(), "criteria");
        auto* selected = dynamic_cast<Matrix*>(currentWorkfile()->findObject("SELECTED", 0, false));
        check(selected != nullptr && *selected->cellAddress(0, 3) == 1.0, "SC picks order 1");
    }
    for (auto _ : state) {
        std::unique_ptr<DenseTable> table(v.lagOrderView(options));
        benchmark::DoNotOptimize(table.get());
    }
    check(!errorPending(), "last run");
    state.SetLabel("goal < 250 ms; statsmodels select_order(12) about 4.3 s");
    closeWorkfiles();
    clearError();
}

} // namespace

BENCHMARK(BM_VarLagLength)->Unit(benchmark::kMillisecond);
