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
// NEXT line). The goal for x = x + 1 is the best peer's time or less: R
// runs `x <- x + 1` ten million times in a top-level for loop at 56-60 M
// passes a second. When `Rscript` is installed, that loop is timed inside
// R once per run (the median of five loops, R's start-up excluded) and the
// scalar object's figure has beside it peer_passes_per_s and x_peer (our
// time over R's; the goal is 1 or less); without R both are 0. The echo of
// each line is off (as with "Verbose Programs" off) and the window layer
// writes to nowhere; no line needs substitution, so each is compiled once
// and kept. The answer of each program is checked once before timing.
#include "bench_check.h"
#include "command/program_runner.h"
#include "numeric/scalar.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// R's passes a second for the loop of x <- x + 1, timed inside R: 0 when R
// is not there.
double peerPassesPerSecond() {
    static const double rate = [] {
        constexpr const char* command =
            "Rscript -e 't <- numeric(5); for (k in 1:5) { x <- 0; "
            "t[k] <- system.time(for (i in 1:1e7) x <- x + 1)[[\"elapsed\"]] }; "
            "cat(median(t))' 2>/dev/null";
        std::FILE* pipe = ::popen(command, "r");
        if (pipe == nullptr) return 0.0;
        char text[64] = {};
        const std::size_t got = std::fread(text, 1, sizeof text - 1, pipe);
        text[got] = '\0';
        const double seconds = std::strtod(text, nullptr);
        if (::pclose(pipe) != 0 || !(seconds > 0)) return 0.0;
        return 1e7 / seconds;
    }();
    return rate;
}

std::string programText(const LoopForm& form) {
    std::string text = "create u 1 10\r\n";
    text += form.setup;
    text += "for !i = 1 to " + std::to_string(Passes) + "\r\n";
    text += form.body;
    text += "next\r\n";
    text += form.after;
    return text;
}

void runLoop(benchmark::State& state, const LoopForm& form, bool againstPeer = false) {
    startQuietEngine();
    const std::string text = programText(form);
    Program program;
    program.setText(text.data(), static_cast<int>(text.size()));
    benchsupport::check(!program.run(vstring("")), "the program ran without an error");
    const double answer = form.after[0] != '\0' ? scalarValue("Y") : seriesValue("S", 2);
    benchsupport::check(answer == form.answer, "the loop left its answer");
    closeWorkfiles();
    double timed = 0; // seconds of the timed runs, for x_peer
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(program.run(vstring("")));
        timed += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        closeWorkfiles();
        state.ResumeTiming();
    }
    state.counters["passes_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * Passes, benchmark::Counter::kIsRate);
    if (!againstPeer) return;
    const double peer = peerPassesPerSecond();
    state.counters["peer_passes_per_s"] = peer;
    // Our time over R's: R's rate over ours.
    const double ours = timed > 0 ? static_cast<double>(state.iterations()) * Passes / timed : 0.0;
    state.counters["x_peer"] = peer > 0 && ours > 0 ? peer / ours : 0.0;
    state.SetLabel("goal x_peer <= 1 (R's time or less)");
}

void BM_LoopScalarObject(benchmark::State& state) {
    runLoop(state, ScalarObject, true);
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
