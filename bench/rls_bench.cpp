// rls_bench.cpp - recursive least squares (residual mode) of a regression on a constant and 10
// regressors over 1,000,000 observations.
//
// The data are those of equation_tests_bench.cpp: fixed-seed uniform
// regressors on (-1, 1) and y a known combination of them plus a small
// disturbance. Before timing, one recursion runs and its last standard
// error is checked against the equation's standard error of regression,
// which it equals: the recursive residuals and the first window's sum of
// squares add up to the full sample's.
//
// Goal: at most 100 ms in a release build.
#include "bench_check.h"
#include "sized_series.h"
#include "command/program_runner.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "workfile/series.h"
#include "workfile/workfile.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr int Regressors = 10;
constexpr int Observations = 1000000;

using benchsupport::check;

std::string makeData(int n) {
    check(runLines("create u " + std::to_string(n) + "\r\n"), "workfile");
    return benchsupport::addRegressionSeries(n, Regressors);
}

void BM_RecursiveResiduals(benchmark::State& state) {
    startQuietEngine();
    clearError();
    const int n = int(state.range(0));
    const vstring spec(makeData(n).c_str());
    check(runLines("equation eq.ls " + std::string(spec.text()) + "\r\n"), "estimation");
    auto* eq = dynamic_cast<Equation*>(currentWorkfile()->findObject("EQ", 0, false));
    check(eq != nullptr && eq->hasEstimates, "equation");
    check(runLines("eq.rls(r,s)\r\n"), "saved recursion");
    auto* se = dynamic_cast<series*>(currentWorkfile()->findObject("R_RESSE", 0, false));
    check(se != nullptr, "R_RESSE");
    const double full = eq->estimates->statistics->value(Stat::StdError);
    check(std::fabs(se->values()[n - 1] - full) <= 1e-9 * full, "last standard error");
    vstring options[CommandOptionCount];
    options[0] = vstring("R");
    for (auto _ : state) {
        std::unique_ptr<nobject> view(eq->recursiveLeastSquares(options, vstring()));
        benchmark::DoNotOptimize(view.get());
    }
    check(!errorPending(), "last recursion");
    state.SetLabel("goal: <= 100 ms");
    state.counters["n"] = n;
    closeWorkfiles();
    clearError();
}

} // namespace

BENCHMARK(BM_RecursiveResiduals)->Arg(Observations)->Unit(benchmark::kMillisecond);
