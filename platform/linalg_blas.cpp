// linalg_blas.cpp - the BLAS wrappers of linalg.h.
#include "platform/linalg.h"
#include "platform/linalg_openblas.h"

#include <mutex>

extern "C" {
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc);
void dsyrk_(const char* uplo, const char* trans, const int* n, const int* k, const double* alpha,
            const double* a, const int* lda, const double* beta, double* c, const int* ldc);
void openblas_set_num_threads(int count);
}

namespace linalg {
namespace detail {

// One thread for every call: the same inputs give the same bits on any
// machine, and the engine's matrices are small next to the thread start cost.
void singleThreaded() {
    static std::once_flag once;
    std::call_once(once, [] { openblas_set_num_threads(1); });
}

} // namespace detail

using detail::singleThreaded;

void gemm(bool transposeA, bool transposeB, int m, int n, int k, double alpha, const double* a,
          int lda, const double* b, int ldb, double beta, double* c, int ldc) {
    if (m <= 0 || n <= 0)
        return;
    singleThreaded();
    const char ta = transposeA ? 'T' : 'N';
    const char tb = transposeB ? 'T' : 'N';
    if (lda < 1)
        lda = 1;
    if (ldb < 1)
        ldb = 1;
    dgemm_(&ta, &tb, &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc);
}

void syrk(bool transposed, int n, int k, double alpha, const double* a, int lda, double beta,
          double* c, int ldc) {
    if (n <= 0)
        return;
    singleThreaded();
    const char uplo = 'L';
    const char trans = transposed ? 'T' : 'N';
    if (lda < 1)
        lda = 1;
    dsyrk_(&uplo, &trans, &n, &k, &alpha, a, &lda, &beta, c, &ldc);
}

} // namespace linalg
