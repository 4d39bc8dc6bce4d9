// expression_bench.cpp - lines per second for scalar expression lines.
//
// One program of N lines, each an assignment to a number program variable
// (scanned, substituted, parsed into a tree and evaluated by the line
// runner), is run repeatedly; the figure is program lines per second. The
// echo of each line is off (as with "Verbose Programs" off) and the window
// layer writes to nowhere, so the run measures the language, not output.
#include "command/command_interpreter.h"
#include "command/program_runner.h"
#include "core/pending_error.h"
#include "command/startup.h"
#include "ui/headless_ui.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string>

namespace {

constexpr int N = 10000; // lines of the program

class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
};

std::string programText() {
    std::string text = "!x = 0\r\n";
    for (int i = 1; i < N; ++i)
        text += "!x = !x + 2 * 3 - 4 / 8 ^ 1\r\n";
    return text;
}

void BM_ScalarExpressionLines(benchmark::State& state) {
    static const bool started = [] {
        setenv("QUARIX_HOME", "/tmp/quarix-bench-home", 0);
        startEngine(nullptr);
        return true;
    }();
    (void)started;
    static NullBuffer nothing;
    static std::ostream quiet(&nothing);
    ui::headless().setOutput(&quiet);
    verboseProgramsFlag = 0;
    const std::string text = programText();
    Program program;
    program.setText(text.c_str(), static_cast<int>(text.size()));
    // Checked once before timing: the run must end without an error.
    if (program.run(vstring(""))) {
        state.SkipWithError("the program stopped with an error");
        return;
    }
    for (auto _ : state) {
        program.setText(text.c_str(), static_cast<int>(text.size()));
        benchmark::DoNotOptimize(program.run(vstring("")));
    }
    state.SetItemsProcessed(state.iterations() * N);
    state.SetLabel("lines, N = " + std::to_string(N));
}

} // namespace

BENCHMARK(BM_ScalarExpressionLines)->Unit(benchmark::kMillisecond);
