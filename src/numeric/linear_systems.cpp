// linear_systems.cpp - square linear systems, general inverses, determinants and singularity.
//
// The general work is the LU factorisation with partial pivoting of the
// platform layer (linalg::dgeco_, dgesl_, dgedi_), which takes a Matrix's
// own column-major block with the row count as leading dimension. A matrix
// counts as near singular when the reciprocal condition estimate (1-norm)
// is below 2^-53, or is NaN. A matrix holding an NA (or an infinity, which
// reads as NA) is refused with error 265 before it is factored: a condition
// estimate or a determinant of such a matrix would be a number that means
// nothing. Only the copies an operation needs are made (the determinant,
// the singularity test and the solve leave their matrix unchanged).
//
// Also here: the inversion and the Cholesky solution of a symmetric matrix
// held in full storage, and the Gauss-Jordan elimination with column
// pivoting that brings a system of linear restrictions to reduced form.
#include "numeric/cell_copy.h"
#include "numeric/conversions.h"
#include "numeric/matrix.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "platform/linalg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// 2^-53: below this reciprocal condition a matrix is near singular.
constexpr double SingularThreshold = 1.1102230246251565e-16;

// A full copy of the same shape; null with the error pending.
Matrix* fullCopy(const Matrix& a) {
    return cellCopy(a, new Matrix(a.columnCount(), a.rowCount()));
}

std::vector<int> pivotsFor(const Matrix& a) {
    return std::vector<int>(static_cast<std::size_t>(std::max(a.columnCount(), 0)), 0);
}

// Whether the matrix is square; the non-square error when it is not.
bool squareOrRaise(const Matrix& a) {
    if (a.rowCount() == a.columnCount()) return true;
    raiseError(err::NonSquareMatrix);
    return false;
}

} // namespace

void Matrix::luFactor(int* pivots) {
    if (errorPending()) return;
    if (!squareOrRaise(*this)) return;
    const int n = columnCount();
    if (checkNoNA()) return;
    std::vector<double> work(static_cast<std::size_t>(n));
    double rcond = 0.0;
    linalg::dgeco_(cells(), &n, &n, pivots, &rcond, work.data());
    if (!(rcond >= SingularThreshold)) raiseError(err::NearSingularMatrix);
    markModified();
}

void Matrix::solveSystem(const nvMatrix& rightHandSide, nvMatrix& result) const {
    if (errorPending()) return;
    auto* x = result.typeCode() == TypeVector ? dynamic_cast<Vector*>(&result) : nullptr;
    if (x == nullptr) {
        raiseError(err::NeedsVectorArgument);
        return;
    }
    if (!squareOrRaise(*this)) return;
    const int n = columnCount();
    if (x->cellCount() != rowCount()) {
        raiseError(err::MatrixFunctionSizeMismatch);
        return;
    }
    Matrix* factors = fullCopy(*this);
    if (factors == nullptr) return;
    std::vector<int> pivots = pivotsFor(*this);
    factors->luFactor(pivots.data());
    if (!errorPending()) x->assignOverSample(rightHandSide);
    if (!errorPending()) {
        const int job = 0;
        linalg::dgesl_(factors->cells(), &n, &n, pivots.data(), x->elements(), &job);
        x->markModified();
    }
    delete factors;
}

void Matrix::invertInPlace() {
    if (errorPending()) return;
    std::vector<int> pivots = pivotsFor(*this);
    luFactor(pivots.data());
    if (errorPending()) return;
    const int n = columnCount();
    std::vector<double> work(static_cast<std::size_t>(n));
    double det[2] = {0, 0};
    const int job = 1;
    linalg::dgedi_(cells(), &n, &n, pivots.data(), det, work.data(), &job);
    markModified();
}

double Matrix::determinant() const {
    if (errorPending()) return NA;
    if (!squareOrRaise(*this)) return NA;
    const int n = columnCount();
    Matrix* factors = fullCopy(*this);
    if (factors == nullptr) return NA;
    std::vector<int> pivots = pivotsFor(*this);
    factors->luFactor(pivots.data());
    // A near-singular matrix still has a determinant; any other error has none.
    if (pendingErrorCode() == err::NearSingularMatrix) clearError();
    double result = NA;
    if (!errorPending()) {
        std::vector<double> work(static_cast<std::size_t>(n));
        double det[2] = {0, 0};
        const int job = 10;
        linalg::dgedi_(factors->cells(), &n, &n, pivots.data(), det, work.data(), &job);
        result = det[0] * std::pow(10.0, det[1]);
        // A singular matrix's determinant is 0, never the -0 a negative
        // pivot sign leaves, which would print as "-0".
        if (result == 0.0) result = 0.0;
    }
    delete factors;
    return result;
}

int Matrix::isSingular() const {
    if (errorPending()) return 1;
    if (!squareOrRaise(*this)) return 0;
    Matrix* factors = fullCopy(*this);
    if (factors == nullptr) return 0;
    std::vector<int> pivots = pivotsFor(*this);
    factors->luFactor(pivots.data());
    delete factors;
    if (pendingErrorCode() == err::NearSingularMatrix) {
        clearError();
        return 1;
    }
    return 0;
}

nvMatrix* Matrix::inverse() const {
    if (errorPending()) return nullptr;
    return invertedCopy(fullCopy(*this), [](Matrix& m) { m.invertInPlace(); });
}

void Matrix::invertSymmetricInPlace() {
    if (errorPending()) return;
    if (!squareOrRaise(*this)) return;
    const int n = columnCount();
    TriangularMatrix s(n);
    toTriangularMatrix(*this, &s, 0);
    s.invertSymmetric();
    if (errorPending()) return;
    expandToMatrix(s, this);
    markModified();
}

void Matrix::choleskySolveSymmetric(Vector& rightHandSide, vmatrix& result) const {
    if (errorPending()) return;
    if (!squareOrRaise(*this)) return;
    const int n = columnCount();
    TriangularMatrix s(n);
    toTriangularMatrix(*this, &s, 0);
    if (errorPending()) return;
    s.choleskyFactor(0, 1e-11);
    if (errorPending()) return;
    s.choleskySolve(result, &rightHandSide);
}

int Matrix::eliminateWithColumnPivoting(Vector& rightHandSide, int* permutation) {
    if (errorPending()) return 0;
    const std::int64_t r = rowCount();
    const std::int64_t c = columnCount();
    if (c < r || rightHandSide.length() < r) {
        raiseError(err::MatrixFunctionSizeMismatch);
        return 0;
    }
    double* x = cells();
    double* rhs = rightHandSide.elements();
    auto R = [&](std::int64_t i, std::int64_t k) -> double& { return x[k * r + i]; };
    for (std::int64_t k = 0; k < c; ++k)
        permutation[k] = int(k);
    markModified();
    rightHandSide.markModified();
    for (std::int64_t j = 0; j < r; ++j) {
        // The largest magnitude along row j; the first of equals wins.
        std::int64_t best = j;
        double v = R(j, j);
        for (std::int64_t k = j + 1; k < c; ++k) {
            if (std::fabs(v) < std::fabs(R(j, k))) {
                best = k;
                v = R(j, k);
            }
        }
        if (v == 0.0) return 0;
        if (best != j) {
            std::swap(permutation[j], permutation[best]);
            std::swap_ranges(&R(0, j), &R(0, j) + r, &R(0, best));
        }
        const double d = 1.0 / R(j, j);
        for (std::int64_t k = j; k < c; ++k)
            R(j, k) *= d;
        rhs[j] *= d;
        for (std::int64_t l = j + 1; l < r; ++l) {
            const double f = R(l, j);
            for (std::int64_t k = j; k < c; ++k)
                R(l, k) -= R(j, k) * f;
            rhs[l] -= f * rhs[j];
        }
    }
    for (std::int64_t i = r - 1; i >= 0; --i) {
        for (std::int64_t j = 0; j < i; ++j) {
            const double f = R(j, i);
            for (std::int64_t k = i; k < c; ++k)
                R(j, k) -= R(i, k) * f;
            rhs[j] -= rhs[i] * f;
        }
    }
    return 1;
}
