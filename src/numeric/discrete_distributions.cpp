// discrete_distributions.cpp - the binomial, Poisson and negative binomial families, the
// discrete quantile search and the uniform random integer.
//
// Probabilities are formed in logarithms from logGamma and its relatives;
// the distribution functions are the incomplete beta integral (binomial,
// negative binomial) and the upper incomplete gamma integral (Poisson). A
// quantile is the smallest whole x whose distribution function reaches q:
// a normal approximation gives two neighbouring starting points and
// discreteQuantileSearch brackets and bisects from there, so it normally
// evaluates the distribution function only a handful of times. The draws
// are Numerical Recipes' methods: direct counting for small parameters,
// rejection under a Lorentzian comparison function above them; each
// candidate is followed by exactly one uniform number for its acceptance
// test, so a seed fixes the stream of draws. Above a billion trials (or a
// Poisson mean of a billion) the same rejection takes its acceptance ratio
// from a deviance form that keeps its precision at any count, and a
// negative binomial that would count more than 1e5 trials on average is
// drawn as a gamma-Poisson mixture, so no draw costs more with the count.
#include "numeric/discrete_distributions.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/beta_functions.h"
#include "numeric/distributions.h"
#include "numeric/gamma_functions.h"
#include "numeric/random.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SearchSteps = 100;

double raiseAndNA(int code) {
    raiseErrorIfNone(code);
    return NA;
}

bool isWhole(double x) {
    return std::floor(x) == x;
}

// Above this count the rejection draws of the binomial and the Poisson take
// their acceptance ratio from the deviance form below: the direct form
// subtracts log-gammas of size n ln n, whose rounding (n ln n times 2^-52)
// grows past 1e-5 here and swamps the ratio long before n = 1e300, where no
// candidate is ever accepted. Below it the direct form is kept, and with it
// every draw a seed gave before.
constexpr double LargeCount = 1e9;

// The binomial probability of x successes in n trials, accurate for any n.
double binomialPmfLarge(double x, double n, double p) {
    const double q = 1.0 - p;
    if (x == 0.0) return std::exp(n * log1pSafe(-p));
    if (x == n) return std::exp(n * std::log(p));
    const double lc = stirlingError(n) - stirlingError(x) - stirlingError(n - x) -
                      deviancePart(x, n * p) - deviancePart(n - x, n * q);
    const double lf = std::log(2.0 * Pi) + std::log(x) + log1pSafe(-x / n);
    return std::exp(lc - 0.5 * lf);
}

} // namespace

// ---- the search ----

double discreteQuantileSearch(DiscreteCdf cdf, double q, double upper, double lower, double theta1,
                              double theta2) {
    // The search keeps F(b) < q <= F(a). A point where F equals q is an
    // upper point, not the answer by itself: F may stay at q over several
    // points (beyond the support, or where the increments fall below the
    // rounding of F), and the answer is the first of them.
    if (isNA(q) || isNA(upper) || isNA(lower) || isNA(theta1) || isNA(theta2)) return NA;
    if (errorPending()) return NA;
    double a = upper, b = lower;
    double fa = cdf(a, theta1, theta2);
    double fb = cdf(b, theta1, theta2);
    if (isNA(fa) || isNA(fb)) return NA;

    if (fa < q) {
        // Upward: the upper point doubles (a negative one jumps to 0) and the
        // lower one follows it, until the upper one reaches q.
        for (int step = 0; step < SearchSteps && fa < q; ++step) {
            b = a;
            fb = fa;
            a = std::floor(std::fabs(a) + a);
            fa = cdf(a, theta1, theta2);
            if (isNA(fa)) return NA;
        }
        if (fa < q) return raiseAndNA(err::LossOfPrecision);
    }
    if (fb >= q) {
        // Downward: the lower point steps down by its own size (at least 1).
        if (b == 0.0) return 0.0;
        for (int step = 0; step < SearchSteps && fb >= q; ++step) {
            a = b;
            fa = fb;
            b = std::floor(b - std::max(std::fabs(b), 1.0));
            fb = cdf(b, theta1, theta2);
            if (isNA(fb)) return NA;
        }
        if (fb >= q) return raiseAndNA(err::LossOfPrecision);
    }
    if (errorPending()) return NA;

    // Bisection of the bracket down to neighbours.
    double h = (a - b) / 2.0;
    for (int step = 0; step < SearchSteps && std::floor(h) > 0.0; ++step) {
        double x = b + std::floor(h);
        double fx = cdf(x, theta1, theta2);
        if (isNA(fx)) return NA;
        if (fx >= q) {
            a = x;
            fa = fx;
        } else {
            b = x;
            fb = fx;
        }
        h = (a - b) / 2.0;
    }
    if (a - b == 1.0 && fa >= q && fb < q) return a;
    return raiseAndNA(err::LossOfPrecision);
}

// ---- binomial ----

double binomialPmf(double x, double n, double p) {
    if (isNA(x)) return NA;
    if (checkNonNegativeArg(n, true) || checkProbabilityArg(p)) return NA;
    if (!isWhole(x) || x < 0.0 || x > n) return 0.0;
    // The certain outcomes: ln 0 would meet a zero exponent there.
    if (p == 0.0) return x == 0.0 ? 1.0 : 0.0;
    if (p == 1.0) return x == n ? 1.0 : 0.0;
    return binomialPmfLarge(x, n, p);
}

double binomialCdf(double x, double n, double p) {
    if (isNA(x)) return NA;
    if (checkNonNegativeArg(n, true) || checkProbabilityArg(p)) return NA;
    if (x < 0.0) return 0.0;
    if (x >= n) return 1.0;
    if (p == 0.0) return 1.0;
    if (p == 1.0) return 0.0;
    double k = std::floor(x);
    return incompleteBetaSide(1.0 - p, p, n - k, k + 1.0, false);
}

double binomialQuantile(double q, double n, double p) {
    if (checkProbabilityArg(q) || checkNonNegativeArg(n, true) || checkProbabilityArg(p)) return NA;
    if (p == 0.0) return 0.0;
    if (p == 1.0) return n;
    if (q == 0.0) return 0.0;
    if (q == 1.0) return n;
    double first = binomialPmf(0.0, n, p);
    double last = binomialPmf(n, n, p);
    if (isNA(first) || isNA(last)) return NA;
    if (q < first) return 0.0;
    if (1.0 - q < last) return n;
    double z = normalQuantile(q);
    double h = std::floor(n * p + std::sqrt(n * p * (1.0 - p)) * z + 0.5);
    if (isNA(h)) return NA;
    double r = std::max(h - 1.0, 0.0);
    return discreteQuantileSearch(binomialCdf, q, std::min(n, r + 1.0), r, n, p);
}

double binomialDraw(double n, double p) {
    if (checkNonNegativeArg(n, true) || checkProbabilityArg(p)) return NA;
    double pp = p < 0.5 ? p : 1.0 - p;
    double a = n * pp;
    double count = 0.0;
    if (n < 25.0) {
        for (double trial = 0.0; trial < n; trial += 1.0)
            if (uniformDraw() < pp) count += 1.0;
    } else if (a < 1.0) {
        // Poisson-like counting: the product of uniforms falls below e^-a.
        double g = std::exp(-a), t = 1.0, j = 0.0;
        while (j <= n) {
            t *= uniformDraw();
            if (t < g) break;
            j += 1.0;
        }
        count = j <= n ? j : n;
    } else {
        double logFactN = logGamma(n + 1.0);
        double lp = std::log(pp), lq = std::log(1.0 - pp);
        double s = std::sqrt(2.0 * a * (1.0 - pp));
        const bool large = n > LargeCount;
        for (;;) {
            double y, e;
            do {
                y = std::tan(Pi * uniformDraw());
                e = s * y + a;
            } while (e < 0.0 || e >= n + 1.0);
            e = std::floor(e);
            // e = n + 1 - rounding: a candidate past n has probability 0.
            const double pmf = !large  ? std::exp(logFactN - logGamma(e + 1.0) -
                                                  logGamma(n - e + 1.0) + e * lp + (n - e) * lq)
                               : e > n ? 0.0
                                       : binomialPmfLarge(e, n, pp);
            double t = 1.2 * s * (1.0 + y * y) * pmf;
            if (uniformDraw() <= t) {
                count = e;
                break;
            }
        }
    }
    return pp != p ? n - count : count;
}

// ---- Poisson ----

double poissonPmf(double x, double m) {
    if (isNA(x)) return NA;
    if (checkPositiveArg(m)) return NA;
    if (x < 0.0 || !isWhole(x)) return 0.0;
    if (x == 0.0) return std::exp(-m);
    if (x == 1.0) return std::exp(std::log(m) - m);
    // m^x e^-m / x!, in deviance form from x = 10 on.
    return gammaPowerTerm(x, m);
}

double poissonCdf(double x, double m, double /*unused*/) {
    if (isNA(x)) return NA;
    if (checkPositiveArg(m)) return NA;
    if (x <= 0.0) return poissonPmf(x, m);
    // P(X <= k) = Q(k + 1, m), the upper integral itself, so that a small
    // distribution function is not left over from 1 - P.
    return incompleteGammaQ(std::floor(x) + 1.0, m);
}

double poissonQuantile(double q, double m) {
    if (checkProbabilityArg(q) || checkPositiveArg(m)) return NA;
    if (q == 0.0 || q == 1.0) return raiseAndNA(err::Overflow);
    double z = normalQuantile(q);
    double h = std::floor(std::sqrt(m) * z + m);
    if (isNA(h)) return NA;
    double r = std::max(h - 1.0, 0.0);
    return discreteQuantileSearch(poissonCdf, q, r + 1.0, r, m, 0.0);
}

double poissonDraw(double m) {
    if (checkPositiveArg(m)) return NA;
    if (m < 12.0) {
        // Count uniforms until their product falls to e^-m.
        double g = std::exp(-m), d = uniformDraw(), k = 0.0;
        while (d > g) {
            d *= uniformDraw();
            k += 1.0;
        }
        return k;
    }
    double s = std::sqrt(2.0 * m), lm = std::log(m), logFactM = logGamma(m + 1.0);
    // For a large mean the ratio of the probability of e to m^m e^-m / m!
    // comes from the deviance form: ln of that denominator is
    // -ln sqrt(2 pi m) - stirlingError(m).
    const bool large = m > LargeCount;
    const double logDenominator = -0.5 * std::log(2.0 * Pi * m) - stirlingError(m);
    for (;;) {
        double y = std::tan(Pi * uniformDraw());
        double e = m + s * y;
        if (e < 0.0) continue;
        e = std::floor(e);
        const double logRatio = !large     ? e * lm - logGamma(e + 1.0) - (m * lm - logFactM)
                                : e == 0.0 ? -m - logDenominator
                                           : -stirlingError(e) - deviancePart(e, m) -
                                                 0.5 * std::log(2.0 * Pi * e) - logDenominator;
        double t = 0.9 * (1.0 + y * y) * std::exp(logRatio);
        if (uniformDraw() <= t) return e;
    }
}

// ---- negative binomial ----

namespace {

// The shared checks; p = 0 (success never comes) is refused with 605.
bool badNegBinomialArgs(double n, double p) {
    if (checkPositiveArg(n) || checkProbabilityArg(p)) return true;
    if (p == 0.0) {
        raiseErrorIfNone(err::ProbabilityOutOfRange);
        return true;
    }
    return false;
}

} // namespace

double negBinomialPmf(double x, double n, double p) {
    if (isNA(x)) return NA;
    if (badNegBinomialArgs(n, p)) return NA;
    if (x < 0.0 || !isWhole(x)) return 0.0;
    // p = 1: no failures, surely; x · ln 0 would be 0 · -inf at x = 0.
    if (p == 1.0) return x == 0.0 ? 1.0 : 0.0;
    // Γ(x + n)/(Γ(n) x!) p^n q^x = p^n q^(x+1)/B(n, x + 1) / (q (x + n)): the
    // beta power term keeps the digits the three log gamma values would cancel.
    if (x == 0.0) return std::exp(n * std::log(p));
    const double q = 1.0 - p;
    const double term = betaPowerTerm(p, q, n, x + 1.0);
    if (isNA(term) || errorPending()) return NA;
    return term / (q * (x + n));
}

double negBinomialCdf(double x, double n, double p) {
    if (isNA(x)) return NA;
    if (badNegBinomialArgs(n, p)) return NA;
    if (x < 0.0) return 0.0;
    return incompleteBetaSide(p, 1.0 - p, n, std::floor(x) + 1.0, false);
}

double negBinomialQuantile(double q, double n, double p) {
    if (checkProbabilityArg(q) || checkPositiveArg(n) || checkProbabilityArg(p)) return NA;
    if (q == 0.0 || q == 1.0 || p == 0.0) return raiseAndNA(err::Overflow);
    if (p == 1.0) return 0.0;
    double g = (1.0 - p) * n / p; // the mean number of failures
    double z = normalQuantile(q);
    double h = std::floor(g + std::sqrt(g / p) * z);
    if (isNA(h)) return NA;
    double r = std::max(h - 1.0, 0.0);
    return discreteQuantileSearch(negBinomialCdf, q, r + 1.0, r, n, p);
}

// The largest mean number of Bernoulli trials a whole-n negative binomial
// draw counts one by one; above it the draw takes the gamma-Poisson road.
constexpr double MaxCountedTrials = 1e5;

double negBinomialDraw(double n, double p) {
    if (badNegBinomialArgs(n, p)) return NA;
    if (!isWhole(n) || n / p > MaxCountedTrials) {
        // Counting trials up to the n-th success would stop at the
        // ceil(n)-th and draw from the wrong family, and costs about n / p
        // uniforms. A fractional n, or a count that would take more than
        // MaxCountedTrials trials on average, draws a Poisson count whose
        // mean is gamma with shape n and scale (1 - p)/p: that mixture is
        // exactly the negative binomial. A mean that overflows is NA, as
        // every overflow to infinity is.
        if (p == 1.0) return 0.0;
        double mean = gammaDraw((1.0 - p) / p, n);
        if (isNA(mean)) return NA;
        return mean > 0.0 ? poissonDraw(mean) : 0.0;
    }
    // Bernoulli trials until the n-th success; the failures are counted.
    double successes = 0.0, failures = 0.0;
    while (successes < n) {
        if (uniformDraw() > p)
            failures += 1.0;
        else
            successes += 1.0;
    }
    return failures;
}

// ---- uniform integer ----

double randomInteger(double n) {
    if (checkPositiveArg(n)) return NA;
    double k;
    do
        k = std::floor(uniformDraw() * (n + 1.0));
    while (k == n + 1.0); // a product rounded up to n + 1
    return k;
}
