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
#include "bench_check.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "statespace/kalman_filter.h"
#include "statespace/kalman_smoother.h"
#include "statespace/ss_spec.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

using benchsupport::check;

constexpr int N = 1000000;

struct Draws {
    std::uint64_t state = 20261229;
    double uniform() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (double(state >> 11) + 0.5) / 9007199254740992.0;
    }
    double normal() {
        const double u = uniform(), v = uniform();
        return std::sqrt(-2 * std::log(u)) * std::cos(6.283185307179586 * v);
    }
};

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
    Draws draws;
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

} // namespace
