// estimation_option_words.h - which option words the least-squares estimators take, and the GMM
// weighting choices.
//
// Least squares (LS and NLS), two-stage least squares and GMM read their
// choices from the equation's twenty option words. Every word one of them
// is given must mean something to it: `checkLeastSquaresOptionWords`
// accepts the words it honours, refuses a word it knows but does not
// build yet with the not-available error (400), and refuses any other word
// with error 1014 ("is an unrecognized option for", the word and the
// command). The words of each family:
//
//   every family   P (print), M=n, C=x, DERIV=xy, SHOWOPTS,
//                  +SHOWOPTS, -SHOWOPTS, S, S=x, Z
//   LS and TSLS    H (White), N (Newey-West), W=series (weights)
//   GMM            W (White weighting), B=n (fixed bandwidth), and the
//                  HAC choices Q, N, B=A, B=V
//
// A value no rule gives a meaning to is refused with error 1014 as well: M=
// and C= without a value (with one, the limit and the criterion are
// expressions their reader evaluates), W= without a series name, and an S=
// scale that is neither a number, NA nor empty.
//
// The estimation command takes "?" (the estimation dialog) before these
// words are read; the BHHH word B and weights under GMM are refused as not
// available. The GMM HAC choices (quadratic kernel,
// prewhitening, Andrews and variable Newey-West bandwidths) are honoured.
#pragma once

#include "core/vstring.h"

// The GMM weighting choices of an option list. With `white` the weighting
// matrix is the heteroskedasticity-consistent one; otherwise a HAC matrix
// with the kernel (Bartlett, or the quadratic spectral one), the bandwidth
// rule (0 fixed, 1 Andrews, 2 variable Newey-West) and the fixed bandwidth
// (-1 for the Newey-West lag of the sample size).
struct GmmWeighting {
    bool white = false;
    bool quadraticKernel = false;
    bool prewhitening = false;
    int bandwidthMethod = 0;
    int fixedBandwidth = -1;
};

// options: twenty texts (empty slots are skipped). Bare words are read by
// their first letter (W, Q, N); "B=" takes "A", "V" or an integer (a
// negative one counts as 0, any other text leaves the Newey-West lag).
GmmWeighting readGmmWeighting(const vstring* options);

// Raises the error for the first word the family (1 LS, 2 TSLS, 6 GMM)
// does not take; other families are not checked here. commandWord names
// the command in the message.
void checkLeastSquaresOptionWords(int family, const vstring* options, const char* commandWord);

// The scale of the start values from the S words: exactly "S" gives -1
// (the current values), "S=x" gives x (1 when x is NA, negative or above
// 1), "S=" with nothing after it leaves the previous value; the last word
// wins; 1 without any.
double startValueScale(const vstring* options);
