// beta_functions.h - the beta function, the incomplete beta integral and its inverse.
//
// The regularized incomplete beta integral I_x(a, b) carries the t, F and
// beta distribution functions (numeric/distributions.h); its inverse carries
// their quantiles. Conventions as for the gamma family: NA in gives NA out,
// checkPositiveArg and checkProbabilityArg refuse unusable arguments with
// 603 or 605, and a failure returns NA with the pending error set.
#pragma once

// ln B(a, b) = lnΓ(a) + lnΓ(b) - lnΓ(a + b); NA whenever an error is pending.
double logBeta(double a, double b);
// B(a, b): 0 below e^-300; above e^300 raises 60 and still returns the value.
double betaFunction(double a, double b);
// I_x(a, b) for a, b > 0 and 0 <= x <= 1 (AS 63).
double incompleteBeta(double x, double a, double b);
// The x in [0, 1] with I_x(a, b) = p (AS 109 with the accuracy rule of AS R83).
double inverseIncompleteBeta(double p, double a, double b);
