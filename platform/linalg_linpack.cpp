// linalg_linpack.cpp - the LINPACK-convention LU routines of linalg.h, on LAPACK.
//
// dgeco_ is dgetrf (the factorisation with partial pivoting) followed by
// dgecon with the 1-norm of the array taken before the factorisation, so
// the reciprocal condition is LAPACK's 1-norm estimate, comparable with a
// fixed threshold such as 2^-53. dgesl_ is dgetrs with one right-hand side;
// dgedi_ computes the determinant from the factor's diagonal and pivots
// (as mantissa and power of ten) and the inverse with dgetri. LAPACK and
// LINPACK agree on the factor's layout and on pivot indexes counted from 1,
// so the arrays pass through unchanged. The work space LAPACK needs beyond
// the caller's work vector is allocated here.
#include "platform/linalg.h"
#include "platform/linalg_openblas.h"

#include <cmath>
#include <cstddef>
#include <vector>

extern "C" {
// Reference LAPACK (Fortran): character arguments carry hidden lengths.
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
             const int* ipiv, double* b, const int* ldb, int* info, std::size_t transLength);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work,
             const int* lwork, int* info);
void dgecon_(const char* norm, const int* n, const double* a, const int* lda, const double* anorm,
             double* rcond, double* work, int* iwork, int* info, std::size_t normLength);
void dgesvd_(const char* jobu, const char* jobvt, const int* m, const int* n, double* a,
             const int* lda, double* s, double* u, const int* ldu, double* vt, const int* ldvt,
             double* work, const int* lwork, int* info, std::size_t jobuLength,
             std::size_t jobvtLength);
double dlange_(const char* norm, const int* m, const int* n, const double* a, const int* lda,
               double* work, std::size_t normLength);
}

namespace linalg {

void dgeco_(double* a, const int* lda, const int* n, int* ipvt, double* rcond, double* /*z*/) {
    const int order = *n;
    if (order <= 0) {
        *rcond = 1.0;
        return;
    }
    detail::singleThreaded();
    const char one = '1';
    const int ld = *lda < 1 ? 1 : *lda;
    const double anorm = dlange_(&one, &order, &order, a, &ld, nullptr, 1);
    int info = 0;
    dgetrf_(&order, &order, a, &ld, ipvt, &info);
    if (std::isnan(anorm) || std::isinf(anorm)) {
        // A NaN or an infinity in the array: no condition can be estimated.
        *rcond = std::nan("");
        return;
    }
    if (info != 0) {
        // An exactly zero pivot.
        *rcond = 0.0;
        return;
    }
    std::vector<double> work(std::size_t(order) * 4);
    std::vector<int> iwork(static_cast<std::size_t>(order));
    double estimate = 0.0;
    dgecon_(&one, &order, a, &ld, &anorm, &estimate, work.data(), iwork.data(), &info, 1);
    *rcond = info == 0 ? estimate : std::nan("");
}

void dgesl_(const double* a, const int* lda, const int* n, const int* ipvt, double* b,
            const int* job) {
    const int order = *n;
    if (order <= 0) return;
    detail::singleThreaded();
    const char trans = *job == 0 ? 'N' : 'T';
    const int ld = *lda < 1 ? 1 : *lda;
    const int nrhs = 1;
    int info = 0;
    dgetrs_(&trans, &order, &nrhs, a, &ld, ipvt, b, &order, &info, 1);
}

void dgedi_(double* a, const int* lda, const int* n, const int* ipvt, double* det,
            double* /*work*/, const int* job) {
    const int order = *n;
    const int ld = *lda < 1 ? 1 : *lda;
    if (*job / 10 != 0) {
        constexpr double Ten = 10.0;
        double mantissa = 1.0;
        double power = 0.0;
        for (int i = 0; i < order; ++i) {
            if (ipvt[i] != i + 1) mantissa = -mantissa;
            mantissa *= a[std::size_t(i) * std::size_t(ld) + std::size_t(i)];
            // Zero ends the product; a NaN or an infinity cannot be scaled.
            if (mantissa == 0.0 || !std::isfinite(mantissa)) break;
            while (std::fabs(mantissa) < 1.0) {
                mantissa *= Ten;
                power -= 1.0;
            }
            while (std::fabs(mantissa) >= Ten) {
                mantissa /= Ten;
                power += 1.0;
            }
        }
        det[0] = mantissa;
        det[1] = power;
    }
    if (*job % 10 != 0 && order > 0) {
        detail::singleThreaded();
        int info = 0;
        double size = 0.0;
        int query = -1;
        dgetri_(&order, a, &ld, ipvt, &size, &query, &info);
        int lwork = info == 0 && size >= order ? int(size) : order;
        std::vector<double> work(static_cast<std::size_t>(lwork));
        dgetri_(&order, a, &ld, ipvt, work.data(), &lwork, &info);
    }
}

void dsvdc_(double* x, const int* ldx, const int* n, const int* p, double* s, double* e, double* u,
            const int* ldu, double* v, const int* ldv, double* /*work*/, const int* job,
            int* info) {
    *info = 0;
    const int rows = *n;
    const int columns = *p;
    if (rows <= 0 || columns <= 0) return;
    for (int j = 0; j < columns; ++j)
        e[j] = 0.0;
    const int left = (*job / 10) % 10;
    const bool right = *job % 10 != 0;
    const char jobu = left == 1 ? 'A' : left >= 2 ? 'S' : 'N';
    const char jobvt = right ? 'A' : 'N';
    detail::singleThreaded();
    const int lda = *ldx < 1 ? 1 : *ldx;
    double uDummy = 0.0;
    double* uArray = left != 0 ? u : &uDummy;
    const int uLead = left != 0 && *ldu >= 1 ? *ldu : 1;
    std::vector<double> vt(right ? std::size_t(columns) * std::size_t(columns) : 1);
    const int vtLead = right ? columns : 1;
    double size = 0.0;
    int query = -1;
    int status = 0;
    dgesvd_(&jobu, &jobvt, &rows, &columns, x, &lda, s, uArray, &uLead, vt.data(), &vtLead, &size,
            &query, &status, 1, 1);
    if (status != 0) {
        *info = status < 0 ? 1 : status;
        return;
    }
    std::vector<double> lapackWork(static_cast<std::size_t>(size > 1 ? size : 1));
    int lwork = int(lapackWork.size());
    dgesvd_(&jobu, &jobvt, &rows, &columns, x, &lda, s, uArray, &uLead, vt.data(), &vtLead,
            lapackWork.data(), &lwork, &status, 1, 1);
    if (status != 0) {
        *info = status < 0 ? 1 : status;
        return;
    }
    if (right) {
        const std::size_t vLead = std::size_t(*ldv);
        for (std::size_t i = 0; i < std::size_t(columns); ++i)
            for (std::size_t j = 0; j < std::size_t(columns); ++j)
                v[j * vLead + i] = vt[i * std::size_t(columns) + j];
    }
}

} // namespace linalg
