// gamma_functions.h - the gamma function family, the error function and the incomplete gamma
// integral.
//
// Plain functions of doubles with no state. They follow the conventions of
// the distribution functions (numeric/distributions.h): NA in gives NA out
// without an error, an unusable argument is refused by checkPositiveArg,
// checkNonNegativeArg or checkProbabilityArg, which raise 603, 605 or 606,
// and the function then returns NA; other failures raise their code on the
// pending error and return NA. The distribution functions, the beta
// integrals and the built-in functions of the command language rest on
// these.
#pragma once

// ln(1 + x), accurate for small x (ALNREL). NA is returned unchanged.
double log1pSafe(double x);

// ln Γ(x) for x > 0: the Taylor series about 2 on [0.5, 2.5], relatively
// accurate at the zeros 1 and 2, the Lanczos series (g = 7) elsewhere. NA
// without an error from 2.5599833278516383e305 on, where the value would
// overflow.
double logGamma(double x);
// Γ(x); NA whenever an error is pending. Below 10 a product of exact
// arguments down to [1, 2) times exp(logGamma) there, from 10 on Stirling's
// series without exponentiating a large logarithm; 60 from 171.6244 on. A
// negative non-integer by reflection, Γ(x) = π/(sin(πx) Γ(1 - x)), 0 where
// the value is below the smallest normal double; 0 and the negative whole
// numbers, the poles, raise 603.
double gammaFunction(double x);
// ψ(x) = Γ'(x)/Γ(x): for x > 0 the recurrence up to 10, then the asymptotic
// series; within 0.2 of the positive zero 1.4616321449683623 the Taylor
// series about it, so the value stays relatively accurate there. A negative
// non-integer by reflection, ψ(x) = ψ(1 - x) - π cot(πx); the poles raise 603.
double digamma(double x);
// ψ'(x): for x > 0 the recurrence up to 10, then the asymptotic series; a
// negative non-integer by ψ'(x) = π²/sin²(πx) - ψ'(1 - x); the poles raise 603.
double trigamma(double x);
// ψ(x + h) - ψ(x) and ψ'(x) - ψ'(x + h), for x, h > 0 without the
// cancellation of the two values when h is small beside x (the recurrence
// and the asymptotic series taken term by term as differences); otherwise,
// and for other arguments, the plain difference.
double digammaIncrease(double x, double h);
double trigammaDrop(double x, double h);
// ln Γ(x + h) - ln Γ(x) - h ln x for x > 0, h >= 0, which tends to
// h(h - 1)/(2x) as x grows: from x = 15 on through Stirling's formula with
// the logarithms taken as ln(1 + h/x) and the error terms as differences,
// so that no two values of size x ln x cancel; below 15 the plain
// difference, for which the second form takes ln Γ(x) already formed (and
// which it ignores from 15 on).
double logGammaIncrease(double x, double h);
double logGammaIncrease(double x, double h, double logGammaX);
// Γ'(x) = Γ(x)·ψ(x); NA whenever an error is pending.
double gammaDerivative(double x);

// ln k! - ln(√(2πk) (k/e)^k), the error of Stirling's formula, for k >= 0
// (whole or not); the asymptotic series from k = 15 on. It is also
// ln Γ(k) - ((k - 1/2) ln k - k + ln √(2π)).
double stirlingError(double k);
// x ln(x/m) + m - x for x >= 0, m > 0, without the cancellation of its terms
// when x is near m (a series in (x - m)/(x + m) there); m at x = 0.
double deviancePart(double x, double m);
// deviancePart(x, m) given also the difference d = x - m, for callers that
// know it more accurately than x - m would give it: the series, which takes
// d, serves up to |d| < (x + m)/4, the direct form beyond, which takes m.
double devianceFromDifference(double x, double m, double d);
// x^a e^-x / Γ(a + 1) for a > 0, x >= 0 (arguments not checked): from
// a = 10 on exp(-deviancePart(a, x) - stirlingError(a))/√(2πa), so that no
// two logarithms of size a ln a cancel. The gamma density and the Poisson
// probabilities are this term.
double gammaPowerTerm(double a, double x);

// ln n! and n! for a whole n >= 0 (603 for a negative n, 606 for a fraction).
// factorial beyond about 170 overflows and raises 60.
double logFactorial(double n);
double factorial(double n);
// ln C(n, k) and C(n, k) for whole 0 <= k <= n; k > n raises 61. The
// logarithm is -ln(n + 1) - logBeta(n - k + 1, k + 1).
double logBinomialCoef(double n, double k);
double binomialCoef(double n, double k);

// The error function, odd in x: erf(-x) = -erf(x).
double errorFunction(double x);
// erfc(x) = 1 - erf(x), computed from the upper integral for x > 0 so that
// large x keeps its relative accuracy instead of cancelling to 0.
double complementaryErrorFunction(double x);

// The regularized lower incomplete gamma integral
// P(a, x) = (1/Γ(a)) ∫₀ˣ t^(a-1) e^(-t) dt for a > 0, x >= 0: Pearson's
// series below a + 1, the continued fraction of Q above it, Temme's uniform
// expansion from a = 1000 on within 30% of a.
double incompleteGammaP(double a, double x);
// The upper integral Q(a, x) = 1 - P(a, x), computed directly where P is
// near 1 so that small upper tails keep their relative accuracy.
double incompleteGammaQ(double a, double x);
