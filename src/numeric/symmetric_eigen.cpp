// symmetric_eigen.cpp - eigenvalues and eigenvectors of real symmetric matrices.
//
// The work is the platform's symmetric eigen routine (linalg::rs_), run on a
// full copy of the matrix: it delivers the eigenvalues in ascending order
// and an orthonormal set of eigenvectors, column k belonging to eigenvalue
// k, so that S = Z diag(lambda) Z'. An eigenvector is fixed only up to its
// sign; to make results reproducible the sign of each column is chosen so
// that its entry of largest magnitude is positive (among entries whose
// magnitudes agree to a relative 1e-8, the first one), which gives a
// diagonal matrix unit vectors and the identity the identity.
//
// A matrix holding an NA cell (or an infinity) is refused with error 265
// before any work: the iterations could not converge on it and a result
// would mean nothing. A failure of the iterations is error 122 with the
// routine's detail text; the entry points then still return their result
// object, which callers discard. The message pump runs before the solver
// starts and after it ends, so a break stops a chain of decompositions.
#include "numeric/conversions.h"
#include "numeric/matrix.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "platform/linalg.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Makes the entry of largest magnitude of every column positive.
void fixSigns(double* z, std::int64_t n) {
    for (std::int64_t k = 0; k < n; ++k) {
        double* column = z + k * n;
        double largest = 0.0;
        for (std::int64_t i = 0; i < n; ++i)
            largest = std::fmax(largest, std::fabs(column[i]));
        const double near = largest * (1.0 - 1e-8);
        std::int64_t lead = 0;
        while (lead < n && std::fabs(column[lead]) < near)
            ++lead;
        if (lead < n && column[lead] < 0.0)
            for (std::int64_t i = 0; i < n; ++i)
                column[i] = -column[i];
    }
}

// Eigenvalues into values (n doubles) and, when vectors is not null, the
// eigenvectors into it (n x n); full is the full n x n array, read by its
// lower triangle. False with the error pending.
bool solveSymmetric(const double* full, int n, double* values, double* vectors) {
    if (pumpMessages() != 0) return false;
    if (n == 0) return true;
    for (std::int64_t k = 0; k < std::int64_t(n) * n; ++k) {
        if (isNA(full[k])) {
            raiseError(err::NAFoundInMatrix);
            return false;
        }
    }
    const int matz = vectors != nullptr ? 1 : 0;
    int status = 0;
    linalg::rs_(&n, &n, full, values, &matz, vectors, nullptr, nullptr, &status);
    if (status != 0) {
        raiseErrorTexts(err::MatrixIterationLimit, "",
                        " - Maximum iterations of QL algorithm exceeded");
        return false;
    }
    if (vectors != nullptr) fixSigns(vectors, n);
    return pumpMessages() == 0;
}

// A full copy of S, null with the error pending.
std::unique_ptr<Matrix> fullCopy(const TriangularMatrix& s) {
    std::unique_ptr<Matrix> full(expandToMatrix(s, nullptr));
    if (errorPending()) return nullptr;
    return full;
}

} // namespace

Vector* TriangularMatrix::symEigenvalues(const TriangularMatrix& s) {
    if (errorPending() || s.checkNoNA()) return nullptr;
    std::unique_ptr<Matrix> full = fullCopy(s);
    if (full == nullptr) return nullptr;
    const int n = s.rowCount();
    auto* values = new Vector(n);
    if (errorPending()) {
        delete values;
        return nullptr;
    }
    solveSymmetric(full->cells(), n, values->elements(), nullptr);
    return values;
}

Matrix* TriangularMatrix::symEigenvectors(const TriangularMatrix& s) {
    if (errorPending() || s.checkNoNA()) return nullptr;
    std::unique_ptr<Matrix> full = fullCopy(s);
    if (full == nullptr) return nullptr;
    const int n = s.rowCount();
    auto* vectors = new Matrix(n, n);
    if (errorPending()) {
        delete vectors;
        return nullptr;
    }
    std::vector<double> values(static_cast<std::size_t>(n));
    solveSymmetric(full->cells(), n, values.data(), vectors->cells());
    return vectors;
}

void Matrix::symmetricEigen(const Matrix& a, Vector& values, Matrix& vectors) {
    if (errorPending()) return;
    const int n = a.rowCount();
    if (a.columnCount() != n) {
        raiseError(err::NonSquareMatrix);
        return;
    }
    if (values.length() != n || vectors.rowCount() != n || vectors.columnCount() != n) {
        raiseError(err::MatrixFunctionSizeMismatch);
        return;
    }
    // The lower triangle only: the upper one is mirrored from it, unread.
    TriangularMatrix s(n);
    toTriangularMatrix(a, &s, 0);
    std::unique_ptr<Matrix> full = fullCopy(s);
    if (full == nullptr) return;
    // One run gives both results, written straight into place.
    solveSymmetric(full->cells(), n, values.elements(), vectors.cells());
    values.markModified();
    vectors.markModified();
}
