// least_squares_bench.cpp - least squares of y on a constant and 10 regressors at 1,000,000
// observations, through the equation's estimation as the LS command runs it.
//
// The regressors are fixed-seed uniform draws on (-1, 1) and y is a known
// linear combination of them plus a small fixed-seed disturbance; the
// estimate is checked once before timing against the coefficients the
// data were made from. Each iteration is one whole estimation: the
// specification parse, the sample, the QR fold of the rows, the residual
// series, the summary statistics and the covariance.
#include "bench_check.h"
#include "command/startup.h"
#include "core/pending_error.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int Regressors = 10;

using benchsupport::check;

void BM_LeastSquares(benchmark::State& state) {
    static const bool installed = (installEngineServices(), true);
    (void)installed;
    clearError();
    const int n = int(state.range(0));
    auto* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    check(wf->create(FreqUndated, vstring("1"), vstring(std::to_string(n).c_str())) == 1,
          "workfile");
    std::uint64_t seed = 2024;
    auto draw = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return double(seed >> 11) / double(1ull << 53) * 2 - 1;
    };
    std::string spec = "Y C";
    std::vector<series*> xs;
    for (int k = 1; k <= Regressors; ++k) {
        const std::string name = "X" + std::to_string(k);
        auto* s = new series(vstring(name.c_str()), 1, 1);
        for (int t = 0; t < n; ++t)
            s->values()[t] = draw();
        xs.push_back(s);
        spec += " " + name;
    }
    auto* y = new series(vstring("Y"), 1, 1);
    for (int t = 0; t < n; ++t) {
        double v = 1.0 + 0.001 * draw();
        for (int k = 0; k < Regressors; ++k)
            v += (k + 1) * xs[static_cast<std::size_t>(k)]->values()[t];
        y->values()[t] = v;
    }
    Equation eq;
    const vstring specification(spec.c_str());
    eq.setSpecificationAndEstimate(MethodCode::LeastSquares, specification, nullptr, nullptr,
                                   nullptr, nullptr);
    check(!errorPending() && eq.hasEstimates == 1, "estimation");
    check(std::fabs(eq.estimates->elements()[0] - 1.0) < 1e-5, "constant");
    for (int k = 1; k <= Regressors; ++k)
        check(std::fabs(eq.estimates->elements()[k] - k) < 1e-5, "slope");
    check(eq.estimates->statistics->value(Stat::Observations) == n, "observations");

    for (auto _ : state) {
        eq.setSpecificationAndEstimate(MethodCode::LeastSquares, specification, nullptr, nullptr,
                                       nullptr, nullptr);
        benchmark::DoNotOptimize(eq.estimates);
    }
    check(!errorPending(), "last estimation");
    state.counters["n"] = n;
    eq.clearAll();
    WorkfileList::forget(wf);
    delete wf;
    clearError();
}

} // namespace

BENCHMARK(BM_LeastSquares)->Arg(1000000)->Unit(benchmark::kMillisecond);
