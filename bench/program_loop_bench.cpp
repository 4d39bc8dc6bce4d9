// program_loop_bench.cpp - program loops of a million passes through the line runner.
//
// Each program is
//   create u 1 10
//   (the declarations the body needs)
//   for !i = 1 to 1000000
//     (the body)
//   next
// with one of these bodies:
//   ScalarObject      x = x + 1          (a scalar object of the workfile)
//   ProgramVariable   !x = !x + 1        (a number program variable)
//   SeriesObservation s(3) = s(3) + 1    (one observation of a series)
//   TwoLines          sc = !i * 2 and !x = !x + 1
// The figure is passes of the loop per second (a pass is the body and the
// NEXT line), printed beside the goal of 15 M passes a second for x = x + 1
// (the best peer measured runs that loop at 28 M; another run of the same
// peer on a quiet machine gave 59.7 M, the figure to match). The echo of each line is off (as
// with "Verbose Programs" off) and the window layer writes to nowhere; no
// line needs substitution, so each is compiled once and kept. The answer of
// each program is checked once before timing.
#include "bench_check.h"
#include "command/program_runner.h"
#include "numeric/scalar.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

constexpr int Passes = 1000000;

double scalarValue(const char* name) {
    workfile* wf = currentWorkfile();
    nobject* found = wf ? wf->findObject(name, 0, false) : nullptr;
    benchsupport::check(found != nullptr && found->typeCode() == TypeScalar, name);
    return static_cast<Scalar*>(found)->value;
}

double seriesValue(const char* name, int observation) {
    workfile* wf = currentWorkfile();
    nobject* found = wf ? wf->findObject(name, 0, false) : nullptr;
    benchsupport::check(found != nullptr && found->typeCode() == TypeSeries, name);
    return static_cast<series*>(found)->values()[observation];
}

struct LoopForm {
    const char* setup; // the lines before the loop
    const char* body;  // the loop's body
    const char* after; // lines after the loop that leave the answer in scalar Y
    double answer;     // what the answer must be
};

const LoopForm ScalarObject{"scalar x = 0\r\n", "  x = x + 1\r\n", "scalar y = x\r\n", Passes};
const LoopForm ProgramVariable{"!x = 0\r\n", "  !x = !x + 1\r\n", "scalar y = !x\r\n", Passes};
const LoopForm SeriesObservation{"series s = 0\r\n", "  s(3) = s(3) + 1\r\n", "", Passes};
const LoopForm TwoLines{"scalar sc = 0\r\n!x = 0\r\n", "  sc = !i * 2\r\n  !x = !x + 1\r\n",
                        "scalar y = sc + !x\r\n", 3.0 * Passes};

std::string programText(const LoopForm& form) {
    std::string text = "create u 1 10\r\n";
    text += form.setup;
    text += "for !i = 1 to " + std::to_string(Passes) + "\r\n";
    text += form.body;
    text += "next\r\n";
    text += form.after;
    return text;
}

void runLoop(benchmark::State& state, const LoopForm& form) {
    startQuietEngine();
    const std::string text = programText(form);
    Program program;
    program.setText(text.data(), static_cast<int>(text.size()));
    benchsupport::check(!program.run(vstring("")), "the program ran without an error");
    const double answer = form.after[0] != '\0' ? scalarValue("Y") : seriesValue("S", 2);
    benchsupport::check(answer == form.answer, "the loop left its answer");
    closeWorkfiles();
    for (auto _ : state) {
        benchmark::DoNotOptimize(program.run(vstring("")));
        state.PauseTiming();
        closeWorkfiles();
        state.ResumeTiming();
    }
    state.counters["passes_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * Passes, benchmark::Counter::kIsRate);
    state.SetLabel("goal >= 15M passes/s for x = x + 1 (best peer 28M)");
}

void BM_LoopScalarObject(benchmark::State& state) {
    runLoop(state, ScalarObject);
}
void BM_LoopProgramVariable(benchmark::State& state) {
    runLoop(state, ProgramVariable);
}
void BM_LoopSeriesObservation(benchmark::State& state) {
    runLoop(state, SeriesObservation);
}
void BM_LoopTwoLines(benchmark::State& state) {
    runLoop(state, TwoLines);
}

} // namespace

BENCHMARK(BM_LoopScalarObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopProgramVariable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopSeriesObservation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopTwoLines)->Unit(benchmark::kMillisecond);
