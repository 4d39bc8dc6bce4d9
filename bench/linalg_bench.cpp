// linalg_bench.cpp - moment matrices over 1,000,000 and 4,000,000 observations and the
// 1000 x 1000 inverse and determinant.
//
// The moment matrix of 10 regressors and a constant (11 columns, 88 MB at 1,000,000
// observations) is timed beside a plain read of the same arrays (the bound set by
// memory bandwidth) over the whole range, and over a sample with a gap every 100
// observations. The inverse and the determinant of a 1000 x 1000 matrix are timed
// beside LAPACK's own dgetrf + dgetri on a copy of the same matrix. Data come from a
// fixed seed; each benchmark checks its answer once before timing.
#include "bench_check.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/matrix.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work,
             const int* lwork, int* info);
}

namespace {

constexpr int Regressors = 11; // 10 and the constant

using benchsupport::check;

// Column 0 the constant, the others uniform draws.
std::unique_ptr<Matrix> regressors(int n) {
    clearError();
    auto x = std::make_unique<Matrix>(Regressors, n);
    check(!errorPending(), "matrix made");
    std::mt19937_64 draw(12345);
    std::uniform_real_distribution<double> u(-1, 1);
    double* cells = x->cells();
    for (std::int64_t t = 0; t < n; ++t)
        cells[t] = 1.0;
    for (std::int64_t i = std::int64_t(n); i < std::int64_t(n) * Regressors; ++i)
        cells[i] = u(draw);
    return x;
}

std::unique_ptr<sample> sampleOf(int n, bool gaps) {
    auto s = std::make_unique<sample>(n);
    if (gaps) {
        for (int t = 50; t < n; t += 100)
            s->flags()[t] = 0;
        s->recount();
    }
    return s;
}

void perObservation(benchmark::State& state, std::int64_t n) {
    state.counters["time_per_obs"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * n * Regressors * 8);
}

void momentMatrixOver(benchmark::State& state, bool gaps) {
    const int n = int(state.range(0));
    auto x = regressors(n);
    auto smpl = sampleOf(n, gaps);
    TriangularMatrix s(Regressors);
    BaseMatrix::momentMatrix(s, *x, *smpl);
    check(!errorPending(), "moment matrix");
    check(*s.cellAddress(0, 0) == double(smpl->includedCount), "constant cell is the count");
    // One cell against a plain loop.
    double plain = 0;
    const double* a = x->cells() + std::int64_t(n) * 3;
    const double* b = x->cells() + std::int64_t(n) * 7;
    for (int t = 0; t < n; ++t)
        if (smpl->flags()[t]) plain += a[t] * b[t];
    check(std::fabs(*s.cellAddress(3, 7) - plain) <= 1e-9 * std::sqrt(double(n)), "X'X cell");
    for (auto _ : state) {
        BaseMatrix::momentMatrix(s, *x, *smpl);
        benchmark::DoNotOptimize(s.cells());
    }
    perObservation(state, n);
}

void BM_MomentMatrix(benchmark::State& state) {
    momentMatrixOver(state, false);
}
BENCHMARK(BM_MomentMatrix)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);

void BM_MomentMatrixWithGaps(benchmark::State& state) {
    momentMatrixOver(state, true);
}
BENCHMARK(BM_MomentMatrixWithGaps)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);

// The bound: one pass reading every cell of the same arrays.
void BM_MemoryReadSameArrays(benchmark::State& state) {
    const int n = int(state.range(0));
    auto x = regressors(n);
    const double* cells = x->cells();
    const std::int64_t count = std::int64_t(n) * Regressors;
    for (auto _ : state) {
        double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (std::int64_t i = 0; i + 4 <= count; i += 4) {
            s0 += cells[i];
            s1 += cells[i + 1];
            s2 += cells[i + 2];
            s3 += cells[i + 3];
        }
        benchmark::DoNotOptimize(s0 + s1 + s2 + s3);
    }
    perObservation(state, n);
}
BENCHMARK(BM_MemoryReadSameArrays)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);

// ---- 1000 x 1000 ----

constexpr int Order = 1000;

std::unique_ptr<Matrix> squareMatrix() {
    clearError();
    auto a = std::make_unique<Matrix>(Order, Order);
    std::mt19937_64 draw(777);
    std::uniform_real_distribution<double> u(-1, 1);
    for (std::int64_t i = 0; i < std::int64_t(Order) * Order; ++i)
        a->cells()[i] = u(draw);
    return a;
}

void BM_Inverse1000(benchmark::State& state) {
    auto a = squareMatrix();
    {
        std::unique_ptr<nvMatrix> made(a->inverse());
        auto* inv = dynamic_cast<Matrix*>(made.get());
        check(inv != nullptr, "inverse");
        // Row 0 of A times columns 0 and 1 of the inverse.
        double d0 = 0, d1 = 0;
        for (int k = 0; k < Order; ++k) {
            d0 += a->cells()[std::int64_t(k) * Order] * inv->cells()[k];
            d1 += a->cells()[std::int64_t(k) * Order] * inv->cells()[Order + k];
        }
        check(std::fabs(d0 - 1) < 1e-8 && std::fabs(d1) < 1e-8, "A inverse(A) = I");
    }
    for (auto _ : state) {
        std::unique_ptr<nvMatrix> made(a->inverse());
        benchmark::DoNotOptimize(made.get());
    }
}
BENCHMARK(BM_Inverse1000)->Unit(benchmark::kMillisecond);

void BM_Determinant1000(benchmark::State& state) {
    // Scaled so that the determinant (about 10^1045 unscaled) lies in the double range.
    auto a = squareMatrix();
    for (std::int64_t i = 0; i < std::int64_t(Order) * Order; ++i)
        a->cells()[i] *= 0.1;
    const double det = a->determinant();
    check(std::isfinite(det) && det != 0 && !errorPending(), "determinant");
    for (auto _ : state)
        benchmark::DoNotOptimize(a->determinant());
}
BENCHMARK(BM_Determinant1000)->Unit(benchmark::kMillisecond);

// LAPACK alone on a copy: what the inverse costs without our checks and the condition
// estimate.
void BM_LapackGetrfGetri1000(benchmark::State& state) {
    auto a = squareMatrix();
    const std::size_t cells = std::size_t(Order) * Order;
    std::vector<double> work(cells);
    std::vector<int> pivots(Order);
    std::vector<double> scratch(std::size_t(Order) * 64);
    const int n = Order, lwork = int(scratch.size());
    // Same single-threaded OpenBLAS as the engine: the engine's first call sets it.
    benchmark::DoNotOptimize(a->determinant());
    for (auto _ : state) {
        std::memcpy(work.data(), a->cells(), cells * sizeof(double));
        int info = 0;
        dgetrf_(&n, &n, work.data(), &n, pivots.data(), &info);
        dgetri_(&n, work.data(), &n, pivots.data(), scratch.data(), &lwork, &info);
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_LapackGetrfGetri1000)->Unit(benchmark::kMillisecond);

} // namespace
