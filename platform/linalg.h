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
// calls, and dsvdc_ its singular value decomposition. The EISPACK-convention
// routines (rs_, balanc_, elmhes_, hqr_) give the eigenvalues of symmetric
// and of general square arrays.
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

// The lower triangle of C := C + A'A for the m x n array A whose column j is
// the m doubles at columns[j] (the columns need not lie in one array).
void crossProductAdd(int n, int m, const double* const* columns, double* c, int ldc);

// The lower triangle of C := C + A' diag(w) A for the same A and the m
// weights w (of any sign): C(i, j) gains the sum over rows t of
// w[t] columns[i][t] columns[j][t].
void weightedCrossProductAdd(int n, int m, const double* const* columns, const double* w,
                             double* c, int ldc);

// The residuals e_i := y_i - sum_j b[j] x[j][i] of rows i < m, for k
// columns given by pointers to their first rows, formed in extended
// precision (double-double arithmetic on processors with AVX2 and FMA, long
// double otherwise) and rounded once, so that e keeps its digits when y and
// the fit cancel in many of theirs. e may be y.
void extendedResiduals(int m, int k, const double* const* x, const double* b, const double* y,
                       double* e);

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

// The singular value decomposition X = U diag(s) V' of the n x p array x
// (leading dimension *ldx), which is destroyed. s receives the min(n, p)
// singular values in descending order (its room is min(n + 1, p); cells past
// min(n, p) are not written); e (p doubles) is work. *job is the decimal
// AB: A = 0 no left vectors, 1 all n of them (u n x n), 2 the first
// min(n, p) (u n x min(n, p)); B = 0 no right vectors, 1 the p x p matrix V
// into v (leading dimension *ldv). u must not be x. work holds n doubles.
// *info is 0 on success and positive when the iterations failed to converge
// (s, u and v are then not to be used). x must hold no NaN.
void dsvdc_(double* x, const int* ldx, const int* n, const int* p, double* s, double* e, double* u,
            const int* ldu, double* v, const int* ldv, double* work, const int* job, int* info);

// ---- EISPACK-convention eigenvalue routines (linalg_eispack.cpp) ----
//
// Arrays column-major with leading dimension *nm >= *n; low and high are
// row numbers counted from 1.

// The eigenvalues of the symmetric n x n array a, read from its lower
// triangle (a is not changed), into w in ascending order; with *matz not 0
// the orthonormal eigenvectors into the columns of z (leading dimension
// *nm), column k belonging to w[k]. fv1 and fv2 (n doubles each) are work.
// *ierr is 0 on success, positive when the iterations failed.
void rs_(const int* nm, const int* n, const double* a, double* w, const int* matz, double* z,
         double* fv1, double* fv2, int* ierr);

// Balances the array in place by permutations and scaling by powers of two;
// *low and *high bound the rows and columns left to reduce (rows outside
// them hold isolated eigenvalues on the diagonal); scale (n doubles)
// records the permutations and factors.
void balanc_(const int* nm, const int* n, double* a, int* low, int* high, double* scale);

// Reduces rows and columns *low..*high of the balanced array to upper
// Hessenberg form in place by similarity transformations; the cells below
// the first subdiagonal then hold transformation data. intWork holds n
// integers.
void elmhes_(const int* nm, const int* n, const int* low, const int* high, double* a, int* intWork);

// The n eigenvalues of the upper Hessenberg array h (destroyed; cells below
// its first subdiagonal are ignored): real parts into wr, imaginary parts
// into wi. A complex-conjugate pair takes two consecutive places, the one
// with the positive imaginary part first. *ierr is 0 on success, positive
// when the iterations failed (wr and wi are then not to be used).
void hqr_(const int* nm, const int* n, const int* low, const int* high, double* h, double* wr,
          double* wi, int* ierr);

// ---- Householder QR for least squares (linalg_qr.cpp) ----
//
// A least-squares fit is factored block by block: R starts as the zero
// n x n upper triangle and each block of m rows B (m x n, leading dimension
// ldb) is folded in, so that R'R always equals the sum of the rows' outer
// products while R comes from orthogonal transformations of the rows
// themselves (LAPACK dtpqrt with a rectangular B). Only R is kept; B is
// destroyed. The sign of each row of R is whatever the reflections give.
// blockSize, when positive, is the number of columns each block reflector
// spans (at most n); 0 takes min(32, n).
void qrFoldRows(int n, int m, double* r, int ldr, double* b, int ldb, int blockSize = 0);

// The inverse of the n x n upper triangle of r in place (LAPACK dtrtri);
// the cells below the diagonal are not read or written. 0 on success, i > 0
// when diagonal cell i (counted from 1) is exactly zero.
int upperTriangularInverse(int n, double* r, int ldr);

// Solves R x = b (transpose false) or R' x = b (transpose true) for the n x n
// upper triangle of r; b (n doubles) is replaced by x. R must have no zero
// on its diagonal.
void upperTriangularSolve(bool transpose, int n, const double* r, int ldr, double* b);

} // namespace linalg
