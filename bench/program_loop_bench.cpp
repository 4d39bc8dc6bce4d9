// program_loop_bench.cpp - a program loop of a million passes through the line runner.
//
// The program is
//   create a 1990 1991
//   scalar sc = 0
//   !x = 0
//   for !i = 1 to 1000000
//     sc = !i * 2      (an assignment to a scalar object of the workfile)
//     !x = !x + 1      (an update of a number program variable)
//   next
// Its loop runs 3 lines a pass (the two body lines and NEXT), so 3,000,001
// loop lines with the FOR line; the figure is loop lines per second. The
// body's lines are compiled once and kept; no line needs substitution. The
// echo of each line is off (as with "Verbose Programs" off) and the window
// layer writes to nowhere. The answer (sc = 2,000,000) is checked once
// before timing.
#include "command/program_runner.h"
#include "command/startup.h"
#include "core/session.h"
#include "numeric/scalar.h"
#include "ui/headless_ui.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string>

namespace {

constexpr int Passes = 1000000;
constexpr int LoopLines = 3 * Passes + 1;

const char ProgramText[] = "create a 1990 1991\r\nscalar sc = 0\r\n!x = 0\r\n"
                           "for !i = 1 to 1000000\r\n  sc = !i * 2\r\n  !x = !x + 1\r\nnext\r\n";

void closeWorkfiles() {
    while (WorkfileList::count() > 0)
        delete WorkfileList::at(0);
    setCurrentWorkfile(nullptr);
}

void BM_ProgramLoop(benchmark::State& state) {
    startQuietEngine();
    Program program;
    program.setText(ProgramText, static_cast<int>(sizeof ProgramText - 1));
    if (program.run(vstring(""))) {
        state.SkipWithError("the program stopped with an error");
        return;
    }
    workfile* wf = currentWorkfile();
    nobject* sc = wf ? wf->findObject("SC", 0, false) : nullptr;
    if (sc == nullptr || sc->typeCode() != TypeScalar ||
        static_cast<Scalar*>(sc)->value != 2.0 * Passes) {
        state.SkipWithError("the loop did not leave SC = 2000000");
        return;
    }
    closeWorkfiles();
    for (auto _ : state) {
        benchmark::DoNotOptimize(program.run(vstring("")));
        state.PauseTiming();
        closeWorkfiles();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(LoopLines));
    state.SetLabel("loop lines, 1,000,000 passes");
}

} // namespace

BENCHMARK(BM_ProgramLoop)->Unit(benchmark::kMillisecond);
