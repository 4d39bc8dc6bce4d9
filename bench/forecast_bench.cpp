// forecast_bench.cpp - FORECAST with standard errors of a least-squares equation at 10,000
// observations.
//
// y = 1 + 2x + a small fixed-seed disturbance, x fixed-seed uniform on
// (-1, 1); `ls y c x` is estimated once, and one forecast is checked
// against its closed form (b1 + b2 x, and sqrt(s^2 + x'Vx) from the
// estimates) before timing. BM_EquationForecast times `eq.forecast` (the
// forecast handler: compile, sample, forecast, standard errors, RESID, the
// values outside the sample); the goal is at most 2 ms.
#include "bench_check.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "numeric/matrix.h"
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

series* seriesNamed(const char* name) {
    return dynamic_cast<series*>(currentWorkfile()->findObject(name, 0, false));
}

void BM_EquationForecast(benchmark::State& state) {
    startQuietEngine();
    clearError();
    const int n = int(state.range(0));
    check(runLines("create u " + std::to_string(n) + "\r\n"), "workfile");
    std::uint64_t seed = 2026;
    auto draw = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return double(seed >> 11) / double(1ull << 53) * 2 - 1;
    };
    auto* x = new series(vstring("X"), 1, 1);
    auto* y = new series(vstring("Y"), 1, 1);
    for (int t = 0; t < n; ++t) {
        x->values()[t] = draw();
        y->values()[t] = 1.0 + 2.0 * x->values()[t] + 0.1 * draw();
    }
    check(runLines("equation eq1.ls y c x\r\n"), "estimation");
    auto* eq = dynamic_cast<Equation*>(currentWorkfile()->findObject("EQ1", 0, false));
    check(eq != nullptr && eq->hasEstimates == 1, "estimates");
    const vstring options[CommandOptionCount];
    const vstring names("YF SE");
    eq->forecast(150, options, names);
    check(!errorPending(), "forecast");
    // The closed form at a few observations.
    const double b1 = eq->estimates->elements()[0], b2 = eq->estimates->elements()[1];
    const TriangularMatrix& v = *eq->estimates->covariance;
    const double s = eq->estimates->statistics->value(Stat::StdError);
    for (int t : {0, n / 2, n - 1}) {
        const double xt = x->values()[t];
        const double se = std::sqrt(s * s + *v.cellAddress(0, 0) + 2 * xt * *v.cellAddress(0, 1) +
                                    xt * xt * *v.cellAddress(1, 1));
        check(std::fabs(seriesNamed("YF")->values()[t] - (b1 + b2 * xt)) < 1e-12, "forecast value");
        check(std::fabs(seriesNamed("SE")->values()[t] - se) < 1e-12, "standard error");
    }
    for (auto _ : state) {
        eq->forecast(150, options, names);
        benchmark::DoNotOptimize(seriesNamed("YF")->values());
    }
    check(!errorPending(), "last forecast");
    state.SetLabel("goal <= 2 ms");
    state.counters["n"] = n;
    closeWorkfiles();
    clearError();
}

} // namespace

BENCHMARK(BM_EquationForecast)->Arg(Observations)->Unit(benchmark::kMillisecond);
