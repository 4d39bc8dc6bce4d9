// arch_bench.cpp - GARCH(1,1) by maximum likelihood at 10,000 and 1,000,000 observations.
//
// The data: y = 0.5 + e, e(t) = sqrt(h(t)) z(t) with h(t) = 0.1 + 0.12
// e(t-1)^2 + 0.8 h(t-1) and z fixed-seed normal draws (Box-Muller on a
// linear congruential generator). The estimate is checked once before
// timing against the coefficients the data were made from.
//
// BM_GarchCommand times the line `arch y c` through the command language:
// the handler, the start values, the optimiser with its analytic scores
// (the derivatives of the variance recursion), the statistics and the
// output table (written to nowhere). The goal is at most 15 ms.
//
// BM_GarchTightCriterion times `arch(c=1e-12) y c`: the same estimation
// driven to the tight criterion. The goal is at most three times
// BM_GarchCommand.
//
// BM_GarchMillion times `arch y c` at 1,000,000 observations; the goal is
// at most 1.5 s. BM_GarchNumericScores times the same line with the
// numeric scores (DERIV=AN) at 10,000 observations, for comparison.
#include "bench_check.h"
#include "core/pending_error.h"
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
    std::uint64_t seed = 38;
    auto uniform = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (double(seed >> 11) + 0.5) / double(1ull << 53);
    };
    auto* y = new series(vstring("Y"), 1, 1);
    double e = 0.0, h = 0.1 / (1 - 0.12 - 0.8);
    for (int t = 0; t < n; ++t) {
        const double z = std::sqrt(-2 * std::log(uniform())) * std::cos(6.283185307179586 * uniform());
        h = 0.1 + 0.12 * e * e + 0.8 * h;
        e = std::sqrt(h) * z;
        y->values()[t] = 0.5 + e;
    }
}

// Makes the data, checks one estimation with the options against the
// coefficients the data were made from, then times the command.
void timeGarch(benchmark::State& state, const std::string& options, const char* goal) {
    startQuietEngine();
    clearError();
    makeData(int(state.range(0)));
    check(runLines("equation checked.arch" + options + " y c\r\n"), "estimation");
    nobject* found = currentWorkfile()->findObject("CHECKED", 0, false);
    check(found != nullptr && found->typeCode() == TypeEquation, "equation");
    const double* b = static_cast<const Equation*>(found)->estimates->elements();
    check(std::fabs(b[0] - 0.5) < 0.05 && std::fabs(b[2] - 0.12) < 0.04 &&
              std::fabs(b[3] - 0.8) < 0.06,
          "coefficients");
    for (auto _ : state)
        check(runLines("arch" + options + " y c\r\n"), "arch");
    state.SetLabel(goal);
    closeWorkfiles();
    clearError();
}

void BM_GarchCommand(benchmark::State& state) {
    timeGarch(state, "", "goal <= 15 ms");
}

void BM_GarchTightCriterion(benchmark::State& state) {
    timeGarch(state, "(c=1e-12)", "goal <= 3 x BM_GarchCommand");
}

void BM_GarchMillion(benchmark::State& state) {
    timeGarch(state, "", "goal <= 1.5 s");
}

void BM_GarchNumericScores(benchmark::State& state) {
    timeGarch(state, "(deriv=an)", "numeric scores, for comparison");
}

} // namespace

BENCHMARK(BM_GarchCommand)->Arg(Observations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GarchTightCriterion)->Arg(Observations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GarchMillion)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GarchNumericScores)->Arg(Observations)->Unit(benchmark::kMillisecond);
