// matrix_statistics_bench.cpp - covariance matrices with listwise deletion and whole-matrix
// medians and quantiles.
//
// The covariance of k = 10 columns over N = 100,000 and 1,000,000 rows, one
// row in a hundred holding an NA (so the deletion path runs), reported as
// rows per second; the median and a quantile of all the cells of a 1,000,000
// x 1 vector, reported as values per second. Data come from a fixed seed.
// Before timing, each routine is checked once against a value known by
// construction: column j is (j + 1) times column 0, so every covariance is
// (i + 1)(j + 1) times column 0's variance; the median of a shuffled 0..N-1
// is (N - 1) / 2.
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <random>

namespace {

constexpr int Columns = 10;

// Column j = (j + 1) x column 0; every hundredth row has an NA in column 3.
std::unique_ptr<Matrix> proportionalColumns(int rows) {
    auto x = std::make_unique<Matrix>(Columns, rows);
    std::mt19937 gen(11);
    std::normal_distribution<double> z;
    for (int t = 0; t < rows; ++t) {
        const double base = z(gen);
        for (int j = 0; j < Columns; ++j)
            x->cells()[std::int64_t(j) * rows + t] = (j + 1) * base;
        if (t % 100 == 0) x->cells()[std::int64_t(3) * rows + t] = NA;
    }
    return x;
}

void BM_CovarianceMatrix(benchmark::State& state) {
    const int rows = int(state.range(0));
    auto x = proportionalColumns(rows);
    {
        std::unique_ptr<TriangularMatrix> cov(x->covarianceMatrix(nullptr));
        if (cov == nullptr) std::abort();
        const double v = *cov->cellAddress(0, 0);
        for (int i = 0; i < Columns; ++i)
            for (int j = 0; j < Columns; ++j)
                if (std::fabs(*cov->cellAddress(i, j) - (i + 1) * (j + 1) * v) > 1e-9 * v * 100)
                    std::abort();
    }
    for (auto _ : state) {
        std::unique_ptr<TriangularMatrix> cov(x->covarianceMatrix(nullptr));
        benchmark::DoNotOptimize(cov.get());
    }
    state.counters["rows"] =
        benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

std::unique_ptr<Vector> shuffledRange(int n) {
    auto v = std::make_unique<Vector>(n);
    std::iota(v->cells(), v->cells() + n, 0.0);
    std::shuffle(v->cells(), v->cells() + n, std::mt19937(5));
    return v;
}

void BM_Median(benchmark::State& state) {
    const int n = int(state.range(0));
    auto v = shuffledRange(n);
    if (v->median(0) != (n - 1) / 2.0) std::abort();
    for (auto _ : state)
        benchmark::DoNotOptimize(v->median(0));
    state.counters["values"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Quantile(benchmark::State& state) {
    const int n = int(state.range(0));
    auto v = shuffledRange(n);
    // Ordinary method: position n p, 0-based n p - 1.
    if (v->quantile(0.25, 0, 1) != n * 0.25 - 1) std::abort();
    for (auto _ : state)
        benchmark::DoNotOptimize(v->quantile(0.25, 0, 1));
    state.counters["values"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_CovarianceMatrix)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Median)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quantile)->Arg(1000000)->Unit(benchmark::kMillisecond);
