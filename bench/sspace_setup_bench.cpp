// sspace_setup_bench.cpp - the set-up of a 20-state, 5-signal state space model: the parse
// of its specification and the system matrices with the stationary initial state.
//
// Twenty AR(1) states whose transitions are coefficients, T(i, i) = C(i) and
// T(i, i-1) = 0.1, with unit variances, and five signals that each load on
// four states. The timed loop parses the text into its lists and line table,
// builds the system matrices at C(i) = 0.5 and solves the stationary state
// variance (a 400 x 400 system, about 21 million operations). Goal: under
// 20 ms. The analysis of the equations into the matrices is not part of the
// figure yet (it fills T, d and Q here directly).
#include "bench_check.h"
#include "core/pending_error.h"
#include "statespace/ss_spec.h"
#include "statespace/state_space.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int States = 20;
constexpr int Signals = 5;

using benchsupport::check;

std::string specification() {
    std::string text;
    for (int i = 0; i < States; ++i) {
        const std::string s = "SV" + std::to_string(i + 1);
        text += "@state " + s + " = c(" + std::to_string(i + 1) + ")*" + s + "(-1)";
        if (i > 0) text += " + 0.1*SV" + std::to_string(i) + "(-1)";
        text += " + [var = 1]\r\n";
    }
    for (int k = 0; k < Signals; ++k) {
        text += "@signal y" + std::to_string(k + 1) + " = ";
        for (int j = 0; j < 4; ++j)
            text += (j > 0 ? " + sv" : "sv") + std::to_string(4 * k + j + 1);
        text += " + [var = exp(c(" + std::to_string(States + k + 1) + "))]\r\n";
    }
    return text;
}

void BM_SspaceSetup(benchmark::State& state) {
    startQuietEngine();
    const std::string text = specification();
    StateSpace ss;
    ss.setText(text.c_str(), static_cast<std::uint32_t>(text.size()));
    for (auto _ : state) {
        ss.parseSpecification();
        check(pendingErrorCode() == 0 && ss.stateCount == States && ss.signalCount == Signals,
              "parse");
        ss_spec spec(ss.stateCount, ss.signalCount);
        for (int i = 0; i < States; ++i) {
            spec.transition.setCellValue(0.5, i, i);
            if (i > 0) spec.transition.setCellValue(0.1, i, i - 1);
            spec.stateVariance.setCellValue(1, i, i);
        }
        for (int k = 0; k < Signals; ++k) {
            for (int j = 0; j < 4; ++j)
                spec.signalLoading.setCellValue(1, k, 4 * k + j);
            spec.signalVariance.setCellValue(1, k, k);
        }
        spec.finishSetUp();
        spec.prepareInitialState(1);
        check(pendingErrorCode() == 0 && spec.initialVariance.value(0, 0) > 1.3, "steady state");
        benchmark::DoNotOptimize(spec.initialVariance.value(States - 1, States - 1));
    }
}
BENCHMARK(BM_SspaceSetup)->Unit(benchmark::kMillisecond);

} // namespace
