// wald_test.h - the Wald test of coefficient restrictions, linear or not, by the delta method.
//
// `waldTest` is shared by every object with estimated coefficients and their
// covariance: the equation's WALD view (`Equation::waldView`) and, later,
// the systems, likelihood and state space objects, which pass n = 0 and so
// get no F row. The restrictions are written as equations in the caller's
// coefficient names (C(1)=0, C(3)=2*C(4), EXP(C(2))=C(1)*X); each is
// normalised to "left - (right)", simplified by the symbolic layer, and kept
// as element j of the restriction vector r; its derivatives by the
// coefficients fill row j of the Jacobian R. Analytic derivatives come from
// the symbolic layer; every cell it leaves unset (a function it cannot
// differentiate, or a restriction it cannot differentiate at all) is the
// central difference of the compiled restriction, and the note under the
// table says so. A restriction that reads series is evaluated at one
// observation: the first of the current sample in a program, else the one
// the user gives in the "SampleSingleObs" dialog.
//
// W = r' (R V R')^-1 r is chi-square with q degrees of freedom; with n > k
// observations W / q is also given as an F(q, n - k) statistic.
//
// Everything a call builds lives for that call only; the table belongs to
// the caller.
#pragma once

#include "core/vstring.h"

class DenseTable;
class TriangularMatrix;

// The text with every "@COEF(n)" replaced by the n-th blank-separated word
// of the names (a temporary); "" with error 23 pending for a reference
// without ")", with error 175 for n < 1 or past the names.
vstring& substituteCoefReferences(const vstring& text, const vstring& coefficientNames);

// The number of ',' characters of the text.
int countCommas(const vstring& text);

// The test of the restrictions on the coefficients whose k x k covariance
// and names are given; n the observations behind the estimates (0: no F
// row). The subtitle (null: none) is the table's second line. An empty text
// asks for the restrictions in the "Wald" dialog when a menu call runs for
// the user, else returns null without an error; null on every failure with
// the error pending.
DenseTable* waldTest(const vstring& restrictionText, const TriangularMatrix& covariance,
                     const vstring& coefficientNames, int n, const vstring* subtitle);
