// inverse_incomplete_gamma.h - the inverse of the regularized incomplete gamma integral.
//
// inverseIncompleteGamma(a, p) is the x >= 0 with P(a, x) = p, P being
// incompleteGammaP (numeric/gamma_functions.h). It serves the gamma
// quantile and the built-in function that inverts the integral.
#pragma once

// The inversion of Didonato and Morris (GAMINV, accuracy level 1): a
// starting value by regions of (a, p), then Schröder's iteration on P.
// Returns x, or NA with the pending error set (60 at p = 1; 61, 63, 64 when
// the inversion breaks down).
double inverseIncompleteGamma(double a, double p);
