// matrix_kernels_bench.cpp - matrix products through BLAS and through column tables, at n = 50,
// 200 and 500.
//
// Products of n x n matrices: Matrix operands (contiguous columns, BLAS gemm)
// against the same product with the symmetric loop kernel (S M on the packed
// store), and a rank-one update M + x y'. Each reports flops per second
// (2 n^3 for a product, 2 n^2 for the update). Data come from a fixed seed
// and each product is checked once against a hand-known result (the
// identity times M) before timing.
#include "core/pending_error.h"
#include "numeric/matrix.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace {

void fillRandom(BaseMatrix& m, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int i = 0; i < m.cellCount(); ++i)
        m.cells()[i] = u(gen);
}

// I M = M, through the kernel under test; aborts when it is not.
template <class Product> void checkIdentityProduct(int n, Product&& product) {
    Matrix m(n, n);
    fillRandom(m, 3);
    Matrix out(n, n);
    product(m, out);
    for (int i = 0; i < n * n; ++i)
        if (out.cells()[i] != m.cells()[i]) std::abort();
}

void BM_ProductThroughBLAS(benchmark::State& state) {
    const int n = int(state.range(0));
    checkIdentityProduct(n, [n](const Matrix& m, Matrix& out) {
        Matrix id;
        id.setIdentity(n);
        Matrix::productInto(id, m, out, 0, 0);
    });
    Matrix a(n, n), b(n, n), out(n, n);
    fillRandom(a, 1);
    fillRandom(b, 2);
    for (auto _ : state) {
        Matrix::productInto(a, b, out, 0, 0);
        benchmark::DoNotOptimize(out.cells());
    }
    state.counters["flops"] =
        benchmark::Counter(2.0 * n * n * n, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SymmetricTimesMatrix(benchmark::State& state) {
    const int n = int(state.range(0));
    checkIdentityProduct(n, [n](const Matrix& m, Matrix& out) {
        TriangularMatrix id;
        id.setIdentity(n);
        TriangularMatrix::productInto(id, m, out, 0);
    });
    TriangularMatrix s(n);
    Matrix m(n, n), out(n, n);
    fillRandom(s, 1);
    fillRandom(m, 2);
    for (auto _ : state) {
        TriangularMatrix::productInto(s, m, out, 0);
        benchmark::DoNotOptimize(out.cells());
    }
    state.counters["flops"] =
        benchmark::Counter(2.0 * n * n * n, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_AddOuterProduct(benchmark::State& state) {
    const int n = int(state.range(0));
    Matrix m(n, n);
    Vector x(n), y(n);
    fillRandom(x, 1);
    fillRandom(y, 2);
    for (auto _ : state) {
        Matrix::addOuterProduct(m, x, y, 1);
        benchmark::DoNotOptimize(m.cells());
    }
    state.counters["flops"] =
        benchmark::Counter(2.0 * n * n, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ProductThroughBLAS)->Arg(50)->Arg(200)->Arg(500);
BENCHMARK(BM_SymmetricTimesMatrix)->Arg(50)->Arg(200)->Arg(500);
BENCHMARK(BM_AddOuterProduct)->Arg(50)->Arg(200)->Arg(500);

} // namespace
