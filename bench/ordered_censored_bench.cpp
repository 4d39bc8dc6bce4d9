// ordered_censored_bench.cpp - censored (tobit) and ordered probit equations over 1,000,000
// observations through the estimation command's road (preparation, start values, iterations,
// statistics) and the output table.
//
// The data are fixed-seed uniform regressors and normal errors; the tobit's
// latent dependent is 0.1 (X1 - X2 + ...) + e censored at 0, so about half
// the observations sit at the limit; the ordered dependent cuts the same
// latent value at -0.5 and 0.5. Each estimate is checked once before
// timing. Goal: the tobit with a constant and 10 regressors under 150 ms
// (the same with 5 regressors and the ordered probit are reported beside
// it).
#include "bench_check.h"
#include "core/pending_error.h"
#include "estimation/equation.h"
#include "estimation/estimation_output.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "table/dense_table.h"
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

constexpr int Observations = 1000000;

using benchsupport::check;

struct Draws {
    std::uint64_t seed;
    double next() {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (double(seed >> 11) + 0.5) / double(1ull << 53);
    }
    double normal() {
        const double u = next(), v = next();
        return std::sqrt(-2 * std::log(u)) * std::cos(6.283185307179586 * v);
    }
};

void makeData(int k) {
    check(runLines("create u " + std::to_string(Observations) + "\r\n"), "workfile");
    Draws draw{43};
    std::vector<series*> x;
    for (int j = 1; j <= k; ++j)
        x.push_back(new series(vstring(("X" + std::to_string(j)).c_str()), 1, 1));
    auto* yc = new series(vstring("YC"), 1, 1);
    auto* yo = new series(vstring("YO"), 1, 1);
    for (int t = 0; t < Observations; ++t) {
        double xb = 0.0;
        for (int j = 0; j < k; ++j) {
            const double v = 2 * draw.next() - 1;
            x[static_cast<std::size_t>(j)]->values()[t] = v;
            xb += (j % 2 == 0 ? 0.1 : -0.1) * v;
        }
        const double latent = xb + draw.normal();
        yc->values()[t] = latent > 0 ? latent : 0.0;
        yo->values()[t] = latent < -0.5 ? 1 : latent < 0.5 ? 2 : 3;
    }
}

std::string list(const char* dependent, int k, bool constant) {
    std::string spec = std::string(dependent) + (constant ? " C" : "");
    for (int j = 1; j <= k; ++j)
        spec += " X" + std::to_string(j);
    return spec;
}

void estimateAndTable(int method, const std::string& spec, Equation& eq) {
    vstring options[EquationOptionCount];
    eq.setSpecificationAndEstimate(method, vstring(spec.c_str()), options, nullptr, nullptr,
                                   nullptr);
    int row = 0;
    std::unique_ptr<DenseTable> table(buildEstimationOutputTable(eq, nullptr, row));
    benchmark::DoNotOptimize(table.get());
}

void run(benchmark::State& state, int method, int k, bool constant, const char* dependent,
         const char* label) {
    startQuietEngine();
    clearError();
    makeData(k);
    const std::string spec = list(dependent, k, constant);
    {
        Equation eq;
        estimateAndTable(method, spec, eq);
        check(!errorPending() && eq.hasEstimates, "estimation");
        const int first = constant ? 1 : 0;
        check(std::fabs(eq.estimates->elements()[first] - 0.1) < 0.01, "X1");
    }
    for (auto _ : state) {
        Equation eq;
        estimateAndTable(method, spec, eq);
    }
    check(!errorPending(), "last estimation");
    state.SetLabel(label);
    closeWorkfiles();
    clearError();
}

void BM_Tobit10(benchmark::State& state) {
    run(state, MethodCode::CensoredNormal, 10, true, "YC", "goal < 150 ms");
}

void BM_Tobit5(benchmark::State& state) {
    run(state, MethodCode::CensoredNormal, 5, true, "YC", "5 regressors");
}

void BM_OrderedProbit5(benchmark::State& state) {
    run(state, MethodCode::OrderedProbit, 5, false, "YO", "5 regressors, 3 categories");
}

} // namespace

BENCHMARK(BM_Tobit10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tobit5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderedProbit5)->Unit(benchmark::kMillisecond);
