// program_costs_bench.cpp - how a program's run grows with its size: deep
// nesting, many string variables, a deep local recursion.
//
// Each kind of program is run at four sizes, the largest its goal's:
//   Nesting     N nested IF blocks around one assignment (N = 100,000)
//   Strings     N lines each setting a string variable of its own (100,000)
//   Recursion   a local subroutine that makes a series and calls itself
//               N deep (10,000)
// A line is fitted (least squares) to the times of the three smaller sizes;
// the figure is the time at the largest size over the fit's value there,
// with the goal of at most 2 (a cost that grows as the square of the size
// gives about 4). Each size is timed as the fastest of the iterations. The
// programs run quietly (no echo), and each is checked once before timing:
// it ends without an error and leaves the answer it should.
#include "bench_check.h"
#include "numeric/scalar.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <string>

namespace {

std::string nestingProgram(int n) {
    std::string text = "create u 1 10\r\n!x = 0\r\n";
    for (int k = 0; k < n; ++k)
        text += "if 1 then\r\n";
    text += "!x = !x + 1\r\n";
    for (int k = 0; k < n; ++k)
        text += "endif\r\n";
    return text + "scalar y = !x\r\n";
}

std::string stringsProgram(int n) {
    std::string text = "create u 1 10\r\n";
    for (int k = 0; k < n; ++k)
        text += "%s" + std::to_string(k) + " = \"v" + std::to_string(k) + "\"\r\n";
    // The first and the last variable are still there, as they were set.
    return text + "scalar y = @length(%s0) + @length(%s" + std::to_string(n - 1) + ")\r\n";
}

std::string recursionProgram(int n) {
    return "create u 1 10\r\n"
           "subroutine local down(scalar !k)\r\n"
           "  series t = !k\r\n"
           "  if !k > 1 then\r\n"
           "    call down(!k - 1)\r\n"
           "  endif\r\n"
           "endsub\r\n"
           "call down(" +
           std::to_string(n) + ")\r\nscalar y = @isobject(\"t\")\r\n";
}

struct CostForm {
    std::string (*program)(int);
    std::array<int, 4> sizes;
    double (*answer)(int); // the value Y must hold at size n
};

double nestingAnswer(int) {
    return 1;
}
double stringsAnswer(int n) {
    return 2.0 + static_cast<double>(std::to_string(0).size() + std::to_string(n - 1).size());
}
double recursionAnswer(int) {
    return 0; // every local series went with its call
}

const CostForm Nesting{nestingProgram, {12500, 25000, 50000, 100000}, nestingAnswer};
const CostForm Strings{stringsProgram, {12500, 25000, 50000, 100000}, stringsAnswer};
const CostForm Recursion{recursionProgram, {1250, 2500, 5000, 10000}, recursionAnswer};

double scalarY() {
    workfile* wf = currentWorkfile();
    nobject* found = wf ? wf->findObject("Y", 0, false) : nullptr;
    benchsupport::check(found != nullptr && found->typeCode() == TypeScalar, "scalar Y");
    return static_cast<Scalar*>(found)->value;
}

void runCost(benchmark::State& state, const CostForm& form) {
    startQuietEngine();
    std::array<std::string, 4> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = form.program(form.sizes[i]);
        benchsupport::check(runLines(texts[i]), "the program ran without an error");
        benchsupport::check(scalarY() == form.answer(form.sizes[i]), "the program left its answer");
        closeWorkfiles();
    }
    std::array<double, 4> best;
    best.fill(std::numeric_limits<double>::infinity());
    for (auto _ : state) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(runLines(texts[i]));
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            best[i] = std::min(best[i], took.count());
            closeWorkfiles();
        }
    }
    // The least-squares line through the three smaller sizes.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const double x = form.sizes[i];
        sx += x;
        sy += best[i];
        sxx += x * x;
        sxy += x * best[i];
    }
    const double slope = (3 * sxy - sx * sy) / (3 * sxx - sx * sx);
    const double intercept = (sy - slope * sx) / 3;
    const double predicted = intercept + slope * form.sizes[3];
    for (std::size_t i = 0; i < texts.size(); ++i)
        state.counters["ms_at_" + std::to_string(form.sizes[i])] = best[i] * 1e3;
    state.counters["over_linear"] = best[3] / predicted;
    state.SetLabel("goal: time at N=" + std::to_string(form.sizes[3]) +
                   " <= 2x the linear fit of the smaller sizes");
}

void BM_CostNestedIf(benchmark::State& state) {
    runCost(state, Nesting);
}
void BM_CostStringVariables(benchmark::State& state) {
    runCost(state, Strings);
}
void BM_CostLocalRecursion(benchmark::State& state) {
    runCost(state, Recursion);
}

} // namespace

BENCHMARK(BM_CostNestedIf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CostStringVariables)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CostLocalRecursion)->Unit(benchmark::kMillisecond)->Iterations(3);
