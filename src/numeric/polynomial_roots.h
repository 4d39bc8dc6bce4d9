// polynomial_roots.h - the roots of a complex polynomial and NA-aware complex arithmetic.
//
// A polynomial of degree m is an array a[0..m] of complex numbers, a[i] the
// coefficient of x^i. `polynomialRoots` finds its m roots by Laguerre's
// method one at a time, deflating after each, optionally polishes every root
// against the full polynomial, and sorts them by real part. The ARMA code
// uses it for the roots of lag polynomials.
//
// The complex operations marked guarded test their operands with
// `complexIsNA` first: while any error is pending, or when an operand has an
// NA part (which raises error 469), they return the NA complex number. A
// product with a part above 1e100 in an operand is error 60. Failure of the
// iterations leaves the silent error 999 pending.
#pragma once

#include "numeric/numeric_container.h"

#include <cstdint>

struct complexNumber {
    double re = 0.0;
    double im = 0.0;
};

// n complex numbers as 2n doubles, element j's real part at double 2j and its
// imaginary part at 2j + 1; all zero when made.
class complexArray : public dblArray {
  public:
    explicit complexArray(std::int64_t n);
    ~complexArray() override = default;

    // Elements, no bounds check.
    complexNumber at(std::int64_t j) const;
    void set(std::int64_t j, complexNumber z);
    // count() / 2.
    std::int64_t size() const { return count() / 2; }
};

complexNumber makeComplex(double re, double im);
// True when an error is pending, or (raising error 469) when a part is NA.
bool complexIsNA(complexNumber z);
complexNumber complexAdd(complexNumber a, complexNumber b);      // guarded
complexNumber complexSubtract(complexNumber a, complexNumber b); // guarded
complexNumber complexMultiply(complexNumber a, complexNumber b); // guarded, error 60
complexNumber complexDivide(complexNumber a, complexNumber b);   // guarded, scaled division
double complexAbs(complexNumber z);                              // NA when complexIsNA(z)
complexNumber complexSqrt(complexNumber z);                      // guarded, principal root
complexNumber complexScale(double s, complexNumber z);
complexNumber complexReciprocal(complexNumber z); // guarded, scaled division

// Improves x in place towards a root of the polynomial a of degree m; at
// most 80 iterations, else error 999.
void laguerreRoot(const complexNumber* a, int m, complexNumber& x);

// The m roots of a (degree 1 to 99, else error 127) into r[1..m], sorted by
// real part (stable); polish not 0 refines each against the undeflated
// polynomial. a and r[0] are not changed.
void polynomialRoots(const complexNumber* a, int m, complexNumber* r, int polish);
// The same on arrays; error 127 unless both hold m + 1 elements or more.
void polynomialRoots(const complexArray& a, int m, complexArray& r, int polish);
