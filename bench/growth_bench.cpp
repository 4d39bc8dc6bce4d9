// growth_bench.cpp - how the time per observation of the large-data kernels grows from
// 10^5 to 4 10^6 observations, beside a plain loop over the same data.
//
// Each benchmark runs one kernel at 10^5, 10^6 and 4 10^6 observations of
// fixed-seed data (a workfile of its own at each size, checked once before
// timing) and, alternating with it, its floor: a plain loop on one thread
// over the same bytes (a four-lane sum of the kernel's input series, a
// write of its output series, or for the save one write and one fsync of
// the file's size into a new file in the same folder). Each figure is the
// least of several timed passes (at least three, and at least half a
// second of the kernel at each size), so that a shared machine's
// interference drops out.
//
// Counters: ns/obs at each size, the floor's ns/obs at each size, and
//   growth       (t(4e6) / 4e6) / (t(1e5) / 1e5) - 1, in per cent;
//   floorGrowth  the same of the floor (10^5 of one double fits in cache);
//   vsFloor      the kernel's growth over the floor's:
//                (t(4e6) / f(4e6)) / (t(1e5) / f(1e5)) - 1, in per cent.
// The iterative estimators (ARMA and GARCH) report their iterations at each
// size and perIteration, the growth of the time per observation and
// iteration. The goal of each: growth within 10 per cent.
//
// The kernels:
//   KalmanLevel     `ssf.ml` of a local level with its variances given (the
//                   handler, the likelihood pass and the stored results);
//   ArmaExactMl     `ssa.ml` of an ARMA(1,1) in state space form, stationary
//                   initial state, from fixed starting values, default options;
//   TenNormalSeries ten lines `series xk = nrnd` after a seed;
//   MeanVariance    meanOver and varianceOver of a series, every 1000th NA;
//   KernelDensity   the binned kernel density view on 512 points;
//   Garch           `arch y c`, GARCH(1,1) with a constant mean;
//   SaveThirteen    a native save of 13 series (RESID and C beside them);
//   Ols             `ls y c x1 ... x10`.
#include "bench_check.h"
#include "bench_draws.h"
#include "sized_series.h"
#include "sspace_bench_data.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "statespace/state_space.h"
#include "workfile/series.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using benchsupport::check;
using benchsupport::Draws;

constexpr std::array<int, 3> Sizes = {100000, 1000000, 4000000};
const char* const SizeNames[] = {"1e5", "1e6", "4e6"};

// One kernel at one size, its workfile current: `run` timed beside
// `floor`; `iterations`, when set, reads the iterations of the last run;
// `beforeFloor`, when set, runs untimed before each floor.
struct Kernel {
    std::function<void()> run;
    std::function<void()> floor;
    std::function<int()> iterations;
    std::function<void()> beforeFloor = nullptr;
};

double secondsOf(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The figures of one size: the least time of the kernel and of its floor.
struct Timing {
    double kernel = 1e300, floor = 1e300;
    int iterations = 0;
};

Timing timeKernel(const Kernel& k) {
    Timing best;
    const auto prepareFloor = [&k] {
        if (k.beforeFloor) k.beforeFloor();
    };
    k.run();
    prepareFloor();
    k.floor();
    double spent = 0;
    for (int pass = 0; pass < 3 || (spent < 0.5 && pass < 200); ++pass) {
        prepareFloor();
        best.floor = std::min(best.floor, secondsOf(k.floor));
        const double t = secondsOf(k.run);
        best.kernel = std::min(best.kernel, t);
        spent += t;
    }
    if (k.iterations) best.iterations = k.iterations();
    return best;
}

double percent(double ratio) {
    return 100.0 * (ratio - 1.0);
}

// Runs the kernel made by make(n) at each size and reports the counters.
void measureGrowth(benchmark::State& state, const std::function<Kernel(int)>& make) {
    startQuietEngine();
    std::array<Timing, Sizes.size()> at;
    for (auto _ : state) {
        for (std::size_t i = 0; i < Sizes.size(); ++i) {
            clearError();
            {
                const Kernel k = make(Sizes[i]);
                at[i] = timeKernel(k);
            }
            closeWorkfiles();
            clearError();
        }
    }
    for (std::size_t i = 0; i < Sizes.size(); ++i) {
        const std::string size = SizeNames[i];
        state.counters["ns/obs@" + size] = at[i].kernel * 1e9 / Sizes[i];
        state.counters["floor@" + size] = at[i].floor * 1e9 / Sizes[i];
        if (at[i].iterations > 0) state.counters["iter@" + size] = at[i].iterations;
    }
    const Timing& small = at.front();
    const Timing& large = at.back();
    const double scale = double(Sizes.front()) / double(Sizes.back());
    state.counters["growth%"] = percent(large.kernel / small.kernel * scale);
    state.counters["floorGrowth%"] = percent(large.floor / small.floor * scale);
    state.counters["vsFloor%"] = percent((large.kernel / large.floor) / (small.kernel / small.floor));
    if (small.iterations > 0 && large.iterations > 0)
        state.counters["perIteration%"] = percent(large.kernel / small.kernel * scale *
                                                  small.iterations / large.iterations);
    state.SetLabel("goal growth <= 10%");
}

const series& seriesNamed(const char* name) {
    nobject* found = currentWorkfile()->findObject(name, 0, false);
    check(found != nullptr && found->typeCode() == TypeSeries, name);
    return *static_cast<const series*>(found);
}

// The sum over the named series by plainSum.
std::function<void()> sumFloor(std::vector<const char*> names, int n) {
    std::vector<const double*> columns;
    for (const char* name : names) columns.push_back(seriesNamed(name).values());
    return [columns, n] {
        double total = 0;
        for (const double* c : columns) total += benchsupport::plainSum(c, n);
        benchmark::DoNotOptimize(total);
    };
}

// The number in "... after N iteration(s)" of the messages, 0 without one.
int iterationsIn(const vstring* messages, int count) {
    for (int i = 0; i < count; ++i) {
        const char* text = messages[i].text();
        const char* after = text != nullptr ? std::strstr(text, " after ") : nullptr;
        if (after != nullptr && std::strstr(after, " iteration") != nullptr)
            return std::atoi(after + 7);
    }
    return 0;
}

void makeWorkfile(int n) {
    check(runLines("create u " + std::to_string(n) + "\r\n"), "workfile");
}

series* newSeries(const char* name) {
    return new series(vstring(name), 1, 1);
}

// A series X of benchsupport::fillNormalDraws(n, naEvery) in a workfile of
// its own (closed with the others after each size).
series& normalSeries(int n, int naEvery) {
    makeWorkfile(n);
    series* x = newSeries("X");
    benchsupport::fillNormalDraws(x->values(), n, naEvery);
    return *x;
}

const Equation& equationNamed(const char* name) {
    nobject* found = currentWorkfile()->findObject(name, 0, false);
    check(found != nullptr && found->typeCode() == TypeEquation, name);
    const auto& eq = *static_cast<const Equation*>(found);
    check(eq.hasEstimates == 1 && eq.estimates != nullptr, "estimates");
    return eq;
}

// ---- the kernels ----

Kernel kalmanLevel(int n) {
    benchsupport::makeFilteredLevel(n);
    return {[] { check(runLines(benchsupport::LevelFilter), "ml"); }, sumFloor({"Y"}, n), nullptr};
}

Kernel armaExactMl(int n) {
    benchsupport::makeEstimatedArma(n);
    return {[] { check(runLines(benchsupport::ArmaEstimate), "ml"); }, sumFloor({"YARMA"}, n),
            [] {
                const StateSpace& s = benchsupport::stateSpaceNamed("SSA");
                return iterationsIn(s.messages.data(), s.messageCount);
            }};
}

Kernel tenNormalSeries(int n) {
    makeWorkfile(n);
    std::string lines = "rndseed 1\r\n";
    for (int k = 1; k <= 10; ++k) lines += "series x" + std::to_string(k) + " = nrnd\r\n";
    check(runLines(lines), "ten series");
    // Ten series of standard normal draws: each mean within a few standard
    // errors of 0, each variance near 1.
    const sample whole;
    std::vector<double*> outputs;
    for (int k = 1; k <= 10; ++k) {
        const std::string name = "X" + std::to_string(k);
        const series& x = seriesNamed(name.c_str());
        check(std::fabs(x.meanOver(whole, 0)) < 5 / std::sqrt(double(n)), "mean of draws");
        check(std::fabs(x.varianceOver(whole, 0) - 1) < 10 / std::sqrt(double(n)), "variance");
        outputs.push_back(const_cast<double*>(x.values()));
    }
    // The floor writes a running value into the same ten series.
    return {[lines] { check(runLines(lines), "ten series"); },
            [outputs, n] {
                double v = 0.5;
                for (double* out : outputs) {
                    for (int t = 0; t < n; ++t) out[t] = v += 1e-9;
                    benchmark::DoNotOptimize(out[n - 1]);
                }
            },
            nullptr};
}

Kernel meanVariance(int n) {
    series& x = normalSeries(n, 1000);
    benchsupport::checkMeanAndVariance(x, n);
    const double* v = x.values();
    return {[&x] {
                const sample all;
                benchmark::DoNotOptimize(x.meanOver(all, 0));
                benchmark::DoNotOptimize(x.varianceOver(all, 0));
            },
            [v, n] { benchmark::DoNotOptimize(benchsupport::plainSum(v, n)); }, nullptr};
}

Kernel kernelDensity(int n) {
    series& x = normalSeries(n, 0);
    static vstring options[20];
    const ViewRequest request = benchsupport::kernelDensityRequest(x, options);
    {
        std::unique_ptr<nobject> view(buildView(ViewKind::KernelDensity, request));
        check(view != nullptr && !errorPending(), "the density graph is built");
    }
    const double* v = x.values();
    return {[request] {
                std::unique_ptr<nobject> view(buildView(ViewKind::KernelDensity, request));
                benchmark::DoNotOptimize(view.get());
            },
            [v, n] { benchmark::DoNotOptimize(benchsupport::plainSum(v, n)); }, nullptr};
}

Kernel garch(int n) {
    makeWorkfile(n);
    series* y = newSeries("Y");
    Draws draws(38);
    double e = 0.0, h = 0.1 / (1 - 0.12 - 0.8);
    for (int t = 0; t < n; ++t) {
        const double z = draws.normal();
        h = 0.1 + 0.12 * e * e + 0.8 * h;
        e = std::sqrt(h) * z;
        y->values()[t] = 0.5 + e;
    }
    check(runLines("equation eqg.arch y c\r\n"), "estimation");
    const double* b = equationNamed("EQG").estimates->elements();
    check(std::fabs(b[0] - 0.5) < 0.05 && std::fabs(b[2] - 0.12) < 0.04 &&
              std::fabs(b[3] - 0.8) < 0.06,
          "coefficients");
    return {[] { check(runLines("eqg.arch y c\r\n"), "arch"); }, sumFloor({"Y"}, n), [] {
                const EqEstimates& r = *equationNamed("EQG").estimates;
                return iterationsIn(r.messages, r.messageCount);
            }};
}

std::string scratchPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("quarix-growth-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

Kernel saveThirteen(int n) {
    makeWorkfile(n);
    Draws draws(20261231);
    for (int k = 0; k < 13; ++k) {
        series* s = newSeries(("S" + std::to_string(k)).c_str());
        for (int t = 0; t < n; ++t) s->values()[t] = draws.normal();
    }
    workfile* wf = currentWorkfile();
    const std::string base = scratchPath("n" + std::to_string(n));
    const std::string path = base + ".wf1";
    check(saveToFile(*wf, vstring(path.c_str())) == 1, "save");
    const auto bytes = std::size_t(std::filesystem::file_size(path));
    // The saved file reopens with the values.
    {
        auto* back = new workfile;
        setCurrentWorkfile(back);
        readNative(*back, vstring(path.c_str()));
        check(!errorPending(), "reopen");
        auto* a = static_cast<series*>(wf->findObject("S12", 0, false));
        auto* b = static_cast<series*>(back->findObject("S12", 0, false));
        check(a != nullptr && b != nullptr && a->values()[n - 1] == b->values()[n - 1], "values");
        delete back;
        setCurrentWorkfile(wf);
    }
    auto buffer = std::make_shared<std::vector<char>>(bytes, 1);
    const std::string floorPath = base + ".floor";
    // The file, the backup the saves leave and the floor's file go with the
    // kernel; the floor's last file is removed untimed before it writes.
    struct Cleanup {
        std::string base;
        ~Cleanup() {
            std::error_code ec;
            for (const char* tail : {".wf1", ".~f1", ".~F1", ".floor"})
                std::filesystem::remove(base + tail, ec);
        }
    };
    auto cleanup = std::make_shared<Cleanup>(Cleanup{base});
    return {[wf, path, cleanup] { check(saveToFile(*wf, vstring(path.c_str())) == 1, "save"); },
            [buffer, floorPath] {
                const int fd = ::open(floorPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                check(fd >= 0, "floor file");
                std::size_t done = 0;
                while (done < buffer->size()) {
                    const ssize_t r = ::write(fd, buffer->data() + done, buffer->size() - done);
                    check(r > 0, "floor write");
                    done += std::size_t(r);
                }
                check(::fsync(fd) == 0, "floor fsync");
                ::close(fd);
            },
            nullptr, [floorPath] {
                std::error_code ec;
                std::filesystem::remove(floorPath, ec);
            }};
}

Kernel ols(int n) {
    makeWorkfile(n);
    const std::string spec = benchsupport::addRegressionSeries(n, 10);
    const std::string line = "eqo.ls " + spec + "\r\n";
    check(runLines("equation " + line), "estimation");
    const Equation& eq = equationNamed("EQO");
    // y was made as 1 + x1 + 2 x2 + ... + 10 x10 plus noise of sd 0.0006.
    check(std::fabs(eq.estimates->elements()[0] - 1.0) < 1e-5, "constant");
    for (int k = 1; k <= 10; ++k)
        check(std::fabs(eq.estimates->elements()[k] - k) < 1e-5, "slope");
    return {[line] { check(runLines(line), "ls"); },
            sumFloor({"Y", "X1", "X2", "X3", "X4", "X5", "X6", "X7", "X8", "X9", "X10"}, n),
            nullptr};
}

void BM_KalmanLevel(benchmark::State& state) {
    measureGrowth(state, kalmanLevel);
}
void BM_ArmaExactMl(benchmark::State& state) {
    measureGrowth(state, armaExactMl);
}
void BM_TenNormalSeries(benchmark::State& state) {
    measureGrowth(state, tenNormalSeries);
}
void BM_MeanVariance(benchmark::State& state) {
    measureGrowth(state, meanVariance);
}
void BM_KernelDensity(benchmark::State& state) {
    measureGrowth(state, kernelDensity);
}
void BM_Garch(benchmark::State& state) {
    measureGrowth(state, garch);
}
void BM_SaveThirteen(benchmark::State& state) {
    measureGrowth(state, saveThirteen);
}
void BM_Ols(benchmark::State& state) {
    measureGrowth(state, ols);
}

} // namespace

BENCHMARK(BM_KalmanLevel)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ArmaExactMl)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TenNormalSeries)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_MeanVariance)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_KernelDensity)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Garch)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SaveThirteen)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Ols)->Iterations(1)->Unit(benchmark::kSecond);
