// kernel_smoothing.h - kernels, evaluation grids, linear binning, discrete convolution and the
// polynomial moment solver shared by the kernel density and the smoothing fits.
//
// The estimators themselves are operations of `Vector` (declared with the
// class in matrix.h, defined in kernel_smoothing.cpp and
// local_regression.cpp); this header holds the kernel table and the free
// operations they share. A kernel is a code 0 to 6; K(u) counts only inside
// its window, W/2 bandwidths on each side (3.5 for the normal kernel, 1 for
// the others). A grid of a points from L to U has the step (U - L)/(a - 1)
// (divisor 1 when a < 2) and ends exactly at U, so a one-point grid holds U.
//
// Polynomial fits are solved in a standardised abscissa z = (x - centre) /
// scale (`PolynomialBasis`): moment sums of raw powers of dated values
// (x near 1e6) lose most of their digits at degree 2, while the fitted
// values are the same in exact arithmetic.
#pragma once

#include <cstdint>

class Index;
class Matrix;
class Vector;

namespace KernelCode {
constexpr int Epanechnikov = 0;
constexpr int Uniform = 1;
constexpr int Triangular = 2;
constexpr int Biweight = 3;
constexpr int Triweight = 4;
constexpr int Normal = 5;
constexpr int Cosinus = 6;
constexpr int Count = 7;
} // namespace KernelCode

// The highest polynomial degree of the local and global fits.
constexpr int MaxPolynomialDegree = 25;

// The name the views print ("Epanechnikov" ...); error 500 and "" for a bad code.
const char* kernelName(int kernel);
// W: the window width in bandwidths over both sides (7 normal, 2 others);
// error 500 and 0 for a bad code.
double kernelWindowWidth(int kernel);
// K(u) for |u| inside the window; 0 outside it. No check of the code.
double kernelValue(int kernel, double u);

// The grid step and the grid itself (points values into grid).
double gridStep(int points, double lower, double upper);
void fillGrid(double* grid, int points, double lower, double upper);

// result(j, c) := sum over rows l of binned column c with |j - l| < M of
// binned(l, c) w(|j - l|), M the weights' length; result takes the
// binned matrix's shape.
void convolveSymmetric(Matrix& result, const Matrix& binned, const Vector& weights);

// The abscissa in which a polynomial's coefficients are expressed:
// z = (x - centre) / scale.
struct PolynomialBasis {
    double centre = 0.0;
    double scale = 1.0;
    double at(double x) const { return (x - centre) / scale; }
};
// Centre and half range of values lo .. hi (scale 1 when they are equal).
PolynomialBasis basisForRange(double lo, double hi);

// Solves the normal equations of a weighted polynomial fit of m
// coefficients from T_0 .. T_(m-1) and S_0 .. S_(2m-2); when the system is
// near singular the highest power is dropped until it can be solved. No
// weight (S_0 not above 0): coefficients 0, the constant NA, answer 0.
// Answers the number of coefficients solved; the ones above stay 0.
int solveMomentSystem(Vector& coefficients, const Vector& T, const Vector& S);
int solveMomentSystem(double* coefficients, const double* T, const double* S, int m);
// The polynomial at z (Horner); NA when the constant is NA.
double polynomialValue(const double* coefficients, int m, double z);

// Bisquare robustness weights from the residuals at the index positions
// start .. start+count-1: u = |r| / (6 median |r|), weight (1 - u^2)^2, 0
// for u >= 1 or NA. Answers the median (0 means every scaled residual is
// undefined: the callers stop their passes there).
double bisquareWeights(const Vector& residuals, Vector& weights, const Index& index, int start,
                       int count);
// The window of up to 2 (k div 2) - 1 sorted positions centred on j:
// answers its start, its length in `length`; error 33 for k below 2.
int symmetricNeighborWindow(int& length, int k, const Index& index, int j);
