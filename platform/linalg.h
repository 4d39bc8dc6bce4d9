// linalg.h - dense linear algebra on column-major arrays of doubles.
//
// The engine's matrices keep their cells column by column with the row count
// as the stride, so every routine here takes such arrays as they stand: a
// pointer to the first cell and the leading dimension. Sizes are 32-bit, as
// the engine's matrix headers hold them. The routines run on one thread, so
// a result does not depend on how many cores the machine has.
//
// The BLAS wrappers (gemm, syrk) are the engine's products and cross
// products; the LINPACK-convention routines (dgeco_, dgesl_, dgedi_) are
// the LU factorisation, solve, determinant and inverse the matrix library
// calls.
#pragma once

namespace linalg {

// C := alpha op(A) op(B) + beta C, where op(A) is m x k, op(B) is k x n and C
// is m x n; op is the transpose when the flag is set.
void gemm(bool transposeA, bool transposeB, int m, int n, int k, double alpha, const double* a,
          int lda, const double* b, int ldb, double beta, double* c, int ldc);

// The lower triangle of the n x n matrix C := alpha A'A + beta C, where A is
// k x n (transposed form, the cross product of A's columns), or
// C := alpha A A' + beta C with A n x k when `transposed` is false.
void syrk(bool transposed, int n, int k, double alpha, const double* a, int lda, double beta,
          double* c, int ldc);

} // namespace linalg
