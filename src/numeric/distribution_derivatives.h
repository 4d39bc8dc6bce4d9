// distribution_derivatives.h - derivatives of the error densities, the incomplete gamma and beta
// integrals and the beta function.
//
// The likelihood estimators of the binary, ordered and censored models take,
// per error distribution, the set {distribution function, upper tail,
// density, first and second derivative of the density}: the first three are
// in numeric/distributions.h, the derivatives here. The typed derivatives
// select a partial derivative by a whole-number type; a type outside a
// function's range raises 188 ("derivative type") and gives NA. NA in gives
// NA out; argument errors come from the functions called.
#pragma once

// Normal: -x φ(x) and (x² - 1) φ(x).
double normalDensityDeriv(double x);
double normalDensityDeriv2(double x);
// Logistic: f (1 - 2F) and f (1 - 2F)² - 2f².
double logisticDensityDeriv(double x);
double logisticDensityDeriv2(double x);
// Smallest extreme value, g = e^x exp(-e^x): (1 - e^x) g and -e^x g + (1 - e^x) g'.
double extremeValueDensityDeriv(double x);
double extremeValueDensityDeriv2(double x);

// P(a, x) or a partial derivative (Moore's AS 187). type 1 ∂P/∂x, 2 ∂P/∂a,
// 3 ∂²P/∂x², 4 ∂²P/∂x∂a, 5 ∂²P/∂a², 6 P itself. 63 when the series or the
// continued fraction does not converge in 250 terms.
double incompleteGammaWithDerivs(double a, double x, int type);

// Partial derivatives of ln B(a, b): type 1 ∂/∂a, 2 ∂/∂b, 3 ∂²/∂a², 4 ∂²/∂a∂b, 5 ∂²/∂b².
double logBetaDerivative(double a, double b, int type);
// The same partial derivatives of B(a, b).
double betaFunctionDerivative(double a, double b, int type);

// Partial derivatives of I_x(a, b): type 1 ∂/∂x (the beta density), 2 ∂/∂a,
// 3 ∂/∂b, 4 ∂²/∂x², 5 ∂²/∂x∂a, 6 ∂²/∂x∂b, 7 ∂²/∂a², 8 ∂²/∂a∂b, 9 ∂²/∂b².
// Types 1, 4, 5 and 6 are closed forms; the derivatives in a and b alone
// come from the integral's continued fraction differentiated term by term.
// 0 at x = 0 and x = 1.
double incompleteBetaDerivative(double x, double a, double b, int type);
