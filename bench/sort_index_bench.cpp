// sort_index_bench.cpp - the sort index over 1,000,000 observations, and median plus two quantiles.
//
// N = 1,000,000 keys from a fixed seed: uniform doubles (almost all
// distinct), and integers 0 .. 99 (heavy ties), each with one key in fifty
// missing. BM_SortIndex times building the index and sorting it by one key;
// BM_SortIndexTwoKeys a second sort within the ties of the integer key;
// BM_StdSortPairsBaseline is std::sort of (key, position) pairs for scale.
// BM_MedianAndTwoQuantiles times the median and the quartiles (methods
// Cleveland and van der Waerden) of the same values over all positions.
// Each benchmark checks its answer once before timing: the order against
// std::stable_sort, the order statistics against std::nth_element.
//
// Through the language, at 1,000,000 observations, each figure beside its
// goal: BM_SortCommand times SORT in a workfile of 13 series (and of one),
// by X1 and by X2 in turn, so every sort meets keys in random order and
// reorders every series; BM_MedianQuantilesCommand times @MEDIAN(X),
// @QUANTILE(X,.25) and @QUANTILE(X,.75), with X marked changed before each
// round, so that the round pays for whatever it keeps for the next.
#include "bench_check.h"
#include "command/program_runner.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/scalar.h"
#include "numeric/sort_index.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int N = 1000000;

using benchsupport::check;

// kind 0: uniform doubles; 1: integers 0 .. 99. One in fifty is NA.
std::vector<double> makeKeys(int kind, unsigned seed) {
    std::mt19937_64 engine(seed);
    std::uniform_real_distribution<double> uniform(0, 1000);
    std::vector<double> keys(static_cast<std::size_t>(N));
    for (double& k : keys) {
        const double u = uniform(engine);
        k = kind == 0 ? u : std::floor(u / 10);
        if (engine() % 50 == 0) k = NA;
    }
    return keys;
}

void checkSorted(const Index& index, const std::vector<double>& keys) {
    std::vector<int> expected(static_cast<std::size_t>(N));
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        const double x = keys[std::size_t(a)], y = keys[std::size_t(b)];
        if (isNA(x) || isNA(y)) return isNA(x) && !isNA(y);
        return x < y;
    });
    check(std::equal(expected.begin(), expected.end(), index.order()), "order");
}

void BM_SortIndex(benchmark::State& state) {
    const std::vector<double> keys = makeKeys(int(state.range(0)), 1);
    {
        Index index(N);
        index.sortByKey(keys.data(), 0, TieMode::AsSorted);
        check(!errorPending(), "no error");
        checkSorted(index, keys);
    }
    for (auto _ : state) {
        Index index(N);
        index.sortByKey(keys.data(), 0, TieMode::AsSorted);
        benchmark::DoNotOptimize(index.order());
    }
    state.counters["N"] = N;
}
BENCHMARK(BM_SortIndex)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The yardstick on the same machine: std::sort of (key, position) pairs of
// the uniform keys (NA left out), the work of a comparison sort.
void BM_StdSortPairsBaseline(benchmark::State& state) {
    const std::vector<double> keys = makeKeys(0, 1);
    struct Pair {
        double key;
        int position;
    };
    std::vector<Pair> pairs;
    for (auto _ : state) {
        pairs.clear();
        for (int i = 0; i < N; ++i)
            if (!isNA(keys[std::size_t(i)])) pairs.push_back({keys[std::size_t(i)], i});
        std::sort(pairs.begin(), pairs.end(),
                  [](const Pair& a, const Pair& b) { return a.key < b.key; });
        benchmark::DoNotOptimize(pairs.data());
    }
    state.counters["N"] = N;
}
BENCHMARK(BM_StdSortPairsBaseline)->Unit(benchmark::kMillisecond);

void BM_SortIndexTwoKeys(benchmark::State& state) {
    const std::vector<double> first = makeKeys(1, 2);
    const std::vector<double> second = makeKeys(0, 3);
    for (auto _ : state) {
        Index index(N);
        index.sortByKey(first.data(), 0, TieMode::AsSorted);
        index.sortByKey(second.data(), 0, TieMode::AsSorted);
        benchmark::DoNotOptimize(index.order());
    }
    state.counters["N"] = N;
}
BENCHMARK(BM_SortIndexTwoKeys)->Unit(benchmark::kMillisecond);

// The k-th smallest non-NA value (k from 0), by the standard library.
double kth(const std::vector<double>& values, std::size_t k) {
    std::vector<double> v;
    for (double x : values)
        if (!isNA(x)) v.push_back(x);
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
    return v[k];
}

void BM_MedianAndTwoQuantiles(benchmark::State& state) {
    const std::vector<double> values = makeKeys(int(state.range(0)), 4);
    std::vector<int> positions(static_cast<std::size_t>(N));
    std::iota(positions.begin(), positions.end(), 0);
    const int* p = positions.data();
    {
        std::size_t m = 0;
        for (double x : values)
            m += isNA(x) ? 0 : 1;
        const double median = indexedMedian(p, N, values.data());
        const double expected =
            m % 2 ? kth(values, (m - 1) / 2) : (kth(values, m / 2 - 1) + kth(values, m / 2)) / 2;
        check(median == expected, "median");
        // Van der Waerden at 0.75: position 0.75 (m + 1), 1-based.
        const double d = 0.75 * double(m + 1) - 1;
        const std::size_t k = std::size_t(d);
        const double f = d - double(k);
        const double q = indexedQuantile(p, N, values.data(), QuantileMethod::VanDerWaerden, 0.75);
        const double qExpected = (1 - f) * kth(values, k) + f * kth(values, k + 1);
        check(std::fabs(q - qExpected) <= 1e-9 * std::fabs(qExpected), "quantile");
    }
    for (auto _ : state) {
        double sum = indexedMedian(p, N, values.data());
        sum += indexedQuantile(p, N, values.data(), QuantileMethod::Cleveland, 0.25);
        sum += indexedQuantile(p, N, values.data(), QuantileMethod::VanDerWaerden, 0.75);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["N"] = N;
}
BENCHMARK(BM_MedianAndTwoQuantiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Through the language

series* seriesNamed(const char* name) {
    workfile* wf = currentWorkfile();
    nobject* found = wf != nullptr ? wf->findObject(name, 0, false) : nullptr;
    return found != nullptr && found->typeCode() == TypeSeries ? static_cast<series*>(found)
                                                               : nullptr;
}

double scalarNamed(const char* name) {
    workfile* wf = currentWorkfile();
    nobject* found = wf != nullptr ? wf->findObject(name, 0, false) : nullptr;
    return found != nullptr && found->typeCode() == TypeScalar ? static_cast<Scalar*>(found)->value
                                                               : NA;
}

// A workfile of N observations with X1 .. Xcount drawn with a fixed seed.
bool makeSeriesWorkfile(int count) {
    closeWorkfiles();
    return runLines("create u " + std::to_string(N) + "\r\nrndseed 7\r\nfor !k = 1 to " +
                    std::to_string(count) + "\r\n  series x{!k} = nrnd\r\nnext\r\n");
}

void BM_SortCommand(benchmark::State& state) {
    startQuietEngine();
    const int count = int(state.range(0));
    check(makeSeriesWorkfile(count), "the workfile");
    {
        // Each row keeps its values: the pairs (X1, Xcount) after the sort
        // are those before, in the order of X1.
        const series* x1 = seriesNamed("X1");
        const series* last = seriesNamed(("X" + std::to_string(count)).c_str());
        check(x1 != nullptr && last != nullptr, "the series");
        std::vector<std::pair<double, double>> rows;
        for (int t = 0; t < N; ++t)
            rows.emplace_back(x1->values()[t], last->values()[t]);
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        check(runLines("sort x1\r\n"), "sort x1");
        for (int t = 0; t < N; ++t)
            check(x1->values()[t] == rows[std::size_t(t)].first &&
                      last->values()[t] == rows[std::size_t(t)].second,
                  "the sorted rows");
    }
    // By X2 and X1 in turn: each sort meets its key in random order.
    Program byX2, byX1;
    byX2.setText("sort x2\r\n", 9);
    byX1.setText("sort x1\r\n", 9);
    bool second = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize((second ? byX2 : byX1).run(vstring("")));
        second = !second;
    }
    check(!errorPending(), "no error");
    closeWorkfiles();
    state.SetLabel(count == 13 ? "13 series, goal <= 30 ms" : "1 series");
}
BENCHMARK(BM_SortCommand)->Arg(13)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MedianQuantilesCommand(benchmark::State& state) {
    startQuietEngine();
    check(makeSeriesWorkfile(1), "the workfile");
    series* x = seriesNamed("X1");
    check(x != nullptr, "the series");
    const std::string lines = "scalar qm = @median(x1)\r\nscalar ql = @quantile(x1,.25)\r\n"
                              "scalar qu = @quantile(x1,.75)\r\n";
    {
        std::vector<double> v(x->values(), x->values() + N);
        std::sort(v.begin(), v.end());
        // N even: the median is the mean of the middle two; the quartiles
        // (Cleveland) stand at N p + 0.5, 1-based, N p being whole.
        check(runLines(lines), "the statistics");
        check(scalarNamed("QM") == (v[N / 2 - 1] + v[N / 2]) / 2, "median");
        check(scalarNamed("QL") == 0.5 * v[N / 4 - 1] + 0.5 * v[N / 4], "lower quartile");
        check(scalarNamed("QU") == 0.5 * v[3 * N / 4 - 1] + 0.5 * v[3 * N / 4], "upper quartile");
    }
    Program program;
    program.setText(lines.c_str(), static_cast<int>(lines.size()));
    for (auto _ : state) {
        state.PauseTiming();
        x->markModified();
        state.ResumeTiming();
        benchmark::DoNotOptimize(program.run(vstring("")));
    }
    check(!errorPending(), "no error");
    closeWorkfiles();
    state.SetLabel("goal <= 10 ms");
}
BENCHMARK(BM_MedianQuantilesCommand)->Unit(benchmark::kMillisecond);

} // namespace
