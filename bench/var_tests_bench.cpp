// var_tests_bench.cpp - the lag tests and impulse standard errors of a VAR of 5 series with a
// constant over 100,000 observations.
//
// LAGLEN(12): the data road, one fold of [X Y] for all 13 orders, the
// criteria and the table. The series are a stable VAR(1) driven by
// fixed-seed uniform shocks; the check before timing asks SC, which
// penalises extra lags hardest, to pick order 1. Goal: under 250 ms;
// statsmodels select_order(12) about 4.3 s.
//
// The analytic Cholesky standard errors of IMPULSE(24) on the VAR(4)
// (goal under 3 ms; statsmodels about 16 ms) and the Monte Carlo ones with
// 1,000 repetitions (goal under 2 s), each check first that the period-1
// standard error of a response to a shock ordered after it is 0.
#include "bench_check.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "numeric/random.h"
#include "table/dense_table.h"
#include "var/var.h"
#include "var/var_impulse.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "quiet_engine.h"
#include "var_bench_data.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

// The standard errors of the Cholesky responses over 24 periods by the
// given method (1 analytic, 2 Monte Carlo with 1,000 repetitions).
void impulseStandardErrors(benchmark::State& state, int method) {
    startQuietEngine();
    clearError();
    makeVarBenchData();
    VAR v;
    v.specifyAndEstimate(0, vstring("1 4 Y1 Y2 Y3 Y4 Y5 @ C"), nullptr);
    check(!errorPending() && v.estimated == 1, "estimation");
    ImpRsp settings(v, 0);
    settings.periods = 24;
    settings.seMethod = method;
    settings.repetitions = 1000;
    std::vector<int> order;
    Matrix factor, p, se;
    check(settings.orderedCholesky(order, factor) && settings.impactMatrix(p, factor),
          "factorisation");
    auto once = [&] {
        return method == 1 ? settings.analyticSE(order, factor, p, se)
                           : settings.monteCarloSE(order, p, se);
    };
    seedRandom(1);
    check(once() && *se.cellAddress(1 * 5 + 0, 0) == 0.0 && *se.cellAddress(0, 1) > 0,
          "period-1 zeros");
    for (auto _ : state) {
        bool ok = once();
        benchmark::DoNotOptimize(ok);
    }
    check(!errorPending(), "last run");
    state.SetLabel(method == 1 ? "goal < 3 ms; statsmodels irf(24).stderr about 16 ms"
                               : "goal < 2 s (1,000 repetitions)");
    closeWorkfiles();
    clearError();
}

void BM_VarImpulseAnalyticSE(benchmark::State& state) {
    impulseStandardErrors(state, 1);
}

void BM_VarImpulseMonteCarloSE(benchmark::State& state) {
    impulseStandardErrors(state, 2);
}

} // namespace

BENCHMARK(BM_VarLagLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VarImpulseAnalyticSE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VarImpulseMonteCarloSE)->Unit(benchmark::kMillisecond)->Iterations(1);
