// expression_bench.cpp - scalar expression lines, and series generation from a formula.
//
// The series benchmark generates
// Y = 1 + 0.5*X1 - 0.25*X2 + LOG(ABS(X3)+1) + X4^2 + X5 over N = 1,000,000
// and 4,000,000 observations through the compiled expression (column
// evaluator on every core, result written into the series), beside a
// hand-written C++ loop over the same arrays on one thread; both report
// wall-clock time and items per second. BM_SeriesCommand runs the line
// "series y = 1 + 0.5*x1 - 0.25*x2 + log(abs(x3)+1) + x4^2 + e" as a program
// over 1,000,000 observations (scanned, compiled and evaluated each time):
// the goal is at most 3 ms, printed beside the figure as goal_ms.
// BM_SeriesCommandFreshNoise runs the same line with fresh noise in place of
// E ("... + x4^2 + nrnd") at 10^4, 10^5 and 10^6 observations: the draws
// are made ahead of the columns although LOG may fail before them (goal:
// no slower than numpy's x-formula plus standard_normal; compare with
// `python3 -c` in your own run). Each answer is checked once against the
// hand loop (and the generator's stream) before timing.
//
// One program of N lines, each an assignment to a number program variable
// (scanned, substituted, parsed into a tree and evaluated by the line
// runner), is run repeatedly; the figure is program lines per second. The
// echo of each line is off (as with "Verbose Programs" off) and the window
// layer writes to nowhere, so the run measures the language, not output.
#include "command/command_interpreter.h"
#include "command/program_runner.h"
#include "command/startup.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "expr/compiled_code.h"
#include "expr/expression_compiler.h"
#include "expr/series_generation.h"
#include "numeric/random.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>
#include <vector>

namespace {

constexpr int N = 10000; // lines of the program

std::string programText() {
    std::string text = "!x = 0\r\n";
    for (int i = 1; i < N; ++i)
        text += "!x = !x + 2 * 3 - 4 / 8 ^ 1\r\n";
    return text;
}

void BM_ScalarExpressionLines(benchmark::State& state) {
    startQuietEngine();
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

namespace {

const char* const Formula = "Y = 1 + 0.5*X1 - 0.25*X2 + LOG(ABS(X3)+1) + X4^2 + X5";

// An undated workfile of n observations with X1..X4 and X5 (or E) drawn with
// a fixed seed.
struct SeriesFixture {
    explicit SeriesFixture(int n, const char* fifth = "X5") {
        startQuietEngine();
        wf = new workfile;
        WorkfileList::add(wf, nullptr);
        setCurrentWorkfile(wf);
        wf->create(FreqUndated, vstring("1"), vstring(std::to_string(n).c_str()));
        std::mt19937_64 random(12345);
        std::normal_distribution<double> normal;
        for (int k = 1; k <= 5; ++k) {
            const std::string name = k < 5 ? "X" + std::to_string(k) : fifth;
            auto* s = new series(vstring(name.c_str()), 1, 1);
            for (int t = 0; t < n; ++t)
                s->values()[t] = normal(random);
            x[k - 1] = s->values();
        }
        this->n = n;
    }
    ~SeriesFixture() {
        WorkfileList::forget(wf);
        delete wf;
    }
    workfile* wf = nullptr;
    double* x[5] = {};
    int n = 0;
};

void handLoop(const SeriesFixture& f, double* y) {
    const double *x1 = f.x[0], *x2 = f.x[1], *x3 = f.x[2], *x4 = f.x[3], *x5 = f.x[4];
    for (int t = 0; t < f.n; ++t)
        y[t] =
            1 + 0.5 * x1[t] - 0.25 * x2[t] + std::log(std::fabs(x3[t]) + 1) + x4[t] * x4[t] + x5[t];
}

// The generated series against the hand loop; false (the benchmark skipped)
// when they differ.
bool matchesHandLoop(benchmark::State& state, const SeriesFixture& f) {
    std::vector<double> expected(static_cast<std::size_t>(f.n));
    handLoop(f, expected.data());
    const auto* y = static_cast<series*>(f.wf->findObject("Y", 0, false));
    if (y == nullptr) {
        state.SkipWithError("no series Y");
        return false;
    }
    for (int t = 0; t < f.n; ++t)
        if (std::fabs(y->values()[t] - expected[static_cast<std::size_t>(t)]) >
            1e-12 * (1 + std::fabs(expected[static_cast<std::size_t>(t)]))) {
            state.SkipWithError("the generated series differs from the hand loop");
            return false;
        }
    return true;
}

void BM_GenerateSeries(benchmark::State& state) {
    SeriesFixture f(static_cast<int>(state.range(0)));
    RPNequation eq;
    parseAndCompile(eq, vstring(Formula), CompileFlag::SeriesAssignment);
    if (errorPending()) {
        state.SkipWithError("the formula did not compile");
        return;
    }
    assignOverSample(eq, *f.wf->currentSample(), 0);
    if (!matchesHandLoop(state, f)) return;
    const double* y = static_cast<series*>(f.wf->findObject("Y", 0, false))->values();
    for (auto _ : state) {
        assignOverSample(eq, *f.wf->currentSample(), 0);
        benchmark::DoNotOptimize(y[0]);
    }
    state.SetItemsProcessed(state.iterations() * f.n);
    state.SetLabel("compiled formula into series Y");
}

void BM_SeriesCommand(benchmark::State& state) {
    SeriesFixture f(static_cast<int>(state.range(0)), "E");
    const std::string text = "series y = 1 + 0.5*x1 - 0.25*x2 + log(abs(x3)+1) + x4^2 + e\r\n";
    Program program;
    program.setText(text.c_str(), static_cast<int>(text.size()));
    if (program.run(vstring("")) || errorPending()) {
        state.SkipWithError("the program stopped with an error");
        return;
    }
    if (!matchesHandLoop(state, f)) return;
    for (auto _ : state) {
        program.setText(text.c_str(), static_cast<int>(text.size()));
        benchmark::DoNotOptimize(program.run(vstring("")));
    }
    state.SetItemsProcessed(state.iterations() * f.n);
    state.counters["goal_ms"] = 3.0;
    state.SetLabel("series command through the language, goal <= 3 ms");
}

void BM_SeriesCommandFreshNoise(benchmark::State& state) {
    SeriesFixture f(static_cast<int>(state.range(0)), "E");
    const std::string text = "series y = 1 + 0.5*x1 - 0.25*x2 + log(abs(x3)+1) + x4^2 + nrnd\r\n";
    const std::string seeded = "rndseed 5\r\n" + text;
    Program program;
    program.setText(seeded.c_str(), static_cast<int>(seeded.size()));
    if (program.run(vstring("")) || errorPending()) {
        state.SkipWithError("the program stopped with an error");
        return;
    }
    // Y less the formula is the stream of normal draws of the seed.
    std::vector<double> fixed(static_cast<std::size_t>(f.n));
    for (int k = 0; k < f.n; ++k)
        f.x[4][k] = 0;
    handLoop(f, fixed.data());
    selectRandomGenerator(RandomGenerator::Knuth);
    seedRandom(5);
    const double* y = static_cast<series*>(f.wf->findObject("Y", 0, false))->values();
    for (int t = 0; t < f.n; ++t)
        if (std::fabs(y[t] - fixed[static_cast<std::size_t>(t)] - drawStandardNormal()) > 1e-9) {
            state.SkipWithError("the noise is not the seed's stream of draws");
            return;
        }
    for (auto _ : state) {
        program.setText(text.c_str(), static_cast<int>(text.size()));
        benchmark::DoNotOptimize(program.run(vstring("")));
    }
    state.SetItemsProcessed(state.iterations() * f.n);
    state.SetLabel("series command with fresh noise");
}

void BM_HandWrittenLoop(benchmark::State& state) {
    SeriesFixture f(static_cast<int>(state.range(0)));
    std::vector<double> y(static_cast<std::size_t>(f.n));
    for (auto _ : state) {
        handLoop(f, y.data());
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * f.n);
    state.SetLabel("hand-written C++ loop");
}

} // namespace

BENCHMARK(BM_GenerateSeries)
    ->Arg(1000000)
    ->Arg(4000000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeriesCommand)->Arg(10000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeriesCommandFreshNoise)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandWrittenLoop)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);
