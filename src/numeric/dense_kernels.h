// dense_kernels.h - factorisations, solves and inverses of small square arrays of doubles.
//
// The estimators, the VAR and the cointegration code hold their small
// matrices (a few dozen rows at most) as plain arrays, row-major or
// column-major (`Layout`); these kernels work on such arrays in place,
// without matrix objects:
// - the lower Cholesky factor in the left-looking order: each cell takes
//   its terms in the order of the columns that produce them (k = 0, 1, ...),
//   so a row-major and a column-major array give the same bits. The pivot
//   test is the caller's (`RelativePivot`, `PositivePivot` or its own), as
//   the estimators accept pivots by different rules;
// - the two triangular solves with that factor;
// - inverses through LINPACK LU factors (platform/linalg: dgeco, then dgedi
//   or dgesl column by column), refused below the caller's floor on the
//   estimated reciprocal condition;
// - the LU determinant of a row-major array by partial pivoting, and the
//   symmetric eigen system by EISPACK rs;
// - general and symmetric inverses and the inverse square root through the
//   matrix classes (the bits and errors of Matrix::invertInPlace,
//   TriangularMatrix::invertSymmetric and Matrix::symmetricEigen).
// Only those through the matrix classes raise errors (theirs, and 15 for an
// inverse square root); the others answer false and leave the error to the
// caller, which knows its message.
#pragma once

#include "core/pending_error.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace dense {

enum class Layout { RowMajor, ColumnMajor };
constexpr Layout RowMajor = Layout::RowMajor;
constexpr Layout ColumnMajor = Layout::ColumnMajor;

// The place of element (i, j) of an n x n array.
template <Layout L> constexpr std::size_t at(int n, int i, int j) {
    return L == Layout::RowMajor ? std::size_t(i) * std::size_t(n) + std::size_t(j)
                                 : std::size_t(j) * std::size_t(n) + std::size_t(i);
}

// A pivot is judged from the diagonal as stored before the factorisation
// and what remains of it once the earlier columns are taken off.
// The relative rule: a stored diagonal above 0 that keeps at least the
// share `tolerance` of itself, and a finite remainder.
struct RelativePivot {
    double tolerance;
    bool operator()(double stored, double remaining) const {
        return stored > 0 && remaining / stored >= tolerance && std::isfinite(remaining);
    }
};

// A finite remainder above 0, whatever the stored diagonal.
struct PositivePivot {
    bool operator()(double, double remaining) const {
        return std::isfinite(remaining) && remaining > 0;
    }
};

// In place: the lower triangle of the symmetric n x n a becomes its Cholesky
// factor L (the upper triangle is not read, and is zeroed when asked).
// False at the first pivot that accept refuses, the array then partly
// factored.
template <Layout L, class Accept>
bool choleskyLower(double* a, int n, Accept accept, bool zeroUpper = false) {
    for (int j = 0; j < n; ++j) {
        const double stored = a[at<L>(n, j, j)];
        double s = stored;
        for (int k = 0; k < j; ++k)
            s -= a[at<L>(n, j, k)] * a[at<L>(n, j, k)];
        if (!accept(stored, s)) return false;
        const double root = std::sqrt(s);
        a[at<L>(n, j, j)] = root;
        for (int i = j + 1; i < n; ++i) {
            double v = a[at<L>(n, i, j)];
            for (int k = 0; k < j; ++k)
                v -= a[at<L>(n, i, k)] * a[at<L>(n, j, k)];
            a[at<L>(n, i, j)] = v / root;
        }
        if (zeroUpper)
            for (int i = 0; i < j; ++i)
                a[at<L>(n, i, j)] = 0.0;
    }
    return true;
}

// b := L^-1 b, L the lower factor held in l.
template <Layout L> void lowerSolve(const double* l, int n, double* b) {
    for (int i = 0; i < n; ++i) {
        double v = b[i];
        for (int k = 0; k < i; ++k)
            v -= l[at<L>(n, i, k)] * b[k];
        b[i] = v / l[at<L>(n, i, i)];
    }
}

// b := L^-T b.
template <Layout L> void lowerTransposeSolve(const double* l, int n, double* b) {
    for (int i = n - 1; i >= 0; --i) {
        double v = b[i];
        for (int k = i + 1; k < n; ++k)
            v -= l[at<L>(n, k, i)] * b[k];
        b[i] = v / l[at<L>(n, i, i)];
    }
}

// b := (L L')^-1 b.
template <Layout L> void choleskySolve(const double* l, int n, double* b) {
    lowerSolve<L>(l, n, b);
    lowerTransposeSolve<L>(l, n, b);
}

// Accepts the reciprocal condition that the LU factorisation estimates.
using ConditionTest = bool (*)(double reciprocalCondition);
// The usual floor: a reciprocal condition of at least 2^-53, the unit of
// rounding.
inline bool conditionAboveRounding(double reciprocalCondition) {
    return reciprocalCondition >= 0x1p-53;
}
// The floor of the estimators' instrument, weighting and covariance
// inverses: a reciprocal condition above 1e-15.
inline bool conditionAboveEstimatorFloor(double reciprocalCondition) {
    return reciprocalCondition > 1e-15;
}

// In place: the column-major n x n a := a^-1 through its LU factors (dgeco,
// dgedi); false, a holding the factors, when accept refuses the condition.
// A row-major array is the transpose, whose inverse is the transpose of the
// inverse, so it comes back row-major.
bool luInvert(double* a, int n, ConditionTest accept);

// out := a^-1 (column-major n x n) by solving for each column of the
// identity with the LU factors (dgeco, dgesl); false, out untouched, when
// accept refuses the condition.
bool luInvertBySolves(const std::vector<double>& a, int n, std::vector<double>& out,
                      ConditionTest accept);

// The symmetric column-major n x n a := a^-1 through its Cholesky factor
// (pivots by RelativePivot{tolerance}) and the solves for each column of the
// identity; false, out untouched, when a pivot is refused.
bool choleskyInvert(const std::vector<double>& a, int n, double tolerance, std::vector<double>& out);

// The determinant of the row-major n x n a by LU with partial pivoting
// (rows exchanged for the entry of largest magnitude, the first on a tie);
// 0 for an exactly singular one.
double luDeterminant(std::vector<double> a, int n);

// The eigen system of the symmetric column-major n x n a (EISPACK rs,
// platform/linalg; a is overwritten): values ascending, the unit vectors
// column-major in vectors, one a column in the same order. Answers 0, or
// the routine's error code (the value that failed to converge).
int symmetricEigenAscending(double* a, int n, double* values, double* vectors);

// P = V diag(1 / sqrt(lambda)) V' of the symmetric row-major n x n m, its
// eigen system from Matrix::symmetricEigen; error 15 when an eigenvalue is
// not above tolerance times the largest (or not finite). False with the
// error pending.
bool inverseSquareRoot(const std::vector<double>& m, int n, double tolerance, std::vector<double>& p);

// In place: a := a^-1 through Matrix::invertInPlace; false with its error
// pending (15 when near singular).
bool invertThroughMatrix(double* a, int n, Layout layout);

// In place: the symmetric column-major a (its lower triangle read, both
// written) := a^-1 through TriangularMatrix::invertSymmetric; false with its
// error pending.
bool invertSymmetricThroughMatrix(double* a, int n);

// The same kernels for callers that refuse with error 15 (near singular):
// the Cholesky factor with pivots by RelativePivot{tolerance}, and the LU
// inverse with the usual floor (an empty array passes).
template <Layout L>
bool choleskyLowerOrRefuse(std::vector<double>& a, int n, double tolerance, bool zeroUpper = false) {
    if (choleskyLower<L>(a.data(), n, RelativePivot{tolerance}, zeroUpper)) return true;
    raiseError(err::NearSingularMatrix);
    return false;
}
inline bool luInvertOrRefuse(std::vector<double>& a, int n) {
    if (n == 0 || luInvert(a.data(), n, conditionAboveRounding)) return true;
    raiseError(err::NearSingularMatrix);
    return false;
}

} // namespace dense
