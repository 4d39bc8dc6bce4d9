// unit_root_internal.h - the regressor columns and least squares the unit root files share.
#pragma once

#include <vector>

class sample;

// A regressor list over its compacted rows: column 0 the dependent
// variable, then the regressors; obs[i] the workfile observation of row i.
// The columns are either separate vectors (`columns`) or, for the large
// Dickey-Fuller lists, one column-major block (`packed`, `packedCount`
// columns of rows() each).
struct RegressorColumns {
    std::vector<std::vector<double>> columns;
    std::vector<double> packed;
    int packedCount = 0;
    std::vector<int> obs;
    int deterministic = 0;
    int lags = 0;
    int count() const { return packedCount > 0 ? packedCount : static_cast<int>(columns.size()); }
    int rows() const { return static_cast<int>(obs.size()); }
    const double* col(int j) const {
        return packedCount > 0 ? packed.data() + static_cast<std::size_t>(j) * obs.size()
                               : columns[static_cast<std::size_t>(j)].data();
    }
    double* col(int j) {
        return packedCount > 0 ? packed.data() + static_cast<std::size_t>(j) * obs.size()
                               : columns[static_cast<std::size_t>(j)].data();
    }
};

// The least-squares coefficients from the leading (k+1) x (k+1) block of a
// bordered moment matrix (leading dimension ld, both triangles filled),
// through the Cholesky factor of its trailing block; error 15 when a pivot
// fails the tolerance.
bool solveBorderedMoments(const double* m, int ld, int k, double tolerance, double* b,
                          std::vector<double>& work);
// The full cross-product matrix of the columns (both triangles).
void crossProducts(const RegressorColumns& c, std::vector<double>& m);
// The sums of squared residuals of models m (column 0 on the next sizes[m]
// columns with coefficients b[m]), all in one pass over the rows.
void residualSumsOfSquares(const RegressorColumns& c, const std::vector<int>& sizes,
                           const std::vector<std::vector<double>>& b, std::vector<double>& ssr);
// The sum of squared residuals of column 0 on the next k columns.
double residualSumOfSquares(const RegressorColumns& c, int k, const double* b,
                            std::vector<double>& work);
// Least squares of column 0 on the others; residuals by row when asked.
bool regressColumns(const RegressorColumns& c, double tolerance, std::vector<double>& b,
                    double& ssr, std::vector<double>* residuals);
// The Dickey-Fuller regressor columns of p lags: the working series (OLS
// or GLS detrended d-th difference) into `working`, then D(w), w(-1), the
// deterministic terms (none with GLS or for kind 6), D(w(-1)) .. D(w(-p)).
bool buildTestColumns(const double* y, int n, int d, bool gls, int exog, int p, const sample& s,
                      int kind, std::vector<double>& working, RegressorColumns& c);
