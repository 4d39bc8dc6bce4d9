// discrete_distributions.h - the binomial, Poisson and negative binomial families, the
// discrete quantile search and the uniform random integer.
//
// Plain functions of doubles with the conventions of the continuous families
// (numeric/distributions.h): NA in gives NA out without an error, an
// unusable argument is refused by checkPositiveArg, checkNonNegativeArg or
// checkProbabilityArg (603, 605, 606) and the function returns NA, and any
// other failure raises its code on the pending error and returns NA. The
// distribution functions rest on the incomplete beta and gamma integrals;
// each quantile starts from a normal approximation and hands the rest to
// discreteQuantileSearch. The draws take their uniform numbers from the
// current generator (numeric/random.h), so a seed fixes them.
#pragma once

// A distribution function of x with two parameters, as the search calls it.
using DiscreteCdf = double (*)(double x, double theta1, double theta2);

// The smallest whole x with F(x, theta1, theta2) >= q, searched from the
// starting points upper and lower (normally one apart, around the answer):
// doubling upward or stepping downward until the two bracket q, then
// bisection. NA with error 63 when 100 steps do not bracket or close the
// bracket; NA when an argument is NA or an error is pending.
double discreteQuantileSearch(DiscreteCdf cdf, double q, double upper, double lower, double theta1,
                              double theta2);

// Binomial with n trials (a whole number >= 0) and success probability p.
double binomialPmf(double x, double n, double p);
double binomialCdf(double x, double n, double p);
double binomialQuantile(double q, double n, double p);
double binomialDraw(double n, double p);

// Poisson with mean m > 0. The distribution function takes a third argument
// that it ignores, so that it fits DiscreteCdf.
double poissonPmf(double x, double m);
double poissonCdf(double x, double m, double unused = 0.0);
double poissonQuantile(double q, double m); // q = 0 or 1 raises 60
double poissonDraw(double m);

// Negative binomial: the number of failures before the n-th success, n > 0
// not necessarily whole, success probability 0 < p <= 1 (p = 0 raises 605;
// the quantile raises 60 for p = 0 and for q = 0 or 1).
double negBinomialPmf(double x, double n, double p);
double negBinomialCdf(double x, double n, double p);
double negBinomialQuantile(double q, double n, double p);
double negBinomialDraw(double n, double p);

// A uniform integer in 0 ... n for a whole n > 0 (n <= 0 raises 603); for a
// fractional n, floor(u · (n + 1)) with u uniform in [0, 1).
double randomInteger(double n);
