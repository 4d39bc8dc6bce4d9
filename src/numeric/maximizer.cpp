// maximizer.cpp - the Marquardt and step-length drivers, their trials, convergence and report.
//
// One run: `start` checks and evaluates the starting parameters; each
// iteration then takes the derivatives once (`prepareIteration`), keeps an
// untouched copy of the bordered matrix so that every retry restores it by a
// copy, and makes trials until one is accepted or the driver gives up;
// the next iteration's start tests convergence at the point reached, where
// its derivatives give the undamped step (`testConvergence`); `endIteration`
// stops at the iteration limit or a failure to improve; `reportResult` writes
// the conclusion and the covariance. Trials that raise an error are cleared and count as
// failed (`recoverFromEvaluationError`); a user break stops the driver with
// the break pending and no report.
#include "numeric/maximizer.h"

#include "core/math_errors.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "core/text_object.h"
#include "numeric/numeric_container.h"

#include <algorithm>
#include <cmath>

constinit int iterationLimit = 500;
constinit double convergenceCriterion = 0.0001;

void BaseHandler::addMessage(const vstring&, int) {}

double BaseHandler::convergenceScale(double newValue, double oldValue, int) {
    const double scale = (std::fabs(newValue) + std::fabs(oldValue)) / 2;
    return scale > 0.5 ? scale : 0.5;
}

namespace {

double& diagonal(TriangularMatrix& m, int j) {
    return m.cells()[m.cellIndex(j, j)];
}

// to := from, cell for cell (to takes from's order first when they differ).
void copyPacked(TriangularMatrix& to, const TriangularMatrix& from) {
    if (to.rowCount() != from.rowCount() && to.resizePacked(from.rowCount(), 0.0, 0) != 0) return;
    std::copy(from.cells(), from.cells() + from.cellCount(), to.cells());
}

// Whether two criteria have no order (either is NA).
bool unordered(double a, double b) {
    return isNA(a) || isNA(b);
}

// One line of values, each followed by a tab, then "\r".
vstring valuesLine(const double* values, int n) {
    vstring line;
    for (int i = 0; i < n; ++i) {
        line.append(numberToString(values[i]));
        line.appendChar('\t');
    }
    line.appendChar('\r');
    return line;
}

vstring labelled(const char* label, const vstring& value) {
    vstring line(label);
    line.append(value);
    line.appendChar('\r');
    return line;
}

// Shows the trace in its window, which then owns it; a trace that cannot be
// shown is destroyed. An error already pending stays the one reported.
void showTrace(TextObject*& trace) {
    if (trace == nullptr) return;
    if (!errorPending()) {
        if (trace->show(0, 1) == 0 || errorPending()) trace->discard();
    } else {
        GlobalErrorHolder held;
        if (trace->show(0, 1) == 0 || errorPending()) {
            clearError();
            trace->discard();
        }
    }
    trace = nullptr;
}

} // namespace

void adjustDiagonal(TriangularMatrix& m, double lambda, double ridgeWeight) {
    const int n = m.rowCount();
    if (n <= 0) return;
    double sum = 0;
    for (int j = 0; j < n; ++j)
        if (diagonal(m, j) > 0) sum += std::sqrt(diagonal(m, j));
    const double mean = sum / n;
    for (int j = 0; j < n; ++j)
        diagonal(m, j) = diagonal(m, j) * (1 + lambda) + lambda * ridgeWeight * mean * mean;
}

// ---------------------------------------------------------------------------
// Construction and the parameters

Maximizer::Maximizer(BaseHandler* owner, ObjectiveCallback objectiveFunction,
                     DerivativesCallback derivativesFunction)
    : parameterCount(owner->parameterCount), derivatives(owner->parameterCount + 1),
      derivativesCopy(owner->parameterCount + 1), startPoint(owner->parameterCount),
      bestPoint(owner->parameterCount), direction(owner->parameterCount),
      parameterScale(owner->parameterCount), undampedDirection(owner->parameterCount),
      handler(owner), coefficients(owner->coefficients), covariance(owner->covariance),
      criterionName("Likelihood"), objective(objectiveFunction),
      derivativesCallback(derivativesFunction) {
    owner->maximizer = this;
}

Maximizer::~Maximizer() {
    // The handler outlives the run; it must not keep a link to a dead optimiser.
    if (handler != nullptr && handler->maximizer == this) handler->maximizer = nullptr;
}

double* Maximizer::parameterAddress(int i) const {
    if (coefficients == nullptr) return nullptr;
    double** table = coefficients->columnTable(0);
    if (table == nullptr) return nullptr;
    // One column per parameter (a list of coefficients, a row), or one
    // column holding them all (a coefficient vector).
    if (coefficients->columnCount() >= parameterCount) return table[i];
    return table[0] + i;
}

void Maximizer::getCoefficients(Vector* target) {
    if (errorPending()) return;
    Vector& into = target != nullptr ? *target : startPoint;
    for (int i = 0; i < parameterCount; ++i)
        if (const double* p = parameterAddress(i)) into.elements()[i] = *p;
}

void Maximizer::setCoefficients(const Vector* source) {
    const Vector& from = source != nullptr ? *source : startPoint;
    for (int i = 0; i < parameterCount; ++i)
        if (double* p = parameterAddress(i)) *p = from.elements()[i];
}

double Maximizer::evaluateObjective() {
    if (!errorPending()) reportedValue = objective(handler, &criterion);
    if (errorPending()) criterion = NoCriterion;
    return criterion;
}

void Maximizer::computeDerivatives() {
    if (errorPending()) return;
    derivativesCallback(handler, derivatives);
    if (!errorPending()) copyPacked(derivativesCopy, derivatives);
}

// ---------------------------------------------------------------------------
// The steps of an iteration

void Maximizer::start() {
    for (int i = 0; i < parameterCount && !errorPending(); ++i) {
        const double* p = parameterAddress(i);
        if (p != nullptr && isNA(*p))
            raiseErrorTexts(err::MissingValueFound, "", "in coefficient vector");
    }
    if (errorPending()) return;
    const double f = evaluateObjective();
    bestCriterion = isNA(f) || !(f > NoCriterion) ? NoCriterion : f;
    getCoefficients(&bestPoint);
}

void Maximizer::prepareIteration() {
    retryBlocked = 0;
    savedSetting = 0;
    derivativesFailed = 0;
    getCoefficients(&startPoint);
    computeDerivatives();
    // A negative diagonal element raises "Square root of negative number":
    // no trial is made and the run ends with it at the end of the iteration.
    for (int i = 0; i < parameterCount && !derivativesFailed && !errorPending(); ++i) {
        const double root = checkedSqrt(diagonal(derivatives, i + 1));
        if (root > parameterScale.elements()[i]) parameterScale.elements()[i] = root;
    }
    ridge = 0.0001 / std::max(1, 10 * (iteration - 1));
    if (!errorPending()) {
        // Trial factorisation: is the curvature block positive definite?
        copyPacked(derivatives, derivativesCopy);
        derivatives.choleskyDropCollinear(1, nullptr, 1e-6);
        if (pendingErrorCode() == err::NearSingularMatrix) {
            clearError();
            ++notPositiveCount;
            lambda = std::max(lambda, 1e-10);
        } else if (!errorPending()) {
            notPositiveCount = 0;
        }
        copyPacked(derivatives, derivativesCopy);
    }
    iterationStartBest = bestCriterion;
    if (!fullStep && iteration == 1 && handler->methodCode == 2)
        bestCriterion = evaluateObjective();
    previousStartCriterion_ = startCriterion_;
    startCriterion_ = bestCriterion;
    bestRejected_ = NoCriterion;
    testConvergence();
    if (fullStep) bestCriterion = NoCriterion;
}

void Maximizer::solveDirection() {
    if (errorPending()) return;
    if (lambda != 0) adjustDiagonal(derivatives, lambda, ridge);
    derivatives.choleskyDropCollinear(1, nullptr, 1e-13);
    if (errorPending()) return;
    derivatives.choleskySolve(direction, nullptr);
}

void Maximizer::takeStep(double length) {
    if (errorPending()) return;
    const double* from = startPoint.elements();
    const double* d = direction.elements();
    for (int i = 0; i < parameterCount; ++i)
        if (double* p = parameterAddress(i)) *p = from[i] + length * d[i];
    change = changeMeasure(direction, length);
}

double Maximizer::changeMeasure(const Vector& step, double length) {
    double largest = 0; // A: the largest scaled change of one parameter
    double moved = 0, size = 0;
    const double* from = startPoint.elements();
    const double* d = step.elements();
    const double* scale = parameterScale.elements();
    for (int i = 0; i < parameterCount; ++i) {
        const double value = from[i] + length * d[i];
        const double a = std::fabs(d[i]) / handler->convergenceScale(value, from[i], i);
        if (isNA(a) || a > largest) largest = a;
        moved += (d[i] * scale[i]) * (d[i] * scale[i]);
        size += (value * scale[i]) * (value * scale[i]);
    }
    // R: the scaled step relative to the scaled parameters. When every new
    // parameter is 0 in scale (the step took the point to the origin), the
    // step is as large as the point it left: a relative change of 1.
    double relative;
    if (size > 0)
        relative = std::sqrt(moved / size);
    else
        relative = moved > 0 ? 1.0 : (isNA(moved) ? moved : 0.0);
    if (isNA(largest) || isNA(relative)) return NA;
    return std::max(largest, relative);
}

double Maximizer::fittedSize() const {
    double size = 0;
    for (int i = 0; i < parameterCount; ++i) {
        const double v = startPoint.elements()[i] * parameterScale.elements()[i];
        size += v * v;
    }
    return size;
}

double Maximizer::relativeCriterionChange(double now, double before) const {
    if (isNA(now) || isNA(before) || !(now > NoCriterion) || !(before > NoCriterion)) return 1.0;
    // A log likelihood is in absolute units: near 0 a change of the
    // criterion itself is small. A sum of squares near 0 is an exact fit,
    // measured against the size of the fitted values (the parameters
    // times the norms of their derivatives), so that rounding there counts
    // as no change.
    const double floor = sumOfSquares ? 1e-16 * fittedSize() : 1.0;
    const double scale = std::max(std::fabs(now), floor);
    const double difference = std::fabs(now - before);
    if (difference == 0) return 0.0;
    return scale > 0 ? difference / scale : 1.0;
}

double Maximizer::roundingLevel(double value) const {
    // A log likelihood may come out of recursions that lose digits (a
    // filter through large diffuse variances keeps about ten); a sum of
    // squares of residuals that are small differences of large fitted
    // values carries the rounding of those values.
    const double f = std::fabs(value);
    if (sumOfSquares) return 1e-14 * f + 1e-15 * std::sqrt(fittedSize() * f);
    return 1e-10 * std::max(f, 1.0);
}

double Maximizer::remainingError() const {
    // Near the optimum the undamped steps shrink by a ratio r each
    // iteration: r close to 0 for Newton steps, a constant for the linear
    // convergence of Gauss-Newton or outer-product steps on a model whose
    // curvature they misjudge. The full step from here then leaves s r /
    // (1 - r) of the distance. r is the larger of the last two ratios, so
    // that a sequence that alternates between a short and a long step (two
    // directions contracting at different rates) is judged by its slow one.
    if (stepHistory_ < 1 || !(previousUndamped_ > 0)) return NA;
    double ratio = undampedChange / previousUndamped_;
    if (stepHistory_ >= 2 && earlierUndamped_ > 0)
        ratio = std::max(ratio, previousUndamped_ / earlierUndamped_);
    if (isNA(ratio) || !(ratio < 1)) return NA;
    return undampedChange * ratio / (1 - ratio);
}

void Maximizer::testConvergence() {
    const double lastUndamped = undampedChange;
    const bool lastMeasured = undampedMeasured_;
    undampedChange = 1.0;
    undampedMeasured_ = false;
    const bool measured = iteration > 1;
    criterionChange =
        measured ? relativeCriterionChange(startCriterion_, previousStartCriterion_) : 1.0;
    if (derivativesFailed || errorPending()) {
        stepHistory_ = 0;
        return;
    }
    // The full step from here: the curvature without any adjustment. A
    // parameter the model does not depend on at all (no curvature, no
    // gradient) takes no step, so that the others can still converge.
    copyPacked(derivatives, derivativesCopy);
    for (int i = 1; i <= parameterCount; ++i)
        if (diagonal(derivatives, i) == 0 && *derivatives.cellAddress(0, i) == 0)
            diagonal(derivatives, i) = 1;
    derivatives.choleskyDropCollinear(1, nullptr, 1e-13);
    if (pendingErrorCode() == err::NearSingularMatrix) {
        clearError();
    } else if (!errorPending()) {
        derivatives.choleskySolve(undampedDirection, nullptr);
        if (!errorPending()) {
            const double measure = changeMeasure(undampedDirection, 1.0);
            if (!isNA(measure)) {
                undampedChange = measure;
                undampedMeasured_ = true;
            }
        }
    }
    copyPacked(derivatives, derivativesCopy);
    if (errorPending()) return;
    // The ratios of successive undamped steps, over iterations whose steps
    // were all measured.
    if (undampedMeasured_ && lastMeasured) {
        earlierUndamped_ = previousUndamped_;
        previousUndamped_ = lastUndamped;
        stepHistory_ = std::min(stepHistory_ + 1, 2);
    } else {
        stepHistory_ = 0;
    }
    if (measured && undampedChange < convergenceCriterion &&
        criterionChange < convergenceCriterion &&
        settled(std::fabs(startCriterion_ - previousStartCriterion_)))
        converged = 1;
}

bool Maximizer::settled(double movement) const {
    // The final step below the criterion C must leave no more than a Newton
    // step below C leaves, C squared; or the criterion must not move beyond
    // its rounding, so that nothing better is left to find.
    const double remaining = remainingError();
    if (!isNA(remaining) && remaining < convergenceCriterion * convergenceCriterion) return true;
    return !isNA(movement) && !(movement > roundingLevel(startCriterion_));
}

bool Maximizer::withinRoundingNearOptimum() const {
    // Near the maximum a step moves the criterion by the square of its
    // length, below the criterion's own rounding long before the steps are
    // below the convergence criterion: there only the derivatives can tell
    // the way. With derivatives exact to rounding (a handler's analytic
    // scores), a trial that loses no more than the rounding of a sum of
    // double terms is taken once the full step from the start is below the
    // square root of the criterion; convergence is still judged by the full
    // step at the new point. Numeric derivatives carry too much noise for
    // that, and keep the strict rule.
    if (!exactDerivatives || derivativesFailed || sumOfSquares || trialFailed_ ||
        !undampedMeasured_)
        return false;
    if (!(undampedChange < std::sqrt(convergenceCriterion))) return false;
    if (isNA(criterion) || isNA(bestCriterion) || !(bestCriterion > NoCriterion)) return false;
    const double loss = bestCriterion - criterion;
    return loss >= 0 && loss <= 64 * 2.220446049250313e-16 * std::max(std::fabs(bestCriterion), 1.0);
}

void Maximizer::noteRejected() {
    if (!trialFailed_ && !isNA(criterion) && criterion > bestRejected_) bestRejected_ = criterion;
}

void Maximizer::testFailureForRounding() {
    // No trial moved the point: the criterion's change over this iteration
    // is the gap to the best trial it rejected. It is convergence when the
    // point would have settled anyway, or when that gap is rounding: the
    // criterion cannot see a better point.
    criterionChange = relativeCriterionChange(bestRejected_, startCriterion_);
    if (derivativesFailed || !(undampedChange < convergenceCriterion) ||
        !(criterionChange < convergenceCriterion))
        return;
    if (settled(std::fabs(bestRejected_ - startCriterion_))) converged = 1;
}

void Maximizer::showIteration(const vstring& extraText) {
    vstring line("Iteration ");
    line.append(intToString(iteration));
    line.appendText("   ");
    line.append(criterionName);
    line.appendText(" =");
    line.appendText(formatNumber(reportedValue, -10));
    line.appendText("  ");
    line.append(extraText);
    setStatusLine(line);
}

void Maximizer::finishConverged() {
    keepGoing = 0;
    // The last step is the full one the test measured: near the optimum it
    // leaves a fraction of the error it removes (a square of it with Newton
    // steps). It is kept unless the criterion says it is worse.
    const double before = bestCriterion;
    for (int i = 0; i < parameterCount; ++i)
        if (double* p = parameterAddress(i))
            *p = startPoint.elements()[i] + undampedDirection.elements()[i];
    evaluateObjective();
    if (pendingErrorCode() == err::UserBreak) return;
    const bool failed = errorPending();
    clearError();
    if (!failed && !isNA(criterion) && criterion >= before - roundingLevel(before)) {
        bestCriterion = criterion;
        getCoefficients(&bestPoint);
        showIteration(vstring());
        ++iteration;
        return;
    }
    // The derivatives may have left the model evaluated elsewhere.
    setCoefficients(&startPoint);
    evaluateObjective();
}

bool Maximizer::recoverFromEvaluationError() {
    trialFailed_ = false;
    const int code = pendingErrorCode();
    if (code > err::UserBreak) {
        ridge = code == err::NearSingularMatrix ? std::max(10 * ridge, 0.01) : 0.001;
        criterion = NoCriterion;
        clearError();
        lambda = std::max(10 * lambda, 0.1);
        stepLength = 0.1 * stepLength;
        retryBlocked = 1;
        lambdaRetryFloor = std::max(lambdaRetryFloor, std::min(10 * lambdaRetryFloor, 0.1));
        trialFailed_ = true;
    }
    pumpMessages();
    return errorPending();
}

bool Maximizer::acceptStep() {
    failedToImprove = 0;
    if (retryBlocked == 0 && lambda > lambdaRetryFloor && criterion > iterationStartBest) {
        // Try a tenth of lambda from the same start; the criterion to beat
        // stays the one the iteration started with.
        savedSetting = lambda;
        iterationStartBest = criterion;
        lambda = 0.1 * lambda;
        return true;
    }
    lambda *= lambdaShrink;
    lambdaShrink *= 0.9;
    bestCriterion = criterion;
    if (fullStep == 0 && (notPositiveCount >= 2 || lambda < 1e-8)) extendStep();
    return false;
}

void Maximizer::extendStep() {
    stepLength = 1.2;
    double growth = 1.2;
    int extensions = 0;
    for (;;) {
        takeStep(stepLength);
        evaluateObjective();
        // An extension must improve by more than a relative 1e-10, whatever
        // the sign of the criterion; an NA criterion is a failed extension,
        // never a better point.
        if (errorPending() || isNA(criterion) ||
            criterion <= bestCriterion + 1e-10 * std::fabs(bestCriterion) || extensions >= 6)
            break;
        ++extensions;
        growth = 2 * growth - 1;
        stepLength *= growth;
        bestCriterion = criterion;
    }
    // A failed extension is no error of the run; a user break still stops it.
    if (pendingErrorCode() == err::UserBreak) return;
    clearError();
    stepLength /= growth;
    takeStep(stepLength);
    evaluateObjective();
}

void Maximizer::lineSearch() {
    bool repeat = true;
    while (repeat && !errorPending()) {
        repeat = false;
        failedToImprove = 0;
        takeStep(stepLength);
        evaluateObjective();
        if (fullStep) return;
        if (recoverFromEvaluationError()) return;
        const bool worse =
            trialFailed_ || criterion < bestCriterion || unordered(criterion, bestCriterion);
        if (worse) {
            noteRejected();
            retryBlocked = 1;
            if (savedSetting != 0) {
                stepLength = savedSetting;
                bestCriterion = NoCriterion;
                repeat = true;
            } else if (stepLength > 0.001) {
                stepLength = 0.2 * stepLength;
                repeat = true;
            } else {
                ++giveUpCount;
                failedToImprove = 1;
            }
            continue;
        }
        bestCriterion = criterion;
        savedSetting = stepLength;
        if (retryBlocked == 0 && iteration > 1 && change > convergenceCriterion) {
            double limit = 1;
            if (change < 0.05) limit = 2;
            if (change < 0.02 && iteration > 30) limit = 3;
            if (limit > stepLength) {
                stepLength = 2 * stepLength;
                repeat = true;
            }
        }
    }
}

void Maximizer::endIteration(const vstring& extraText) {
    if (!errorPending()) {
        if (failedToImprove) {
            setCoefficients(&bestPoint);
            evaluateObjective();
        } else {
            getCoefficients(&bestPoint);
            showIteration(extraText);
        }
    }
    keepGoing = 1;
    if (failedToImprove && !errorPending()) testFailureForRounding();
    ++iteration;
    if (iteration > iterationLimit)
        keepGoing = 0;
    else if (failedToImprove)
        keepGoing = 0;
    else if (pumpMessages() != 0)
        keepGoing = 0;
}

// ---------------------------------------------------------------------------
// The report

vstring& Maximizer::resultMessage(const char* head, bool withName) const {
    vstring& message = nextTempString();
    message.assignText(head);
    if (withName) message.append(criterionName);
    message.appendText(" after ");
    message.append(intToString(iteration - 1));
    message.appendText(" iteration");
    if (iteration > 2) message.appendChar('s');
    return message;
}

void Maximizer::fillCovarianceNA() {
    if (covariance == nullptr) return;
    if (covariance->columnCount() != parameterCount || covariance->rowCount() != parameterCount)
        covariance->resize(parameterCount, parameterCount, NA, 0);
    if (!errorPending()) covariance->fill(NA);
}

bool Maximizer::invertCurvature() {
    derivativesCopy.choleskyFactor(1, 1e-11);
    if (pendingErrorCode() == err::NearSingularMatrix) {
        clearError();
        return false;
    }
    if (errorPending() || covariance == nullptr) return true;
    TriangularMatrix inverse(parameterCount);
    if (parameterCount > 0) derivativesCopy.choleskyInverse(inverse, 1);
    if (errorPending()) return true;
    if (covariance->columnCount() != parameterCount || covariance->rowCount() != parameterCount)
        covariance->resize(parameterCount, parameterCount, 0.0, 0);
    if (errorPending()) return true;
    for (int c = 0; c < parameterCount; ++c)
        for (int r = 0; r < parameterCount; ++r)
            *covariance->cellAddress(c, r) = *inverse.cellAddress(c, r);
    return true;
}

void Maximizer::setFinalChange() {
    // A point whose steps and criterion are below the criterion but which
    // has not settled is no convergence: its change reads as the criterion,
    // so that a caller judging the run by the change sees the same verdict.
    change = std::max(undampedChange, criterionChange);
    if (!converged && !isNA(change)) change = std::max(change, convergenceCriterion);
}

void Maximizer::reportResult() {
    if (errorPending()) return;
    const char* failure = "Failure to improve ";
    vstring message;
    setFinalChange();
    if (failedToImprove && derivativesFailed) {
        message.assign(resultMessage(failure, true));
        status = StatusFailedToImprove;
    } else if (converged) {
        message.assign(resultMessage("Convergence achieved", false));
        status = StatusConverged;
    } else if (failedToImprove) {
        message.assign(resultMessage(failure, true));
        status = StatusFailedToImprove;
    } else {
        message.assign(resultMessage("Convergence not achieved", false));
    }
    handler->addMessage(message, 0);
    if (derivativesFailed) {
        handler->addMessage("Unable to evaluate derivatives at current parameter values", 0);
        fillCovarianceNA();
    } else if (!invertCurvature()) {
        fillCovarianceNA();
        handler->addMessage("WARNING: Singular covariance - coefficients are not unique", 0);
    }
    clearStatusLine();
}

// ---------------------------------------------------------------------------
// The drivers

void Maximizer::runMarquardtLoop(bool traced, int traceInterval, int traceFlag,
                                 TextObject*& trace) {
    while (keepGoing) {
        prepareIteration();
        if (converged) {
            finishConverged();
            return;
        }
        bool retry = true;
        while (retry && !errorPending()) {
            solveDirection();
            takeStep(1.0);
            evaluateObjective();
            if (recoverFromEvaluationError()) return;
            retry = false;
            bool accept;
            if (trialFailed_)
                accept = false; // the trial's evaluation raised an error
            else if (traced)
                accept = criterion >= bestCriterion;
            else if (criterion > bestCriterion)
                accept = true;
            else
                accept = !(derivativesFailed || criterion < bestCriterion ||
                           unordered(criterion, bestCriterion)) ||
                         withinRoundingNearOptimum();
            if (accept) {
                retry = acceptStep();
            } else {
                noteRejected();
                if (savedSetting != 0) {
                    // A larger lambda of this iteration did improve: repeat it.
                    retryBlocked = 1;
                    lambda = savedSetting;
                    bestCriterion = NoCriterion;
                    retry = true;
                } else {
                    failedToImprove = 1;
                    if (lambda < 100) {
                        retryBlocked = 1;
                        lambda = std::max(10 * lambda, 0.001);
                        lambdaShrink = 0.2;
                        retry = true;
                    } else {
                        ++giveUpCount;
                    }
                }
            }
            if (retry) copyPacked(derivatives, derivativesCopy);
        }
        if (traced && traceFlag && trace != nullptr && iteration % traceInterval == 0)
            traceIteration(trace);
        endIteration(vstring());
    }
}

int Maximizer::runMarquardt(double initialLambda, double retryFloor) {
    lambda = initialLambda;
    lambdaRetryFloor = retryFloor;
    start();
    if (errorPending()) return status;
    TextObject* noTrace = nullptr;
    runMarquardtLoop(false, 1, 0, noTrace);
    if (errorPending()) return status;
    reportResult();
    return status;
}

int Maximizer::minimizeSSR(double initialLambda, double ridgeWeight, double retryFloor,
                           int fullStepFlag) {
    lambda = initialLambda;
    ridge = ridgeWeight;
    fullStep = fullStepFlag;
    sumOfSquares = 1;
    criterionName = "SSR";
    return runMarquardt(initialLambda, retryFloor);
}

int Maximizer::runStepSearch(double initialStep) {
    stepLength = initialStep;
    start();
    if (errorPending()) return status;
    while (keepGoing) {
        prepareIteration();
        if (converged) {
            finishConverged();
            break;
        }
        solveDirection();
        lineSearch();
        if (errorPending()) return status;
        vstring extra("Step =");
        extra.appendText(formatNumber(stepLength, 7.4f));
        endIteration(extra);
        stepLength = std::min(1.0, std::max(0.1, 2 * stepLength));
    }
    reportResult();
    return status;
}

// ---------------------------------------------------------------------------
// The traced variant

void Maximizer::traceHeader(TextObject*& trace) {
    if (errorPending()) return;
    trace = new TextObject;
    if (errorPending()) {
        delete trace;
        trace = nullptr;
        return;
    }
    trace->wideLines = 1; // shown without wrapping, scrolled sideways
    trace->stateWord = 0;
    trace->appendLine("LogLikelihood Maximization by Marquardt\n");
    trace->appendLine(labelled("Convergence criterion: ", numberToString(convergenceCriterion)));
    trace->appendLine(labelled("Initial diagonal adjustment: ", numberToString(lambda)));
    trace->appendLine(labelled("Maximum number of iterations: ", intToString(iterationLimit)));
    trace->appendLine("Starting values for free params: \r");
    trace->appendLine(parameterValuesLine());
    trace->appendLine(
        labelled("Objective function at starting values: ", numberToString(criterion)));
}

vstring Maximizer::parameterValuesLine() const {
    vstring values;
    for (int i = 0; i < parameterCount; ++i) {
        const double* p = parameterAddress(i);
        values.append(numberToString(p != nullptr ? *p : NA));
        values.appendChar('\t');
    }
    values.appendChar('\r');
    return values;
}

void Maximizer::traceIteration(TextObject* trace) {
    if (errorPending() || trace == nullptr) return;
    vstring head("\nIteration: ");
    head.append(intToString(iteration));
    head.appendChar('\r');
    trace->appendLine(head);
    trace->appendLine("Change in params: \r");
    trace->appendLine(valuesLine(direction.elements(), parameterCount));
    trace->appendLine(labelled("Diagonal adjustment: ", numberToString(lambda)));
    trace->appendLine(labelled("Objective function: ", numberToString(criterion)));
}

void Maximizer::reportResultTraced(int traceFlag, int tolerateSingular, TextObject* trace) {
    if (errorPending()) return;
    vstring message;
    setFinalChange();
    if (converged)
        message.assign(resultMessage("Convergence achieved", false));
    else if (failedToImprove)
        message.assign(resultMessage("Failure to improve ", true));
    else
        message.assign(resultMessage("Convergence NOT achieved", false));
    handler->addMessage(message, 0);

    const bool singular = !invertCurvature();
    if (singular) {
        derivativesCopy.fill(NA);
        fillCovarianceNA();
        handler->addMessage("WARNING: Singular covariance - coefficients are not unique", 0);
    }
    clearStatusLine();

    if (traceFlag && trace != nullptr) {
        vstring head("\n");
        head.append(message);
        head.appendChar('\r');
        trace->appendLine(head);
        trace->appendLine("Final change in params: \r");
        trace->appendLine(valuesLine(direction.elements(), parameterCount));
        trace->appendLine("Final parameter values: \r");
        trace->appendLine(parameterValuesLine());
        trace->appendLine(labelled("Final diagonal adjustment: ", numberToString(lambda)));
        trace->appendLine(labelled("Final objective function: ", numberToString(criterion)));
        if (singular)
            trace->appendLine("WARNING: final Hessian singular without diagonal adjustment!\r");
    }
    // Raised after the trace is complete: the text object takes no lines
    // while an error is pending.
    if (singular && !tolerateSingular && !errorPending())
        raiseErrorTexts(err::MessageInArgument,
                        "Hessian matrix is near singular at final iteration parameter values.", "");
}

void Maximizer::runMarquardtTraced(double initialLambda, double retryFloor, int traceInterval,
                                   int traceFlag, int tolerateSingular) {
    lambda = initialLambda;
    lambdaRetryFloor = retryFloor;
    start();
    TextObject* trace = nullptr;
    if (!errorPending() && traceFlag) traceHeader(trace);
    if (!errorPending()) runMarquardtLoop(true, std::max(1, traceInterval), traceFlag, trace);
    if (errorPending()) {
        showTrace(trace);
        return;
    }
    reportResultTraced(traceFlag, tolerateSingular, trace);
    showTrace(trace);
}
