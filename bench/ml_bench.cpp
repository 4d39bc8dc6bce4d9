// ml_bench.cpp - maximum likelihood equations: a logit with a constant and 10 regressors and a
// Poisson count model with a constant and 4 regressors, each over 1,000,000 observations,
// through the estimation command's road (preparation, start values, iterations, statistics)
// and the output table.
//
// The data are fixed-seed uniform regressors with responses drawn from the
// model, so the coefficients are known; each estimate is checked once
// before timing. Goals: logit under 150 ms, Poisson under 80 ms.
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
};

// Regressors X1..Xk uniform on (-1, 1), a binary YB of the logit with
// coefficients 0.2 and then 0.3, -0.3, 0.3, ... and a count YC of the
// Poisson mean exp(0.5 + 0.1 (X1 - X2 + X3 - X4)).
void makeData(int k) {
    check(runLines("create u " + std::to_string(Observations) + "\r\n"), "workfile");
    Draws draw{41};
    std::vector<series*> x;
    for (int j = 1; j <= k; ++j)
        x.push_back(new series(vstring(("X" + std::to_string(j)).c_str()), 1, 1));
    auto* yb = new series(vstring("YB"), 1, 1);
    auto* yc = new series(vstring("YC"), 1, 1);
    for (int t = 0; t < Observations; ++t) {
        double xb = 0.2, mean = 0.5;
        for (int j = 0; j < k; ++j) {
            const double v = 2 * draw.next() - 1;
            x[static_cast<std::size_t>(j)]->values()[t] = v;
            xb += (j % 2 == 0 ? 0.3 : -0.3) * v;
            if (j < 4) mean += (j % 2 == 0 ? 0.1 : -0.1) * v;
        }
        yb->values()[t] = draw.next() < 1 / (1 + std::exp(-xb)) ? 1 : 0;
        mean = std::exp(mean);
        double u = draw.next(), term = std::exp(-mean), cumulative = term;
        int count = 0;
        while (u > cumulative && count < 100) {
            ++count;
            term *= mean / count;
            cumulative += term;
        }
        yc->values()[t] = count;
    }
}

std::string list(const char* dependent, int k) {
    std::string spec = std::string(dependent) + " C";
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

void BM_Logit(benchmark::State& state) {
    startQuietEngine();
    clearError();
    makeData(10);
    const std::string spec = list("YB", 10);
    {
        Equation eq;
        estimateAndTable(MethodCode::Logit, spec, eq);
        check(!errorPending() && eq.hasEstimates, "logit");
        check(std::fabs(eq.estimates->elements()[0] - 0.2) < 0.02, "constant");
        check(std::fabs(eq.estimates->elements()[1] - 0.3) < 0.02, "X1");
    }
    for (auto _ : state) {
        Equation eq;
        estimateAndTable(MethodCode::Logit, spec, eq);
    }
    check(!errorPending(), "last estimation");
    state.SetLabel("goal < 150 ms; statsmodels about 3.1 s");
    closeWorkfiles();
    clearError();
}

void BM_Poisson(benchmark::State& state) {
    startQuietEngine();
    clearError();
    makeData(4);
    const std::string spec = list("YC", 4);
    {
        Equation eq;
        estimateAndTable(MethodCode::CountPoisson, spec, eq);
        check(!errorPending() && eq.hasEstimates, "poisson");
        check(std::fabs(eq.estimates->elements()[0] - 0.5) < 0.02, "constant");
        check(std::fabs(eq.estimates->elements()[1] - 0.1) < 0.02, "X1");
    }
    for (auto _ : state) {
        Equation eq;
        estimateAndTable(MethodCode::CountPoisson, spec, eq);
    }
    check(!errorPending(), "last estimation");
    state.SetLabel("goal < 80 ms; statsmodels about 1.75 s");
    closeWorkfiles();
    clearError();
}

} // namespace

BENCHMARK(BM_Logit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Poisson)->Unit(benchmark::kMillisecond);
