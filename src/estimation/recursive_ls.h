// recursive_ls.h - recursive least squares of an equation: the recursion, its options and
// dialog, and the request its graphs are built from.
//
// The RLS view and procedure re-estimate a linear least-squares equation one
// observation at a time. From the first window of k observations whose
// cross products factor, each further observation t gives the prediction
// error of the coefficients so far, e = y(t) - x(t)'b, the recursive
// residual w = sqrt(f) e with f = 1 / (1 + x(t)' P x(t)), P = (X'X)^-1 of
// the observations before t, and the standard error of the recursion
// s = sqrt(S / (count - k)), S the running sum of squares. P and b are then
// updated in O(k^2) (the rank-one update of the inverse), so the recursion
// is one pass over the sample.
//
// The results form an output group of series, one value per observation:
// w and s (residual mode), or b_i and its standard error s sqrt(P_ii) for
// each coefficient (coefficient mode). Saved, they are the workfile's
// series R_RES and R_RESSE, or R_C1, R_C1SE, R_C2, ...
//
// The graphs (recursive residuals, CUSUM, CUSUM of squares, one-step and
// N-step forecast probabilities, recursive coefficients) are made by the
// graph layer, which installs its builder at start-up.
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

#include <string>
#include <vector>

class nobject;
class sample;
class series_list;

// The longest coefficient display list, the terminating null included.
constexpr int RlsDisplayListLimit = 1025;

// The transfer record of "RLS", cleared at every use: the six graph
// switches (radio buttons 830 to 835), the save switch (check box 839) and
// the blank-separated coefficient display list (edit 836).
struct RLSOptions {
    int residuals = 0;        // R: recursive residuals
    int cusum = 0;            // Q: CUSUM test
    int cusumSquares = 0;     // V: CUSUM of squares test
    int oneStep = 0;          // O: one-step forecast test
    int nStep = 0;            // N: N-step forecast test
    int coefficients = 0;     // C: recursive coefficients
    int save = 0;             // S: the results kept as series
    vstring displayList;

    // The letter of the graph switch that is set (R, Q, V, O, N, C), 0 for none.
    char graphLetter() const;
};

// "RLS", caption "Recursive Estimation"; it edits the caller's record,
// which outlives it.
class RLSDialog : public ResourceDialog {
  public:
    explicit RLSDialog(RLSOptions& record);
    int execute() override;
    RLSOptions& record() const { return record_; }

  private:
    RLSOptions& record_;
};

// What the graphs of a recursion are built from. The pointers live while
// the builder runs.
struct RecursiveGraphRequest {
    // Residual mode: member 0 the recursive residuals w, member 1 their
    // standard errors s. Coefficient mode: members 2i and 2i + 1 the
    // estimate of coefficient i and its standard error.
    const series_list* output = nullptr;
    // The sample the graphs show: the recursive part of the estimation sample.
    const sample* range = nullptr;
    // The graph switch: R, Q, V, O, N or C.
    char letter = 'R';
    // Coefficient mode: the 0-based indexes to draw and their names (the
    // legends "Recursive <name> Estimates"); two or more make a page.
    std::vector<int> coefficients;
    std::vector<std::string> names;
    // The equation's "Sum squared resid", "Observations" and "Coefficients"
    // (the forecast tests).
    double ssr = 0.0;
    double observations = 0.0;
    double coefficientCount = 0.0;
};

// The graph view of a request (owned by the caller), or null with the
// error pending; null without an error when no coefficient named is one.
using RecursiveGraphBuilder = nobject* (*)(const RecursiveGraphRequest& request);
// Installed by the graph layer; without it the graphs answer error 400.
void installRecursiveGraphBuilder(RecursiveGraphBuilder builder);

// The observations the coefficient graphs skip at the start of the
// recursion: with d = n - k, m = int(0.2 sqrt(d) + 0.05 d + 2) and
// min(m, 2k + m / 4, 100, d - 1).
int recursiveCoefficientSkip(int n, int k);
