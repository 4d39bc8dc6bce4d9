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
// Γ(x) = exp(logGamma(x)); NA whenever an error is pending.
double gammaFunction(double x);
// ψ(x) = Γ'(x)/Γ(x) for x > 0: the recurrence up to 10, then the asymptotic
// series; within 0.2 of the positive zero 1.4616321449683623 the Taylor
// series about it, so the value stays relatively accurate there.
double digamma(double x);
// ψ'(x) for x > 0: the recurrence up to 10, then the asymptotic series.
double trigamma(double x);
// Γ'(x) = Γ(x)·ψ(x); NA whenever an error is pending.
double gammaDerivative(double x);

// ln n! and n! for a whole n >= 0 (603 for a negative n, 606 for a fraction).
// factorial beyond about 170 overflows and raises 60.
double logFactorial(double n);
double factorial(double n);
// ln C(n, k) and C(n, k) for whole 0 <= k <= n; k > n raises 61.
double logBinomialCoef(double n, double k);
double binomialCoef(double n, double k);

// The error function, odd in x: erf(-x) = -erf(x).
double errorFunction(double x);
// erfc(x) = 1 - erf(x), computed from the upper integral for x > 0 so that
// large x keeps its relative accuracy instead of cancelling to 0.
double complementaryErrorFunction(double x);

// The regularized lower incomplete gamma integral
// P(a, x) = (1/Γ(a)) ∫₀ˣ t^(a-1) e^(-t) dt for a > 0, x >= 0 (AS 239).
double incompleteGammaP(double a, double x);
// The upper integral Q(a, x) = 1 - P(a, x), computed directly where P is
// near 1 so that small upper tails keep their relative accuracy.
double incompleteGammaQ(double a, double x);
