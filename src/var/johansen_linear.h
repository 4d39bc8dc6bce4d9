// johansen_linear.h - small dense matrix helpers of the Johansen computations.
//
// Matrices here are a few rows and columns (at most the 31 level terms of
// a test), held column-major in std::vector<double>: element (i, j) of an
// r-row matrix is at j * r + i. Factors and inverses come from
// numeric/dense_kernels.h: general inverses by LU solves refused below a
// reciprocal condition of 2^-53 (`dense::luInvertBySolves`), symmetric ones
// through the Cholesky factor with pivots kept above SymmetricInverseShare
// of their diagonal (`dense::choleskyInvert`).
#pragma once

#include <vector>

namespace jl {

// The share of its diagonal a pivot keeps in the symmetric inverses.
constexpr double SymmetricInverseShare = 1e-14;

// b (n x m) := L^-1 b, L the lower factor.
void lowerSolveColumns(const std::vector<double>& l, int n, std::vector<double>& b, int m);
// b (n x m) := L^-T b.
void lowerTransposeSolveColumns(const std::vector<double>& l, int n, std::vector<double>& b,
                                int m);
std::vector<double> transpose(const std::vector<double>& a, int rows, int columns);
// a (rows x inner) times b (inner x columns).
std::vector<double> multiply(const std::vector<double>& a, int rows, int inner,
                             const std::vector<double>& b, int columns);
// The number of singular values above tolerance times the largest.
int numericalRank(const std::vector<double>& a, int rows, int columns, double tolerance);
// The least-squares solution of a x = b by the SVD pseudo-inverse
// (singular values below max(rows, columns) x largest x 2^-52 count as 0).
std::vector<double> leastSquares(const std::vector<double>& a, int rows, int columns,
                                 const std::vector<double>& b);
// ln det of a symmetric positive definite matrix; NA when it is not.
double logDetSymmetric(const std::vector<double>& a, int n);

} // namespace jl
