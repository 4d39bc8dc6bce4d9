// multivariate_diagnostics.h - the engine of the residual tests of a VAR: cross-correlations, portmanteau and LM.
//
// A `multivariateDiagnostics` sees K residual columns over N consecutive
// observations (NA where a residual is missing) and nothing of the VAR
// that made them. Construction drops every observation at which some
// column is NA (for all columns), leaving the sample S of T observations,
// and demeans each column over S. The engine owns its columns and keeps
// them 0 outside S, so a lagged cross product over all observations is
// the sum over the pairs with both ends in S.
//
// C_h(i, j) = sum of u_i(t) u_j(t - h) over those pairs, divided by T
// whatever the number of pairs (so C_h is 0 once h passes the sample);
// R_h(i, j) = C_h(i, j) / sqrt(C_0(i, i) C_0(j, j)) is the correlation of
// the current residual i with residual j lagged h. Result matrices are
// made by the caller with the stated shape; out(r, c) is row r, column c.
//
// Every operation returns at once when an error is pending and stops at
// the first error it raises (29 too few observations, 15 a singular
// moment matrix); what it had written is then to be discarded.
#pragma once

#include <memory>
#include <string>
#include <vector>

class Matrix;

class multivariateDiagnostics {
  public:
    // residuals: K columns of N values each, observation t at index t.
    // Error 29 when no observation is left without a NA.
    explicit multivariateDiagnostics(std::vector<std::vector<double>> residuals);
    virtual ~multivariateDiagnostics();
    multivariateDiagnostics(const multivariateDiagnostics&) = delete;
    multivariateDiagnostics& operator=(const multivariateDiagnostics&) = delete;

    int seriesCount() const { return int(u.size()); }
    int observationCount() const { return T; }
    // 1 where the observation is in S.
    const std::vector<char>& includedFlags() const { return included; }
    // The demeaned residual i at observation t (0 outside S).
    double residual(int i, int t) const { return u[std::size_t(i)][std::size_t(t)]; }

    // Subtracts from each column its mean over the observations flagged.
    static void demeanOverSample(std::vector<std::vector<double>>& columns,
                                 const std::vector<char>& flags);

    // C_h, or R_h with the flag, into out (K x K; row i, column j); h >= 0.
    void crossCovariance(Matrix& out, int h, bool correlation);
    // Lags 0..H stacked into out (K columns, K (H + 1) rows), column i the
    // current variable i: by lag row l K + j holds lagged variable j at
    // lag l; by variable row (H + 1) j + l.
    void crossCorrelationTable(Matrix& out, int H, bool byVariable, bool correlation);
    // Lags 1..H into out (K K columns, H rows): row l - 1, column c holds
    // current variable c mod K against lagged variable c div K.
    void crossCorrelationsByLag(Matrix& out, int H, bool correlation);
    // For lags h = 1..H (H the rows of out, 2 columns): the cumulative
    // Q_h = T sum_{l <= h} tr(C_l' C_0^-1 C_l C_0^-1) and the adjusted
    // T^2 sum_{l <= h} tr(...) / (T - l). Error 15 when C_0 is singular.
    void portmanteauTest(Matrix& out);
    // The LM statistics of lags 1..H into out (resized to 1 column of H
    // rows): regressors are m columns of N values (NA where missing); the
    // test's sample S' is S less the observations where a regressor is NA
    // (T' of them). For lag l each residual is regressed on the regressors
    // and all residuals lagged l alone (0 where the lag leaves S'), and
    // LM(l) = (T' - m - K - 1/2) ln(det Sigma_u / det Sigma_e,l), both
    // covariance matrices demeaned over S' and divided by T'. A negative
    // determinant ratio gives NA for that lag. Error 29 when
    // T' - m - K - 1/2 < 0; 15 when the moments of the regressors are not
    // positive definite (pivot tolerance 1e-11).
    void serialCorrelationLMTest(const std::vector<const double*>& regressors, int H, Matrix& out);

    // ---- normality (multivariate_diagnostics.cpp) ----
    // The residuals are transformed, w_t = P u_t, and the skewness s_i and
    // kurtosis k_i of each component compared with the normal's. out
    // becomes 4 columns x (K + 1) rows: per component s_i, its statistic,
    // k_i, its statistic; the last row the totals of columns 1 and 3 (and
    // for the covariance square root the joint statistic in column 0).
    // Sigma = C_0 T / (T - a) (a > 0). Error 15 when Sigma (or the factor)
    // cannot be factored or inverted, or has an eigenvalue that is not
    // positive.
    // P = L^-1 (L the Cholesky factor of Sigma) with factor null, else
    // P = factor^-1 (the structural factor; a is not used). Statistics
    // T s^2 / 6 and T (k - 3)^2 / 24.
    void normalityTestByFactor(Matrix& out, double a, const Matrix* factor);
    // P = Sigma^-1/2 with the covariance flag (small-sample corrected
    // components and the joint statistic with cross moments), else
    // R^-1/2 D^-1/2 (R the correlation matrix; the normalised skewness
    // and kurtosis transforms).
    void normalityTestBySquareRoot(Matrix& out, double a, bool covariance);

    // ---- White's test (multivariate_diagnostics.cpp) ----
    // Each square and cross product of the residuals (G = K (K + 1) / 2 of
    // them) regressed on the levels and squares (and with crossTerms the
    // cross products) of the regressors (m columns of N values, NA where
    // missing), all demeaned over the engine's sample less the regressors'
    // NA observations (T' of them); collinear regressors are dropped (d
    // left). out becomes 5 columns x (G + 1) rows: per product R^2, F, its
    // probability, T' R^2, its chi-square probability (F and the
    // probabilities NA when d = 0 or T' - d - 1 <= 0); the last row the
    // joint statistic, G d, d, T' - d - 1, d. names receives the products'
    // names ("res1*res1 res2*res2 res2*res1" for K = 2).
    void whiteTest(const std::vector<const double*>& regressors, Matrix& out, std::string& names,
                   bool crossTerms);

  private:
    const std::vector<double>& zeroLag();
    // Sigma = C_0 T / (T - a) (row-major K x K).
    std::vector<double> adjustedCovariance(double a);
    // W = the transformed residuals (T rows of K, row-major) with the
    // row-major K x K P; s_i, k_i into columns 0 and 2 of out.
    void standardizedMoments(Matrix& out, const std::vector<double>& P, std::vector<double>& W);
    // sum_t u_i(t) u_j(t - h) / T into c (K x K row-major).
    void lagged(int h, std::vector<double>& c) const;

    std::vector<std::vector<double>> u;
    std::vector<char> included;
    int N = 0;
    int T = 0;
    // C_0 (row-major), made on first need and kept for the engine's life.
    std::unique_ptr<std::vector<double>> zeroLagCovariance;
};
