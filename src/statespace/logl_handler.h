// logl_handler.h - MLEobjHandler: what one estimation (or one view) of a likelihood object
// works with.
//
// The constructor reads the object's text: it compiles the assignment
// statements, finds the @LOGL series, the evaluation order (@BYEQN or
// @BYOBS, once at most), the @TEMP series, the estimation sample, the
// coefficients the statements use, their analytic derivative series
// (@DERIV) and the steps of their numeric derivatives (@DERIVSTEP, "@ALL"
// for every coefficient not named). Any error stops it with the error
// pending. `run` maximises the sum of the @LOGL series over the sample
// with the shared Maximizer (Marquardt, or BHHH steps with option B), the
// curvature being the outer product of the per-observation gradients, and
// stores the results in the object. The destructor deletes the @TEMP
// series.
#pragma once

#include "numeric/matrix.h"
#include "numeric/maximizer.h"

#include "core/vstring.h"

#include <memory>
#include <string>
#include <vector>

class DenseTable;
class MLEobject;
class sample;
class series;
class series_list;

// The value of a likelihood that cannot be evaluated: minus the largest double.
inline constexpr double LoglFailedValue = -1.7976931348623157e308;
// The fixed floor of a numeric derivative's step.
inline constexpr double LoglStepFloor = 1e-9;

class MLEobjHandler : public BaseHandler {
  public:
    explicit MLEobjHandler(MLEobject& object);
    ~MLEobjHandler() override;

    // Into the object's messages while fewer than 10 are held.
    void addMessage(const vstring& message, int flag) override;

    void parseStatements();
    void setUpSample();
    void setUpCoefficients();
    void parseDerivativeStatements();

    void run();
    // The sum of the @LOGL series over the sample after evaluating the
    // statements; LoglFailedValue when it cannot be had.
    double logLikelihood();
    // The bordered (k+1) x (k+1) cross product of [1, gradients].
    void gradientCrossProduct(TriangularMatrix& target);
    // Row-major N x k gradients of each observation's contribution.
    void fillGradients();
    void numericDerivative(double* out, int i, const std::vector<double>& base, double floor);
    void evaluateShifted(std::vector<double>& out, int i, double h);
    void reportSettings();
    void storeResults();

    // The diagnostics of the derivatives (logl_views.cpp), at the current
    // coefficient values.
    DenseTable* checkDerivatives();
    DenseTable* gradientSummary();
    series_list* makeGradientGroup(const vstring& names, bool temporary);
    // The analytic derivative of coefficient i into the series over the sample.
    void copyAnalyticDerivative(int i, series& target) const;
    bool hasAnalytic(int i) const { return derivIndex[std::size_t(i)] >= 0; }

    MLEobject& logl;
    int byEquation = 0;
    int oneSided = 0;
    series* loglSeries = nullptr;
    std::vector<double> gradients;        // N rows of k
    std::vector<double> relSteps;
    std::vector<double> minSteps;
    std::unique_ptr<sample> estSample;
    std::vector<int> observations;        // the included observations in order
    std::vector<series*> derivSeries;
    std::vector<int> derivIndex;
    vstring tempNames;
    std::vector<double> plusValues, minusValues;
    CoefficientCells coefCells; // the parameter table the Maximizer moves
    std::vector<std::string> coefNames;
    Matrix coefCovWork;

    // The values of the @LOGL series over the sample.
    void loglValues(std::vector<double>& out) const;
};
