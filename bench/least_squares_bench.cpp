// least_squares_bench.cpp - least squares of y on a constant and 10 regressors at 1,000,000
// observations: the LS command with its output table, and the equation's estimation alone.
//
// The regressors are fixed-seed uniform draws on (-1, 1) and y is a known
// linear combination of them plus a small fixed-seed disturbance; the
// estimate is checked once before timing against the coefficients the
// data were made from, and the NIST Longley regression (the certified
// values below) against its certified coefficients and standard errors,
// which must keep the digits the tests pin (a log relative error of at
// least 14.6).
//
// BM_LsCommand times the line `ls y c x1 ... x10` through the command
// language, output table included (written to nowhere): the goal is at
// most 25 ms. BM_LeastSquares times the estimation alone (the
// specification parse, the sample, the cross product or QR fold of the
// rows, the residual series, the summary statistics and the covariance) at
// 10^5, 10^6 and 4 10^6 observations; BM_ReadReference reads the same
// columns once with a plain loop. The fit reads its columns in three
// passes (the NA screening with the cross product, the correction with the
// base residuals, the residual pass with every sum of the statistics), on
// the worker pool: BM_LeastSquares reports its time per observation (its
// growth with the sample) and its time in units of one plain read of the
// eleven columns on the same threads, measured in the same run ("reads";
// the pool's read is "read_ms").
#include "bench_check.h"
#include "command/program_runner.h"
#include "core/pending_error.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "numeric/matrix.h"
#include "platform/worker_pool.h"
#include "sized_series.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int Regressors = 10;
constexpr int Observations = 1000000;

using benchsupport::check;

// Longley: y, x1..x6 by observation, and the certified B0..B6 and their
// standard errors.
const double LongleyData[16][7] = {
    {60323, 83.0, 234289, 2356, 1590, 107608, 1947},
    {61122, 88.5, 259426, 2325, 1456, 108632, 1948},
    {60171, 88.2, 258054, 3682, 1616, 109773, 1949},
    {61187, 89.5, 284599, 3351, 1650, 110929, 1950},
    {63221, 96.2, 328975, 2099, 3099, 112075, 1951},
    {63639, 98.1, 346999, 1932, 3594, 113270, 1952},
    {64989, 99.0, 365385, 1870, 3547, 115094, 1953},
    {63761, 100.0, 363112, 3578, 3350, 116219, 1954},
    {66019, 101.2, 397469, 2904, 3048, 117388, 1955},
    {67857, 104.6, 419180, 2822, 2857, 118734, 1956},
    {68169, 108.4, 442769, 2936, 2798, 120445, 1957},
    {66513, 110.8, 444546, 4681, 2637, 121950, 1958},
    {68655, 112.6, 482704, 3813, 2552, 123366, 1959},
    {69564, 114.2, 502601, 3931, 2514, 125368, 1960},
    {69331, 115.7, 518173, 4806, 2572, 127852, 1961},
    {70551, 116.9, 554894, 4007, 2827, 130081, 1962},
};
const double LongleyCoefficients[7] = {-3482258.63459582, 15.0618722713733,  -0.358191792925910E-01,
                                       -2.02022980381683, -1.03322686717359, -0.511041056535807E-01,
                                       1829.15146461355};
const double LongleyErrors[7] = {890420.383607373,  84.9149257747669,  0.334910077722432E-01,
                                 0.488399681651699, 0.214274163161675, 0.226073200069370,
                                 455.478499142212};
constexpr double LongleyDigits = 14.6;

const Equation* equationNamed(const char* name) {
    nobject* found = currentWorkfile()->findObject(name, 0, false);
    check(found != nullptr && found->typeCode() == TypeEquation, name);
    const auto* eq = static_cast<const Equation*>(found);
    check(eq->hasEstimates == 1, "estimates");
    return eq;
}

double logRelativeError(double computed, double certified) {
    const double error = std::fabs(computed - certified) / std::fabs(certified);
    return error == 0.0 ? 15.0 : std::min(15.0, -std::log10(error));
}

// The Longley regression through the language; the least log relative
// error of its coefficients and standard errors.
double longleyDigits() {
    check(runLines("create u 16\r\n"), "Longley workfile");
    const char* names[7] = {"Y", "X1", "X2", "X3", "X4", "X5", "X6"};
    for (int j = 0; j < 7; ++j) {
        auto* s = new series(vstring(names[j]), 1, 1);
        for (int t = 0; t < 16; ++t)
            s->values()[t] = LongleyData[t][j];
    }
    check(runLines("equation longley.ls y c x1 x2 x3 x4 x5 x6\r\n"), "Longley estimation");
    const Equation* eq = equationNamed("LONGLEY");
    double digits = 15.0;
    for (int i = 0; i < 7; ++i) {
        digits = std::min(digits,
                          logRelativeError(eq->estimates->elements()[i], LongleyCoefficients[i]));
        const double se = std::sqrt(*eq->estimates->covariance->cellAddress(i, i));
        digits = std::min(digits, logRelativeError(se, LongleyErrors[i]));
    }
    closeWorkfiles();
    return digits;
}

// An undated workfile of n observations with Y, X1..X10; the regression's
// specification.
std::string makeData(int n) {
    check(runLines("create u " + std::to_string(n) + "\r\n"), "workfile");
    return benchsupport::addRegressionSeries(n, Regressors);
}

// The eleven columns of the fit.
std::vector<const double*> fitColumns() {
    std::vector<const double*> columns;
    for (const char* name : {"Y", "X1", "X2", "X3", "X4", "X5", "X6", "X7", "X8", "X9", "X10"}) {
        nobject* found = currentWorkfile()->findObject(name, 0, false);
        check(found != nullptr && found->typeCode() == TypeSeries, name);
        columns.push_back(static_cast<const series*>(found)->values());
    }
    return columns;
}

// Milliseconds of the fastest of five plain reads of the columns (a sum per
// column) on the worker pool, in chunks of 32768 observations.
double poolReadMilliseconds(const std::vector<const double*>& columns, int n) {
    constexpr std::size_t Chunk = 32768;
    const std::size_t chunks = platform::chunkCount(std::size_t(n), Chunk);
    std::vector<double> sums(chunks);
    double best = 1e300;
    for (int rep = 0; rep < 5; ++rep) {
        const auto start = std::chrono::steady_clock::now();
        platform::parallelChunks(chunks, [&](std::size_t chunk) {
            const std::size_t from = chunk * Chunk;
            const std::int64_t count = std::int64_t(std::min(Chunk, std::size_t(n) - from));
            double total = 0;
            for (const double* c : columns)
                total += benchsupport::plainSum(c + from, count);
            sums[chunk] = total;
        });
        benchmark::DoNotOptimize(sums.data());
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

void checkFit(const Equation& eq, int n) {
    check(std::fabs(eq.estimates->elements()[0] - 1.0) < 1e-5, "constant");
    for (int k = 1; k <= Regressors; ++k)
        check(std::fabs(eq.estimates->elements()[k] - k) < 1e-5, "slope");
    check(eq.estimates->statistics->value(Stat::Observations) == n, "observations");
}

void BM_LsCommand(benchmark::State& state) {
    startQuietEngine();
    clearError();
    check(longleyDigits() >= LongleyDigits, "Longley digits");
    const int n = int(state.range(0));
    const std::string spec = makeData(n);
    check(runLines("equation checked.ls " + spec + "\r\n"), "estimation");
    checkFit(*equationNamed("CHECKED"), n);
    const std::string line = "ls " + spec + "\r\n";
    for (auto _ : state)
        check(runLines(line), "ls");
    char label[64];
    std::snprintf(label, sizeof label, "goal <= 25 ms, Longley %.1f digits", longleyDigits());
    state.SetLabel(label);
    closeWorkfiles();
    clearError();
}

void BM_LeastSquares(benchmark::State& state) {
    startQuietEngine();
    clearError();
    const int n = int(state.range(0));
    std::string spec = makeData(n);
    std::transform(spec.begin(), spec.end(), spec.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    Equation eq;
    const vstring specification(spec.c_str());
    eq.setSpecificationAndEstimate(MethodCode::LeastSquares, specification, nullptr, nullptr,
                                   nullptr, nullptr);
    check(!errorPending() && eq.hasEstimates == 1, "estimation");
    checkFit(eq, n);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        eq.setSpecificationAndEstimate(MethodCode::LeastSquares, specification, nullptr, nullptr,
                                       nullptr, nullptr);
        benchmark::DoNotOptimize(eq.estimates);
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    check(!errorPending(), "last estimation");
    const double fitMs = took.count() / double(state.iterations());
    const double readMs = poolReadMilliseconds(fitColumns(), n);
    state.counters["n"] = n;
    state.counters["ns_per_obs"] = fitMs * 1e6 / n;
    state.counters["read_ms"] = readMs;
    state.counters["reads"] = fitMs / readMs;
    eq.clearAll();
    closeWorkfiles();
    clearError();
}

} // namespace

// Reads the eleven columns of the fit once with a plain loop on one
// thread (a sum per column): the floor of one pass over the data.
void BM_ReadReference(benchmark::State& state) {
    startQuietEngine();
    clearError();
    const int n = int(state.range(0));
    makeData(n);
    const std::vector<const double*> columns = fitColumns();
    for (auto _ : state) {
        double total = 0;
        for (const double* c : columns)
            total += benchsupport::plainSum(c, n);
        benchmark::DoNotOptimize(total);
    }
    closeWorkfiles();
    clearError();
}

BENCHMARK(BM_LsCommand)->Arg(Observations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeastSquares)
    ->Arg(100000)
    ->Arg(Observations)
    ->Arg(4000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadReference)
    ->Arg(100000)
    ->Arg(Observations)
    ->Arg(4000000)
    ->Unit(benchmark::kMillisecond);
