// matrix_comparisons.cpp - whole-matrix relation tests and small cell scans.
//
// The comparison operators of the matrix language give one true or false for
// a whole matrix: every cell must stand in the relation to a number or to
// the other matrix's cell at the same place. Equality treats NA as a value
// (NA equals only NA), while a pair holding an NA is left out of the four
// ordered relations; code 6 ("no cell equals") serves the forecast
// statistics of groups. Beside them: the symmetry test that decides whether
// a full matrix may become a symmetric one, the identity test, counting of a
// value, the extreme cell with its position, and the largest absolute value
// and relative difference that iterated estimators use to test convergence.
// Every routine answers 0 (NA for the two measures) while an error is
// pending on entry.
#include "numeric/matrix.h"

#include "core/na.h"
#include "core/pending_error.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Whether the pair (cell, other) makes the relation of this code fail.
bool failsRelation(double cell, double other, int code) {
    switch (code) {
    case 0:
        return naNotEqual(cell, other) != 0;
    case 1:
        return naLessEqual(cell, other) != 0;
    case 2:
        return naLess(cell, other) != 0;
    case 3:
        return naGreaterEqual(cell, other) != 0;
    case 4:
        return naGreater(cell, other) != 0;
    case 6:
        return naEqual(cell, other) != 0;
    default:
        return false;
    }
}

bool fullKind(const BaseMatrix& m) {
    return m.typeCode() > TypeSym;
}

inline double fullCell(const Matrix& m, std::int64_t column, std::int64_t row) {
    return m.cells()[column * m.rowCount() + row];
}

} // namespace

int BaseMatrix::allCellsCompare(const BaseMatrix& a, double value, int code) {
    if (errorPending()) return 0;
    if (a.cells() == nullptr) return 1;
    const double* x = a.cells();
    const std::int64_t n = a.cellCount();
    for (std::int64_t i = 0; i < n; ++i)
        if (failsRelation(x[i], value, code)) return 0;
    return 1;
}

int BaseMatrix::allCellsCompareWith(const BaseMatrix& a, const BaseMatrix& b, int code) {
    if (errorPending()) return 0;
    if (a.columnCount() != b.columnCount() || a.rowCount() != b.rowCount()) {
        raiseError(err::MatrixFunctionSizeMismatch);
        return 0;
    }
    if (a.cells() == nullptr || b.cells() == nullptr) return 1;
    if (fullKind(a) == fullKind(b)) {
        const double* x = a.cells();
        const double* y = b.cells();
        const std::int64_t n = a.cellCount();
        for (std::int64_t i = 0; i < n; ++i)
            if (failsRelation(x[i], y[i], code)) return 0;
        return 1;
    }
    // One symmetric, one full: every cell of the full shape, through each
    // object's own addressing.
    const int columns = a.columnCount();
    const int rows = a.rowCount();
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            if (failsRelation(*a.cellAddress(c, r), *b.cellAddress(c, r), code)) return 0;
    return 1;
}

int Matrix::isSymmetric(const Matrix& a) {
    if (errorPending()) return 0;
    const std::int64_t n = a.rowCount();
    if (a.columnCount() != n) return 0;
    for (std::int64_t i = 0; i < n; ++i) {
        for (std::int64_t j = i; j < n; ++j) {
            const double lower = fullCell(a, i, j); // row j, column i
            const double upper = fullCell(a, j, i); // row i, column j
            const double t = (std::fabs(lower) + 1) * 1e-10;
            if (naLess(lower + t, upper) || naGreater(lower - t, upper)) return 0;
        }
    }
    return 1;
}

int Matrix::isIdentity(const Matrix& a) {
    if (errorPending()) return 0;
    const std::int64_t n = a.rowCount();
    if (a.columnCount() != n) return 0;
    for (std::int64_t c = 0; c < n; ++c)
        for (std::int64_t r = 0; r < n; ++r)
            if (!(fullCell(a, c, r) == (c == r ? 1.0 : 0.0))) return 0;
    return 1;
}

int Matrix::countCellsEqual(const Matrix& a, double value) {
    if (errorPending() || a.cells() == nullptr) return 0;
    const double* x = a.cells();
    const std::int64_t n = a.cellCount();
    int count = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        if (isNA(value) ? isNA(x[i]) : (!isNA(x[i]) && x[i] == value)) ++count;
    }
    return count;
}

void Matrix::findExtreme(const Matrix& a, int smallest, double& value, int& row, int& column) {
    const double largest = std::numeric_limits<double>::max();
    value = smallest ? largest : -largest;
    row = -1;
    column = -1;
    if (errorPending() || a.cells() == nullptr) return;
    const int rows = a.rowCount();
    const int columns = a.columnCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const double x = fullCell(a, c, r);
            if (isNA(x)) continue;
            if (smallest ? x < value : x > value) {
                value = x;
                row = r;
                column = c;
            }
        }
    }
}

double Matrix::maxAbs(const Matrix& a) {
    if (errorPending()) return NA;
    double best = -1.0;
    const double* x = a.cells();
    const std::int64_t n = x != nullptr ? a.cellCount() : 0;
    for (std::int64_t i = 0; i < n; ++i)
        best = std::max(best, std::fabs(x[i]));
    return best;
}

double Matrix::maxRelativeDifference(const Matrix& a, const Matrix& b) {
    if (errorPending()) return NA;
    const int rows = a.rowCount();
    const int columns = a.columnCount();
    // A smaller B would be read past its cells; it is refused instead.
    if (b.rowCount() < rows || b.columnCount() < columns) {
        raiseError(err::MatrixFunctionSizeMismatch);
        return NA;
    }
    double best = -1.0;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const double x = fullCell(a, c, r);
            const double y = fullCell(b, c, r);
            const double scale = std::max({1.0, std::fabs(x), std::fabs(y)});
            best = std::max(best, std::fabs(x - y) / scale);
        }
    }
    return best;
}
