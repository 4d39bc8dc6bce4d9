// singular_values.cpp - singular values, rank, minimum-norm solutions and general eigenvalues.
//
// The singular value decomposition is the platform's LINPACK-convention
// routine (linalg::dsvdc_) on a Matrix's own column-major block with the row
// count as leading dimension; the eigenvalues of a general square matrix
// are the EISPACK-convention chain balance, reduce to Hessenberg form,
// QR iterations (linalg::balanc_, elmhes_, hqr_). Every operation decomposes
// a copy unless it says it destroys its argument.
//
// A matrix holding an NA cell (or an infinity) is refused with error 265
// before it is decomposed, as the LU operations refuse it: the iterations
// would not converge on it and give a failure that names the wrong cause.
// A failure of the iterations is error 122 for the decomposition and error
// 998 with its own text for the eigenvalues.
#include "numeric/conversions.h"
#include "numeric/matrix.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "platform/linalg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// 2^-52, the spacing of doubles at 1.
constexpr double Epsilon = 2.220446049250313e-16;

// A full copy of the same shape; null with the error pending.
std::unique_ptr<Matrix> copyOf(const Matrix& a) {
    auto copy = std::make_unique<Matrix>(a.columnCount(), a.rowCount());
    if (errorPending()) return nullptr;
    std::copy_n(a.cells(), a.cellCount(), copy->cells());
    return copy;
}

// dsvdc_ over x (n x p, destroyed): s needs min(n + 1, p) cells, u and v
// the room the job asks for. False with error 122 pending on failure.
bool decompose(Matrix& x, double* s, double* u, double* v, int job) {
    const int n = x.rowCount();
    const int p = x.columnCount();
    std::vector<double> e(static_cast<std::size_t>(p));
    std::vector<double> work(static_cast<std::size_t>(n));
    double dummy = 0.0;
    const int ldu = n;
    const int ldv = p;
    int status = 0;
    linalg::dsvdc_(x.cells(), &n, &n, &p, s, e.data(), u != nullptr ? u : &dummy, &ldu,
                   v != nullptr ? v : &dummy, &ldv, work.data(), &job, &status);
    if (status != 0) {
        raiseError(err::MatrixIterationLimit);
        return false;
    }
    return true;
}

} // namespace

void Matrix::singularValues(const Matrix& a, Vector& s) {
    if (errorPending()) return;
    const int n = a.rowCount();
    const int p = a.columnCount();
    s.resize(1, p, 0.0, 0);
    if (errorPending()) return;
    s.fill(0.0);
    if (n == 0 || p == 0 || a.checkNoNA()) return;
    std::unique_ptr<Matrix> x = copyOf(a);
    if (x == nullptr) return;
    // dsvdc_ writes min(n, p) values but may use min(n + 1, p) cells.
    std::vector<double> values(static_cast<std::size_t>(std::min(n + 1, p)), 0.0);
    if (decompose(*x, values.data(), nullptr, nullptr, 0))
        std::copy_n(values.data(), std::min(n, p), s.elements());
    s.markModified();
}

int Matrix::rank(double tolerance) const {
    if (errorPending()) return 0;
    Vector s;
    singularValues(*this, s);
    if (errorPending()) return 0;
    const double* values = s.elements();
    const int count = s.length();
    if (naLess(tolerance, 0.0)) {
        double largest = 0.0;
        for (int i = 0; i < count; ++i)
            if (naLess(largest, values[i])) largest = values[i];
        tolerance = largest * 1e-12;
    }
    int rank = 0;
    for (int i = 0; i < count; ++i)
        if (naGreater(std::fabs(values[i]), tolerance)) ++rank;
    return rank;
}

int TriangularMatrix::rank(double tolerance) const {
    if (errorPending()) return 0;
    std::unique_ptr<Matrix> full(expandToMatrix(*this, nullptr));
    if (errorPending()) return 0;
    return full->rank(tolerance);
}

int Vector::rank(double /*tolerance*/) const {
    if (errorPending()) return 0;
    if (cellCount() == 0) {
        raiseError(err::InvalidMatrix);
        return 0;
    }
    return 1;
}

void Matrix::svd(Matrix& x, Vector& s, Matrix& v) {
    if (errorPending()) return;
    const int n = x.rowCount();
    const int p = x.columnCount();
    if (n < p) {
        raiseError(err::MatrixSizeMismatch);
        return;
    }
    s.resize(1, p, 0.0, 0);
    if (!errorPending()) v.resize(p, p, 0.0, 0);
    if (errorPending()) return;
    s.fill(0.0);
    if (p == 0 || x.checkNoNA()) return;
    std::unique_ptr<Matrix> work = copyOf(x);
    if (work == nullptr) return;
    // With n >= p the room for s is p cells; U goes over X itself.
    decompose(*work, s.elements(), x.cells(), v.cells(), 21);
    x.markModified();
    s.markModified();
    v.markModified();
}

void Matrix::leastSquaresSVD(Matrix& x, const Matrix& b, Matrix& result) {
    if (errorPending()) return;
    const int n = x.rowCount();
    const int p = x.columnCount();
    if (n <= 0 || p <= 0 || b.rowCount() != n || result.rowCount() != p ||
        result.columnCount() != b.columnCount()) {
        raiseError(err::MatrixSizeMismatch);
        return;
    }
    if (x.checkNoNA()) return;
    const int k = std::min(n, p);
    Vector s(std::min(n + 1, p));
    Matrix u(k, n);
    Matrix v(p, p);
    Matrix pseudoInverse(n, p);
    Vector scaled(n);
    if (errorPending()) return;
    if (!decompose(x, s.elements(), u.cells(), v.cells(), 21)) return;
    x.markModified();
    const double* values = s.elements();
    const double cut = double(std::max(n, p)) * values[0] * Epsilon;
    for (int i = 0; i < k && values[i] >= cut; ++i) {
        // A zero largest value leaves cut 0; a zero value is never inverted.
        if (values[i] == 0.0) break;
        Vector column(p);
        if (errorPending()) return;
        std::copy_n(v.cells() + std::int64_t(i) * p, p, column.elements());
        const double* ui = u.cells() + std::int64_t(i) * n;
        for (int r = 0; r < n; ++r)
            scaled.elements()[r] = ui[r] / values[i];
        addOuterProduct(pseudoInverse, column, scaled, 1);
    }
    productInto(pseudoInverse, b, result, 0, 0);
}

void Matrix::generalEigenvalues(const Matrix& a, Matrix& out, int byModulus) {
    if (errorPending()) return;
    const int n = a.columnCount();
    if (a.rowCount() != n) {
        raiseError(err::NonSquareMatrix);
        return;
    }
    if (out.rowCount() < n || out.columnCount() < 2) {
        raiseError(err::MatrixFunctionSizeMismatch);
        return;
    }
    if (n == 0 || a.checkNoNA()) return;
    std::unique_ptr<Matrix> h = copyOf(a);
    if (h == nullptr) return;
    std::vector<double> scale(static_cast<std::size_t>(n), 0.0);
    std::vector<int> intWork(static_cast<std::size_t>(n), 0);
    int low = 0;
    int high = 0;
    int status = 0;
    linalg::balanc_(&n, &n, h->cells(), &low, &high, scale.data());
    linalg::elmhes_(&n, &n, &low, &high, h->cells(), intWork.data());
    const int lead = out.rowCount();
    double* real = out.cells();
    double* imaginary = out.cells() + lead;
    linalg::hqr_(&n, &n, &low, &high, h->cells(), real, imaginary, &status);
    out.markModified();
    if (status != 0) {
        raiseErrorTexts(err::MessageInArgument,
                        "Max iterations exceeded in eigenvalue computation.", "");
        return;
    }
    if (!byModulus) return;
    std::vector<double> modulus(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        modulus[std::size_t(i)] = std::hypot(real[i], imaginary[i]);
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int i, int j) {
        return modulus[std::size_t(i)] > modulus[std::size_t(j)];
    });
    for (double* column : {real, imaginary}) {
        std::vector<double> scratch(column, column + n);
        for (int j = 0; j < n; ++j)
            column[j] = scratch[std::size_t(order[std::size_t(j)])];
    }
}
