// dense_kernels.cpp - the LU inverses and determinant of small arrays, and the arrays' inverses
// and inverse square root through the matrix classes.
#include "numeric/dense_kernels.h"

#include "numeric/matrix.h"

#include "core/pending_error.h"
#include "platform/linalg.h"

#include <utility>

namespace dense {

bool luInvert(double* a, int n, ConditionTest accept) {
    std::vector<int> pivots(static_cast<std::size_t>(n));
    std::vector<double> work(static_cast<std::size_t>(n));
    double rcond = 0.0;
    linalg::dgeco_(a, &n, &n, pivots.data(), &rcond, work.data());
    if (!accept(rcond)) return false;
    double det[2];
    const int job = 1;
    linalg::dgedi_(a, &n, &n, pivots.data(), det, work.data(), &job);
    return true;
}

bool luInvertBySolves(const std::vector<double>& a, int n, std::vector<double>& out,
                      ConditionTest accept) {
    std::vector<double> lu = a;
    std::vector<int> pivots(static_cast<std::size_t>(n));
    std::vector<double> work(static_cast<std::size_t>(n));
    double rcond = 0;
    linalg::dgeco_(lu.data(), &n, &n, pivots.data(), &rcond, work.data());
    if (!accept(rcond)) return false;
    out.assign(std::size_t(n) * n, 0.0);
    const int job = 0;
    for (int c = 0; c < n; ++c) {
        double* column = out.data() + std::size_t(c) * n;
        column[c] = 1.0;
        linalg::dgesl_(lu.data(), &n, &n, pivots.data(), column, &job);
    }
    return true;
}

bool choleskyInvert(const std::vector<double>& a, int n, double tolerance, std::vector<double>& out) {
    std::vector<double> l = a;
    if (!choleskyLower<Layout::ColumnMajor>(l.data(), n, RelativePivot{tolerance}, true)) return false;
    out.assign(std::size_t(n) * n, 0.0);
    for (int i = 0; i < n; ++i)
        out[at<Layout::ColumnMajor>(n, i, i)] = 1.0;
    for (int c = 0; c < n; ++c)
        lowerSolve<Layout::ColumnMajor>(l.data(), n, out.data() + std::size_t(c) * n);
    for (int c = 0; c < n; ++c)
        lowerTransposeSolve<Layout::ColumnMajor>(l.data(), n, out.data() + std::size_t(c) * n);
    return true;
}

double luDeterminant(std::vector<double> a, int n) {
    double det = 1.0;
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(a[std::size_t(r) * n + c]) > std::fabs(a[std::size_t(pivot) * n + c]))
                pivot = r;
        const double d = a[std::size_t(pivot) * n + c];
        if (d == 0) return 0.0;
        if (pivot != c) {
            for (int k = 0; k < n; ++k)
                std::swap(a[std::size_t(c) * n + k], a[std::size_t(pivot) * n + k]);
            det = -det;
        }
        det *= d;
        for (int r = c + 1; r < n; ++r) {
            const double f = a[std::size_t(r) * n + c] / d;
            if (f == 0) continue;
            for (int k = c + 1; k < n; ++k)
                a[std::size_t(r) * n + k] -= f * a[std::size_t(c) * n + k];
        }
    }
    return det;
}

int symmetricEigenAscending(double* a, int n, double* values, double* vectors) {
    std::vector<double> fv1(static_cast<std::size_t>(n)), fv2(static_cast<std::size_t>(n));
    const int matz = 1;
    int ierr = 0;
    linalg::rs_(&n, &n, a, values, &matz, vectors, fv1.data(), fv2.data(), &ierr);
    return ierr;
}

bool inverseSquareRoot(const std::vector<double>& m, int n, double tolerance, std::vector<double>& p) {
    Matrix a(n, n), vectors(n, n);
    Vector values(n);
    if (errorPending()) return false;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            *a.cellAddress(j, i) = m[std::size_t(i) * n + j];
    Matrix::symmetricEigen(a, values, vectors);
    if (errorPending()) return false;
    std::vector<double> scale(static_cast<std::size_t>(n));
    // Eigenvalues are ascending; one at or below the tolerance share of the
    // largest is singular up to rounding.
    const double largest = values.elements()[n - 1];
    for (int k = 0; k < n; ++k) {
        const double lambda = values.elements()[k];
        if (!(lambda > tolerance * largest) || !std::isfinite(lambda)) {
            raiseError(err::NearSingularMatrix);
            return false;
        }
        scale[std::size_t(k)] = 1.0 / std::sqrt(lambda);
    }
    p.assign(std::size_t(n) * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double s = 0;
            for (int k = 0; k < n; ++k)
                s += *vectors.cellAddress(k, i) * scale[std::size_t(k)] * *vectors.cellAddress(k, j);
            p[std::size_t(i) * n + j] = s;
        }
    return true;
}

bool invertThroughMatrix(double* a, int n, Layout layout) {
    if (errorPending()) return false;
    Matrix m(n, n);
    if (errorPending()) return false;
    const bool rows = layout == Layout::RowMajor;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            *m.cellAddress(j, i) = a[rows ? at<Layout::RowMajor>(n, i, j) : at<Layout::ColumnMajor>(n, i, j)];
    m.invertInPlace();
    if (errorPending()) return false;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a[rows ? at<Layout::RowMajor>(n, i, j) : at<Layout::ColumnMajor>(n, i, j)] = *m.cellAddress(j, i);
    return true;
}

bool invertSymmetricThroughMatrix(double* a, int n) {
    if (errorPending()) return false;
    TriangularMatrix m(n);
    if (errorPending()) return false;
    for (int c = 0; c < n; ++c)
        for (int r = c; r < n; ++r)
            *m.cellAddress(c, r) = a[std::size_t(c) * n + r];
    m.invertSymmetric();
    if (errorPending()) return false;
    for (int c = 0; c < n; ++c)
        for (int r = c; r < n; ++r) {
            const double v = *m.cellAddress(c, r);
            a[std::size_t(c) * n + r] = v;
            a[std::size_t(r) * n + c] = v;
        }
    return true;
}

} // namespace dense
