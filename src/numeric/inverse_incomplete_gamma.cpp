// inverse_incomplete_gamma.cpp - the inverse of the regularized incomplete gamma integral.
//
// The starting value comes from one of GAMINV's regions: for a < 1 a power
// or logarithmic approximation of the lower or the upper tail, for a > 1 a
// Cornish-Fisher expansion of the normal deviate, corrected in the tails.
// Each region also chooses its target: the lower integral p, or the upper
// integral q = 1 - p when p is close to 1, so that the iteration never
// works on a difference that has cancelled. The Schröder iteration then
// makes at most 24 evaluations of P.
#include "numeric/inverse_incomplete_gamma.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/distributions.h"
#include "numeric/gamma_functions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double EulerGamma = 0.5772156649015329;
constexpr double Ln10 = 2.302585092994046;
constexpr double Amin = 500.0, Bmin = 1e-28, Dmin = 1e-6, Emin = 0.002;
constexpr double Tol = 1e-12, Eps = 1e-16;
constexpr double MachineEps = 1.7e-154;
constexpr double Amax = 0.4e-10 / (MachineEps * MachineEps);
constexpr double E2 = 2.0 * MachineEps;
constexpr double SmallestTarget = 1e-16 * MachineEps;

// The rational approximation to the normal deviate of a tail of area e^(-t²/2).
double normalDeviate(double t) {
    constexpr double A0 = 3.31125922108741, A1 = 11.6616720288968, A2 = 4.28342155967104,
                     A3 = 0.213623493715853;
    constexpr double B1 = 6.61053765625462, B2 = 6.40691597760039, B3 = 1.27364489782223,
                     B4 = 0.036117081018842;
    double top = A0 + t * (A1 + t * (A2 + t * A3));
    double bottom = 1.0 + t * (B1 + t * (B2 + t * (B3 + t * B4)));
    return t - top / bottom;
}

// The asymptotic inversion of the upper tail for large y = -ln(tail):
// x = y + c1 + c2/y + ... + c5/y^4 with s = 1 - a and z = ln y.
double fiveTermExpansion(double y, double s, double z) {
    double c1 = -s * z;
    double c2 = -s * (1.0 + c1);
    double c3 = s * ((0.5 * c1 + (2.0 - s)) * c1 + (2.5 - 1.5 * s));
    double c4 = -s * (((c1 / 3.0 + (2.5 - 1.5 * s)) * c1 + ((s - 6.0) * s + 7.0)) * c1 +
                      ((11.0 * s - 46.0) * s + 47.0) / 6.0);
    double c5 =
        -s * ((((-c1 / 4.0 + (11.0 * s - 17.0) / 6.0) * c1 + ((-3.0 * s + 13.0) * s - 13.0)) * c1 +
               0.5 * (((2.0 * s - 25.0) * s + 72.0) * s - 61.0)) *
                  c1 +
              (((25.0 * s - 195.0) * s + 477.0) * s - 379.0) / 12.0);
    return ((((c5 / y + c4) / y + c3) / y + c2) / y + c1) + y;
}

enum class Target { Lower, Upper };

struct Start {
    double x0 = 0.0;
    Target target = Target::Lower;
    bool done = false; // x0 is the answer without iterating
    bool failed = false;
};

Start fail(int code) {
    raiseErrorIfNone(code);
    Start s;
    s.failed = true;
    return s;
}

Start startBelowOne(double a, double p, double q) {
    Start st;
    double g = gammaFunction(a + 1.0);
    if (errorPending() || isNA(g)) {
        st.failed = true;
        return st;
    }
    double qg = q * g;
    if (qg == 0.0) return fail(err::LossOfPrecision);
    double b = qg / a;
    bool powerStart = qg > 0.6 * a;
    if (!powerStart && a < 0.3 && b >= 0.35) {
        double t = std::exp(-(b + EulerGamma));
        double u = t * std::exp(t);
        st.x0 = t * std::exp(u);
        st.target = p > 0.5 ? Target::Upper : Target::Lower;
        return st;
    }
    if (!powerStart && b < 0.45) {
        if (b <= 0.0) return fail(err::IllegalFunctionArgument);
        st.target = Target::Upper;
        double y = -std::log(b);
        double s = 0.5 + (0.5 - a);
        double z = std::log(y);
        double t = y - s * z;
        if (b >= 0.15) {
            st.x0 = y - s * std::log(t) - log1pSafe(s / (t + 1.0));
        } else if (b > 0.01) {
            double u =
                ((t + 2.0 * (3.0 - a)) * t + (2.0 - a) * (3.0 - a)) / ((t + (5.0 - a)) * t + 2.0);
            if (t <= 0.0 || u <= 0.0) return fail(err::LogOfNonPositive);
            st.x0 = y - s * std::log(t) - std::log(u);
        } else {
            st.x0 = fiveTermExpansion(y, s, z);
            if (b <= Bmin) st.done = true;
        }
        return st;
    }
    if (b * q < 1e-8) {
        st.x0 = std::exp(-(q / a + EulerGamma));
    } else if (p > 0.9) {
        st.x0 = std::exp((log1pSafe(-q) + logGamma(a + 1.0)) / a);
    } else {
        st.x0 = std::exp(std::log(p * g) / a);
    }
    if (st.x0 == 0.0) return fail(err::IllegalFunctionArgument);
    st.x0 = st.x0 / (0.5 + (0.5 - st.x0 / (a + 1.0)));
    st.target = p > 0.5 ? Target::Upper : Target::Lower;
    return st;
}

Start startAboveOne(double a, double p, double q) {
    Start st;
    double w = p >= 0.5 ? std::log(q) : std::log(p);
    double t = std::sqrt(-2.0 * w);
    double s = normalDeviate(t);
    if (q > 0.5) s = -s;
    double rta = std::sqrt(a);
    double s2 = s * s;
    double x0 = a + s * rta + (s2 - 1.0) / 3.0 + s * (s2 - 7.0) / (36.0 * rta) -
                ((3.0 * s2 + 7.0) * s2 - 16.0) / (810.0 * a) +
                s * ((9.0 * s2 + 256.0) * s2 - 433.0) / (38880.0 * a * rta);
    x0 = std::max(x0, 0.0);
    st.x0 = x0;
    st.target = Target::Lower;
    if (a >= Amin && std::fabs(0.5 + (0.5 - x0 / a)) < Dmin) {
        st.done = true;
        return st;
    }
    if (p > 0.5) {
        if (x0 <= 3.0 * a) return st;
        double y = -(w + logGamma(a));
        double d = std::max(2.0, a * (a - 1.0));
        if (y < Ln10 * d) {
            double tt = a - 1.0;
            st.x0 = y + tt * std::log(x0) - log1pSafe(-tt / (x0 + 1.0));
        } else {
            st.x0 = fiveTermExpansion(y, 1.0 - a, std::log(y));
            st.target = Target::Upper;
        }
        return st;
    }
    double a1 = a + 1.0;
    if (x0 >= 0.7 * a1) return st;
    w += logGamma(a1);
    if (x0 <= 0.15 * a1) {
        double a2 = a + 2.0, a3 = a + 3.0;
        double x = a >= Amin ? x0 : 0.0;
        x = std::exp((w + x) / a);
        for (int i = 0; i < 2; ++i)
            x = std::exp((w + x - std::log(1.0 + (x / a1) * (1.0 + x / a2))) / a);
        x = std::exp((w + x - std::log(1.0 + (x / a1) * (1.0 + (x / a2) * (1.0 + x / a3)))) / a);
        x0 = x;
        if (x0 <= Emin * a1) {
            st.x0 = x0;
            st.done = true;
            return st;
        }
    }
    double n = a1, term = x0 / n, sum = 1.0 + term;
    do {
        n += 1.0;
        term *= x0 / n;
        sum += term;
    } while (term > 1e-4);
    double tt = w - std::log(sum);
    x0 = std::exp((x0 + tt) / a);
    x0 *= 1.0 - (a * std::log(x0) - x0 - tt) / (a - x0);
    st.x0 = x0;
    return st;
}

// Schröder's third-order iteration from x0 towards P(a, x) = p (or
// Q(a, x) = q for the upper target).
double schroderIteration(double a, double p, double q, double x0, Target target) {
    double goal = target == Target::Lower ? p : q;
    if (SmallestTarget > goal) {
        raiseErrorIfNone(err::LossOfPrecision);
        return NA;
    }
    double d = 1.0;
    for (int pass = 0; pass < 24 && d > Tol; ++pass) {
        if (a > Amax && std::fabs(1.0 - x0 / a) <= E2) {
            raiseErrorIfNone(err::LossOfPrecision);
            return NA;
        }
        if (errorPending()) return NA;
        double pa = incompleteGammaP(a, x0);
        if (errorPending() || isNA(pa)) return NA;
        if (pa == 0.0 || pa == 1.0) {
            raiseErrorIfNone(err::LossOfPrecision);
            return NA;
        }
        double lg = logGamma(a);
        if (errorPending() || isNA(lg)) return NA;
        double r = std::exp(a * std::log(x0) - x0 - lg);
        if (isNA(r)) return NA;
        if (r == 0.0) {
            raiseErrorIfNone(err::LossOfPrecision);
            return NA;
        }
        double t = target == Target::Lower ? (pa - p) / r : -((1.0 - pa) - q) / r;
        double w = (a - 1.0 - x0) / 2.0;
        double x;
        if (std::fabs(t) > 0.1 || std::fabs(w * t) > 0.1) {
            x = x0 * (1.0 - t);
            if (x <= 0.0) {
                raiseErrorIfNone(err::IllegalFunctionArgument);
                return NA;
            }
            d = std::fabs(t);
        } else {
            double h = t * (1.0 + w * t);
            x = x0 * (1.0 - h);
            if (x <= 0.0) {
                raiseErrorIfNone(err::IllegalFunctionArgument);
                return NA;
            }
            if (std::fabs(w) >= 1.0 && std::fabs(w) * t * t <= Eps) return x;
            d = std::fabs(h);
        }
        x0 = x;
        if (d < Tol) return x0;
    }
    return x0;
}

} // namespace

double inverseIncompleteGamma(double a, double p) {
    if (checkPositiveArg(a) || checkProbabilityArg(p) || errorPending()) return NA;
    if (p == 1.0) {
        raiseErrorIfNone(err::Overflow);
        return NA;
    }
    if (p == 0.0) return 0.0;
    if (a == 1.0) return exponentialQuantile(p, 1.0);
    double q = 1.0 - p;
    Start st = a < 1.0 ? startBelowOne(a, p, q) : startAboveOne(a, p, q);
    if (st.failed) return NA;
    if (st.done) return st.x0;
    return schroderIteration(a, p, q, st.x0, st.target);
}
