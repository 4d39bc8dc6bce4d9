// norms.cpp - matrix and vector norms and the condition number built from them.
//
// Norm types: -1 the largest absolute row sum of a matrix (the largest
// absolute element of a vector), 0 the square root of the sum of squares, 1
// the largest absolute column sum (the sum of absolute values), 2 the
// spectral norm of a matrix (the square root of the sum of squares of a
// vector); a vector also takes p >= 3, (sum of |x|^p)^(1/p). An unknown type
// is error 122 with a detail text and gives 0.
//
// NA cells: the largest sums start from 0 and take a candidate only when it
// compares greater with the NA-aware comparison, so a row or column that
// holds an NA never wins; every other norm is NA when any cell is. Sums of
// powers are taken of the cells divided by the largest |cell|, so a norm
// that is itself a double does not overflow or underflow on the way. The
// spectral norm is the square root of the largest eigenvalue of the smaller
// of the two Gram matrices X'X and XX' (they share their non-zero
// eigenvalues), so a wide matrix does not make a huge cross product, formed
// after dividing by the largest |cell| so that huge or tiny cells do not
// overflow or underflow when squared.
//
// A symmetric matrix answers through its expanded full copy. The condition
// number is norm(A) x norm(A^-1) with the class's own inverse; a failing
// inverse (126 non-square, 15 near singular, 265 NA) leaves its error
// pending and gives NA.
#include "numeric/conversions.h"
#include "numeric/matrix.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "platform/linalg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

double largestSum(const Matrix& x, bool byRows) {
    const std::int64_t rows = x.rowCount();
    const std::int64_t columns = x.columnCount();
    double** column = x.columnTable(x.rowBase());
    if (column == nullptr) return 0.0;
    double best = 0.0;
    if (byRows) {
        for (std::int64_t r = 0; r < rows; ++r) {
            double sum = 0.0;
            for (std::int64_t c = 0; c < columns; ++c)
                sum += std::fabs(column[c][r]);
            if (naLess(best, sum)) best = sum;
        }
    } else {
        for (std::int64_t c = 0; c < columns; ++c) {
            double sum = 0.0;
            for (std::int64_t r = 0; r < rows; ++r)
                sum += std::fabs(column[c][r]);
            if (naLess(best, sum)) best = sum;
        }
    }
    return best;
}

double spectralNorm(const Matrix& x) {
    const int rows = x.rowCount();
    const int columns = x.columnCount();
    const double* cells = x.cells();
    const std::int64_t count = std::int64_t(rows) * columns;
    if (count == 0) return 0.0;
    double largestCell = 0.0;
    for (std::int64_t k = 0; k < count; ++k) {
        if (isNA(cells[k])) return NA;
        largestCell = std::fmax(largestCell, std::fabs(cells[k]));
    }
    if (largestCell == 0.0) return 0.0;
    // The Gram matrix of X / c, c the largest |cell|, so that squaring
    // neither overflows nor underflows; the norm is c times its root.
    Matrix scaled(columns, rows);
    if (errorPending()) return NA;
    for (std::int64_t k = 0; k < count; ++k)
        scaled.cells()[k] = cells[k] / largestCell;
    // X'X when X is tall, X X' when it is wide: the order of the smaller.
    const bool tall = rows >= columns;
    const int order = tall ? columns : rows;
    const int inner = tall ? rows : columns;
    Matrix gram(order, order);
    Vector values(order);
    if (errorPending()) return NA;
    linalg::syrk(tall, order, inner, 1.0, scaled.cells(), rows, 0.0, gram.cells(), order);
    int status = 0;
    const int noVectors = 0;
    linalg::rs_(&order, &order, gram.cells(), values.elements(), &noVectors, nullptr, nullptr,
                nullptr, &status);
    if (status != 0) {
        raiseErrorTexts(err::MatrixIterationLimit, "",
                        " - Maximum iterations of QL algorithm exceeded");
        return NA;
    }
    const double* lambda = values.elements();
    double largest = lambda[0];
    for (int i = 1; i < order; ++i)
        if (naLess(largest, lambda[i])) largest = lambda[i];
    if (isNA(largest)) return NA;
    // Rounding can leave a zero eigenvalue slightly negative.
    return largestCell * std::sqrt(std::max(largest, 0.0));
}

// (sum of |x_k|^p)^(1/p) over n cells, NA when any cell is; computed on
// x / c, c the largest |x_k|, so that the powers neither overflow nor
// underflow where the norm itself is a double.
double powerNorm(const double* x, std::int64_t n, int p) {
    double largest = 0.0;
    for (std::int64_t k = 0; k < n; ++k) {
        if (isNA(x[k])) return NA;
        largest = std::fmax(largest, std::fabs(x[k]));
    }
    if (largest == 0.0) return 0.0;
    double sum = 0.0;
    if (p == 2) {
        for (std::int64_t k = 0; k < n; ++k) {
            const double y = x[k] / largest;
            sum += y * y;
        }
        return largest * std::sqrt(sum);
    }
    for (std::int64_t k = 0; k < n; ++k)
        sum += std::pow(std::fabs(x[k]) / largest, double(p));
    return largest * std::pow(sum, 1.0 / double(p));
}

double unknownType(const char* detail) {
    raiseErrorTexts(err::MatrixIterationLimit, "", detail);
    return 0.0;
}

} // namespace

double Matrix::norm(int type) const {
    if (errorPending()) return NA;
    switch (type) {
    case -1:
        return largestSum(*this, true);
    case 1:
        return largestSum(*this, false);
    case 0:
        return powerNorm(cells(), cellCount(), 2);
    case 2:
        return spectralNorm(*this);
    default:
        return unknownType(" - Matrix norms only defined to L2");
    }
}

double Vector::norm(int type) const {
    if (errorPending()) return NA;
    if (type < -1) return unknownType(" - Invalid vector norm type");
    const double* x = cells();
    const std::int64_t n = dataCellCount();
    if (type == -1) {
        double best = 0.0;
        for (std::int64_t k = 0; k < n; ++k)
            if (naLess(best, std::fabs(x[k]))) best = std::fabs(x[k]);
        return best;
    }
    if (type == 1) {
        double sum = 0.0;
        for (std::int64_t k = 0; k < n; ++k)
            sum += std::fabs(x[k]);
        return isNA(sum) ? NA : sum;
    }
    return powerNorm(x, n, type == 0 ? 2 : type);
}

double TriangularMatrix::norm(int type) const {
    if (errorPending()) return NA;
    std::unique_ptr<Matrix> full(expandToMatrix(*this, nullptr));
    if (errorPending()) return 0.0;
    return full->norm(type);
}

double Matrix::conditionNumber(int type) const {
    if (errorPending()) return NA;
    std::unique_ptr<nvMatrix> inverted(inverse());
    if (errorPending() || inverted == nullptr) return NA;
    const double forward = norm(type);
    const double backward = inverted->norm(type);
    if (errorPending()) return NA;
    return forward * backward;
}

double TriangularMatrix::conditionNumber(int type) const {
    if (errorPending()) return NA;
    std::unique_ptr<Matrix> full(expandToMatrix(*this, nullptr));
    if (errorPending()) return 0.0;
    return full->conditionNumber(type);
}
