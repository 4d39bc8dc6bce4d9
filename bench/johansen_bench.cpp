// johansen_bench.cpp - COINT(C, 2) of 4 series over 10,000 observations with its table, and
// the rank-1 VEC of the same data.
//
// Two random walks driven by fixed-seed uniform shocks and two series
// cointegrated with them (the walk plus stationary noise), so the test
// must find two relations; checked once before timing. The timed loop runs
// the whole view of a VAR: the options, the data layout, the fold of the
// moments, the eigen problem, the statistics, the normalized estimates of
// ranks 1 to 3 and the table. Goal: under 2 ms; statsmodels coint_johansen
// needs about 9 ms here. The VEC benchmark times the EC procedure (lags 1
// to 2, case C, rank 1): the cointegration stage, the relation series and
// the least squares of the four short-run equations. Goal: under 5 ms;
// statsmodels VECM(...).fit() needs about 1.9 s here. The summary
// benchmark times COINT(S, 2) of the same data: the five trend models with
// their criteria by rank and the summary table. Goal: under 10 ms.
#include "bench_check.h"
#include "coint/johansen.h"
#include "coint/johansen_summary.h"
#include "core/pending_error.h"
#include "table/dense_table.h"
#include "var/var.h"
#include "workfile/series.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Observations = 10000;

using benchsupport::check;

void makeData() {
    check(runLines("create u " + std::to_string(Observations) + "\r\n"), "workfile");
    std::uint64_t seed = 17;
    auto draw = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return double(seed >> 11) / double(1ull << 53) * 2 - 1;
    };
    series* y[4];
    for (int i = 0; i < 4; ++i)
        y[i] = new series(vstring(("Y" + std::to_string(i + 1)).c_str()), 1, 1);
    double a = 0, b = 0;
    for (int t = 0; t < Observations; ++t) {
        a += draw();
        b += draw();
        y[0]->values()[t] = a;
        y[1]->values()[t] = b;
        y[2]->values()[t] = a - 0.5 * b + draw();
        y[3]->values()[t] = 2 * b + draw();
    }
}

void BM_JohansenTest(benchmark::State& state) {
    startQuietEngine();
    clearError();
    makeData();
    VAR v;
    v.setSpecification(vstring("Y1 Y2 Y3 Y4"), vstring("1 2"), 0, nullptr, 0, 1, nullptr);
    std::vector<vstring> options(20);
    options[0] = "C";
    options[1] = "2";
    {
        Johansen run(&v, 1);
        run.prepareData();
        run.solveEigenproblem();
        std::vector<double> z;
        run.computeStatistics(z);
        check(!errorPending() && run.observationCount == Observations - 3, "data");
        check(run.indicatedRank(z, 1, 1) == 2 && run.indicatedRank(z, 1, 0) == 2, "two relations");
    }
    for (auto _ : state) {
        std::unique_ptr<nobject> view(v.johansenTest(vstring(), options.data(), 1));
        benchmark::DoNotOptimize(view.get());
    }
    check(!errorPending(), "last test");
    state.SetLabel("goal < 2 ms; statsmodels coint_johansen about 9 ms");
    closeWorkfiles();
    clearError();
}

void BM_VecRankOne(benchmark::State& state) {
    startQuietEngine();
    clearError();
    makeData();
    VAR v;
    std::vector<vstring> options(20);
    options[0] = "1";
    const vstring specification("1 2 Y1 Y2 Y3 Y4");
    check(v.specifyAndEstimate(1, specification, options.data()) == 1 &&
              v.observationCount == Observations - 3 && v.regressorCount == 10,
          "VEC");
    for (auto _ : state) {
        const int done = v.specifyAndEstimate(1, specification, options.data());
        benchmark::DoNotOptimize(done);
    }
    check(!errorPending() && v.estimated == 1, "last VEC");
    state.SetLabel("goal < 5 ms; statsmodels VECM fit about 1.9 s");
    closeWorkfiles();
    clearError();
}

void BM_JohansenSummary(benchmark::State& state) {
    startQuietEngine();
    clearError();
    makeData();
    VAR v;
    v.setSpecification(vstring("Y1 Y2 Y3 Y4"), vstring("1 2"), 0, nullptr, 0, 1, nullptr);
    std::vector<vstring> options(20);
    options[0] = "S";
    options[1] = "2";
    {
        std::unique_ptr<nobject> view(v.johansenTest(vstring(), options.data(), 1));
        auto* table = dynamic_cast<DenseTable*>(view.get());
        check(!errorPending() && table != nullptr &&
                  std::string(table->title().text()) == "Johansen Cointegration Test Summary",
              "summary");
    }
    for (auto _ : state) {
        std::unique_ptr<nobject> view(v.johansenTest(vstring(), options.data(), 1));
        benchmark::DoNotOptimize(view.get());
    }
    check(!errorPending(), "last summary");
    state.SetLabel("goal < 10 ms; statsmodels about 9 ms for one model");
    closeWorkfiles();
    clearError();
}

} // namespace

BENCHMARK(BM_JohansenSummary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JohansenTest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VecRankOne)->Unit(benchmark::kMillisecond);
