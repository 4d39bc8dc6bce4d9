// linalg_eispack.cpp - the EISPACK-convention eigenvalue routines of linalg.h, on LAPACK.
//
// rs_ is dsyevr over a scratch copy of the lower triangle (LAPACK destroys
// its input, the caller's array stays as it was); dsyevr delivers the
// eigenvalues in ascending order and orthonormal eigenvectors, as rs_
// promises. The general chain keeps the three EISPACK steps and their
// hand-over through low and high: balanc_ is dgebal (permute and scale),
// elmhes_ is dgehrd (LAPACK reduces by orthogonal rather than elementary
// transformations, which gives the same Hessenberg similarity class and so
// the same eigenvalues), hqr_ is dhseqr computing eigenvalues only. dgehrd
// leaves its reflectors below the first subdiagonal where elmhes leaves its
// multipliers; hqr_ clears them before dhseqr, which wants a clean upper
// Hessenberg array. The integer work of elmhes_ records "no interchange".
#include "platform/linalg.h"
#include "platform/linalg_openblas.h"

#include <algorithm>
#include <cstddef>
#include <vector>

extern "C" {
// Reference LAPACK (Fortran): character arguments carry hidden lengths.
void dsyevr_(const char* jobz, const char* range, const char* uplo, const int* n, double* a,
             const int* lda, const double* vl, const double* vu, const int* il, const int* iu,
             const double* abstol, int* m, double* w, double* z, const int* ldz, int* isuppz,
             double* work, const int* lwork, int* iwork, const int* liwork, int* info,
             std::size_t jobzLength, std::size_t rangeLength, std::size_t uploLength);
void dgebal_(const char* job, const int* n, double* a, const int* lda, int* ilo, int* ihi,
             double* scale, int* info, std::size_t jobLength);
void dgehrd_(const int* n, const int* ilo, const int* ihi, double* a, const int* lda, double* tau,
             double* work, const int* lwork, int* info);
void dhseqr_(const char* job, const char* compz, const int* n, const int* ilo, const int* ihi,
             double* h, const int* ldh, double* wr, double* wi, double* z, const int* ldz,
             double* work, const int* lwork, int* info, std::size_t jobLength,
             std::size_t compzLength);
}

namespace linalg {

namespace {

// The optimal size a workspace query reports, at least `least`.
int workSize(double reported, int least) {
    return reported > double(least) ? int(reported) : least;
}

} // namespace

void rs_(const int* nm, const int* n, const double* a, double* w, const int* matz, double* z,
         double* /*fv1*/, double* /*fv2*/, int* ierr) {
    *ierr = 0;
    const int order = *n;
    if (order <= 0) return;
    detail::singleThreaded();
    const std::size_t lead = std::size_t(*nm);
    const std::size_t size = std::size_t(order);
    std::vector<double> work(size * size);
    for (std::size_t j = 0; j < size; ++j)
        std::copy(a + j * lead + j, a + j * lead + size, work.data() + j * size + j);
    const char jobz = *matz != 0 ? 'V' : 'N';
    const char range = 'A';
    const char uplo = 'L';
    const double none = 0.0;
    const int noIndex = 0;
    const double abstol = 0.0;
    int found = 0;
    double zDummy = 0.0;
    double* zArray = *matz != 0 ? z : &zDummy;
    const int zLead = *matz != 0 ? *nm : 1;
    std::vector<int> support(2 * size);
    double workQuery = 0.0;
    int iworkQuery = 0;
    const int query = -1;
    int info = 0;
    dsyevr_(&jobz, &range, &uplo, &order, work.data(), &order, &none, &none, &noIndex, &noIndex,
            &abstol, &found, w, zArray, &zLead, support.data(), &workQuery, &query, &iworkQuery,
            &query, &info, 1, 1, 1);
    if (info != 0) {
        *ierr = info < 0 ? 1 : info;
        return;
    }
    const int lwork = workSize(workQuery, 26 * order);
    const int liwork = std::max(iworkQuery, 10 * order);
    std::vector<double> lapackWork(static_cast<std::size_t>(lwork));
    std::vector<int> lapackIwork(static_cast<std::size_t>(liwork));
    dsyevr_(&jobz, &range, &uplo, &order, work.data(), &order, &none, &none, &noIndex, &noIndex,
            &abstol, &found, w, zArray, &zLead, support.data(), lapackWork.data(), &lwork,
            lapackIwork.data(), &liwork, &info, 1, 1, 1);
    if (info != 0)
        *ierr = info < 0 ? 1 : info;
    else if (found != order)
        *ierr = order;
}

void balanc_(const int* nm, const int* n, double* a, int* low, int* high, double* scale) {
    const int order = *n;
    *low = 1;
    *high = order;
    if (order <= 0) return;
    detail::singleThreaded();
    const char job = 'B';
    int info = 0;
    dgebal_(&job, &order, a, nm, low, high, scale, &info, 1);
}

void elmhes_(const int* nm, const int* n, const int* low, const int* high, double* a,
             int* intWork) {
    const int order = *n;
    if (order <= 0) return;
    for (int i = 0; i < order; ++i)
        intWork[i] = i + 1;
    detail::singleThreaded();
    std::vector<double> tau(std::size_t(order > 1 ? order - 1 : 1));
    double size = 0.0;
    const int query = -1;
    int info = 0;
    dgehrd_(&order, low, high, a, nm, tau.data(), &size, &query, &info);
    const int lwork = workSize(size, order);
    std::vector<double> work(static_cast<std::size_t>(lwork));
    dgehrd_(&order, low, high, a, nm, tau.data(), work.data(), &lwork, &info);
}

void hqr_(const int* nm, const int* n, const int* low, const int* high, double* h, double* wr,
          double* wi, int* ierr) {
    *ierr = 0;
    const int order = *n;
    if (order <= 0) return;
    const std::size_t lead = std::size_t(*nm);
    for (std::size_t j = 0; j < std::size_t(order); ++j)
        for (std::size_t i = j + 2; i < std::size_t(order); ++i)
            h[j * lead + i] = 0.0;
    detail::singleThreaded();
    const char job = 'E';
    const char compz = 'N';
    double zDummy = 0.0;
    const int zLead = 1;
    double size = 0.0;
    const int query = -1;
    int info = 0;
    dhseqr_(&job, &compz, &order, low, high, h, nm, wr, wi, &zDummy, &zLead, &size, &query, &info,
            1, 1);
    const int lwork = workSize(size, order);
    std::vector<double> work(static_cast<std::size_t>(lwork));
    dhseqr_(&job, &compz, &order, low, high, h, nm, wr, wi, &zDummy, &zLead, work.data(), &lwork,
            &info, 1, 1);
    if (info != 0) *ierr = info < 0 ? 1 : info;
}

} // namespace linalg
