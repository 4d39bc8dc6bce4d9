// linalg_qr.cpp - the Householder QR routines of linalg.h, on LAPACK.
//
// qrFoldRows is dtpqrt with L = 0 (the lower block is a full rectangle): it
// computes the QR factor of the stacked matrix [R; B] in place of R, with
// the block reflectors written over B and the small T factor in a scratch
// array that this file owns. The block size of the reflectors is the
// smaller of 32 and n. upperTriangularInverse is dtrtri, and
// upperTriangularSolve dtrtrs with one right-hand side.
#include "platform/linalg.h"
#include "platform/linalg_openblas.h"

#include <algorithm>
#include <cstddef>
#include <vector>

extern "C" {
void dtpqrt_(const int* m, const int* n, const int* l, const int* nb, double* a, const int* lda,
             double* b, const int* ldb, double* t, const int* ldt, double* work, int* info);
void dtrtri_(const char* uplo, const char* diag, const int* n, double* a, const int* lda, int* info,
             std::size_t uploLength, std::size_t diagLength);
void dtrtrs_(const char* uplo, const char* trans, const char* diag, const int* n, const int* nrhs,
             const double* a, const int* lda, double* b, const int* ldb, int* info,
             std::size_t uploLength, std::size_t transLength, std::size_t diagLength);
}

namespace linalg {

void qrFoldRows(int n, int m, double* r, int ldr, double* b, int ldb, int blockSize) {
    if (n <= 0 || m <= 0) return;
    detail::singleThreaded();
    const int l = 0;
    const int nb = blockSize > 0 ? std::min(blockSize, n) : std::min(32, n);
    const int ldt = nb;
    std::vector<double> t(std::size_t(ldt) * std::size_t(n));
    std::vector<double> work(std::size_t(nb) * std::size_t(n));
    int info = 0;
    ldr = std::max(ldr, 1);
    ldb = std::max(ldb, 1);
    dtpqrt_(&m, &n, &l, &nb, r, &ldr, b, &ldb, t.data(), &ldt, work.data(), &info);
}

int upperTriangularInverse(int n, double* r, int ldr) {
    if (n <= 0) return 0;
    detail::singleThreaded();
    const char upper = 'U';
    const char nonUnit = 'N';
    int info = 0;
    ldr = std::max(ldr, 1);
    dtrtri_(&upper, &nonUnit, &n, r, &ldr, &info, 1, 1);
    return info;
}

void upperTriangularSolve(bool transpose, int n, const double* r, int ldr, double* b) {
    if (n <= 0) return;
    detail::singleThreaded();
    const char upper = 'U';
    const char trans = transpose ? 'T' : 'N';
    const char nonUnit = 'N';
    const int one = 1;
    int info = 0;
    ldr = std::max(ldr, 1);
    dtrtrs_(&upper, &trans, &nonUnit, &n, &one, r, &ldr, b, &n, &info, 1, 1, 1);
}

} // namespace linalg
