// small_symmetric.h - the Cholesky factor and the inverse of a small symmetric matrix held
// full (column-major, order q, every cell), for callers that meet one such matrix per
// observation (the innovation variances of the Kalman filter) and allocate nothing there.
#pragma once

namespace smallsym {

// The lower triangle of l (full, order q) := the Cholesky factor of the
// symmetric a (its lower triangle read); the upper triangle of l is left as
// it was. False when a pivot is NA, not positive, or relatively below the
// tolerance (the remaining diagonal against the diagonal as given).
bool cholesky(const double* a, int q, double* l, double tolerance);

// out (full, order q) := the inverse of the symmetric a: closed forms for
// orders 1 and 2, else through the Cholesky factor (work: 2 q x q doubles).
// False, out unspecified, when a is singular (orders 1 and 2: a zero or NA
// determinant; above: a factor that fails at the tolerance).
bool invert(const double* a, int q, double* out, double* work, double tolerance);

} // namespace smallsym
