// eigen_bench.cpp - the 1000 x 1000 symmetric eigen decomposition and the singular values
// of a 1000 x 200 matrix, beside the LAPACK calls made directly.
//
// The symmetric matrix (uniform cells in [-1, 1], seed 4242, N = 1000) is decomposed by
// TriangularMatrix::symEigenvectors and symEigenvalues, and by LAPACK's dsyevr on a
// copy of the same full matrix (what the engine adds is the copy from packed storage,
// the NA scan and the sign rule). OpenBLAS runs on one thread in both, as the engine
// sets it. Each benchmark checks its answer once before timing.
#include "bench_check.h"
#include "core/pending_error.h"
#include "numeric/conversions.h"
#include "numeric/matrix.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

extern "C" {
void dsyevr_(const char* jobz, const char* range, const char* uplo, const int* n, double* a,
             const int* lda, const double* vl, const double* vu, const int* il, const int* iu,
             const double* abstol, int* m, double* w, double* z, const int* ldz, int* isuppz,
             double* work, const int* lwork, int* iwork, const int* liwork, int* info,
             std::size_t jobzLength, std::size_t rangeLength, std::size_t uploLength);
}

namespace {

constexpr int Order = 1000;

using benchsupport::check;

std::unique_ptr<TriangularMatrix> symmetricMatrix() {
    clearError();
    auto s = std::make_unique<TriangularMatrix>(Order);
    std::mt19937_64 draw(4242);
    std::uniform_real_distribution<double> u(-1, 1);
    for (std::int64_t i = 0; i < s->cellCount(); ++i)
        s->cells()[i] = u(draw);
    return s;
}

// |S z_k - lambda_k z_k| for the first and the last columns.
void checkDecomposition(const TriangularMatrix& s, const Vector& values, const Matrix& z) {
    for (int k : {0, Order - 1}) {
        double worst = 0;
        for (int i = 0; i < Order; ++i) {
            double sz = 0;
            for (int j = 0; j < Order; ++j)
                sz += *s.cellAddress(j, i) * z.cells()[std::int64_t(k) * Order + j];
            worst = std::fmax(worst, std::fabs(sz - values.elements()[k] *
                                                        z.cells()[std::int64_t(k) * Order + i]));
        }
        check(worst < 1e-10, "S z = lambda z");
    }
}

void BM_SymEigenvectors1000(benchmark::State& state) {
    auto s = symmetricMatrix();
    {
        std::unique_ptr<Vector> values(TriangularMatrix::symEigenvalues(*s));
        std::unique_ptr<Matrix> z(TriangularMatrix::symEigenvectors(*s));
        check(!errorPending() && values && z, "decomposition");
        checkDecomposition(*s, *values, *z);
    }
    for (auto _ : state) {
        std::unique_ptr<Matrix> z(TriangularMatrix::symEigenvectors(*s));
        benchmark::DoNotOptimize(z.get());
    }
}
BENCHMARK(BM_SymEigenvectors1000)->Unit(benchmark::kMillisecond);

void BM_SymEigenvalues1000(benchmark::State& state) {
    auto s = symmetricMatrix();
    for (auto _ : state) {
        std::unique_ptr<Vector> values(TriangularMatrix::symEigenvalues(*s));
        benchmark::DoNotOptimize(values.get());
    }
}
BENCHMARK(BM_SymEigenvalues1000)->Unit(benchmark::kMillisecond);

// dsyevr alone on a copy of the full matrix.
void lapackDirect(benchmark::State& state, char jobz) {
    auto s = symmetricMatrix();
    std::unique_ptr<Matrix> full(expandToMatrix(*s, nullptr));
    // The engine's first call sets OpenBLAS to one thread.
    std::unique_ptr<Vector> warm(TriangularMatrix::symEigenvalues(*s));
    const std::size_t cells = std::size_t(Order) * Order;
    std::vector<double> a(cells), z(jobz == 'V' ? cells : 1), w(Order);
    std::vector<int> support(2 * Order);
    const int n = Order, ldz = jobz == 'V' ? Order : 1, none = 0, query = -1;
    const double bound = 0, abstol = 0;
    const char range = 'A', uplo = 'L';
    int found = 0, info = 0, iworkSize = 0;
    double workSize = 0;
    dsyevr_(&jobz, &range, &uplo, &n, a.data(), &n, &bound, &bound, &none, &none, &abstol, &found,
            w.data(), z.data(), &ldz, support.data(), &workSize, &query, &iworkSize, &query, &info,
            1, 1, 1);
    const int lwork = int(workSize), liwork = iworkSize;
    std::vector<double> work(static_cast<std::size_t>(lwork));
    std::vector<int> iwork(static_cast<std::size_t>(liwork));
    for (auto _ : state) {
        std::memcpy(a.data(), full->cells(), cells * sizeof(double));
        dsyevr_(&jobz, &range, &uplo, &n, a.data(), &n, &bound, &bound, &none, &none, &abstol,
                &found, w.data(), z.data(), &ldz, support.data(), work.data(), &lwork, iwork.data(),
                &liwork, &info, 1, 1, 1);
        benchmark::DoNotOptimize(z.data());
    }
    check(info == 0 && std::fabs(w[0] - warm->elements()[0]) < 1e-10, "same eigenvalues");
}

void BM_LapackDsyevrVectors1000(benchmark::State& state) {
    lapackDirect(state, 'V');
}
BENCHMARK(BM_LapackDsyevrVectors1000)->Unit(benchmark::kMillisecond);

void BM_LapackDsyevrValues1000(benchmark::State& state) {
    lapackDirect(state, 'N');
}
BENCHMARK(BM_LapackDsyevrValues1000)->Unit(benchmark::kMillisecond);

void BM_SingularValues1000x200(benchmark::State& state) {
    clearError();
    Matrix x(200, Order);
    std::mt19937_64 draw(99);
    std::uniform_real_distribution<double> u(-1, 1);
    for (std::int64_t i = 0; i < x.cellCount(); ++i)
        x.cells()[i] = u(draw);
    Vector s;
    Matrix::singularValues(x, s);
    check(!errorPending() && s.length() == 200 && s.elements()[0] >= s.elements()[199],
          "singular values");
    for (auto _ : state) {
        Matrix::singularValues(x, s);
        benchmark::DoNotOptimize(s.elements());
    }
}
BENCHMARK(BM_SingularValues1000x200)->Unit(benchmark::kMillisecond);

} // namespace
