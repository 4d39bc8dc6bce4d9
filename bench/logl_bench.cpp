// logl_bench.cpp - maximum likelihood of a user-written normal regression
// over 100,000 observations.
//
// The data: y = 1 + 0.5 x1 - 0.25 x2 + 2 x3 + e with e normal of variance
// 0.25, the regressors and the noise from fixed-seed normal draws
// (Box-Muller on a linear congruential generator). The likelihood object:
//   @logl ll
//   res = y - c(1) - c(2)*x1 - c(3)*x2 - c(4)*x3
//   ll = -0.5*(log(2 pi c(5)) + res^2/c(5))
// BM_LoglNumeric estimates it with numeric derivatives of the accurate kind,
// BM_LoglAnalytic adds @DERIV for every coefficient. Both start from the
// same values and run to the default convergence; the estimates are checked
// once before timing against the coefficients the data were made from.
// Goals: under 200 ms numeric, under 60 ms analytic.
#include "bench_check.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "statespace/logl_object.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr int Observations = 100000;

using benchsupport::check;

void makeData(int n) {
    check(runLines("create u " + std::to_string(n) + "\r\n"), "workfile");
    std::uint64_t seed = 2027;
    auto uniform = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (double(seed >> 11) + 0.5) / double(1ull << 53);
    };
    auto normal = [&] {
        return std::sqrt(-2 * std::log(uniform())) * std::cos(6.283185307179586 * uniform());
    };
    auto* x1 = new series(vstring("X1"), 1, 1);
    auto* x2 = new series(vstring("X2"), 1, 1);
    auto* x3 = new series(vstring("X3"), 1, 1);
    auto* y = new series(vstring("Y"), 1, 1);
    for (int t = 0; t < n; ++t) {
        const double a = normal(), b = normal(), c = normal();
        x1->values()[t] = a;
        x2->values()[t] = b;
        x3->values()[t] = c;
        y->values()[t] = 1.0 + 0.5 * a - 0.25 * b + 2.0 * c + 0.5 * normal();
    }
}

const char* const Statements =
    "logl ll1\r\n"
    "ll1.append @logl ll\r\n"
    "ll1.append res = y - c(1) - c(2)*x1 - c(3)*x2 - c(4)*x3\r\n"
    "ll1.append ll = -0.5*(log(6.283185307179586*c(5)) + res^2/c(5))\r\n";

const char* const Derivatives =
    "series d1 = 0\r\nseries d2 = 0\r\nseries d3 = 0\r\nseries d4 = 0\r\nseries d5 = 0\r\n"
    "ll1.append d1 = res/c(5)\r\n"
    "ll1.append d2 = res*x1/c(5)\r\n"
    "ll1.append d3 = res*x2/c(5)\r\n"
    "ll1.append d4 = res*x3/c(5)\r\n"
    "ll1.append d5 = -0.5/c(5) + 0.5*res^2/c(5)^2\r\n"
    "ll1.append @deriv c(1) d1 c(2) d2 c(3) d3 c(4) d4 c(5) d5\r\n";

const char* const Estimate = "param c(1) 0 c(2) 0 c(3) 0 c(4) 0 c(5) 1\r\nll1.ml\r\n";

void checkEstimates() {
    nobject* found = currentWorkfile()->findObject("LL1", 0, false);
    check(found != nullptr && found->typeCode() == TypeLogl, "logl object");
    const auto* ll = static_cast<const MLEobject*>(found);
    check(ll->estimated == 1 && ll->coefs != nullptr && ll->coefs->length() == 5, "estimates");
    const double* b = ll->coefs->elements();
    check(std::fabs(b[0] - 1.0) < 0.01 && std::fabs(b[1] - 0.5) < 0.01 &&
              std::fabs(b[2] + 0.25) < 0.01 && std::fabs(b[3] - 2.0) < 0.01 &&
              std::fabs(b[4] - 0.25) < 0.01,
          "coefficients");
}

void runBench(benchmark::State& state, bool analytic) {
    startQuietEngine();
    clearError();
    makeData(Observations);
    check(runLines(Statements), "declaration");
    if (analytic) check(runLines(Derivatives), "derivatives");
    check(runLines(Estimate), "estimation");
    checkEstimates();
    for (auto _ : state) check(runLines(Estimate), "ml");
    state.SetLabel(analytic ? "goal < 60 ms" : "goal < 200 ms");
    closeWorkfiles();
    clearError();
}

void BM_LoglNumeric(benchmark::State& state) { runBench(state, false); }
void BM_LoglAnalytic(benchmark::State& state) { runBench(state, true); }

} // namespace

BENCHMARK(BM_LoglNumeric)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoglAnalytic)->Unit(benchmark::kMillisecond);
