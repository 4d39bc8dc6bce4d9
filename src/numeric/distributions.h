// distributions.h - densities, distribution functions and quantiles of the continuous families.
//
// Plain functions of doubles with no state: the built-in functions of the
// command language, the compiled series expressions and the estimators call
// them once per observation, so none allocates. NA in gives NA out without
// an error; an unusable argument is refused by one of the three checks
// below, which raise 603, 605 or 606 and make the function return NA. Other
// failures raise their own code (29 for t degrees of freedom, 60 for a
// quantile at an infinite point, 632 for an empty uniform range) and return
// NA. A function never reports: the command that called it does.
//
// The integrals the families rest on are in numeric/gamma_functions.h,
// numeric/beta_functions.h and numeric/inverse_incomplete_gamma.h.
#pragma once

// Library constants.
constexpr double Pi = 3.141592653589793;
constexpr double InvSqrtTwoPi = 0.3989422804014327;
constexpr double ExpLimit = 709.0;

// Argument checks: 1 when the argument is unusable, 0 when it may be used.
// An NA argument fails silently. The errors never replace one already
// pending, so the first cause of a failure is the one reported.
int checkPositiveArg(double v);                          // 603 for v <= 0
int checkNonNegativeArg(double v, bool integerRequired); // 603 for v < 0, 606 for a fraction
int checkProbabilityArg(double p);                       // 605 outside [0, 1]

// factor * P(y)/Q(y), P and Q polynomials of degree 7: coefficients holds
// sixteen values, P's eight from the constant term up, then Q's eight.
double normalCdfRational(const double* coefficients, double factor, double y);

// Standard normal.
double normalDensity(double x);
double normalCdf(double x); // Hart 5666, a continued fraction below -3; 0 below -38.5, 1 above 37
double normalUpperTail(double x); // normalCdf(-x)
// φ(x)/Φ(-x), the density over the upper tail (the inverse Mills ratio):
// finite at every x, about x far in the upper tail, where both parts
// underflow, and tending to 0 far in the lower one.
double normalHazard(double x);
double normalQuantile(double p);  // AS 241; NA without an error at p = 0 and p = 1

// Student's t with df degrees of freedom (df <= 0 raises 29): the incomplete
// beta integral below 1000 degrees of freedom, an expansion about the
// normal from there on.
double tTwoSidedTail(double t, double df); // P(|T| > |t|)
double tCdf(double t, double df);
double tDensity(double t, double df);
double tQuantile(double p, double df);

// Chi-square with df degrees of freedom.
double chisqCdf(double x, double df);
double chisqUpperTail(double x, double df);
double chisqDensity(double x, double df);
double chisqQuantile(double p, double df); // AS 91, then Halley steps on the integral

// F with df1 and df2 degrees of freedom.
double fDistUpperTail(double x, double df1, double df2); // 0 below 1e-16
double fDistCdf(double x, double df1, double df2); // computed, not left over from the upper tail
double fDensity(double x, double df1, double df2);
double fQuantile(double p, double df1, double df2);

// Gamma with scale b and shape r.
double gammaDensity(double x, double b, double r);
double gammaCdf(double x, double b, double r);
double gammaQuantile(double p, double b, double r);

// Beta with shapes a and b.
double betaDensity(double x, double a, double b);
double betaCdf(double x, double a, double b);
double betaQuantile(double p, double a, double b);

// Lognormal: mu and sigma of the logarithm.
double lognormalDensity(double x, double mu, double sigma);
double lognormalCdf(double x, double mu, double sigma);
double lognormalQuantile(double p, double mu, double sigma);

// Exponential with mean m.
double exponentialDensity(double x, double m);
double exponentialSurvival(double x, double m);
double exponentialCdf(double x, double m);
double exponentialQuantile(double p, double m);

// Standard logistic.
double logisticCdf(double x);
double logisticUpperTail(double x);
double logisticDensity(double x);
double logisticQuantile(double p);

// Smallest extreme value, F(x) = 1 - exp(-e^x).
double expNegExp(double x); // the survival function exp(-e^x)
double extremeValueCdf(double x);
double extremeValueDensity(double x);
double extremeValueQuantile(double p);

// Weibull with scale b and shape c.
double weibullDensity(double x, double b, double c);
double weibullCdf(double x, double b, double c);
double weibullQuantile(double p, double b, double c);

// Pareto with lower bound k and shape a.
double paretoDensity(double x, double k, double a);
double paretoCdf(double x, double k, double a);
double paretoQuantile(double p, double k, double a);

// Standard Laplace, density e^(-|x|)/2.
double laplaceDensity(double x);
double laplaceCdf(double x);
double laplaceQuantile(double p);

// Cauchy with location l and scale s.
double cauchyQuantile(double p, double l, double s);

// Uniform on [a, b] (b <= a raises 632).
double uniformDensity(double x, double a, double b);
double uniformCdf(double x, double a, double b);
double uniformQuantile(double p, double a, double b);

// Generalized error distribution with shape r, zero mean and unit variance.
double gedDensity(double x, double r);
double gedLogDensity(double x, double r);
double gedCdf(double x, double r);
double gedQuantile(double p, double r);

// P-values of z and t statistics for the estimation output. The statistic
// estimate/se is stored in statistic (NA when se is 0 or unusable). tail: 0
// two-sided, 1 upper, 2 lower.
double zTestPValue(double estimate, double se, double& statistic, int tail);
double tTestPValue(double estimate, double se, double df, double& statistic, int tail);

// Random draws (numeric/distribution_draws.cpp). Each takes its uniform
// numbers from the current generator (numeric/random.h) and returns the
// family's quantile of one uniform number in (0, 1); a uniform draw of
// exactly 0 is drawn again, since several quantiles are infinite there.
// The lognormal draw transforms one standard normal deviate instead.
double tDraw(double df);
double chisqDraw(double df);
double fDraw(double df1, double df2);
double gammaDraw(double b, double r);
double betaDraw(double a, double b);
double lognormalDraw(double mu, double sigma);
double exponentialDraw(double m);
double logisticDraw();
double extremeValueDraw();
double weibullDraw(double b, double c);
double paretoDraw(double k, double a);
double laplaceDraw();
double cauchyDraw(double l, double s);
double uniformRangeDraw(double a, double b);
double gedDraw(double r);
