// arma_bench.cpp - least squares with ARMA(1,1) errors at 10,000 observations.
//
// The data: y = 1 + 2x + u, u(t) = 0.6 u(t-1) + e(t) + 0.4 e(t-1), with e
// fixed-seed normal draws (Box-Muller on a linear congruential generator)
// and x = cos(0.7 t) + 0.05 t. The estimate is checked once before timing
// against the coefficients the data were made from.
//
// BM_ArmaCommand times the line `ls y c x ar(1) ma(1)` through the command
// language: the handler, the optimiser with the AR and MA filters and the
// backcast, the inverted roots and the output table (written to nowhere).
// The goal is at most 4 ms.
//
// BM_ArmaForecast times `eq.forecast yf se` of the same equation over all
// 10,000 observations: the error forecast, the coefficient term and the
// dynamic variances. Before timing, the first step's standard error is
// checked against FIT's (both read the same data there). The goal is at
// most 2 ms.
//
// BM_ArmaConditional times `ls(z) y c ar(1) ma(1)` at 10^6 observations:
// conditional least squares (zero presample innovations) of
// y = 1 + u with the same ARMA(1,1) error. The peer: when gretlcli is
// installed, the same y (written with 17 significant digits) is estimated
// by `arima 1 0 1 ; y --conditional`, timed inside gretl (the median of
// five runs, the data read and one warm-up run excluded). Counters: s (the
// median seconds of a Quarix run), peer_s, x_peer (s over peer_s) and the
// goal of x_peer, 1. Without gretl the peer counters are 0.
#include "bench_check.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int Observations = 10000;

using benchsupport::check;

// y = 1 + 2x + u, or y = 1 + u without x.
void makeData(int n, bool withX = true) {
    check(runLines("create u " + std::to_string(n) + "\r\n"), "workfile");
    std::uint64_t seed = 37;
    auto uniform = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (double(seed >> 11) + 0.5) / double(1ull << 53);
    };
    auto* y = new series(vstring("Y"), 1, 1);
    auto* x = new series(vstring("X"), 1, 1);
    double previousE = 0.0, previousU = 0.0;
    for (int t = 0; t < n; ++t) {
        const double e = std::sqrt(-2 * std::log(uniform())) * std::cos(6.283185307179586 * uniform());
        const double u = t == 0 ? e : 0.6 * previousU + e + 0.4 * previousE;
        x->values()[t] = std::cos(0.7 * t) + 0.05 * t;
        y->values()[t] = 1 + (withX ? 2 * x->values()[t] : 0.0) + u;
        previousE = e;
        previousU = u;
    }
}

void BM_ArmaCommand(benchmark::State& state) {
    startQuietEngine();
    clearError();
    const int n = int(state.range(0));
    makeData(n);
    check(runLines("equation checked.ls y c x ar(1) ma(1)\r\n"), "estimation");
    nobject* found = currentWorkfile()->findObject("CHECKED", 0, false);
    check(found != nullptr && found->typeCode() == TypeEquation, "equation");
    const auto* eq = static_cast<const Equation*>(found);
    const double* b = eq->estimates->elements();
    check(std::fabs(b[1] - 2) < 0.01 && std::fabs(b[2] - 0.6) < 0.05 && std::fabs(b[3] - 0.4) < 0.05,
          "coefficients");
    check(eq->estimates->auxiliaryMatrix != nullptr, "roots");
    for (auto _ : state)
        check(runLines("ls y c x ar(1) ma(1)\r\n"), "ls");
    state.SetLabel("goal <= 4 ms");
    closeWorkfiles();
    clearError();
}

series* seriesNamed(const char* name) {
    return dynamic_cast<series*>(currentWorkfile()->findObject(name, 0, false));
}

void BM_ArmaForecast(benchmark::State& state) {
    startQuietEngine();
    clearError();
    const int n = int(state.range(0));
    makeData(n);
    check(runLines("equation eq1.ls y c x ar(1) ma(1)\r\n"), "estimation");
    auto* eq = dynamic_cast<Equation*>(currentWorkfile()->findObject("EQ1", 0, false));
    check(eq != nullptr && eq->hasEstimates == 1, "estimates");
    const vstring options[CommandOptionCount];
    eq->forecast(151, options, vstring("YS SS"));
    check(!errorPending(), "fit");
    const vstring names("YF SE");
    eq->forecast(150, options, names);
    check(!errorPending(), "forecast");
    const double first = seriesNamed("SE")->values()[1];
    check(std::fabs(first - seriesNamed("SS")->values()[1]) < 1e-12 && first > 0, "first step");
    check(seriesNamed("SE")->values()[n - 1] > first, "growing standard errors");
    for (auto _ : state) {
        eq->forecast(150, options, names);
        benchmark::DoNotOptimize(seriesNamed("SE")->values());
    }
    check(!errorPending(), "last forecast");
    state.SetLabel("goal <= 2 ms");
    closeWorkfiles();
    clearError();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// gretl's conditional ARMA(1,1) of the column y of a CSV file: the median
// seconds of five estimates; 0 when gretlcli is not there or fails.
double peerSeconds(const std::string& csv) {
    const std::string script = csv + ".inp";
    std::FILE* f = std::fopen(script.c_str(), "w");
    if (f == nullptr) return 0;
    std::fprintf(f,
                 "open \"%s\" --quiet\n"
                 "arima 1 0 1 ; y --conditional --quiet\n"
                 "matrix times = zeros(5, 1)\n"
                 "loop i = 1..5 --quiet\n"
                 "  set stopwatch\n"
                 "  arima 1 0 1 ; y --conditional --quiet\n"
                 "  times[i] = $stopwatch\n"
                 "endloop\n"
                 "printf \"%%.6f\\n\", quantile(times, 0.5)\n",
                 csv.c_str());
    std::fclose(f);
    const std::string command = "gretlcli -b \"" + script + "\" 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    double seconds = 0;
    if (pipe != nullptr) {
        char line[256];
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            char* end = nullptr;
            const double v = std::strtod(line, &end);
            if (end != line && v > 0) seconds = v;
        }
        if (::pclose(pipe) != 0) seconds = 0;
    }
    std::remove(script.c_str());
    return seconds;
}

void BM_ArmaConditional(benchmark::State& state) {
    startQuietEngine();
    clearError();
    const int n = int(state.range(0));
    makeData(n, false);
    check(runLines("equation checked.ls(z) y c ar(1) ma(1)\r\n"), "estimation");
    nobject* found = currentWorkfile()->findObject("CHECKED", 0, false);
    check(found != nullptr && found->typeCode() == TypeEquation, "equation");
    const double* b = static_cast<const Equation*>(found)->estimates->elements();
    check(std::fabs(b[0] - 1) < 0.05 && std::fabs(b[1] - 0.6) < 0.01 && std::fabs(b[2] - 0.4) < 0.01,
          "coefficients");
    std::vector<double> runs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        check(runLines("ls(z) y c ar(1) ma(1)\r\n"), "ls");
        runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const std::string csv = (std::filesystem::temp_directory_path() /
                             ("quarix-armabench-" + std::to_string(::getpid()) + ".csv"))
                                .string();
    double peer = 0;
    if (std::FILE* f = std::fopen(csv.c_str(), "w")) {
        std::fputs("y\n", f);
        const double* y = seriesNamed("Y")->values();
        for (int t = 0; t < n; ++t)
            std::fprintf(f, "%.17g\n", y[t]);
        std::fclose(f);
        peer = peerSeconds(csv);
        std::remove(csv.c_str());
    }
    const double seconds = median(runs);
    state.counters["s"] = seconds;
    state.counters["peer_s"] = peer;
    state.counters["x_peer"] = peer > 0 ? seconds / peer : 0;
    state.counters["goal"] = 1;
    closeWorkfiles();
    clearError();
}

} // namespace

BENCHMARK(BM_ArmaCommand)->Arg(Observations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArmaForecast)->Arg(Observations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArmaConditional)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
