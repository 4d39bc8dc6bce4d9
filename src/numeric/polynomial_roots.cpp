// polynomial_roots.cpp - Laguerre's method for the roots of complex polynomials, and the
// complex arithmetic it runs on.
//
// Each root is found by `laguerreRoot` from the origin on the deflated
// polynomial, stored (with an imaginary part that is tiny next to the real
// part set to exactly 0), and divided out by synthetic division; polishing
// runs the same iteration on the undeflated polynomial from each root. The
// work copy lives in a fixed array of 100 coefficients, so nothing is
// allocated and the degree must lie from 1 to 99.
//
// The arithmetic tests its operands for NA before it computes, so an NA
// coefficient stops the search with error 469 at the first operation that
// meets it, and a product of huge parts stops it with error 60 before it
// can overflow. A root that does not converge in 80 iterations leaves the
// silent error 999. polynomialRoots returns as soon as an error is pending,
// so the first cause (469, 60) is the one left for the caller.
#include "numeric/polynomial_roots.h"

#include "core/na.h"
#include "core/pending_error.h"

#include <cmath>

namespace {

constexpr int MaxIterations = 80;
constexpr int MaxCoefficients = 100;
constexpr double SmallImaginary = 4e-6;
// The relative rounding error of one Horner step in double arithmetic: once
// the polynomial's value is within the rounding bound of its evaluation, no
// further step can improve the root.
constexpr double Roundoff = 2.220446049250313e-16;
constexpr double OverflowLimit = 1e100;
// The fractional steps that break limit cycles every tenth iteration.
constexpr double Fraction[9] = {0.0, 0.5, 0.25, 0.75, 0.13, 0.38, 0.62, 0.88, 1.0};

complexNumber naComplex() {
    return {NA, NA};
}

bool eitherNA(complexNumber a, complexNumber b) {
    return complexIsNA(a) || complexIsNA(b);
}

bool hugePart(complexNumber z) {
    return std::fabs(z.re) > OverflowLimit || std::fabs(z.im) > OverflowLimit;
}

} // namespace

complexArray::complexArray(std::int64_t n) : dblArray(2 * n) {
    dblArray::fill(0.0);
}

complexNumber complexArray::at(std::int64_t j) const {
    const double* x = elements();
    return {x[2 * j], x[2 * j + 1]};
}

void complexArray::set(std::int64_t j, complexNumber z) {
    double* x = elements();
    x[2 * j] = z.re;
    x[2 * j + 1] = z.im;
}

complexNumber makeComplex(double re, double im) {
    return {re, im};
}

bool complexIsNA(complexNumber z) {
    if (errorPending()) return true;
    if (isNA(z.re) || isNA(z.im)) {
        raiseError(err::ComplexNumberHasNA);
        return true;
    }
    return false;
}

complexNumber complexAdd(complexNumber a, complexNumber b) {
    if (eitherNA(a, b)) return naComplex();
    return {a.re + b.re, a.im + b.im};
}

complexNumber complexSubtract(complexNumber a, complexNumber b) {
    if (eitherNA(a, b)) return naComplex();
    return {a.re - b.re, a.im - b.im};
}

complexNumber complexMultiply(complexNumber a, complexNumber b) {
    if (eitherNA(a, b)) return naComplex();
    if (hugePart(a) || hugePart(b)) {
        raiseError(err::Overflow);
        return naComplex();
    }
    return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im};
}

complexNumber complexDivide(complexNumber a, complexNumber b) {
    if (eitherNA(a, b)) return naComplex();
    if (std::fabs(b.im) <= std::fabs(b.re)) {
        const double t = b.im / b.re;
        const double den = b.re + t * b.im;
        return {(a.re + t * a.im) / den, (a.im - t * a.re) / den};
    }
    const double t = b.re / b.im;
    const double den = b.im + t * b.re;
    return {(t * a.re + a.im) / den, (t * a.im - a.re) / den};
}

double complexAbs(complexNumber z) {
    if (complexIsNA(z)) return NA;
    const double x = std::fabs(z.re);
    const double y = std::fabs(z.im);
    if (x == 0.0) return y;
    if (y == 0.0) return x;
    if (x > y) return x * std::sqrt(1.0 + (y / x) * (y / x));
    return y * std::sqrt(1.0 + (x / y) * (x / y));
}

complexNumber complexSqrt(complexNumber z) {
    if (complexIsNA(z)) return naComplex();
    if (z.re == 0.0 && z.im == 0.0) return {0.0, 0.0};
    const double x = std::fabs(z.re);
    const double y = std::fabs(z.im);
    double w;
    if (x >= y) {
        const double r = y / x;
        w = std::sqrt(x) * std::sqrt(0.5 * (1.0 + std::sqrt(1.0 + r * r)));
    } else {
        const double r = x / y;
        w = std::sqrt(y) * std::sqrt(0.5 * (r + std::sqrt(1.0 + r * r)));
    }
    if (errorPending()) return naComplex();
    if (z.re >= 0.0) return {w, z.im / (2.0 * w)};
    const double c = z.im >= 0.0 ? w : -w;
    return {z.im / (2.0 * c), c};
}

complexNumber complexScale(double s, complexNumber z) {
    return {s * z.re, s * z.im};
}

complexNumber complexReciprocal(complexNumber z) {
    if (complexIsNA(z)) return naComplex();
    if (std::fabs(z.im) <= std::fabs(z.re)) {
        const double t = z.im / z.re;
        const double den = z.re + t * z.im;
        return {1.0 / den, -t / den};
    }
    const double t = z.re / z.im;
    const double den = z.im + t * z.re;
    return {t / den, -1.0 / den};
}

void laguerreRoot(const complexNumber* a, int m, complexNumber& x) {
    const double degree = m;
    for (int iter = 1; iter <= MaxIterations && !errorPending(); ++iter) {
        complexNumber b = a[m];
        double err = complexAbs(b);
        complexNumber d{0.0, 0.0};
        complexNumber f{0.0, 0.0};
        const double abx = complexAbs(x);
        for (int j = m - 1; j >= 0 && !errorPending(); --j) {
            f = complexAdd(complexMultiply(x, f), d);
            d = complexAdd(complexMultiply(x, d), b);
            b = complexAdd(complexMultiply(x, b), a[j]);
            err = complexAbs(b) + abx * err;
        }
        if (errorPending()) return;
        err *= Roundoff;
        if (complexAbs(b) <= err) return;

        const complexNumber g = complexDivide(d, b);
        const complexNumber g2 = complexMultiply(g, g);
        const complexNumber h = complexSubtract(g2, complexScale(2.0, complexDivide(f, b)));
        const complexNumber sq =
            complexSqrt(complexScale(degree - 1.0, complexSubtract(complexScale(degree, h), g2)));
        if (errorPending()) return;

        complexNumber gp = complexAdd(g, sq);
        const complexNumber gm = complexSubtract(g, sq);
        const double abp = complexAbs(gp);
        const double abm = complexAbs(gm);
        if (abp < abm) gp = gm;
        const complexNumber dx = std::fmax(abp, abm) > 0.0
                                     ? complexDivide(makeComplex(degree, 0.0), gp)
                                     : complexScale(1.0 + abx, makeComplex(std::cos(double(iter)),
                                                                           std::sin(double(iter))));
        const complexNumber x1 = complexSubtract(x, dx);
        if (errorPending()) return;
        if (x1.re == x.re && x1.im == x.im) return;
        if (iter % 10 != 0)
            x = x1;
        else
            x = complexSubtract(x, complexScale(Fraction[iter / 10], dx));
    }
    // No convergence (or an error pending at the start of an iteration).
    clearError();
    raiseError(err::SilentStop);
}

void polynomialRoots(const complexNumber* a, int m, complexNumber* r, int polish) {
    if (errorPending()) return;
    if (m < 1 || m >= MaxCoefficients) {
        raiseError(err::MatrixFunctionSizeMismatch);
        return;
    }
    complexNumber w[MaxCoefficients];
    for (int i = 0; i <= m; ++i)
        w[i] = a[i];
    for (int j = m; j >= 1; --j) {
        complexNumber x{0.0, 0.0};
        laguerreRoot(w, j, x);
        if (errorPending()) return;
        if (std::fabs(x.im) <= SmallImaginary * std::fabs(x.re)) x.im = 0.0;
        r[j] = x;
        complexNumber b = w[j];
        for (int k = j - 1; k >= 0; --k) {
            const complexNumber c = w[k];
            w[k] = b;
            b = complexAdd(complexMultiply(x, b), c);
        }
        if (errorPending()) return;
    }
    if (polish) {
        for (int j = 1; j <= m; ++j) {
            laguerreRoot(a, m, r[j]);
            if (errorPending()) return;
        }
    }
    for (int j = 2; j <= m; ++j) {
        const complexNumber z = r[j];
        int i = j - 1;
        while (i >= 1 && r[i].re > z.re) {
            r[i + 1] = r[i];
            --i;
        }
        r[i + 1] = z;
    }
}

void polynomialRoots(const complexArray& a, int m, complexArray& r, int polish) {
    if (errorPending()) return;
    if (m < 1 || m >= MaxCoefficients || a.size() < m + 1 || r.size() < m + 1) {
        raiseError(err::MatrixFunctionSizeMismatch);
        return;
    }
    complexNumber coefficients[MaxCoefficients];
    complexNumber roots[MaxCoefficients];
    for (int i = 0; i <= m; ++i) {
        coefficients[i] = a.at(i);
        roots[i] = r.at(i);
    }
    polynomialRoots(coefficients, m, roots, polish);
    for (int i = 1; i <= m; ++i)
        r.set(i, roots[i]);
}
