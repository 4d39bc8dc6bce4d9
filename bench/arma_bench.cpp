// arma_bench.cpp - least squares with ARMA(1,1) errors at 10,000 observations.
//
// The data: y = 1 + 2x + u, u(t) = 0.6 u(t-1) + e(t) + 0.4 e(t-1), with e
// fixed-seed normal draws (Box-Muller on a linear congruential generator)
// and x = cos(0.7 t) + 0.05 t. The estimate is checked once before timing
// against the coefficients the data were made from.
//
// BM_ArmaCommand times the line `ls y c x ar(1) ma(1)` through the command
// language: the handler, the optimiser with the AR and MA filters and the
// backcast, the inverted roots and the output table (written to nowhere).
// The goal is at most 4 ms.
//
// BM_ArmaForecast times `eq.forecast yf se` of the same equation over all
// 10,000 observations: the error forecast, the coefficient term and the
// dynamic variances. Before timing, the first step's standard error is
// checked against FIT's (both read the same data there). The goal is at
// most 2 ms.
#include "bench_check.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr int Observations = 10000;

using benchsupport::check;

void makeData(int n) {
    check(runLines("create u " + std::to_string(n) + "\r\n"), "workfile");
    std::uint64_t seed = 37;
    auto uniform = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (double(seed >> 11) + 0.5) / double(1ull << 53);
    };
    auto* y = new series(vstring("Y"), 1, 1);
    auto* x = new series(vstring("X"), 1, 1);
    double previousE = 0.0, previousU = 0.0;
    for (int t = 0; t < n; ++t) {
        const double e = std::sqrt(-2 * std::log(uniform())) * std::cos(6.283185307179586 * uniform());
        const double u = t == 0 ? e : 0.6 * previousU + e + 0.4 * previousE;
        x->values()[t] = std::cos(0.7 * t) + 0.05 * t;
        y->values()[t] = 1 + 2 * x->values()[t] + u;
        previousE = e;
        previousU = u;
    }
}

void BM_ArmaCommand(benchmark::State& state) {
    startQuietEngine();
    clearError();
    const int n = int(state.range(0));
    makeData(n);
    check(runLines("equation checked.ls y c x ar(1) ma(1)\r\n"), "estimation");
    nobject* found = currentWorkfile()->findObject("CHECKED", 0, false);
    check(found != nullptr && found->typeCode() == TypeEquation, "equation");
    const auto* eq = static_cast<const Equation*>(found);
    const double* b = eq->estimates->elements();
    check(std::fabs(b[1] - 2) < 0.01 && std::fabs(b[2] - 0.6) < 0.05 && std::fabs(b[3] - 0.4) < 0.05,
          "coefficients");
    check(eq->estimates->auxiliaryMatrix != nullptr, "roots");
    for (auto _ : state)
        check(runLines("ls y c x ar(1) ma(1)\r\n"), "ls");
    state.SetLabel("goal <= 4 ms");
    closeWorkfiles();
    clearError();
}

series* seriesNamed(const char* name) {
    return dynamic_cast<series*>(currentWorkfile()->findObject(name, 0, false));
}

void BM_ArmaForecast(benchmark::State& state) {
    startQuietEngine();
    clearError();
    const int n = int(state.range(0));
    makeData(n);
    check(runLines("equation eq1.ls y c x ar(1) ma(1)\r\n"), "estimation");
    auto* eq = dynamic_cast<Equation*>(currentWorkfile()->findObject("EQ1", 0, false));
    check(eq != nullptr && eq->hasEstimates == 1, "estimates");
    const vstring options[CommandOptionCount];
    eq->forecast(151, options, vstring("YS SS"));
    check(!errorPending(), "fit");
    const vstring names("YF SE");
    eq->forecast(150, options, names);
    check(!errorPending(), "forecast");
    const double first = seriesNamed("SE")->values()[1];
    check(std::fabs(first - seriesNamed("SS")->values()[1]) < 1e-12 && first > 0, "first step");
    check(seriesNamed("SE")->values()[n - 1] > first, "growing standard errors");
    for (auto _ : state) {
        eq->forecast(150, options, names);
        benchmark::DoNotOptimize(seriesNamed("SE")->values());
    }
    check(!errorPending(), "last forecast");
    state.SetLabel("goal <= 2 ms");
    closeWorkfiles();
    clearError();
}

} // namespace

BENCHMARK(BM_ArmaCommand)->Arg(Observations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArmaForecast)->Arg(Observations)->Unit(benchmark::kMillisecond);
