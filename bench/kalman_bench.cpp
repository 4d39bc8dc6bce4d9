// kalman_bench.cpp - the Kalman filter with its log likelihood and the smoother over
// 1,000,000 observations of one signal.
//
// Two models, simulated with a fixed seed (normal draws by Box-Muller on a
// 64-bit linear congruential generator), one observation in 500 missing:
//   level  local level, y = a + e, a(t+1) = a(t) + u, var e = 1, var u = 0.1;
//   ar2    two states: y = a + s + e, a(t+1) = a(t) + u1, s(t+1) = 0.6 s(t)
//          + u2, var e = 1, var u = diag(0.1, 0.5).
// a(0) = 0, the random walk diffuse (1e6 s), the AR(1) state stationary.
//
// BM_FilterLikelihood: a new initial state (the filter stale, as at each
// trial of an estimation), the filter storing innovations and their inverse
// variances (mask 0x28) and the log likelihood from them. Goal: under 60 ms.
// BM_Likelihood: the likelihood alone, as the estimation calls it (the
// recursion runs inside it, nothing stored beyond the mask already kept).
// BM_FilterSmoother: a new initial state, then the smoother's states and
// state variances (the filter with 0xc128 first). Goal: under 300 ms.
// Before timing each checks the likelihood against the steady-state bound
// and a smoothed state against the data's own level.
//
// Through the command language, on the local level model estimated by ML
// over 1,000,000 observations of a workfile of 1,000,100 (the last 100
// without data): BM_MakeStatesSmoothSe times `ss1.makestates(t=smoothse)`
// (handler, filter, smoother variances, the series written), and
// BM_Forecast100 a dynamic forecast of the 100 observations after the
// estimation sample with signals and their standard errors (the filter over
// the estimation sample for the starting state, then 100 steps). Goal:
// under 350 ms each.
#include "bench_check.h"
#include "bench_draws.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "statespace/kalman_filter.h"
#include "statespace/kalman_smoother.h"
#include "statespace/ss_spec.h"
#include "statespace/state_space.h"
#include "workfile/series.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using benchsupport::check;

constexpr int N = 1000000;

using benchsupport::Draws;

struct Model {
    std::unique_ptr<ss_spec> spec;
    std::unique_ptr<Matrix> data;
    std::unique_ptr<kalman_filter> filter;
    std::unique_ptr<kalman_smoother> smoother;
    std::unique_ptr<Vector> a0;
    std::unique_ptr<TriangularMatrix> P0;
    std::vector<double> level; // the simulated random walk
};

std::unique_ptr<Model> makeModel(int states) {
    auto x = std::make_unique<Model>();
    x->spec = std::make_unique<ss_spec>(states, 1);
    ss_spec& s = *x->spec;
    s.signalLoading.setCellValue(1, 0, 0);
    s.signalVariance.setCellValue(1, 0, 0);
    s.transition.setCellValue(1, 0, 0);
    s.stateVariance.setCellValue(0.1, 0, 0);
    if (states == 2) {
        s.signalLoading.setCellValue(1, 0, 1);
        s.transition.setCellValue(0.6, 1, 1);
        s.stateVariance.setCellValue(0.5, 1, 1);
    }
    s.finishSetUp();
    x->data = std::make_unique<Matrix>(1, N);
    Draws draws(20261229);
    double a = 0, ar = 0;
    x->level.resize(N);
    for (int t = 0; t < N; ++t) {
        x->level[std::size_t(t)] = a;
        const double y = a + (states == 2 ? ar : 0.0) + draws.normal();
        x->data->cells()[t] = t % 500 == 499 ? NA : y;
        a += std::sqrt(0.1) * draws.normal();
        ar = 0.6 * ar + std::sqrt(0.5) * draws.normal();
    }
    x->filter = std::make_unique<kalman_filter>(*x->data, s);
    x->smoother = std::make_unique<kalman_smoother>(*x->filter);
    x->a0 = std::make_unique<Vector>(states);
    x->P0 = std::make_unique<TriangularMatrix>(states);
    x->P0->fill(0.0);
    *x->P0->cellAddress(0, 0) = NA;
    if (states == 2) *x->P0->cellAddress(1, 1) = 0.5 / (1 - 0.36);
    return x;
}

// A likelihood per observation can be no better than that of the steady
// state with every innovation 0, and a sound filter is not far below it.
void checkLikelihood(double ll, const char* what) {
    check(!errorPending() && std::isfinite(ll), what);
    const double perObservation = ll / (N - N / 500);
    check(perObservation < -0.9 && perObservation > -2.5, what);
}

void BM_FilterLikelihood(benchmark::State& state) {
    startQuietEngine();
    auto x = makeModel(int(state.range(0)));
    x->filter->setInitialState(*x->a0, *x->P0, 1);
    x->filter->run(0x28);
    checkLikelihood(x->filter->logLikelihood(nullptr), "filter likelihood");
    for (auto _ : state) {
        x->filter->setInitialState(*x->a0, *x->P0, 1);
        x->filter->run(0x28);
        benchmark::DoNotOptimize(x->filter->logLikelihood(nullptr));
    }
}
BENCHMARK(BM_FilterLikelihood)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Likelihood(benchmark::State& state) {
    startQuietEngine();
    auto x = makeModel(int(state.range(0)));
    x->filter->setInitialState(*x->a0, *x->P0, 1);
    checkLikelihood(x->filter->logLikelihood(nullptr), "likelihood");
    for (auto _ : state) {
        x->filter->setInitialState(*x->a0, *x->P0, 1);
        benchmark::DoNotOptimize(x->filter->logLikelihood(nullptr));
    }
}
BENCHMARK(BM_Likelihood)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_FilterSmoother(benchmark::State& state) {
    startQuietEngine();
    auto x = makeModel(int(state.range(0)));
    const std::uint32_t mask = 0x1000 | 0x2000;
    x->filter->setInitialState(*x->a0, *x->P0, 1);
    x->smoother->smooth(mask);
    check(!errorPending(), "smoother");
    // The smoothed level follows the simulated one within a few of its
    // standard errors.
    const int t = N / 2;
    const double se = std::sqrt(x->smoother->storedRow(0x2000, t)[0]);
    check(std::abs(x->smoother->storedRow(0x1000, t)[0] - x->level[std::size_t(t)]) < 5 * se,
          "smoothed level");
    for (auto _ : state) {
        x->filter->setInitialState(*x->a0, *x->P0, 1);
        x->smoother->smooth(mask);
        benchmark::DoNotOptimize(x->smoother->storedRow(0x1000, 0));
    }
}
BENCHMARK(BM_FilterSmoother)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The workfile of the command benchmarks: Y a random walk plus noise over
// the first N observations, NA over the last 100; SS1 estimated over them.
void makeEstimatedLevel() {
    static bool made = false;
    if (made && currentWorkfile() != nullptr) return;
    clearError();
    check(runLines("create lv u " + std::to_string(N + 100) + "\r\n"), "workfile");
    auto* y = new series(vstring("Y"), 1, 1);
    Draws draws(20261229);
    double a = 0;
    for (int t = 0; t < N + 100; ++t) {
        y->values()[t] = t < N ? a + draws.normal() : NA;
        a += std::sqrt(0.1) * draws.normal();
    }
    check(runLines("smpl 1 " + std::to_string(N) + "\r\n"
                   "sspace ss1\r\n"
                   "ss1.append @signal y = sv1 + [var = exp(c(1))]\r\n"
                   "ss1.append @state sv1 = sv1(-1) + [var = exp(c(2))]\r\n"
                   "c(1) = 0\r\nc(2) = -2\r\nss1.ml\r\n"),
          "estimation");
    nobject* found = currentWorkfile()->findObject("SS1", 0, false);
    check(found != nullptr && found->typeCode() == TypeSspace, "sspace");
    const auto* ss = static_cast<const StateSpace*>(found);
    check(ss->estimated == 1 && ss->coefs != nullptr, "estimates");
    const double* b = ss->coefs->elements();
    check(std::fabs(std::exp(b[0]) - 1.0) < 0.05 && std::fabs(std::exp(b[1]) - 0.1) < 0.01,
          "coefficients");
    made = true;
}

void BM_MakeStatesSmoothSe(benchmark::State& state) {
    startQuietEngine();
    makeEstimatedLevel();
    check(runLines("smpl 1 " + std::to_string(N) + "\r\nss1.makestates(t=smoothse) lse\r\n"),
          "makestates");
    // The steady-state smoothed variance of a local level, h q / sqrt(q^2 +
    // 4 q h), is 0.1562 at h = 1, q = 0.1 (SE 0.395).
    const auto* lse = static_cast<const series*>(currentWorkfile()->findObject("LSE", 0, false));
    check(lse != nullptr && std::fabs(lse->values()[N / 2] - 0.395) < 0.02, "smoothed SE");
    for (auto _ : state) check(runLines("ss1.makestates(t=smoothse) lse\r\n"), "makestates");
    state.SetLabel("goal < 350 ms");
}
BENCHMARK(BM_MakeStatesSmoothSe)->Unit(benchmark::kMillisecond);

void BM_Forecast100(benchmark::State& state) {
    startQuietEngine();
    makeEstimatedLevel();
    const std::string line = "smpl " + std::to_string(N + 1) + " " + std::to_string(N + 100) +
                             "\r\nss1.forecast(m=d) @signal yf @signalse yfse\r\n";
    check(runLines(line), "forecast");
    // A random walk's forecast is flat, its variance grows by q a step.
    const auto* yf = static_cast<const series*>(currentWorkfile()->findObject("YF", 0, false));
    const auto* se = static_cast<const series*>(currentWorkfile()->findObject("YFSE", 0, false));
    check(yf != nullptr && se != nullptr, "outputs");
    check(yf->values()[N] == yf->values()[N + 99], "flat forecast");
    const double grown = se->values()[N + 99] * se->values()[N + 99] -
                         se->values()[N] * se->values()[N];
    check(std::fabs(grown / 99 - 0.1) < 0.01, "variance growth");
    for (auto _ : state) check(runLines(line), "forecast");
    state.SetLabel("goal < 350 ms");
}
BENCHMARK(BM_Forecast100)->Unit(benchmark::kMillisecond);

} // namespace
