// maximizer.h - the iterative optimiser behind every estimator that maximises a criterion.
//
// An estimator describes its problem through a handler derived from
// `BaseHandler` (the k parameters, the matrix that receives the covariance,
// a message sink and a per-parameter convergence scale) and two callbacks:
// the objective evaluates the criterion at the handler's current parameter
// values; the derivatives callback fills a bordered (k+1) x (k+1) packed
// symmetric matrix whose element (0, 0) is a non-negative scale term,
// elements (i, 0) the gradient of the criterion and whose trailing k x k
// block is a positive (semi)definite curvature matrix. The step direction is
// the solution of curvature x d = gradient.
//
// `Maximizer` owns the iteration. Two drivers share its state:
// `runMarquardt` (quadratic hill climbing with a diagonal adjustment lambda)
// and `runStepSearch` (a step-length search along the unadjusted direction,
// the BHHH option of the estimators); `minimizeSSR` runs the Marquardt
// driver in sum-of-squares mode (the criterion is minus the sum of squared
// residuals, messages name it "SSR"); `runMarquardtTraced` also writes an
// iteration trace into a text object. A run is: start, iterations while
// `keepGoing` (preparation, one or more trials, end of the iteration), then
// the final report, which writes its conclusion to the handler's messages
// and the inverse of the last curvature block into the handler's covariance.
//
// Convergence is judged at the accepted point, where the next iteration's
// derivatives are taken: the run converges when the change measure of the
// undamped direction there (lambda 0: the full Newton or Gauss-Newton step,
// whatever damping the trials used) and the relative change of the
// criterion over the iteration that reached the point are both below the
// criterion, and the point has settled. A damped step can be short while
// the criterion still moves, so the size of the accepted trial alone proves
// nothing; and where the steps converge only linearly (Gauss-Newton on a
// model with large residuals, outer-product steps) a step below the
// criterion can leave an error as large as itself. Settled means that the
// error the final full step leaves, predicted from the ratio of successive
// undamped steps r as s r / (1 - r), is below the square of the criterion
// (what a Newton step below the criterion leaves), or that the criterion no
// longer moves beyond its rounding. Once the test holds, that full step is
// taken as the last iteration unless the criterion says it is worse. A
// failure to improve at a point whose undamped step is below the criterion,
// with every rejected trial within the criterion of the best value, is
// convergence too when the point has settled or the gap is only rounding.
//
// The value -1e200 stands for "no usable criterion": a failed evaluation
// yields it, and the best criterion is set to it when any next trial must
// count as an improvement. Every step that touches the parameters, the
// callbacks or the matrices returns at once while an error is pending; an
// error still pending when an iteration ends stops the run without a report.
// Convergence failures are results (messages to the handler), not errors.
//
// `iterationLimit` and `convergenceCriterion` are the process-wide settings
// of the estimation under way: the estimation options set them before a
// run; the optimiser and its callbacks only read them.
#pragma once

#include "core/vstring.h"
#include "numeric/matrix.h"
#include "numeric/numeric_container.h"

#include <vector>

class Maximizer;
class TextObject;
class vmatrix;

// The coefficient cells of a handler as the optimiser reads them: one row,
// column j the cell cells[j], held elsewhere.
class CoefficientCells : public vmatrix {
  public:
    std::vector<double*> cells;
    double** columnTable(int) const override { return const_cast<double**>(cells.data()); }
    double** columnTableVirtual(int row) const override { return columnTable(row); }
    int columnCount() const override { return static_cast<int>(cells.size()); }
    int rowCount() const override { return 1; }
};

// The estimation settings of the run under way (the start-up defaults of
// "Max Iterations" and "Convergence").
extern int iterationLimit;
extern double convergenceCriterion;

// No usable criterion.
inline constexpr double NoCriterion = -1e200;

// The status a driver returns.
enum MaximizerStatus { StatusConverged = 0, StatusFailedToImprove = 2, StatusNotConverged = 3 };

class BaseHandler {
  public:
    BaseHandler() = default;
    // Handlers are owned through their own classes, but deleting one through
    // the base is safe.
    virtual ~BaseHandler() = default;
    BaseHandler(const BaseHandler&) = delete;
    BaseHandler& operator=(const BaseHandler&) = delete;

    // Records one message of the run; the base keeps nothing.
    virtual void addMessage(const vstring& message, int flag);
    // The scale against which the change of parameter index is measured:
    // (|new| + |old|) / 2 when that is above 0.5, else 0.5.
    virtual double convergenceScale(double newValue, double oldValue, int index);

    // The optimiser working for this handler; set by its constructor.
    Maximizer* maximizer = nullptr;
    int parameterCount = 0;
    // The estimation method code of the derived handler (0 when none); the
    // optimiser evaluates the criterion again after the first derivatives
    // when it is 2.
    int methodCode = 0;
    // A word of the derived handlers; the optimiser does not use it.
    int handlerWord = 0;
    // The k parameters: either one column per parameter (entry i of
    // columnTable(0) is parameter i) or one column of k rows. May be null
    // only when k is 0.
    vmatrix* coefficients = nullptr;
    // Receives the k x k covariance at the end of a run (may be null).
    Matrix* covariance = nullptr;
};

// The criterion to maximise at the current parameters goes through the
// pointer; the result is the value to report (the log likelihood, or the sum
// of squared residuals whose negative is stored). Raises an error when the
// model cannot be evaluated.
using ObjectiveCallback = double (*)(BaseHandler* handler, double* criterion);
// Fills the bordered matrix; sets the optimiser's `derivativesFailed` when
// it cannot evaluate derivatives, instead of raising an error.
using DerivativesCallback = void (*)(BaseHandler* handler, TriangularMatrix& derivatives);

class Maximizer {
  public:
    Maximizer(BaseHandler* handler, ObjectiveCallback objective,
              DerivativesCallback derivativesCallback);
    ~Maximizer();
    Maximizer(const Maximizer&) = delete;
    Maximizer& operator=(const Maximizer&) = delete;

    // Set by a handler whose derivatives are exact to rounding (analytic
    // scores): near the maximum a trial that loses only the criterion's
    // rounding is then taken, as the derivatives still show the way.
    bool exactDerivatives = false;

    // The drivers; each returns `status`.
    int runMarquardt(double initialLambda, double retryFloor);
    int runStepSearch(double initialStep);
    int minimizeSSR(double initialLambda, double ridgeWeight, double retryFloor, int fullStepFlag);
    // Never sets `status`: the caller judges the run from `change`,
    // `failedToImprove` and `iteration` - 1. An interval below 1 counts as 1.
    void runMarquardtTraced(double initialLambda, double retryFloor, int traceInterval,
                            int traceFlag, int tolerateSingular);

    // Parameters to and from a vector (`startPoint` when none is given).
    void getCoefficients(Vector* target = nullptr);
    void setCoefficients(const Vector* source = nullptr);
    // criterion := the objective's criterion (-1e200 when it raised an error).
    double evaluateObjective();
    // Fills `derivatives` through the callback and copies it to `derivativesCopy`.
    void computeDerivatives();

    // The state of the run. Callbacks read `iteration` and may set
    // `derivativesFailed`; estimators read the results after a run.
    int status = StatusNotConverged;
    // During a run, the change measure of the last trial step (callbacks
    // size their difference steps by it); after a run, the larger of
    // `undampedChange` and `criterionChange`, and at least the criterion
    // unless the run converged: below the criterion exactly when it did.
    double change = 1.0;
    // The convergence test at the start of the iteration: the change measure
    // of the undamped direction from the current point, and the relative
    // change of the criterion over the iteration before (1 when it cannot be
    // measured: no iteration before, failed derivatives, a singular
    // curvature). After a failure to improve, `criterionChange` is the gap
    // between the best rejected trial and the best value.
    double undampedChange = 1.0;
    double criterionChange = 1.0;
    // Set when the test held: the run ends with "Convergence achieved".
    int converged = 0;
    double lambdaShrink = 0.3;
    double lambdaRetryFloor = 0.0;
    int giveUpCount = 0;
    int parameterCount = 0;
    int iteration = 1;
    int retryBlocked = 0;
    int failedToImprove = 0;
    int fullStep = 0;
    int sumOfSquares = 0;
    int keepGoing = 1;
    int derivativesFailed = 0;
    int notPositiveCount = 0;
    TriangularMatrix derivatives;
    TriangularMatrix derivativesCopy;
    Vector startPoint, bestPoint, direction, parameterScale;
    // The undamped direction of the convergence test.
    Vector undampedDirection;
    BaseHandler* handler = nullptr;
    double criterion = NoCriterion;
    double bestCriterion = NoCriterion;
    double reportedValue = 0.0;
    double lambda = 0.0;
    double ridge = 1e-6;
    double stepLength = 0.0;
    double savedSetting = 0.0;
    double iterationStartBest = NoCriterion;
    vmatrix* coefficients = nullptr;
    Matrix* covariance = nullptr;
    vstring criterionName;
    ObjectiveCallback objective = nullptr;
    DerivativesCallback derivativesCallback = nullptr;

  private:
    void start();
    void prepareIteration();
    void solveDirection();
    void takeStep(double length);
    bool recoverFromEvaluationError();
    bool acceptStep();
    void extendStep();
    void lineSearch();
    void endIteration(const vstring& extraText);
    void reportResult();
    // `change` after a run (see there).
    void setFinalChange();
    // The change measure of the step length x d from `startPoint`.
    double changeMeasure(const Vector& d, double length);
    // |now - before| relative to |now|, or to a floor when the criterion is
    // near 0; 1 when either has no usable value.
    double relativeCriterionChange(double now, double before) const;
    // The sum over the parameters of (parameter x scale)^2: for a sum of
    // squares, about the squared size of the fitted values.
    double fittedSize() const;
    // The rounding in an evaluation of the criterion near the value.
    double roundingLevel(double value) const;
    // The convergence test at the start of an iteration (derivatives taken).
    void testConvergence();
    // The distance the final full step would leave to the optimum, from
    // the contraction of the undamped steps; NA when they do not contract
    // or too few were measured.
    double remainingError() const;
    // Whether the final full step would leave the point settled: its
    // remaining error below the square of the criterion, or the movement
    // of the criterion (over the last iteration, or to the best rejected
    // trial) within its rounding.
    bool settled(double movement) const;
    // After a failure to improve: converged when it is only rounding.
    void testFailureForRounding();
    // The run converged at the start of an iteration: the full step as the
    // last iteration when the criterion does not object, else the model
    // evaluated again at the point reached.
    void finishConverged();
    // The status line of an iteration: its number and reported value.
    void showIteration(const vstring& extraText);
    // A trial was rejected: it may set the gap of a failure to improve.
    bool withinRoundingNearOptimum() const;
    void noteRejected();
    void runMarquardtLoop(bool traced, int traceInterval, int traceFlag, TextObject*& trace);
    void traceHeader(TextObject*& trace);
    void traceIteration(TextObject* trace);
    void reportResultTraced(int traceFlag, int tolerateSingular, TextObject* trace);
    // The address of parameter i, null without parameters.
    double* parameterAddress(int i) const;
    // The parameters' current values as one trace line (NA where a
    // parameter has no address), each followed by a tab, then "\r".
    vstring parameterValuesLine() const;
    // The covariance := the inverse of the curvature block of
    // `derivativesCopy`; false when that block is singular (NA covariance).
    bool invertCurvature();
    // The covariance resized to k x k when needed and filled with NA.
    void fillCovarianceNA();
    vstring& resultMessage(const char* head, bool withName) const;

    // The last trial evaluation raised an error that was cleared: the trial
    // failed, whatever the criterion it left.
    bool trialFailed_ = false;
    // The criterion at the start of the iteration, and at the start of the
    // one before (the relative change of the test).
    double startCriterion_ = NoCriterion;
    double previousStartCriterion_ = NoCriterion;
    // The best criterion of the iteration's rejected trials.
    double bestRejected_ = NoCriterion;
    // The undamped changes of the two iterations before, and how many of
    // them (0 to 2) were measured in an unbroken run up to this one.
    double previousUndamped_ = 1.0;
    double earlierUndamped_ = 1.0;
    int stepHistory_ = 0;
    bool undampedMeasured_ = false;
};

// `adjustDiagonal`(M, lambda, r): every diagonal element of the n x n packed
// matrix (the border included) becomes M(j, j)(1 + lambda) + lambda r m^2,
// m the sum of the square roots of the positive diagonal elements over n.
void adjustDiagonal(TriangularMatrix& m, double lambda, double ridgeWeight);
