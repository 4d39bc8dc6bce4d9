// linalg_blas.cpp - the BLAS wrappers of linalg.h.
//
// Both run on OpenBLAS, except one shape that the engine meets in every
// regression and that a general rank-k update handles poorly: the cross
// product of a few columns (up to 16) over many rows, C := A'A with A tall
// and thin. For it, on processors with AVX2 and FMA, a kernel of our own
// forms each cell of the lower triangle as a dot product of two columns,
// four cells at a time, eight rows per step; it runs several times faster
// than the library's blocked update at this shape. NaN and infinite values
// propagate through it as through any product.
#include "platform/linalg.h"

#include "platform/lane_dot.h"
#include "platform/linalg_openblas.h"

#include <cstddef>
#include <cstring>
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

namespace {

// The thin cross product: up to this many columns, at least this many rows.
constexpr int ThinColumns = 16;
constexpr int ThinRows = 32;

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define QUARIX_THIN_CROSS_PRODUCT 1

typedef double Four __attribute__((vector_size(32)));

__attribute__((target("avx2,fma"))) inline Four loadFour(const double* p) {
    Four v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

__attribute__((target("avx2,fma"))) inline double sumFour(Four v) {
    return (v[0] + v[1]) + (v[2] + v[3]);
}

// Lower triangle of C := alpha A'A + beta C, A k x n with column j at col[j],
// n <= 16. With beta 0, C is not read.
__attribute__((target("avx2,fma"))) void thinCrossProductOf(int n, int k, double alpha,
                                                            const double* const* col, double beta,
                                                            double* c, int ldc) {
    for (int i = 0; i < n; ++i) {
        const double* x = col[i];
        for (int j0 = 0; j0 <= i; j0 += 4) {
            const int width = i - j0 + 1 < 4 ? i - j0 + 1 : 4;
            // Columns j0..j0+3; past the width a column already taken stands in.
            const double* y[4];
            for (int q = 0; q < 4; ++q)
                y[q] = col[j0 + (q < width ? q : 0)];
            Four s0 = {0, 0, 0, 0}, s1 = s0, s2 = s0, s3 = s0;
            Four u0 = s0, u1 = s0, u2 = s0, u3 = s0;
            int t = 0;
            for (; t + 8 <= k; t += 8) {
                const Four x0 = loadFour(x + t), x1 = loadFour(x + t + 4);
                s0 += x0 * loadFour(y[0] + t);
                s1 += x0 * loadFour(y[1] + t);
                s2 += x0 * loadFour(y[2] + t);
                s3 += x0 * loadFour(y[3] + t);
                u0 += x1 * loadFour(y[0] + t + 4);
                u1 += x1 * loadFour(y[1] + t + 4);
                u2 += x1 * loadFour(y[2] + t + 4);
                u3 += x1 * loadFour(y[3] + t + 4);
            }
            double r[4] = {sumFour(s0 + u0), sumFour(s1 + u1), sumFour(s2 + u2),
                           sumFour(s3 + u3)};
            for (; t < k; ++t)
                for (int q = 0; q < 4; ++q)
                    r[q] += x[t] * y[q][t];
            for (int q = 0; q < width; ++q) {
                double& cell = c[std::size_t(j0 + q) * std::size_t(ldc) + std::size_t(i)];
                cell = beta == 0.0 ? alpha * r[q] : alpha * r[q] + beta * cell;
            }
        }
    }
}

// The lower triangle of C := C + A' diag(w) A, A k x n with column j at
// col[j]: the same dot products with each row of column i weighted first.
__attribute__((target("avx2,fma"))) void weightedCrossProductOf(int n, int k,
                                                                const double* const* col,
                                                                const double* w, double* c,
                                                                int ldc) {
    for (int i = 0; i < n; ++i) {
        const double* x = col[i];
        for (int j0 = 0; j0 <= i; j0 += 4) {
            const int width = i - j0 + 1 < 4 ? i - j0 + 1 : 4;
            const double* y[4];
            for (int q = 0; q < 4; ++q)
                y[q] = col[j0 + (q < width ? q : 0)];
            Four s0 = {0, 0, 0, 0}, s1 = s0, s2 = s0, s3 = s0;
            Four u0 = s0, u1 = s0, u2 = s0, u3 = s0;
            int t = 0;
            for (; t + 8 <= k; t += 8) {
                const Four x0 = loadFour(x + t) * loadFour(w + t);
                const Four x1 = loadFour(x + t + 4) * loadFour(w + t + 4);
                s0 += x0 * loadFour(y[0] + t);
                s1 += x0 * loadFour(y[1] + t);
                s2 += x0 * loadFour(y[2] + t);
                s3 += x0 * loadFour(y[3] + t);
                u0 += x1 * loadFour(y[0] + t + 4);
                u1 += x1 * loadFour(y[1] + t + 4);
                u2 += x1 * loadFour(y[2] + t + 4);
                u3 += x1 * loadFour(y[3] + t + 4);
            }
            double r[4] = {sumFour(s0 + u0), sumFour(s1 + u1), sumFour(s2 + u2),
                           sumFour(s3 + u3)};
            for (; t < k; ++t) {
                const double xw = x[t] * w[t];
                for (int q = 0; q < 4; ++q)
                    r[q] += xw * y[q][t];
            }
            for (int q = 0; q < width; ++q)
                c[std::size_t(j0 + q) * std::size_t(ldc) + std::size_t(i)] += r[q];
        }
    }
}

// The same for A k x n by columns (lda).
void thinCrossProduct(int n, int k, double alpha, const double* a, int lda, double beta,
                      double* c, int ldc) {
    const double* col[ThinColumns];
    for (int j = 0; j < n; ++j)
        col[j] = a + std::size_t(j) * std::size_t(lda);
    thinCrossProductOf(n, k, alpha, col, beta, c, ldc);
}

// e_i := y_i - sum_j b_j x_ij for rows i < m, four rows at a time: each
// product is split exactly into its rounded value and its error by a fused
// multiply-add, each subtraction into its sum and its error (two-sum), and the
// errors gathered in a second double, so that the partial sums are carried to
// about twice the double precision before the final rounding.
__attribute__((target("avx2,fma"))) void doubleDoubleResiduals(int m, int k,
                                                               const double* const* x,
                                                               const double* b, const double* y,
                                                               double* e) {
    int i = 0;
    for (; i + 4 <= m; i += 4) {
        Four hi = loadFour(y + i);
        Four lo = {0, 0, 0, 0};
        for (int j = 0; j < k; ++j) {
            const Four bj = {b[j], b[j], b[j], b[j]};
            const Four v = loadFour(x[j] + i);
            const Four p = bj * v;
            const Four pe = __builtin_ia32_vfmaddpd256(bj, v, -p); // bj v - p, exact
            const Four s = hi - p;
            const Four bb = s - hi;
            const Four err = (hi - (s - bb)) - (p + bb);
            hi = s;
            lo += err - pe;
        }
        const Four sum = hi + lo;
        std::memcpy(e + i, &sum, sizeof sum);
    }
    for (; i < m; ++i) {
        long double sum = y[i];
        for (int j = 0; j < k; ++j)
            sum -= static_cast<long double>(b[j]) * x[j][i];
        e[i] = static_cast<double>(sum);
    }
}

bool hasThinKernel() {
    static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return available;
}
#endif

} // namespace

void extendedResiduals(int m, int k, const double* const* x, const double* b, const double* y,
                       double* e) {
    if (m <= 0) return;
#ifdef QUARIX_THIN_CROSS_PRODUCT
    if (hasThinKernel()) {
        doubleDoubleResiduals(m, k, x, b, y, e);
        return;
    }
#endif
    for (int i = 0; i < m; ++i) {
        long double sum = y[i];
        for (int j = 0; j < k; ++j)
            sum -= static_cast<long double>(b[j]) * x[j][i];
        e[i] = static_cast<double>(sum);
    }
}

void crossProductAdd(int n, int m, const double* const* columns, double* c, int ldc) {
    if (n <= 0 || m <= 0) return;
#ifdef QUARIX_THIN_CROSS_PRODUCT
    // The kernel takes the columns four at a time against each one, for any
    // number of columns: the caller's stretches of rows stay in the cache.
    if (hasThinKernel()) {
        thinCrossProductOf(n, m, 1.0, columns, 1.0, c, ldc);
        return;
    }
#endif
    // Four partial sums per product, so that the additions overlap.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            c[std::size_t(j) * std::size_t(ldc) + std::size_t(i)] +=
                laneDot(columns[i], columns[j], m);
        }
}

void weightedCrossProductAdd(int n, int m, const double* const* columns, const double* w,
                             double* c, int ldc) {
    if (n <= 0 || m <= 0) return;
#ifdef QUARIX_THIN_CROSS_PRODUCT
    if (hasThinKernel()) {
        weightedCrossProductOf(n, m, columns, w, c, ldc);
        return;
    }
#endif
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            const double* x = columns[i];
            const double* y = columns[j];
            double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
            int t = 0;
            for (; t + 4 <= m; t += 4) {
                s0 += (x[t] * w[t]) * y[t];
                s1 += (x[t + 1] * w[t + 1]) * y[t + 1];
                s2 += (x[t + 2] * w[t + 2]) * y[t + 2];
                s3 += (x[t + 3] * w[t + 3]) * y[t + 3];
            }
            for (; t < m; ++t)
                s0 += (x[t] * w[t]) * y[t];
            c[std::size_t(j) * std::size_t(ldc) + std::size_t(i)] += (s0 + s1) + (s2 + s3);
        }
}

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
#ifdef QUARIX_THIN_CROSS_PRODUCT
    if (transposed && alpha != 0.0 && n <= ThinColumns && k >= ThinRows && lda >= k && ldc >= n &&
        hasThinKernel()) {
        thinCrossProduct(n, k, alpha, a, lda, beta, c, ldc);
        return;
    }
#endif
    const char uplo = 'L';
    const char trans = transposed ? 'T' : 'N';
    if (lda < 1)
        lda = 1;
    dsyrk_(&uplo, &trans, &n, &k, &alpha, a, &lda, &beta, c, &ldc);
}

} // namespace linalg
