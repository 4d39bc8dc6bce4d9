// dist_handler.h - `DistHandler`, the maximum likelihood driver of the iterative fits.
//
// The handler feeds the shared optimiser (numeric/maximizer.h) with the log
// likelihood of a distribution over an `EdfSample` and its bordered
// derivative sums. The parameters live, while the optimiser runs, in the
// first k elements of the workfile's coefficient vector C (a store of the
// handler's own when no workfile has one); their former values are saved
// first and put back at the end, so a fit leaves C as it found it.
#pragma once

#include "numeric/matrix.h"
#include "numeric/maximizer.h"
#include "numeric/numeric_container.h"

#include <vector>

class basic_dist;
struct EdfSample;

class DistHandler : public BaseHandler {
  public:
    DistHandler(basic_dist& distribution, const EdfSample& data);
    ~DistHandler() override;

    // Runs the optimiser from the start values (C(1..k) as they are when
    // null); returns its status, 3 when there was nothing to estimate.
    int estimate(const std::vector<double>* start);
    void addMessage(const vstring& message, int flag) override;
    static double likelihoodCallback(BaseHandler* handler, double* out);
    static void derivativesCallback(BaseHandler* handler, TriangularMatrix& m);
    double logLikelihood();
    void accumulateDerivatives(TriangularMatrix& m);
    int loadCoefficients(const std::vector<double>& v);
    int saveCoefficients(std::vector<double>& v) const;
    // Element (a, b) of the coefficient covariance of the last run.
    double covarianceAt(int a, int b) const;

  private:
    void setParameters();

    int k_ = 0;
    CoefficientCells coefList_; // the k cells of C(1..k)
    Matrix covariance_;
    basic_dist& distribution_;
    const EdfSample& data_;
    std::vector<double> saved_;
    std::vector<double> ownStore_;
    std::vector<double> current_;
};
