// transforms.h - power and Box-Cox transforms of a vector, and the interpolation of fitted values.
//
// The fitted-curve graphs of the distribution views transform the data
// before a fit (`Vector::applyTransform`, declared with Vector in matrix.h)
// and the fitted values back after it (`Vector::applyInverseTransform`).
// The fit itself is computed at some of the observations, or on a grid of
// regressor values; the two interpolations here carry it to every
// observation, walking the observations in ascending order of the regressor
// through a sort index (sort_index.h).
//
// Both interpolations check sizes and ranges first and write nothing when a
// check fails (16 for lengths that disagree, 33 for a bad run of the index
// or a position outside the vectors); every operation returns at once while
// an error is pending.
#pragma once

#include <cstdint>

class Index;
class Vector;

// Transform types of `Vector::applyTransform` and its inverse.
namespace TransformType {
constexpr int None = 0;
constexpr int Log = 1;        // ln x; inverse e^x
constexpr int Reciprocal = 2; // 1/x; its own inverse
constexpr int Power = 3;      // x^a; inverse x^(1/a)
constexpr int BoxCox = 4;     // (x^a - 1)/a, ln x at a = 0; inverse (a x + 1)^(1/a), e^x at a = 0
constexpr int Identity = 5;   // nothing either way
} // namespace TransformType

// The fit r is known at the observations whose flag is not 0. The
// observations at elements start .. start+count-1 of the index's order get:
// NA before the first flagged one and after the last; between two flagged
// ones s and t, the line through (x[s], r[s]) and (x[t], r[t]) at their own
// x, or, where x[s] equals x[t], equal steps r[s] + (j - i)(r[t] - r[s]) /
// (k - i + 1) by place j between the places i and k of s and t. Flagged
// observations keep their values. flags holds flagCount entries.
void interpolateFitAlongOrder(Vector& r, const Vector& x, const std::int16_t* flags, int flagCount,
                              const Index& index, int start, int count);

// The fit g is known at the grid abscissae gridX (taken in the order of the
// grid index, ascending). The observations at elements start ..
// start+count-1 of the data index's order get the linear interpolation of g
// at their x between the two grid points that bracket it; x equal to the
// last grid point gets its value; x below the first grid point, above the
// last, or NA gets NA. Grid points with NA abscissae are left out.
void interpolateFitFromGrid(const Vector& g, Vector& r, const Vector& x, const Index& dataIndex,
                            const Vector& gridX, const Index& gridIndex, int start, int count);
