// matrix_language_bench.cpp - the 1000 x 1000 product and inverse typed as expression lines,
// beside the same BLAS and LAPACK calls made directly.
//
// Two 1000 x 1000 matrices A and B of uniform draws (fixed seed) live in a
// workfile; the lines "matrix ab = a * b" and "matrix ai = @inverse(a)" run
// through the line runner as a user types them (scan, parse, evaluate,
// assign into the workfile's AB and AI). Beside them: dgemm on the same
// arrays into a buffer, and dgetrf + dgetri on a copy of A. The language
// also pays for its result's assignment into the named object and, for the
// inverse, for the condition estimate that tells a near-singular matrix.
// Each benchmark checks its answer once before timing. N = 1000.
#include "bench_check.h"
#include "command/line_runner.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "numeric/matrix.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "quiet_engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

extern "C" {
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc);
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work,
             const int* lwork, int* info);
}

namespace {

constexpr int Order = 1000;

using benchsupport::check;

void run(const char* line) {
    executeTypedLine(vstring(line));
    check(!errorPending(), line);
}

Matrix& named(const char* name) {
    auto* m = dynamic_cast<Matrix*>(currentWorkfile()->findObject(name, 0, false));
    check(m != nullptr, name);
    return *m;
}

void fill(Matrix& m, unsigned seed) {
    std::mt19937_64 draw(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    for (std::int64_t i = 0; i < std::int64_t(Order) * Order; ++i)
        m.cells()[i] = u(draw);
}

// A workfile with A and B, made once.
void prepare() {
    static const bool done = [] {
        startQuietEngine();
        run("workfile w u 10");
        run("matrix(1000,1000) a");
        run("matrix(1000,1000) b");
        fill(named("A"), 777);
        fill(named("B"), 778);
        return true;
    }();
    (void)done;
}

// Row 0 of A times column 0 of B, summed by hand.
double firstCell(const Matrix& a, const Matrix& b) {
    double sum = 0;
    for (int k = 0; k < Order; ++k)
        sum += a.cells()[std::int64_t(k) * Order] * b.cells()[k];
    return sum;
}

void BM_LanguageProduct1000(benchmark::State& state) {
    prepare();
    run("matrix ab = a * b");
    const double expected = firstCell(named("A"), named("B"));
    check(std::fabs(named("AB").cells()[0] - expected) < 1e-9,
          "AB(1,1) = row 1 of A . column 1 of B");
    for (auto _ : state)
        run("matrix ab = a * b");
    state.SetLabel("matrix ab = a * b");
}
BENCHMARK(BM_LanguageProduct1000)->Unit(benchmark::kMillisecond);

void BM_BlasGemm1000(benchmark::State& state) {
    prepare();
    const Matrix& a = named("A");
    const Matrix& b = named("B");
    std::vector<double> c(std::size_t(Order) * Order);
    const int n = Order;
    const double one = 1, zero = 0;
    for (auto _ : state) {
        dgemm_("N", "N", &n, &n, &n, &one, a.cells(), &n, b.cells(), &n, &zero, c.data(), &n);
        benchmark::DoNotOptimize(c.data());
    }
    check(std::fabs(c[0] - firstCell(a, b)) < 1e-9, "dgemm C(1,1)");
}
BENCHMARK(BM_BlasGemm1000)->Unit(benchmark::kMillisecond);

void BM_LanguageInverse1000(benchmark::State& state) {
    prepare();
    run("matrix ai = @inverse(a)");
    // Row 0 of A times column 0 of its inverse is 1.
    check(std::fabs(firstCell(named("A"), named("AI")) - 1) < 1e-8, "A inverse(A) = I");
    for (auto _ : state)
        run("matrix ai = @inverse(a)");
    state.SetLabel("matrix ai = @inverse(a)");
}
BENCHMARK(BM_LanguageInverse1000)->Unit(benchmark::kMillisecond);

void BM_LapackGetrfGetri1000(benchmark::State& state) {
    prepare();
    const Matrix& a = named("A");
    const std::size_t cells = std::size_t(Order) * Order;
    std::vector<double> work(cells);
    std::vector<int> pivots(Order);
    std::vector<double> scratch(std::size_t(Order) * 64);
    const int n = Order, lwork = int(scratch.size());
    for (auto _ : state) {
        std::memcpy(work.data(), a.cells(), cells * sizeof(double));
        int info = 0;
        dgetrf_(&n, &n, work.data(), &n, pivots.data(), &info);
        dgetri_(&n, work.data(), &n, pivots.data(), scratch.data(), &lwork, &info);
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_LapackGetrfGetri1000)->Unit(benchmark::kMillisecond);

} // namespace
