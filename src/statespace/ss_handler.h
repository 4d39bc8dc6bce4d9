// ss_handler.h - one use of a state space object: its analysed specification, sample,
// signal data, system matrices, Kalman filter and the maximum likelihood estimation.
//
// A handler is built for one operation (estimation, a view, a procedure)
// and destroyed when that ends. The constructor does the whole set-up in a
// fixed order: analysis, coefficient list, sample, signal data, system
// matrices and filter, initial state, estimation options; a pending error
// afterwards means the handler is unusable and is only destroyed.
//
// Missing data: a series of a state equation that is NA drops the
// observation from the sample for the whole model, and a break that leaves
// is error 99; a series of a signal equation that is NA makes only the
// signals whose equations use it missing there.
//
// The estimation maximises the filter's Gaussian log likelihood with the
// shared optimiser: the objective re-evaluates the initial state (which may
// follow the coefficients) and runs the filter; the derivatives are the
// per-observation derivatives of the likelihood contributions, whose outer
// products form the optimiser's bordered curvature matrix. They come from
// the filter's score recursion (the system's derivatives differenced from
// its formulas) for one signal and a time-invariant system unless DERIV=
// asks for numeric ones, and from numeric differences of the filter
// otherwise.
#pragma once

#include "numeric/matrix.h"
#include "numeric/maximizer.h"

#include <memory>
#include <string>
#include <vector>

class DenseTable;
class Graph;
class StateSpace;
class SspaceAnalysis;
class coef_list;
class kalman_filter;
class kalman_smoother;
class series_list;
class sample;
class ss_spec;
class var_list;

// Difference kinds of the numeric derivatives.
enum SSDerivativeKind { SSDerivForward = 0, SSDerivCentral = 1, SSDerivRichardson = 2 };

class SSHandler : public BaseHandler {
  public:
    SSHandler(StateSpace& space, int noData);
    ~SSHandler() override;
    SSHandler(const SSHandler&) = delete;
    SSHandler& operator=(const SSHandler&) = delete;

    // Keeps the first ten messages of a run in the object.
    void addMessage(const vstring& message, int flag) override;

    // ---- set-up ----
    void setUp();
    void buildCoefList();
    void buildSample();
    void buildSignalList();
    void loadSignalData();
    void buildFilter();
    void useStoredInitialState();
    void setPriorInitialState();
    void refreshInitialState(int scale, int force);

    // ---- estimation ----
    void maximizeLikelihood();
    // The PARAM lines: their coefficients take the starting values given.
    void applyParamLines();
    void prepareRun();
    void allocateWork();
    void freeWork();
    void storeResults();
    void writeHeader();
    void reportSettings();
    // The log likelihood at the current coefficients; contributions (n + 1
    // elements) gets observation t's term in element t + 1. NA while an
    // error is pending.
    double logLikelihood(Vector* contributions);
    static double objectiveCallback(BaseHandler* handler, double* value);
    static void derivativeCallback(BaseHandler* handler, TriangularMatrix& target);
    void gradientCrossProduct(TriangularMatrix& target);
    void fillGradients(Matrix& target, int zeroNA);
    // Element j + 1 := the sum over observations of the derivative by
    // coefficient j (element 0 is left alone).
    void gradientSums(Vector& target, int zeroNA);
    void numericDerivative(int j, int kind, double* out, Vector& up, Vector& down, Vector& base,
                           int zeroNA);
    // Whether the derivatives come from the filter's score recursion: analytic
    // derivatives allowed (DERIV= without N) and a system that admits it.
    bool usesScores() const;
    // Each observation's derivative of its contribution by each coefficient
    // through the score recursion: column j + 1 of target for coefficient j.
    void scoreDerivatives(Matrix& target, int zeroNA);

    // The gradient summary view of the object (k > 0).
    DenseTable* gradientTable();
    // A new group of k series holding each observation's derivative of its
    // likelihood contribution by each coefficient (NA outside the sample and
    // where there is none). Unnamed: new unnamed series labelled by the words
    // of names. Otherwise the words name the series (made when missing; an
    // absent word gives GRAD and a free number); a lag is error 706. Null with
    // the error pending.
    series_list* makeGradientGroup(const vstring& names, bool unnamed);
    // The correlation or covariance (divisor T) of the one-step residuals
    // (standardized, or as they are) over the observations where every
    // signal is observed; a new matrix, null with the error pending.
    TriangularMatrix* residualMoment(bool correlation, bool standardized);

    // The system matrices at the observation offset from the first of the
    // sample: coefficients (d, T over c, Z: m + n rows, m + 1 columns) or
    // covariances (Q, G, H: m + n square), as texts stored column after
    // column or as values.
    void systemCoefText(std::vector<std::string>& strings, int offset);
    void systemCovText(std::vector<std::string>& strings, int offset);
    void systemCoefValues(Matrix& target, int offset);
    void systemCovValues(TriangularMatrix& target, int offset);
    // Evaluates the system matrices at the observation offset from the
    // initial state; false with the error pending.
    bool systemReadyAt(int offset);
    // One residual graph per signal (a page of them for two or more): the
    // one-step-ahead standardized residuals with the actual and predicted
    // signal, or (smoothed) the standardized smoothed signal disturbances
    // with the actual and smoothed signal; null with the error pending.
    Graph* residualGraphs(bool smoothed = false);
    // Whether the coefficient (or covariance) matrices are the same at
    // every observation.
    bool systemIsTimeInvariant(bool coefficients) const;

    int observations() const;
    double* coefficientCell(int j) const;

    StateSpace& space;
    int noData = 0;
    int coefficientCount = 0;
    std::unique_ptr<SspaceAnalysis> analysis;
    std::unique_ptr<sample> estSample;
    std::unique_ptr<Matrix> signalData;  // p columns by observations
    std::unique_ptr<Matrix> gradients;   // k + 1 columns by observations
    std::unique_ptr<var_list> signalList;
    std::unique_ptr<ss_spec> spec;
    std::unique_ptr<kalman_filter> filter;
    // Made by the first operation that needs smoothed moments; it goes
    // before the filter it reads.
    std::unique_ptr<kalman_smoother> smoother;
    std::unique_ptr<coef_list> coefList;
    std::unique_ptr<Matrix> coefCovWork; // k x k, the optimiser's covariance
    Vector initStateWork;
    TriangularMatrix initStateCovWork;

  private:
    // The derivatives of the system values (kalman_filter::systemValues)
    // by each coefficient, differenced from the formulas: no filter pass.
    void systemDerivatives();

    // The contributions of the difference evaluations (n + 1 each), made
    // at the first numeric derivative and kept for the next ones; for
    // forward differences also the contributions at the coefficients
    // themselves. Returns the difference kind (SSDerivForward or
    // SSDerivRichardson).
    int prepareDifferences();
    Vector up_, down_, up2_, down2_, base_;
    bool baseReady_ = false;
    bool analyticAllowed_ = false;
    std::vector<double> systemDerivatives_, shiftedUp_, shiftedDown_, shiftedUp2_, shiftedDown2_,
        shiftedUp4_, shiftedDown4_;
};
