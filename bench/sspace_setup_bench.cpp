// sspace_setup_bench.cpp - the set-up of a 20-state, 5-signal state space model: the parse
// of its specification, its analysis into the system matrices and the stationary initial
// state.
//
// Twenty AR(1) states whose transitions are coefficients, T(i, i) = C(i) and
// T(i, i-1) = 0.1, with unit variances, and five signals that each load on
// four states with variances EXP(C(21)) to EXP(C(25)). The timed loop parses
// the text into its lists and line table, analyses it (states, errors,
// signal dependents, the rules of every right side, L V L', coefficient and
// regressor lists), writes it into the system matrices, evaluates them at
// C(i) = 0.5 and solves the stationary state variance (a 400 x 400 system,
// about 21 million operations). Goal: under 20 ms.
#include "bench_check.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "statespace/ss_spec.h"
#include "statespace/sspace_analysis.h"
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
    std::string lines = "create u 1 100\r\n";
    for (int k = 0; k < Signals; ++k)
        lines += "series y" + std::to_string(k + 1) + " = nrnd\r\n";
    check(runLines(lines), "workfile");
    auto* c = static_cast<coefficient*>(currentWorkfile()->findObject("C", 0, false));
    check(c != nullptr && c->length() > States + Signals, "coefficients");
    for (int i = 0; i < States + Signals; ++i)
        c->elements()[i] = i < States ? 0.5 : 0;
    const std::string text = specification();
    StateSpace ss;
    ss.setText(text.c_str(), static_cast<std::uint32_t>(text.size()));
    for (auto _ : state) {
        SspaceAnalysis analysis(ss);
        analysis.analyse();
        check(pendingErrorCode() == 0 && ss.stateCount == States && ss.signalCount == Signals,
              "analysis");
        const std::unique_ptr<ss_spec> spec = analysis.makeSystem(0);
        check(spec != nullptr && spec->transition.cellKind(1, 1) == 3, "system");
        spec->prepareInitialState(1);
        check(pendingErrorCode() == 0 && spec->initialVariance.value(0, 0) > 1.333 &&
                  spec->initialVariance.value(0, 0) < 1.334,
              "steady state");
        benchmark::DoNotOptimize(spec->initialVariance.value(States - 1, States - 1));
    }
    closeWorkfiles();
}
BENCHMARK(BM_SspaceSetup)->Unit(benchmark::kMillisecond);

} // namespace
