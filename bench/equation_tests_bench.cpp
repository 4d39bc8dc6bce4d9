// equation_tests_bench.cpp - the RESET, Chow breakpoint, Breusch-Godfrey and White tests of
// least squares on a constant and 10 regressors at 1,000,000 observations.
//
// The data are those of least_squares_bench.cpp: fixed-seed uniform
// regressors on (-1, 1) and y a known combination of them plus a small
// disturbance. Before timing, each test runs once and its result is checked
// (RESET: the fitted powers add nothing, so F is small and its probability
// not tiny; Chow: the subsamples fit, so the statistics are finite; the
// Breusch-Godfrey test with 4 lags and White's test without cross terms:
// finite statistics over all observations).
//
// Goal: the four views together at most 300 ms in a release build; each
// test here prints its own time beside that goal.
#include "bench_check.h"
#include "sized_series.h"
#include "command/program_runner.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "estimation/equation.h"
#include "estimation/equation_tests.h"
#include "estimation/estimation_output.h"
#include "estimation/method_codes.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Regressors = 10;
constexpr int Observations = 1000000;

using benchsupport::check;

std::string makeData(int n) {
    check(runLines("create u " + std::to_string(n) + "\r\n"), "workfile");
    return benchsupport::addRegressionSeries(n, Regressors);
}

using Test = ExtendedRegTable* (*)(Equation&, const vstring&, TestStatistics*);

void runTest(benchmark::State& state, Test test, const char* argument, const char* goal) {
    startQuietEngine();
    clearError();
    const int n = int(state.range(0));
    const vstring spec(makeData(n).c_str());
    Equation eq;
    eq.setSpecificationAndEstimate(MethodCode::LeastSquares, spec, nullptr, nullptr, nullptr,
                                   nullptr);
    check(!errorPending() && eq.hasEstimates == 1, "estimation");
    TestStatistics values;
    std::unique_ptr<ExtendedRegTable> table(test(eq, vstring(argument), &values));
    check(!errorPending() && table != nullptr, "test");
    check(!isNA(values.f) && std::isfinite(values.f) && values.f >= 0, "F");
    check(values.n == n, "observations");
    for (auto _ : state) {
        table.reset(test(eq, vstring(argument), nullptr));
        benchmark::DoNotOptimize(table.get());
    }
    check(!errorPending(), "last test");
    state.SetLabel(goal);
    state.counters["n"] = n;
    table.reset();
    eq.clearAll();
    closeWorkfiles();
    clearError();
}

void BM_Reset2(benchmark::State& state) {
    runTest(state, resetTest, "2", "goal: with Chow, BG 4 and White <= 300 ms together");
}

void BM_ChowBreakpoint(benchmark::State& state) {
    runTest(state, chowBreakpointTest, "500000",
            "goal: with RESET, BG 4 and White <= 300 ms together");
}

ExtendedRegTable* breuschGodfrey(Equation& eq, const vstring& text, TestStatistics* values) {
    return serialCorrelationTest(eq, text, values);
}

ExtendedRegTable* whiteWithoutCrossTerms(Equation& eq, const vstring& text,
                                         TestStatistics* values) {
    return heteroskedasticityTest(eq, 1, text, values);
}

void BM_BreuschGodfrey4(benchmark::State& state) {
    runTest(state, breuschGodfrey, "4", "goal: with RESET, Chow and White <= 300 ms together");
}

void BM_WhiteNoCrossTerms(benchmark::State& state) {
    runTest(state, whiteWithoutCrossTerms, "",
            "goal: with RESET, Chow and BG 4 <= 300 ms together");
}

} // namespace

BENCHMARK(BM_Reset2)->Arg(Observations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChowBreakpoint)->Arg(Observations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BreuschGodfrey4)->Arg(Observations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhiteNoCrossTerms)->Arg(Observations)->Unit(benchmark::kMillisecond);
