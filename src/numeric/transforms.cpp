// transforms.cpp - power and Box-Cox transforms of a vector, and the interpolation of fitted
// values.
//
// The transforms compute through the checked math functions
// (core/math_errors.h), so a value outside a function's domain raises the
// engine's error for it (64 for ln of a value that is not positive, 471 for
// a negative number to a non-integer power, 60 for an overflow) and leaves
// NA in that element; the visit stops at the first error. A division by
// zero (1/0, or the exponent 1/a with a = 0) raises 66.
//
// The interpolations validate everything they will touch before they write
// anything, so a failed call leaves the fitted values as they were.
#include "numeric/transforms.h"

#include "core/error_codes.h"
#include "core/math_errors.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/matrix.h"
#include "numeric/sort_index.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

double divisionByZero() {
    raiseErrorIfNone(err::DivisionByZero);
    return NA;
}

double reciprocal(double x) {
    if (x == 0.0) return divisionByZero();
    return 1.0 / x;
}

double forwardValue(int type, double a, double x) {
    switch (type) {
    case TransformType::Log:
        return checkedLog(x);
    case TransformType::Reciprocal:
        return reciprocal(x);
    case TransformType::Power:
        return checkedPow(x, a);
    case TransformType::BoxCox: {
        if (a == 0.0) return checkedLog(x);
        const double p = checkedPow(x, a);
        return isNA(p) ? NA : (p - 1.0) / a;
    }
    default:
        return x;
    }
}

double inverseValue(int type, double a, double x) {
    switch (type) {
    case TransformType::Log:
        return checkedExp(x);
    case TransformType::Reciprocal:
        return reciprocal(x);
    case TransformType::Power:
        if (a == 0.0) return divisionByZero();
        return checkedPow(x, 1.0 / a);
    case TransformType::BoxCox:
        if (a == 0.0) return checkedExp(x);
        return checkedPow(a * x + 1.0, 1.0 / a);
    default:
        return x;
    }
}

// Visits the non-NA elements (all, or those the sample includes between its
// first and last observation), replacing each by op(element); stops as soon
// as an error is pending. A NaN or infinite result is stored as NA.
template <typename Op> void visitElements(Vector& v, const sample* s, Op op) {
    double* cells = v.elements();
    const int n = v.length();
    int from = 0;
    int to = n - 1;
    if (s != nullptr) {
        from = std::max(s->first, 0);
        to = std::min(s->last, n - 1);
    }
    for (int i = from; i <= to && !errorPending(); ++i) {
        if (s != nullptr && !s->isIncluded(i)) continue;
        if (isNA(cells[i])) continue;
        const double y = op(cells[i]);
        cells[i] = isNA(y) ? NA : y;
    }
}

// The run start .. start+count-1 of the index exists, the index is no
// longer than the n observations, and every position in the run names one.
bool validRun(const Index& index, int n, int start, int count) {
    if (start < 0 || count <= 0) return false;
    if (std::int64_t(start) + count > index.size() || index.size() > n) return false;
    const int* order = index.order() + start;
    for (int j = 0; j < count; ++j)
        if (order[j] < 0 || order[j] >= n) return false;
    return true;
}

double storable(double v) {
    return isNA(v) ? NA : v;
}

} // namespace

void Vector::applyTransform(int type, double a, const sample* s) {
    if (errorPending()) return;
    if (type < TransformType::Log || type > TransformType::BoxCox) return;
    visitElements(*this, s, [type, a](double x) { return forwardValue(type, a, x); });
}

void Vector::applyInverseTransform(int type, double a, const sample* s) {
    if (errorPending()) return;
    if (type < TransformType::None || type > TransformType::Identity) {
        raiseError(err::InternalError);
        return;
    }
    if (type == TransformType::None || type == TransformType::Identity) return;
    visitElements(*this, s, [type, a](double x) { return inverseValue(type, a, x); });
}

void interpolateFitAlongOrder(Vector& r, const Vector& x, const std::int16_t* flags, int flagCount,
                              const Index& index, int start, int count) {
    if (errorPending()) return;
    const int n = r.length();
    if (x.length() != n || flagCount != n || (flags == nullptr && n > 0)) {
        raiseError(err::MatrixSizeMismatch);
        return;
    }
    if (!validRun(index, n, start, count)) {
        raiseError(err::InvalidCoefficientOrMatrixIndex);
        return;
    }
    const int* order = index.order() + start;
    double* rv = r.elements();
    const double* xv = x.elements();

    int firstFlagged = -1;
    int lastFlagged = -1;
    for (int j = 0; j < count; ++j) {
        if (flags[order[j]] == 0) continue;
        if (firstFlagged < 0) firstFlagged = j;
        lastFlagged = j;
    }
    if (firstFlagged < 0) {
        for (int j = 0; j < count; ++j)
            rv[order[j]] = NA;
        return;
    }
    for (int j = 0; j < firstFlagged; ++j)
        rv[order[j]] = NA;
    for (int j = lastFlagged + 1; j < count; ++j)
        rv[order[j]] = NA;

    int i = firstFlagged;
    for (int k = firstFlagged + 1; k <= lastFlagged; ++k) {
        if (flags[order[k]] == 0) continue;
        const double xs = xv[order[i]];
        const double xt = xv[order[k]];
        const double rs = rv[order[i]];
        const double rt = rv[order[k]];
        for (int j = i + 1; j < k; ++j) {
            double value;
            if (xt != xs)
                value = rs + (xv[order[j]] - xs) * (rt - rs) / (xt - xs);
            else
                value = rs + double(j - i) * (rt - rs) / double(k - i + 1);
            rv[order[j]] = storable(value);
        }
        i = k;
    }
}

void interpolateFitFromGrid(const Vector& g, Vector& r, const Vector& x, const Index& dataIndex,
                            const Vector& gridX, const Index& gridIndex, int start, int count) {
    if (errorPending()) return;
    const int gridCount = g.length();
    const int n = r.length();
    if (gridX.length() != gridCount || x.length() != n) {
        raiseError(err::MatrixSizeMismatch);
        return;
    }
    if (!validRun(dataIndex, n, start, count) ||
        (gridIndex.size() > 0 && !validRun(gridIndex, gridCount, 0, gridIndex.size()))) {
        raiseError(err::InvalidCoefficientOrMatrixIndex);
        return;
    }
    const double* gv = g.elements();
    const double* gx = gridX.elements();

    // The usable grid points in ascending abscissa. The grid index normally
    // gives that order already; the stable sort keeps a misordered index
    // from producing a wrong bracket.
    std::vector<int> grid;
    grid.reserve(static_cast<std::size_t>(gridIndex.size()));
    for (int j = 0; j < gridIndex.size(); ++j)
        if (!isNA(gx[gridIndex.order()[j]])) grid.push_back(gridIndex.order()[j]);
    std::stable_sort(grid.begin(), grid.end(), [gx](int p, int q) { return gx[p] < gx[q]; });
    const int m = static_cast<int>(grid.size());

    const int* order = dataIndex.order() + start;
    double* rv = r.elements();
    const double* xv = x.elements();
    int p = 1; // bracket: grid[p - 1] <= data x < grid[p]
    for (int j = 0; j < count; ++j) {
        const double at = xv[order[j]];
        double value = NA;
        if (m > 0 && !isNA(at) && at >= gx[grid[0]] && at <= gx[grid[m - 1]]) {
            if (at == gx[grid[m - 1]]) {
                value = gv[grid[m - 1]];
            } else {
                // The data come in ascending order, so the bracket moves
                // forward only; an observation below it starts the search again.
                if (gx[grid[p - 1]] > at) p = 1;
                while (gx[grid[p]] <= at)
                    ++p;
                const double x0 = gx[grid[p - 1]];
                const double x1 = gx[grid[p]];
                const double g0 = gv[grid[p - 1]];
                const double g1 = gv[grid[p]];
                value = g0 + (at - x0) * (g1 - g0) / (x1 - x0);
            }
        }
        rv[order[j]] = storable(value);
    }
}
