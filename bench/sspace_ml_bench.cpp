// sspace_ml_bench.cpp - maximum likelihood of a local level state space model at 10,000
// observations.
//
// The data: y = s + e, s a random walk with unit innovations and e noise of
// variance 4, from fixed-seed normal draws (Box-Muller on a linear
// congruential generator). The model:
//   @signal y = sv1 + [var = exp(c(1))]
//   @state sv1 = sv1(-1) + [var = exp(c(2))]
// with the diffuse initial state. The estimates are checked once before
// timing against the variances the data were made from.
//
// BM_SspaceMl times `ss1.ml` through the command language: the handler, the
// analysis, the filter runs of the optimiser and of its numeric per-
// observation derivatives (accurate kind), the stored results. The goal is
// at most 100 ms.
#include "bench_check.h"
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

constexpr int Observations = 10000;

using benchsupport::check;

void makeData(int n) {
    check(runLines("create u " + std::to_string(n) + "\r\n"), "workfile");
    std::uint64_t seed = 47;
    auto uniform = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (double(seed >> 11) + 0.5) / double(1ull << 53);
    };
    auto normal = [&] {
        return std::sqrt(-2 * std::log(uniform())) * std::cos(6.283185307179586 * uniform());
    };
    auto* y = new series(vstring("Y"), 1, 1);
    double s = 0.0;
    for (int t = 0; t < n; ++t) {
        s += normal();
        y->values()[t] = s + 2.0 * normal();
    }
}

void BM_SspaceMl(benchmark::State& state) {
    startQuietEngine();
    clearError();
    const int n = int(state.range(0));
    makeData(n);
    check(runLines("sspace ss1\r\n"
                   "ss1.append @signal y = sv1 + [var = exp(c(1))]\r\n"
                   "ss1.append @state sv1 = sv1(-1) + [var = exp(c(2))]\r\n"
                   "c(1) = 0\r\nc(2) = 0\r\nss1.ml\r\n"),
          "estimation");
    nobject* found = currentWorkfile()->findObject("SS1", 0, false);
    check(found != nullptr && found->typeCode() == TypeSspace, "sspace");
    const auto* ss = static_cast<const StateSpace*>(found);
    check(ss->coefs != nullptr, "estimates");
    const double* b = ss->coefs->elements();
    check(std::fabs(std::exp(b[0]) - 4.0) < 0.6 && std::fabs(std::exp(b[1]) - 1.0) < 0.3,
          "coefficients");
    for (auto _ : state)
        check(runLines("c(1) = 0\r\nc(2) = 0\r\nss1.ml\r\n"), "ml");
    state.SetLabel("goal <= 100 ms");
    closeWorkfiles();
    clearError();
}

} // namespace

BENCHMARK(BM_SspaceMl)->Arg(Observations)->Unit(benchmark::kMillisecond);
