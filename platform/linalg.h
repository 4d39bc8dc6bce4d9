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

// ---- LINPACK-convention LU routines (linalg_linpack.cpp) ----
//
// Every argument by address, as the matrix library passes them: `a` is the
// column-major n x n array with leading dimension *lda, `ipvt` n 32-bit
// pivot indexes counted from 1 (row i was interchanged with row ipvt[i]).

// Factors a in place into L U with partial pivoting and estimates the
// reciprocal condition number in the 1-norm: *rcond is 0 for an exactly
// singular factor and NaN when the array holds a NaN. z is a work vector of
// n doubles (its contents afterwards are unspecified).
void dgeco_(double* a, const int* lda, const int* n, int* ipvt, double* rcond, double* z);

// Solves with the factors of dgeco_: A x = b for *job 0, A' x = b otherwise;
// b (n doubles) is replaced by x.
void dgesl_(const double* a, const int* lda, const int* n, const int* ipvt, double* b,
            const int* job);

// From the factors of dgeco_: with the tens digit of *job set, the
// determinant as det[0] x 10^det[1], 1 <= |det[0]| < 10 or det[0] = 0; with
// the units digit set, the inverse in place of a. work holds n doubles. The
// inverse needs a non-singular factor.
void dgedi_(double* a, const int* lda, const int* n, const int* ipvt, double* det, double* work,
            const int* job);

} // namespace linalg
