// sspace_filter_bench.cpp - the Kalman filter's log likelihood and exact ARMA maximum
// likelihood through a state space object, at the sizes where users wait.
//
// The data (fixed-seed normal draws, Box-Muller on a linear congruential
// generator): LEVEL a random walk of innovation variance 0.1 plus noise of
// variance 1; ARMA an ARMA(1,1) around 5, u(t) = 0.5 u(t-1) + e(t) +
// 0.4 e(t-1), var e = 1.
//
// BM_LevelLikelihood times `ssf.ml` of the local level with its variances
// given (no coefficients: the handler, the filter's likelihood and the stored
// results), at 10^5, 10^6 and 4 10^6 observations, beside BM_SumFloor, a
// plain sum over the same series (the memory floor). Goal at 10^6: 20 ms.
//
// BM_ArmaExactMl times `ssa.ml` of the ARMA(1,1) in state space form with a
// stationary initial state, from fixed starting values, with the default
// options (accurate derivatives from the filter's score recursion), at
// 10^4, 10^5 and 10^6 observations. Goal at 10^6: 1.2 s. The estimates are
// checked against the values the data were made from before timing.
#include "bench_check.h"
#include "bench_draws.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "statespace/state_space.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

using benchsupport::check;

using benchsupport::Draws;

series* makeSeries(const char* name) {
    return new series(vstring(name), 1, 1);
}

void makeLevel(int n) {
    check(runLines("create u " + std::to_string(n) + "\r\n"), "workfile");
    series* y = makeSeries("Y");
    Draws draws(20261230);
    double a = 0;
    for (int t = 0; t < n; ++t) {
        y->values()[t] = a + draws.normal();
        a += std::sqrt(0.1) * draws.normal();
    }
}

void BM_LevelLikelihood(benchmark::State& state) {
    startQuietEngine();
    clearError();
    const int n = int(state.range(0));
    makeLevel(n);
    check(runLines("sspace ssf\r\n"
                   "ssf.append @signal y = sv1 + [var = 1]\r\n"
                   "ssf.append @state sv1 = sv1(-1) + [var = 0.1]\r\n"
                   "ssf.ml\r\n"),
          "filter");
    const auto* ss = static_cast<const StateSpace*>(currentWorkfile()->findObject("SSF", 0, false));
    check(ss != nullptr && ss->estimated == 1, "filtered");
    // The steady state of a local level at h = 1, q = 0.1 has F = 1.37 and
    // a term of about -(ln 2 pi + ln F + 1) / 2 = -1.58 on average.
    const double perObservation = ss->logLikelihood / n;
    check(perObservation < -1.4 && perObservation > -1.8, "likelihood");
    for (auto _ : state) check(runLines("ssf.ml\r\n"), "ml");
    state.SetLabel("goal at 10^6 <= 20 ms");
    closeWorkfiles();
    clearError();
}
BENCHMARK(BM_LevelLikelihood)->Arg(100000)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);

void BM_SumFloor(benchmark::State& state) {
    startQuietEngine();
    clearError();
    const int n = int(state.range(0));
    makeLevel(n);
    const auto* y = static_cast<const series*>(currentWorkfile()->findObject("Y", 0, false));
    check(y != nullptr, "series");
    for (auto _ : state) {
        double sum = 0;
        for (int t = 0; t < n; ++t) sum += y->values()[t];
        benchmark::DoNotOptimize(sum);
    }
    closeWorkfiles();
    clearError();
}
BENCHMARK(BM_SumFloor)->Arg(100000)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);

void BM_ArmaExactMl(benchmark::State& state) {
    startQuietEngine();
    clearError();
    const int n = int(state.range(0));
    check(runLines("create u " + std::to_string(n) + "\r\n"), "workfile");
    series* y = makeSeries("YARMA");
    Draws draws(37);
    double previousE = 0, previousU = 0;
    for (int t = 0; t < n; ++t) {
        const double e = draws.normal();
        const double u = 0.5 * previousU + e + 0.4 * previousE;
        y->values()[t] = 5 + u;
        previousE = e;
        previousU = u;
    }
    const std::string estimate = "c(1) = 4\r\nc(2) = 0.2\r\nc(3) = 0\r\nc(4) = 0\r\nssa.ml\r\n";
    check(runLines("sspace ssa\r\n"
                   "ssa.append @signal yarma = c(1) + sv1 + c(3)*sv2\r\n"
                   "ssa.append @state sv1 = c(2)*sv1(-1) + [var = exp(c(4))]\r\n"
                   "ssa.append @state sv2 = sv1(-1)\r\n" +
                   estimate),
          "estimation");
    const auto* ss = static_cast<const StateSpace*>(currentWorkfile()->findObject("SSA", 0, false));
    check(ss != nullptr && ss->coefs != nullptr, "estimates");
    const double* b = ss->coefs->elements();
    const double slack = 20 / std::sqrt(double(n));
    check(std::fabs(b[0] - 5) < 10 * slack && std::fabs(b[1] - 0.5) < slack &&
              std::fabs(b[2] - 0.4) < slack && std::fabs(b[3]) < slack,
          "coefficients");
    for (auto _ : state) check(runLines(estimate), "ml");
    state.SetLabel("goal at 10^6 <= 1.2 s");
    closeWorkfiles();
    clearError();
}
BENCHMARK(BM_ArmaExactMl)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
