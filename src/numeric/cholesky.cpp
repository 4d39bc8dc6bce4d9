// cholesky.cpp - Cholesky factorisation, solve and inverse on the packed symmetric store.
//
// A TriangularMatrix keeps its lower triangle packed by columns, so column
// c (rows c..n-1) is one contiguous run. The factorisation is the
// right-looking form: once column c of L is known, it is subtracted from
// every later column, each subtraction a contiguous loop. Every cell
// receives its terms in the order of the columns that produce them, which
// is the order of the textbook left-looking form, so both give the same
// bits. The acceptance test of a pivot compares the remaining diagonal with
// the diagonal as stored before the factorisation, which is kept aside.
//
// Border mode: row and column 0 are the cross products with the dependent
// variable ([y'y, y'X; X'y, X'X]); the factorisation covers the trailing
// block, and the solve takes column 0 rows 1..n-1 (contiguous too) as its
// right-hand side, which leaves L^-1 X'y there.
//
// The symmetric inverse goes through the factor and falls back to the LU
// inverse for a matrix whose factorisation fails (an indefinite matrix, or
// one too close to singular for the pivot test); the determinant does the
// same, so an indefinite matrix has its true determinant.
#include "numeric/cell_copy.h"
#include "numeric/conversions.h"
#include "numeric/matrix.h"
#include "numeric/removable_columns.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/shell_services.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr double InverseTolerance = 1e-11;

inline std::int64_t packedAt(std::int64_t n, std::int64_t column, std::int64_t row) {
    return column * n + row - column * (column + 1) / 2;
}

std::int64_t packedCount(std::int64_t n) {
    return n * (n + 1) / 2;
}

// The diagonal as stored before a factorisation, kept per thread so that
// repeated factorisations (likelihood loops) do not allocate.
std::vector<double>& savedDiagonal(std::size_t n) {
    thread_local std::vector<double> diagonal;
    if (diagonal.size() < n) diagonal.resize(n);
    return diagonal;
}

// A packed copy of the same order; null with the error pending.
TriangularMatrix* packedCopy(const TriangularMatrix& s) {
    return cellCopy(s, new TriangularMatrix(s.rowCount()));
}

// The closed forms of orders 1 and 2, in place; error 15 when singular.
void invertSmall(TriangularMatrix& s) {
    double* x = s.cells();
    if (s.rowCount() == 1) {
        if (isNA(x[0]) || x[0] == 0.0) {
            raiseError(err::NearSingularMatrix);
            return;
        }
        x[0] = 1.0 / x[0];
    } else {
        const double a = x[0], b = x[1], d = x[2];
        const double det = a * d - b * b;
        if (isNA(det) || det == 0.0) {
            raiseError(err::NearSingularMatrix);
            return;
        }
        x[0] = d / det;
        x[1] = -b / det;
        x[2] = a / det;
    }
    s.markModified();
}

// Product of the squared diagonal of the factor in w (factored from s);
// when the factorisation fails the determinant of s comes from LU.
double determinantThroughFactor(TriangularMatrix& w, const TriangularMatrix& s) {
    const int n = s.rowCount();
    w.choleskyFactor(0, InverseTolerance);
    if (pendingErrorCode() == err::NearSingularMatrix) {
        clearError();
        Matrix full(n, n);
        expandToMatrix(s, &full);
        return errorPending() ? NA : full.determinant();
    }
    if (errorPending()) return 0.0;
    const double* l = w.cells();
    double det = 1.0;
    for (std::int64_t i = 0; i < n; ++i) {
        const double d = l[packedAt(n, i, i)];
        det *= d * d;
    }
    return det;
}

} // namespace

// ---------------------------------------------------------------------------
// Factor, solve, inverse of the factor

int TriangularMatrix::choleskyFactor(int border, double tolerance) {
    if (pumpMessages() != 0) return -1;
    const std::int64_t n = rowCount();
    const std::int64_t b = std::max(border, 0);
    if (n <= b) return -1;
    double* s = cells();
    std::vector<double>& diagonal = savedDiagonal(std::size_t(n));
    for (std::int64_t c = b; c < n; ++c)
        diagonal[std::size_t(c)] = s[packedAt(n, c, c)];
    for (std::int64_t c = b; c < n && !errorPending(); ++c) {
        const double d = diagonal[std::size_t(c)];
        double* column = s + packedAt(n, c, c); // rows c..n-1 of column c
        const double h = column[0];
        if (isNA(d) || !(d > 0.0) || !(h / d >= tolerance)) {
            markModified();
            raiseError(err::NearSingularMatrix);
            return int(c);
        }
        const double pivot = std::sqrt(h);
        column[0] = pivot;
        for (std::int64_t i = 1; i < n - c; ++i)
            column[i] /= pivot;
        // Column c of L out of every later column j (rows j..n-1).
        for (std::int64_t j = c + 1; j < n; ++j) {
            const double f = column[j - c];
            double* target = s + packedAt(n, j, j);
            const double* from = column + (j - c);
            for (std::int64_t i = 0; i < n - j; ++i)
                target[i] -= from[i] * f;
        }
    }
    markModified();
    return -1;
}

void TriangularMatrix::choleskySolve(vmatrix& result, Vector* rightHandSide) {
    if (pumpMessages() != 0) return;
    const std::int64_t n = rowCount();
    const std::int64_t b = rightHandSide == nullptr ? 1 : 0;
    const std::int64_t m = n - b;
    if (m <= 0) return;
    if (rightHandSide != nullptr && rightHandSide->length() < m) {
        raiseError(err::MatrixSizeErrorOnAppend);
        return;
    }
    const bool intoColumn = result.columnCount() < m;
    if (intoColumn && result.rowCount() < m) {
        raiseError(err::MatrixSizeErrorOnAppend);
        return;
    }
    const double* l = cells();
    // Cell (i, j) of the factored block, i >= j.
    auto column = [&](std::int64_t j) { return l + packedAt(n, b + j, b + j); };
    double* z = rightHandSide != nullptr ? rightHandSide->elements() : cells() + 1;

    // L z = v, over v.
    for (std::int64_t j = 0; j < m; ++j) {
        const double* lj = column(j);
        z[j] /= lj[0];
        const double f = z[j];
        for (std::int64_t i = j + 1; i < m; ++i)
            z[i] -= lj[i - j] * f;
    }
    // L' x = z.
    std::vector<double> x(static_cast<std::size_t>(m));
    for (std::int64_t i = m - 1; i >= 0; --i) {
        const double* li = column(i);
        double v = z[i];
        for (std::int64_t k = i + 1; k < m; ++k)
            v -= li[k - i] * x[std::size_t(k)];
        x[std::size_t(i)] = v / li[0];
    }
    if (rightHandSide != nullptr)
        rightHandSide->markModified();
    else
        markModified();
    if (pumpMessages() != 0) return;

    for (std::int64_t i = 0; i < m; ++i) {
        double* cell = intoColumn ? result.cellAddress(0, int(i)) : result.cellAddress(int(i), 0);
        if (cell != nullptr) *cell = x[std::size_t(i)];
    }
    if (auto* named = dynamic_cast<nobject*>(&result)) named->markModified();
}

void TriangularMatrix::choleskyInverse(TriangularMatrix& out, int border) const {
    if (pumpMessages() != 0) return;
    const std::int64_t n = rowCount();
    const std::int64_t b = std::max(border, 0);
    const std::int64_t m = std::max<std::int64_t>(n - b, 0);
    if (out.dataCellCount() < packedCount(m)) {
        raiseError(err::MatrixSizeMismatch);
        return;
    }
    if (&out == this) {
        // The factor is read while the inverse is written: work on a copy.
        TriangularMatrix* factor = packedCopy(*this);
        if (factor == nullptr) return;
        factor->choleskyInverse(out, border);
        delete factor;
        return;
    }
    out.setDimensions(int(m));
    if (m == 0) return;
    const double* l = cells();
    double* o = out.cells();
    auto L = [&](std::int64_t i, std::int64_t j) { return l[packedAt(n, b + j, b + i)]; };
    auto O = [&](std::int64_t i, std::int64_t j) -> double& {
        return i >= j ? o[packedAt(m, j, i)] : o[packedAt(m, i, j)];
    };
    const double last = L(m - 1, m - 1);
    O(m - 1, m - 1) = 1.0 / (last * last);
    for (std::int64_t j = m - 2; j >= 0 && !errorPending(); --j) {
        const double ljj = L(j, j);
        for (std::int64_t i = m - 1; i > j; --i) {
            double sum = 0.0;
            for (std::int64_t k = j + 1; k < m; ++k)
                sum += O(i, k) * L(k, j);
            O(i, j) = -sum / ljj;
        }
        double sum = 0.0;
        for (std::int64_t k = j + 1; k < m; ++k)
            sum += L(k, j) * O(k, j);
        O(j, j) = (1.0 / ljj - sum) / ljj;
    }
    out.markModified();
}

// ---------------------------------------------------------------------------
// Collinear columns

int TriangularMatrix::findCollinearColumns(int border, int* marks, double tolerance) {
    if (errorPending()) return 0;
    TriangularMatrix* original = packedCopy(*this);
    if (original == nullptr) return 0;
    const int b = std::max(border, 0);
    int dropped = 0;
    for (;;) {
        const int c = choleskyFactor(b, tolerance);
        const int n = rowCount();
        if (pendingErrorCode() != err::NearSingularMatrix || c < 0 || n - b <= 1) break;
        clearError();
        marks[c + dropped] = 1;
        // This matrix becomes the original without row and column c; the
        // original shrinks with it, for the next round.
        resizePacked(n - 1, 0.0, 0);
        if (errorPending()) break;
        double* to = cells();
        const double* from = original->cells();
        std::int64_t k = 0;
        for (std::int64_t col = 0; col < n; ++col) {
            if (col == c) continue;
            for (std::int64_t row = col; row < n; ++row)
                if (row != c) to[k++] = from[packedAt(n, col, row)];
        }
        original->resizePacked(n - 1, 0.0, 0);
        if (errorPending()) break;
        std::copy_n(to, cellCount(), original->cells());
        ++dropped;
    }
    delete original;
    return dropped;
}

int TriangularMatrix::choleskyDropCollinear(int border, RemovableColumns* list, double tolerance) {
    if (pumpMessages() != 0) return 0;
    if (list == nullptr) {
        choleskyFactor(border, tolerance);
        return 0;
    }
    const int n = rowCount();
    std::vector<int> marks(static_cast<std::size_t>(std::max(n, 0)), 0);
    const int dropped = findCollinearColumns(border, marks.data(), tolerance);
    if (dropped > 0) {
        // From the highest index down, so the lower ones stay in place.
        for (int i = n - 1; i >= 0; --i)
            if (marks[std::size_t(i)] != 0) list->removeAt(i);
    }
    return dropped;
}

// ---------------------------------------------------------------------------
// Symmetric inversion

namespace {

// The inverses that need no factor: none for an empty matrix, the closed
// form up to 2 x 2. True when the matrix is done with (or an error is
// pending).
bool invertedWithoutFactor(TriangularMatrix& m) {
    if (errorPending()) return true;
    const int n = m.rowCount();
    if (n <= 0) return true;
    if (n <= 2) {
        invertSmall(m);
        return true;
    }
    return false;
}

} // namespace

void TriangularMatrix::invertSymmetric() {
    if (invertedWithoutFactor(*this)) return;
    const int n = rowCount();
    TriangularMatrix* work = packedCopy(*this);
    if (work == nullptr) return;
    work->choleskyFactor(0, InverseTolerance);
    if (pendingErrorCode() == err::NearSingularMatrix) {
        // Not positive definite within the tolerance: the general inverse.
        clearError();
        delete work;
        Matrix full(n, n);
        expandToMatrix(*this, &full);
        full.invertInPlace();
        if (errorPending()) return;
        toTriangularMatrix(full, this, 0);
        markModified();
        return;
    }
    if (!errorPending()) {
        TriangularMatrix inverse(n);
        if (!errorPending()) work->choleskyInverse(inverse, 0);
        if (!errorPending()) {
            std::copy_n(inverse.cells(), cellCount(), cells());
            markModified();
        }
    }
    delete work;
}

void TriangularMatrix::invertCholesky(TriangularMatrix& work) {
    if (invertedWithoutFactor(*this)) return;
    work.assignOverSample(*this);
    if (errorPending()) return;
    work.choleskyFactor(0, InverseTolerance);
    if (errorPending()) return;
    work.choleskyInverse(*this, 0);
}

nvMatrix* TriangularMatrix::inverse() const {
    if (errorPending()) return nullptr;
    return invertedCopy(packedCopy(*this), [](TriangularMatrix& s) { s.invertSymmetric(); });
}

Matrix* TriangularMatrix::choleskyMatrix(Matrix* result) const {
    if (errorPending()) return nullptr;
    const int n = rowCount();
    Matrix* made = nullptr;
    if (result == nullptr) {
        made = new Matrix(n, n);
        result = made;
    } else {
        result->resize(n, n, 0.0, 0);
    }
    TriangularMatrix* factor = errorPending() ? nullptr : packedCopy(*this);
    if (factor != nullptr) {
        result->fill(0.0);
        factor->choleskyFactor(0, InverseTolerance);
        if (!errorPending()) {
            double* full = result->cells();
            const double* l = factor->cells();
            for (std::int64_t c = 0; c < n; ++c)
                for (std::int64_t r = c; r < n; ++r)
                    full[c * n + r] = l[packedAt(n, c, r)];
            result->markModified();
        }
        delete factor;
    }
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return result;
}

// ---------------------------------------------------------------------------
// The general operations of a symmetric matrix

double TriangularMatrix::determinant() const {
    if (errorPending()) return NA;
    const int n = rowCount();
    const double* x = cells();
    if (n == 1) return x[0];
    if (n == 2) return x[0] * x[2] - x[1] * x[1];
    TriangularMatrix* work = packedCopy(*this);
    if (work == nullptr) return NA;
    const double det = determinantThroughFactor(*work, *this);
    delete work;
    return det;
}

double TriangularMatrix::determinantViaCholesky(TriangularMatrix& work) const {
    if (errorPending()) return NA;
    const int n = rowCount();
    const double* x = cells();
    if (n == 1) return x[0];
    if (n == 2) return x[0] * x[2] - x[1] * x[1];
    work.assignOverSample(*this);
    if (errorPending()) return NA;
    return determinantThroughFactor(work, *this);
}

int TriangularMatrix::isSingular() const {
    if (errorPending()) return 1;
    Matrix* full = expandToMatrix(*this, nullptr);
    if (full == nullptr) return 0;
    const int singular = full->isSingular();
    delete full;
    return singular;
}

void TriangularMatrix::solveSystem(const nvMatrix& rightHandSide, nvMatrix& result) const {
    if (errorPending()) return;
    Matrix* full = expandToMatrix(*this, nullptr);
    if (full == nullptr) return;
    full->solveSystem(rightHandSide, result);
    delete full;
}
