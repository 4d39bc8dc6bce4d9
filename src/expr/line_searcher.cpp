// line_searcher.cpp - bracketing and Brent's method for LineSearcher.
#include "expr/line_searcher.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// NA, or a value too large to compute with.
bool noValue(double v) {
    return isNA(v) || !std::isfinite(v);
}

bool sameSign(double a, double b) {
    return (a > 0.0 && b > 0.0) || (a < 0.0 && b < 0.0);
}

// Where the bracket has closed, |f| must have fallen below this fraction of
// its larger value at the two starting ends for the point to count as a
// root; a pole or a jump keeps |f| large there.
constexpr double RootValueFraction = 1e-6;

} // namespace

LineBracket LineSearcher::bracket(double start) {
    evaluations_ = 0;
    const LineBracket none{NA, NA};
    if (errorPending() || isNA(start) || !std::isfinite(start)) return none;
    const double f0 = f(start);
    if (noValue(f0)) return none;
    if (f0 == 0.0) return {start, start};
    double step = std::max(std::fabs(start) * FirstStepFraction, MinimumFirstStep);
    // The outermost point on each side whose value has the sign of f(start).
    double up = start, down = start;
    for (int k = 0; k < MaxBracketSteps && !errorPending(); ++k) {
        const double x1 = start + step;
        const double f1 = f(x1);
        if (!noValue(f1)) {
            if (!sameSign(f1, f0)) return {up, x1};
            up = x1;
        }
        const double x2 = start - step;
        const double f2 = f(x2);
        if (!noValue(f2)) {
            if (!sameSign(f2, f0)) return {x2, down};
            down = x2;
        }
        step *= GrowthFactor;
        if (!std::isfinite(start + step) || !std::isfinite(start - step)) break;
    }
    return none;
}

double LineSearcher::brentSolve(double a, double b, double tolerance) {
    evaluations_ = 0;
    if (errorPending() || isNA(a) || isNA(b)) return NA;
    double fa = f(a), fb = f(b);
    if (noValue(fa) || noValue(fb)) return NA;
    if (fa == 0.0) return a;
    if (fb == 0.0) return b;
    if (sameSign(fa, fb)) return NA;
    const double valueScale = std::max(std::fabs(fa), std::fabs(fb));
    constexpr double eps = std::numeric_limits<double>::epsilon();
    constexpr double tiny = std::numeric_limits<double>::min();
    double c = b, fc = fb;
    double d = b - a, e = d;
    for (int iteration = 0; iteration < MaxBrentIterations; ++iteration) {
        if (sameSign(fb, fc)) {
            // The sign change lies between a and b.
            c = a;
            fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tol1 = 2.0 * eps * std::fabs(b) + 0.5 * tolerance + tiny;
        const double xm = 0.5 * (c - b);
        if (fb == 0.0) return b;
        if (std::fabs(xm) <= tol1 && std::fabs(fb) <= RootValueFraction * valueScale) return b;
        if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
            // Inverse quadratic interpolation, or the secant step when only
            // two distinct points are known.
            const double s = fb / fa;
            double p, q;
            if (a == c) {
                p = 2.0 * xm * s;
                q = 1.0 - s;
            } else {
                const double qa = fa / fc, r = fb / fc;
                p = s * (2.0 * xm * qa * (qa - r) - (b - a) * (r - 1.0));
                q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0.0) q = -q;
            p = std::fabs(p);
            const double min1 = 3.0 * xm * q - std::fabs(tol1 * q);
            const double min2 = std::fabs(e * q);
            if (2.0 * p < std::min(min1, min2)) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            // Bisection.
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tol1 ? d : std::copysign(tol1, xm);
        fb = f(b);
        if (noValue(fb) || errorPending()) break;
    }
    if (!errorPending()) raiseError(err::UnableToFindSolution);
    return NA;
}
