// beta_functions.h - the beta function, the incomplete beta integral and its inverse, and the
// modified Bessel function of the second kind.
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
// I_x(a, b) for a, b > 0 and 0 <= x <= 1: the continued fraction below the
// mean a/(a + b), 1 minus that of I_(1-x)(b, a) above it.
double incompleteBeta(double x, double a, double b);
// I_x(a, b), or 1 - I_x(a, b) when upper, given x and y = 1 - x both, so that
// a caller who has 1 - x exactly (a tail probability, p of the binomial)
// keeps its digits; each side is computed, not left over from the other,
// where it is the smaller.
double incompleteBetaSide(double x, double y, double a, double b, bool upper);
// The derivatives of I_x(a, b) in the shapes, out[0 ... 4] = ∂/∂a, ∂/∂b,
// ∂²/∂a², ∂²/∂a∂b, ∂²/∂b², by the continued fraction differentiated term by
// term; false (and the pending error) when an argument is refused or the
// fraction does not converge.
bool incompleteBetaShapeDerivatives(double x, double a, double b, double* out);
// x^a y^b / B(a, b) for y = 1 - x in (0, 1) and a, b > 0 (not checked): in
// deviance form when both parameters reach 10, exact near the mean. The beta
// and F densities and the binomial probabilities are this term.
double betaPowerTerm(double x, double y, double a, double b);
// The x in [0, 1] with I_x(a, b) = p (AS 109 with the accuracy rule of AS R83),
// then Newton steps on the smaller tail.
double inverseIncompleteBeta(double p, double a, double b);

class dblArray;

// K_nu(x), the modified Bessel function of the second kind, for nu >= 0 and
// x > 0 (603 otherwise); scaled != 0 gives e^x K_nu(x). NA without an error
// for orders of 1000 or more, for the unscaled value beyond x = 705.342,
// where it underflows, and where the recurrence up to nu would overflow.
double besselK(double nu, double x, int scaled);
// Fills out (n = out.count() entries) with K_{alpha+k}(x), k = 0 ... n - 1,
// for 0 <= alpha < 1, scaled by e^x when asked (Cody's RKBESL). Returns the
// number of entries computed; the rest stay NA. Outside 1 <= n <= 1000,
// x > 0 (and x <= 705.342 unscaled) nothing is computed and the result is
// -2; -1 when even the first order would overflow.
int besselKSequence(double alpha, double x, bool scaled, dblArray& out);
