// var_handler.h - the work object of one VEC computation and the Johansen eigen analysis on it.
//
// A `VARhandler` lives for one operation on a VAR. It works on the data of
// the handler's road (`VarData`, var_data.h): `setupVecRegressors` lays
// out the three column groups of a VEC under the VAR's trend case (the
// differences D(y) on the left, the lagged levels with the deterministic
// terms of the relations, the short-run regressors) and builds the
// estimation sample. `runJohansen` then performs the reduced-rank analysis
// on those groups: the differences and the first p level terms are
// regressed on the short-run regressors (`partialOutRegressors`, with one
// Cholesky factor of X'X for both), their residual cross products form
// S00, S11 and S01 (sums over the T sample observations, not means), and
// `solveJohansenEigenproblem` solves
//
//   S10 S00^-1 S01 v = lambda S11 v,   v' S11 v = 1.
//
// The symmetric reduction and the eigen routine are `solveJohansenEigen`,
// which the COINT engine (src/coint) calls on its own moments as well, so
// both roads share one eigen solver whatever scale their moments have.
// The VEC estimation takes its relations from this analysis.
#pragma once

#include <vector>

class VAR;
struct VarColumn;
struct VarData;

// The eigen system of the reduced-rank regression from the residual
// moments S00 (n x n), S01 (n rows x p columns) and S11 (p x p), column-
// major, sums or means alike: the eigenvalues largest first (equal ones
// keep their order), the eigenvectors V (p x p, V' S11 V = I, the entry of
// largest magnitude of each column positive), S01 V (n x p) and ln det S00.
struct JohansenEigenSystem {
    std::vector<double> eigenvalues;
    std::vector<double> vectors;
    std::vector<double> s01Vectors;
    double logDetS00 = 0;
    // n rows (the deterministic terms) x r(r-1)/2 relation columns.
    std::vector<double> relationDeterministics;
    int deterministicCount = 0; // n
    // Entry h = 1 .. k: ln det(S00 - (S01 beta_h)(S01 beta_h)') - k ln T;
    // entry 0 unused (NA).
    std::vector<double> logDetByRank;
};

// False with error 15 pending when S11 or S00 is not positive definite to
// the relative tolerance 1e-11 or the eigen routine fails.
bool solveJohansenEigen(const std::vector<double>& s00, const std::vector<double>& s01,
                        const std::vector<double>& s11, int n, int p, JohansenEigenSystem& out);

class VARhandler {
  public:
    // The handler works on the data whose lists and lags the data road
    // (`buildVarData`) has expanded.
    VARhandler(VAR& owner, VarData& data);

    // The VEC groups of the trend case and the estimation sample; the
    // counts go to the handler and the VAR. False with the error pending.
    bool setupVecRegressors();
    // The Johansen analysis of the VEC: the VAR's results cleared, the
    // groups set up again, the eigen problem solved; with relationsByRank
    // also the normalised relations of every rank (the summary's road; the
    // VEC estimation takes only its own rank's relations). The error is
    // pending on failure.
    void runJohansen(bool relationsByRank = false);
    // Residuals (column-major, T rows, m columns) of the first m columns of
    // the group after the short-run regressors, given the lower Cholesky
    // factor of their X'X (unused without regressors).
    void partialOutRegressors(int m, const std::vector<VarColumn>& group, std::vector<double>& out,
                              const std::vector<double>& factor) const;
    // The moments, eigenvalues, `cointVectors`, `s01Beta` and `s00Moments`;
    // s01 (k rows x p columns) receives S01. Error 29 when
    // T < k (lags + 2) + 3, 15 when X'X or S11 is near singular.
    void solveJohansenEigenproblem(std::vector<double>& s01);
    // For every rank h = 1 .. k-1 and relation m < h, the deterministic
    // terms outside the eigen problem (C; @TREND and C for case E): the
    // negated least-squares coefficients of the relation's value, the
    // normalised vector applied to the lagged levels, on those terms over
    // the sample. Error 15 when their moments or a leading block of the
    // eigenvectors is singular.
    void computeRelationDeterministics();
    // The relations of every rank h = 1 .. k-1 normalised on their first h
    // level terms, with the deterministic terms and the asymptotic standard
    // errors, into the VAR's `normalizedRelations` and
    // `normalizedRelationSE` (relation m of rank h in column
    // h(h-1)/2 + m); and ln det Sigma_h - k ln T for h = 1 .. k into
    // `logDetByRank`. Error 15 from a singular inversion.
    void computeNormalizedRelations(const std::vector<double>& s01);
    void freeWork();

    VAR& owner;
    VarData& data;
    int regressorCount = 0; // short-run regressors
    int equationCount = 0;  // k series
    int levelTermCount = 0; // p: k, or k + 1 with a restricted term (cases B and D)

    // ---- results of the analysis (sums over the sample; column-major) ----
    std::vector<double> eigenvalues;  // p, largest first
    std::vector<double> cointVectors; // p x p, beta' S11 beta = I
    std::vector<double> s01Beta;      // k x p
    std::vector<double> s00Moments;   // k x k
    std::vector<double> s11Moments;   // p x p
    std::vector<double> s01Moments;   // k x p, kept by runJohansen
    double logDetS00 = 0;
    // n rows (the deterministic terms) x r(r-1)/2 relation columns.
    std::vector<double> relationDeterministics;
    int deterministicCount = 0; // n
    // Entry h = 1 .. k: ln det(S00 - (S01 beta_h)(S01 beta_h)') - k ln T;
    // entry 0 unused (NA).
    std::vector<double> logDetByRank;
};
